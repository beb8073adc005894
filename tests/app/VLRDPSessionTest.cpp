// The dispatcher's RDP path against a scripted RDP session: an RDP entry opens from an entry,
// the server list, a URL and a command line; the session's credential questions (server and RD
// Gateway) show the RDP requester in the init dialog and its answer reaches the session, the
// password it knew never shown; an unknown and a changed certificate are asked about, and only
// Accept accepts it: Cancel and closing the window reach the session as a refusal; logon
// notices reach the dialog; desktop size questions are answered from the entry and the screen;
// and no password ever reaches the log.
#include "DispatcherTestSupport.h"

#include "AppTestDoubles.h"
#include "KSSLCertificate.h"
#include "connection/MVLDesktopSize.h"
#include "connection/MVLRemoteConnectionRDP.h"
#include "connection/MVLViewResize.h"
#include "connection/VLDisplayInfo.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KResult.h"
#include "dispatcher/VLQtInitDialogController.h"
#include "dispatcher/VLRDPRequestAdapter.h"
#include "entries/RDGServerSettings.h"
#include "entries/RDPSettings.h"
#include "entries/RFBServerSettings.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorage.h"
#include "shell/VLPlatformHelper.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>

#include <string>
#include <vector>

namespace {

// Runs the dispatcher, its init dialog and the server list against a fake RDP session. A test
// opens an entry, finds the fake behind the record, fires a question from the fake's own thread
// and pumps events until the dialog shows; it then works the dialog's widgets and compares the
// lines the fake recorded as answers. A log recorder runs beside this, so the tests can also check
// what was logged. Sessions are counted while they live, so a test has to let go of its record
// before it waits for them to end.
std::string text(KString* value) { return value && value->UTF8String() ? value->UTF8String() : "-"; }

K_CLASS_STATICS(TestCertificate);

// A server certificate with the fields the dialog shows.
class TestCertificate : public KInherits<KSSLCertificate, TestCertificate_statics::typeNameVal> {
public:
    // The key bytes count up from 0xa0, so a test can tell from the displayed hex which bytes were
    // shown: byte 0 is a0, byte 24 is b8, byte 25 is b9. In keys longer than 96 bytes the value
    // wraps from ff to 00.
    TestCertificate(const char* subject, const char* issuer, size_t keyLength)
        : m_subject(subject), m_issuer(issuer), m_key(keyLength) {
        for (size_t i = 0; i < keyLength; ++i)
            m_key[i] = uint8_t(i + 0xa0);
    }
    KSmartPtr<KString> subjectCommonName() override { return KString::stringWithUTF8String(m_subject.c_str()); }
    KSmartPtr<KString> issuerCommonName() override { return KString::stringWithUTF8String(m_issuer.c_str()); }
    KSmartPtr<KString> fingerprint() override { return KSTR("12:34:AB:CD"); }
    KSmartPtr<KData> publicKeyData() override { return KData::dataWithBytes(m_key.data(), m_key.size()); }
    KSmartPtr<KData> certificateData() override { return KData::dataWithBytes("der", 3); }

private:
    std::string m_subject;
    std::string m_issuer;
    std::vector<uint8_t> m_key;
};

K_CLASS_STATICS(RDPFakeConnection);

// An RDP session for RDP entries at "rdp.invalid": it fires the RDP questions from a thread of
// its own and records every answer it is given (the test's own memory, never the log).
class RDPFakeConnection : public KInheritsImplementsN<FakeConnection, RDPFakeConnection_statics::typeNameVal,
                                                      MVLRemoteConnectionRDP, MVLDesktopSize, MVLViewResize> {
public:
    bool supportsSettings(RFBServerSettings* settings) override {
        KSmartPtr<KString> address = settings ? settings->address() : nullptr;
        return kQueryClass<RDPSettings>(settings) && address && KString::stringsEqual(address, KSTR("rdp.invalid"));
    }

    void answerRequest() override { answer("answerRequest"); }
    void setCertificateAccepted(bool accepted) override { answer("certificate " + std::to_string(int(accepted))); }
    void setCredentials(KString* username, KString* password, KString* domain, bool store) override {
        answer("credentials " + text(username) + " " + text(password) + " " + text(domain) + " save " +
               std::to_string(int(store)));
    }
    // Not recorded, because the tests compare the whole answer list and wait on its length; a line
    // from here would shift both.
    void setPerformanceProfile(KString*) override {}
    // As the session does, the gateway it was given keeps what the user typed.
    void setGatewayCredentials(KString* username, KString* password, KString* domain) override {
        answer("gateway " + text(username) + " " + text(password) + " " + text(domain));
        // A session opened without a gateway has nothing to fill in, and just the answer line
        // above is recorded.
        if (m_gatewaySettings) {
            m_gatewaySettings->setValueForKey(username, KSTR("rdp.tsgUsername"));
            m_gatewaySettings->setValueForKey(password, KSTR("rdp.tsgPassword"));
            m_gatewaySettings->setValueForKey(domain, KSTR("rdp.tsgDomain"));
        }
    }
    bool isExtendedInputEnabled() override { return false; }
    KObject* extendedInput() override { return nullptr; }
    VLRDPCredentialsObserverList& credentialsRequestObservers() override { return m_credentials; }
    VLRDPCertificateObserverList& certificateRequestObservers() override { return m_certificates; }
    VLRDPEventObserverList& thirdObservers() override { return m_third; }
    VLRDPCredentialsObserverList& gatewayCredentialsRequestObservers() override { return m_gateway; }
    VLRDPCodeObserverList& logonNoticeObservers() override { return m_logon; }
    VLRDPEventObserverList& extendedInputEnabledObservers() override { return m_extendedInput; }

    void setDesktopSize(int64_t width, int64_t height, double desktopScale, double deviceScale) override {
        // The scales are recorded as whole percentages, cut off and not rounded: 1.0 becomes
        // "100".
        answer("size " + std::to_string(width) + "x" + std::to_string(height) + " " +
               std::to_string(int(desktopScale * 100)) + " " + std::to_string(int(deviceScale * 100)));
    }
    void setWorkArea(const KIntRect& r) override {
        answer("workArea " + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
               std::to_string(r.height));
    }
    // A null configuration, or an object of another class, is recorded as "displays none".
    // Otherwise each display adds its ID, position and size, and the main display's ID closes the
    // line: one 800x600 screen at the origin with ID 0 gives "displays 0:0,0 800x600 main 0".
    // Array members that are not VLDisplayInfo are passed over.
    void setDisplayConfiguration(KObject* configuration) override {
        VLDisplayConfig* config = configuration ? kQueryClass<VLDisplayConfig>(configuration) : nullptr;
        std::string line = "displays";
        KSmartPtr<KMutableArray> displays = config ? config->displays() : nullptr;
        for (uint64_t i = 0; displays && i < displays->count(); ++i)
            if (VLDisplayInfo* display = kQueryClass<VLDisplayInfo>(displays->objectPointerAtIndex(i))) {
                const KIntRect& r = display->physicalRect();
                line += " " + std::to_string(display->displayID()) + ":" + std::to_string(r.x) + "," +
                        std::to_string(r.y) + " " + std::to_string(r.width) + "x" + std::to_string(r.height);
            }
        answer(config ? line + " main " + std::to_string(config->mainDisplayID) : line + " none");
    }
    VLDesktopSizeObserverList& autofitSizeRequestObservers() override { return m_autofit; }
    VLFullscreenSizeObserverList& fullscreenSizeRequestObservers() override { return m_fullscreen; }
    VLDesktopSizeObserverList& workAreaRequestObservers() override { return m_workArea; }
    VLDesktopSizeObserverList& monitorLayoutRequestObservers() override { return m_monitors; }

    bool isViewResizeSupported() override { return false; }
    void proposeViewSize(int64_t, int64_t) override {}
    void setViewSize(int64_t, int64_t) override {}

    // The base class clears its own lists first, then the ten declared here follow. A list added
    // to this class has to be added here too, or its observers would stay bound after the others
    // are gone.
    void removeAllObservers() override {
        FakeConnection::removeAllObservers();
        for (VLRDPCredentialsObserverList* list : {&m_credentials, &m_gateway})
            list->removeAllObservers();
        m_certificates.removeAllObservers();
        m_third.removeAllObservers();
        m_logon.removeAllObservers();
        m_extendedInput.removeAllObservers();
        m_autofit.removeAllObservers();
        m_fullscreen.removeAllObservers();
        m_workArea.removeAllObservers();
        m_monitors.removeAllObservers();
    }

    // Each as the session's own thread would fire it; a null text stays null.
    void fireCredentials(bool gateway, const char* user, const char* password, const char* domain) {
        // The lambda copies the plain pointers and not the texts, so callers must pass strings
        // that outlive the thread's work, as the literals in these tests do. The KString objects
        // are made on the firing thread and are held until perform returns.
        onOwnThread([=](FakeConnection*) {
            KSmartPtr<KString> u = user ? KString::stringWithUTF8String(user) : nullptr;
            KSmartPtr<KString> p = password ? KString::stringWithUTF8String(password) : nullptr;
            KSmartPtr<KString> d = domain ? KString::stringWithUTF8String(domain) : nullptr;
            (gateway ? m_gateway : m_credentials).perform(this, u.get(), p.get(), d.get());
        });
    }
    // Host and certificate are captured as plain pointers and no reference is taken here. The
    // caller has to keep the certificate alive until the question has been delivered; the
    // certificate test holds it in a smart pointer around its whole loop.
    void fireCertificate(const char* host, KSSLCertificate* certificate, bool changed) {
        onOwnThread([=](FakeConnection*) {
            m_certificates.perform(this, KString::stringWithUTF8String(host).get(), certificate, changed);
        });
    }
    void fireLogonNotice(int32_t code) {
        onOwnThread([=](FakeConnection*) { m_logon.perform(this, code); });
    }
    void fireAutofit() {
        onOwnThread([=](FakeConnection*) { m_autofit.perform(this); });
    }
    void fireFullscreen(bool landscape) {
        onOwnThread([=](FakeConnection*) { m_fullscreen.perform(this, landscape); });
    }
    void fireWorkArea() {
        onOwnThread([=](FakeConnection*) { m_workArea.perform(this); });
    }
    void fireMonitorLayout() {
        onOwnThread([=](FakeConnection*) { m_monitors.perform(this); });
    }

    // Returns a copy made under the lock, so the caller can walk it while further answers are
    // being added.
    std::vector<std::string> answers() {
        std::lock_guard<std::mutex> lock(m_answersMutex);
        return m_answers;
    }
    // Gives an empty string before the first answer, which matches none of the expected lines.
    std::string lastAnswer() {
        std::lock_guard<std::mutex> lock(m_answersMutex);
        return m_answers.empty() ? std::string() : m_answers.back();
    }

private:
    // The answers have a mutex of their own, apart from the m_mutex the observer lists are built
    // with, so recording an answer does not need the lists' lock.
    void answer(const std::string& line) {
        std::lock_guard<std::mutex> lock(m_answersMutex);
        m_answers.push_back(line);
    }

    // The lists are handed m_mutex, which is inherited; base classes are constructed before these
    // members, so the mutex exists by the time they are initialised.
    VLRDPCredentialsObserverList m_credentials{m_mutex};
    VLRDPCertificateObserverList m_certificates{m_mutex};
    VLRDPEventObserverList m_third{m_mutex};
    VLRDPCredentialsObserverList m_gateway{m_mutex};
    VLRDPCodeObserverList m_logon{m_mutex};
    VLRDPEventObserverList m_extendedInput{m_mutex};
    VLDesktopSizeObserverList m_autofit{m_mutex};
    VLFullscreenSizeObserverList m_fullscreen{m_mutex};
    VLDesktopSizeObserverList m_workArea{m_mutex};
    VLDesktopSizeObserverList m_monitors{m_mutex};
    std::mutex m_answersMutex;
    std::vector<std::string> m_answers;
};

// Walks from the record to its protocol connection and gives null as soon as a step is missing or
// the connection is of another class. Callers check for null first, since that means the entry
// never reached the scripted session. The pointer returned holds no reference: it is good only as
// long as something else, usually the record, keeps the session.
RDPFakeConnection* rdpFakeOf(VLConnection* record) {
    VLRemoteConnection* connection =
        record && record->serverConnection() ? record->serverConnection()->connection() : nullptr;
    return connection ? kQueryClass<RDPFakeConnection>(static_cast<KObject*>(connection)) : nullptr;
}

// Uses the address that RDPFakeConnection::supportsSettings accepts, so an entry made here is
// served by the fake unless a test changes the address.
KSmartPtr<RFBServerSettings> rdpEntry(const char* name) {
    return RFBServerSettings::settingsWithConnectionType(KSTR("connectionTypeRDP"), KString::stringWithUTF8String(name),
                                                         KSTR("rdp.invalid"), nullptr);
}

class RDPSessionTest : public DispatcherTestBase {
protected:
    void SetUp() override {
        DispatcherTestBase::SetUp();
        static bool registered = false;
        // SetUp runs before each test of the fixture, while the class factory keeps its
        // registrations between them; the flag keeps this to one registration per process.
        if (!registered) {
            registered = true;
            KClassFactory::shared()->registerCreatorForInterface(RDPFakeConnection_statics::typeNameVal,
                                                                 VLRemoteConnection_statics::typeNameVal,
                                                                 kCreateObject<RDPFakeConnection>, 0);
        }
        // Each test records into a new object, so a search of the log sees nothing from the tests
        // before it.
        m_log = kNew<LogRecorder>();
        KLogger::sharedLogger()->addOutput(m_log);
    }
    void TearDown() override {
        // The stored entries are removed while the base fixture still stands, and the logger is
        // released last, so messages from the teardown still have a logger to go to.
        clearServerEntries();
        DispatcherTestBase::TearDown();
        // Outputs cannot be taken out again: the next test gets a fresh shared logger.
        KLogger::release();
    }

    // Needs a record whose init dialog controller exists; nothing is checked here. waitForForm
    // tests the controller before it calls this.
    static QDialog* dialogOf(VLConnection* record) { return record->initDialogController()->qtDialog()->dialog(); }
    // Waits for the form's name and for the dialog to be visible, since a form can be named before
    // its window is on screen. The order of the conditions matters: the controller is tested
    // before it is used.
    static bool waitForForm(VLConnection* record, const std::string& form) {
        return pumpUntil([&] {
            return record->initDialogController() && record->initDialogController()->formName() == form &&
                   dialogOf(record)->isVisible();
        });
    }
    static QPushButton* button(VLConnection* record, const char* name) {
        return dialogOf(record)->findChild<QPushButton*>(QString::fromUtf8(name));
    }
    // Gives null when the form has no field of that name, so a test that goes on to use the field
    // checks the pointer first.
    static QLineEdit* field(VLConnection* record, const char* name) {
        return dialogOf(record)->findChild<QLineEdit*>(QString::fromUtf8(name));
    }
    // Waits until the session was given an answer beyond the first `count`.
    static bool waitForAnswers(RDPFakeConnection* fake, size_t count) {
        // `count` is the number of answers already seen. A test that fires four questions in turn
        // waits with 0, 1, 2 and 3, and so cannot take an earlier answer for the new one.
        return pumpUntil([&] { return fake->answers().size() > count; });
    }
    // Ends what a test or a row of its table opened and waits until no fake connection is left.
    // The caller must first drop its own references, because a record or fake still held keeps a
    // connection alive and the wait would run out.
    void endAll() {
        m_dispatcher->terminate();
        // The stand-in viewers of live sessions hold their sessions until they go.
        VLViewerStandIn::resetMadeViewers();
        settle();
        ASSERT_TRUE(pumpUntil([] { return FakeConnection::liveCount() == 0; }));
    }

    KSmartPtr<LogRecorder> m_log;
};

}  // namespace

TEST_F(RDPSessionTest, AnRDPEntryOpensFromAnEntryTheServerListAURLAndACommandLine) {
    struct Row {
        const char* way;
        // The two explicit ports differ, so the URL row and the command line row cannot pass on
        // each other's value.
        int64_t port;  // 0: the entry's default
    } rows[] = {{"entry", 0}, {"server list", 0}, {"url", 3390}, {"command line", 3391}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.way);
        const std::string way = row.way;
        KSmartPtr<RFBServerSettings> stored = rdpEntry("Stored desk");
        if (way == "entry") {
            m_dispatcher->openConnection(rdpEntry("Desk"), 0);
        } else if (way == "server list") {
            addStoredServer(stored);
            m_dispatcher->connectToServerWithUID(stored->serverUid());
        } else if (way == "url") {
            EXPECT_TRUE(m_dispatcher->processURL(KSTR("rdp://rdp.invalid:3390")));
        } else {
            KSmartPtr<KMutableArray> line = KMutableArray::array();
            // An option comes before the address, so the argument handling has to get past it and
            // still open the URL.
            line->addObject(KSTR("--klog:stderr"));
            line->addObject(KSTR("rdp://rdp.invalid:3391"));
            m_dispatcher->handleArgumentList(line);
            m_dispatcher->processDelayedArguments();
        }
        KSmartPtr<VLConnection> record = onlyRecord();
        ASSERT_TRUE(record);
        RDPFakeConnection* fake = rdpFakeOf(record);
        ASSERT_NE(fake, nullptr) << "the RDP entry did not reach an RDP session";
        RFBServerSettings* settings = record->serverConnection()->settings();
        ASSERT_TRUE(kQueryClass<RDPSettings>(settings));
        // The matching UID shows that the stored entry itself was opened. The other ways have no
        // stored entry to compare with.
        if (way == "server list") {
            EXPECT_EQ(text(settings->serverUid()), text(stored->serverUid()));
        }
        if (row.port) {
            EXPECT_EQ(settings->intForKey(KSTR("rdp.port")), row.port);
        }
        EXPECT_TRUE(fake->called("start"));
        // The session's questions are bound: a credential question opens the RDP requester.
        fake->fireCredentials(false, "ann", nullptr, nullptr);
        EXPECT_TRUE(waitForForm(record, "rdpPassword")) << record->initDialogController()->formName();
        // The first frame makes the session live, as with any protocol.
        fake->fireAuth(0);
        // The successful authentication comes before the frame, in the order a session reports
        // them. The frame alone is not awaited here but the state it leads to, because the events
        // come from the fake's thread.
        fake->fireFramebuffer();
        EXPECT_TRUE(
            pumpUntil([&] { return record->serverConnection()->state() == kVLServerConnectionFramebufferFetched; }));
        // The record is let go before endAll, which waits for the live connections to reach zero.
        // From here on `fake` may point to a session that is gone and must not be used.
        record = nullptr;
        endAll();
        clearServerEntries();
    }
}

TEST_F(RDPSessionTest, CredentialQuestionsShowTheRequesterAndTheAnswerReachesTheSession) {
    // Each kind of question runs with the save switch off and on. The gateway's expected answers
    // are the same in both cases, because setGatewayCredentials has no store argument; there the
    // choice is checked through the record's flags instead.
    struct Row {
        bool gateway;
        bool save;
        const char* form;
        const char* title;
        const char* answer;
    } rows[] = {
        {false, false, "rdpPassword", "RDP Authentication", "credentials bob typed-pw-1 CORP save 0"},
        {false, true, "rdpPassword", "RDP Authentication", "credentials bob typed-pw-1 CORP save 1"},
        {true, false, "rdpGatewayPassword", "RDP Gateway Authentication", "gateway bob typed-pw-1 CORP"},
        {true, true, "rdpGatewayPassword", "RDP Gateway Authentication", "gateway bob typed-pw-1 CORP"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.form) + (row.save ? " saved" : ""));
        // The save switch starts as the entry says.
        KSmartPtr<RFBServerSettings> entry = rdpEntry("Desk");
        entry->setNeedStoreAuth(row.save);
        KSmartPtr<VLConnection> record = m_dispatcher->openConnection(entry, 0);
        ASSERT_TRUE(record);
        RDPFakeConnection* fake = rdpFakeOf(record);
        ASSERT_NE(fake, nullptr);
        // This password appears nowhere else in the test, so finding it in the log afterwards
        // could only mean that the question's own text leaked.
        fake->fireCredentials(row.gateway, "ann", "kept-secret-9", "CORP");
        ASSERT_TRUE(waitForForm(record, row.form)) << record->initDialogController()->formName();
        EXPECT_TRUE(dialogOf(record)->windowTitle().startsWith(QString::fromUtf8(row.title)))
            << dialogOf(record)->windowTitle().toStdString();
        QLineEdit* user = field(record, "requesterUsername");
        QLineEdit* password = field(record, "requesterPassword");
        QLineEdit* domain = field(record, "requesterDomain");
        ASSERT_TRUE(user && password && domain);
        EXPECT_EQ(user->text().toStdString(), "ann");
        EXPECT_EQ(domain->text().toStdString(), "CORP");
        // The password the session knew is not put into the form, where the show switch would
        // reveal it.
        EXPECT_TRUE(password->text().isEmpty());
        QPushButton* connect = button(record, "initDialogAction");
        EXPECT_TRUE(connect->isVisible() && connect->isEnabled());
        // Without a user name the form cannot be confirmed.
        user->setText(QString());
        EXPECT_FALSE(connect->isEnabled());
        user->setText(QStringLiteral("bob"));
        EXPECT_TRUE(connect->isEnabled());
        password->setText(QStringLiteral("typed-pw-1"));
        QCheckBox* save = dialogOf(record)->findChild<QCheckBox*>(QStringLiteral("requesterSave"));
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(save->isChecked(), row.save);
        connect->click();
        ASSERT_TRUE(waitForAnswers(fake, 0));
        // Comparing the whole list also shows that the click gave one answer and not several, and
        // that a gateway question was not answered through the server's credentials or the other
        // way round.
        EXPECT_EQ(fake->answers(), std::vector<std::string>{row.answer});
        EXPECT_EQ(record->initDialogController()->formName(), "progress");
        // The flag belongs to the gateway alone: of the four rows only the last, gateway with
        // save, sets it.
        EXPECT_EQ((record->flags() & kVLConnectionFlagSaveGatewayCredentials) != 0, row.gateway && row.save);

        // A second question of the same kind offers the name typed before; the other kind its own.
        fake->fireCredentials(row.gateway, "zed", nullptr, nullptr);
        // The session suggests "zed" this time, yet the form must show "bob", so what the user
        // typed outranks the session's suggestion. The question of the other kind has no typed
        // name yet and does show "zed".
        ASSERT_TRUE(waitForForm(record, row.form));
        EXPECT_EQ(field(record, "requesterUsername")->text().toStdString(), "bob");
        fake->fireCredentials(!row.gateway, "zed", nullptr, nullptr);
        ASSERT_TRUE(waitForForm(record, row.gateway ? "rdpPassword" : "rdpGatewayPassword"));
        EXPECT_EQ(field(record, "requesterUsername")->text().toStdString(), "zed");

        // Cancel ends the record; nothing more reaches the session.
        button(record, "initDialogDismiss")->click();
        EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
        // Still the one answer from before: cancelling a credential question is not passed on as
        // empty credentials. The fake can be read here because `record` still holds the session.
        EXPECT_EQ(fake->answers().size(), 1u);
        record = nullptr;
        endAll();
    }
    const std::string log = m_log->text();
    EXPECT_NE(log.find("CALLBACK: request RDP auth, username <REDACTED>, password <REDACTED>, domain <REDACTED>."),
              std::string::npos);
    // Only the later questions can produce this line, as they are the ones fired with a null
    // domain; the first question of each row carries "CORP". The log thus tells a missing domain
    // from a present one without showing the text.
    EXPECT_NE(log.find("CALLBACK: request RDP auth, username <REDACTED>, password <REDACTED>, domain (null)."),
              std::string::npos);
    EXPECT_NE(log.find("init dialog: RDP Auth: username <REDACTED>, password <REDACTED>, domain <REDACTED>, "
                       "storeAuth 1."),
              std::string::npos);
    EXPECT_NE(log.find("init dialog: RDP GW Auth: username <REDACTED>"), std::string::npos);
    // The typed name and the domain are searched for as well as the two passwords, so the
    // redaction has to cover the whole set of credentials.
    for (const char* secret : {"kept-secret-9", "typed-pw-1", "bob", "CORP"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

TEST_F(RDPSessionTest, OnlyAcceptAcceptsACertificateCancelAndClosingRefuseIt) {
    struct Row {
        bool changed;
        const char* how;  // "accept", "cancel" or "close"
        const char* answer;
    } rows[] = {
        {false, "accept", "certificate 1"}, {false, "cancel", "certificate 0"}, {false, "close", "certificate 0"},
        {true, "accept", "certificate 1"},  {true, "cancel", "certificate 0"},  {true, "close", "certificate 0"},
    };
    // The subject holds markup to see whether it is escaped, and the issuer differs so that the
    // certificate does not count as self-signed. The key is longer than the part the dialog shows,
    // which makes the cut visible.
    KSmartPtr<TestCertificate> certificate = kNew<TestCertificate>("desk<b>.corp", "Corp CA", 300);
    for (const Row& row : rows) {
        const std::string how = row.how;
        SCOPED_TRACE(how + (row.changed ? " changed" : " unknown"));
        KSmartPtr<VLConnection> record = m_dispatcher->openConnection(rdpEntry("Desk"), 0);
        ASSERT_TRUE(record);
        RDPFakeConnection* fake = rdpFakeOf(record);
        ASSERT_NE(fake, nullptr);
        fake->fireCertificate("desk.corp", certificate, row.changed);
        ASSERT_TRUE(waitForForm(record, row.changed ? "rdpCertificateChanged" : "rdpCertificate"))
            << record->initDialogController()->formName();
        EXPECT_TRUE(dialogOf(record)->windowTitle().startsWith(QStringLiteral("RDP Certificate")));
        QLabel* question = dialogOf(record)->findChild<QLabel*>(QStringLiteral("initDialogCertificateQuestion"));
        ASSERT_NE(question, nullptr);
        const std::string asked = question->text().toStdString();
        EXPECT_NE(asked.find("'desk.corp'"), std::string::npos) << asked;
        // Each wording is compared with the row's flag in both directions, so a text that carried
        // both phrases, or neither, would fail.
        EXPECT_EQ(asked.find("has changed") != std::string::npos, row.changed) << asked;
        EXPECT_EQ(asked.find("cannot be verified") != std::string::npos, !row.changed) << asked;
        QTextBrowser* details =
            dialogOf(record)->findChild<QTextBrowser*>(QStringLiteral("initDialogCertificateDetails"));
        ASSERT_NE(details, nullptr);
        const std::string shown = details->toPlainText().toStdString();
        // The subject's markup is shown as text; the key is 300 bytes, its first 25 shown.
        EXPECT_NE(shown.find("Common Name: desk<b>.corp"), std::string::npos) << shown;
        EXPECT_NE(shown.find("Common Name: Corp CA"), std::string::npos) << shown;
        EXPECT_NE(shown.find("12:34:AB:CD"), std::string::npos) << shown;
        EXPECT_NE(shown.find("Key Size (bytes): 300"), std::string::npos) << shown;
        EXPECT_NE(shown.find("a0:a1:a2"), std::string::npos) << shown;
        // The last byte shown is number 24, 0xa0 + 24 = 0xb8, followed by the dots. The next would
        // be b9, and the line below makes sure it is missing; the fixed fingerprint does not
        // contain it either.
        EXPECT_NE(shown.find("b6:b7:b8..."), std::string::npos) << shown;
        EXPECT_EQ(shown.find("b9"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("Self signed"), std::string::npos) << shown;
        // Showing the question must not decide it. An answer already present here would mean the
        // session was told something before the user acted.
        EXPECT_TRUE(fake->answers().empty());

        if (how == "accept") {
            button(record, "initDialogAction")->click();
            ASSERT_TRUE(waitForAnswers(fake, 0));
            EXPECT_EQ(record->initDialogController()->formName(), "progress");
            EXPECT_EQ(m_dispatcher->connections()->count(), 1u);
        } else {
            if (how == "cancel")
                button(record, "initDialogDismiss")->click();
            else
                dialogOf(record)->close();  // the window's own close button
            // Checked without pumping events: both refusals end the record, and have recorded
            // their answer, before the click or the close returns. Accepting is different, as the
            // record goes on and its answer is waited for.
            EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
        }
        // Exactly one decision, and the one the user made.
        EXPECT_EQ(fake->answers(), std::vector<std::string>{row.answer});
        record = nullptr;
        endAll();
    }
    // A certificate that names itself as its issuer is called self-signed.
    KSmartPtr<TestCertificate> selfSigned = kNew<TestCertificate>("desk", "desk", 10);
    // The HTML is built by a static function, so no session or dialog is needed for this case. The
    // check of the key size includes the tag behind the number, so 10 cannot be mistaken for the
    // start of a longer one.
    const QString html = VLRDPRequestAdapter::certificateHTML(selfSigned);
    EXPECT_TRUE(html.contains(QStringLiteral("Self signed root certificate.")));
    EXPECT_TRUE(html.contains(QStringLiteral("Key Size (bytes): </b>10<br>")));
}

TEST_F(RDPSessionTest, LogonNoticesShowWhileTheDialogShowsProgressAndLeaveRequestersAlone) {
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(rdpEntry("Desk"), 0);
    ASSERT_TRUE(record);
    RDPFakeConnection* fake = rdpFakeOf(record);
    ASSERT_NE(fake, nullptr);
    QLabel* status = dialogOf(record)->findChild<QLabel*>(QStringLiteral("initDialogStatus"));
    ASSERT_NE(status, nullptr);
    // Puts the dialog into a known progress text first, so that a later difference can only come
    // from a notice.
    record->initDialogController()->showConnecting();
    const QString connecting = status->text();
    // A notice without news changes nothing.
    fake->fireLogonNotice(0);
    // There is no event to wait for when nothing should change, so the pending work is run to its
    // end before the text is compared.
    settle();
    EXPECT_EQ(status->text(), connecting);
    fake->fireLogonNotice(KResultNoPermission);
    EXPECT_TRUE(pumpUntil([&] { return status->text() != connecting; }));
    EXPECT_EQ(status->text().toStdString(), resultDescription(KResultNoPermission));
    EXPECT_EQ(record->initDialogController()->formName(), "progress");
    // While the user is asked something, the form stays.
    fake->fireCredentials(false, "ann", nullptr, nullptr);
    ASSERT_TRUE(waitForForm(record, "rdpPassword"));
    // The same code that changed the progress text a moment ago is sent again, so the only
    // difference is the requester now on screen.
    fake->fireLogonNotice(KResultNoPermission);
    settle();
    EXPECT_EQ(record->initDialogController()->formName(), "rdpPassword");
    EXPECT_NE(m_log->text().find("received RDP logon notice"), std::string::npos);
    record = nullptr;
    endAll();
}

TEST_F(RDPSessionTest, DesktopSizeQuestionsAreAnsweredFromTheEntryAndTheScreen) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect full = screen->geometry();
    const QRect available = screen->availableGeometry();
    // The stored size is used when it can be. 1280x800 goes through unchanged, and 200x100 is
    // raised on both sides to 420x300. With -5x700 the one unusable side discards the pair, so the
    // answer is the default 1024x768, the same as with nothing stored, and not a mix with the
    // valid 700.
    struct Row {
        const char* name;
        int64_t storedWidth;  // 0: no window state stored
        int64_t storedHeight;
        const char* autofit;
    } rows[] = {
        {"stored", 1280, 800, "size 1280x800 100 100"},
        {"too small", 200, 100, "size 420x300 100 100"},
        {"nothing stored", 0, 0, "size 1024x768 100 100"},
        {"unusable", -5, 700, "size 1024x768 100 100"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<RFBServerSettings> entry = rdpEntry("Desk");
        // A row of two zeros leaves the windowState dictionary out altogether, which is a
        // different case from a dictionary with bad numbers in it.
        if (row.storedWidth || row.storedHeight) {
            KSmartPtr<KMutableDictionary> state = KMutableDictionary::dictionary();
            state->setObjectForKey(KNumber::numberWithLongLong(row.storedWidth), KSTR("contentWidth"));
            state->setObjectForKey(KNumber::numberWithLongLong(row.storedHeight), KSTR("contentHeight"));
            KSmartPtr<KMutableDictionary> app = KMutableDictionary::dictionary();
            app->setObjectForKey(state, KSTR("windowState"));
            entry->setAppSpecificSettings(app);
        }
        KSmartPtr<VLConnection> record = m_dispatcher->openConnection(entry, 0);
        ASSERT_TRUE(record);
        RDPFakeConnection* fake = rdpFakeOf(record);
        ASSERT_NE(fake, nullptr);
        fake->fireAutofit();
        ASSERT_TRUE(waitForAnswers(fake, 0));
        EXPECT_EQ(fake->lastAnswer(), row.autofit);
        fake->fireFullscreen(true);
        ASSERT_TRUE(waitForAnswers(fake, 1));
        // The fullscreen question is answered with the whole screen, whatever size the entry
        // holds, while the work area below leaves out what the desktop reserves.
        EXPECT_EQ(fake->lastAnswer(),
                  "size " + std::to_string(full.width()) + "x" + std::to_string(full.height()) + " 100 100");
        fake->fireWorkArea();
        ASSERT_TRUE(waitForAnswers(fake, 2));
        EXPECT_EQ(fake->lastAnswer(), "workArea " + std::to_string(available.x()) + "," +
                                          std::to_string(available.y()) + " " + std::to_string(available.width()) +
                                          "x" + std::to_string(available.height()));
        // The display configuration: the local screens from the program's display manager.
        fake->fireMonitorLayout();
        ASSERT_TRUE(waitForAnswers(fake, 3));
        // The expected line lists one display with ID 0 and then names it the main one, so this
        // check needs a run with a single screen.
        EXPECT_EQ(fake->lastAnswer(), "displays 0:" + std::to_string(full.x()) + "," + std::to_string(full.y()) + " " +
                                          std::to_string(full.width()) + "x" + std::to_string(full.height()) +
                                          " main 0");
        record = nullptr;
        endAll();
    }

    // A question still on its way when the session is dropped gets no answer.
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(rdpEntry("Desk"), 0);
    ASSERT_TRUE(record);
    // A smart pointer here, unlike in the loop above: dropping the connection may release the last
    // other reference, and the answers are read after that.
    KSmartPtr<RDPFakeConnection> fake(rdpFakeOf(record));
    ASSERT_TRUE(fake);
    fake->fireAutofit();
    // No events are pumped between the question and the drop, so an answer that has to pass
    // through the event loop finds the session already dropped.
    m_dispatcher->dropConnection(record, nullptr);
    settle();
    EXPECT_TRUE(fake->answers().empty());
    record = nullptr;
    // The test's own reference counts as a live connection, and endAll would wait in vain for zero
    // while it is held.
    fake = nullptr;
    endAll();
}

TEST_F(RDPSessionTest, AStoredGatewayTheUserAskedToRememberIsStoredOnceTheSessionIsLive) {
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    ASSERT_TRUE(helper);
    // The helper is shared by the whole process and may have its folders from an earlier test, so
    // they are set only when there is none yet. The storage used below needs a data folder to
    // write to.
    if (!helper->dataFolderPath())
        helper->setFolders(KSTR("velmora"),
                           KString::stringWithUTF8String((std::string(getenv("HOME")) + "/.config/velmora").c_str()),
                           nullptr);
    m_dispatcher->start();
    KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
    ASSERT_TRUE(list && list->isStarted());
    KSmartPtr<VLServerStorage> storage = list->storage();
    ASSERT_TRUE(storage);
    for (bool save : {false, true}) {
        SCOPED_TRACE(save);
        KSmartPtr<RDGServerSettings> gateway = kNew<RDGServerSettings>(storage->cloudKeychain());
        // Only the host is set. The stored gateway therefore starts without a user name or
        // password, and text() turns those nulls into the "-" expected when nothing is to be
        // remembered.
        gateway->setValueForKey(KSTR("gw.invalid"), KSTR("rdp.tsgHost"));
        ASSERT_EQ(storage->storeRDGateway(gateway), 0);
        KSmartPtr<RFBServerSettings> entry = rdpEntry("Behind a gateway");
        entry->setValueForKey(gateway->uid(), KSTR("rdpTsg.UID"));
        KSmartPtr<VLConnection> record = m_dispatcher->openConnection(entry, 0);
        ASSERT_TRUE(record);
        RDPFakeConnection* fake = rdpFakeOf(record);
        ASSERT_NE(fake, nullptr);
        // The session is given a copy of the stored gateway.
        ASSERT_TRUE(record->serverConnection()->rdGateway());
        EXPECT_TRUE(record->serverConnection()->rdGatewayIsStored());
        // That the objects differ matters for the rest of the test: the fake writes the typed
        // credentials into its gateway settings at once, and the stored gateway must stay as it
        // was until saving is due.
        EXPECT_NE(record->serverConnection()->rdGateway(), gateway.get());
        EXPECT_EQ(text(record->serverConnection()->rdGateway()->stringForKey(KSTR("rdp.tsgHost"))), "gw.invalid");
        fake->fireCredentials(true, nullptr, nullptr, nullptr);
        ASSERT_TRUE(waitForForm(record, "rdpGatewayPassword"));
        field(record, "requesterUsername")->setText(QStringLiteral("gwuser"));
        field(record, "requesterPassword")->setText(QStringLiteral("gw-typed-3"));
        QCheckBox* remember = dialogOf(record)->findChild<QCheckBox*>(QStringLiteral("requesterSave"));
        ASSERT_NE(remember, nullptr);
        remember->setChecked(save);
        button(record, "initDialogAction")->click();
        ASSERT_TRUE(waitForAnswers(fake, 0));
        // The credentials are to be stored only after they have proved themselves, so the session
        // is brought to its first frame before the storage is read again.
        fake->fireAuth(0);
        fake->fireFramebuffer();
        ASSERT_TRUE(
            pumpUntil([&] { return record->serverConnection()->state() == kVLServerConnectionFramebufferFetched; }));
        // The gateway is read back from the storage and not from the session, whose copy holds the
        // typed values in both rounds.
        KSmartPtr<RDGServerSettings> kept = storage->rdGatewayWithUID(gateway->uid(), true);
        ASSERT_TRUE(kept);
        EXPECT_EQ(text(kept->stringForKey(KSTR("rdp.tsgUsername"))), save ? "gwuser" : "-");
        EXPECT_EQ(text(kept->stringForKey(KSTR("rdp.tsgPassword"))), save ? "gw-typed-3" : "-");
        // The session ends through its viewer, as closing the window does.
        m_dispatcher->connectionViewerClosed(record->serverConnection(), nullptr);
        EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
        record = nullptr;
        VLViewerStandIn::resetMadeViewers();
        settle();
        ASSERT_TRUE(pumpUntil([] { return FakeConnection::liveCount() == 0; }));
        // Each round stores a gateway of its own and removes it again, so the unsaved round leaves
        // nothing behind for the saved one.
        list->removeRDGateway(gateway->uid(), false);
    }
    EXPECT_EQ(m_log->text().find("gw-typed-3"), std::string::npos);
}

// An entry that names an RD Gateway that is not stored (removed, or an entry from another
// computer) fails with the gateway's error: the target is never reached around the gateway the
// user chose. Shown for the test's scripted session and for the real RDP stack with a listening
// target on loopback that must see no connection.
TEST_F(RDPSessionTest, AGatewayThatIsNotStoredFailsTheConnectionInsteadOfGoingDirect) {
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    ASSERT_TRUE(helper);
    if (!helper->dataFolderPath())
        helper->setFolders(KSTR("velmora"),
                           KString::stringWithUTF8String((std::string(getenv("HOME")) + "/.config/velmora").c_str()),
                           nullptr);
    m_dispatcher->start();
    // The socket does not block, so the accept at the end returns -1 at once when nobody has
    // connected; a blocking one would stop the test there.
    const int target = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(target, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(target, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(target, 4), 0);
    // The address was bound with port 0, which lets the system choose a free port. This call
    // replaces it with the real port, in network byte order, hence the ntohs where the entry gets
    // it.
    ASSERT_EQ(::getsockname(target, reinterpret_cast<sockaddr*>(&address), &length), 0);
    for (bool realStack : {false, true}) {
        SCOPED_TRACE(realStack ? "the RDP stack" : "the scripted session");
        KSmartPtr<RFBServerSettings> entry = rdpEntry("Behind a removed gateway");
        // The first round keeps the address the fake accepts. The second points the entry at the
        // listening socket, so a connection that ignored the missing gateway would have a real
        // target to reach.
        if (realStack) {
            entry->setValueForKey(KSTR("127.0.0.1"), KSTR("address"));
            entry->setIntForKey(ntohs(address.sin_port), KSTR("rdp.port"));
        }
        entry->setValueForKey(KSTR("7C0FFEE0-0000-4000-8000-00000000DEAD"), KSTR("rdpTsg.UID"));
        KSmartPtr<VLConnection> record = m_dispatcher->openConnection(entry, 0);
        ASSERT_TRUE(record);
        // The failure is there as soon as openConnection returns, before any events are pumped:
        // the missing gateway is noticed ahead of making a protocol connection, as the next check
        // confirms.
        EXPECT_EQ(record->serverConnection()->state(), kVLServerConnectionFailed);
        EXPECT_FALSE(record->serverConnection()->connection()) << "a protocol connection was made";
        ASSERT_TRUE(waitForForm(record, "error"));
        QLabel* error = dialogOf(record)->findChild<QLabel*>(QStringLiteral("initDialogErrorText"));
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->text().toStdString(), "Failed to connect to the RD gateway server.");
        EXPECT_TRUE(m_log->text().find("error RDP gateway") != std::string::npos ||
                    m_log->text().find("(-3030)") != std::string::npos);
        // Nothing knocked at the target's door.
        settle();
        // The system completes connections to a listening socket by itself and queues them, so
        // even an attempt that was closed again at once would normally be picked up here. The
        // settle before it gives a late attempt time to arrive.
        EXPECT_LT(::accept(target, nullptr, nullptr), 0);
        button(record, "initDialogDismiss")->click();
        EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
        record = nullptr;
        settle();
    }
    ::close(target);
    endAll();
}

TEST(RDPRegistrationTest, EntryClassesAreOfferedVNCThenVUNEThenRDP) {
    const char* const expected[] = {"RFBSettings", "VLPSettings", "RDPSettings"};
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    const char* interface = RFBServerSettings_statics::typeNameVal;
    // The fake session is registered under the connection interface and not this one, so the count
    // is 3 whether or not the RDP session tests ran earlier in the process.
    ASSERT_EQ(factory->implementationCount(true, interface), 3);
    for (int32_t i = 0; i < 3; ++i) {
        KSmartPtr<KObject> made = factory->createInstance(true, interface, i);
        ASSERT_TRUE(made) << i;
        EXPECT_STREQ(made->className(), expected[i]) << i;
    }
    // The indexes run from 0 to 2; one past the end gives null and does not fall back to the
    // default class.
    EXPECT_FALSE(factory->createInstance(true, interface, 3));
    // The interface's default is the VNC entry; each type still gets its own class.
    EXPECT_TRUE(kQueryClass<RDPSettings>(rdpEntry("Desk")));
}

// RDP sessions through the dispatcher to a real xrdp server (TLS, started by the peer script on
// 127.0.0.1): an entry with the peer's credentials and an rdp:// URL each reach the live state,
// the self-signed certificate accepted in the init dialog; a key and a click sent through the
// entry's session reach the remote X session (its xev log); closing the viewer ends each
// session cleanly. An entry filled in through the settings editor's fields connects the same way.
// The certificate accepted once is not asked about again; a changed one is. Against FreeRDP's
// shadow server with network level authentication, the right password reaches the live state and
// a wrong one shows the authentication failure's own sentence in the init dialog. The session's
// questions and answers pass the RDP adapter's route.
#include "DispatcherTestSupport.h"
#include "RecordingRequestAdapter.h"

#include "../support/ShadowPeer.h"
#include "../support/TestSkips.h"
#include "../support/XrdpPeer.h"
#include "../ui/settings_editor/SettingsEditorDriver.h"
#include "AppTestDoubles.h"
#include "RDPConnection.h"
#include "connection/MVLRemoteConnectionRDP.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "dispatcher/VLQtInitDialogController.h"
#include "entries/RDPSettings.h"
#include "entries/VLCommonCredential.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorage.h"
#include "settings_editor/VLSettingsEditorSheet.h"
#include "shell/VLPlatformHelper.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <chrono>
#include <string>

namespace {

const int kSessionWait = 60000;

class RDPXrdpSessionTest : public DispatcherTestBase {
protected:
    static QDialog* dialogOf(VLConnection* record) { return record->initDialogController()->qtDialog()->dialog(); }
    static bool formShown(VLConnection* record, const char* form) {
        return record->initDialogController() && record->initDialogController()->formName() == form &&
               dialogOf(record)->isVisible();
    }
    static void press(VLConnection* record, const char* name) {
        QPushButton* found = dialogOf(record)->findChild<QPushButton*>(QString::fromUtf8(name));
        ASSERT_NE(found, nullptr);
        found->click();
    }

    // Answers the init dialog's questions until the session is live: the certificate is
    // accepted, the peer's credentials typed in if asked. Counts the questions of each kind.
    // A question about a certificate other than the remembered one counts in `changedQuestions`.
    // The xrdp peer is looked up only when a password is asked: its first use starts it, which
    // may wait long at the machine's peer start lock, and a session to another server (the
    // shadow server) would meanwhile wait unanswered until its connection time ran out.
    bool answerUntilLive(VLConnection* record, int* certificateQuestions, int* credentialQuestions,
                         int* changedQuestions = nullptr) {
        return pumpUntil(
            [&] {
                if (record->serverConnection()->state() == kVLServerConnectionFramebufferFetched)
                    return true;
                if (formShown(record, "rdpCertificate")) {
                    ++*certificateQuestions;
                    press(record, "initDialogAction");
                } else if (formShown(record, "rdpCertificateChanged")) {
                    ++*certificateQuestions;
                    if (changedQuestions)
                        ++*changedQuestions;
                    press(record, "initDialogAction");
                } else if (formShown(record, "rdpPassword")) {
                    ++*credentialQuestions;
                    const XrdpPeer& peer = xrdpPeer();
                    QDialog* dialog = dialogOf(record);
                    QLineEdit* user = dialog->findChild<QLineEdit*>(QStringLiteral("requesterUsername"));
                    QLineEdit* password = dialog->findChild<QLineEdit*>(QStringLiteral("requesterPassword"));
                    if (user && password) {
                        user->setText(QString::fromStdString(peer.value("PEER_USER")));
                        password->setText(QString::fromStdString(peer.value("PEER_PASSWORD")));
                        press(record, "initDialogAction");
                    }
                }
                return false;
            },
            kSessionWait);
    }

    // Opens the entry and answers its questions until the session is live (null when it is not).
    KSmartPtr<VLConnection> openUntilLive(RFBServerSettings* entry, int* certificateQuestions,
                                          int* credentialQuestions) {
        m_dispatcher->openConnection(entry, 0);
        KSmartPtr<VLConnection> record = onlyRecord();
        if (!record || !answerUntilLive(record, certificateQuestions, credentialQuestions)) {
            ADD_FAILURE() << "state " << (record ? record->serverConnection()->state() : -1) << ", form "
                          << (record ? record->initDialogController()->formName() : std::string("-"));
            return nullptr;
        }
        return record;
    }

    // A key ('a') and a click, sent again every half second until the X session has logged
    // them: until xrdp has attached the connection to the session, input goes to xrdp itself.
    // The bound only ends a hang.
    void typeAndClick(RDPConnection* rdp) {
        const int keysBefore = inputLogCount(xrdpPeer(), "(keysym 0x61, a)");
        const int clicksBefore = inputLogCount(xrdpPeer(), "ButtonPress");
        auto seen = [&] {
            return inputLogCount(xrdpPeer(), "(keysym 0x61, a)") >= keysBefore + 2 &&
                   inputLogCount(xrdpPeer(), "ButtonPress") > clicksBefore;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        while (!seen() && std::chrono::steady_clock::now() < deadline) {
            EXPECT_EQ(rdp->sendKeyEvent(0x61, true, 0, 0), KResultOK);
            EXPECT_EQ(rdp->sendKeyEvent(0x61, false, 0, 0), KResultOK);
            EXPECT_EQ(rdp->sendPointerEvent(1, 100, 100, false), KResultOK);
            EXPECT_EQ(rdp->sendPointerEvent(0, 100, 100, false), KResultOK);
            pumpUntil(seen, 500);
        }
        EXPECT_TRUE(seen()) << "keys " << inputLogCount(xrdpPeer(), "(keysym 0x61, a)") - keysBefore << ", clicks "
                            << inputLogCount(xrdpPeer(), "ButtonPress") - clicksBefore;
    }

    // Closing the viewer ends the record and the session, with no error of its own.
    void closeAndCheckEnded(VLConnection* record) {
        KSmartPtr<VLServerConnection> server = record->serverConnection();
        KSmartPtr<VLRemoteConnection> connection = server->connection();
        RDPConnection* rdp = kQueryClass<RDPConnection>(static_cast<KObject*>(connection.get()));
        ASSERT_NE(rdp, nullptr);
        ASSERT_TRUE(record->viewer());
        m_dispatcher->connectionViewerClosed(server, nullptr);
        EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
        EXPECT_TRUE(pumpUntil([&] { return rdp->isFinished(); }, 20000)) << "the connection thread did not end";
        EXPECT_FALSE(server->connection());
    }
};

}  // namespace

TEST_F(RDPXrdpSessionTest, AnEntryAndAURLReachTheLiveStateTakeInputAndCloseCleanly) {
    SKIP_WITHOUT_XRDP_PEER();
    const XrdpPeer& peer = xrdpPeer();
    const int port = peer.port("XRDP_TLS_PORT");
    for (const bool fromURL : {false, true}) {
        SCOPED_TRACE(fromURL ? "url" : "entry");
        if (fromURL) {
            const std::string url = "rdp://127.0.0.1:" + std::to_string(port);
            EXPECT_TRUE(m_dispatcher->processURL(KString::stringWithUTF8String(url.c_str())));
        } else {
            KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
                KSTR("connectionTypeRDP"), KSTR("xrdp"), KSTR("127.0.0.1"), nullptr);
            ASSERT_TRUE(kQueryClass<RDPSettings>(entry));
            entry->setIntForKey(port, KSTR("rdp.port"));
            entry->setValueForKey(KString::stringWithUTF8String(peer.value("PEER_USER").c_str()), KSTR("rdp.username"));
            entry->setValueForKey(KString::stringWithUTF8String(peer.value("PEER_PASSWORD").c_str()),
                                  KSTR("rdp.password"));
            m_dispatcher->openConnection(entry, 0);
        }
        KSmartPtr<VLConnection> record = onlyRecord();
        ASSERT_TRUE(record);
        int certificateQuestions = 0, credentialQuestions = 0;
        ASSERT_TRUE(answerUntilLive(record, &certificateQuestions, &credentialQuestions))
            << "state " << record->serverConnection()->state() << ", form "
            << record->initDialogController()->formName();
        EXPECT_TRUE(record->serverConnection()->wasEstablished());
        // Under TLS the session is not asked for credentials: without them (the URL) xrdp shows
        // its own login screen in the session.
        EXPECT_EQ(credentialQuestions, 0);
        EXPECT_LE(certificateQuestions, 1);

        RDPConnection* rdp =
            kQueryClass<RDPConnection>(static_cast<KObject*>(record->serverConnection()->connection()));
        ASSERT_NE(rdp, nullptr) << "the RDP entry did not reach the RDP session";
        EXPECT_EQ(rdp->state(), RDPConnection::stateRunning);
        // With the entry's credentials xrdp logs in and attaches the X session, which logs
        // the input; at xrdp's login screen the input goes to xrdp itself.
        if (!fromURL)
            typeAndClick(rdp);
        else
            EXPECT_TRUE(pumpUntil([&] { return rdp->paintCount() > 0; }, 20000)) << "the login screen was not drawn";
        EXPECT_EQ(rdp->state(), RDPConnection::stateRunning);
        closeAndCheckEnded(record);
        record = nullptr;
        settle();
    }
}

// The certificate question of an entry that is not stored, and its answer, pass the RDP
// adapter's route; the session goes live as without it.
TEST_F(RDPXrdpSessionTest, EveryQuestionAndAnswerOfTheSessionPassTheProtocolsAdapter) {
    SKIP_WITHOUT_XRDP_PEER();
    RecordingRequestAdapter::Registration recorder("rdp", [](VLSessionRequestHost*, VLRemoteConnection* connection) {
        return kQueryClass<MVLRemoteConnectionRDP>(static_cast<KObject*>(connection)) != nullptr;
    });
    KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeRDP"), KSTR("xrdp"), KSTR("127.0.0.1"), nullptr);
    entry->setIntForKey(xrdpPeer().port("XRDP_TLS_PORT"), KSTR("rdp.port"));
    int certificateQuestions = 0, credentialQuestions = 0;
    KSmartPtr<VLConnection> record = openUntilLive(entry, &certificateQuestions, &credentialQuestions);
    ASSERT_TRUE(record);
    EXPECT_EQ(certificateQuestions, 1);
    const std::vector<std::string> expected = {"ask rdpCertificate", "answer rdpCertificate"};
    EXPECT_EQ(recorder.lines(), expected);
    closeAndCheckEnded(record);
    record = nullptr;
    settle();
}

// An entry without credentials of its own that names a stored common credential logs in with it:
// no credential question, and the X session (not xrdp's login screen) takes the input.
TEST_F(RDPXrdpSessionTest, AnEntryNamingACommonCredentialLogsInWithIt) {
    SKIP_WITHOUT_XRDP_PEER();
    const XrdpPeer& peer = xrdpPeer();
    sharedHelperWithFolders();
    m_dispatcher->start();
    KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
    ASSERT_TRUE(list && list->isStarted() && list->storage());
    KSmartPtr<VLCommonCredential> credential = kNew<VLCommonCredential>(list->storage()->cloudKeychain());
    KSmartPtr<KMutableDictionary> values = KMutableDictionary::mutableDictionary();
    values->setObjectForKey(KSTR("xrdp login"), KSTR("name"));
    values->setObjectForKey(KString::stringWithUTF8String(peer.value("PEER_USER").c_str()), KSTR("username"));
    values->setObjectForKey(KString::stringWithUTF8String(peer.value("PEER_PASSWORD").c_str()), KSTR("password"));
    ASSERT_EQ(credential->updateFromDictionary(values), KResultOK);
    ASSERT_EQ(list->storage()->storeCommonCredential(credential), KResultOK);

    KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeRDP"), KSTR("xrdp"), KSTR("127.0.0.1"), nullptr);
    entry->setIntForKey(peer.port("XRDP_TLS_PORT"), KSTR("rdp.port"));
    entry->setValueForKey(credential->uid(), KSTR("commonCredentialUID"));
    m_dispatcher->openConnection(entry, 0);
    KSmartPtr<VLConnection> record = onlyRecord();
    ASSERT_TRUE(record);
    int certificateQuestions = 0, credentialQuestions = 0;
    ASSERT_TRUE(answerUntilLive(record, &certificateQuestions, &credentialQuestions));
    EXPECT_EQ(credentialQuestions, 0);
    RDPConnection* rdp = kQueryClass<RDPConnection>(static_cast<KObject*>(record->serverConnection()->connection()));
    ASSERT_NE(rdp, nullptr);
    typeAndClick(rdp);
    closeAndCheckEnded(record);
    record = nullptr;
    list->removeCommonCredential(credential->uid(), false);
    settle();
}

// A new RDP entry typed into the editor's fields (address, port, the peer's user and password),
// saved, then opened: it logs in with what was typed, asks no credential question, and the X
// session takes its input.
TEST_F(RDPXrdpSessionTest, AnEntryMadeInTheSettingsEditorConnects) {
    SKIP_WITHOUT_XRDP_PEER();
    const XrdpPeer& peer = xrdpPeer();
    KSmartPtr<RFBServerSettings> entry =
        RFBServerSettings::settingsWithConnectionType(KSTR("connectionTypeRDP"), nullptr, nullptr, nullptr);
    entry->generateServerUid();
    {
        VLSettingsEditorSheet sheet(entry, true, false, nullptr);
        sheet.editorView()->reloadSections();
        sheet.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet, 10000));
        settingseditor::type(&sheet, "name", QStringLiteral("xrdp from the editor"));
        settingseditor::type(&sheet, "address", QStringLiteral("127.0.0.1"));
        settingseditor::type(&sheet, "rdp.port", QString::number(peer.port("XRDP_TLS_PORT")));
        settingseditor::selectSection(&sheet, QStringLiteral("Authentication"), pumpUntil);
        settingseditor::type(&sheet, "rdp.username", QString::fromStdString(peer.value("PEER_USER")));
        settingseditor::type(&sheet, "rdp.password", QString::fromStdString(peer.value("PEER_PASSWORD")));
        ASSERT_TRUE(sheet.saveButton()->isEnabled());
        QTest::mouseClick(sheet.saveButton(), Qt::LeftButton);
        ASSERT_EQ(QDialog::Accepted, sheet.result());
    }
    settle();
    ASSERT_EQ(peer.port("XRDP_TLS_PORT"), entry->port());
    int certificateQuestions = 0, credentialQuestions = 0;
    KSmartPtr<VLConnection> record = openUntilLive(entry, &certificateQuestions, &credentialQuestions);
    ASSERT_TRUE(record);
    EXPECT_EQ(credentialQuestions, 0);
    RDPConnection* rdp = kQueryClass<RDPConnection>(static_cast<KObject*>(record->serverConnection()->connection()));
    ASSERT_NE(rdp, nullptr);
    typeAndClick(rdp);
    closeAndCheckEnded(record);
    record = nullptr;
    entry = nullptr;
    settle();
}

// The session works on a copy of its entry: the certificate accepted in the init dialog goes
// back into the list's stored entry, so that the next connection with it asks nothing; a
// certificate other than the remembered one is asked about again, and the new one is remembered.
TEST_F(RDPXrdpSessionTest, AnAcceptedCertificateIsRememberedAndAChangedOneIsAskedAgain) {
    SKIP_WITHOUT_XRDP_PEER();
    const XrdpPeer& peer = xrdpPeer();
    const int port = peer.port("XRDP_TLS_PORT");
    KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeRDP"), KSTR("xrdp"), KSTR("127.0.0.1"), nullptr);
    ASSERT_TRUE(kQueryClass<RDPSettings>(entry));
    entry->setIntForKey(port, KSTR("rdp.port"));
    entry->setValueForKey(KString::stringWithUTF8String(peer.value("PEER_USER").c_str()), KSTR("rdp.username"));
    entry->setValueForKey(KString::stringWithUTF8String(peer.value("PEER_PASSWORD").c_str()), KSTR("rdp.password"));
    // The shared server list in the (private) home, with the entry among its stored ones.
    const auto stored = storeInServerList(entry);
    ASSERT_TRUE(stored->list);
    const KSmartPtr<KString> key = KString::stringWithUTF8String(("127.0.0.1:" + std::to_string(port)).c_str());
    auto remembered = [&]() -> KSmartPtr<KData> {
        KSmartPtr<KDictionary> store = entry->dictionaryForKey(KSTR("rdp.certStore"));
        KObject* value = store ? store->objectForKey(key.get()) : nullptr;
        return KSmartPtr<KData>(value ? kQueryClass<KData>(value) : nullptr);
    };
    int changedQuestions = 0;
    auto connectOnce = [&](const char* what) -> int {
        SCOPED_TRACE(what);
        m_dispatcher->openConnection(entry, 0);
        KSmartPtr<VLConnection> record = onlyRecord();
        EXPECT_TRUE(record);
        if (!record)
            return -1;
        int certificateQuestions = 0, credentialQuestions = 0;
        EXPECT_TRUE(answerUntilLive(record, &certificateQuestions, &credentialQuestions, &changedQuestions))
            << "state " << record->serverConnection()->state() << ", form "
            << record->initDialogController()->formName();
        EXPECT_EQ(credentialQuestions, 0);
        closeAndCheckEnded(record);
        record = nullptr;
        settle();
        return certificateQuestions;
    };
    EXPECT_EQ(connectOnce("first"), 1);
    KSmartPtr<KData> accepted = remembered();
    ASSERT_TRUE(accepted) << "the accepted certificate is not in the entry";
    EXPECT_EQ(accepted->length(), 20u);
    EXPECT_EQ(connectOnce("second"), 0);
    EXPECT_EQ(changedQuestions, 0);

    // Another certificate was accepted before for this server and port.
    KSmartPtr<KMutableDictionary> other = KMutableDictionary::dictionary();
    const std::string zeros(20, '\0');
    other->setObjectForKey(KData::dataWithBytes(zeros.data(), zeros.size()), key.get());
    entry->setValueForKey(other, KSTR("rdp.certStore"));
    EXPECT_EQ(connectOnce("changed"), 1);
    EXPECT_EQ(changedQuestions, 1) << "the question did not say that the certificate changed";
    KSmartPtr<KData> now = remembered();
    ASSERT_TRUE(now);
    EXPECT_TRUE(now->isEqual(accepted.get())) << "the newly accepted certificate is not the one remembered";
}

// FreeRDP's shadow server takes the NTLM messages without SPNEGO: the right password logs on,
// a wrong one is told apart from it and from every other failure by its own sentence.
TEST_F(RDPXrdpSessionTest, AShadowServerWithNetworkLevelAuthenticationTellsAWrongPasswordApart) {
    SKIP_WITHOUT_SHADOW_PEER();
    const ShadowPeer& peer = shadowPeer();
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right ? "right password" : "wrong password");
        KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
            KSTR("connectionTypeRDP"), KSTR("shadow"), KSTR("127.0.0.1"), nullptr);
        entry->setIntForKey(peer.port("SHADOW_NLA_PORT"), KSTR("rdp.port"));
        entry->setValueForKey(KString::stringWithUTF8String(peer.value("PEER_USER").c_str()), KSTR("rdp.username"));
        const std::string password = (right ? "" : "not-") + peer.value("PEER_PASSWORD");
        entry->setValueForKey(KString::stringWithUTF8String(password.c_str()), KSTR("rdp.password"));
        m_dispatcher->openConnection(entry, 0);
        KSmartPtr<VLConnection> record = onlyRecord();
        ASSERT_TRUE(record);
        if (right) {
            int certificateQuestions = 0, credentialQuestions = 0;
            ASSERT_TRUE(answerUntilLive(record, &certificateQuestions, &credentialQuestions))
                << "state " << record->serverConnection()->state() << ", form "
                << record->initDialogController()->formName();
            EXPECT_EQ(certificateQuestions, 1);
            closeAndCheckEnded(record);
        } else {
            ASSERT_TRUE(pumpUntil(
                [&] {
                    if (formShown(record, "rdpCertificate"))
                        press(record, "initDialogAction");
                    return formShown(record, "authError");
                },
                kSessionWait))
                << "form " << record->initDialogController()->formName();
            QLabel* text = dialogOf(record)->findChild<QLabel*>(QStringLiteral("initDialogErrorText"));
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->text().toStdString(), "Authentication failed. Check the validity of the credentials.");
            press(record, "initDialogDismiss");
            EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
        }
        record = nullptr;
        settle();
    }
}

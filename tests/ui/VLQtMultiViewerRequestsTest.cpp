// A protocol the program does not know, in multi-viewer tiles: its adapter, registered beside the
// built-in protocols' interfaces, is all that is added, and its questions (credentials, a
// certificate) reach the multi-viewer's credential dialog through the request queue, are drawn
// there and answered back to the protocol connection that asked. Skip and Cancel all work on a
// queue of two such requests. The six kinds the dialog has named answers for go through those:
// the dialog's answer, the front's and the controller's, each with its own log line.
//
// The fake protocol is the one of the init dialog's test (tests/app/ProtoRequestFixture.h);
// the controller makes the real Qt front through the class factory.
#include "../app/ProtoRequestFixture.h"
#include "../support/LogRecorder.h"

#include "VLMVAuthDialogController.h"
#include "VLQtMultiViewer.h"
#include "core/KArray.h"
#include "core/KString.h"
#include "dispatcher/VLMultiViewerConnection.h"
#include "dispatcher/VLMultiViewerController.h"
#include "dispatcher/VLMultiViewerRequests.h"
#include "entries/RFBServerSettings.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Fixture that runs a real controller, Qt front and credential dialog against fake protocol
// connections. A test calls open first, makes a connection ask through proto, waits with shows
// until the dialog presents the question, acts on the dialog's widgets and then reads the
// connection's answers. The helpers look everything up again from m_controller on each call, so
// they follow the dialog as it changes and stay usable only between a call of open and TearDown.
class MultiViewerProtoRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Connection class and request adapter must both be registered before open, because the
        // controller makes the tiles' connections there. The adapter is taken out again in
        // TearDown, while the connection's registration, as its name says, happens once for the
        // run.
        registerProtoConnectionOnce();
        VLSessionRequestAdapter::registerAdapter(
            "proto", [] { return KSmartPtr<VLSessionRequestAdapter>(kNew<ProtoRequestAdapter>().get()); });
    }
    void TearDown() override {
        // Release the controller before waiting: it holds the tiles, and the count of live
        // connections cannot be expected to reach zero while they are kept.
        m_controller = nullptr;
        VLSessionRequestAdapter::unregisterAdapter("proto");
        EXPECT_TRUE(pumpUntil(
            [] {
                // Objects given to deleteLater wait for a DeferredDelete event, which Qt does not
                // deliver from a plain processEvents call made outside a running event loop.
                // Sending those events by hand on each pass lets the pending deletions happen.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return FakeConnection::liveCount() == 0;
            },
            20000))
            << FakeConnection::liveCount() << " protocol connections left";
    }

    // A multi-viewer of one tile for each name, each on the unknown protocol, once every tile's
    // connection is made.
    bool open(std::initializer_list<const char*> names) {
        // Tiles take their index from the position in names: open({"Proto A", "Proto B"}) gives
        // proto(0) for A and proto(1) for B. The result is false when the controller does not
        // start or a connection is still missing when the wait runs out, so callers assert on it.
        KSmartPtr<KMutableArray> entries = KMutableArray::array();
        for (const char* name : names) {
            // The name given here is what the dialog titles later end with. The host lies under
            // the reserved .invalid domain, which no name server resolves to a real machine.
            KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
                KSTR("connectionTypeVNC"), KString::stringWithUTF8String(name), KSTR("proto.invalid"), nullptr);
            entry->generateServerUid();
            entries->addObject(entry);
        }
        // The member has to be set before the wait below, since proto reads the tiles through it.
        m_controller = kNew<VLMultiViewerController>(entries);
        if (!m_controller->start())
            return false;
        return pumpUntil([&] {
            for (size_t i = 0; i < names.size(); ++i)
                if (!proto(int32_t(i)))
                    return false;
            return true;
        });
    }
    // Null while the tile does not exist or its connection is not yet the fake one, which is what
    // open polls for. The pointer is borrowed from the tile; a test that needs the connection
    // beyond the tile's own hold on it wraps it in a KSmartPtr.
    ProtoConnection* proto(int32_t index) const {
        KSmartPtr<VLMultiViewerConnection> tile = m_controller->connectionAtIndex(index);
        return tile ? protoOf(tile->connection()) : nullptr;
    }
    // Reads m_controller without a check, so it needs a successful open before it; auth, dialog,
    // field and shows inherit that condition. A front of another class gives null.
    VLQtMultiViewer* front() const { return kQueryClass<VLQtMultiViewer>(m_controller->qtFront()); }
    VLMVAuthDialogController* auth() const { return front() ? front()->authDialogController() : nullptr; }
    QDialog* dialog() const { return auth() ? auth()->dialog() : nullptr; }
    // The dialog shows, with that title.
    bool shows(const char* title) const {
        // Keeps the event loop turning until the dialog is both visible and titled exactly so; the
        // title alone would also match a dialog already answered and hidden. After a true result
        // dialog() is not null, and the tests use it without checking again.
        return pumpUntil(
            [&] { return dialog() && dialog()->isVisible() && dialog()->windowTitle() == QString::fromUtf8(title); });
    }
    // Finds the line edit by its Qt object name, anywhere below the dialog. Null means the dialog
    // or the row is absent; a row that exists but is hidden is still returned.
    QLineEdit* field(const char* name) const {
        return dialog() ? dialog()->findChild<QLineEdit*>(QString::fromUtf8(name)) : nullptr;
    }

    // Null until open fills it and cleared first in TearDown.
    KSmartPtr<VLMultiViewerController> m_controller;
};

// One tile asks three questions in turn, each after the one before has been answered. The fake
// connection appends to answers, so each later expectation repeats the earlier entries and would
// also catch an answer delivered twice.
TEST_F(MultiViewerProtoRequestTest, ATilesCredentialsAndCertificateAreAnsweredThroughTheDialog) {
    ASSERT_TRUE(open({"Proto A"})) << "the registered adapter's protocol connection in the tile";
    ASSERT_TRUE(front()) << "the controller made the Qt front";
    ProtoConnection* asker = proto(0);

    // Credentials: the rows the request names, the known user name filled in, Connect once the
    // password is there.
    asker->askCredentials("ann");
    ASSERT_TRUE(shows("Authentication: Proto A"));
    EXPECT_FALSE(auth()->skipButton()->isVisible()) << "one request: no Skip";
    EXPECT_FALSE(auth()->cancelAllButton()->isVisible());
    ASSERT_NE(field("requesterUsername"), nullptr);
    EXPECT_EQ(field("requesterUsername")->text().toStdString(), "ann");
    ASSERT_NE(field("requesterPassword"), nullptr);
    QTest::keyClicks(field("requesterPassword"), QStringLiteral("s3cret"));
    EXPECT_EQ(auth()->connectButton()->text().toStdString(), "Connect");
    ASSERT_TRUE(auth()->connectButton()->isVisible());
    ASSERT_TRUE(auth()->connectButton()->isEnabled());
    // click() runs the connected slots before it returns, so the answer, the hidden dialog and the
    // empty queue are checked straight away, with no further pumping.
    auth()->connectButton()->click();
    EXPECT_EQ(asker->answers, (std::vector<std::string>{"login ann s3cret 0"}));
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_EQ(m_controller->pendingRequests()->count(), 0u);
    // With nothing queued the current index is -1, not 0, which would name the first request.
    EXPECT_EQ(m_controller->currentRequestIndex(), -1);

    // A certificate: its details, and Accept trusts the server.
    asker->askCertificate("proto.example");
    ASSERT_TRUE(shows("Certificate: Proto A"));
    QLabel* details = dialog()->findChild<QLabel*>(QStringLiteral("initDialogCertificate"));
    ASSERT_NE(details, nullptr);
    // The host passed to askCertificate has to appear somewhere in the details; the rest of the
    // text is left open.
    EXPECT_NE(details->text().toStdString().find("proto.example"), std::string::npos);
    EXPECT_EQ(auth()->connectButton()->text().toStdString(), "Accept");
    auth()->connectButton()->click();
    EXPECT_EQ(asker->answers, (std::vector<std::string>{"login ann s3cret 0", "trusted 1"}));
    EXPECT_FALSE(dialog()->isVisible());

    // Escape refuses the next certificate, as Cancel does, and cancels the tile.
    asker->askCertificate("proto.example");
    // The title is the same as for the accepted certificate. This wait still proves a new
    // question, because the dialog was seen hidden just before.
    ASSERT_TRUE(shows("Certificate: Proto A"));
    QTest::keyClick(dialog(), Qt::Key_Escape);
    EXPECT_EQ(asker->answers, (std::vector<std::string>{"login ann s3cret 0", "trusted 1", "trusted 0"}));
    EXPECT_TRUE(m_controller->connectionAtIndex(0)->isCancelled());
}

// The first request is on show before the second is asked, which fixes the order: index 0 is Proto
// A's login and index 1 Proto B's certificate.
TEST_F(MultiViewerProtoRequestTest, SkipAndCancelAllWorkOnAQueueOfTwo) {
    ASSERT_TRUE(open({"Proto A", "Proto B"}));
    // Held by smart pointers because the answers are read after Cancel all has cancelled both
    // tiles.
    KSmartPtr<ProtoConnection> first(proto(0));
    KSmartPtr<ProtoConnection> second(proto(1));
    first->askCredentials("ann");
    ASSERT_TRUE(shows("Authentication: Proto A"));
    second->askCertificate("b.example");
    // The dialog keeps its title when the second request arrives, so shows could not tell when
    // that has happened; the queue's count can.
    ASSERT_TRUE(pumpUntil([&] { return m_controller->pendingRequests()->count() == 2; }));
    // The one shown stays; with two queued, Skip and Cancel all appear.
    EXPECT_EQ(dialog()->windowTitle().toStdString(), "Authentication: Proto A");
    EXPECT_TRUE(auth()->skipButton()->isVisible());
    EXPECT_TRUE(auth()->cancelAllButton()->isVisible());

    // Skip shows the other request, and again the first.
    auth()->skipButton()->click();
    ASSERT_TRUE(shows("Certificate: Proto B"));
    // Skip moves the index through the queue and wraps at the end: 0 to 1 here, then 1 back to 0
    // with the next click.
    EXPECT_EQ(m_controller->currentRequestIndex(), 1);
    EXPECT_TRUE(auth()->skipButton()->isVisible());
    auth()->skipButton()->click();
    ASSERT_TRUE(shows("Authentication: Proto A"));
    EXPECT_EQ(m_controller->currentRequestIndex(), 0);
    // Skipping only changes what is shown: neither connection has received an answer, and both
    // requests are still waiting.
    EXPECT_TRUE(first->answers.empty());
    EXPECT_TRUE(second->answers.empty());

    // Cancel all: both tiles are cancelled, the certificate refused, nothing is left queued.
    auth()->cancelAllButton()->click();
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_EQ(m_controller->pendingRequests()->count(), 0u);
    EXPECT_EQ(m_controller->currentRequestIndex(), -1);
    EXPECT_TRUE(m_controller->connectionAtIndex(0)->isCancelled());
    EXPECT_TRUE(m_controller->connectionAtIndex(1)->isCancelled());
    EXPECT_TRUE(first->answers.empty()) << "a cancelled login sends nothing";
    // The two kinds differ when cancelled: a certificate question gets an explicit refusal, while
    // the login above leaves its list empty.
    EXPECT_EQ(second->answers, (std::vector<std::string>{"trusted 0"}));
    EXPECT_FALSE(auth()->skipButton()->isVisible());
}

// ---- The named answers of the six kinds.

std::string namedAnswerText(const VLSessionAnswer& answer) {
    // One line with the values in a fixed order, so a row can compare the complete answer at once
    // and an unexpected flag fails it too. Flags print as 0 or 1, and the expected rows have "-"
    // where the user gave no value.
    return "method " + std::to_string(answer.method) + " user " + requestTestText(answer.username) + " password " +
           requestTestText(answer.password) + " save " + std::to_string(int(answer.save)) + " shared " +
           std::to_string(int(answer.shared)) + " own " + std::to_string(int(answer.ownSession)) + " session " +
           requestTestText(answer.sessionID);
}

// The request the kind's adapter makes for the dictionary, with a reply that records its answer.
KSmartPtr<VLSessionRequest> recordedRequest(int32_t type, KDictionary* keys, std::vector<std::string>* answers) {
    // The adapter's request is used as a model only. A request takes its reply in the constructor,
    // so a second one is built around the recording reply and the model's properties are copied
    // over. A new property that the dialog reads must be copied here as well, or the dialog under
    // test would show something other than the adapter's request.
    KSmartPtr<VLSessionRequest> made = VLMultiViewerRequests::typedRequestFor(type, keys);
    // Both callbacks write to the caller's vector through a plain pointer, so the vector must live
    // until the request has been answered or cancelled.
    KSmartPtr<VLSessionReply> reply =
        kNew<VLSessionReply>([answers](const VLSessionAnswer& answer) { answers->push_back(namedAnswerText(answer)); },
                             [answers] { answers->push_back("cancelled"); });
    KSmartPtr<VLSessionRequest> request =
        kNew<VLSessionRequest>(made->kind(), made->style(), made->form().c_str(), reply.get());
    request->setTitle(made->title(), made->titleComment());
    request->setActionText(made->actionText());
    request->setFields(made->fields());
    request->setItems(made->items());
    request->setSaving(made->offersSaving(), made->saveState());
    request->setSessionChoice(made->consoleUser(), made->loginUser(), made->wouldAsk(), made->wouldLogin());
    request->setSharing(made->sharing());
    return request;
}

// Builds the list for the availableTypes key. The method in the answer comes from it: {30} leads
// to "method 30" and {6} to "method 6" in the rows below.
KSmartPtr<KArray> namedAnswerNumbers(std::initializer_list<int> values) {
    KSmartPtr<KMutableArray> numbers = KMutableArray::array();
    for (int value : values)
        numbers->addObject(KNumber::numberWithInt(value));
    return numbers;
}

// Each kind's request, shown in the dialog and answered there as the user does, goes through the
// dialog's named answer, the front's and the controller's of that kind, and its reply gets the
// values the user gave; a request of another protocol goes through none of them.
TEST_F(MultiViewerProtoRequestTest, EachKindIsAnsweredThroughItsNamedAnswers) {
    ASSERT_TRUE(open({"Proto A"}));
    const auto type = [](const char* text) { return QString::fromUtf8(text); };
    const auto typeInto = [&](const char* name, const char* text) {
        QLineEdit* edit = field(name);
        // ASSERT_NE leaves only this lambda, not the test, so after a missing field the row goes
        // on and its later checks fail too. The same holds for the other lambdas here that assert.
        ASSERT_NE(edit, nullptr) << name;
        // Typing appends to what is there, so a user name filled in beforehand has to go first.
        edit->clear();
        QTest::keyClicks(edit, type(text));
    };
    const auto clickConnect = [&] {
        ASSERT_TRUE(auth()->connectButton()->isVisible());
        ASSERT_TRUE(auth()->connectButton()->isEnabled());
        auth()->connectButton()->click();
    };
    const auto clickNamed = [&](const char* name) {
        QPushButton* button = dialog()->findChild<QPushButton*>(type(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    };
    // Session buttons are found by their caption, which is the session's name, where clickNamed
    // goes by object name. Hidden buttons with the same caption are passed over.
    const auto clickTitled = [&](const char* title) {
        for (QPushButton* button : dialog()->findChildren<QPushButton*>())
            if (button->text() == type(title) && button->isVisible()) {
                button->click();
                // Stop at the first match: the click answers the request and may change the dialog
                // whose buttons are being walked.
                return;
            }
        ADD_FAILURE() << "no button " << title;
    };
    const auto check = [&](const char* name) {
        QCheckBox* box = dialog()->findChild<QCheckBox*>(type(name));
        ASSERT_NE(box, nullptr) << name;
        box->setChecked(true);
    };
    // The name is what the user sees and clicks, the sessionID what comes back: clicking "ann"
    // must yield "session s-7" in the last row.
    KSmartPtr<KMutableDictionary> session = KMutableDictionary::dictionary();
    session->setObjectForKey(KSTR("s-7"), KSTR("sessionID"));
    session->setObjectForKey(KSTR("ann"), KSTR("name"));
    KSmartPtr<KMutableArray> sessions = KMutableArray::array();
    sessions->addObject(session);

    // A row is one request with the user's action on it: the extra dictionary keys, the expected
    // title, the action, the log lines of dialog, front and controller in the order the answer
    // passes them, and the recorded reply.
    struct Row {
        int32_t type;
        // The smart pointer keeps each value alive after the temporary whose get() supplied it is
        // gone.
        std::vector<std::pair<const char*, KSmartPtr<KObject>>> keys;
        const char* title;
        std::function<void()> answer;
        const char* dialogLine;
        const char* frontLine;
        const char* controllerLine;
        const char* replied;
    };
    // Seven rows for six kinds: session select comes twice, once asking for guest access and once
    // for a virtual display.
    const std::vector<Row> rows = {
        {kMultiViewerRequestSecurity,
         {{"availableTypes", namedAnswerNumbers({30}).get()}},
         "Authentication: Proto A",
         [&] {
             // The sharing box is not touched, yet the reply says "shared 1": credentials are
             // offered to the other tiles unless the user turns that off.
             typeInto("requesterUsername", "ann");
             typeInto("requesterPassword", "vnc-pw");
             clickConnect();
         },
         "action: security data ready.",
         "auth dialog security data ready.",
         "viewer: security data ready.",
         "method 30 user ann password vnc-pw save 0 shared 1 own 0 session -"},
        {kMultiViewerRequestSessionSelect,
         {{"userOnConsole", KSTR("bob").get()},
          {"userLoggingIn", KSTR("ann").get()},
          {"wouldAsk", KNumber::numberWithBool(true).get()},
          {"wouldLogin", KNumber::numberWithBool(true).get()}},
         "Select session: Proto A",
         [&] { clickNamed("sessionSelectShare"); },
         "action: session select: ask for guest access.",
         "auth dialog session selected.",
         "viewer: session selected.",
         "method 0 user - password - save 0 shared 0 own 0 session -"},
        {kMultiViewerRequestSessionSelect,
         {{"userOnConsole", KSTR("bob").get()},
          {"userLoggingIn", KSTR("ann").get()},
          {"wouldAsk", KNumber::numberWithBool(false).get()},
          {"wouldLogin", KNumber::numberWithBool(true).get()}},
         "Select session: Proto A",
         [&] {
             // Session choices start unshared, as the row before shows with "shared 0". Ticking
             // this box gives "shared 1", and the login button, unlike the share button, gives
             // "own 1".
             check("sessionSelectApplyToAll");
             clickNamed("sessionSelectLogin");
         },
         "action: session select: virtual display.",
         "auth dialog session selected.",
         "viewer: session selected.",
         "method 0 user - password - save 0 shared 1 own 1 session -"},
        {kMultiViewerRequestSSHKeyPassphrase,
         {{"storeAuth", KNumber::numberWithBool(true).get()}},
         "SSH authentication: Proto A",
         [&] {
             // storeAuth sets the initial state of saving: true here gives "save 1" without a
             // click, and false in the SSH password row gives "save 0".
             typeInto("requesterPassword", "key-pp");
             clickConnect();
         },
         "action: SSH key passphrase ready.",
         "auth dialog ssh key passphrase ready.",
         "viewer: SSH key passphrase ready.",
         "method 0 user - password key-pp save 1 shared 1 own 0 session -"},
        {kMultiViewerRequestSSHPassword,
         {{"storeAuth", KNumber::numberWithBool(false).get()}},
         "SSH authentication: Proto A",
         [&] {
             typeInto("requesterPassword", "tunnel-pw");
             clickConnect();
         },
         "action: SSH password ready.",
         "auth dialog ssh password ready.",
         "viewer: SSH password ready.",
         "method 0 user - password tunnel-pw save 0 shared 1 own 0 session -"},
        {kMultiViewerRequestVLPAuth,
         {{"availableTypes", namedAnswerNumbers({6}).get()}},
         "Authentication: Proto A",
         [&] {
             typeInto("requesterUsername", "bob");
             typeInto("requesterPassword", "vune-pw");
             clickConnect();
         },
         "action: vlp data ready.",
         "auth dialog vlp data ready.",
         "viewer: VLP auth data ready.",
         "method 6 user bob password vune-pw save 0 shared 1 own 0 session -"},
        {kMultiViewerRequestVLPSessionSelect,
         {{"sessions", sessions.get()}},
         "Select session: Proto A",
         [&] { clickTitled("ann"); },
         "action: vlp session selected [s-7].",
         "auth dialog vlp session selected.",
         "viewer: VLP session selected.",
         "method 0 user - password - save 0 shared 0 own 0 session s-7"},
    };
    for (const Row& row : rows) {
        // The dialog's line names the row in a failure because it differs between the two session
        // select rows, whose front and controller lines are the same.
        SCOPED_TRACE(row.dialogLine);
        KSmartPtr<KMutableDictionary> request = KMutableDictionary::dictionary();
        // Index 0 is the single tile, and the name supplies the "Proto A" at the end of the title.
        request->setObjectForKey(KNumber::numberWithInt(0), KSTR("index"));
        request->setObjectForKey(KNumber::numberWithInt(row.type), KSTR("type"));
        request->setObjectForKey(KSTR("Proto A"), KSTR("name"));
        // The row's keys must be in the dictionary before recordedRequest runs, since the adapter
        // builds the request from them.
        for (const auto& key : row.keys)
            request->setObjectForKey(key.second, KSTR(key.first));
        std::vector<std::string> answers;
        request->setObjectForKey(recordedRequest(row.type, request, &answers), KSTR("request"));
        // The program's log keeps growing, so only the part written from here on is searched.
        // Without the offset, the second session select row would pass on lines left by the first.
        const size_t logStart = programLog().text().size();
        // The request goes straight into the controller's queue; the tile's own connection asks
        // nothing in this loop.
        m_controller->addPendingRequest(request);
        ASSERT_TRUE(shows(row.title));
        row.answer();
        // Comparing the whole vector demands exactly one entry, so a second answer or a
        // "cancelled" after it fails as well.
        EXPECT_EQ(answers, std::vector<std::string>{row.replied});
        EXPECT_FALSE(dialog()->isVisible());
        EXPECT_EQ(m_controller->pendingRequests()->count(), 0u);
        const std::string log = programLog().text().substr(logStart);
        for (const char* line : {row.dialogLine, row.frontLine, row.controllerLine})
            EXPECT_NE(log.find(line), std::string::npos) << "no \"" << line << "\" in\n" << log;
        // The generic route logs these two lines; their absence shows that the answer took the
        // named route alone.
        EXPECT_EQ(log.find("auth dialog answered"), std::string::npos);
        EXPECT_EQ(log.find("viewer: request answered."), std::string::npos);
    }

    // The unknown protocol's credentials: the generic answer, none of the named ones.
    const size_t logStart = programLog().text().size();
    ProtoConnection* asker = proto(0);
    asker->askCredentials("ann");
    ASSERT_TRUE(shows("Authentication: Proto A"));
    // Only the password is typed: "ann" was passed to askCredentials and is already in the user
    // name row.
    typeInto("requesterPassword", "proto-pw");
    clickConnect();
    EXPECT_EQ(asker->answers, (std::vector<std::string>{"login ann proto-pw 0"}));
    const std::string log = programLog().text().substr(logStart);
    EXPECT_NE(log.find("action: protoPassword ready."), std::string::npos) << log;
    EXPECT_NE(log.find("viewer: request answered."), std::string::npos) << log;
    // Checks the reverse of the loop above: no line of a named answer may appear in the part of
    // the log written since the generic request was made.
    for (const Row& row : rows)
        for (const char* line : {row.dialogLine, row.frontLine, row.controllerLine})
            EXPECT_EQ(log.find(line), std::string::npos) << line;
}

}  // namespace

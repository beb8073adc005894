// The init dialog's answer dictionaries: each action number reads its keys and calls the
// dispatcher's named answer with them; the named answers answer the request the dialog shows
// through its reply (and only when it is the request the action answers).
#include "AppTestEnvironment.h"
#include "DispatcherTestSupport.h"
#include "LogRecorder.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLInitDialogController.h"
#include "dispatcher/VLQtInitDialogController.h"
#include "dispatcher/VLRDPRequestAdapter.h"
#include "dispatcher/VLRFBRequestAdapter.h"
#include "dispatcher/VLServerConnection.h"
#include "entries/RFBProtocol.h"
#include "requesters/VLSessionRequest.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the init dialog's controller from both ends. One group of tests feeds it number-keyed
// dictionaries or clicks its real Qt forms, and reads the resulting calls back as text lines from
// a dispatcher that only records. The tests of the named answers and of Cancel instead open a
// record on the fixture's own m_dispatcher, because there the real answering code has to run
// against a live request and its reply. Log checks look only at text written after SetUp took its
// mark. A controller taken from a record is a plain pointer and is usable only while that record
// lives.
std::string actionTestText(KString* value) { return value && value->UTF8String() ? value->UTF8String() : "(null)"; }

// Stands before the class because the base class below already names
// ActionRecordingDispatcher_statics.
K_CLASS_STATICS(ActionRecordingDispatcher);

// Records which named answer the controller calls, with its arguments.
class ActionRecordingDispatcher
    : public KInherits<VLConnectionDispatcher, ActionRecordingDispatcher_statics::typeNameVal> {
public:
    // None of these overrides calls its base version, so a recorded answer ends here: no reply is
    // answered and the dialog keeps the form it shows. Tests that need the real effect use
    // m_dispatcher.
    void initDialogClose(VLInitDialogController*) override { calls.push_back("initDialogClose"); }
    void initDialogCancel(VLInitDialogController*) override { calls.push_back("initDialogCancel"); }
    void initDialogReconnect(VLInitDialogController*) override { calls.push_back("initDialogReconnect"); }
    void initDialogConnect(VLInitDialogController*, int32_t type, KString* user, KString* password,
                           bool store) override {
        // The arguments are joined in call order with the flag as 0 or 1, so type 2, "ann", "pw"
        // and true give "initDialogConnect 2 ann pw 1". A null string appears as "(null)".
        calls.push_back("initDialogConnect " + std::to_string(type) + " " + actionTestText(user) + " " +
                        actionTestText(password) + " " + std::to_string(int(store)));
    }
    void initDialogSSHKeyPassphraseReady(VLInitDialogController*, KString* passphrase, bool store) override {
        calls.push_back("initDialogSSHKeyPassphraseReady " + actionTestText(passphrase) + " " +
                        std::to_string(int(store)));
    }
    void initDialogSSHPasswordReady(VLInitDialogController*, KString* password, bool store) override {
        calls.push_back("initDialogSSHPasswordReady " + actionTestText(password) + " " + std::to_string(int(store)));
    }
    void initDialogSessionSelectGuest(VLInitDialogController*) override {
        calls.push_back("initDialogSessionSelectGuest");
    }
    void initDialogSessionSelectVirtual(VLInitDialogController*) override {
        calls.push_back("initDialogSessionSelectVirtual");
    }
    void initDialogSessionSelectRetry(VLInitDialogController*) override {
        calls.push_back("initDialogSessionSelectRetry");
    }
    void initDialogRDPAuth(VLInitDialogController*, KString* user, KString* password, KString* domain,
                           bool store) override {
        calls.push_back("initDialogRDPAuth " + actionTestText(user) + " " + actionTestText(password) + " " +
                        actionTestText(domain) + " " + std::to_string(int(store)));
        // The recorded text shows "(null)" both for a null pointer and for a string that holds
        // those characters, so the pointer itself is tested here.
        domainWasNull = !domain;
    }
    void initDialogCertificateAccepted(VLInitDialogController*) override {
        calls.push_back("initDialogCertificateAccepted");
    }
    void initDialogRDPGatewayAuth(VLInitDialogController*, KString* user, KString* password, KString* domain,
                                  bool store) override {
        calls.push_back("initDialogRDPGatewayAuth " + actionTestText(user) + " " + actionTestText(password) + " " +
                        actionTestText(domain) + " " + std::to_string(int(store)));
    }
    void initDialogVLPAuthDataReady(VLInitDialogController*, int32_t type, KString* user, KString* password,
                                    bool store) override {
        calls.push_back("initDialogVLPAuthDataReady " + std::to_string(type) + " " + actionTestText(user) + " " +
                        actionTestText(password) + " " + std::to_string(int(store)));
    }
    void initDialogVLPSessionSelected(VLInitDialogController*, KString* sessionID) override {
        calls.push_back("initDialogVLPSessionSelected " + actionTestText(sessionID));
    }
    // The general answer is told apart by the request's form name alone; the content of the answer
    // is not recorded.
    void initDialogAnswer(VLInitDialogController*, VLSessionRequest* request, const VLSessionAnswer&) override {
        calls.push_back("initDialogAnswer " + (request ? request->form() : std::string("(null)")));
    }

    // In call order. Tests compare the whole vector with one expected entry, so a second, unwanted
    // call fails them as surely as a missing one.
    std::vector<std::string> calls;
    // Holds the result of the latest initDialogRDPAuth only; the gateway variant leaves it alone,
    // and clearing calls does not reset it.
    bool domainWasNull = false;
};

// One dictionary entry, either a string or a number. {"username", "ann", 0} becomes a string and
// its 0 is ignored; {"storeAuth", nullptr, 1} becomes the number 1.
struct ActionKey {
    const char* key;
    const char* text;  // null: a number
    int32_t number;
};

// Builds the dictionary a form would hand to dialogAction: the action number under "action", then
// the given keys. A key left out of the list is truly absent, which the tests use to check the
// defaults.
KSmartPtr<KMutableDictionary> actionDictionary(int32_t action, const std::vector<ActionKey>& keys) {
    KSmartPtr<KMutableDictionary> answer = KMutableDictionary::dictionary();
    answer->setObjectForKey(KNumber::numberWithInt(action), KSTR("action"));
    for (const ActionKey& key : keys) {
        // Tests the pointer, not the length, so an empty text would still be stored as a string.
        if (key.text)
            answer->setObjectForKey(KString::stringWithUTF8String(key.text), KSTR(key.key));
        else
            answer->setObjectForKey(KNumber::numberWithInt(key.number), KSTR(key.key));
    }
    return answer;
}

// Adds a second dispatcher beside the inherited m_dispatcher. m_controller answers to m_recording,
// so what it sends never reaches m_dispatcher.
class InitDialogActionsTest : public DispatcherTestBase {
protected:
    void SetUp() override {
        DispatcherTestBase::SetUp();
        // The recorder has to exist first, since the controller is handed its raw pointer.
        m_recording = kNew<ActionRecordingDispatcher>();
        m_controller = kNew<VLInitDialogController>(m_recording.get(), fakeEntry());
        // Taken last, so that whatever the setup itself logged stays out of logText().
        m_logStart = programLog().text().size();
    }
    void TearDown() override {
        // The controller goes before the dispatcher it was given, and the base fixture is torn
        // down last.
        m_controller = nullptr;
        // Googletest runs TearDown even after a fatal failure in SetUp, when the recorder may not
        // have been made yet.
        if (m_recording)
            m_recording->terminate();
        m_recording = nullptr;
        DispatcherTestBase::TearDown();
    }

    // Declared ahead of m_controller: members are destroyed in reverse order, so the controller
    // would go first here as well.
    KSmartPtr<ActionRecordingDispatcher> m_recording;
    KSmartPtr<VLInitDialogController> m_controller;
    // What this test logged.
    std::string logText() const { return programLog().text().substr(m_logStart); }

    // Offset into the program log, which is shared by the whole test program; logText() returns
    // what lies behind it.
    size_t m_logStart = 0;
};

}  // namespace

// Every action number of the dialog reaches its named answer with the values of its keys; keys
// another action reads are not read.
TEST_F(InitDialogActionsTest, EachActionCallsItsNamedAnswerWithItsKeys) {
    // Holds the keys of all the actions at once. A row that passes it shows which keys its action
    // picks: action 1 takes selectedSecurityType 2, while action 11 takes selectedAuthType 3 from
    // the same dictionary.
    const std::vector<ActionKey> everything = {{"storeAuth", nullptr, 1},       {"password", "pw", 0},
                                               {"username", "ann", 0},          {"domain", "OFFICE", 0},
                                               {"sessionID", "s7", 0},          {"selectedSecurityType", nullptr, 2},
                                               {"selectedAuthType", nullptr, 3}};
    // The second row for action 1 leaves out storeAuth and expects a final 0, so a missing flag
    // counts as "do not store". Its type 30 also shows that the number is passed through as given.
    struct Row {
        int32_t action;
        std::vector<ActionKey> keys;
        const char* call;
    } rows[] = {
        {0, everything, "initDialogReconnect"},
        {1, everything, "initDialogConnect 2 ann pw 1"},
        {1,
         {{"password", "pw", 0}, {"username", "ann", 0}, {"selectedSecurityType", nullptr, 30}},
         "initDialogConnect 30 ann pw 0"},
        {2, everything, "initDialogSSHKeyPassphraseReady pw 1"},
        {3, {{"storeAuth", nullptr, 0}, {"password", "tunnel", 0}}, "initDialogSSHPasswordReady tunnel 0"},
        {5, everything, "initDialogSessionSelectGuest"},
        {6, everything, "initDialogSessionSelectVirtual"},
        {7, everything, "initDialogSessionSelectRetry"},
        {8, everything, "initDialogRDPAuth ann pw OFFICE 1"},
        {9, everything, "initDialogCertificateAccepted"},
        {10, everything, "initDialogRDPGatewayAuth ann pw OFFICE 1"},
        {11, everything, "initDialogVLPAuthDataReady 3 ann pw 1"},
        {12, everything, "initDialogVLPSessionSelected s7"},
    };
    for (const Row& row : rows) {
        m_recording->calls.clear();
        m_controller->dialogAction(actionDictionary(row.action, row.keys));
        EXPECT_EQ(m_recording->calls, (std::vector<std::string>{row.call})) << "action " << row.action;
        // The full stop belongs to the search text: without it, "dialog action: 1" would also be
        // found in the line for action 10, 11 or 12.
        EXPECT_NE(logText().find("dialog action: " + std::to_string(row.action) + "."), std::string::npos);
    }
}

// Action 4 and numbers the dialog does not know are logged and do nothing.
TEST_F(InitDialogActionsTest, OtherActionNumbersAreOnlyLogged) {
    // 4 is a gap inside the range, 13 lies just past the highest action in the table above, -1
    // just below the lowest, and 100 far outside.
    for (int32_t action : {4, 13, -1, 100}) {
        // The credentials are supplied so that a number routed to some answer by mistake would
        // have values to send and would show up in calls.
        m_controller->dialogAction(actionDictionary(action, {{"password", "pw", 0}, {"storeAuth", nullptr, 1}}));
        EXPECT_TRUE(m_recording->calls.empty()) << "action " << action;
        EXPECT_NE(logText().find("dialog action: " + std::to_string(action) + "."), std::string::npos);
    }
    // A null dictionary has to be accepted and must not be read as action 0, which would record a
    // reconnect.
    m_controller->dialogAction(nullptr);
    EXPECT_TRUE(m_recording->calls.empty());
}

// RDP credentials without a domain pass a null domain, not an empty one.
TEST_F(InitDialogActionsTest, RDPCredentialsWithoutADomainPassANullDomain) {
    // The "domain" key is absent rather than empty, and that absence has to survive as a null
    // pointer up to the dispatcher.
    m_controller->dialogAction(
        actionDictionary(8, {{"storeAuth", nullptr, 0}, {"password", "pw", 0}, {"username", "ann", 0}}));
    EXPECT_EQ(m_recording->calls, (std::vector<std::string>{"initDialogRDPAuth ann pw (null) 0"}));
    EXPECT_TRUE(m_recording->domainWasNull);
}

// A form's answer to a built-in protocol's request ends in the same named answer; another
// protocol's request goes to the dispatcher's answer of any request.
TEST_F(InitDialogActionsTest, AFormsAnswerEndsInTheNamedAnswer) {
    m_controller->showDialog();
    // The user name and the domain arrive with the request, so only the password is left to type.
    // The first of the two flags asks for the gateway's form, as the form name below confirms.
    m_controller->ask(
        VLRDPRequestAdapter::credentialsRequest(nullptr, KSTR("ann"), nullptr, KSTR("OFFICE"), true, true));
    ASSERT_EQ(m_controller->formName(), "rdpGatewayPassword");
    QWidget* content = m_controller->qtDialog()->content();
    QLineEdit* password = content->findChild<QLineEdit*>(QStringLiteral("requesterPassword"));
    ASSERT_NE(password, nullptr);
    password->setText(QStringLiteral("gw-secret"));
    // The click runs the handler before it returns, so the recorded call can be checked without
    // pumping events.
    m_controller->qtDialog()->dialog()->findChild<QPushButton*>(QStringLiteral("initDialogAction"))->click();
    // "ann" and "OFFICE" come back from the request and "gw-secret" from the field: the form
    // merges given and typed values into one answer.
    EXPECT_EQ(m_recording->calls, (std::vector<std::string>{"initDialogRDPGatewayAuth ann gw-secret OFFICE 1"}));
    // The user's answer is logged by its form's name for it, never with what was typed.
    EXPECT_NE(logText().find("action: RDP auth data ready."), std::string::npos) << logText();
    EXPECT_EQ(logText().find("gw-secret"), std::string::npos);

    m_recording->calls.clear();
    // Neither callback is needed, because the recorder never passes the answer on to the reply.
    KSmartPtr<VLSessionReply> reply = kNew<VLSessionReply>(nullptr, nullptr);
    // No answer action is set on this request and its form is not a built-in one, so its answer
    // arrives at initDialogAnswer.
    KSmartPtr<VLSessionRequest> other = kNew<VLSessionRequest>(
        VLSessionRequestKind::Certificate, VLRequesterStyle::Certificate, "otherCertificate", reply.get());
    m_controller->answerRequest(other, VLSessionAnswer());
    EXPECT_EQ(m_recording->calls, (std::vector<std::string>{"initDialogAnswer otherCertificate"}));
}

// A reconnect after a failed login offers the user name typed before: the VNC form is prefilled
// with it, and so is the server's RDP form, which shares it; the gateway keeps its own.
TEST_F(InitDialogActionsTest, TheUserNameTypedLastIsOfferedAgain) {
    m_controller->showDialog();
    KSmartPtr<KMutableArray> plain = KMutableArray::arrayWithObject(KNumber::numberWithInt(RFBSecurityTLSPlain));
    // Searches afresh on every call. Each ask can replace the form, and a QLineEdit pointer kept
    // from the form before could then dangle.
    auto field = [&](const char* name) {
        QWidget* content = m_controller->qtDialog()->content();
        return content ? content->findChild<QLineEdit*>(QString::fromUtf8(name)) : nullptr;
    };
    m_controller->ask(VLRFBRequestAdapter::securityTypeRequest(nullptr, plain));
    ASSERT_EQ(m_controller->formName(), "vncPassword");
    ASSERT_NE(field("requesterUsername"), nullptr);
    EXPECT_EQ(field("requesterUsername")->text(), QString());
    field("requesterUsername")->setText(QStringLiteral("ann"));
    field("requesterPassword")->setText(QStringLiteral("secret"));
    m_controller->qtDialog()->dialog()->findChild<QPushButton*>(QStringLiteral("initDialogAction"))->click();
    ASSERT_EQ(m_recording->calls.size(), 1u);
    // rfind with position 0 is a prefix test: the line must begin with method 259, "ann" and
    // "secret", while the store flag behind them is left open.
    EXPECT_EQ(m_recording->calls[0].rfind("initDialogConnect 259 ann secret", 0), 0u) << m_recording->calls[0];

    // Asking the same question again stands in for the reconnect; the controller, not the
    // connection, is what remembers the name.
    m_controller->ask(VLRFBRequestAdapter::securityTypeRequest(nullptr, plain));
    ASSERT_NE(field("requesterUsername"), nullptr);
    EXPECT_EQ(field("requesterUsername")->text(), QStringLiteral("ann"));
    EXPECT_EQ(field("requesterPassword")->text(), QString()) << "a password is never offered again";

    // The request brings "given", yet the name typed into the VNC form wins, because this is the
    // server's login and not the gateway's.
    m_controller->ask(VLRDPRequestAdapter::credentialsRequest(nullptr, KSTR("given"), nullptr, nullptr, false, false));
    ASSERT_NE(field("requesterUsername"), nullptr);
    EXPECT_EQ(field("requesterUsername")->text(), QStringLiteral("ann"));
    // Only the gateway flag and the name differ from the request before, and now the request's own
    // name stays.
    m_controller->ask(
        VLRDPRequestAdapter::credentialsRequest(nullptr, KSTR("gateway-user"), nullptr, nullptr, true, false));
    ASSERT_NE(field("requesterUsername"), nullptr);
    EXPECT_EQ(field("requesterUsername")->text(), QStringLiteral("gateway-user"));
}

// The VNC form's Connect button follows the form's check as the other credential forms' do: a
// method that needs a user name cannot be sent without one; once sent, the form takes no more
// input.
TEST_F(InitDialogActionsTest, TheVNCFormIsCheckedAndGoesInertOnceAnswered) {
    m_controller->showDialog();
    KSmartPtr<KMutableArray> plain = KMutableArray::arrayWithObject(KNumber::numberWithInt(RFBSecurityTLSPlain));
    m_controller->ask(VLRFBRequestAdapter::securityTypeRequest(nullptr, plain));
    ASSERT_EQ(m_controller->formName(), "vncPassword");
    QWidget* content = m_controller->qtDialog()->content();
    ASSERT_NE(content, nullptr);
    QLineEdit* username = content->findChild<QLineEdit*>(QStringLiteral("requesterUsername"));
    ASSERT_NE(username, nullptr);
    // The starting point for the button check: a prefilled name would enable Connect from the
    // outset.
    ASSERT_EQ(username->text(), QString());
    QPushButton* connect =
        m_controller->qtDialog()->dialog()->findChild<QPushButton*>(QStringLiteral("initDialogAction"));
    ASSERT_NE(connect, nullptr);
    EXPECT_FALSE(connect->isEnabled()) << "no user name yet";

    username->setText(QStringLiteral("ann"));
    // QLineEdit::setText does not emit textEdited, which Qt reserves for changes made by the user.
    // The signal is sent by hand so that the form's check runs as it would after typing.
    Q_EMIT username->textEdited(username->text());
    EXPECT_TRUE(connect->isEnabled());
    username->setText(QString());
    Q_EMIT username->textEdited(username->text());
    EXPECT_FALSE(connect->isEnabled()) << "the user name was taken away again";
    username->setText(QStringLiteral("ann"));
    Q_EMIT username->textEdited(username->text());
    // Has to hold before going on, since click() on a disabled button does nothing and the checks
    // below would then fail for the wrong reason.
    ASSERT_TRUE(connect->isEnabled());

    connect->click();
    ASSERT_EQ(m_recording->calls.size(), 1u);
    EXPECT_EQ(m_recording->calls[0].rfind("initDialogConnect 259 ann", 0), 0u) << m_recording->calls[0];
    // The recorder leaves the form in place, so the same button and field can still be read here.
    // Being disabled, they cannot send a second answer.
    EXPECT_FALSE(connect->isEnabled()) << "the answer is on its way";
    EXPECT_FALSE(username->isEnabled());
}

// The named answers answer the request the dialog shows when it is the one their action
// answers, with the save-gateway flag and the dialog's next state; any other request is left
// waiting.
TEST_F(InitDialogActionsTest, ANamedAnswerAnswersTheRequestTheDialogShows) {
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(fakeEntry(), 0);
    ASSERT_TRUE(record && record->initDialogController());
    VLInitDialogController* controller = record->initDialogController();
    std::vector<std::string> answers;
    // Shows the dialog a credentials request whose reply writes each answer it receives into
    // answers. The request is returned so that a test can ask whether its reply is done.
    auto ask = [&](int32_t action, bool keepsGateway) {
        KSmartPtr<VLSessionReply> reply = kNew<VLSessionReply>(
            [&answers](const VLSessionAnswer& answer) {
                answers.push_back(actionTestText(answer.username) + " " + actionTestText(answer.password) + " " +
                                  actionTestText(answer.domain) + " " + std::to_string(int(answer.save)));
            },
            nullptr);
        KSmartPtr<VLSessionRequest> request = kNew<VLSessionRequest>(
            VLSessionRequestKind::Credentials, VLRequesterStyle::Fields, "rdpPassword", reply.get());
        request->setFields(kVLRequestFieldUsername | kVLRequestFieldPassword | kVLRequestFieldDomain);
        // The action ties the request to one named answer; a named answer for another action must
        // leave the reply untouched.
        request->setAnswerAction(action);
        request->setKeepsGatewayCredentials(keepsGateway);
        // Names the state the dialog moves to once answered, seen below as the "progress" form.
        request->setFollowUp(VLRequestFollowUp::Authenticating);
        controller->ask(request);
        return request;
    };

    // The dialog asks for the server's credentials: a gateway answer does not reach it.
    KSmartPtr<VLSessionRequest> server = ask(kVLInitDialogActionRDPAuth, false);
    // Every argument is valid, so only the mismatch between the gateway action and the request's
    // RDP action can hold this answer back.
    m_dispatcher->initDialogRDPGatewayAuth(controller, KSTR("gw"), KSTR("x"), nullptr, true);
    EXPECT_TRUE(answers.empty());
    // The reply must still be open, or the matching answer on the next line could not get through.
    EXPECT_FALSE(server->reply()->isDone());
    m_dispatcher->initDialogRDPAuth(controller, KSTR("ann"), KSTR("pw"), KSTR("OFFICE"), true);
    EXPECT_EQ(answers, (std::vector<std::string>{"ann pw OFFICE 1"}));
    EXPECT_EQ(controller->formName(), "progress") << "the dialog shows that it authenticates";
    // The answer was stored with true, but this request does not keep gateway credentials, so the
    // store flag alone must not set the record's flag.
    EXPECT_FALSE(record->flags() & kVLConnectionFlagSaveGatewayCredentials);

    // A gateway's saved answer keeps its credentials once the session is live.
    ask(kVLInitDialogActionRDPGatewayAuth, true);
    // The missing domain reaches the reply as null and is written as "(null)". This time store and
    // keepsGateway are both true, which sets the record's flag.
    m_dispatcher->initDialogRDPGatewayAuth(controller, KSTR("gw"), KSTR("x"), nullptr, true);
    EXPECT_EQ(answers, (std::vector<std::string>{"ann pw OFFICE 1", "gw x (null) 1"}));
    EXPECT_TRUE(record->flags() & kVLConnectionFlagSaveGatewayCredentials);

    const std::string log = logText();
    EXPECT_NE(log.find("init dialog: RDP Auth: username <REDACTED>, password <REDACTED>, domain <REDACTED>, "
                       "storeAuth 1."),
              std::string::npos);
    EXPECT_NE(log.find("init dialog: RDP GW Auth: username <REDACTED>, password <REDACTED>, domain <REDACTED>, "
                       "storeAuth 1."),
              std::string::npos);
    EXPECT_EQ(log.find("OFFICE"), std::string::npos) << "no credential reaches the log";
    m_dispatcher->initDialogCancel(controller);
    record = nullptr;
}

// Cancel answers the request first: a protocol whose refusal ends the session at once (the
// record, and with it the dialog's controller, goes inside the reply) still has the dialog end
// cleanly.
TEST_F(InitDialogActionsTest, ACancelThatEndsTheSessionInsideTheReplyEndsCleanly) {
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(fakeEntry(), 0);
    ASSERT_TRUE(record && record->initDialogController());
    VLInitDialogController* controller = record->initDialogController();
    int cancels = 0;
    VLConnectionDispatcher* dispatcher = m_dispatcher.get();
    // The refusal calls initDialogCancel again from inside the first cancel, so the record can
    // vanish while the outer call is still running. The counter shows whether that nested call
    // would refuse the request twice.
    KSmartPtr<VLSessionReply> reply = kNew<VLSessionReply>(nullptr, [&cancels, dispatcher, controller] {
        ++cancels;
        dispatcher->initDialogCancel(controller);
    });
    KSmartPtr<VLSessionRequest> request = kNew<VLSessionRequest>(
        VLSessionRequestKind::Certificate, VLRequesterStyle::Certificate, "otherCertificate", reply.get());
    request->setActionText("Accept");
    request->setCertificateTexts(nullptr, KSTR("<p>details</p>"));
    controller->showDialog();
    controller->ask(request);
    ASSERT_EQ(controller->formName(), "otherCertificate");
    // A QPointer turns null when its widget is deleted, which suits a button whose dialog goes
    // away during its own click.
    QPointer<QPushButton> dismiss =
        controller->qtDialog()->dialog()->findChild<QPushButton*>(QStringLiteral("initDialogDismiss"));
    ASSERT_TRUE(dismiss);
    // Gives up the test's own reference. Kept, it would hold the record and its controller alive
    // through the click, and the case under test would not arise. From the click on, controller
    // must not be used.
    record = nullptr;
    dismiss->click();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
    // Runs work still queued on the main thread while the dispatcher exists, so that anything left
    // over from the ended dialog comes up within this test.
    settle();
}

// The authentication error and the declined request say which form they show.
TEST_F(InitDialogActionsTest, TheErrorFormsLogWhatTheyShow) {
    // No message is given, only the code -5, which has to appear in the log unchanged.
    m_controller->showAuthError(-5, nullptr);
    EXPECT_EQ(m_controller->formName(), "authError");
    EXPECT_NE(logText().find("show auth error: -5."), std::string::npos) << logText();
    // Called while the error form is still up: the declined form has to take its place, not wait
    // for it to be dismissed.
    m_controller->sessionSelectFailed();
    EXPECT_EQ(m_controller->formName(), "declined");
    EXPECT_NE(logText().find("show Session Select error"), std::string::npos) << logText();
}

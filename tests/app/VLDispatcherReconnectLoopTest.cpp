// A VUNE server that breaks every session again just after its first picture, against the
// automatic reconnection: the tests' VUNE server drops each session as soon as it shows, and the
// reconnections must end at their limit with the fault's sentence in the init dialog instead of
// going on for ever without a word. Credentials kept in the init dialog serve its Reconnect.
#include "DispatcherTestSupport.h"
#include "TestSkips.h"
#include "VLRemoteConnectionVLP.h"
#include "VUNEPeer.h"
#include "VUNETestEntry.h"
#include "application/KAppSettings.h"
#include "dispatcher/VLQtInitDialogController.h"
#include "entries/VLPSettings.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Counts whole lines only: a longer log line that merely contains the word is not counted, and
// empty text gives 0. For "start", "drop", "start" on three lines, asking for "start" gives 2. The
// tests use it as a counter of events in the peer's log.
size_t linesEqualTo(const std::string& text, const std::string& line) {
    std::istringstream lines(text);
    size_t count = 0;
    for (std::string each; std::getline(lines, each);)
        if (each == line)
            ++count;
    return count;
}

class DispatcherReconnectLoopTest : public DispatcherTestBase {
protected:
    void SetUp() override {
        DispatcherTestBase::SetUp();
        m_settings = KAppSettings::defaultSettings();
        // Whether the key was there is kept beside its value, because boolForKey alone cannot tell
        // an absent key from a stored false. TearDown needs the difference: it writes the old
        // value back or removes the key.
        m_had = m_settings->hasKey(KSTR("enableAutoreconnect"));
        m_was = m_settings->boolForKey(KSTR("enableAutoreconnect"));
        m_settings->setBoolForKey(true, KSTR("enableAutoreconnect"));
    }
    void TearDown() override {
        if (m_had)
            m_settings->setBoolForKey(m_was, KSTR("enableAutoreconnect"));
        else
            m_settings->removeObjectForKey(KSTR("enableAutoreconnect"));
        // The settings are let go before the base class tears down what it set up.
        m_settings = nullptr;
        DispatcherTestBase::TearDown();
    }
    KSmartPtr<KAppSettings> m_settings;
    bool m_had = false;
    bool m_was = false;
};

}  // namespace

TEST_F(DispatcherReconnectLoopTest, AVUNEFaultRepeatedAfterEveryFirstPictureEndsAtTheLimitWithItsSentence) {
    VUNEPeer peer;
    VUNEPeer::Options options;
    options.fault = "drop";
    if (!peer.start(options))
        SKIP_OR_FAIL_IN_CI() << peer.failure();
    KSmartPtr<VLPSettings> entry = vunePasswordEntry("Breaks again", peer, options);
    ASSERT_TRUE(entry);
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(entry, 0);
    ASSERT_TRUE(record);
    KSmartPtr<VLServerConnection> server = record->serverConnection();
    ASSERT_TRUE(pumpUntil([&] { return server->state() == kVLServerConnectionFramebufferFetched; }, 60000))
        << server->state() << peer.logText();
    // This plain pointer is used through all the reconnections below, so the test relies on the
    // same connection object living on from session to session until the state becomes failed.
    VLRemoteConnectionVLP* vune = kQueryClass<VLRemoteConnectionVLP>(static_cast<KObject*>(server->connection()));
    ASSERT_NE(vune, nullptr);
    // Quick reconnections: the loop, not the pause, is under test.
    vune->setReconnectPause(0.05);

    // Each session that shows its picture is dropped at once, until the connection gives up.
    size_t dropped = 0;
    // The time limit only stops the loop. Which way it ended is decided by the state check after
    // it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (server->state() != kVLServerConnectionFailed && std::chrono::steady_clock::now() < deadline) {
        // A bound on rounds beside the bound on time: the test stops when a round begins with 40
        // drops already made.
        ASSERT_LT(dropped, 40u) << "the reconnections never end\n" << peer.logText();
        const bool shown = pumpUntil(
            [&] {
                // The failed state is tested first, so that vune is not touched once the
                // connection has given up. Otherwise a new session must have begun since the last
                // drop: with 2 drops made, the log needs a third "start" line.
                return server->state() == kVLServerConnectionFailed ||
                       // A reconnection ends with its first picture.
                       (linesEqualTo(peer.logText(), "start") > dropped && !vune->isReconnecting());
            },
            30000);
        ASSERT_TRUE(shown) << peer.logText();
        // After the last failure there is no session left to drop, and the wait for another "drop"
        // line would run out.
        if (server->state() == kVLServerConnectionFailed)
            break;
        // The temporary stream creates the file and closes it at the end of the statement, so the
        // file is complete before the log is watched for the peer's reaction.
        std::ofstream(peer.runDirectory() + "/drop") << "\n";
        // The count goes up only after the peer has logged the drop, which keeps it equal to the
        // number of "drop" lines. The comparison with "start" lines in the next round depends on
        // that.
        ASSERT_TRUE(pumpUntil([&] { return linesEqualTo(peer.logText(), "drop") > dropped; }, 10000)) << peer.logText();
        ++dropped;
        // The program must notice the broken session within the limit, either by starting a
        // reconnection or by giving up.
        ASSERT_TRUE(
            pumpUntil([&] { return server->state() == kVLServerConnectionFailed || vune->isReconnecting(); }, 10000));
    }
    ASSERT_EQ(server->state(), kVLServerConnectionFailed) << peer.logText();
    // The first session and one for each reconnection the limit allows.
    EXPECT_EQ(dropped, size_t(VLRemoteConnectionVLP::kMaximumReconnects) + 1);
    // The error form is waited for on its own, since the state read above does not prove that the
    // dialog has already changed.
    ASSERT_TRUE(pumpUntil(
        [&] { return record->initDialogController() && record->initDialogController()->formName() == "error"; }));
    QLabel* error =
        record->initDialogController()->qtDialog()->dialog()->findChild<QLabel*>(QStringLiteral("initDialogErrorText"));
    ASSERT_NE(error, nullptr);
    EXPECT_FALSE(error->text().isEmpty());
    // A text that is merely not empty could still be the general fallback, so that one is ruled
    // out by name.
    EXPECT_EQ(error->text().toStdString().find("Unknown error"), std::string::npos) << error->text().toStdString();
    // The test's own references go first, so that terminate and settle run without this function
    // keeping the session alive.
    server = nullptr;
    record = nullptr;
    m_dispatcher->terminate();
    settle();
}

// Credentials typed into the init dialog of a VUNE session with "Save credentials" on serve
// the dialog's Reconnect after the session broke: nothing is asked again.
TEST_F(DispatcherReconnectLoopTest, ReconnectAfterABrokenVUNESessionUsesTheCredentialsTheUserKept) {
    // Undoes what SetUp switched on, so that the break leads to the dialog's Reconnect and not to
    // an automatic one. TearDown still restores the value from before the test, as that was read
    // before SetUp's change.
    m_settings->setBoolForKey(false, KSTR("enableAutoreconnect"));
    VUNEPeer peer;
    VUNEPeer::Options options;
    options.fault = "drop";
    if (!peer.start(options))
        SKIP_OR_FAIL_IN_CI() << peer.failure();
    // Added before the connection is opened, so that the first question and the typed password
    // fall within what is recorded.
    KSmartPtr<LogRecorder> log = kNew<LogRecorder>();
    KLogger::sharedLogger()->addOutput(log);
    KSmartPtr<RFBServerSettings> made = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVLP"), KSTR("Asks once"), KSTR("127.0.0.1"), nullptr);
    // The factory returns the general settings type. The query gives null if the entry is of
    // another class, which the assertion catches before the VLP setters are used. No user or
    // password is set, so the dialog has to ask.
    KSmartPtr<VLPSettings> entry(kQueryClass<VLPSettings>(made));
    ASSERT_TRUE(entry);
    entry->setPort(peer.port());
    entry->setValueForKey(KSTR("vlp.protocol.tcp"), KSTR("vlp.protocol"));
    entry->setBoolForKey(false, KSTR("vlp.enableSound"));
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(entry, 0);
    ASSERT_TRUE(record);
    // The controller is checked first because the record may not have one yet. Visibility is part
    // of the condition, so a form that is named but not yet shown does not count.
    auto formIs = [&](const char* form) {
        return record->initDialogController() && record->initDialogController()->formName() == form &&
               record->initDialogController()->qtDialog()->dialog()->isVisible();
    };
    ASSERT_TRUE(pumpUntil([&] { return formIs("vunePassword"); }, 60000)) << peer.logText();
    // Kept for the second click after the break as well, so the test relies on the record using
    // one dialog for both forms.
    QDialog* dialog = record->initDialogController()->qtDialog()->dialog();
    // The choice made here is what the peer reports as "type=6" in the credentials line checked
    // below.
    QRadioButton* logon = dialog->findChild<QRadioButton*>(QStringLiteral("authType6"));
    ASSERT_NE(logon, nullptr);
    logon->setChecked(true);
    QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("requesterUsername")),
                     QString::fromStdString(options.user));
    dialog->findChild<QLineEdit*>(QStringLiteral("requesterPassword"))
        ->setText(QString::fromStdString(options.password));
    QCheckBox* save = dialog->findChild<QCheckBox*>(QStringLiteral("requesterSave"));
    ASSERT_NE(save, nullptr);
    save->setChecked(true);
    dialog->findChild<QPushButton*>(QStringLiteral("initDialogAction"))->click();
    KSmartPtr<VLServerConnection> server = record->serverConnection();
    ASSERT_TRUE(pumpUntil([&] { return server->state() == kVLServerConnectionFramebufferFetched; }, 60000))
        << server->state() << peer.logText();

    // The server drops the session; the dialog offers Reconnect, which the user presses.
    std::ofstream(peer.runDirectory() + "/drop") << "\n";
    // The error form must be seen before the click. The state had already been
    // kVLServerConnectionFramebufferFetched, so the wait after the click could otherwise be met by
    // the old session.
    ASSERT_TRUE(pumpUntil([&] { return formIs("error"); }, 30000)) << peer.logText();
    dialog->findChild<QPushButton*>(QStringLiteral("initDialogAction"))->click();
    ASSERT_TRUE(pumpUntil([&] { return server->state() == kVLServerConnectionFramebufferFetched; }, 60000))
        << server->state() << record->initDialogController()->formName() << peer.logText();
    // One accepted login for the first session and one for the Reconnect, both with the user typed
    // once.
    EXPECT_EQ(linesEqualTo(peer.logText(), "credentials type=6 user=vunetester result=ok"), 2u) << peer.logText();
    size_t asked = 0;
    const std::string text = log->text();
    // Each search starts one character past the last hit, so the loop moves on and ends at npos.
    for (size_t at = text.find("requests VLP Auth."); at != std::string::npos;
         at = text.find("requests VLP Auth.", at + 1))
        ++asked;
    EXPECT_EQ(asked, 1u) << "the credentials were asked for again";
    EXPECT_EQ(text.find(options.password), std::string::npos) << "the password is in the program's log";
    server = nullptr;
    record = nullptr;
    m_dispatcher->terminate();
    settle();
    // The shared logger still has this test's recorder as an output. Releasing it at the end keeps
    // the recorder out of later tests.
    KLogger::release();
}

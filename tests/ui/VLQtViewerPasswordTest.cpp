// A user opens a VNC URL to a server that asks for a VNC password (TigerVNC's Xvnc with VncAuth
// and a password file made in this test's own run directory): the password dialog comes up and no
// viewer window yet; a wrong password typed on the keyboard (X key events into the dialog) ends
// in the authentication error, whose Reconnect (the Return key) asks again; the right one opens
// the viewer's window on the server's screen. Neither password reaches the log, which is read at
// the debug level.
#include "UITestEnvironment.h"

#include "../KeFoundation/PeerRun.h"
#include "../support/LogRecorder.h"
#include "../support/TestSkips.h"
#include "../support/VNCSessionPeers.h"
#include "../support/WindowFocus.h"
#include "../vnc/VNCPeers.h"

#include "VLQtViewer.h"
#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KLogger.h"
#include "core/KLoggerOutput.h"
#include "core/KString.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLInitDialogController.h"
#include "dispatcher/VLQtInitDialogController.h"
#include "dispatcher/VLServerConnection.h"

#include <QDialog>
#include <QEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <string>

// Xlib's macros last.
#include "ViewerScreens.h"

namespace {

const int kSessionWait = 60000;

// A VNC password of the full eight characters the protocol keeps, new for every run.
std::string generatedPassword() {
    static const char kLetters[] = "abcdefghijkmnpqrstuvwxyzACDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device device;
    std::uniform_int_distribution<size_t> pick(0, sizeof(kLetters) - 2);
    std::string password;
    for (int i = 0; i < 8; ++i)
        password += kLetters[pick(device)];
    return password;
}

struct PasswordServer : OwnVNCPeers {
    std::string password = generatedPassword();
    PasswordServer() : OwnVNCPeers("viewerpassword") {}
    // The scripts write the password file (vncpasswd -f) into the run directory.
    bool start() {
        setenv("VNC_PASSWORD", password.c_str(), 1);
        const bool started = startTigerVNC(*this, "vncauth", std::to_string(peerPortBase() + 8));
        unsetenv("VNC_PASSWORD");
        return started;
    }
};

QDialog* dialogOf(VLConnection* record) {
    VLInitDialogController* controller = record->initDialogController();
    return controller && controller->qtDialog() ? controller->qtDialog()->dialog() : nullptr;
}

bool waitForForm(VLConnection* record, const std::string& form) {
    return pumpUntil(
        [&] {
            QDialog* dialog = dialogOf(record);
            return dialog && dialog->isVisible() && record->initDialogController()->formName() == form;
        },
        kSessionWait);
}

// The keyboard as the user has it: the dialog window gets the X input focus and the keys come
// through the X server (XTEST), to whichever widget the dialog focused.
bool typeIntoDialog(VLConnection* record, const std::string& keys) {
    QDialog* dialog = dialogOf(record);
    if (!dialog)
        return false;
    std::string why;
    const bool typed = windowfocus::typeInto(testDisplay(), dialog->winId(), keys, pumpUntil, &why);
    EXPECT_TRUE(typed) << why;
    return typed;
}

// The password is typed where the dialog put the keyboard focus (the password field); its
// letters need no quoting beyond the shell's.
bool typePassword(VLConnection* record, const std::string& password) {
    QDialog* dialog = dialogOf(record);
    if (!dialog)
        return false;
    if (!typeIntoDialog(record, "type --delay 20 '" + password + "'"))
        return false;
    QLineEdit* field = dialog->findChild<QLineEdit*>(QStringLiteral("requesterPassword"));
    return field && pumpUntil([&] { return field->text().size() == int(password.size()); }, 5000);
}

}  // namespace

TEST(VLQtViewerPassword, TheDialogAsksAgainAfterAWrongPasswordAndTheRightOneOpensTheViewer) {
    PasswordServer server;
    if (server.runDirectory.empty() || !missingPeerScript("start-vnc-tigervnc.sh").empty())
        SKIP_OR_FAIL_IN_CI() << "no run directory or no peer script";
    if (std::system("command -v xdotool >/dev/null") != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is needed to type into the dialog";
    if (!server.start())
        SKIP_OR_FAIL_IN_CI() << "TigerVNC did not start, see " << peerStartLog(server.runDirectory);
    const int port = server.port("TIGERVNC_VNCAUTH_PORT");
    ASSERT_GT(port, 0);
    std::ifstream passwordFile(server.runDirectory + "/vnc/passwd");
    ASSERT_TRUE(passwordFile.good()) << "the password file lives in the test's run directory";

    KSmartPtr<LogRecorder> log = kNew<LogRecorder>();
    KLogger::sharedLogger()->addOutput(log);
    KSmartPtr<VLConnectionDispatcher> dispatcher = kNew<VLConnectionDispatcher>();
    const std::string url = "vnc://127.0.0.1:" + std::to_string(port);
    ASSERT_TRUE(dispatcher->processURL(KString::stringWithUTF8String(url.c_str())));
    ASSERT_EQ(dispatcher->connections()->count(), 1u);
    KSmartPtr<VLConnection> record = kQueryClass<VLConnection>(dispatcher->connections()->objectAtIndex(0));
    ASSERT_TRUE(record);

    // Asked for, with no window of the session yet.
    ASSERT_TRUE(waitForForm(record, "vncPassword")) << record->initDialogController()->formName();
    EXPECT_FALSE(record->viewer());

    const std::string wrong = "wrong-1";
    ASSERT_TRUE(typePassword(record, wrong));
    ASSERT_TRUE(typeIntoDialog(record, "key Return"));
    ASSERT_TRUE(waitForForm(record, "authError")) << record->initDialogController()->formName();
    EXPECT_EQ(record->serverConnection()->state(), kVLServerConnectionAuthenticationFailed);
    EXPECT_FALSE(kQueryClass<VLQtViewer>(record->viewer()));

    // Reconnect is the default button: Return asks again, with an empty field.
    ASSERT_TRUE(typeIntoDialog(record, "key Return"));
    ASSERT_TRUE(waitForForm(record, "vncPassword")) << record->initDialogController()->formName();
    QLineEdit* field = dialogOf(record)->findChild<QLineEdit*>(QStringLiteral("requesterPassword"));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->text().isEmpty());

    ASSERT_TRUE(typePassword(record, server.password));
    ASSERT_TRUE(typeIntoDialog(record, "key Return"));
    ASSERT_TRUE(pumpUntil([&] { return kQueryClass<VLQtViewer>(record->viewer()) != nullptr; }, kSessionWait))
        << record->initDialogController()->formName();
    KSmartPtr<VLQtViewer> viewer(kQueryClass<VLQtViewer>(record->viewer()));
    ASSERT_TRUE(pumpUntil([&] { return !viewer->windows().empty(); }, kSessionWait));
    EXPECT_TRUE(pumpUntil([&] { return !dialogOf(record) || !dialogOf(record)->isVisible(); }, kSessionWait));
    // The URL takes the default encodings, which may be lossy: close, not exact.
    EXPECT_EQ(
        waitUntilWindowShows(viewer->windows().front()->winId(), server.value("TIGERVNC_VNCAUTH_DISPLAY"), 24, 20000),
        "");

    viewer->close();
    EXPECT_EQ(dispatcher->connections()->count(), 0u);
    viewer = nullptr;
    record = nullptr;
    dispatcher->terminate();
    dispatcher = nullptr;
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // What was typed never reaches the log; the answer is logged with its secrets left out.
    const std::string text = log->text();
    EXPECT_NE(text.find("password <REDACTED>"), std::string::npos);
    EXPECT_EQ(text.find(wrong), std::string::npos);
    EXPECT_EQ(text.find(server.password), std::string::npos);
    // Outputs cannot be taken out again: the next test gets a fresh shared logger.
    log = nullptr;
    KLogger::release();
    EXPECT_TRUE(pumpUntil([] { return !KClassFactory::shared()->hasObjects(); }, 20000))
        << "the class factory still holds objects";
}

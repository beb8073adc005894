// What the shell's defaults do until the real dispatcher and main window take over: the
// dispatcher base starts, takes arguments, holds no connections and ends its start with the main
// window; the main window's stand-in shows its small window once, and the entry commands only log
// that there is no main window.
#include "AppTestDoubles.h"
#include "application/KAppSettings.h"
#include "core/KArray.h"
#include "core/KString.h"
#include "shell/VLDispatcher.h"
#include "shell/VLMainWindowControllerStandIn.h"

#include "../KeFoundation/TestLogCapture.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> shellDefaultsLines(const char* module) {
    std::vector<std::string> lines;
    for (const LogLine& line : gLog)
        if (line.module == module)
            lines.push_back(line.message);
    return lines;
}

TEST(VLShellDefaults, TheDispatcherBaseHoldsNoConnectionsAndEndsItsStartWithTheMainWindow) {
    appCalls().clear();
    LogCapture capture;
    KSmartPtr<VLDispatcher> dispatcher = kNew<VLDispatcher>();
    dispatcher->start();
    KSmartPtr<KMutableArray> arguments = KMutableArray::array();
    arguments->addObject(KString::constantString("vnc://user:secret@host").get());
    dispatcher->processArguments(arguments.get());
    EXPECT_EQ(nullptr, dispatcher->focusedViewer());
    dispatcher->openMultiViewer(arguments.get());
    dispatcher->removeMultiViewerController(nullptr);
    EXPECT_TRUE(appCalls().empty()) << "nothing before the start continued";

    dispatcher->continueStart();
    EXPECT_EQ(std::vector<std::string>{"main.activate"}, appCalls());
    // Past the start, a master password set later holds nothing back (and shows no requester).
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    settings->setObjectForKey(KString::constantString("stored hash").get(),
                              KString::constantString("masterPassword").get());
    EXPECT_FALSE(dispatcher->isActivationDeferred());
    settings->removeObjectForKey(KString::constantString("masterPassword").get());
    dispatcher->terminate();

    const std::vector<std::string> want = {"initializing.", "processing 1 argument(s).",
                                           "no multi-viewer for 1 entries.", "start continued.",
                                           "terminating: no connections."};
    EXPECT_EQ(want, shellDefaultsLines("Dispatcher"));
    for (const LogLine& line : gLog)
        EXPECT_EQ(std::string::npos, line.message.find("secret")) << line.message;
}

TEST(VLShellDefaults, TheMainWindowStandInShowsOneWindowAndTheEntryCommandsOnlyLog) {
    LogCapture capture;
    KSmartPtr<VLMainWindowControllerStandIn> controller = kNew<VLMainWindowControllerStandIn>();
    EXPECT_EQ(nullptr, controller->window());
    controller->activate();
    QWidget* window = controller->window();
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(window->isVisible());
    controller->activate();
    EXPECT_EQ(window, controller->window()) << "a second activation makes no second window";

    controller->cloudLogin();
    controller->addGroup();
    controller->importConnectionFiles();
    controller->importLocalStorage();
    controller->newServer(KString::constantString("connectionTypeVNC").get());
    controller->openRecording();
    controller->renameSelectedGroup();
    controller->editSelectedServer();
    controller->renameServer();
    controller->focusSearchField();
    controller->showChatWindow();
    EXPECT_EQ(nullptr, controller->currentScannerUID());
    EXPECT_EQ(window, controller->window()) << "the commands leave the window alone";
    const std::vector<std::string> lines = shellDefaultsLines("MainWindowController");
    const long missing = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find(": the main window is not available yet.") != std::string::npos;
    });
    EXPECT_EQ(10, missing) << "every command but renameServer says so";
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "new server: the main window is not available yet."));

    controller->destroy();
    EXPECT_EQ(nullptr, controller->window());
    QApplication::processEvents();
}

}  // namespace

// What the shell's defaults do where the real dispatcher and main window do not take over: the
// dispatcher base starts, takes arguments, holds no connections and ends its start with the main
// window; the main window interface's entry commands only log that there is no main window.
#include "AppTestDoubles.h"
#include "application/KAppSettings.h"
#include "core/KArray.h"
#include "core/KString.h"
#include "shell/VLDispatcher.h"
#include "shell/VLMainWindowController.h"

#include "../KeFoundation/TestLogCapture.h"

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
        if (line.message == "processing 1 argument(s).") {
            EXPECT_EQ(kLogDebug, line.level);
        }
    for (const LogLine& line : gLog)
        EXPECT_EQ(std::string::npos, line.message.find("secret")) << line.message;
}

// A main window that overrides nothing the interface leaves optional.
K_CLASS_STATICS(BareMainWindow);
class BareMainWindow : public KInherits<VLMainWindowController, BareMainWindow_statics::typeNameVal> {
public:
    void activate() override {}
    void destroy() override {}
};

TEST(VLShellDefaults, TheMainWindowsEntryCommandsOnlyLog) {
    LogCapture capture;
    KSmartPtr<BareMainWindow> controller = kNew<BareMainWindow>();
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
    const std::vector<std::string> lines = shellDefaultsLines("MainWindowController");
    const long missing = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find(": the main window is not available yet.") != std::string::npos;
    });
    EXPECT_EQ(10, missing) << "every command but renameServer says so";
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "new server: the main window is not available yet."));
}

}  // namespace

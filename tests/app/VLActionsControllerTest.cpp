// Every action identifier reaches the call it stands for, with the log line it writes first.
#include "shell/VLActionsController.h"
#include "AppTestDoubles.h"
#include "application/KAppSettings.h"
#include "core/KString.h"
#include "shell/VLActionsControllerQtBridge.h"

#include "../KeFoundation/TestLogCapture.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

// Drives the shared actions controller by number and compares two records: the calls noted in
// appCalls() and the log lines held in gLog. The fixture's switches (focused viewer, Control and
// Alt, cloud scanner) are process-wide, so SetUp puts them in a known state and single tests then
// change one before they act. A test that runs several actions empties the call list between steps
// that are compared one by one, and opens a new LogCapture where the log is compared too. The last
// test comes in through a QAction and the Qt bridge instead of calling performAction itself.
struct ActionCase {
    int32_t action;
    const char* logText;  // after "action: "
    // Compared as a whole, so order counts and an extra call fails as much as a missing one. For
    // 401 the window must be activated before the list mode is stored.
    std::vector<std::string> calls;
};

// Joins the level 2 messages of module "Actions", each ended by a newline. An empty string
// therefore means that nothing was logged, and a line written twice or at another level shows up
// as a mismatch. The bridge logs under "ActionsController", which the exact module test keeps out.
std::string actionLines() {
    std::string lines;
    for (const LogLine& line : gLog)
        if (line.module == "Actions" && line.level == 2)
            lines += line.message + "\n";
    return lines;
}

class ActionsControllerTest : public ::testing::Test {
protected:
    // The defaults let the whole table run: viewer actions make their call only with a focused
    // viewer, 113 needs the cloud scanner, and 103 would open the advanced preferences if Control
    // were still down from an earlier test.
    void SetUp() override {
        appCalls().clear();
        setFocusedViewerPresent(true);
        setControlKeyPressed(false);
        setAltKeyPressed(false);
        setCloudScannerPresent(true);
    }
    // Runs after a failed assertion too, so the viewer flag does not leak into tests outside this
    // fixture.
    void TearDown() override { setFocusedViewerPresent(false); }
};

TEST_F(ActionsControllerTest, EveryIdentifierMakesItsCall) {
    // Three shapes recur: a single call, an activation followed by a stored setting, and a command
    // for the focused viewer with its argument, "-" or a value such as #125 or "linux". A new
    // identifier needs its log text and its complete call list here.
    const std::vector<ActionCase> cases = {
        {101, "about.", {"helper.showAboutPanel"}},
        {102, "leave feedback.", {"helper.openURL https://www.torvane.example/forum/"}},
        {103, "preferences.", {"settings.showPreferences"}},
        {109, "contact support.", {"helper.openURL https://www.torvane.example/support/"}},
        {111, "cloud: login.", {"main.activate", "main.cloudLogin"}},
        {112, "cloud: logout.", {"main.activate", "list.logOut"}},
        {113, "cloud: open hub.", {"scanner.hubURL (null)", "helper.openURL https://hub.example/?sessionid=1"}},
        {123, "check for updates.", {"helper.checkForUpdates"}},
        {151, "twitter.", {"helper.openURL https://twitter.com/Torvane"}},
        {152, "facebook.", {"helper.openURL https://www.facebook.com/Torvane"}},
        {203, "new category.", {"main.addGroup"}},
        {206, "import RDP.", {"main.importConnectionFiles"}},
        {220, "import from legacy storage.", {"main.importLocalStorage"}},
        {251, "new VNC server.", {"main.newServer connectionTypeVNC"}},
        {252, "new RDP server.", {"main.newServer connectionTypeRDP"}},
        {253, "new VUNE server.", {"main.newServer connectionTypeVLP"}},
        {254, "new SSH server.", {"main.newServer connectionTypeSSH"}},
        {260, "play recording.", {"main.openRecording"}},
        {306, "rename scanner.", {"main.renameSelectedGroup"}},
        {307, "edit server.", {"main.editSelectedServer"}},
        {308, "rename server.", {"main.renameServer"}},
        {408, "search servers.", {"main.focusSearchField"}},
        {411, "show FT window.", {"transfers.showWindow"}},
        {412, "show server list.", {"main.activate"}},
        {425, "show chat window.", {"main.showChatWindow"}},
        {10000, "reset stored passwords.", {"list.resetStoredCredentials"}},
        {401, "list mode.", {"main.activate", "settings.int mac.serverListMode=1"}},
        {402, "grid mode.", {"main.activate", "settings.int mac.serverListMode=2"}},
        {413, "table mode.", {"main.activate", "settings.int mac.serverListMode=0"}},
        {403, "sort by name.", {"main.activate", "settings.int mac.serversSortType=0"}},
        {404, "sort by address.", {"main.activate", "settings.int mac.serversSortType=1"}},
        {405, "sort by online status.", {"main.activate", "settings.int mac.serversSortType=2"}},
        {414, "sort by OS.", {"main.activate", "settings.int mac.serversSortType=3"}},
        {415, "sort by protocols.", {"main.activate", "settings.int mac.serversSortType=4"}},
        {406, "show scanners.", {"main.activate", "settings.bool mac.showScannerList=1"}},
        {407, "hide scanners.", {"main.activate", "settings.bool mac.showScannerList=0"}},
        {310, "send clipboard.", {"viewer clipboardSend - false"}},
        {311, "get clipboard.", {"viewer clipboardGet - false"}},
        {501, "control mode.", {"viewer controlMode - false"}},
        {502, "observe mode.", {"viewer observeMode - false"}},
        {511, "zoom to fit.", {"viewer zoomFit - false"}},
        {512, "actual size.", {"viewer zoomActual - false"}},
        {527, "send Force Quit sequence.", {"viewer forceQuitSequenceSend - false"}},
        {528, "lock screen.", {"viewer screenLock - false"}},
        {529, "unlock screen.", {"viewer screenUnlock - false"}},
        {541, "set HostOS to macOS.", {"viewer serverOSSet \"macosx\" false"}},
        {542, "set HostOS to Windows.", {"viewer serverOSSet \"windows\" false"}},
        {543, "set HostOS to Linux.", {"viewer serverOSSet \"linux\" false"}},
        {544, "set HostOS to Other.", {"viewer serverOSSet \"other\" false"}},
        {547, "send Ctrl+Alt+Del sequence.", {"viewer cadSequenceSend - false"}},
        {551, "enable automatic clipboard sync.", {"viewer clipboardAutosyncEnable - false"}},
        {552, "disable automatic clipboard sync.", {"viewer clipboardAutosyncDisable - false"}},
        {561, "set RDP scale to AUTO.", {"viewer scaleSet #0 false"}},
        {562, "set RDP scale to 100.", {"viewer scaleSet #100 false"}},
        {563, "set RDP scale to 125.", {"viewer scaleSet #125 false"}},
        {564, "set RDP scale to 150.", {"viewer scaleSet #150 false"}},
        {565, "set RDP scale to 175.", {"viewer scaleSet #175 false"}},
        {566, "set RDP scale to 200.", {"viewer scaleSet #200 false"}},
        {597, "take screenshot.", {"viewer screenshot - false"}},
        {598, "show connection info.", {"viewer connectionInfoShow - false"}},
        {599, "hide connection info.", {"viewer connectionInfoHide - false"}},
    };
    KSmartPtr<VLActionsController> controller = VLActionsController::sharedController();
    // Ends the test here on a null controller, before the loop would dereference it.
    ASSERT_TRUE(controller);
    for (const ActionCase& entry : cases) {
        // A new capture for each entry: the log check below expects exactly one line, so lines of
        // the previous action must be gone.
        LogCapture capture;
        appCalls().clear();
        controller->performAction(entry.action);
        // EXPECT lets the remaining entries run after a mismatch, and the streamed number tells
        // which one failed. For 402 the list must be "main.activate", then "settings.int
        // mac.serverListMode=2".
        EXPECT_EQ(appCalls(), entry.calls) << "action " << entry.action;
        EXPECT_EQ(actionLines(), std::string("action: ") + entry.logText + "\n") << "action " << entry.action;
    }
}

// The expected list holds the setting alone, so a "main.activate" like the one that 401 to 415
// make, apart from 408 and 411 to 412, would fail the test.
TEST_F(ActionsControllerTest, ColumnTogglesFlipTheStoredValueWithoutRaisingTheWindow) {
    KSmartPtr<VLActionsController> controller = VLActionsController::sharedController();
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    ASSERT_TRUE(settings);
    const struct {
        int32_t action;
        const char* key;
        // Matched in full once the value is filled in, punctuation included: the text of 421 ends
        // with the value, the other two with a full stop.
        const char* log;
    } toggles[] = {{421, "isShowingOSColumn", "action: show OS column: %d"},
                   {422, "isShowingUsernameColumn", "action: show username column: %d."},
                   {423, "isShowingProtocolsColumn", "action: show protocols column: %d."}};
    for (const auto& toggle : toggles) {
        // Without a stored value the column counts as hidden, so the first run must store 1. A
        // value left by an earlier run would turn the expected order round.
        settings->removeObjectForKey(KString::constantString(toggle.key).get());
        // The order matters: the second run has to find the 1 that the first one stored and turn
        // it into 0.
        for (int value : {1, 0}) {
            LogCapture capture;
            appCalls().clear();
            controller->performAction(toggle.action);
            const std::string expected = std::string("settings.bool ") + toggle.key + "=" + std::to_string(value);
            EXPECT_EQ(appCalls(), std::vector<std::string>{expected});
            std::string log = toggle.log;
            // Puts the digit in place of the two characters "%d", giving "action: show username
            // column: 1." for 422. A log text without "%d" would make replace throw, as find would
            // return npos.
            log.replace(log.find("%d"), 2, std::to_string(value));
            EXPECT_EQ(actionLines(), log + "\n");
        }
    }
}

// Control held chooses the advanced preferences; Alt alone, or both left up, the preferences.
TEST_F(ActionsControllerTest, ControlKeyChoosesTheAdvancedPreferences) {
    const struct {
        bool alt;
        bool control;
        const char* call;
    } cases[] = {
        {false, true, "settings.showAdvancedPreferences"},
        {true, true, "settings.showAdvancedPreferences"},
        {true, false, "settings.showPreferences"},
        {false, false, "settings.showPreferences"},
    };
    for (const auto& keys : cases) {
        SCOPED_TRACE(std::string("alt ") + (keys.alt ? "down" : "up") + ", control " + (keys.control ? "down" : "up"));
        appCalls().clear();
        // Both keys are set for each case before the action runs, because the choice depends on
        // their state at that moment and the previous case may have left one down.
        setAltKeyPressed(keys.alt);
        setControlKeyPressed(keys.control);
        VLActionsController::sharedController()->performAction(103);
        EXPECT_EQ(appCalls(), std::vector<std::string>{keys.call});
    }
    setAltKeyPressed(false);
    setControlKeyPressed(false);
}

// The log line comes before the viewer is looked up, so it appears even though no call follows.
// SetUp has already emptied the call list, which is why it is not cleared here.
TEST_F(ActionsControllerTest, WithoutFocusedViewerAViewerActionOnlyLogs) {
    setFocusedViewerPresent(false);
    LogCapture capture;
    VLActionsController::sharedController()->performAction(597);
    EXPECT_TRUE(appCalls().empty());
    EXPECT_EQ(actionLines(), "action: take screenshot.\n");
}

TEST_F(ActionsControllerTest, UnknownIdentifiersAndAHubWithoutCloudDoNothing) {
    setCloudScannerPresent(false);
    LogCapture capture;
    // Picks numbers beside the used ones (100 before 101, 9999 before 10000) as well as zero, a
    // gap and a negative one.
    for (int32_t action : {0, 1, 100, 999, 9999, -1})
        VLActionsController::sharedController()->performAction(action);
    // Checked before 113 runs, since these numbers must not log at all; for 113 only the absence
    // of calls is checked. The empty call list below covers both parts.
    EXPECT_EQ(actionLines(), "");
    VLActionsController::sharedController()->performAction(113);
    EXPECT_TRUE(appCalls().empty());
}

TEST_F(ActionsControllerTest, MenuItemsRunTheirIdentifierThroughTheBridge) {
    KSmartPtr<VLActionsController> controller = VLActionsController::sharedController();
    QAction item(nullptr);
    // The triggered signal carries just a checked flag, so the number has to travel as this
    // property of the item.
    item.setProperty("actionID", 412);
    QObject::connect(&item, &QAction::triggered, controller->bridge(), &VLActionsControllerQtBridge::action);
    // Has no "actionID" property; the bridge takes that as 0, which the controller ignores. It
    // still logs the 0, but adds no call to the list.
    QAction bare(nullptr);
    QObject::connect(&bare, &QAction::triggered, controller->bridge(), &VLActionsControllerQtBridge::action);
    LogCapture capture;
    // No event loop runs here, so the checks below rely on the slot having finished by the time
    // trigger() returns.
    item.trigger();
    bare.trigger();
    EXPECT_EQ(appCalls(), std::vector<std::string>{"main.activate"});
    std::vector<std::string> bridgeLines;
    for (const LogLine& line : gLog)
        if (line.module == "ActionsController")
            bridgeLines.push_back(line.message);
    EXPECT_EQ(bridgeLines, (std::vector<std::string>{"action: 412, passing to controller...",
                                                     "action: 0, passing to controller..."}));
}

}  // namespace

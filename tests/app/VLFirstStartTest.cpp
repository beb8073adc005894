// The program's first start in an empty home: the settings file it writes holds every default,
// the main window opens at the default size with its side bar, and a file left by an older
// version is repaired without losing the user's own values.
#include "AppTestEnvironment.h"
#include "ProgramRun.h"
#include "TestPaths.h"

#include "../KeFoundation/TemporaryDirectory.h"
#include "../support/TestSkips.h"

#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdlib>

// After Qt: Xlib's macros clash with Qt's names.
#include <X11/Xlib.h>

namespace {

// waitForMainWindow puts this between ^ and $ as a search pattern inside single quotes of a shell
// command, so the text must match the whole window title and hold neither a single quote nor an
// unescaped pattern character.
const char kWindowTitle[] = "Torvane Vantor Quellink - Computer list";
// Relative to the test's temporary folder. Its first part, "home", is the directory that SetUp
// creates and that environment() hands to the program as HOME, so the two must change together.
// The spaces in the last part mean that a shell command has to quote the path.
const char kFolder[] = "home/.config/Torvane Vantor Quellink";

// How strictly mismatch() checks the stored type: Flag wants a boolean number, Double a floating
// one, and Int and Int64 share one check that takes an integer of whatever width as long as it is
// not a boolean.
enum class Kind { Flag, Int, Int64, Double, String };

// For a String only `text` is compared and it must not be null; for the other kinds only `number`
// is compared, with flags written as 0 or 1.
struct Expected {
    const char* key;
    Kind kind;
    double number;
    const char* text;
};

// Every value a first start writes.
const Expected kFirstStart[] = {
    {"isShowingIconInDock", Kind::Flag, 1, nullptr},
    {"isShowingServerListAtStart", Kind::Flag, 1, nullptr},
    {"isAutoMergingViewerWindows", Kind::Flag, 1, nullptr},
    {"isShowingOSColumn", Kind::Flag, 1, nullptr},
    {"isShowingUsernameColumn", Kind::Flag, 1, nullptr},
    {"isShowingProtocolsColumn", Kind::Flag, 1, nullptr},
    {"kVLSettingsKeyDefaultConnectionMode", Kind::Int, 1, nullptr},
    {"assistMode", Kind::Flag, 1, nullptr},
    {"isDefaultSyncClipboard", Kind::Flag, 1, nullptr},
    {"isInputLockIndicatorEnabled", Kind::Flag, 1, nullptr},
    {"isClipboardNotifierEnabled", Kind::Flag, 1, nullptr},
    {"isViewerAutofocusEnabled", Kind::Flag, 0, nullptr},
    {"shouldConfirmViewerClose", Kind::Flag, 0, nullptr},
    {"mac.showMainWindowTitle", Kind::Flag, 1, nullptr},
    {"mac.serverListMode", Kind::Int, 1, nullptr},
    {"mac.showScannerList", Kind::Flag, 1, nullptr},
    {"mac.serversSortType", Kind::Int, 2, nullptr},
    {"mac.mainWindowWidth", Kind::Int, 1000, nullptr},
    {"mac.mainWindowHeight", Kind::Int, 400, nullptr},
    {"mac.mainWindowWasMaximized", Kind::Flag, 0, nullptr},
    {"mac.scannerPanelWidth", Kind::Int, 200, nullptr},
    {"mac.actionsPanelWidth", Kind::Int, 200, nullptr},
    {"pauseViewerOnHide", Kind::Flag, 0, nullptr},
    {"magnifyGestureGoesToServer", Kind::Flag, 1, nullptr},
    {"enableAutoreconnect", Kind::Flag, 1, nullptr},
    {"enableHEVC", Kind::Flag, 0, nullptr},
    {"viewer.blackBackground", Kind::Flag, 0, nullptr},
    {"multiViewerGridItemWidth", Kind::Double, 0.3, nullptr},
    {"multiViewerSlideshowPeriod", Kind::Double, 2.0, nullptr},
    {"multiViewerShowServerInfo", Kind::Flag, 1, nullptr},
    {"multiViewerServerTitleType", Kind::Int, 0, nullptr},
    {"multiViewerShowUserIcon", Kind::Flag, 1, nullptr},
    {"multiViewerImageQuality", Kind::Int, 1, nullptr},
    {"multiViewerMoveMouseOnConnect", Kind::Flag, 0, nullptr},
    {"win.skippedUpdateVersion", Kind::Int, 0, nullptr},
    {"isShowingIconInMenubar", Kind::Flag, 0, nullptr},
    {"win.fullscreenByMaximization", Kind::Flag, 0, nullptr},
    {"win.mouseWheelSensitivity", Kind::Int, 1, nullptr},
    {"disableHWDecoders", Kind::Flag, 0, nullptr},
    {"syncMethod", Kind::String, 0, "sync.folder"},
    {"uploadConnInfo", Kind::Flag, 1, nullptr},
    {"kVLSettingsKeySaveCredentialsByDefault", Kind::Flag, 1, nullptr},
    {"isCloudKeychainEnabled", Kind::Flag, 0, nullptr},
    {"proxyType", Kind::Int, 1, nullptr},
    {"appcastChannel", Kind::String, 0, "standard"},
    {"webapi.isEnabled", Kind::Flag, 0, nullptr},
    {"webapi.address", Kind::String, 0, "127.0.0.1"},
    {"webapi.port", Kind::Int, 8181, nullptr},
    {"isP2PUDPEnabled", Kind::Flag, 1, nullptr},
    {"isP2PLocalTCPEnabled", Kind::Flag, 1, nullptr},
    {"viewerAutocloseTimeout", Kind::Int64, 0, nullptr},
    {"doNotShowStorageImportDialog", Kind::Flag, 0, nullptr},
    {"isAutoShowingChatWindow", Kind::Flag, 1, nullptr},
};

// Text for failure messages. The number's type is printed beside its value because a boolean 1 and
// an integer 1 differ for mismatch() although their values are equal.
std::string describe(KObject* value) {
    if (KString* text = kQueryClass<KString>(value))
        return std::string("\"") + text->UTF8String() + "\"";
    if (KNumber* number = kQueryClass<KNumber>(value))
        return "number of type " + std::to_string(int(number->type())) + " = " + std::to_string(number->doubleValue());
    return value ? "another object" : "nothing";
}

// Empty when the value is the expected one, else what is wrong.
std::string mismatch(KObject* value, const Expected& expected) {
    if (expected.kind == Kind::String) {
        KString* text = kQueryClass<KString>(value);
        if (text && std::string(text->UTF8String()) == expected.text)
            return "";
        return describe(value);
    }
    KNumber* number = kQueryClass<KNumber>(value);
    if (!number)
        return describe(value);
    // Stays false for a kind that the switch gives no rule, so such an entry is reported rather
    // than accepted.
    bool typeRight = false;
    switch (expected.kind) {
    case Kind::Flag:
        typeRight = number->type() == KNumberTypeBool;
        break;
    case Kind::Int:
    case Kind::Int64:
        // The boolean is ruled out explicitly: a stored true has the value 1 and would otherwise
        // pass for an integer entry such as mac.serverListMode, which expects 1.
        typeRight = number->type() != KNumberTypeBool && !number->isFloatType();
        break;
    case Kind::Double:
        typeRight = number->isFloatType();
        break;
    case Kind::String:
        break;
    }
    // The tolerance absorbs rounding in a fraction such as 0.3, which has no exact binary form,
    // yet stays tight: 0.3 kept in single precision is off by about 1.2e-8 and fails.
    if (!typeRight || std::fabs(number->doubleValue() - expected.number) > 1e-9)
        return describe(value);
    return "";
}

// GoogleTest builds a new fixture object for each test, so each starts with its own folder and an
// empty home, and nothing one test's program writes there is seen by the other.
class VLFirstStart : public ::testing::Test {
protected:
    // A skip or a failed assertion in here keeps the test body from running, so the tests can rely
    // on xdotool and on both directories being there.
    void SetUp() override {
        if (std::system("command -v xdotool >/dev/null") != 0)
            SKIP_OR_FAIL_IN_CI() << "xdotool is needed by the test";
        ASSERT_TRUE(m_folder.valid());
        ASSERT_EQ(mkdir(m_folder.path("home").c_str(), 0700), 0);
        // The XDG base directory rules ask for a runtime directory that only its owner can access,
        // hence mode 0700.
        ASSERT_EQ(mkdir(m_folder.path("run").c_str(), 0700), 0);
    }

    // HOME and XDG_RUNTIME_DIR both lead into the test's folder, which makes the program's
    // settings file the one that settingsPath() names. DISPLAY is the same one the xdotool calls
    // and closeAndWait use, so they find the program's window.
    std::vector<std::string> environment() const {
        std::vector<std::string> entries = {"PATH=/usr/bin:/bin", "HOME=" + m_folder.path("home"),
                                            "XDG_RUNTIME_DIR=" + m_folder.path("run"), "LANG=C",
                                            "DISPLAY=" + testDisplay()};
        for (const std::string& entry : childSanitizerEnvironment())
            entries.push_back(entry);
        return entries;
    }
    std::string settingsPath() const { return m_folder.path(kFolder) + "/appsettings.plist"; }
    // Reads the file anew on each call and gives a snapshot: call it again after the program has
    // written. The result is null when the root of the file is not a dictionary.
    KSmartPtr<KDictionary> settingsFile() const {
        KSmartPtr<KObject> root =
            KPropertyList::propertyListWithContentsOfFile(KString::stringWithUTF8String(settingsPath().c_str()).get());
        return kQueryClass<KDictionary>(root.get());
    }
    // A null `file` gives null, the same result the tests expect for a key that is absent, so they
    // assert that the file was read before they look at its keys.
    KSmartPtr<KObject> valueOf(KDictionary* file, const char* key) const {
        return file ? file->objectForKey(KString::stringWithUTF8String(key).get()) : nullptr;
    }
    // The arguments go through a shell as they are, so the caller quotes what needs it. Error
    // output is dropped, and only the first line of the answer is kept.
    std::string xdotool(const std::string& arguments) const {
        return firstLineOf("DISPLAY='" + testDisplay() + "' xdotool " + arguments + " 2>/dev/null");
    }
    // The main window's id once it shows, "" when it does not within the time.
    std::string waitForMainWindow(ProgramRun& run) const {
        // Up to 300 tries with pauses of 50 ms are 15 seconds of waiting, plus the time the
        // searches take. The loop ends early when the program exits, since no window can come any
        // more.
        for (int tries = 0; tries < 300 && run.running(); ++tries) {
            const std::string id = xdotool(std::string("search --onlyvisible --name '^") + kWindowTitle + "$'");
            if (!id.empty())
                return id;
            usleep(50000);
        }
        return "";
    }
    // Closes the main window as a window manager does for the user; the program ends with its
    // last window.
    int closeAndWait(ProgramRun& run, const std::string& window) const {
        // Uses a connection of its own to the X server. When that cannot be opened the result is
        // -1, which the callers' check for exit status 0 reports as a failure.
        Display* display = XOpenDisplay(testDisplay().c_str());
        if (!display)
            return -1;
        XEvent event = {};
        event.xclient.type = ClientMessage;
        // The id is the decimal text that xdotool printed. std::stoul throws on an empty string,
        // so callers must first check that waitForMainWindow found a window.
        event.xclient.window = std::stoul(window);
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        // This is the ICCCM close request: a WM_PROTOCOLS message whose first value is the
        // WM_DELETE_WINDOW atom and whose second is a timestamp. It lets the program run its own
        // closing code, which a kill would not, and the tests check the settings afterwards.
        event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the X server delivers the event to the client that created the
        // window, whatever events that client has selected.
        XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
        XFlush(display);
        XCloseDisplay(display);
        return run.wait(60);
    }

    // Holds the home, the runtime directory and the log. It lives as long as the fixture, so two
    // starts within one test share the same home.
    TemporaryDirectory m_folder;
};

TEST_F(VLFirstStart, AnEmptyHomeGetsEveryDefaultAndTheDefaultWindow) {
    // The test follows the program through its log lines, the start of the event loop and later
    // the window size, so the log is sent to stderr at debug level.
    ProgramRun run(testpaths::velmoraExecutable(), {"--klog:stderr=debug"}, environment(), m_folder.path("run.log"));
    ASSERT_TRUE(run.waitForOutput("event loop running.", 30)) << run.output();
    const std::string window = waitForMainWindow(run);
    ASSERT_FALSE(window.empty()) << run.output();

    // The file is written at the start, before anything is chosen.
    KSmartPtr<KDictionary> file = settingsFile();
    ASSERT_NE(nullptr, file.get()) << settingsPath();
    // EXPECT rather than ASSERT, so that one run names every key that is wrong. mismatch() gives
    // an empty text for a match and otherwise describes the value found.
    for (const Expected& expected : kFirstStart)
        EXPECT_EQ("", mismatch(valueOf(file.get(), expected.key).get(), expected)) << expected.key;
    // A first start must leave these two keys out altogether; the other test plants both in an
    // older file and expects them to be removed.
    EXPECT_EQ(nullptr, valueOf(file.get(), "mac.cloudSyncServers").get());
    EXPECT_EQ(nullptr, valueOf(file.get(), "adv.useDevelGS").get());

    // The window as the user sees it: 1000 x 400 with a side bar of 200.
    std::string geometry;
    // The size is polled because a window can be visible before it has its final size. With 50 ms
    // between 200 readings this waits about 10 seconds, and the last reading is kept for the
    // failure message. The trailing space in the expected text comes from tr, which turns the
    // final line break into a space too.
    for (int tries = 0; tries < 200 && geometry != "WIDTH=1000 HEIGHT=400 "; ++tries) {
        if (tries > 0)
            usleep(50000);
        geometry = firstLineOf("DISPLAY='" + testDisplay() + "' xdotool getwindowgeometry --shell " + window +
                               " | grep -E '^(WIDTH|HEIGHT)=' | tr '\\n' ' '");
    }
    EXPECT_EQ("WIDTH=1000 HEIGHT=400 ", geometry);
    EXPECT_TRUE(run.waitForOutput("main window size: 1000 x 400, scanner panel 200.", 10)) << run.output();

    ASSERT_EQ(0, closeAndWait(run, window)) << run.output();
    // What the window keeps when it closes is what it showed.
    file = settingsFile();
    ASSERT_NE(nullptr, file.get());
    // Looks the expected values up in the table again, so closing an untouched window must leave
    // 1000, 400 and 200 in the file.
    for (const char* key : {"mac.mainWindowWidth", "mac.mainWindowHeight", "mac.scannerPanelWidth"}) {
        for (const Expected& expected : kFirstStart)
            if (std::string(expected.key) == key) {
                EXPECT_EQ("", mismatch(valueOf(file.get(), key).get(), expected)) << key;
            }
    }
}

TEST_F(VLFirstStart, AnOlderFileKeepsTheUsersValuesAndIsRepaired) {
    // The program has not run yet, so its settings folder does not exist and the file could not be
    // written without this.
    ASSERT_EQ(0, std::system(("mkdir -p '" + m_folder.path(kFolder) + "'").c_str()));
    KSmartPtr<KMutableDictionary> older = KMutableDictionary::dictionary();
    const auto put = [&](const char* key, KObject* value) {
        older->setObjectForKey(value, KString::stringWithUTF8String(key).get());
    };
    // These values differ from the first-start defaults (9000 against 8181, false against true,
    // 1100 against 1000), so a value that was reset cannot be mistaken for one that was kept.
    put("webapi.port", KNumber::numberWithInt(9000).get());
    put("isDefaultSyncClipboard", KNumber::numberWithBool(false).get());
    put("mac.mainWindowWidth", KNumber::numberWithInt(1100).get());
    put("syncMethod", KString::stringWithUTF8String("sync.icloud").get());
    put("mac.cloudSyncServers", KNumber::numberWithBool(true).get());
    put("appcastChannel", KString::stringWithUTF8String("").get());
    put("adv.useDevelGS", KNumber::numberWithBool(true).get());
    // Presence is what counts: a value of another type is left alone.
    put("proxyType", KString::stringWithUTF8String("custom").get());
    ASSERT_EQ(KResultOK, KPropertyListWriter::writeToFile(older.get(),
                                                          KString::stringWithUTF8String(settingsPath().c_str()).get()));

    // Expected values in the form that the `text` lambda below produces: strings stand in quotes,
    // numbers do not, and a flag reads 0 or 1.
    struct Repair {
        const char* key;
        const char* firstStart;  // as text, "" for a removed key
        const char* secondStart;
    };
    const Repair repairs[] = {
        {"webapi.port", "9000", "9000"},
        {"isDefaultSyncClipboard", "0", "0"},
        {"mac.mainWindowWidth", "1100", "1100"},
        {"proxyType", "\"custom\"", "\"custom\""},
        // The obsolete cloud key moves into the sync method once; the next start repairs that.
        {"syncMethod", "\"sync.icloud\"", "\"sync.folder\""},
        {"mac.cloudSyncServers", "", ""},
        {"appcastChannel", "\"standard\"", "\"standard\""},
        {"adv.useDevelGS", "", ""},
        {"isShowingIconInDock", "1", "1"},
    };
    // The quotes keep a stored string apart from a number with the same digits, and a present but
    // empty string apart from a missing key. Numbers are read as integers, so a fraction would be
    // lost and the boolean type is not checked here.
    const auto text = [](KObject* value) -> std::string {
        if (!value)
            return "";
        if (KString* string = kQueryClass<KString>(value))
            return std::string("\"") + string->UTF8String() + "\"";
        if (KNumber* number = kQueryClass<KNumber>(value))
            return std::to_string(number->longLongValue());
        return "?";
    };
    // Both starts use the same home, so the second one reads what the first left behind. This
    // shows that kept values survive a further start and that removed keys do not come back.
    for (int start = 0; start < 2; ++start) {
        ProgramRun run(testpaths::velmoraExecutable(), {"--klog:stderr=debug"}, environment(),
                       m_folder.path("run.log"));
        ASSERT_TRUE(run.waitForOutput("event loop running.", 30)) << run.output();
        const std::string window = waitForMainWindow(run);
        ASSERT_FALSE(window.empty()) << run.output();
        KSmartPtr<KDictionary> file = settingsFile();
        ASSERT_NE(nullptr, file.get());
        for (const Repair& repair : repairs)
            EXPECT_EQ(start == 0 ? repair.firstStart : repair.secondStart, text(valueOf(file.get(), repair.key).get()))
                << repair.key << " after start " << start + 1;
        if (start == 0) {
            const std::string width = firstLineOf("DISPLAY='" + testDisplay() + "' xdotool getwindowgeometry --shell " +
                                                  window + " | grep '^WIDTH='");
            // Kept on a screen wide enough for it, else fitted into the screen (the file keeps it).
            const std::string screen = firstLineOf("DISPLAY='" + testDisplay() + "' xdotool getdisplaygeometry");
            // xdotool prints width and height on one line and atoi stops at the space: "1280 1024"
            // gives 1280 and an expected width of 1100, while "1024 768" gives 1024. Without a
            // readable answer the result is 0 and 1100 is expected.
            const int screenWidth = std::atoi(screen.c_str());
            EXPECT_EQ("WIDTH=" + std::to_string(screenWidth > 0 ? std::min(1100, screenWidth) : 1100), width)
                << "the user's width is kept as far as the screen allows";
        }
        // The program must have ended before the next round starts it again on the same settings
        // file. Closing also gives it the chance to store its window size, and the second round
        // still expects 1100 in the file, even where the screen forced a narrower window.
        ASSERT_EQ(0, closeAndWait(run, window)) << run.output();
    }
}

}  // namespace

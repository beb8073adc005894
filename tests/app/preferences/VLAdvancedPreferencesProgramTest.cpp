// The program on an X server of its own, driven with the mouse and the keyboard through xdotool:
// Edit > Preferences... opens the preferences, the same with Control held the advanced settings; there
// "Check for updates" unchecked and OK is written to the settings file, turns the updater's
// automatic checks off and shows unchecked at the next opening. An entry's "Edit SSH tunnels..."
// opens the preferences on their SSH tunnels tab.
//
#include "../AppTestEnvironment.h"
#include "../ProgramRun.h"
#include "TestPaths.h"

#include "../../KeFoundation/TemporaryDirectory.h"
#include "../../support/TestSkips.h"
#include "../../support/XvfbServer.h"

#include "application/KAppSettingsGeneric.h"
#include "core/KString.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// After Qt and the tests' headers: Xlib's macros clash with their names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

const char kDataFolder[] = "/.config/Torvane Vantor Quellink";
const char kPreferencesTitle[] = "^Torvane Vantor Quellink preferences$";

size_t countOf(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

class AdvancedPreferencesProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (access("/usr/bin/xdotool", X_OK) != 0)
            SKIP_OR_FAIL_IN_CI() << "xdotool is needed by the test";
        ASSERT_TRUE(m_folder.valid());
        ASSERT_EQ(mkdir(m_folder.path("home").c_str(), 0700), 0);
        ASSERT_EQ(mkdir(m_folder.path("run").c_str(), 0700), 0);
        std::string why;
        ASSERT_TRUE(m_xvfb.start(&why, "1280x1024x24")) << why;
    }
    void TearDown() override {
        // Control is never left down for the tests that follow on this server.
        if (!m_xvfb.display().empty())
            xdotool("keyup ctrl");
    }

    std::vector<std::string> environment() const {
        std::vector<std::string> entries = {"PATH=/usr/bin:/bin", "HOME=" + m_folder.path("home"),
                                            "XDG_RUNTIME_DIR=" + m_folder.path("run"), "LANG=C",
                                            "DISPLAY=" + m_xvfb.display()};
        for (const std::string& entry : childSanitizerEnvironment())
            entries.push_back(entry);
        return entries;
    }
    std::string xdotool(const std::string& arguments) const {
        return firstLineOf("DISPLAY=" + m_xvfb.display() + " xdotool " + arguments + " 2>/dev/null");
    }
    // The window whose name matches `pattern`, waited for; "" when none comes.
    std::string window(const std::string& pattern, double seconds = 20) const {
        std::string id;
        waitUntil([&] { return !(id = xdotool("search --onlyvisible --name '" + pattern + "'")).empty(); }, seconds);
        return id;
    }
    bool gone(const std::string& pattern, double seconds = 10) const {
        return waitUntil([&] { return xdotool("search --onlyvisible --name '" + pattern + "'").empty(); }, seconds);
    }
    void click(const std::string& id, int x, int y) const {
        xdotool("mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    // Width and height of a window.
    std::pair<int, int> size(const std::string& id) const {
        Display* display = XOpenDisplay(m_xvfb.display().c_str());
        XWindowAttributes attributes{};
        if (display) {
            XGetWindowAttributes(display, Window(std::stoul(id)), &attributes);
            XCloseDisplay(display);
        }
        return {attributes.width, attributes.height};
    }
    // The pixels of a part of a window once it has drawn them: two looks a moment apart agree.
    std::vector<uint32_t> drawnPixels(const std::string& id, int x, int y, int width, int height) const {
        std::vector<uint32_t> last = pixels(id, x, y, width, height);
        waitUntil(
            [&] {
                std::vector<uint32_t> now = pixels(id, x, y, width, height);
                const bool same = now == last;
                last = std::move(now);
                return same;
            },
            20);
        return last;
    }
    // The pixels of a part of a window, row by row.
    std::vector<uint32_t> pixels(const std::string& id, int x, int y, int width, int height) const {
        std::vector<uint32_t> shown;
        Display* display = XOpenDisplay(m_xvfb.display().c_str());
        if (!display)
            return shown;
        if (XImage* image = XGetImage(display, Window(std::stoul(id)), x, y, unsigned(width), unsigned(height),
                                      AllPlanes, ZPixmap)) {
            for (int row = 0; row < height; ++row)
                for (int column = 0; column < width; ++column)
                    shown.push_back(uint32_t(XGetPixel(image, column, row)) & 0xFFFFFF);
            XDestroyImage(image);
        }
        XCloseDisplay(display);
        return shown;
    }
    // What the window manager would send when the user closes a window from its title bar.
    void closeWindow(const std::string& id) const {
        Display* display = XOpenDisplay(m_xvfb.display().c_str());
        if (!display)
            return;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = Window(std::stoul(id));
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
        XSync(display, False);
        XCloseDisplay(display);
    }
    // Edit > Preferences..., with Control held through both clicks when asked; the window that
    // opens.
    std::string choosePreferences(const std::string& mainWindow, bool control) const {
        if (control)
            xdotool("keydown ctrl");
        click(mainWindow, 58, 11);
        click(mainWindow, 114, 88);
        if (control)
            xdotool("keyup ctrl");
        return window(kPreferencesTitle);
    }
    KSmartPtr<KAppSettingsGeneric> settingsFile() const {
        KSmartPtr<KAppSettingsGeneric> file = kNew<KAppSettingsGeneric>();
        const std::string path = m_folder.path("home") + kDataFolder + "/appsettings.plist";
        file->loadFromFile(KString::stringWithUTF8String(path.c_str()).get());
        return file;
    }
    template <typename Check>
    static bool waitUntil(Check check, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!check()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return true;
    }

    TemporaryDirectory m_folder;
    XvfbServer m_xvfb;
};

}  // namespace

TEST_F(AdvancedPreferencesProgramTest, ControlChoosesTheAdvancedSettingsWhoseSwitchIsStoredAndApplied) {
    ProgramRun program(testpaths::velmoraExecutable(), {"--klog:stderr=debug"}, environment(),
                       m_folder.path("velmora.log"));
    const std::string mainWindow = window("Computer list$", 60);
    ASSERT_FALSE(mainWindow.empty()) << program.output().substr(0, 20000);

    // Without Control: the preferences with their tabs, a large window.
    std::string preferences = choosePreferences(mainWindow, false);
    ASSERT_FALSE(preferences.empty()) << program.output().substr(0, 20000);
    EXPECT_GT(size(preferences).second, 350) << "the preferences, not the advanced settings";
    closeWindow(preferences);
    ASSERT_TRUE(gone(kPreferencesTitle));

    // With Control: the advanced settings, 500 wide and low, the switch checked.
    std::string advanced = choosePreferences(mainWindow, true);
    ASSERT_FALSE(advanced.empty()) << program.output().substr(0, 20000);
    const std::pair<int, int> shape = size(advanced);
    EXPECT_GE(shape.first, 500);
    EXPECT_LT(shape.second, 300) << "the advanced settings, not the preferences";
    const std::vector<uint32_t> checked = drawnPixels(advanced, 20, 10, 24, 24);

    // Unchecked and OK: written at once; the automatic checks go on.
    const size_t stopped = countOf(program.output(), "setting autoCheck to 0.");
    click(advanced, 26, 21);
    EXPECT_TRUE(waitUntil([&] { return pixels(advanced, 20, 10, 24, 24) != checked; }, 10))
        << "the click reached the switch";
    click(advanced, shape.first - 219, shape.second - 24);
    ASSERT_TRUE(gone(kPreferencesTitle)) << "OK closes the window";
    EXPECT_TRUE(waitUntil(
        [&] {
            return KAppSettings::boolForKey(settingsFile().get(),
                                            KString::constantString("adv.disableCheckForUpdates").get());
        },
        10))
        << "\"adv.disableCheckForUpdates\" is not true in the file";
    EXPECT_EQ(stopped, countOf(program.output(), "setting autoCheck to 0.")) << program.output().substr(0, 20000);

    // The next opening shows the switch unchecked; Cancel keeps what is stored.
    advanced = choosePreferences(mainWindow, true);
    ASSERT_FALSE(advanced.empty());
    EXPECT_TRUE(pixels(advanced, 20, 10, 24, 24) != checked) << "shown unchecked";
    click(advanced, 26, 21);
    click(advanced, shape.first - 90, shape.second - 24);
    ASSERT_TRUE(gone(kPreferencesTitle)) << "Cancel closes the window";
    EXPECT_TRUE(
        KAppSettings::boolForKey(settingsFile().get(), KString::constantString("adv.disableCheckForUpdates").get()));

    closeWindow(mainWindow);
    EXPECT_EQ(program.wait(60), 0) << program.output().substr(0, 20000);
}

TEST_F(AdvancedPreferencesProgramTest, EditSSHTunnelsOpensThePreferencesOnThatTab) {
    ProgramRun program(testpaths::velmoraExecutable(), {"--klog:stderr=debug"}, environment(),
                       m_folder.path("velmora.log"));
    const std::string mainWindow = window("Computer list$", 60);
    ASSERT_FALSE(mainWindow.empty()) << program.output().substr(0, 20000);

    // File > New connection > VNC..., its SSH tunnel page, and the selector's last row: with no
    // stored server it is None, a separator and "Edit SSH tunnels...".
    click(mainWindow, 20, 11);
    click(mainWindow, 86, 35);
    click(mainWindow, 300, 34);
    const std::string form = window("^New connection$");
    ASSERT_FALSE(form.empty()) << "no form";
    click(form, 61, 75);
    click(form, 492, 31);
    click(form, 436, 62);
    ASSERT_TRUE(program.waitForOutput("selection: Edit.", 10)) << program.output().substr(0, 20000);
    const std::string preferences = window(kPreferencesTitle);
    ASSERT_FALSE(preferences.empty()) << program.output().substr(0, 20000);

    // Opened on the SSH tunnels tab: clicking that tab's title changes nothing on the window.
    const std::pair<int, int> shape = size(preferences);
    const std::vector<uint32_t> opened = drawnPixels(preferences, 0, 0, shape.first, shape.second);
    click(preferences, 542, 25);
    EXPECT_TRUE(drawnPixels(preferences, 0, 0, shape.first, shape.second) == opened)
        << "not opened on the SSH tunnels tab";
    // The General tab's title does change it: the comparison sees the tabs.
    click(preferences, 40, 25);
    EXPECT_TRUE(waitUntil([&] { return pixels(preferences, 0, 0, shape.first, shape.second) != opened; }, 10));

    closeWindow(preferences);
    ASSERT_TRUE(gone(kPreferencesTitle));
    closeWindow(form);
    ASSERT_TRUE(gone("^New connection$"));
    closeWindow(mainWindow);
    EXPECT_EQ(program.wait(60), 0) << program.output().substr(0, 20000);
}

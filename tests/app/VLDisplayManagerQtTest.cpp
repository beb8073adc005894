// The program's display manager of the local monitors: registered for "VLDisplayManager", it
// gives the test display's one screen as the main display, and on an X server of two Xinerama
// heads (Xephyr in an Xvfb, read by the test tool displayprobe, a Qt client of that server) two
// displays side by side with their frames, physical sizes and the first head as the main display.
#include "AppTestEnvironment.h"
#include "ProgramRun.h"
#include "TestSkips.h"
#include "XvfbServer.h"

#include "connection/VLDisplayInfo.h"
#include "core/KArray.h"
#include "shell/VLDisplayManagerQt.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string displayProbePath() {
    char path[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string self = n > 0 ? std::string(path, size_t(n)) : std::string();
    return self.substr(0, self.rfind('/') + 1) + "displayprobe";
}

// The probe's display lines on `display`, without their leading "display ".
std::vector<std::string> probeDisplays(const std::string& display, std::string* output) {
    const std::string log = "/tmp/velmora-displayprobe-" + std::to_string(getpid()) + ".log";
    std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "DISPLAY=" + display, "LANG=C",
                                            "QT_QPA_PLATFORM=xcb"};
    for (const std::string& entry : childSanitizerEnvironment())
        environment.push_back(entry);
    ProgramRun probe(displayProbePath(), {}, environment, log);
    const int status = probe.wait(30);
    *output = probe.output();
    unlink(log.c_str());
    std::vector<std::string> lines;
    if (status != 0)
        return lines;
    std::istringstream text(*output);
    for (std::string line; std::getline(text, line);)
        if (line.rfind("display ", 0) == 0)
            lines.push_back(line.substr(8));
    return lines;
}

}  // namespace

TEST(VLDisplayManagerQt, TheRegisteredManagerGivesTheScreensOfTheDisplay) {
    KSmartPtr<VLDisplayManager> manager = VLDisplayManager::sharedManager();
    ASSERT_TRUE(manager);
    ASSERT_NE(kQueryClass<VLDisplayManagerQt>(manager), nullptr);
    KSmartPtr<VLDisplayConfig> config = manager->config();
    ASSERT_TRUE(config);
    const QList<QScreen*> screens = QGuiApplication::screens();
    KSmartPtr<KMutableArray> displays = config->displays();
    ASSERT_EQ(displays->count(), uint64_t(screens.size()));
    for (int i = 0; i < screens.size(); ++i) {
        SCOPED_TRACE(i);
        VLDisplayInfo* display = kQueryClass<VLDisplayInfo>(displays->objectPointerAtIndex(uint64_t(i)));
        ASSERT_NE(display, nullptr);
        const QRect geometry = screens[i]->geometry();
        EXPECT_EQ(display->physicalRect(), (KIntRect{geometry.x(), geometry.y(), geometry.width(), geometry.height()}));
        EXPECT_EQ(display->millimetreSize().width, qRound(screens[i]->physicalSize().width()));
        EXPECT_GT(display->millimetreSize().width, 0);
        ASSERT_TRUE(display->currentMode());
        EXPECT_EQ(display->currentMode()->physicalSize.width, geometry.width());
        if (screens[i] == QGuiApplication::primaryScreen()) {
            EXPECT_EQ(config->mainDisplayID, display->displayID());
        }
    }
    // Read again on every request: the configuration is a new one each time.
    EXPECT_NE(manager->config().get(), config.get());
}

TEST(VLDisplayManagerQt, XineramaHeadsAreDisplaysSideBySideWithTheFirstAsMain) {
    struct Case {
        const char* name;
        std::vector<std::string> heads;  // none: a plain Xvfb of one wide screen
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"two heads",
         {"1280x1024", "1280x1024"},
         {"0 x=0 y=0 width=1280 height=1024 main=1", "1 x=1280 y=0 width=1280 height=1024 main=0"}},
        {"heads of two sizes",
         {"1024x768", "800x600"},
         {"0 x=0 y=0 width=1024 height=768 main=1", "1 x=1024 y=0 width=800 height=600 main=0"}},
        {"one wide screen", {}, {"0 x=0 y=0 width=2560 height=1024 main=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XvfbServer host;
        XvfbServer heads;
        std::string why;
        if (!host.start(&why, c.heads.empty() ? "2560x1024x24" : "2600x1100x24"))
            SKIP_OR_FAIL_IN_CI() << why;
        if (!c.heads.empty() && !heads.startXineramaHeads(&why, host.display(), c.heads))
            SKIP_OR_FAIL_IN_CI() << why;
        std::string output;
        const std::vector<std::string> lines =
            probeDisplays(c.heads.empty() ? host.display() : heads.display(), &output);
        ASSERT_EQ(lines.size(), c.expected.size()) << output;
        for (size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(i);
            std::istringstream fields(lines[i]);
            std::string id, x, y, width, height, points, mm, scale, main;
            fields >> id >> x >> y >> width >> height >> points >> mm >> scale >> main;
            EXPECT_EQ(id + " " + x + " " + y + " " + width + " " + height + " " + main, c.expected[i]) << output;
            // The X servers give every head a size in millimetres from their resolution.
            EXPECT_EQ(mm.rfind("mm=", 0), 0u) << output;
            EXPECT_NE(mm, "mm=0x0") << output;
            EXPECT_EQ(scale, "scale=1.00") << output;
        }
    }
}

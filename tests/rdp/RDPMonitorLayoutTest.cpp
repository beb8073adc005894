// The local monitors as the server is given them: the display control layout entries and the
// connect data's monitors placed relative to the main display (the protocols' origin), and each
// monitor's part of the frame buffer relative to the monitors' bounding rectangle.
#include "RDPMonitorLayout.h"
#include "MonitorTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace monitortest;

namespace {

struct MonitorExpected {
    uint32_t flags;
    int32_t left, top;
    uint32_t width, height, physicalWidth, physicalHeight;
    KIntRect part;
};

}  // namespace

TEST(RDPMonitorLayout, MonitorsArePlacedFromTheMainDisplayAndPartsFromTheDesktopsCorner) {
    struct Case {
        const char* name;
        KSmartPtr<VLDisplayConfig> config;
        KIntSize desktop;
        std::vector<MonitorExpected> monitors;
    };
    const Case cases[] = {
        {"main display on the left",
         twoMonitors(),
         {2560, 1024},
         {{1, 0, 0, 1280, 1024, 338, 270, {0, 0, 1280, 1024}},
          {0, 1280, 0, 1280, 1024, 376, 301, {1280, 0, 1280, 1024}}}},
        {"main display on the right, the other lower",
         displayConfig({{1, {0, 200, 1024, 768}, {0, 0}}, {2, {1024, 0, 1920, 1080}, {527, 296}}}, 2),
         {2944, 1080},
         {{0, -1024, 200, 1024, 768, 0, 0, {0, 200, 1024, 768}},
          {1, 0, 0, 1920, 1080, 527, 296, {1024, 0, 1920, 1080}}}},
        {"an unknown main display id: the first display",
         displayConfig({{3, {0, 0, 800, 600}, {0, 0}}, {4, {800, 0, 800, 600}, {0, 0}}}, 99),
         {1600, 600},
         {{1, 0, 0, 800, 600, 0, 0, {0, 0, 800, 600}}, {0, 800, 0, 800, 600, 0, 0, {800, 0, 800, 600}}}},
        {"a display without an area is left out",
         displayConfig({{3, {0, 0, 0, 0}, {0, 0}}, {4, {0, 0, 800, 600}, {200, 150}}}, 3),
         {800, 600},
         {{1, 0, 0, 800, 600, 200, 150, {0, 0, 800, 600}}}},
        {"no displays", kNew<VLDisplayConfig>(), {0, 0}, {}},
        {"no configuration", nullptr, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RDPMonitorLayout layout = RDPMonitorLayout::ofConfiguration(c.config.get(), 150, 100);
        EXPECT_EQ(layout.desktop.width, c.desktop.width);
        EXPECT_EQ(layout.desktop.height, c.desktop.height);
        ASSERT_EQ(layout.layout.size(), c.monitors.size());
        ASSERT_EQ(layout.monitors.size(), c.monitors.size());
        ASSERT_EQ(layout.parts.size(), c.monitors.size());
        EXPECT_EQ(layout.empty(), c.monitors.empty());
        for (size_t i = 0; i < c.monitors.size(); ++i) {
            SCOPED_TRACE(i);
            const MonitorExpected& e = c.monitors[i];
            const RDPDispMonitor& m = layout.layout[i];
            EXPECT_EQ(m.flags, e.flags);
            EXPECT_EQ(int32_t(m.left), e.left);
            EXPECT_EQ(int32_t(m.top), e.top);
            EXPECT_EQ(m.width, e.width);
            EXPECT_EQ(m.height, e.height);
            EXPECT_EQ(m.physicalWidth, e.physicalWidth);
            EXPECT_EQ(m.physicalHeight, e.physicalHeight);
            EXPECT_EQ(m.orientation, 0u);
            EXPECT_EQ(m.desktopScaleFactor, 150u);
            EXPECT_EQ(m.deviceScaleFactor, 100u);
            const rdpMonitorDef& d = layout.monitors[i];
            EXPECT_EQ(d.left, e.left);
            EXPECT_EQ(d.top, e.top);
            EXPECT_EQ(d.right, e.left + int32_t(e.width) - 1);
            EXPECT_EQ(d.bottom, e.top + int32_t(e.height) - 1);
            EXPECT_EQ(d.primary, e.flags == 1);
            EXPECT_EQ(layout.parts[i], e.part);
        }
    }
}

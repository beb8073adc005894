#include "RDPDispPlugin.h"
#include "DynVCTestSupport.h"
#include "HexBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dynvctest;
using channeltest::LogCapture;

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t u32At(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

RDPDispMonitor monitor(uint32_t width, uint32_t height) {
    return RDPDispMonitor{1, 0, 0, width, height, width, height, 0, 100, 100};
}

// The display control plugin behind "drdynvc", its channel opened by the server as id 5.
struct DispSession {
    KSmartPtr<RDPDispPlugin> plugin = kNew<RDPDispPlugin>();
    DynVCFixture fx{{plugin.get()}};
    void open() {
        fx.receive(createRequest(5, RDPDispPlugin::kChannelName));
        ASSERT_EQ(fx.sent(), std::vector<Bytes>{hexBytes("10 05 00 00 00 00")});
    }
    // The layout PDUs the client sent, without their drdynvc DATA header.
    std::vector<Bytes> layouts() {
        std::vector<Bytes> out;
        for (const Bytes& pdu : fx.sent()) {
            EXPECT_EQ(pdu[0], 0x30);
            out.emplace_back(pdu.begin() + 2, pdu.end());
        }
        return out;
    }
};

}  // namespace

TEST(RDPDispPlugin, LayoutsAreBroughtIntoTheProtocolsBounds) {
    struct Case {
        const char* name;
        uint32_t width, height;
        uint32_t sentWidth, sentHeight;
    };
    const Case cases[] = {
        {"odd width loses its lowest bit", 1921, 1080, 1920, 1080},
        {"too small", 150, 100, 200, 200},
        {"too large", 10000, 9000, 8192, 8192},
        {"odd height kept", 1024, 767, 1024, 767},
    };
    for (const Case& c : cases) {
        DispSession s;
        s.open();
        RDPDispMonitor m = monitor(c.width, c.height);
        ASSERT_EQ(s.plugin->sendMonitorLayout(1, &m), 0) << c.name;
        const std::vector<Bytes> layouts = s.layouts();
        ASSERT_EQ(layouts.size(), 1u) << c.name;
        const Bytes& pdu = layouts[0];
        ASSERT_EQ(pdu.size(), 56u) << c.name;
        EXPECT_EQ(u32At(pdu, 0), 2u) << c.name;
        EXPECT_EQ(u32At(pdu, 4), 56u) << c.name;
        EXPECT_EQ(u32At(pdu, 8), 40u) << c.name;
        EXPECT_EQ(u32At(pdu, 12), 1u) << c.name;
        EXPECT_EQ(u32At(pdu, 16), 1u) << c.name;           // primary
        EXPECT_EQ(u32At(pdu, 28), c.sentWidth) << c.name;  // Width
        EXPECT_EQ(u32At(pdu, 32), c.sentHeight) << c.name;
        EXPECT_EQ(u32At(pdu, 36), c.width) << c.name;  // PhysicalWidth unchanged
        EXPECT_EQ(u32At(pdu, 48), 100u) << c.name;
    }
}

TEST(RDPDispPlugin, CapabilitiesLimitTheMonitorsAndRunTheObservers) {
    LogCapture log;
    DispSession s;
    int observed = 0;
    s.plugin->addCapsObserver([&] { ++observed; });
    EXPECT_EQ(s.plugin->maxNumMonitors(), 16u);
    s.open();
    // Type 3 is only logged.
    s.fx.receive(hexBytes("30 05  03 00 00 00 08 00 00 00"));
    EXPECT_EQ(log.count("RDPDisp: Type 3 not recognized!"), 1);
    EXPECT_EQ(observed, 0);
    // The capabilities, cut by the server into DATA_FIRST and DATA.
    s.fx.receive(hexBytes("20 05 14  05 00 00 00 14 00 00 00 02 00"));
    s.fx.receive(hexBytes("30 05  00 00 00 10 00 00 00 20 00 00"));
    EXPECT_EQ(observed, 1);
    EXPECT_EQ(s.plugin->maxNumMonitors(), 2u);
    EXPECT_EQ(s.plugin->maxMonitorAreaFactorA(), 0x1000u);
    EXPECT_EQ(s.plugin->maxMonitorAreaFactorB(), 0x2000u);

    RDPDispMonitor three[] = {monitor(800, 600), monitor(1024, 768), monitor(640, 480)};
    ASSERT_EQ(s.plugin->sendMonitorLayout(3, three), 0);
    const std::vector<Bytes> layouts = s.layouts();
    ASSERT_EQ(layouts.size(), 1u);
    EXPECT_EQ(layouts[0].size(), 96u);
    EXPECT_EQ(u32At(layouts[0], 4), 96u);
    EXPECT_EQ(u32At(layouts[0], 12), 2u);
    EXPECT_EQ(u32At(layouts[0], 56 + 12), 1024u);
}

TEST(RDPDispPlugin, ShortPDUsAreLoggedAndNothingChanges) {
    LogCapture log;
    DispSession s;
    int observed = 0;
    s.plugin->addCapsObserver([&] { ++observed; });
    s.open();
    s.fx.receive(hexBytes("30 05  05 00 00 00 14"));
    s.fx.receive(hexBytes("30 05  05 00 00 00 14 00 00 00 02 00 00 00 10 00"));
    EXPECT_EQ(log.count("RDPDisp: not enought remaining data"), 2);
    EXPECT_EQ(observed, 0);
    EXPECT_EQ(s.plugin->maxNumMonitors(), 16u);
    // The short header answers 13, which the session records.
    EXPECT_EQ(s.fx.f.instance->lastError(), 13);
    EXPECT_TRUE(s.fx.sent().empty());
}

TEST(RDPDispPlugin, NoLayoutWithoutAnOpenChannel) {
    DispSession s;
    RDPDispMonitor m = monitor(800, 600);
    EXPECT_EQ(s.plugin->sendMonitorLayout(1, &m), -1);
    EXPECT_TRUE(s.fx.sent().empty());
    s.open();
    s.fx.receive(hexBytes("40 05"));
    EXPECT_EQ(s.plugin->sendMonitorLayout(1, &m), -1);
    EXPECT_TRUE(s.fx.sent().empty());
}

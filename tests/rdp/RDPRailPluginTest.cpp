// The "rail" channel against a captured channel manager: the handshake, the system parameters
// and the execute request, the server PDUs that become events, and the window requests.
#include "RDPRailPlugin.h"
#include "ChannelTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace channeltest;

namespace {

constexpr uint32_t kWhole = 0x03;  // first and last chunk

std::string le16(uint32_t v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; }
std::string le32(uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }
uint32_t at16(const std::string& s, size_t i) { return uint8_t(s[i]) | (uint32_t(uint8_t(s[i + 1])) << 8); }
uint32_t at32(const std::string& s, size_t i) { return at16(s, i) | (at16(s, i + 2) << 16); }

std::string pdu(uint16_t type, const std::string& body) { return le16(type) + le16(uint32_t(4 + body.size())) + body; }

class RailPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings = fixture.instance->settings();
        settings->remoteApplicationMode = true;
        plugin = kNew<railPlugin>(settings);
        fixture.manager->loadPlugin(plugin.get(), settings);
        fixture.connect();
    }

    void send(const std::string& bytes) { fixture.chunk("rail", bytes, kWhole, bytes.size()); }

    std::vector<std::string> sent() {
        fixture.manager->check(fixture.instance.get());
        std::vector<std::string> out;
        for (const SentMessage& m : fixture.sent())
            if (m.channelId == fixture.channelId("rail"))
                out.push_back(m.bytes);
        return out;
    }

    std::vector<ChannelEvent*> events() {
        std::vector<ChannelEvent*> out;
        while (ChannelEvent* event = fixture.manager->popEvent())
            out.push_back(event);
        return out;
    }

    void freeAll(std::vector<ChannelEvent*>& list) {
        for (ChannelEvent* event : list)
            channel_event_free(event);
        list.clear();
    }

    // The handshake and the session's answer with the given parameters; what was sent after
    // the handshake's two PDUs.
    std::vector<std::string> execute(const std::string& program, uint32_t mask = 0x9F) {
        settings->remoteApplicationProgram = program;
        send(pdu(0x0005, le32(9600)));
        std::vector<ChannelEvent*> got = events();
        EXPECT_EQ(got.size(), 1u);
        RailEventRecord answer = *rail_event_record(got[0]);
        freeAll(got);
        answer.sysParams.mask = mask;
        fixture.manager->sendEvent(rail_event_new(kRailEventClientSysParams, answer));
        std::vector<std::string> all = sent();
        return std::vector<std::string>(all.begin() + 2, all.end());
    }

    LogCapture log;
    ManagerFixture fixture;
    rdpSettings* settings = nullptr;
    KSmartPtr<railPlugin> plugin;
};

TEST_F(RailPluginTest, HandshakeAnswersWithBuildAndStatusAndAsksForSystemParameters) {
    send(pdu(0x0005, le32(9600)));
    const std::vector<std::string> out = sent();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], pdu(0x0005, le32(7600)));
    EXPECT_EQ(out[1], pdu(0x000B, le32(0x11)));
    std::vector<ChannelEvent*> got = events();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->eventClass, kChannelEventClassRail);
    EXPECT_EQ(got[0]->eventType, kRailEventGetSysParams);
    const RailSystemParams& params = rail_event_record(got[0])->sysParams;
    EXPECT_EQ(params.mask, 0x9Fu);
    EXPECT_EQ(params.highContrastFlags, 0x7Eu);
    EXPECT_EQ(params.workArea.right, 1024);
    EXPECT_EQ(params.workArea.bottom, 768);
    EXPECT_EQ(plugin->orders()->serverBuildNumber(), 9600u);
    EXPECT_FALSE(plugin->handshakeEx());
    freeAll(got);
    EXPECT_EQ(sent().size(), 2u);  // nothing more until the session answers

    send(pdu(0x0013, le32(9700) + le32(1)));
    EXPECT_TRUE(plugin->handshakeEx());
    EXPECT_EQ(sent().size(), 4u);
    got = events();
    EXPECT_EQ(got.size(), 1u);
    freeAll(got);
}

TEST_F(RailPluginTest, SystemParametersGoInTheirOrderThenTheExecuteRequest) {
    const std::vector<std::string> out = execute("abc");
    ASSERT_EQ(out.size(), 7u);
    const uint32_t expected[] = {0x0043, 0x0021, 0x0045, 0x0025, 0x100B, 0x002F};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(at16(out[i], 0), 0x0003u) << i;
        EXPECT_EQ(at16(out[i], 2), out[i].size()) << i;
        EXPECT_EQ(at32(out[i], 4), expected[i]) << i;
    }
    // High contrast: flags, the scheme's length + 2, then the empty scheme.
    EXPECT_EQ(out[0].substr(8), le32(0x7E) + le32(2) + le16(0));
    // The work area is the session's desktop: four 16-bit values.
    EXPECT_EQ(out[5].size(), 16u);
    const std::string& exec = out[6];
    EXPECT_EQ(at16(exec, 0), 0x0001u);
    EXPECT_EQ(at16(exec, 4), 0x000Cu);  // expand arguments, a file
    EXPECT_EQ(at16(exec, 6), 8u);       // three characters and the NUL
    EXPECT_EQ(at16(exec, 8), 0u);
    EXPECT_EQ(at16(exec, 10), 0u);
    EXPECT_EQ(exec.substr(12), std::string("a\0b\0c\0\0\0", 8));
}

TEST_F(RailPluginTest, ExecuteFlagsFollowTheProgram) {
    const struct {
        const char* program;
        uint16_t flags;
    } cases[] = {{"||calc", 0x08},   {"C:\\app.exe", 0x0C},  {"x", 0x08},        {"", 0x08},
                 {"\xC3\xA9", 0x08}, {"\xE6\x97\xA5", 0x08}, {"\xC3\xA9x", 0x0C}};
    for (const auto& c : cases)
        EXPECT_EQ(rdpRailOrder::execFlagsForProgram(c.program), c.flags) << c.program;
    const std::vector<std::string> out = execute("||calc", 0x40);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(at32(out[0], 4), 0xF000u);  // the taskbar position alone
    EXPECT_EQ(at16(out[1], 4), 0x08u);
    EXPECT_EQ(at16(out[1], 6), 14u);
}

TEST_F(RailPluginTest, ServerPDUsBecomeEventsAndShortOnesAreDropped) {
    const struct {
        std::string bytes;
        int type;  // 0: no event
    } cases[] = {
        {pdu(0x0003, le32(0x77) + "\x01"), kRailEventServerSysParam},
        {pdu(0x0003, le32(0x77)), 0},
        {pdu(0x0009, le32(7) + le16(1) + le16(9) + le16(10) + le16(20)), kRailEventLocalMoveSize},
        {pdu(0x0009, le32(7) + le16(1) + le16(9) + le16(10)), 0},
        {pdu(0x000A, le32(7) + std::string(16, '\x01')), kRailEventMinMaxInfo},
        {pdu(0x000D, le32(5)), kRailEventLangBarInfo},
        {pdu(0x000F, le32(7) + std::string(512, 'a')), kRailEventAppIdResponse},
        {pdu(0x000F, le32(7) + std::string(511, 'a')), 0},
        {pdu(0x0080, le16(0) + le16(3) + le32(0xC0000001) + le16(0) + le16(4) + std::string("a\0b\0", 4)),
         kRailEventExecResult},
        {pdu(0x0080, le16(0) + le16(3) + le32(0xC0000001) + le16(0) + le16(40) + std::string("a\0b\0", 4)), 0},
        {pdu(0x0080, le16(0) + le16(3)), 0},
        {pdu(0x0042, le32(1)), 0},
        {std::string("\x05\x00", 2), 0},
    };
    for (const auto& c : cases) {
        send(c.bytes);
        std::vector<ChannelEvent*> got = events();
        if (c.type == 0) {
            EXPECT_TRUE(got.empty()) << at16(c.bytes, 0) << " of " << c.bytes.size();
        } else {
            ASSERT_EQ(got.size(), 1u) << at16(c.bytes, 0);
            EXPECT_EQ(got[0]->eventType, c.type);
        }
        freeAll(got);
    }
    EXPECT_TRUE(sent().empty());  // nothing is answered
    EXPECT_TRUE(plugin->orders()->systemParams().screenSaverSecure);

    send(pdu(0x0080, le16(0) + le16(5) + le32(0xC0000034) + le16(0) + le16(4) + std::string("a\0b\0", 4)));
    std::vector<ChannelEvent*> got = events();
    ASSERT_EQ(got.size(), 1u);
    const RailEventRecord* record = rail_event_record(got[0]);
    EXPECT_EQ(record->execResult, 5u);
    EXPECT_EQ(record->rawResult, 0xC0000034u);
    EXPECT_EQ(record->exeOrFile, std::vector<uint8_t>({'a', 0, 'b', 0}));
    freeAll(got);
}

TEST_F(RailPluginTest, WindowRequestsOfTheSessionBecomePDUs) {
    RailEventRecord r;
    r.windowId = 0x42;
    r.enabled = true;
    r.rect = {10, 20, 310, 220};
    r.command = kRailSCClose;
    r.notifyIconId = 3;
    r.message = 0x0201;
    r.languageBarStatus = 9;
    const struct {
        uint16_t event;
        std::string expected;
    } cases[] = {
        {kRailEventActivate, pdu(0x0002, le32(0x42) + "\x01")},
        {kRailEventSysMenu, pdu(0x000C, le32(0x42) + le16(10) + le16(20))},
        {kRailEventSysCommand, pdu(0x0004, le32(0x42) + le16(0xF060))},
        {kRailEventNotifyEvent, pdu(0x0006, le32(0x42) + le32(3) + le32(0x0201))},
        {kRailEventWindowMove, pdu(0x0008, le32(0x42) + le16(10) + le16(20) + le16(310) + le16(220))},
        {kRailEventAppIdRequest, pdu(0x000E, le32(0x42))},
        {kRailEventClientLangBarInfo, pdu(0x000D, le32(9))},
    };
    size_t count = 0;
    for (const auto& c : cases) {
        fixture.manager->sendEvent(rail_event_new(c.event, r));
        const std::vector<std::string> out = sent();
        ASSERT_EQ(out.size(), ++count) << c.event;
        EXPECT_EQ(out.back(), c.expected) << c.event;
    }
    fixture.manager->sendEvent(rail_event_new(kRailEventExecRemoteApp, r));
    EXPECT_EQ(sent().size(), count);
    EXPECT_EQ(log.count("RDPRailChannel: rail_recv_exec_remote_app_event"), 1);
    EXPECT_EQ(rail_event_new(17, r), nullptr);
}

}  // namespace

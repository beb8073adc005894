/*
 * Feeds raw dynamic channel PDUs, spelled in hex, to a client-side channel manager and checks
 * three outputs: the PDUs it sends back, the events a recording plugin saw, and the log and last
 * error. A test normally builds a session, opens a channel by name with a create request, then
 * sends data or close PDUs under that channel's id. Reading the sent PDUs also removes them, so
 * each read covers what was sent since the one before; some reads exist just to discard earlier
 * traffic.
 */
#include "DynVCTestSupport.h"
#include "HexBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace dynvctest;
using channeltest::LogCapture;

namespace {

using Bytes = std::vector<uint8_t>;

// The plugin is declared before the fixture because the fixture's initializer takes its pointer.
// Destruction runs the other way, so the plugin outlives the fixture.
struct Session {
    KSmartPtr<RecordingDynPlugin> plugin = kNew<RecordingDynPlugin>("TEST_CHANNEL");
    DynVCFixture fx{{plugin.get()}};
};

}  // namespace

TEST(RDPDynVC, CapabilitiesAreAnsweredWithTheServersVersion) {
    struct Case {
        const char* name;
        const char* request;
        const char* response;
        uint16_t charge3;
    };
    // The charges are four little-endian 16-bit values after the version, so priorityCharge(3) is
    // the last pair: 44 00 gives 0x44. The response carries just the header, a pad byte and the
    // version.
    const Case cases[] = {
        {"version 1, no charges read", "50 00 01 00", "50 00 01 00", 0},
        {"version 2 with charges", "50 00 02 00 11 00 22 00 33 00 44 00", "50 00 02 00", 0x44},
        {"version 3 with charges", "50 00 03 00 01 00 02 00 03 00 04 00", "50 00 03 00", 4},
    };
    for (const Case& c : cases) {
        Session s;
        // Discards what the session sent while it was being set up, so that the comparison below
        // sees the response alone.
        s.fx.sent();
        s.fx.receive(hexBytes(c.request));
        EXPECT_EQ(s.fx.sent(), std::vector<Bytes>{hexBytes(c.response)}) << c.name;
        EXPECT_EQ(s.fx.channel()->priorityCharge(3), c.charge3) << c.name;
        EXPECT_EQ(s.fx.f.instance->lastError(), 0) << c.name;
    }
}

TEST(RDPDynVC, CreateRequestsOpenListenedChannelsAndRefuseOthers) {
    Session s;
    EXPECT_EQ(s.plugin->events, std::vector<std::string>{"initialize"});
    s.fx.receive(createRequest(3, "TEST_CHANNEL"));
    EXPECT_EQ(s.fx.sent(), std::vector<Bytes>{hexBytes("10 03 00 00 00 00")});
    EXPECT_EQ(s.plugin->events, (std::vector<std::string>{"initialize", "new", "open:3"}));

    s.fx.receive(createRequest(4, "NOBODY"));
    EXPECT_EQ(s.fx.sent(), std::vector<Bytes>{hexBytes("10 04 ff ff ff ff")});
    // Still three events: a name without a listener is refused before the plugin hears of it.
    EXPECT_EQ(s.plugin->events.size(), 3u);

    // A plugin that refuses: status -1, nothing opened.
    s.plugin->accepting = false;
    s.fx.receive(createRequest(5, "TEST_CHANNEL"));
    EXPECT_EQ(s.fx.sent(), std::vector<Bytes>{hexBytes("10 05 ff ff ff ff")});
    // The plugin was asked, hence "new", but no "open:5" follows its refusal.
    EXPECT_EQ(s.plugin->events.back(), "new");
}

TEST(RDPDynVC, ChannelIdsKeepTheRequestsFieldSize) {
    struct Case {
        const char* request;
        const char* response;
        uint32_t id;
    };
    // The low two bits of the header give the id's width, and the id is little-endian: 11 34 12 is
    // a two-byte id, 0x1234. The response repeats header and id, then adds a four-byte status of
    // 0.
    const Case cases[] = {
        {"11 34 12", "11 34 12 00 00 00 00", 0x1234},
        {"12 78 56 34 12", "12 78 56 34 12 00 00 00 00", 0x12345678},
        // A size code of 3 also means four bytes; the response copies it.
        {"13 01 00 00 00", "13 01 00 00 00 00 00 00 00", 1},
    };
    for (const Case& c : cases) {
        Session s;
        Bytes request = hexBytes(c.request);
        const std::string name = "TEST_CHANNEL";
        request.insert(request.end(), name.begin(), name.end());
        request.push_back(0);
        s.fx.receive(request);
        EXPECT_EQ(s.fx.sent(), std::vector<Bytes>{hexBytes(c.response)}) << c.request;
        // The event spells the id in decimal, so 0x1234 is expected as "open:4660".
        EXPECT_EQ(s.plugin->events.back(), "open:" + std::to_string(c.id)) << c.request;
    }
}

TEST(RDPDynVC, FragmentedMessagesAreReassembled) {
    LogCapture log;
    Session s;
    s.fx.receive(createRequest(7, "TEST_CHANNEL"));
    s.plugin->events.clear();

    // With no DATA_FIRST before it, a DATA PDU is a complete message and is delivered at once.
    s.fx.receive(dataPDU(7, "whole"));
    // DATA_FIRST announcing 3000 bytes (Sp 1: two-byte length), then two DATA chunks.
    const std::string message = [] {
        std::string m(3000, '\0');
        for (size_t i = 0; i < m.size(); ++i)
            m[i] = char('a' + i % 26);
        return m;
    }();
    // 0x24 is command 2 with length code 1 and id code 0; b8 0b is 0x0BB8, or 3000. The chunks
    // then carry 1000, 1500 and 500 bytes.
    Bytes first = hexBytes("24 07 b8 0b");
    first.insert(first.end(), message.begin(), message.begin() + 1000);
    s.fx.receive(first);
    s.fx.receive(dataPDU(7, message.substr(1000, 1500)));
    // 2500 of the 3000 bytes are in, so the plugin has seen nothing of this message yet.
    EXPECT_EQ(s.plugin->events, std::vector<std::string>{"data:whole"});
    s.fx.receive(dataPDU(7, message.substr(2500)));
    EXPECT_EQ(s.plugin->events, (std::vector<std::string>{"data:whole", "data:" + message}));

    // A chunk that would pass the announced length drops the message.
    s.fx.receive(hexBytes("20 07 0a 30 31 32 33 34"));
    // The DATA_FIRST above announced 0x0a = 10 bytes and brought five. These six would make 11, so
    // neither part is delivered.
    s.fx.receive(dataPDU(7, "567890"));
    EXPECT_EQ(log.count("RDPDVCMan: data exceeding declared length!"), 1);
    EXPECT_EQ(s.plugin->events.size(), 2u);
    EXPECT_EQ(s.fx.f.instance->lastError(), 1);
    // The next message is whole again.
    s.fx.receive(dataPDU(7, "after"));
    EXPECT_EQ(s.plugin->events.back(), "data:after");
}

TEST(RDPDynVC, CloseRequestClosesOnceAndLaterDataIsNotFound) {
    LogCapture log;
    Session s;
    s.fx.receive(createRequest(9, "TEST_CHANNEL"));
    s.fx.sent();
    VLWTSVirtualChannel* channel = s.plugin->channel;
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(s.fx.channel()->manager()->FindChannelById(9).get(), channel);
    s.fx.receive(hexBytes("40 09"));
    EXPECT_EQ(s.plugin->events.back(), "close");
    EXPECT_EQ(s.fx.channel()->manager()->FindChannelById(9), nullptr);
    // The close request gets no reply.
    EXPECT_TRUE(s.fx.sent().empty());
    s.fx.receive(dataPDU(9, "late"));
    s.fx.receive(hexBytes("40 09"));
    // One line for the late data and one for the repeated close.
    EXPECT_EQ(log.count("RDPDVCMan: ChannelId 9 not found!"), 2);
    EXPECT_EQ(std::count(s.plugin->events.begin(), s.plugin->events.end(), "close"), 1);
}

TEST(RDPDynVC, ShortPDUsAreDroppedWithALogLine) {
    struct Case {
        const char* name;
        const char* pdu;
        const char* line;
    };
    // Each PDU ends inside a field that its header promises. 28 asks for a four-byte length but
    // two bytes follow the id; 41 asks for a two-byte id but one byte is there. The "2 bytes" in
    // the capabilities line leave out the header byte.
    const Case cases[] = {
        {"empty", "", "RDPDynVC: empty drdynvc PDU dropped"},
        {"capabilities without version", "50 00 01", "RDPDynVC: short capabilities request dropped (2 bytes)"},
        {"version 2 without charges", "50 00 02 00 01 00",
         "RDPDynVC: capabilities request without its priority charges dropped"},
        {"create without id", "11 07", "RDPDynVC: short create request dropped"},
        {"create without NUL", "10 07 54 45 53 54",
         "RDPDynVC: create request for channel 7 without a terminated name dropped"},
        {"data first without length", "28 07 00 01", "RDPDynVC: short DATA_FIRST dropped"},
        {"data without id", "32 07 00", "RDPDynVC: short DATA dropped"},
        {"close without id", "41 07", "RDPDynVC: short CLOSE_REQUEST dropped"},
    };
    // A new log and session per case tie the log count and the error to one PDU. Channel 7 is
    // open, so data that was not dropped would show up as a plugin event.
    for (const Case& c : cases) {
        LogCapture log;
        Session s;
        s.fx.receive(createRequest(7, "TEST_CHANNEL"));
        s.fx.sent();
        s.plugin->events.clear();
        s.fx.receive(hexBytes(c.pdu));
        EXPECT_EQ(log.count(c.line), 1) << c.name;
        EXPECT_TRUE(s.fx.sent().empty()) << c.name;
        EXPECT_TRUE(s.plugin->events.empty()) << c.name;
        EXPECT_NE(s.fx.f.instance->lastError(), 0) << c.name;
    }
}

TEST(RDPDynVC, OutboundMessagesAreCutIntoPDUsOfAtMost1600Bytes) {
    struct Case {
        const char* name;
        uint32_t id;
        size_t size;
        // Left empty, the exact sizes are not compared; the size limit and the reassembly below
        // still apply.
        std::vector<size_t> pduSizes;
        std::vector<uint8_t> headers;
    };
    // A lone DATA carries up to 1600 message bytes, plus header and id: 1602. With 1601 bytes the
    // DATA_FIRST is 1600 in total, of which 4 are header, id and length, so it takes 1596; the
    // remaining 5 make a DATA of 7.
    const Case cases[] = {
        {"1600 bytes: one DATA", 3, 1600, {1602}, {0x30}},
        {"1601 bytes: DATA_FIRST and one DATA", 3, 1601, {1600, 7}, {0x24, 0x30}},
        {"two-byte id", 0x1234, 10, {13}, {0x31}},
        {"four-byte id, four-byte length", 0x10000, 70000, {}, {0x2a}},
    };
    for (const Case& c : cases) {
        Session s;
        Bytes request{uint8_t(0x10 | RDPDynVC::sizeCodeOf(c.id))};
        // The id goes out low byte first, in as many bytes as the size code in the header says: 1,
        // 2 or 4.
        for (size_t i = 0; i < (c.id > 0xFFFF ? 4u : c.id > 0xFF ? 2u : 1u); ++i)
            request.push_back(uint8_t(c.id >> (8 * i)));
        const std::string name = "TEST_CHANNEL";
        request.insert(request.end(), name.begin(), name.end());
        request.push_back(0);
        s.fx.receive(request);
        s.fx.sent();
        std::string message(c.size, '\0');
        for (size_t i = 0; i < message.size(); ++i)
            message[i] = char(i * 7);
        ASSERT_EQ(s.plugin->channel->Write(uint32_t(message.size()), reinterpret_cast<const uint8_t*>(message.data())),
                  0)
            << c.name;
        const std::vector<Bytes> pdus = s.fx.sent();
        ASSERT_FALSE(pdus.empty()) << c.name;
        if (!c.pduSizes.empty()) {
            std::vector<size_t> sizes;
            for (const Bytes& pdu : pdus)
                sizes.push_back(pdu.size());
            EXPECT_EQ(sizes, c.pduSizes) << c.name;
        }
        for (size_t i = 0; i < c.headers.size(); ++i)
            EXPECT_EQ(pdus[i][0], c.headers[i]) << c.name;
        // The server's view: reassemble and compare.
        std::string got;
        for (const Bytes& pdu : pdus) {
            // 1600 message bytes, the header byte and the widest id.
            EXPECT_LE(pdu.size(), 1600u + 1 + 4) << c.name;
            const uint8_t header = pdu[0];
            // Skips the header and the id, whose size codes 0, 1 and 2 mean 1, 2 and 4 bytes. A
            // DATA_FIRST (command 2) also has a length field, sized the same way by bits 2 and 3.
            size_t at = 1 + (size_t(1) << (header & 3));
            if ((header >> 4) == 2)
                at += size_t(1) << ((header >> 2) & 3);
            got.append(pdu.begin() + long(at), pdu.end());
        }
        EXPECT_EQ(got, message) << c.name;
    }
}

TEST(RDPDynVC, ManagerEndClosesChannelsThenTerminatesPlugins) {
    KSmartPtr<RecordingDynPlugin> plugin = kNew<RecordingDynPlugin>("TEST_CHANNEL");
    // Declared outside the block so that the channel is still referenced after the fixture is
    // gone.
    KSmartPtr<VLWTSVirtualChannel> kept;
    {
        DynVCFixture fx{{plugin.get()}};
        fx.receive(createRequest(2, "TEST_CHANNEL"));
        kept = plugin->channel;
        fx.f.close();
        EXPECT_EQ(plugin->events, (std::vector<std::string>{"initialize", "new", "open:2", "close", "terminated"}));
    }
    // A plugin that kept its channel writes into nothing.
    const uint8_t byte = 1;
    EXPECT_EQ(kept->Write(1, &byte), 1);
}

TEST(RDPDynVC, WritesFromAnotherThreadEndCleanlyWhenTheServerCloses) {
    Session s;
    s.fx.receive(createRequest(4, "TEST_CHANNEL"));
    // This reference keeps the channel object alive for the writer thread after the server has
    // closed it.
    KSmartPtr<VLWTSVirtualChannel> channel = s.plugin->channel;
    ASSERT_TRUE(channel);
    std::atomic<bool> stop{false};
    std::atomic<int> accepted{0};
    std::atomic<int> refused{0};
    std::thread writer([&] {
        const std::string message(3000, 'w');
        while (!stop) {
            if (channel->Write(uint32_t(message.size()), reinterpret_cast<const uint8_t*>(message.data())) == 0)
                ++accepted;
            else
                ++refused;
        }
    });
    // Waits for 50 accepted writes so that the close request arrives while the writer is busy.
    while (accepted < 50)
        std::this_thread::yield();
    s.fx.sent();
    s.fx.receive(hexBytes("40 04"));
    const int refusedAfterClose = refused;
    // The writer has to meet 50 more refusals on the closed channel before the session itself is
    // closed, which again happens under running writes.
    while (refused < refusedAfterClose + 50)
        std::this_thread::yield();
    s.fx.f.close();
    stop = true;
    // The thread uses this function's locals by reference, so it must have ended before they go,
    // and destroying a joinable std::thread would terminate the program.
    writer.join();
    EXPECT_GE(accepted.load(), 50);
}

TEST(RDPDynVC, CompressedDataIsDecompressedWithTheChannelsHistory) {
    LogCapture log;
    Session s;
    s.fx.receive(createRequest(3, "TEST_CHANNEL"));
    s.plugin->events.clear();
    // The DATA_FIRST_COMPRESSED sample of the protocol document: 3195 bytes announced, its
    // block a literal "q" and a match of 1594 bytes at distance 1.
    s.fx.receive(hexBytes("64 03 7b 0c e0 26 38 c4 3f f4 74 01"));
    // 1 + 1594 = 1595 of the announced 0x0c7b = 3195 bytes are there, so the message waits for the
    // other 1600.
    EXPECT_TRUE(s.plugin->events.empty());
    // The rest as an uncompressed segment of a DATA_COMPRESSED.
    Bytes rest = hexBytes("70 03 e0 06");
    rest.insert(rest.end(), 1600, 'r');
    s.fx.receive(rest);
    ASSERT_EQ(s.plugin->events.size(), 1u);
    EXPECT_EQ(s.plugin->events[0], "data:" + std::string(1595, 'q') + std::string(1600, 'r'));
    // A whole message in one DATA_COMPRESSED: a match of 3 at distance 1 reaches back into the
    // previous PDU's bytes.
    s.fx.receive(hexBytes("70 03 e0 26 88 40 05"));
    ASSERT_EQ(s.plugin->events.size(), 2u);
    // The copied byte is the last 'r' of the previous message, which shows that the history is
    // kept across message boundaries. A history started anew would have nothing at distance 1.
    EXPECT_EQ(s.plugin->events[1], "data:rrr");
    EXPECT_EQ(s.fx.f.instance->lastError(), 0);

    // Data that does not decompress (a match past the end of its bits) is dropped.
    s.fx.receive(hexBytes("70 03 e0 26 88 00"));
    EXPECT_EQ(s.plugin->events.size(), 2u);
    EXPECT_EQ(log.count("RDPDynVC: compressed data of channel 3 does not decompress, dropped"), 1);
    EXPECT_EQ(s.fx.f.instance->lastError(), 13);
    // Short PDUs too.
    s.fx.receive(hexBytes("64 03 7b"));
    // A two-byte id cut after its first byte; the PDU before it lacks the second byte of its
    // length.
    s.fx.receive(hexBytes("71 03"));
    EXPECT_EQ(log.count("RDPDynVC: short DATA_FIRST_COMPRESSED dropped"), 1);
    EXPECT_EQ(log.count("RDPDynVC: short DATA_COMPRESSED dropped"), 1);
    EXPECT_EQ(s.plugin->events.size(), 2u);
}

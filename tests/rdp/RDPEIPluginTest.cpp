/*
 * Runs the touch plugin behind a dynamic channel and checks the PDUs it sends for a server's ready
 * message and for touch calls. The calls return a contact's slot at once, while the frames are
 * sent from the plugin's own thread, so the tests poll for them with a deadline. Frames are
 * decoded by a separate reader and compared field by field, with a clock that moves when a test
 * says so.
 */
#include "RDPEIPlugin.h"
#include "DynVCTestSupport.h"
#include "HexBytes.h"
#include "RDPEITestDecoding.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace dynvctest;
using namespace rdpeitest;

namespace {

// The touch plugin behind "drdynvc", its channel opened as id 6, the clock under the test's
// hand.
struct TouchSession {
    KSmartPtr<RDPEIPlugin> plugin = kNew<RDPEIPlugin>();
    std::atomic<uint64_t> now{5000};
    DynVCFixture fx{{plugin.get()}};
    TouchSession() {
        // Set before the channel opens, so the plugin has the test's clock from the start of the
        // session.
        plugin->setClock([this] { return now.load(); });
        fx.receive(createRequest(6, RDPEIPlugin::kChannelName));
        EXPECT_EQ(fx.sent(), std::vector<Bytes>{hexBytes("10 06 00 00 00 00")});
    }
    // Closes the session while `now` still exists: the plugin is destroyed after it and holds a
    // clock that reads it.
    ~TouchSession() { fx.f.close(); }
    // The next `count` touch events the plugin's thread sent (bounded wait).
    std::vector<TouchEvent> events(size_t count) {
        std::vector<TouchEvent> out;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (out.size() < count && std::chrono::steady_clock::now() < deadline) {
            for (const Bytes& pdu : fx.sent()) {
                EXPECT_EQ(pdu[0], 0x30);
                out.push_back(readTouchEvent(Bytes(pdu.begin() + 2, pdu.end())));
                // The length inside the event counts its own six-byte header too, but not the
                // channel's header and id bytes.
                EXPECT_EQ(out.back().pduLength, pdu.size() - 2);
            }
            if (out.size() < count)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return out;
    }
};

}  // namespace

TEST(RDPEIPlugin, ReadyIsAnsweredWithTheClientsVersionAndTenContacts) {
    TouchSession s;
    int observed = 0;
    s.plugin->addReadyObserver([&] { ++observed; });
    s.fx.receive(hexBytes("30 06  01 00 0a 00 00 00 00 00 01 00"));
    // The reply's length 0x10 is 16: six bytes of header, two four-byte fields, the second being
    // the version, and the contact count 0A 00.
    EXPECT_EQ(s.fx.sent(), std::vector<Bytes>{hexBytes("30 06  02 00 10 00 00 00 01 00 00 00 00 00 01 00 0A 00")});
    EXPECT_EQ(observed, 1);
    // Short PDUs, suspend and resume change nothing.
    s.fx.receive(hexBytes("30 06  01 00 06 00"));
    // Length 6 is a header alone, with the version missing.
    s.fx.receive(hexBytes("30 06  01 00 06 00 00 00"));
    s.fx.receive(hexBytes("30 06  04 00 06 00 00 00"));
    EXPECT_TRUE(s.fx.sent().empty());
    EXPECT_EQ(observed, 1);
}

TEST(RDPEIPlugin, ContactsArriveWithTheirFlagsRectanglesAndTiming) {
    TouchSession s;
    MVLRDPExtendedInput* input = s.plugin->extendedInput();
    ASSERT_EQ(input->touchBegin(7, 100, 200), 0);
    std::vector<TouchEvent> first = s.events(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].eventId, 3u);
    // The clock stands at 5000, yet the first frame reports 0: times are relative to an earlier
    // frame, and there is none.
    EXPECT_EQ(first[0].encodeTime, 0);
    EXPECT_EQ(first[0].frameOffset, 0);
    EXPECT_EQ(first[0].frameCount, 1);
    ASSERT_EQ(first[0].contacts.size(), 1u);
    const Contact& c = first[0].contacts[0];
    // The wire carries the slot that touchBegin returned, not the caller's 7.
    EXPECT_EQ(c.id, 0);
    // Down (0x01), in range (0x08) and in contact (0x10). An update has 0x02 in place of 0x01,
    // giving 0x1A, and an end sends 0x04 alone.
    EXPECT_EQ(c.flags, 0x19);
    EXPECT_EQ(c.fieldsPresent, 1);
    // The rectangle reaches two pixels to each side of the point: 100 gives 98 and 102.
    EXPECT_EQ((std::vector<int64_t>{c.x, c.y, c.left, c.top, c.right, c.bottom}),
              (std::vector<int64_t>{100, 200, 98, 198, 102, 202}));

    // A second finger; the first repeats as an update. 40 ms later.
    s.now += 40;
    ASSERT_EQ(input->touchBegin(8, -3000, 7000), 1);
    std::vector<TouchEvent> second = s.events(1);
    ASSERT_EQ(second.size(), 1u);
    // The frame offset is in microseconds, the encode time in milliseconds, so 40 ms shows as
    // 40000 and 40.
    EXPECT_EQ(second[0].frameOffset, 40000);
    EXPECT_EQ(second[0].encodeTime, 40);
    ASSERT_EQ(second[0].contacts.size(), 2u);
    EXPECT_EQ(second[0].contacts[0].flags, 0x1A);
    EXPECT_EQ(second[0].contacts[1].flags, 0x19);
    EXPECT_EQ(second[0].contacts[1].x, -3000);
    EXPECT_EQ(second[0].contacts[1].y, 7000);

    // An end that moved in x only sends only the UP; in both, an update first.
    ASSERT_EQ(input->touchEnd(7, 101, 200), 0);
    std::vector<TouchEvent> up = s.events(1);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].contacts[0].flags, 0x04);
    EXPECT_EQ(up[0].contacts[0].x, 101);
    EXPECT_EQ(up[0].contacts[1].flags, 0x1A);
    // The second finger ends after moving in both: its move is a frame of its own, then the UP.
    ASSERT_EQ(input->touchEnd(8, -2990, 7010), 1);
    std::vector<TouchEvent> moveThenUp = s.events(2);
    ASSERT_EQ(moveThenUp.size(), 2u);
    // Finger 7 is gone from the frames after its UP, leaving slot 1 alone.
    ASSERT_EQ(moveThenUp[0].contacts.size(), 1u);
    EXPECT_EQ(moveThenUp[0].contacts[0].id, 1);
    EXPECT_EQ(moveThenUp[0].contacts[0].flags, 0x1A);
    EXPECT_EQ((std::vector<int64_t>{moveThenUp[0].contacts[0].x, moveThenUp[0].contacts[0].y}),
              (std::vector<int64_t>{-2990, 7010}));
    ASSERT_EQ(moveThenUp[1].contacts.size(), 1u);
    EXPECT_EQ(moveThenUp[1].contacts[0].id, 1);
    EXPECT_EQ(moveThenUp[1].contacts[0].flags, 0x04);
    EXPECT_EQ(moveThenUp[1].contacts[0].x, -2990);

    // An ended contact is no longer in the table, so its id is refused with -1.
    EXPECT_EQ(input->touchUpdate(7, 1, 1), -1);
    EXPECT_EQ(input->touchEnd(7, 1, 1), -1);
}

TEST(RDPEIPlugin, TheTableHoldsTenContacts) {
    TouchSession s;
    MVLRDPExtendedInput* input = s.plugin->extendedInput();
    // Slots are handed out from 0 upwards, whatever the caller's ids are.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(input->touchBegin(100 + i, i, i), i);
    EXPECT_EQ(input->touchBegin(200, 0, 0), -1);
    std::vector<TouchEvent> events = s.events(1);
    ASSERT_FALSE(events.empty());
    // Ending one frees its slot.
    EXPECT_EQ(input->touchEnd(103, 5, 5), 3);
    // Contact 103 held slot 3, now the one free slot, so the new contact gets it.
    EXPECT_EQ(input->touchBegin(201, 0, 0), 3);
}

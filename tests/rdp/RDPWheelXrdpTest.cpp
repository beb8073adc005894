// The wheel of a session against xrdp, as the X session's own input log shows it (a press and a
// release line for each click of buttons 4 and 5). xrdp makes one click of every wheel event,
// whatever its rotation: a turn of several notches given at once reaches it as a notch's event
// each, so that it scrolls as far as the user turned.
#include "RDPTestSupport.h"
#include "XrdpPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

using namespace rdptest;

TEST(RDPWheelXrdp, EveryNotchOfATurnIsOneClickInTheSession) {
    SKIP_WITHOUT_XRDP_PEER();
    const XrdpPeer& peer = xrdpPeer();
    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", peer.port("XRDP_TLS_PORT"));
    setText(entry.get(), "rdp.username", peer.value("PEER_USER").c_str());
    setText(entry.get(), "rdp.password", peer.value("PEER_PASSWORD").c_str());
    setCustomDesktopSize(entry.get(), 800, 600);
    ObservedSession session;
    ASSERT_NO_FATAL_FAILURE(startObservedSession(&session, entry.get()));
    SessionEnding ending{session.rdp};
    ASSERT_TRUE(waitUntil([&] { return session.observer->firstFrames >= 1; }, 60));
    // Until xrdp has attached the connection to the X session, a notch goes nowhere.
    const int upAtStart = inputLogCount(peer, "button 4,");
    ASSERT_TRUE(waitUntil(
        [&] {
            session.rdp->sendScrollEvent(400, 300, false, 0.0f, 10.0f);
            return waitUntil([&] { return inputLogCount(peer, "button 4,") > upAtStart; }, 1);
        },
        60))
        << "the session never saw the wheel";
    std::this_thread::sleep_for(std::chrono::seconds(1));

    struct Row {
        const char* name;
        float dy;  // tenths of a notch
        const char* button;
        int clicks;
    } rows[] = {
        {"a notch down", -10.0f, "button 5,", 1},
        {"three notches down at once", -30.0f, "button 5,", 3},
        {"two and a half notches up at once", 25.0f, "button 4,", 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int before = inputLogCount(peer, row.button);
        EXPECT_EQ(session.rdp->sendScrollEvent(400, 300, false, 0.0f, row.dy), KResultOK);
        EXPECT_TRUE(waitUntil([&] { return inputLogCount(peer, row.button) >= before + 2 * row.clicks; }, 10));
        // Nothing more comes after them.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        EXPECT_EQ(inputLogCount(peer, row.button) - before, 2 * row.clicks);
    }
}

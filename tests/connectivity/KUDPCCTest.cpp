// The congestion controller's window through slow start, congestion avoidance, loss and time-out.
#include "KUDPCC.h"

#include <gtest/gtest.h>

TEST(KUDPCC, GrowsInSlowStartOnlyWhenTheWindowIsUsed) {
    KUDPCC cc(1048576, 1372);
    EXPECT_EQ(cc.cWindow(), 5464);
    EXPECT_EQ(cc.ssthresh(), 524288);
    cc.onAck(1366, 4000, 0, 0);  // 5366 < 5464: the window was not full
    EXPECT_EQ(cc.cWindow(), 5464);
    cc.onAck(1366, 4098, 0, 0);
    EXPECT_EQ(cc.cWindow(), 6830);
}

TEST(KUDPCC, AddsOneSegmentPerWindowAboveTheThreshold) {
    KUDPCC cc(1048576, 1372);
    cc.setPeerWindow(8000);  // threshold 4000, below the window
    const int64_t start = cc.cWindow();
    int64_t acked = 0;
    while (acked + 1366 < start) {
        cc.onAck(1366, start, 0, 0);
        acked += 1366;
        EXPECT_EQ(cc.cWindow(), start);
    }
    cc.onAck(1366, start, 0, 0);
    EXPECT_EQ(cc.cWindow(), start + 1366);
}

TEST(KUDPCC, LossHalvesOrQuartersDownToFourSegments) {
    // Exact values through a window reached by slow start.
    KUDPCC cc(1048576, 1372);
    cc.onAck(20000 - 5464, 5464, 0, 0);
    ASSERT_EQ(cc.cWindow(), 20000);
    cc.onLoss(3);
    EXPECT_EQ(cc.cWindow(), 10000);
    EXPECT_EQ(cc.ssthresh(), 10000);
    cc.onAck(1366, 10000, 0, 0);  // at the threshold slow start still runs
    EXPECT_EQ(cc.cWindow(), 10000 + 1366);
    cc.onAck(1366, 11366, 0, 0);  // above it the bytes only accumulate
    EXPECT_EQ(cc.cWindow(), 11366);

    KUDPCC many(1048576, 1372);
    many.onAck(20000 - 5464, 5464, 0, 0);
    many.onLoss(21);
    EXPECT_EQ(many.cWindow(), 5464);

    KUDPCC small(1048576, 1372);
    small.onAck(6000 - 5464, 5464, 0, 0);
    ASSERT_EQ(small.cWindow(), 6000);
    small.onLoss(1);
    EXPECT_EQ(small.cWindow(), 5464);
}

TEST(KUDPCC, TimeOutFallsBackToFourSegmentsAndKeepsTheThreshold) {
    KUDPCC cc(1048576, 1372);
    cc.onAck(50000, 5464, 0, 0);
    cc.onTimeout();
    EXPECT_EQ(cc.cWindow(), 5464);
    EXPECT_EQ(cc.ssthresh(), 524288);
    cc.setEncrypted(true);
    cc.onTimeout();
    EXPECT_EQ(cc.cWindow(), 4 * 1357);
}

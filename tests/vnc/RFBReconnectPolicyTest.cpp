/*
 * Moves a reconnect policy through its cycle, mostly under a clock set by hand, so waits of many
 * seconds are tested without sleeping. sessionFailed weighs a fault against the one before,
 * mayReconnect decides, attemptFailed counts, startWait and endWait enclose the pause, and
 * recovered closes the series. The order matters: sessionFailed comes before mayReconnect, because
 * it settles whether the old count still applies.
 */
#include "RFBReconnectPolicy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A clock the test moves by hand.
struct FakeClock {
    // In microseconds, which is why advance() multiplies by 1e6.
    int64_t now = 1000000;
    RFBReconnectPolicy::Clock clock() {
        // The function holds a pointer to this object, so the clock must outlive the policy and
        // stay where it is.
        return [this] { return now; };
    }
    void advance(double seconds) { now += int64_t(seconds * 1e6); }
};

TEST(RFBReconnectPolicy, WaitsDoubleFromTwoSecondsUpToSixteen) {
    FakeClock clock;
    RFBReconnectPolicy policy(clock.clock());
    const double expected[] = {2, 4, 8, 16, 16, 16};
    for (size_t i = 0; i < sizeof expected / sizeof expected[0]; ++i) {
        EXPECT_EQ(policy.attemptFailed(), i == 0) << "only the first failure starts the series";
        // The count lags the failures by one: it is 0 after the first and 5 after the sixth.
        EXPECT_EQ(policy.attempts(), int64_t(i));
        EXPECT_EQ(policy.startWait(), expected[i]) << i;
        EXPECT_EQ(policy.remainingWait(), expected[i]);
        clock.advance(expected[i] / 2);
        EXPECT_DOUBLE_EQ(policy.remainingWait(), expected[i] / 2);
        // Half the wait has already passed, so this goes beyond its end, by 4 s for the wait of 8
        // s; what remains must stop at zero.
        clock.advance(expected[i]);
        EXPECT_EQ(policy.remainingWait(), 0.0);
        policy.endWait();
    }
    EXPECT_TRUE(policy.isReconnecting());
    policy.recovered();
    EXPECT_FALSE(policy.isReconnecting());
    EXPECT_EQ(policy.attempts(), 0);
    // The next series starts at one second and doubles from there.
    EXPECT_TRUE(policy.attemptFailed());
    EXPECT_EQ(policy.startWait(), 1.0);
    policy.endWait();
    // The doubling comes with the wait itself: no further failure was reported since the wait of
    // one second.
    EXPECT_EQ(policy.wait(), 2.0);
}

TEST(RFBReconnectPolicy, DecidesWhetherAnAttemptFollows) {
    struct Case {
        const char* name;
        KResult result;
        bool allowed, established;
        int failuresBefore;
        bool expected;
    } cases[] = {
        {"a broken connection", KResultConnectionReset, true, true, 0, true},
        {"the entry does not allow it", KResultConnectionReset, false, true, 0, false},
        {"never established", KResultConnectionRefused, true, false, 0, false},
        {"target offline", KResultGSTargetOffline, true, true, 0, false},
        {"idle limit", KResultRFBIdleLimit, true, true, 0, false},
        {"cloud connection failed", KResultGSCloudConnectFailed, true, true, 0, false},
        {"a question during a reconnect", KResultRFBAskDuringReconnect, true, true, 0, false},
        {"the twentieth attempt", KResultConnectionRefused, true, true, 20, true},
        {"past the last attempt", KResultConnectionRefused, true, true, 21, false},
    };
    for (const Case& c : cases) {
        FakeClock clock;
        RFBReconnectPolicy policy(clock.clock());
        // Twenty failures leave attempts() at 19 and one more try is allowed; twenty-one leave it
        // at 20, which is refused.
        for (int i = 0; i < c.failuresBefore; ++i)
            policy.attemptFailed();
        EXPECT_EQ(policy.mayReconnect(c.result, c.allowed, c.established), c.expected) << c.name;
    }
    EXPECT_EQ(RFBReconnectPolicy::reportedResult(KResultRFBAskDuringReconnect), KResultRFBConnectError);
    EXPECT_EQ(RFBReconnectPolicy::reportedResult(KResultRFBIdleLimit), KResultRFBIdleLimit);
}

TEST(RFBReconnectPolicy, TheDefaultClockIsTheMonotonicOne) {
    RFBReconnectPolicy policy;
    policy.attemptFailed();
    EXPECT_EQ(policy.startWait(), 2.0);
    const double left = policy.remainingWait();
    // Real time passes here, so the bounds leave a slow machine up to a second.
    EXPECT_GT(left, 1.0);
    EXPECT_LE(left, 2.0);
}

}  // namespace

// A server that breaks every session again just after its first picture: the count goes on
// through the recoveries and the twentieth attempt is the last. Another fault, or the same one
// after the session held for longer, starts a new series.
TEST(RFBReconnectPolicy, AFaultRepeatedJustAfterTheFirstPictureCountsOn) {
    FakeClock clock;
    RFBReconnectPolicy policy(clock.clock());
    int reconnections = 0;
    for (;;) {
        policy.sessionFailed(KResultConnectionReset);
        if (!policy.mayReconnect(KResultConnectionReset, true, true))
            break;
        ASSERT_LT(++reconnections, 100) << "the loop never ends";
        policy.attemptFailed();
        clock.advance(policy.startWait());
        policy.endWait();
        // recovered() sets the count to 0; the sessionFailed() of the next round has to bring it
        // back, since the same fault returns after 3 s.
        policy.recovered();
        clock.advance(3);
    }
    EXPECT_EQ(reconnections, RFBReconnectPolicy::kMaximumReconnects);

    struct Case {
        const char* name;
        KResult again;
        double heldSeconds;
    } cases[] = {{"another fault", KResultConnectionRefused, 3}, {"held for longer", KResultConnectionReset, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RFBReconnectPolicy fresh(clock.clock());
        for (int i = 0; i < 5; ++i) {
            fresh.sessionFailed(KResultConnectionReset);
            fresh.attemptFailed();
            fresh.recovered();
            clock.advance(3);
        }
        // The loop already moved the clock 3 s past the last recovery, so this adds the rest: 0 s
        // for the first case, 8 s for the second.
        clock.advance(c.heldSeconds - 3);
        fresh.sessionFailed(c.again);
        EXPECT_EQ(fresh.attempts(), 0);
        EXPECT_TRUE(fresh.mayReconnect(c.again, true, true));
    }
}

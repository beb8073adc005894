// The channel manager wakes the session loop for what a plugin queues: each write and each event
// calls the wake-up once, and what is refused calls it not at all.
#include "ChannelTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace channeltest;

TEST(RDPChanManWakeup, QueuedWritesAndEventsWakeTheSessionLoop) {
    ManagerFixture f;
    std::atomic<int> wakeups{0};
    f.manager->setWakeup([&wakeups] { ++wakeups; });
    KSmartPtr<RecordingPlugin> plugin = f.load("cliprdr", false);
    // Before the channel is open nothing is queued, and nothing wakes.
    EXPECT_NE(plugin->svc_plugin_send(streamWith("early")), CHANNEL_RC_OK);
    EXPECT_EQ(wakeups.load(), 0);
    f.connect();
    const int afterConnect = wakeups.load();
    EXPECT_EQ(plugin->svc_plugin_send(streamWith("hello")), CHANNEL_RC_OK);
    EXPECT_EQ(wakeups.load(), afterConnect + 1);
    ChannelEvent* event = channel_event_new(kChannelEventClassCliprdr, kCliprdrEventMonitorReady, nullptr, nullptr);
    EXPECT_EQ(plugin->svc_plugin_send_event(event), CHANNEL_RC_OK);
    EXPECT_EQ(wakeups.load(), afterConnect + 2);
    EXPECT_EQ(f.manager->check(f.instance.get()), 1);
    ASSERT_EQ(f.sent().size(), 1u);
    EXPECT_EQ(f.sent()[0].bytes, "hello");
    channel_event_free(f.manager->popEvent());
}

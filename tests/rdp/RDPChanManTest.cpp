#include "ChannelTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

using namespace channeltest;

namespace {

std::vector<std::string> offeredNames(rdpSettings* settings) {
    std::vector<std::string> names;
    for (const rdpChannelDef& definition : settings->channels)
        names.emplace_back(definition.name);
    return names;
}

int gFreed = 0;
void countFree(ChannelEvent*) { ++gFreed; }

}  // namespace

TEST(RDPChanMan, RegistersTwentyNineChannelsAndOffersSixteen) {
    LogCapture log;
    ManagerFixture f;
    std::vector<KSmartPtr<RecordingPlugin>> plugins;
    for (int i = 0; i < 30; ++i) {
        std::string name = "ch" + std::to_string(i);
        plugins.push_back(kNew<RecordingPlugin>(name.c_str(), false, 0xC0000000 + uint32_t(i)));
        const bool failed = f.manager->loadPlugin(plugins.back().get(), f.instance->settings());
        EXPECT_EQ(failed, i == 29) << name;
    }
    EXPECT_EQ(log.count("RDPChanMan: error too many channels"), 1);
    EXPECT_EQ(log.count("RDPChanMan: export function call failed"), 1);
    EXPECT_EQ(log.count("RDPChanMan: warning! more than 16 channels"), 13);
    EXPECT_EQ(log.count("RDPChanMan: channel 'ch0' handle 1"), 1);
    EXPECT_EQ(log.count("RDPChanMan: channel 'ch28' handle 29"), 1);
    ASSERT_EQ(f.instance->settings()->channels.size(), RDPChanMan::kMaxOfferedChannels);
    EXPECT_EQ(f.instance->settings()->channels[15].options, 0xC0000000u + 15);
    EXPECT_STREQ(f.instance->settings()->channels[15].name, "ch15");

    // Registered beyond the sixteenth, a channel opens but has no id to be reached by.
    f.connect();
    EXPECT_EQ(plugins[20]->whats(), std::vector<std::string>{"connect"});
    EXPECT_TRUE(plugins[29]->whats().empty());
    EXPECT_EQ(log.count("RDPChanMan: svc_plugin_process_connected: open failed"), 1);
}

TEST(RDPChanMan, RegistrationRefusals) {
    LogCapture log;
    ManagerFixture f;
    KSmartPtr<RecordingPlugin> first = f.load("cliprdr", false);
    KSmartPtr<RecordingPlugin> twin = kNew<RecordingPlugin>("cliprdr", false);
    EXPECT_TRUE(f.manager->loadPlugin(twin.get(), f.instance->settings()));
    EXPECT_EQ(log.count("RDPChanMan: error channel already used"), 1);

    // Names are cut to seven characters as the wire does, and compared as cut.
    KSmartPtr<RecordingPlugin> longName = f.load("longname1", false);
    KSmartPtr<RecordingPlugin> longTwin = kNew<RecordingPlugin>("longname2", false);
    EXPECT_TRUE(f.manager->loadPlugin(longTwin.get(), f.instance->settings()));
    EXPECT_EQ(offeredNames(f.instance->settings()), (std::vector<std::string>{"cliprdr", "longnam"}));

    EXPECT_EQ(f.manager->registerChannel(nullptr, "other", 0, 1), CHANNEL_RC_NOT_IN_VIRTUALCHANNELENTRY);
    EXPECT_EQ(log.count("RDPChanMan: error not in entry"), 1);

    f.connect();
    KSmartPtr<RecordingPlugin> late = kNew<RecordingPlugin>("late", false);
    EXPECT_TRUE(f.manager->loadPlugin(late.get(), f.instance->settings()));
    EXPECT_EQ(log.count("RDPChanMan: error already connected"), 1);

    // The twins stay loaded but have no channel of their own: their opens fail and they are
    // skipped.
    EXPECT_EQ(first->whats(), std::vector<std::string>{"connect"});
    EXPECT_EQ(longName->whats(), std::vector<std::string>{"connect"});
    EXPECT_TRUE(twin->whats().empty());
    EXPECT_TRUE(longTwin->whats().empty());
    EXPECT_EQ(log.count("RDPChanMan: error chan already open"), 2);
    EXPECT_EQ(f.manager->openChannel(first.get()), CHANNEL_RC_ALREADY_OPEN);
    EXPECT_EQ(f.manager->closeChannel(999), CHANNEL_RC_BAD_CHANNEL_HANDLE);
    EXPECT_EQ(log.count("RDPChanMan: error bad channels"), 1);
}

TEST(RDPChanMan, SoundWithoutDeviceRedirectionGetsTheDeviceChannel) {
    struct Case {
        const char* name;
        std::vector<const char*> loaded;
        std::vector<std::string> offered;
    };
    const Case cases[] = {
        {"SoundAlone", {"cliprdr", "rdpsnd"}, {"cliprdr", "rdpsnd", "rdpdr"}},
        {"SoundAndDevices", {"rdpsnd", "rdpdr"}, {"rdpsnd", "rdpdr"}},
        {"NoSound", {"cliprdr"}, {"cliprdr"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ManagerFixture f;
        std::vector<KSmartPtr<RecordingPlugin>> plugins;
        for (const char* name : c.loaded)
            plugins.push_back(f.load(name, false));
        EXPECT_EQ(f.manager->pre_connect(f.instance.get()), 0);
        EXPECT_EQ(offeredNames(f.instance->settings()), c.offered);
        const bool added = c.offered.size() > c.loaded.size();
        EXPECT_EQ(log.count("RDPChanMan: registered fake rdpdr for rdpsnd."), added ? 1 : 0);
        if (added) {
            EXPECT_EQ(f.instance->settings()->channels.back().options, 0xC0000000u);
        }
    }
}

TEST(RDPChanMan, EventsFromTheSessionReachThePluginOfTheirClass) {
    LogCapture log;
    ManagerFixture f;
    KSmartPtr<RecordingPlugin> clipboard = f.load("cliprdr", false);
    KSmartPtr<RecordingPlugin> rail = f.load("rail", true);
    f.connect();

    EXPECT_EQ(
        f.manager->sendEvent(channel_event_new(kChannelEventClassCliprdr, kCliprdrEventFormatList, nullptr, nullptr)),
        0);
    EXPECT_EQ(f.manager->sendEvent(channel_event_new(kChannelEventClassRail, 7, nullptr, nullptr)), 0);
    EXPECT_EQ(clipboard->whats(), (std::vector<std::string>{"connect", "event:1/2"}));
    ASSERT_TRUE(rail->waitForDeliveries(2));
    EXPECT_EQ(rail->whats(), (std::vector<std::string>{"connect", "event:3/7"}));

    gFreed = 0;
    // No channel of that name is loaded.
    EXPECT_EQ(f.manager->sendEvent(channel_event_new(kChannelEventClassTsmf, kTsmfEventRedraw, countFree, nullptr)), 1);
    EXPECT_EQ(log.count("RDPChanMan: could not find channel name tsmf"), 1);
    // A class that names no channel.
    ChannelEvent* odd = channel_event_new(kChannelEventClassDebug, 1, countFree, nullptr);
    odd->eventClass = 9;
    EXPECT_EQ(f.manager->sendEvent(odd), 1);
    EXPECT_EQ(log.count("RDPChanMan: unknown event_class 9"), 1);
    EXPECT_EQ(gFreed, 2);
}

TEST(RDPChanMan, EventsFromPluginsWaitForTheSessionLoop) {
    ManagerFixture f;
    KSmartPtr<RecordingPlugin> clipboard = f.load("cliprdr", true);

    // Before the connection nothing is accepted, and the event stays the caller's.
    ChannelEvent* early = channel_event_new(kChannelEventClassCliprdr, kCliprdrEventMonitorReady, nullptr, nullptr);
    EXPECT_NE(clipboard->svc_plugin_send_event(early), CHANNEL_RC_OK);
    channel_event_free(early);
    EXPECT_EQ(f.manager->VirtualChannelEventPush(1, nullptr), CHANNEL_RC_NOT_CONNECTED);

    std::atomic<bool> pushed{false};
    clipboard->onConnect = [&pushed](RecordingPlugin* p) {
        p->svc_plugin_send_event(
            channel_event_new(kChannelEventClassCliprdr, kCliprdrEventMonitorReady, nullptr, nullptr));
        auto* request = static_cast<CliprdrDataRequestEvent*>(
            channel_event_new(kChannelEventClassCliprdr, kCliprdrEventDataRequest, nullptr, nullptr));
        request->format = 13;
        p->svc_plugin_send_event(request);
        pushed = true;
    };
    f.connect();
    for (int i = 0; i < 3000 && !pushed; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(pushed);

    EXPECT_EQ(f.manager->check(f.instance.get()), 1);
    ChannelEvent* first = f.manager->popEvent();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->eventType, kCliprdrEventMonitorReady);
    channel_event_free(first);
    ChannelEvent* second = f.manager->popEvent();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->eventType, kCliprdrEventDataRequest);
    EXPECT_EQ(static_cast<CliprdrDataRequestEvent*>(second)->format, 13u);
    channel_event_free(second);
    EXPECT_EQ(f.manager->popEvent(), nullptr);
    EXPECT_EQ(f.manager->check(f.instance.get()), 0);

    EXPECT_EQ(f.manager->VirtualChannelEventPush(clipboard->openHandle(), nullptr), CHANNEL_RC_NULL_DATA);
    EXPECT_EQ(f.manager->VirtualChannelEventPush(77, nullptr), CHANNEL_RC_BAD_CHANNEL_HANDLE);
}

TEST(RDPChanMan, WritesAreSentOnTheSessionThreadAndTheirStreamsReleased) {
    LogCapture log;
    ManagerFixture f;
    KSmartPtr<RecordingPlugin> a = f.load("chana", false);
    KSmartPtr<RecordingPlugin> b = f.load("chanb", false);

    // Before the connection: the plugin has no handle yet, the channel's own handle is not open.
    KSmartPtr<wStream> early = streamWith("early");
    EXPECT_EQ(a->svc_plugin_send(early), CHANNEL_RC_BAD_CHANNEL_HANDLE);
    EXPECT_EQ(early->retainCount(), 1);
    EXPECT_EQ(f.manager->VirtualChannelWrite(1, early->buffer(), 5, early.get()), CHANNEL_RC_NOT_CONNECTED);
    EXPECT_EQ(log.count("RDPSVCPlugin: svc_plugin_send: VirtualChannelWrite failed 7"), 1);

    f.connect();
    KSmartPtr<wStream> one = streamWith("one");
    KSmartPtr<wStream> two = streamWith("two!");
    // Only the bytes up to the position are sent.
    two->setPosition(3);
    EXPECT_EQ(a->svc_plugin_send(one), CHANNEL_RC_OK);
    EXPECT_EQ(b->svc_plugin_send(two), CHANNEL_RC_OK);
    EXPECT_EQ(one->retainCount(), 2);
    EXPECT_TRUE(f.sent().empty());

    EXPECT_EQ(a->svc_plugin_send(kNew<wStream>()), CHANNEL_RC_NULL_DATA);
    EXPECT_EQ(a->svc_plugin_send(wStream::initWithCapacity(4)), CHANNEL_RC_ZERO_LENGTH);
    EXPECT_EQ(log.count("RDPChanMan: error bad dataLength"), 1);

    EXPECT_EQ(f.manager->check(f.instance.get()), 1);
    const std::vector<SentMessage> sent = f.sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].channelId, f.channelId("chana"));
    EXPECT_EQ(sent[0].bytes, "one");
    EXPECT_EQ(sent[1].channelId, f.channelId("chanb"));
    EXPECT_EQ(sent[1].bytes, "two");
    EXPECT_EQ(one->retainCount(), 1);
    EXPECT_EQ(two->retainCount(), 1);
    EXPECT_EQ(f.manager->check(f.instance.get()), 0);

    // A channel whose definition went missing: the write is dropped, its stream released.
    f.instance->settings()->channels.erase(f.instance->settings()->channels.begin() + 1);
    KSmartPtr<wStream> orphan = streamWith("orphan");
    EXPECT_EQ(b->svc_plugin_send(orphan), CHANNEL_RC_OK);
    EXPECT_EQ(f.manager->check(f.instance.get()), 1);
    EXPECT_EQ(f.sent().size(), 2u);
    EXPECT_EQ(orphan->retainCount(), 1);

    // Queued before the close, sent by it; refused after it.
    EXPECT_EQ(a->svc_plugin_send(streamWith("last")), CHANNEL_RC_OK);
    f.close();
    ASSERT_EQ(f.sent().size(), 3u);
    EXPECT_EQ(f.sent()[2].bytes, "last");
    KSmartPtr<wStream> after = streamWith("after");
    EXPECT_EQ(a->svc_plugin_send(after), CHANNEL_RC_NOT_CONNECTED);
    EXPECT_EQ(after->retainCount(), 1);
    EXPECT_EQ(a->whats(), (std::vector<std::string>{"connect", "terminate"}));
}

TEST(RDPChanMan, WritesWaitInTheirOrderWhileTheServerReactivatesTheSession) {
    ManagerFixture f;
    KSmartPtr<RecordingPlugin> a = f.load("chana", false);
    KSmartPtr<RecordingPlugin> b = f.load("chanb", false);
    f.connect();
    // The core refuses channel data from the server's Deactivate All until the new activation.
    std::atomic<bool> reactivating{true};
    std::vector<std::string> sent;
    f.manager->setChannelSender([&](rdpInstance*, uint16_t, const uint8_t* data, size_t length) {
        if (reactivating)
            return int32_t(KResultRDPNotConnected);
        sent.emplace_back(reinterpret_cast<const char*>(data), length);
        return int32_t(0);
    });
    KSmartPtr<wStream> one = streamWith("one");
    KSmartPtr<wStream> two = streamWith("two");
    ASSERT_EQ(a->svc_plugin_send(one), CHANNEL_RC_OK);
    ASSERT_EQ(b->svc_plugin_send(two), CHANNEL_RC_OK);
    // Nothing went: the session loop has nothing to do until the server is done.
    EXPECT_EQ(f.manager->check(f.instance.get()), 0);
    EXPECT_EQ(f.manager->check(f.instance.get()), 0);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(one->retainCount(), 2);

    reactivating = false;
    EXPECT_EQ(f.manager->check(f.instance.get()), 1);
    EXPECT_EQ(sent, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(one->retainCount(), 1);
    EXPECT_EQ(two->retainCount(), 1);

    // A channel the server did not join takes nothing, reactivation or not: the write goes.
    for (rdpChannelDef& definition : f.instance->settings()->channels)
        if (std::string(definition.name) == "chanb")
            definition.joined = false;
    reactivating = true;
    KSmartPtr<wStream> unjoined = streamWith("unjoined");
    ASSERT_EQ(b->svc_plugin_send(unjoined), CHANNEL_RC_OK);
    EXPECT_EQ(f.manager->check(f.instance.get()), 1);
    EXPECT_EQ(unjoined->retainCount(), 1);

    // What still waits when the session ends is let go.
    KSmartPtr<wStream> waiting = streamWith("waiting");
    ASSERT_EQ(a->svc_plugin_send(waiting), CHANNEL_RC_OK);
    EXPECT_EQ(f.manager->check(f.instance.get()), 0);
    f.close();
    EXPECT_EQ(waiting->retainCount(), 1);
    EXPECT_EQ(sent.size(), 2u);
}

TEST(RDPChanMan, EventsLeftAtTheEndAreFreedWithTheManager) {
    gFreed = 0;
    {
        ManagerFixture f;
        KSmartPtr<RecordingPlugin> clipboard = f.load("cliprdr", false);
        f.connect();
        EXPECT_EQ(clipboard->svc_plugin_send_event(
                      channel_event_new(kChannelEventClassCliprdr, kCliprdrEventMonitorReady, countFree, nullptr)),
                  CHANNEL_RC_OK);
        f.close();
    }
    EXPECT_EQ(gFreed, 1);
}

TEST(RDPChanMan, MediaEventsAreOnlyLogged) {
    LogCapture log;
    ChannelEvent* frame = channel_event_new(kChannelEventClassTsmf, kTsmfEventVideoFrame, nullptr, nullptr);
    ChannelEvent* redraw = channel_event_new(kChannelEventClassTsmf, kTsmfEventRedraw, nullptr, nullptr);
    printTsmfEvent(frame);
    printTsmfEvent(redraw);
    channel_event_free(frame);
    channel_event_free(redraw);
    EXPECT_EQ(log.count("RDPTSMF: rdpProcessTsmfEvent 1"), 1);
    EXPECT_EQ(log.count("RDPConnection: tsmfVideoFrameEvent"), 1);
    EXPECT_EQ(log.count("RDPTSMF: rdpProcessTsmfEvent 2"), 1);
    EXPECT_EQ(log.count("RDPConnection: tsmfRedrawEvent"), 1);
}

TEST(RDPChanMan, WritesAndEventsOnAClosedChannelReportTheirFirstFault) {
    LogCapture log;
    ManagerFixture f;
    KSmartPtr<RecordingPlugin> a = f.load("chana", false);
    f.connect();
    const int32_t handle = a->openHandle();
    ASSERT_EQ(f.manager->closeChannel(handle), CHANNEL_RC_OK);

    // The checks come in one order for both: the handle, the connection, what is sent, its
    // length (writes only), the channel being open.
    const uint8_t byte = 1;
    ChannelEvent* event = channel_event_new(kChannelEventClassCliprdr, kCliprdrEventMonitorReady, nullptr, nullptr);
    struct Case {
        const char* what;
        int32_t result;
        int32_t expected;
        const char* logged;
    };
    const Case cases[] = {
        {"write without data", f.manager->VirtualChannelWrite(handle, nullptr, 0, nullptr), CHANNEL_RC_NULL_DATA,
         "RDPChanMan: error bad pData"},
        {"empty write", f.manager->VirtualChannelWrite(handle, &byte, 0, nullptr), CHANNEL_RC_ZERO_LENGTH,
         "RDPChanMan: error bad dataLength"},
        {"write", f.manager->VirtualChannelWrite(handle, &byte, 1, nullptr), CHANNEL_RC_NOT_OPEN,
         "RDPChanMan: error not open"},
        {"write on no channel", f.manager->VirtualChannelWrite(77, nullptr, 0, nullptr), CHANNEL_RC_BAD_CHANNEL_HANDLE,
         "RDPChanMan: error bad chanhan"},
        {"event without an event", f.manager->VirtualChannelEventPush(handle, nullptr), CHANNEL_RC_NULL_DATA,
         "RDPChanMan: error bad event"},
        {"event", f.manager->VirtualChannelEventPush(handle, event), CHANNEL_RC_NOT_OPEN, "RDPChanMan: error not open"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.what;
        EXPECT_GE(log.count(c.logged), 1) << c.what;
    }
    EXPECT_EQ(log.count("RDPChanMan: error not open"), 2);
    EXPECT_EQ(f.manager->check(f.instance.get()), 0);
    EXPECT_TRUE(f.sent().empty());
    channel_event_free(event);
}

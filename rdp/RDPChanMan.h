// The static channel manager of one RDP session. The session controller creates it, loads one
// plugin per static channel before connecting, lets it publish the channel list to the core
// settings record, hands it every inbound channel chunk, and runs check/popEvent on every turn
// of the session loop: the plugins' outbound messages are sent there, on the session thread,
// and the events the plugins push for the session are taken there.
//
// Locks: one recursive mutex guards the table, the write queue and the event queue. A plugin's
// mutex comes before it; the manager calls no plugin while it holds its own mutex, except to
// drop written streams.
#pragma once

#include "RDPChannelEvent.h"
#include "RDPSVCPlugin.h"
#include "rdpInstance.h"
#include "rdpSettings.h"

#include "core/KArray.h"
#include "core/KObject.h"
#include "core/KRecursiveMutex.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

// The virtual channel API's result codes.
enum : int32_t {
    CHANNEL_RC_OK = 0,
    CHANNEL_RC_ALREADY_CONNECTED = 3,
    CHANNEL_RC_NOT_CONNECTED = 4,
    CHANNEL_RC_TOO_MANY_CHANNELS = 5,
    CHANNEL_RC_BAD_CHANNEL = 6,
    CHANNEL_RC_BAD_CHANNEL_HANDLE = 7,
    CHANNEL_RC_NOT_OPEN = 10,
    CHANNEL_RC_UNKNOWN_CHANNEL_NAME = 13,
    CHANNEL_RC_ALREADY_OPEN = 14,
    CHANNEL_RC_NOT_IN_VIRTUALCHANNELENTRY = 15,
    CHANNEL_RC_NULL_DATA = 16,
    CHANNEL_RC_ZERO_LENGTH = 17,
};

// Channel options of the client network data (CHANNEL_DEF).
enum : uint32_t {
    CHANNEL_OPTION_INITIALIZED = 0x80000000,
    CHANNEL_OPTION_ENCRYPT_RDP = 0x40000000,
    CHANNEL_OPTION_ENCRYPT_SC = 0x20000000,
    CHANNEL_OPTION_ENCRYPT_CS = 0x10000000,
    CHANNEL_OPTION_PRI_HIGH = 0x08000000,
    CHANNEL_OPTION_PRI_MED = 0x04000000,
    CHANNEL_OPTION_PRI_LOW = 0x02000000,
    CHANNEL_OPTION_COMPRESS_RDP = 0x00800000,
    CHANNEL_OPTION_COMPRESS = 0x00400000,
    CHANNEL_OPTION_SHOW_PROTOCOL = 0x00200000,
    CHANNEL_OPTION_REMOTE_CONTROL_PERSISTENT = 0x00100000,
};

// The events the manager gives its plugins.
enum : uint32_t {
    kChannelEventInitialized = 0,
    kChannelEventConnected = 1,
    kChannelEventTerminated = 4,
    kChannelEventDataReceived = 10,
    kChannelEventWriteComplete = 11,
    kChannelEventUser = 1000,
};

K_CLASS_STATICS(RDPChanMan);

class RDPChanMan : public KInherits<KObject, RDPChanMan_statics::typeNameVal> {
public:
    // 30 records, of which registration uses 29 at most.
    static constexpr int32_t kChannelRecords = 30;
    static constexpr int32_t kMaxRegisteredChannels = 29;
    // The client network data offers 16 channels at most; later ones stay registered only.
    static constexpr size_t kMaxOfferedChannels = 16;

    // How a complete message reaches the core: by default rdpInstance::sendChannelData.
    using ChannelSender =
        std::function<int32_t(rdpInstance* instance, uint16_t channelId, const uint8_t* data, size_t length)>;

    RDPChanMan();
    ~RDPChanMan() override;
    RDPChanMan(const RDPChanMan&) = delete;
    RDPChanMan& operator=(const RDPChanMan&) = delete;

    // ---- The session controller's calls (session thread).
    // Loads one plugin and registers its channel in `settings`' channel list. True on failure
    // (the plugin is kept all the same and later skipped).
    bool loadPlugin(RDPSVCPlugin* plugin, rdpSettings* settings);
    // Adds "rdpdr" without a plugin when "rdpsnd" is loaded without it. 0.
    int32_t pre_connect(rdpInstance* instance);
    // Opens the plugins' channels and connects them (workers start). 0.
    int32_t post_connect(rdpInstance* instance);
    // One inbound chunk of the channel with this id. 0, or 1 for an unknown channel.
    int32_t dataReceived(rdpInstance* instance, uint16_t channelId, const uint8_t* data, size_t dataLength,
                         uint32_t flags, size_t totalLength);
    // Sends an event to the channel of its class; the event is the manager's from here on
    // (freed here on failure). 0, or 1 when no channel takes it.
    int32_t sendEvent(ChannelEvent* event);
    // Sends the queued writes. 1 when writes were sent or events are pending, else 0. While the
    // server reactivates the session its joined channels take nothing: their writes wait, in
    // their order, for the next check after the reactivation (the close drops them).
    int32_t check(rdpInstance* instance);
    // The oldest event the plugins pushed, or null; the caller owns it.
    ChannelEvent* popEvent();
    // Session end: sends what is queued, then terminates every plugin.
    void close(rdpInstance* instance);

    // ---- The plugins' calls (any thread). CHANNEL_RC_* codes.
    // Queues a write; `holder` keeps the data alive until the write has been sent or dropped.
    int32_t VirtualChannelWrite(int32_t openHandle, const uint8_t* data, uint32_t length, KObject* holder);
    // Queues an event for the session; on success the event is the manager's.
    int32_t VirtualChannelEventPush(int32_t openHandle, ChannelEvent* event);
    int32_t openChannel(RDPSVCPlugin* plugin);
    int32_t closeChannel(int32_t openHandle);

    // Only while a plugin is loaded or during pre_connect; `plugin` may be null.
    int32_t registerChannel(RDPSVCPlugin* plugin, const char* name, uint32_t options, uint32_t version);

    // Replaces the way messages reach the core (tests).
    void setChannelSender(ChannelSender sender);
    // Called (under the manager's mutex, from the plugin's thread) when a plugin queues a write or
    // an event, so that the session loop wakes up for them.
    void setWakeup(std::function<void()> wakeup);

private:
    struct ChannelRecord {
        char name[8];
        int32_t openHandle;
        uint32_t options;
        int32_t state;  // 0 free or closed, 1 registered, 2 open
    };
    struct WriteItem {
        const uint8_t* data;
        uint32_t length;
        KSmartPtr<KObject> holder;
        int32_t recordIndex;
    };

    int32_t findRecordByName(const char* name);
    int32_t findRecordByHandle(int32_t openHandle);
    // Whether a write or an event may go out on the channel of `openHandle`: CHANNEL_RC_OK with
    // the channel's record in `index`, or the first error of a bad handle, no connection, nothing
    // to send (`what`, named `whatName` in the log), an empty write, a channel not open.
    int32_t checkSend(int32_t openHandle, const void* what, const char* whatName, bool empty, int32_t* index);
    KSmartPtr<RDPSVCPlugin> pluginWithHandle(int32_t openHandle);
    KSmartPtr<KArray> pluginsSnapshot();
    // True when a write was sent or dropped; false when none was there or they wait.
    bool processWrites(rdpInstance* instance);
    void svc_plugin_open_event(int32_t openHandle, uint32_t event, const uint8_t* data, size_t length,
                               size_t totalLength, uint32_t flags, ChannelEvent* userEvent);

    KRecursiveMutex m_mutex;
    KSmartPtr<KMutableArray> m_plugins;
    ChannelRecord m_records[kChannelRecords];
    int32_t m_registeredCount;
    bool m_registering;
    rdpSettings* m_registrationSettings;
    bool m_connected;
    bool m_writesHeld = false;  // the first queued write waits for a reactivation to end
    std::deque<WriteItem> m_writes;
    std::deque<ChannelEvent*> m_events;
    int32_t m_nextOpenHandle;
    ChannelSender m_sender;
    std::function<void()> m_wakeup;
};

// Logs a media event that the session loop took (no media channel exists).
void printTsmfEvent(ChannelEvent* event);

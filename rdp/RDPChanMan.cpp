#include "RDPChanMan.h"

#include "core/KLog.h"
#include "core/KString.h"

#include <cstring>
#include <utility>

namespace {

const char kModule[] = "RDPChanMan";

// Channel names are seven characters at most on the wire; longer ones are cut to that.
void copyChannelName(char (&out)[8], const char* name) {
    std::memset(out, 0, sizeof(out));
    if (name)
        std::strncpy(out, name, sizeof(out) - 1);
}

}  // namespace

RDPChanMan::RDPChanMan()
    : m_plugins(kNew<KMutableArray>()),
      m_records(),
      m_registeredCount(0),
      m_registering(false),
      m_registrationSettings(nullptr),
      m_connected(false),
      m_nextOpenHandle(1),
      m_sender([](rdpInstance* instance, uint16_t channelId, const uint8_t* data, size_t length) {
          return instance->sendChannelData(channelId, data, length);
      }) {
    logMessage(kModule, this, kLogDebug, "create begin");
    logMessage(kModule, this, kLogDebug, "create finish");
}

RDPChanMan::~RDPChanMan() {
    logMessage(kModule, this, kLogDebug, "dtor");
    m_writes.clear();
    for (ChannelEvent* event : m_events)
        channel_event_free(event);
    m_events.clear();
    m_plugins = nullptr;
}

void RDPChanMan::setChannelSender(ChannelSender sender) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    m_sender = std::move(sender);
}

void RDPChanMan::setWakeup(std::function<void()> wakeup) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    m_wakeup = std::move(wakeup);
}

int32_t RDPChanMan::findRecordByName(const char* name) {
    char wanted[8];
    copyChannelName(wanted, name);
    for (int32_t i = 0; i < m_registeredCount; ++i) {
        if (std::strncmp(m_records[i].name, wanted, sizeof(wanted)) == 0)
            return i;
    }
    return -1;
}

int32_t RDPChanMan::findRecordByHandle(int32_t openHandle) {
    for (int32_t i = 0; i < m_registeredCount; ++i) {
        if (m_records[i].openHandle == openHandle)
            return i;
    }
    return -1;
}

KSmartPtr<KArray> RDPChanMan::pluginsSnapshot() {
    KLocker<KRecursiveMutex> locker(m_mutex);
    KSmartPtr<KMutableArray> copy = kNew<KMutableArray>();
    copy->addObjectsFromArray(m_plugins.get());
    return copy;
}

KSmartPtr<RDPSVCPlugin> RDPChanMan::pluginWithHandle(int32_t openHandle) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    for (uint64_t i = 0; i < m_plugins->count(); ++i) {
        auto* plugin = static_cast<RDPSVCPlugin*>(m_plugins->objectPointerAtIndex(i));
        if (plugin->openHandle() == openHandle)
            return KSmartPtr<RDPSVCPlugin>(plugin);
    }
    return nullptr;
}

int32_t RDPChanMan::registerChannel(RDPSVCPlugin* /*plugin*/, const char* name, uint32_t options, uint32_t version) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    if (!m_registering) {
        logMessage(kModule, this, kLogDebug, "error not in entry");
        return CHANNEL_RC_NOT_IN_VIRTUALCHANNELENTRY;
    }
    if (m_registeredCount >= kMaxRegisteredChannels) {
        logMessage(kModule, this, kLogDebug, "error too many channels");
        return CHANNEL_RC_TOO_MANY_CHANNELS;
    }
    if (m_connected) {
        logMessage(kModule, this, kLogDebug, "error already connected");
        return CHANNEL_RC_ALREADY_CONNECTED;
    }
    if (version != 1)
        logMessage(kModule, this, kLogDebug, "warning version");
    if (findRecordByName(name) >= 0) {
        logMessage(kModule, this, kLogDebug, "error channel already used");
        return CHANNEL_RC_BAD_CHANNEL;
    }

    ChannelRecord& record = m_records[m_registeredCount];
    copyChannelName(record.name, name);
    record.state = 1;
    record.options = options;
    record.openHandle = m_nextOpenHandle++;
    logMessage(kModule, this, kLogDebug, "channel '%s' handle %d", record.name, int(record.openHandle));
    ++m_registeredCount;

    if (m_registrationSettings) {
        if (m_registrationSettings->channels.size() < kMaxOfferedChannels) {
            rdpChannelDef definition{};
            copyChannelName(definition.name, name);
            definition.options = options;
            m_registrationSettings->channels.push_back(definition);
        } else {
            logMessage(kModule, this, kLogDebug, "warning! more than 16 channels");
        }
    }
    return CHANNEL_RC_OK;
}

bool RDPChanMan::loadPlugin(RDPSVCPlugin* plugin, rdpSettings* settings) {
    if (!plugin)
        return true;
    // Asked before the manager's mutex is taken: the plugin's own mutex comes first.
    plugin->setChannelManager(this);
    uint32_t options = plugin->pluginChannelOptions();
    KSmartPtr<KString> name = plugin->pluginChannelName();
    KLocker<KRecursiveMutex> locker(m_mutex);
    m_plugins->addObject(plugin);
    m_registering = true;
    m_registrationSettings = settings;
    int32_t result = registerChannel(plugin, name ? name->UTF8String() : "", options, 1);
    m_registering = false;
    m_registrationSettings = nullptr;
    if (result != CHANNEL_RC_OK) {
        logMessage(kModule, this, kLogDebug, "export function call failed");
        return true;
    }
    return false;
}

int32_t RDPChanMan::pre_connect(rdpInstance* instance) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    logMessage(kModule, this, kLogDebug, "RDPChanMan::pre_connect");
    // The server sends sound only to a client that offers device redirection as well.
    if (findRecordByName("rdpsnd") >= 0 && findRecordByName("rdpdr") < 0) {
        m_registering = true;
        m_registrationSettings = instance ? instance->settings() : nullptr;
        registerChannel(nullptr, "rdpdr", CHANNEL_OPTION_INITIALIZED | CHANNEL_OPTION_ENCRYPT_RDP, 1);
        m_registering = false;
        m_registrationSettings = nullptr;
        logMessage(kModule, this, kLogDebug, "registered fake rdpdr for rdpsnd.");
    }
    return 0;
}

int32_t RDPChanMan::post_connect(rdpInstance* instance) {
    KSmartPtr<KArray> plugins;
    {
        KLocker<KRecursiveMutex> locker(m_mutex);
        m_connected = true;
        const char* host = instance ? instance->settings()->serverHostname.c_str() : "";
        logMessage(kModule, this, kLogDebug, "hostname [%s] m_num_libs [%d]", host, int(m_plugins->count()));
        plugins = pluginsSnapshot();
    }
    for (uint64_t i = 0; i < plugins->count(); ++i) {
        auto* plugin = static_cast<RDPSVCPlugin*>(plugins->objectPointerAtIndex(i));
        if (openChannel(plugin) != CHANNEL_RC_OK) {
            logMessage(kModule, this, kLogWarn, "svc_plugin_process_connected: open failed");
            continue;
        }
        plugin->svc_plugin_process_connected();
    }
    return 0;
}

int32_t RDPChanMan::openChannel(RDPSVCPlugin* plugin) {
    KSmartPtr<KString> name = plugin ? plugin->pluginChannelName() : nullptr;
    KLocker<KRecursiveMutex> locker(m_mutex);
    if (!m_connected) {
        logMessage(kModule, this, kLogDebug, "error not connected");
        return CHANNEL_RC_NOT_CONNECTED;
    }
    int32_t index = name ? findRecordByName(name->UTF8String()) : -1;
    if (index < 0) {
        logMessage(kModule, this, kLogDebug, "error chan name");
        return CHANNEL_RC_UNKNOWN_CHANNEL_NAME;
    }
    ChannelRecord& record = m_records[index];
    if (record.state == 2) {
        logMessage(kModule, this, kLogDebug, "error chan already open");
        return CHANNEL_RC_ALREADY_OPEN;
    }
    record.state = 2;
    plugin->setOpenHandle(record.openHandle);
    return CHANNEL_RC_OK;
}

int32_t RDPChanMan::closeChannel(int32_t openHandle) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    int32_t index = findRecordByHandle(openHandle);
    if (index < 0) {
        logMessage(kModule, this, kLogDebug, "error bad channels");
        return CHANNEL_RC_BAD_CHANNEL_HANDLE;
    }
    if (m_records[index].state != 2) {
        logMessage(kModule, this, kLogDebug, "error not open");
        return CHANNEL_RC_NOT_OPEN;
    }
    m_records[index].state = 0;
    return CHANNEL_RC_OK;
}

int32_t RDPChanMan::dataReceived(rdpInstance* instance, uint16_t channelId, const uint8_t* data, size_t dataLength,
                                 uint32_t flags, size_t totalLength) {
    int32_t openHandle = 0;
    {
        KLocker<KRecursiveMutex> locker(m_mutex);
        const rdpChannelDef* definition = nullptr;
        if (instance) {
            for (const rdpChannelDef& candidate : instance->settings()->channels) {
                if (candidate.channelId == channelId) {
                    definition = &candidate;
                    break;
                }
            }
        }
        if (!definition) {
            logMessage(kModule, this, kLogDebug, "could not find channel id %d", int(channelId));
            return 1;
        }
        char name[8];
        std::memcpy(name, definition->name, sizeof(name));
        name[7] = 0;
        int32_t index = findRecordByName(name);
        if (index < 0) {
            logMessage(kModule, this, kLogDebug, "could not find channel name");
            return 1;
        }
        openHandle = m_records[index].openHandle;
    }
    // The plugin takes its own mutex: the manager's is released first.
    svc_plugin_open_event(openHandle, kChannelEventDataReceived, data, dataLength, totalLength, flags, nullptr);
    return 0;
}

void RDPChanMan::svc_plugin_open_event(int32_t openHandle, uint32_t event, const uint8_t* data, size_t length,
                                       size_t totalLength, uint32_t flags, ChannelEvent* userEvent) {
    KSmartPtr<RDPSVCPlugin> plugin = pluginWithHandle(openHandle);
    if (!plugin) {
        logMessage(kModule, this, kLogDebug, "svc_plugin_open_event: error no match %d", int(openHandle));
        channel_event_free(userEvent);
        return;
    }
    switch (event) {
    case kChannelEventDataReceived:
        plugin->svc_plugin_process_received(data, length, totalLength, flags);
        break;
    case kChannelEventUser:
        plugin->svc_plugin_process_user_event(userEvent);
        break;
    default:
        channel_event_free(userEvent);
        break;
    }
}

int32_t RDPChanMan::sendEvent(ChannelEvent* event) {
    if (!event)
        return 1;
    const char* name = channel_event_channel_name(event->eventClass);
    if (!name) {
        logMessage(kModule, this, kLogDebug, "unknown event_class %d", int(event->eventClass));
        channel_event_free(event);
        return 1;
    }
    int32_t openHandle = 0;
    {
        KLocker<KRecursiveMutex> locker(m_mutex);
        int32_t index = findRecordByName(name);
        if (index < 0) {
            logMessage(kModule, this, kLogDebug, "could not find channel name %s", name);
            channel_event_free(event);
            return 1;
        }
        openHandle = m_records[index].openHandle;
    }
    svc_plugin_open_event(openHandle, kChannelEventUser, nullptr, 0, 0, 0, event);
    return 0;
}

int32_t RDPChanMan::checkSend(int32_t openHandle, const void* what, const char* whatName, bool empty, int32_t* index) {
    *index = findRecordByHandle(openHandle);
    if (*index < 0) {
        logMessage(kModule, this, kLogDebug, "error bad chanhan");
        return CHANNEL_RC_BAD_CHANNEL_HANDLE;
    }
    if (!m_connected) {
        logMessage(kModule, this, kLogDebug, "error not connected");
        return CHANNEL_RC_NOT_CONNECTED;
    }
    if (!what) {
        logMessage(kModule, this, kLogDebug, "error bad %s", whatName);
        return CHANNEL_RC_NULL_DATA;
    }
    if (empty) {
        logMessage(kModule, this, kLogDebug, "error bad dataLength");
        return CHANNEL_RC_ZERO_LENGTH;
    }
    if (m_records[*index].state != 2) {
        logMessage(kModule, this, kLogDebug, "error not open");
        return CHANNEL_RC_NOT_OPEN;
    }
    return CHANNEL_RC_OK;
}

int32_t RDPChanMan::VirtualChannelWrite(int32_t openHandle, const uint8_t* data, uint32_t length, KObject* holder) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    int32_t index = -1;
    const int32_t checked = checkSend(openHandle, data, "pData", length == 0, &index);
    if (checked != CHANNEL_RC_OK)
        return checked;
    m_writes.push_back(WriteItem{data, length, KSmartPtr<KObject>(holder), index});
    if (m_wakeup)
        m_wakeup();
    return CHANNEL_RC_OK;
}

int32_t RDPChanMan::VirtualChannelEventPush(int32_t openHandle, ChannelEvent* event) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    int32_t index = -1;
    const int32_t checked = checkSend(openHandle, event, "event", false, &index);
    if (checked != CHANNEL_RC_OK)
        return checked;
    m_events.push_back(event);
    if (m_wakeup)
        m_wakeup();
    return CHANNEL_RC_OK;
}

int32_t RDPChanMan::check(rdpInstance* instance) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    if (m_writes.empty() && m_events.empty())
        return 0;
    const bool wrote = processWrites(instance);
    // Writes held for a reactivation are not work done: reporting them would keep the session
    // loop spinning until the reactivation ends.
    return wrote || !m_events.empty() ? 1 : 0;
}

// Runs under the manager's mutex, so a plugin that writes meanwhile waits until the queue is
// flushed. Dropping the item releases the stream that held its bytes.
bool RDPChanMan::processWrites(rdpInstance* instance) {
    bool wrote = false;
    while (!m_writes.empty()) {
        const WriteItem& next = m_writes.front();
        const ChannelRecord& record = m_records[next.recordIndex];
        const rdpChannelDef* definition = nullptr;
        if (instance) {
            for (const rdpChannelDef& candidate : instance->settings()->channels) {
                if (std::strncmp(candidate.name, record.name, sizeof(record.name)) == 0) {
                    definition = &candidate;
                    break;
                }
            }
        }
        if (definition && m_sender) {
            const int32_t result = m_sender(instance, definition->channelId, next.data, next.length);
            // A joined channel the core refuses while the session is connected: the server is
            // reactivating the session (a resize), and the message goes out once it is done.
            if (result == KResultRDPNotConnected && definition->joined && m_connected) {
                if (!m_writesHeld)
                    logMessage(kModule, this, kLogDebug, "channel data held while the session is reactivated");
                m_writesHeld = true;
                return wrote;
            }
            if (result != 0)
                logMessage(kModule, this, kLogWarn, "sending on channel '%s' failed %d", record.name, int(result));
        }
        m_writesHeld = false;
        m_writes.pop_front();
        wrote = true;
    }
    return wrote;
}

ChannelEvent* RDPChanMan::popEvent() {
    KLocker<KRecursiveMutex> locker(m_mutex);
    if (m_events.empty())
        return nullptr;
    ChannelEvent* event = m_events.front();
    m_events.pop_front();
    return event;
}

void RDPChanMan::close(rdpInstance* instance) {
    logMessage(kModule, this, kLogDebug, "closing");
    {
        KLocker<KRecursiveMutex> locker(m_mutex);
        m_connected = false;
    }
    check(instance);
    KSmartPtr<KArray> plugins = pluginsSnapshot();
    for (uint64_t i = 0; i < plugins->count(); ++i)
        static_cast<RDPSVCPlugin*>(plugins->objectPointerAtIndex(i))->svc_plugin_process_terminated();
}

void printTsmfEvent(ChannelEvent* event) {
    if (!event)
        return;
    logMessage("RDPTSMF", nullptr, kLogDebug, "rdpProcessTsmfEvent %d", int(event->eventType));
    if (event->eventType == kTsmfEventVideoFrame)
        logMessage("RDPConnection", nullptr, kLogDebug, "tsmfVideoFrameEvent");
    else if (event->eventType == kTsmfEventRedraw)
        logMessage("RDPConnection", nullptr, kLogDebug, "tsmfRedrawEvent");
}

#include "RDPDVCMan.h"

#include "RDPDynVC.h"

#include "core/KLog.h"
#include "core/KRecursiveMutex.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
const char kModule[] = "RDPDVCMan";
}

// ---- RDPDVCManListener

RDPDVCManListener::RDPDVCManListener(RDPDVCMan* owner, const char* name, uint32_t listenerFlags,
                                     VLWTSListenerCallback* listener)
    : manager(owner), channelName(name ? name : ""), flags(listenerFlags), callback(listener) {}

int32_t RDPDVCManListener::getConfiguration() { return 1; }

// ---- RDPDVCManChannel

RDPDVCManChannel::RDPDVCManChannel(RDPDVCMan* manager, uint32_t channelId)
    : m_messageTotal(0), m_manager(manager), m_channelId(channelId) {}

RDPDVCManChannel::~RDPDVCManChannel() { finish(); }

void RDPDVCManChannel::finish() {
    detach();
    m_message = nullptr;
    if (KSmartPtr<VLWTSVirtualChannelCallback> callback = std::move(m_callback))
        callback->OnClose();
}

int32_t RDPDVCManChannel::Write(uint32_t size, const uint8_t* data) {
    KLocker<KRecursiveMutex> lock(m_linkMutex);
    if (!m_manager) {
        logMessage(kModule, this, kLogInfo, "write on closed channel %d", int(m_channelId));
        return 1;
    }
    return m_manager->writeData(m_channelId, data, size);
}

int32_t RDPDVCManChannel::Close() {
    logMessage(kModule, this, kLogDebug, "id=%d", int(m_channelId));
    return 0;
}

void RDPDVCManChannel::detach() {
    KLocker<KRecursiveMutex> lock(m_linkMutex);
    m_manager = nullptr;
}

void RDPDVCManChannel::startMessage(uint32_t totalLength) {
    m_message = wStream::initWithCapacity(totalLength);
    m_messageTotal = totalLength;
}

void RDPDVCManChannel::dropMessage() {
    m_message = nullptr;
    m_messageTotal = 0;
}

// ---- RDPDVCMan

RDPDVCMan::RDPDVCMan(RDPDynVC* owner) : m_owner(owner) {}

RDPDVCMan::~RDPDVCMan() {
    // Channels first: their OnClose may still use the plugin's state that Terminated ends.
    std::vector<KSmartPtr<RDPDVCManChannel>> channels = std::move(m_channels);
    m_channels.clear();
    for (const KSmartPtr<RDPDVCManChannel>& channel : channels)
        channel->finish();
    channels.clear();
    for (RDPDVCManListener* listener : m_listeners)
        delete listener;
    m_listeners.clear();
    for (const KSmartPtr<VLWTSPlugin>& plugin : m_plugins)
        plugin->Terminated();
    logMessage(kModule, this, kLogDebug, "dtor");
    m_pluginNames.clear();
    m_plugins.clear();
}

int32_t RDPDVCMan::CreateListener(const char* channelName, uint32_t flags, VLWTSListenerCallback* callback,
                                  RDPDVCManListener** listener) {
    logMessage(kModule, this, kLogDebug, "CreateListener %d.%s.", int(m_listeners.size()),
               channelName ? channelName : "");
    auto* record = new RDPDVCManListener(this, channelName, flags, callback);
    m_listeners.push_back(record);
    if (listener)
        *listener = record;
    return 0;
}

int32_t RDPDVCMan::PushEvent(ChannelEvent* event) {
    int32_t result = 1;
    {
        KLocker<KRecursiveMutex> lock(m_ownerMutex);
        if (m_owner)
            result = m_owner->pushEvent(event);
    }
    const int type = event ? int(event->eventType) : -1;
    if (result != 0)
        logMessage(kModule, this, kLogWarn, "event_type %d push failed.", type);
    else
        logMessage(kModule, this, kLogDebug, "event_type %d pushed.", type);
    return result;
}

KSmartPtr<VLWTSVirtualChannel> RDPDVCMan::FindChannelById(uint32_t channelId) {
    return KSmartPtr<VLWTSVirtualChannel>(findChannel(channelId));
}

void RDPDVCMan::addPlugin(VLWTSPlugin* plugin) {
    if (!plugin)
        return;
    logMessage(kModule, this, kLogDebug, "num_plugins %d", int(m_plugins.size()));
    m_pluginNames.emplace_back(plugin->pluginName());
    m_plugins.emplace_back(plugin);
}

void RDPDVCMan::initPlugins() {
    // A plugin may add nothing to the array while it initialises, but copying keeps the loop
    // safe whatever it does.
    const std::vector<KSmartPtr<VLWTSPlugin>> plugins = m_plugins;
    for (const KSmartPtr<VLWTSPlugin>& plugin : plugins)
        plugin->Initialize(this);
}

int32_t RDPDVCMan::createChannel(uint32_t channelId, const char* channelName) {
    logMessage(kModule, this, kLogDebug, "attempting to create channel %d - %s", int(channelId), channelName);
    RDPDVCManListener* listener = nullptr;
    for (RDPDVCManListener* candidate : m_listeners)
        if (candidate->channelName == channelName) {
            listener = candidate;
            break;
        }
    if (!listener || !listener->callback)
        return 1;
    KSmartPtr<RDPDVCManChannel> channel = kNew<RDPDVCManChannel>(this, channelId);
    bool accept = true;
    KSmartPtr<VLWTSVirtualChannelCallback> callback;
    const int32_t result = listener->callback->OnNewChannelConnection(channel.get(), nullptr, &accept, &callback);
    if (result != 0 || !accept) {
        logMessage(kModule, this, kLogWarn, "channel rejected by plugin");
        channel->detach();
        return 1;
    }
    logMessage(kModule, this, kLogDebug, "listener %s created new channel %d", listener->channelName.c_str(),
               int(channelId));
    channel->setCallback(callback.get());
    // A server that reuses the id of an open channel replaces it: the old one is closed.
    auto old = std::find_if(m_channels.begin(), m_channels.end(),
                            [channelId](const KSmartPtr<RDPDVCManChannel>& c) { return c->channelId() == channelId; });
    if (old != m_channels.end()) {
        KSmartPtr<RDPDVCManChannel> replaced = std::move(*old);
        m_channels.erase(old);
        replaced->finish();
    }
    m_channels.push_back(channel);
    return 0;
}

int32_t RDPDVCMan::openChannel(uint32_t channelId) {
    RDPDVCManChannel* channel = findChannel(channelId);
    if (!channel) {
        logMessage(kModule, this, kLogWarn, "ChannelId %d not found!", int(channelId));
        return 1;
    }
    const int32_t result = channel->callback() ? channel->callback()->OnOpen() : 0;
    logMessage(kModule, this, kLogDebug, result == 0 ? "channel opened" : "channel not opened");
    return result;
}

int32_t RDPDVCMan::closeChannel(uint32_t channelId) {
    auto it = std::find_if(m_channels.begin(), m_channels.end(),
                           [channelId](const KSmartPtr<RDPDVCManChannel>& c) { return c->channelId() == channelId; });
    if (it == m_channels.end()) {
        logMessage(kModule, this, kLogWarn, "ChannelId %d not found!", int(channelId));
        return 0;
    }
    logMessage(kModule, this, kLogDebug, "RDPDVCMan_close_channel: channel %d closed", int(channelId));
    KSmartPtr<RDPDVCManChannel> channel = std::move(*it);
    m_channels.erase(it);
    channel->Close();
    channel->finish();
    return 0;
}

int32_t RDPDVCMan::receiveDataFirst(uint32_t channelId, uint32_t length) {
    RDPDVCManChannel* channel = findChannel(channelId);
    if (!channel) {
        logMessage(kModule, this, kLogWarn, "ChannelId %d not found!", int(channelId));
        return 1;
    }
    channel->dropMessage();
    if (length > kMaxMessageLength) {
        logMessage(kModule, this, kLogInfo, "channel %d: message of %u bytes refused", int(channelId),
                   unsigned(length));
        return 1;
    }
    channel->startMessage(length);
    return 0;
}

int32_t RDPDVCMan::receiveData(uint32_t channelId, const uint8_t* data, size_t length) {
    RDPDVCManChannel* channel = findChannel(channelId);
    if (!channel) {
        logMessage(kModule, this, kLogWarn, "ChannelId %d not found!", int(channelId));
        return 0;
    }
    KSmartPtr<VLWTSVirtualChannelCallback> callback = channel->callback();
    wStream* message = channel->message();
    if (!message)
        return callback ? callback->OnDataReceived(uint32_t(length), data) : 0;
    if (length > channel->messageTotal() - message->position()) {
        logMessage(kModule, this, kLogWarn, "data exceeding declared length!");
        channel->dropMessage();
        return 1;
    }
    if (length > 0)
        message->write(data, length);
    if (message->position() < channel->messageTotal())
        return 0;
    // The channel lets go of the stream before the call; this reference keeps the bytes.
    KSmartPtr<wStream> whole = message;
    channel->dropMessage();
    return callback ? callback->OnDataReceived(uint32_t(whole->position()), whole->buffer()) : 0;
}

RDPDVCManChannel* RDPDVCMan::findChannel(uint32_t channelId) {
    for (const KSmartPtr<RDPDVCManChannel>& channel : m_channels)
        if (channel->channelId() == channelId)
            return channel.get();
    return nullptr;
}

int32_t RDPDVCMan::writeData(uint32_t channelId, const uint8_t* data, uint32_t size) {
    KLocker<KRecursiveMutex> lock(m_ownerMutex);
    return m_owner ? m_owner->writeData(channelId, data, size) : 1;
}

void RDPDVCMan::detachOwner() {
    KLocker<KRecursiveMutex> lock(m_ownerMutex);
    m_owner = nullptr;
}

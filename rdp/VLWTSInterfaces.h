// The interfaces between the dynamic channel manager (RDPDVCMan, inside the "drdynvc" static
// channel) and the dynamic channel plugins (display control, touch input, audio input, the
// graphics pipeline). Results are Windows-style codes: 0 success, see RDPDynVCResult.
//
// Threads: every call into a plugin, a listener callback or a channel callback comes from the
// session thread. Plugins may call VLWTSVirtualChannel::Write and
// VLWTSVirtualChannelManager::PushEvent from any thread; the other manager and channel
// operations only from the session thread (inside the callbacks).
#pragma once

#include "RDPChannelEvent.h"

#include "core/KObject.h"
#include "core/KString.h"

#include <cstdint>

// Result codes of the dynamic channels.
enum RDPDynVCResult : int32_t {
    kDynVCOk = 0,
    kDynVCUnknownCommand = 11,
    kDynVCShortHeader = 12,  // also: out of memory
    kDynVCInvalidData = 13,
    kDynVCInternalError = 1359,
    kDynVCIndexOutOfRange = 1413,
};

// A listener the manager made for a plugin (CreateListener); owned by the manager, alive until
// the manager is destroyed. Plugins only keep the pointer.
struct RDPDVCManListener;

K_CLASS_STATICS(VLWTSVirtualChannel);
K_CLASS_STATICS(VLWTSVirtualChannelCallback);
K_CLASS_STATICS(VLWTSListenerCallback);
K_CLASS_STATICS(VLWTSVirtualChannelManager);
K_CLASS_STATICS(VLWTSPlugin);

// One open dynamic channel.
class VLWTSVirtualChannel : public MObject {
    K_INTERFACE(VLWTSVirtualChannel, MObject)
public:
    // Sends one message on the channel (cut into DATA_FIRST/DATA PDUs as needed); the data is
    // copied before the call returns. 0, or 1 when a PDU could not be queued. Any thread.
    virtual int32_t Write(uint32_t size, const uint8_t* data) = 0;
    // Only the server closes a dynamic channel: this logs and does nothing else. 0.
    virtual int32_t Close() = 0;
    virtual uint32_t channelId() = 0;
};

// What a plugin gets for one of its channels.
class VLWTSVirtualChannelCallback : public MObject {
    K_INTERFACE(VLWTSVirtualChannelCallback, MObject)
public:
    // One complete, reassembled message; the data is borrowed for the call.
    virtual int32_t OnDataReceived(uint32_t size, const uint8_t* data) = 0;
    virtual int32_t OnOpen() { return kDynVCOk; }
    // The channel is gone (server close or session end); called once.
    virtual int32_t OnClose() { return kDynVCOk; }
};

// A plugin's answer to the server's create request for the listener's channel name.
class VLWTSListenerCallback : public MObject {
    K_INTERFACE(VLWTSListenerCallback, MObject)
public:
    // `accept` comes in true; a plugin that refuses sets it false. On acceptance the plugin
    // puts the channel's callback into `callback` (the manager retains it). `channel` is
    // retained by the manager for the channel's life; a plugin that keeps it past OnClose
    // must retain it itself. `data` is always null.
    virtual int32_t OnNewChannelConnection(VLWTSVirtualChannel* channel, const uint8_t* data, bool* accept,
                                           KSmartPtr<VLWTSVirtualChannelCallback>* callback) = 0;
};

// The manager as the plugins see it.
class VLWTSVirtualChannelManager : public MObject {
    K_INTERFACE(VLWTSVirtualChannelManager, MObject)
public:
    // Listens for create requests of `channelName` (compared byte for byte). The callback is
    // not retained: the plugin keeps it alive until its Terminated. `listener`, when not null,
    // receives the manager's record. 0.
    virtual int32_t CreateListener(const char* channelName, uint32_t flags, VLWTSListenerCallback* callback,
                                   RDPDVCManListener** listener) = 0;
    // Queues an event for the session (through the "drdynvc" static channel). On success the
    // event is the manager's; on failure it stays the caller's. 0 or 1. Any thread.
    virtual int32_t PushEvent(ChannelEvent* event) = 0;
    // The open channel with this id, or null.
    virtual KSmartPtr<VLWTSVirtualChannel> FindChannelById(uint32_t channelId) = 0;
};

// A dynamic channel plugin, handed to the manager before the "drdynvc" channel connects.
class VLWTSPlugin : public MObject {
    K_INTERFACE(VLWTSPlugin, MObject)
public:
    virtual KSmartPtr<KString> pluginName() = 0;
    // The drdynvc channel is connected: the plugin creates its listener(s) here.
    virtual int32_t Initialize(VLWTSVirtualChannelManager* manager) = 0;
    // Never called by the manager; kept for plugins that are driven by another host.
    virtual int32_t Connected() { return kDynVCOk; }
    virtual int32_t Disconnected() { return kDynVCOk; }
    // The manager is going away; its channels are already closed. Plugins stop their threads.
    virtual int32_t Terminated() { return kDynVCOk; }
};

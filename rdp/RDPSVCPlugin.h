// The base of a static channel plugin. It reassembles the channel's inbound chunks into whole
// messages and hands them, with the events the session sends to the channel, to the subclass:
// on a worker thread of its own ("RDPSVCPlugin") unless pluginRequireThread answers false, in
// which case on the thread that delivers them (the session thread). Outbound messages and
// events are queued at the channel manager, which sends them on the session thread.
//
// Lock order: the plugin's mutex before the channel manager's (termination closes the channel
// and pluginConnect may send, both under the plugin's mutex); the manager never takes a
// plugin's mutex while it holds its own.
#pragma once

#include "RDPChannelEvent.h"
#include "wStream.h"

#include "core/KCondition.h"
#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KString.h"
#include "core/KThread.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>

class RDPChanMan;

K_CLASS_STATICS(RDPSVCPlugin);

class RDPSVCPlugin : public KInherits<KObject, RDPSVCPlugin_statics::typeNameVal> {
public:
    // The largest inbound message accepted; a larger announced total is dropped unread.
    static constexpr size_t kMaxMessageLength = 64u * 1024u * 1024u;

    RDPSVCPlugin();
    ~RDPSVCPlugin() override;
    RDPSVCPlugin(const RDPSVCPlugin&) = delete;
    RDPSVCPlugin& operator=(const RDPSVCPlugin&) = delete;

    // ---- The subclass's operations.
    // The channel is open; called with the plugin's mutex held. Subclasses create their
    // RDPChannel here and call its channelConnect.
    virtual void pluginConnect() = 0;
    // One complete inbound message, position at its start; the stream is the callee's.
    virtual void pluginReceive(KSmartPtr<wStream> stream) = 0;
    // One event the session sent to this channel; the callee frees it (channel_event_free).
    virtual void pluginEvent(ChannelEvent* event) = 0;
    // Periodic work of the worker while the interval is positive. The default does nothing.
    virtual void pluginInterval();
    // Last call at session end; subclasses release their RDPChannel.
    virtual void pluginTerminate() = 0;
    // False: no worker thread; messages and events are handled on the delivering thread.
    virtual bool pluginRequireThread();
    virtual KSmartPtr<KString> pluginChannelName() = 0;
    // CHANNEL_OPTION_* bits (RDPChanMan.h).
    virtual uint32_t pluginChannelOptions() = 0;

    // ---- Sending, from any thread.
    // Queues the bytes from the stream's start to its position; the stream is kept until the
    // write has been sent (or dropped at once on failure). A CHANNEL_RC_* code.
    int32_t svc_plugin_send(const KSmartPtr<wStream>& stream);
    // Queues an event for the session. On success the event is the manager's; on failure it
    // stays the caller's. A CHANNEL_RC_* code.
    int32_t svc_plugin_send_event(ChannelEvent* event);

    // Milliseconds between pluginInterval calls of the worker; 0 or less: none.
    void setInterval(int32_t milliseconds);
    int32_t interval();

    int32_t openHandle();
    RDPChanMan* channelManager();

    // ---- The steps the channel manager drives (session thread).
    void setChannelManager(RDPChanMan* manager);
    void setOpenHandle(int32_t openHandle);
    // One inbound chunk (CHANNEL_FLAG_* of the chunk header).
    void svc_plugin_process_received(const uint8_t* data, size_t length, size_t totalLength, uint32_t flags);
    // An event from the session; the plugin owns it from here on.
    void svc_plugin_process_user_event(ChannelEvent* event);
    // The channel is open: starts the worker, or connects at once without one.
    void svc_plugin_process_connected();
    // Session end: stops and joins the worker, closes the channel, drops what is queued, calls
    // pluginTerminate.
    void svc_plugin_process_terminated();

protected:
    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }

private:
    struct InboundItem {
        KSmartPtr<wStream> stream;
        ChannelEvent* event;
    };

    void svc_plugin_worker();
    void enqueue(KSmartPtr<wStream> stream, ChannelEvent* event);
    void dropMessageInProgress();

    KRecursiveMutex m_mutex;
    KCondition m_condition;
    std::atomic<int32_t> m_openHandle;  // read by the manager under its own mutex
    KSmartPtr<wStream> m_message;       // the message in progress
    size_t m_messageTotal;              // its announced total
    bool m_terminated;                  // nothing is queued any more
    std::deque<InboundItem> m_queue;
    KSmartPtr<KThread> m_thread;
    RDPChanMan* m_manager;  // not retained: the manager outlives its plugins' sessions
    int32_t m_interval;
    // Counts interval changes, so that one made while the worker was busy is not slept through.
    uint64_t m_intervalChanges = 0;
};

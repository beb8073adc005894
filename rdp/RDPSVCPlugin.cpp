#include "RDPSVCPlugin.h"

#include "RDPChanMan.h"

#include "core/KLog.h"
#include "core/KSelector.h"

#include <limits>
#include <utility>

namespace {
const char kModule[] = "RDPSVCPlugin";
}

RDPSVCPlugin::RDPSVCPlugin()
    : m_openHandle(0), m_messageTotal(0), m_terminated(false), m_manager(nullptr), m_interval(0) {
    logMessage(kModule, this, kLogDebug, "created");
}

RDPSVCPlugin::~RDPSVCPlugin() {
    logMessage(kModule, this, kLogDebug, "dtor");
    for (InboundItem& item : m_queue)
        channel_event_free(item.event);
    m_queue.clear();
    m_thread = nullptr;
}

void RDPSVCPlugin::pluginInterval() {}

bool RDPSVCPlugin::pluginRequireThread() { return true; }

int32_t RDPSVCPlugin::svc_plugin_send(const KSmartPtr<wStream>& stream) {
    int32_t result = CHANNEL_RC_NULL_DATA;
    RDPChanMan* manager = channelManager();
    if (!manager)
        result = CHANNEL_RC_NOT_CONNECTED;
    else if (stream && stream->position() > std::numeric_limits<uint32_t>::max())
        result = CHANNEL_RC_ZERO_LENGTH;
    else if (stream)
        result =
            manager->VirtualChannelWrite(openHandle(), stream->buffer(), uint32_t(stream->position()), stream.get());
    if (result != CHANNEL_RC_OK)
        logMessage(kModule, this, kLogWarn, "svc_plugin_send: VirtualChannelWrite failed %d", int(result));
    return result;
}

int32_t RDPSVCPlugin::svc_plugin_send_event(ChannelEvent* event) {
    logMessage(kModule, this, kLogDebug, "event_type %d", event ? int(event->eventType) : -1);
    RDPChanMan* manager = channelManager();
    int32_t result = manager ? manager->VirtualChannelEventPush(openHandle(), event) : CHANNEL_RC_NOT_CONNECTED;
    if (result != CHANNEL_RC_OK)
        logMessage(kModule, this, kLogWarn, "svc_plugin_send_event: VirtualChannelEventPush failed %d", int(result));
    return result;
}

void RDPSVCPlugin::setInterval(int32_t milliseconds) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    m_interval = milliseconds;
    ++m_intervalChanges;
    m_condition.broadcast();
}

int32_t RDPSVCPlugin::interval() {
    KLocker<KRecursiveMutex> locker(m_mutex);
    return m_interval;
}

int32_t RDPSVCPlugin::openHandle() { return m_openHandle.load(); }

RDPChanMan* RDPSVCPlugin::channelManager() {
    KLocker<KRecursiveMutex> locker(m_mutex);
    return m_manager;
}

void RDPSVCPlugin::setChannelManager(RDPChanMan* manager) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    m_manager = manager;
}

void RDPSVCPlugin::setOpenHandle(int32_t openHandle) { m_openHandle.store(openHandle); }

void RDPSVCPlugin::dropMessageInProgress() {
    m_message = nullptr;
    m_messageTotal = 0;
}

// Chunks come from the session thread only, so the message in progress needs no lock; the
// queue does.
void RDPSVCPlugin::svc_plugin_process_received(const uint8_t* data, size_t length, size_t totalLength, uint32_t flags) {
    if (flags & (kRDPChannelFlagSuspend | kRDPChannelFlagResume))
        return;
    if (!data && length) {
        dropMessageInProgress();
        return;
    }
    if (flags & kRDPChannelFlagFirst) {
        dropMessageInProgress();
        // The total is the peer's word; it sizes the buffer, so it is bounded first.
        if (totalLength > kMaxMessageLength) {
            logMessage(kModule, this, kLogWarn, "svc_plugin_process_received: message of %llu bytes dropped",
                       static_cast<unsigned long long>(totalLength));
            return;
        }
        m_message = wStream::initWithCapacity(totalLength);
        if (!m_message) {
            logMessage(kModule, this, kLogWarn, "svc_plugin_process_received: out of memory");
            return;
        }
        m_messageTotal = totalLength;
    } else if (!m_message) {
        // The rest of a message whose start was dropped, or a peer out of step.
        logMessage(kModule, this, kLogWarn, "svc_plugin_process_received: chunk without a first chunk dropped");
        return;
    }

    // The buffer is not grown past the announced total: such a message could only end at a size
    // other than its total, and is dropped at its last chunk anyway (below).
    if (length > m_messageTotal - m_message->position()) {
        logMessage(kModule, this, kLogWarn, "svc_plugin_process_received: message longer than its total %llu dropped",
                   static_cast<unsigned long long>(m_messageTotal));
        dropMessageInProgress();
        return;
    }
    if (length)
        m_message->write(data, length);

    if (!(flags & kRDPChannelFlagLast))
        return;
    if (m_message->position() != m_messageTotal) {
        // A message that ended short of its announced total lost chunks on the way: handing the
        // rest to the channel would have it act on a cut PDU (a clipboard text or a file block
        // missing its end), so it is dropped and the channel waits for the next whole message.
        logMessage(kModule, this, kLogWarn, "svc_plugin_process_received: read error");
        dropMessageInProgress();
        return;
    }
    KSmartPtr<wStream> message = std::move(m_message);
    dropMessageInProgress();
    message->sealLength();
    if (!pluginRequireThread())
        pluginReceive(std::move(message));
    else
        enqueue(std::move(message), nullptr);
}

void RDPSVCPlugin::svc_plugin_process_user_event(ChannelEvent* event) {
    if (!event)
        return;
    if (!pluginRequireThread())
        pluginEvent(event);
    else
        enqueue(nullptr, event);
}

void RDPSVCPlugin::enqueue(KSmartPtr<wStream> stream, ChannelEvent* event) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    if (m_terminated) {
        channel_event_free(event);
        return;
    }
    m_queue.push_back(InboundItem{std::move(stream), event});
    m_condition.broadcast();
}

void RDPSVCPlugin::svc_plugin_process_connected() {
    if (!pluginRequireThread()) {
        KLocker<KRecursiveMutex> locker(m_mutex);
        pluginConnect();
        return;
    }
    KSmartPtr<KThread> thread =
        KThread::threadWithSelector(kBind(this, &RDPSVCPlugin::svc_plugin_worker).get(), "RDPSVCPlugin", true);
    {
        KLocker<KRecursiveMutex> locker(m_mutex);
        m_thread = thread;
    }
    thread->start();
}

void RDPSVCPlugin::svc_plugin_worker() {
    KThread* thread = KThread::currentThreadObject();
    m_mutex.lock();
    pluginConnect();
    for (;;) {
        if (!thread || thread->isCancelled()) {
            logMessage(kModule, this, kLogDebug, "out");
            m_mutex.unlock();
            return;
        }
        m_mutex.unlock();

        while (!thread->isCancelled()) {
            InboundItem item{nullptr, nullptr};
            {
                KLocker<KRecursiveMutex> locker(m_mutex);
                if (m_queue.empty())
                    break;
                item = std::move(m_queue.front());
                m_queue.pop_front();
            }
            if (item.stream)
                pluginReceive(std::move(item.stream));
            if (item.event)
                pluginEvent(item.event);
        }

        uint64_t changes = 0;
        int32_t period = 0;
        {
            KLocker<KRecursiveMutex> locker(m_mutex);
            changes = m_intervalChanges;
            period = m_interval;
        }
        if (period > 0)
            pluginInterval();

        m_mutex.lock();
        if (thread->isCancelled())
            continue;
        // An item queued while the queue was being drained, or an interval set while the worker
        // was busy, has already had its wake-up.
        if (!m_queue.empty() || m_intervalChanges != changes)
            continue;
        if (m_interval <= 0)
            m_condition.waitWithTimeout(m_mutex.native(), -1);
        else
            m_condition.waitWithTimeout(m_mutex.native(), m_interval / 1000.0);
    }
}

void RDPSVCPlugin::svc_plugin_process_terminated() {
    m_mutex.lock();
    if (m_thread) {
        KSmartPtr<KThread> thread = m_thread;
        thread->cancel();
        m_condition.broadcast();
        m_mutex.unlock();
        thread->join();
        m_mutex.lock();
    }
    if (m_manager)
        m_manager->closeChannel(openHandle());
    m_terminated = true;
    for (InboundItem& item : m_queue)
        channel_event_free(item.event);
    m_queue.clear();
    dropMessageInProgress();
    pluginTerminate();
    m_mutex.unlock();
}

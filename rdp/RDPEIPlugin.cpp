#include "RDPEIPlugin.h"

#include "RDPSystemInfo.h"
#include "RDPTouchEncoding.h"
#include "wStream.h"

#include "core/KLog.h"
#include "core/KSelector.h"

#include <utility>

namespace {

const char kModule[] = "RDPEI";

constexpr size_t kHeaderSize = 6;
constexpr uint32_t kCSReadyFlagShowTouchVisuals = 0x00000001;
// The contact rectangle sent around each point: this many pixels each way.
constexpr int32_t kContactRectHalfSize = 2;

}  // namespace

// ---- RDPEIChannelCallback

RDPEIChannelCallback::RDPEIChannelCallback(RDPEIPlugin* plugin, VLWTSVirtualChannel* channel)
    : m_plugin(plugin), m_channel(channel) {}

int32_t RDPEIChannelCallback::OnDataReceived(uint32_t size, const uint8_t* data) {
    return m_plugin ? m_plugin->receivePDU(data, size) : 0;
}

int32_t RDPEIChannelCallback::OnClose() {
    if (m_plugin)
        m_plugin->channelClosed(this);
    m_channel = nullptr;
    return 0;
}

// ---- RDPEIListenerCallback

RDPEIListenerCallback::RDPEIListenerCallback(RDPEIPlugin* plugin) : m_plugin(plugin) {}

int32_t RDPEIListenerCallback::OnNewChannelConnection(VLWTSVirtualChannel* channel, const uint8_t*, bool*,
                                                      KSmartPtr<VLWTSVirtualChannelCallback>* callback) {
    KSmartPtr<RDPEIChannelCallback> made = kNew<RDPEIChannelCallback>(m_plugin, channel);
    m_plugin->setChannelCallback(made.get());
    if (callback)
        *callback = made.get();
    return 0;
}

// ---- RDPEIClientContext

int32_t RDPEIClientContext::touchBegin(int32_t externalId, int32_t x, int32_t y) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_plugin ? m_plugin->touchBegin(externalId, x, y) : -1;
}

int32_t RDPEIClientContext::touchUpdate(int32_t externalId, int32_t x, int32_t y) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_plugin ? m_plugin->touchUpdate(externalId, x, y) : -1;
}

int32_t RDPEIClientContext::touchEnd(int32_t externalId, int32_t x, int32_t y) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_plugin ? m_plugin->touchEnd(externalId, x, y) : -1;
}

void RDPEIClientContext::detach() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_plugin = nullptr;
}

// ---- RDPEIPlugin

RDPEIPlugin::RDPEIPlugin()
    : m_changed(false),
      m_listener(nullptr),
      m_currentFrameTime(0),
      m_previousFrameTime(0),
      m_frameContactCount(0),
      m_frameContacts(kMaxTouchContacts, RDPEIContactData{}),
      m_contacts(kMaxTouchContacts, RDPEIContactPoint{}),
      m_running(false),
      m_clock(GetTickCount64) {
    m_clientContext = kNew<RDPEIClientContext>(this);
}

RDPEIPlugin::~RDPEIPlugin() {
    // A touch source may still hold the context; it answers -1 from here on.
    m_clientContext->detach();
    m_readyObservers.clear();
    m_channelCallback = nullptr;
    m_listenerCallback = nullptr;
}

KSmartPtr<KString> RDPEIPlugin::pluginName() { return KString::stringWithUTF8String(kChannelName); }

MVLRDPExtendedInput* RDPEIPlugin::extendedInput() { return m_clientContext.get(); }

void RDPEIPlugin::addReadyObserver(std::function<void()> observer) {
    if (observer)
        m_readyObservers.push_back(std::move(observer));
}

void RDPEIPlugin::setClock(std::function<uint64_t()> clock) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_clock = std::move(clock);
}

int32_t RDPEIPlugin::Initialize(VLWTSVirtualChannelManager* manager) {
    if (!manager)
        return kDynVCInternalError;
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_listenerCallback = kNew<RDPEIListenerCallback>(this);
    const int32_t result = manager->CreateListener(kChannelName, 0, m_listenerCallback.get(), &m_listener);
    // A second initialise keeps the frame thread that runs: dropping it would leave it running
    // unjoined.
    if (!m_thread) {
        m_thread = KThread::threadWithSelector(kBind(this, &RDPEIPlugin::frameLoop).get(), "RDPEIPlugin", true);
        if (m_thread) {
            m_thread->start();
            m_running = true;
        }
    }
    return result;
}

int32_t RDPEIPlugin::Terminated() {
    m_mutex.lock();
    KSmartPtr<KThread> thread = std::move(m_thread);
    m_thread = nullptr;
    if (thread) {
        thread->cancel();
        m_wake.broadcast();
    }
    m_mutex.unlock();
    if (thread)
        thread->join();
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_running = false;
    return 0;
}

void RDPEIPlugin::setChannelCallback(RDPEIChannelCallback* callback) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_channelCallback = callback;
}

void RDPEIPlugin::channelClosed(RDPEIChannelCallback* callback) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_channelCallback.get() == callback)
        m_channelCallback = nullptr;
}

int32_t RDPEIPlugin::send(const std::vector<uint8_t>& pdu) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    VLWTSVirtualChannel* channel = m_channelCallback ? m_channelCallback->channel() : nullptr;
    if (!channel || pdu.empty())
        return 1;
    return channel->Write(uint32_t(pdu.size()), pdu.data());
}

int32_t RDPEIPlugin::receivePDU(const uint8_t* data, size_t size) {
    KSmartPtr<wStream> stream = wStream::readerOver(data, data ? size : 0);
    if (!stream->checkRemaining(kHeaderSize)) {
        logMessage(kModule, this, kLogDebug, "short PDU of %d bytes ignored", int(stream->remaining()));
        return 0;
    }
    const uint16_t eventId = stream->readU16();
    stream->readU32();  // pduLength: the message is the PDU
    switch (eventId) {
    case kEventSCReady: {
        if (!stream->checkRemaining(4)) {
            logMessage(kModule, this, kLogDebug, "SC_READY without its version ignored");
            return 0;
        }
        logMessage(kModule, this, kLogDebug, "[MS-RDPEI] protocolVersion: 0x%08X\n", unsigned(stream->readU32()));
        KSmartPtr<wStream> ready = wStream::initWithCapacity(16);
        ready->writeU16(kEventCSReady);
        ready->writeU32(16);
        ready->writeU32(kCSReadyFlagShowTouchVisuals);
        ready->writeU32(kProtocolVersion);
        ready->writeU16(kMaxTouchContacts);
        if (send(ready->written()) != 0)
            logMessage(kModule, this, kLogInfo, "CS_READY not sent");
        const std::vector<std::function<void()>> observers = m_readyObservers;
        for (const std::function<void()>& observer : observers)
            observer();
        break;
    }
    case kEventSuspendTouch:
        logMessage(kModule, this, kLogDebug, "recv_suspend_touch_pdu");
        break;
    case kEventResumeTouch:
        logMessage(kModule, this, kLogDebug, "recv_resume_touch_pdu");
        break;
    default:
        break;
    }
    return 0;
}

void RDPEIPlugin::storeContact(RDPEIContactPoint& point, int32_t x, int32_t y, uint32_t flags) {
    point.data = RDPEIContactData{};
    point.data.contactId = uint32_t(point.contactId);
    point.data.x = x;
    point.data.y = y;
    point.data.contactFlags = flags;
    point.dirty = 1;
    m_changed = true;
    m_wake.broadcast();
}

int32_t RDPEIPlugin::touchBegin(int32_t externalId, int32_t x, int32_t y) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    for (size_t i = 0; i < m_contacts.size(); ++i) {
        RDPEIContactPoint& point = m_contacts[i];
        if (point.active)
            continue;
        point.active = 1;
        point.externalId = externalId;
        point.contactId = int32_t(i);
        return moveContact(point, x, y, kContactFlagDown | kContactFlagInRange | kContactFlagInContact);
    }
    return -1;
}

int32_t RDPEIPlugin::touchUpdate(int32_t externalId, int32_t x, int32_t y) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    RDPEIContactPoint* point = activeContact(externalId);
    return point ? moveContact(*point, x, y, kContactFlagUpdate | kContactFlagInRange | kContactFlagInContact) : -1;
}

int32_t RDPEIPlugin::touchEnd(int32_t externalId, int32_t x, int32_t y) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    RDPEIContactPoint* point = activeContact(externalId);
    if (!point)
        return -1;
    if (x != point->lastX && y != point->lastY) {
        touchUpdate(externalId, x, y);
        // The move goes out in a frame of its own before the end: the end's entry would
        // replace it in the record before the frame thread could send it.
        if (buildFrame())
            sendFrame();
    }
    const int32_t contactId = point->contactId;
    storeContact(*point, x, y, kContactFlagUp);
    point->active = 0;
    point->externalId = 0;
    point->contactId = 0;
    return contactId;
}

RDPEIContactPoint* RDPEIPlugin::activeContact(int32_t externalId) {
    for (RDPEIContactPoint& point : m_contacts)
        if (point.active && point.externalId == externalId)
            return &point;
    return nullptr;
}

int32_t RDPEIPlugin::moveContact(RDPEIContactPoint& point, int32_t x, int32_t y, uint32_t flags) {
    point.lastX = x;
    point.lastY = y;
    storeContact(point, x, y, flags);
    return point.contactId;
}

bool RDPEIPlugin::buildFrame() {
    m_frameContactCount = 0;
    for (RDPEIContactPoint& point : m_contacts) {
        if (point.dirty) {
            m_frameContacts[m_frameContactCount++] = point.data;
            point.dirty = 0;
        } else if (point.active) {
            if (point.data.contactFlags & kContactFlagDown)
                point.data.contactFlags = kContactFlagUpdate | kContactFlagInRange | kContactFlagInContact;
            m_frameContacts[m_frameContactCount++] = point.data;
        }
    }
    return m_frameContactCount != 0;
}

std::vector<uint8_t> RDPEIPlugin::touchEventPDU(uint64_t frameOffset) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KSmartPtr<wStream> pdu = wStream::initWithCapacity(64 * size_t(m_frameContactCount) + 64);
    pdu->writeU16(kEventTouch);
    pdu->writeU32(0);  // pduLength, set below
    bool ok = rdpei_write_4byte_unsigned(pdu.get(), uint32_t(frameOffset));
    ok = ok && rdpei_write_2byte_unsigned(pdu.get(), 1);
    ok = ok && rdpei_write_2byte_unsigned(pdu.get(), m_frameContactCount);
    ok = ok && rdpei_write_8byte_unsigned(pdu.get(), frameOffset * 1000);
    for (uint32_t i = 0; ok && i < m_frameContactCount; ++i) {
        RDPEIContactData& contact = m_frameContacts[i];
        contact.fieldsPresent |= kContactDataContactRectPresent;
        contact.contactRectLeft = contact.x - kContactRectHalfSize;
        contact.contactRectTop = contact.y - kContactRectHalfSize;
        contact.contactRectRight = contact.x + kContactRectHalfSize;
        contact.contactRectBottom = contact.y + kContactRectHalfSize;
        pdu->writeU8(uint8_t(contact.contactId));
        ok = rdpei_write_2byte_unsigned(pdu.get(), contact.fieldsPresent) &&
             rdpei_write_4byte_signed(pdu.get(), contact.x) && rdpei_write_4byte_signed(pdu.get(), contact.y) &&
             rdpei_write_4byte_unsigned(pdu.get(), contact.contactFlags);
        if (ok && (contact.fieldsPresent & kContactDataContactRectPresent))
            ok = rdpei_write_2byte_signed(pdu.get(), contact.contactRectLeft) &&
                 rdpei_write_2byte_signed(pdu.get(), contact.contactRectTop) &&
                 rdpei_write_2byte_signed(pdu.get(), contact.contactRectRight) &&
                 rdpei_write_2byte_signed(pdu.get(), contact.contactRectBottom);
        if (ok && (contact.fieldsPresent & kContactDataOrientationPresent))
            ok = rdpei_write_4byte_unsigned(pdu.get(), contact.orientation);
        if (ok && (contact.fieldsPresent & kContactDataPressurePresent))
            ok = rdpei_write_4byte_unsigned(pdu.get(), contact.pressure);
    }
    if (!ok || !pdu->ok()) {
        logMessage(kModule, this, kLogInfo, "touch frame not encodable: dropped");
        return {};
    }
    const size_t length = pdu->position();
    pdu->setPosition(2);
    pdu->writeU32(uint32_t(length));
    pdu->setPosition(length);
    return pdu->written();
}

void RDPEIPlugin::sendFrame() {
    const uint64_t now = m_clock ? m_clock() : 0;
    const uint64_t frameOffset = (m_previousFrameTime || m_currentFrameTime) ? now - m_previousFrameTime : 0;
    m_currentFrameTime = now;
    if (send(touchEventPDU(frameOffset)) != 0)
        logMessage(kModule, this, kLogDebug, "touch frame not sent");
    m_frameContactCount = 0;
    m_previousFrameTime = m_currentFrameTime;
}

void RDPEIPlugin::frameLoop() {
    KThread* thread = KThread::currentThreadObject();
    m_mutex.lock();
    for (;;) {
        // A change made before this thread first took the lock is not lost: it set the flag.
        while (!m_changed && thread && !thread->isCancelled())
            m_wake.waitWithTimeout(m_mutex.native(), -1);
        if (!thread || thread->isCancelled()) {
            m_mutex.unlock();
            return;
        }
        m_changed = false;
        if (buildFrame())
            sendFrame();
    }
}

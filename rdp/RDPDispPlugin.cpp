/*
 * Speaks the display control channel: it takes in the server's limits and sends out monitor
 * layouts. Initialize() registers a listener, whose callback makes a channel callback for each new
 * connection and stores it in the plugin. Incoming data goes from that callback to receivePDU(),
 * which updates the limits and then runs the observers. sendMonitorLayout() goes the other way,
 * shaping the entries to those limits and writing to the channel of the stored callback. The
 * stored callback and the limits are shared between threads and change under m_mutex.
 */
#include "RDPDispPlugin.h"

#include "wStream.h"

#include "core/KLog.h"

#include <algorithm>
#include <utility>

namespace {

const char kModule[] = "RDPDisp";

// The protocol's bounds of a monitor's size.
constexpr uint32_t kMinMonitorSize = 200;
constexpr uint32_t kMaxMonitorSize = 8192;
constexpr uint32_t kMonitorLayoutSize = 40;
constexpr uint32_t kHeaderSize = 8;

}  // namespace

// ---- RDPDispChannelCallback

RDPDispChannelCallback::RDPDispChannelCallback(RDPDispPlugin* plugin, VLWTSVirtualChannel* channel)
    : m_plugin(plugin), m_channel(channel) {}

RDPDispChannelCallback::~RDPDispChannelCallback() { logMessage(kModule, this, kLogDebug, "~RDPDispChannelCallback"); }

int32_t RDPDispChannelCallback::OnDataReceived(uint32_t size, const uint8_t* data) {
    return m_plugin ? m_plugin->receivePDU(data, size) : 0;
}

int32_t RDPDispChannelCallback::OnClose() {
    // The plugin forgets this callback first; clearing m_channel then makes channel() return null
    // for whoever still holds the object.
    if (m_plugin)
        m_plugin->channelClosed(this);
    m_channel = nullptr;
    return 0;
}

// ---- RDPDispListenerCallback

RDPDispListenerCallback::RDPDispListenerCallback(RDPDispPlugin* plugin) : m_plugin(plugin) {}

RDPDispListenerCallback::~RDPDispListenerCallback() {
    logMessage(kModule, this, kLogDebug, "~RDPDispListenerCallback");
}

int32_t RDPDispListenerCallback::OnNewChannelConnection(VLWTSVirtualChannel* channel, const uint8_t*, bool*,
                                                        KSmartPtr<VLWTSVirtualChannelCallback>* callback) {
    KSmartPtr<RDPDispChannelCallback> made = kNew<RDPDispChannelCallback>(m_plugin, channel);
    // A new connection replaces the callback stored before it, so layouts go to the latest
    // channel.
    m_plugin->setChannelCallback(made.get());
    if (callback)
        *callback = made.get();
    return 0;
}

// ---- RDPDispPlugin

RDPDispPlugin::RDPDispPlugin()
    : m_listener(nullptr), m_maxNumMonitors(16), m_maxMonitorAreaFactorA(8192), m_maxMonitorAreaFactorB(8192) {}

RDPDispPlugin::~RDPDispPlugin() {
    logMessage(kModule, this, kLogDebug, "~RDPDispPlugin");
    m_capsObservers.clear();
    m_channelCallback = nullptr;
    m_listenerCallback = nullptr;
}

KSmartPtr<KString> RDPDispPlugin::pluginName() { return KString::stringWithUTF8String("disp"); }

int32_t RDPDispPlugin::Initialize(VLWTSVirtualChannelManager* manager) {
    if (!manager)
        return kDynVCInternalError;
    m_listenerCallback = kNew<RDPDispListenerCallback>(this);
    return manager->CreateListener(kChannelName, 0, m_listenerCallback.get(), &m_listener);
}

void RDPDispPlugin::addCapsObserver(std::function<void()> observer) {
    // An empty std::function would throw when called, so it is never stored. The list is not
    // covered by m_mutex; add observers where receivePDU() cannot be running at the same time.
    if (observer)
        m_capsObservers.push_back(std::move(observer));
}

void RDPDispPlugin::setChannelCallback(RDPDispChannelCallback* callback) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_channelCallback = callback;
}

void RDPDispPlugin::channelClosed(RDPDispChannelCallback* callback) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // If a newer connection has already replaced this callback, a late close of the old one must
    // not clear the new one.
    if (m_channelCallback.get() == callback)
        m_channelCallback = nullptr;
}

bool RDPDispPlugin::isChannelOpen() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_channelCallback && m_channelCallback->channel();
}

std::vector<uint8_t> RDPDispPlugin::monitorLayoutPDU(size_t count, RDPDispMonitor* monitors) {
    // Entries beyond the server's limit are dropped from the end. A null array counts as no
    // monitors and gives just the 16-byte head.
    const size_t numMonitors = monitors ? std::min<size_t>(count, m_maxNumMonitors) : 0;
    KSmartPtr<wStream> pdu = wStream::initWithCapacity(16 + kMonitorLayoutSize * numMonitors);
    pdu->writeU32(kPDUMonitorLayout);
    // The length covers the whole PDU, head included: two monitors give 16 + 2 * 40 = 96.
    pdu->writeU32(uint32_t(16 + kMonitorLayoutSize * numMonitors));
    pdu->writeU32(kMonitorLayoutSize);
    pdu->writeU32(uint32_t(numMonitors));
    for (size_t i = 0; i < numMonitors; ++i) {
        RDPDispMonitor& m = monitors[i];
        // Only the width is made even. Both bounds are even, so clamping afterwards keeps it so:
        // 1367 becomes 1366, 199 becomes 198 and then 200, 9001 becomes 9000 and then 8192.
        m.width &= ~1u;
        m.width = std::min(std::max(m.width, kMinMonitorSize), kMaxMonitorSize);
        m.height = std::min(std::max(m.height, kMinMonitorSize), kMaxMonitorSize);
        for (uint32_t field : {m.flags, m.left, m.top, m.width, m.height, m.physicalWidth, m.physicalHeight,
                               m.orientation, m.desktopScaleFactor, m.deviceScaleFactor})
            pdu->writeU32(field);
    }
    return pdu->written();
}

int32_t RDPDispPlugin::sendMonitorLayout(size_t count, RDPDispMonitor* monitors) {
    // Held from the lookup through the write, so channelClosed() on another thread waits and the
    // limits cannot change while the PDU is built.
    KLocker<KRecursiveMutex> lock(m_mutex);
    VLWTSVirtualChannel* channel = m_channelCallback ? m_channelCallback->channel() : nullptr;
    if (!channel) {
        logMessage(kModule, this, kLogDebug, "no display control channel: layout not sent");
        return -1;
    }
    const std::vector<uint8_t> pdu = monitorLayoutPDU(count, monitors);
    return channel->Write(uint32_t(pdu.size()), pdu.data()) == 0 ? 0 : -1;
}

int32_t RDPDispPlugin::receivePDU(const uint8_t* data, size_t size) {
    // Null data is read as zero bytes, which the header check then rejects.
    KSmartPtr<wStream> stream = wStream::readerOver(data, data ? size : 0);
    if (!stream->checkRemaining(kHeaderSize)) {
        logMessage(kModule, this, kLogDebug, "not enought remaining data");
        return kDynVCInvalidData;
    }
    const uint32_t type = stream->readU32();
    const uint32_t length = stream->readU32();
    logMessage(kModule, this, kLogDebug, "Type: %d Length: %d\n", int(type), int(length));
    // Other types are ignored with a success result, not treated as a channel error. The length
    // field is only logged; the checks go by the bytes actually received.
    if (type != kPDUCaps) {
        logMessage(kModule, this, kLogDebug, "Type %d not recognized!", int(type));
        return 0;
    }
    // Three 32-bit limits follow the header. When they are not all there, the previous limits stay
    // and no observer runs.
    if (!stream->checkRemaining(12)) {
        logMessage(kModule, this, kLogDebug, "not enought remaining data");
        return 0;
    }
    {
        // A layout may be in the making on another thread.
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_maxNumMonitors = stream->readU32();
        m_maxMonitorAreaFactorA = stream->readU32();
        m_maxMonitorAreaFactorB = stream->readU32();
    }
    logMessage(kModule, this, kLogDebug,
               "DisplayControlCapsPdu: MaxNumMonitors: %d MaxMonitorWidth: %d MaxMonitorHeight: %d\n",
               int(m_maxNumMonitors), int(m_maxMonitorAreaFactorA), int(m_maxMonitorAreaFactorB));
    // Iterating over a copy lets an observer add another without invalidating the loop; the added
    // one first runs at the next capabilities PDU. The lock is already released here, so observers
    // run without it.
    const std::vector<std::function<void()>> observers = m_capsObservers;
    for (const std::function<void()>& observer : observers)
        observer();
    return 0;
}

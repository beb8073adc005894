// The display control channel (MS-RDPEDISP, "Microsoft::Windows::RDS::DisplayControl"): it
// takes the server's limits and sends monitor layouts, so that the remote desktop follows the
// local view. The session controller decides when a layout goes out.
//
// Threads: the server's PDUs and the caps observers run on the session thread; a layout may be
// sent from any thread while the channel is open (the channel only queues the PDU).
#pragma once

#include "VLWTSInterfaces.h"

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KString.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// One DISPLAYCONTROL_MONITOR_LAYOUT entry, the ten fields in wire order.
struct RDPDispMonitor {
    uint32_t flags;  // 1: the primary monitor
    uint32_t left;
    uint32_t top;
    uint32_t width;
    uint32_t height;
    uint32_t physicalWidth;
    uint32_t physicalHeight;
    uint32_t orientation;
    uint32_t desktopScaleFactor;
    uint32_t deviceScaleFactor;
};

class RDPDispPlugin;

K_CLASS_STATICS(RDPDispChannelCallback);

class RDPDispChannelCallback
    : public KInheritsImplements1<KObject, VLWTSVirtualChannelCallback, RDPDispChannelCallback_statics::typeNameVal> {
public:
    RDPDispChannelCallback(RDPDispPlugin* plugin, VLWTSVirtualChannel* channel);
    ~RDPDispChannelCallback() override;
    RDPDispChannelCallback(const RDPDispChannelCallback&) = delete;
    RDPDispChannelCallback& operator=(const RDPDispChannelCallback&) = delete;

    int32_t OnDataReceived(uint32_t size, const uint8_t* data) override;
    int32_t OnClose() override;

    VLWTSVirtualChannel* channel() const { return m_channel; }

private:
    RDPDispPlugin* m_plugin;         // not retained: the plugin owns its callbacks
    VLWTSVirtualChannel* m_channel;  // not retained: valid until OnClose
};

K_CLASS_STATICS(RDPDispListenerCallback);

class RDPDispListenerCallback
    : public KInheritsImplements1<KObject, VLWTSListenerCallback, RDPDispListenerCallback_statics::typeNameVal> {
public:
    explicit RDPDispListenerCallback(RDPDispPlugin* plugin);
    ~RDPDispListenerCallback() override;
    RDPDispListenerCallback(const RDPDispListenerCallback&) = delete;
    RDPDispListenerCallback& operator=(const RDPDispListenerCallback&) = delete;

    int32_t OnNewChannelConnection(VLWTSVirtualChannel* channel, const uint8_t* data, bool* accept,
                                   KSmartPtr<VLWTSVirtualChannelCallback>* callback) override;

private:
    RDPDispPlugin* m_plugin;  // not retained
};

K_CLASS_STATICS(RDPDispPlugin);

class RDPDispPlugin : public KInheritsImplements1<KObject, VLWTSPlugin, RDPDispPlugin_statics::typeNameVal> {
public:
    static constexpr const char* kChannelName = "Microsoft::Windows::RDS::DisplayControl";
    enum : uint32_t { kPDUMonitorLayout = 2, kPDUCaps = 5 };

    RDPDispPlugin();
    ~RDPDispPlugin() override;
    RDPDispPlugin(const RDPDispPlugin&) = delete;
    RDPDispPlugin& operator=(const RDPDispPlugin&) = delete;

    KSmartPtr<KString> pluginName() override;
    int32_t Initialize(VLWTSVirtualChannelManager* manager) override;

    // Brings the first entries into the server's bounds (in place) and sends them on the open
    // channel. 0, or -1 when no channel is open or the write fails.
    int32_t sendMonitorLayout(size_t count, RDPDispMonitor* monitors);
    // The layout PDU of `count` entries as sendMonitorLayout would send it (entries normalised
    // in place); exposed for the tests and the fuzz target.
    std::vector<uint8_t> monitorLayoutPDU(size_t count, RDPDispMonitor* monitors);

    // Run on the session thread after every capabilities PDU, in the order added.
    void addCapsObserver(std::function<void()> observer);

    // The server has the channel open.
    bool isChannelOpen();

    uint32_t maxNumMonitors() const { return m_maxNumMonitors; }
    uint32_t maxMonitorAreaFactorA() const { return m_maxMonitorAreaFactorA; }
    uint32_t maxMonitorAreaFactorB() const { return m_maxMonitorAreaFactorB; }

    // ---- The callbacks' side.
    int32_t receivePDU(const uint8_t* data, size_t size);
    void setChannelCallback(RDPDispChannelCallback* callback);
    void channelClosed(RDPDispChannelCallback* callback);

private:
    KRecursiveMutex m_mutex;  // guards the channel callback and the limits for layouts from other threads
    RDPDVCManListener* m_listener;
    KSmartPtr<RDPDispListenerCallback> m_listenerCallback;
    KSmartPtr<RDPDispChannelCallback> m_channelCallback;
    uint32_t m_maxNumMonitors;
    uint32_t m_maxMonitorAreaFactorA;
    uint32_t m_maxMonitorAreaFactorB;
    std::vector<std::function<void()>> m_capsObservers;
};

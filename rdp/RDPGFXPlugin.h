// The graphics pipeline channel (MS-RDPEGFX, "Microsoft::Windows::RDS::Graphics"): it advertises
// the client's capabilities, decompresses every message (ZGFX), splits it into PDUs, checks each
// one against its length and hands it as a plain record to the session's graphics client
// context (MRDPGFXClientContext), then acknowledges each finished frame. It also stores, for the
// client context, the session's surfaces and bitmap cache slots (opaque records here).
//
// Threads: everything runs on the session thread, except the surface table, which has its own
// lock, and lastCodecId, an atomic value read from any thread.
#pragma once

#include "RDPGFXRecords.h"
#include "RDPHashTable.h"
#include "VLWTSInterfaces.h"

#include "core/KObject.h"
#include "core/KString.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

struct ZGFX_CONTEXT;
class RDPGFXPlugin;

K_CLASS_STATICS(RDPGFXChannelCallback);

class RDPGFXChannelCallback
    : public KInheritsImplements1<KObject, VLWTSVirtualChannelCallback, RDPGFXChannelCallback_statics::typeNameVal> {
public:
    RDPGFXChannelCallback(RDPGFXPlugin* plugin, VLWTSVirtualChannel* channel);
    ~RDPGFXChannelCallback() override;
    RDPGFXChannelCallback(const RDPGFXChannelCallback&) = delete;
    RDPGFXChannelCallback& operator=(const RDPGFXChannelCallback&) = delete;

    int32_t OnDataReceived(uint32_t size, const uint8_t* data) override;
    int32_t OnOpen() override;
    int32_t OnClose() override;

    // Sends one PDU; 0, or the channel's error (1359 when the channel is gone).
    int32_t write(const std::vector<uint8_t>& pdu);
    void confirmCaps(uint32_t version, uint32_t flags);

    bool capsConfirmed() const { return m_capsConfirmed; }
    uint32_t confirmedVersion() const { return m_confirmedVersion; }
    uint32_t confirmedFlags() const { return m_confirmedFlags; }

private:
    RDPGFXPlugin* m_plugin;          // not retained: the plugin owns its callbacks
    VLWTSVirtualChannel* m_channel;  // not retained: valid until OnClose
    bool m_capsConfirmed;
    uint32_t m_confirmedVersion;
    uint32_t m_confirmedFlags;
};

K_CLASS_STATICS(RDPGFXListenerCallback);

class RDPGFXListenerCallback
    : public KInheritsImplements1<KObject, VLWTSListenerCallback, RDPGFXListenerCallback_statics::typeNameVal> {
public:
    explicit RDPGFXListenerCallback(RDPGFXPlugin* plugin);
    ~RDPGFXListenerCallback() override;
    RDPGFXListenerCallback(const RDPGFXListenerCallback&) = delete;
    RDPGFXListenerCallback& operator=(const RDPGFXListenerCallback&) = delete;

    int32_t OnNewChannelConnection(VLWTSVirtualChannel* channel, const uint8_t* data, bool* accept,
                                   KSmartPtr<VLWTSVirtualChannelCallback>* callback) override;

    RDPGFXChannelCallback* channelCallback() const { return m_channelCallback.get(); }

private:
    RDPGFXPlugin* m_plugin;  // not retained
    KSmartPtr<RDPGFXChannelCallback> m_channelCallback;
};

// The five capability switches, written by the session controller before the channel opens.
struct RDPGFXCapabilityFlags {
    uint8_t thinClient;
    uint8_t smallCache;
    uint8_t avcEnabled;
    uint8_t avc444;
    uint8_t avc444v103;
};

K_CLASS_STATICS(RDPGFXPlugin);

class RDPGFXPlugin : public KInheritsImplements1<KObject, VLWTSPlugin, RDPGFXPlugin_statics::typeNameVal> {
public:
    static constexpr const char* kChannelName = "Microsoft::Windows::RDS::Graphics";
    static constexpr uint16_t kMaxCacheSlots = 25600;
    static constexpr uint16_t kThinClientCacheSlots = 4096;

    RDPGFXPlugin();
    ~RDPGFXPlugin() override;
    RDPGFXPlugin(const RDPGFXPlugin&) = delete;
    RDPGFXPlugin& operator=(const RDPGFXPlugin&) = delete;

    KSmartPtr<KString> pluginName() override;
    int32_t Initialize(VLWTSVirtualChannelManager* manager) override;
    int32_t Terminated() override;

    RDPGFXCapabilityFlags* capabilityFlags() { return &m_caps; }
    void setClientContext(MRDPGFXClientContext* context) { m_context = context; }
    KSmartPtr<MRDPGFXClientContext> clientContext() const { return m_context; }

    // ---- Storage for the client context.
    std::vector<uint16_t> surfaceIds();
    // Stores the record under the id, or removes the id when the record is null. An id already
    // in use keeps its record: 13 and nothing stored.
    uint32_t setSurfaceData(uint16_t surfaceId, void* record);
    void* surfaceData(uint16_t surfaceId);
    // Slots are numbered 1 to maxCacheSlots; any other slot answers 1413 (set) or null.
    uint32_t setCacheSlotData(uint16_t slot, void* entry);
    void* cacheSlotData(uint16_t slot) const;
    uint16_t maxCacheSlots() const { return m_maxCacheSlots; }
    int32_t lastCodecId() const { return m_lastCodecId.load(std::memory_order_relaxed); }

    uint32_t unacknowledgedFrames() const { return m_unacknowledgedFrames; }
    uint32_t totalFramesDecoded() const { return m_totalFramesDecoded; }

    // The CapsAdvertise PDU for the current flags.
    std::vector<uint8_t> capsAdvertisePDU() const;

    // ---- The callbacks' side.
    // One channel message: decompressed, then its PDUs in order. 0 or the first failure.
    uint32_t receiveMessage(RDPGFXChannelCallback* channel, const uint8_t* data, size_t size);
    // The PDUs of a decompressed message (exposed for the fuzz target and the tests).
    uint32_t receivePDUs(RDPGFXChannelCallback* channel, const uint8_t* data, size_t size);
    uint32_t channelClosed();

private:
    uint32_t handlePDU(RDPGFXChannelCallback* channel, uint16_t cmdId, const uint8_t* body, size_t size);
    uint32_t endFrame(RDPGFXChannelCallback* channel, const RDPGFXEndFramePDU& pdu);
    uint32_t wireToSurface1(const uint8_t* body, size_t size);
    void deleteAll(bool stopAtFailure, uint32_t* result);

    RDPDVCManListener* m_listener;
    KSmartPtr<RDPGFXListenerCallback> m_listenerCallback;
    RDPGFXCapabilityFlags m_caps;
    KSmartPtr<MRDPGFXClientContext> m_context;
    ZGFX_CONTEXT* m_zgfx;
    uint32_t m_unacknowledgedFrames;
    uint32_t m_totalFramesDecoded;
    RDPHashTable* m_surfaces;  // synchronised; key = surface id + 1
    uint16_t m_maxCacheSlots;
    std::vector<void*> m_cacheSlots;  // index = slot - 1
    std::atomic<int32_t> m_lastCodecId;
};

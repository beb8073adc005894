// The "drdynvc" static channel (MS-RDPEDYC): it parses the server's drdynvc PDUs, answers the
// capabilities and create requests, feeds the dynamic channels through its manager (RDPDVCMan)
// and cuts the plugins' outbound messages into DATA_FIRST/DATA PDUs. The client answers a
// version 3 server with version 3, so the server may compress what it sends: the compressed
// data PDUs (RDP 8.0 bulk compression in segmented data) are decompressed with a history of
// each channel's own, made when the channel's first compressed PDU arrives.
//
// Threads: PDUs arrive on the session thread (the drdynvc plugin has no worker). writeData and
// pushEvent may come from plugin threads: they only build streams and queue them at the static
// channel manager, taking no lock but the manager's.
#pragma once

#include "RDPChanMan.h"
#include "RDPChannel.h"
#include "RDPChannelEvent.h"
#include "RDPDVCMan.h"
#include "RDPSVCPlugin.h"
#include "rdpInstance.h"
#include "wStream.h"

#include "core/KArray.h"
#include "core/KObject.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// The drdynvc commands (the header byte's high nibble).
enum : uint8_t {
    kDynVCCreate = 0x01,
    kDynVCDataFirst = 0x02,
    kDynVCData = 0x03,
    kDynVCClose = 0x04,
    kDynVCCapabilities = 0x05,
    kDynVCDataFirstCompressed = 0x06,
    kDynVCDataCompressed = 0x07,
};

struct ZGFX_CONTEXT;

K_CLASS_STATICS(RDPDynVC);

class RDPDynVC : public KInherits<RDPChannel, RDPDynVC_statics::typeNameVal> {
public:
    // Outbound PDUs are at most this long (header included).
    static constexpr uint32_t kMaxPDULength = 1600;

    // `plugin` (not retained) sends every PDU; `errorContext` (not retained, may be null)
    // records a failed PDU as the session's last error.
    RDPDynVC(RDPSVCPlugin* plugin, rdpInstance* errorContext);
    ~RDPDynVC() override;
    RDPDynVC(const RDPDynVC&) = delete;
    RDPDynVC& operator=(const RDPDynVC&) = delete;

    // Every element that is a VLWTSPlugin is added; once, before the channel connects.
    void addPlugins(KArray* plugins);

    void channelConnect() override;
    void channelReceive(KSmartPtr<wStream> stream) override;

    // One message on a dynamic channel. 0, or 1 when a PDU could not be queued.
    int32_t writeData(uint32_t channelId, const uint8_t* data, uint32_t size);
    // 0, or 1 when the static channel did not take the event (it stays the caller's).
    int32_t pushEvent(ChannelEvent* event);

    RDPDVCMan* manager() const { return m_manager.get(); }
    uint16_t version() const { return m_version; }
    uint16_t priorityCharge(int index) const { return index >= 0 && index < 4 ? m_priorityCharges[index] : 0; }

    // The size code of a field holding `value`: 0 (1 byte), 1 (2 bytes) or 2 (4 bytes).
    static uint8_t sizeCodeOf(uint32_t value);

private:
    int32_t processCapabilityRequest(wStream* stream);
    int32_t processCreateRequest(wStream* stream, uint8_t cbChId);
    int32_t processDataFirst(wStream* stream, uint8_t sp, uint8_t cbChId);
    int32_t processData(wStream* stream, uint8_t cbChId);
    int32_t processCloseRequest(wStream* stream, uint8_t cbChId);
    // DATA_FIRST_COMPRESSED (first) and DATA_COMPRESSED.
    int32_t processCompressed(wStream* stream, uint8_t sp, uint8_t cbChId, bool first);
    // The channel's decompressed data of one PDU into *out; false when it does not decode.
    bool decompress(uint32_t channelId, const uint8_t* data, size_t size, std::vector<uint8_t>* out);
    void forgetHistory(uint32_t channelId);
    int32_t send(const KSmartPtr<wStream>& pdu);

    RDPSVCPlugin* m_plugin;
    RDPChanMan* m_channels;  // the plugin's manager, which outlives the session's channels
    rdpInstance* m_errorContext;
    uint16_t m_version;
    uint16_t m_priorityCharges[4];
    KSmartPtr<RDPDVCMan> m_manager;
    std::map<uint32_t, ZGFX_CONTEXT*> m_histories;  // by channel id, owned
};

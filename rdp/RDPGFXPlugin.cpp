/*
 * Carries the graphics channel between the server and the client context. Incoming bytes go from
 * the channel callback to receiveMessage, which decompresses them; receivePDUs then cuts the
 * result into PDUs, and handlePDU checks and parses each one before calling the matching context
 * method. Going out are the capability advertisement when the channel opens and a frame
 * acknowledgement after each EndFrame that succeeds. The plugin also holds the surface and cache
 * slot tables in which the context stores its records as plain pointers. Closing or terminating
 * the channel empties both tables through the context, so the context has to be still set at that
 * point for its records to be deleted.
 */
#include "RDPGFXPlugin.h"

#include "RDPZGFX.h"
#include "wStream.h"

#include "core/KLog.h"
#include "streams/KByteReader.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// The surface table's key of a surface id: one more, so that surface 0 has a key too. The key is
// a number the table compares, never an address.
void* gfxPluginSurfaceKey(uint16_t surfaceId) {
    return reinterpret_cast<void*>(uintptr_t(surfaceId) + 1);  // NOLINT(performance-no-int-to-ptr)
}

const char kModule[] = "RDPGFX.Main";
const char kCodecModule[] = "RDPGFX.Codec";

// Two bytes of command id, two of flags and four of length, and that length counts these 8 bytes
// too.
constexpr size_t kHeaderSize = 8;
constexpr uint32_t kMaxMonitors = 16;
// 332 bytes: the 12 bytes of fixed fields plus 16 monitors of 20 bytes fill it exactly (12 + 320).
constexpr size_t kResetGraphicsBodySize = 340 - kHeaderSize;
// The most entries a cache import reply can carry.
constexpr uint16_t kMaxImportedEntries = 5462;

// Reads a PDU body, whose fields are little-endian; a read past the body's end reads 0 and leaves
// the reader failed and at the end.
class BodyReader : public KByteReader {
public:
    using KByteReader::KByteReader;

    // Callers test the length with this before they read, because a short read yields zeros that
    // look like ordinary field values.
    bool has(size_t count) const { return remaining() >= count; }
    const uint8_t* here() const { return current(); }

    uint16_t u16() { return u16le(); }
    uint32_t u32() { return u32le(); }
    uint64_t u64() { return u64le(); }
    // A rectangle; false when right or bottom lies before left or top.
    bool rect(RDPGFXRect16* out) {
        // The four fields are stored even when the result is false, so a caller must drop the
        // rectangle then. Equal edges pass: an empty rectangle is well-formed here, and its width
        // or height comes out as 0.
        out->left = u16();
        out->top = u16();
        out->right = u16();
        out->bottom = u16();
        return out->left <= out->right && out->top <= out->bottom;
    }
};

// Cache slots are numbered from 1 to the slot count, as servers use them: a server fills the
// last slot, and none sends slot 0, so a slot outside that range is a malformed PDU.
bool validSlot(uint16_t slot, uint16_t maxSlots) { return slot >= 1 && slot <= maxSlots; }

// A metablock: region rectangles, then one quality entry per rectangle. A rectangle whose right
// or bottom lies before its left or top is refused here, as in every other PDU of the channel:
// its width and height are unsigned, and the surface manager could only refuse it later.
uint32_t metablockFailed(uint32_t error) {
    // Logs and hands the same code back, so that a failing check in readMetablock can log and
    // return in one statement.
    logMessage(kCodecModule, nullptr, kLogDebug, "rdpgfx_read_h264_metablock failed with error %lu!",
               static_cast<unsigned long>(error));
    return error;
}

// Leaves the reader on the first byte after the metablock, which is where both AVC decoders take
// the video data from. A count of 0 is accepted and gives empty lists.
uint32_t readMetablock(BodyReader& in, RDPGFXH264Stream* stream) {
    if (!in.has(4))
        return metablockFailed(kDynVCInvalidData);
    // Each rectangle takes 8 bytes and its quality entry 2, hence the 10. Dividing the bytes left,
    // rather than multiplying the count, cannot overflow: a count of 0x20000000 times 10 would
    // wrap in 32 bits. The test also comes before the resize, so a false count cannot cause a huge
    // allocation.
    const uint32_t count = in.u32();
    if (in.remaining() / 10 < count)
        return metablockFailed(kDynVCInvalidData);
    stream->regionRects.resize(count);
    for (RDPGFXRect16& r : stream->regionRects)
        if (!in.rect(&r))
            return metablockFailed(kDynVCInvalidData);
    stream->quantQualityVals.resize(count);
    for (RDPGFXQuantQuality& q : stream->quantQualityVals) {
        // One byte packs three values. For example 0xD6 gives qp 22 (the low six bits, 0x16), r 1
        // (bit 6) and p 1 (bit 7).
        q.qpVal = in.u8();
        q.qualityVal = in.u8();
        q.qp = q.qpVal & 0x3F;
        q.r = (q.qpVal >> 6) & 1;
        q.p = (q.qpVal >> 7) & 1;
    }
    return kDynVCOk;
}

// Whatever follows the metablock is the single video stream. The stream points into the caller's
// bytes and copies nothing, so the metadata must not outlive the message.
uint32_t decodeAVC420(const uint8_t* data, uint32_t length, RDPGFXH264Metadata* meta) {
    BodyReader in(data, length);
    const uint32_t error = readMetablock(in, &meta->streams[0]);
    if (error)
        return error;
    meta->streams[0].data = in.here();
    meta->streams[0].length = uint32_t(in.remaining());
    meta->streamCount = 1;
    return kDynVCOk;
}

// Parses one or two streams, as the layout code in the top two bits of the first word says: 0
// means two streams, 1 and 2 mean one, and 3 is refused. A single stream is put into streams[0]
// whichever of the two codes came, so a reader of the metadata has to look at lc to tell them
// apart.
uint32_t decodeAVC444(const uint8_t* data, uint32_t length, RDPGFXH264Metadata* meta) {
    BodyReader in(data, length);
    if (!in.has(4))
        return kDynVCInvalidData;
    const uint32_t info = in.u32();
    // The low 30 bits are the size and the top two the layout code: 0x00000064 is layout 0 with a
    // first size of 100, and 0x40000000 is layout 1 with size 0.
    const uint32_t firstSize = info & 0x3FFFFFFFu;
    meta->lc = uint8_t(info >> 30);
    if (meta->lc == 3)
        return kDynVCInvalidData;
    // Taken after the info word, so that the difference further down is the length of the
    // metablock alone.
    const size_t blockStart = in.remaining();
    uint32_t error = readMetablock(in, &meta->streams[0]);
    if (error)
        return error;
    meta->streamCount = 1;
    meta->streams[0].data = in.here();
    // With one stream the size field is not consulted: the stream runs to the end of the data.
    if (meta->lc != 0) {
        meta->streams[0].length = uint32_t(in.remaining());
        return kDynVCOk;
    }
    // The first size counts the metablock too.
    const size_t blockSize = blockStart - in.remaining();
    // The first comparison has to come first, since the subtraction in the second would wrap for a
    // size smaller than the metablock. With one rectangle the metablock is 4 + 10 = 14 bytes, so a
    // first size of 100 leaves 86 bytes of video data.
    if (firstSize < blockSize || in.remaining() < firstSize - blockSize)
        return kDynVCInvalidData;
    meta->streams[0].length = uint32_t(firstSize - blockSize);
    // Moves on to the second stream, which has a metablock of its own and takes all the bytes that
    // remain.
    in.skip(meta->streams[0].length);
    error = readMetablock(in, &meta->streams[1]);
    if (error)
        return error;
    meta->streams[1].data = in.here();
    meta->streams[1].length = uint32_t(in.remaining());
    meta->streamCount = 2;
    return kDynVCOk;
}

}  // namespace

// ---- RDPGFXChannelCallback

RDPGFXChannelCallback::RDPGFXChannelCallback(RDPGFXPlugin* plugin, VLWTSVirtualChannel* channel)
    : m_plugin(plugin), m_channel(channel), m_capsConfirmed(false), m_confirmedVersion(0), m_confirmedFlags(0) {}

RDPGFXChannelCallback::~RDPGFXChannelCallback() { logMessage(kModule, this, kLogDebug, "~RDPGFXChannelCallback"); }

int32_t RDPGFXChannelCallback::OnDataReceived(uint32_t size, const uint8_t* data) {
    return m_plugin ? int32_t(m_plugin->receiveMessage(this, data, size)) : 0;
}

// The client speaks first: the advertisement goes out as soon as the channel opens, and the
// server's answer comes back as a CAPSCONFIRM in handlePDU.
int32_t RDPGFXChannelCallback::OnOpen() { return m_plugin ? write(m_plugin->capsAdvertisePDU()) : 0; }

int32_t RDPGFXChannelCallback::OnClose() {
    // The plugin cleans up before the channel pointer is dropped. From then on write returns
    // kDynVCInternalError and does not touch the closed channel.
    const int32_t result = m_plugin ? int32_t(m_plugin->channelClosed()) : 0;
    m_channel = nullptr;
    return result;
}

int32_t RDPGFXChannelCallback::write(const std::vector<uint8_t>& pdu) {
    if (!m_channel)
        return kDynVCInternalError;
    return m_channel->Write(uint32_t(pdu.size()), pdu.data());
}

// Called by handlePDU when the server has picked one of the advertised sets. The flag is set last,
// once version and flags hold the confirmed values.
void RDPGFXChannelCallback::confirmCaps(uint32_t version, uint32_t flags) {
    m_confirmedVersion = version;
    m_confirmedFlags = flags;
    m_capsConfirmed = true;
}

// ---- RDPGFXListenerCallback

RDPGFXListenerCallback::RDPGFXListenerCallback(RDPGFXPlugin* plugin) : m_plugin(plugin) {}

RDPGFXListenerCallback::~RDPGFXListenerCallback() { logMessage(kModule, this, kLogDebug, "~RDPGFXListenerCallback"); }

int32_t RDPGFXListenerCallback::OnNewChannelConnection(VLWTSVirtualChannel* channel, const uint8_t*, bool*,
                                                       KSmartPtr<VLWTSVirtualChannelCallback>* callback) {
    // A new callback is made for each connection, and the listener keeps the latest one; a further
    // connection replaces the one kept here.
    m_channelCallback = kNew<RDPGFXChannelCallback>(m_plugin, channel);
    if (callback)
        *callback = m_channelCallback.get();
    return 0;
}

// ---- RDPGFXPlugin

RDPGFXPlugin::RDPGFXPlugin()
    : m_listener(nullptr),
      m_caps{0, 0, 0, 0, 0},
      m_zgfx(zgfx_context_new(false)),
      m_unacknowledgedFrames(0),
      m_totalFramesDecoded(0),
      m_surfaces(hash_table_new(true)),
      m_maxCacheSlots(kMaxCacheSlots),
      m_cacheSlots(kMaxCacheSlots, nullptr),
      m_lastCodecId(-1) {}

// No DeleteSurface or EvictCacheEntry goes out from here. The context's records are released
// earlier, by deleteAll in Terminated or channelClosed.
RDPGFXPlugin::~RDPGFXPlugin() {
    zgfx_context_free(m_zgfx);
    hash_table_free(m_surfaces);
    m_context = nullptr;
    m_listenerCallback = nullptr;
}

KSmartPtr<KString> RDPGFXPlugin::pluginName() { return KString::stringWithUTF8String(kChannelName); }

int32_t RDPGFXPlugin::Initialize(VLWTSVirtualChannelManager* manager) {
    if (!manager)
        return kDynVCInternalError;
    // The capabilities must be set before this call, because the slot limit is derived from them
    // here. The table itself keeps the kMaxCacheSlots places it got in the constructor; only the
    // range that validSlot accepts changes.
    m_maxCacheSlots = m_caps.thinClient ? kThinClientCacheSlots : kMaxCacheSlots;
    m_listenerCallback = kNew<RDPGFXListenerCallback>(this);
    return manager->CreateListener(kChannelName, 0, m_listenerCallback.get(), &m_listener);
}

int32_t RDPGFXPlugin::Terminated() {
    zgfx_context_free(m_zgfx);
    // The null pointer makes receiveMessage refuse data that still arrives after termination, and
    // keeps the destructor from freeing the same context twice.
    m_zgfx = nullptr;
    uint32_t result = 0;
    // The emptied surface table itself stays until destruction: a client context that outlives
    // the channel may still look a surface up, and finds none.
    deleteAll(true, &result);
    return int32_t(result);
}

// Puts the plugin back into the state of a fresh channel, so that the listener can accept another
// connection. Both frame counts restart, since the total is reported to the server in each
// acknowledgement.
uint32_t RDPGFXPlugin::channelClosed() {
    m_unacknowledgedFrames = 0;
    m_totalFramesDecoded = 0;
    // The decompressor refers back to data it has unpacked before, so a new connection needs a new
    // context: the old history would not match what the server sends next.
    zgfx_context_free(m_zgfx);
    m_zgfx = zgfx_context_new(false);
    if (!m_zgfx)
        return kDynVCShortHeader;
    // The null result is fine here because deleteAll writes through it only when stopAtFailure is
    // true.
    deleteAll(false, nullptr);
    return kDynVCOk;
}

// Deletes every surface and evicts every cache entry through the client context; with
// stopAtFailure the first failing DeleteSurface ends the surface walk and the first failure is
// kept. Every occupied slot is evicted all the same: the client context frees an entry only
// when it is evicted, so stopping there would leak the rest.
void RDPGFXPlugin::deleteAll(bool stopAtFailure, uint32_t* result) {
    // A reference of its own keeps the context alive through both walks, even if m_context is
    // changed during one of the calls.
    const KSmartPtr<MRDPGFXClientContext> context = m_context;
    if (context) {
        // The walk runs over a copy of the ids, so DeleteSurface may take its surface out of the
        // table without disturbing the loop.
        for (uint16_t id : surfaceIds()) {
            const RDPGFXDeleteSurfacePDU pdu{id};
            const uint32_t error = context->DeleteSurface(&pdu);
            if (error && stopAtFailure) {
                *result = error;
                break;
            }
        }
    }
    // Removes what is still in the table: surfaces left after an early stop or a failed delete, or
    // all of them when there is no context. The ids are read afresh because the first walk may
    // have changed the table.
    for (uint16_t id : surfaceIds())
        hash_table_remove(m_surfaces, gfxPluginSurfaceKey(id));
    for (uint16_t slot = 1; slot <= m_maxCacheSlots; ++slot) {
        if (!m_cacheSlots[slot - 1])
            continue;
        if (context) {
            const RDPGFXEvictCacheEntryPDU pdu{slot};
            const uint32_t error = context->EvictCacheEntry(&pdu);
            // Testing for 0 keeps the earliest failure, including one from the surface walk above.
            if (error && stopAtFailure && *result == 0)
                *result = error;
        }
        // Cleared only after the evict call, so that the context can still find the entry through
        // cacheSlotData while it handles the eviction.
        m_cacheSlots[slot - 1] = nullptr;
    }
}

// In ascending order, as the surfaces are deleted at the end of the channel.
std::vector<uint16_t> RDPGFXPlugin::surfaceIds() {
    // The key array is allocated by the call and belongs to this method, which frees it once the
    // ids are copied out.
    void** keys = nullptr;
    const size_t count = hash_table_get_keys(m_surfaces, &keys);
    std::vector<uint16_t> ids;
    ids.reserve(count);
    // Undoes gfxPluginSurfaceKey: key 1 is surface 0, and key 65536 is surface 65535.
    for (size_t i = 0; i < count; ++i)
        ids.push_back(uint16_t(reinterpret_cast<uintptr_t>(keys[i]) - 1));
    std::free(keys);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A null record means removal and succeeds whether or not the surface was in the table. The table
// holds the bare pointer; the record stays the caller's to free.
uint32_t RDPGFXPlugin::setSurfaceData(uint16_t surfaceId, void* record) {
    if (!record) {
        hash_table_remove(m_surfaces, gfxPluginSurfaceKey(surfaceId));
        return kDynVCOk;
    }
    return hash_table_add(m_surfaces, gfxPluginSurfaceKey(surfaceId), record) ? kDynVCOk : kDynVCInvalidData;
}

void* RDPGFXPlugin::surfaceData(uint16_t surfaceId) {
    return hash_table_get_item_value(m_surfaces, gfxPluginSurfaceKey(surfaceId));
}

// Slots count from 1 and the vector from 0, so slot 1 is element 0. A null entry empties the slot.
// The former pointer is overwritten without being freed, so the caller has to release its entry
// first.
uint32_t RDPGFXPlugin::setCacheSlotData(uint16_t slot, void* entry) {
    if (!validSlot(slot, m_maxCacheSlots))
        return kDynVCIndexOutOfRange;
    m_cacheSlots[slot - 1] = entry;
    return kDynVCOk;
}

// An empty slot and one out of range both give null, so a caller cannot tell them apart by the
// result.
void* RDPGFXPlugin::cacheSlotData(uint16_t slot) const {
    return validSlot(slot, m_maxCacheSlots) ? m_cacheSlots[slot - 1] : nullptr;
}

// Versions 8 and 8.1 are always offered, and the later ones depend on the capability switches. The
// sets are collected first because the PDU's length and set count stand ahead of them.
std::vector<uint8_t> RDPGFXPlugin::capsAdvertisePDU() const {
    std::vector<std::pair<uint32_t, uint32_t>> sets;
    uint32_t flags8 = 0;
    if (m_caps.thinClient) {
        logMessage(kModule, this, kLogDebug, "thin client");
        flags8 |= RDPGFX_CAPS_FLAG_THINCLIENT;
    }
    if (m_caps.smallCache) {
        logMessage(kModule, this, kLogDebug, "small cache client");
        flags8 |= RDPGFX_CAPS_FLAG_SMALL_CACHE;
    }
    sets.emplace_back(RDPGFX_CAPVERSION_8, flags8);
    sets.emplace_back(RDPGFX_CAPVERSION_81, flags8);
    // The version 10 sets have flags of their own: AVC is on unless it is explicitly disabled, and
    // the thin client flag is not passed on to them.
    const uint32_t flags10 = (m_caps.smallCache ? RDPGFX_CAPS_FLAG_SMALL_CACHE : 0u) |
                             (m_caps.avcEnabled ? 0u : RDPGFX_CAPS_FLAG_AVC_DISABLED);
    if (m_caps.avc444) {
        logMessage(kModule, this, kLogDebug, "avc444");
        sets.emplace_back(RDPGFX_CAPVERSION_10, flags10);
        logMessage(kModule, this, kLogDebug, "avc444, 10.2");
        sets.emplace_back(RDPGFX_CAPVERSION_102, flags10);
    }
    // Tested apart from avc444, so 10.3 can be offered without 10 and 10.2.
    if (m_caps.avc444v103) {
        logMessage(kModule, this, kLogDebug, "avc444, 10.3");
        sets.emplace_back(RDPGFX_CAPVERSION_103, flags10);
    }
    // Ten bytes are the 8-byte header and the set count; each set is three 32-bit words. The two
    // basic sets alone make 34 bytes, all five make 70. The figure goes into the header, so it
    // must match what is written below.
    const size_t length = 10 + 12 * sets.size();
    KSmartPtr<wStream> pdu = wStream::initWithCapacity(length);
    pdu->writeU16(RDPGFX_CMDID_CAPSADVERTISE);
    pdu->writeU16(0);
    pdu->writeU32(uint32_t(length));
    pdu->writeU16(uint16_t(sets.size()));
    for (const auto& set : sets) {
        pdu->writeU32(set.first);
        // The length of the set's data, which is the single flags word that follows.
        pdu->writeU32(4);
        pdu->writeU32(set.second);
    }
    return pdu->written();
}

// One call handles one channel message, which may hold several PDUs once unpacked. The size is
// tested before it is narrowed to 32 bits.
uint32_t RDPGFXPlugin::receiveMessage(RDPGFXChannelCallback* channel, const uint8_t* data, size_t size) {
    uint8_t* plain = nullptr;
    uint32_t plainSize = 0;
    if (!m_zgfx || !data || size > UINT32_MAX ||
        zgfx_decompress(m_zgfx, data, uint32_t(size), &plain, &plainSize) < 0) {
        logMessage(kModule, this, kLogDebug, "zgfx_decompress failure");
        return kDynVCInternalError;
    }
    const uint32_t result = receivePDUs(channel, plain, plainSize);
    // Freed only after all PDUs are handled, because the commands point into this buffer. A
    // context that needs their data later has to copy it during the call.
    zgfx_buffer_free(plain);
    return result;
}

// Walks the PDUs by their own lengths: a 16-byte StartFrame followed by a 12-byte EndFrame moves
// the position from 0 to 16 to 28. The first failing PDU ends the walk and the rest of the message
// is dropped, while the effects of the earlier ones remain. An empty message succeeds.
uint32_t RDPGFXPlugin::receivePDUs(RDPGFXChannelCallback* channel, const uint8_t* data, size_t size) {
    size_t pos = 0;
    while (pos < size) {
        BodyReader header(data + pos, size - pos);
        if (!header.has(kHeaderSize))
            return kDynVCShortHeader;
        const uint16_t cmdId = header.u16();
        header.skip(2);  // flags
        const uint32_t pduLength = header.u32();
        // The lower bound keeps the body size below from wrapping and guarantees that the loop
        // advances: a length of 0 would read the same header forever. The upper bound keeps the
        // body inside the message.
        if (pduLength < kHeaderSize || pduLength > size - pos) {
            logMessage(kModule, this, kLogDebug, "pduLength %u does not fit the message", unsigned(pduLength));
            return kDynVCInvalidData;
        }
        const uint32_t result = handlePDU(channel, cmdId, header.here(), pduLength - kHeaderSize);
        if (result) {
            logMessage(kModule, this, kLogDebug, "fail %d", int(result));
            return result;
        }
        pos += pduLength;
    }
    return kDynVCOk;
}

// The context finishes the frame before the acknowledgement is written. If it fails, nothing is
// sent and neither count changes.
uint32_t RDPGFXPlugin::endFrame(RDPGFXChannelCallback* channel, const RDPGFXEndFramePDU& pdu) {
    if (m_context) {
        const uint32_t error = m_context->EndFrame(&pdu);
        if (error)
            return error;
    }
    // An EndFrame without its StartFrame must not wrap the count around.
    if (m_unacknowledgedFrames > 0)
        --m_unacknowledgedFrames;
    ++m_totalFramesDecoded;
    // Twenty bytes: the 8-byte header and three 32-bit words, namely queue depth, frame id and the
    // total of frames so far, which already includes this one.
    KSmartPtr<wStream> ack = wStream::initWithCapacity(20);
    ack->writeU16(RDPGFX_CMDID_FRAMEACKNOWLEDGE);
    ack->writeU16(0);
    ack->writeU32(20);
    ack->writeU32(0);  // queueDepth: every frame is handled as it arrives
    ack->writeU32(pdu.frameId);
    ack->writeU32(m_totalFramesDecoded);
    return channel ? uint32_t(channel->write(ack->written())) : 0;
}

// Handles the surface command that carries a rectangle. An AVC payload is parsed here, so the
// context receives its streams ready made; other codecs get the raw bytes.
uint32_t RDPGFXPlugin::wireToSurface1(const uint8_t* body, size_t size) {
    BodyReader in(body, size);
    // The fixed part: surface and codec ids 4, format 1, rectangle 8 and data length 4. A shorter
    // body leaves m_lastCodecId as it was, whereas each later exit records the codec, on failure
    // too.
    if (!in.has(17)) {
        logMessage(kCodecModule, this, kLogDebug, "wire_to_surface_1 not enough data!");
        return kDynVCInvalidData;
    }
    RDPGFXSurfaceCommand cmd{};
    cmd.surfaceId = in.u16();
    cmd.codecId = in.u16();
    cmd.format = in.u8();
    RDPGFXRect16 rect{};
    if (!in.rect(&rect)) {
        logMessage(kCodecModule, this, kLogDebug, "wire_to_surface_1 rdpgfx_read_rect16 failed with error %lu",
                   static_cast<unsigned long>(kDynVCInvalidData));
        m_lastCodecId = int32_t(cmd.codecId);
        return kDynVCInvalidData;
    }
    cmd.left = rect.left;
    cmd.top = rect.top;
    cmd.right = rect.right;
    cmd.bottom = rect.bottom;
    // Cannot wrap, since rect() has refused a right or bottom edge that lies before its opposite.
    cmd.width = cmd.right - cmd.left;
    cmd.height = cmd.bottom - cmd.top;
    cmd.length = in.u32();
    if (in.remaining() < cmd.length) {
        logMessage(kCodecModule, this, kLogDebug, "wire_to_surface_1 not enough data!");
        m_lastCodecId = int32_t(cmd.codecId);
        return kDynVCInvalidData;
    }
    cmd.data = in.here();
    // Lives on this stack frame, and cmd.h264 points to it, so the metadata is valid only while
    // SurfaceCommand runs.
    RDPGFXH264Metadata meta;
    uint32_t result = 0;
    const char* what = "context->SurfaceCommand failed with error %lu";
    if (cmd.codecId == RDPGFX_CODECID_AVC420) {
        what = "rdpgfx_decode_AVC420 failed with error %lu";
        result = decodeAVC420(cmd.data, cmd.length, &meta);
        cmd.h264 = &meta;
    } else if (cmd.codecId == RDPGFX_CODECID_AVC444 || cmd.codecId == RDPGFX_CODECID_AVC444V2) {
        what = cmd.codecId == RDPGFX_CODECID_AVC444 ? "rdpgfx_decode_AVC444 failed with error %lu"
                                                    : "rdpgfx_decode_AVC444v2 failed with error %lu";
        result = decodeAVC444(cmd.data, cmd.length, &meta);
        cmd.h264 = &meta;
    }
    // A failed metablock has logged itself; a bad layout code or first-stream size has not.
    if (!result && m_context) {
        result = m_context->SurfaceCommand(&cmd);
        // An AVC command logs the failed call and then its failed decode.
        if (result && cmd.h264)
            logMessage(kCodecModule, this, kLogDebug, "context->SurfaceCommand failed with error %lu",
                       static_cast<unsigned long>(result));
    }
    if (result)
        logMessage(kCodecModule, this, kLogDebug, what, static_cast<unsigned long>(result));
    m_lastCodecId = int32_t(cmd.codecId);
    return result;
}

// Each case follows one pattern: check the fixed part's length, read the fields in wire order,
// check that a counted list fits before allocating it, then call the context. Without a context a
// well-formed PDU is accepted and has no effect on surfaces, though EndFrame is still
// acknowledged. Lists live in local vectors, so the context may use their pointers only during the
// call.
uint32_t RDPGFXPlugin::handlePDU(RDPGFXChannelCallback* channel, uint16_t cmdId, const uint8_t* body, size_t size) {
    BodyReader in(body, size);
    const KSmartPtr<MRDPGFXClientContext> context = m_context;
    switch (cmdId) {
    case RDPGFX_CMDID_WIRETOSURFACE_1:
        return wireToSurface1(body, size);
    case RDPGFX_CMDID_WIRETOSURFACE_2: {
        // Thirteen bytes: ids 4, codec context 4, format 1, length 4. This form has no rectangle,
        // so the command's edges and size stay 0 and the payload itself must say where it draws.
        if (!in.has(13))
            return kDynVCInvalidData;
        RDPGFXSurfaceCommand cmd{};
        cmd.surfaceId = in.u16();
        cmd.codecId = in.u16();
        cmd.codecContextId = in.u32();
        cmd.format = in.u8();
        cmd.length = in.u32();
        if (in.remaining() < cmd.length)
            return kDynVCInvalidData;
        cmd.data = in.here();
        return context ? context->SurfaceCommand(&cmd) : 0;
    }
    case RDPGFX_CMDID_DELETEENCODINGCONTEXT: {
        if (!in.has(6))
            return kDynVCInvalidData;
        RDPGFXDeleteEncodingContextPDU pdu{};
        pdu.surfaceId = in.u16();
        pdu.codecContextId = in.u32();
        return context ? context->DeleteEncodingContext(&pdu) : 0;
    }
    case RDPGFX_CMDID_SOLIDFILL: {
        if (!in.has(8))
            return kDynVCInvalidData;
        RDPGFXSolidFillPDU pdu{};
        pdu.surfaceId = in.u16();
        for (uint8_t& b : pdu.fillPixel)
            b = in.u8();
        pdu.fillRectCount = in.u16();
        // Eight bytes a rectangle. With 20 bytes left, 20 / 8 = 2, so a count of 3 is refused
        // before the vector is made.
        if (in.remaining() / 8 < pdu.fillRectCount)
            return kDynVCInvalidData;
        std::vector<RDPGFXRect16> rects(pdu.fillRectCount);
        // One malformed rectangle refuses the whole PDU before anything has been filled.
        for (RDPGFXRect16& r : rects)
            if (!in.rect(&r))
                return kDynVCInvalidData;
        pdu.fillRects = rects.data();
        return context ? context->SolidFill(&pdu) : 0;
    }
    case RDPGFX_CMDID_SURFACETOSURFACE: {
        if (!in.has(14))
            return kDynVCInvalidData;
        RDPGFXSurfaceToSurfacePDU pdu{};
        pdu.surfaceIdSrc = in.u16();
        pdu.surfaceIdDest = in.u16();
        if (!in.rect(&pdu.rectSrc))
            return kDynVCInvalidData;
        pdu.destPtsCount = in.u16();
        // A point is two 16-bit values, hence 4 bytes each.
        if (in.remaining() / 4 < pdu.destPtsCount)
            return kDynVCInvalidData;
        std::vector<RDPGFXPoint16> points(pdu.destPtsCount);
        for (RDPGFXPoint16& p : points) {
            p.x = in.u16();
            p.y = in.u16();
        }
        pdu.destPts = points.data();
        return context ? context->SurfaceToSurface(&pdu) : 0;
    }
    case RDPGFX_CMDID_SURFACETOCACHE: {
        if (!in.has(20))
            return kDynVCInvalidData;
        RDPGFXSurfaceToCachePDU pdu{};
        pdu.surfaceId = in.u16();
        pdu.cacheKey = in.u64();
        pdu.cacheSlot = in.u16();
        if (!in.rect(&pdu.rectSrc))
            return kDynVCInvalidData;
        // Checked here against the limit set in Initialize, so the context never gets a slot that
        // setCacheSlotData would turn down.
        if (!validSlot(pdu.cacheSlot, m_maxCacheSlots))
            return kDynVCIndexOutOfRange;
        return context ? context->SurfaceToCache(&pdu) : 0;
    }
    case RDPGFX_CMDID_CACHETOSURFACE: {
        if (!in.has(6))
            return kDynVCInvalidData;
        RDPGFXCacheToSurfacePDU pdu{};
        pdu.cacheSlot = in.u16();
        pdu.surfaceId = in.u16();
        pdu.destPtsCount = in.u16();
        if (in.remaining() / 4 < pdu.destPtsCount)
            return kDynVCInvalidData;
        if (!validSlot(pdu.cacheSlot, m_maxCacheSlots))
            return kDynVCIndexOutOfRange;
        std::vector<RDPGFXPoint16> points(pdu.destPtsCount);
        for (RDPGFXPoint16& p : points) {
            p.x = in.u16();
            p.y = in.u16();
        }
        pdu.destPts = points.data();
        return context ? context->CacheToSurface(&pdu) : 0;
    }
    case RDPGFX_CMDID_EVICTCACHEENTRY: {
        if (!in.has(2))
            return kDynVCInvalidData;
        const RDPGFXEvictCacheEntryPDU pdu{in.u16()};
        if (!validSlot(pdu.cacheSlot, m_maxCacheSlots))
            return kDynVCIndexOutOfRange;
        return context ? context->EvictCacheEntry(&pdu) : 0;
    }
    case RDPGFX_CMDID_CREATESURFACE: {
        if (!in.has(7))
            return kDynVCInvalidData;
        RDPGFXCreateSurfacePDU pdu{};
        pdu.surfaceId = in.u16();
        pdu.width = in.u16();
        pdu.height = in.u16();
        pdu.pixelFormat = in.u8();
        return context ? context->CreateSurface(&pdu) : 0;
    }
    case RDPGFX_CMDID_DELETESURFACE: {
        if (!in.has(2))
            return kDynVCInvalidData;
        const RDPGFXDeleteSurfacePDU pdu{in.u16()};
        return context ? context->DeleteSurface(&pdu) : 0;
    }
    case RDPGFX_CMDID_STARTFRAME: {
        if (!in.has(8))
            return kDynVCInvalidData;
        RDPGFXStartFramePDU pdu{};
        pdu.timestamp = in.u32();
        pdu.frameId = in.u32();
        const uint32_t result = context ? context->StartFrame(&pdu) : 0;
        // Counted even when the context refused the frame, because the server will still send the
        // EndFrame that takes it off again.
        ++m_unacknowledgedFrames;
        return result;
    }
    case RDPGFX_CMDID_ENDFRAME: {
        if (!in.has(4))
            return kDynVCInvalidData;
        return endFrame(channel, RDPGFXEndFramePDU{in.u32()});
    }
    case RDPGFX_CMDID_RESETGRAPHICS: {
        if (!in.has(12))
            return kDynVCInvalidData;
        RDPGFXResetGraphicsPDU pdu{};
        pdu.width = in.u32();
        pdu.height = in.u32();
        pdu.monitorCount = in.u32();
        // Twenty bytes a monitor, five 32-bit words. This bounds the count by the data present,
        // ahead of the fixed limit of 16.
        if (in.remaining() / 20 < pdu.monitorCount)
            return kDynVCInvalidData;
        // More than 16 monitors leave no room for the padding to the PDU's fixed size.
        if (pdu.monitorCount > kMaxMonitors)
            return kDynVCShortHeader;
        std::vector<RDPGFXMonitorDef> monitors(pdu.monitorCount);
        for (RDPGFXMonitorDef& m : monitors) {
            m.left = in.u32();
            m.top = in.u32();
            m.right = in.u32();
            m.bottom = in.u32();
            m.flags = in.u32();
        }
        // One monitor uses 12 + 20 = 32 bytes, so 300 bytes of padding must follow to reach 332. A
        // longer body is accepted.
        if (size < kResetGraphicsBodySize)
            return kDynVCShortHeader;  // the padding to the PDU's fixed size is missing
        pdu.monitors = monitors.data();
        return context ? context->ResetGraphics(&pdu) : 0;
    }
    case RDPGFX_CMDID_MAPSURFACETOOUTPUT: {
        if (!in.has(12))
            return kDynVCInvalidData;
        RDPGFXMapSurfaceToOutputPDU pdu{};
        pdu.surfaceId = in.u16();
        // Two unused bytes precede the origin; without the skip both coordinates would be read two
        // bytes too early.
        in.skip(2);
        pdu.outputOriginX = in.u32();
        pdu.outputOriginY = in.u32();
        return context ? context->MapSurfaceToOutput(&pdu) : 0;
    }
    case RDPGFX_CMDID_CACHEIMPORTREPLY: {
        if (!in.has(2))
            return kDynVCInvalidData;
        RDPGFXCacheImportReplyPDU pdu{};
        pdu.importedEntriesCount = in.u16();
        if (pdu.importedEntriesCount > kMaxImportedEntries || in.remaining() / 2 < pdu.importedEntriesCount)
            return kDynVCInvalidData;
        // All slots are read and checked before the context is called, so one bad slot means that
        // none of the reply is taken.
        std::vector<uint16_t> slots(pdu.importedEntriesCount);
        for (uint16_t& slot : slots) {
            slot = in.u16();
            // A reply that names a slot beyond the cache is malformed.
            if (slot > m_maxCacheSlots)
                return kDynVCIndexOutOfRange;
        }
        pdu.cacheSlots = slots.data();
        return context ? context->CacheImportReply(&pdu) : 0;
    }
    case RDPGFX_CMDID_CAPSCONFIRM: {
        if (!in.has(12))
            return kDynVCInvalidData;
        const uint32_t version = in.u32();
        in.skip(4);  // capsDataLength
        const uint32_t flags = in.u32();
        // The confirmed set is kept per channel, not in the plugin, and needs no context to be
        // stored.
        if (channel)
            channel->confirmCaps(version, flags);
        logMessage(kModule, this, kLogDebug, "RecvCapsConfirmPdu: version: 0x%04X flags: 0x%04X", unsigned(version),
                   unsigned(flags));
        return kDynVCOk;
    }
    case RDPGFX_CMDID_MAPSURFACETOWINDOW: {
        // Surface id 2, window id 8, and the mapped width and height 4 each.
        if (!in.has(18))
            return kDynVCInvalidData;
        RDPGFXMapSurfaceToWindowPDU pdu{};
        pdu.surfaceId = in.u16();
        pdu.windowId = in.u64();
        pdu.mappedWidth = in.u32();
        pdu.mappedHeight = in.u32();
        return context ? context->MapSurfaceToWindow(&pdu) : 0;
    }
    default:
        // An unknown command counts as a failure, so receivePDUs also drops the PDUs behind it in
        // the same message.
        logMessage(kModule, this, kLogDebug, "unknown cmdId %u", unsigned(cmdId));
        return kDynVCUnknownCommand;
    }
}

#include "RDPGFXPlugin.h"
#include "../KeFoundation/TestLogCapture.h"
#include "HexBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

K_CLASS_STATICS(GfxTestChannel);

class GfxTestChannel : public KInheritsImplements1<KObject, VLWTSVirtualChannel, GfxTestChannel_statics::typeNameVal> {
public:
    int32_t Write(uint32_t size, const uint8_t* data) override {
        writes.emplace_back(data, data + size);
        return 0;
    }
    int32_t Close() override { return 0; }
    uint32_t channelId() override { return 7; }
    std::vector<Bytes> writes;
};

K_CLASS_STATICS(GfxTestManager);

class GfxTestManager
    : public KInheritsImplements1<KObject, VLWTSVirtualChannelManager, GfxTestManager_statics::typeNameVal> {
public:
    int32_t CreateListener(const char* channelName, uint32_t, VLWTSListenerCallback*, RDPDVCManListener**) override {
        names.emplace_back(channelName);
        return 0;
    }
    int32_t PushEvent(ChannelEvent*) override { return 1; }
    KSmartPtr<VLWTSVirtualChannel> FindChannelById(uint32_t) override { return nullptr; }
    std::vector<std::string> names;
};

K_CLASS_STATICS(GfxRecordingContext);

// Writes one line per call; stores a surface record on create so the plugin's table is filled.
class GfxRecordingContext
    : public KInheritsImplements1<KObject, MRDPGFXClientContext, GfxRecordingContext_statics::typeNameVal> {
public:
    explicit GfxRecordingContext(RDPGFXPlugin* plugin) : m_plugin(plugin) {}

    uint32_t ResetGraphics(const RDPGFXResetGraphicsPDU* p) override {
        return add("reset " + std::to_string(p->width) + "x" + std::to_string(p->height) + " monitors " +
                   std::to_string(p->monitorCount));
    }
    uint32_t StartFrame(const RDPGFXStartFramePDU* p) override { return add("start " + std::to_string(p->frameId)); }
    uint32_t EndFrame(const RDPGFXEndFramePDU* p) override {
        add("end " + std::to_string(p->frameId));
        return endFrameResult;
    }
    uint32_t SurfaceCommand(const RDPGFXSurfaceCommand* c) override {
        std::string line = "cmd " + std::to_string(c->surfaceId) + " codec " + std::to_string(c->codecId) + " " +
                           std::to_string(c->width) + "x" + std::to_string(c->height) + " len " +
                           std::to_string(c->length) + " data " + std::string(c->data, c->data + c->length);
        if (c->h264) {
            for (uint32_t i = 0; i < c->h264->streamCount; ++i) {
                const RDPGFXH264Stream& s = c->h264->streams[i];
                line += " | rects " + std::to_string(s.regionRects.size()) + " stream " +
                        std::string(s.data, s.data + s.length);
            }
            line += " lc " + std::to_string(c->h264->lc);
        }
        add(line);
        return surfaceCommandResult;
    }
    uint32_t DeleteEncodingContext(const RDPGFXDeleteEncodingContextPDU* p) override {
        return add("delctx " + std::to_string(p->codecContextId));
    }
    uint32_t CreateSurface(const RDPGFXCreateSurfacePDU* p) override {
        m_plugin->setSurfaceData(p->surfaceId, this);
        return add("create " + std::to_string(p->surfaceId) + " " + std::to_string(p->width) + "x" +
                   std::to_string(p->height));
    }
    uint32_t DeleteSurface(const RDPGFXDeleteSurfacePDU* p) override {
        m_plugin->setSurfaceData(p->surfaceId, nullptr);
        return add("delete " + std::to_string(p->surfaceId));
    }
    uint32_t SolidFill(const RDPGFXSolidFillPDU* p) override {
        std::string line = "fill " + std::to_string(p->surfaceId);
        for (uint16_t i = 0; i < p->fillRectCount; ++i) {
            const RDPGFXRect16& r = p->fillRects[i];
            line += " " + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                    std::to_string(r.bottom);
        }
        return add(line);
    }
    uint32_t SurfaceToSurface(const RDPGFXSurfaceToSurfacePDU* p) override {
        return add("s2s " + std::to_string(p->destPtsCount));
    }
    uint32_t SurfaceToCache(const RDPGFXSurfaceToCachePDU* p) override {
        m_plugin->setCacheSlotData(p->cacheSlot, this);
        return add("s2c " + std::to_string(p->cacheSlot));
    }
    uint32_t CacheToSurface(const RDPGFXCacheToSurfacePDU* p) override {
        return add("c2s " + std::to_string(p->cacheSlot) + " points " + std::to_string(p->destPtsCount));
    }
    uint32_t CacheImportReply(const RDPGFXCacheImportReplyPDU* p) override {
        return add("import " + std::to_string(p->importedEntriesCount));
    }
    uint32_t EvictCacheEntry(const RDPGFXEvictCacheEntryPDU* p) override {
        m_plugin->setCacheSlotData(p->cacheSlot, nullptr);
        return add("evict " + std::to_string(p->cacheSlot));
    }
    uint32_t MapSurfaceToOutput(const RDPGFXMapSurfaceToOutputPDU* p) override {
        return add("output " + std::to_string(p->surfaceId) + " at " + std::to_string(p->outputOriginX) + "," +
                   std::to_string(p->outputOriginY));
    }
    uint32_t MapSurfaceToWindow(const RDPGFXMapSurfaceToWindowPDU* p) override {
        return add("window " + std::to_string(p->windowId));
    }
    bool IsVideoActive() override { return false; }

    std::vector<std::string> calls;
    uint32_t endFrameResult = 0;
    uint32_t surfaceCommandResult = 0;

private:
    uint32_t add(const std::string& line) {
        calls.push_back(line);
        return 0;
    }
    RDPGFXPlugin* m_plugin;
};

void put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
uint32_t u32At(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// One PDU: header with the body's length (or the given pduLength), then the body.
Bytes pdu(uint16_t cmdId, const Bytes& body, int64_t pduLength = -1) {
    Bytes out;
    put16(out, cmdId);
    put16(out, 0);
    put32(out, pduLength < 0 ? uint32_t(8 + body.size()) : uint32_t(pduLength));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes createSurface(uint16_t id, uint16_t w, uint16_t h) {
    Bytes b;
    put16(b, id);
    put16(b, w);
    put16(b, h);
    b.push_back(0x20);
    return pdu(RDPGFX_CMDID_CREATESURFACE, b);
}
Bytes startFrame(uint32_t id) {
    Bytes b;
    put32(b, 1000);
    put32(b, id);
    return pdu(RDPGFX_CMDID_STARTFRAME, b);
}
Bytes endFrame(uint32_t id) {
    Bytes b;
    put32(b, id);
    return pdu(RDPGFX_CMDID_ENDFRAME, b);
}
Bytes solidFill(uint16_t id, const std::vector<RDPGFXRect16>& rects) {
    Bytes b;
    put16(b, id);
    put32(b, 0x80112233);
    put16(b, uint16_t(rects.size()));
    for (const RDPGFXRect16& r : rects) {
        put16(b, r.left);
        put16(b, r.top);
        put16(b, r.right);
        put16(b, r.bottom);
    }
    return pdu(RDPGFX_CMDID_SOLIDFILL, b);
}
Bytes slotPDU(uint16_t cmdId, uint16_t slot) {
    Bytes b;
    if (cmdId == RDPGFX_CMDID_SURFACETOCACHE) {
        put16(b, 1);
        put32(b, 0x11);
        put32(b, 0x22);
        put16(b, slot);
        for (uint16_t v : {0, 0, 8, 8})
            put16(b, v);
    } else if (cmdId == RDPGFX_CMDID_CACHETOSURFACE) {
        put16(b, slot);
        put16(b, 1);
        put16(b, 1);
        put32(b, 0);
    } else {
        put16(b, slot);
    }
    return pdu(cmdId, b);
}
Bytes wireToSurface1(uint16_t codec, RDPGFXRect16 r, const Bytes& data, int64_t dataLength = -1) {
    Bytes b;
    put16(b, 1);
    put16(b, codec);
    b.push_back(0x20);
    for (uint16_t v : {r.left, r.top, r.right, r.bottom})
        put16(b, v);
    put32(b, dataLength < 0 ? uint32_t(data.size()) : uint32_t(dataLength));
    b.insert(b.end(), data.begin(), data.end());
    return pdu(RDPGFX_CMDID_WIRETOSURFACE_1, b);
}
// A metablock of one rectangle and its quality entry.
Bytes metablock(RDPGFXRect16 r) {
    Bytes b;
    put32(b, 1);
    for (uint16_t v : {r.left, r.top, r.right, r.bottom})
        put16(b, v);
    b.push_back(0xD6);  // qp 22, r 1, p 1
    b.push_back(100);
    return b;
}
Bytes resetGraphics(uint32_t monitors, size_t padding) {
    Bytes b;
    put32(b, 1024);
    put32(b, 768);
    put32(b, monitors);
    for (uint32_t i = 0; i < monitors * 5; ++i)
        put32(b, 0);
    b.resize(b.size() + padding, 0);
    return pdu(RDPGFX_CMDID_RESETGRAPHICS, b);
}
size_t resetPadding(uint32_t monitors) { return monitors > 16 ? 0 : 320 - 20 * monitors; }

// The plugin with its channel opened and a recording client context.
struct GfxSession {
    KSmartPtr<RDPGFXPlugin> plugin = kNew<RDPGFXPlugin>();
    KSmartPtr<GfxTestChannel> channel = kNew<GfxTestChannel>();
    KSmartPtr<GfxRecordingContext> context = kNew<GfxRecordingContext>(plugin.get());
    KSmartPtr<RDPGFXListenerCallback> listener = kNew<RDPGFXListenerCallback>(plugin.get());
    KSmartPtr<VLWTSVirtualChannelCallback> callback;

    explicit GfxSession(bool withContext = true) {
        if (withContext)
            plugin->setClientContext(context.get());
        open();
    }
    void open() {
        bool accept = true;
        listener->OnNewChannelConnection(channel.get(), nullptr, &accept, &callback);
        callback->OnOpen();
    }
    // The PDUs sent as one uncompressed ZGFX segment.
    int32_t receive(const Bytes& pdus) {
        Bytes message = {0xE0, 0x04};
        message.insert(message.end(), pdus.begin(), pdus.end());
        return callback->OnDataReceived(uint32_t(message.size()), message.data());
    }
};

}  // namespace

TEST(RDPGFXPlugin, AdvertisesCapabilitiesWhenTheChannelOpens) {
    struct Case {
        const char* name;
        RDPGFXCapabilityFlags flags;
        std::vector<std::pair<uint32_t, uint32_t>> sets;
    };
    const Case cases[] = {
        {"no AVC", {0, 0, 0, 0, 0}, {{0x80004, 0}, {0x80105, 0}}},
        {"AVC 4:4:4 everywhere",
         {0, 0, 1, 1, 1},
         {{0x80004, 0}, {0x80105, 0}, {0xA0002, 0}, {0xA0200, 0}, {0xA0301, 0}}},
        {"thin client", {1, 0, 0, 0, 0}, {{0x80004, 1}, {0x80105, 1}}},
        {"thin client and small cache", {1, 1, 0, 0, 0}, {{0x80004, 3}, {0x80105, 3}}},
        {"small cache, AVC off", {0, 1, 0, 1, 0}, {{0x80004, 2}, {0x80105, 2}, {0xA0002, 0x22}, {0xA0200, 0x22}}},
        {"10.3 only", {0, 0, 1, 0, 1}, {{0x80004, 0}, {0x80105, 0}, {0xA0301, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<RDPGFXPlugin> plugin = kNew<RDPGFXPlugin>();
        *plugin->capabilityFlags() = c.flags;
        KSmartPtr<GfxTestChannel> channel = kNew<GfxTestChannel>();
        KSmartPtr<RDPGFXListenerCallback> listener = kNew<RDPGFXListenerCallback>(plugin.get());
        KSmartPtr<VLWTSVirtualChannelCallback> callback;
        bool accept = true;
        listener->OnNewChannelConnection(channel.get(), nullptr, &accept, &callback);
        ASSERT_EQ(callback->OnOpen(), 0);
        ASSERT_EQ(channel->writes.size(), 1u);
        Bytes expected;
        put16(expected, 18);
        put16(expected, 0);
        put32(expected, uint32_t(10 + 12 * c.sets.size()));
        put16(expected, uint16_t(c.sets.size()));
        for (const auto& set : c.sets) {
            put32(expected, set.first);
            put32(expected, 4);
            put32(expected, set.second);
        }
        EXPECT_EQ(channel->writes[0], expected);
    }
}

TEST(RDPGFXPlugin, HandsAMessagesPDUsOnInOrderAndAcknowledgesEachFrame) {
    GfxSession s;
    Bytes caps;
    put32(caps, 0xA0301);
    put32(caps, 4);
    put32(caps, 0);
    ASSERT_EQ(s.receive(pdu(RDPGFX_CMDID_CAPSCONFIRM, caps)), 0);
    auto* gfxCallback = static_cast<RDPGFXChannelCallback*>(s.callback.get());
    EXPECT_TRUE(gfxCallback->capsConfirmed());
    EXPECT_EQ(gfxCallback->confirmedVersion(), 0xA0301u);

    Bytes output;
    put16(output, 1);
    put16(output, 0);
    put32(output, 10);
    put32(output, 20);
    const Bytes message =
        cat({resetGraphics(1, resetPadding(1)), createSurface(1, 64, 32), pdu(RDPGFX_CMDID_MAPSURFACETOOUTPUT, output),
             startFrame(5), solidFill(1, {{0, 0, 8, 4}, {10, 10, 64, 32}}),
             wireToSurface1(RDPGFX_CODECID_UNCOMPRESSED, {2, 2, 3, 3}, {1, 2, 3, 4}), endFrame(5), startFrame(6),
             endFrame(6)});
    ASSERT_EQ(s.receive(message), 0);
    EXPECT_EQ(s.context->calls,
              (std::vector<std::string>{"reset 1024x768 monitors 1", "create 1 64x32", "output 1 at 10,20", "start 5",
                                        "fill 1 0,0,8,4 10,10,64,32", "cmd 1 codec 0 1x1 len 4 data \x01\x02\x03\x04",
                                        "end 5", "start 6", "end 6"}));
    ASSERT_EQ(s.channel->writes.size(), 3u);  // caps advertise, two acknowledgements
    for (uint32_t frame : {5u, 6u}) {
        const Bytes& ack = s.channel->writes[frame - 4];
        ASSERT_EQ(ack.size(), 20u);
        EXPECT_EQ(ack[0], 13);
        EXPECT_EQ(u32At(ack, 4), 20u);
        EXPECT_EQ(u32At(ack, 8), 0u);          // queueDepth
        EXPECT_EQ(u32At(ack, 12), frame);      // frameId
        EXPECT_EQ(u32At(ack, 16), frame - 4);  // totalFramesDecoded
    }
    EXPECT_EQ(s.plugin->totalFramesDecoded(), 2u);
    EXPECT_EQ(s.plugin->unacknowledgedFrames(), 0u);
    EXPECT_EQ(s.plugin->lastCodecId(), 0);
}

TEST(RDPGFXPlugin, FramesAreAcknowledgedWithoutAContextButNotWhenTheContextFails) {
    GfxSession bare(false);
    ASSERT_EQ(bare.receive(cat({startFrame(1), endFrame(1)})), 0);
    ASSERT_EQ(bare.channel->writes.size(), 2u);
    EXPECT_EQ(u32At(bare.channel->writes[1], 16), 1u);

    GfxSession failing;
    failing.context->endFrameResult = 1359;
    EXPECT_EQ(failing.receive(cat({startFrame(1), endFrame(1)})), 1359);
    EXPECT_EQ(failing.channel->writes.size(), 1u);  // only the caps advertise
    EXPECT_EQ(failing.plugin->totalFramesDecoded(), 0u);
    EXPECT_EQ(failing.plugin->unacknowledgedFrames(), 1u);
}

TEST(RDPGFXPlugin, ShortAndBadPDUsStopTheirMessage) {
    struct Case {
        const char* name;
        Bytes pdus;
        int32_t result;
        bool last = false;  // only meaningful at the message's end
    };
    Bytes truncatedFill = solidFill(1, {{0, 0, 4, 4}, {0, 0, 4, 4}});
    truncatedFill.resize(truncatedFill.size() - 8);
    truncatedFill[4] = uint8_t(truncatedFill.size());
    const std::vector<std::pair<uint16_t, size_t>> minimum = {{1, 17},  {2, 13},  {3, 6},  {4, 8},   {5, 14}, {6, 20},
                                                              {7, 6},   {8, 2},   {9, 7},  {10, 2},  {11, 8}, {12, 4},
                                                              {14, 12}, {15, 12}, {17, 2}, {19, 12}, {21, 18}};
    std::vector<Case> cases;
    cases.reserve(minimum.size());
    for (const auto& m : minimum)
        cases.push_back({"body one byte short", pdu(m.first, Bytes(m.second - 1, 0)), 13, false});
    const std::vector<Case> more = {
        {"fewer than 8 header bytes", {0x0B, 0, 0, 0, 0x10}, 12, true},
        {"pduLength below the header", pdu(RDPGFX_CMDID_ENDFRAME, {1, 0, 0, 0}, 4), 13},
        {"pduLength past the message", pdu(RDPGFX_CMDID_ENDFRAME, {1, 0, 0, 0}, 13), 13, true},
        {"unknown cmdId 22", pdu(22, {}), 11},
        {"cmdId 0", pdu(0, {}), 11},
        {"cmdId 20", pdu(20, {}), 11},
        {"client-only FrameAcknowledge", pdu(RDPGFX_CMDID_FRAMEACKNOWLEDGE, Bytes(12, 0)), 11},
        {"fill rectangle turned over", solidFill(1, {{8, 0, 4, 4}}), 13},
        {"fill rectangles past the body", truncatedFill, 13},
        {"wire-to-surface rectangle upside down", wireToSurface1(0, {0, 9, 4, 4}, {}), 13},
        {"wire-to-surface data longer than the PDU", wireToSurface1(0, {0, 0, 1, 1}, {1, 2, 3, 4}, 5), 13},
        {"ResetGraphics with 17 monitors", resetGraphics(17, 0), 12},
        {"ResetGraphics with 17 monitors past the body",
         pdu(RDPGFX_CMDID_RESETGRAPHICS, {0, 0, 0, 0, 0, 0, 0, 0, 17, 0, 0, 0}), 13},
        {"ResetGraphics without its padding", resetGraphics(2, resetPadding(2) - 1), 12},
        {"ResetGraphics monitors past the body", pdu(RDPGFX_CMDID_RESETGRAPHICS, {0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0}),
         13},
        {"import reply above the document's bound",
         pdu(RDPGFX_CMDID_CACHEIMPORTREPLY, cat({{0x57, 0x15}, Bytes(2 * 5463, 1)})), 13},
        {"AVC420 metablock past the data", wireToSurface1(11, {0, 0, 4, 4}, {2, 0, 0, 0, 0, 0}), 13},
        {"AVC420 region upside down", wireToSurface1(11, {0, 0, 4, 4}, metablock({4, 0, 0, 4})), 13},
        {"AVC444 layout code 3", wireToSurface1(14, {0, 0, 4, 4}, cat({{0, 0, 0, 0xC0}, metablock({0, 0, 4, 4})})), 13},
        {"AVC444 first stream longer than the data",
         wireToSurface1(15, {0, 0, 4, 4}, cat({{0xFF, 0, 0, 0}, metablock({0, 0, 4, 4}), {1, 2}})), 13},
        {"AVC444 first stream shorter than its metablock",
         wireToSurface1(14, {0, 0, 4, 4}, cat({{4, 0, 0, 0}, metablock({0, 0, 4, 4})})), 13},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GfxSession s;
        // A PDU after the bad one is dropped; the one before it has taken effect.
        EXPECT_EQ(s.receive(cat({createSurface(1, 8, 8), c.pdus, c.last ? Bytes() : createSurface(2, 8, 8)})),
                  c.result);
        EXPECT_EQ(s.context->calls, std::vector<std::string>{"create 1 8x8"});
    }
}

TEST(RDPGFXPlugin, ResetGraphicsTakesUpToSixteenMonitors) {
    for (uint32_t monitors : {0u, 1u, 16u}) {
        GfxSession s;
        EXPECT_EQ(s.receive(resetGraphics(monitors, resetPadding(monitors))), 0);
        EXPECT_EQ(s.context->calls.at(0), "reset 1024x768 monitors " + std::to_string(monitors));
    }
}

TEST(RDPGFXPlugin, CacheSlotsAreNumberedFromOne) {
    struct Case {
        uint16_t slot;
        int32_t result;
    };
    for (uint16_t cmd : {RDPGFX_CMDID_SURFACETOCACHE, RDPGFX_CMDID_CACHETOSURFACE, RDPGFX_CMDID_EVICTCACHEENTRY}) {
        for (const Case& c : {Case{0, 1413}, Case{1, 0}, Case{25600, 0}, Case{25601, 1413}, Case{0xFFFF, 1413}}) {
            SCOPED_TRACE(std::to_string(cmd) + " slot " + std::to_string(c.slot));
            GfxSession s;
            EXPECT_EQ(s.receive(slotPDU(cmd, c.slot)), c.result);
            EXPECT_EQ(s.context->calls.size(), c.result == 0 ? 1u : 0u);
        }
    }
    KSmartPtr<RDPGFXPlugin> plugin = kNew<RDPGFXPlugin>();
    int entry = 0;
    EXPECT_EQ(plugin->setCacheSlotData(0, &entry), 1413u);
    EXPECT_EQ(plugin->setCacheSlotData(25601, &entry), 1413u);
    EXPECT_EQ(plugin->setCacheSlotData(25600, &entry), 0u);
    EXPECT_EQ(plugin->cacheSlotData(25600), &entry);
    EXPECT_EQ(plugin->cacheSlotData(0), nullptr);
}

TEST(RDPGFXPlugin, InitializeListensForTheChannelAndAThinClientHas4096Slots) {
    GfxSession s;
    s.plugin->capabilityFlags()->thinClient = 1;
    KSmartPtr<GfxTestManager> manager = kNew<GfxTestManager>();
    ASSERT_EQ(s.plugin->Initialize(manager.get()), 0);
    EXPECT_EQ(manager->names, std::vector<std::string>{"Microsoft::Windows::RDS::Graphics"});
    EXPECT_EQ(s.plugin->maxCacheSlots(), 4096);
    EXPECT_EQ(s.receive(slotPDU(RDPGFX_CMDID_SURFACETOCACHE, 4097)), 1413);
    EXPECT_EQ(s.receive(slotPDU(RDPGFX_CMDID_SURFACETOCACHE, 4096)), 0);
    EXPECT_EQ(s.plugin->Terminated(), 0);
    EXPECT_EQ(s.context->calls.back(), "evict 4096");
}

TEST(RDPGFXPlugin, ALongerPDULengthSkipsToTheNextPDU) {
    GfxSession s;
    Bytes padded = createSurface(3, 16, 16);
    padded.resize(padded.size() + 5, 0xEE);
    padded[4] = uint8_t(padded.size());
    ASSERT_EQ(s.receive(cat({padded, endFrame(9)})), 0);
    EXPECT_EQ(s.context->calls, (std::vector<std::string>{"create 3 16x16", "end 9"}));
}

TEST(RDPGFXPlugin, AVCCommandsCarryTheirMetablocks) {
    GfxSession s;
    ASSERT_EQ(
        s.receive(cat(
            {wireToSurface1(11, {0, 0, 4, 4}, cat({metablock({0, 0, 4, 4}), {'a', 'b'}})),
             wireToSurface1(
                 14, {0, 0, 4, 4},
                 cat({{14 + 3, 0, 0, 0}, metablock({0, 0, 4, 4}), {'x', 'y', 'z'}, metablock({0, 0, 2, 2}), {'q'}})),
             wireToSurface1(15, {0, 0, 4, 4}, cat({{0, 0, 0, 0x40}, metablock({0, 0, 4, 4}), {'m', 'n'}}))})),
        0);
    ASSERT_EQ(s.context->calls.size(), 3u);
    EXPECT_NE(s.context->calls[0].find("| rects 1 stream ab lc 0"), std::string::npos) << s.context->calls[0];
    EXPECT_NE(s.context->calls[1].find("| rects 1 stream xyz | rects 1 stream q lc 0"), std::string::npos)
        << s.context->calls[1];
    EXPECT_NE(s.context->calls[2].find("| rects 1 stream mn lc 1"), std::string::npos) << s.context->calls[2];
    EXPECT_EQ(s.plugin->lastCodecId(), 15);
}

TEST(RDPGFXPlugin, AFailedSurfaceCommandIsLoggedWithTheDecodeOfItsCodec) {
    struct Case {
        uint16_t codec;
        Bytes data;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {0, {'a'}, {"context->SurfaceCommand failed with error 1359"}},
        {11,
         cat({metablock({0, 0, 4, 4}), {'a'}}),
         {"context->SurfaceCommand failed with error 1359", "rdpgfx_decode_AVC420 failed with error 1359"}},
        {14,
         cat({{0, 0, 0, 0x40}, metablock({0, 0, 4, 4}), {'a'}}),
         {"context->SurfaceCommand failed with error 1359", "rdpgfx_decode_AVC444 failed with error 1359"}},
        {15,
         cat({{0, 0, 0, 0x40}, metablock({0, 0, 4, 4}), {'a'}}),
         {"context->SurfaceCommand failed with error 1359", "rdpgfx_decode_AVC444v2 failed with error 1359"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codec);
        GfxSession s;
        s.context->surfaceCommandResult = 1359;
        const LogCapture capture;
        EXPECT_EQ(s.receive(wireToSurface1(c.codec, {0, 0, 4, 4}, c.data)), 1359);
        std::vector<std::string> lines;
        for (const LogLine& line : gLog)
            if (line.module == "RDPGFX.Codec")
                lines.push_back(line.message);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(s.plugin->lastCodecId(), c.codec);
    }
}

TEST(RDPGFXPlugin, AFailedAVCDecodeNamesTheMetablockOnlyWhenTheMetablockIsAtFault) {
    struct Case {
        const char* what;
        uint16_t codec;
        Bytes data;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"AVC420 metablock without its rectangle",
         11,
         {1, 0, 0, 0},
         {"rdpgfx_read_h264_metablock failed with error 13!", "rdpgfx_decode_AVC420 failed with error 13"}},
        {"AVC444 second metablock cut short",
         14,
         cat({{14 + 1, 0, 0, 0}, metablock({0, 0, 4, 4}), {'x'}, {2, 0, 0, 0}}),
         {"rdpgfx_read_h264_metablock failed with error 13!", "rdpgfx_decode_AVC444 failed with error 13"}},
        {"AVC444 layout code 3",
         14,
         cat({{0, 0, 0, 0xC0}, metablock({0, 0, 4, 4})}),
         {"rdpgfx_decode_AVC444 failed with error 13"}},
        {"AVC444v2 first stream larger than the data",
         15,
         cat({{0x40, 0, 0, 0}, metablock({0, 0, 4, 4}), {'a'}}),
         {"rdpgfx_decode_AVC444v2 failed with error 13"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GfxSession s;
        const LogCapture capture;
        EXPECT_EQ(s.receive(wireToSurface1(c.codec, {0, 0, 4, 4}, c.data)), 13);
        std::vector<std::string> lines;
        for (const LogLine& line : gLog)
            if (line.module == "RDPGFX.Codec")
                lines.push_back(line.message);
        EXPECT_EQ(lines, c.lines);
        EXPECT_TRUE(s.context->calls.empty());
    }
}

TEST(RDPGFXPlugin, AMessageThatDoesNotDecompressIsRefusedWhole) {
    GfxSession s;
    const Bytes bad = {0xE7, 0x04, 0x0B};
    EXPECT_EQ(s.callback->OnDataReceived(uint32_t(bad.size()), bad.data()), 1359);
    EXPECT_TRUE(s.context->calls.empty());
}

TEST(RDPGFXPlugin, ClosingTheChannelDeletesSurfacesAndCacheEntriesAndReopeningAdvertisesAgain) {
    GfxSession s;
    ASSERT_EQ(
        s.receive(cat({createSurface(1, 8, 8), createSurface(4, 8, 8), slotPDU(6, 7), startFrame(1), endFrame(1)})), 0);
    s.context->calls.clear();
    ASSERT_EQ(s.callback->OnClose(), 0);
    EXPECT_EQ(s.context->calls, (std::vector<std::string>{"delete 1", "delete 4", "evict 7"}));
    EXPECT_TRUE(s.plugin->surfaceIds().empty());
    EXPECT_EQ(s.plugin->cacheSlotData(7), nullptr);
    EXPECT_EQ(s.plugin->totalFramesDecoded(), 0u);
    s.open();
    EXPECT_EQ(s.channel->writes.back()[0], 18);
    ASSERT_EQ(s.receive(cat({startFrame(2), endFrame(2)})), 0);
    EXPECT_EQ(u32At(s.channel->writes.back(), 16), 1u);
}

TEST(RDPGFXPlugin, TheSurfaceTableKeepsOneRecordPerIdAndListsTheIdsInOrder) {
    KSmartPtr<RDPGFXPlugin> plugin = kNew<RDPGFXPlugin>();
    int records[4] = {};
    const uint16_t ids[] = {0xFFFF, 7, 0, 300};
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(plugin->setSurfaceData(ids[i], &records[i]), 0u) << ids[i];
    EXPECT_EQ(plugin->surfaceIds(), (std::vector<uint16_t>{0, 7, 300, 0xFFFF}));
    EXPECT_EQ(plugin->surfaceData(0), &records[2]);  // surface 0 has a key of its own
    EXPECT_EQ(plugin->surfaceData(0xFFFF), &records[0]);
    EXPECT_EQ(plugin->setSurfaceData(7, &records[0]), 13u);  // an id in use keeps its record
    EXPECT_EQ(plugin->surfaceData(7), &records[1]);
    EXPECT_EQ(plugin->surfaceData(8), nullptr);
    EXPECT_EQ(plugin->setSurfaceData(7, nullptr), 0u);
    EXPECT_EQ(plugin->surfaceData(7), nullptr);
    EXPECT_EQ(plugin->setSurfaceData(7, &records[3]), 0u);  // free again once removed
    EXPECT_EQ(plugin->surfaceData(7), &records[3]);
    EXPECT_EQ(plugin->surfaceIds(), (std::vector<uint16_t>{0, 7, 300, 0xFFFF}));
}

/*
 * Drives the checks that RFBDecoder's decode makes before it hands a rectangle to a subclass. A
 * probe subclass overrides the depth and framebuffer-write queries, which steer those checks, and
 * counts the calls that get through to its hook. The table runs each case on a fresh 8 x 8 screen
 * and compares the result code, the call count, the pixel size seen and the bytes read; a second
 * test has no framebuffer at all.
 */
#include "RFBTestEncoder.h"

using namespace rfbtest;

namespace {

K_CLASS_STATICS(RFBProbeDecoder);

// Records what reaches the hook; the entry decides whether anything does.
class RFBProbeDecoder : public KInherits<RFBDecoder, RFBProbeDecoder_statics::typeNameVal> {
public:
    RFBProbeDecoder(bool anyDepth, bool writes) : m_anyDepth(anyDepth), m_writes(writes) {}
    int calls = 0;
    int64_t bytesPerPixelSeen = 0;

protected:
    KResult decodeRectangle(int64_t, int64_t, int64_t, int64_t) override {
        ++calls;
        bytesPerPixelSeen = bytesPerPixel();
        return KResultOK;
    }
    // With anyDepth false the base class's own answer stands, which refuses 24 bits in the table
    // below.
    bool acceptsBitsPerPixel(int64_t bitsPerPixel) const override {
        return m_anyDepth || RFBDecoder::acceptsBitsPerPixel(bitsPerPixel);
    }
    bool writesFramebuffer() const override { return m_writes; }

private:
    bool m_anyDepth;
    bool m_writes;
};

TEST(RFBDecoderEntry, ChecksDepthAndRectangleBeforeTheHook) {
    struct Case {
        const char* name;
        bool anyDepth, writes;
        uint8_t bitsPerPixel;
        int64_t x, y, w, h;
        KResult expected;
        // What bytesPerPixel() returned inside the hook; 0 in refused rows, where the probe keeps
        // its initial value. A 24-bit format let through by anyDepth yields 1, not 3.
        int64_t bytesPerPixel;
    } cases[] = {
        {"inside", false, true, 32, 0, 0, 8, 8, KResultOK, 4},
        {"16 bits", false, true, 16, 7, 7, 1, 1, KResultOK, 2},
        {"past the right edge", false, true, 32, 5, 0, 4, 1, KResultFBInvalidMessage, 0},
        {"past the bottom", false, true, 8, 0, 7, 1, 2, KResultFBInvalidMessage, 0},
        {"negative origin", false, true, 32, -1, 0, 1, 1, KResultFBInvalidMessage, 0},
        {"huge", false, true, 32, 0, 0, 65535, 65535, KResultFBInvalidMessage, 0},
        {"overflowing sum", false, true, 32, INT64_MAX, 0, 1, 1, KResultFBInvalidMessage, 0},
        {"24 bits refused", false, true, 24, 0, 0, 1, 1, KResultFBUnsupportedDepth, 0},
        {"depth before place", false, true, 24, 50, 50, 1, 1, KResultFBUnsupportedDepth, 0},
        {"24 bits as bytes", true, true, 24, 0, 0, 1, 1, KResultOK, 1},
        {"no framebuffer write, no place check", false, false, 32, 500, 500, 64, 64, KResultOK, 4},
    };
    for (const Case& c : cases) {
        Screen screen(KBitmapFormatRGBA32, 8, 8);
        KSmartPtr<RFBNetworkSource> source = sourceOver(Bytes(16, 0));
        KSmartPtr<RFBProbeDecoder> decoder = kNew<RFBProbeDecoder>(c.anyDepth, c.writes);
        decoder->setSourceAndLayer(source, screen.layer);
        RFBPixelFormat format = format32().pixelFormat;
        format.bitsPerPixel = c.bitsPerPixel;
        EXPECT_EQ(c.expected, decoder->decode(format, c.x, c.y, c.w, c.h)) << c.name;
        EXPECT_EQ(c.expected == KResultOK ? 1 : 0, decoder->calls) << c.name;
        EXPECT_EQ(c.bytesPerPixel, decoder->bytesPerPixelSeen) << c.name;
        // The probe itself reads nothing, so this shows that decode takes none of the 16 bytes on
        // offer, whether it accepts or refuses.
        EXPECT_EQ(0u, bytesConsumed(source)) << c.name;
    }
}

TEST(RFBDecoderEntry, WithoutAFramebufferNothingIsInside) {
    KSmartPtr<RFBNetworkSource> source = sourceOver(Bytes(4, 0));
    KSmartPtr<RFBProbeDecoder> decoder = kNew<RFBProbeDecoder>(false, true);
    decoder->setSourceAndLayer(source, nullptr);
    // Even an empty rectangle at the origin is refused when the layer is null.
    EXPECT_EQ(KResultFBInvalidMessage, decoder->decode(format32().pixelFormat, 0, 0, 0, 0));
    EXPECT_EQ(0, decoder->calls);
}

}  // namespace

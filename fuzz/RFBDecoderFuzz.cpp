// The rectangle decoders over arbitrary server bytes. The first bytes pick the decoder, the
// client pixel format and the rectangle inside a 96 x 96 framebuffer; the rest is the stream,
// from which the same decoder reads rectangle after rectangle (so zlib streams and remembered
// colours carry over) until it fails or the bytes run out. Whatever the input, a decoder must not
// write a pixel outside its rectangle, and the cursor decoders none at all.
#include "FuzzQuiet.h"
#include "RFBDecoderAppleCursor.h"
#include "RFBDecoderCoRRE.h"
#include "RFBDecoderCursor.h"
#include "RFBDecoderHextile.h"
#include "RFBDecoderMVS.h"
#include "RFBDecoderRRE.h"
#include "RFBDecoderRaw.h"
#include "RFBDecoderTight.h"
#include "RFBDecoderZRLE.h"
#include "RFBDecoderZlib.h"
#include "RFBDecoderZlibHex.h"
#include "RFBNetworkSource.h"
#include "connection/MVLPFrameBufferLayer.h"
#include "connection/RFBFramebuffer.h"
#include "imaging/KBitmap.h"
#include "imaging/KBitmapCanvas.h"
#include "streams/KDataInputStream.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

K_CLASS_STATICS(FuzzLayer);

class FuzzLayer : public KInheritsImplements1<KObject, MVLPFrameBufferLayer, FuzzLayer_statics::typeNameVal> {
public:
    explicit FuzzLayer(RFBFramebuffer* fb) : m_fb(fb) {}
    KSmartPtr<RFBFramebuffer> frameBuffer() override { return m_fb; }

private:
    KSmartPtr<RFBFramebuffer> m_fb;
};

namespace {

const int64_t kSize = 96;
const uint32_t kSentinel = 0x5A5A5A5A;

RFBPixelFormat pixelFormat(uint8_t choice) {
    RFBPixelFormat f;
    f.trueColour = 1;
    switch (choice % 5) {
    case 0:
        f.bitsPerPixel = 8, f.depth = 8, f.redMax = 7, f.greenMax = 7, f.blueMax = 3;
        f.redShift = 0, f.greenShift = 3, f.blueShift = 6;
        break;
    case 1:
    case 2:
        f.bitsPerPixel = 16, f.depth = 16, f.redMax = 31, f.greenMax = 63, f.blueMax = 31;
        f.redShift = 11, f.greenShift = 5, f.blueShift = 0, f.bigEndian = choice % 5 == 2;
        break;
    default:
        f.bitsPerPixel = 32, f.depth = 24, f.redMax = f.greenMax = f.blueMax = 255;
        f.redShift = 0, f.greenShift = 8, f.blueShift = 16, f.bigEndian = choice % 5 == 4;
        break;
    }
    return f;
}

KSmartPtr<RFBDecoder> decoderFor(uint8_t choice, bool& writesOutside, bool& writesNothing) {
    writesOutside = false;
    writesNothing = false;
    switch (choice % 15) {
    case 0:
        return kNew<RFBDecoderRaw>();
    // The sub-rectangles of these may reach past their rectangle: they are clipped to the
    // framebuffer, not to the rectangle, and the address checker still checks every write.
    case 1:
        writesOutside = true;
        return kNew<RFBDecoderRRE>();
    case 2:
        writesOutside = true;
        return kNew<RFBDecoderCoRRE>();
    case 3:
        writesOutside = true;
        return kNew<RFBDecoderHextile>();
    case 4:
        writesOutside = true;
        return kNew<RFBDecoderZlibHex>();
    case 5:
        return kNew<RFBDecoderTight>();
    case 6:
        return kNew<RFBDecoderZRLE>();
    case 7:
        return kNew<RFBDecoderMVS>();
    case 8:
        writesNothing = true;
        return kNew<RFBDecoderCursor>(KBitmapFormatRGBA32);
    case 9:
        writesNothing = true;
        return kNew<RFBDecoderAppleCursor>(KBitmapFormatRGBA32);
    default: {
        KSmartPtr<RFBDecoderZlib> zlib = kNew<RFBDecoderZlib>();
        const int32_t mode = int32_t(choice % 15) - 10;  // 0 ... 4
        zlib->setMode(mode);
        // Sol mono zip places its sub-rectangles anywhere on the screen.
        writesOutside = mode == RFBDecoderZlib::modeSolMonoZip;
        return zlib;
    }
    }
}

bool untouchedOutside(RFBFramebuffer* fb, uint32_t sentinel, int64_t x, int64_t y, int64_t w, int64_t h) {
    KBitmap* b = fb->bitmap();
    const int64_t bpp = b->bytesPerPixel();
    for (int64_t j = 0; j < kSize; ++j)
        for (int64_t i = 0; i < kSize; ++i) {
            if (i >= x && i < x + w && j >= y && j < y + h)
                continue;
            uint32_t v = 0;
            std::memcpy(&v, b->rowPointer(j) + i * bpp, size_t(bpp));
            if (v != sentinel)
                return false;
        }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietFuzzLog();
    if (size < 6)
        return 0;
    bool writesOutside, writesNothing;
    KSmartPtr<RFBDecoder> decoder = decoderFor(data[0], writesOutside, writesNothing);
    const RFBPixelFormat format = pixelFormat(data[1]);
    const int64_t w = data[2] % 81, h = data[3] % 81;
    const int64_t x = data[4] % (kSize - w + 1), y = data[5] % (kSize - h + 1);

    KSmartPtr<RFBFramebuffer> fb = kNew<RFBFramebuffer>(0);
    fb->setInternalFormat(format.bitsPerPixel == 32 ? KBitmapFormatRGBA32 : KBitmapFormatRGB565);
    fb->setPhysicalSize(kSize, kSize);
    fb->fillRectWithPixel(kSentinel, 0, 0, kSize, kSize);
    uint32_t sentinel = 0;
    std::memcpy(&sentinel, fb->bitmap()->rowPointer(0), size_t(fb->bitmap()->bytesPerPixel()));
    KSmartPtr<FuzzLayer> layer = kNew<FuzzLayer>(fb.get());

    KSmartPtr<KDataInputStream> stream = KDataInputStream::inputStreamWithBytes(data + 6, size - 6);
    stream->setTimeout(0);
    KSmartPtr<RFBNetworkSource> source = RFBNetworkSource::sourceWithStream(stream.get());
    // Far below the production bound, so that announced lengths cannot make the fuzzer allocate
    // what its memory limit forbids.
    source->setMaximumBufferSize(16u << 20);
    decoder->setSourceAndLayer(source, layer);
    for (int i = 0; i < 8; ++i) {
        const KResult r = decoder->decode(format, x, y, w, h);
        if (!writesOutside && !untouchedOutside(fb, sentinel, writesNothing ? 0 : x, writesNothing ? 0 : y,
                                                writesNothing ? 0 : w, writesNothing ? 0 : h))
            abort();
        if (r < 0)
            break;
    }
    return 0;
}

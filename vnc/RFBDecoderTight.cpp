// The filters run for every pixel of a screen update; like the canvas's loops they only
// vectorise with the full cost model.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")
#endif
#include "RFBDecoderTight.h"

#include "streams/KByteReader.h"

#include "connection/RFBFramebuffer.h"
#include "core/KData.h"
#include "core/KLog.h"
#include "imaging/KBitmap.h"
#include "imaging/KBitmapPixels.h"
#include "imaging/KImageDecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace {

const char kModule[] = "RFBDecoderTight";

// Red goes in the lowest byte and alpha is opaque, so rgba(1, 2, 3) is 0xFF030201. Each component
// must already be within 0 to 255, or it spills into the next one.
uint32_t rgba(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16 | 0xFF000000u; }

uint32_t widen565(uint32_t v) {
    // The top bits of each component are repeated in its low bits, so full scale stays full scale:
    // red 31 becomes 248 | 7 = 255 and green 63 becomes 252 | 3 = 255.
    const uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    return rgba(r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2);
}

uint32_t widen555(uint32_t v) { return rgba(((v >> 10) & 31) << 3, ((v >> 5) & 31) << 3, (v & 31) << 3); }

// The bits are repeated, as the canvas widens BGR233, rather than shifted: white stays white.
uint32_t widenBGR233(uint32_t v) { return kpixel::rgb332To32(uint8_t(v), false); }

// Gradient predictions are left + above - aboveLeft, which can leave the component's range on both
// sides: for 8-bit components from -255 to 510.
int32_t clampPrediction(int32_t v, int32_t max) { return v < 0 ? 0 : v > max ? max : v; }

// zlib's message when it has one, else the code.
void logZlibError(const void* self, const char* withMessage, const char* withCode, const RFBZlibStream& stream,
                  int code) {
    if (stream.message())
        logMessage(kModule, self, kLogInfo, withMessage, stream.message());
    else
        logMessage(kModule, self, kLogInfo, withCode, code);
}

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to the
// decode call. Warnings (corrupt or truncated data, which libjpeg fills in) stay silent.
struct JpegErrors {
    // Must stay the first member: jpegFatal gets only a pointer to this manager and casts it to
    // the whole struct to find the jump buffer.
    jpeg_error_mgr manager;
    jmp_buf jump;
};

void jpegFatal(j_common_ptr c) { std::longjmp(reinterpret_cast<JpegErrors*>(c->err)->jump, 1); }

void jpegQuiet(j_common_ptr, int) {}

// Apart from jpegDrawn, only jpegOtherColours lets the rectangle go on, through drawJPEGPicture;
// the other two fail it.
enum JpegOutcome { jpegDrawn, jpegInvalid, jpegOversized, jpegOtherColours };

// Rows of decoded RGBA32 words handed on, when the picture does not go straight into the bitmap.
const int kJpegBatchRows = 16;

// The JPEG decoded by libjpeg-turbo into the rectangle at (x, y): straight into the rows of a
// 32-bit bitmap (`direct`, in `directColours`), or through `scratch` (kJpegBatchRows rows of
// maxWidth RGBA32 words) and the framebuffer's RGBA put. Pictures larger than maxWidth x maxHeight
// are refused before a pixel is written, and so are colour spaces other than grey, RGB and
// YCbCr (CMYK and YCCK, which other decoders handle). Holds no object with a destructor: a fatal
// libjpeg error jumps out of the calls below.
JpegOutcome drawJpeg(const uint8_t* data, uint64_t length, int64_t maxWidth, int64_t maxHeight, KBitmap* direct,
                     J_COLOR_SPACE directColours, uint32_t* scratch, RFBFramebuffer* fb, int64_t x, int64_t y) {
    jpeg_decompress_struct d;
    JpegErrors errors;
    // jpeg_std_error fills in every handler, so the two replacements must be assigned after it or
    // they would be overwritten.
    d.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFatal;
    errors.manager.emit_message = jpegQuiet;
    jpeg_create_decompress(&d);
    // setjmp returns 0 on the way in and 1 when jpegFatal jumps back, from whichever libjpeg call
    // below failed. Rows written before the jump stay in the framebuffer.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&d);
        return jpegInvalid;
    }
    jpeg_mem_src(&d, data, static_cast<unsigned long>(length));
    if (jpeg_read_header(&d, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&d);
        return jpegInvalid;
    }
    // The header is enough to know the colour space and size, so both refusals come before
    // decompression starts.
    if (d.jpeg_color_space != JCS_GRAYSCALE && d.jpeg_color_space != JCS_RGB && d.jpeg_color_space != JCS_YCbCr) {
        jpeg_destroy_decompress(&d);
        return jpegOtherColours;
    }
    if (int64_t(d.image_width) > maxWidth || int64_t(d.image_height) > maxHeight) {
        jpeg_destroy_decompress(&d);
        return jpegOversized;
    }
    // jpeg_read_header sets a default output colour space, so the choice must come after it and
    // before jpeg_start_decompress. The JCS_EXT spaces are libjpeg-turbo's four-byte pixels, with
    // alpha filled in as opaque.
    d.out_color_space = direct ? directColours : JCS_EXT_RGBA;
    jpeg_start_decompress(&d);
    const int64_t width = d.output_width;
    while (d.output_scanline < d.output_height) {
        // Taken before the read, which advances output_scanline: it is the picture row where this
        // batch lands, and its advance is also what ends the loop.
        const int64_t first = d.output_scanline;
        if (direct) {
            JSAMPROW row = direct->rowPointer(y + first) + 4 * x;
            jpeg_read_scanlines(&d, &row, 1);
            continue;
        }
        JSAMPROW rows[kJpegBatchRows];
        // Rows are packed at the picture's width, not the rectangle's. That width is at most
        // maxWidth by now, so kJpegBatchRows of them fit in scratch.
        for (int i = 0; i < kJpegBatchRows; ++i)
            rows[i] = reinterpret_cast<JSAMPROW>(scratch + i * width);
        // libjpeg may return fewer rows than asked for, so only the number it reports is put.
        const int64_t got = jpeg_read_scanlines(&d, rows, kJpegBatchRows);
        fb->putPixelsRGBA(scratch, x, y + first, width, got);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return jpegDrawn;
}

}  // namespace

// The four zlib streams live as long as the decoder, because their history carries over from one
// rectangle to the next. The allocation of m_compressed is not checked here; decodeRectangle
// refuses to run without it.
RFBDecoderTight::RFBDecoderTight()
    : m_compressed(static_cast<uint8_t*>(memoryAllocate(kCompressedBufferSize))),
      m_pixelSize(32),
      m_paletteCount(0),
      m_filter(copy32),
      m_dataBits(32),
      m_framebuffer555(false),
      m_jpegSeen(false) {
    for (KSmartPtr<RFBZlibStream>& stream : m_streams)
        stream = kNew<RFBZlibStream>();
    // The palette starts out zeroed, so an index beyond the colours received so far still reads a
    // defined value.
    std::memset(m_palette, 0, sizeof m_palette);
}

RFBDecoderTight::~RFBDecoderTight() { memoryFreeIfNotNull(m_compressed); }

KResult RFBDecoderTight::setSourceAndLayer(RFBNetworkSource* source, KObject* layer) {
    KResult r = RFBDecoder::setSourceAndLayer(source, layer);
    // Lets the first JPEG rectangle after a new source be logged again.
    m_jpegSeen = false;
    logMessage(kModule, this, kLogDebug, "initialized.");
    return r;
}

// Bytes of one pixel as Tight sends it: 3 in the 24-bit case, even when the session's pixel format
// occupies 32 bits.
int64_t RFBDecoderTight::tpixelBytes() const { return m_pixelSize / 8; }

// Turns one wire pixel into an opaque RGBA32 word, reading as many bytes as the pixel size needs;
// for 32-bit pixels the fourth byte is ignored.
uint32_t RFBDecoderTight::widenTPixel(const uint8_t* p) const {
    switch (m_pixelSize) {
    case 8:
        return widenBGR233(p[0]);
    case 16: {
        const uint32_t v = pixelValue(p);
        return m_framebuffer555 ? widen555(v) : widen565(v);
    }
    default:
        // Red, green and blue bytes: RGBA32's first three.
        return KByteReader::uncheckedField<3, false>(p) | 0xFF000000u;
    }
}

KResult RFBDecoderTight::readTPixel(uint32_t& colour) {
    // Four bytes is the largest pixel tpixelBytes can report.
    uint8_t p[4];
    KResult r = readFully(p, uint64_t(tpixelBytes()));
    if (r < 0)
        return r;
    colour = widenTPixel(p);
    return KResultOK;
}

// The length takes one to three bytes, low bits first: seven bits, seven bits, then a full eight,
// with the top bit of the first two announcing another byte. Bytes 0x90 0x4E give 16 + 78 * 128 =
// 10000. The largest value is 4194303, and zero is refused.
KResult RFBDecoderTight::readCompactLength(uint64_t& length) {
    uint8_t b;
    KResult r = readFully(&b, 1);
    if (r < 0)
        return r;
    length = b & 0x7F;
    if (b & 0x80) {
        if ((r = readFully(&b, 1)) < 0)
            return r;
        length |= uint64_t(b & 0x7F) << 7;
        if (b & 0x80) {
            if ((r = readFully(&b, 1)) < 0)
                return r;
            length |= uint64_t(b) << 14;
        }
    }
    if (length < 1) {
        logMessage(kModule, this, kLogInfo, "invalid compact length.");
        return KResultFBInvalidMessage;
    }
    return KResultOK;
}

// Works out the wire pixel size, reads the control byte and applies its stream resets, then
// branches on its high four bits. A control byte of 0x51 resets stream 0, then decodes a basic
// rectangle with stream 1 and an explicit filter byte.
KResult RFBDecoderTight::decodeRectangle(int64_t x, int64_t y, int64_t width, int64_t height) {
    if (!m_compressed)
        return KResultFBInvalidMessage;
    const RFBPixelFormat& format = pixelFormat();
    // Tested first because such a format usually has 32 bits per pixel, yet Tight sends it as
    // three bytes. Taking it for 32 would misread everything that follows.
    if (format.depth == 24 && format.redMax == 255 && format.greenMax == 255 && format.blueMax == 255)
        m_pixelSize = 24;
    else if (format.bitsPerPixel == 8)
        m_pixelSize = 8;
    else if (format.bitsPerPixel == 16)
        m_pixelSize = 16;
    else
        m_pixelSize = 32;
    // Decides how 16-bit pixels are split: five bits of green for RGB555, six otherwise.
    m_framebuffer555 = framebuffer()->internalFormat() == KBitmapFormatRGB555;

    uint8_t control;
    KResult r = readFully(&control, 1);
    if (r < 0)
        return r;
    // The low four bits each reset one stream. This comes before the type is looked at, since fill
    // and JPEG rectangles can carry resets too, and a missed one would leave the stream out of
    // step with the server's.
    for (int i = 0; i < 4; ++i) {
        if (!(control & (1 << i)))
            continue;
        const int z = m_streams[i]->reset();
        if (z != Z_OK) {
            logZlibError(this, "inflateEnd() error [%s].", "inflateEnd() error %d.", *m_streams[i], z);
            return KResultZlibError;
        }
    }
    const int type = control >> 4;
    if (type == typeFill)
        return decodeFill(x, y, width, height);
    if (type == typeJPEG)
        return decodeJPEG(x, y, width, height);
    if (type > typeJPEG) {
        // Types 10 to 15 carry data of unknown length: the stream cannot be followed past them.
        logMessage(kModule, this, kLogInfo, "max subencoding.");
        return KResultFBInvalidMessage;
    }
    return decodeBasic(control, x, y, width, height);
}

// The whole rectangle is one pixel value, with no length and no zlib data.
KResult RFBDecoderTight::decodeFill(int64_t x, int64_t y, int64_t width, int64_t height) {
    uint32_t colour;
    KResult r = readTPixel(colour);
    if (r < 0)
        return r;
    framebuffer()->fillRectWithColor(colour, x, y, width, height);
    return KResultOK;
}

KResult RFBDecoderTight::decodeJPEG(int64_t x, int64_t y, int64_t width, int64_t height) {
    if (!m_jpegSeen) {
        logMessage(kModule, this, kLogDebug, "got JPEG-encoded rect from Tight.");
        m_jpegSeen = true;
    }
    uint64_t length;
    KResult r = readCompactLength(length);
    if (r < 0)
        return r;
    uint8_t* data = readIntoScratch(length, r);
    if (!data)
        return r;
    RFBFramebuffer* fb = framebuffer();
    JpegOutcome outcome;
    {
        // Taken only once the data has arrived, so the mutex is not held while waiting for the
        // network. It is kept through the decode because rows may be written straight into the
        // bitmap.
        KLocker<RFBFramebuffer> locker(*fb);
        KBitmap* bitmap = writableBitmap();
        const int32_t format = bitmap ? bitmap->format() : int32_t(KBitmapFormatUnset);
        // Only the two four-byte formats can take libjpeg's output as it is; others go through
        // scratch rows and a converting put.
        KBitmap* direct = format == KBitmapFormatRGBA32 || format == KBitmapFormatBGRA32 ? bitmap : nullptr;
        // Room for one batch at the rectangle's full width: a width of 100 needs 4 * 100 * 16 =
        // 6400 bytes.
        uint32_t* scratch =
            direct ? nullptr : reinterpret_cast<uint32_t*>(outputScratch(uint64_t(4 * width * kJpegBatchRows)));
        if (!direct && !scratch)
            return KResultFBInvalidMessage;
        outcome = drawJpeg(data, length, width, height, direct,
                           format == KBitmapFormatBGRA32 ? JCS_EXT_BGRA : JCS_EXT_RGBA, scratch, fb, x, y);
    }
    // Handled after the block above has released the lock, because drawJPEGPicture takes it
    // itself.
    if (outcome == jpegOtherColours)
        return drawJPEGPicture(data, length, x, y, width, height);
    if (outcome != jpegDrawn) {
        logMessage(kModule, this, kLogInfo, "invalid JPEG data received.");
        return KResultFBInvalidMessage;
    }
    return KResultOK;
}

// Fallback for the colour spaces drawJpeg declines. The whole picture is decoded into a bitmap of
// its own, without the framebuffer's lock, and its size is checked before anything is drawn.
KResult RFBDecoderTight::drawJPEGPicture(uint8_t* data, uint64_t length, int64_t x, int64_t y, int64_t width,
                                         int64_t height) {
    KSmartPtr<KData> jpeg = KData::dataWithBytesNoCopy(data, length, false);
    KSmartPtr<KBitmap> picture = KBitmap::bitmapWithFormat(KBitmapFormatRGBA32);
    if (!jpeg || !picture || KImageDecoder::decodeImageData(jpeg, picture) != 0) {
        logMessage(kModule, this, kLogInfo, "invalid JPEG data received.");
        return KResultFBInvalidMessage;
    }
    // The picture's own size decides the area drawn; one larger than the rectangle would spill
    // over its neighbours.
    const KIntSize size = picture->size();
    // A smaller picture is accepted and covers only its own area.
    if (size.width > width || size.height > height) {
        logMessage(kModule, this, kLogInfo, "invalid JPEG data received.");
        return KResultFBInvalidMessage;
    }
    RFBFramebuffer* fb = framebuffer();
    KLocker<RFBFramebuffer> locker(*fb);
    fb->drawBitmapAtPoint(picture, x, y);
    return KResultOK;
}

// Turns inflated rows into RGBA32 words packed at `width` per row, using the filter state that
// decodeBasic set for this rectangle. Gradient filters also carry m_previousRow between calls, so
// rows must be passed from top to bottom, once each.
void RFBDecoderTight::runFilter(const uint8_t* in, uint32_t* out, int64_t rows, int64_t width) {
    // Rows start on byte boundaries: ten pixels at one bit each take (10 + 7) / 8 = 2 bytes.
    const int64_t rowBytes = (width * m_dataBits + 7) / 8;
    for (int64_t j = 0; j < rows; ++j, in += rowBytes, out += width) {
        switch (m_filter) {
        case copy8:
            for (int64_t i = 0; i < width; ++i)
                out[i] = widenBGR233(in[i]);
            break;
        case copy24:
            widen24Row(out, in, width);
            break;
        case copy16:
        case copy32: {
            // Two bytes for copy16, four for copy32.
            const int64_t step = m_dataBits / 8;
            for (int64_t i = 0; i < width; ++i)
                out[i] = widenTPixel(in + i * step);
            break;
        }
        case palette:
            // One-bit indices occur only with a palette of exactly two colours; larger palettes
            // use a byte per pixel.
            if (m_dataBits == 1) {
                paletteBitsRow(out, in, width, m_palette);
            } else {
                // Screens are mostly runs of one index: eight equal indices are one fill.
                int64_t i = 0;
                for (; i + 8 <= width; i += 8) {
                    uint64_t block;
                    std::memcpy(&block, in + i, 8);
                    // The multiplication copies the low byte into all eight, so index 5 gives
                    // 0x0505050505050505. Equality means all eight indices match, whatever the
                    // byte order of the machine.
                    if (block == (block & 0xFF) * 0x0101010101010101ull) {
                        const uint32_t colour = m_palette[block & 0xFF];
                        for (int k = 0; k < 8; ++k)
                            out[i + k] = colour;
                    } else {
                        for (int k = 0; k < 8; ++k)
                            out[i + k] = m_palette[in[i + k]];
                    }
                }
                // The remainder when the width is not a multiple of eight: for 20 pixels, the last
                // four.
                for (; i < width; ++i)
                    out[i] = m_palette[in[i]];
            }
            break;
        case gradient24: {
            // Holds three components per pixel of the row above, and is overwritten with the
            // current row as the loop moves right.
            uint16_t* above = m_previousRow.data();
            // Pixels left of the rectangle count as zero, so both start afresh on every row.
            int32_t left[3] = {0, 0, 0}, aboveLeft[3] = {0, 0, 0};
            for (int64_t i = 0; i < width; ++i) {
                int32_t c[3];
                for (int k = 0; k < 3; ++k) {
                    // With left 200, above 100 and aboveLeft 50 the prediction is 250; a received
                    // 10 makes 260, which wraps to 4. The prediction is clamped but the sum wraps.
                    const int32_t prediction = clampPrediction(left[k] + above[3 * i + k] - aboveLeft[k], 255);
                    c[k] = (prediction + in[3 * i + k]) & 255;
                    // Must be saved before the row above is overwritten two lines down, as it is
                    // the next pixel's upper-left neighbour.
                    aboveLeft[k] = above[3 * i + k];
                    left[k] = c[k];
                    above[3 * i + k] = uint16_t(c[k]);
                }
                out[i] = rgba(uint32_t(c[0]), uint32_t(c[1]), uint32_t(c[2]));
            }
            break;
        }
        case gradient16: {
            uint16_t* above = m_previousRow.data();
            // Positions and maxima for red, green and blue. The maxima serve as masks too, being
            // all ones.
            const int32_t shifts[3] = {m_framebuffer555 ? 10 : 11, 5, 0};
            const int32_t maxima[3] = {31, m_framebuffer555 ? 31 : 63, 31};
            int32_t left[3] = {0, 0, 0}, aboveLeft[3] = {0, 0, 0};
            for (int64_t i = 0; i < width; ++i) {
                const uint32_t v = pixelValue(in + 2 * i);
                int32_t c[3];
                for (int k = 0; k < 3; ++k) {
                    const int32_t received = int32_t(v >> shifts[k]) & maxima[k];
                    const int32_t prediction = clampPrediction(left[k] + above[3 * i + k] - aboveLeft[k], maxima[k]);
                    // Wraps within the component's own width: for five bits, 30 + 5 = 35 becomes
                    // 3.
                    c[k] = (prediction + received) & maxima[k];
                    aboveLeft[k] = above[3 * i + k];
                    left[k] = c[k];
                    above[3 * i + k] = uint16_t(c[k]);
                }
                // Prediction works on the narrow components, which are what the rows keep; only
                // the output word is scaled up to eight bits.
                out[i] = rgba(uint32_t(c[0]) << 3, uint32_t(c[1]) << (maxima[1] == 63 ? 2 : 3), uint32_t(c[2]) << 3);
            }
            break;
        }
        }
    }
}

// Chooses the filter, reads its parameters, then gets the pixel data either raw when tiny or as a
// zlib stream that is inflated, filtered and drawn in batches of rows.
KResult RFBDecoderTight::decodeBasic(uint8_t control, int64_t x, int64_t y, int64_t width, int64_t height) {
    // The filter state is set afresh for each rectangle: a plain copy at the wire pixel size,
    // unless a filter byte below says otherwise.
    m_paletteCount = 0;
    switch (m_pixelSize) {
    case 8:
        m_filter = copy8;
        break;
    case 16:
        m_filter = copy16;
        break;
    case 24:
        m_filter = copy24;
        break;
    default:
        m_filter = copy32;
        break;
    }
    m_dataBits = m_pixelSize;
    KResult r;
    // Without this bit no filter byte is sent, and the copy filter stands.
    if (control & 0x40) {
        uint8_t filterId;
        if ((r = readFully(&filterId, 1)) < 0)
            return r;
        switch (filterId) {
        case filterCopy:
            break;
        case filterPalette: {
            uint8_t countByte;
            if ((r = readFully(&countByte, 1)) < 0)
                return r;
            // The count goes as count - 1, so a byte of 255 is a full palette of 256 colours, which
            // the palette holds and servers send for busy areas; refusing it would end their sessions.
            const int32_t count = int32_t(countByte) + 1;
            if (count < 2) {
                logMessage(kModule, this, kLogInfo, "palette color count < 1.");
                return KResultFBInvalidMessage;
            }
            // Colours are widened as they arrive, so the filter only has to look up finished
            // RGBA32 words.
            for (int32_t i = 0; i < count; ++i)
                if ((r = readTPixel(m_palette[i])) < 0)
                    return r;
            m_paletteCount = count;
            m_filter = palette;
            // The data now holds indices instead of pixels, which changes the row size computed
            // below: one bit each for two colours, eight bits from three upwards.
            m_dataBits = count == 2 ? 1 : 8;
            break;
        }
        case filterGradient:
            // For other pixel sizes the copy filter chosen above stays in force.
            if (m_pixelSize == 16 || m_pixelSize == 24) {
                m_filter = m_pixelSize == 16 ? gradient16 : gradient24;
                // The row above the rectangle counts as black, so the buffer is zeroed for each
                // rectangle and not carried over from the last one.
                m_previousRow.assign(size_t(3 * width), 0);
            }
            break;
        default:
            logMessage(kModule, this, kLogInfo, "(tight) unknown filterId received.");
            return KResultFBInvalidMessage;
        }
    }

    const int64_t rowBytes = (width * m_dataBits + 7) / 8;
    const uint64_t total = uint64_t(rowBytes * height);
    // An empty rectangle has no length and no data after its filter parameters. Leaving here also
    // keeps the divisions by row size further down away from zero.
    if (total == 0)
        return KResultOK;
    // Data under 12 bytes comes uncompressed and without a length. At one bit per pixel a 16 x 5
    // rectangle is 10 raw bytes, while 16 x 6 is 12 and goes through zlib.
    if (total < 12) {
        uint8_t* in = inputScratch(total);
        uint32_t* out = reinterpret_cast<uint32_t*>(outputScratch(uint64_t(4 * width * height)));
        if (!in || !out)
            return KResultFBInvalidMessage;
        if ((r = readFully(in, total)) < 0)
            return r;
        runFilter(in, out, height, width);
        return framebuffer()->putPixelsRGBA(out, x, y, width, height) < 0 ? KResultFBInvalidMessage : KResultOK;
    }

    uint64_t compressedLeft;
    if ((r = readCompactLength(compressedLeft)) < 0)
        return r;
    // Bits 4 and 5 of the control byte pick the stream. Its history from earlier rectangles is
    // needed to inflate this one.
    const int stream = (control >> 4) & 3;
    RFBZlibStream& zs = *m_streams[stream];

    // The budget is shared in proportion to the bytes per pixel on each side, but each side
    // holds at least one row, however wide.
    uint64_t inflatedSize = (uint64_t(m_dataBits) * kRowBudget / uint64_t(m_dataBits + 32)) & ~uint64_t(3);
    // With 24 data bits the inflated side gets 24 / 56 of the budget, or three sevenths, and the
    // RGBA side the rest.
    uint64_t outputSize = kRowBudget - inflatedSize;
    inflatedSize = std::max<uint64_t>(inflatedSize, uint64_t(rowBytes));
    outputSize = std::max<uint64_t>(outputSize, uint64_t(4 * width));
    uint8_t* inflated = inputScratch(inflatedSize);
    uint32_t* rgbaRows = reinterpret_cast<uint32_t*>(outputScratch(outputSize));
    if (!inflated || !rgbaRows)
        return KResultFBInvalidMessage;
    // At least one, since the output side was raised to a full row.
    const int64_t outputRows = int64_t(outputSize / uint64_t(4 * width));

    RFBFramebuffer* fb = framebuffer();
    // Counts rows drawn, while rowsSeen counts rows inflated and carried is the size of the
    // incomplete row waiting at the start of `inflated`.
    int64_t rowsDone = 0;
    int64_t rowsSeen = 0;
    uint64_t carried = 0;
    // Reaching the exact height does not end the loop: the remaining compressed bytes are still
    // read, so that the connection stands at the next rectangle and the zlib stream stays in step.
    while (compressedLeft > 0 && rowsSeen <= height) {
        if (cancelled())
            return KResultCancelled;
        const uint64_t piece = std::min<uint64_t>(compressedLeft, kCompressedBufferSize);
        if ((r = readFully(m_compressed, piece)) < 0)
            return r;
        compressedLeft -= piece;
        const uint8_t* in = m_compressed;
        uint64_t inLeft = piece;
        for (;;) {
            // Never zero: the carried part is shorter than a row and the buffer holds at least
            // one.
            const uint64_t room = inflatedSize - carried;
            uint8_t* out = inflated + carried;
            uint64_t space = room;
            const int z = zs.inflate(in, inLeft, out, space);
            // No progress was possible, which is not a failure here: it happens when the previous
            // round filled the buffer exactly and used up the input. The carried bytes stay for
            // the next piece.
            if (z == Z_BUF_ERROR)
                break;
            if (z != Z_OK && z != Z_STREAM_END) {
                // The stream is set up on its first bytes, so a refusal of zlib's comes back here.
                if (zs.initFailed())
                    logZlibError(this, "inflateInit() error [%s].", "inflateInit() error %d.", zs, z);
                else
                    logZlibError(this, "inflate() error [%s].", "inflate() error %d.", zs, z);
                return KResultZlibError;
            }
            // With 300-byte rows, 100 bytes carried and 850 new, 950 are available: three rows are
            // processed and 50 bytes are carried on.
            const uint64_t available = carried + (room - space);
            const int64_t rows = int64_t(available / uint64_t(rowBytes));
            rowsSeen += rows;
            // Past the rectangle's height the stream is not inflated further: however much more
            // it holds, the rectangle has failed.
            if (rowsSeen > height)
                break;
            // Rows past the rectangle's height are counted (the update fails) but not drawn.
            const int64_t drawable = std::min(rows, height - rowsDone);
            if (drawable > 0) {
                // Locked per batch of rows, so the framebuffer is free while the next piece is
                // read. The bitmap is asked for again under each lock.
                KLocker<RFBFramebuffer> locker(*fb);
                // Filtered rows are RGBA32 words: into an RGBA32 bitmap they go straight to its rows.
                KBitmap* bitmap = writableBitmap();
                const bool direct = bitmap && bitmap->format() == KBitmapFormatRGBA32;
                for (int64_t done = 0; done < drawable;) {
                    if (direct) {
                        // One row at a time, because each bitmap row's address comes from
                        // rowPointer and rows need not be adjacent.
                        runFilter(inflated + done * rowBytes,
                                  reinterpret_cast<uint32_t*>(bitmap->rowPointer(y + rowsDone)) + x, 1, width);
                        ++rowsDone;
                        ++done;
                        continue;
                    }
                    // Limited by the RGBA buffer: ten drawable rows with room for four go as 4, 4
                    // and 2.
                    const int64_t n = std::min(drawable - done, outputRows);
                    runFilter(inflated + done * rowBytes, rgbaRows, n, width);
                    if (fb->putPixelsRGBA(rgbaRows, x, y + rowsDone, width, n) < 0)
                        return KResultFBInvalidMessage;
                    rowsDone += n;
                    done += n;
                }
            }
            carried = available - uint64_t(rows * rowBytes);
            // The incomplete row moves to the front, where the next output is appended to it.
            // Source and destination can overlap, hence memmove.
            std::memmove(inflated, inflated + rows * rowBytes, carried);
            // Space left over means zlib has used up this piece; a full buffer may mean more
            // output is waiting, so it goes round again.
            if (space != 0 || z == Z_STREAM_END)
                break;
        }
    }
    // Bytes left over past the last whole row are dropped: the rows the rectangle needs are drawn.
    if (rowsSeen != height) {
        // Too few rows end here as well as too many. Rows already drawn stay in the framebuffer.
        logMessage(kModule, this, kLogInfo, "wrong number of scan lines, processed = %d, rect height = %d.",
                   int32_t(rowsSeen), int32_t(height));
        return KResultFBInvalidMessage;
    }
    return KResultOK;
}

/*
 * Moves 8-bit YUV pictures between packed, planar and interleaved layouts and turns planar 4:2:0
 * into 16- or 32-bit RGB. The three planar-to-RGB methods share one template that walks the
 * picture and differ only in the lambda that packs a pixel; the colour arithmetic sits in
 * studioRangeXRGB. The layout methods work purely on the pointers, offsets and pitches passed in,
 * and no pixel method reads the stored input and output types, which setInputType alone changes.
 */
#include "media/KRawVideoConverter.h"

#include "core/KClassFactory.h"

#include <algorithm>
#include <cmath>

namespace {

struct RGB {
    int32_t r;
    int32_t g;
    int32_t b;
};

// Splits the 0x00RRGGBB word back into channels, each already clamped to 0 to 255, so the pack
// lambdas can shift them without masking.
RGB convertPixel(int32_t y, int32_t u, int32_t v) {
    const uint32_t xrgb = KRawVideoConverter::studioRangeXRGB(y, u, v);
    return RGB{int32_t(xrgb >> 16 & 0xFF), int32_t(xrgb >> 8 & 0xFF), int32_t(xrgb & 0xFF)};
}

// Output rows follow one another without padding, so out must hold w * h pixels. One chroma sample
// serves a 2 x 2 block: columns 2 and 3 of rows 0 and 1 all read u[1] of chroma row 0. With an odd
// width or height the chroma planes must hold the rounded-up half, since column 4 of a width of 5
// reads u[2].
template <class Pixel, class Pack>
void planarToPacked(const uint8_t* base, int32_t w, int32_t h, int64_t yOffset, int64_t yPitch, int64_t uOffset,
                    int64_t vOffset, int64_t uvPitch, Pixel* out, Pack pack) {
    for (int32_t r = 0; r < h; r++) {
        const uint8_t* y = base + yOffset + int64_t(r) * yPitch;
        const uint8_t* u = base + uOffset + int64_t(r / 2) * uvPitch;
        const uint8_t* v = base + vOffset + int64_t(r / 2) * uvPitch;
        for (int32_t c = 0; c < w; c++)
            *out++ = pack(convertPixel(y[c], u[c / 2], v[c / 2]));
    }
}

}  // namespace

// White, y = 235 with neutral chroma 128, gives 76306 * 219 + 32768 = 16743782, which shifted
// right by 16 is 255; y = 16 leaves just the rounding half and gives 0.
uint32_t KRawVideoConverter::studioRangeXRGB(int32_t y, int32_t u, int32_t v) {
    // 16 to 235 luma and 16 to 240 chroma stretched to 0 to 255: 1.1643, 1.5958, 0.39173, 0.81290
    // and 2.017, times 65536, rounded at the end.
    const int64_t ys = 76306 * int64_t(y - 16) + 32768;
    const int64_t cb = u - 128;
    const int64_t cr = v - 128;
    // Clamping comes after the shift because input outside the studio range overshoots: y = 0 with
    // neutral chroma gives -19, which has to become 0 before the cast to unsigned.
    auto channel = [](int64_t value) { return uint32_t(std::clamp<int64_t>(value >> 16, 0, 255)); };
    return channel(ys + 104582 * cr) << 16 | channel(ys - 25672 * cb - 53274 * cr) << 8 | channel(ys + 132186 * cb);
}

// Studio-range BT.601 goes to the integer version, so both entry points agree bit for bit on it.
// The other three combinations derive their factors from kr and kb; for BT.709 the red factor is 2
// * (1 - 0.2126) = 1.5748.
uint32_t KRawVideoConverter::xrgbForType(int32_t y, int32_t u, int32_t v, bool bt709, bool fullRange) {
    if (!bt709 && !fullRange)
        return studioRangeXRGB(y, u, v);
    // The red and blue weights of each matrix's luma; the studio range puts luma on 16 to 235
    // and chroma on 16 to 240.
    const double kr = bt709 ? 0.2126 : 0.299;
    const double kb = bt709 ? 0.0722 : 0.114;
    const double kg = 1.0 - kr - kb;
    const double lumaScale = fullRange ? 1.0 : 255.0 / 219.0;
    const double chromaScale = fullRange ? 1.0 : 255.0 / 224.0;
    const double luma = lumaScale * (y - (fullRange ? 0 : 16));
    const double cb = (u - 128) * chromaScale;
    const double cr = (v - 128) * chromaScale;
    // Rounds first and then clamps, as bright saturated colours pass 255: full-range BT.709 with y
    // = 128 and v = 255 puts red at about 328.
    auto channel = [](double value) { return uint32_t(std::clamp<long>(std::lround(value), 0, 255)); };
    return channel(luma + 2.0 * (1.0 - kr) * cr) << 16 |
           channel(luma - 2.0 * kb * (1.0 - kb) / kg * cb - 2.0 * kr * (1.0 - kr) / kg * cr) << 8 |
           channel(luma + 2.0 * (1.0 - kb) * cb);
}

KSmartPtr<KRawVideoConverter> KRawVideoConverter::converter() {
    KSmartPtr<KObject> made = KClassFactory::shared()->createInstance(true, KRawVideoConverter_statics::typeNameVal, 0);
    if (KRawVideoConverter* converter = kQueryClass<KRawVideoConverter>(made))
        return converter;
    // Reached when the factory yields no object of this class, so callers get a converter even
    // with nothing registered.
    return kNew<KRawVideoConverter>();
}

void KRawVideoConverter::packPlanarTo2VUY(int32_t w, int32_t h, const uint8_t* y, int64_t yPitch, const uint8_t* u,
                                          const uint8_t* v, int64_t uvPitch, uint8_t* out, int64_t outPitch) {
    for (int32_t r = 0; r < h; r++) {
        for (int32_t i = 0; i < w / 2; i++) {
            out[4 * i] = u[i];
            out[4 * i + 1] = y[2 * i];
            out[4 * i + 2] = v[i];
            out[4 * i + 3] = y[2 * i + 1];
        }
        y += yPitch;
        out += outPitch;
        // Chroma moves on only after an odd row, so rows 0 and 1 both take chroma row 0 and rows 2
        // and 3 take row 1.
        if (r & 1) {
            u += uvPitch;
            v += uvPitch;
        }
    }
}

void KRawVideoConverter::unpack2VUYToPlanar(const uint8_t* src, int64_t srcPitch, int32_t w, int32_t h, int64_t yOffset,
                                            int64_t yPitch, int64_t uOffset, int64_t vOffset, int64_t uvPitch,
                                            uint8_t* out) {
    for (int32_t r = 0; r < h; r++) {
        const uint8_t* row = src + int64_t(r) * srcPitch;
        uint8_t* y = out + yOffset + int64_t(r) * yPitch;
        // Both rows of a pair write the same chroma row, the later one overwriting the earlier
        // without averaging. When h is odd, the last row has no partner and its own chroma stays.
        uint8_t* u = out + uOffset + int64_t(r / 2) * uvPitch;
        uint8_t* v = out + vOffset + int64_t(r / 2) * uvPitch;
        for (int32_t i = w / 2 - 1; i >= 0; i--) {
            const uint8_t* word = row + 4 * i;
            y[2 * i] = word[1];
            y[2 * i + 1] = word[3];
            u[i] = word[0];
            v[i] = word[2];
        }
    }
}

// Width and height are those of the luma picture: a 4 x 2 picture has one chroma row of four
// bytes, giving two samples to each plane. Halves round down, so an odd last column or row gets no
// chroma here.
void KRawVideoConverter::splitInterleavedUV(const uint8_t* src, int64_t srcPitch, int32_t w, int32_t h, uint8_t* uOut,
                                            uint8_t* vOut, int64_t outPitch) {
    for (int32_t r = 0; r < h / 2; r++) {
        for (int32_t i = 0; i < w / 2; i++) {
            uOut[i] = src[2 * i];
            vOut[i] = src[2 * i + 1];
        }
        src += srcPitch;
        uOut += outPitch;
        vOut += outPitch;
    }
}

void KRawVideoConverter::planarToRGB565(const uint8_t* base, int32_t w, int32_t h, int64_t yOffset, int64_t yPitch,
                                        int64_t uOffset, int64_t vOffset, int64_t uvPitch, uint16_t* out) {
    // Keeps the top 5, 6 and 5 bits of red, green and blue: a grey of 128 becomes 16, 32, 16, or
    // 0x8410.
    planarToPacked(base, w, h, yOffset, yPitch, uOffset, vOffset, uvPitch, out, [](const RGB& p) {
        const uint32_t r = uint32_t(p.r >> 3);
        const uint32_t g = uint32_t(p.g >> 2);
        const uint32_t b = uint32_t(p.b >> 3);
        return uint16_t(r << 11 | g << 5 | b);
    });
}

void KRawVideoConverter::planarToXRGB32(const uint8_t* base, int32_t w, int32_t h, int64_t yOffset, int64_t yPitch,
                                        int64_t uOffset, int64_t vOffset, int64_t uvPitch, uint32_t* out) {
    planarToPacked(base, w, h, yOffset, yPitch, uOffset, vOffset, uvPitch, out,
                   [](const RGB& p) { return uint32_t(p.r << 16 | p.g << 8 | p.b); });
}

void KRawVideoConverter::planarToXBGR32(const uint8_t* base, int32_t w, int32_t h, int64_t yOffset, int64_t yPitch,
                                        int64_t uOffset, int64_t vOffset, int64_t uvPitch, uint32_t* out) {
    // Red lands in the low byte here, so pure red is 0x000000FF where planarToXRGB32 gives
    // 0x00FF0000.
    planarToPacked(base, w, h, yOffset, yPitch, uOffset, vOffset, uvPitch, out,
                   [](const RGB& p) { return uint32_t(p.b << 16 | p.g << 8 | p.r); });
}

// A null or unsupported type returns null before either field is touched, so the pair from an
// earlier call stays in place.
KSmartPtr<KMediaType> KRawVideoConverter::setInputType(KMediaType* type) {
    if (!type)
        return nullptr;
    if (type->format() == kKMediaType2VUY) {
        m_inputType = type;
        m_outputType = KMediaType::videoTypeWithFormat(kKMediaTypeYV12);
        return m_outputType;
    }
    if (type->format() == kKMediaTypeYV12) {
        m_inputType = type;
        m_outputType = KMediaType::videoTypeWithFormat(kKMediaType2VUY);
        return m_outputType;
    }
    return nullptr;
}

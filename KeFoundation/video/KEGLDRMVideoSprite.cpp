/*
 * Draws video pictures with OpenGL along two paths. setSampleNonatomic works out the colour
 * conversion, then either binds a frame's own textures, which a shader samples while drawing, or
 * turns planes in memory into BGRA pixels on the CPU and uploads them to one texture. render picks
 * the path by m_programType, which is set along with the effect. For pictures in memory the sprite
 * also tracks damage under m_damageMutex: an upload records the changed parts, noteDrawn turns
 * them into window rectangles once they are drawn, and takeDrawnDamage hands those over.
 */
#include "video/KEGLDRMVideoSprite.h"

#include "core/KLog.h"
#include "gl/KGLOpenGLTexture.h"
#include "scene/KGLContext.h"
#include "scene/KGLDamageRegion.h"
#include "scene/KGLEffect.h"
#include "scene/KGLFrameBuffer.h"
#include "scene/KGLPlatformObject.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLStateManager.h"
#include "scene/KGLVertexBuffer.h"

#include "gl/KGLOpenGLCalls.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <emmintrin.h>
#include <immintrin.h>

namespace {

const char kModule[] = "KEGLDRMVideoSprite";
const GLenum kTextureExternal = 0x8D65;

const char kPrecision[] = "#version 100\nprecision highp float;\nprecision lowp int;\n";

const char kVertexV1[] = "attribute highp vec2 a_vertex;\n"
                         "attribute highp vec2 a_texCoord;\n"
                         "uniform mat4 u_mvpMatrix;\n"
                         "uniform float u_alpha;\n"
                         "uniform float u_time;\n"
                         "varying vec2 v_texCoord;\n"
                         "void main() {\n"
                         "    v_texCoord = a_texCoord;\n"
                         "    gl_Position = u_mvpMatrix * vec4(a_vertex.x, a_vertex.y, 0.0, 1.0);\n"
                         "}\n";
const char kVertexV2[] = "attribute highp vec2 a_vertex;\n"
                         "attribute highp vec2 a_texCoord;\n"
                         "uniform mat4 u_mvpMatrix;\n"
                         "varying vec2 v_texCoord;\n"
                         "void main() {\n"
                         "    v_texCoord = a_texCoord;\n"
                         "    gl_Position = u_mvpMatrix * vec4(a_vertex.x, a_vertex.y, 0.0, 1.0);\n"
                         "}\n";
// Here u_alpha and u_time serve as a width and a height in pixels. With u_alpha at 640, texture
// coordinate 0.5 becomes device column 320 and one pixel is 1/640 wide, which program 5 needs to
// find neighbouring texels.
const char kVertexV3[] = "attribute highp vec2 a_vertex;\n"
                         "attribute highp vec2 a_texCoord;\n"
                         "uniform mat4 u_mvpMatrix;\n"
                         "uniform float u_alpha;\n"
                         "uniform float u_time;\n"
                         "varying vec2 v_texCoord;\n"
                         "varying vec2 v_coordDevice;\n"
                         "varying vec2 v_pixelSize;\n"
                         "void main() {\n"
                         "    v_texCoord = a_texCoord;\n"
                         "    v_coordDevice = vec2(u_alpha * a_texCoord.x, u_time * a_texCoord.y);\n"
                         "    v_pixelSize = vec2(1.0 / u_alpha, 1.0 / u_time);\n"
                         "    gl_Position = u_mvpMatrix * vec4(a_vertex.x, a_vertex.y, 0.0, 1.0);\n"
                         "}\n";

// The conversion's matrix and offsets are uniforms, set for each picture from its type.
const char kToRGB[] = "    vec3 rgb = u_yuvToRGB * (vec3(y, cb, cr) - u_yuvOffset.xyz);\n"
                      "    gl_FragColor = vec4(rgb, 1.0);\n";
const char kToRGBUniforms[] = "uniform mat3 u_yuvToRGB;\nuniform vec4 u_yuvOffset;\n";

std::string rgbFragment(const char* sampler, const char* extension) {
    return std::string(extension) + kPrecision + "uniform " + sampler +
           " u_map_0;\nvarying vec2 v_texCoord;\nvoid main() {\n"
           "    gl_FragColor = vec4(texture2D(u_map_0, v_texCoord).rgb, 1.0);\n}\n";
}

std::string nv12Fragment(const char* sampler, const char* extension) {
    return std::string(extension) + kPrecision + "uniform " + sampler + " u_map_0;\nuniform " + sampler +
           " u_map_1;\n" + kToRGBUniforms +
           "varying vec2 v_texCoord;\nvoid main() {\n"
           "    float y = texture2D(u_map_0, v_texCoord).x;\n"
           "    vec2 c = texture2D(u_map_1, v_texCoord).xy;\n"
           "    float cb = c.x;\n    float cr = c.y;\n" +
           kToRGB + "}\n";
}

const char kExternal[] = "#extension GL_OES_EGL_image_external : require\n";

// A conversion's weights on 8-bit samples with kFractionBits fractional bits (the largest,
// studio-range BT.709's blue from Cb, stays below 2^15 for the 16-bit multiplies), and its
// offsets in 8-bit steps.
constexpr int kFractionBits = 13;

// Integer form of a YUVConversion, built once per upload and shared by its rows. The scalar fields
// serve the single pixels at a row's end, the vectors the groups of eight and sixteen; both must
// hold the same weights, or the last columns would differ in colour from the rest.
struct FixedConversion {
    int32_t luma, rv, gu, gv, bu;
    int32_t lumaOffset, cbOffset, crOffset;
    // The same in the 16-bit lanes of the vector loop: luma weights beside zeros, and the
    // weights of (Cb, Cr) pairs for red, green and blue.
    __m128i lumaWeights, redWeights, greenWeights, blueWeights;
    __m128i lumaOffsets, chromaOffsets;
};

FixedConversion fixedConversion(const KEGLDRMVideoSprite::YUVConversion& c) {
    // Rounds to the nearest 1/8192. Studio-range luma, 255/219 or about 1.1644, becomes 9539, and
    // BT.709's blue weight of about 2.1124 becomes 17305. One more fractional bit would double
    // that to about 34610, past the 32767 a signed 16-bit lane holds.
    auto weight = [](float w) { return int32_t(std::lround(double(w) * (1 << kFractionBits))); };
    auto step = [](float o) { return int32_t(std::lround(double(o) * 255.0)); };
    FixedConversion f{};
    // The matrix is stored by columns: 0 to 2 hold the luma weights, 3 to 5 those of Cb and 6 to 8
    // those of Cr, each in the order red, green, blue. Luma weighs the same in all three colours,
    // so one entry is enough.
    f.luma = weight(c.matrix[0]);
    f.rv = weight(c.matrix[6]);
    f.gu = weight(c.matrix[4]);
    f.gv = weight(c.matrix[7]);
    f.bu = weight(c.matrix[5]);
    f.lumaOffset = step(c.offset[0]);
    f.cbOffset = step(c.offset[1]);
    f.crOffset = step(c.offset[2]);
    auto pairOf = [](int32_t low, int32_t high) {
        // Puts low in the even 16-bit lanes and high in the odd ones, the order in which Cb and Cr
        // lie. The cast through uint16_t matters for the negative green weights: sign extension of
        // low would otherwise spill into high.
        return _mm_set1_epi32(int32_t(uint32_t(uint16_t(int16_t(low))) | uint32_t(uint16_t(int16_t(high))) << 16));
    };
    f.lumaWeights = pairOf(f.luma, 0);
    f.redWeights = pairOf(0, f.rv);
    f.greenWeights = pairOf(f.gu, f.gv);
    f.blueWeights = pairOf(f.bu, 0);
    f.lumaOffsets = _mm_set1_epi16(int16_t(f.lumaOffset));
    f.chromaOffsets = pairOf(f.cbOffset, f.crOffset);
    return f;
}

// luma is already weighted, and r, g and b are chroma sums that include the rounding half, so it
// counts once per channel. Results outside 0 to 255 do occur: studio luma 255 with neutral chroma
// gives 239 * 9539 + 4096, which shifts down to 278 and is clamped.
inline uint32_t bgraPixel(int32_t luma, int32_t r, int32_t g, int32_t b) {
    const uint32_t red = uint32_t(std::clamp((luma + r) >> kFractionBits, 0, 255));
    const uint32_t green = uint32_t(std::clamp((luma + g) >> kFractionBits, 0, 255));
    const uint32_t blue = uint32_t(std::clamp((luma + b) >> kFractionBits, 0, 255));
    return blue | green << 8 | red << 16 | 0xFF000000u;
}

// Eight pixels, B, G, R, A in memory (the order the texture keeps, so that nothing reorders them
// on the way), from eight luma samples and the (Cb, Cr) pairs of four
// chroma samples in the 16-bit lanes of `uv`, each pair for two pixels. The packs clamp.
inline void convertEight(const uint8_t* y, __m128i uv, uint32_t* out, const FixedConversion& f) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i rounding = _mm_set1_epi32(1 << (kFractionBits - 1));
    // Subtracting 128 in 16-bit lanes leaves signed chroma from -128 to 127. Each madd then
    // multiplies a (Cb, Cr) pair by its two weights and adds the products, giving one 32-bit sum
    // per chroma sample.
    uv = _mm_sub_epi16(uv, f.chromaOffsets);
    const __m128i r = _mm_add_epi32(_mm_madd_epi16(uv, f.redWeights), rounding);
    const __m128i g = _mm_add_epi32(_mm_madd_epi16(uv, f.greenWeights), rounding);
    const __m128i b = _mm_add_epi32(_mm_madd_epi16(uv, f.blueWeights), rounding);
    const __m128i luma =
        _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(y)), zero), f.lumaOffsets);
    const __m128i lumaLow = _mm_madd_epi16(_mm_unpacklo_epi16(luma, zero), f.lumaWeights);
    const __m128i lumaHigh = _mm_madd_epi16(_mm_unpackhi_epi16(luma, zero), f.lumaWeights);
    // A chroma sum serves two pixels, so the shuffles repeat it: sums 0, 0, 1, 1 go with the first
    // four lumas and 2, 2, 3, 3 with the last four. Narrowing goes from 32 to signed 16 to
    // unsigned 8 bits and saturates, so -20 ends as 0 and 278 as 255.
    auto channel = [&](__m128i chroma) {
        const __m128i low =
            _mm_srai_epi32(_mm_add_epi32(lumaLow, _mm_shuffle_epi32(chroma, _MM_SHUFFLE(1, 1, 0, 0))), kFractionBits);
        const __m128i high =
            _mm_srai_epi32(_mm_add_epi32(lumaHigh, _mm_shuffle_epi32(chroma, _MM_SHUFFLE(3, 3, 2, 2))), kFractionBits);
        return _mm_packus_epi16(_mm_packs_epi32(low, high), zero);
    };
    const __m128i bg = _mm_unpacklo_epi8(channel(b), channel(g));
    const __m128i ra = _mm_unpacklo_epi8(channel(r), _mm_set1_epi8(-1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(bg, ra));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(bg, ra));
}

// One row of pixels, B, G, R, A in memory. Each chroma sample (Cb at cb[i * Step], Cr at
// cr[i * Step]; Step 2 for interleaved pairs) covers two pixels; the last of an odd row takes the
// last of `chromaColumns`.
template <int Step>
void convertRow(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint32_t* out, int64_t width,
                int64_t chromaColumns, const FixedConversion& f) {
    const __m128i zero = _mm_setzero_si128();
    int64_t x = 0;
    for (; x + 8 <= width; x += 8) {
        __m128i pairs;
        if (Step == 2) {
            // Column x of interleaved chroma starts at byte x, as x is even here and each two-byte
            // pair spans two columns. cr is read only by the single-pixel loop below.
            pairs = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + x));
        } else {
            int32_t u, v;
            std::memcpy(&u, cb + x / 2, 4);
            std::memcpy(&v, cr + x / 2, 4);
            pairs = _mm_unpacklo_epi8(_mm_cvtsi32_si128(u), _mm_cvtsi32_si128(v));
        }
        convertEight(y + x, _mm_unpacklo_epi8(pairs, zero), out + x, f);
    }
    const int32_t rounding = 1 << (kFractionBits - 1);
    for (; x < width; ++x) {
        // With a width of 5 there are two chroma columns: pixel 4 asks for 4 / 2 = 2 and gets
        // min(2, 1) = 1. The arithmetic must match convertEight exactly, since a pixel may fall in
        // a group in one upload and in this loop in the next, depending on where a changed part
        // begins.
        const int64_t i = std::min(x / 2, chromaColumns - 1);
        const int32_t u = int32_t(cb[i * Step]) - f.cbOffset;
        const int32_t v = int32_t(cr[i * Step]) - f.crOffset;
        out[x] = bgraPixel(f.luma * (int32_t(y[x]) - f.lumaOffset), f.rv * v + rounding, f.gu * u + f.gv * v + rounding,
                           f.bu * u + rounding);
    }
}

// The AVX2 form of the row: each 128-bit lane does for eight pixels what convertEight does, so
// sixteen at a time give the same pixels.
__attribute__((target("avx2"))) inline __m256i channelAVX2(__m256i lumaLow, __m256i lumaHigh, __m256i chroma) {
    // These shuffles and packs work within each 128-bit lane, not across, so the low lane holds
    // pixels 0 to 7 and the high lane 8 to 15 all the way through.
    const __m256i low = _mm256_srai_epi32(
        _mm256_add_epi32(lumaLow, _mm256_shuffle_epi32(chroma, _MM_SHUFFLE(1, 1, 0, 0))), kFractionBits);
    const __m256i high = _mm256_srai_epi32(
        _mm256_add_epi32(lumaHigh, _mm256_shuffle_epi32(chroma, _MM_SHUFFLE(3, 3, 2, 2))), kFractionBits);
    return _mm256_packus_epi16(_mm256_packs_epi32(low, high), _mm256_setzero_si256());
}

// To be called only where the processor has AVX2: the target attribute lets the compiler use those
// instructions in this function whatever the rest is built for. uploadPlanes checks the processor
// before choosing it.
template <int Step>
__attribute__((target("avx2"))) void convertRowAVX2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr,
                                                    uint32_t* out, int64_t width, int64_t chromaColumns,
                                                    const FixedConversion& f) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i rounding = _mm256_set1_epi32(1 << (kFractionBits - 1));
    const __m256i lumaWeights = _mm256_broadcastsi128_si256(f.lumaWeights);
    const __m256i redWeights = _mm256_broadcastsi128_si256(f.redWeights);
    const __m256i greenWeights = _mm256_broadcastsi128_si256(f.greenWeights);
    const __m256i blueWeights = _mm256_broadcastsi128_si256(f.blueWeights);
    const __m256i lumaOffsets = _mm256_broadcastsi128_si256(f.lumaOffsets);
    const __m256i chromaOffsets = _mm256_broadcastsi128_si256(f.chromaOffsets);
    const __m256i alpha = _mm256_set1_epi8(-1);
    int64_t x = 0;
    for (; x + 16 <= width; x += 16) {
        __m128i pairsLow, pairsHigh;
        if (Step == 2) {
            pairsLow = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + x));
            pairsHigh = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + x + 8));
        } else {
            int32_t u0, v0, u1, v1;
            std::memcpy(&u0, cb + x / 2, 4);
            std::memcpy(&v0, cr + x / 2, 4);
            std::memcpy(&u1, cb + x / 2 + 4, 4);
            std::memcpy(&v1, cr + x / 2 + 4, 4);
            pairsLow = _mm_unpacklo_epi8(_mm_cvtsi32_si128(u0), _mm_cvtsi32_si128(v0));
            pairsHigh = _mm_unpacklo_epi8(_mm_cvtsi32_si128(u1), _mm_cvtsi32_si128(v1));
        }
        __m256i uv = _mm256_inserti128_si256(_mm256_castsi128_si256(pairsLow), pairsHigh, 1);
        uv = _mm256_sub_epi16(_mm256_unpacklo_epi8(uv, zero), chromaOffsets);
        const __m256i r = _mm256_add_epi32(_mm256_madd_epi16(uv, redWeights), rounding);
        const __m256i g = _mm256_add_epi32(_mm256_madd_epi16(uv, greenWeights), rounding);
        const __m256i b = _mm256_add_epi32(_mm256_madd_epi16(uv, blueWeights), rounding);
        const __m256i ys =
            _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(y + x))),
                                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(y + x + 8)), 1);
        const __m256i luma = _mm256_sub_epi16(_mm256_unpacklo_epi8(ys, zero), lumaOffsets);
        const __m256i lumaLow = _mm256_madd_epi16(_mm256_unpacklo_epi16(luma, zero), lumaWeights);
        const __m256i lumaHigh = _mm256_madd_epi16(_mm256_unpackhi_epi16(luma, zero), lumaWeights);
        const __m256i bg = _mm256_unpacklo_epi8(channelAVX2(lumaLow, lumaHigh, b), channelAVX2(lumaLow, lumaHigh, g));
        const __m256i ra = _mm256_unpacklo_epi8(channelAVX2(lumaLow, lumaHigh, r), alpha);
        // Because unpacking stays inside lanes, first holds pixels 0 to 3 and 8 to 11, second 4 to
        // 7 and 12 to 15. Selector 0x20 joins the two low lanes into pixels 0 to 7, and 0x31 the
        // high lanes into 8 to 15.
        const __m256i first = _mm256_unpacklo_epi16(bg, ra);
        const __m256i second = _mm256_unpackhi_epi16(bg, ra);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permute2x128_si256(first, second, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x + 8), _mm256_permute2x128_si256(first, second, 0x31));
    }
    // At most 15 pixels remain, and as x is a multiple of 16 they start on a chroma sample.
    // chromaColumns shrinks with the pointers so that the clamp still lands on the row's last
    // sample: for width 21 and 10 chroma columns, 5 pixels and 2 columns are left.
    convertRow<Step>(y + x, cb + x / 2 * Step, cr + x / 2 * Step, out + x, width - x, chromaColumns - x / 2, f);
}

}  // namespace

// Fills both strings for a known type and returns true; for an unknown one it leaves them alone
// and returns false, and setProgramType then creates its effect with null source code.
bool KEGLDRMVideoSprite::programSources(int32_t type, std::string* vertex, std::string* fragment) {
    // An extension directive must follow the version line.
    auto withVersionFirst = [](const std::string& source) {
        const std::string version = "#version 100\n";
        const size_t at = source.find(version);
        if (at == std::string::npos || at == 0)
            return source;
        return version + source.substr(0, at) + source.substr(at + version.size());
    };
    switch (type) {
    case 0:
        *vertex = std::string(kPrecision) + kVertexV1;
        *fragment = rgbFragment("sampler2D", "");
        return true;
    case 1:
        *vertex = std::string(kPrecision) + kVertexV1;
        *fragment = withVersionFirst(rgbFragment("samplerExternalOES", kExternal));
        return true;
    case 2:
        *vertex = std::string(kPrecision) + kVertexV1;
        *fragment = nv12Fragment("sampler2D", "");
        return true;
    case 3:
        *vertex = std::string(kPrecision) + kVertexV1;
        *fragment = withVersionFirst(nv12Fragment("samplerExternalOES", kExternal));
        return true;
    // Types 4 and 5 read both chroma planes from one texture. Here Cb fills the half with the
    // smaller v and Cr the other: at v 0.5, Cb is read at 0.25 and Cr at 0.75.
    case 4:
        *vertex = std::string(kPrecision) + kVertexV2;
        *fragment = std::string(kPrecision) + "uniform sampler2D u_map_0;\nuniform sampler2D u_map_1;\n" +
                    kToRGBUniforms +
                    "varying vec2 v_texCoord;\n"
                    "void main() {\n"
                    "    float y = texture2D(u_map_0, v_texCoord).r;\n"
                    "    float cb = texture2D(u_map_1, vec2(v_texCoord.x, v_texCoord.y / 2.0)).r;\n"
                    "    float cr = texture2D(u_map_1, vec2(v_texCoord.x, 0.5 + v_texCoord.y / 2.0)).r;\n" +
                    kToRGB + "}\n";
        return true;
    // Cb and Cr alternate by column. Device column 5.5 goes down to the even column 4, so Cb is
    // read at texel centre 4.5 and Cr at 5.5; both pixels of a pair share those samples.
    case 5:
        *vertex = std::string(kPrecision) + kVertexV3;
        *fragment = std::string(kPrecision) + "uniform sampler2D u_map_0;\nuniform sampler2D u_map_1;\n" +
                    kToRGBUniforms +
                    "varying vec2 v_texCoord;\n"
                    "varying vec2 v_coordDevice;\nvarying vec2 v_pixelSize;\n"
                    "void main() {\n"
                    "    float x = floor(v_coordDevice.x / 2.0) * 2.0;\n"
                    "    float y = texture2D(u_map_0, v_texCoord).r;\n"
                    "    float cb = texture2D(u_map_1, vec2((x + 0.5) * v_pixelSize.x, v_texCoord.y)).r;\n"
                    "    float cr = texture2D(u_map_1, vec2((x + 1.5) * v_pixelSize.x, v_texCoord.y)).r;\n" +
                    kToRGB + "}\n";
        return true;
    case KEGLDRMVideoSprite::kPictureProgram:
        *vertex = std::string(kPrecision) + kVertexV2;
        *fragment = std::string(kPrecision) + "uniform sampler2D u_map_0;\nvarying vec2 v_texCoord;\nvoid main() {\n"
                                              "    gl_FragColor = texture2D(u_map_0, v_texCoord);\n}\n";
        return true;
    default:
        return false;
    }
}

// glDeleteTextures acts on the current context, so the sprite's context must be current on the
// thread that destroys it. The picture texture goes to the manager instead, to be released on the
// render side; without a manager the sprite merely drops its reference.
KEGLDRMVideoSprite::~KEGLDRMVideoSprite() {
    for (uint32_t& texture : m_frameTextures) {
        if (texture) {
            glDeleteTextures(1, &texture);
            texture = 0;
        }
    }
    if (KGLRenderManager* manager = renderManager())
        manager->releaseOnRenderSide(m_pictureTexture);
    m_pictureTexture = nullptr;
    m_currentFrame = nullptr;
}

void KEGLDRMVideoSprite::setDefaultsFromRenderManager(KGLRenderManager* manager) {
    setRenderManager(manager);
    setVertexBufferKind(2);
}

bool KEGLDRMVideoSprite::canDrawWithContext(KGLContext* context) {
    return context && context->contextInfo.backEndKind == KGLBackEndOpenGL;
}

// Called as samples arrive, but once an effect of this type exists the early return leaves both it
// and m_programType alone, so the branch render takes keeps matching the program built here.
void KEGLDRMVideoSprite::setProgramType(int32_t type) {
    if (effectNonatomic() && effectNonatomic()->type() == kEffectType)
        return;
    m_programType = type;
    std::string vertex;
    std::string fragment;
    KSmartPtr<KGLEffectTypedSourceCode> code;
    if (programSources(type, &vertex, &fragment))
        code = kNew<KGLEffectTypedSourceCode>(vertex, fragment);
    setEffectNonatomic(KGLEffect::createWithType(kEffectType, code));
}

KEGLDRMVideoSprite::YUVConversion KEGLDRMVideoSprite::conversionForType(KMediaType* type) {
    // The red and blue weights of the luma of each matrix.
    const bool bt709 = type && type->intForKey(kKMediaTypeYUVMatrix) == 1;
    const double kr = bt709 ? 0.2126 : 0.299;
    const double kb = bt709 ? 0.0722 : 0.114;
    const double kg = 1.0 - kr - kb;
    // The studio range puts luma on 16-235 and chroma on 16-240 of 255.
    const bool full = type && type->intForKey(kKMediaTypeYUVFullRange) != 0;
    const double lumaScale = full ? 1.0 : 255.0 / 219.0;
    const double chromaScale = full ? 1.0 : 255.0 / 224.0;
    // Cr is (R - Y) / (2 * (1 - kr)), so red gets back 2 * (1 - kr) times Cr, and blue likewise
    // from Cb. Green follows from Y = kr * R + kg * G + kb * B, hence the division by kg. For
    // BT.601 in full range rv, bu, gu and gv come to about 1.402, 1.772, -0.344 and -0.714.
    const double rv = 2.0 * (1.0 - kr) * chromaScale;
    const double bu = 2.0 * (1.0 - kb) * chromaScale;
    const double gu = -2.0 * kb * (1.0 - kb) / kg * chromaScale;
    const double gv = -2.0 * kr * (1.0 - kr) / kg * chromaScale;
    YUVConversion conversion = {
        {float(lumaScale), float(lumaScale), float(lumaScale), 0.0f, float(gu), float(bu), float(rv), float(gv), 0.0f},
        {full ? 0.0f : 16.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 0.0f},
    };
    return conversion;
}

// A null sample changes nothing, so the last picture stays. The conversion is stored before either
// path runs: uploadPlanes turns it into weights at once, while a bound frame needs it later, in
// setConversionUniforms.
void KEGLDRMVideoSprite::setSampleNonatomic(KMediaSample* sample) {
    if (!sample)
        return;
    m_conversion = conversionForType(sample->type());
    if (sample->buffer() && kQueryClass<KMediaSampleEGLDRM>(sample->buffer())) {
        bindFrame(sample);
        // Its transaction asked for no frame (asksForItsOwnFrame).
        if (KGLRenderManager* manager = renderManager())
            manager->setNeedsDisplay(true);
    } else
        uploadPlanes(sample);
}

void KEGLDRMVideoSprite::bindFrame(KMediaSample* sample) {
    KMediaType* type = sample->type();
    KMediaSampleEGLDRM* frame = kQueryClass<KMediaSampleEGLDRM>(sample->buffer());
    if (!type || !frame)
        return;
    if (!m_frameTextures[0]) {
        glGenTextures(2, m_frameTextures);
        m_frameTextureTarget = frame->usesExternalTexture() ? kTextureExternal : GL_TEXTURE_2D;
        for (uint32_t texture : m_frameTextures) {
            glBindTexture(m_frameTextureTarget, texture);
            glTexParameteri(m_frameTextureTarget, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(m_frameTextureTarget, GL_TEXTURE_WRAP_T, GL_REPEAT);
            glTexParameteri(m_frameTextureTarget, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(m_frameTextureTarget, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
    }
    const int32_t format = type->format();
    if (format == kKMediaTypeNV12) {
        // render draws nothing on types 0 to 3 until m_currentFrame is set. Two textures are
        // offered here, luma for u_map_0 and the (Cb, Cr) pairs for u_map_1, as the NV12 programs
        // read them.
        m_currentFrame = frame;
        int32_t count = 2;
        frame->bindTextures(m_frameTextures, &count);
        setProgramType(frame->usesExternalTexture() ? 3 : 2);
    } else if (format == kKMediaTypeRGB24 || format == 203) {
        m_currentFrame = frame;
        int32_t count = 1;
        frame->bindTextures(m_frameTextures, &count);
        setProgramType(frame->usesExternalTexture() ? 1 : 0);
    }
    m_videoWidth = type->longForKey(kKMediaTypeWidth);
    m_videoHeight = type->longForKey(kKMediaTypeHeight);
}

void KEGLDRMVideoSprite::uploadPlanes(KMediaSample* sample) {
    KMediaType* type = sample->type();
    if (!type)
        return;
    const int32_t format = type->format();
    // Layout 1 means separate Cb and Cr planes, 2 a single plane of (Cb, Cr) pairs; the addresses,
    // the bounds checks and the choice of row function below all follow from it.
    if (format == kKMediaTypeYV12)
        m_planeLayout = 1;
    else if (format == kKMediaTypeNV12)
        m_planeLayout = 2;
    // Pictures in memory are converted once on the CPU and drawn from one RGBA texture, not by
    // the plane programs, which convert every pixel of every frame drawn.
    setProgramType(kPictureProgram);
    const int64_t w = type->intForKey(kKMediaTypeWidth);
    const int64_t h = type->intForKey(kKMediaTypeHeight);
    const int64_t yOffset = type->intForKey(kKMediaTypeYOffset);
    const int64_t yPitch = type->intForKey(kKMediaTypeYPitch);
    KMediaSampleBuffer* buffer = sample->buffer();
    const uint8_t* bytes = buffer ? static_cast<const uint8_t*>(buffer->bytes()) : nullptr;
    if (!bytes || !effectNonatomic())
        return;
    const int64_t length = int64_t(buffer->length());
    int64_t chromaOffset;
    int64_t chromaPitch;
    int64_t chromaBytes;
    if (m_planeLayout == 1) {
        chromaOffset = type->intForKey(kKMediaTypeUOffset);
        chromaPitch = type->intForKey(kKMediaTypeUPitch);
        chromaBytes = w / 2;
    } else {
        chromaOffset = type->intForKey(kKMediaTypeUVOffset);
        chromaPitch = type->intForKey(kKMediaTypeUVPitch);
        chromaBytes = w;
    }
    // The attributes come from the decoder or the network: each plane must lie wholly inside the
    // sample's bytes before it is read.
    auto inside = [length](int64_t offset, int64_t pitch, int64_t width, int64_t rows) {
        if (width <= 0 || rows <= 0 || offset < 0 || pitch < width || width > (1 << 16) || rows > (1 << 16))
            return false;
        // The last row needs only width bytes, not a whole pitch. A 640 by 480 plane with pitch
        // 640 needs 307200 bytes: (307200 - 640) / 640 = 479 covers the 479 rows before the last,
        // while one byte less gives 478 and fails. The final test is needed too: when fewer than
        // width bytes are left, the small negative quotient truncates to 0, which would pass a
        // plane of one row.
        return offset <= length && (rows - 1) <= (length - offset - width) / pitch && length - offset >= width;
    };
    // Three planes: V is read where the type says, directly below U when it says nothing.
    const int64_t chromaRows = h / 2;
    const int64_t vRows = h - chromaRows;
    const int64_t vOffset = type->hasValueForKey(kKMediaTypeVOffset) ? type->intForKey(kKMediaTypeVOffset)
                                                                     : chromaOffset + chromaRows * chromaPitch;
    const bool chromaInside = m_planeLayout == 1 ? inside(chromaOffset, chromaPitch, chromaBytes, chromaRows) &&
                                                       inside(vOffset, chromaPitch, chromaBytes, vRows)
                                                 : inside(chromaOffset, chromaPitch, chromaBytes, chromaRows);
    if (!inside(yOffset, yPitch, w, h) || !chromaInside) {
        logMessage(kModule, nullptr, kLogDebug, "planes outside the sample: nothing uploaded");
        return;
    }
    m_videoWidth = w;
    m_videoHeight = h;
    // A picture that names what changed since the last one replaces only that in the texture,
    // which holds the last one whole in the same colours.
    const bool partial = sample->changedRectsKnown() && m_pictureTexture && m_pictureTexture->hasStorage() &&
                         m_pictureTexture->size().width == w && m_pictureTexture->size().height == h &&
                         m_pictureScratch.size() == size_t(w) * size_t(h) &&
                         std::memcmp(&m_uploadedConversion, &m_conversion, sizeof m_conversion) == 0;
    // The conditions of partial protect the pixels that are left alone: a missing texture or one
    // of another size has no earlier picture to keep, and after a change of conversion old pixels
    // would stand beside new ones in other colours.
    std::vector<KIntRect> parts;
    if (partial) {
        const KIntRect picture{0, 0, w, h};
        for (const KIntRect& rect : sample->changedRects()) {
            // Cut to the picture because the loops below index the sample and the scratch by these
            // rectangles. With none left nothing is converted, yet noteUploaded still marks a
            // picture as undrawn.
            const KIntRect part = KIntRect::intersection(rect, picture);
            if (part.width > 0 && part.height > 0)
                parts.push_back(part);
        }
    } else {
        parts.push_back(KIntRect{0, 0, w, h});
    }
    // Each chroma sample covers two columns and two rows; an odd last column or row takes the
    // last sample checked above.
    const FixedConversion fixed = fixedConversion(m_conversion);
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const int64_t chromaColumns = w / 2;
    m_pictureScratch.resize(size_t(w) * size_t(h));
    for (const KIntRect& part : parts) {
        // Converted from the even column at or before the part's left edge, where a chroma
        // sample starts; only the part is uploaded.
        const int64_t left = part.x & ~int64_t(1);
        for (int64_t r = part.y; r < part.y + part.height; r++) {
            const int64_t c = std::min(r / 2, chromaRows - 1);
            const uint8_t* luma = bytes + yOffset + r * yPitch + left;
            uint32_t* out = &m_pictureScratch[size_t(r) * size_t(w) + size_t(left)];
            const int64_t width = part.x + part.width - left;
            const uint8_t* cb = bytes + chromaOffset + c * chromaPitch + (m_planeLayout == 1 ? left / 2 : left);
            const uint8_t* cr = m_planeLayout == 1 ? bytes + vOffset + c * chromaPitch + left / 2 : cb + 1;
            const auto row = m_planeLayout == 1 ? (avx2 ? convertRowAVX2<1> : convertRow<1>)
                                                : (avx2 ? convertRowAVX2<2> : convertRow<2>);
            row(luma, cb, cr, out, width, chromaColumns - left / 2, fixed);
        }
    }
    const int64_t rowBytes = w * 4;
    if (partial) {
        // Each part starts at its own first pixel, but rowBytes stays the stride of the whole
        // picture, so the step from one row to the next skips the pixels outside the part.
        for (const KIntRect& part : parts)
            m_pictureTexture->updatePixelsInRect(&m_pictureScratch[size_t(part.y) * size_t(w) + size_t(part.x)], part,
                                                 KGLTextureFormatBGRA, rowBytes, false);
        noteUploaded(parts, false);
        return;
    }
    // The texture is made again when the picture size changes, so content replacement always
    // matches its storage.
    const KIntSize size{w, h};
    if (m_pictureTexture && m_pictureTexture->size().width == w && m_pictureTexture->size().height == h) {
        m_pictureTexture->replacePixels(m_pictureScratch.data(), size, KGLTextureFormatBGRA, rowBytes, false);
    } else {
        // Creating a texture needs the state manager. Without one this returns before
        // m_uploadedConversion and the damage are touched, so no upload is recorded.
        KGLRenderManager* manager = renderManager();
        KGLStateManager* state = manager ? manager->stateManager() : nullptr;
        if (!state)
            return;
        manager->releaseOnRenderSide(m_pictureTexture);
        m_pictureTexture = kQueryClass<KGLOpenGLTexture>(KGLTexture::textureWithFilteringMode(state, 1));
        if (!m_pictureTexture)
            return;
        m_pictureTexture->uploadPixels(m_pictureScratch.data(), size, KGLTextureFormatBGRA, rowBytes, false);
    }
    m_uploadedConversion = m_conversion;
    noteUploaded(parts, true);
}

void KEGLDRMVideoSprite::noteUploaded(const std::vector<KIntRect>& parts, bool whole) {
    {
        std::lock_guard<std::mutex> lock(m_damageMutex);
        m_undrawn = true;
        // Stays true until noteDrawn, however many partial uploads follow, because a whole picture
        // covers their parts. The lock ends before setNeedsDisplay: std::mutex is not recursive,
        // and a call back into the damage methods on this thread would lock up.
        m_uploadedWhole = m_uploadedWhole || whole;
        if (m_uploadedWhole)
            m_uploadedParts.clear();
        else
            kglDamageAddAll(m_uploadedParts, parts);
    }
    // A renderer that takes the damage draws the parts when it finds them.
    if (whole || !m_reportsDamage)
        if (KGLRenderManager* manager = renderManager())
            manager->setNeedsDisplay(true);
}

// Maps a rectangle of the picture, y down, to window pixels, y up. Returns false, with out
// untouched, for an empty picture or viewport and for a matrix that rotates, shears or adds
// perspective, where the result would be no upright rectangle; callers then treat the change as
// unknown or whole.
bool KEGLDRMVideoSprite::windowRectOfPart(const KIntRect& part, KIntSize picture, const KMatrix& mvp,
                                          const int32_t viewport[4], KIntRect* out) {
    const float* m = mvp.m;
    if (picture.width <= 0 || picture.height <= 0 || viewport[2] <= 0 || viewport[3] <= 0 || m[1] != 0 || m[3] != 0 ||
        m[4] != 0 || m[7] != 0 || m[15] != 1)
        return false;
    // The quad's bottom row shows the picture's last row (the shared quad's flipped texture
    // coordinates); clip space to the viewport's pixels.
    const double scaleX = double(m[0]) * viewport[2] / 2, scaleY = double(m[5]) * viewport[3] / 2;
    const double originX = (double(m[12]) + 1) * viewport[2] / 2 + viewport[0];
    const double originY = (double(m[13]) + 1) * viewport[3] / 2 + viewport[1];
    // With a viewport of 1280 by 720 at 0, 0, m[0] and m[5] at 1 and m[12] and m[13] at -1, a 640
    // by 360 picture covers 640 by 360 pixels from the lower left corner. Its top ten rows then
    // run from y 360 down to 350.
    const double x0 = originX + scaleX * double(part.x) / double(picture.width);
    const double x1 = originX + scaleX * double(part.x + part.width) / double(picture.width);
    const double y0 = originY + scaleY * (1.0 - double(part.y) / double(picture.height));
    const double y1 = originY + scaleY * (1.0 - double(part.y + part.height) / double(picture.height));
    // A picture shown larger or smaller is filtered: a changed pixel reaches its neighbours.
    const double pixelX = std::fabs(scaleX) / double(picture.width);
    const double pixelY = std::fabs(scaleY) / double(picture.height);
    const bool exact = std::fabs(pixelX - 1.0) < 1e-6 && std::fabs(pixelY - 1.0) < 1e-6;
    // At twice the size the margin is ceil(2) + 1 = 3 window pixels; at half the size it is 1 + 1
    // = 2.
    const double margin = exact ? 0.0 : std::ceil(std::max(pixelX, pixelY)) + 1.0;
    const double left = std::floor(std::min(x0, x1) - margin), right = std::ceil(std::max(x0, x1) + margin);
    const double bottom = std::floor(std::min(y0, y1) - margin), top = std::ceil(std::max(y0, y1) + margin);
    const KIntRect view{viewport[0], viewport[1], viewport[2], viewport[3]};
    *out = KIntRect::intersection(
        KIntRect{int64_t(left), int64_t(bottom), int64_t(right - left), int64_t(top - bottom)}, view);
    return true;
}

bool KEGLDRMVideoSprite::hasUndrawnPicture() {
    std::lock_guard<std::mutex> lock(m_damageMutex);
    return m_undrawn;
}

// Tells where the pending upload will change the window if it is drawn where the last one was. It
// only reads the state; noteDrawn consumes it. False means unknown: no valid earlier drawing,
// another picture size, a whole upload or a matrix windowRectOfPart refuses. The region may then
// be partly filled and must not be used.
bool KEGLDRMVideoSprite::predictDamage(std::vector<KIntRect>* region) {
    region->clear();
    std::lock_guard<std::mutex> lock(m_damageMutex);
    if (m_programType != kPictureProgram || !m_lastDrawing.valid || m_uploadedWhole ||
        m_lastDrawing.area.width != m_videoWidth || m_lastDrawing.area.height != m_videoHeight)
        return false;
    for (const KIntRect& part : m_uploadedParts) {
        KIntRect inWindow;
        if (!windowRectOfPart(part, m_lastDrawing.area, m_lastDrawing.mvp, m_lastDrawing.viewport, &inWindow))
            return false;
        kglDamageAdd(*region, inWindow);
    }
    return true;
}

// Called after drawing with the viewport still set, so the mapping uses the pixels really drawn
// to. It moves the parts, now drawn, from m_uploadedParts to m_drawnDamage and leaves the upload
// side empty for the next picture.
void KEGLDRMVideoSprite::noteDrawn(const KMatrix& mvp, bool intoWindow) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const KIntSize picture{m_videoWidth, m_videoHeight};
    std::lock_guard<std::mutex> lock(m_damageMutex);
    // Drawn elsewhere than the last time (or not into the window): all of it changed there.
    const bool moved = m_lastDrawing.record(intoWindow, mvp, viewport, picture);
    bool whole = moved || m_uploadedWhole;
    std::vector<KIntRect> drawn;
    for (const KIntRect& part : m_uploadedParts) {
        KIntRect inWindow;
        if (!windowRectOfPart(part, picture, mvp, viewport, &inWindow))
            whole = true;
        else
            kglDamageAdd(drawn, inWindow);
    }
    m_undrawn = false;
    m_uploadedWhole = false;
    m_uploadedParts.clear();
    // m_drawnWhole holds over several draws until takeDrawnDamage fetches it; parts drawn
    // meanwhile add nothing to it and are dropped.
    if (whole) {
        m_drawnWhole = true;
        m_drawnDamage.clear();
    } else if (!m_drawnWhole) {
        kglDamageAddAll(m_drawnDamage, drawn);
    }
}

bool KEGLDRMVideoSprite::takeDrawnDamage(std::vector<KIntRect>* region) {
    std::lock_guard<std::mutex> lock(m_damageMutex);
    const bool known = !m_drawnWhole;
    // The caller's vector is emptied first, so the swap leaves m_drawnDamage empty for the next
    // draws. A false result tells the caller that the rectangles do not describe the change.
    region->clear();
    region->swap(m_drawnDamage);
    m_drawnWhole = false;
    return known;
}

KMatrix KEGLDRMVideoSprite::prepare(KGLPrepareInfo* info) {
    m_viewportOrigin = KPoint{info->viewport.x, info->viewport.y};
    return KGLSprite::prepare(info);
}

void KEGLDRMVideoSprite::setConversionUniforms(KGLProgram* program) {
    program->setUniformMatrix3At(program->uniformLocationOf("u_yuvToRGB"), m_conversion.matrix);
    program->setUniformVector4At(program->uniformLocationOf("u_yuvOffset"), m_conversion.offset);
}

// Scales the unit quad to the frame's size and moves it relative to the viewport: a frame at x 10
// with a tree origin of 100 and the viewport at 20 lands at 90. The world matrix applies next,
// then the projection. The product goes back to the caller, which needs it to find the window
// pixels covered.
KMatrix KEGLDRMVideoSprite::placeAndUse(KGLEffect* effect) {
    const KRect& frame = frameNonatomic();
    const KPoint origin = treeOriginNonatomic();
    KMatrix frameMatrix;
    frameMatrix.initWithScaleAndTranslation(float(frame.width), float(frame.height), 1.0f,
                                            float(frame.x + origin.x - m_viewportOrigin.x),
                                            float(frame.y + origin.y - m_viewportOrigin.y), 0.0f);
    KMatrix model;
    KMatrix::multiply(model, m_worldMatrix, frameMatrix);
    KMatrix mvp;
    KMatrix::multiply(mvp, m_projection, model);
    effect->use();
    effect->setMVPMatrix(mvp);
    return mvp;
}

void KEGLDRMVideoSprite::draw(KGLEffect* effect) {
    if (m_quad->bindForProgram(effect->program()) == 0)
        m_quad->draw(4);
    effect->unuse();
}

void KEGLDRMVideoSprite::render(KGLRenderInfo* info) {
    KGLEffect* effect = effectNonatomic();
    if (m_programType < 0 || m_programType > kPictureProgram || !effect || !effect->program() ||
        !effect->program()->isLinked())
        return;
    if (!m_quad) {
        KGLRenderManager* manager = renderManager();
        if (KGLStateManager* state = manager ? manager->stateManager() : nullptr)
            m_quad = state->sharedVertexBufferForKind(2);
    }
    if (!m_quad)
        return;
    KGLProgram* program = effect->program();
    if (m_programType <= 3) {
        // Frames bound as they are: what changed in them is not known.
        std::lock_guard<std::mutex> lock(m_damageMutex);
        m_drawnWhole = true;
        m_lastDrawing.valid = false;
    }
    if (m_programType <= 1) {
        if (!m_currentFrame)
            return;
        if (m_oneTextureMapUniform == -1)
            m_oneTextureMapUniform = program->uniformLocationOf("u_map_0");
        placeAndUse(effect);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(m_frameTextureTarget, m_frameTextures[0]);
        // A sampler uniform takes the number of the texture unit, not the texture's name, and
        // glUniform1i needs the program in use, so this comes after placeAndUse.
        glUniform1i(m_oneTextureMapUniform, 0);
        draw(effect);
    } else if (m_programType <= 3) {
        if (!m_currentFrame)
            return;
        if (m_twoTextureMapUniforms[0] == -1) {
            m_twoTextureMapUniforms[0] = program->uniformLocationOf("u_map_0");
            m_twoTextureMapUniforms[1] = program->uniformLocationOf("u_map_1");
        }
        placeAndUse(effect);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(m_frameTextureTarget, m_frameTextures[0]);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(m_frameTextureTarget, m_frameTextures[1]);
        // Unit 0 is made active again, so that later code binding a texture without choosing a
        // unit reaches the first one.
        glActiveTexture(GL_TEXTURE0);
        const GLenum error = glGetError();
        if (error != GL_NO_ERROR)
            logMessage(kModule, nullptr, kLogDebug, "av glError: %d", int(error));
        glUniform1i(m_twoTextureMapUniforms[0], 0);
        glUniform1i(m_twoTextureMapUniforms[1], 1);
        setConversionUniforms(program);
        draw(effect);
    } else if (m_programType == kPictureProgram) {
        if (!m_pictureTexture || !m_pictureTexture->hasStorage())
            return;
        // A picture shown pixel for pixel is sampled nearest, which gives the same pixels as
        // filtering there at a fraction of a software rasteriser's cost; a scaled one is filtered.
        const KMatrix mvp = placeAndUse(effect);
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        const double shownWidth = std::fabs(double(mvp.m[0]) * viewport[2] / 2.0);
        const double shownHeight = std::fabs(double(mvp.m[5]) * viewport[3] / 2.0);
        const bool unscaled = std::fabs(shownWidth - double(m_videoWidth)) < 0.01 &&
                              std::fabs(shownHeight - double(m_videoHeight)) < 0.01;
        m_pictureTexture->setFilteringMode(unscaled ? 0 : 1);
        effect->setTexture(m_pictureTexture, 0);
        // The picture is opaque and its program draws it at full opacity, so blending would give
        // the same pixels, at the cost of reading every one of them back in a software
        // rasteriser.
        KGLRenderManager* manager = renderManager();
        KGLStateManager* state = manager ? manager->stateManager() : nullptr;
        if (state) {
            state->pushBlendState();
            state->setBlendMode(0);
        }
        // Shown pixel for pixel, the texture is copied: Mesa's software rasteriser copies rows
        // where a textured draw shades every pixel.
        if (!unscaled || !copyPicture(mvp, viewport))
            draw(effect);
        else
            effect->unuse();
        if (state)
            state->popBlendState();
        // No current frame buffer object means the window itself is the target; without a state
        // manager that is unknown and counts as not the window.
        noteDrawn(mvp, state && !state->currentFrameBuffer());
    }
}

// Copies the picture texture straight to the current draw frame buffer. True means the drawing is
// done, even if nothing was visible; false means nothing was copied and the caller must draw the
// quad. It copies m_videoWidth by m_videoHeight pixels unscaled, so the caller must have checked
// the scale first.
bool KEGLDRMVideoSprite::copyPicture(const KMatrix& mvp, const int32_t viewport[4]) {
    if (m_copiesFrameBuffers < 0) {
        // Frame buffer copies came with OpenGL 3.0 and OpenGL ES 3.0.
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        // "OpenGL ES 3.2" yields 3 and "4.6" yields 4, both able to copy; "OpenGL ES 2.0" and a
        // null string give 0. The answer is kept in m_copiesFrameBuffers, so later calls skip the
        // query.
        const char* number = version && std::strncmp(version, "OpenGL ES ", 10) == 0 ? version + 10 : version;
        m_copiesFrameBuffers = number && number[0] >= '3' && number[0] <= '9' ? 1 : 0;
    }
    const float* m = mvp.m;
    if (m_copiesFrameBuffers == 0 || !m_pictureTexture || m_pictureTexture->textureName() == 0 ||
        m_pictureTexture->target() != GL_TEXTURE_2D || m[1] != 0 || m[3] != 0 || m[4] != 0 || m[7] != 0 || m[15] != 1 ||
        m[0] <= 0 || m[5] <= 0 || viewport[2] <= 0 || viewport[3] <= 0)
        return false;
    // The picture's corners in the viewport's pixels (y up) must be whole pixels, or the copy
    // would move it by a fraction that the drawing rounds otherwise.
    const double originX = (double(m[12]) + 1) * viewport[2] / 2 + viewport[0];
    const double originY = (double(m[13]) + 1) * viewport[3] / 2 + viewport[1];
    const double left = std::round(originX), bottom = std::round(originY);
    if (std::fabs(originX - left) > 0.01 || std::fabs(originY - bottom) > 0.01)
        return false;
    const int64_t x0 = int64_t(left), y0 = int64_t(bottom);
    const int64_t x1 = x0 + m_videoWidth, y1 = y0 + m_videoHeight;
    // Cut to the viewport and the scissor box here: a scissored copy would be shaded.
    KIntRect clip{0, 0, 0, 0};
    const bool scissor = kglDrawingClip(viewport, &clip);
    const int64_t clipLeft = clip.x, clipBottom = clip.y;
    const int64_t clipRight = clip.x + clip.width, clipTop = clip.y + clip.height;
    // OpenGL ES copies into no multisampled frame buffer.
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    if (sampleBuffers > 0)
        return false;
    const int64_t cx0 = std::max(x0, clipLeft), cx1 = std::min(x1, clipRight);
    const int64_t cy0 = std::max(y0, clipBottom), cy1 = std::min(y1, clipTop);
    // Wholly outside the clip there is nothing to copy and nothing to shade, so this counts as
    // done.
    if (cx0 >= cx1 || cy0 >= cy1)
        return true;
    // Only the read binding is changed, and later put back; the draw binding stays as it is, which
    // makes the copy land in the current target.
    GLint readBinding = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
    GLuint source = 0;
    glGenFramebuffers(1, &source);
    if (source == 0)
        return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pictureTexture->textureName(),
                           0);
    const bool complete = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // Say y0 is 100, y1 is 460 and the clip runs from below 100 to 400. The copy reads texture
        // rows 60 to 360 and writes them from y 400 down to 100; naming the destination's upper
        // edge first is what flips the rows.
        if (scissor)
            glDisable(GL_SCISSOR_TEST);
        // The texture's first row is the picture's top row: the copy turns it over.
        glBlitFramebuffer(GLint(cx0 - x0), GLint(y1 - cy1), GLint(cx1 - x0), GLint(y1 - cy0), GLint(cx0), GLint(cy1),
                          GLint(cx1), GLint(cy0), GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (scissor)
            glEnable(GL_SCISSOR_TEST);
    }
    // Runs whether or not the copy did. The old binding is restored before the delete, because
    // deleting a bound frame buffer would leave binding 0 in its place. With an incomplete frame
    // buffer the result is false, and the picture is shaded instead.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readBinding));
    glDeleteFramebuffers(1, &source);
    return complete;
}

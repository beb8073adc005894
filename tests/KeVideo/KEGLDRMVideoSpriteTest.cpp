// Video sprites drawn by a render manager on Mesa's software OpenGL: YV12 and NV12 pictures in
// memory converted to RGB by the sprite's shaders, read back and compared with ffmpeg's
// conversion of the same picture (limited-range BT.601) within a tolerance of 6 per channel.
#include "../KeGL/GLTestDisplay.h"
#include "TestSkips.h"

#include "core/KNumber.h"
#include "gl/KGLOpenGLCalls.h"
#include "gl/KGLOpenGLStateManager.h"
#include "gl/KGLOpenGLTexture.h"
#include "scene/KGLEffect.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLRenderTree.h"
#include "video/KEGLDRMVideoSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
// The shader's float conversion and chroma filtering against swscale's fixed point and nearest
// chroma on smooth gradients.
constexpr int kTolerance = 6;

struct Planes {
    std::vector<uint8_t> y, u, v;
};

// Smooth gradients in every plane, so that chroma filtering moves a value by a step at most.
Planes testPlanes() {
    Planes p;
    for (int r = 0; r < kHeight; r++)
        for (int c = 0; c < kWidth; c++)
            p.y.push_back(uint8_t(24 + c * 3 + r));
    for (int r = 0; r < kHeight / 2; r++) {
        for (int c = 0; c < kWidth / 2; c++) {
            p.u.push_back(uint8_t(60 + c * 4));
            p.v.push_back(uint8_t(200 - r * 5));
        }
    }
    return p;
}

// The colour encodings a picture's type can name, with ffmpeg's names of them; a matrix of 0
// leaves the type without them (studio-range BT.601).
struct Encoding {
    const char* name;
    int32_t matrix;
    bool fullRange;
    const char* scale;
};
const Encoding kEncodings[] = {
    {"unnamed", 0, false, "in_range=limited:in_color_matrix=bt601"},
    {"full-range BT.709", 1, true, "in_range=full:in_color_matrix=bt709"},
    {"studio-range BT.709", 1, false, "in_range=limited:in_color_matrix=bt709"},
    {"full-range BT.601", 6, true, "in_range=full:in_color_matrix=bt601"},
};

// ffmpeg's RGB of the planes, top row first, as RGBA words; empty without ffmpeg.
std::vector<uint32_t> ffmpegRGB(const Planes& p, const Encoding& encoding) {
    char dir[] = "/tmp/velmora-video-XXXXXX";
    if (!mkdtemp(dir))
        return {};
    const std::string in = std::string(dir) + "/in.yuv";
    const std::string out = std::string(dir) + "/out.rgb";
    FILE* f = std::fopen(in.c_str(), "wb");
    std::fwrite(p.y.data(), 1, p.y.size(), f);
    std::fwrite(p.u.data(), 1, p.u.size(), f);
    std::fwrite(p.v.data(), 1, p.v.size(), f);
    std::fclose(f);
    const std::string command =
        "ffmpeg -hide_banner -v error -y -f rawvideo -pix_fmt yuv420p -s " + std::to_string(kWidth) + "x" +
        std::to_string(kHeight) + " -i '" + in + "' -vf scale=" + encoding.scale +
        ":out_range=full -sws_flags accurate_rnd -f rawvideo -pix_fmt rgb24 '" + out + "' </dev/null >/dev/null 2>&1";
    std::vector<uint32_t> rgb;
    if (std::system(command.c_str()) == 0) {
        if (FILE* g = std::fopen(out.c_str(), "rb")) {
            uint8_t px[3];
            while (std::fread(px, 1, 3, g) == 3)
                rgb.push_back(rgba(px[0], px[1], px[2]));
            std::fclose(g);
        }
    }
    std::system(("rm -rf '" + std::string(dir) + "'").c_str());
    return rgb;
}

// A YV12 picture as the software decoder lays it out, with a row pitch wider than the picture.
void nameEncoding(KMutableMediaType* type, const Encoding& encoding) {
    if (!encoding.matrix)
        return;
    type->setIntForKey(kKMediaTypeYUVMatrix, encoding.matrix);
    type->setIntForKey(kKMediaTypeYUVFullRange, encoding.fullRange ? 1 : 0);
}

KSmartPtr<KMediaSample> yv12Sample(const Planes& p, int pitch, const Encoding& encoding) {
    const int cPitch = pitch / 2;
    std::vector<uint8_t> bytes(size_t(pitch * kHeight + cPitch * kHeight), 0);
    for (int r = 0; r < kHeight; r++)
        memcpy(&bytes[size_t(r * pitch)], &p.y[size_t(r * kWidth)], kWidth);
    const int uOffset = pitch * kHeight;
    const int vOffset = uOffset + cPitch * kHeight / 2;
    for (int r = 0; r < kHeight / 2; r++) {
        memcpy(&bytes[size_t(uOffset + r * cPitch)], &p.u[size_t(r * kWidth / 2)], kWidth / 2);
        memcpy(&bytes[size_t(vOffset + r * cPitch)], &p.v[size_t(r * kWidth / 2)], kWidth / 2);
    }
    KSmartPtr<KMutableMediaType> type = KMutableMediaType::videoTypeWithFormat(kKMediaTypeYV12);
    type->setIntForKey(kKMediaTypeWidth, kWidth);
    type->setIntForKey(kKMediaTypeHeight, kHeight);
    type->setIntForKey(kKMediaTypeYOffset, 0);
    type->setIntForKey(kKMediaTypeYPitch, pitch);
    type->setIntForKey(kKMediaTypeUOffset, uOffset);
    type->setIntForKey(kKMediaTypeUPitch, cPitch);
    type->setIntForKey(kKMediaTypeVOffset, vOffset);
    type->setIntForKey(kKMediaTypeVPitch, cPitch);
    nameEncoding(type, encoding);
    return KMediaSample::sampleWithBytes(type, bytes.data(), bytes.size(), kKMediaSampleTimestampValid, nullptr, 0);
}

KSmartPtr<KMediaSample> nv12Sample(const Planes& p, int pitch, const Encoding& encoding) {
    std::vector<uint8_t> bytes(size_t(pitch * kHeight + pitch * kHeight / 2), 0);
    for (int r = 0; r < kHeight; r++)
        memcpy(&bytes[size_t(r * pitch)], &p.y[size_t(r * kWidth)], kWidth);
    const int uvOffset = pitch * kHeight;
    for (int r = 0; r < kHeight / 2; r++) {
        for (int c = 0; c < kWidth / 2; c++) {
            bytes[size_t(uvOffset + r * pitch + 2 * c)] = p.u[size_t(r * kWidth / 2 + c)];
            bytes[size_t(uvOffset + r * pitch + 2 * c + 1)] = p.v[size_t(r * kWidth / 2 + c)];
        }
    }
    KSmartPtr<KMutableMediaType> type = KMutableMediaType::videoTypeWithFormat(kKMediaTypeNV12);
    type->setIntForKey(kKMediaTypeWidth, kWidth);
    type->setIntForKey(kKMediaTypeHeight, kHeight);
    type->setIntForKey(kKMediaTypeYOffset, 0);
    type->setIntForKey(kKMediaTypeYPitch, pitch);
    type->setIntForKey(kKMediaTypeUVOffset, uvOffset);
    type->setIntForKey(kKMediaTypeUVPitch, pitch);
    nameEncoding(type, encoding);
    return KMediaSample::sampleWithBytes(type, bytes.data(), bytes.size(), kKMediaSampleTimestampValid, nullptr, 0);
}

std::string compareWithin(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want, int tolerance,
                          int* worst) {
    *worst = 0;
    std::string first;
    for (size_t i = 0; i < got.size() && i < want.size(); i++) {
        for (int c = 0; c < 3; c++) {
            const int d = std::abs(int((got[i] >> (8 * c)) & 0xFF) - int((want[i] >> (8 * c)) & 0xFF));
            *worst = std::max(*worst, d);
            if (d > tolerance && first.empty()) {
                char line[96];
                std::snprintf(line, sizeof line, "%d,%d: got 0x%08x, wanted 0x%08x", int(i % kWidth), int(i / kWidth),
                              got[i], want[i]);
                first = line;
            }
        }
    }
    return got.size() == want.size() ? first : "size differs";
}

struct Scene {
    KSmartPtr<KGLRenderManager> manager;
    KSmartPtr<KGLRenderTree> tree;
    KSmartPtr<KGLVideoSprite> sprite;
};

Scene sceneWithSprite(KGLContext* context) {
    Scene s;
    s.manager = KGLRenderManager::create(context);
    s.tree = kNew<KGLRenderTree>();
    s.tree->setDefaultsFromRenderManager(s.manager);
    s.tree->projection.initWithOrtho(0, kWidth, 0, kHeight, -1, 1);
    s.manager->addRenderTree(s.tree);
    s.sprite = KGLVideoSprite::videoSpriteForSample(s.manager, context);
    if (s.sprite) {
        s.sprite->setFrame(KRect{0, 0, kWidth, kHeight});
        s.tree->addSubObject(s.sprite);
    }
    return s;
}

// Commits the scene and draws one frame of it over black: 1 when it drew.
int drawOverBlack(Scene& scene) {
    scene.manager->layoutAndCommit();
    KGLOpenGLStateManager* state = kQueryClass<KGLOpenGLStateManager>(scene.manager->stateManager());
    if (!state)
        return 0;
    state->setViewport(0, 0, kWidth, kHeight);
    state->setClearColor(0, 0, 0, 1);
    state->clear(KGLClearColor);
    return int(scene.manager->renderFrame());
}

}  // namespace

class KEGLDRMVideoSpriteDraw : public ::testing::TestWithParam<GLContextKind> {};

// In each colour encoding a picture's type can name.
TEST_P(KEGLDRMVideoSpriteDraw, yv12AndNV12LikeFFmpeg) {
    REQUIRE_DISPLAY();
    const Planes planes = testPlanes();
    for (const Encoding& encoding : kEncodings)
        for (bool nv12 : {false, true}) {
            SCOPED_TRACE(std::string(nv12 ? "NV12 " : "YV12 ") + encoding.name);
            const std::vector<uint32_t> want = ffmpegRGB(planes, encoding);
            if (want.empty())
                SKIP_OR_FAIL_IN_CI() << "ffmpeg is missing";
            GLTestSurface surface(GetParam(), kWidth, kHeight);
            ASSERT_EQ(surface.failure(), "");
            Scene scene = sceneWithSprite(surface.context());
            ASSERT_TRUE(scene.sprite);
            KEGLDRMVideoSprite* sprite = kQueryClass<KEGLDRMVideoSprite>(scene.sprite);
            ASSERT_NE(sprite, nullptr);
            KGLVideoSprite::setSample(scene.sprite,
                                      nv12 ? nv12Sample(planes, 80, encoding) : yv12Sample(planes, 96, encoding));
            ASSERT_EQ(drawOverBlack(scene), 1);
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
            EXPECT_EQ(sprite->programType(), KEGLDRMVideoSprite::kPictureProgram);
            EXPECT_EQ(sprite->textureSizeInPixels().width, kWidth);
            // Shown pixel for pixel: sampled nearest.
            ASSERT_TRUE(sprite->pictureTexture());
            EXPECT_EQ(sprite->pictureTexture()->filteringMode, 0);
            ASSERT_TRUE(sprite->effectNonatomic() && sprite->effectNonatomic()->program() &&
                        sprite->effectNonatomic()->program()->isLinked());
            int worst = 0;
            EXPECT_EQ(compareWithin(readFrameBuffer(kWidth, kHeight), want, kTolerance, &worst), "")
                << contextKindName(GetParam());
            std::printf("%s %s %s: largest difference from ffmpeg %d\n", contextKindName(GetParam()),
                        nv12 ? "NV12" : "YV12", encoding.name, worst);
            scene.manager->shutdown();
        }
}

INSTANTIATE_TEST_SUITE_P(EachKind, KEGLDRMVideoSpriteDraw, ::testing::Values(GLContextKind::EGL, GLContextKind::GLX),
                         contextKindTestName);

// Pictures of odd sizes, in buffers that end at the last byte the planes' checks let through:
// the eight-pixel steps, the pixels after them, and the odd last column and row all take their
// colour from their own chroma sample (one colour here, so that the stretched picture shows it
// everywhere), and nothing past the planes is read.
TEST(KEGLDRMVideoSpriteTest, oddSizedPicturesConvertToTheirColourToTheLastPixel) {
    REQUIRE_DISPLAY();
    constexpr int w = 21, h = 7;
    const uint8_t y = 150, cb = 90, cr = 200;
    for (bool nv12 : {false, true}) {
        SCOPED_TRACE(nv12 ? "NV12" : "YV12");
        std::vector<uint8_t> bytes;
        KSmartPtr<KMutableMediaType> type =
            KMutableMediaType::videoTypeWithFormat(nv12 ? kKMediaTypeNV12 : kKMediaTypeYV12);
        type->setIntForKey(kKMediaTypeWidth, w);
        type->setIntForKey(kKMediaTypeHeight, h);
        type->setIntForKey(kKMediaTypeYOffset, 0);
        type->setIntForKey(kKMediaTypeYPitch, w);
        bytes.assign(size_t(w * h), y);
        if (nv12) {
            // Rows of whole pairs, the last one ending at the odd width's last byte.
            const int pitch = w + 1;
            type->setIntForKey(kKMediaTypeUVOffset, w * h);
            type->setIntForKey(kKMediaTypeUVPitch, pitch);
            for (int row = 0; row < h / 2; row++)
                for (int i = 0; i < (row + 1 < h / 2 ? pitch : w); i++)
                    bytes.push_back(i % 2 ? cr : cb);
        } else {
            const int pitch = w / 2, uRows = h / 2, vRows = h - uRows;
            type->setIntForKey(kKMediaTypeUOffset, w * h);
            type->setIntForKey(kKMediaTypeUPitch, pitch);
            type->setIntForKey(kKMediaTypeVOffset, w * h + uRows * pitch);
            type->setIntForKey(kKMediaTypeVPitch, pitch);
            bytes.insert(bytes.end(), size_t(uRows * pitch), cb);
            bytes.insert(bytes.end(), size_t(vRows * pitch), cr);
        }
        GLTestSurface surface(GLContextKind::EGL, kWidth, kHeight);
        ASSERT_EQ(surface.failure(), "");
        Scene scene = sceneWithSprite(surface.context());
        ASSERT_TRUE(scene.sprite);
        KEGLDRMVideoSprite* sprite = kQueryClass<KEGLDRMVideoSprite>(scene.sprite);
        ASSERT_NE(sprite, nullptr);
        KGLVideoSprite::setSample(scene.sprite,
                                  KMediaSample::sampleWithBytes(type, bytes.data(), bytes.size(), 0, nullptr, -1));
        ASSERT_EQ(drawOverBlack(scene), 1);
        ASSERT_TRUE(sprite->pictureTexture());
        EXPECT_EQ(sprite->pictureTexture()->size().width, w);
        EXPECT_EQ(sprite->pictureTexture()->size().height, h);
        // Stretched over the surface: filtered.
        EXPECT_EQ(sprite->pictureTexture()->filteringMode, 1);
        // rgb = matrix x (yuv - offset), the matrix by columns.
        const KEGLDRMVideoSprite::YUVConversion& c = sprite->conversion();
        const float in[3] = {y / 255.0f - c.offset[0], cb / 255.0f - c.offset[1], cr / 255.0f - c.offset[2]};
        uint32_t wanted = 0xFF000000u;
        for (int channel = 0; channel < 3; channel++) {
            const float value =
                c.matrix[channel] * in[0] + c.matrix[3 + channel] * in[1] + c.matrix[6 + channel] * in[2];
            wanted |= uint32_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)) << (8 * channel);
        }
        int worst = 0;
        EXPECT_EQ(
            compareWithin(readFrameBuffer(kWidth, kHeight), std::vector<uint32_t>(kWidth * kHeight, wanted), 2, &worst),
            "");
        scene.manager->shutdown();
    }
}

// A picture that names what changed since the one before it replaces only that, each part from
// its own pixels to the last (a part starting on an odd column among them, where the chroma sample
// is shared with the column before it, which keeps the last picture); one that names nothing
// replaces all of it. The parts start and end elsewhere than the whole rows' blocks of sixteen and
// eight pixels, so the vector and scalar conversions meet on the same pixels here.
TEST(KEGLDRMVideoSpriteTest, picturesWithChangedRectanglesReplaceOnlyThose) {
    REQUIRE_DISPLAY();
    const Planes first = testPlanes();
    Planes second = first;
    for (size_t i = 0; i < second.y.size(); i++)
        second.y[i] = uint8_t(230 - (i % 97));
    for (size_t i = 0; i < second.u.size(); i++) {
        second.u[i] = uint8_t(200 - (i % 31));
        second.v[i] = uint8_t(40 + (i % 53));
    }
    const std::vector<KIntRect> changed = {{3, 5, 17, 6}, {40, 30, 100, 100}, {-4, 44, 9, 1}};
    const auto insideChanged = [&](int x, int y) {
        for (const KIntRect& r : changed)
            if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height)
                return true;
        return false;
    };
    for (bool nv12 : {false, true}) {
        SCOPED_TRACE(nv12 ? "NV12" : "YV12");
        const auto sample = [&](const Planes& p) {
            return nv12 ? nv12Sample(p, kWidth + 16, kEncodings[0]) : yv12Sample(p, kWidth + 16, kEncodings[0]);
        };
        GLTestSurface surface(GLContextKind::EGL, kWidth, kHeight);
        ASSERT_EQ(surface.failure(), "");
        Scene scene = sceneWithSprite(surface.context());
        ASSERT_TRUE(scene.sprite);
        const auto show = [&](KSmartPtr<KMediaSample> picture) {
            KGLVideoSprite::setSample(scene.sprite, picture);
            EXPECT_EQ(drawOverBlack(scene), 1);
            return readFrameBuffer(kWidth, kHeight);
        };
        const std::vector<uint32_t> shownFirst = show(sample(first));
        const std::vector<uint32_t> shownSecond = show(sample(second));
        ASSERT_NE(shownFirst, shownSecond);
        ASSERT_EQ(show(sample(first)), shownFirst);
        KSmartPtr<KMediaSample> part = sample(second);
        part->setChangedRects(changed);
        const std::vector<uint32_t> mixed = show(part);
        ASSERT_EQ(mixed.size(), size_t(kWidth * kHeight));
        int wrong = 0;
        for (int y = 0; y < kHeight; y++)
            for (int x = 0; x < kWidth; x++)
                if (mixed[size_t(y * kWidth + x)] !=
                        (insideChanged(x, y) ? shownSecond : shownFirst)[size_t(y * kWidth + x)] &&
                    wrong++ == 0)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is not the picture it belongs to";
        EXPECT_EQ(wrong, 0);
        // Nothing named changed: the screen stays; the whole picture named nothing.
        KSmartPtr<KMediaSample> none = sample(first);
        none->setChangedRects({});
        EXPECT_EQ(show(none), mixed);
        EXPECT_EQ(show(sample(first)), shownFirst);
        scene.manager->shutdown();
    }
}

// A picture shown pixel for pixel away from the window's corner lands on exactly its pixels,
// the same as at the corner, and a frame clipped to a box (a redraw of what changed) changes
// only the pixels inside the box, through a window of each kind; scaled, it still fills its frame.
TEST(KEGLDRMVideoSpriteTest, aPictureShownPixelForPixelLandsOnItsPixelsAndOnlyInsideTheFrameClip) {
    REQUIRE_DISPLAY();
    const Planes first = testPlanes();
    Planes second = first;
    for (size_t i = 0; i < second.y.size(); i++)
        second.y[i] = uint8_t(220 - (i % 89));
    const int width = kWidth + 20, height = kHeight + 10, left = 7, bottom = 4;
    // Window pixels top row first: the picture's top row lies this many rows down.
    const int top = height - bottom - kHeight;
    for (GLContextKind kind : {GLContextKind::EGL, GLContextKind::GLX}) {
        SCOPED_TRACE(contextKindName(kind));
        // Each picture as it shows at the corner of a window of its own size.
        std::vector<uint32_t> alone[2];
        for (int which = 0; which < 2; ++which) {
            GLTestSurface surface(kind, kWidth, kHeight);
            ASSERT_EQ(surface.failure(), "");
            Scene scene = sceneWithSprite(surface.context());
            ASSERT_TRUE(scene.sprite);
            KGLVideoSprite::setSample(scene.sprite, yv12Sample(which == 0 ? first : second, 96, kEncodings[0]));
            ASSERT_EQ(drawOverBlack(scene), 1);
            alone[which] = readFrameBuffer(kWidth, kHeight);
            scene.manager->shutdown();
        }
        ASSERT_NE(alone[0], alone[1]);
        GLTestSurface surface(kind, width, height);
        ASSERT_EQ(surface.failure(), "");
        Scene scene;
        scene.manager = KGLRenderManager::create(surface.context());
        scene.tree = kNew<KGLRenderTree>();
        scene.tree->setDefaultsFromRenderManager(scene.manager);
        scene.tree->projection.initWithOrtho(0, width, 0, height, -1, 1);
        scene.manager->addRenderTree(scene.tree);
        scene.sprite = KGLVideoSprite::videoSpriteForSample(scene.manager, surface.context());
        ASSERT_TRUE(scene.sprite);
        scene.sprite->setFrame(KRect{double(left), double(bottom), kWidth, kHeight});
        scene.tree->addSubObject(scene.sprite);
        KGLOpenGLStateManager* state = kQueryClass<KGLOpenGLStateManager>(scene.manager->stateManager());
        ASSERT_TRUE(state);
        const auto render = [&]() {
            scene.manager->layoutAndCommit();
            state->setViewport(0, 0, width, height);
            return int(scene.manager->renderFrame());
        };
        KGLVideoSprite::setSample(scene.sprite, yv12Sample(first, 96, kEncodings[0]));
        ASSERT_EQ(render(), 1);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        ASSERT_NE(alone[0][0], readFrameBuffer(width, height)[0]);
        // Inside the clip box (window pixels, y up) the second picture; elsewhere the first, and
        // around it the manager's background, which its corner shows.
        const KIntRect box{20, 10, 15, 12};
        const uint32_t background = readFrameBuffer(width, height)[0];
        const auto wanted = [&](bool clipped) {
            std::vector<uint32_t> want(size_t(width) * size_t(height), background);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const int wx = left + x, wy = height - 1 - (top + y);
                    const bool inside =
                        clipped && wx >= box.x && wx < box.x + box.width && wy >= box.y && wy < box.y + box.height;
                    want[size_t(top + y) * size_t(width) + size_t(wx)] =
                        alone[inside ? 1 : 0][size_t(y) * size_t(kWidth) + size_t(x)];
                }
            return want;
        };
        EXPECT_EQ(firstDifference(readFrameBuffer(width, height), wanted(false), width), "");
        KGLVideoSprite::setSample(scene.sprite, yv12Sample(second, 96, kEncodings[0]));
        state->setFrameClip(int32_t(box.x), int32_t(box.y), int32_t(box.width), int32_t(box.height));
        ASSERT_EQ(render(), 1);
        state->clearFrameClip();
        EXPECT_EQ(firstDifference(readFrameBuffer(width, height), wanted(true), width), "");
        // Shown at twice its size, it is drawn filtered and covers its frame.
        scene.sprite->setFrame(KRect{0, 0, double(kWidth) * 2, double(kHeight) * 2});
        ASSERT_EQ(render(), 1);
        const std::vector<uint32_t> scaled = readFrameBuffer(width, height);
        EXPECT_EQ(std::count(scaled.begin(), scaled.end(), background), 0);
        scene.manager->shutdown();
    }
}

TEST(KEGLDRMVideoSpriteTest, uploadsChooseTheProgramOnceAndCheckThePlanes) {
    REQUIRE_DISPLAY();
    GLTestSurface surface(GLContextKind::EGL, kWidth, kHeight);
    ASSERT_EQ(surface.failure(), "");
    KSmartPtr<KGLRenderManager> manager = KGLRenderManager::create(surface.context());
    EXPECT_FALSE(KGLVideoSprite::videoSpriteForSample(manager, nullptr));

    struct Case {
        const char* name;
        int32_t format;
    };
    for (const Case& c : {Case{"three planes", kKMediaTypeYV12}, Case{"NV12", kKMediaTypeNV12}}) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KGLVideoSprite> made = KGLVideoSprite::videoSpriteForSample(manager, surface.context());
        KEGLDRMVideoSprite* sprite = kQueryClass<KEGLDRMVideoSprite>(made);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->textureSizeInPixels().width, 0);
        std::vector<uint8_t> bytes(640 * 480 * 3 / 2, 128);
        KSmartPtr<KMutableMediaType> type = KMutableMediaType::videoTypeWithFormat(c.format);
        type->setIntForKey(kKMediaTypeWidth, 640);
        type->setIntForKey(kKMediaTypeHeight, 480);
        type->setIntForKey(kKMediaTypeYOffset, 0);
        type->setIntForKey(kKMediaTypeYPitch, 640);
        type->setIntForKey(kKMediaTypeUOffset, 640 * 480);
        type->setIntForKey(kKMediaTypeUPitch, 320);
        type->setIntForKey(kKMediaTypeUVOffset, 640 * 480);
        type->setIntForKey(kKMediaTypeUVPitch, 640);
        sprite->setValueForKey(KMediaSample::sampleWithBytes(type, bytes.data(), bytes.size(), 0, nullptr, -1),
                               KGLKeyVideoSample);
        ASSERT_TRUE(sprite->pictureTexture());
        EXPECT_EQ(sprite->pictureTexture()->size().width, 640);
        EXPECT_EQ(sprite->pictureTexture()->size().height, 480);
        EXPECT_EQ(sprite->textureSizeInPixels().height, 480);
        const int32_t chosen = sprite->programType();
        sprite->setValueForKey(KNumber::numberWithInt(4), KGLKeyVideoProgramType);
        EXPECT_EQ(sprite->programType(), chosen);

        // Planes that do not lie inside the bytes: nothing is uploaded and the size stays.
        struct Bad {
            const char* name;
            int32_t key;
            int32_t value;
        };
        for (const Bad& bad :
             {Bad{"luma past the end", kKMediaTypeYOffset, 640 * 400}, Bad{"negative offset", kKMediaTypeYOffset, -640},
              Bad{"pitch below the width", kKMediaTypeYPitch, 100},
              Bad{"chroma past the end", c.format == kKMediaTypeNV12 ? kKMediaTypeUVOffset : kKMediaTypeUOffset,
                  640 * 480 + 1}}) {
            SCOPED_TRACE(bad.name);
            KSmartPtr<KMutableMediaType> wrong = kQueryClass<KMutableMediaType>(type->mutableCopy());
            ASSERT_TRUE(wrong);
            wrong->setIntForKey(bad.key, bad.value);
            sprite->setValueForKey(KMediaSample::sampleWithBytes(wrong, bytes.data(), bytes.size(), 0, nullptr, -1),
                                   KGLKeyVideoSample);
            EXPECT_EQ(sprite->textureSizeInPixels().height, 480);
        }
    }
    manager->shutdown();
}

TEST(KEGLDRMVideoSpriteTest, propertiesAlphaPlaneAndFrames) {
    REQUIRE_DISPLAY();
    GLTestSurface surface(GLContextKind::EGL, kWidth, kHeight);
    ASSERT_EQ(surface.failure(), "");
    KSmartPtr<KGLRenderManager> manager = KGLRenderManager::create(surface.context());
    KSmartPtr<KGLVideoSprite> sprite = KGLVideoSprite::videoSpriteForSample(manager, surface.context());
    ASSERT_TRUE(sprite);
    EXPECT_NE(kQueryClass<KGLSprite>(sprite), nullptr);
    EXPECT_EQ(sprite->setAlphaPlaneNonatomic(nullptr, KIntSize{1, 1}, 0, 4, false), KResultNotImplemented);
    EXPECT_EQ(sprite->updateAlphaPlaneNonatomic(nullptr, KIntRect{0, 0, 1, 1}, 0, 4, false), KResultNotImplemented);
    EXPECT_EQ(sprite->alphaPlaneSizeNonatomic().width, 0);

    EXPECT_TRUE(sprite->setValueForKey(KNumber::numberWithInt(7), KGLKeyVideoIntProperty));
    EXPECT_EQ(kQueryClass<KNumber>(sprite->valueForKey(KGLKeyVideoIntProperty))->intValue(), 7);
    EXPECT_TRUE(sprite->setValueForKey(KGLNIntRectValue::valueWith(KIntRect{1, 2, 3, 4}), KGLKeyVideoRect));
    EXPECT_EQ(kQueryClass<KGLNIntRectValue>(sprite->valueForKey(KGLKeyVideoRect))->rect().height, 4);
    EXPECT_TRUE(sprite->setValueForKey(KNumber::trueNumber(), KGLKeyVideoAlphaPlaneEnabled));
    EXPECT_TRUE(sprite->alphaPlaneEnabledNonatomic());
    EXPECT_TRUE(sprite->setValueForKey(nullptr, KGLKeyVideoAlphaPlaneEnabled));
    EXPECT_FALSE(sprite->alphaPlaneEnabledNonatomic());

    // A null program type changes nothing; a hardware frame of NV12 in 2D textures chooses
    // program 2, and an RGB one in a new sprite program 0.
    KEGLDRMVideoSprite* video = kQueryClass<KEGLDRMVideoSprite>(sprite);
    EXPECT_TRUE(sprite->setValueForKey(nullptr, KGLKeyVideoProgramType));
    EXPECT_EQ(video->programType(), -1);
    KSmartPtr<KMutableMediaType> type = KMutableMediaType::videoTypeWithFormat(kKMediaTypeNV12);
    type->setLongForKey(kKMediaTypeWidth, 32);
    type->setLongForKey(kKMediaTypeHeight, 16);
    sprite->setValueForKey(KMediaSample::sampleWithBuffer(type, kNew<KMediaSampleEGLDRM>(), 0, nullptr, -1),
                           KGLKeyVideoSample);
    EXPECT_EQ(video->programType(), 2);
    EXPECT_EQ(video->frameTextureTarget(), GLenum(GL_TEXTURE_2D));
    EXPECT_EQ(sprite->textureSizeInPixels().width, 32);

    KSmartPtr<KGLVideoSprite> other = KGLVideoSprite::videoSpriteForSample(manager, surface.context());
    KSmartPtr<KMutableMediaType> rgb = KMutableMediaType::videoTypeWithFormat(kKMediaTypeRGB24);
    other->setValueForKey(KMediaSample::sampleWithBuffer(rgb, kNew<KMediaSampleEGLDRM>(), 0, nullptr, -1),
                          KGLKeyVideoSample);
    EXPECT_EQ(kQueryClass<KEGLDRMVideoSprite>(other)->programType(), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    manager->shutdown();
}

// Keys 21, 23 and 24 have setters that go through the render manager: the getters see the
// queued value at once, the sprite takes it when the transactions are applied.
TEST(KEGLDRMVideoSpriteTest, propertySettersQueueAndGettersSeeTheQueuedValue) {
    KSmartPtr<KGLRenderManager> manager = KGLRenderManager::create(nullptr);
    KSmartPtr<KEGLDRMVideoSprite> sprite = kNew<KEGLDRMVideoSprite>();
    sprite->setRenderManager(manager);

    sprite->setIntProperty(9);
    sprite->setRectProperty(KIntRect{5, 6, 7, 8});
    sprite->setAlphaPlaneEnabled(true);
    EXPECT_EQ(sprite->intProperty(), 9);
    EXPECT_EQ(sprite->rectProperty(), (KIntRect{5, 6, 7, 8}));
    EXPECT_TRUE(sprite->alphaPlaneEnabled());
    EXPECT_EQ(sprite->intPropertyNonatomic(), 0);
    EXPECT_FALSE(sprite->alphaPlaneEnabledNonatomic());

    manager->commitRequestedTransactions();
    manager->applyTransactions();
    EXPECT_EQ(sprite->intPropertyNonatomic(), 9);
    EXPECT_TRUE(sprite->alphaPlaneEnabledNonatomic());
    EXPECT_EQ(kQueryClass<KGLNIntRectValue>(sprite->valueForKey(KGLKeyVideoRect))->rect(), (KIntRect{5, 6, 7, 8}));

    // The newest queued value wins over what the sprite holds.
    sprite->setAlphaPlaneEnabled(false);
    EXPECT_FALSE(sprite->alphaPlaneEnabled());
    EXPECT_TRUE(sprite->alphaPlaneEnabledNonatomic());
    manager->commitRequestedTransactions();
    manager->applyTransactions();
    EXPECT_FALSE(sprite->alphaPlaneEnabledNonatomic());
    manager->shutdown();

    // Without a manager the setters write at once.
    KSmartPtr<KEGLDRMVideoSprite> alone = kNew<KEGLDRMVideoSprite>();
    alone->setIntProperty(3);
    EXPECT_EQ(alone->intPropertyNonatomic(), 3);
    EXPECT_EQ(alone->intProperty(), 3);
}

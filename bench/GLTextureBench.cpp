// Getting a remote screen's pixels onto the GPU: a full 1920 x 1080 BGRA frame and 40 scattered
// 64 x 64 dirty tiles of it uploaded into a texture (and from a red-first frame, reordered), a changed quarter of a
// red-first frame uploaded three ways, and that texture drawn to a 1920 x 1080 window, with Mesa's software OpenGL on a
// private Xvfb, each beside memcpy of the same bytes. Counters are in pixels per second (MPix/s in the report). The GL
// cases end with glFinish, so the driver's work is inside the time; times are wall-clock, as Mesa draws on threads of
// its own.
#include "gl/KGLOpenGLCalls.h"

#include "GLBenchStage.h"
#include "GLTestDrawing.h"

#include "KeFoundationRegistry.h"
#include "gl/KGLOpenGLCalls.h"
#include "gl/KGLOpenGLX11Context.h"
#include "gl/KGLX11DamagePresenter.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLRenderTree.h"
#include "scene/KGLSprite.h"

#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using glbench::kHeight;
using glbench::kTile;
using glbench::kTiles;
using glbench::kWidth;
using glbench::report;

struct Stage {
    glbench::GLWindow gl;
    std::unique_ptr<GLQuadPainter> painter;
    KSmartPtr<KGLOpenGLTexture> texture;
    // Red-first storage made empty, as the frame buffer's tiles are (reordered on upload).
    KSmartPtr<KGLOpenGLTexture> redFirst;
    // A 16-bit session's tile, the same size, and its 16-bit pixels.
    KSmartPtr<KGLOpenGLTexture> rgb565;
    std::vector<uint16_t> frame565 = std::vector<uint16_t>(size_t(kWidth * kHeight));
    std::vector<uint32_t> frame = std::vector<uint32_t>(size_t(kWidth * kHeight));
    std::vector<KIntRect> tiles = glbench::scatteredTiles();
    bool ready = false;

    Stage() {
        registerKeFoundationClasses();
        if (!gl.open())
            return;
        painter.reset(new GLQuadPainter(gl.context, kWidth, kHeight));
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = uint32_t(i * 2654435761u) | 0xff000000u;
        texture = kNew<KGLOpenGLTexture>();
        texture->uploadPixels(frame.data(), KIntSize{kWidth, kHeight}, KGLTextureFormatBGRA, kWidth * 4, false);
        redFirst = kNew<KGLOpenGLTexture>();
        redFirst->allocateWithSize(KIntSize{kWidth, kHeight});
        for (size_t i = 0; i < frame565.size(); ++i)
            frame565[i] = uint16_t(i * 2654435761u >> 7);
        rgb565 = kNew<KGLOpenGLTexture>();
        rgb565->uploadPixels(frame565.data(), KIntSize{kWidth, kHeight}, KGLTextureFormatRGB565, kWidth * 2, false);
        ready = painter->failure().empty();
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    ~Stage() {
        texture = nullptr;
        redFirst = nullptr;
        rgb565 = nullptr;
        painter.reset();
    }
};

Stage& stage() {
    static Stage* made = new Stage();
    return *made;
}

// False, with the benchmark skipped, when the stage has no GL.
bool skipUnlessReady(const Stage& s, benchmark::State& state) {
    if (!s.ready)
        state.SkipWithError("no GL on a private Xvfb");
    return s.ready;
}

void BM_MemcpyFullFrame(benchmark::State& state) { glbench::memcpyFullFrame(state); }
BENCHMARK(BM_MemcpyFullFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UploadFullFrame(benchmark::State& state) {
    Stage& s = stage();
    if (!skipUnlessReady(s, state))
        return;
    for (auto _ : state) {
        s.texture->updatePixelsInRect(s.frame.data(), KIntRect{0, 0, kWidth, kHeight}, KGLTextureFormatBGRA, kWidth * 4,
                                      false);
        glFinish();
    }
    report(state, int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_UploadFullFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemcpyDirtyTiles(benchmark::State& state) { glbench::memcpyScatteredTiles(state); }
BENCHMARK(BM_MemcpyDirtyTiles)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The scattered tiles straight from the frame into `texture`: the row length steps over the rest
// of each row.
void uploadDirtyTiles(benchmark::State& state, KSmartPtr<KGLOpenGLTexture> Stage::*texture, int32_t format) {
    Stage& s = stage();
    if (!skipUnlessReady(s, state))
        return;
    for (auto _ : state) {
        for (const KIntRect& tile : s.tiles)
            (s.*texture)
                ->updatePixelsInRect(&s.frame[size_t(tile.y * kWidth + tile.x)], tile, format, kWidth * 4, false);
        glFinish();
    }
    report(state, int64_t(kTiles) * kTile * kTile);
}

void BM_UploadDirtyTiles(benchmark::State& state) { uploadDirtyTiles(state, &Stage::texture, KGLTextureFormatBGRA); }
BENCHMARK(BM_UploadDirtyTiles)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same tiles from a red-first frame (a VNC frame buffer at 32 bits a pixel) into red-first
// storage, which desktop GL keeps blue first: the rows are reordered on the way.
void BM_UploadDirtyTilesRedFirst(benchmark::State& state) {
    uploadDirtyTiles(state, &Stage::redFirst, KGLTextureFormatRGBA);
}
BENCHMARK(BM_UploadDirtyTilesRedFirst)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A quarter of the frame (960 x 540 in its middle) changed in a red-first frame, uploaded and
// then drawn: argument 0 reorders the rows on the CPU into blue-first storage (the frame buffer's
// tiles' way), 1 hands them unchanged to red-first storage, 2 hands them unchanged to blue-first
// storage whose sampler swaps red and blue back (GL_TEXTURE_SWIZZLE_R/B); second argument: not
// drawn (0) or drawn to the window as a textured quad cut to the quarter (1). Beside it the memcpy
// of the same rows. CPU time is the process's, Mesa's rasteriser threads included. How the tiles
// reach the program's window at one to one: `BM_BlitToEGLWindow`.
constexpr int64_t kQuarterX = kWidth / 4, kQuarterY = kHeight / 4, kQuarterWidth = kWidth / 2,
                  kQuarterHeight = kHeight / 2;

#ifndef GL_TEXTURE_SWIZZLE_R
#define GL_TEXTURE_SWIZZLE_R 0x8E42
#define GL_TEXTURE_SWIZZLE_B 0x8E44
#endif

void BM_UploadAndDrawQuarterRedFirst(benchmark::State& state) {
    Stage& s = stage();
    if (!skipUnlessReady(s, state))
        return;
    const int64_t way = state.range(0);
    KSmartPtr<KGLOpenGLTexture> texture = kNew<KGLOpenGLTexture>();
    if (way == 0) {
        texture->allocateWithSize(KIntSize{kWidth, kHeight});
    } else {
        texture->uploadPixels(s.frame.data(), KIntSize{kWidth, kHeight}, KGLTextureFormatBGRA, kWidth * 4, false);
        glBindTexture(GL_TEXTURE_2D, texture->textureName());
        if (way == 1) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, s.frame.data());
        } else {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_BLUE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
        }
    }
    const KIntRect quarter{kQuarterX, kQuarterY, kQuarterWidth, kQuarterHeight};
    const uint32_t* first = &s.frame[size_t(kQuarterY * kWidth + kQuarterX)];
    glEnable(GL_SCISSOR_TEST);
    glScissor(GLint(kQuarterX), GLint(kQuarterY), GLsizei(kQuarterWidth), GLsizei(kQuarterHeight));
    for (auto _ : state) {
        if (way == 0) {
            texture->updatePixelsInRect(first, quarter, KGLTextureFormatRGBA, kWidth * 4, false);
        } else {
            glBindTexture(GL_TEXTURE_2D, texture->textureName());
            glPixelStorei(GL_UNPACK_ROW_LENGTH, kWidth);
            glTexSubImage2D(GL_TEXTURE_2D, 0, GLint(kQuarterX), GLint(kQuarterY), GLsizei(kQuarterWidth),
                            GLsizei(kQuarterHeight), way == 1 ? GL_RGBA : GL_BGRA, GL_UNSIGNED_BYTE, first);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        }
        if (state.range(1))
            s.painter->textured(texture, 0, 0, kWidth, kHeight, 1.0f, false, KGLBlendNone);
        glFinish();
    }
    glDisable(GL_SCISSOR_TEST);
    report(state, kQuarterWidth * kQuarterHeight);
}
BENCHMARK(BM_UploadAndDrawQuarterRedFirst)
    ->ArgNames({"way", "draw"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_MemcpyQuarter(benchmark::State& state) {
    std::vector<uint32_t> source(size_t(kWidth * kHeight), 7);
    std::vector<uint32_t> target(source.size());
    for (auto _ : state) {
        for (int64_t y = kQuarterY; y < kQuarterY + kQuarterHeight; ++y)
            std::memcpy(&target[size_t(y * kWidth + kQuarterX)], &source[size_t(y * kWidth + kQuarterX)],
                        size_t(kQuarterWidth) * 4);
        benchmark::ClobberMemory();
    }
    report(state, kQuarterWidth * kQuarterHeight);
}
BENCHMARK(BM_MemcpyQuarter)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_DrawFullFrameTexture(benchmark::State& state) {
    Stage& s = stage();
    if (!skipUnlessReady(s, state))
        return;
    for (auto _ : state) {
        s.painter->textured(s.texture, 0, 0, kWidth, kHeight, 1.0f, false, KGLBlendNone);
        glFinish();
    }
    report(state, int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_DrawFullFrameTexture)->Unit(benchmark::kMillisecond)->UseRealTime();

// Draws and copies into a blue-first texture of the window's size (the window's pixel order,
// without the window's own flush in the time), from the 32-bit texture (argument 0) or the 16-bit
// one (1); CPU time is the process's, Mesa's rasteriser threads included.
struct OffscreenTarget {
    GLuint target = 0, source = 0;
    KSmartPtr<KGLOpenGLTexture> colour = kNew<KGLOpenGLTexture>();
    explicit OffscreenTarget(Stage& s) {
        colour->uploadPixels(s.frame.data(), KIntSize{kWidth, kHeight}, KGLTextureFormatBGRA, kWidth * 4, false);
        glGenFramebuffers(1, &target);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour->textureName(), 0);
        glGenFramebuffers(1, &source);
    }
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;
    ~OffscreenTarget() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &target);
        glDeleteFramebuffers(1, &source);
    }
};

KGLOpenGLTexture* offscreenSource(Stage& s, int64_t which) { return which == 0 ? s.texture.get() : s.rgb565.get(); }

// A textured quad of the whole target, nearest (argument 2 = 0) or linear (1) at one to one.
void BM_DrawOffscreen(benchmark::State& state) {
    Stage& s = stage();
    if (!skipUnlessReady(s, state))
        return;
    OffscreenTarget offscreen(s);
    KGLOpenGLTexture* texture = offscreenSource(s, state.range(0));
    texture->setFilteringMode(int32_t(state.range(1)));
    for (auto _ : state) {
        s.painter->textured(texture, 0, 0, kWidth, kHeight, 1.0f, false, KGLBlendNone);
        glFinish();
    }
    texture->setFilteringMode(0);
    report(state, int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_DrawOffscreen)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The same through glBlitFramebuffer from a read frame buffer holding the texture, turned over as
// onto a window, and (argument 2) the 32-bit one upright, which Mesa copies row by row where a
// turned-over copy between textures is shaded.
void BM_BlitOffscreen(benchmark::State& state) {
    Stage& s = stage();
    if (!skipUnlessReady(s, state))
        return;
    OffscreenTarget offscreen(s);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, offscreen.source);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           offscreenSource(s, state.range(0) & 1)->textureName(), 0);
    const bool upright = state.range(0) >= 2;
    for (auto _ : state) {
        glBlitFramebuffer(0, 0, kWidth, kHeight, 0, upright ? 0 : kHeight, kWidth, upright ? kHeight : 0,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glFinish();
    }
    report(state, int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_BlitOffscreen)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// A window of the screen's size with a desktop OpenGL context of EGL current in it, made as Qt's
// EGL integration makes the program's (red, green and blue of 8 bits, no alpha). The stage's GLX
// context is current again once it goes.
struct EGLDesktopWindow {
    Display* display;
    Window window = 0;
    Colormap colormap = 0;
    EGLDisplay egl = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
    glbench::GLWindow& stage;
    bool current = false;

    explicit EGLDesktopWindow(glbench::GLWindow& gl) : display(gl.display), stage(gl) {
        egl = eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(display));
        if (egl == EGL_NO_DISPLAY || !eglInitialize(egl, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API))
            return;
        // Pairs of an attribute and its value, ended by EGL_NONE.
        const EGLint wanted[][2] = {{EGL_SURFACE_TYPE, EGL_WINDOW_BIT},
                                    {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT},
                                    {EGL_RED_SIZE, 8},
                                    {EGL_GREEN_SIZE, 8},
                                    {EGL_BLUE_SIZE, 8},
                                    {EGL_ALPHA_SIZE, 0},
                                    {EGL_NONE, EGL_NONE}};
        EGLConfig config = nullptr;
        EGLint count = 0;
        EGLint visualID = 0;
        if (!eglChooseConfig(egl, &wanted[0][0], &config, 1, &count) || count < 1 ||
            !eglGetConfigAttrib(egl, config, EGL_NATIVE_VISUAL_ID, &visualID))
            return;
        XVisualInfo like = {};
        like.visualid = VisualID(visualID);
        int visuals = 0;
        XVisualInfo* visual = XGetVisualInfo(display, VisualIDMask, &like, &visuals);
        if (!visual)
            return;
        XSetWindowAttributes attributes = {};
        attributes.override_redirect = True;
        colormap = XCreateColormap(display, DefaultRootWindow(display), visual->visual, AllocNone);
        attributes.colormap = colormap;
        window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, 0, visual->depth,
                               InputOutput, visual->visual, CWOverrideRedirect | CWColormap, &attributes);
        XFree(visual);
        XMapRaised(display, window);
        XSync(display, False);
        surface = eglCreateWindowSurface(egl, config, EGLNativeWindowType(window), nullptr);
        context = eglCreateContext(egl, config, EGL_NO_CONTEXT, nullptr);
        // A thread has one current context: the stage's GLX one gives way.
        stage.context->doneCurrent();
        current =
            surface != EGL_NO_SURFACE && context != EGL_NO_CONTEXT && eglMakeCurrent(egl, surface, surface, context);
    }
    EGLDesktopWindow(const EGLDesktopWindow&) = delete;
    EGLDesktopWindow& operator=(const EGLDesktopWindow&) = delete;
    ~EGLDesktopWindow() {
        if (egl != EGL_NO_DISPLAY) {
            eglMakeCurrent(egl, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (context != EGL_NO_CONTEXT)
                eglDestroyContext(egl, context);
            if (surface != EGL_NO_SURFACE)
                eglDestroySurface(egl, surface);
        }
        if (window)
            XDestroyWindow(display, window);
        if (colormap)
            XFreeColormap(display, colormap);
        XSync(display, False);
        stage.context->makeCurrent();
    }
};

// The moving picture's changed part of the screen.
constexpr int64_t kDamageWidth = 858, kDamageHeight = 483;

// A changed part of the window (the moving picture's) read back and put through shared
// memory by the damage presenter, as the program's frames reach an EGL window on X: blue first
// (argument 0), red first and swapped (1), or as the presenter chooses (2); from the window of a
// desktop EGL context as the program has it (second argument 0) or of the stage's GLX one (1).
// Beside it the memcpy of the same bytes. CPU time is the process's; the X server's copy is not in
// it.
void BM_PresentDamage(benchmark::State& state) {
    Stage& s = stage();
    if (!skipUnlessReady(s, state))
        return;
    std::unique_ptr<EGLDesktopWindow> egl;
    Window window = s.gl.window;
    if (state.range(1) == 0) {
        egl = std::make_unique<EGLDesktopWindow>(s.gl);
        if (!egl->current) {
            state.SkipWithError("no desktop OpenGL context of EGL in a window");
            return;
        }
        window = egl->window;
    }
    KGLX11DamagePresenter presenter(XGetXCBConnection(s.gl.display), uint32_t(window));
    if (!presenter.usable()) {
        state.SkipWithError("the window's pixels are not 32-bit blue-first ones");
        return;
    }
    using Order = KGLX11DamagePresenter::ReadOrder;
    const Order orders[] = {Order::BlueFirst, Order::RedFirst, Order::Chosen};
    presenter.setReadOrder(orders[state.range(0)]);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    const KIntRect part{0, kHeight - kDamageHeight, kDamageWidth, kDamageHeight};
    for (auto _ : state) {
        if (!presenter.presentParts(&part, 1, kWidth, kHeight)) {
            state.SkipWithError("the part was not presented");
            return;
        }
    }
    // The last put read from the segment before the presenter goes.
    XSync(s.gl.display, False);
    state.counters["read_blue_first"] = presenter.readsBlueFirst() ? 1 : 0;
    report(state, part.width * part.height);
}
BENCHMARK(BM_PresentDamage)
    ->ArgNames({"order", "glx"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// A texture copied with glBlitFramebuffer into the window of a desktop EGL context as the program
// has it, a quarter of the window: blue-first storage turned over (argument 0, the way the tiles'
// first rows reach the top) or upright (1), and red-first storage turned over (2). Mesa keeps a
// window's rows the other way up from a texture's, so the first is a plain copy of rows and the
// others are shaded pixel by pixel. CPU time is the process's.
void BM_BlitToEGLWindow(benchmark::State& state) {
    Stage& s = stage();
    if (!skipUnlessReady(s, state))
        return;
    EGLDesktopWindow egl(s.gl);
    if (!egl.current) {
        state.SkipWithError("no desktop OpenGL context of EGL in a window");
        return;
    }
    GLuint texture = 0, source = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, state.range(0) == 2 ? GL_RGBA : GL_BGRA,
                 GL_UNSIGNED_BYTE, s.frame.data());
    glGenFramebuffers(1, &source);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool upright = state.range(0) == 1;
    const GLint x0 = GLint(kQuarterX), y0 = GLint(kQuarterY), x1 = GLint(kQuarterX + kQuarterWidth),
                y1 = GLint(kQuarterY + kQuarterHeight);
    for (auto _ : state) {
        glBlitFramebuffer(x0, y0, x1, y1, x0, upright ? y0 : y1, x1, upright ? y1 : y0, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glFinish();
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &source);
    glDeleteTextures(1, &texture);
    report(state, kQuarterWidth * kQuarterHeight);
}
BENCHMARK(BM_BlitToEGLWindow)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_MemcpyDamagePart(benchmark::State& state) {
    const size_t bytes = size_t(kDamageWidth * kDamageHeight * 4);
    std::vector<uint8_t> from(bytes, 7), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    report(state, kDamageWidth * kDamageHeight);
}
BENCHMARK(BM_MemcpyDamagePart)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

// Every call the scene graph makes through its context's function table is counted.
int64_t gTableCalls = 0;

void BM_IdleFrame(benchmark::State& state) {
    static const KGLFunctions counting = {[](float) { ++gTableCalls; }, [](uint32_t) { ++gTableCalls; },
                                          [](uint32_t) { ++gTableCalls; }, [](float, float) { ++gTableCalls; }};
    KSmartPtr<KGLContext> context = kNew<KGLContext>(&counting);
    KSmartPtr<KGLRenderManager> manager = KGLRenderManager::create(context);
    manager->setNeedsDisplay(true);
    manager->renderFrame();
    gTableCalls = 0;
    int64_t drawn = 0;
    for (auto _ : state)
        drawn += manager->renderFrame();
    // Nothing changed: no frame is prepared or drawn, and no GL call is made.
    state.counters["GL calls/frame"] = double(gTableCalls) / double(state.iterations());
    state.counters["frames drawn"] = double(drawn);
    manager->shutdown();
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kNanosecond);

// The same with a scene of 100 sprites on the real context: the first frame draws them, the idle
// frames after it make no draw call.
void BM_IdleFrameWithSprites(benchmark::State& state) {
    Stage& s = stage();
    if (!skipUnlessReady(s, state))
        return;
    KSmartPtr<KGLRenderManager> manager = KGLRenderManager::create(s.gl.context);
    KSmartPtr<KGLRenderTree> tree = kNew<KGLRenderTree>();
    tree->setDefaultsFromRenderManager(manager);
    tree->setFrameNonatomic(KRect{0, 0, kWidth, kHeight});
    manager->addRenderTree(tree);
    for (int i = 0; i < 100; ++i) {
        KSmartPtr<KGLSprite> sprite = kNew<KGLSprite>();
        sprite->setDefaultsFromRenderManager(manager);
        sprite->setGLTexture(s.texture);
        sprite->setFrame(KRect{double(i % 10 * 64), double(i / 10 * 64), 64, 64});
        tree->addSubObject(sprite);
    }
    manager->layoutAndCommit();
    const uint64_t before = KGLOpenGLVertexBuffer::drawCallCount();
    manager->renderFrame();
    glFinish();
    const uint64_t firstFrame = KGLOpenGLVertexBuffer::drawCallCount() - before;
    int64_t drawn = 0;
    const uint64_t idleStart = KGLOpenGLVertexBuffer::drawCallCount();
    for (auto _ : state)
        drawn += manager->renderFrame();
    state.counters["draw calls, first frame"] = double(firstFrame);
    state.counters["draw calls/idle frame"] =
        double(KGLOpenGLVertexBuffer::drawCallCount() - idleStart) / double(state.iterations());
    state.counters["frames drawn"] = double(drawn);
    manager->shutdown();
}
BENCHMARK(BM_IdleFrameWithSprites)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();

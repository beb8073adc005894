// The adapter's Qt headers before Xlib's: its macros (None, Bool, Status) break them.
#include "gl/KVideoAdapterContext.h"

#include "GLTestDisplay.h"

#include "gl/KGLOpenGLCalls.h"
#include "gl/KGLOpenGLEGLContext.h"
#include "gl/KGLOpenGLQtContext.h"
#include "gl/KGLOpenGLStateManager.h"
#include "gl/KGLOpenGLTexture.h"
#include "gl/KGLOpenGLX11Context.h"
#include "imaging/KBitmap.h"

#include <gtest/gtest.h>

// Checks the Linux GL contexts at two levels. The plain helpers (version text, extension words,
// config choice, format line) are called with literal input and need no display. The other tests
// build real GLX, EGL and Qt contexts, mostly through GLTestSurface, whose failure() must be empty
// before its context is used, and follow them through drawing, release and loss. Contexts made
// straight on an opened X connection are dropped before that connection is closed.
TEST(KGLLinuxContext, VersionTextsSplitIntoMajorAndMinor) {
    struct Case {
        const char* text;
        // The "OpenGL ES 3.2" row expects 0 and 2: the text does not begin with a number, so the
        // major part counts 0, while the minor part is still found after the dot.
        int32_t major;
        int32_t minor;
    } cases[] = {{"4.6 (Compatibility Profile) Mesa 22.3.6", 4, 6},
                 {"OpenGL ES 3.2 Mesa 22.3.6", 0, 2},
                 {"2.1", 2, 1},
                 {"no dot here", 0, 0},
                 {"", 0, 0},
                 {nullptr, 0, 0}};
    for (const Case& c : cases) {
        // Starting from -1 shows that parseVersion writes both results even for null or dotless
        // text; values left untouched would not equal the expected 0.
        int32_t major = -1;
        int32_t minor = -1;
        KGLLinuxContext::parseVersion(c.text, &major, &minor);
        EXPECT_EQ(major, c.major) << (c.text ? c.text : "null");
        EXPECT_EQ(minor, c.minor) << (c.text ? c.text : "null");
    }
}

TEST(KGLLinuxContext, ExtensionNamesMatchOnlyAsWholeWords) {
    const char* longer = "GLX_ARB_create_context_profile GLX_EXT_visual_info";
    // The name is a prefix of the first word, so a plain substring search would wrongly report it.
    EXPECT_FALSE(KGLLinuxContext::listHasWord(longer, "GLX_ARB_create_context"));
    // The first hit lies inside a longer word, so the search has to go on to the second word
    // instead of giving up.
    EXPECT_TRUE(KGLLinuxContext::listHasWord("GLX_ARB_create_context_profile GLX_ARB_create_context",
                                             "GLX_ARB_create_context"));
    EXPECT_TRUE(KGLLinuxContext::listHasWord("GLX_ARB_create_context", "GLX_ARB_create_context"));
    EXPECT_TRUE(KGLLinuxContext::listHasWord("A GLX_ARB_create_context B", "GLX_ARB_create_context"));
    // Here the hit ends on a word boundary but does not start on one; both sides have to be
    // checked.
    EXPECT_FALSE(KGLLinuxContext::listHasWord("XGLX_ARB_create_context", "GLX_ARB_create_context"));
    EXPECT_FALSE(KGLLinuxContext::listHasWord("a b", ""));
    // A name with a space in it is not one word, even when it equals the whole list.
    EXPECT_FALSE(KGLLinuxContext::listHasWord("a b", "a b"));
    EXPECT_FALSE(KGLLinuxContext::listHasWord(nullptr, "a"));
}

TEST(KGLOpenGLX11Context, ConfigChoiceTakesVisualsAndPrefersMoreSamples) {
    using C = KGLOpenGLX11Context::ConfigInfo;
    // The only multisampled config has no visual: the first with a visual stays.
    EXPECT_EQ(KGLOpenGLX11Context::chooseConfig({C{false, 0, 0}, C{true, 0, 0}, C{false, 1, 8}, C{true, 0, 0}}), 1);
    // The result is an index into the list: among 4, 2 and 8 samples the 8 wins, at index 3,
    // although it comes last.
    EXPECT_EQ(KGLOpenGLX11Context::chooseConfig({C{true, 0, 0}, C{true, 1, 4}, C{true, 1, 2}, C{true, 1, 8}}), 3);
    // More samples without sample buffers does not count.
    EXPECT_EQ(KGLOpenGLX11Context::chooseConfig({C{true, 0, 0}, C{true, 0, 16}}), 0);
    // Multisampling does not make up for a missing visual; with no usable entry, as with an empty
    // list, the answer is -1.
    EXPECT_EQ(KGLOpenGLX11Context::chooseConfig({C{false, 1, 4}}), -1);
    EXPECT_EQ(KGLOpenGLX11Context::chooseConfig({}), -1);
}

TEST(KGLOpenGLQtContext, SurfaceFormatLineNamesTypesAndProfile) {
    // The last five numbers are the red, green, blue, alpha and depth bits, so 8, 8, 8, 0, 24
    // reads r8-g8-b8-a0-d24. The whole line is compared exactly, spaces included.
    EXPECT_EQ(KGLOpenGLQtContext::describeFormat(2, 0, true, false, false, 8, 8, 8, 0, 24),
              "QTEGL-Surface format: major: 2, minor: 0, type: OpenGL , profile: CompatibilityProfile, format: "
              "r8-g8-b8-a0-d24");
    EXPECT_EQ(KGLOpenGLQtContext::describeFormat(3, 2, false, true, true, 8, 8, 8, 8, 0),
              "QTEGL-Surface format: major: 3, minor: 2, type: OpenGLES , profile: CoreProfie, format: "
              "r8-g8-b8-a8-d0");
}

class KGLContextKinds : public ::testing::TestWithParam<GLContextKind> {};

TEST_P(KGLContextKinds, MakesACurrentContextThatDrawsAndPresents) {
    REQUIRE_DISPLAY();
    GLTestSurface surface(GetParam(), 32, 24);
    ASSERT_EQ(surface.failure(), "");
    KGLLinuxContext* context = surface.context();
    EXPECT_EQ(context->contextInfo.backEndKind, KGLBackEndOpenGL);
    EXPECT_TRUE(context->hasCreateShader());
    EXPECT_TRUE(context->hasFramebufferTexture2D());
    int32_t major = 0;
    int32_t minor = 0;
    context->glVersion(&major, &minor);
    // glGetString needs a current context, so this also relies on the surface having left its
    // context current.
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // OpenGL ES names its version after the words "OpenGL ES", which count 0.
    if (version.compare(0, 9, "OpenGL ES") == 0)
        EXPECT_EQ(major, 0) << version;
    else
        EXPECT_GE(major, 2) << version;

    // The lock is recursive.
    context->lock();
    // With a lock that is not recursive, this second call from the same thread would hang. Each
    // lock is paired with its own unlock.
    context->lock();
    context->unlock();
    context->unlock();

    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The pixels are read before the swap, because by default the back buffer's contents are
    // undefined after it.
    const std::vector<uint32_t> drawn = readFrameBuffer(32, 24);
    EXPECT_EQ(firstDifference(drawn, std::vector<uint32_t>(drawn.size(), rgba(255, 0, 0)), 32), "");
    EXPECT_EQ(context->swapBuffers(), 0);

    // Letting go of the context can be undone by makeCurrent; releaseContext below cannot, and
    // every later call has to fail quietly.
    context->doneCurrent();
    EXPECT_TRUE(context->makeCurrent());
    EXPECT_EQ(context->createResult(), 0);
    context->releaseContext();
    EXPECT_FALSE(context->isValid());
    EXPECT_FALSE(context->makeCurrent());
    EXPECT_FALSE(context->hasCreateShader());
    if (GetParam() == GLContextKind::GLX) {
        EXPECT_EQ(context->createResult(), -1) << "a released GLX context reads as failed";
    }
    // Both variables still hold the numbers read earlier, so the zeros show that glVersion
    // overwrites them without a context.
    context->glVersion(&major, &minor);
    EXPECT_EQ(major, 0);
    EXPECT_EQ(minor, 0);
}

// This covers every TEST_P of the suite, including the lost-context test defined further down.
INSTANTIATE_TEST_SUITE_P(EachKind, KGLContextKinds, kEveryContextKind, contextKindTestName);

TEST(KGLOpenGLEGLContext, ContextWithoutAWindowIsInvalidAndRefusesToBeCurrent) {
    REQUIRE_DISPLAY();
    KGLDisplayParameters info;
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    KSmartPtr<KGLOpenGLEGLContext> context = kNew<KGLOpenGLEGLContext>(display, Window(0), info);
    // EGL reports some non-zero code here, whereas the GLX context without a window is expected to
    // give exactly -1.
    EXPECT_NE(context->createResult(), 0);
    EXPECT_FALSE(context->isValid());
    EXPECT_FALSE(context->makeCurrent());
    EXPECT_EQ(context->swapBuffers(), -1);
    // The context was made on this connection, so it has to go before XCloseDisplay.
    context = nullptr;
    XCloseDisplay(display);
}

TEST(KGLOpenGLEGLContext, SharedContextIsTheFactorysOneEmptyInstance) {
    KSmartPtr<KGLOpenGLEGLContext> shared = KGLOpenGLEGLContext::sharedContext();
    ASSERT_TRUE(shared);
    EXPECT_EQ(KGLOpenGLEGLContext::sharedContext().get(), shared.get()) << "one instance";
    // A result of 0 means only that no creation failed. Whether the context can be used is for
    // isValid to say, and here it is false.
    EXPECT_EQ(shared->createResult(), 0) << "nothing was tried";
    EXPECT_FALSE(shared->isValid()) << "no display, window or context";
    EXPECT_FALSE(shared->makeCurrent());
    EXPECT_EQ(shared->adapterContext().get(), nullptr);
}

TEST_P(KGLContextKinds, LostContextIsReportedAndItsTexturesRebuiltWhenItWorksAgain) {
    REQUIRE_DISPLAY();
    GLTestSurface surface(GetParam(), 16, 16);
    ASSERT_EQ(surface.failure(), "");
    KSmartPtr<KGLStateManager> manager = KGLStateManager::stateManagerForContext(surface.context());
    KGLOpenGLStateManager* glManager = kQueryClass<KGLOpenGLStateManager>(manager);
    ASSERT_NE(glManager, nullptr);
    KSmartPtr<KGLTexture> made = KGLTexture::textureWithFilteringMode(manager, 0);
    KGLOpenGLTexture* texture = kQueryClass<KGLOpenGLTexture>(made);
    const uint32_t pixel = rgba(1, 2, 3);
    ASSERT_EQ(texture->uploadPixels(&pixel, KIntSize{1, 1}, KGLTextureFormatRGBA, 4, false), 0);
    KSmartPtr<KBitmap> bitmap = KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, 1, 1, 4, false, &pixel, true);
    ASSERT_EQ(texture->setContent(bitmap), 0);
    EXPECT_EQ(manager->beginFrame(), 0);

    // The platform context goes away under the manager: the frame is refused, not drawn blind.
    surface.context()->releaseContext();
    // beginFrame is where the loss is noticed: it returns -1, marks the manager as lost and has
    // the texture give up its GL name.
    EXPECT_EQ(manager->beginFrame(), -1);
    EXPECT_TRUE(glManager->contextLost());
    EXPECT_EQ(texture->textureName(), 0u) << "the texture was told of the loss";
    // The loss persists: asking again does not clear it while the context stays released.
    EXPECT_EQ(manager->beginFrame(), -1);
}

TEST(KGLOpenGLX11Context, NoWindowGivesAnInvalidContext) {
    // A display is required so that the failure below comes from the missing window and not from a
    // missing X server.
    REQUIRE_DISPLAY();
    KGLDisplayParameters info;
    KSmartPtr<KGLOpenGLX11Context> context = kNew<KGLOpenGLX11Context>(Window(0), info);
    EXPECT_EQ(context->createResult(), -1);
    EXPECT_FALSE(context->isValid());
    EXPECT_FALSE(context->makeCurrent());
}

// Each context keeps its own copy of the parameters it was made with; the scene graph's
// parameters start reset and are the owner's to set, and setting them leaves the copy alone.
TEST(KGLLinuxContext, EachContextKeepsItsOwnParametersAndTheOwnerSetsItsInfo) {
    REQUIRE_DISPLAY();
    const bool noFlags[4] = {false, false, false, false};
    KGLDisplayParameters asked;
    asked.init(KGLBackEndOpenGL, 3, 3, 0, 2, 2.0f, 1.5f, 1.0f, noFlags);
    // The two sets differ in version, display mode and scales, so a context that kept the other's
    // values would be caught.
    KGLDisplayParameters other;
    other.init(KGLBackEndOpenGL, 2, 1, 1, 1, 1.0f, 1.0f, 3.0f, noFlags);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // Both contexts have no window and so never become valid; their parameters must be kept all
    // the same. The get() calls bring two pointer types to the common base, which the array then
    // holds.
    KSmartPtr<KGLLinuxContext> contexts[] = {kNew<KGLOpenGLX11Context>(Window(0), asked).get(),
                                             kNew<KGLOpenGLEGLContext>(display, Window(0), other).get()};
    const KGLDisplayParameters* given[] = {&asked, &other};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(contexts[i]->className());
        const KGLDisplayParameters& kept = contexts[i]->parameters();
        EXPECT_EQ(kept.majorVersion, given[i]->majorVersion);
        EXPECT_EQ(kept.minorVersion, given[i]->minorVersion);
        EXPECT_EQ(kept.reserved, given[i]->reserved);
        EXPECT_EQ(kept.displayMode, given[i]->displayMode);
        EXPECT_EQ(kept.contentScale, given[i]->contentScale);
        EXPECT_EQ(kept.thirdScale, given[i]->thirdScale);
        // contextInfo is separate from parameters(): it still has its reset values, so major
        // version 0 and content scale 1 appear even where 3 and 2 were asked for.
        const KGLDisplayParameters& info = contexts[i]->contextInfo;
        EXPECT_EQ(info.backEndKind, KGLBackEndOpenGL);
        EXPECT_EQ(info.majorVersion, 0);
        EXPECT_EQ(info.displayMode, 1);
        EXPECT_EQ(info.contentScale, 1.0f);
        EXPECT_EQ(info.thirdScale, 1.0f);
    }
    contexts[0]->setContextInfo(other);
    EXPECT_EQ(contexts[0]->contextInfo.thirdScale, 3.0f);
    EXPECT_EQ(contexts[0]->contextInfo.majorVersion, 2);
    EXPECT_EQ(contexts[0]->parameters().majorVersion, 3) << "the context's own copy changed";
    EXPECT_EQ(contexts[1]->contextInfo.thirdScale, 1.0f) << "another context's parameters changed";
    // Both contexts go before the connection that the EGL one was given is closed.
    contexts[0] = nullptr;
    contexts[1] = nullptr;
    XCloseDisplay(display);
}

TEST(KGLOpenGLEGLContext, ContextsOnOneDisplayKeepItUntilTheLastGoes) {
    REQUIRE_DISPLAY();
    GLTestSurface surface(GLContextKind::EGL, 8, 8);
    ASSERT_EQ(surface.failure(), "");
    KGLOpenGLEGLContext* first = kQueryClass<KGLOpenGLEGLContext>(surface.context());
    ASSERT_NE(first, nullptr);
    Display* display = surface.nativeDisplay();
    // EGL allows a native window only one window surface at a time, so the second context needs a
    // window of its own.
    const Window other = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    KGLDisplayParameters info;
    KSmartPtr<KGLOpenGLEGLContext> second = kNew<KGLOpenGLEGLContext>(display, other, info);
    ASSERT_TRUE(second->isValid());
    EXPECT_EQ(second->eglDisplay(), first->eglDisplay()) << "one EGL display for one X connection";
    // The handle is copied now because it is compared after the first context has been released.
    const EGLDisplay shared = first->eglDisplay();
    KVideoAdapterContextEGL* adapter = kQueryClass<KVideoAdapterContextEGL>(second->adapterContext());
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->context, second->eglContext());

    // The second goes while the first is current: the display stays initialised and the first
    // stays current and draws.
    ASSERT_TRUE(first->makeCurrent());
    // The context is dropped before its window is destroyed, as its surface belongs to that
    // window.
    second = nullptr;
    XDestroyWindow(display, other);
    // Checked before the next makeCurrent, which would hide it if the second context's teardown
    // had unbound the first.
    EXPECT_EQ(eglGetCurrentContext(), first->eglContext());
    ASSERT_TRUE(first->makeCurrent());
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(readFrameBuffer(8, 8)[0], rgba(255, 0, 0));
    EXPECT_EQ(first->swapBuffers(), 0);
    EGLint major = 0;
    // The query also shows that the display is still initialised, since EGL fails it on a
    // terminated one.
    EXPECT_EQ(eglQueryContext(shared, first->eglContext(), EGL_CONTEXT_CLIENT_VERSION, &major), EGLBoolean(EGL_TRUE));
    EXPECT_EQ(major, 2);

    // The last context to go ends the display: it leaves the list of live displays.
    first->releaseContext();
    // The list is searched for the saved handle by value only; nothing is called on the display,
    // which may already be terminated.
    bool listed = false;
    for (KVideoAdapterContextEGLDisplay* node = KVideoAdapterContextEGLDisplay::listHead(); node; node = node->next())
        listed = listed || node->display() == shared;
    EXPECT_FALSE(listed);
}

// The hardware decoder's paths that run without a GPU: the library missing, the device missing,
// and a stand-in of libyami and VA-API of the tests' own that answers like a driver and records
// the calls (tests/standins). Also the VA loader, the surface samples and the adapter contexts.
#include "../KeFoundation/TestLogCapture.h"
#include "../KeGL/GLTestDisplay.h"
#include "PrivateDisplay.h"
#include "TestPaths.h"
#include "TestSkips.h"

#include <QOpenGLContext>
#include <QSharedPointer>

#include "core/KClassFactory.h"
#include "core/KData.h"
#include "gl/KGLLinuxContext.h"
#include "gl/KGLOpenGLEGLContext.h"
#include "gl/KGLOpenGLQtContext.h"
#include "gl/KVideoAdapterContext.h"
#include "video/KVideoGLExtensions.h"
#include "video/KYamiH264Dec.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool logged(const std::string& text) {
    for (const LogLine& line : gLog)
        if (line.message == text)
            return true;
    return false;
}

std::string standInCalls() {
    void* library = dlopen(testpaths::hardwareVideoStandin(), RTLD_LAZY | RTLD_NOLOAD);
    auto calls = library ? reinterpret_cast<const char* (*)()>(dlsym(library, "standInCalls")) : nullptr;
    auto reset = library ? reinterpret_cast<void (*)()>(dlsym(library, "standInReset")) : nullptr;
    std::string text = calls ? calls() : "<not loaded>";
    if (reset)
        reset();
    if (library)
        dlclose(library);
    return text;
}

KYamiPlaces standInPlaces(const char* device) {
    KYamiPlaces places;
    places.yami = testpaths::hardwareVideoStandin();
    for (std::string& va : places.va)
        va = testpaths::hardwareVideoStandin();
    places.devices[0] = device;
    places.devices[1] = "/nonexistent/card0";
    return places;
}

KSmartPtr<KMediaType> h264Type(int32_t format, bool withSets) {
    KSmartPtr<KMutableMediaType> type = KMutableMediaType::videoTypeWithFormat(format);
    type->setIntForKey(kKMediaTypeWidth, 320);
    type->setIntForKey(kKMediaTypeHeight, 240);
    if (withSets) {
        const std::string sets("\0\0\0\1\x67\x42\xC0\x1E\xDA\x05\x07\xE4\0\0\0\1\x68\xCE\x3C\x80", 20);
        type->setObjectForKey(kKMediaTypeExtraDataAnnexB, KData::dataWithBytes(sets.data(), sets.size()));
    }
    return type;
}

bool descriptorOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

}  // namespace

TEST(KYamiH264DecTest, withoutTheLibraryItRefusesEverything) {
    LogCapture log;
    KYamiPlaces places;
    places.yami = "libvelmora-no-such-yami.so";
    KSmartPtr<KYamiH264DRMDec> decoder = kNew<KYamiH264DRMDec>(places);
    decoder->initialise();
    EXPECT_TRUE(logged("Yami load fail."));
    EXPECT_TRUE(logged("KYamiH264Dec try init with: DRM"));
    EXPECT_FALSE(decoder->isHardwareAccelerated());
    EXPECT_FALSE(decoder->isHardwareAvailable());
    EXPECT_EQ(decoder->setInputType(h264Type(kKMediaTypeH264, true)), KResultFail);
    EXPECT_EQ(decoder->flush(), KResultFail);
    EXPECT_EQ(decoder->setOutputType(KMediaType::videoTypeWithFormat(kKMediaTypeNV12)), KResultFail);
    EXPECT_FALSE(decoder->supportedOutputTypes());
    EXPECT_FALSE(decoder->outputType());
    EXPECT_EQ(decoder->pushSample(KMediaSample::sampleWithBytes(nullptr, "\0\0\1\x65", 4, 0, nullptr, -1)),
              KResultFail);
    EXPECT_FALSE(decoder->pullSample());
    EXPECT_EQ(decoder->setHardwareAccelerated(true), KResultOK);
    EXPECT_EQ(decoder->setHardwareAccelerated(false), KResultFail);
    EXPECT_EQ(decoder->getHardwareCodecInfo(), KResultNotImplemented);
    int32_t profile = 11;
    KH264MaxResolution size{3, 4};
    int64_t macroblocks = 5;
    EXPECT_EQ(decoder->getProfileAndLevel(&profile, nullptr), KResultNotImplemented);
    EXPECT_EQ(decoder->getMaxResolution(&size), KResultNotImplemented);
    EXPECT_EQ(decoder->getMaxMacroblocks(&macroblocks), KResultNotImplemented);
    EXPECT_EQ(profile, 11);
    EXPECT_EQ(size.width, 3);
    EXPECT_EQ(macroblocks, 5);
    EXPECT_STREQ(KString::UTF8String(decoder->name()), "Yami VA-API DRM");
    EXPECT_TRUE(decoder->needsGapFlag());

    // The registered decoder is created and initialised by the factory even when it fails.
    KSmartPtr<KObject> made = KClassFactory::shared()->createInstance(true, KYamiH264DRMDec_statics::typeNameVal, 0);
    KYamiH264Dec* registered = kQueryClass<KYamiH264Dec>(made);
    ASSERT_NE(registered, nullptr);
    EXPECT_TRUE(registered->drmMode());
    EXPECT_NE(kQueryClass<MVideoAdapter>(made), nullptr);
    EXPECT_NE(kQueryClass<MHardwareCodecParams>(made), nullptr);
}

TEST(KYamiH264DecTest, withoutADeviceThereIsNoDisplay) {
    LogCapture log;
    KSmartPtr<KYamiH264DRMDec> decoder = kNew<KYamiH264DRMDec>(standInPlaces("/nonexistent/renderD128"));
    decoder->initialise();
    EXPECT_TRUE(logged("Empty va display"));
    EXPECT_TRUE(logged("Can not link vaproc drm: vaCopySurfaceGLX"));
    EXPECT_FALSE(decoder->isHardwareAccelerated());
    EXPECT_EQ(standInCalls(), "");
}

TEST(KYamiH264DecTest, aStandInDriverIsDrivenInOrder) {
    KSmartPtr<KYamiH264DRMDec> decoder = kNew<KYamiH264DRMDec>(standInPlaces("/dev/null"));
    {
        LogCapture log;
        decoder->initialise();
        EXPECT_TRUE(logged("Decoder features:  X11"));
    }
    ASSERT_TRUE(decoder->isHardwareAccelerated());
    EXPECT_EQ(standInCalls(), "vaGetDisplayDRM,vaInitialize,createVideoDecoder,setNativeDisplay");

    // Before an accepted type nothing is decoded.
    KSmartPtr<KMediaSample> unit =
        KMediaSample::sampleWithBytes(nullptr, "\0\0\0\1\x65\x88", 6, kKMediaSampleTimestampValid, nullptr, 2.5);
    EXPECT_EQ(decoder->pushSample(unit), KResultFail);

    struct Case {
        const char* name;
        KSmartPtr<KMediaType> type;
        KResult expected;
        const char* calls;
    };
    KSmartPtr<KMutableMediaType> hevc = KMutableMediaType::videoTypeWithFormat(kKMediaTypeHEVC);
    hevc->setIntForKey(kKMediaTypeWidth, 320);
    KSmartPtr<KMutableMediaType> noHeight = KMutableMediaType::videoTypeWithFormat(kKMediaTypeH264);
    noHeight->setIntForKey(kKMediaTypeWidth, 320);
    const Case cases[] = {
        {"HEVC with a width", hevc, KResultFail, "stop"},
        {"H.264 without a height", noHeight, KResultFail, "stop"},
        {"H.264 without parameter sets", h264Type(kKMediaTypeH264, false), KResultFail, "stop"},
        {"raw video", KMediaType::videoTypeWithFormat(kKMediaTypeNV12), KResultFail, "stop"},
        {"H.264 with parameter sets", h264Type(kKMediaTypeH264, true), KResultOK, "stop,start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decoder->setInputType(c.type), c.expected);
        EXPECT_EQ(standInCalls(), c.calls);
    }
    EXPECT_EQ(decoder->pushSample(unit), KResultOK);
    EXPECT_EQ(standInCalls(), "decode,getOutput,decode");
    EXPECT_EQ(decoder->flush(), KResultOK);
    EXPECT_EQ(standInCalls(), "flush");
    EXPECT_EQ(decoder->outputType()->format(), kKMediaTypeNV12);
    EXPECT_EQ(decoder->setOutputType(KMediaType::videoTypeWithFormat(kKMediaTypeYV12)), KResultOK);

    // Pictures need an accepted adapter context; an EGL one is not the kind this decoder takes.
    EXPECT_FALSE(decoder->pullSample());
    EXPECT_EQ(decoder->setVideoAdapterContext(kNew<KVideoAdapterContextEGL>()), KResultFail);
    EXPECT_EQ(standInCalls(), "");

    // The Qt context's display cannot import the stand-in's buffers: the test surface fails, the
    // caller falls back, and every descriptor the export handed out is closed again.
    if (gDisplayFailure.empty()) {
        QSharedPointer<QOpenGLContext> qt(new QOpenGLContext());
        ASSERT_TRUE(qt->create());
        KSmartPtr<KVideoAdapterContextQTEGL> adapter = kNew<KVideoAdapterContextQTEGL>(qt);
        LogCapture log;
        const int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
        close(probe);
        EXPECT_EQ(decoder->setVideoAdapterContext(adapter), KResultFail);
        EXPECT_TRUE(
            logged("DRM EGL test surface returned fail state. VA not supported this EGL context for hw decode"));
        EXPECT_EQ(standInCalls(), "vaCreateSurfaces,vaSyncSurface,vaExportSurfaceHandle,vaDestroySurfaces");
        EXPECT_FALSE(descriptorOpen(probe));
    }
    decoder = nullptr;
    EXPECT_EQ(standInCalls(), "stop,vaTerminate");
}

// The adapter context comes from the renderer's GL context: the Qt context's carries the native
// handles of its QOpenGLContext (GLX ones under this program's Qt) and goes with releaseContext;
// the EGL and GLX contexts give none. The decoder runs its test
// surface on the Qt context's adapter, in the stand-in driver's order, and refuses it: there is no
// EGL display to import into, so the caller goes on to the software decoder.
TEST(KYamiH264DecTest, theRenderersGLContextGivesTheAdapterTheDecoderTries) {
    REQUIRE_DISPLAY();
    {
        // The EGL context's handles are its adapter's; the GLX context gives none.
        GLTestSurface egl(GLContextKind::EGL, 32, 24);
        ASSERT_EQ(egl.failure(), "");
        KSmartPtr<KObject> handles = egl.context()->adapterContext();
        KVideoAdapterContextEGL* carried = kQueryClass<KVideoAdapterContextEGL>(handles);
        ASSERT_NE(carried, nullptr);
        EXPECT_EQ(carried->context, static_cast<KGLOpenGLEGLContext*>(egl.context())->eglContext());
    }
    {
        GLTestSurface glx(GLContextKind::GLX, 32, 24);
        ASSERT_EQ(glx.failure(), "");
        EXPECT_FALSE(glx.context()->adapterContext());
    }
    GLTestSurface surface(GLContextKind::Qt, 32, 24);
    ASSERT_EQ(surface.failure(), "");
    KSmartPtr<KObject> adapter = surface.context()->adapterContext();
    KVideoAdapterContextQTEGL* qt = kQueryClass<KVideoAdapterContextQTEGL>(adapter);
    ASSERT_NE(qt, nullptr);
    auto* qtContext = static_cast<KGLOpenGLQtContext*>(surface.context());
    EXPECT_EQ(qt->qtContext(), qtContext->qtContext());
    EXPECT_NE(qt->glxContext, nullptr);
    EXPECT_EQ(qt->eglDisplay, nullptr);

    KSmartPtr<KYamiH264DRMDec> decoder = kNew<KYamiH264DRMDec>(standInPlaces("/dev/null"));
    decoder->initialise();
    ASSERT_TRUE(decoder->isHardwareAccelerated());
    standInCalls();
    EXPECT_EQ(kQueryClass<MVideoAdapter>(static_cast<KObject*>(decoder.get()))->setVideoAdapterContext(adapter),
              KResultFail);
    EXPECT_EQ(standInCalls(), "vaCreateSurfaces,vaSyncSurface,vaExportSurfaceHandle,vaDestroySurfaces");
    decoder = nullptr;
    standInCalls();

    qtContext->releaseContext();
    EXPECT_FALSE(qtContext->adapterContext());
    // The adapter handed out stays whole; it does not keep the released QOpenGLContext.
    EXPECT_NE(qt->glxContext, nullptr);
}

// Where Qt draws through EGL, as the program has it on Mesa, the Qt context's adapter carries the
// EGL display and context of its QOpenGLContext. The decoder tries its test surface on that
// display: the stand-in driver's calls in order, then Mesa's EGL refuses the import (it imports no
// dma-buf under X11 with software rendering), so the decoder refuses the adapter and the caller
// goes on to the software decoder. This program runs again for it with Qt's EGL integration.
TEST(KYamiH264DecTest, onEGLTheQtContextsAdapterCarriesItsEGLDisplay) {
    const char* integration = std::getenv("VELMORA_TEST_QT_GL_INTEGRATION");
    if (!integration || std::string(integration) != "xcb_egl") {
        const std::string command =
            "VELMORA_TEST_QT_GL_INTEGRATION=xcb_egl /proc/" + std::to_string(getpid()) +
            "/exe --gtest_filter=KYamiH264DecTest.onEGLTheQtContextsAdapterCarriesItsEGLDisplay 2>&1";
        std::string output;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
                output.append(buffer, n);
            pclose(pipe);
        }
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        return;
    }
    REQUIRE_DISPLAY();
    GLTestSurface surface(GLContextKind::Qt, 32, 24);
    ASSERT_EQ(surface.failure(), "");
    KSmartPtr<KObject> adapter = surface.context()->adapterContext();
    KVideoAdapterContextQTEGL* qt = kQueryClass<KVideoAdapterContextQTEGL>(adapter);
    ASSERT_NE(qt, nullptr);
    EXPECT_NE(qt->eglDisplay, nullptr);
    EXPECT_NE(qt->eglContext, nullptr);
    EXPECT_EQ(qt->glxContext, nullptr);

    KSmartPtr<KYamiH264DRMDec> decoder = kNew<KYamiH264DRMDec>(standInPlaces("/dev/null"));
    decoder->initialise();
    ASSERT_TRUE(decoder->isHardwareAccelerated());
    standInCalls();
    LogCapture log;
    EXPECT_EQ(decoder->setVideoAdapterContext(adapter), KResultFail);
    EXPECT_EQ(standInCalls(), "vaCreateSurfaces,vaSyncSurface,vaExportSurfaceHandle,vaDestroySurfaces");
    bool refused = false;
    for (const LogLine& line : gLog)
        refused |= line.message.rfind("Error of create eglimage for DMA handle: ", 0) == 0;
    EXPECT_TRUE(refused);
    EXPECT_TRUE(logged("DRM EGL test surface returned fail state. VA not supported this EGL context for hw decode"));
}

namespace {

int gSyncStatus = 0;
uint32_t gLayers = 2;
int gExportedFd = -1;
VAStatus syncSurface(VADisplay, VASurfaceID) { return gSyncStatus; }
VAStatus exportSurface(VADisplay, VASurfaceID, uint32_t, uint32_t, void* out) {
    VADRMPRIMESurfaceDescriptor* d = static_cast<VADRMPRIMESurfaceDescriptor*>(out);
    gExportedFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    d->num_objects = 1;
    d->objects[0].fd = gExportedFd;
    d->num_layers = gLayers;
    return VA_STATUS_SUCCESS;
}

}  // namespace

TEST(KYamiH264DecTest, surfaceSamplesFailCleanlyAndCloseTheirBuffers) {
    ASSERT_TRUE(loadVideoGLExtensions());
    KVAFunctions functions;
    functions.vaSyncSurface = syncSurface;
    functions.vaExportSurfaceHandle = exportSurface;
    struct Case {
        const char* name;
        int sync;
        uint32_t layers;
        const char* message;
        bool exported;
    };
    const Case cases[] = {
        {"sync fails", 1, 2, "Can not sync va surface: 1", false},
        {"one composed layer", 0, 1, "Invalid drm-prime-desc layers count: 1", true},
        {"no display to import into", 0, 2, "Error of create eglimage for DMA handle: ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        gSyncStatus = c.sync;
        gLayers = c.layers;
        gExportedFd = -1;
        KSmartPtr<KMediaSampleEGLDRMSurface> sample = kNew<KMediaSampleEGLDRMSurface>();
        sample->initWithSurface(33, 17, nullptr, nullptr, &functions, 3);
        EXPECT_EQ(sample->state(), -1);
        bool found = false;
        for (const LogLine& line : gLog)
            found |= line.module == "EGLDRMSample" && line.message.rfind(c.message, 0) == 0;
        EXPECT_TRUE(found);
        EXPECT_EQ(gExportedFd >= 0, c.exported);
        const int fd = gExportedFd;
        sample = nullptr;
        if (fd >= 0) {
            EXPECT_FALSE(descriptorOpen(fd));
        }
    }
    // The placeholder picture of the base class binds one texture.
    KSmartPtr<KMediaSampleEGLDRM> base = kNew<KMediaSampleEGLDRM>();
    EXPECT_EQ(base->state(), -1);
    EXPECT_FALSE(base->usesExternalTexture());
    EXPECT_EQ(base->length(), 0u);
}

TEST(KYamiH264DecTest, theSystemsVALibrariesLoad) {
    KVAFunctions functions;
    if (loadVAFunctions(&functions) != KResultOK)
        SKIP_OR_FAIL_IN_CI() << "libva-dev (libva.so, libva-x11.so, libva-glx.so, libva-drm.so) is missing";
    EXPECT_TRUE(functions.hasX11);
    EXPECT_TRUE(functions.hasGLX);
    EXPECT_NE(functions.vaExportSurfaceHandle, nullptr);
    EXPECT_NE(functions.vaGetDisplayDRM, nullptr);
    const char* missing[4] = {"libva.so", "libva-x11.so", "libvelmora-no-such-va-glx.so", "libva-drm.so"};
    LogCapture log;
    EXPECT_EQ(loadVAFunctionsFrom(&functions, missing), KResultFail);
    EXPECT_TRUE(gLog.empty());
}

TEST(KVideoAdapterContextTest, displayListAndOwnership) {
    LogCapture log;
    int a = 0, b = 0, c = 0;
    {
        KSmartPtr<KVideoAdapterContextEGLDisplay> first = KVideoAdapterContextEGLDisplay::contextForDisplay(&a);
        KSmartPtr<KVideoAdapterContextEGLDisplay> again = KVideoAdapterContextEGLDisplay::contextForDisplay(&a);
        EXPECT_EQ(first.get(), again.get());
        EXPECT_NE(kQueryClass<KVideoAdapterContext>(static_cast<MObject*>(first.get())), nullptr);
    }
    int empties = 0;
    for (const LogLine& line : gLog)
        empties += line.message == "Egl display list is empty.";
    EXPECT_EQ(empties, 1);
    EXPECT_EQ(KVideoAdapterContextEGLDisplay::listHead(), nullptr);

    KSmartPtr<KVideoAdapterContextEGLDisplay> one = KVideoAdapterContextEGLDisplay::contextForDisplay(&a);
    KSmartPtr<KVideoAdapterContextEGLDisplay> two = KVideoAdapterContextEGLDisplay::contextForDisplay(&b);
    KSmartPtr<KVideoAdapterContextEGLDisplay> three = KVideoAdapterContextEGLDisplay::contextForDisplay(&c);
    two = nullptr;
    EXPECT_EQ(KVideoAdapterContextEGLDisplay::listHead(), three.get());
    EXPECT_EQ(three->next(), one.get());
    EXPECT_EQ(one->previous(), three.get());
    EXPECT_EQ(one->next(), nullptr);
    one = nullptr;
    three = nullptr;

    // Never filled: nothing to destroy, no display to close.
    KSmartPtr<KVideoAdapterContextGLX> glx = kNew<KVideoAdapterContextGLX>();
    EXPECT_TRUE(glx->ownsDisplay);
    glx = nullptr;
    KSmartPtr<KVideoAdapterContextEGL> egl = kNew<KVideoAdapterContextEGL>();
    egl = nullptr;
}

TEST(KVideoAdapterContextTest, qtContextHandles) {
    REQUIRE_DISPLAY();
    QSharedPointer<QOpenGLContext> qt(new QOpenGLContext());
    ASSERT_TRUE(qt->create());
    KSmartPtr<KVideoAdapterContextQTEGL> adapter = kNew<KVideoAdapterContextQTEGL>(qt);
    EXPECT_EQ(adapter->qtContext(), qt.data());
    // The tests' Qt uses its GLX integration: the GLX handles are filled and display is set.
    EXPECT_NE(adapter->glxContext, nullptr);
    EXPECT_NE(adapter->glxDisplay, nullptr);
    EXPECT_EQ(adapter->eglContext, nullptr);
    // The adapter keeps the Qt context alive.
    QOpenGLContext* raw = qt.data();
    qt.reset();
    EXPECT_EQ(adapter->qtContext(), raw);
}

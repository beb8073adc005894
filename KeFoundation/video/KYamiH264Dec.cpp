/*
 * Decodes H.264 on the GPU through the Yami library and hands out pictures as EGL images. The
 * calls build on each other: initialise opens the libraries and the VA display,
 * setVideoAdapterContext proves that surfaces can reach the renderer's EGL display, setInputType
 * starts the stream, then pushSample feeds it and pullSample takes pictures out. One recursive
 * mutex guards these steps and the state they share. If initialise stops early, m_initialised is
 * not set and the later calls answer with failure or null.
 */
#include "video/KYamiH264Dec.h"

// Qt before Xlib.
#include <QX11Info>

#include "core/KData.h"
#include "core/KLog.h"
#include "core/KThread.h"
#include "media/KMediaTypeConverter.h"
#include "video/KVideoGLExtensions.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

const char kModule[] = "YamiH264";

}  // namespace

// The X11 display is null on other window systems; the DRM mode does not need it.
KYamiH264Dec::KYamiH264Dec(KYamiPlaces places) : m_places(std::move(places)) {
    m_x11Display = QX11Info::isPlatformX11() ? QX11Info::display() : nullptr;
}

KYamiH264Dec::~KYamiH264Dec() {
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        logMessage(kModule, nullptr, kLogDebug, "KYamiH264Dec %s dtor %p.", modeText(), static_cast<void*>(this));
        // The decoder works on the VA display, and in DRM mode that display works on the render
        // node's descriptor, so they are torn down in that order.
        if (m_decoder)
            m_decoder->stop();
        m_decoder.reset();
        if (m_vaDisplay && m_vaFunctions.vaTerminate)
            m_vaFunctions.vaTerminate(m_vaDisplay);
        m_vaDisplay = nullptr;
        if (m_renderNodeFd >= 0) {
            close(m_renderNodeFd);
            m_renderNodeFd = -1;
        }
    }
    m_pendingFrame.reset();
    m_adapterContext = nullptr;
    // Released after the decoder, whose code lives in this library.
    m_library = nullptr;
}

void KYamiH264Dec::initialise() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    logMessage(kModule, nullptr, kLogDebug, "KYamiH264Dec try init with: %s", modeText());
    if (!loadVideoGLExtensions()) {
        logMessage(kModule, nullptr, kLogDebug, "Can not import egl functions.");
        return;
    }
    m_library = KDLL::create();
    if (!m_library || m_library->load(KString::stringWithUTF8String(m_places.yami.c_str())) != KResultOK) {
        logMessage(kModule, nullptr, kLogDebug, "Yami load fail.");
        return;
    }
    const char* libraries[4] = {m_places.va[0].c_str(), m_places.va[1].c_str(), m_places.va[2].c_str(),
                                m_places.va[3].c_str()};
    if (loadVAFunctionsFrom(&m_vaFunctions, libraries) != KResultOK)
        return;
    // The first name is the C++ mangled form of createVideoDecoder(const char*); the plain name
    // serves libraries that export it with C linkage.
    void* entry = m_library->symbol(KSTR("_Z18createVideoDecoderPKc"));
    if (!entry)
        entry = m_library->symbol(KSTR("createVideoDecoder"));
    if (!entry) {
        logMessage(kModule, nullptr, kLogDebug, "Can not find decoder init function.");
        return;
    }
    m_createDecoder = reinterpret_cast<YamiDecoder* (*)(const char*)>(entry);
    if (m_drmMode) {
        // The first device that yields a display wins, and its descriptor stays open because the
        // display uses it. vaInitialize runs later on that one alone, so its failure does not lead
        // on to the next device.
        for (const std::string& path : m_places.devices) {
            const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
            if (fd < 0)
                continue;
            m_vaDisplay = m_vaFunctions.vaGetDisplayDRM(fd);
            if (m_vaDisplay) {
                m_renderNodeFd = fd;
                break;
            }
            close(fd);
        }
    } else if (m_vaFunctions.vaGetDisplay) {
        // vaGetDisplay is an optional entry in the table; when it was not linked, no display is
        // obtained and the check below ends the setup.
        m_vaDisplay = m_vaFunctions.vaGetDisplay(m_x11Display);
    }
    if (!m_vaDisplay) {
        logMessage(kModule, nullptr, kLogDebug, "Empty va display");
        return;
    }
    int major = 0;
    int minor = 0;
    const VAStatus status = m_vaFunctions.vaInitialize(m_vaDisplay, &major, &minor);
    if (status != VA_STATUS_SUCCESS) {
        logMessage(kModule, nullptr, kLogDebug, "VA init failed: %d", int(status));
        return;
    }
    m_nativeDisplay = YamiNativeDisplay{reinterpret_cast<intptr_t>(m_vaDisplay), 4};
    m_decoder = std::shared_ptr<YamiDecoder>(m_createDecoder("video/h264"));
    if (!m_decoder) {
        logMessage(kModule, nullptr, kLogDebug, "Empty decoder.");
        return;
    }
    // The native display is a member, so the pointer given here stays valid as long as the decoder
    // exists.
    m_decoder->setNativeDisplay(&m_nativeDisplay);
    // Set last, so the other methods never see a half-built decoder as ready.
    m_initialised = true;
    logMessage(kModule, nullptr, kLogDebug, "Decoder features: %s%s", m_vaFunctions.hasGLX ? " GLX" : "",
               m_vaFunctions.hasX11 ? " X11" : "");
}

KResult KYamiH264Dec::flush() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_initialised || !m_decoder)
        return KResultFail;
    m_decoder->flush();
    return KResultOK;
}

KSmartPtr<KString> KYamiH264Dec::name() { return KSTR("Yami VA-API"); }

bool KYamiH264Dec::isHardwareAccelerated() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_initialised;
}

KResult KYamiH264Dec::setVideoAdapterContext(KObject* context) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KVideoAdapterContextQTEGL* qt = kQueryClass<KVideoAdapterContextQTEGL>(context);
    // One context is accepted for the life of the decoder; a second call fails even with the same
    // context.
    if (!m_initialised || m_adapterContext || !qt)
        return KResultFail;
    // Asks for NV12, which exports as the two layers that initWithSurface insists on.
    VASurfaceAttrib attribute{};
    attribute.type = VASurfaceAttribPixelFormat;
    attribute.flags = VA_SURFACE_ATTRIB_SETTABLE;
    attribute.value.type = VAGenericValueTypeInteger;
    attribute.value.value.i = int32_t(VA_FOURCC_NV12);
    VASurfaceID surface = 0;
    if (m_vaFunctions.vaCreateSurfaces(m_vaDisplay, VA_RT_FORMAT_YUV420, 16, 16, &surface, 1, &attribute, 1) !=
        VA_STATUS_SUCCESS)
        return KResultFail;
    KSmartPtr<KMediaSampleEGLDRMSurface> test = kNew<KMediaSampleEGLDRMSurface>();
    // Sends a 16 x 16 surface down the same path as real pictures, so an EGL display that cannot
    // import them is refused here and not in the middle of playback.
    test->initWithSurface(16, 16, qt->eglDisplay, m_vaDisplay, &m_vaFunctions, surface);
    const int32_t state = test->state();
    // The test picture has to release its images before the surface beneath them is destroyed.
    test = nullptr;
    m_vaFunctions.vaDestroySurfaces(m_vaDisplay, &surface, 1);
    if (state != 0) {
        logMessage(kModule, nullptr, kLogDebug,
                   "DRM EGL test surface returned fail state. VA not supported this EGL context for hw decode");
        return KResultFail;
    }
    m_adapterContext = qt;
    return KResultOK;
}

// Only the two H.264 forms with both sizes are taken: the hardware path cannot decode anything
// else, and a caller must then fall back to the next decoder.
KResult KYamiH264Dec::setInputType(KMediaType* type) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_initialised)
        return KResultFail;
    // The stream is stopped before the type is examined, so a refused type ends the previous
    // stream as well.
    m_decoder->stop();
    if (!type || type->majorType() != kKMediaMajorTypeVideo ||
        (type->format() != kKMediaTypeH264 && type->format() != kKMediaTypeAVCC) ||
        !type->hasValueForKey(kKMediaTypeWidth) || !type->hasValueForKey(kKMediaTypeHeight))
        return KResultFail;
    // An AVCC record is used as it is; otherwise one is built from the Annex B data. With neither,
    // the type is refused.
    KSmartPtr<KData> record = type->dataForKey(kKMediaTypeExtraDataAVCC);
    if (!record) {
        if (KSmartPtr<KData> annexB = type->dataForKey(kKMediaTypeExtraDataAnnexB))
            record = KMediaTypeConverter::avccFromAnnexB(annexB->bytes(), annexB->length(), 4);
    }
    // The size field of the configuration is a signed 32-bit number, so a longer record would not
    // fit.
    if (!record || record->length() > uint64_t(INT32_MAX))
        return KResultFail;
    // Kept in a member so that the bytes config.data points at outlive this call.
    m_configRecord = record;
    m_width = type->intForKey(kKMediaTypeWidth);
    m_height = type->intForKey(kKMediaTypeHeight);
    YamiConfigBuffer config{};
    config.data = static_cast<uint8_t*>(const_cast<void*>(m_configRecord->bytes()));
    config.size = int32_t(m_configRecord->length());
    config.profile = VAProfileNone;
    config.enableLowLatency = true;
    const int32_t status = m_decoder->start(&config);
    if (status != kYamiStatusSuccess) {
        logMessage(kModule, nullptr, kLogDebug, "Can not start yami decoder: %d", int(status));
        return KResultFail;
    }
    // Opens pushSample. A picture that fails in pullSample sets this to -1, which blocks further
    // samples until a type is accepted again.
    m_startState = 0;
    return KResultOK;
}

KResult KYamiH264Dec::pushSample(KMediaSample* sample) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!sample || !sample->buffer())
        return KResultFail;
    // Seconds become microseconds, so 1.5 is passed as 1500000; pullSample converts back and marks
    // a negative time as not valid.
    YamiDecodeBuffer buffer{static_cast<const uint8_t*>(sample->buffer()->bytes()),
                            uint32_t(sample->buffer()->length()), int64_t(sample->timestamp() * 1000000.0), 0};
    // The buffer's size has 32 bits; a longer sample is refused before the shortened value can be
    // used.
    if (m_startState != 0 || !m_decoder || sample->buffer()->length() > UINT32_MAX)
        return KResultFail;
    // Offers the same sample again until the decoder takes it, fails or the thread is cancelled.
    // The lock is held throughout, so pullSample on another thread waits meanwhile.
    for (;;) {
        KThread* thread = KThread::currentThreadObject();
        // Cancelling counts as success although the sample was not decoded, so a stopping thread
        // does not report a decoding error.
        if (thread && thread->isCancelled())
            return KResultOK;
        const int32_t status = m_decoder->decode(&buffer);
        if (status == kYamiStatusSuccess)
            return KResultOK;
        if (status == kYamiStatusNoSurface) {
            // Takes a finished frame out to make room and keeps it for pullSample. If this happens
            // twice before a pull, the newer frame replaces the older one, which is then released.
            m_pendingFrame = m_decoder->getOutput();
            continue;
        }
        if (status == kYamiStatusFormatChange) {
            const YamiFormatInfo* info = m_decoder->getFormatInfo();
            const uint32_t fourcc = info ? info->fourcc : 0;
            // The code's lowest byte is its first letter, so 0x3231564E prints as NV12.
            const char text[5] = {char(fourcc), char(fourcc >> 8), char(fourcc >> 16), char(fourcc >> 24), 0};
            logMessage(kModule, nullptr, kLogDebug, "Yami change format: %s f:%u w:%d h:%d N:%d", text, fourcc,
                       info ? info->width : 0, info ? info->height : 0, info ? info->surfaceNumber : 0);
            continue;
        }
        logMessage(kModule, nullptr, kLogDebug, "Can not decode yami: %d", int(status));
        return KResultFail;
    }
}

KSmartPtr<KMediaSample> KYamiH264Dec::pullSample() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // Pictures live on the accepted adapter context's display: without one there is none.
    if (!m_initialised || !m_adapterContext)
        return nullptr;
    // The frame set aside by pushSample left the decoder earlier than whatever getOutput gives
    // now, so it goes first to keep the order.
    std::shared_ptr<KVideoFrameRecord> frame = m_pendingFrame;
    m_pendingFrame.reset();
    if (!frame)
        frame = m_decoder->getOutput();
    if (!frame)
        return nullptr;
    KSmartPtr<KMediaSampleEGLDRMSurface> picture = kNew<KMediaSampleEGLDRMSurface>();
    picture->initWithFrame(m_width, m_height, m_adapterContext->eglDisplay, m_vaDisplay, &m_vaFunctions, frame);
    if (picture->state() != 0) {
        logMessage(kModule, nullptr, kLogDebug, "DRM EGL Surface returned fail state.");
        m_startState = -1;
        return nullptr;
    }
    // The picture holds pointers to this decoder's function table and VA display; owning a
    // reference to the decoder keeps them valid while the picture is in use.
    picture->setOwner(this);
    KSmartPtr<KMutableMediaType> type = KMutableMediaType::videoTypeWithFormat(kKMediaTypeNV12);
    type->setLongForKey(kKMediaTypeWidth, m_width);
    type->setLongForKey(kKMediaTypeHeight, m_height);
    // The picture keeps the time of the sample it was decoded from, which may be pushed well
    // before it comes out.
    return KMediaSample::sampleWithBuffer(type, picture,
                                          frame->timeStamp >= 0 ? uint32_t(kKMediaSampleTimestampValid) : 0u, nullptr,
                                          double(frame->timeStamp) * 0.000001);
}

KSmartPtr<KArray> KYamiH264Dec::supportedOutputTypes() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_initialised)
        return nullptr;
    return KArray::arrayWithObject(KMediaType::videoTypeWithFormat(kKMediaTypeNV12));
}

KSmartPtr<KMediaType> KYamiH264Dec::outputType() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_initialised)
        return nullptr;
    return KMediaType::videoTypeWithFormat(kKMediaTypeNV12);
}

// The argument is ignored: outputType reports NV12 whatever was asked for, and the answer tells
// just whether initialise succeeded.
KResult KYamiH264Dec::setOutputType(KMediaType*) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_initialised ? KResultOK : KResultFail;
}

// The mode must be set before initialise, which reads it to choose between a render node and the
// X11 display.
KYamiH264DRMDec::KYamiH264DRMDec(KYamiPlaces places) : KInherits(std::move(places)) { setDRMMode(true); }

KSmartPtr<KString> KYamiH264DRMDec::name() { return KSTR("Yami VA-API DRM"); }

// Returns the object even when initialise failed, so the caller has to ask isHardwareAccelerated
// whether it can be used.
KObject* KYamiH264DRMDec::create() {
    KYamiH264DRMDec* decoder = new KYamiH264DRMDec();
    decoder->initialise();
    return decoder;
}

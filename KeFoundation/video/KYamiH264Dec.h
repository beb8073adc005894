// The hardware H.264 decoder: libyami over VA-API, both opened at run time, handing each picture
// to the renderer as EGL images of the decoded VA surface (no copy). Before use it is given the
// renderer's adapter context and proves with a 16 x 16 surface that its pictures can be imported
// there; every failure leaves a decoder that refuses input, so callers fall back to software.
#pragma once

#include "core/KRecursiveMutex.h"
#include "gl/KVideoAdapterContext.h"
#include "media/KMediaTransform.h"
#include "media/MH264DecoderParams.h"
#include "media/MHardwareCodecParams.h"
#include "media/MVideoAdapter.h"
#include "system/KDLL.h"
#include "video/KMediaSampleEGLDRMSurface.h"
#include "video/KVALoader.h"

#include <cstddef>
#include <memory>
#include <string>

K_CLASS_STATICS(KYamiH264Dec);
K_CLASS_STATICS(KYamiH264DRMDec);

// The records and the decoder interface of the decoding library as this decoder uses them.
struct YamiConfigBuffer {
    uint8_t* data;
    int32_t size;
    int32_t width;
    int32_t height;
    int32_t surfaceNumber;
    int32_t flag;
    uint32_t fourcc;
    int32_t profile;
    uint8_t reserved[24];
    bool enableLowLatency;  // the boolean option at byte 60
    uint8_t tail[7];
};
static_assert(offsetof(YamiConfigBuffer, enableLowLatency) == 60, "the library reads the option at byte 60");

struct YamiDecodeBuffer {
    const uint8_t* data;
    uint32_t size;
    int64_t timeStamp;  // microseconds
    uint32_t flag;
};

struct YamiFormatInfo {
    uint32_t fourcc;
    int32_t width;
    int32_t height;
    int32_t surfaceNumber;
};

struct YamiNativeDisplay {
    intptr_t handle;
    int32_t type;  // 4: a VA display the caller initialised
};

class YamiDecoder {
public:
    virtual ~YamiDecoder() = default;
    virtual int32_t start(YamiConfigBuffer* config) = 0;
    virtual void stop() = 0;
    virtual void flush() = 0;
    virtual int32_t decode(YamiDecodeBuffer* buffer) = 0;
    virtual std::shared_ptr<KVideoFrameRecord> getOutput() = 0;
    virtual const YamiFormatInfo* getFormatInfo() = 0;
    virtual void setNativeDisplay(YamiNativeDisplay* display) = 0;
};

enum : int32_t {
    kYamiStatusSuccess = 0,
    kYamiStatusFormatChange = 3,
    kYamiStatusNoSurface = 4,
};

// Where the libraries and the devices are looked for; tests give stand-ins of their own.
struct KYamiPlaces {
    std::string yami = "libyami.so";
    std::string va[4] = {"libva.so", "libva-x11.so", "libva-glx.so", "libva-drm.so"};
    std::string devices[2] = {"/dev/dri/renderD128", "/dev/dri/card0"};
};

class KYamiH264Dec : public KInheritsImplementsN<KVideoDecoder, KYamiH264Dec_statics::typeNameVal, MH264DecoderParams,
                                                 MVideoAdapter, MHardwareCodecParams> {
public:
    explicit KYamiH264Dec(KYamiPlaces places = KYamiPlaces());
    ~KYamiH264Dec() override;
    KYamiH264Dec(const KYamiH264Dec&) = delete;
    KYamiH264Dec& operator=(const KYamiH264Dec&) = delete;

    void initialise();

    KResult flush() override;
    KSmartPtr<KString> name() override;
    bool needsGapFlag() override { return true; }
    KResult setInputType(KMediaType* type) override;
    KResult pushSample(KMediaSample* sample) override;
    KSmartPtr<KMediaSample> pullSample() override;
    KSmartPtr<KArray> supportedOutputTypes() override;
    KSmartPtr<KMediaType> outputType() override;
    KResult setOutputType(KMediaType* type) override;

    bool isHardwareAccelerated() override;
    KResult setHardwareAccelerated(bool enabled) override { return enabled ? KResultOK : KResultFail; }
    KResult getHardwareCodecInfo() override { return KResultNotImplemented; }
    bool isHardwareAvailable() override { return isHardwareAccelerated(); }

    KResult getProfileAndLevel(int32_t*, int32_t*) override { return KResultNotImplemented; }
    KResult getMaxResolution(KH264MaxResolution*) override { return KResultNotImplemented; }
    KResult getMaxMacroblocks(int64_t*) override { return KResultNotImplemented; }

    KResult setVideoAdapterContext(KObject* context) override;

    bool drmMode() const { return m_drmMode; }
    void setDRMMode(bool drm) { m_drmMode = drm; }

private:
    const char* modeText() const { return m_drmMode ? "DRM" : "GLX"; }

    KRecursiveMutex m_mutex;
    KYamiPlaces m_places;
    int m_renderNodeFd = -1;
    bool m_drmMode = false;
    KSmartPtr<KDLL> m_library;
    YamiDecoder* (*m_createDecoder)(const char*) = nullptr;
    KSmartPtr<KVideoAdapterContextQTEGL> m_adapterContext;
    YamiNativeDisplay m_nativeDisplay{0, 4};
    void* m_x11Display = nullptr;
    VADisplay m_vaDisplay = nullptr;
    std::shared_ptr<YamiDecoder> m_decoder;
    std::shared_ptr<KVideoFrameRecord> m_pendingFrame;
    KSmartPtr<KData> m_configRecord;
    bool m_initialised = false;
    int32_t m_width = 0;
    int32_t m_height = 0;
    KVAFunctions m_vaFunctions;
    int32_t m_startState = -1;
};

class KYamiH264DRMDec : public KInherits<KYamiH264Dec, KYamiH264DRMDec_statics::typeNameVal> {
public:
    explicit KYamiH264DRMDec(KYamiPlaces places = KYamiPlaces());
    KSmartPtr<KString> name() override;
    // The factory's creator: DRM mode, initialised, returned whether or not that worked.
    static KObject* create();
};

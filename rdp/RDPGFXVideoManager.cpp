#include "RDPGFXVideoManager.h"
#include "core/KResult.h"

#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "core/KThread.h"
#include "media/KAnnexB2AVCCConverter.h"
#include "media/KMediaSample.h"
#include "media/KMediaTransform.h"
#include "media/KMediaType.h"
#include "media/MHardwareCodecParams.h"
#include "media/MVideoAdapter.h"

#include <algorithm>

namespace {

const char kModule[] = "RDP.GFX.Video";

// The output formats offered to a decoder, best first.
constexpr int32_t kOutputFormats[] = {302, kKMediaTypeNV12, kKMediaTypeYV12};

}  // namespace

RDPGFXVideoManager::RDPGFXVideoManager() : m_converter(KAnnexB2AVCCConverter::converter()) {}

RDPGFXVideoManager::~RDPGFXVideoManager() = default;

KSmartPtr<RDPGFXVideoManager> RDPGFXVideoManager::create() { return kNew<RDPGFXVideoManager>(); }

const rdpCodecVideoDecoderOps* RDPGFXVideoManager::codecOps() {
    static const rdpCodecVideoDecoderOps ops{
        [] { return KSmartPtr<KObject>(create()); },
        [](KObject* object, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
            MRDPGFXAnnexBDecoder* decoder = object ? kQueryClass<MRDPGFXAnnexBDecoder>(object) : nullptr;
            return decoder ? decoder->forwardControl(a, b, c, d, e) : int32_t(KResultFail);
        }};
    return &ops;
}

bool RDPGFXVideoManager::isReadyHardwareDecoder(KObject* decoder) {
    MHardwareCodecParams* hardware = decoder ? kQueryClass<MHardwareCodecParams>(decoder) : nullptr;
    return hardware && hardware->isHardwareAvailable();
}

bool RDPGFXVideoManager::tried(int32_t index) const {
    return std::find(m_tried.begin(), m_tried.end(), index) != m_tried.end();
}

// Implementation `index` of the factory's video decoders with its output type set, or null.
KSmartPtr<KVideoDecoder> RDPGFXVideoManager::createAt(int32_t index) {
    KSmartPtr<KObject> made = KClassFactory::shared()->createInstance(true, KVideoDecoder_statics::typeNameVal, index);
    KSmartPtr<KVideoDecoder> decoder = kQueryClass<KVideoDecoder>(made);
    if (!decoder)
        return nullptr;
    for (int32_t format : kOutputFormats)
        if (decoder->setOutputType(KMediaType::videoTypeWithFormat(format).get()) == KResultOK)
            return decoder;
    return nullptr;
}

bool RDPGFXVideoManager::takesAdapterContext(KVideoDecoder* decoder) {
    MVideoAdapter* adapter = kQueryClass<MVideoAdapter>(static_cast<KObject*>(decoder));
    if (!adapter)
        return true;
    KSmartPtr<KGLContext> context = m_renderer ? m_renderer->context() : nullptr;
    if (!context)
        logMessage(kModule, this, kLogDebug, "KGLContext is null. return null AdapterContext");
    KSmartPtr<KObject> adapterContext = context ? context->adapterContext() : nullptr;
    return adapter->setVideoAdapterContext(adapterContext.get()) >= 0;
}

void RDPGFXVideoManager::useDecoder(const KSmartPtr<KVideoDecoder>& decoder) {
    m_decoder = decoder;
    m_hardwareTrial = decoder && !m_hardwareAbandoned && isReadyHardwareDecoder(decoder.get());
    m_trialFrames = 0;
    m_trialStart = 0;
}

void RDPGFXVideoManager::abandonHardwareDecoder(int32_t result) {
    KSmartPtr<KString> name = m_decoder ? m_decoder->name() : nullptr;
    logMessage(kModule, this, kLogWarn, "hardware decoder %s gave no picture (%d), decoding in software",
               name ? name->UTF8String() : "(unnamed)", int(result));
    m_hardwareAbandoned = true;
    // As at the start: the next decoder may still be replaced while it decodes its first
    // picture, which is the next key frame with the stream's parameters. The server is asked for
    // one.
    m_selectionEnabled = true;
    useDecoder(select());
    m_converter = KAnnexB2AVCCConverter::converter();
    m_ready.clear();
    m_awaitKeyFrame = true;
    m_keyFrameWanted = true;
}

KSmartPtr<KVideoDecoder> RDPGFXVideoManager::select() {
    if (!m_selectionEnabled)
        return nullptr;
    const int32_t count = KClassFactory::shared()->implementationCount(true, KVideoDecoder_statics::typeNameVal);
    int32_t fallback = -1;
    for (int32_t i = 0; i < count; ++i) {
        if (tried(i))
            continue;
        KSmartPtr<KVideoDecoder> decoder = createAt(i);
        if (!decoder) {
            m_tried.push_back(i);
            continue;
        }
        const bool hardware = kQueryClass<MHardwareCodecParams>(static_cast<KObject*>(decoder.get())) != nullptr;
        const bool readyHardware = hardware && !m_hardwareAbandoned && isReadyHardwareDecoder(decoder.get());
        // A hardware decoder that cannot draw for the renderer's context is of no use.
        if (m_wantHardware && readyHardware && !takesAdapterContext(decoder.get())) {
            m_tried.push_back(i);
            continue;
        }
        if (m_wantHardware ? readyHardware : !hardware) {
            m_tried.push_back(i);
            return decoder;
        }
        // A hardware decoder that is not ready would only fail, and a ready one is left for a
        // choice with hardware: neither is taken for software. With hardware wanted, the first
        // software decoder stands in when none is ready.
        if (m_wantHardware && !hardware && fallback < 0)
            fallback = i;
    }
    if (fallback < 0)
        return nullptr;
    m_tried.push_back(fallback);
    return createAt(fallback);
}

int32_t RDPGFXVideoManager::selectDecoder(bool wantHardware) {
    if (m_decoder)
        return KResultOK;
    m_wantHardware = wantHardware;
    useDecoder(select());
    if (m_decoder) {
        KSmartPtr<KString> name = m_decoder->name();
        logMessage(kModule, this, kLogDebug, "decoder %s", name ? name->UTF8String() : "(unnamed)");
    }
    return m_decoder ? KResultOK : KResultFail;
}

int32_t RDPGFXVideoManager::decodeOnce(const uint8_t* data, uint32_t length, int32_t width, int32_t height,
                                       bool auxiliary) {
    bool typeChanged = false;
    KSmartPtr<KMutableArray> samples =
        m_converter->convertData(data, int64_t(length), width, height, m_decoder->needsGapFlag(), &typeChanged);
    if (typeChanged) {
        const KResult result = m_decoder->setInputType(m_converter->outputType());
        if (result != KResultOK)
            return int32_t(result);
    }
    if (!samples || samples->count() == 0)
        return typeChanged ? KResultOK : KResultFail;
    int32_t result = KResultOK;
    for (uint64_t i = 0; i < samples->count() && result == KResultOK; ++i) {
        KSmartPtr<KMediaSample> sample = kQueryClass<KMediaSample>(samples->objectAtIndex(i));
        // Each picture pushed carries a number of its own, which decoders give their pictures
        // back with: an auxiliary picture that comes out later (a decoder that works behind its
        // input) is still known as one.
        if (auto* numbered = dynamic_cast<KMutableMediaSample*>(sample.get())) {
            numbered->setTimestamp(double(++m_pushedPictures), kKMediaSampleTimestampValid);
            if (auxiliary) {
                m_auxiliaryPictures.push_back(m_pushedPictures);
                while (m_auxiliaryPictures.size() > kAuxiliaryPicturesKept)
                    m_auxiliaryPictures.pop_front();
            } else if (m_nextRegionSet) {
                m_pictureRegions.emplace_back(m_pushedPictures, m_nextRegion);
                while (m_pictureRegions.size() > kAuxiliaryPicturesKept)
                    m_pictureRegions.pop_front();
            }
        }
        result = sample ? int32_t(m_decoder->pushSample(sample.get())) : KResultFail;
    }
    // A main picture is kept for the caller, an auxiliary one is only a reference for the
    // pictures after it. A picture without its number belongs to this call.
    while (KSmartPtr<KMediaSample> picture = m_decoder->pullSample())
        if (!isAuxiliaryPicture(picture.get(), auxiliary))
            m_ready.push_back(shownPicture(picture.get()));
    // A caller that does not take its pictures keeps only the newest few; the first kept then
    // changes from a picture never shown, so all of it is new.
    if (m_ready.size() > kReadyPictures) {
        while (m_ready.size() > kReadyPictures)
            m_ready.pop_front();
        m_ready.front()->clearChangedRects();
    }
    return result;
}

int32_t RDPGFXVideoManager::decodeAnnexB(const uint8_t* data, uint32_t length, int32_t width, int32_t height,
                                         bool auxiliary) {
    const int32_t result = decodeWithRegion(data, length, width, height, auxiliary);
    // A region belongs to the main call after it alone.
    if (!auxiliary) {
        m_nextRegionSet = false;
        m_nextRegion.clear();
    }
    return result;
}

void RDPGFXVideoManager::setNextPictureRegion(std::vector<KIntRect> rects) {
    m_nextRegion = std::move(rects);
    m_nextRegionSet = true;
}

int32_t RDPGFXVideoManager::decodeWithRegion(const uint8_t* data, uint32_t length, int32_t width, int32_t height,
                                             bool auxiliary) {
    if (!data || length == 0 || width < 1 || height < 1)
        return KResultFail;
    if (m_awaitKeyFrame && m_decoder) {
        // A sequence parameter set: where a decoder that starts afresh (with a converter that has
        // seen no parameters yet) can begin.
        if ((KAnnexB2AVCCConverter::nalTypesIn(data, length, true) & (1u << 7)) == 0)
            return KResultOK;
        m_awaitKeyFrame = false;
    }
    if (!auxiliary) {
        m_shownWidth = width;
        m_shownHeight = height;
    }
    const bool onTrial = m_hardwareTrial && !auxiliary;
    if (onTrial && m_trialFrames++ == 0)
        m_trialStart = monotonicTimeMicroseconds();
    int32_t result = m_decoder ? decodeOnce(data, length, width, height, auxiliary) : KResultFail;
    // Only the first picture may move on to another decoder.
    while (result != KResultOK && m_decoder) {
        KSmartPtr<KVideoDecoder> next = select();
        if (!next)
            break;
        logMessage(kModule, this, kLogDebug, "decoder failed (%d), trying the next one", int(result));
        useDecoder(next);
        // The new decoder needs the stream's parameters again.
        m_converter = KAnnexB2AVCCConverter::converter();
        result = decodeOnce(data, length, width, height, auxiliary);
    }
    m_selectionEnabled = false;
    if (onTrial && m_hardwareTrial) {
        if (!m_ready.empty()) {
            m_hardwareTrial = false;
        } else if (result != KResultOK || m_trialFrames >= kHardwareTrialFrames ||
                   monotonicTimeMicroseconds() - m_trialStart >= kHardwareTrialMicroseconds) {
            // Not one picture yet (pictures the renderer cannot import among the reasons): the
            // software decoder shows the stream from the next key frame.
            abandonHardwareDecoder(result);
            return m_decoder ? KResultOK : KResultFail;
        }
    }
    return result;
}

KSmartPtr<KMediaSample> RDPGFXVideoManager::nextDecodedSample() {
    if (!m_ready.empty()) {
        KSmartPtr<KMediaSample> picture = m_ready.front();
        m_ready.pop_front();
        return picture;
    }
    while (KSmartPtr<KMediaSample> picture = m_decoder ? m_decoder->pullSample() : nullptr)
        if (!isAuxiliaryPicture(picture.get(), false))
            return shownPicture(picture.get());
    return nullptr;
}

bool RDPGFXVideoManager::isAuxiliaryPicture(KMediaSample* picture, bool unnumbered) const {
    if (!(picture->flags() & kKMediaSampleTimestampValid) || picture->timestamp() < 1)
        return unnumbered;
    const int64_t number = int64_t(picture->timestamp());
    return std::find(m_auxiliaryPictures.begin(), m_auxiliaryPictures.end(), number) != m_auxiliaryPictures.end();
}

void RDPGFXVideoManager::withRegion(KMediaSample* picture) const {
    picture->clearChangedRects();
    if (!(picture->flags() & kKMediaSampleTimestampValid) || picture->timestamp() < 1)
        return;
    const int64_t number = int64_t(picture->timestamp());
    for (const auto& entry : m_pictureRegions)
        if (entry.first == number) {
            picture->setChangedRects(entry.second);
            return;
        }
}

KSmartPtr<KMediaSample> RDPGFXVideoManager::shownPicture(KMediaSample* picture) {
    KMediaType* type = picture->type();
    if (!type) {
        withRegion(picture);
        return picture;
    }
    KMutableMediaType* stream = m_converter ? m_converter->outputType() : nullptr;
    const bool named = stream && stream->hasValueForKey(kKMediaTypeYUVMatrix);
    // A stream that names its range but not its matrix (code 2) keeps the pipeline's matrix.
    const int32_t code = named ? stream->intForKey(kKMediaTypeYUVMatrix) : 1;
    const int32_t matrix = code == 2 ? 1 : code;
    const int32_t fullRange = named ? stream->intForKey(kKMediaTypeYUVFullRange) : 1;
    const int32_t width = std::min(type->intForKey(kKMediaTypeWidth), m_shownWidth);
    const int32_t height = std::min(type->intForKey(kKMediaTypeHeight), m_shownHeight);
    if (type != m_decodedType.get() || !m_shownType || m_shownType->intForKey(kKMediaTypeYUVMatrix) != matrix ||
        m_shownType->intForKey(kKMediaTypeYUVFullRange) != fullRange ||
        m_shownType->intForKey(kKMediaTypeWidth) != width || m_shownType->intForKey(kKMediaTypeHeight) != height) {
        m_decodedType = type;
        m_shownType = kQueryClass<KMutableMediaType>(type->mutableCopy());
        if (!m_shownType) {
            withRegion(picture);
            return picture;
        }
        m_shownType->setIntForKey(kKMediaTypeYUVMatrix, matrix);
        m_shownType->setIntForKey(kKMediaTypeYUVFullRange, fullRange);
        if (width > 0 && height > 0) {
            m_shownType->setIntForKey(kKMediaTypeWidth, width);
            m_shownType->setIntForKey(kKMediaTypeHeight, height);
        }
    }
    KSmartPtr<KMediaSample> shown = KMediaSample::sampleWithBuffer(m_shownType, picture->buffer(), picture->flags(),
                                                                   picture->attachment().get(), picture->timestamp());
    withRegion(shown.get());
    return shown;
}

int32_t RDPGFXVideoManager::forwardControl(int32_t, int32_t, int32_t, int32_t, int32_t) {
    if (!m_decoder)
        return KResultFail;
    // A software decoder keeps nothing that a reset of its surface changes.
    if (!kQueryClass<MHardwareCodecParams>(static_cast<KObject*>(m_decoder.get())))
        return KResultOK;
    return isReadyHardwareDecoder(m_decoder.get()) ? KResultOK : KResultFail;
}

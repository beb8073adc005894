// The video decoding of a graphics-pipeline surface's AVC444 streams: the Annex B bitstreams go
// to one of the registered video decoders (hardware ones through their own interfaces, openh264
// in software), and decoded pictures come back as media samples for a video layer or a
// RemoteApp window. Only the main 4:2:0 picture is shown. The auxiliary stream is one stream
// with the main one (its pictures are the references of the main pictures after them), so it is
// decoded too, and its pictures are dropped as they come out.
//
// The decoder is chosen on first use: a ready hardware decoder when hardware is wanted, a
// software one otherwise, with the first other usable decoder as the fallback. A hardware
// decoder that draws for a GL context is first handed the adapter context of the renderer's
// (setRenderer) and passed over when it refuses it. A decoder that fails the first picture is
// replaced by the next untried one; after that first call failures are returned as they are,
// except for a hardware decoder that has given no picture yet: after kHardwareTrialFrames main
// pictures or kHardwareTrialMicroseconds without one, or a failure before the first, it is given
// up for the software decoder, which starts at the next key frame with its parameter sets
// (takeKeyFrameRequest tells the caller to ask the server for one).
//
// Used only from the thread that delivers the graphics channel's messages; no lock.
#pragma once

#include "RDPCodecs.h"

#include "connection/MVLPRenderer.h"
#include "core/KArray.h"
#include "core/KIntRect.h"
#include "core/KObject.h"

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

class KAnnexB2AVCCConverter;
class KMediaSample;
class KMediaType;
class KMutableMediaType;
class KVideoDecoder;

K_CLASS_STATICS(MRDPGFXAnnexBDecoder);

class MRDPGFXAnnexBDecoder : public MObject {
    K_INTERFACE(MRDPGFXAnnexBDecoder, MObject)
public:
    // 0 when a decoder is in use afterwards (nothing changes when one already is), -1 otherwise.
    virtual int32_t selectDecoder(bool wantHardware) = 0;
    // 0 on success, negative on failure; auxiliary data is decoded, its pictures never given out.
    virtual int32_t decodeAnnexB(const uint8_t* data, uint32_t length, int32_t width, int32_t height,
                                 bool auxiliary) = 0;
    // The next decoded main picture, or null.
    virtual KSmartPtr<KMediaSample> nextDecodedSample() = 0;
    // The parts of the main pictures of the next main decodeAnnexB call that are shown (a surface
    // command's region), in the pictures' pixels: their pictures carry them as their changed
    // rectangles. Pictures of a call without them are changed whole.
    virtual void setNextPictureRegion(std::vector<KIntRect> rects) {}
    // Asks the decoder to follow a reset of its surface: 0 when it did or has nothing to do.
    virtual int32_t forwardControl(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) = 0;
};

K_CLASS_STATICS(RDPGFXVideoManager);

class RDPGFXVideoManager
    : public KInheritsImplements1<KObject, MRDPGFXAnnexBDecoder, RDPGFXVideoManager_statics::typeNameVal> {
public:
    RDPGFXVideoManager();
    ~RDPGFXVideoManager() override;
    RDPGFXVideoManager(const RDPGFXVideoManager&) = delete;
    RDPGFXVideoManager& operator=(const RDPGFXVideoManager&) = delete;

    static KSmartPtr<RDPGFXVideoManager> create();
    // How a codec set makes its AVC video decoder object (one of these) and asks it whether it
    // follows a reset.
    static const rdpCodecVideoDecoderOps* codecOps();

    int32_t selectDecoder(bool wantHardware) override;
    int32_t decodeAnnexB(const uint8_t* data, uint32_t length, int32_t width, int32_t height, bool auxiliary) override;
    KSmartPtr<KMediaSample> nextDecodedSample() override;
    void setNextPictureRegion(std::vector<KIntRect> rects) override;
    int32_t forwardControl(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) override;

    KVideoDecoder* decoder() const { return m_decoder.get(); }
    // The renderer whose GL context a hardware decoder draws for (null: none, and no hardware
    // decoder that needs one is taken).
    void setRenderer(MVLPRenderer* renderer) { m_renderer = renderer; }
    // Whether a hardware decoder was given up for giving no picture.
    bool hardwareDecodingAbandoned() const { return m_hardwareAbandoned; }
    // True once after a switch to the software decoder: the server should be asked for a fresh
    // picture (a key frame).
    bool takeKeyFrameRequest() {
        const bool wanted = m_keyFrameWanted;
        m_keyFrameWanted = false;
        return wanted;
    }

    static constexpr int kHardwareTrialFrames = 8;
    static constexpr int64_t kHardwareTrialMicroseconds = 1000000;
    // Whether a decoder of the class factory is a hardware decoder that reports itself ready.
    static bool isReadyHardwareDecoder(KObject* decoder);

private:
    KSmartPtr<KVideoDecoder> select();
    KSmartPtr<KVideoDecoder> createAt(int32_t index);
    int32_t decodeWithRegion(const uint8_t* data, uint32_t length, int32_t width, int32_t height, bool auxiliary);
    // Sets the picture's changed rectangles from the region its number names; none otherwise.
    void withRegion(KMediaSample* picture) const;
    int32_t decodeOnce(const uint8_t* data, uint32_t length, int32_t width, int32_t height, bool auxiliary);
    bool tried(int32_t index) const;
    // Whether the decoder takes the renderer's adapter context (true for one that needs none).
    bool takesAdapterContext(KVideoDecoder* decoder);
    void useDecoder(const KSmartPtr<KVideoDecoder>& decoder);
    void abandonHardwareDecoder(int32_t result);
    // The picture as it is to be shown: its colours named in its type (as the stream's
    // parameters say, else the full-range BT.709 that the graphics pipeline's streams use), and
    // its size cut to the command's destination, which a picture of whole macroblocks may pass.
    // A picture whose number names a region set for it carries that region as its changed
    // rectangles.
    KSmartPtr<KMediaSample> shownPicture(KMediaSample* picture);
    // Whether a decoded picture is an auxiliary one, by the number it was pushed with;
    // `unnumbered` for a picture that carries none.
    bool isAuxiliaryPicture(KMediaSample* picture, bool unnumbered) const;

    KSmartPtr<KVideoDecoder> m_decoder;
    std::vector<int32_t> m_tried;
    bool m_selectionEnabled = true;
    bool m_wantHardware = false;
    KSmartPtr<KAnnexB2AVCCConverter> m_converter;
    // Main pictures taken from the decoder before an auxiliary picture could take their place.
    static constexpr size_t kReadyPictures = 8;
    std::deque<KSmartPtr<KMediaSample>> m_ready;
    KSmartPtr<MVLPRenderer> m_renderer;
    // The decoder in use is a hardware one that has yet to give a picture: main pictures handed
    // to it so far, and when the first was (monotonic microseconds).
    bool m_hardwareTrial = false;
    int m_trialFrames = 0;
    int64_t m_trialStart = 0;
    bool m_hardwareAbandoned = false;
    bool m_awaitKeyFrame = false;
    bool m_keyFrameWanted = false;
    // The decoder's last picture type and its copy with the colours and size to show; the size
    // of the last main picture's destination.
    KSmartPtr<KMediaType> m_decodedType;
    KSmartPtr<KMutableMediaType> m_shownType;
    int32_t m_shownWidth = 0;
    int32_t m_shownHeight = 0;
    // The pictures pushed so far, and the numbers of the latest auxiliary ones among them.
    static constexpr size_t kAuxiliaryPicturesKept = 32;
    int64_t m_pushedPictures = 0;
    std::deque<int64_t> m_auxiliaryPictures;
    // The region set for the next main call, and the regions of the latest main pictures pushed
    // by their numbers.
    std::vector<KIntRect> m_nextRegion;
    bool m_nextRegionSet = false;
    std::deque<std::pair<int64_t, std::vector<KIntRect>>> m_pictureRegions;
};

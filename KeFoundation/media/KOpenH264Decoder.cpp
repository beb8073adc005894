/*
 * Turns H.264 samples into pictures through openh264 and keeps the newest one until it is pulled.
 * setInputType creates the decoder and feeds it the stream's parameter sets, so it has to succeed
 * before pushSample does any decoding. pushSample brings the input to start-code form, decodes it
 * and hands each picture to takePicture, which checks it and lets buildPicture copy it into a
 * pooled buffer in the chosen output format. The result sits in m_pendingSample, a single slot
 * that the next picture overwrites and pullSample empties.
 */
#include "media/KOpenH264Decoder.h"

#include "core/KLog.h"
#include "media/KMediaTypeConverter.h"
#include "streams/KByteReader.h"

#include <emmintrin.h>
#include <wels/codec_api.h>

#include <cstring>

namespace {

const char kModule[] = "KOpenH264Decoder";

// The planes of one picture as the output sample carries them.
struct PictureLayout {
    // Size in bytes of the whole output buffer, padding at the row ends included.
    uint64_t length;
    // Pairs of media type key and value; the first `count` rows are in use, and the largest
    // layout, YV12, fills all eight.
    int64_t attributes[8][2];
    int count;
};

// Compares just the keys the layout lists, so further keys in the type do not matter. A null type
// never matches, which makes the first picture build its type.
bool sameAttributes(KMediaType* type, int32_t format, const PictureLayout& layout) {
    if (!type || type->format() != format)
        return false;
    for (int i = 0; i < layout.count; i++) {
        const int32_t key = int32_t(layout.attributes[i][0]);
        if (!type->hasValueForKey(key) || type->intForKey(key) != layout.attributes[i][1])
            return false;
    }
    return true;
}

}  // namespace

// YV12 is the output format until setOutputType picks another. The null decoder makes pushSample
// ignore samples until an input type has been accepted.
KOpenH264Decoder::KOpenH264Decoder()
    : m_outputFormat(kKMediaTypeYV12),
      m_decoder(nullptr),
      m_width(0),
      m_height(0),
      m_nalLengthSize(4),
      m_inputIsAnnexB(false),
      m_bufferPool(kNew<KMediaSampleBufferPool>()) {}

KOpenH264Decoder::~KOpenH264Decoder() { destroyDecoder(); }

// Uninitialize has to come before WelsDestroyDecoder, which frees the object. Clearing the pointer
// lets setInputType, its error paths and the destructor call this in any sequence without freeing
// twice.
void KOpenH264Decoder::destroyDecoder() {
    if (!m_decoder)
        return;
    m_decoder->Uninitialize();
    WelsDestroyDecoder(m_decoder);
    m_decoder = nullptr;
}

KSmartPtr<KString> KOpenH264Decoder::name() { return KSTR("OpenH264"); }

// Checks the type, replaces the decoder, then primes it with the extradata. The width and height
// must be present even though pictures are later laid out from the decoded size, because the size
// limit is checked against them.
KResult KOpenH264Decoder::setInputType(KMediaType* type) {
    logMessage(kModule, nullptr, kLogDebug, "applying type: %K.", static_cast<KObject*>(type));
    if (!type)
        return KResultFail;
    m_inputIsAnnexB = type->format() == kKMediaTypeH264;
    if (type->majorType() != kKMediaMajorTypeVideo ||
        (type->format() != kKMediaTypeH264 && type->format() != kKMediaTypeAVCC) ||
        !type->hasValueForKey(kKMediaTypeWidth) || !type->hasValueForKey(kKMediaTypeHeight))
        return KResultFail;
    const int32_t width = type->intForKey(kKMediaTypeWidth);
    const int32_t height = type->intForKey(kKMediaTypeHeight);
    // Rounded in 64 bits: a hostile size must not wrap into a small one. A side of zero or less
    // is no picture at all and is refused with the oversized ones.
    const int64_t padded = ((int64_t(width) + 15) & ~int64_t(15)) * ((int64_t(height) + 15) & ~int64_t(15));
    // 1920 x 1080 pads to 1920 x 1088 = 2,088,960 and passes. 4096 x 2304 gives 9,437,184, just
    // under the limit of 9,437,439, while one more macroblock row, 4096 x 2320, gives 9,502,720
    // and is refused. Even two sides of INT32_MAX make 2^62, which still fits in 64 bits.
    if (width <= 0 || height <= 0 || padded > kMaxPaddedPixels) {
        logMessage(kModule, nullptr, kLogDebug, "Decoder fails: frame size too big (%dx%d)", width, height);
        return KResultFail;
    }

    // The old decoder goes only once the type has passed the checks above. If creating or
    // configuring the new one fails, m_decoder stays null and pushSample drops what it gets.
    destroyDecoder();
    if (WelsCreateDecoder(&m_decoder) != 0 || !m_decoder) {
        m_decoder = nullptr;
        logMessage(kModule, nullptr, kLogDebug, "Create Decoder failed.\n");
        return KResultFail;
    }
    SDecodingParam params;
    // Zeroing covers the fields that are not set by name below, so that Initialize never reads
    // stack contents.
    memset(&params, 0, sizeof(params));
    params.pFileNameRestructed = nullptr;
    params.uiCpuLoad = 0;
    params.uiTargetDqLayer = 255;
    // Damaged or missing parts of a picture are concealed by copying from an earlier frame.
    params.eEcActiveIdc = ERROR_CON_FRAME_COPY;
    params.bParseOnly = false;
    params.sVideoProperty.size = sizeof(params.sVideoProperty);
    params.sVideoProperty.eVideoBsType = VIDEO_BITSTREAM_SVC;
    if (m_decoder->Initialize(&params) != 0) {
        logMessage(kModule, nullptr, kLogDebug, "Decoder initialization failed.\n");
        destroyDecoder();
        return KResultFail;
    }
    // Keeps openh264's own trace output down to errors. SetOption takes the address of the value,
    // so it needs a variable.
    int traceLevel = WELS_LOG_ERROR;
    if (m_decoder->SetOption(DECODER_OPTION_TRACE_LEVEL, &traceLevel) != 0) {
        logMessage(kModule, nullptr, kLogDebug, "SetOption() failed, opt_id : %d  ..\n",
                   int(DECODER_OPTION_TRACE_LEVEL));
        destroyDecoder();
        return KResultFail;
    }
    m_width = width;
    m_height = height;

    // Back to four bytes first, so that a shorter length from an earlier stream does not carry
    // over to one without a record.
    m_nalLengthSize = 4;
    if (m_inputIsAnnexB) {
        m_extraData = type->dataForKey(kKMediaTypeExtraDataAnnexB);
    } else if (KSmartPtr<KData> record = type->dataForKey(kKMediaTypeExtraDataAVCC)) {
        // The record says how long the units' length prefixes are; read as four bytes, the
        // shorter ones some encoders use would garble every unit.
        int32_t lengthSize = 4;
        m_extraData = KMediaTypeConverter::annexBFromAVCC(record->bytes(), record->length(), &lengthSize);
        // Prefixes of one to four bytes are accepted; any other answer leaves the default of 4 in
        // place. annexBFromLengthPrefixed relies on a length of at least 1, or its loops would not
        // advance over empty units.
        if (lengthSize >= 1 && lengthSize <= 4)
            m_nalLengthSize = lengthSize;
    } else {
        logMessage(kModule, nullptr, kLogDebug, "No extradata!");
    }
    // Missing extradata is no error: the decoder is ready, and the parameter sets then have to
    // arrive inside the samples.
    if (!m_extraData || m_extraData->length() == 0)
        return KResultOK;
    // DecodeFrame2 takes the length as an int, so a longer block would be cut by the conversion.
    if (m_extraData->length() > uint64_t(INT32_MAX))
        return KResultFail;
    unsigned char* planes[3] = {nullptr, nullptr, nullptr};
    SBufferInfo info;
    memset(&info, 0, sizeof(info));
    // Parameter sets alone yield no picture, so planes and info are not looked at; just the state
    // decides the result.
    const DECODING_STATE state = m_decoder->DecodeFrame2(static_cast<const unsigned char*>(m_extraData->bytes()),
                                                         int(m_extraData->length()), planes, &info);
    logMessage(kModule, nullptr, kLogDebug, "decstate %d", int(state));
    return state == dsErrorFree ? KResultOK : KResultFail;
}

// Works in two passes, check and then rewrite. With 4-byte prefixes, units of 2 and 1 bytes take 6
// + 5 = 11 bytes before and after. With 2-byte prefixes the same units take 4 + 3 = 7 bytes and
// grow to 6 + 5 = 11 in m_scratch. The returned pointer refers to the sample or to m_scratch, so
// it holds only until either is changed.
bool KOpenH264Decoder::annexBFromLengthPrefixed(KMediaSampleBuffer* buffer, const uint8_t** bytes, uint64_t* length) {
    uint8_t* data = static_cast<uint8_t*>(buffer->mutableBytes());
    const uint64_t total = buffer->length();
    const uint64_t prefix = uint64_t(m_nalLengthSize);
    // First check that the prefixes add up, so that a bad sample is left as it came.
    for (uint64_t at = 0; at < total;) {
        // Makes sure a whole prefix is left, which also keeps the subtraction two lines further
        // down from wrapping below zero.
        if (total - at < prefix)
            return false;
        const uint64_t n = KByteReader(data, total).ubeAt(at, unsigned(prefix));
        // Compared with the room that is left instead of adding n to the position, so a huge
        // length cannot overflow the sum. A length of 0 passes as an empty unit.
        if (n > total - at - prefix)
            return false;
        at += prefix + n;
    }
    if (prefix == 4) {
        // The common case is changed in place, as callers expect of the 4-byte form.
        for (uint64_t at = 0; at < total;) {
            // The length must be read before the start code overwrites it, as it is also the way
            // to the next unit. Afterwards the sample no longer holds lengths: read as prefixed
            // again, each start code would mean a unit of 1 byte.
            const uint64_t n = KByteReader(data, total).u32beAt(at);
            data[at] = 0;
            data[at + 1] = 0;
            data[at + 2] = 0;
            data[at + 3] = 1;
            at += 4 + n;
        }
        *bytes = data;
        *length = total;
        return true;
    }
    // Shorter prefixes do not leave room for a start code: the units are copied.
    m_scratch.clear();
    // The first pass has proved that each unit lies within the sample, so the ranges copied here
    // need no further check.
    for (uint64_t at = 0; at < total;) {
        const uint64_t n = KByteReader(data, total).ubeAt(at, unsigned(prefix));
        static const uint8_t kStartCode[4] = {0, 0, 0, 1};
        m_scratch.insert(m_scratch.end(), kStartCode, kStartCode + 4);
        m_scratch.insert(m_scratch.end(), data + at + prefix, data + at + prefix + n);
        at += prefix + n;
    }
    *bytes = m_scratch.data();
    *length = m_scratch.size();
    return true;
}

// Decodes one access unit and leaves at most one picture pending, the newest. Problems are dropped
// or logged and not reported to the caller, who learns from an empty pullSample that nothing came
// out.
KResult KOpenH264Decoder::pushSample(KMediaSample* sample) {
    if (!m_decoder || !sample || !sample->buffer())
        return KResultOK;
    KMediaSampleBuffer* input = sample->buffer();
    const uint8_t* bytes = static_cast<const uint8_t*>(input->bytes());
    uint64_t length = input->length();
    // Annex B input goes to the decoder as it is. For length-prefixed input this call redirects
    // bytes and length to the rewritten units.
    if (!m_inputIsAnnexB && !annexBFromLengthPrefixed(input, &bytes, &length)) {
        logMessage(kModule, nullptr, kLogDebug, "decode fail %d", int(dsBitstreamError));
        return KResultOK;
    }
    // Also catches the empty result of an empty length-prefixed sample. The upper bound is there
    // because the decoder takes an int.
    if (!bytes || length == 0 || length > uint64_t(INT32_MAX))
        return KResultOK;

    unsigned char* planes[3] = {nullptr, nullptr, nullptr};
    SBufferInfo info;
    memset(&info, 0, sizeof(info));
    // Without delay: a remote screen that stops changing must show its last picture now, not
    // when the next update arrives.
    const DECODING_STATE state = m_decoder->DecodeFrameNoDelay(bytes, int(length), planes, &info);
    if (state != dsErrorFree) {
        logMessage(kModule, nullptr, kLogDebug, "decode fail %d", int(state));
        return KResultOK;
    }
    // A status of 1 means a picture is ready. Its planes lie in the decoder's own memory, so
    // takePicture copies them now, before the FlushFrame calls below can reuse it.
    if (info.iBufferStatus == 1)
        takePicture(planes, info, sample);
    // A stream whose profile allows reordering leaves its newest picture in the decoder's
    // reordering buffer, where it would wait for the next unit: the newest picture is the one
    // the remote screen shows now, so it is taken out too and wins.
    int remaining = 0;
    // Each round flushes one held picture, and each one taken replaces the pending sample, so the
    // last one out remains. They all get the timestamp of the sample just pushed.
    while (m_decoder->GetOption(DECODER_OPTION_NUM_OF_FRAMES_REMAINING_IN_BUFFER, &remaining) == 0 && remaining > 0) {
        unsigned char* held[3] = {nullptr, nullptr, nullptr};
        SBufferInfo heldInfo;
        memset(&heldInfo, 0, sizeof(heldInfo));
        m_decoder->FlushFrame(held, &heldInfo);
        // Ends the loop when a flush gives nothing although the count says otherwise; without it
        // the loop could spin for ever.
        if (heldInfo.iBufferStatus != 1)
            break;
        takePicture(held, heldInfo, sample);
    }
    return KResultOK;
}

// The gate between the decoder's output and buildPicture, which does no checks of its own on
// planes, size or strides.
void KOpenH264Decoder::takePicture(unsigned char* const planes[3], const TagBufferInfo& info, KMediaSample* sample) {
    const SSysMEMBuffer& picture = info.UsrData.sSystemBuffer;
    const uint8_t* const yuv[3] = {planes[0], planes[1], planes[2]};
    // The strides must cover the bytes copied from each row. For a width of 5 the chroma rows hold
    // (5 + 1) / 2 = 3 bytes, so odd widths round up. One chroma stride serves both U and V.
    if (!yuv[0] || !yuv[1] || !yuv[2] || picture.iWidth <= 0 || picture.iHeight <= 0 ||
        picture.iStride[0] < picture.iWidth || picture.iStride[1] < (picture.iWidth + 1) / 2)
        return;
    buildPicture(yuv, picture.iWidth, picture.iHeight, picture.iStride[0], picture.iStride[1], sample);
}

// Every plane is laid out from the decoded picture's own size and strides, never from the input
// type: a stream whose size differs from the announced one must not write past the buffer.
void KOpenH264Decoder::buildPicture(const uint8_t* const planes[3], int32_t w, int32_t h, int32_t sY, int32_t sC,
                                    KMediaSample* input) {
    // Rounded up for odd heights: 5 luma rows go with 3 chroma rows.
    const int64_t chromaRows = (int64_t(h) + 1) / 2;
    const int64_t lumaSize = int64_t(h) * sY;
    PictureLayout layout{};
    // U is stored ahead of V here, and the offsets in the type say where each begins. For 1920 x
    // 1080 with strides 2048 and 1024, luma takes 2,211,840 bytes, U starts there, V starts at
    // 2,764,800 and the length is 3,317,760.
    if (m_outputFormat == kKMediaTypeYV12) {
        layout.length = uint64_t(lumaSize + 2 * chromaRows * sC);
        const int64_t a[8][2] = {{kKMediaTypeWidth, w},
                                 {kKMediaTypeHeight, h},
                                 {kKMediaTypeYOffset, 0},
                                 {kKMediaTypeYPitch, sY},
                                 {kKMediaTypeUOffset, lumaSize},
                                 {kKMediaTypeUPitch, sC},
                                 {kKMediaTypeVOffset, lumaSize + chromaRows * sC},
                                 {kKMediaTypeVPitch, sC}};
        memcpy(layout.attributes, a, sizeof(a));
        layout.count = 8;
    } else if (m_outputFormat == kKMediaTypeNV12) {
        // Interleaving a chroma row of U with the same row of V makes a row twice the stride.
        layout.length = uint64_t(lumaSize + chromaRows * 2 * sC);
        const int64_t a[6][2] = {{kKMediaTypeWidth, w},           {kKMediaTypeHeight, h},
                                 {kKMediaTypeYOffset, 0},         {kKMediaTypeYPitch, sY},
                                 {kKMediaTypeUVOffset, lumaSize}, {kKMediaTypeUVPitch, 2 * int64_t(sC)}};
        memcpy(layout.attributes, a, sizeof(a));
        layout.count = 6;
    } else {
        // Packed rows take two bytes per pixel without padding, so 1920 x 1080 needs 3840 x 1080 =
        // 4,147,200 bytes whatever the decoder's strides are.
        layout.length = uint64_t(h) * uint64_t(2 * int64_t(w));
        const int64_t a[7][2] = {{kKMediaTypeWidth, w},
                                 {kKMediaTypeHeight, h},
                                 {kKMediaTypeYOffset, 0},
                                 {kKMediaTypeYPitch, sY},
                                 {kKMediaTypeUOffset, lumaSize},
                                 {kKMediaTypeUPitch, sC},
                                 {kKMediaTypePitch, 2 * int64_t(w)}};
        memcpy(layout.attributes, a, sizeof(a));
        layout.count = 7;
    }

    KSmartPtr<KMediaSampleBuffer> buffer = m_bufferPool->dequeueBuffer();
    // When the buffer cannot be sized, the picture is dropped and m_pendingSample stays as it was.
    if (buffer->setLength(layout.length) != KResultOK)
        return;
    uint8_t* out = static_cast<uint8_t*>(buffer->mutableBytes());
    if (m_outputFormat == kKMediaTypeYV12) {
        // Rows keep the source stride, but just the w picture bytes are copied; the padding behind
        // them is neither read nor written.
        for (int32_t r = 0; r < h; r++)
            memcpy(out + int64_t(r) * sY, planes[0] + int64_t(r) * sY, size_t(w));
        uint8_t* u = out + lumaSize;
        uint8_t* v = u + chromaRows * sC;
        const size_t cw = size_t((w + 1) / 2);
        for (int64_t r = 0; r < chromaRows; r++) {
            memcpy(u + r * sC, planes[1] + r * sC, cw);
            memcpy(v + r * sC, planes[2] + r * sC, cw);
        }
    } else if (m_outputFormat == kKMediaTypeNV12) {
        for (int32_t r = 0; r < h; r++)
            memcpy(out + int64_t(r) * sY, planes[0] + int64_t(r) * sY, size_t(w));
        const int32_t cw = (w + 1) / 2;
        for (int64_t r = 0; r < chromaRows; r++) {
            uint8_t* uv = out + lumaSize + r * 2 * sC;
            const uint8_t* u = planes[1] + r * sC;
            const uint8_t* v = planes[2] + r * sC;
            int32_t i = 0;
            // Sixteen U and sixteen V bytes become 32 interleaved ones: the low unpack pairs the
            // first eight of each, the high one the last eight. The bound keeps loads and stores
            // within the row. A width of 1366 has cw = 683, which is 42 rounds for 672 pairs and
            // 11 left for the plain loop. The unaligned forms are needed because row starts need
            // not be multiples of 16.
            for (; i + 16 <= cw; i += 16) {
                const __m128i us = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i));
                const __m128i vs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(uv + 2 * i), _mm_unpacklo_epi8(us, vs));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(uv + 2 * i + 16), _mm_unpackhi_epi8(us, vs));
            }
            for (; i < cw; i++) {
                uv[2 * i] = u[i];
                uv[2 * i + 1] = v[i];
            }
        }
    } else {
        // Created with the first 2VUY picture and then reused, so the planar formats never need
        // one.
        if (!m_converter)
            m_converter = KRawVideoConverter::converter();
        m_converter->packPlanarTo2VUY(w, h, planes[0], sY, planes[1], planes[2], sC, out, 2 * int64_t(w));
    }

    // While size, strides and format stay the same, successive samples share one type object. On a
    // change a new object is made instead of editing the old, so whoever got the earlier one from
    // outputType() does not see it change.
    if (!sameAttributes(m_outputType, m_outputFormat, layout)) {
        KSmartPtr<KMutableMediaType> type = KMutableMediaType::videoTypeWithFormat(m_outputFormat);
        for (int i = 0; i < layout.count; i++)
            type->setIntForKey(int32_t(layout.attributes[i][0]), int32_t(layout.attributes[i][1]));
        m_outputType = type;
    }
    // Overwrites a picture that has not been pulled yet.
    m_pendingSample =
        KMediaSample::sampleWithBuffer(m_outputType, buffer, kKMediaSampleTimestampValid, nullptr, input->timestamp());
}

// Hands the pending picture over and empties the slot, so a second call without a new picture
// returns null.
KSmartPtr<KMediaSample> KOpenH264Decoder::pullSample() {
    KSmartPtr<KMediaSample> pending = m_pendingSample;
    m_pendingSample = nullptr;
    return pending;
}

// This list and the check in setOutputType name the same three formats and have to be changed
// together.
KSmartPtr<KArray> KOpenH264Decoder::supportedOutputTypes() {
    KSmartPtr<KMutableArray> types = KMutableArray::array();
    types->addObject(KMediaType::videoTypeWithFormat(kKMediaTypeYV12));
    types->addObject(KMediaType::videoTypeWithFormat(kKMediaType2VUY));
    types->addObject(KMediaType::videoTypeWithFormat(kKMediaTypeNV12));
    return types;
}

// Before the first picture only the format is known; afterwards the type also carries size,
// offsets and pitches.
KSmartPtr<KMediaType> KOpenH264Decoder::outputType() {
    if (m_outputType)
        return m_outputType;
    return KMediaType::videoTypeWithFormat(m_outputFormat);
}

KResult KOpenH264Decoder::setOutputType(KMediaType* type) {
    if (!type)
        return KResultFail;
    const int32_t format = type->format();
    if (format != kKMediaTypeYV12 && format != kKMediaType2VUY && format != kKMediaTypeNV12)
        return KResultFail;
    // Takes effect with the next picture: sameAttributes then sees a different format and
    // buildPicture makes a new type. The decoder itself is not touched.
    m_outputFormat = format;
    return KResultOK;
}

// A fixed answer that does not depend on the stream or the decoder; either pointer may be null.
KResult KOpenH264Decoder::getProfileAndLevel(int32_t* profile, int32_t* level) {
    if (profile)
        *profile = 1;
    if (level)
        *level = 52;
    return KResultOK;
}

// Also fixed. What setInputType enforces is kMaxPaddedPixels, which lets larger pictures through.
KResult KOpenH264Decoder::getMaxResolution(KH264MaxResolution* size) {
    if (size) {
        size->width = 1920;
        size->height = 1080;
    }
    return KResultOK;
}

KResult KOpenH264Decoder::getMaxMacroblocks(int64_t* count) {
    if (count)
        *count = 8100;
    return KResultOK;
}

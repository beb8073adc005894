/*
 * Decodes H.264 surface streams through OpenH264 into 32-bit pixels, and encodes such pixels back
 * to H.264. The AVC420 path decodes into plane set 0 and converts the rectangles straight from the
 * decoder's memory. The AVC444 path decodes up to two pictures in turn, folds each into 4:4:4
 * planes that the context owns and keeps between calls, and converts from those. The exported
 * functions reach the library through the context's back-end table, whose OpenH264 functions share
 * one record holding either a decoder or an encoder. h264_context_reset has to give the context
 * its size before non-empty rectangles are accepted.
 */
#include "RDPH264.h"
#include "core/KResult.h"

#include "RDPPrimitives.h"
#include "core/KLog.h"

#include <wels/codec_api.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

const char kModule[] = "Codec.H264";

// What the OpenH264 back end keeps behind backendData. A null coder pointer means that coder was
// not created, which openh264Uninit relies on.
struct OpenH264Record {
    ISVCDecoder* decoder;
    ISVCEncoder* encoder;
    // The settings the encoder was last given or reported. openh264Compress compares them with the
    // context to find out what changed since the previous frame.
    SEncParamExt params;
    // Set once InitializeExt and the reading back of its parameters have both succeeded; until
    // then each compress call takes the full setup path.
    bool encoderReady;
};

// Null before openh264Init has stored the record and again after openh264Uninit, so the coding
// functions test the result first.
OpenH264Record* recordOf(H264_CONTEXT* c) { return static_cast<OpenH264Record*>(c->backendData); }

void traceCallback(void* /*context*/, int level, const char* message) {
    logMessage(kModule, nullptr, kLogDebug, "%d - %s", level, message);
}

// Copes with a half-built record, because openh264Init calls it on its own failure paths. Clearing
// backendData at the end makes a second call a no-op.
void openh264Uninit(H264_CONTEXT* c) {
    auto* records = recordOf(c);
    if (!records)
        return;
    for (uint32_t i = 0; i < c->backendCount; ++i) {
        OpenH264Record& r = records[i];
        if (r.decoder) {
            r.decoder->Uninitialize();
            WelsDestroyDecoder(r.decoder);
        }
        if (r.encoder) {
            r.encoder->Uninitialize();
            WelsDestroySVCEncoder(r.encoder);
        }
    }
    delete[] records;
    c->backendData = nullptr;
    c->backendCount = 0;
}

// Creates one coder, chosen by c->compressor: an encoder context cannot decode and a decoder
// context cannot encode. On failure everything created here is released again, so the caller has
// only the context itself to free.
bool openh264Init(H264_CONTEXT* c) {
    // The trailing parentheses zero the record. Without them the coder pointers would be
    // indeterminate and openh264Uninit could destroy a coder that never existed.
    auto* records = new (std::nothrow) OpenH264Record[1]();
    if (!records)
        return false;
    // Stored before any coder is created, since openh264Uninit finds the record through the
    // context.
    c->backendData = records;
    c->backendCount = 1;
    OpenH264Record& r = records[0];
    // A library that makes no coder leaves the back end unused.
    auto notMade = [c](const char* what) {
        logMessage(kModule, nullptr, kLogDebug, "Failed to create OpenH264 %s", what);
        openh264Uninit(c);
        return false;
    };
    if (c->compressor) {
        if (WelsCreateSVCEncoder(&r.encoder) != 0 || !r.encoder) {
            // A pointer left behind by a failed creation must not reach Uninitialize, so it is
            // cleared before the clean-up runs.
            r.encoder = nullptr;
            return notMade("encoder");
        }
        // The encoder is only created here. Its size and rates are not settled yet, so
        // openh264Compress initializes it with the first picture.
        return true;
    }
    if (WelsCreateDecoder(&r.decoder) != 0 || !r.decoder) {
        r.decoder = nullptr;
        return notMade("decoder");
    }
    SDecodingParam params;
    std::memset(&params, 0, sizeof(params));
    params.eEcActiveIdc = ERROR_CON_SLICE_COPY;  // 3
    params.sVideoProperty.size = sizeof(params.sVideoProperty);
    params.sVideoProperty.eVideoBsType = VIDEO_BITSTREAM_AVC;
    long status = r.decoder->Initialize(&params);
    if (status != 0) {
        logMessage(kModule, nullptr, kLogDebug, "Failed to initialize OpenH264 decoder (status=%ld)", status);
        openh264Uninit(c);
        return false;
    }
    // SetOption takes the address of each value, so the callback and its context are held in
    // variables and passed as pointers to pointers.
    int traceLevel = WELS_LOG_WARNING;
    WelsTraceCallback callback = traceCallback;
    void* traceContext = c;
    struct Option {
        DECODER_OPTION id;
        void* value;
        // A format string that takes the long status as its one argument.
        const char* failure;
    };
    const Option options[] = {
        {DECODER_OPTION_TRACE_LEVEL, &traceLevel, "Failed to set trace level option on OpenH264 decoder (status=%ld)"},
        {DECODER_OPTION_TRACE_CALLBACK, reinterpret_cast<void*>(&callback),
         "Failed to set trace callback option on OpenH264 decoder (status=%ld)"},
        {DECODER_OPTION_TRACE_CALLBACK_CONTEXT, &traceContext,
         "Failed to set trace callback context option on OpenH264 decoder (status=%ld)"},
    };
    for (const Option& o : options) {
        status = r.decoder->SetOption(o.id, o.value);
        if (status != 0) {
            logMessage(kModule, nullptr, kLogDebug, o.failure, status);
            openh264Uninit(c);
            return false;
        }
    }
    return true;
}

// Feeds one stream to the decoder and leaves the newest picture's plane pointers, strides and size
// in set `plane`. The pointers refer to the decoder's own memory, so they have to be used before
// the next decode, whichever set that one fills.
int openh264Decompress(H264_CONTEXT* c, const uint8_t* data, uint32_t size, uint32_t plane) {
    OpenH264Record* r = recordOf(c);
    if (!r || !r->decoder)
        return kH264NoDecoder;
    uint8_t** planes = c->yuvPlanes[plane];
    // Cleared so that a plane the decoder does not deliver is still null at the check near the
    // end, not a stale pointer from an earlier picture.
    planes[0] = planes[1] = planes[2] = nullptr;
    SBufferInfo info;
    std::memset(&info, 0, sizeof(info));
    DECODING_STATE state = r->decoder->DecodeFrame2(data, static_cast<int>(size), planes, &info);
    // iBufferStatus is 1 when a picture came out. Having none is not an error by itself: with
    // dsErrorFree or dsNoParamSets the code goes on and asks for a held picture, while another
    // state ends the call.
    if (info.iBufferStatus != 1) {
        if (state != dsErrorFree && state != dsNoParamSets) {
            logMessage(kModule, nullptr, kLogDebug, "DecodeFrame2 state: 0x%02X iBufferStatus: %d", unsigned(state),
                       info.iBufferStatus);
            return kH264DecodeFailed;
        }
        // A picture the decoder held back comes out on a call without data.
        std::memset(&info, 0, sizeof(info));
        // This replaces the state of the first call, so the checks below judge the call that was
        // asked for the picture.
        state = r->decoder->DecodeFrame2(nullptr, 0, planes, &info);
    }
    // Streams of the profiles above baseline may leave the newest picture in the library's
    // reordering buffer (the picture before it, or none, having come out): the newest one is
    // what the server shows now.
    int remaining = 0;
    while (r->decoder->GetOption(DECODER_OPTION_NUM_OF_FRAMES_REMAINING_IN_BUFFER, &remaining) == 0 && remaining > 0) {
        // Flushed into separate variables, so that a flush that yields nothing leaves the picture
        // already obtained untouched.
        uint8_t* held[3] = {nullptr, nullptr, nullptr};
        SBufferInfo heldInfo;
        std::memset(&heldInfo, 0, sizeof(heldInfo));
        r->decoder->FlushFrame(held, &heldInfo);
        if (heldInfo.iBufferStatus != 1)
            break;
        // Copies the three plane pointers, not pixels. With two pictures held, the loop runs twice
        // and the second one stays in `planes`.
        std::memcpy(planes, held, sizeof(held));
        info = heldInfo;
    }
    // The strides and size in the context keep their earlier values on this path, while the plane
    // pointers may be null. Callers must not convert from the set after a result of 0.
    if (info.iBufferStatus != 1) {
        logMessage(kModule, nullptr, kLogDebug, "DecodeFrame2 iBufferStatus: %d", info.iBufferStatus);
        return 0;
    }
    c->yuvStrides[plane][0] = static_cast<uint32_t>(info.UsrData.sSystemBuffer.iStride[0]);
    // The library reports one stride for both chroma planes.
    c->yuvStrides[plane][1] = c->yuvStrides[plane][2] = static_cast<uint32_t>(info.UsrData.sSystemBuffer.iStride[1]);
    c->yuvWidths[plane] = static_cast<uint32_t>(info.UsrData.sSystemBuffer.iWidth);
    c->yuvHeights[plane] = static_cast<uint32_t>(info.UsrData.sSystemBuffer.iHeight);
    // The size and strides are already recorded here, but the negative result keeps the callers
    // from drawing the damaged picture.
    if (state != dsErrorFree) {
        logMessage(kModule, nullptr, kLogDebug, "DecodeFrame2 state: 0x%02X", unsigned(state));
        return kH264DecodeErrors;
    }
    if (info.UsrData.sSystemBuffer.iFormat != videoFormatI420)
        return kH264NotI420;
    if (!planes[0] || !planes[1] || !planes[2])
        return kH264MissingPlanes;
    return 1;
}

// Brings the encoder in line with the context's settings, then encodes set `plane`. The first
// frame or a new size runs the whole setup; otherwise just a changed bit rate, frame rate or QP is
// passed on. Returns 1 on success, or the library's status as it stands when a library call fails.
int openh264Compress(H264_CONTEXT* c, const uint8_t** data, uint32_t* size, uint32_t plane) {
    OpenH264Record* r = recordOf(c);
    if (!r || !r->encoder)
        return KResultFail;
    ISVCEncoder* e = r->encoder;
    SEncParamExt& p = r->params;
    long status = 0;
    // For example, an encoder set up for 1920x1080 is initialized again when the context has been
    // reset to 1280x720.
    if (!r->encoderReady || uint32_t(p.iPicWidth) != c->width || uint32_t(p.iPicHeight) != c->height) {
        status = e->GetDefaultParams(&p);
        if (status != 0) {
            logMessage(kModule, nullptr, kLogDebug, "Failed to get OpenH264 default parameters (status=%ld)", status);
            return static_cast<int>(status);
        }
        p.iUsageType = SCREEN_CONTENT_REAL_TIME;
        p.iPicWidth = static_cast<int>(c->width);
        p.iPicHeight = static_cast<int>(c->height);
        p.fMaxFrameRate = c->frameRate;
        p.iSpatialLayerNum = 1;
        // With a single spatial layer, layer 0 is the whole picture and repeats its size and frame
        // rate.
        p.sSpatialLayers[0].iVideoWidth = p.iPicWidth;
        p.sSpatialLayers[0].iVideoHeight = p.iPicHeight;
        p.sSpatialLayers[0].fFrameRate = c->frameRate;
        p.sSpatialLayers[0].iMaxSpatialBitrate = UNSPECIFIED_BIT_RATE;
        p.iMultipleThreadIdc = static_cast<unsigned short>(c->threadCount);
        if (c->rateControlMode == 0) {
            p.iRCMode = RC_BITRATE_MODE;
            p.iTargetBitrate = static_cast<int>(c->bitRate);
            p.sSpatialLayers[0].iSpatialBitrate = static_cast<int>(c->bitRate);
        } else {
            // With rate control off, the encoder takes its quantizer from the layer's iDLayerQp,
            // so no target bit rate is set.
            p.iRCMode = RC_OFF_MODE;
            p.sSpatialLayers[0].iDLayerQp = static_cast<int>(c->qp);
        }
        status = e->InitializeExt(&p);
        if (status != 0) {
            logMessage(kModule, nullptr, kLogDebug, "Failed to initialize OpenH264 encoder (status=%ld)", status);
            return static_cast<int>(status);
        }
        // Reads back the parameters the encoder actually runs with, so that later comparisons are
        // made against those and not against the request.
        status = e->GetOption(ENCODER_OPTION_SVC_ENCODE_PARAM_EXT, &p);
        if (status != 0) {
            logMessage(kModule, nullptr, kLogDebug, "Failed to get initial OpenH264 encoder parameters (status=%ld)",
                       status);
            return static_cast<int>(status);
        }
        r->encoderReady = true;
    } else if (c->rateControlMode == 0) {
        // The stored rate changes only after the encoder has accepted the new one, so a failed
        // update is tried again with the next frame. The frame rate below works the same way.
        if (uint32_t(p.iTargetBitrate) != c->bitRate) {
            SBitrateInfo rate{};
            rate.iLayer = SPATIAL_LAYER_ALL;
            rate.iBitrate = static_cast<int>(c->bitRate);
            status = e->SetOption(ENCODER_OPTION_BITRATE, &rate);
            if (status != 0) {
                logMessage(kModule, nullptr, kLogDebug, "Failed to set encoder bitrate (status=%ld)", status);
                return static_cast<int>(status);
            }
            p.iTargetBitrate = static_cast<int>(c->bitRate);
        }
        if (p.fMaxFrameRate != c->frameRate) {
            float rate = c->frameRate;
            status = e->SetOption(ENCODER_OPTION_FRAME_RATE, &rate);
            if (status != 0) {
                logMessage(kModule, nullptr, kLogDebug, "Failed to set encoder framerate (status=%ld)", status);
                return static_cast<int>(status);
            }
            p.fMaxFrameRate = c->frameRate;
        }
    } else if (uint32_t(p.sSpatialLayers[0].iDLayerQp) != c->qp) {
        // The QP is passed as part of the full parameter set, so the stored copy is edited and
        // handed over whole.
        p.sSpatialLayers[0].iDLayerQp = static_cast<int>(c->qp);
        status = e->SetOption(ENCODER_OPTION_SVC_ENCODE_PARAM_EXT, &p);
        if (status != 0) {
            logMessage(kModule, nullptr, kLogDebug, "Failed to set encoder parameters (status=%ld)", status);
            return static_cast<int>(status);
        }
    }
    SSourcePicture picture;
    std::memset(&picture, 0, sizeof(picture));
    picture.iPicWidth = static_cast<int>(c->width);
    picture.iPicHeight = static_cast<int>(c->height);
    picture.iColorFormat = videoFormatI420;
    // The encoder gets pointers, not copies: the planes must stay allocated until EncodeFrame
    // returns.
    for (int i = 0; i < 3; ++i) {
        picture.iStride[i] = static_cast<int>(c->yuvStrides[plane][i]);
        picture.pData[i] = c->yuvPlanes[plane][i];
    }
    SFrameBSInfo info;
    std::memset(&info, 0, sizeof(info));
    status = e->EncodeFrame(&picture, &info);
    if (status != 0) {
        logMessage(kModule, nullptr, kLogDebug, "Failed to encode frame (status=%ld)", status);
        return static_cast<int>(status);
    }
    // The stream length is the sum of all NAL units in all layers, and the bytes are handed out as
    // one run from the first layer's buffer. Layers with NAL lengths 10 and 5, then 100, give 115.
    // When the encoder returns no layer, *data is null and *size is 0, yet the result is still 1.
    uint32_t total = 0;
    for (int l = 0; l < info.iLayerNum; ++l)
        for (int n = 0; n < info.sLayerInfo[l].iNalCount; ++n)
            total += static_cast<uint32_t>(info.sLayerInfo[l].pNalLengthInByte[n]);
    *data = info.iLayerNum > 0 ? info.sLayerInfo[0].pBsBuf : nullptr;
    *size = total;
    return 1;
}

// These do-nothing functions give a context a usable table while the real back end is being
// started.
bool dummyInit(H264_CONTEXT*) { return true; }
void dummyUninit(H264_CONTEXT*) {}
int dummyDecompress(H264_CONTEXT*, const uint8_t*, uint32_t, uint32_t) { return KResultFail; }

// The null compress entry is what avc420_compress tests before it calls the back end.
const H264_BACKEND kDummy = {"dummy", dummyInit, dummyUninit, dummyDecompress, nullptr};
const H264_BACKEND kOpenH264 = {"OpenH264", openh264Init, openh264Uninit, openh264Decompress, openh264Compress};

// Tests a rectangle against both the context and the destination. Empty rectangles pass. The
// left/right and top/bottom order is checked too, because callers subtract these as unsigned
// numbers and a reversed pair would wrap to a huge size.
bool inside(const H264_CONTEXT* c, const RECTANGLE_16& r, uint32_t dstWidth, uint32_t dstHeight) {
    return r.left <= r.right && r.top <= r.bottom && r.right <= c->width && r.right <= dstWidth &&
           r.bottom <= c->height && r.bottom <= dstHeight;
}

// Converts rectangles from the kept 4:4:4 planes, or from set 0 for 4:2:0, into dst at the same
// coordinates. It stops at the first rectangle that fails, and those before it are then already
// drawn. An empty list succeeds.
bool convert(H264_CONTEXT* c, bool yuv444, const RECTANGLE_16* rects, uint32_t numRects, uint8_t* dst, uint32_t dstStep,
             uint32_t dstWidth, uint32_t dstHeight) {
    const pixel_ops* ops = pixel_ops_get();
    uint8_t* const* planes = yuv444 ? c->yuv444Planes : c->yuvPlanes[0];
    const uint32_t* strides = yuv444 ? c->yuv444Strides : c->yuvStrides[0];
    for (uint32_t i = 0; i < numRects; ++i) {
        const RECTANGLE_16& r = rects[i];
        if (!inside(c, r, dstWidth, dstHeight))
            return false;
        // A 4:2:0 rectangle outside the decoded picture would read past it.
        if (!yuv444 && (r.right > c->yuvWidths[0] || r.bottom > c->yuvHeights[0]))
            return false;
        // The 4:2:0 conversion pairs a rectangle's first column and row with the next ones on
        // one chroma sample: an odd first column or row is converted on its own, so that every
        // pixel takes the sample of its own position.
        const uint32_t left = r.left, top = r.top, right = r.right, bottom = r.bottom;
        // A 4:2:0 rectangle from column 5 to 12 gives the columns {5, 6, 12}, hence pieces 1 and 6
        // pixels wide. One starting at 4 gives {4, 4, 12}, whose first piece is empty and is
        // skipped below. A 4:4:4 rectangle is likewise left in one piece.
        const uint32_t evenLeft = !yuv444 && (left & 1) && left < right ? left + 1 : left;
        const uint32_t evenTop = !yuv444 && (top & 1) && top < bottom ? top + 1 : top;
        const uint32_t columns[3] = {left, evenLeft, right};
        const uint32_t rows[3] = {top, evenTop, bottom};
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column) {
                const uint32_t x = columns[column], y = rows[row];
                const rdp_size size{columns[column + 1] - x, rows[row + 1] - y};
                if (size.width == 0 || size.height == 0)
                    continue;
                // In 4:2:0 a chroma sample covers two columns and two rows: pixel column 5 reads
                // sample 2, and column 6 reads sample 3.
                const uint32_t cx = yuv444 ? x : x / 2u;
                const uint32_t cy = yuv444 ? y : y / 2u;
                const uint8_t* src[3] = {planes[0] + size_t(y) * strides[0] + x,
                                         planes[1] + size_t(cy) * strides[1] + cx,
                                         planes[2] + size_t(cy) * strides[2] + cx};
                uint8_t* out = dst + size_t(y) * dstStep + size_t(x) * 4;
                const int rc = yuv444 ? ops->yuv444_to_bgrx(src, strides, out, dstStep, &size)
                                      : ops->yuv420_to_bgrx(src, strides, out, dstStep, &size);
                if (rc != 0)
                    return false;
            }
    }
    return true;
}

// The zeroed size and stride make the next ensure444 allocate anew. Calling it with nothing
// allocated is harmless, as std::free accepts null.
void free444(H264_CONTEXT* c) {
    for (int i = 0; i < 3; ++i) {
        std::free(c->yuv444Planes[i]);
        c->yuv444Planes[i] = nullptr;
        c->yuv444Sizes[i] = 0;
        c->yuv444Strides[i] = 0;
    }
}

// Makes the three 4:4:4 planes fit the current stride and height. Planes that already fit are kept
// with their contents, which is what lets an auxiliary picture sent alone complete a main picture
// from an earlier call.
bool ensure444(H264_CONTEXT* c, uint32_t set, uint32_t dstHeight) {
    // The main picture's luma stride, or the auxiliary one's before any main picture; never
    // narrower than the context, so that every rectangle inside it fits a row.
    uint32_t stride = c->yuvStrides[0][0] ? c->yuvStrides[0][0] : c->yuvStrides[set][0];
    stride = std::max(stride, c->width);
    // All three planes are full size, with 16 spare rows. A stride of 1920 and a height of 1080
    // give 1920 * 1096 = 2104320 bytes per plane.
    const uint64_t size = uint64_t(stride) * (dstHeight + 16);
    // The size is stored in 32 bits, so a larger one is refused.
    if (stride == 0 || size > 0xFFFFFFFFu)
        return false;
    if (stride != c->yuv444Strides[0] || size != c->yuv444Sizes[0]) {
        free444(c);
        for (int i = 0; i < 3; ++i) {
            // Zeroed memory gives defined contents to areas that no picture has been combined into
            // yet.
            c->yuv444Planes[i] = static_cast<uint8_t*>(std::calloc(1, size_t(size)));
            if (!c->yuv444Planes[i]) {
                free444(c);
                return false;
            }
            c->yuv444Sizes[i] = uint32_t(size);
            c->yuv444Strides[i] = stride;
        }
    }
    return true;
}

// Combines the bounding box of the rectangles from plane set `set` into the 4:4:4 planes. The
// box is exclusive: (right - left) x (bottom - top) pixels.
bool combine(H264_CONTEXT* c, uint32_t set, const RECTANGLE_16* rects, uint32_t numRects, uint32_t dstWidth,
             uint32_t dstHeight) {
    // Needs at least one rectangle; avc444_decompress skips empty lists. Pixels between the
    // rectangles are combined as well: (10,20)-(30,40) with (50,5)-(60,25) gives the box
    // (10,5)-(60,40).
    RECTANGLE_16 box = rects[0];
    for (uint32_t i = 1; i < numRects; ++i) {
        box.left = std::min(box.left, rects[i].left);
        box.top = std::min(box.top, rects[i].top);
        box.right = std::max(box.right, rects[i].right);
        box.bottom = std::max(box.bottom, rects[i].bottom);
    }
    // The auxiliary layout reads up to 16 rows below the box's last macroblock row; the
    // decoder's pictures carry more padding than that below their last row.
    if (!inside(c, box, dstWidth, dstHeight) || box.right > c->yuvWidths[set] || box.bottom > c->yuvHeights[set])
        return false;
    // The views pair luma rows and columns on one chroma sample and lay the auxiliary chroma
    // rows out in bands of 16 rows, all counted from the picture's corner: the box grows to the
    // band above it and to whole pairs, as far as the picture goes, so that each of its pixels is
    // combined as it would be in the whole picture.
    const uint32_t rightLimit = std::min({c->width, dstWidth, c->yuvWidths[set]});
    const uint32_t bottomLimit = std::min({c->height, dstHeight, c->yuvHeights[set]});
    // Left 5 becomes 4, top 37 becomes 32, right 61 becomes 62 and bottom 51 becomes 52, unless a
    // limit is lower. Rounding left and top down also makes the halved chroma offsets below exact.
    box.left = uint16_t(box.left & ~1u);
    box.top = uint16_t(box.top & ~15u);
    box.right = uint16_t(std::min<uint32_t>((box.right + 1u) & ~1u, rightLimit));
    box.bottom = uint16_t(std::min<uint32_t>((box.bottom + 1u) & ~1u, bottomLimit));
    uint8_t* const* planes = c->yuvPlanes[set];
    const uint32_t* strides = c->yuvStrides[set];
    if (!planes[0] || !planes[1] || !planes[2])
        return false;
    const uint8_t* src[3] = {planes[0] + size_t(box.top) * strides[0] + box.left,
                             planes[1] + size_t(box.top / 2u) * strides[1] + box.left / 2u,
                             planes[2] + size_t(box.top / 2u) * strides[2] + box.left / 2u};
    uint8_t* dst[3];
    for (int i = 0; i < 3; ++i)
        dst[i] = c->yuv444Planes[i] + size_t(box.top) * c->yuv444Strides[i] + box.left;
    const rdp_size size{uint32_t(box.right - box.left), uint32_t(box.bottom - box.top)};
    const pixel_ops* ops = pixel_ops_get();
    // The set decides which pair of arguments is filled. The null pair tells the primitive that
    // the other view is absent, so a call works from one picture alone.
    const int rc = set == 0
                       ? ops->yuv420_combine_to_yuv444(src, strides, nullptr, nullptr, dst, c->yuv444Strides, &size)
                       : ops->yuv420_combine_to_yuv444(nullptr, nullptr, src, strides, dst, c->yuv444Strides, &size);
    return rc == 0;
}

}  // namespace

// The zeroed context starts with no planes, a size of 0 x 0 and rate control mode 0, which is bit
// rate control. An encoder context therefore needs a bit rate and a frame rate from the start.
H264_CONTEXT* h264_context_new(bool compressor) {
    auto* c = static_cast<H264_CONTEXT*>(std::calloc(1, sizeof(H264_CONTEXT)));
    if (!c)
        return nullptr;
    c->compressor = compressor;
    if (compressor) {
        c->bitRate = 1000000;
        c->frameRate = 30.0f;
    }
    c->backend = &kDummy;
    // The OpenH264 table is installed only after its init has succeeded. A failed init has already
    // released its record, so freeing the context is enough.
    if (!kOpenH264.init(c)) {
        std::free(c);
        return nullptr;
    }
    c->backend = &kOpenH264;
    return c;
}

// Records the size and touches no buffer. Decoding checks rectangles against it, and the encoder
// notices a change at its next frame.
bool h264_context_reset(H264_CONTEXT* context, uint32_t width, uint32_t height) {
    if (!context)
        return false;
    context->width = width;
    context->height = height;
    return true;
}

void h264_context_free(H264_CONTEXT* context) {
    if (!context)
        return;
    // The back end goes first because its record is reached through the context. The yuvPlanes are
    // not freed here: in a decoder context they belong to the decoder, which this call destroys.
    context->backend->uninit(context);
    free444(context);
    std::free(context);
}

int avc420_decompress(H264_CONTEXT* context, const uint8_t* data, uint32_t size, uint8_t* dst, uint32_t /*dstFormat*/,
                      uint32_t dstStep, uint32_t dstWidth, uint32_t dstHeight, const RECTANGLE_16* rects,
                      uint32_t numRects) {
    if (!context || !data || !dst || (numRects > 0 && !rects))
        return H264_ERROR_ARGUMENT;
    const int rc = context->backend->decompress(context, data, size, 0);
    if (rc == 0)
        return 1;
    if (rc < 0)
        return rc;
    // Rectangles ahead of the failing one remain drawn in dst even though the call reports an
    // error.
    if (!convert(context, false, rects, numRects, dst, dstStep, dstWidth, dstHeight))
        return H264_ERROR_CONVERSION;
    return 1;
}

// Sorts the streams into main and auxiliary by op, decodes and combines each one present, and
// draws only afterwards. A failure in decoding or combining returns before dst is touched.
int avc444_decompress(H264_CONTEXT* context, uint8_t op, const RECTANGLE_16* rects, uint32_t numRects,
                      const uint8_t* data, uint32_t size, const RECTANGLE_16* auxRects, uint32_t numAuxRects,
                      const uint8_t* auxData, uint32_t auxSize, uint8_t* dst, uint32_t /*dstFormat*/, uint32_t dstStep,
                      uint32_t dstWidth, uint32_t dstHeight) {
    if (!context || !rects || !data || !dst)
        return H264_ERROR_ARGUMENT;
    const RECTANGLE_16* mainRects = nullptr;
    uint32_t numMain = 0;
    const RECTANGLE_16* aux = nullptr;
    uint32_t numAux = 0;
    const uint8_t* mainData = nullptr;
    uint32_t mainSize = 0;
    const uint8_t* auxStream = nullptr;
    uint32_t auxStreamSize = 0;
    switch (op) {
    case 0:
        if (!auxData || (numAuxRects > 0 && !auxRects))
            return H264_ERROR_ARGUMENT;
        mainData = data, mainSize = size, mainRects = rects, numMain = numRects;
        auxStream = auxData, auxStreamSize = auxSize, aux = auxRects, numAux = numAuxRects;
        break;
    case 1:
        mainData = data, mainSize = size, mainRects = rects, numMain = numRects;
        break;
    case 2:
        // With op 2 the first stream and rectangle list are the auxiliary ones; auxData and
        // auxRects are ignored.
        auxStream = data, auxStreamSize = size, aux = rects, numAux = numRects;
        break;
    default:
        return KResultFail;
    }
    // Each picture is combined as soon as it is decoded: the next decode may free the planes
    // the decoder handed out. A stream that gave no picture yet leaves the 4:4:4 planes as they
    // are (combining planes the decoder did not fill would draw garbage).
    bool mainCombined = false, auxCombined = false;
    for (uint32_t set = 0; set < 2; ++set) {
        const uint8_t* stream = set == 0 ? mainData : auxStream;
        if (!stream)
            continue;
        // The main picture goes through the shared decoder before the auxiliary one. If the second
        // decode fails, the main picture has already been merged into the kept planes, though
        // nothing is drawn.
        const int rc = context->backend->decompress(context, stream, set == 0 ? mainSize : auxStreamSize, set);
        if (rc < 0)
            return rc;
        const RECTANGLE_16* list = set == 0 ? mainRects : aux;
        const uint32_t count = set == 0 ? numMain : numAux;
        // A stream with no rectangles is still decoded above, since later pictures may refer to
        // it.
        if (rc == 0 || count == 0)
            continue;
        if (!ensure444(context, set, dstHeight)) {
            free444(context);
            return H264_ERROR_CONVERSION;
        }
        if (!context->yuv444Planes[0] || !context->yuv444Sizes[0] || !context->yuv444Strides[0]) {
            logMessage(kModule, nullptr, kLogDebug, "YUV buffer not initialized! check your decoder settings");
            free444(context);
            return H264_ERROR_CONVERSION;
        }
        // Dropping the planes also drops what earlier pictures left there, so the next successful
        // call starts again from zeroed planes.
        if (!combine(context, set, list, count, dstWidth, dstHeight)) {
            free444(context);
            return H264_ERROR_CONVERSION;
        }
        (set == 0 ? mainCombined : auxCombined) = true;
    }
    // A rectangle that cannot be converted ends its list's conversion; the command still
    // counts as drawn, its combined planes being right.
    if (mainCombined)
        convert(context, true, mainRects, numMain, dst, dstStep, dstWidth, dstHeight);
    // Drawing waits for both pictures, so the main rectangles too are converted with the chroma
    // that the auxiliary picture has just supplied.
    if (auxCombined)
        convert(context, true, aux, numAux, dst, dstStep, dstWidth, dstHeight);
    return 1;
}

// Converts the source to 4:2:0 in temporary planes, lends these to the context as set 0 and
// encodes them. The encoder reads the context's width and height, so h264_context_reset must have
// set a size matching this picture.
int avc420_compress(H264_CONTEXT* context, const uint8_t* src, uint32_t /*srcFormat*/, uint32_t srcStep, uint32_t width,
                    uint32_t height, const uint8_t** data, uint32_t* size) {
    if (!context || !context->backend->compress || !src || !data || !size || width == 0 || height == 0)
        return KResultFail;
    // Rounds odd sizes up to whole chroma pairs: a width of 5 gives a luma stride of 6 and a
    // chroma stride of 3. Every plane gets the full luma size, more than the chroma planes need.
    const uint32_t w = (width + 1) & ~1u, h = (height + 1) & ~1u;
    const size_t planeBytes = size_t(w) * h;
    // Starts as nulls so that the clean-up after a failed allocation can free all three entries.
    uint8_t* planes[3] = {};
    for (auto& p : planes) {
        p = static_cast<uint8_t*>(std::calloc(1, planeBytes));
        if (!p) {
            for (auto* q : planes)
                std::free(q);
            return KResultFail;
        }
    }
    context->yuvStrides[0][0] = w;
    context->yuvStrides[0][1] = context->yuvStrides[0][2] = (width + 1) / 2;
    for (int i = 0; i < 3; ++i)
        context->yuvPlanes[0][i] = planes[i];
    const rdp_size pictureSize{width, height};
    int rc = pixel_ops_get()->bgrx_to_yuv420(src, srcStep, planes, context->yuvStrides[0], &pictureSize);
    if (rc == 0)
        rc = context->backend->compress(context, data, size, 0);
    else
        rc = KResultFail;
    // The planes are released whether or not encoding worked, and the context's pointers are
    // cleared so none dangles. *data stays usable because it points into the encoder's buffer, not
    // into these planes.
    for (int i = 0; i < 3; ++i) {
        std::free(planes[i]);
        context->yuvPlanes[0][i] = nullptr;
    }
    return rc;
}

// One inflate and one deflate state over zlib, with whole-buffer, incremental and one-shot
// operations. The VNC client inflates its zlib encodings with it; the compression streams run on
// it. Compression formats: 0 raw deflate, 1 zlib (RFC 1950), 2 gzip (RFC 1952).
//
// A helper serves one compressed stream in each direction for its whole life (there is no
// reset), and it has no lock: it belongs to one stream or decoder at a time.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>
#include <zlib.h>

class KData;
class KMutableData;

enum : int32_t {
    KCompressionFormatDeflate = 0,
    KCompressionFormatZlib = 1,
    KCompressionFormatGzip = 2,
};

// zlib's window-bits argument for the format: 0 -> -15, 2 -> 31, anything else -> 15.
int32_t zlibWindowBitsForFormat(int32_t format);

K_CLASS_STATICS(KZLibHelper);

class KZLibHelper : public KInherits<KObject, KZLibHelper_statics::typeNameVal> {
public:
    KZLibHelper();
    ~KZLibHelper() override;
    KZLibHelper(const KZLibHelper&) = delete;
    KZLibHelper& operator=(const KZLibHelper&) = delete;

    // The most bytes that inflating outside input may produce, in decompressData and in each
    // KGUnZipStream (taken when the stream is made): a few bytes of deflate can claim gigabytes.
    // 1 GiB unless set; the setting is shared by the whole program.
    // What a step of inflate() or deflate() answered (Z_OK, Z_STREAM_END, Z_BUF_ERROR, an
    // error), as the buffer-part calls return it.
    static KResult stepResult(int z);
    static uint64_t maximumDecompressedLength();
    static void setMaximumDecompressedLength(uint64_t length);
    static const uint64_t kDefaultMaximumDecompressedLength = uint64_t(1) << 30;

    // The whole of `data` inflated, or null unless the compressed stream ran to its end within
    // the length limit: a truncated or corrupt stream is a failure, not a shorter result. Bytes
    // after the end of the compressed stream are ignored. Uses neither of the helper's states.
    KSmartPtr<KMutableData> decompressData(KData* data, int32_t format);

    // zlib's one-shot uncompress (zlib format): 0 with `destinationLength` set to the bytes
    // produced, KResultZlibBufError when the destination is too small, KResultFail for any other failure.
    KResult uncompressBuffer(const void* source, uint32_t sourceLength, void* destination, uint64_t* destinationLength);

    // The next piece of a zlib-format stream that goes on across calls, into a destination sized
    // to the exact uncompressed size of the piece. 0 only when the piece filled it; KResultZlibError (logged)
    // for a zlib failure, for the end of the stream and for a piece that came out short; KResultInvalidArguments for
    // lengths above 32 bits.
    KResult decompressBuffer(const void* source, uint64_t sourceLength, void* destination,
                             uint64_t destinationCapacity);

    // One incremental inflate step; the four in-out values come back advanced by what it took
    // and gave. 0; KResultEndOfStream at the end of the compressed stream; KResultZlibBufError when no progress was
    // possible (more input or more room needed); KResultZlibError (logged) for a zlib failure.
    KResult decompressBufferPart(const uint8_t** source, uint64_t* sourceLength, uint8_t** destination, uint64_t* space,
                                 bool flushAll, int32_t format);

    // One incremental deflate step with a zlib flush mode; no source means no input. 0; KResultEndOfStream when
    // the stream finished; KResultZlibBufError when nothing was left to do; KResultZlibError for a zlib failure. The
    // level counts only on the first call, which starts the stream. A failed start is not retried: later calls fail in
    // deflate.
    KResult compressBufferPart(const uint8_t** source, uint64_t* sourceLength, uint8_t** destination, uint64_t* space,
                               int32_t flush, int32_t format, int32_t level);

private:
    z_stream m_inflateStream;
    bool m_inflateInitialized;
    z_stream m_deflateStream;
    bool m_deflateInitialized;
};

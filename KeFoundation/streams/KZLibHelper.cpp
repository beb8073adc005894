/*
 * Wraps zlib in two styles. The one-shot calls keep their zlib state to themselves and finish
 * within the call, whereas the piecewise calls work on the two stream structures in the object,
 * which are started on first use and released by the destructor. Each piecewise call points zlib
 * at the caller's buffers, runs one step and translates zlib's code into a KResult. Both piecewise
 * inflate calls share one state, so whichever runs first starts it for the other.
 */
#include "streams/KZLibHelper.h"

#include "core/KData.h"
#include "core/KLog.h"

#include <atomic>
#include <climits>
#include <cstring>

namespace {

// The version and structure size the program has always announced to zlib; zlib compares only
// the major version and the size.
const char kZlibVersion[] = "1.2.8";
const int kZStreamSize = 112;
// zlib refuses to initialise a stream whose announced size differs from its own, so a mismatch is
// caught at build time instead of failing every call at run time.
static_assert(sizeof(z_stream) == kZStreamSize, "zlib's stream structure is not the announced size");

const uint64_t kDecompressChunk = 65536;

// Atomic because any thread may change the limit while another one is inflating.
std::atomic<uint64_t> gMaximumDecompressedLength{KZLibHelper::kDefaultMaximumDecompressedLength};

// zlib leaves msg null for many errors, and the result is passed to a %s in the log calls.
const char* zlibMessage(const z_stream& stream) { return stream.msg ? stream.msg : ""; }

// zlib's avail_in and avail_out are 32-bit counters; a plain cast of exactly 4 GiB would give 0
// and look like an empty buffer.
uInt clampToUInt(uint64_t n) { return n > UINT_MAX ? UINT_MAX : uInt(n); }

}  // namespace

// 15 is the largest window, 32 KiB. The negative value means raw data without header or checksum,
// and adding 16 selects the gzip wrapper. The same numbers serve inflate and deflate.
int32_t zlibWindowBitsForFormat(int32_t format) {
    switch (format) {
    case KCompressionFormatDeflate:
        return -15;
    case KCompressionFormatGzip:
        return 31;
    default:
        return 15;
    }
}

// Zeroed allocator fields make zlib use its default allocation functions, so this must happen
// before either init call.
KZLibHelper::KZLibHelper() : m_inflateInitialized(false), m_deflateInitialized(false) {
    std::memset(&m_inflateStream, 0, sizeof m_inflateStream);
    std::memset(&m_deflateStream, 0, sizeof m_deflateStream);
}

// The deflate flag is also set after a failed start; deflateEnd then finds no state and merely
// returns an error.
KZLibHelper::~KZLibHelper() {
    if (m_inflateInitialized)
        inflateEnd(&m_inflateStream);
    if (m_deflateInitialized)
        deflateEnd(&m_deflateStream);
}

// Z_BUF_ERROR gets a code of its own because it is not fatal: the stream can go on once it has
// more input or room. Everything not listed, a request for a preset dictionary included, becomes
// KResultZlibError.
KResult KZLibHelper::stepResult(int z) {
    switch (z) {
    case Z_OK:
        return KResultOK;
    case Z_STREAM_END:
        return KResultEndOfStream;
    case Z_BUF_ERROR:
        return KResultZlibBufError;
    default:
        return KResultZlibError;
    }
}

uint64_t KZLibHelper::maximumDecompressedLength() { return gMaximumDecompressedLength.load(); }

void KZLibHelper::setMaximumDecompressedLength(uint64_t length) { gMaximumDecompressedLength.store(length); }

// Inflates into an output that grows by up to 64 KiB a turn until the stream ends, fails or passes
// the limit. Empty data makes no progress on the first turn and so gives null.
KSmartPtr<KMutableData> KZLibHelper::decompressData(KData* data, int32_t format) {
    if (!data)
        return nullptr;
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    if (inflateInit2_(&stream, zlibWindowBitsForFormat(format), kZlibVersion, kZStreamSize) != Z_OK)
        return nullptr;
    // Read once, so that a change of the setting midway does not affect a call already running.
    const uint64_t limit = maximumDecompressedLength();
    KSmartPtr<KMutableData> output = KMutableData::mutableData();
    output->growthFlags = KDataGrowthPowerOfTwo;
    const uint8_t* input = static_cast<const uint8_t*>(data->bytes());
    uint64_t inputLeft = data->length();
    bool complete = false;
    for (;;) {
        // input and inputLeft describe what has not yet been handed to zlib; the part in progress
        // is tracked by the stream structure.
        if (stream.avail_in == 0 && inputLeft) {
            // zlib counts in 32 bits; larger data goes in in pieces.
            stream.next_in = const_cast<Bytef*>(input);
            stream.avail_in = clampToUInt(inputLeft);
            input += stream.avail_in;
            inputLeft -= stream.avail_in;
        }
        const uint64_t length = output->length();
        // One byte of room past the limit tells a stream that ends at it from one that goes on.
        const uint64_t allowance = limit - length + 1;
        // The length never exceeds the limit here, so the subtraction cannot go below zero. With a
        // limit of 100 and nothing produced, the room is 101 bytes. Only the largest 64-bit limit
        // with an empty output makes the allowance wrap to 0, and then a full chunk is used.
        const uint64_t room = allowance != 0 && allowance < kDecompressChunk ? allowance : kDecompressChunk;
        output->setLength(length + room);
        // The address is fetched after setLength on every turn, so nothing depends on the buffer
        // staying in place while it grows.
        stream.next_out = static_cast<Bytef*>(output->mutableBytes()) + length;
        stream.avail_out = uInt(room);
        const int z = inflate(&stream, Z_NO_FLUSH);
        const uint64_t produced = room - stream.avail_out;
        // Cuts off the unused room again, so that length() counts only real output, on which the
        // limit checks and the next turn's offset rely.
        output->setLength(length + produced);
        if (z == Z_STREAM_END) {
            // With a limit of 100, a stream of exactly 100 bytes is accepted, while one that ends
            // at byte 101 is refused even though zlib reports success.
            complete = output->length() <= limit;
            break;
        }
        if (output->length() > limit)
            break;
        // No progress possible: unless another piece of a large input is waiting, the input is
        // used up before the end of the stream.
        if (z == Z_BUF_ERROR && !(stream.avail_in == 0 && inputLeft))
            break;
        // Corrupt data and the like end the loop with complete still false.
        if (z != Z_OK && z != Z_BUF_ERROR)
            break;
    }
    // The loop is left only by break, so this single call releases the zlib state on every path
    // after a successful init.
    inflateEnd(&stream);
    return complete ? output : nullptr;
}

KResult KZLibHelper::uncompressBuffer(const void* source, uint32_t sourceLength, void* destination,
                                      uint64_t* destinationLength) {
    if (!destinationLength)
        return KResultFail;
    // On entry destinationLength holds the capacity. zlib works on a copy, so the caller's value
    // changes only on success.
    uLongf length = uLongf(*destinationLength);
    const int z =
        uncompress(static_cast<Bytef*>(destination), &length, static_cast<const Bytef*>(source), uLong(sourceLength));
    if (z == Z_OK) {
        *destinationLength = length;
        return KResultOK;
    }
    return z == Z_BUF_ERROR ? KResultZlibBufError : KResultFail;
}

KResult KZLibHelper::decompressBuffer(const void* source, uint64_t sourceLength, void* destination,
                                      uint64_t destinationCapacity) {
    if (sourceLength > UINT_MAX || destinationCapacity > UINT_MAX)
        return KResultInvalidArguments;
    // The buffers are set before the init call because zlib expects next_in and avail_in to be
    // valid by then.
    m_inflateStream.next_in = static_cast<Bytef*>(const_cast<void*>(source));
    m_inflateStream.avail_in = uInt(sourceLength);
    m_inflateStream.next_out = static_cast<Bytef*>(destination);
    m_inflateStream.avail_out = uInt(destinationCapacity);
    // Started once and then kept, since later pieces may refer back to output of earlier ones. An
    // init failure leaves the flag false, so the next call tries again.
    if (!m_inflateInitialized) {
        const int z = inflateInit_(&m_inflateStream, kZlibVersion, kZStreamSize);
        if (z != Z_OK) {
            logMessage("KZLibHelper", this, kLogInfo, "decompressBuffer(): init error %d %s", z,
                       zlibMessage(m_inflateStream));
            return KResultZlibError;
        }
        m_inflateInitialized = true;
    }
    // Z_SYNC_FLUSH asks for as much output as possible now.
    const int z = inflate(&m_inflateStream, Z_SYNC_FLUSH);
    // The caller has no count of what came out, so a piece that leaves part of the destination
    // unwritten must not pass for a whole one.
    if (z == Z_OK && m_inflateStream.avail_out == 0)
        return KResultOK;
    logMessage("KZLibHelper", this, kLogInfo, "decompressBuffer(): inflate error %d %s.", z,
               zlibMessage(m_inflateStream));
    logMessage("KZLibHelper", this, kLogInfo, "decompressBuffer(): initial src: %p %d dst: %p %d.", source,
               int32_t(sourceLength), destination, int32_t(destinationCapacity));
    logMessage("KZLibHelper", this, kLogInfo, "decompressBuffer(): now in: %p %d, out: %p %d.", m_inflateStream.next_in,
               int32_t(m_inflateStream.avail_in), m_inflateStream.next_out, int32_t(m_inflateStream.avail_out));
    return KResultZlibError;
}

KResult KZLibHelper::decompressBufferPart(const uint8_t** source, uint64_t* sourceLength, uint8_t** destination,
                                          uint64_t* space, bool flushAll, int32_t format) {
    // A source or destination above 32 bits is served only in part by one call, at most 4294967295
    // bytes; the caller sees the rest in the updated lengths and calls again.
    const uInt availIn = clampToUInt(*sourceLength);
    const uInt availOut = clampToUInt(*space);
    m_inflateStream.next_in = const_cast<Bytef*>(*source);
    m_inflateStream.avail_in = availIn;
    m_inflateStream.next_out = *destination;
    m_inflateStream.avail_out = availOut;
    // The format counts only on the call that starts the stream. If decompressBuffer has already
    // started it, the stream is in zlib format whatever is passed here.
    if (!m_inflateInitialized) {
        const int z = inflateInit2_(&m_inflateStream, zlibWindowBitsForFormat(format), kZlibVersion, kZStreamSize);
        if (z != Z_OK) {
            logMessage("KZLibHelper", this, kLogInfo, "decompressBufferPart(): init error %d %s", z,
                       zlibMessage(m_inflateStream));
            return KResultZlibError;
        }
        m_inflateInitialized = true;
    }
    // A buffer error is returned without a log line, because running out of input or room is
    // normal in piecewise work.
    const int z = inflate(&m_inflateStream, flushAll ? Z_SYNC_FLUSH : Z_NO_FLUSH);
    const KResult r = stepResult(z);
    if (r == KResultZlibError)
        logMessage("KZLibHelper", this, kLogInfo, "decompressBufferPart(): inflate error %d %s", z,
                   zlibMessage(m_inflateStream));
    // What zlib took is what it was offered less what it left: 1000 bytes offered and 200 left
    // means 800 taken. The caller's values advance on an error as well, so they show where
    // inflating stopped.
    const uint64_t taken = availIn - m_inflateStream.avail_in;
    const uint64_t given = availOut - m_inflateStream.avail_out;
    *source += taken;
    *sourceLength -= taken;
    *destination += given;
    *space -= given;
    return r;
}

KResult KZLibHelper::compressBufferPart(const uint8_t** source, uint64_t* sourceLength, uint8_t** destination,
                                        uint64_t* space, int32_t flush, int32_t format, int32_t level) {
    // Calls without input serve to flush or finish: with Z_FINISH the caller repeats them,
    // offering fresh room, until KResultEndOfStream comes back.
    const bool hasInput = source && sourceLength;
    const uInt availIn = hasInput ? clampToUInt(*sourceLength) : 0;
    const uInt availOut = clampToUInt(*space);
    m_deflateStream.next_in = hasInput ? const_cast<Bytef*>(*source) : Z_NULL;
    m_deflateStream.avail_in = availIn;
    m_deflateStream.next_out = *destination;
    m_deflateStream.avail_out = availOut;
    if (!m_deflateInitialized) {
        // Set before the attempt, so a failed init is not repeated.
        m_deflateInitialized = true;
        // The format, like the level, takes effect only here.
        const int z = deflateInit2_(&m_deflateStream, level, Z_DEFLATED, zlibWindowBitsForFormat(format), 8,
                                    Z_DEFAULT_STRATEGY, kZlibVersion, kZStreamSize);
        if (z != Z_OK) {
            logMessage("KZLibHelper", this, kLogInfo, "compressBufferPart(): init error %d %s", z,
                       zlibMessage(m_deflateStream));
            return KResultZlibError;
        }
    }
    // Z_OK can mean that output is still waiting inside zlib for room, so a step that fills the
    // destination should be followed by another with the same flush mode.
    const int z = deflate(&m_deflateStream, flush);
    const KResult r = stepResult(z);
    if (r == KResultEndOfStream)
        logMessage("KZLibHelper", this, kLogDebug, "compressBufferPart(): deflate stream finish");
    else if (r == KResultZlibError)
        logMessage("KZLibHelper", this, kLogDebug, "compressBufferPart(): deflate error %d %s", z,
                   zlibMessage(m_deflateStream));
    const uint64_t taken = availIn - m_deflateStream.avail_in;
    const uint64_t given = availOut - m_deflateStream.avail_out;
    // Without input the source pointers may be null and must not be written through.
    if (hasInput) {
        *source += taken;
        *sourceLength -= taken;
    }
    *destination += given;
    *space -= given;
    return r;
}

#include "RFBZlibStream.h"

#include "core/KLog.h"
#include "streams/KByteReader.h"
#include "streams/KZLibHelper.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

const char kModule[] = "RFBZlibStream";
// The version and structure size the program announces to zlib everywhere.
const char kZlibVersion[] = "1.2.8";
// The largest window a zlib header may name; raw inflate with it reads every valid stream.
const int kWindowBits = 15;

uInt clampToUInt(uint64_t n) { return n > UINT_MAX ? UINT_MAX : uInt(n); }

}  // namespace

RFBZlibStream::RFBZlibStream()
    : m_initialized(false),
      m_initFailed(false),
      m_state(stateHeader),
      m_header{0, 0},
      m_headerBytes(0),
      m_trailerBytes(0),
      m_failure(Z_OK),
      m_failureMessage(nullptr) {
    std::memset(&m_stream, 0, sizeof m_stream);
}

RFBZlibStream::~RFBZlibStream() {
    if (m_initialized)
        inflateEnd(&m_stream);
}

int RFBZlibStream::reset() {
    int z = Z_OK;
    if (m_initialized)
        z = inflateEnd(&m_stream);
    std::memset(&m_stream, 0, sizeof m_stream);
    m_initialized = false;
    m_initFailed = false;
    m_state = stateHeader;
    m_headerBytes = 0;
    m_trailerBytes = 0;
    m_failure = Z_OK;
    m_failureMessage = nullptr;
    return z;
}

const char* RFBZlibStream::message() const { return m_failureMessage ? m_failureMessage : m_stream.msg; }

// The checks zlib makes of the header, in its order and with its words.
int RFBZlibStream::checkHeader() {
    const uint32_t cmf = m_header[0], flg = m_header[1];
    if (KByteReader(m_header).u16beAt(0) % 31 != 0)
        m_failureMessage = "incorrect header check";
    else if ((cmf & 0x0F) != Z_DEFLATED)
        m_failureMessage = "unknown compression method";
    else if ((cmf >> 4) + 8 > kWindowBits)
        m_failureMessage = "invalid window size";
    else if (flg & 0x20) {
        // Nothing in the protocol supplies a dictionary: the stream cannot be read.
        m_failureMessage = "preset dictionary requested";
        return Z_NEED_DICT;
    } else
        return Z_OK;
    return Z_DATA_ERROR;
}

int RFBZlibStream::inflate(const uint8_t*& in, uint64_t& inLeft, uint8_t*& out, uint64_t& space) {
    bool progress = false;
    m_initFailed = false;
    if (m_state == stateHeader) {
        // The header may come a byte at a time, split across rectangles.
        while (m_headerBytes < 2 && inLeft > 0) {
            m_header[m_headerBytes++] = *in++;
            --inLeft;
            progress = true;
        }
        if (m_headerBytes < 2)
            return progress ? Z_OK : Z_BUF_ERROR;
        const int z = checkHeader();
        if (z != Z_OK) {
            m_state = stateFailed;
            m_failure = z;
            return z;
        }
        if (!m_initialized) {
            const int init = inflateInit2_(&m_stream, -kWindowBits, kZlibVersion, int(sizeof(z_stream)));
            if (init != Z_OK) {
                // Nothing was taken into a stream that does not exist; the header is kept.
                m_initFailed = true;
                return init;
            }
            m_initialized = true;
        }
        m_state = stateBody;
    }
    if (m_state == stateFailed)
        return m_failure;
    if (m_state == stateBody) {
        const uInt availIn = clampToUInt(inLeft), availOut = clampToUInt(space);
        m_stream.next_in = const_cast<Bytef*>(in);
        m_stream.avail_in = availIn;
        m_stream.next_out = out;
        m_stream.avail_out = availOut;
        int z = ::inflate(&m_stream, Z_SYNC_FLUSH);
        const uint64_t taken = availIn - m_stream.avail_in, given = availOut - m_stream.avail_out;
        in += taken;
        inLeft -= taken;
        out += given;
        space -= given;
        // Header bytes taken in this same step are progress, as they are to zlib.
        if (z == Z_BUF_ERROR && progress)
            z = Z_OK;
        if (z != Z_STREAM_END)
            return z;
        progress = progress || taken > 0 || given > 0;
        m_state = stateTrailer;
    }
    if (m_state == stateTrailer) {
        const uint64_t n = std::min<uint64_t>(uint64_t(4 - m_trailerBytes), inLeft);
        in += n;
        inLeft -= n;
        m_trailerBytes += int(n);
        if (m_trailerBytes < 4)
            return progress || n > 0 ? Z_OK : Z_BUF_ERROR;
        m_state = stateEnded;
    }
    return Z_STREAM_END;
}

KResult RFBZlibStream::inflatePart(const uint8_t*& in, uint64_t& inLeft, uint8_t*& out, uint64_t& space) {
    const int z = inflate(in, inLeft, out, space);
    const KResult result = KZLibHelper::stepResult(z);
    if (result == KResultZlibError) {
        const char* text = message();
        logMessage(kModule, this, kLogInfo, "inflate error %d %s", z, text ? text : "");
    }
    return result;
}

KResult RFBZlibStream::inflateExactly(const uint8_t* in, uint64_t length, uint8_t* out, uint64_t size) {
    if (length > UINT_MAX || size > UINT_MAX)
        return KResultZlibError;
    uint64_t inLeft = length, space = size;
    const int z = inflate(in, inLeft, out, space);
    // The caller has no count of what came out, so a piece that leaves part of the destination
    // unwritten must not pass for a whole one.
    if (z == Z_OK && space == 0)
        return KResultOK;
    const char* text = message();
    logMessage(kModule, this, kLogInfo, "inflate error %d %s, %d bytes of %d not filled.", z, text ? text : "",
               int32_t(space), int32_t(size));
    return KResultZlibError;
}

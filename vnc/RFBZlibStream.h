// The inflating end of one of a session's zlib streams (ZRLE, Zlib, ZlibHex, Tight). The server
// opens the stream once and flushes it after every rectangle; it never finishes it, so the
// Adler-32 in its trailer is never reached and nothing would ever compare the checksum zlib keeps
// over every inflated byte. The two-byte zlib header is checked here, a byte at a time as it
// arrives, and the rest is inflated as raw deflate, which spares that checksum. A stream that does
// end has its four trailer bytes taken unchecked, so the input is consumed as zlib would.
//
// Results are zlib's own, as inflate with Z_SYNC_FLUSH gives them; a bad header is
// Z_DATA_ERROR and a header asking for a preset dictionary Z_NEED_DICT, both for good.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>
#include <zlib.h>

K_CLASS_STATICS(RFBZlibStream);

class RFBZlibStream : public KInherits<KObject, RFBZlibStream_statics::typeNameVal> {
public:
    RFBZlibStream();
    ~RFBZlibStream() override;
    RFBZlibStream(const RFBZlibStream&) = delete;
    RFBZlibStream& operator=(const RFBZlibStream&) = delete;

    // One inflate step; the four in-out values come back advanced by what it took and gave.
    // Z_OK, Z_STREAM_END, Z_BUF_ERROR when no progress was possible, or a failure.
    int inflate(const uint8_t*& in, uint64_t& inLeft, uint8_t*& out, uint64_t& space);

    // The same step as a decoder result: 0; KResultEndOfStream at the end of the stream; KResultZlibBufError when no
    // progress was possible; KResultZlibError (logged) for a failure.
    KResult inflatePart(const uint8_t*& in, uint64_t& inLeft, uint8_t*& out, uint64_t& space);

    // The next piece of the stream, whose inflated size is exactly `size`: 0 only when the piece
    // filled it; KResultZlibError (logged) otherwise.
    KResult inflateExactly(const uint8_t* in, uint64_t length, uint8_t* out, uint64_t size);

    // Drops the stream: the next byte given starts a new one, header first. zlib's result of
    // ending the old one (Z_OK when there was none).
    int reset();

    // zlib's text for the last failure, or null.
    const char* message() const;

    // Whether the last failure was zlib refusing to set the stream up, not the data.
    bool initFailed() const { return m_initFailed; }

private:
    enum State { stateHeader, stateBody, stateTrailer, stateEnded, stateFailed };

    int checkHeader();

    z_stream m_stream;
    bool m_initialized;
    bool m_initFailed;
    State m_state;
    uint8_t m_header[2];
    int m_headerBytes;
    int m_trailerBytes;
    int m_failure;
    const char* m_failureMessage;
};

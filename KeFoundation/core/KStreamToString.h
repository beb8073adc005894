// Decodes text from a byte stream: UTF-8, or one byte per character for any other encoding.
#pragma once

#include "core/KObject.h"
#include "core/KStringEncoding.h"
#include "core/MTextInput.h"

class KInputStream;

K_CLASS_STATICS(KStreamToString);

class KStreamToString : public KInheritsImplements1<KObject, MTextInput, KStreamToString_statics::typeNameVal> {
public:
    KStreamToString();
    ~KStreamToString() override;

    KResult setInputStream(KInputStream* stream, KStringEncoding encoding);

    // The stream's own codes (KResultEndOfStream, KResultTimeout, KResultCancelled ...) pass through; KResultFail for
    // bytes that do not decode, which are dropped so that the next read goes on behind them; KResultNotReady before a
    // stream is set.
    KResult readChar(uint16_t* unit) override;
    // Always decodes UTF-8, whatever the encoding.
    KResult readCodePoint(uint32_t* codePoint) override;

private:
    KResult fillPendingBytes();

    KSmartPtr<KInputStream> m_stream;
    KStringEncoding m_encoding;
    // The bytes of the character being assembled: at most one sequence, whose longest form is 6.
    uint8_t m_pendingBytes[8];
    uint64_t m_pendingByteCount;
    // The low half of a surrogate pair that readChar has not handed out yet.
    uint16_t m_pendingUnit;
    bool m_hasPendingUnit;
};

// Text to a byte stream as UTF-8: the writer behind the debug output and the logger's
// standard-error, standard-output and stream outputs.
#pragma once

#include "core/KObject.h"
#include "core/MTextOutput.h"

class KOutputStream;
class KString;

K_CLASS_STATICS(KTextToStream);

class KTextToStream : public KInheritsImplements1<KObject, MTextOutput, KTextToStream_statics::typeNameVal> {
public:
    KTextToStream();
    ~KTextToStream() override;

    // Null detaches the writer; every write then answers KResultNotReady.
    KResult setOutputStream(KOutputStream* stream);

    // KResultNotReady without a stream, KResultNotImplemented for any encoding but UTF-8.
    KResult writeCString(const char* bytes, uint32_t encoding) override;
    KResult writeString(KString* string) override;
    KResult writeSubstring(KString* string, uint64_t location, uint64_t length) override;
    // -1, after writing the text before it, at a lone surrogate.
    KResult writeCharacters(const uint16_t* units, uint64_t count) override;
    KResult writeUTF8Bytes(const char* bytes, uint64_t count) override;
    KResult writeCharacter(uint16_t unit) override;
    KResult writeRepeatedCharacter(uint16_t unit, uint64_t count) override;

private:
    KSmartPtr<KOutputStream> m_stream;
};

// SHA-1, SHA-224 and SHA-256 (FIPS 180-4) as a resettable context, and one-shot digests. The
// compression is libcrypto's, which the distribution keeps fast and patched, not a copy of the
// standard's code of our own; the results are the standard's either way.
#pragma once

#include "core/KData.h"
#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

typedef struct evp_md_ctx_st EVP_MD_CTX;

K_CLASS_STATICS(KSHA);

class KSHA : public KInherits<KObject, KSHA_statics::typeNameVal> {
public:
    // 160, 224 or 256; any other size gives a context on which every operation fails.
    explicit KSHA(int32_t bits);
    ~KSHA() override;
    KSHA(const KSHA&) = delete;
    KSHA& operator=(const KSHA&) = delete;

    static KSmartPtr<KSHA> sha1();
    static KSmartPtr<KSHA> sha224();
    static KSmartPtr<KSHA> sha256();

    // Starts a new message.
    void reset();
    // KResultFail on a context of an unsupported size, KResultInvalidArguments for null bytes with a length.
    KResult update(const void* bytes, uint64_t length);
    KResult updateWithData(KData* data);
    // Writes the digest of the message so far. -1 on an unsupported size or when `size` is not
    // the digest size; nothing is written then. Finishing does not reset: the padding becomes
    // part of the message, so a second finish without reset gives the digest of the message
    // followed by its padding.
    KResult finalizeInto(void* buffer, uint64_t size);
    // finalizeInto the context's own data object, which is returned (the same object every
    // time, so a later call overwrites it); null when finishing fails.
    KSmartPtr<KData> digest();

    int32_t bits() const { return m_bits; }
    // Bytes of the digest: 20, 28 or 32.
    uint64_t digestLength() const { return uint64_t(m_digestWords) * 4; }

private:
    int32_t m_bits;
    int32_t m_digestWords;
    uint64_t m_messageLength;
    EVP_MD_CTX* m_context;
    bool m_usable;
    KSmartPtr<KMutableData> m_digest;
};

// New digest data of the bytes; null for an unsupported size or null bytes with a length.
KSmartPtr<KData> shaDigestOfBytes(int32_t bits, const void* bytes, uint64_t length);
// Null for null data.
KSmartPtr<KData> sha1OfData(KData* data);
KSmartPtr<KData> sha224OfData(KData* data);
KSmartPtr<KData> sha256OfData(KData* data);
KSmartPtr<KData> sha256OfBytes(const void* bytes, uint64_t length);

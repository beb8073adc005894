// MD5 (RFC 1321). It is no longer collision resistant; it survives here because the VNC and
// VUNE authentications key with it and stored names are MD5 hex text. Computed by libcrypto, as
// the SHA digests are (KSHA.h).
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class KString;
typedef struct evp_md_ctx_st EVP_MD_CTX;

K_CLASS_STATICS(KMD5);

enum : uint64_t { KMD5DigestLength = 16 };

class KMD5 : public KInherits<KObject, KMD5_statics::typeNameVal> {
public:
    KMD5();
    ~KMD5() override;
    KMD5(const KMD5&) = delete;
    KMD5& operator=(const KMD5&) = delete;

    // KResultInvalidArguments for null bytes with a length, KResultFail when the context could not be set up.
    KResult update(const void* bytes, uint64_t length);
    // Writes the 16-byte digest and starts a new, empty message.
    KResult finalizeInto(uint8_t digest[KMD5DigestLength]);

private:
    EVP_MD_CTX* m_context;
    bool m_usable;
};

// The digest into the caller's 16 bytes. KResultInvalidArguments for null bytes with a length or a null output.
KResult md5Digest(const void* bytes, uint64_t length, uint8_t digest[KMD5DigestLength]);
// 32 hexadecimal digits of the digest of the string's UTF-8 bytes before its first zero byte;
// null for a null string.
KSmartPtr<KString> md5HexString(KString* string, bool upperCase);

/*
 * Computes SHA digests through libcrypto, either over a message fed in pieces or in one shot. The
 * object's context is started by reset, fed by update and read by finalizeInto, which digest calls
 * with the object's own buffer. A usable flag, set by reset, gates these steps, and the byte count
 * kept by update supplies the length in the padding. The one-shot functions share only the choice
 * of algorithm with the object.
 */
#include "crypto/KSHA.h"

#include "crypto/KCryptoAlgorithms.h"

#include <openssl/evp.h>

namespace {

const EVP_MD* digestForBits(int32_t bits) {
    switch (bits) {
    case 160:
        return kDigestAlgorithm(KDigestAlgorithm::SHA1);
    case 224:
        return kDigestAlgorithm(KDigestAlgorithm::SHA224);
    case 256:
        return kDigestAlgorithm(KDigestAlgorithm::SHA256);
    default:
        return nullptr;
    }
}

}  // namespace

// An unsupported size is not reported here: reset leaves the object unusable and its digest buffer
// empty.
KSHA::KSHA(int32_t bits)
    : m_bits(bits),
      m_digestWords(bits / 32),
      m_messageLength(0),
      m_context(EVP_MD_CTX_new()),
      m_usable(false),
      m_digest(KMutableData::mutableData()) {
    reset();
}

KSHA::~KSHA() { EVP_MD_CTX_free(m_context); }

KSmartPtr<KSHA> KSHA::sha1() { return kNew<KSHA>(160); }
KSmartPtr<KSHA> KSHA::sha224() { return kNew<KSHA>(224); }
KSmartPtr<KSHA> KSHA::sha256() { return kNew<KSHA>(256); }

void KSHA::reset() {
    m_messageLength = 0;
    const EVP_MD* md = digestForBits(m_bits);
    // Also makes the object usable again after a failed padding update.
    m_usable = md && m_context && EVP_DigestInit_ex(m_context, md, nullptr) == 1;
    if (m_usable)
        m_digest->setLength(digestLength());
}

KResult KSHA::update(const void* bytes, uint64_t length) {
    const KResult result = kDigestUpdate(m_context, m_usable, bytes, length);
    // Only accepted bytes count, because finalizeInto derives the padding from this total.
    if (result == KResultOK)
        m_messageLength += length;
    return result;
}

KResult KSHA::updateWithData(KData* data) {
    // An unusable context takes precedence over the null argument.
    if (!data)
        return m_usable ? KResultInvalidArguments : KResultFail;
    return update(data->bytes(), data->length());
}

KResult KSHA::finalizeInto(void* buffer, uint64_t size) {
    if (!m_usable || !buffer || size != digestLength())
        return KResultFail;
    // OpenSSL's final ends the context; the copy is finished instead, so that the context can
    // go on with the padding as the rest of its message.
    EVP_MD_CTX* finishing = EVP_MD_CTX_new();
    const bool finished = finishing && EVP_MD_CTX_copy_ex(finishing, m_context) == 1 &&
                          EVP_DigestFinal_ex(finishing, static_cast<unsigned char*>(buffer), nullptr) == 1;
    EVP_MD_CTX_free(finishing);
    // The original context has not been touched yet, so the message can still be continued.
    if (!finished)
        return KResultFail;

    // The longest case is a message with 56 bytes in its last block: 0x80, 63 zeros and 8 length
    // bytes make 72.
    uint8_t padding[72];
    uint64_t paddingLength = 0;
    const uint64_t bitLength = m_messageLength * 8;
    padding[paddingLength++] = 0x80;
    // Zeros run up to byte 56 of a block, leaving 8 for the length. A 3-byte message gets 0x80, 52
    // zeros and the length, 64 bytes in all; a 55-byte one needs no zeros.
    while ((m_messageLength + paddingLength) % 64 != 56)
        padding[paddingLength++] = 0;
    // The length is in bits, most significant byte first, and excludes the padding.
    for (int shift = 56; shift >= 0; shift -= 8)
        padding[paddingLength++] = uint8_t(bitLength >> shift);
    // The digest is already in the buffer, so a failure here still returns success but blocks
    // further use until reset.
    if (EVP_DigestUpdate(m_context, padding, paddingLength) == 1)
        m_messageLength += paddingLength;
    else
        m_usable = false;
    return KResultOK;
}

KSmartPtr<KData> KSHA::digest() {
    if (!m_usable)
        return nullptr;
    if (finalizeInto(m_digest->mutableBytes(), m_digest->length()) != KResultOK)
        return nullptr;
    return KSmartPtr<KData>(m_digest.get());
}

KSmartPtr<KData> shaDigestOfBytes(int32_t bits, const void* bytes, uint64_t length) {
    const EVP_MD* md = digestForBits(bits);
    if (!md || (!bytes && length > 0))
        return nullptr;
    KSmartPtr<KMutableData> result = KMutableData::dataWithLength(uint64_t(EVP_MD_get_size(md)));
    static const uint8_t nothing = 0;
    // An empty message is valid even with a null pointer; the stand-by byte only supplies an
    // address and is not hashed.
    if (EVP_Digest(length ? bytes : &nothing, length, static_cast<unsigned char*>(result->mutableBytes()), nullptr, md,
                   nullptr) != 1)
        return nullptr;
    return KSmartPtr<KData>(result.get());
}

KSmartPtr<KData> sha1OfData(KData* data) {
    return data ? shaDigestOfBytes(160, data->bytes(), data->length()) : nullptr;
}

KSmartPtr<KData> sha224OfData(KData* data) {
    return data ? shaDigestOfBytes(224, data->bytes(), data->length()) : nullptr;
}

KSmartPtr<KData> sha256OfData(KData* data) {
    return data ? shaDigestOfBytes(256, data->bytes(), data->length()) : nullptr;
}

KSmartPtr<KData> sha256OfBytes(const void* bytes, uint64_t length) { return shaDigestOfBytes(256, bytes, length); }

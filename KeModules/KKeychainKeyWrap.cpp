#include "KKeychainKeyWrap.h"

#include "core/KLog.h"
#include "core/KRandom.h"
#include "core/KString.h"
#include "crypto/KAESCryptorECB.h"
#include "crypto/KPBKDF2.h"
#include "streams/KReadByteBuffer.h"

#include <openssl/crypto.h>

#include <cstring>
#include <string>

namespace {

const char kCheck[] = "VelmoraKeyChk";  // 13 bytes

void appendVarint(std::vector<uint8_t>& out, int64_t value) {
    uint64_t zigzag = (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63);
    while (zigzag >= 0x80) {
        out.push_back(static_cast<uint8_t>(zigzag | 0x80));
        zigzag >>= 7;
    }
    out.push_back(static_cast<uint8_t>(zigzag));
}

// Random fill up to whole blocks, then AES-256 ECB in place.
KSmartPtr<KData> sealBlocks(std::vector<uint8_t>& plain, const std::vector<uint8_t>& key) {
    const size_t fill = (16 - plain.size() % 16) % 16;
    const size_t start = plain.size();
    plain.resize(start + fill);
    KSmartPtr<KAESCryptorECB> cryptor =
        key.size() == KKeychainKeyWrap::kKeyLength ? KAESCryptorECB::cryptorWithKey(key.data(), 256) : nullptr;
    KSmartPtr<KData> sealed;
    if (cryptor && (fill == 0 || KRandom::fillRandomBytes(plain.data() + start, fill) == 0) &&
        cryptor->encryptBytes(plain.data(), plain.size(), plain.data()) == 0)
        sealed = KData::dataWithBytes(plain.data(), plain.size());
    OPENSSL_cleanse(plain.data(), plain.size());
    return sealed;
}

// The whole blocks of `stored` decrypted; false without a usable key.
bool openBlocks(KData* stored, const std::vector<uint8_t>& key, std::vector<uint8_t>& plain) {
    KSmartPtr<KAESCryptorECB> cryptor =
        key.size() == KKeychainKeyWrap::kKeyLength ? KAESCryptorECB::cryptorWithKey(key.data(), 256) : nullptr;
    if (!cryptor || !stored)
        return false;
    const uint64_t length = stored->length() / 16 * 16;
    plain.assign(static_cast<const uint8_t*>(stored->bytes()), static_cast<const uint8_t*>(stored->bytes()) + length);
    return length == 0 || cryptor->decryptBytes(plain.data(), length, plain.data()) == 0;
}

// One length-prefixed field; false when the length is below one or runs past the end.
bool readField(KReadByteBuffer& cursor, const uint8_t** field, int64_t* length) {
    if (KReadByteBuffer::readSignedVarint(&cursor, length) != 0 || *length < 1 ||
        static_cast<uint64_t>(*length) > cursor.length - cursor.position)
        return false;
    *field = cursor.bytes + cursor.position;
    cursor.position += static_cast<uint64_t>(*length);
    return true;
}

}  // namespace

namespace KKeychainKeyWrap {

KSmartPtr<KData> checkValue() { return KData::dataWithBytes(kCheck, sizeof kCheck - 1); }

KSmartPtr<KData> wrap(const std::vector<uint8_t>& dataKey, const std::vector<uint8_t>& kek) {
    if (dataKey.size() != kKeyLength)
        return nullptr;
    std::vector<uint8_t> plain;
    appendVarint(plain, sizeof kCheck - 1);
    plain.insert(plain.end(), kCheck, kCheck + sizeof kCheck - 1);
    appendVarint(plain, static_cast<int64_t>(dataKey.size()));
    plain.insert(plain.end(), dataKey.begin(), dataKey.end());
    return sealBlocks(plain, kek);
}

KResult unwrap(KData* wrapped, const std::vector<uint8_t>& kek, std::vector<uint8_t>& dataKey, const char* logModule) {
    std::vector<uint8_t> plain;
    if (!wrapped)
        return KResultFail;
    // Whatever does not open to the check value and one key is malformed: a wrong key-encryption
    // key reads as such too.
    if (!openBlocks(wrapped, kek, plain))
        return KResultKeyUnwrapMalformed;
    KReadByteBuffer cursor{plain.data(), plain.size(), 0};
    const uint8_t* field = nullptr;
    int64_t length = 0;
    KResult result = KResultKeyUnwrapMalformed;
    if (readField(cursor, &field, &length) && length == int64_t(sizeof kCheck - 1) &&
        std::memcmp(field, kCheck, sizeof kCheck - 1) == 0 && readField(cursor, &field, &length)) {
        if (length == int64_t(kKeyLength)) {
            dataKey.assign(field, field + kKeyLength);
            result = KResultOK;
        } else {
            logMessage(logModule, nullptr, kLogWarn, "Wrong key length");
        }
    }
    OPENSSL_cleanse(plain.data(), plain.size());
    return result;
}

KSmartPtr<KData> encryptPayload(KData* payload, const std::vector<uint8_t>& dataKey) {
    std::vector<uint8_t> plain;
    const uint64_t length = payload ? payload->length() : 0;
    appendVarint(plain, static_cast<int64_t>(length));
    if (length)
        plain.insert(plain.end(), static_cast<const uint8_t*>(payload->bytes()),
                     static_cast<const uint8_t*>(payload->bytes()) + length);
    return sealBlocks(plain, dataKey);
}

KResult decryptPayload(KData* stored, const std::vector<uint8_t>& dataKey, KSmartPtr<KData>& payload,
                       const char* logModule) {
    std::vector<uint8_t> plain;
    if (dataKey.size() != kKeyLength) {
        logMessage(logModule, nullptr, kLogDebug, "Failed to create decryptor with key len %d",
                   static_cast<int>(dataKey.size() * 8));
        return KResultFail;
    }
    if (!openBlocks(stored, dataKey, plain))
        return KResultFail;
    KReadByteBuffer cursor{plain.data(), plain.size(), 0};
    int64_t length = 0;
    KResult result = KResultOK;
    if (KReadByteBuffer::readSignedVarint(&cursor, &length) != 0)
        result = KResultInsufficientData;
    else if (length < 1)
        payload = KData::dataWithBytes(nullptr, 0);
    else if (static_cast<uint64_t>(length) > cursor.length - cursor.position)
        result = KResultInsufficientData;
    else
        payload = KData::dataWithBytes(cursor.bytes + cursor.position, static_cast<uint64_t>(length));
    OPENSSL_cleanse(plain.data(), plain.size());
    return result;
}

std::vector<uint8_t> derive(KString* passphrase, KData* salt, int32_t iterations) {
    if (!passphrase || passphrase->length() == 0 || !salt || salt->length() == 0 || iterations < 1)
        return {};
    const std::string text = passphrase->UTF8String();
    KSmartPtr<KData> bytes = KData::dataWithBytes(text.data(), text.size());
    KSmartPtr<KMutableData> key = pbkdf2(bytes.get(), salt, iterations, kKeyLength);
    if (!key)
        return {};
    std::vector<uint8_t> out(static_cast<const uint8_t*>(key->bytes()),
                             static_cast<const uint8_t*>(key->bytes()) + kKeyLength);
    OPENSSL_cleanse(key->mutableBytes(), key->length());
    return out;
}

std::vector<uint8_t> deriveLegacy(KString* passphrase) {
    KSmartPtr<KData> salt = KData::dataWithBytes(kLegacySalt, sizeof kLegacySalt - 1);
    return derive(passphrase, salt.get(), kLegacyIterations);
}

KSmartPtr<KData> newSalt() {
    uint8_t salt[kSaltLength];
    if (KRandom::fillRandomBytes(salt, sizeof salt) != 0)
        return nullptr;
    return KData::dataWithBytes(salt, sizeof salt);
}

std::vector<uint8_t> newKey() {
    std::vector<uint8_t> key(kKeyLength);
    if (KRandom::fillRandomBytes(key.data(), key.size()) != 0)
        return {};
    return key;
}

void wipe(std::vector<uint8_t>& key) {
    OPENSSL_cleanse(key.data(), key.size());
    key.clear();
}

}  // namespace KKeychainKeyWrap

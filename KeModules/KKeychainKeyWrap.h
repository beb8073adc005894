// The key material shared by the local keychain file and the cloud keychain: the wrapped form
// of a 32-byte data key (a check value and the key, each with a zig-zag varint length, random
// fill to whole blocks, AES-256 in ECB mode under a key-encryption key), the payload form
// (varint length, payload, random fill, AES-256 ECB under the data key) and the derivation of
// a key from a pass phrase.
//
// Pass-phrase keys are PBKDF2-HMAC-SHA-256 with a random salt and at least kIterations rounds;
// salt and count are stored beside the record they protect. Records written by older versions
// carry neither and were derived with the fixed salt and the small count under "legacy"; they
// are still read, and rewritten in the new form when their key changes.
#pragma once

#include "core/KData.h"
#include "core/KResult.h"

#include <cstdint>
#include <vector>

class KString;

namespace KKeychainKeyWrap {

constexpr size_t kKeyLength = 32;
constexpr size_t kSaltLength = 16;
constexpr int32_t kIterations = 600000;
constexpr int32_t kLegacyIterations = 5000;
constexpr char kLegacySalt[] = "qemir";

// The 13-byte check value that opens every wrapped key.
KSmartPtr<KData> checkValue();

// The wrapped form of `dataKey` under `kek` (both kKeyLength bytes); null on failure.
KSmartPtr<KData> wrap(const std::vector<uint8_t>& dataKey, const std::vector<uint8_t>& kek);
// 0 and the data key when `wrapped` opens under `kek`; KResultFail for a wrong key or a
// malformed record.
KResult unwrap(KData* wrapped, const std::vector<uint8_t>& kek, std::vector<uint8_t>& dataKey,
               const char* logModule = "KKeychainGeneric");

// The payload form of `payload` (null counts as empty) under `dataKey`; null on failure.
KSmartPtr<KData> encryptPayload(KData* payload, const std::vector<uint8_t>& dataKey);
// 0 and the payload; KResultInsufficientData when the length runs past the bytes, KResultFail
// for a key of another length (logged under `logModule`).
KResult decryptPayload(KData* stored, const std::vector<uint8_t>& dataKey, KSmartPtr<KData>& payload,
                       const char* logModule = "KKeychainGeneric");

// The key of a pass phrase; empty for a null or empty pass phrase, a missing salt or a count
// below one.
std::vector<uint8_t> derive(KString* passphrase, KData* salt, int32_t iterations);
// The key of a record written without salt and count.
std::vector<uint8_t> deriveLegacy(KString* passphrase);
// kSaltLength random bytes; null when the system's source fails.
KSmartPtr<KData> newSalt();
// kKeyLength random bytes; empty when the system's source fails.
std::vector<uint8_t> newKey();

// Overwrites the bytes before they are given back.
void wipe(std::vector<uint8_t>& key);

}  // namespace KKeychainKeyWrap

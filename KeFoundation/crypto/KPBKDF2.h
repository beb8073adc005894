// Password-based key derivation: PBKDF2 with HMAC-SHA-256 (RFC 8018).
#pragma once

#include "core/KData.h"

#include <cstdint>

// A new key of `keyLength` bytes; null for null inputs, fewer than one iteration, lengths
// beyond OpenSSL's int arguments, or when OpenSSL fails.
KSmartPtr<KMutableData> pbkdf2(KData* password, KData* salt, int32_t iterations, uint64_t keyLength);

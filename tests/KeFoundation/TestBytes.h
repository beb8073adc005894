// Byte helpers for tests that compare binary results as text.
#pragma once

#include "core/KData.h"

#include <cstdint>
#include <string>

namespace {

// Lower-case hex, no separators: the form openssl and the published test vectors use.
inline std::string hexOf(const void* bytes, uint64_t length) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint64_t i = 0; i < length; ++i) {
        const uint8_t b = static_cast<const uint8_t*>(bytes)[i];
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

inline std::string hexOf(KData* data) { return data ? hexOf(data->bytes(), data->length()) : "(null)"; }

}  // namespace

// Helpers of the image codec tests: files in and out, ImageMagick and djpeg as the reference
// decoders, premultiplication as libpng does it, PSNR, and PNG chunks built by hand.
#pragma once

#include "TemporaryDirectory.h"
#include "TestPaths.h"
#include "TestProcess.h"
#include "core/KData.h"
#include "core/KMutableData.h"
#include "imaging/KBitmap.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The system's ImageMagick, not the workplace wrapper earlier in PATH.
const char* const kConvert = "/usr/bin/convert";

inline bool haveTool(const char* path) { return ::access(path, X_OK) == 0; }

inline std::string readFile(const std::string& path) {
    std::string text;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return text;
    char buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    std::fclose(f);
    return text;
}

inline KSmartPtr<KData> dataOf(const std::string& bytes) { return KData::dataWithBytes(bytes.data(), bytes.size()); }

inline std::string bytesOf(KData* data) {
    return std::string(static_cast<const char*>(data->bytes()), size_t(data->length()));
}

inline std::string pngFixture(const std::string& name) {
    return std::string(testpaths::dataDirectory()) + "/png/" + name;
}

// ImageMagick's decode of a file as 8-bit RGBA (or RGB) bytes; empty on failure.
inline std::string magickDecode(const std::string& path, const char* layout = "rgba") {
    std::string out = run(std::string(kConvert) + " '" + path + "' -depth 8 " + layout + ":-");
    return out == "<failed>" ? std::string() : out;
}

// libpng's premultiplication for 8-bit samples.
inline uint8_t premultiply(uint8_t value, uint8_t alpha) { return uint8_t((unsigned(value) * alpha + 127) / 255); }

// The bitmap's pixels as tight RGBA bytes, whatever its 32-bit layout.
inline std::string rgbaOf(KBitmap* bitmap) {
    KIntSize size = bitmap->size();
    std::string out;
    for (int64_t y = 0; y < size.height; ++y) {
        const uint8_t* row = bitmap->rowPointer(y);
        for (int64_t x = 0; x < size.width; ++x) {
            const uint8_t* p = row + 4 * x;
            if (bitmap->format() == KBitmapFormatBGRA32)
                out += {char(p[2]), char(p[1]), char(p[0]), char(p[3])};
            else
                out += {char(p[0]), char(p[1]), char(p[2]), char(p[3])};
        }
    }
    return out;
}

// Peak signal-to-noise ratio in dB of two byte strings of one length (100 when equal).
inline double psnr(const std::string& a, const std::string& b) {
    if (a.size() != b.size() || a.empty())
        return 0;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        double d = double(uint8_t(a[i])) - double(uint8_t(b[i]));
        sum += d * d;
    }
    if (sum == 0)
        return 100;
    return 10 * std::log10(255.0 * 255.0 / (sum / double(a.size())));
}

// The RGB bytes of a binary PPM (P6, maxval 255); empty when it is not one.
inline std::string ppmPixels(const std::string& ppm, int* width, int* height) {
    int w = 0, h = 0, maxval = 0, consumed = 0;
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &w, &h, &maxval, &consumed) != 3 || maxval != 255)
        return std::string();
    *width = w;
    *height = h;
    std::string pixels = ppm.substr(size_t(consumed) + 1);
    return pixels.size() == size_t(w) * size_t(h) * 3 ? pixels : std::string();
}

inline uint32_t crc32Of(const std::string& bytes) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

inline std::string be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

inline std::string pngChunk(const std::string& kind, const std::string& data) {
    return be32(uint32_t(data.size())) + kind + data + be32(crc32Of(kind + data));
}

inline const std::string& pngSignature() {
    static const std::string signature("\x89PNG\r\n\x1a\n", 8);
    return signature;
}

// A PNG that is only a header: enough to be judged on its dimensions.
inline std::string pngHeaderOnly(uint32_t width, uint32_t height) {
    std::string ihdr = be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
    return pngSignature() + pngChunk("IHDR", ihdr) + pngChunk("IEND", "");
}

}  // namespace

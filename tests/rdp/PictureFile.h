// A picture file (PNG, PPM...) read through ImageMagick's convert, as 0xRRGGBB words row by row.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace rdptest {

// Empty without convert, or when the picture is not width x height.
inline std::vector<uint32_t> pictureFile(const std::string& path, int width, int height) {
    std::vector<uint32_t> pixels;
    std::string bytes;
    if (FILE* pipe = popen(("convert '" + path + "' -depth 8 rgb:- 2>/dev/null").c_str(), "r")) {
        char buffer[65536];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            bytes.append(buffer, n);
        pclose(pipe);
    }
    if (bytes.size() != size_t(width) * size_t(height) * 3)
        return pixels;
    for (size_t i = 0; i < bytes.size(); i += 3)
        pixels.push_back(uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 |
                         uint8_t(bytes[i + 2]));
    return pixels;
}

}  // namespace rdptest

// What an xrdp session's X screen shows and what a connection's frame buffer holds, as pictures
// of 0xRRGGBB pixels that a test compares: the screen grabbed with xwd as the session's user.
#pragma once

#include "XrdpPeer.h"

#include "connection/RFBFramebuffer.h"
#include "imaging/KBitmap.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace xrdpscreen {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// A binary PPM (P6, maximum 255), comment lines in its header skipped.
inline bool readPPM(const std::string& path, Picture* picture) {
    std::ifstream in(path, std::ios::binary);
    std::vector<int> numbers;
    std::string word;
    if (!(in >> word) || word != "P6")
        return false;
    while (numbers.size() < 3 && in >> word) {
        if (word[0] == '#') {
            std::getline(in, word);
            continue;
        }
        numbers.push_back(std::atoi(word.c_str()));
    }
    if (numbers.size() < 3 || numbers[2] != 255 || numbers[0] <= 0 || numbers[1] <= 0)
        return false;
    picture->width = numbers[0];
    picture->height = numbers[1];
    in.get();
    std::vector<unsigned char> bytes(size_t(picture->width) * size_t(picture->height) * 3);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
        return false;
    picture->pixels.resize(bytes.size() / 3);
    for (size_t i = 0; i < picture->pixels.size(); i++)
        picture->pixels[i] = uint32_t(bytes[3 * i]) << 16 | uint32_t(bytes[3 * i + 1]) << 8 | bytes[3 * i + 2];
    return true;
}

// An X window dump (xwd's format, version 7) of a TrueColor or DirectColor screen: its header
// of big-endian words, the window's name, the colour map, then the rows in the dump's own byte
// order. Channels wider or narrower than 8 bits are scaled to 8.
inline bool readXWD(const std::string& path, Picture* picture) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto word = [&](size_t index) -> uint32_t {
        const unsigned char* p = bytes.data() + 4 * index;
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    };
    if (bytes.size() < 100)
        return false;
    const uint32_t headerSize = word(0);
    const uint32_t format = word(2);
    const uint32_t width = word(4);
    const uint32_t height = word(5);
    const uint32_t byteOrder = word(7);
    const uint32_t bitsPerPixel = word(11);
    const uint32_t bytesPerLine = word(12);
    const uint32_t visualClass = word(13);
    const uint32_t masks[3] = {word(14), word(15), word(16)};
    const uint32_t colours = word(19);
    // A ZPixmap of a TrueColor (4) or DirectColor (5) visual, 16, 24 or 32 bits a pixel.
    if (word(1) != 7 || format != 2 || (visualClass != 4 && visualClass != 5) || width == 0 || height == 0 ||
        width > 16384 || height > 16384 || (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) ||
        bytesPerLine < width * (bitsPerPixel / 8) || headerSize < 100 || colours > 65536)
        return false;
    const size_t start = size_t(headerSize) + size_t(colours) * 12;
    if (bytes.size() < start + size_t(bytesPerLine) * height)
        return false;
    picture->width = int(width);
    picture->height = int(height);
    picture->pixels.assign(size_t(width) * height, 0);
    const uint32_t step = bitsPerPixel / 8;
    for (uint32_t y = 0; y < height; y++) {
        const unsigned char* row = bytes.data() + start + size_t(y) * bytesPerLine;
        for (uint32_t x = 0; x < width; x++) {
            const unsigned char* p = row + size_t(x) * step;
            uint32_t value = 0;
            for (uint32_t i = 0; i < step; i++)
                value |= uint32_t(byteOrder == 0 ? p[i] : p[step - 1 - i]) << (8 * i);
            uint32_t rgb = 0;
            for (const uint32_t mask : masks) {
                uint32_t channel = 0;
                if (mask) {
                    const int shift = __builtin_ctz(mask);
                    channel = ((value & mask) >> shift) * 255 / (mask >> shift);
                }
                rgb = rgb << 8 | channel;
            }
            picture->pixels[size_t(y) * width + x] = rgb;
        }
    }
    return true;
}

// The root window of an X display grabbed with xwd (with the given authority file when not
// empty), through files named from `base`; what went wrong in `why`.
inline bool grabDisplay(const std::string& display, const std::string& authority, const std::string& base,
                        Picture* picture, std::string* why) {
    const std::string command = (authority.empty() ? std::string() : "XAUTHORITY='" + authority + "' ") +
                                "xwd -root -silent -display " + display + " >'" + base + ".xwd' 2>'" + base + ".log'";
    const bool grabbed = std::system(command.c_str()) == 0 && readXWD(base + ".xwd", picture);
    if (!grabbed) {
        std::ifstream log(base + ".log");
        *why = "display " + display + ": " + std::string(std::istreambuf_iterator<char>(log), {});
    }
    std::remove((base + ".xwd").c_str());
    std::remove((base + ".log").c_str());
    return grabbed;
}

// Where picture `part` lies whole inside picture `whole`, its pixels equal within `tolerance`
// a channel: of the places whose sample points all match, the one with the fewest differing
// pixels (with a tolerance, a place a pixel off can match the samples too). The count of
// differing pixels there, or -1 when no place matches.
inline int64_t differingPixelsInside(const Picture& whole, const Picture& part, int tolerance, int* placeX,
                                     int* placeY) {
    auto same = [tolerance](uint32_t a, uint32_t b) {
        for (int shift : {16, 8, 0})
            if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance)
                return false;
        return true;
    };
    if (part.width <= 0 || part.height <= 0 || part.width > whole.width || part.height > whole.height)
        return -1;
    std::vector<std::pair<int, int>> samples;
    for (int i = 0; i < 64; i++)
        samples.emplace_back((i * 97) % part.width, (i * 61) % part.height);
    int64_t fewest = -1;
    for (int oy = 0; oy + part.height <= whole.height; oy++) {
        for (int ox = 0; ox + part.width <= whole.width; ox++) {
            bool match = true;
            for (const auto& s : samples)
                if (!same(whole.at(ox + s.first, oy + s.second), part.at(s.first, s.second))) {
                    match = false;
                    break;
                }
            if (!match)
                continue;
            int64_t differing = 0;
            for (int y = 0; y < part.height; y++)
                for (int x = 0; x < part.width; x++)
                    if (!same(whole.at(ox + x, oy + y), part.at(x, y)))
                        differing++;
            if (fewest < 0 || differing < fewest) {
                fewest = differing;
                *placeX = ox;
                *placeY = oy;
            }
            if (differing == 0)
                return 0;
        }
    }
    return fewest;
}

// A picture as a binary PPM, for looking at a failure.
inline void writePPM(const Picture& picture, const std::string& path) {
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << picture.width << " " << picture.height << "\n255\n";
    for (uint32_t p : picture.pixels) {
        const char rgb[3] = {char(p >> 16), char(p >> 8), char(p)};
        file.write(rgb, 3);
    }
}

// The X display of the session xrdp runs for the peer's user: the latest in the session log
// (xrdp gives a user's connection the session it already has, resized to the new size).
inline std::string sessionDisplay(const XrdpPeer& peer) {
    std::ifstream log(peer.runDirectory + "/xrdp/patterns/sessions.log");
    std::string line;
    std::string display;
    while (std::getline(log, line)) {
        std::istringstream fields(line);
        std::string time, word, name;
        if (fields >> time >> word >> name && word == "session")
            display = name;
    }
    return display;
}

// The session's X screen, grabbed with xwd as the session's user and turned into a PPM; what
// went wrong in `why`.
inline bool grabSessionScreen(const XrdpPeer& peer, Picture* picture, std::string* why) {
    const std::string display = sessionDisplay(peer);
    const struct passwd* account = getpwnam(peer.value("PEER_USER").c_str());
    if (display.empty() || !account) {
        *why = "no session yet";
        return false;
    }
    const std::string base = peer.runDirectory + "/depth-grab-" + std::to_string(getpid());
    const std::string command = "XAUTHORITY='" + std::string(account->pw_dir) +
                                "/.Xauthority' xwd -root -silent -display " + display + " 2>'" + base +
                                ".log' | convert xwd:- ppm:'" + base + ".ppm' 2>>'" + base + ".log'";
    const bool grabbed = std::system(command.c_str()) == 0 && readPPM(base + ".ppm", picture);
    if (!grabbed) {
        std::ifstream log(base + ".log");
        *why = "display " + display + ": " + std::string(std::istreambuf_iterator<char>(log), {});
    }
    std::remove((base + ".ppm").c_str());
    std::remove((base + ".log").c_str());
    return grabbed;
}

// The frame buffer's picture as 0xRRGGBB, read under its mutex.
inline bool readFrameBuffer(RFBFramebuffer* frameBuffer, Picture* picture) {
    KLocker<KRecursiveMutex> lock(frameBuffer->mutex());
    KBitmap* bitmap = frameBuffer->bitmap();
    if (!bitmap || !bitmap->pixels())
        return false;
    const KIntSize size = bitmap->size();
    picture->width = int(size.width);
    picture->height = int(size.height);
    picture->pixels.assign(size_t(size.width) * size_t(size.height), 0);
    const int32_t format = bitmap->format();
    for (int y = 0; y < picture->height; y++) {
        const uint8_t* row = bitmap->rowPointer(y);
        for (int x = 0; x < picture->width; x++) {
            uint32_t r = 0;
            uint32_t g = 0;
            uint32_t b = 0;
            if (format == KBitmapFormatBGRA32 || format == KBitmapFormatRGBA32) {
                const uint8_t* p = row + 4 * x;
                r = format == KBitmapFormatBGRA32 ? p[2] : p[0];
                g = p[1];
                b = format == KBitmapFormatBGRA32 ? p[0] : p[2];
            } else if (format == KBitmapFormatRGB565 || format == KBitmapFormatRGB555) {
                const uint32_t v = uint32_t(row[2 * x]) | uint32_t(row[2 * x + 1]) << 8;
                const bool is565 = format == KBitmapFormatRGB565;
                r = (v >> (is565 ? 11 : 10) & 0x1F) << 3;
                g = is565 ? (v >> 5 & 0x3F) << 2 : (v >> 5 & 0x1F) << 3;
                b = (v & 0x1F) << 3;
            } else {
                return false;
            }
            picture->pixels[size_t(y) * size_t(picture->width) + size_t(x)] = r << 16 | g << 8 | b;
        }
    }
    return true;
}

}  // namespace xrdpscreen

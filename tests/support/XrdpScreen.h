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

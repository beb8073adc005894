// H.264 test streams made at test time by ffmpeg with libx264, and ffmpeg's own decoding of them
// (single-threaded) as the oracle. Everything lives in a private directory under /tmp, removed
// afterwards; only tiny fixtures are kept in the repository.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace h264test {

struct StreamDirectory {
    StreamDirectory() {
        char pattern[] = "/tmp/velmora-h264-XXXXXX";
        if (mkdtemp(pattern))
            path = pattern;
    }
    ~StreamDirectory() {
        if (!path.empty()) {
            const std::string command = "rm -rf '" + path + "'";
            if (std::system(command.c_str()) != 0)
                std::fprintf(stderr, "could not remove %s\n", path.c_str());
        }
    }
    StreamDirectory(const StreamDirectory&) = delete;
    StreamDirectory& operator=(const StreamDirectory&) = delete;
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

inline bool haveFFmpeg() {
    return std::system("ffmpeg -hide_banner -v error -encoders 2>/dev/null | grep -q libx264") == 0;
}

inline std::string readFile(const std::string& path) {
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

// An Annex B stream of `frames` pictures of ffmpeg's moving test pattern. Every access unit
// starts with a delimiter, so the test can cut the stream into access units. `profile` is
// "baseline" or "main"; main keeps CABAC and drops B pictures (see splitAccessUnits).
inline bool makeStream(const std::string& out, int width, int height, int frames, const std::string& profile,
                       const std::string& extra = "") {
    char command[1024];
    std::snprintf(command, sizeof command,
                  "ffmpeg -hide_banner -v error -y -f lavfi -i testsrc2=size=%dx%d:rate=25 -frames:v %d "
                  "-c:v libx264 -preset ultrafast -tune zerolatency -profile:v %s -pix_fmt yuv420p -threads 1 "
                  "-x264-params aud=1:keyint=30%s -bf 0 -f h264 '%s' </dev/null 2>/dev/null",
                  width, height, frames, profile.c_str(), extra.c_str(), out.c_str());
    return std::system(command) == 0;
}

// ffmpeg's own decoding, single-threaded, as planar 4:2:0 frames one after the other.
inline std::string oracleDecode(const std::string& stream, const std::string& out) {
    const std::string command = "ffmpeg -hide_banner -v error -y -threads 1 -i '" + stream +
                                "' -f rawvideo -pix_fmt yuv420p '" + out + "' </dev/null 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return std::string();
    return readFile(out);
}

struct NalUnit {
    size_t start;   // of the start code
    size_t header;  // of the NAL header byte
    uint8_t type;
};

inline std::vector<NalUnit> nalUnits(const std::string& s) {
    std::vector<NalUnit> units;
    for (size_t p = 0; p + 3 < s.size(); p++) {
        if (s[p] == 0 && s[p + 1] == 0 && s[p + 2] == 1) {
            const size_t start = (p > 0 && s[p - 1] == 0) ? p - 1 : p;
            units.push_back(NalUnit{start, p + 3, uint8_t(uint8_t(s[p + 3]) & 0x1F)});
            p += 2;
        }
    }
    return units;
}

// The stream cut before every access unit delimiter (type 9); the delimiters stay.
inline std::vector<std::string> splitAccessUnits(const std::string& s) {
    std::vector<std::string> units;
    std::vector<size_t> cuts;
    for (const NalUnit& u : nalUnits(s))
        if (u.type == 9)
            cuts.push_back(u.start);
    if (cuts.empty() || cuts.front() != 0)
        cuts.insert(cuts.begin(), 0);
    for (size_t i = 0; i < cuts.size(); i++) {
        const size_t end = i + 1 < cuts.size() ? cuts[i + 1] : s.size();
        units.push_back(s.substr(cuts[i], end - cuts[i]));
    }
    return units;
}

// The SPS and PPS units of the stream with 4-byte start codes, SPS first.
inline std::string parameterSets(const std::string& s) {
    std::string sets;
    const std::vector<NalUnit> units = nalUnits(s);
    for (uint8_t want : {uint8_t(7), uint8_t(8)}) {
        for (size_t i = 0; i < units.size(); i++) {
            if (units[i].type != want)
                continue;
            const size_t end = i + 1 < units.size() ? units[i + 1].start : s.size();
            sets += std::string("\0\0\0\1", 4) + s.substr(units[i].header, end - units[i].header);
            break;
        }
    }
    return sets;
}

// An access unit's units with `lengthSize`-byte big-endian length prefixes instead of start
// codes; `skipSets` leaves SPS and PPS out (they travel in the configuration record).
inline std::string lengthPrefixed(const std::string& au, int lengthSize, bool skipSets) {
    std::string out;
    const std::vector<NalUnit> units = nalUnits(au);
    for (size_t i = 0; i < units.size(); i++) {
        if (skipSets && (units[i].type == 7 || units[i].type == 8))
            continue;
        size_t end = i + 1 < units.size() ? units[i + 1].start : au.size();
        const size_t n = end - units[i].header;
        for (int b = lengthSize - 1; b >= 0; b--)
            out += char((n >> (8 * b)) & 0xFF);
        out += au.substr(units[i].header, n);
    }
    return out;
}

// The bits of a unit's payload, most significant first, with unsigned Exp-Golomb codes.
struct BitWriter {
    std::vector<int> bits;
    void put(uint32_t v, int n) {
        for (int i = n - 1; i >= 0; i--)
            bits.push_back(int((v >> i) & 1));
    }
    void ue(uint32_t v) {
        const uint64_t x = uint64_t(v) + 1;
        int n = 0;
        while ((x >> n) > 1)
            n++;
        put(0, n);
        for (int i = n; i >= 0; i--)
            bits.push_back(int((x >> i) & 1));
    }
    // The bits as bytes, ended by the stop bit and the zeros that align it.
    std::string bytes() const {
        std::vector<int> b = bits;
        b.push_back(1);
        while (b.size() % 8)
            b.push_back(0);
        std::string out;
        for (size_t i = 0; i < b.size(); i += 8) {
            int byte = 0;
            for (size_t j = 0; j < 8; j++)
                byte = byte << 1 | b[i + j];
            out += char(byte);
        }
        return out;
    }
};

// A payload with the emulation prevention bytes a unit carries: a 3 after two zeros that a byte
// of 3 or less follows.
inline std::string withEmulationPrevention(const std::string& payload) {
    std::string out;
    int zeros = 0;
    for (char c : payload) {
        if (zeros >= 2 && uint8_t(c) <= 3) {
            out += char(3);
            zeros = 0;
        }
        out += c;
        zeros = c == 0 ? zeros + 1 : 0;
    }
    return out;
}

}  // namespace h264test

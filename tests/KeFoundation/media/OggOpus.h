// The Ogg Opus file form (RFC 7845), written and read by the tests so that the outside Opus
// tools can decode our packets and we theirs. One packet per page.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

inline uint32_t oggCRC(const uint8_t* data, size_t length) {
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; k++)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : (r << 1);
            table[i] = r;
        }
        ready = true;
    }
    uint32_t crc = 0;
    for (size_t i = 0; i < length; i++)
        crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xff];
    return crc;
}

inline void putLE(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; i++)
        out += char((value >> (8 * i)) & 0xff);
}

inline void oggPage(std::string& out, const std::string& packet, uint8_t headerType, uint64_t granule,
                    uint32_t sequence) {
    std::string page = "OggS";
    page += char(0);
    page += char(headerType);
    putLE(page, granule, 8);
    putLE(page, 0x56656c6d, 4);  // serial
    putLE(page, sequence, 4);
    putLE(page, 0, 4);  // CRC, filled below
    std::string lacing;
    size_t left = packet.size();
    do {
        const size_t piece = left >= 255 ? 255 : left;
        lacing += char(piece);
        left -= piece;
        if (piece < 255)
            break;
    } while (true);
    page += char(lacing.size());
    page += lacing;
    page += packet;
    const uint32_t crc = oggCRC(reinterpret_cast<const uint8_t*>(page.data()), page.size());
    for (int i = 0; i < 4; i++)
        page[22 + size_t(i)] = char((crc >> (8 * i)) & 0xff);
    out += page;
}

// An Ogg Opus file of 20 ms packets at 48 kHz.
inline std::string oggOpusFile(const std::vector<std::string>& packets, int channels, int preSkip) {
    std::string head = "OpusHead";
    head += char(1);
    head += char(channels);
    putLE(head, uint64_t(preSkip), 2);
    putLE(head, 48000, 4);
    putLE(head, 0, 2);
    head += char(0);
    std::string tags = "OpusTags";
    const std::string vendor = "velmora tests";
    putLE(tags, vendor.size(), 4);
    tags += vendor;
    putLE(tags, 0, 4);
    std::string out;
    uint32_t sequence = 0;
    oggPage(out, head, 0x02, 0, sequence++);
    oggPage(out, tags, 0x00, 0, sequence++);
    uint64_t granule = 0;
    for (size_t i = 0; i < packets.size(); i++) {
        granule += 960;
        oggPage(out, packets[i], i + 1 == packets.size() ? 0x04 : 0x00, granule, sequence++);
    }
    return out;
}

// The audio packets of an Ogg Opus file (head and tags left out), with its pre-skip.
inline std::vector<std::string> oggOpusPackets(const std::string& file, int* preSkip) {
    std::vector<std::string> packets;
    std::string current;
    size_t at = 0;
    while (at + 27 <= file.size() && file.compare(at, 4, "OggS") == 0) {
        const size_t segments = uint8_t(file[at + 26]);
        size_t data = at + 27 + segments;
        for (size_t s = 0; s < segments && data <= file.size(); s++) {
            const size_t piece = uint8_t(file[at + 27 + s]);
            current.append(file, data, piece);
            data += piece;
            if (piece < 255) {
                packets.push_back(current);
                current.clear();
            }
        }
        at = data;
    }
    if (!packets.empty() && packets[0].compare(0, 8, "OpusHead") == 0 && packets[0].size() >= 12 && preSkip)
        *preSkip = uint8_t(packets[0][10]) | (uint8_t(packets[0][11]) << 8);
    if (packets.size() >= 2)
        packets.erase(packets.begin(), packets.begin() + 2);
    return packets;
}

}  // namespace

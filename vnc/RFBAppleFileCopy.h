// The records of Apple's file copy: the payloads of the file-copy commands that travel in
// Apple_FileCopy and Apple_ServerFileCopy (message 34), laid out and read back. All integers
// are big-endian, text is UTF-8. A record read from the server is checked against its payload
// before any field is used: a name, link target, path or chunk that runs past the payload, or a
// missing terminator, is KResultRFBInvalidServerData and nothing of the record is taken.
#pragma once

#include "core/KResult.h"

#include <cstdint>
#include <string>

class KMutableData;

// A date of the records: seconds since 1904-01-01 00:00:00 UTC (48 bits on the wire); absent
// when all eight bytes are zero.
struct RFBAppleFileDate {
    bool present = false;
    uint64_t seconds1904 = 0;

    static constexpr uint64_t secondsFrom1904To1970 = 2082844800ull;
    static RFBAppleFileDate fromUnixSeconds(double seconds);
    double unixSeconds() const { return double(seconds1904) - double(secondsFrom1904To1970); }
};

struct RFBAppleFileItem {
    uint8_t type = 1;
    uint8_t finderInfo[16] = {};
    uint8_t extendedFinderInfo[16] = {};
    uint64_t size = 0;
    RFBAppleFileDate creation;
    RFBAppleFileDate contentModification;
    RFBAppleFileDate attributeModification;
    RFBAppleFileDate access;
    RFBAppleFileDate backup;
    uint32_t level = 0;
    uint16_t permissions = 0x01FF;
    uint32_t textEncodingHint = 0;
    std::string name;
    std::string linkTarget;
};

struct RFBAppleFileTotals {
    uint64_t fileSize = 0;
    uint64_t paddedFileSize = 0;
    uint64_t fileCount = 0;
    uint64_t forkCount = 0;
    uint64_t folderCount = 0;
    uint32_t allocSize = 0;
};

class RFBAppleFileCopy {
public:
    enum : uint32_t {
        itemRecordHead = 104,
        totalsRecordLength = 52,
        pathRecordHead = 10,
        dataBlockHead = 4,
        compressedBlockHead = 10,
        endStatusHead = 4,
        progressRecordLength = 8,
        // The chunks in which the client sends a file.
        dataChunkSize = 65536,
    };

    // The fixed Finder information of a symbolic link: type "slnk", creator "rhap", flags 0x8000.
    static const uint8_t* symbolicLinkFinderInfo();

    // ---- Records the client sends; KResultFail (nothing appended) for a text the wire cannot carry.
    static KResult appendPathRecord(KMutableData* out, uint32_t hz0, const std::string& path);
    // fileSize, fileCount and folderCount given; the padded size and the fork count follow.
    static KResult appendTotals(KMutableData* out, uint64_t fileSize, uint64_t fileCount, uint64_t folderCount);
    static KResult appendItem(KMutableData* out, const RFBAppleFileItem& item);
    static KResult appendDataBlock(KMutableData* out, const void* bytes, uint32_t length);

    // ---- Records the server sends.
    static KResult parsePathRecord(const uint8_t* payload, uint64_t length, uint32_t* hz0, uint32_t* hz1,
                                   std::string* path);
    static KResult parseTotals(const uint8_t* payload, uint64_t length, RFBAppleFileTotals* totals);
    static KResult parseItem(const uint8_t* payload, uint64_t length, RFBAppleFileItem* item);
    // `data` points into the payload.
    static KResult parseDataBlock(const uint8_t* payload, uint64_t length, const uint8_t** data, uint32_t* size);
    // The compressed bytes may be fewer than announced only in the sense that the block says so;
    // a block whose compressed size runs past the payload is refused. `sizeMatches` tells
    // whether the payload is exactly the announced size.
    static KResult parseCompressedBlock(const uint8_t* payload, uint64_t length, uint16_t* type,
                                        uint32_t* uncompressedSize, const uint8_t** data, uint32_t* compressedSize,
                                        bool* sizeMatches);
    static KResult parseEndStatus(const uint8_t* payload, uint64_t length, uint16_t* errorCode, std::string* newName);
    static KResult parseProgress(const uint8_t* payload, uint64_t length, double* progress);
};

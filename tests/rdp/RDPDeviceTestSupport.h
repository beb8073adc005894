// Byte builders of the device redirection tests: server PDUs as the documents lay them out, and
// a reader of the client's completions.
#pragma once

#include "RDPDevice.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace rdpdrtest {

struct Bytes {
    std::string data;
    Bytes& u8(uint8_t v) {
        data.push_back(char(v));
        return *this;
    }
    Bytes& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
    Bytes& u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
    Bytes& u64(uint64_t v) { return u32(uint32_t(v)).u32(uint32_t(v >> 32)); }
    Bytes& zero(size_t n) {
        data.append(n, '\0');
        return *this;
    }
    Bytes& raw(const std::string& bytes) {
        data += bytes;
        return *this;
    }
    // ASCII as UTF-16LE, without a NUL.
    Bytes& utf16(const std::string& ascii) {
        for (char c : ascii)
            u16(uint16_t(uint8_t(c)));
        return *this;
    }
};

inline std::string utf16(const std::string& ascii) { return Bytes().utf16(ascii).data; }

inline Bytes ioRequest(uint32_t deviceId, uint32_t fileId, uint32_t completionId, uint32_t major, uint32_t minor = 0) {
    return Bytes()
        .u16(RDPDR_CTYP_CORE)
        .u16(PAKID_CORE_DEVICE_IOREQUEST)
        .u32(deviceId)
        .u32(fileId)
        .u32(completionId)
        .u32(major)
        .u32(minor);
}

enum : uint32_t {
    kFileSupersede = 0,
    kFileOpen = 1,
    kFileCreate = 2,
    kFileOpenIf = 3,
    kFileOverwrite = 4,
    kFileOverwriteIf = 5,
    kDirectoryFile = 0x1,
    kDeleteOnClose = 0x1000,
    kAccessDelete = 0x10000,
    kGenericRead = 0x80000000,
    kGenericWrite = 0x40000000,
};

inline Bytes createBody(const std::string& path, uint32_t disposition, uint32_t options = 0,
                        uint32_t access = kGenericRead | kGenericWrite) {
    const std::string name = utf16(path) + std::string(2, '\0');
    return Bytes().u32(access).u64(0).u32(0).u32(7).u32(disposition).u32(options).u32(uint32_t(name.size())).raw(name);
}

inline Bytes readBody(uint32_t length, uint64_t offset) { return Bytes().u32(length).u64(offset).zero(20); }

inline Bytes writeBody(const std::string& data, uint64_t offset) {
    return Bytes().u32(uint32_t(data.size())).u64(offset).zero(20).raw(data);
}

inline Bytes setInformationBody(uint32_t fsInformationClass, const std::string& buffer) {
    return Bytes().u32(fsInformationClass).u32(uint32_t(buffer.size())).zero(24).raw(buffer);
}

inline std::string renameBuffer(const std::string& newPath, bool replaceIfExists) {
    const std::string name = utf16(newPath) + std::string(2, '\0');
    return Bytes().u8(replaceIfExists ? 1 : 0).u8(0).u32(uint32_t(name.size())).raw(name).data;
}

inline Bytes queryDirectoryBody(uint32_t fsInformationClass, bool initial, const std::string& path) {
    const std::string name = path.empty() ? std::string() : utf16(path) + std::string(2, '\0');
    return Bytes().u32(fsInformationClass).u8(initial ? 1 : 0).u32(uint32_t(name.size())).zero(23).raw(name);
}

// One completion PDU as the client sent it.
struct Completion {
    std::string bytes;
    uint16_t component() const { return u16(0); }
    uint16_t packetId() const { return u16(2); }
    uint32_t deviceId() const { return u32(4); }
    uint32_t completionId() const { return u32(8); }
    uint32_t ioStatus() const { return u32(12); }
    // Response fields, from offset 16 on.
    uint32_t field32(size_t offset) const { return u32(16 + offset); }
    uint8_t field8(size_t offset) const { return 16 + offset < bytes.size() ? uint8_t(bytes[16 + offset]) : 0; }
    std::string fields() const { return bytes.size() > 16 ? bytes.substr(16) : std::string(); }
    uint16_t u16(size_t at) const {
        return at + 2 <= bytes.size() ? uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8) : 0;
    }
    uint32_t u32(size_t at) const {
        return at + 4 <= bytes.size() ? uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16 : 0;
    }
};

}  // namespace rdpdrtest

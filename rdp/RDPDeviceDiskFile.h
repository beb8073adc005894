// One open handle of a redirected drive: a file or a folder beneath the shared root.
//
// Every request path is resolved beneath the root one component at a time, each opened with
// O_NOFOLLOW relative to the folder before it: ".." components and symbolic links (at any
// component, the last included) are refused, so no request reaches a file outside the share.
// The handle keeps the folder that holds it open, and renames and deletes act on the name in
// that folder, never on a path string.
#pragma once

#include "wStream.h"

#include "core/KObject.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

K_CLASS_STATICS(RDPDiskFile);

class RDPDiskFile : public KInherits<KObject, RDPDiskFile_statics::typeNameVal> {
public:
    // Opens `relativePath` (the request's path in UTF-8, backslashes as separators) beneath the
    // root folder `rootFd`. The object comes back even when the open failed, with `error` set.
    static KSmartPtr<RDPDiskFile> fileWithPath(int rootFd, const std::string& rootPath, const std::string& relativePath,
                                               uint32_t id, uint32_t desiredAccess, uint32_t createDisposition,
                                               uint32_t createOptions);

    RDPDiskFile();
    // Closes the handle and performs the delete on close: a file is unlinked, a folder removed
    // only when it is empty.
    ~RDPDiskFile() override;
    RDPDiskFile(const RDPDiskFile&) = delete;
    RDPDiskFile& operator=(const RDPDiskFile&) = delete;

    bool seek(uint64_t offset);
    // In: the buffer's size; out: the bytes read.
    bool read(uint8_t* buffer, uint32_t* length);
    bool write(const uint8_t* data, uint32_t length);
    bool queryInformation(uint32_t fsInformationClass, wStream* output);
    bool setInformation(uint32_t fsInformationClass, uint32_t length, wStream* input);
    bool queryDirectory(uint32_t fsInformationClass, bool initialQuery, const std::string& path, wStream* output);

    // The components of a request path, "." and empty ones left out; false when one is ".."
    // (or holds a NUL), which would leave the share.
    static bool splitPath(const std::string& path, std::vector<std::string>* components);
    // The folder holding the last component, opened beneath the root without following links;
    // -1 with errno set on failure. The root itself (no components) has no parent: -1, errno 0.
    static int openParent(int rootFd, const std::vector<std::string>& components);

    // FILETIME from POSIX seconds.
    static uint64_t fileTime(int64_t seconds) { return uint64_t(seconds) * 10000000ull + 116444736000000000ull; }
    uint32_t attributes(const struct stat& st, bool withDeleteOnClose) const;

    uint32_t id = 0;
    bool isDirectory = false;
    int fd = -1;
    int error = 0;
    DIR* dir = nullptr;
    std::string rootPath;
    std::string fullPath;
    std::string fileName;
    std::string pattern;
    bool hasPattern = false;
    bool deleteOnClose = false;

private:
    int handleFd() const;
    bool rename(wStream* input, uint32_t length);
    bool setBasic(wStream* input);
    void setNames(const std::vector<std::string>& components);

    int m_rootFd = -1;    // borrowed from the device
    int m_parentFd = -1;  // owned; -1 for the root itself
    std::string m_leaf;   // the name in the parent folder
};

#include "VLKeychainKeyFile.h"

#include "core/KData.h"
#include "core/KString.h"
#include "system/KDescriptorIO.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

KSmartPtr<KData> fail(KResult* result, KResult code) {
    if (result)
        *result = code;
    return nullptr;
}

// The whole key and nothing after it.
bool readWholeKey(int descriptor, uint8_t* bytes, size_t length) {
    uint8_t extra;
    return kdescriptor::readExactly(descriptor, bytes, length) && read(descriptor, &extra, 1) == 0;
}

KSmartPtr<KData> readKey(const char* path, KResult* result) {
    const int descriptor = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return fail(result, errno == ELOOP ? KResultNoPermission : KResultFail);
    struct stat info;
    uint8_t key[VLKeychainKeyFile::kKeyLength];
    KResult code = 0;
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))
        code = KResultInvalidArguments;
    else if (info.st_uid != geteuid() || (info.st_mode & 077) != 0)
        code = KResultNoPermission;
    else if (!readWholeKey(descriptor, key, sizeof key))
        code = KResultInsufficientData;
    close(descriptor);
    if (code != 0)
        return fail(result, code);
    if (result)
        *result = 0;
    return KData::dataWithBytes(key, sizeof key);
}

}  // namespace

KSmartPtr<KData> VLKeychainKeyFile::keyAtPath(KString* path, KResult* result) {
    if (!path || path->length() == 0)
        return fail(result, KResultInvalidArguments);
    const std::string file = path->UTF8String();
    struct stat info;
    if (lstat(file.c_str(), &info) == 0)
        return readKey(file.c_str(), result);
    if (errno != ENOENT)
        return fail(result, KResultFail);

    uint8_t key[kKeyLength];
    size_t filled = 0;
    while (filled < sizeof key) {
        const ssize_t n = getrandom(key + filled, sizeof key - filled, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(result, KResultFail);
        filled += size_t(n);
    }
    // Written beside the final name and renamed over it, so that a start that dies half-way
    // leaves no short key behind.
    const std::string temporary = file + ".new";
    unlink(temporary.c_str());
    const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return fail(result, KResultFail);
    const bool written = kdescriptor::writeAll(descriptor, key, sizeof key) && fsync(descriptor) == 0;
    close(descriptor);
    // link() refuses an existing name: a key made meanwhile by another start wins.
    if (!written || link(temporary.c_str(), file.c_str()) != 0) {
        const int reason = errno;
        unlink(temporary.c_str());
        if (written && reason == EEXIST)
            return readKey(file.c_str(), result);
        return fail(result, KResultFail);
    }
    unlink(temporary.c_str());
    if (result)
        *result = 0;
    return KData::dataWithBytes(key, sizeof key);
}

#include "system/KDescriptorIO.h"

#include <unistd.h>

#include <cerrno>

namespace kdescriptor {

bool writeAll(int descriptor, const void* bytes, size_t length) {
    const char* cursor = static_cast<const char*>(bytes);
    while (length > 0) {
        const ssize_t n = write(descriptor, cursor, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        cursor += n;
        length -= size_t(n);
    }
    return true;
}

bool readExactly(int descriptor, void* bytes, size_t length) {
    char* cursor = static_cast<char*>(bytes);
    while (length > 0) {
        const ssize_t n = read(descriptor, cursor, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        cursor += n;
        length -= size_t(n);
    }
    return true;
}

}  // namespace kdescriptor

#include "system/KDescriptorIO.h"

#include <unistd.h>

#include <cerrno>

namespace {

// Moves length bytes through transfer(descriptor, cursor, left), a read or a write: an interrupted
// call is made again, an error or an end stops it.
template <typename Byte, typename Transfer>
bool descriptorTransferAll(int descriptor, Byte* cursor, size_t length, const Transfer& transfer) {
    while (length > 0) {
        const ssize_t n = transfer(descriptor, cursor, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        cursor += n;
        length -= size_t(n);
    }
    return true;
}

}  // namespace

namespace kdescriptor {

bool writeAll(int descriptor, const void* bytes, size_t length) {
    return descriptorTransferAll(descriptor, static_cast<const char*>(bytes), length,
                                 [](int fd, const char* from, size_t n) { return ::write(fd, from, n); });
}

bool readExactly(int descriptor, void* bytes, size_t length) {
    return descriptorTransferAll(descriptor, static_cast<char*>(bytes), length,
                                 [](int fd, char* into, size_t n) { return ::read(fd, into, n); });
}

}  // namespace kdescriptor

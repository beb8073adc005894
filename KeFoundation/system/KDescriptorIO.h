// Whole reads and writes on a file descriptor: short transfers are continued and a signal that
// interrupts one is retried, so a caller sees either all its bytes moved or a failure.
#pragma once

#include <cstddef>

namespace kdescriptor {

// False when a write fails or writes nothing before `length` bytes are out.
bool writeAll(int descriptor, const void* bytes, size_t length);
// False when a read fails or the file ends before `length` bytes were read.
bool readExactly(int descriptor, void* bytes, size_t length);

}  // namespace kdescriptor

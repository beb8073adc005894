/*
 * Wraps descriptor 1 in a file stream and leaves the writing to the base class.
 */
#include "core/KLoggerOutputStdOut.h"

#include "core/KFileHandle.h"
#include "core/KFileOutputStream.h"

KLoggerOutputStdOut::KLoggerOutputStdOut(int32_t outputLevel)
    : KInherits(outputLevel,
                KFileOutputStream::outputStreamWithFileHandle(KFileHandle::fileHandleWithDescriptor(1, false))) {}

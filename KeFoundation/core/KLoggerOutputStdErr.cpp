/*
 * Wraps descriptor 2 in a file stream and leaves the writing to the base class.
 */
#include "core/KLoggerOutputStdErr.h"

#include "core/KFileHandle.h"
#include "core/KFileOutputStream.h"

KLoggerOutputStdErr::KLoggerOutputStdErr(int32_t outputLevel)
    : KInherits(outputLevel,
                KFileOutputStream::outputStreamWithFileHandle(KFileHandle::fileHandleWithDescriptor(2, false))) {}

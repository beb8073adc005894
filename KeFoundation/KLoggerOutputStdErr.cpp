/*
 * Sends log lines to descriptor 2 through a handle that does not close it on release.
 */
#include "KLoggerOutputStdErr.h"

#include "KFileHandle.h"
#include "KFileOutputStream.h"

KLoggerOutputStdErr::KLoggerOutputStdErr(int32_t level)
    : KInherits(level, KFileOutputStream::outputStreamWithFileHandle(KFileHandle::fileHandleWithDescriptor(2, false))) {}

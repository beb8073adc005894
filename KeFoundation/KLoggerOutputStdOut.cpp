/*
 * Sends log lines to descriptor 1 through a handle that does not close it on release.
 */
#include "KLoggerOutputStdOut.h"

#include "KFileHandle.h"
#include "KFileOutputStream.h"

KLoggerOutputStdOut::KLoggerOutputStdOut(int32_t level)
    : KInherits(level, KFileOutputStream::outputStreamWithFileHandle(KFileHandle::fileHandleWithDescriptor(1, false))) {}

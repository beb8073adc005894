/*
 * Creates a system pipe and wraps each of its descriptors in a file handle.
 */
#include "system/KPipe.h"

#include "core/KFileHandle.h"
#include "system/KPipePosix.h"

#include <unistd.h>

KSmartPtr<KPipe> KPipe::pipe() {
    int ends[2];
    if (::pipe(ends) != 0)
        return nullptr;
    KSmartPtr<KFileHandle> reader;
    KSmartPtr<KFileHandle> writer;
    // pipe() puts the read end first and the write end second.
    KFileHandle::openWithDescriptor(ends[0], reader, true);
    KFileHandle::openWithDescriptor(ends[1], writer, true);
    return kNew<KPipePosix>(reader, writer);
}

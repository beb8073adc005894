#include "system/KDLLPosix.h"

#include "core/KString.h"

#include <dlfcn.h>

KResult KDLLPosix::load(KString* path) {
    const char* name = nullptr;
    if (path && path->length() > 0) {
        name = path->UTF8String();
        // Without a UTF-8 form the text names no file; it must not fall back to the program.
        if (!name)
            return KResultFail;
    }
    m_handle = ::dlopen(name, RTLD_LAZY);
    return m_handle ? KResultOK : KResultFail;
}

void* KDLLPosix::symbol(KString* name) {
    // dlsym with no handle would search every library of the process, which is not what a
    // caller of a library that failed to load means.
    if (!name || !m_handle)
        return nullptr;
    const char* text = name->UTF8String();
    return text ? ::dlsym(m_handle, text) : nullptr;
}

KResult KDLLPosix::reservedOperation2() { return KResultOK; }

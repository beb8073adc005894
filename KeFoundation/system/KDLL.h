// An optional shared library opened at run time by name, and its entry points looked up by
// name. A library once opened stays loaded for the life of the process, so entry points stay
// valid after the KDLL object is gone.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

class KString;

K_CLASS_STATICS(KDLL);

class KDLL : public KInherits<KObject, KDLL_statics::typeNameVal> {
public:
    // A slot without behaviour on this platform: KResultNotImplemented.
    virtual KResult reservedOperation1();
    // 0 when the library was opened, -1 otherwise. A null or empty path opens the program
    // itself with the libraries it started with. Binding is lazy and the library's symbols
    // stay local to it. Loading again forgets the first library but leaves it loaded.
    virtual KResult load(KString* path) = 0;
    // The address of the named entry point; null for a null name, a missing entry point, or
    // before a library was loaded.
    virtual void* symbol(KString* name) = 0;
    // A slot without behaviour on this platform: 0.
    virtual KResult reservedOperation2() = 0;

    // A new, empty KDLLPosix.
    static KSmartPtr<KDLL> create();
};

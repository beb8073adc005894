// The dynamic loader's side of KDLL.
#pragma once

#include "system/KDLL.h"

K_CLASS_STATICS(KDLLPosix);

class KDLLPosix : public KInherits<KDLL, KDLLPosix_statics::typeNameVal> {
public:
    KDLLPosix() : m_handle(nullptr) {}

    KResult load(KString* path) override;
    void* symbol(KString* name) override;
    KResult reservedOperation2() override;

private:
    // Never closed: callers keep calling entry points after they let this object go.
    void* m_handle;
};

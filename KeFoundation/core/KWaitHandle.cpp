#include "core/KWaitHandle.h"

#include "core/KWaitHandlePosix.h"

KSmartPtr<KWaitHandle> KWaitHandle::waitHandle() {
    KSmartPtr<KWaitHandle> handle = kNew<KWaitHandlePosix>();
    if (handle->open() != KResultOK)
        return nullptr;
    return handle;
}

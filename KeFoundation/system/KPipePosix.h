// The pipe of this platform: two handles over the ends of one pipe().
#pragma once

#include "core/KFileHandle.h"
#include "system/KPipe.h"

K_CLASS_STATICS(KPipePosix);

class KPipePosix : public KInherits<KPipe, KPipePosix_statics::typeNameVal> {
public:
    KPipePosix(KFileHandle* readHandle, KFileHandle* writeHandle);

    KSmartPtr<KFileHandle> readHandle() override;
    KSmartPtr<KFileHandle> writeHandle() override;

private:
    KSmartPtr<KFileHandle> m_readHandle;
    KSmartPtr<KFileHandle> m_writeHandle;
};

#include "system/KDLL.h"

#include "system/KDLLPosix.h"

KResult KDLL::reservedOperation1() { return KResultNotImplemented; }

KSmartPtr<KDLL> KDLL::create() { return kNew<KDLLPosix>(); }

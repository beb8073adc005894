// The reverse lookup over getnameinfo.
#pragma once

#include "net/KSocketHostResolver.h"

K_CLASS_STATICS(KSocketHostResolverPosix);

// Supplies the blocking lookup alone; the thread, the observers and cancellation stay in the base
// class, whose hostResolverWithAddress creates this type.
class KSocketHostResolverPosix : public KInherits<KSocketHostResolver, KSocketHostResolverPosix_statics::typeNameVal> {
public:
    explicit KSocketHostResolverPosix(KSocketAddress* address)
        : KInherits<KSocketHostResolver, KSocketHostResolverPosix_statics::typeNameVal>(address) {}

    KSmartPtr<KString> resolve(KSocketAddress* address) override;
};

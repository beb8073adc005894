// The scanner that finds computers by DNS-SD over multicast DNS on the local link: it browses
// its service types, resolves each announced instance and reports the computers with one service
// per resolved instance. Only the servers handlers are performed; it browses until stopped.
#pragma once

#include "KNetScanner.h"
#include "core/KArray.h"

K_CLASS_STATICS(KNetScannerBonjour);

class KNetScannerBonjour : public KInherits<KNetScanner, KNetScannerBonjour_statics::typeNameVal> {
public:
    KNetScannerBonjour();

    // The first registered implementation that is available now, else the default one (null when
    // none is registered); here the avahi-core one.
    static KSmartPtr<KNetScannerBonjour> create();

    // Takes effect at the next start; the array is kept, not copied.
    virtual void setServiceTypes(KArray* types);
    KSmartPtr<KArray> serviceTypes() { return m_serviceTypes; }

    // The service kind of a DNS-SD type (one trailing "." ignored); 255 for a type not handled.
    static int32_t serviceKindForType(KString* type);

    // The host-name suffix of the cloud service's computers, for instances announced with "uid".
    static KSmartPtr<KString> cloudHostSuffix();

protected:
    KSmartPtr<KArray> m_serviceTypes;
};

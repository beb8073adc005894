// The cloud machine-list scanner as the actions use it.
#pragma once

#include "core/KObject.h"
#include "core/KString.h"

class KString;

K_CLASS_STATICS(VLNetScannerInet);

class VLNetScannerInet : public KInherits<KObject, VLNetScannerInet_statics::typeNameVal> {
public:
    // The cloud hub page (null: the main page) with the session identifier in its query.
    virtual KSmartPtr<KString> hubURL(KString* pagePath) = 0;
};

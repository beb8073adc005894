// A viewer as the actions controller drives it: one viewer action by its string key.
#pragma once

#include "core/KObject.h"

class KString;

K_CLASS_STATICS(VLViewerWithActions);

class VLViewerWithActions : public KInherits<KObject, VLViewerWithActions_statics::typeNameVal> {
public:
    // The argument is a KString, a KNumber or null; the actions controller passes false.
    virtual void performAction(KString* key, KObject* argument, bool flag) = 0;
};

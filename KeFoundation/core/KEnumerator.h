// The base of every enumerator over a collection: one step at a time, null at the end.
#pragma once

#include "core/KObject.h"

K_CLASS_STATICS(KEnumerator);

class KEnumerator : public KInherits<KObject, KEnumerator_statics::typeNameVal> {
public:
    // The next object, retained; null once there is none (and on every later call).
    virtual KSmartPtr<KObject> nextObject();
};

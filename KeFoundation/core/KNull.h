// The one object that stands for "nothing" inside collections, where a null pointer cannot be
// stored. Compare with isEqual or by pointer.
#pragma once

#include "core/KObject.h"

K_CLASS_STATICS(KNull);

class KNull : public KInherits<KObject, KNull_statics::typeNameVal> {
public:
    // The shared null object of the class factory; null once the factory has terminated.
    static KSmartPtr<KNull> null();

    bool isEqual(KObject* other) override { return other == this; }
    uint64_t hash() override { return 0; }
};

// A loadable module that can create instances of names the class factory's registry does not
// hold. The factory finds it in a module object through queryClass("KClassFactoryLib").
#pragma once

#include "core/KObject.h"

#include <cstdint>

K_CLASS_STATICS(KClassFactoryLib);

class KClassFactoryLib : public KInherits<KObject, KClassFactoryLib_statics::typeNameVal> {
public:
    // Null for an index or implementation number the module does not have.
    virtual KSmartPtr<KObject> createInstanceAtIndex(int32_t index, int32_t implementation) = 0;
    // Negative when the module does not know the name.
    virtual int32_t indexOfName(bool byPointer, const char* name) = 0;
    virtual KSmartPtr<KObject> createInstance(bool byPointer, const char* name, int32_t implementation) = 0;
    // 0 when the module does not know the name.
    virtual int32_t implementationCount(bool byPointer, const char* name) = 0;
};

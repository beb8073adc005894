// The framework's single-instance check, offered through the class factory. On Linux the
// application shell does the real check with its own local socket, so the implementation
// here only answers.
#pragma once

#include "core/KObject.h"

#include <cstdint>

K_CLASS_STATICS(KInstanceChecker);

class KInstanceChecker : public KInherits<KObject, KInstanceChecker_statics::typeNameVal> {
public:
    virtual int32_t check() = 0;
};

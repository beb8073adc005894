// Answers 1 and does nothing: the shell's own socket decides whether another instance runs.
#pragma once

#include "application/KInstanceChecker.h"

K_CLASS_STATICS(KInstanceCheckerLinux);

class KInstanceCheckerLinux : public KInherits<KInstanceChecker, KInstanceCheckerLinux_statics::typeNameVal> {
public:
    int32_t check() override;
};

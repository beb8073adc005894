// Log lines to standard error (descriptor 2), which the output never closes.
#pragma once

#include "core/KLoggerOutputStream.h"

K_CLASS_STATICS(KLoggerOutputStdErr);

class KLoggerOutputStdErr : public KInherits<KLoggerOutputStream, KLoggerOutputStdErr_statics::typeNameVal> {
public:
    explicit KLoggerOutputStdErr(int32_t level);
};

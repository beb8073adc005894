// Log lines to standard output (descriptor 1), which the output never closes.
#pragma once

#include "core/KLoggerOutputStream.h"

K_CLASS_STATICS(KLoggerOutputStdOut);

class KLoggerOutputStdOut : public KInherits<KLoggerOutputStream, KLoggerOutputStdOut_statics::typeNameVal> {
public:
    explicit KLoggerOutputStdOut(int32_t level);
};

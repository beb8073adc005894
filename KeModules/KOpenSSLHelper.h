// What the TLS library's callers share: its queue of errors as one text for the log.
#pragma once

#include "core/KObject.h"

#include <string>

K_CLASS_STATICS(KOpenSSLHelper);

class KOpenSSLHelper : public KInherits<KObject, KOpenSSLHelper_statics::typeNameVal> {
public:
    // The library's queued errors of this thread, oldest first, joined by "; ", and the queue
    // emptied; empty text when there were none.
    static std::string errorText();
};

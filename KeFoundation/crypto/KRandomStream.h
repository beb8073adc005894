// The system's source of cryptographic random bytes as an input stream: salts, IVs, nonces and
// filler bytes are read from it with the ordinary stream operations. `read` may deliver fewer
// bytes than asked; callers use readFully.
#pragma once

#include "core/KInputStream.h"

K_CLASS_STATICS(KRandomStream);

class KRandomStream : public KInherits<KInputStream, KRandomStream_statics::typeNameVal> {
public:
    // A new stream from the class factory's "KRandomStream" implementation, with a descriptor
    // of its own; null when none is registered.
    static KSmartPtr<KRandomStream> defaultStream();
};

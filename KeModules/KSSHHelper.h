// The SSH library's process-wide services: its one start-up, and what the private-key texts a
// user pastes look like.
#pragma once

#include "core/KObject.h"

class KString;

K_CLASS_STATICS(KSSHHelper);

class KSSHHelper : public KInherits<KObject, KSSHHelper_statics::typeNameVal> {
public:
    // Starts the SSH library once for the process; later calls do nothing.
    static void initialiseLibrary();
    // 0 when the text holds, in any letter case, the begin line of a private key the SSH library
    // reads (PKCS #1, SEC 1, PKCS #8 encrypted or not, the OpenSSH format); -1 otherwise and for
    // null. Nothing else of the text is read.
    static int privateKeyType(KString* text);
};

// The dispatcher's answers to a VNC session's questions: which security type and credentials to
// use, which Apple session to join, and whether to take a server certificate that failed
// verification. Each answer wakes the connection thread that waits for it.
#pragma once

#include "core/KObject.h"

#include <cstdint>

class KString;

K_CLASS_STATICS(MVLRemoteConnectionRFB);

class MVLRemoteConnectionRFB : public MObject {
    K_INTERFACE(MVLRemoteConnectionRFB, MObject)
public:
    virtual void setCredentials(int32_t securityType, KString* username, KString* password, bool save) = 0;
    // true: a virtual session of its own; false: the console session.
    virtual void selectSession(bool virtualSession) = 0;
    // The owner's decision on the certificate that the certificate list reported: true takes it
    // for this attempt, false refuses it (as does no answer but cancel).
    virtual void setCertificateDecision(bool accept) = 0;
};

// The connection-information reporter: told how each attempt of a protocol connection ended,
// called once per pass of the session loop, and told when an attempt or session is over. The
// connection base asks the class factory for one under the name "VLConnInfoGS"; the program
// registers none, so the connections' reports go nowhere unless a build adds an implementation.
//
// Threads: called on the connection's own thread (VUNE: also its periodic timer on the main
// thread and `cancel`) with the connection's mutex held; an implementation must not call back
// into the connection.
#pragma once

#include "core/KObject.h"

#include <cstdint>

class KDictionary;
class KString;
class RFBServerSettings;

K_CLASS_STATICS(MVLConnectionInfoReporter);

class MVLConnectionInfoReporter : public MObject {
    K_INTERFACE(MVLConnectionInfoReporter, MObject)
public:
    // How an attempt ended: `event` is null when it connected, else a name such as "LOGIN_FAILED";
    // `code` is 0 for VNC and RDP and the init flags for VUNE; `gatewayInfo` describes the cloud
    // tunnel of the connector (null without one); `detail` may be null.
    virtual void reportEvent(RFBServerSettings* settings, int32_t code, KDictionary* gatewayInfo, KString* event,
                             KString* detail) = 0;
    // Once per pass of the session loop (VUNE: every periodic check).
    virtual void periodicCall() = 0;
    // An attempt or the session ended.
    virtual void sessionFinished() = 0;
};

// The handshake questions of a VNC session and the owner's answers: which security type and
// credentials to use, and which Apple session to join. The four observer lists report, in this
// order: a security type must be chosen (the offered types), the server asks for a session
// choice (the console user's name, whether the console is in use, whether the entry's security
// type is VNC authentication), the server refused the chosen session, and the server asks its
// user to accept the connection. Each answer wakes the connection thread that waits for it.
//
// Threads: the answers may be given from any thread; the lists are fired on the connection's
// own thread under the connection's mutex (VLRemoteConnectionObserverList).
#pragma once

#include "connection/VLRemoteConnectionObserverList.h"
#include "core/KObject.h"

#include <cstdint>

class KArray;
class KString;
class VLRemoteConnection;

typedef VLRemoteConnectionObserverList<VLRemoteConnection*> VLSessionEventObserverList;
// (connection, offered security types).
typedef VLRemoteConnectionObserverList<VLRemoteConnection*, KArray*> VLSecurityTypeObserverList;
// (connection, console user's name, console-only flag, security type is VNC authentication).
typedef VLRemoteConnectionObserverList<VLRemoteConnection*, KString*, bool, bool> VLSessionSelectObserverList;

K_CLASS_STATICS(MVLRemoteConnectionRFB);

class MVLRemoteConnectionRFB : public MObject {
    K_INTERFACE(MVLRemoteConnectionRFB, MObject)
public:
    virtual void setCredentials(int32_t securityType, KString* username, KString* password, bool save) = 0;
    // true: a virtual session of its own; false: the console session.
    virtual void selectSession(bool virtualSession) = 0;

    virtual VLSecurityTypeObserverList& authRequestObservers() = 0;
    virtual VLSessionSelectObserverList& sessionSelectObservers() = 0;
    virtual VLSessionEventObserverList& sessionSelectFailedObservers() = 0;
    virtual VLSessionEventObserverList& waitingForAcceptanceObservers() = 0;
};

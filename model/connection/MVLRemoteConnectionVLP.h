// The questions a VUNE session asks its owner and the owner's answers: which authentication type
// (and which credentials) to use among those the server offers, and which of several remote
// sessions to join. The lists report (connection, offered types as numbers without the session
// token type) and (connection, the session dictionaries, each with its "sessionID").
//
// Threads: the answers may come from any thread, also from inside an observer; the lists are
// fired on the connection's own thread under the connection's mutex.
#pragma once

#include "connection/VLRemoteConnectionObserverList.h"
#include "core/KObject.h"

class KArray;
class KString;
class VLPClientAuthCredentials;
class VLRemoteConnection;

typedef VLRemoteConnectionObserverList<VLRemoteConnection*, KArray*> VLVLPArrayObserverList;

K_CLASS_STATICS(MVLRemoteConnectionVLP);

class MVLRemoteConnectionVLP : public MObject {
    K_INTERFACE(MVLRemoteConnectionVLP, MObject)
public:
    // The password is kept in the entry only when the credentials ask for it.
    virtual void setAuthCredentials(VLPClientAuthCredentials* credentials) = 0;
    // Null joins the server's default session.
    virtual void selectSession(KString* sessionID) = 0;
    virtual void setObserveMode(bool observe) = 0;
    // The server takes wheel deltas in fine units: the viewer then hands over a motion as it came,
    // a touchpad's fraction of a notch too, rather than whole notches.
    virtual bool takesFineWheelDeltas() = 0;

    virtual VLVLPArrayObserverList& authTypeRequestObservers() = 0;
    virtual VLVLPArrayObserverList& sessionSelectRequestObservers() = 0;
};

// Locking the remote screen (the server shows a curtain over its console), as a protocol
// connection that can do it offers it. The observer list reports the server's lock state
// whenever the server tells it.
//
// Threads: the operations may be called from any thread; the list is fired on the connection's
// own thread under the connection's mutex (VLRemoteConnectionObserverList).
#pragma once

#include "connection/VLRemoteConnectionObserverList.h"
#include "core/KObject.h"
#include "core/KResult.h"

class KString;
class VLRemoteConnection;

// (connection, locked).
typedef VLRemoteConnectionObserverList<VLRemoteConnection*, bool> VLScreenLockObserverList;

K_CLASS_STATICS(MVLScreenLocking);

class MVLScreenLocking : public MObject {
    K_INTERFACE(MVLScreenLocking, MObject)
public:
    virtual bool isScreenLockingSupported() = 0;
    virtual bool isScreenLockStateKnown() = 0;
    // The message is shown on the locked screen (null: none). 0 on success.
    virtual KResult setScreenLocked(bool locked, KString* message) = 0;
    virtual bool isScreenLocked() = 0;

    virtual VLScreenLockObserverList& screenLockObservers() = 0;
};

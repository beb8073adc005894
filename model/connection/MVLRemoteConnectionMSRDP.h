// A protocol connection that shows dialogs of its own while it connects (a remote desktop
// component with its own credential or warning windows) tells its owner when one appears or goes
// away, so that the owner's init dialog steps aside meanwhile. No protocol here has such dialogs;
// the interface is what one would offer.
//
// Threads: the list is fired on the connection's own thread under the connection's mutex
// (VLRemoteConnectionObserverList).
#pragma once

#include "connection/VLRemoteConnectionObserverList.h"
#include "core/KObject.h"

class VLRemoteConnection;

// (connection, visible).
typedef VLRemoteConnectionObserverList<VLRemoteConnection*, bool> VLDialogVisibilityObserverList;

K_CLASS_STATICS(MVLRemoteConnectionMSRDP);

class MVLRemoteConnectionMSRDP : public MObject {
    K_INTERFACE(MVLRemoteConnectionMSRDP, MObject)
public:
    virtual VLDialogVisibilityObserverList& dialogVisibilityObservers() = 0;
};

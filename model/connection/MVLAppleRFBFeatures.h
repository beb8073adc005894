// What an Apple VNC server reports beyond the picture, as a VNC connection offers it. The four
// observer lists report, in this order: the server starts a drag (the drag object), the server's
// user closed the connection, the server's display sleeps or wakes, and the server sent the
// console user's name and picture.
//
// Threads: the lists are fired on the connection's own thread under the connection's mutex
// (VLRemoteConnectionObserverList).
#pragma once

#include "connection/VLRemoteConnectionObserverList.h"
#include "core/KObject.h"
#include "core/KResult.h"

#include <string>
#include <vector>

class KArray;
class KBitmap;
class KString;
class VLRemoteConnection;

typedef VLRemoteConnectionObserverList<VLRemoteConnection*> VLAppleEventObserverList;
// (connection, drag object).
typedef VLRemoteConnectionObserverList<VLRemoteConnection*, KObject*> VLAppleDragObserverList;
// (connection, sleeping).
typedef VLRemoteConnectionObserverList<VLRemoteConnection*, bool> VLAppleFlagObserverList;
// (connection, user name, picture).
typedef VLRemoteConnectionObserverList<VLRemoteConnection*, KString*, KBitmap*> VLAppleUserInfoObserverList;

K_CLASS_STATICS(MVLAppleRFBFeatures);

class MVLAppleRFBFeatures : public MObject {
    K_INTERFACE(MVLAppleRFBFeatures, MObject)
public:
    // The drag object itself belongs to the VNC layer above this one: the connection hands it out
    // from its own class (appleDrag) and to the drag observers as a KObject, so the interface has
    // no accessor for it.
    virtual VLAppleDragObserverList& dragEventObservers() = 0;
    virtual VLAppleEventObserverList& localUserClosedObservers() = 0;
    virtual VLAppleFlagObserverList& displaySleepObservers() = 0;
    virtual VLAppleUserInfoObserverList& userInfoObservers() = 0;
    // A drag began in the session's view: when the entry has drag and drop on, the server hears
    // of it and may start a drag of its own. 0 when nothing needed sending or it went out.
    virtual KResult startDragFromServer() = 0;
    // The drag's items dropped onto the server, as Apple scrap data: 0 when the drop went out,
    // -1 when the entry has drag and drop off or the items have no form the server takes.
    virtual KResult dropOnServer() = 0;
    // A drop without data, ending the drag session the server knows of; 0 when drag and drop is
    // off.
    virtual KResult sendEmptyDrop() = 0;
    // Asks the server for the files at `serverPaths` (a drop from the server) and stores them in
    // `localFolder`; nothing when drag and drop is off or the server has no file transfer. 0.
    virtual KResult retrieveFilesFromServer(const std::vector<std::string>& serverPaths,
                                            const std::string& localFolder) = 0;
    // Local files (KString paths) dropped onto the session's view: they become the drop's items
    // (the clipboard model's file URLs) and, when the entry has drag and drop on, the server
    // receives them as a drop and may then ask for the files. 0 when the drop went out.
    virtual KResult dropFilesOnServer(KArray* paths) = 0;
};

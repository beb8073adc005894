// The file-transfer supervisor: the program's list of the transfers that the VNC client's Apple
// file copy runs. Each file-transfer manager posts every state change of its sessions as a
// "VLFTSessionStateNofication" (object: the manager's ID as a number; user info: the update);
// the supervisor keeps one item dictionary per (manager, session) and asks a manager to stop one
// with "VLFTSupervisorWantsToStopSession" (user info: the item). Main thread only.
//
// Item keys: "managerID", "sessionID", "state" (0 starting, 1 calculating the size, 2
// transferring, 3 aborted, 4 finished), "isTransmitter", "revealPath", "name", "serverName",
// "transmissionSize", "bytesSent", "errorCode".
#pragma once

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KObject.h"
#include "core/KString.h"

#include <cstdint>

K_CLASS_STATICS(VLFileTransferSupervisor);

class VLFileTransferSupervisor : public KInherits<KObject, VLFileTransferSupervisor_statics::typeNameVal> {
public:
    VLFileTransferSupervisor();

    // The class factory's shared instance, or null.
    static KSmartPtr<VLFileTransferSupervisor> sharedInstance();

    static const char* const sessionStateNotification;
    static const char* const stopSessionNotification;

    // The live list, in the order the sessions were first reported.
    KSmartPtr<KMutableArray> items() { return m_items; }
    // Merges an update into its item, or appends a new item: true when one was appended. An
    // update of a lower state than the item's is dropped (states never go back).
    bool addOrUpdateSession(KDictionary* update, int64_t managerID);
    // The item's "revealPath", or null (also for an index outside the list).
    KSmartPtr<KString> revealPathAtIndex(int32_t index);

    // Called once at program start.
    virtual void start() {}
    // Shows the transferred item in the desktop's file manager.
    virtual void revealItemAtIndex(int32_t index) = 0;
    // Asks the manager that runs the session to stop it; its aborted state arrives later.
    virtual void stopSessionAtIndex(int32_t index);
    // Removes the aborted and finished items.
    virtual void clearFinishedSessions();
    // Shows the transfer list window, or activates it when it is already visible.
    virtual void showWindow() = 0;

protected:
    bool isValidIndex(int32_t index);

    KSmartPtr<KMutableArray> m_items;
};

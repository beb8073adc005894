// The computers of the signed-in cloud account: the scanner fetches the account's machine list
// once the shared cloud connection is connected and signed in, keeps it current through a
// long-polling update request, hands the machines and the account's user groups to its observers
// (the server list), passes chat traffic of the same channel on, sends the account changes the
// server list makes, maps the connection's state to the cloud status, and builds the addresses of
// the cloud's web pages. Main thread only.
//
// The chat's delegate interface (MVLChatDelegate) belongs to the application layer above this
// one, so the scanner does not implement it: VLChatCloudDelegate (app/chat) answers it with this
// scanner's isConnected, isLoggedIn and sendChatAction and passes its chat traffic on.
#pragma once

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KString.h"
#include "entries/KMulticastDelegate.h"

#include <cstdint>
#include <vector>

class KData;
class VLGSConnection;
class VLGSMessage;
class VLServerInfo;
class VLServerList;

// A cloud request refused because no account is signed in.
inline constexpr KResult kVLCloudNotLoggedIn = KResultCloudNotLoggedIn;

K_CLASS_STATICS(VLNetScannerInet);

class VLNetScannerInet : public KInherits<KObject, VLNetScannerInet_statics::typeNameVal> {
public:
    // On the shared cloud connection (or the one given); the server list is not retained.
    explicit VLNetScannerInet(VLServerList* serverList, VLGSConnection* connection = nullptr);
    ~VLNetScannerInet() override;

    // Requests the machine list when signed in; a second start does nothing.
    virtual void start();
    // Cancels every request and drops the machines.
    virtual void stop();
    // Cancels every request and asks again (observers first get an empty, not loaded list).
    void refresh();

    virtual bool isLoggedIn();
    virtual bool isConnected();
    // The hub information's "is_active"; false without it.
    virtual bool isAccountActive();
    virtual KSmartPtr<KString> activationURL();
    // Queues a chat action; -1 for a null action, else 0.
    virtual int32_t sendChatAction(KDictionary* action);

    // The connection and login state, 0 to 13: 0 connected without a login, 1 wrong login,
    // 2 logged in without the machine list, 3 logged in with it, 4 logging out, 5 connecting while
    // logging in, 6 connecting, 7 upgrade required, 8 server error, 9 SSL error, 10 proxy error,
    // 11 connected in another login state, 12 waiting for the network, 13 asked to confirm.
    virtual int32_t cloudState();
    // States 2, 3, 5 and 12: signed in, signing in, or waiting for the network.
    bool isLoginActive();
    // The translated text of a state; null for 0, 3, 11 and any value outside the table.
    static KSmartPtr<KString> stateDescription(int32_t state);
    // The user's name, else the e-mail address.
    virtual KSmartPtr<KString> accountDisplayName();
    KSmartPtr<KData> userProfileImage();

    // The cloud's pages with the session and the given parameters in their query (a given
    // parameter replaces a listed one of the same name); null without the account data they need.
    virtual KSmartPtr<KString> hubURL(KDictionary* parameters);
    virtual KSmartPtr<KString> loginURL(KDictionary* parameters);
    virtual KSmartPtr<KString> startPageURL(KDictionary* parameters);
    // The page of an action (its path) on one cloud machine.
    virtual KSmartPtr<KString> controlsURL(KString* machineUID, KString* actionPath, KDictionary* parameters);

    // Account changes; 0 when queued, kVLCloudNotLoggedIn when no account is signed in.
    int32_t removeMachines(KArray* machineUIDs);
    int32_t updateUserGroups(KArray* groups);
    int32_t updateMachine(KString* machineUID, KString* name, KArray* groups, KDictionary* info);

    // The machines of the last list, kept current by the updates; null before one.
    KSmartPtr<KMutableArray> machines() { return m_machines; }
    // The index of the first machine of that cloud machine UID, else KNotFound.
    static uint64_t indexOfMachine(KArray* machines, KString* machineUID);
    // One machine record of the cloud as a server info record, with its "update" word.
    static KSmartPtr<VLServerInfo> machineInfoWithRecord(KDictionary* record, KSmartPtr<KString>* update);
    static KSmartPtr<KMutableArray> convertMachines(KArray* records);
    // Applies add, remove and update records to the machines; whether any record asked for a change.
    static bool applyMachineUpdates(KArray* updates, KMutableArray* machines);

    // Told (with this scanner) when the cloud state may have changed.
    KMulticastDelegate<VLNetScannerInet*> stateObservers;
    // Chat messages and unread counts from the cloud (the reply of a chat action may be null).
    KMulticastDelegate<VLNetScannerInet*, KDictionary*> chatObservers;
    // The account's user groups and their cloud time stamp.
    KMulticastDelegate<VLNetScannerInet*, KArray*, int64_t> groupsObservers;
    // Whether the list is loaded, and the machines (VLServerInfo).
    KMulticastDelegate<VLNetScannerInet*, bool, KArray*> machineListObservers;

    // The long poll's reply time-out in seconds (300).
    void setUpdateTimeout(double seconds) { m_updateTimeout = seconds; }

protected:
    // For stand-ins that answer from elsewhere: no connection, nothing requested.
    VLNetScannerInet();

private:
    void connectionStateChanged(VLGSConnection* connection);
    void cancelAll();
    void tellEmptyList();
    void queueRequest(KString* method, KDictionary* body,
                      void (VLNetScannerInet::*completion)(VLGSMessage*, KDictionary*, KResult));
    void sendQueueHead();
    void requestFinished(VLGSMessage* message);
    void queuedReplied(VLGSMessage* message, KDictionary* reply);
    void queuedFailed(VLGSMessage* message, KResult code);
    void finishQueued(VLGSMessage* message, KDictionary* reply, KResult status);
    void reportGroups(KDictionary* reply, bool onlyWhenNewer);
    void didReceiveMachineList(VLGSMessage* message, KDictionary* reply, KResult status);
    void requestMachineListUpdate(bool reset);
    void updateReplied(VLGSMessage* message, KDictionary* reply);
    void updateFailed(VLGSMessage* message, KResult code);
    void didReceiveMachineListUpdate(KDictionary* reply, KResult status);
    void didTimeoutMachineListUpdate();
    void didRemoveMachines(VLGSMessage* message, KDictionary* reply, KResult status);
    void didUpdateUserGroups(VLGSMessage* message, KDictionary* reply, KResult status);
    void didUpdateMachine(VLGSMessage* message, KDictionary* reply, KResult status);
    void didSendChatAction(VLGSMessage* message, KDictionary* reply, KResult status);
    KSmartPtr<KString> pageURL(KString* base, KString* path, KMutableDictionary* listed, KDictionary* extra,
                               const char* logFormat);

    VLServerList* m_serverList = nullptr;
    KSmartPtr<VLGSConnection> m_connection;
    int32_t m_lastConnState = 0;
    bool m_started = false;
    KSmartPtr<VLGSMessage> m_updateRequest;
    double m_updateTimeStamp = 0;
    KSmartPtr<KMutableArray> m_queue;
    std::vector<void (VLNetScannerInet::*)(VLGSMessage*, KDictionary*, KResult)> m_completions;
    int64_t m_lastGroupsUpdate = 0;
    double m_updateTimeout = 300.0;
    KSmartPtr<KMutableArray> m_machines;
};

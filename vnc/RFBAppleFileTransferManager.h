// The file-copy sessions of one connection to an Apple server: starts them when files are sent
// or fetched, routes the server's file-copy commands to them by session ID, tells the transfer
// list what each does through the "VLFTSessionStateNofication" notification, and stops one when
// the transfer list posts "VLFTSupervisorWantsToStopSession" with this manager's ID.
#pragma once

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KResult.h"

#include <cstdint>
#include <string>
#include <vector>

class KData;
class KDictionary;
class KMutableDictionary;
class KNotification;
class RFBNetworkDest;
class RFBAppleFileTransferSession;

K_CLASS_STATICS(RFBAppleFileTransferManager);

class RFBAppleFileTransferManager : public KInherits<KObject, RFBAppleFileTransferManager_statics::typeNameVal> {
public:
    RFBAppleFileTransferManager(RFBNetworkDest* dest, const std::string& serverName);
    ~RFBAppleFileTransferManager() override;
    RFBAppleFileTransferManager(const RFBAppleFileTransferManager&) = delete;
    RFBAppleFileTransferManager& operator=(const RFBAppleFileTransferManager&) = delete;

    void sendFilesToServer(const std::vector<std::string>& localPaths, const std::string& serverFolder);
    void retrieveFilesFromServer(const std::vector<std::string>& serverPaths, const std::string& localFolder);
    // A command for a session that is not in the list is dropped.
    void processFileCopyCommand(uint32_t sessionID, uint16_t command, KData* payload);
    // The writer's output has drained: the first session may send file data.
    void grantSendPermission();
    void cancelAllOperations();

    int64_t managerID() const { return m_managerID; }
    size_t sessionCount();
    KSmartPtr<RFBAppleFileTransferSession> sessionWithID(uint32_t sessionID);
    // Notifications go to the main thread unless this is cleared (tests observe them at once).
    void setPostsOnMainThread(bool onMainThread) { m_postsOnMainThread = onMainThread; }

    // ---- Reports of the sessions.
    void transmitterStarted(uint32_t sessionID);
    void sizeKnown(uint32_t sessionID);
    void progressChanged(uint32_t sessionID);
    void sessionEnded(uint32_t sessionID);
    void sessionFinished(uint32_t sessionID);

    static const char* const stateNotification;
    static const char* const stopNotification;

private:
    KSmartPtr<RFBAppleFileTransferSession> createSession();
    // Out of the list; the caller detaches it. False when it had left the list already.
    bool destroySession(RFBAppleFileTransferSession* session);
    void supervisorWantsToStopSession(KNotification* notification);
    static KSmartPtr<KMutableDictionary> userInfoForSession(RFBAppleFileTransferSession* session, int32_t state);
    void post(KDictionary* userInfo);
    void postCreated(RFBAppleFileTransferSession* session, const std::string& revealPath, bool isTransmitter);
    void postStarted(RFBAppleFileTransferSession* session);
    void postSizeKnown(RFBAppleFileTransferSession* session);
    void postProgress(RFBAppleFileTransferSession* session);
    void postEnded(RFBAppleFileTransferSession* session, uint16_t errorCode);
    void postFinished(RFBAppleFileTransferSession* session);

    KRecursiveMutex m_lock;  // guards the list and the next ID; innermost, after a session's lock
    std::vector<KSmartPtr<RFBAppleFileTransferSession>> m_sessions;
    KSmartPtr<RFBNetworkDest> m_dest;
    std::string m_serverName;
    const int64_t m_managerID;
    uint32_t m_nextSessionID = 0;
    bool m_postsOnMainThread = true;
};

/*
 * Keeps the list of running file copies for one connection and stands between them, the server's
 * commands and the transfer list. Sending or fetching creates one session per path, posts its
 * creation and starts it; from then on the sessions report back by ID, and the matching post
 * method turns the report into a notification. A session leaves the list before or without a
 * second report, so its end is posted once. The list and the next ID are guarded by m_lock, which
 * is not held while a session is started, cancelled or given a command.
 */
#include "RFBAppleFileTransferManager.h"

#include "RFBAppleFileTransferSession.h"
#include "RFBNetworkDest.h"

#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "system/KNotification.h"
#include "system/KNotificationCenter.h"
#include "system/KNotificationEntry.h"

namespace {

const char* const kModule = "AFTManager";

KSmartPtr<KString> text(const char* utf8) { return KString::stringWithUTF8String(utf8); }

// In "/docs/a.txt/" the trailing slash is cut at 11, the last slash before that is at 5, and
// "a.txt" comes out. Both "/" and an empty path give an empty string.
std::string lastComponent(const std::string& path) {
    size_t end = path.size();
    while (end > 1 && path[end - 1] == '/')
        --end;
    const size_t slash = end > 0 ? path.rfind('/', end - 1) : std::string::npos;
    return slash == std::string::npos ? path.substr(0, end) : path.substr(slash + 1, end - slash - 1);
}

}  // namespace

const char* const RFBAppleFileTransferManager::stateNotification = "VLFTSessionStateNofication";
const char* const RFBAppleFileTransferManager::stopNotification = "VLFTSupervisorWantsToStopSession";

// The manager's address doubles as its ID: it goes out as the object of the state notifications
// and comes back in stop requests, which tells the managers of several connections apart.
RFBAppleFileTransferManager::RFBAppleFileTransferManager(RFBNetworkDest* dest, const std::string& serverName)
    : m_dest(dest), m_serverName(serverName), m_managerID(int64_t(reinterpret_cast<intptr_t>(this))) {
    // Registered without a sender, so a stop request meant for another manager arrives here too;
    // supervisorWantsToStopSession sorts them out by ID.
    KNotificationCenter::defaultCenter()->addObserver(
        kNew<KSpecificSelectorMethod<RFBAppleFileTransferManager, KNotification*>>(
            this, &RFBAppleFileTransferManager::supervisorWantsToStopSession)
            .get(),
        text(stopNotification).get(), nullptr);
    logMessage(kModule, this, kLogDebug, "manager created {%p}.", static_cast<void*>(this));
}

RFBAppleFileTransferManager::~RFBAppleFileTransferManager() {
    // Stop requests are shut off first, then the sessions are ended and detached, so that none of
    // them reports to a manager that is being destroyed.
    KNotificationCenter::defaultCenter()->removeObserver(this, nullptr, nullptr);
    cancelAllOperations();
    logMessage(kModule, this, kLogDebug, "manager destroyed {%p}.", static_cast<void*>(this));
}

size_t RFBAppleFileTransferManager::sessionCount() {
    KLocker<KRecursiveMutex> locker(m_lock);
    return m_sessions.size();
}

KSmartPtr<RFBAppleFileTransferSession> RFBAppleFileTransferManager::createSession() {
    KLocker<KRecursiveMutex> locker(m_lock);
    logMessage(kModule, this, kLogDebug, "creating session with ID %d.", int(m_nextSessionID));
    KSmartPtr<RFBAppleFileTransferSession> session =
        kNew<RFBAppleFileTransferSession>(m_nextSessionID++, this, m_dest.get());
    // New sessions go to the back, so the front is the oldest one still running;
    // grantSendPermission relies on that order.
    m_sessions.push_back(session);
    return session;
}

KSmartPtr<RFBAppleFileTransferSession> RFBAppleFileTransferManager::sessionWithID(uint32_t sessionID) {
    KLocker<KRecursiveMutex> locker(m_lock);
    for (const KSmartPtr<RFBAppleFileTransferSession>& session : m_sessions) {
        if (session->sessionID() == sessionID)
            return session;
    }
    logMessage(kModule, this, kLogDebug, "session with ID %d not found!", int(sessionID));
    return nullptr;
}

// The result decides who may report the end: of two callers, only the first still finds the entry.
// Erasing it drops the list's reference, so a caller that goes on using the session must hold its
// own, as sessionEnded and sessionFinished do.
bool RFBAppleFileTransferManager::destroySession(RFBAppleFileTransferSession* session) {
    KLocker<KRecursiveMutex> locker(m_lock);
    for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it) {
        if (it->get() == session) {
            logMessage(kModule, this, kLogDebug, "destroying session with ID %d.", int(session->sessionID()));
            m_sessions.erase(it);
            return true;
        }
    }
    return false;
}

// Builds the part common to the state notifications. The post methods pass 0 for created, 1 for
// started, 2 for size or progress, 3 for ended and 4 for finished, and add their own keys.
KSmartPtr<KMutableDictionary> RFBAppleFileTransferManager::userInfoForSession(RFBAppleFileTransferSession* session,
                                                                              int32_t state) {
    KSmartPtr<KMutableDictionary> info = KMutableDictionary::dictionary();
    info->setObjectForKey(KNumber::numberWithInt(state).get(), text("state").get());
    info->setObjectForKey(KNumber::numberWithLongLong(int64_t(session->sessionID())).get(), text("sessionID").get());
    return info;
}

void RFBAppleFileTransferManager::post(KDictionary* userInfo) {
    KSmartPtr<KNumber> object = KNumber::numberWithLongLong(m_managerID);
    if (m_postsOnMainThread)
        KNotificationCenter::defaultCenter()->postNotificationNameOnMainThread(text(stateNotification).get(),
                                                                               object.get(), userInfo);
    else
        KNotificationCenter::defaultCenter()->postNotificationName(text(stateNotification).get(), object.get(),
                                                                   userInfo);
}

void RFBAppleFileTransferManager::postCreated(RFBAppleFileTransferSession* session, const std::string& revealPath,
                                              bool isTransmitter) {
    KSmartPtr<KMutableDictionary> info = userInfoForSession(session, 0);
    info->setObjectForKey(text(revealPath.c_str()).get(), text("revealPath").get());
    info->setObjectForKey(text(lastComponent(revealPath).c_str()).get(), text("name").get());
    info->setObjectForKey(text(m_serverName.c_str()).get(), text("serverName").get());
    info->setObjectForKey(KNumber::numberWithBool(isTransmitter).get(), text("isTransmitter").get());
    post(info.get());
}

void RFBAppleFileTransferManager::postStarted(RFBAppleFileTransferSession* session) {
    post(userInfoForSession(session, 1).get());
}

// Listeners get the total from this post alone: postProgress sends the same state 2 with just
// bytesSent.
void RFBAppleFileTransferManager::postSizeKnown(RFBAppleFileTransferSession* session) {
    KSmartPtr<KMutableDictionary> info = userInfoForSession(session, 2);
    info->setObjectForKey(KNumber::numberWithUnsignedLongLong(session->transmissionSize()).get(),
                          text("transmissionSize").get());
    info->setObjectForKey(KNumber::numberWithUnsignedLongLong(0).get(), text("bytesSent").get());
    post(info.get());
}

void RFBAppleFileTransferManager::postProgress(RFBAppleFileTransferSession* session) {
    KSmartPtr<KMutableDictionary> info = userInfoForSession(session, 2);
    info->setObjectForKey(KNumber::numberWithUnsignedLongLong(session->bytesSent()).get(), text("bytesSent").get());
    post(info.get());
}

// The code is a parameter, not read from the session, because cancelAllOperations reports 0
// whatever the session holds.
void RFBAppleFileTransferManager::postEnded(RFBAppleFileTransferSession* session, uint16_t errorCode) {
    KSmartPtr<KMutableDictionary> info = userInfoForSession(session, 3);
    info->setObjectForKey(KNumber::numberWithUnsignedInt(errorCode).get(), text("errorCode").get());
    post(info.get());
}

void RFBAppleFileTransferManager::postFinished(RFBAppleFileTransferSession* session) {
    KSmartPtr<KMutableDictionary> info = userInfoForSession(session, 4);
    info->setObjectForKey(KNumber::numberWithUnsignedInt(session->errorCode()).get(), text("errorCode").get());
    // Both are added only when set. A download that kept its name leaves the name empty, and an
    // upload ends without a reveal path; for those the values sent by postCreated still hold.
    const std::string name = session->name(), path = session->revealPath();
    if (!name.empty())
        info->setObjectForKey(text(name.c_str()).get(), text("name").get());
    if (!path.empty())
        info->setObjectForKey(text(path.c_str()).get(), text("revealPath").get());
    post(info.get());
}

void RFBAppleFileTransferManager::sendFilesToServer(const std::vector<std::string>& localPaths,
                                                    const std::string& serverFolder) {
    logMessage(kModule, this, kLogDebug, "sending files to server.");
    for (const std::string& path : localPaths) {
        if (path.empty())
            continue;
        KSmartPtr<RFBAppleFileTransferSession> session = createSession();
        // The creation is posted before the start, since a transmitter runs on a thread of its own
        // and may report at once.
        postCreated(session.get(), path, true);
        session->startAsTransmitter(path, serverFolder);
    }
}

void RFBAppleFileTransferManager::retrieveFilesFromServer(const std::vector<std::string>& serverPaths,
                                                          const std::string& localFolder) {
    logMessage(kModule, this, kLogDebug, "retrieving files from server.");
    for (const std::string& path : serverPaths) {
        // This is where the item is expected to land; when that name is taken, the finish report
        // carries the numbered path instead.
        const std::string revealPath = localFolder + "/" + lastComponent(path);
        KSmartPtr<RFBAppleFileTransferSession> session = createSession();
        postCreated(session.get(), revealPath, false);
        // A receiver that could not start (a refused server path, a local folder that cannot be
        // opened, nothing sent) would never hear from the server and stay listed forever; ending
        // it at once reports it ended and takes it out of the list.
        if (session->startAsReceiver(localFolder, path) != KResultOK)
            session->cancel();
    }
}

void RFBAppleFileTransferManager::processFileCopyCommand(uint32_t sessionID, uint16_t command, KData* payload) {
    // The local reference keeps the session alive while the command runs, as the command may end
    // the session and take it off the list. The manager's lock is free again by then, since the
    // session takes its own.
    KSmartPtr<RFBAppleFileTransferSession> session = sessionWithID(sessionID);
    if (session)
        session->processCommand(command, payload);
}

void RFBAppleFileTransferManager::grantSendPermission() {
    KSmartPtr<RFBAppleFileTransferSession> first;
    {
        KLocker<KRecursiveMutex> locker(m_lock);
        // The oldest session gets the permission, so a transmitter behind it waits in sendFile
        // until those ahead have left the list and the next grant arrives. For a receiver at the
        // front the permission changes nothing.
        if (!m_sessions.empty())
            first = m_sessions.front();
    }
    if (first)
        first->permitSending();
}

void RFBAppleFileTransferManager::cancelAllOperations() {
    logMessage(kModule, this, kLogDebug, "cancelling all operations.");
    std::vector<KSmartPtr<RFBAppleFileTransferSession>> sessions;
    {
        KLocker<KRecursiveMutex> locker(m_lock);
        // The list is emptied in one step under the lock and worked through without it: cancel
        // takes the session's lock, and taking that inside m_lock would reverse the order the
        // sessions' reports use and could deadlock.
        sessions.swap(m_sessions);
    }
    for (const KSmartPtr<RFBAppleFileTransferSession>& session : sessions) {
        // Posted by hand and before the detach: once detached, cancel finds no manager and posts
        // no second end.
        postEnded(session.get(), 0);
        session->detachFromManager();
        session->cancel();
        logMessage(kModule, this, kLogDebug, "destroying session with ID %d.", int(session->sessionID()));
    }
}

void RFBAppleFileTransferManager::transmitterStarted(uint32_t sessionID) {
    if (KSmartPtr<RFBAppleFileTransferSession> session = sessionWithID(sessionID))
        postStarted(session.get());
}

void RFBAppleFileTransferManager::sizeKnown(uint32_t sessionID) {
    if (KSmartPtr<RFBAppleFileTransferSession> session = sessionWithID(sessionID))
        postSizeKnown(session.get());
}

void RFBAppleFileTransferManager::progressChanged(uint32_t sessionID) {
    if (KSmartPtr<RFBAppleFileTransferSession> session = sessionWithID(sessionID))
        postProgress(session.get());
}

// Dropped before the report: of two ends racing (a transmitter's thread and a stop request),
// only the one that takes the session out of the list reports it.
void RFBAppleFileTransferManager::sessionEnded(uint32_t sessionID) {
    KSmartPtr<RFBAppleFileTransferSession> session = sessionWithID(sessionID);
    if (!session || !destroySession(session.get()))
        return;
    postEnded(session.get(), session->errorCode());
    session->detachFromManager();
}

void RFBAppleFileTransferManager::sessionFinished(uint32_t sessionID) {
    KSmartPtr<RFBAppleFileTransferSession> session = sessionWithID(sessionID);
    if (!session || !destroySession(session.get()))
        return;
    postFinished(session.get());
    session->detachFromManager();
}

void RFBAppleFileTransferManager::supervisorWantsToStopSession(KNotification* notification) {
    KDictionary* info = notification ? notification->userInfo() : nullptr;
    if (!info)
        return;
    KSmartPtr<KObject> managerObject = info->objectForKey(text("managerID").get());
    KSmartPtr<KObject> sessionObject = info->objectForKey(text("sessionID").get());
    KNumber* manager = kQueryClass<KNumber>(managerObject.get());
    KNumber* session = kQueryClass<KNumber>(sessionObject.get());
    if (!manager || !session)
        return;
    const int64_t managerID = manager->longLongValue();
    const uint32_t sessionID = session->unsignedIntValue();
    // The IDs are 64-bit addresses: %d would print only their low half.
    logMessage(kModule, this, kLogDebug, "supervisorWantsToStopSession: managerID %lld ( out are %lld ), sessionID %d.",
               (long long)managerID, (long long)m_managerID, int(sessionID));
    // Session IDs start at 0 in each manager, so without this test a request for session 0 of
    // another connection would stop the one here.
    if (managerID != m_managerID)
        return;
    KSmartPtr<RFBAppleFileTransferSession> found = sessionWithID(sessionID);
    if (found) {
        logMessage(kModule, this, kLogInfo, "stopping session with ID %d.", int(sessionID));
        // cancel leads back to sessionEnded, which takes the session off the list and posts its
        // end.
        found->cancel();
    }
}

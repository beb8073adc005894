// One copy of one file, folder or symbolic link (with everything below it) between the client
// and an Apple server, as transmitter (a local item goes to a server folder, sent from a thread
// of its own) or as receiver (a server item comes into a local folder, built on the connection
// thread in a container folder beside the destination and moved to its place at the end).
//
// The receiver never uses a name from the server as a path: every name is one path component
// (not empty, not "." or "..", no "/" and no NUL) created relative to the descriptor of the
// folder it goes into, with O_NOFOLLOW and O_EXCL, so nothing is written outside the container
// and no symbolic link the server made is ever followed. File data beyond the size its item
// announced is refused, so a transfer takes no more disk than the server declared.
#pragma once

#include "RFBAppleFileCopy.h"

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KResult.h"

#include <cstdint>
#include <string>
#include <vector>

class KData;
class KThread;
class KZLibHelper;
class RFBNetworkDest;
class RFBAppleFileTransferManager;

K_CLASS_STATICS(RFBAppleFileTransferSession);

class RFBAppleFileTransferSession : public KInherits<KObject, RFBAppleFileTransferSession_statics::typeNameVal> {
public:
    enum : uint16_t { errorNone = 0, errorFailed = 5, errorAccessDenied = 1000 };

    RFBAppleFileTransferSession(uint32_t sessionID, RFBAppleFileTransferManager* manager, RFBNetworkDest* dest);
    ~RFBAppleFileTransferSession() override;
    RFBAppleFileTransferSession(const RFBAppleFileTransferSession&) = delete;
    RFBAppleFileTransferSession& operator=(const RFBAppleFileTransferSession&) = delete;

    void startAsTransmitter(const std::string& localPath, const std::string& serverFolder);
    KResult startAsReceiver(const std::string& localFolder, const std::string& serverPath);
    // A server command for this session, on the connection thread. A failed command ends the
    // session (Cancel to the server, the ended report, a receiver's partial result removed).
    KResult processCommand(uint16_t command, KData* payload);
    void cancel();
    void detachFromManager();
    void permitSending();
    // Waits for the transmitter thread, if any, to end.
    void join();

    uint32_t sessionID() const { return m_sessionID; }
    bool isTransmitter() const { return m_isTransmitter; }
    uint64_t transmissionSize();
    uint64_t bytesSent();
    uint16_t errorCode();
    std::string name();
    std::string revealPath();

    // One path component that may be created inside a folder.
    static bool isSafeName(const std::string& name);
    // Whether a link made in a folder `depth` levels inside the download's container (0: the
    // downloaded item itself) to `target` stays inside the download: a relative target that
    // climbs no higher than the item's own folder, and climbs only before it names anything.
    static bool isLinkTargetInside(const std::string& target, size_t depth);
    // The permission bits a downloaded item gets from the server's: no set-ID or sticky bit, and
    // none the user's file-creation mask takes away.
    static unsigned maskedPermissions(unsigned serverBits, unsigned creationMask);

private:
    // ---- Transmitter.
    void transmitterMain();
    void countItems(const std::string& path, uint64_t* size, uint64_t* files, uint64_t* folders);
    bool sendItem(const std::string& path, uint32_t level);
    bool sendFile(const std::string& path, const RFBAppleFileItem& item);
    // Sends the item's NewItem; a record that cannot be built ends the session.
    bool announceItem(const RFBAppleFileItem& item);
    bool threadCancelled();
    void failFromTransmitter(uint16_t code);

    // ---- Receiver.
    KResult handleSessionInfo(const uint8_t* p, uint64_t n);
    KResult handleNewItem(const uint8_t* p, uint64_t n);
    KResult writeToCurrentFile(const uint8_t* bytes, uint64_t length);
    KResult handleFileData(const uint8_t* p, uint64_t n);
    KResult handleCompressedFileData(const uint8_t* p, uint64_t n);
    KResult handleSessionEnd();
    KResult handleEndStatus(const uint8_t* p, uint64_t n);
    void closeFolders();
    void removeContainer();
    // Closes the current file (its data complete) or the current folder (its items all made),
    // giving it the server's dates first: set any earlier, the writes would replace them.
    void finishCurrentFile();
    void finishCurrentFolder();

    // The client's commands, each with this session's ID, answering the writer's result;
    // KResultInvalidArguments, with nothing sent, for a record the wire cannot carry.
    KResult sendStartFileSend(const std::string& serverPath);
    KResult sendStartFileReceive(const std::string& serverFolder);
    KResult sendCancel();
    KResult sendSessionInfo(uint64_t fileSize, uint64_t fileCount, uint64_t folderCount);
    KResult sendNewItem(const RFBAppleFileItem& item);
    KResult sendFileData(const uint8_t* bytes, uint32_t length);
    KResult sendSessionEnd();
    KResult send(uint16_t command, KData* payload);
    void reportProgress();
    void reportEnded();
    void reportFinished();

    KRecursiveMutex m_lock;  // guards everything below; taken before the manager's
    const uint32_t m_sessionID;
    RFBAppleFileTransferManager* m_manager;  // not retained; cleared by detachFromManager
    KSmartPtr<RFBNetworkDest> m_dest;
    KSmartPtr<KThread> m_thread;
    bool m_isTransmitter = false;
    std::string m_localPath, m_serverFolder, m_serverPath, m_localFolder;
    std::string m_name, m_revealPath;
    uint64_t m_transmissionSize = 0;
    uint64_t m_bytesSent = 0;
    uint16_t m_errorCode = 0;
    bool m_cancelled = false;
    // Set once the session has finished or ended: a later cancel neither sends nor reports, so
    // the manager never hears of one session's end twice, and later commands are ignored.
    bool m_ended = false;
    bool m_maySend = false;

    // Receiver: the local folder, the container and the folders below it, as descriptors.
    int m_localFolderFd = -1;
    std::string m_containerName;
    std::vector<int> m_folders;                   // [0] the container, back() the current folder
    std::vector<RFBAppleFileItem> m_folderItems;  // the record of each folder of m_folders
    int m_currentFile = -1;
    RFBAppleFileItem m_currentFileItem;
    uint64_t m_currentFileLeft = 0;  // bytes the current item may still take
    KSmartPtr<KZLibHelper> m_zlib;
};

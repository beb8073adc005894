// The cloud file storage over the Dropbox HTTP API v2 calls (list_folder with its cursor and
// long poll, upload, download, delete, create_folder), spoken to Dropbox itself (type 2) or to
// the program's own storage service under the cloud connection's base URL (type 3).
//
// The mirror follows the cloud: everything the cloud lists is brought into the mirror, and
// local writes and removals wait in a queue (kept in ".cloudFileStorageDropboxState.plist") and
// are pushed one at a time; a local file wins over the cloud copy only while its path waits
// there, also over a download that was under way when the local change was made. One call is
// in flight at a time, beside the long poll. A failed call, a reply of 429 or 5xx and a dropped
// connection stop everything and start over after five seconds; the change in flight goes back
// to the front of its queue.
//
// Paths from the server are taken only when they name a place beneath the mirror (no ".",
// "..", empty or absolute components, nothing through a link); a download is written only to
// the path it was asked for, only when the reply names that path and the bytes match the
// content hash the reply gives, and only through a temporary file renamed into place.
//
// Main thread; `state` and `cancelRequests` lock and may be called from anywhere.
#pragma once

#include "cloud/KCloudFileStorage.h"

#include <string>

class KCloudDropboxEntry;
class KDictionary;
class KHTTPJSONMessage;
class KMutableArray;
class KMutableDictionary;
class KSHA;
class KTimer;
class VLGSConnection;

K_CLASS_STATICS(KDropboxLocalState);

// The local changes that still have to reach the cloud.
class KDropboxLocalState : public KInherits<KObject, KDropboxLocalState_statics::typeNameVal> {
public:
    KDropboxLocalState();
    KSmartPtr<KMutableArray> modified;
    KSmartPtr<KMutableArray> deleted;
    KSmartPtr<KString> pendingUpload;
    KSmartPtr<KString> pendingDelete;
};

K_CLASS_STATICS(KCloudDropboxEntry);

// One entry of a listing or of a download's result header.
class KCloudDropboxEntry : public KInherits<KObject, KCloudDropboxEntry_statics::typeNameVal> {
public:
    explicit KCloudDropboxEntry(KDictionary* dictionary);
    bool isDeleted();
    bool isFolder();
    KSmartPtr<KString> pathDisplay();
    KSmartPtr<KString> contentHash();
    KSmartPtr<KString> description() override;

private:
    KSmartPtr<KDictionary> m_dictionary;
};

class KURL;

K_CLASS_STATICS(KCloudFileStorageDropbox);

class KCloudFileStorageDropbox : public KInherits<KCloudFileStorage, KCloudFileStorageDropbox_statics::typeNameVal> {
public:
    KCloudFileStorageDropbox();
    ~KCloudFileStorageDropbox() override;

    bool setType(int32_t type) override;
    int32_t type() override { return m_type; }
    bool isAvailable() override { return true; }
    void setSyncEnabled(bool enabled, KString* token) override;
    bool isSyncEnabled() override { return m_syncEnabled; }
    void setIgnoredNames(KArray* names) override;
    KResult setLocalPath(KString* path) override;
    bool fileExistsAtPath(KString* path) override;
    KResult writeData(KData* data, KString* path) override;
    KSmartPtr<KData> contentsAtPath(KString* path) override;
    KSmartPtr<KArray> contentsOfDirectoryAtPath(KString* path, KSmartPtr<KError>* error) override;
    KResult removeItemAtPath(KString* path) override;
    int32_t state() override;
    void cancelRequests() override;
    void setContextObjects(KObject* first, KObject* second) override;

    // The connection whose state and base URL the storage follows; the shared one by default.
    void setCloudConnection(VLGSConnection* connection);

    // The Dropbox hosts of type 2 ("host" or "host:port"); set before setType.
    static void setDropboxHosts(const std::string& api, const std::string& content, const std::string& notify);

    // Dropbox's OAuth2 sign-in: the web host that signs in ("host" or "host:port") and the
    // application key the sign-in is asked for; set before the addresses are built.
    static void setDropboxSignIn(const std::string& webHost, const std::string& applicationKey);
    // scheme://1/connect?k=<key>&s=&state=oauth2:<state>; null without a state, since the answer
    // could then not be told from one that another program forged.
    static KSmartPtr<KURL> dropboxConnectURL(KString* scheme, KString* state);
    // https://<web host>/oauth2/authorize for a token sent back to db-<key>://velmora, carrying
    // the state that the answer must bring back; null without a state.
    static KSmartPtr<KURL> dropboxAuthorizeURL(KString* state);
    static bool isDropboxRedirectURL(KURL* url);
    // "accessToken" and "errorDescription" of a sign-in answer that is addressed to this program
    // and brings back the state it was asked with; empty for anything else.
    static KSmartPtr<KDictionary> dropboxSignInResult(KURL* url, KString* expectedState);

    // The Dropbox content hash: SHA-256 over the SHA-256 digests of the 4 MiB blocks, in hex.
    KSmartPtr<KString> contentHashOfFile(KString* path);
    static std::string contentHashOfBytes(const void* bytes, uint64_t length);

    // The relative path (no leading "/") of a server path when it names a place beneath the
    // mirror; empty otherwise.
    static std::string relativePathFromServer(const std::string& pathDisplay);

    static constexpr double kRestartDelay = 5.0;
    static constexpr double kLongPollTimeout = 300.0;
    static const char kStateFileName[];

private:
    typedef void (KCloudFileStorageDropbox::*ReplyHandler)(KHTTPJSONMessage*, KObject*, KResult, KResult);

    KSmartPtr<KString> fullPath(KString* relative);
    // True when nothing on the way from the mirror to `relative` is a link or a file.
    bool isSafeLocalPath(const std::string& relative);
    KSmartPtr<KHTTPJSONMessage> message(KString* url, KDictionary* arguments, bool token, int32_t mode,
                                        ReplyHandler handler);
    static KSmartPtr<KDictionary> pathArguments(KString* relative);

    void loadState();
    void saveState();
    void start();
    void startWithCloudConnection();
    void connectionStateChanged(VLGSConnection* connection);
    void restartSync();
    void requestListing();
    void processEntries(KArray* entries, bool last);
    void requestDownload(KString* path, KString* hash);
    void requestUpload(KString* path, bool localChange);
    void requestRemoteDelete(KString* path);
    void requestCreateFolder(KString* path);
    void enqueueMessage(KHTTPJSONMessage* message);
    void nextStep();
    void sendNextMessage();
    void processNextLocalChange();
    void longPoll();
    void markOutOfSync();
    void scheduleRestart();
    void stop();
    // True while a local write or removal of the path waits in the queue or is in flight.
    bool isWaitingLocalChange(KString* path);
    // True when the reply asks to start over (a failure of the transport or the server).
    bool isTransientFailure(KHTTPJSONMessage* message, KResult status);
    bool handleCloudError(KResult status);

    void listingReply(KHTTPJSONMessage* message, KObject* result, KResult status, KResult error);
    void downloadReply(KHTTPJSONMessage* message, KObject* result, KResult status, KResult error);
    void uploadReply(KHTTPJSONMessage* message, KObject* result, KResult status, KResult error);
    void deleteReply(KHTTPJSONMessage* message, KObject* result, KResult status, KResult error);
    void createFolderReply(KHTTPJSONMessage* message, KObject* result, KResult status, KResult error);
    void longPollReply(KHTTPJSONMessage* message, KObject* result, KResult status, KResult error);
    void backoffFired(KTimer* timer);
    void restartFired(KTimer* timer);

    int32_t m_type = KCloudFileStorageTypeLocal;
    KSmartPtr<KString> m_listFolderURL, m_listFolderContinueURL, m_longPollURL, m_uploadURL, m_downloadURL, m_deleteURL,
        m_createFolderURL;
    KSmartPtr<KArray> m_ignoredNames;
    bool m_syncEnabled = false;
    KSmartPtr<KString> m_localPath;
    KSmartPtr<KHTTPJSONMessage> m_currentMessage;
    KSmartPtr<KHTTPJSONMessage> m_longPollMessage;
    bool m_upToDate = false;
    KSmartPtr<KMutableArray> m_pendingMessages;
    KSmartPtr<KString> m_token;
    KSmartPtr<KObject> m_context[2];
    KSmartPtr<KDropboxLocalState> m_localState;
    KSmartPtr<KString> m_cursor;
    KSmartPtr<KMutableDictionary> m_localOnly;
    KSmartPtr<KTimer> m_backoffTimer, m_restartTimer;
    KSmartPtr<VLGSConnection> m_cloudConnection;
    bool m_initialSync = false;
    bool m_observingConnection = false;
    // Path -> expected content hash of the downloads asked for.
    KSmartPtr<KMutableDictionary> m_expectedHashes;
    // Paths this storage deleted in the cloud whose deletion no listing has reported yet: a
    // listing that reports one after the path was written again locally reports the older
    // change, and the newer local file stays.
    KSmartPtr<KMutableArray> m_ownDeletions;
};

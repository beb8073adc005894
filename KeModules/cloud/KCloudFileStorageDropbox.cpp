#include "cloud/KCloudFileStorageDropbox.h"

#include "cloud/KHTTPJSONMessage.h"
#include "cloud/VLGSConnection.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KError.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "core/KURL.h"
#include "crypto/KSHA.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"
#include "system/KFileManager.h"
#include "system/KLocale.h"
#include "system/KTimer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

const char KCloudFileStorageDropbox::kStateFileName[] = ".cloudFileStorageDropboxState.plist";

namespace {

const char kModule[] = "CloudFileStg";
constexpr uint64_t kBlockSize = 4194304;

struct DropboxHosts {
    std::string api = "api.dropboxapi.com";
    std::string content = "content.dropboxapi.com";
    std::string notify = "notify.dropboxapi.com";
};

DropboxHosts& hosts() {
    static DropboxHosts shared;
    return shared;
}

std::mutex& hostsMutex() {
    static std::mutex shared;
    return shared;
}

struct DropboxSignIn {
    std::string webHost = "www.dropbox.com";
    std::string applicationKey = "t7wq3nd0xrz4hsb";
};

// Guarded by hostsMutex.
DropboxSignIn& signIn() {
    static DropboxSignIn shared;
    return shared;
}

DropboxSignIn signInSettings() {
    std::lock_guard<std::mutex> lock(hostsMutex());
    return signIn();
}

std::string escaped(const std::string& value) {
    KSmartPtr<KString> text = KString::stringWithStdString(value, KStringEncodingUTF8);
    KSmartPtr<KString> escapedText = text ? text->stringByAddingPercentEscapes(KStringEncodingUTF8) : nullptr;
    return escapedText ? escapedText->UTF8String() : std::string();
}

// "name=value&..." in the order given, each part percent-escaped.
std::string queryText(const std::vector<std::pair<std::string, std::string>>& items) {
    std::string query;
    for (const auto& item : items) {
        if (!query.empty())
            query += '&';
        query += escaped(item.first) + '=' + escaped(item.second);
    }
    return query;
}

std::string redirectScheme(const DropboxSignIn& settings) { return "db-" + settings.applicationKey; }

KSmartPtr<KString> parameter(KDictionary* parameters, const char* name) {
    return parameters ? parameters->stringForKey(KSTR(name)) : nullptr;
}

std::string utf8(KString* text) { return text ? text->UTF8String() : std::string(); }

KSmartPtr<KString> text(const std::string& value) { return KString::stringWithStdString(value, KStringEncodingUTF8); }

bool isDirectory(KDictionary* attributes) {
    KSmartPtr<KString> type = attributes ? attributes->stringForKey(KSTR(kKFileManagerFileType)) : nullptr;
    return type && utf8(type.get()) == kKFileManagerFileTypeDirectory;
}

// Every occurrence of `path` out of the array.
void removeAll(KMutableArray* array, KString* path) {
    for (uint64_t i = array->count(); i-- > 0;) {
        if (array->objectPointerAtIndex(i)->isEqual(path))
            array->removeObjectAtIndex(i);
    }
}

// A reply saying the path is not there: KResultCloudStorageNotFound in the own dialect, 409 with a
// "not_found" error in the Dropbox one.
bool isNotFound(KHTTPJSONMessage* message, KObject* result, KResult status) {
    if (status == KResultCloudStorageNotFound)
        return true;
    if (message->httpStatusCode() != 409)
        return false;
    KDictionary* reply = kQueryClass<KDictionary>(result);
    KSmartPtr<KString> summary = reply ? reply->stringForKey(KSTR("error_summary")) : nullptr;
    // A download's error comes in the body, not in the result header.
    if (!summary)
        summary = KString::stringWithData(message->data().get(), KStringEncodingUTF8);
    return utf8(summary.get()).find("not_found") != std::string::npos;
}

std::string lowercase(std::string value) {
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return value;
}

}  // namespace

KDropboxLocalState::KDropboxLocalState() : modified(KMutableArray::array()), deleted(KMutableArray::array()) {}

KCloudDropboxEntry::KCloudDropboxEntry(KDictionary* dictionary) : m_dictionary(dictionary) {}

bool KCloudDropboxEntry::isDeleted() {
    return m_dictionary && utf8(m_dictionary->stringForKey(KSTR(".tag")).get()) == "deleted";
}

bool KCloudDropboxEntry::isFolder() {
    return m_dictionary && utf8(m_dictionary->stringForKey(KSTR(".tag")).get()) == "folder";
}

KSmartPtr<KString> KCloudDropboxEntry::pathDisplay() {
    return m_dictionary ? m_dictionary->stringForKey(KSTR("path_display")) : nullptr;
}

KSmartPtr<KString> KCloudDropboxEntry::contentHash() {
    return m_dictionary ? m_dictionary->stringForKey(KSTR("content_hash")) : nullptr;
}

KSmartPtr<KString> KCloudDropboxEntry::description() {
    return m_dictionary ? m_dictionary->description() : KSTR("(null)");
}

KCloudFileStorageDropbox::KCloudFileStorageDropbox()
    : m_ignoredNames(KMutableArray::array()),
      m_pendingMessages(KMutableArray::array()),
      m_localState(kNew<KDropboxLocalState>()),
      m_localOnly(KMutableDictionary::dictionary()),
      m_cloudConnection(VLGSConnection::sharedConnection()),
      m_expectedHashes(KMutableDictionary::dictionary()),
      m_ownDeletions(KMutableArray::array()) {}

KCloudFileStorageDropbox::~KCloudFileStorageDropbox() {
    stop();
    if (m_observingConnection && m_cloudConnection)
        m_cloudConnection->removeStateObserversWithTarget(this);
}

void KCloudFileStorageDropbox::setDropboxHosts(const std::string& api, const std::string& content,
                                               const std::string& notify) {
    std::lock_guard<std::mutex> lock(hostsMutex());
    hosts() = DropboxHosts{api, content, notify};
}

void KCloudFileStorageDropbox::setDropboxSignIn(const std::string& webHost, const std::string& applicationKey) {
    std::lock_guard<std::mutex> lock(hostsMutex());
    signIn() = DropboxSignIn{webHost, applicationKey};
}

// A sign-in starts only with a state, which the answer must bring back (dropboxSignInResult): the
// connect and authorize addresses both carry it, and there is none without it.
KSmartPtr<KURL> KCloudFileStorageDropbox::dropboxConnectURL(KString* scheme, KString* state) {
    if (!scheme || !state || state->length() == 0)
        return nullptr;
    const DropboxSignIn settings = signInSettings();
    const std::string query =
        queryText({{"k", settings.applicationKey}, {"s", ""}, {"state", "oauth2:" + utf8(state)}});
    return KURL::URLWithString(text(utf8(scheme) + "://1/connect?" + query));
}

KSmartPtr<KURL> KCloudFileStorageDropbox::dropboxAuthorizeURL(KString* state) {
    if (!state || state->length() == 0)
        return nullptr;
    const DropboxSignIn settings = signInSettings();
    std::string language = utf8(KLocale::currentLanguageCode().get());
    if (language.empty())
        language = "en";
    const std::string query = queryText({{"response_type", "token"},
                                         {"client_id", settings.applicationKey},
                                         {"redirect_uri", redirectScheme(settings) + "://velmora"},
                                         {"state", utf8(state)},
                                         {"disable_signup", "false"},
                                         {"locale", language}});
    return KURL::URLWithString(text("https://" + settings.webHost + "/oauth2/authorize?" + query));
}

bool KCloudFileStorageDropbox::isDropboxRedirectURL(KURL* url) {
    KSmartPtr<KString> scheme = url ? url->scheme() : nullptr;
    return scheme && utf8(scheme.get()) == redirectScheme(signInSettings());
}

// Any program may open an address of the redirect scheme, so an answer counts only when it
// brings back the state this sign-in was started with: otherwise another program could sign
// the user in to an account of its own choosing.
KSmartPtr<KDictionary> KCloudFileStorageDropbox::dropboxSignInResult(KURL* url, KString* expectedState) {
    KSmartPtr<KMutableDictionary> result = KMutableDictionary::mutableDictionary();
    if (!isDropboxRedirectURL(url) || !expectedState || expectedState->length() == 0)
        return result;
    KSmartPtr<KDictionary> parameters = url->queryParameters();
    KSmartPtr<KString> state = parameter(parameters.get(), "state");
    const std::string expected = utf8(expectedState);
    if (url->host() && utf8(url->host().get()) == "velmora") {
        if (!state || utf8(state.get()) != expected)
            return result;
        if (KSmartPtr<KString> token = parameter(parameters.get(), "access_token"))
            result->setObjectForKey(token, KSTR("accessToken"));
        // The form decoding has already made every '+' a space.
        if (KSmartPtr<KString> error = parameter(parameters.get(), "error_description"))
            result->setObjectForKey(error, KSTR("errorDescription"));
        return result;
    }
    // The state splits at ':' into exactly "oauth2" and the expected value.
    if (!state || expected.find(':') != std::string::npos || utf8(state.get()) != "oauth2:" + expected)
        return result;
    if (KSmartPtr<KString> token = parameter(parameters.get(), "oauth_token_secret"))
        result->setObjectForKey(token, KSTR("accessToken"));
    return result;
}

void KCloudFileStorageDropbox::setCloudConnection(VLGSConnection* connection) {
    if (m_observingConnection && m_cloudConnection) {
        m_cloudConnection->removeStateObserversWithTarget(this);
        m_observingConnection = false;
    }
    m_cloudConnection = connection;
}

bool KCloudFileStorageDropbox::setType(int32_t type) {
    if (type != KCloudFileStorageTypeLocal && type != KCloudFileStorageTypeDropbox &&
        type != KCloudFileStorageTypeCloud)
        return false;
    m_type = type;
    if (type == KCloudFileStorageTypeDropbox) {
        DropboxHosts names;
        {
            std::lock_guard<std::mutex> lock(hostsMutex());
            names = hosts();
        }
        const std::string api = "https://" + names.api + "/2/files/";
        m_listFolderURL = text(api + "list_folder");
        m_listFolderContinueURL = text(api + "list_folder/continue");
        m_longPollURL = text("https://" + names.notify + "/2/files/list_folder/longpoll");
        m_uploadURL = text("https://" + names.content + "/2/files/upload");
        m_downloadURL = text("https://" + names.content + "/2/files/download");
        m_deleteURL = text(api + "delete");
        m_createFolderURL = text(api + "create_folder");
    }
    return true;
}

void KCloudFileStorageDropbox::setIgnoredNames(KArray* names) {
    m_ignoredNames = names ? KSmartPtr<KArray>(names) : KSmartPtr<KArray>(KMutableArray::array());
}

void KCloudFileStorageDropbox::setContextObjects(KObject* first, KObject* second) {
    m_context[0] = first;
    m_context[1] = second;
}

KSmartPtr<KString> KCloudFileStorageDropbox::fullPath(KString* relative) {
    return m_localPath->stringByAppendingPathComponent(relative);
}

std::string KCloudFileStorageDropbox::relativePathFromServer(const std::string& pathDisplay) {
    if (pathDisplay.empty() || pathDisplay[0] != '/' || pathDisplay.size() > 4096)
        return {};
    std::string relative = pathDisplay.substr(1);
    if (relative.empty())
        return {};
    size_t begin = 0;
    while (begin <= relative.size()) {
        size_t end = relative.find('/', begin);
        if (end == std::string::npos)
            end = relative.size();
        const std::string component = relative.substr(begin, end - begin);
        if (component.empty() || component == "." || component == ".." || component.find('\\') != std::string::npos ||
            component.find('\0') != std::string::npos)
            return {};
        begin = end + 1;
    }
    return relative;
}

bool KCloudFileStorageDropbox::isSafeLocalPath(const std::string& relative) {
    if (!m_localPath || relativePathFromServer("/" + relative) != relative)
        return false;
    std::string path = utf8(m_localPath.get());
    size_t begin = 0;
    while (begin < relative.size()) {
        size_t end = relative.find('/', begin);
        if (end == std::string::npos)
            end = relative.size();
        path += "/" + relative.substr(begin, end - begin);
        struct stat info;
        if (lstat(path.c_str(), &info) == 0) {
            if (S_ISLNK(info.st_mode))
                return false;
            // Only the last component may be something other than a folder.
            if (end < relative.size() && !S_ISDIR(info.st_mode))
                return false;
        }
        begin = end + 1;
    }
    return true;
}

KResult KCloudFileStorageDropbox::setLocalPath(KString* path) {
    if (!path)
        return KResultInvalidArguments;
    m_localPath = path;
    KSmartPtr<KFileManager> files = KFileManager::defaultManager();
    bool folder = false;
    if (files->fileExistsAtPath(path, &folder)) {
        loadState();
        return folder ? KResultOK : KResultFail;
    }
    // A new mirror has nothing of an earlier one to push.
    m_localState = kNew<KDropboxLocalState>();
    KResult result = files->createDirectoryAtPath(path, true, nullptr);
    logMessage(kModule, this, kLogDebug,
               result == KResultOK ? "creating local storage for cloud storage at %K" : "failed to create dir at %K",
               path);
    return result;
}

bool KCloudFileStorageDropbox::fileExistsAtPath(KString* path) {
    bool folder = false;
    return m_localPath && path && KFileManager::defaultManager()->fileExistsAtPath(fullPath(path).get(), &folder);
}

KSmartPtr<KData> KCloudFileStorageDropbox::contentsAtPath(KString* path) {
    if (!m_localPath || !path)
        return nullptr;
    return KFileManager::defaultManager()->contentsAtPath(fullPath(path).get());
}

KSmartPtr<KArray> KCloudFileStorageDropbox::contentsOfDirectoryAtPath(KString* path, KSmartPtr<KError>* error) {
    if (!m_localPath || !path)
        return nullptr;
    return KFileManager::defaultManager()->contentsOfDirectoryAtPath(fullPath(path).get(), error);
}

KResult KCloudFileStorageDropbox::writeData(KData* data, KString* path) {
    if (!m_localPath || !path || !data)
        return KResultInvalidArguments;
    logMessage(kModule, this, kLogDebug, "store data at %K", path);
    KSmartPtr<KString> full = fullPath(path);
    KSmartPtr<KFileManager> files = KFileManager::defaultManager();
    KSmartPtr<KData> existing = files->contentsAtPath(full.get());
    if (existing && existing->isEqual(data)) {
        logMessage(kModule, this, kLogDebug, "The same file, not actually saving");
        return KResultOK;
    }
    KResult result = files->createFileAtPath(full.get(), data);
    if (result != KResultOK) {
        logMessage(kModule, this, kLogDebug, "failed to create file at %K", full.get());
        return result;
    }
    if (m_syncEnabled) {
        removeAll(m_localState->deleted, path);
        if (!m_localState->modified->containsObject(path))
            m_localState->modified->addObject(path);
        saveState();
        nextStep();
    }
    return result;
}

KResult KCloudFileStorageDropbox::removeItemAtPath(KString* path) {
    if (!m_localPath || !path)
        return KResultInvalidArguments;
    logMessage(kModule, this, kLogDebug, "remove item at %K", path);
    KResult result = KFileManager::defaultManager()->removeItemAtPath(fullPath(path).get());
    if (result == KResultOK && m_syncEnabled) {
        if (!m_localState->deleted->containsObject(path))
            m_localState->deleted->addObject(path);
        removeAll(m_localState->modified, path);
        saveState();
        nextStep();
    }
    return result;
}

int32_t KCloudFileStorageDropbox::state() {
    KLocker<KRecursiveMutex> lock(m_lock);
    if (!m_syncEnabled)
        return KCloudFileStorageStateDisabled;
    if (!m_cloudConnection || m_cloudConnection->connState() != VLGSConnectionStateConnected ||
        m_cloudConnection->loginState() != VLGSLoginStateLoggedIn)
        return KCloudFileStorageStateOffline;
    return m_upToDate ? KCloudFileStorageStateSynced : KCloudFileStorageStateSyncing;
}

void KCloudFileStorageDropbox::cancelRequests() {
    KLocker<KRecursiveMutex> lock(m_lock);
    if (m_currentMessage)
        m_currentMessage->cancel();
    if (m_longPollMessage)
        m_longPollMessage->cancel();
}

// ---- Local state.

void KCloudFileStorageDropbox::loadState() {
    m_localState = kNew<KDropboxLocalState>();
    KSmartPtr<KData> bytes = KFileManager::defaultManager()->contentsAtPath(fullPath(KSTR(kStateFileName)).get());
    KSmartPtr<KObject> root = bytes ? KPropertyList::propertyListWithData(bytes.get()) : nullptr;
    KDictionary* saved = kQueryClass<KDictionary>(root.get());
    if (!saved)
        return;
    auto load = [&](const char* name, KMutableArray* into) {
        KSmartPtr<KArray> list = saved->arrayForKey(KSTR(name));
        for (uint64_t i = 0; list && i < list->count(); i++) {
            KSmartPtr<KString> path = list->stringAtIndex(i);
            // A state file is ours, but a path in it still has to stay beneath the mirror; a path
            // queued twice would only be pushed twice.
            if (path && !relativePathFromServer("/" + utf8(path.get())).empty() && !into->containsObject(path))
                into->addObject(path);
        }
    };
    load("modified", m_localState->modified);
    load("deleted", m_localState->deleted);
}

void KCloudFileStorageDropbox::saveState() {
    if (!m_localPath)
        return;
    KSmartPtr<KMutableArray> modified = KMutableArray::array();
    if (m_localState->pendingUpload)
        modified->addObject(m_localState->pendingUpload);
    modified->addObjectsFromArray(m_localState->modified);
    KSmartPtr<KMutableArray> deleted = KMutableArray::array();
    if (m_localState->pendingDelete)
        deleted->addObject(m_localState->pendingDelete);
    deleted->addObjectsFromArray(m_localState->deleted);
    KSmartPtr<KMutableDictionary> saved = KMutableDictionary::dictionary();
    saved->setObjectForKey(modified.get(), KSTR("modified"));
    saved->setObjectForKey(deleted.get(), KSTR("deleted"));
    logMessage("KDropboxLocalState", this, kLogDebug, "Exported state");
    KSmartPtr<KData> bytes = KPropertyListWriter::dataWithPropertyList(saved.get());
    if (bytes)
        KFileManager::defaultManager()->createFileAtPath(fullPath(KSTR(kStateFileName)).get(), bytes.get());
}

// ---- Content hash.

// Each call has hashers of its own, so that a hash can be taken of bytes in memory (a download)
// without the storage at hand.
std::string KCloudFileStorageDropbox::contentHashOfBytes(const void* bytes, uint64_t length) {
    KSmartPtr<KSHA> file = KSHA::sha256();
    KSmartPtr<KSHA> block = KSHA::sha256();
    const auto* at = static_cast<const uint8_t*>(bytes);
    for (uint64_t offset = 0; offset < length; offset += kBlockSize) {
        block->reset();
        block->update(at + offset, std::min(kBlockSize, length - offset));
        KSmartPtr<KData> digest = block->digest();
        file->update(digest->bytes(), digest->length());
    }
    KSmartPtr<KData> digest = file->digest();
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    const auto* d = static_cast<const uint8_t*>(digest->bytes());
    for (uint64_t i = 0; i < digest->length(); i++) {
        hex += kHex[d[i] >> 4];
        hex += kHex[d[i] & 15];
    }
    return hex;
}

KSmartPtr<KString> KCloudFileStorageDropbox::contentHashOfFile(KString* path) {
    KSmartPtr<KData> bytes = contentsAtPath(path);
    return text(bytes ? contentHashOfBytes(bytes->bytes(), bytes->length()) : contentHashOfBytes(nullptr, 0));
}

// ---- Synchronisation.

void KCloudFileStorageDropbox::setSyncEnabled(bool enabled, KString* token) {
    if (enabled) {
        logMessage(kModule, this, kLogDebug, "enabling sync, localpath %K", m_localPath.get());
        if (m_type == KCloudFileStorageTypeCloud && !m_observingConnection && m_cloudConnection) {
            m_cloudConnection->addStateObserver(kSelector(this, &KCloudFileStorageDropbox::connectionStateChanged));
            m_observingConnection = true;
        }
        m_token = token;
        m_syncEnabled = true;
        // A new pass never reuses the cursor of an earlier one.
        m_cursor = nullptr;
        start();
    } else {
        logMessage(kModule, this, kLogDebug, "disabling sync");
        if (m_observingConnection && m_cloudConnection) {
            m_cloudConnection->removeStateObserversWithTarget(this);
            m_observingConnection = false;
        }
        m_syncEnabled = false;
        stop();
    }
    performStateListeners();
}

void KCloudFileStorageDropbox::connectionStateChanged(VLGSConnection*) {
    startWithCloudConnection();
    performStateListeners();
}

void KCloudFileStorageDropbox::start() {
    // Nothing starts while sync is turned off, whichever path asks for it.
    if (!m_syncEnabled)
        return;
    if (m_type == KCloudFileStorageTypeCloud)
        startWithCloudConnection();
    else
        restartSync();
}

void KCloudFileStorageDropbox::startWithCloudConnection() {
    if (!m_syncEnabled || !m_cloudConnection || m_cloudConnection->connState() != VLGSConnectionStateConnected ||
        m_cloudConnection->loginState() != VLGSLoginStateLoggedIn)
        return;
    KSmartPtr<KURL> base = m_cloudConnection->url();
    KSmartPtr<KString> baseText = base ? base->absoluteString() : nullptr;
    if (!baseText)
        return;
    logMessage(kModule, this, kLogDebug, "primary url: %K", baseText.get());
    KSmartPtr<KString> storage = baseText->stringByAppendingPathComponent(KSTR("storage"));
    m_listFolderURL = storage->stringByAppendingPathComponent(KSTR("list_folder"));
    m_listFolderContinueURL = storage->stringByAppendingPathComponent(KSTR("list_folder/continue"));
    m_longPollURL = storage->stringByAppendingPathComponent(KSTR("list_folder/longpoll"));
    m_uploadURL = storage->stringByAppendingPathComponent(KSTR("upload"));
    m_downloadURL = storage->stringByAppendingPathComponent(KSTR("download"));
    m_deleteURL = storage->stringByAppendingPathComponent(KSTR("delete"));
    m_createFolderURL = storage->stringByAppendingPathComponent(KSTR("create_folder"));
    restartSync();
}

void KCloudFileStorageDropbox::restartSync() {
    logMessage(kModule, this, kLogDebug, "restarting sync");
    stop();
    // Without a mirror folder or the cloud's endpoints no call can succeed: a listing would only
    // fail and restart every few seconds.
    if (!m_localPath || !m_listFolderURL)
        return;
    // A new pass has to meet the cloud again before it reads as in step.
    markOutOfSync();
    m_localOnly = KMutableDictionary::dictionary();
    m_initialSync = true;
    m_cursor = nullptr;
    KSmartPtr<KFileManager> files = KFileManager::defaultManager();
    KSmartPtr<KMutableArray> names = files->contentsOfDirectoryAtPath(m_localPath.get());
    for (uint64_t i = 0; names && i < names->count(); i++) {
        KSmartPtr<KString> name = names->stringAtIndex(i);
        // The state file is this storage's own bookkeeping: never a local item to upload, even for
        // a user that did not name it among the ignored names.
        if (!name || (m_ignoredNames && m_ignoredNames->containsObject(name->lastPathComponent().get())) ||
            utf8(name.get()) == kStateFileName)
            continue;
        KSmartPtr<KMutableDictionary> attributes = files->attributesOfItemAtPath(fullPath(name).get());
        if (attributes)
            m_localOnly->setObjectForKey(attributes.get(), name.get());
    }
    requestListing();
}

KSmartPtr<KHTTPJSONMessage> KCloudFileStorageDropbox::message(KString* url, KDictionary* arguments, bool token,
                                                              int32_t mode, ReplyHandler handler) {
    KSmartPtr<KHTTPJSONMessage> made = kNew<KHTTPJSONMessage>(url, arguments, token ? m_token.get() : nullptr, mode);
    made->callbacks.push_back(kSelector(this, handler));
    return made;
}

KSmartPtr<KDictionary> KCloudFileStorageDropbox::pathArguments(KString* relative) {
    KSmartPtr<KMutableDictionary> arguments = KMutableDictionary::dictionary();
    arguments->setObjectForKey(KSTR("/")->stringByAppendingPathComponent(relative).get(), KSTR("path"));
    return arguments;
}

void KCloudFileStorageDropbox::requestListing() {
    KSmartPtr<KMutableDictionary> arguments = KMutableDictionary::dictionary();
    KSmartPtr<KHTTPJSONMessage> call;
    if (!m_cursor) {
        arguments->setObjectForKey(KSTR(""), KSTR("path"));
        arguments->setObjectForKey(KNumber::trueNumber().get(), KSTR("recursive"));
        arguments->setObjectForKey(KNumber::trueNumber().get(), KSTR("include_deleted"));
        call = message(m_listFolderURL, arguments, true, KHTTPJSONMessageCall, &KCloudFileStorageDropbox::listingReply);
    } else {
        arguments->setObjectForKey(m_cursor.get(), KSTR("cursor"));
        call = message(m_listFolderContinueURL, arguments, true, KHTTPJSONMessageCall,
                       &KCloudFileStorageDropbox::listingReply);
    }
    enqueueMessage(call);
}

// A rate limit, a server failure or an answer without an HTTP status says nothing about the
// call itself: taken as a cloud error it would stop the sync for good (or leave it stalled while
// it still reads as in step), so the pass starts over after the restart delay instead.
bool KCloudFileStorageDropbox::isTransientFailure(KHTTPJSONMessage* message, KResult status) {
    const int32_t code = message ? message->httpStatusCode() : 0;
    return code == 429 || code >= 500 || (status == KResultHTTPStatus && code == 0);
}

void KCloudFileStorageDropbox::listingReply(KHTTPJSONMessage* message, KObject* result, KResult status, KResult error) {
    m_currentMessage = nullptr;
    if (error < 0 || isTransientFailure(message, status)) {
        logMessage(kModule, this, kLogDebug, "bad on list folder reply");
        scheduleRestart();
        return;
    }
    if (handleCloudError(status))
        return;
    KDictionary* reply = kQueryClass<KDictionary>(result);
    if (!reply) {
        logMessage(kModule, this, kLogDebug, "bad message");
        scheduleRestart();
        return;
    }
    m_cursor = reply->stringForKey(KSTR("cursor"));
    const bool hasMore = reply->boolForKey(KSTR("has_more"));
    KSmartPtr<KArray> entries = reply->arrayForKey(KSTR("entries"));
    processEntries(entries, !hasMore);
    if (hasMore)
        requestListing();
    nextStep();
}

void KCloudFileStorageDropbox::processEntries(KArray* entries, bool last) {
    KSmartPtr<KFileManager> files = KFileManager::defaultManager();
    for (uint64_t i = 0; entries && i < entries->count(); i++) {
        KDictionary* dictionary = kQueryClass<KDictionary>(entries->objectPointerAtIndex(i));
        if (!dictionary)
            continue;
        KSmartPtr<KCloudDropboxEntry> entry = kNew<KCloudDropboxEntry>(dictionary);
        const std::string display = utf8(entry->pathDisplay().get());
        const std::string relativeText = relativePathFromServer(display);
        if (relativeText.empty() || !isSafeLocalPath(relativeText)) {
            if (!display.empty() && display != "/")
                logMessage(kModule, this, kLogWarn, "path outside the mirror from the server, ignored: %s",
                           display.c_str());
            continue;
        }
        KSmartPtr<KString> relative = text(relativeText);
        KSmartPtr<KString> full = fullPath(relative);
        KSmartPtr<KMutableDictionary> attributes = files->attributesOfItemAtPath(full.get());
        // Only top-level items are in localOnly; a deeper path takes its top folder out.
        KSmartPtr<KString> top = text(relativeText.substr(0, relativeText.find('/')));
        // The cloud deletion of a path this storage deleted itself: what is there now was made
        // here after it, and stays (it waits for its upload or is up already).
        const bool ownDeletion =
            entry->isDeleted() && (m_ownDeletions->containsObject(relative) ||
                                   (m_localState->pendingDelete && m_localState->pendingDelete->isEqual(relative)));
        if (entry->isDeleted())
            removeAll(m_ownDeletions, relative);
        if (ownDeletion && attributes) {
            logMessage(kModule, this, kLogDebug, "deleted in cloud from here, made again since, keeping %K",
                       relative.get());
            m_localOnly->removeObjectForKey(relative.get());
        } else if (entry->isDeleted()) {
            if (attributes) {
                logMessage(kModule, this, kLogDebug, "file or dir exists %K, but deleted in cloud, removing",
                           relative.get());
                files->removeItemAtPath(full.get());
                m_localOnly->removeObjectForKey(relative.get());
                performPathListeners(fileRemovedListeners, relative);
            }
        } else if (entry->isFolder()) {
            if (attributes && !isDirectory(attributes)) {
                logMessage(kModule, this, kLogDebug, "existing file, but dir on cloud %K, removing file & creating dir",
                           relative.get());
                files->removeItemAtPath(full.get());
                files->createDirectoryAtPath(full.get(), true, nullptr);
            } else if (!attributes) {
                logMessage(kModule, this, kLogDebug, "directory on cloud %K, creating", relative.get());
                files->createDirectoryAtPath(full.get(), true, nullptr);
            }
            m_localOnly->removeObjectForKey(relative.get());
            m_localOnly->removeObjectForKey(top.get());
        } else {
            KSmartPtr<KString> hash = entry->contentHash();
            if (attributes && isDirectory(attributes)) {
                logMessage(kModule, this, kLogDebug,
                           "existing dir %K, but file on cloud, removing dir & downloading file", relative.get());
                files->removeItemAtPath(full.get());
                requestDownload(relative, hash);
            } else if (attributes) {
                KSmartPtr<KString> local = contentHashOfFile(relative);
                if (!hash || !local->isEqual(hash.get())) {
                    if (!m_localState->modified->containsObject(relative)) {
                        logMessage(kModule, this, kLogDebug,
                                   "existing file %K, hash does not match, downloading from cloud", relative.get());
                        requestDownload(relative, hash);
                    } else {
                        logMessage(kModule, this, kLogDebug,
                                   "existing file %K, hash does not match, modified locally, will be sync later",
                                   relative.get());
                    }
                }
            } else if (!m_localState->deleted->containsObject(relative)) {
                logMessage(kModule, this, kLogDebug, "file on %K cloud, no local, scheduling download", relative.get());
                requestDownload(relative, hash);
            } else {
                logMessage(kModule, this, kLogDebug, "file on %K cloud, deleted locally, ignoring, will be sync later",
                           relative.get());
            }
            m_localOnly->removeObjectForKey(relative.get());
            m_localOnly->removeObjectForKey(top.get());
        }
    }
    if (last && m_initialSync) {
        logMessage(kModule, this, kLogDebug, "initial sync, checking for new files/folders");
        KSmartPtr<KMutableArray> names = m_localOnly->allKeys();
        for (uint64_t i = 0; names && i < names->count(); i++) {
            KSmartPtr<KString> name = names->stringAtIndex(i);
            KSmartPtr<KDictionary> attributes = m_localOnly->dictionaryForKey(name.get());
            if (isDirectory(attributes)) {
                logMessage(kModule, this, kLogDebug, "creating cloud folder %K", name.get());
                requestCreateFolder(name);
            } else {
                logMessage(kModule, this, kLogDebug, "new local %K", name.get());
                requestUpload(name, false);
            }
        }
        m_localOnly = KMutableDictionary::dictionary();
    }
}

void KCloudFileStorageDropbox::requestDownload(KString* path, KString* hash) {
    if (hash)
        m_expectedHashes->setObjectForKey(hash, path);
    else
        m_expectedHashes->removeObjectForKey(path);
    enqueueMessage(message(m_downloadURL, pathArguments(path), true, KHTTPJSONMessageDownload,
                           &KCloudFileStorageDropbox::downloadReply));
}

void KCloudFileStorageDropbox::requestUpload(KString* path, bool localChange) {
    KSmartPtr<KData> bytes = contentsAtPath(path);
    if (!bytes) {
        logMessage(kModule, this, kLogDebug, "request upload, but file does not exist %K, ignoring", path);
        if (localChange && m_localState->pendingUpload && m_localState->pendingUpload->isEqual(path)) {
            m_localState->pendingUpload = nullptr;
            saveState();
        }
        return;
    }
    KSmartPtr<KDictionary> base = pathArguments(path);
    KSmartPtr<KMutableDictionary> arguments = kQueryClass<KMutableDictionary>(base->mutableCopy().get());
    KSmartPtr<KMutableDictionary> mode = KMutableDictionary::dictionary();
    mode->setObjectForKey(KSTR("overwrite"), KSTR(".tag"));
    arguments->setObjectForKey(mode.get(), KSTR("mode"));
    arguments->setObjectForKey(KNumber::trueNumber().get(), KSTR("mute"));
    logMessage(kModule, this, kLogDebug, "uploading new file %K", path);
    logMessage(kModule, this, kLogDebug, "%K", arguments.get());
    KSmartPtr<KHTTPJSONMessage> call =
        message(m_uploadURL, arguments, true, KHTTPJSONMessageUpload, &KCloudFileStorageDropbox::uploadReply);
    call->setUploadData(bytes);
    call->setLocalChange(localChange);
    enqueueMessage(call);
}

void KCloudFileStorageDropbox::requestRemoteDelete(KString* path) {
    logMessage(kModule, this, kLogDebug, "remote deleting file %K", path);
    KSmartPtr<KHTTPJSONMessage> call =
        message(m_deleteURL, pathArguments(path), true, KHTTPJSONMessageCall, &KCloudFileStorageDropbox::deleteReply);
    call->setLocalChange(true);
    enqueueMessage(call);
}

void KCloudFileStorageDropbox::requestCreateFolder(KString* path) {
    enqueueMessage(message(m_createFolderURL, pathArguments(path), true, KHTTPJSONMessageCall,
                           &KCloudFileStorageDropbox::createFolderReply));
}

bool KCloudFileStorageDropbox::isWaitingLocalChange(KString* path) {
    return m_localState->modified->containsObject(path) || m_localState->deleted->containsObject(path) ||
           (m_localState->pendingUpload && m_localState->pendingUpload->isEqual(path)) ||
           (m_localState->pendingDelete && m_localState->pendingDelete->isEqual(path));
}

void KCloudFileStorageDropbox::downloadReply(KHTTPJSONMessage* message, KObject* result, KResult status,
                                             KResult error) {
    KSmartPtr<KHTTPJSONMessage> held(message);
    m_currentMessage = nullptr;
    if (error != 0 || isTransientFailure(message, status)) {
        logMessage(kModule, this, kLogDebug, "failed to download");
        scheduleRestart();
        return;
    }
    if (isNotFound(message, result, status)) {
        // Gone since it was listed: the next listing says so.
        logMessage(kModule, this, kLogDebug, "file to download is gone, continuing");
        nextStep();
        return;
    }
    if (handleCloudError(status))
        return;
    // The reply must name the file that was asked for; the file goes to the path asked for.
    KSmartPtr<KDictionary> arguments = kQueryClass<KDictionary>(message->arguments());
    const std::string requested = utf8(arguments ? arguments->stringForKey(KSTR("path")).get() : nullptr);
    const std::string relativeText = relativePathFromServer(requested);
    KDictionary* header = kQueryClass<KDictionary>(result);
    KSmartPtr<KCloudDropboxEntry> entry = header ? kNew<KCloudDropboxEntry>(header) : nullptr;
    const std::string named = entry ? utf8(entry->pathDisplay().get()) : std::string();
    if (relativeText.empty() || lowercase(named) != lowercase(requested) || !isSafeLocalPath(relativeText)) {
        logMessage(kModule, this, kLogWarn, "download reply for another path, ignored: %s", named.c_str());
        nextStep();
        return;
    }
    KSmartPtr<KString> relative = text(relativeText);
    if (isWaitingLocalChange(relative)) {
        // Written or removed here while the download was under way: the local change waits in
        // the queue and goes up after this, so the cloud copy must not take its place.
        logMessage(kModule, this, kLogDebug, "downloaded %K, but changed locally since, keeping the local change",
                   relative.get());
        m_expectedHashes->removeObjectForKey(relative.get());
        nextStep();
        return;
    }
    KSmartPtr<KData> bytes = message->data();
    KSmartPtr<KString> expected = entry->contentHash();
    if (!expected)
        expected = m_expectedHashes->stringForKey(relative.get());
    // A body that does not match its content hash was damaged on the way: it never replaces the
    // mirror's copy, and the pass starts over.
    if (expected && utf8(expected.get()) != contentHashOfBytes(bytes->bytes(), bytes->length())) {
        logMessage(kModule, this, kLogWarn, "downloaded %K does not match its content hash", relative.get());
        scheduleRestart();
        return;
    }
    m_expectedHashes->removeObjectForKey(relative.get());
    KSmartPtr<KString> full = fullPath(relative);
    KSmartPtr<KFileManager> files = KFileManager::defaultManager();
    bool folder = false;
    const bool existed = files->fileExistsAtPath(full.get(), &folder);
    // The file's folder need not be in the mirror yet (it may have been removed here since the
    // listing); without it the write would fail and the download be lost.
    files->createDirectoryAtPath(full->stringByDeletingLastPathComponent().get(), true, nullptr);
    // Listeners hear only of a file that is really there.
    if (files->createFileAtPath(full.get(), bytes.get()) != KResultOK) {
        logMessage(kModule, this, kLogWarn, "failed to write downloaded %K", relative.get());
    } else {
        performPathListeners(existed ? fileChangedListeners : fileAddedListeners, relative);
    }
    nextStep();
}

void KCloudFileStorageDropbox::uploadReply(KHTTPJSONMessage* message, KObject*, KResult status, KResult error) {
    KSmartPtr<KHTTPJSONMessage> held(message);
    m_currentMessage = nullptr;
    if (error != 0 || isTransientFailure(message, status)) {
        logMessage(kModule, this, kLogDebug, "failed to upload");
        scheduleRestart();
        return;
    }
    if (handleCloudError(status))
        return;
    if (message->isLocalChange()) {
        m_localState->pendingUpload = nullptr;
        saveState();
    }
    nextStep();
}

void KCloudFileStorageDropbox::deleteReply(KHTTPJSONMessage* message, KObject* result, KResult status, KResult error) {
    KSmartPtr<KHTTPJSONMessage> held(message);
    m_currentMessage = nullptr;
    logMessage(kModule, this, kLogDebug, "got delete reply");
    if (error < 0 || isTransientFailure(message, status)) {
        logMessage(kModule, this, kLogDebug, "failed to delete");
        scheduleRestart();
        return;
    }
    if (isNotFound(message, result, status)) {
        // The file being gone already is what the deletion wanted.
        logMessage(kModule, this, kLogDebug, "file was already removed from server, wtf, continuing");
    } else if (handleCloudError(status)) {
        return;
    }
    if (message->isLocalChange()) {
        if (m_localState->pendingDelete && !m_ownDeletions->containsObject(m_localState->pendingDelete))
            m_ownDeletions->addObject(m_localState->pendingDelete);
        m_localState->pendingDelete = nullptr;
        saveState();
    }
    nextStep();
}

void KCloudFileStorageDropbox::createFolderReply(KHTTPJSONMessage* message, KObject*, KResult status, KResult error) {
    KSmartPtr<KHTTPJSONMessage> held(message);
    m_currentMessage = nullptr;
    if (error < 0 || isTransientFailure(message, status)) {
        logMessage(kModule, this, kLogDebug, "failed to create folder");
        scheduleRestart();
        return;
    }
    if (!handleCloudError(status)) {
        logMessage(kModule, this, kLogDebug, "folder created");
        nextStep();
    }
}

void KCloudFileStorageDropbox::enqueueMessage(KHTTPJSONMessage* message) {
    if (m_currentMessage) {
        m_pendingMessages->addObject(message);
        return;
    }
    m_currentMessage = message;
    message->send();
}

void KCloudFileStorageDropbox::nextStep() {
    if (!m_syncEnabled)
        return;
    if (!m_cursor) {
        // Nothing listed yet: a pass that is already under way goes on by itself.
        if (!m_currentMessage && m_pendingMessages->count() == 0 && !m_restartTimer)
            start();
        return;
    }
    if (!m_currentMessage && m_pendingMessages->count() == 0 && m_localState->deleted->count() == 0 &&
        m_localState->modified->count() == 0) {
        logMessage(kModule, this, kLogDebug, "no pending messages");
        m_initialSync = false;
        saveState();
        longPoll();
        return;
    }
    sendNextMessage();
}

void KCloudFileStorageDropbox::sendNextMessage() {
    if (m_currentMessage)
        return;
    processNextLocalChange();
    if (!m_currentMessage && m_pendingMessages->count() > 0) {
        KSmartPtr<KHTTPJSONMessage> next = m_pendingMessages->objectOfClassAtIndex<KHTTPJSONMessage>(0);
        m_pendingMessages->removeObjectAtIndex(0);
        m_currentMessage = next;
        next->send();
    }
    // An upload skipped because its file had gone leaves nothing in flight: go on at once.
    if (!m_currentMessage && m_pendingMessages->count() == 0 &&
        (m_localState->modified->count() > 0 || m_localState->deleted->count() > 0))
        sendNextMessage();
    else if (!m_currentMessage && m_pendingMessages->count() == 0)
        nextStep();
}

void KCloudFileStorageDropbox::processNextLocalChange() {
    if (m_currentMessage && m_currentMessage->isLocalChange())
        return;
    for (uint64_t i = 0; i < m_pendingMessages->count(); i++) {
        if (m_pendingMessages->objectOfClassAtIndex<KHTTPJSONMessage>(i)->isLocalChange())
            return;
    }
    if (m_localState->pendingUpload || m_localState->pendingDelete)
        return;
    if (m_localState->deleted->count() > 0) {
        m_localState->pendingDelete = m_localState->deleted->stringAtIndex(0);
        m_localState->deleted->removeObjectAtIndex(0);
        requestRemoteDelete(m_localState->pendingDelete);
    } else if (m_localState->modified->count() > 0) {
        m_localState->pendingUpload = m_localState->modified->stringAtIndex(0);
        m_localState->modified->removeObjectAtIndex(0);
        requestUpload(m_localState->pendingUpload, true);
    }
}

void KCloudFileStorageDropbox::longPoll() {
    if (!m_upToDate) {
        m_upToDate = true;
        performStateListeners();
    }
    if (!m_syncEnabled || !m_cursor)
        return;
    KSmartPtr<KMutableDictionary> arguments = KMutableDictionary::dictionary();
    arguments->setObjectForKey(m_cursor.get(), KSTR("cursor"));
    KSmartPtr<KHTTPJSONMessage> call =
        message(m_longPollURL, arguments, false, KHTTPJSONMessageCall, &KCloudFileStorageDropbox::longPollReply);
    call->setTimeout(kLongPollTimeout);
    if (m_longPollMessage)
        m_longPollMessage->cancel();
    m_longPollMessage = call;
    call->send();
}

void KCloudFileStorageDropbox::longPollReply(KHTTPJSONMessage* message, KObject* result, KResult status,
                                             KResult error) {
    KSmartPtr<KHTTPJSONMessage> held(message);
    if (message != m_longPollMessage.get())
        return;
    m_longPollMessage = nullptr;
    if (error < 0 || isTransientFailure(message, status)) {
        markOutOfSync();
        logMessage(kModule, this, kLogDebug, "failed to get list_folder reply");
        scheduleRestart();
        return;
    }
    if (handleCloudError(status))
        return;
    KDictionary* reply = kQueryClass<KDictionary>(result);
    if (!reply)
        return;
    if (reply->boolForKey(KSTR("changes"))) {
        markOutOfSync();
        logMessage(kModule, this, kLogDebug, "has changes");
        requestListing();
        return;
    }
    KSmartPtr<KNumber> backoff = reply->numberForKey(KSTR("backoff"));
    if (backoff && backoff->doubleValue() > 0) {
        logMessage(kModule, this, kLogDebug, "backing off %d", backoff->intValue());
        if (m_backoffTimer)
            m_backoffTimer->invalidate();
        m_backoffTimer = KTimer::scheduledTimer(kSelector(this, &KCloudFileStorageDropbox::backoffFired), false,
                                                nullptr, backoff->doubleValue());
        return;
    }
    longPoll();
}

void KCloudFileStorageDropbox::backoffFired(KTimer*) {
    logMessage(kModule, this, kLogDebug, "backoff timer trigger");
    m_backoffTimer = nullptr;
    longPoll();
}

void KCloudFileStorageDropbox::markOutOfSync() {
    // The listeners hear of a move of the state only; a storage already out of step stays quiet.
    if (!m_upToDate)
        return;
    m_upToDate = false;
    performStateListeners();
}

void KCloudFileStorageDropbox::scheduleRestart() {
    logMessage(kModule, this, kLogDebug, "scheduling restart sync in 5 seconds");
    stop();
    // A pass that failed is not in step, whatever the last one reached.
    markOutOfSync();
    m_restartTimer =
        KTimer::scheduledTimer(kSelector(this, &KCloudFileStorageDropbox::restartFired), false, nullptr, kRestartDelay);
}

void KCloudFileStorageDropbox::restartFired(KTimer*) {
    logMessage(kModule, this, kLogDebug, "restart timer");
    m_restartTimer = nullptr;
    start();
}

void KCloudFileStorageDropbox::stop() {
    KSmartPtr<KHTTPJSONMessage> current = m_currentMessage;
    KSmartPtr<KHTTPJSONMessage> poll = m_longPollMessage;
    {
        KLocker<KRecursiveMutex> lock(m_lock);
        m_currentMessage = nullptr;
        m_longPollMessage = nullptr;
    }
    if (current)
        current->cancel();
    if (poll)
        poll->cancel();
    m_pendingMessages->removeAllObjects();
    if (m_backoffTimer)
        m_backoffTimer->invalidate();
    if (m_restartTimer)
        m_restartTimer->invalidate();
    m_backoffTimer = nullptr;
    m_restartTimer = nullptr;
    if (m_localState->pendingUpload) {
        m_localState->modified->insertObjectAtIndex(m_localState->pendingUpload, 0);
        m_localState->pendingUpload = nullptr;
    }
    if (m_localState->pendingDelete) {
        m_localState->deleted->insertObjectAtIndex(m_localState->pendingDelete, 0);
        m_localState->pendingDelete = nullptr;
    }
}

bool KCloudFileStorageDropbox::handleCloudError(KResult status) {
    if (status == KResultCloudStorageSessionExpired) {
        logMessage(kModule, this, kLogDebug, "Session expired");
        if (m_cloudConnection)
            m_cloudConnection->sessionExpired();
        return true;
    }
    if (status >= 0 || status == KResultCloudStorageSuccess)
        return false;
    logMessage(kModule, this, kLogDebug, "cloud error %d", status);
    if (m_type == KCloudFileStorageTypeDropbox) {
        stop();
        performErrorListeners(-1,
                              status == KResultHTTPUnauthorized ? KSTR("Authentication error") : KSTR("Unknown error"));
    }
    return true;
}

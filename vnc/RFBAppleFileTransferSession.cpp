/*
 * Carries out one file copy, in one of two roles set when it starts. As transmitter, a thread
 * counts the local tree, announces the totals, then walks the tree again and sends items and file
 * data, holding data back until permitSending is called. As receiver, it is driven by
 * processCommand: SessionInfo makes a container folder, NewItem creates entries in it, data fills
 * the current file, and SessionEnd moves the result out. Both roles share m_lock, m_errorCode and
 * m_ended; a copy ends once, through cancel or a finish, and is then reported to the manager.
 */
#include "RFBAppleFileTransferSession.h"

#include "RFBAppleFileTransferManager.h"
#include "RFBNetworkDest.h"
#include "entries/RFBProtocol.h"

#include "core/KData.h"
#include "core/KLog.h"
#include "core/KMutableData.h"
#include "core/KSelector.h"
#include "core/KThread.h"
#include "streams/KZLibHelper.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kModule = "AFTSession";

// Deeper folder trees from the server are refused: each level holds a descriptor.
const size_t kMaximumDepth = 128;
// The largest compressed block inflated in one buffer.
const uint32_t kMaximumUncompressedBlock = 16u << 20;

// The paths of a folder's entries, "." and ".." left out; false, with errno set, when the folder
// cannot be read.
bool folderEntryPaths(const std::string& path, std::vector<std::string>* paths) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return false;
    // The names are gathered and the folder closed before the caller goes deeper, so countItems
    // and sendItem hold no open descriptor per level.
    while (dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            paths->push_back(path + "/" + entry->d_name);
    }
    ::closedir(dir);
    return true;
}

// Only the two permission errors keep their meaning. EACCES becomes KResultFileAccessDenied and
// then errorAccessDenied in errorCodeFor; ENOENT or ENOSPC becomes KResultFail and then
// errorFailed.
KResult resultFromErrno(int error) {
    return (error == EACCES || error == EPERM) ? KResultFileAccessDenied : KResultFail;
}

uint16_t errorCodeFor(KResult result) {
    return result == KResultFileAccessDenied ? RFBAppleFileTransferSession::errorAccessDenied
                                             : RFBAppleFileTransferSession::errorFailed;
}

// "/srv/photos/" gives "photos". A path of "/" alone gives an empty string, which startAsReceiver
// refuses through isSafeName.
std::string lastComponent(const std::string& path) {
    size_t end = path.size();
    while (end > 1 && path[end - 1] == '/')
        --end;
    const size_t slash = path.rfind('/', end - 1);
    return slash == std::string::npos ? path.substr(0, end) : path.substr(slash + 1, end - slash - 1);
}

// name, "name 1", "name 2" ... with the extension kept at the end.
std::string candidateName(const std::string& name, unsigned n) {
    if (n == 0)
        return name;
    // The number goes before the last dot: "photo.jpg" with 2 becomes "photo 2.jpg", and
    // "archive.tar.gz" with 1 becomes "archive.tar 1.gz".
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return name + " " + std::to_string(n);
    return name.substr(0, dot) + " " + std::to_string(n) + name.substr(dot);
}

// The base and the extension that the numbered names keep apart; a name without "." is all base.
void logNameParts(const void* session, const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        logMessage(kModule, session, kLogDebug, "name: [%s], [%s].", name.substr(0, dot).c_str(),
                   name.substr(dot + 1).c_str());
}

// Removes `name` inside `folder` with everything below it, following no link.
void removeTree(int folder, const std::string& name, size_t depth = 0) {
    // Without AT_REMOVEDIR this removes files and links but fails on a folder, which is then
    // opened and emptied below. The depth bound fits what handleNewItem can build: the container
    // is at depth 0, the deepest folder at 128 and its files at 129.
    if (::unlinkat(folder, name.c_str(), 0) == 0 || depth > kMaximumDepth + 1)
        return;
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* dir = ::fdopendir(fd);
    // Once fdopendir succeeds, the stream owns the descriptor and closedir closes it; it has to be
    // closed by hand only on this path.
    if (!dir) {
        ::close(fd);
        return;
    }
    // All names are read before the first removal, because changing a folder while readdir walks
    // it leaves open which entries still turn up. The stream stays open for the recursion, which
    // works relative to its descriptor.
    std::vector<std::string> entries;
    while (dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            entries.emplace_back(entry->d_name);
    }
    for (const std::string& entry : entries)
        removeTree(::dirfd(dir), entry, depth + 1);
    ::closedir(dir);
    ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
}

// `written` counts the bytes that reached the file. Every failure, a refused write included, is
// -1, so that the session reports it as a failed transfer (5), never as access denied; `error`
// holds the write's errno, 0 when a write took no bytes.
KResult writeAll(int fd, const uint8_t* bytes, uint64_t length, uint64_t* written, int* error) {
    *written = 0;
    *error = 0;
    while (length > 0) {
        // A write may take part of the bytes. If 40000 of 65536 go out, the loop comes round with
        // the remaining 25536; one interrupted before it wrote anything is repeated.
        const ssize_t n = ::write(fd, bytes, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n < 0)
                *error = errno;
            return KResultFail;
        }
        bytes += n;
        length -= uint64_t(n);
        *written += uint64_t(n);
    }
    return KResultOK;
}

// Gives an item the server's access and content modification dates. This platform keeps no
// creation or backup date, and the attribute modification date is the system's own.
void applyItemDates(int fd, const RFBAppleFileItem& item) {
    // With neither date present there is nothing to set, and the file keeps the times the system
    // gave it.
    if (fd < 0 || (!item.access.present && !item.contentModification.present))
        return;
    // The subtraction is signed so that dates before 1970 come out negative: 2082844799 gives -1.
    // An absent date becomes UTIME_OMIT, which leaves that one time alone while the other is set.
    auto time = [](const RFBAppleFileDate& date) {
        timespec t = {};
        if (date.present)
            t.tv_sec = time_t(int64_t(date.seconds1904) - int64_t(RFBAppleFileDate::secondsFrom1904To1970));
        else
            t.tv_nsec = UTIME_OMIT;
        return t;
    };
    // futimens expects the access time first and the modification time second.
    const timespec times[2] = {time(item.access), time(item.contentModification)};
    ::futimens(fd, times);
}

// The process's file-creation mask, read without changing it (umask() would, for every thread).
unsigned currentCreationMask() {
    FILE* status = std::fopen("/proc/self/status", "re");
    // This common default stands when the status file cannot be opened or has no Umask line.
    unsigned mask = 022;
    if (!status)
        return mask;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        unsigned value = 0;
        // The value is octal, so a line with 0022 gives 022, which takes write permission from
        // group and others.
        if (std::sscanf(line, "Umask: %o", &value) == 1) {
            mask = value & 0777;
            break;
        }
    }
    std::fclose(status);
    return mask;
}

}  // namespace

RFBAppleFileTransferSession::RFBAppleFileTransferSession(uint32_t sessionID, RFBAppleFileTransferManager* manager,
                                                         RFBNetworkDest* dest)
    : m_sessionID(sessionID), m_manager(manager), m_dest(dest) {}

// Releases descriptors only. The container folder on disk is removed earlier, by cancel or
// handleSessionEnd.
RFBAppleFileTransferSession::~RFBAppleFileTransferSession() {
    closeFolders();
    if (m_localFolderFd >= 0)
        ::close(m_localFolderFd);
}

// Accepts exactly one path component, so a name used with openat or mkdirat cannot leave its
// folder. A zero byte is refused because c_str() would end there: the name checked and the name
// created would differ.
bool RFBAppleFileTransferSession::isSafeName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool RFBAppleFileTransferSession::isLinkTargetInside(const std::string& target, size_t depth) {
    // A link that is the downloaded item points beside it, outside the download.
    if (depth == 0 || target.empty() || target[0] == '/' || target.find('\0') != std::string::npos)
        return false;
    // The link's own folder is `depth` levels inside the container, the item's folder at level 1;
    // ".." may climb to the item's folder at most, and none may follow a name, which could itself
    // be a link.
    size_t level = depth;
    bool named = false;
    size_t start = 0;
    while (start <= target.size()) {
        size_t end = target.find('/', start);
        if (end == std::string::npos)
            end = target.size();
        const std::string component = target.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".")
            continue;
        // At depth 2, "../b/c" steps from level 2 to 1 and is accepted, while "../../b" fails at
        // its second step because level 1 is the floor. "a/../b" is refused since ".." follows a
        // name.
        if (component == "..") {
            if (named || level <= 1)
                return false;
            --level;
            continue;
        }
        named = true;
    }
    return true;
}

// Keeps the nine permission bits, so set-user-ID, set-group-ID and sticky bits from the server are
// dropped: 04777 with a mask of 022 gives 0755.
unsigned RFBAppleFileTransferSession::maskedPermissions(unsigned serverBits, unsigned creationMask) {
    return serverBits & 0777 & ~creationMask;
}

// The getters lock because the transmitter thread changes these fields. The manager also calls
// them from within a report, when the reporting thread already holds m_lock, so the mutex has to
// be recursive.
uint64_t RFBAppleFileTransferSession::transmissionSize() {
    KLocker<KRecursiveMutex> locker(m_lock);
    return m_transmissionSize;
}
uint64_t RFBAppleFileTransferSession::bytesSent() {
    KLocker<KRecursiveMutex> locker(m_lock);
    return m_bytesSent;
}
uint16_t RFBAppleFileTransferSession::errorCode() {
    KLocker<KRecursiveMutex> locker(m_lock);
    return m_errorCode;
}
std::string RFBAppleFileTransferSession::name() {
    KLocker<KRecursiveMutex> locker(m_lock);
    return m_name;
}
std::string RFBAppleFileTransferSession::revealPath() {
    KLocker<KRecursiveMutex> locker(m_lock);
    return m_revealPath;
}

// The report methods call the manager with m_lock held, so this waits for a report running on
// another thread; after it returns, later reports find no manager and do nothing.
void RFBAppleFileTransferSession::detachFromManager() {
    logMessage(kModule, this, kLogDebug, "detaching from manager.");
    KLocker<KRecursiveMutex> locker(m_lock);
    m_manager = nullptr;
}

// The flag is cleared again by startAsTransmitter and not after a chunk, so one grant releases the
// rest of the copy.
void RFBAppleFileTransferSession::permitSending() {
    KLocker<KRecursiveMutex> locker(m_lock);
    m_maySend = true;
}

void RFBAppleFileTransferSession::join() {
    KSmartPtr<KThread> thread;
    {
        KLocker<KRecursiveMutex> locker(m_lock);
        // The thread is copied under the lock but joined without it: the transmitter takes m_lock
        // for its reports and progress, and waiting for it with the lock held would deadlock.
        thread = m_thread;
    }
    if (thread)
        thread->join();
}

KResult RFBAppleFileTransferSession::send(uint16_t command, KData* payload) {
    return m_dest->sendFileCopy(1, command, m_sessionID, payload);
}

// Like the other senders of a record, this returns KResultInvalidArguments when the record cannot
// be built, here for a path over 65535 bytes, and nothing is sent. Callers test for that value to
// tell it from a result of the connection.
KResult RFBAppleFileTransferSession::sendStartFileSend(const std::string& serverPath) {
    KSmartPtr<KMutableData> path = KMutableData::mutableData();
    // A first word of 1 asks the server to send the item; StartFileReceive carries 0.
    if (RFBAppleFileCopy::appendPathRecord(path.get(), 1, serverPath) != KResultOK)
        return KResultInvalidArguments;
    logMessage(kModule, this, kLogDebug, "sending: StartFileSend.");
    return send(RFBAppleFileCopyStartFileSend, path.get());
}

KResult RFBAppleFileTransferSession::sendStartFileReceive(const std::string& serverFolder) {
    KSmartPtr<KMutableData> path = KMutableData::mutableData();
    if (RFBAppleFileCopy::appendPathRecord(path.get(), 0, serverFolder) != KResultOK)
        return KResultInvalidArguments;
    logMessage(kModule, this, kLogDebug, "sending: StartFileReceive.");
    return send(RFBAppleFileCopyStartFileReceive, path.get());
}

KResult RFBAppleFileTransferSession::sendCancel() { return send(RFBAppleFileCopyCancel, nullptr); }

KResult RFBAppleFileTransferSession::sendSessionInfo(uint64_t fileSize, uint64_t fileCount, uint64_t folderCount) {
    KSmartPtr<KMutableData> totals = KMutableData::mutableData();
    if (RFBAppleFileCopy::appendTotals(totals.get(), fileSize, fileCount, folderCount) != KResultOK)
        return KResultInvalidArguments;
    logMessage(kModule, this, kLogDebug, "sending: SessionInfo.");
    return send(RFBAppleFileCopySessionInfo, totals.get());
}

KResult RFBAppleFileTransferSession::sendNewItem(const RFBAppleFileItem& item) {
    logMessage(kModule, this, kLogDebug, "sending: NewItem, type %d, level %d, name %s, symlink %s.", int(item.type),
               int(item.level), item.name.c_str(), item.linkTarget.c_str());
    KSmartPtr<KMutableData> record = KMutableData::mutableData();
    if (RFBAppleFileCopy::appendItem(record.get(), item) != KResultOK)
        return KResultInvalidArguments;
    return send(RFBAppleFileCopyNewItem, record.get());
}

KResult RFBAppleFileTransferSession::sendFileData(const uint8_t* bytes, uint32_t length) {
    KSmartPtr<KMutableData> block = KMutableData::dataWithCapacity(uint64_t(length) + RFBAppleFileCopy::dataBlockHead);
    if (RFBAppleFileCopy::appendDataBlock(block.get(), bytes, length) != KResultOK)
        return KResultInvalidArguments;
    return send(RFBAppleFileCopyFileData, block.get());
}

KResult RFBAppleFileTransferSession::sendSessionEnd() {
    logMessage(kModule, this, kLogDebug, "sending: SessionEnd.");
    return send(RFBAppleFileCopySessionEnd, nullptr);
}

// Ends the copy when the item cannot be put in a record, for example with a name of 65536 bytes.
// Other results of sending count as announced; sendFile looks at the result of its data chunks
// itself.
bool RFBAppleFileTransferSession::announceItem(const RFBAppleFileItem& item) {
    if (sendNewItem(item) == KResultInvalidArguments) {
        failFromTransmitter(errorFailed);
        return false;
    }
    return true;
}

// m_lock stays held during the call so that the manager cannot be detached halfway. This sets the
// lock order, session first and manager second, which other code has to follow.
void RFBAppleFileTransferSession::reportProgress() {
    KLocker<KRecursiveMutex> locker(m_lock);
    if (m_manager)
        m_manager->progressChanged(m_sessionID);
}
void RFBAppleFileTransferSession::reportEnded() {
    KLocker<KRecursiveMutex> locker(m_lock);
    if (m_manager)
        m_manager->sessionEnded(m_sessionID);
}
void RFBAppleFileTransferSession::reportFinished() {
    KLocker<KRecursiveMutex> locker(m_lock);
    if (m_manager)
        m_manager->sessionFinished(m_sessionID);
}

void RFBAppleFileTransferSession::cancel() {
    KLocker<KRecursiveMutex> locker(m_lock);
    // Ends a session once: a second cancel, or one after a finish, does nothing. The flag is set
    // before the report, which runs code in the manager.
    if (m_ended)
        return;
    m_ended = true;
    sendCancel();
    // The manager reads m_errorCode during this call, so a failing caller has to store it before
    // cancel. The manager also drops its reference to the session here, so the caller must hold
    // one of its own.
    reportEnded();
    if (m_isTransmitter) {
        // The thread is only asked to stop; it notices at its next threadCancelled check and
        // unwinds by itself. A receiver has no thread, so its files are closed and removed right
        // here.
        if (m_thread)
            m_thread->cancel();
    } else {
        // From now on processCommand drops receiver commands that were still on their way.
        m_cancelled = true;
        removeContainer();
    }
}

// ---------------------------------------------------------------------------------------------
// Transmitter.

void RFBAppleFileTransferSession::startAsTransmitter(const std::string& localPath, const std::string& serverFolder) {
    logMessage(kModule, this, kLogDebug, "starting session as transmitter, local path %s, server folder %s.",
               localPath.c_str(), serverFolder.c_str());
    // Held until the thread has been started and m_thread set: the thread's first step needs the
    // same lock, so it sees the fields complete.
    KLocker<KRecursiveMutex> locker(m_lock);
    m_isTransmitter = true;
    m_localPath = localPath;
    m_serverFolder = serverFolder;
    m_errorCode = 0;
    m_maySend = false;
    m_thread = KThread::threadWithSelector(kBind(this, &RFBAppleFileTransferSession::transmitterMain).get(),
                                           "AFTSession_TX", true);
    m_thread->start();
}

// Asks about the calling thread, so the functions that use it, such as countItems and sendItem,
// belong on the transmitter's own thread.
bool RFBAppleFileTransferSession::threadCancelled() { return KThread::isCurrentThreadCancelled(); }

void RFBAppleFileTransferSession::failFromTransmitter(uint16_t code) {
    {
        KLocker<KRecursiveMutex> locker(m_lock);
        // Stored before cancel, which reports the end and its code at once. cancel also marks the
        // current thread as cancelled, so the walk stops at its next check.
        m_errorCode = code;
    }
    cancel();
}

void RFBAppleFileTransferSession::transmitterMain() {
    // The thread retains this session (its selector's target) until it ends.
    logMessage(kModule, this, kLogDebug, "TX: start.");
    {
        KLocker<KRecursiveMutex> locker(m_lock);
        if (m_manager)
            m_manager->transmitterStarted(m_sessionID);
    }
    uint64_t size = 0, files = 0, folders = 0;
    // The tree is walked once just to count, because the totals have to reach the server ahead of
    // the first item.
    countItems(m_localPath, &size, &files, &folders);
    {
        KLocker<KRecursiveMutex> locker(m_lock);
        m_transmissionSize = size;
        m_bytesSent = 0;
        if (m_manager)
            m_manager->sizeKnown(m_sessionID);
    }
    logMessage(kModule, this, kLogDebug, "TX: size %lld, fileCount %lld, forkCount %lld, folderCount %lld.",
               (long long)size, (long long)files, (long long)files, (long long)folders);
    // The order on the wire is StartFileReceive, SessionInfo, the items with their data,
    // SessionEnd. If the folder's path cannot be put in a record, neither totals nor items are
    // sent.
    if (sendStartFileReceive(m_serverFolder) != KResultInvalidArguments) {
        sendSessionInfo(size, files, folders);
        sendItem(m_localPath, 0);
    } else {
        failFromTransmitter(errorFailed);
    }
    if (threadCancelled())
        logMessage(kModule, this, kLogDebug, "TX: cancelled.");
    // Reached on every path, also after a cancel or a failure partway through the walk.
    sendSessionEnd();
    logMessage(kModule, this, kLogDebug, "TX: done.");
}

void RFBAppleFileTransferSession::countItems(const std::string& path, uint64_t* size, uint64_t* files,
                                             uint64_t* folders) {
    logMessage(kModule, this, kLogDebug, "traversing %s.", path.c_str());
    struct stat st;
    // Links and entries that cannot be examined add nothing. A folder with files of 100 and 200
    // bytes and one link counts as size 300, 2 files and 1 folder, the starting folder included.
    if (threadCancelled() || ::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode))
        return;
    if (S_ISDIR(st.st_mode)) {
        std::vector<std::string> children;
        if (!folderEntryPaths(path, &children)) {
            logMessage(kModule, this, kLogInfo, "directory reading error: %s", std::strerror(errno));
            return;
        }
        for (const std::string& child : children)
            countItems(child, size, files, folders);
        *folders += 1;
        return;
    }
    *size += uint64_t(st.st_size);
    *files += 1;
}

static RFBAppleFileItem itemFor(const std::string& path, const struct stat& st, uint8_t type, uint32_t level) {
    RFBAppleFileItem item;
    item.type = type;
    // The server gets a name and a level, not a path, so the level is what places an item in the
    // tree.
    item.level = level;
    item.name = lastComponent(path);
    item.permissions = uint16_t(st.st_mode & 07777);
    item.contentModification = RFBAppleFileDate::fromUnixSeconds(double(st.st_mtime));
    item.attributeModification = RFBAppleFileDate::fromUnixSeconds(double(st.st_ctime));
    item.access = RFBAppleFileDate::fromUnixSeconds(double(st.st_atime));
    // This platform keeps no creation date: the record carries none.
    return item;
}

// Sends an item and everything below it, parents first: folder A at level 0, its file b and
// subfolder C at level 1, a file in C at level 2. False stops the whole walk, while true also
// covers an entry that vanished since its folder was listed.
bool RFBAppleFileTransferSession::sendItem(const std::string& path, uint32_t level) {
    if (threadCancelled())
        return false;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return true;
    if (S_ISLNK(st.st_mode)) {
        // One byte more than the link's size is offered, because readlink cuts a longer target
        // without an error. For a size of 5 the buffer has 6 bytes: a result of 5 is complete, and
        // 6 means the link has grown and may be cut, so the copy fails.
        std::string target(size_t(st.st_size > 0 ? st.st_size : 0) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), &target[0], target.size());
        if (n <= 0 || size_t(n) >= target.size()) {
            failFromTransmitter(errorFailed);
            return false;
        }
        target.resize(size_t(n));
        logMessage(kModule, this, kLogDebug, "sending symlink: %s -> %s.", path.c_str(), target.c_str());
        RFBAppleFileItem item = itemFor(path, st, RFBAppleFileItemSymbolicLink, level);
        // The size of the link itself, not of what it points to.
        item.size = uint64_t(st.st_size);
        item.linkTarget = target;
        return announceItem(item);
    }
    if (S_ISDIR(st.st_mode)) {
        if (!announceItem(itemFor(path, st, RFBAppleFileItemFolder, level)))
            return false;
        std::vector<std::string> children;
        if (!folderEntryPaths(path, &children)) {
            // Saved before the log call, which may change errno.
            const int error = errno;
            logMessage(kModule, this, kLogInfo, "directory reading error: %s", std::strerror(error));
            failFromTransmitter(errorCodeFor(resultFromErrno(error)));
            return false;
        }
        for (const std::string& child : children) {
            if (!sendItem(child, level + 1))
                return false;
        }
        return true;
    }
    RFBAppleFileItem item = itemFor(path, st, RFBAppleFileItemFile, level);
    item.size = uint64_t(st.st_size);
    return sendFile(path, item);
}

bool RFBAppleFileTransferSession::sendFile(const std::string& path, const RFBAppleFileItem& item) {
    if (!announceItem(item))
        return false;
    // An empty file is complete with its announcement; it is not opened and gets no data block.
    if (item.size == 0)
        return true;
    // One descriptor for the whole file, read at each chunk's offset: the data sent is that of
    // the file announced, even when its name is replaced while the transfer runs.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        logMessage(kModule, this, kLogInfo, "file opening error: %s.", std::strerror(error));
        failFromTransmitter(errorCodeFor(resultFromErrno(error)));
        return false;
    }
    std::vector<uint8_t> chunk(RFBAppleFileCopy::dataChunkSize);
    bool ok = true;
    // A file of 150000 bytes goes out as chunks of 65536, 65536 and 18928.
    for (uint64_t offset = 0; offset < item.size && ok;) {
        if (threadCancelled()) {
            ok = false;
            break;
        }
        const uint64_t want = std::min<uint64_t>(RFBAppleFileCopy::dataChunkSize, item.size - offset);
        uint64_t got = 0;
        int readError = 0;
        // pread may return less than asked, so the chunk is filled in several reads. A return of 0
        // means the file now ends before its announced size; the loop then leaves got below want.
        while (got < want) {
            const ssize_t n = ::pread(fd, chunk.data() + got, want - got, off_t(offset + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                readError = errno;
            if (n <= 0)
                break;
            got += uint64_t(n);
        }
        if (readError) {
            logMessage(kModule, this, kLogInfo, "file reading error: %s, chunkSize %d, bytesRead %d.",
                       std::strerror(readError), int(want), int(got));
            failFromTransmitter(errorCodeFor(resultFromErrno(readError)));
            ok = false;
            break;
        }
        // The server was promised item.size bytes, so a file that shrank fails the copy instead of
        // being padded or cut short.
        if (got != want) {
            logMessage(kModule, this, kLogWarn, "file reading size mismatch.");
            failFromTransmitter(errorFailed);
            ok = false;
            break;
        }
        // Waits for permission in steps of 10 ms. The lock is held only for the look at the flag
        // and not during the sleep, since permitSending and cancel need it to end the wait.
        for (;;) {
            {
                KLocker<KRecursiveMutex> locker(m_lock);
                if (m_maySend)
                    break;
            }
            if (threadCancelled())
                break;
            KThread::sleepForTimeInterval(0.01);
        }
        // The wait ends on permission or on cancellation; this check tells the two apart before
        // anything is sent.
        if (threadCancelled()) {
            ok = false;
            break;
        }
        // A chunk the connection did not take ends the session: the server would get a file with a
        // hole in it, and every later chunk would go the same way.
        if (sendFileData(chunk.data(), uint32_t(want)) != KResultOK) {
            failFromTransmitter(errorFailed);
            ok = false;
            break;
        }
        if (threadCancelled()) {
            ok = false;
            break;
        }
        {
            // Count and report share one lock, so the manager reads the value just added.
            // reportProgress locks again, which the recursive mutex allows.
            KLocker<KRecursiveMutex> locker(m_lock);
            m_bytesSent += want;
            reportProgress();
        }
        offset += want;
    }
    ::close(fd);
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Receiver.

KResult RFBAppleFileTransferSession::startAsReceiver(const std::string& localFolder, const std::string& serverPath) {
    logMessage(kModule, this, kLogInfo, "starting session as receiver, local folder %s, server path %s.",
               localFolder.c_str(), serverPath.c_str());
    KLocker<KRecursiveMutex> locker(m_lock);
    m_isTransmitter = false;
    m_cancelled = false;
    m_localFolder = localFolder;
    m_serverPath = serverPath;
    m_errorCode = 0;
    // One helper serves all compressed blocks of this session.
    m_zlib = kNew<KZLibHelper>();
    // Checked before anything is opened or sent. The last component later names the container and,
    // in handleSessionEnd, the item to move out of it, so it must be a plain name.
    if (!isSafeName(lastComponent(serverPath)) || serverPath.find('\0') != std::string::npos) {
        logMessage(kModule, this, kLogWarn, "server path refused.");
        return KResultInvalidArguments;
    }
    // The folder is held by descriptor for the whole session: the container, the final move and
    // the clean-up work relative to it, and stay in the same folder even if its path is renamed
    // meanwhile.
    m_localFolderFd = ::open(localFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_localFolderFd < 0)
        return resultFromErrno(errno);
    const KResult r = sendStartFileSend(serverPath);
    if (r == KResultInvalidArguments)
        return KResultFail;
    logMessage(kModule, this, kLogDebug, "sent: StartFileSend.");
    return r;
}

// Runs each command under m_lock and treats a bad one as the end of the copy: any result but
// KResultOK from the checks or handlers below is stored as an error code and cancels the session.
KResult RFBAppleFileTransferSession::processCommand(uint16_t command, KData* payload) {
    KLocker<KRecursiveMutex> locker(m_lock);
    const uint8_t* p = payload ? static_cast<const uint8_t*>(payload->bytes()) : nullptr;
    const uint64_t n = payload ? payload->length() : 0;
    static const uint8_t empty = 0;
    // A command without a payload gets a valid pointer and length 0, so the parsers refuse it by
    // its length and do no arithmetic on a null pointer.
    if (!p)
        p = &empty;
    KResult r = KResultOK;
    // This range test depends on the numbering of the commands: those from SessionInfo to
    // SessionEnd are taken as addressed to a receiver.
    const bool receiverCommand = command >= RFBAppleFileCopySessionInfo && command <= RFBAppleFileCopySessionEnd;
    const bool transmitterCommand = command == RFBAppleFileCopyEndStatus || command == RFBAppleFileCopyReceiverStatus;
    if (command == RFBAppleFileCopyCompressedFileData)
        logMessage(kModule, this, kLogDebug, "received: CompressedFileData.");
    if (receiverCommand && m_isTransmitter) {
        logMessage(kModule, this, kLogWarn, "we are TX, invalid command.");
        r = KResultFail;
    } else if (transmitterCommand && !m_isTransmitter) {
        logMessage(kModule, this, kLogWarn, "we are RX, invalid command.");
        r = KResultFail;
    } else if ((receiverCommand && m_cancelled) || (m_ended && command != RFBAppleFileCopyCancel)) {
        // Commands that were under way when the session ended are expected, so they are dropped
        // with KResultOK and not treated as an error.
        logMessage(kModule, this, kLogDebug, "cancelled.");
        return KResultOK;
    } else {
        switch (command) {
        case RFBAppleFileCopyStartFileSend:
        case RFBAppleFileCopyStartFileReceive: {
            uint32_t hz0 = 0, hz1 = 0;
            std::string path;
            r = RFBAppleFileCopy::parsePathRecord(p, n, &hz0, &hz1, &path);
            if (r == KResultOK)
                logMessage(kModule, this, kLogDebug, "%s: hz0 %d, hz1 %d, path \"%s\".",
                           command == RFBAppleFileCopyStartFileSend ? "StartFileSend" : "StartFileReceive", int(hz0),
                           int(hz1), path.c_str());
            break;
        }
        case RFBAppleFileCopyCancel:
            logMessage(kModule, this, kLogDebug, "received: Cancel.");
            return KResultOK;
        case RFBAppleFileCopySessionInfo:
            r = handleSessionInfo(p, n);
            break;
        case RFBAppleFileCopyNewItem:
            r = handleNewItem(p, n);
            break;
        case RFBAppleFileCopyFileData:
            r = handleFileData(p, n);
            break;
        case RFBAppleFileCopyCompressedFileData:
            r = handleCompressedFileData(p, n);
            break;
        case RFBAppleFileCopySessionEnd:
            r = handleSessionEnd();
            break;
        case RFBAppleFileCopyEndStatus:
            r = handleEndStatus(p, n);
            break;
        case RFBAppleFileCopyReceiverStatus: {
            double progress = 0;
            r = RFBAppleFileCopy::parseProgress(p, n, &progress);
            if (r == KResultOK)
                logMessage(kModule, this, kLogDebug, "ReceiverStatus: progress %f.", progress);
            break;
        }
        default:
            logMessage(kModule, this, kLogInfo, "unknown FileCopy command %d.", int(command));
            r = KResultFail;
            break;
        }
    }
    if (r != KResultOK) {
        logMessage(kModule, this, kLogWarn, "command processing failed!");
        // Set before cancel, which reports it. Apart from a denied access, every failure, such as
        // bad server data or a failed inflation, becomes errorFailed.
        m_errorCode = errorCodeFor(r);
        cancel();
    }
    return r;
}

KResult RFBAppleFileTransferSession::handleSessionInfo(const uint8_t* p, uint64_t n) {
    RFBAppleFileTotals totals;
    KResult r = RFBAppleFileCopy::parseTotals(p, n, &totals);
    if (r != KResultOK)
        return r;
    // A second container would leave the first one, with all it holds, behind for good.
    if (!m_folders.empty()) {
        logMessage(kModule, this, kLogWarn, "SessionInfo: a second one refused.");
        return KResultRFBInvalidServerData;
    }
    logMessage(kModule, this, kLogDebug,
               "SessionInfo: fileSize %lld, paddedFileSize %lld, fileCount %lld, forkCount %lld, folderCount %lld, "
               "allocSize %d.",
               (long long)totals.fileSize, (long long)totals.paddedFileSize, (long long)totals.fileCount,
               (long long)totals.forkCount, (long long)totals.folderCount, int(totals.allocSize));
    m_transmissionSize = totals.fileSize;
    m_bytesSent = 0;
    if (m_manager)
        m_manager->sizeKnown(m_sessionID);
    // For "photo.jpg" the container is "photo.jpg.vldownload"; if that exists, the next try is
    // "photo.jpg 1.vldownload".
    const std::string base = lastComponent(m_serverPath) + ".vldownload";
    logNameParts(this, base);
    for (unsigned i = 0;; ++i) {
        const std::string candidate = candidateName(base, i);
        // Creating the folder is itself the test for a free name, so nothing can take the name
        // between a check and its use. Mode 0700 keeps other users out while the download is
        // incomplete.
        if (::mkdirat(m_localFolderFd, candidate.c_str(), 0700) == 0) {
            m_containerName = candidate;
            break;
        }
        // Only a taken name leads to the next number; any other error ends the session, and so
        // does a taken name once the number has passed 10000.
        if (errno != EEXIST || i > 10000) {
            const int error = errno;
            logMessage(kModule, this, kLogWarn, "container folder creation error: %s.", std::strerror(error));
            return resultFromErrno(error);
        }
    }
    logMessage(kModule, this, kLogDebug, "SessionInfo: creating container folder: %s/%s.", m_localFolder.c_str(),
               m_containerName.c_str());
    const int fd = ::openat(m_localFolderFd, m_containerName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        ::unlinkat(m_localFolderFd, m_containerName.c_str(), AT_REMOVEDIR);
        // Cleared because the folder is gone again, so that removeContainer has nothing to look
        // for.
        m_containerName.clear();
        return resultFromErrno(error);
    }
    m_folders.push_back(fd);
    // An entry without dates stands for the container, so that m_folderItems stays in step with
    // m_folders.
    m_folderItems.emplace_back();
    return KResultOK;
}

KResult RFBAppleFileTransferSession::handleNewItem(const uint8_t* p, uint64_t n) {
    RFBAppleFileItem item;
    KResult r = RFBAppleFileCopy::parseItem(p, n, &item);
    if (r != KResultOK)
        return r;
    // The depth is the word's lower half; what a server puts in the upper half is not a level.
    item.level &= 0xFFFF;
    logMessage(kModule, this, kLogDebug, "NewItem: itemType %d, level %d, name %s, symlink %s.", int(item.type),
               int(item.level), item.name.c_str(), item.linkTarget.empty() ? "(none)" : item.linkTarget.c_str());
    if (m_folders.empty()) {
        logMessage(kModule, this, kLogWarn, "NewItem before SessionInfo.");
        return KResultRFBInvalidServerData;
    }
    if (!isSafeName(item.name)) {
        logMessage(kModule, this, kLogWarn, "NewItem: name refused.");
        return KResultRFBInvalidServerData;
    }
    // In 64 bits: the largest level plus one would wrap to zero and step out of every folder,
    // the container included.
    while (uint64_t(item.level) + 1 < m_folders.size()) {
        logMessage(kModule, this, kLogDebug, "step back in folders stack.");
        // Leaving a folder is also the moment it gets its dates, as nothing more is expected in
        // it.
        finishCurrentFolder();
    }
    const size_t depth = m_folders.size() - 1;
    if (uint64_t(item.level) > depth + 1)
        logMessage(kModule, this, kLogWarn, "%d steps forward in folder stack (< 1 is valid)!",
                   int(item.level - depth));
    const int folder = m_folders.back();
    // No record marks the end of a file, so the next item does: the file before it gets its dates
    // and is closed here.
    finishCurrentFile();
    m_currentFileLeft = 0;
    const mode_t mode = mode_t(maskedPermissions(item.permissions, currentCreationMask()));
    switch (item.type) {
    case RFBAppleFileItemFile: {
        logMessage(kModule, this, kLogDebug, "creating file.");
        // O_EXCL makes a name that already exists an error, so an item cannot overwrite or write
        // through an earlier one.
        const int fd = ::openat(folder, item.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                mode | S_IWUSR | S_IRUSR);
        if (fd < 0) {
            const int error = errno;
            logMessage(kModule, this, kLogInfo, "file handle creation error: %s.", std::strerror(error));
            return resultFromErrno(error);
        }
        ::fchmod(fd, mode);
        // Access was settled when the file was opened, so this descriptor can still write even if
        // the mode just set makes the file read-only.
        m_currentFile = fd;
        m_currentFileItem = item;
        // The bytes this file may still receive; writeToCurrentFile counts it down and refuses a
        // block that goes beyond it.
        m_currentFileLeft = item.size;
        return KResultOK;
    }
    case RFBAppleFileItemFolder: {
        logMessage(kModule, this, kLogDebug, "creating folder.");
        // The container is in the count, so 128 nested folders are allowed and the next one is
        // refused.
        if (m_folders.size() > kMaximumDepth) {
            logMessage(kModule, this, kLogWarn, "folder tree too deep.");
            return KResultRFBInvalidServerData;
        }
        // A folder that cannot be made ends the session, not only the folder: the items below it
        // would otherwise land beside it, or go through whatever already holds its name.
        if (::mkdirat(folder, item.name.c_str(), 0700) != 0)
            return resultFromErrno(errno);
        const int fd = ::openat(folder, item.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return resultFromErrno(errno);
        ::fchmod(fd, mode | S_IRWXU);
        // The mode set above keeps the owner's read, write and search rights whatever the server
        // sent, since later items have to be created in this folder. Both lists grow together, as
        // finishCurrentFolder takes the dates from the second.
        m_folders.push_back(fd);
        m_folderItems.push_back(item);
        return KResultOK;
    }
    case RFBAppleFileItemSymbolicLink:
        logMessage(kModule, this, kLogDebug, "creating symlink.");
        if (item.linkTarget.empty() || item.linkTarget.find('\0') != std::string::npos)
            return KResultRFBInvalidServerData;
        // A link out of the download is left out, and the rest of the download goes on; the link
        // is made, never followed: every later name is opened with O_NOFOLLOW.
        if (!isLinkTargetInside(item.linkTarget, depth)) {
            logMessage(kModule, this, kLogInfo, "symlink pointing outside the download left out.");
            return KResultOK;
        }
        // A link that cannot be made (its name taken by an earlier item, say) ends the session as
        // other data that cannot be right does; it never takes an existing name over.
        if (::symlinkat(item.linkTarget.c_str(), folder, item.name.c_str()) != 0)
            return KResultRFBInvalidServerData;
        return KResultOK;
    default:
        return KResultOK;
    }
}

KResult RFBAppleFileTransferSession::writeToCurrentFile(const uint8_t* bytes, uint64_t length) {
    // For an item of 100000 bytes, a first block of 65536 leaves 34464; a following block of 40000
    // is refused before any of it is written.
    if (length > m_currentFileLeft) {
        logMessage(kModule, this, kLogWarn, "file data beyond the item's size refused.");
        return KResultRFBInvalidServerData;
    }
    uint64_t written = 0;
    int error = 0;
    KResult r = writeAll(m_currentFile, bytes, length, &written, &error);
    if (r != KResultOK) {
        if (error == 0)
            logMessage(kModule, this, kLogWarn, "file write error (bytes written %d of %d).", int(written),
                       int(length));
        else
            logMessage(kModule, this, kLogWarn, "file write error: %s (%d).", std::strerror(error), error);
        return r;
    }
    // The counts move only after the whole block is on file. m_bytesSent counts bytes received in
    // this role, after inflation for compressed blocks.
    m_currentFileLeft -= length;
    m_bytesSent += length;
    // The progress goes to the transfer list only: the container folder gets no progress
    // attribute, which only the Mac's Finder reads.
    reportProgress();
    return KResultOK;
}

KResult RFBAppleFileTransferSession::handleFileData(const uint8_t* p, uint64_t n) {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    KResult r = RFBAppleFileCopy::parseDataBlock(p, n, &data, &size);
    if (r != KResultOK)
        return r;
    logMessage(kModule, this, kLogDebug, "FileData: chunk size %d.", int(size));
    // Data without an open file, for instance after a folder or a link, is dropped and the session
    // goes on. The block has been parsed by then, so a malformed one still fails.
    if (m_currentFile < 0) {
        logMessage(kModule, this, kLogDebug, "cancelled.");
        return KResultOK;
    }
    return writeToCurrentFile(data, size);
}

KResult RFBAppleFileTransferSession::handleCompressedFileData(const uint8_t* p, uint64_t n) {
    uint16_t type = 0;
    uint32_t uncompressed = 0, compressed = 0;
    const uint8_t* data = nullptr;
    bool sizeMatches = true;
    KResult r = RFBAppleFileCopy::parseCompressedBlock(p, n, &type, &uncompressed, &data, &compressed, &sizeMatches);
    if (r != KResultOK)
        return r;
    logMessage(kModule, this, kLogDebug, "CompressedFileData: type %d, compressed size %d, uncompressed size %d.",
               int(type), int(compressed), int(uncompressed));
    // A mismatch is only logged: the announced bytes are known to lie inside the payload, and what
    // follows them is ignored.
    if (!sizeMatches)
        logMessage(kModule, this, kLogWarn, "compressed data size %d do not match packet size %d.", int(compressed),
                   int(n));
    if (m_currentFile < 0) {
        logMessage(kModule, this, kLogDebug, "cancelled.");
        return KResultOK;
    }
    // Tested before the buffer is made, so the server's number cannot ask for more memory than the
    // file has left or more than 16777216 bytes.
    if (uncompressed > m_currentFileLeft || uncompressed > kMaximumUncompressedBlock) {
        logMessage(kModule, this, kLogWarn, "CompressedFileData: uncompressed size refused.");
        return KResultRFBInvalidServerData;
    }
    std::vector<uint8_t> buffer(uncompressed);
    // An empty block skips the inflation and goes on as a write of length 0, which changes nothing
    // in the file.
    if (uncompressed > 0) {
        r = m_zlib->decompressBuffer(data, compressed, buffer.data(), uncompressed);
        if (r != KResultOK)
            return KResultZlibError;
    }
    return writeToCurrentFile(buffer.data(), uncompressed);
}

KResult RFBAppleFileTransferSession::handleSessionEnd() {
    logMessage(kModule, this, kLogDebug, "received: SessionEnd.");
    if (m_folders.empty()) {
        logMessage(kModule, this, kLogWarn, "server sends SessionEnd before SessionInfo.");
        return KResultFail;
    }
    // The last file has no following item to complete it, so it is dated and closed before the
    // move.
    finishCurrentFile();
    const std::string name = lastComponent(m_serverPath);
    logNameParts(this, name);
    std::string target;
    for (unsigned i = 0;; ++i) {
        const std::string candidate = candidateName(name, i);
        // RENAME_NOREPLACE makes a taken name fail with EEXIST instead of replacing what is there,
        // and the next number is tried. The source is the server path's last component, so a
        // download whose top item has another name fails here.
        if (::renameat2(m_folders.front(), name.c_str(), m_localFolderFd, candidate.c_str(), RENAME_NOREPLACE) == 0) {
            target = candidate;
            break;
        }
        // An item that could not be moved out of the container is no finished download: the
        // session fails instead of reporting a path that holds nothing.
        if (errno != EEXIST || i > 10000) {
            logMessage(kModule, this, kLogWarn, "moving the resulting item failed: %s.", std::strerror(errno));
            return KResultFail;
        }
    }
    logMessage(kModule, this, kLogDebug, "moving resulting item from %s to %s.",
               (m_localFolder + "/" + m_containerName + "/" + name).c_str(), (m_localFolder + "/" + target).c_str());
    // The folders are dated once the move, which may touch them, is done.
    while (m_folders.size() > 1)
        finishCurrentFolder();
    // With the item moved out, the container goes, along with anything else the server put in it.
    removeContainer();
    m_errorCode = 0;
    // Empty when the name was free, so that postFinished sends a name only if it differs from the
    // one announced at the start. "photo.jpg" saved as "photo 1.jpg" sets it.
    m_name = target == name ? std::string() : target;
    m_revealPath = m_localFolder + "/" + target;
    // Set before the report, so that a later stop request finds nothing to cancel and the finished
    // item stays.
    m_ended = true;
    reportFinished();
    return KResultOK;
}

KResult RFBAppleFileTransferSession::handleEndStatus(const uint8_t* p, uint64_t n) {
    uint16_t code = 0;
    std::string newName;
    KResult r = RFBAppleFileCopy::parseEndStatus(p, n, &code, &newName);
    if (r != KResultOK)
        return r;
    // The server's verdict on an upload. It counts as finished even with an error code, which goes
    // out in the same notification together with the new name, if the server gave one.
    m_errorCode = code;
    m_name = newName;
    m_revealPath.clear();
    // The server has closed the copy, so a thread that is still sending is told to stop.
    if (m_thread)
        m_thread->cancel();
    logMessage(kModule, this, kLogDebug, "EndStatus: errorCode %d, new name \"%s\".", int(code), newName.c_str());
    m_ended = true;
    reportFinished();
    return KResultOK;
}

// Closes what is open without setting any dates; finishCurrentFile and finishCurrentFolder are the
// paths for completed items. Clearing the lists lets a later call, such as the one in the
// destructor, find nothing to close twice.
void RFBAppleFileTransferSession::closeFolders() {
    if (m_currentFile >= 0) {
        ::close(m_currentFile);
        m_currentFile = -1;
    }
    for (int fd : m_folders)
        ::close(fd);
    m_folders.clear();
    m_folderItems.clear();
}

void RFBAppleFileTransferSession::finishCurrentFile() {
    if (m_currentFile < 0)
        return;
    // The dates go on once the data is complete, not when the empty file is made: each write
    // after that would set the modification date to the time of the write.
    applyItemDates(m_currentFile, m_currentFileItem);
    ::close(m_currentFile);
    m_currentFile = -1;
}

void RFBAppleFileTransferSession::finishCurrentFolder() {
    if (m_folders.empty())
        return;
    // The dates are set on leaving, because creating entries in a folder changes its modification
    // time. The size test makes sure that the last item describes the last folder.
    if (m_folderItems.size() == m_folders.size())
        applyItemDates(m_folders.back(), m_folderItems.back());
    ::close(m_folders.back());
    m_folders.pop_back();
    if (!m_folderItems.empty())
        m_folderItems.pop_back();
}

void RFBAppleFileTransferSession::removeContainer() {
    // The descriptors are closed first; the tree is then removed by name, starting from the local
    // folder's descriptor, which stays open until the destructor.
    closeFolders();
    logMessage(kModule, this, kLogDebug, "removing container folder %s.",
               m_containerName.empty() ? "(null)" : (m_localFolder + "/" + m_containerName).c_str());
    if (!m_containerName.empty() && m_localFolderFd >= 0)
        removeTree(m_localFolderFd, m_containerName);
    // With the name cleared, a second call removes nothing, even if a new folder has taken that
    // name since.
    m_containerName.clear();
}

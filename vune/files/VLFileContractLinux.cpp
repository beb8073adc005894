#include "files/VLFileContractLinux.h"

#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "core/KMainThread.h"
#include "core/KNumber.h"
#include "core/KSelector.h"
#include "core/KThread.h"
#include "system/KLocalize.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace {
const char* const kModule = "VLFileContractLinux";
const char* const kDialogComment = "TVPC file download error on clipboard paste dialog";

std::string textOf(KString* text) {
    const char* bytes = KString::UTF8String(text);
    return bytes ? bytes : "";
}

// The components of a contract path; false when one of them is no plain name.
bool splitPlainNames(const std::string& path, std::vector<std::string>* names) {
    size_t start = 0;
    if (!path.empty() && path[0] == '/')
        start = 1;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string name = path.substr(start, end - start);
        if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos)
            return false;
        names->push_back(name);
        start = end + 1;
    }
    return path.empty() || path.back() != '/';
}

void post(const KSmartPtr<KSelector>& selector) { performSelectorOnRunLoop(selector, nullptr, false); }

int64_t nowMilliseconds() { return monotonicTimeMicroseconds() / 1000; }
}  // namespace

VLFileContractLinux::VLFileContractLinux() = default;

VLFileContractLinux::~VLFileContractLinux() {
    logMessage(kModule, this, kLogDebug, "VLFileContractLinux::~VLFileContractLinux");
    close();
    dropOutput(false);
}

void VLFileContractLinux::setContractInfo(KDictionary* info) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_info = info;
}

KSmartPtr<KDictionary> VLFileContractLinux::contractInfo() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_info;
}

void VLFileContractLinux::setDataSource(MVLClipboardFileContractDataSource* source) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_sourceObject = source ? kdetail::fullObject(source) : nullptr;
    m_source = source;
}

MVLClipboardFileContractDataSource* VLFileContractLinux::dataSource() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_source;
}

KSmartPtr<KData> VLFileContractLinux::readBlock(int32_t, int64_t, int64_t length) {
    // The length is the peer's: more than one block's worth is not allocated for it.
    if (length <= 0 || length > kVLFileContractMaximumBlock)
        return nullptr;
    std::vector<uint8_t> zeros(static_cast<size_t>(length), 0);
    return KData::dataWithBytes(zeros.data(), zeros.size());
}

void VLFileContractLinux::setDownloadUI(MVLFileDownloadUI* ui) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_ui = ui;
}

int32_t VLFileContractLinux::state() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_state;
}

int32_t VLFileContractLinux::saveMode() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_saveMode;
}

KArray* VLFileContractLinux::entries() {
    if (!m_info)
        return nullptr;
    return kQueryClass<KArray>(m_info->objectForKey(KSTR("paths")).get());
}

KResult VLFileContractLinux::startSave() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    logMessage(kModule, this, kLogDebug, "VLFileContractLinux::startSave");
    if (!m_ui) {
        KSmartPtr<KClassFactory> factory = KClassFactory::shared();
        KSmartPtr<KObject> object = factory ? factory->createInstance(true, "MVLFileDownloadUI", 0) : nullptr;
        m_ui = kQueryClass<MVLFileDownloadUI>(object.get());
    }
    std::string name;
    KArray* list = entries();
    m_saveMode = SaveSeveral;
    if (list && list->count() == 1 && kQueryClass<KDictionary>(list->objectPointerAtIndex(0)) &&
        !kQueryClass<KDictionary>(list->objectPointerAtIndex(0))->boolForKey(KSTR("is_dir"))) {
        m_saveMode = SaveOneFile;
        KSmartPtr<KString> path = kQueryClass<KDictionary>(list->objectPointerAtIndex(0))->stringForKey(KSTR("path"));
        name = path ? textOf(path->lastPathComponent()) : "";
    } else if (list) {
        bool differs = false;
        for (uint64_t i = 0; i < list->count() && !differs; ++i) {
            auto* entry = kQueryClass<KDictionary>(list->objectPointerAtIndex(i));
            std::string path = entry ? textOf(entry->stringForKey(KSTR("path"))) : "";
            if (path.size() < 2 || path[0] != '/')
                continue;
            std::string top =
                path.substr(1, path.find('/', 1) == std::string::npos ? std::string::npos : path.find('/', 1) - 1);
            if (top == "." || top == "..")
                differs = true;
            else if (name.empty())
                name = top;
            else if (top != name)
                differs = true;
        }
        // Without a top folder's name (no entry below "/") there is no common folder to strip:
        // the items keep their own paths. A "." or ".." at the top is never stripped either.
        if (!differs && !name.empty())
            m_saveMode = SaveOneFolder;
    }
    KSmartPtr<KString> suggested = KString::stringWithUTF8String(name.c_str());
    post(kBind(this, &VLFileContractLinux::chooseDestinationPosted, static_cast<KObject*>(this), suggested.get()));
    return KResultOK;
}

void VLFileContractLinux::chooseDestinationPosted(KObject*, KString* suggestedName) {
    chooseDestination(suggestedName);
}

void VLFileContractLinux::chooseDestination(KString* suggestedName) {
    KSmartPtr<MVLFileDownloadUI> ui;
    int32_t mode = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        ui = m_ui;
        mode = m_saveMode;
    }
    if (!ui)
        return;
    KSmartPtr<KString> title = mode == SaveOneFile ? klocalize("Select file save destination", kDialogComment)
                                                   : klocalize("Select save destination", kDialogComment);
    KSmartPtr<KString> initial = mode == SaveSeveral ? KSTR("Files From Clipboard") : KSmartPtr<KString>(suggestedName);
    KSmartPtr<KString> chosen = ui->chooseDestination(title, initial);
    logMessage(kModule, this, kLogDebug, "destination: %K", chosen.get());
    if (!chosen)
        return;
    if (mode != SaveOneFile) {
        struct stat info {};
        if (::lstat(chosen->UTF8String(), &info) != 0)
            ::mkdir(chosen->UTF8String(), 0777);
    }
    setDestination(chosen);
    iterateDownload(false);
}

void VLFileContractLinux::setDestination(KString* path) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_destination = path;
}

void VLFileContractLinux::dropOutput(bool keep) {
    if (m_output >= 0)
        ::close(m_output);
    m_output = -1;
    if (!keep && m_outputFolder >= 0 && !m_partName.empty())
        ::unlinkat(m_outputFolder, m_partName.c_str(), 0);
    if (m_outputFolder >= 0)
        ::close(m_outputFolder);
    m_outputFolder = -1;
    m_partName.clear();
    m_finalName.clear();
}

std::string VLFileContractLinux::relativeTarget(KDictionary* entry) {
    std::string path = textOf(entry->stringForKey(KSTR("path")));
    if (m_saveMode == SaveOneFile)
        return "";
    if (m_saveMode == SaveOneFolder) {
        size_t next = path.find('/', 1);
        return next == std::string::npos ? "" : path.substr(next);
    }
    return path;
}

int VLFileContractLinux::openParent(const std::string& relative, std::string* leaf, bool createFolders) {
    std::string destination = textOf(m_destination);
    std::vector<std::string> names;
    if (m_saveMode == SaveOneFile) {
        size_t slash = destination.rfind('/');
        std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : destination.substr(0, slash));
        *leaf = slash == std::string::npos ? destination : destination.substr(slash + 1);
        return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (!splitPlainNames(relative, &names))
        return -1;
    int folder = ::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (names.empty()) {
        leaf->clear();
        return folder;
    }
    for (size_t i = 0; folder >= 0 && i + 1 < names.size(); ++i) {
        int next = ::openat(folder, names[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && createFolders && ::mkdirat(folder, names[i].c_str(), 0777) == 0)
            next = ::openat(folder, names[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(folder);
        folder = next;
    }
    *leaf = names.back();
    return folder;
}

// A download that cannot go on (an unwritable file, a failed write or block request) ends
// here, told to the user: otherwise no further block would be asked for and the progress window
// would wait for ever. The unfinished file, still under its temporary name, goes.
KResult VLFileContractLinux::fail(const char* logLine, KResult code) {
    logMessage(kModule, this, kLogDebug, "%s", logLine);
    dropOutput(false);
    m_pendingBlock = nullptr;
    m_requestInFlight = false;
    post(kBind(this, &VLFileContractLinux::showDownloadError, static_cast<KObject*>(this)));
    closeProgress();
    m_state = StateFinished;
    return code;
}

KResult VLFileContractLinux::iterateDownload(bool blockArrived) {
    std::unique_lock<std::recursive_mutex> lock(m_mutex);
    if (!m_source)
        return KResultNoDataSource;
    if (!blockArrived) {
        if (m_state == StateStopped) {
            m_state = StateIdle;
            return KResultOK;
        }
        if (m_state == StateIdle) {
            m_state = StateDownloading;
            m_requestInFlight = false;
            logMessage(kModule, this, kLogDebug, "Start file download.");
            dropOutput(false);
            m_remaining = 0;
            m_offset = 0;
            m_fileIndex = -1;
            m_totalBytes = 0;
            KArray* list = entries();
            for (uint64_t i = 0; list && i < list->count(); ++i) {
                auto* entry = kQueryClass<KDictionary>(list->objectPointerAtIndex(i));
                KSmartPtr<KNumber> size = entry ? entry->numberForKey(KSTR("size")) : nullptr;
                m_totalBytes += size ? size->longLongValue() : 0;
            }
            startProgress();
        }
    } else {
        m_requestInFlight = false;
        if (m_state == StateIdle || m_state == StateStopped)
            return KResultOK;
    }
    if (m_state == StateFinished && m_output < 0) {
        logMessage(kModule, this, kLogDebug, "Invalid logic.");
        return KResultFail;
    }

    if (m_progress && m_progress->takeCancelRequest()) {
        logMessage(kModule, this, kLogDebug, "Stop file download.");
        // The unfinished file lies under its temporary name, where it would only be mistaken for
        // a leftover: it goes.
        dropOutput(false);
        m_pendingBlock = nullptr;
        m_remaining = 0;
        m_offset = 0;
        m_fileIndex = -1;
        closeProgress();
        m_state = StateStopped;
        return KResultOK;
    }

    if (m_output < 0) {
        KArray* list = entries();
        uint64_t count = list ? list->count() : 0;
        for (++m_fileIndex; static_cast<uint64_t>(m_fileIndex) < count; ++m_fileIndex) {
            auto* entry = kQueryClass<KDictionary>(list->objectPointerAtIndex(static_cast<uint64_t>(m_fileIndex)));
            if (!entry)
                continue;
            std::string leaf;
            bool isLink = entry->boolForKey(KSTR("is_sym"));
            bool isDir = entry->boolForKey(KSTR("is_dir"));
            std::string relative = relativeTarget(entry);
            int folder = openParent(relative, &leaf, true);
            if (folder < 0) {
                if (!isLink && !isDir)
                    return fail("Failed to open file for write.", KResultFail);
                logMessage(kModule, this, kLogDebug, "refused item: %K", entry->stringForKey(KSTR("path")).get());
                continue;
            }
            if (isLink) {
                std::string target = textOf(entry->stringForKey(KSTR("dest")));
                if (leaf.empty() || ::symlinkat(target.c_str(), folder, leaf.c_str()) != 0)
                    logMessage(kModule, this, kLogDebug, "failed to create symlink: %K",
                               entry->stringForKey(KSTR("dest")).get());
                ::close(folder);
                continue;
            }
            if (isDir) {
                struct stat info {};
                bool made = leaf.empty() || ::mkdirat(folder, leaf.c_str(), 0777) == 0 ||
                            (::fstatat(folder, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode));
                if (!made)
                    logMessage(kModule, this, kLogDebug, "failed to create dir: %s",
                               (textOf(m_destination) + "/" + relative).c_str());
                ::close(folder);
                continue;
            }
            // A regular file: written under a temporary name, never over an existing item
            // (unless it is the one file the user chose to replace).
            KSmartPtr<KString> entryPath = entry->stringForKey(KSTR("path"));
            if (m_progress)
                post(kBind(this, &VLFileContractLinux::progressCurrentFile, static_cast<KObject*>(this),
                           static_cast<KObject*>(kdetail::fullObject(m_progress.get())), entryPath.get(), m_fileIndex));
            KSmartPtr<KNumber> size = entry->numberForKey(KSTR("size"));
            m_remaining = size ? size->longLongValue() : 0;
            m_offset = 0;
            struct stat info {};
            bool exists = !leaf.empty() && ::fstatat(folder, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
            std::string part = ".vlpart-" + leaf;
            int output =
                leaf.empty() || (exists && m_saveMode != SaveOneFile) || m_remaining < 0
                    ? -1
                    : ::openat(folder, part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (output < 0) {
                ::close(folder);
                return fail("Failed to open file for write.", KResultFail);
            }
            m_output = output;
            m_outputFolder = folder;
            m_partName = part;
            m_finalName = leaf;
            if (m_remaining != 0) {
                m_pendingBlock = nullptr;
                m_pendingOffset = 0;
                m_pendingIndex = m_fileIndex;
                break;
            }
            // An empty file is complete as created: it takes its name here and the walk goes on,
            // so that a long run of empty files does not nest one call for each.
            if (!completeOutput())
                return fail("Failed write file data.", KResultFail);
        }
        if (m_output < 0) {
            if (static_cast<uint64_t>(m_fileIndex) >= count) {
                closeProgress();
                logMessage(kModule, this, kLogDebug, "Download is finish");
                m_state = StateFinished;
                return KResultOK;
            }
            logMessage(kModule, this, kLogDebug, "Invalid logic.");
            return KResultFail;
        }
    }

    if (m_pendingBlock) {
        KSmartPtr<KData> block = m_pendingBlock;
        m_pendingBlock = nullptr;
        if (m_pendingOffset == m_offset && m_pendingIndex == m_fileIndex) {
            if (block->length() == 0)
                return finishFile();
            // More than the file's announced size: the peer is out of step with the request, and
            // the file would grow beyond what was offered. The download ends rather than write it.
            if (static_cast<int64_t>(block->length()) > m_remaining)
                return fail("EPIC", KResultFail);
            const auto* bytes = static_cast<const uint8_t*>(block->bytes());
            uint64_t left = block->length();
            while (left > 0) {
                ssize_t n = ::write(m_output, bytes, left);
                if (n <= 0) {
                    if (n < 0 && errno == EINTR)
                        continue;
                    return fail("Failed write file data.", KResultFail);
                }
                bytes += n;
                left -= static_cast<uint64_t>(n);
            }
            int64_t written = static_cast<int64_t>(block->length());
            m_receivedBytes += written;
            m_windowBytes += written;
            int64_t now = nowMilliseconds();
            if (now - m_windowStart > 3000) {
                if (m_progress)
                    post(kBind(this, &VLFileContractLinux::progressSpeed, static_cast<KObject*>(this),
                               static_cast<KObject*>(kdetail::fullObject(m_progress.get())),
                               m_windowBytes * 8 / (now - m_windowStart) * 1000));
                m_windowBytes = 0;
                m_windowStart = nowMilliseconds();
            }
            if (m_progress)
                post(kBind(this, &VLFileContractLinux::progressReceived, static_cast<KObject*>(this),
                           static_cast<KObject*>(kdetail::fullObject(m_progress.get())),
                           static_cast<double>(m_receivedBytes)));
            m_offset += written;
            m_remaining -= written;
        }
    }

    int64_t length = m_remaining < kVLFileContractMaximumBlock ? m_remaining : kVLFileContractMaximumBlock;
    if (m_remaining == 0)
        return finishFile();
    if (m_requestInFlight)
        return KResultOK;
    m_requestInFlight = true;
    KSmartPtr<KObject> sourceObject = m_sourceObject;
    MVLClipboardFileContractDataSource* source = m_source;
    int32_t index = m_fileIndex;
    int64_t offset = m_offset;
    lock.unlock();
    KResult result = source->requestBlock(id(), index, index, offset, length);
    lock.lock();
    if (result != 0 && m_state == StateDownloading)
        return fail("block request failed", result);
    return result;
}

KResult VLFileContractLinux::blockReceived(int32_t, int32_t fileIndex, int64_t offset, KData* block) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    logMessage(kModule, this, kLogDebug, "iterateDownload - blockReceived");
    m_pendingBlock = block ? KSmartPtr<KData>(block) : KData::dataWithBytes(nullptr, 0);
    m_pendingOffset = offset;
    m_pendingIndex = fileIndex;
    return iterateDownload(true);
}

bool VLFileContractLinux::completeOutput() {
    bool complete = ::close(m_output) == 0;
    m_output = -1;
    int renamed = -1;
    if (complete)
        renamed = m_saveMode == SaveOneFile
                      ? ::renameat(m_outputFolder, m_partName.c_str(), m_outputFolder, m_finalName.c_str())
                      : ::renameat2(m_outputFolder, m_partName.c_str(), m_outputFolder, m_finalName.c_str(),
                                    RENAME_NOREPLACE);
    if (renamed != 0)
        return false;
    m_partName.clear();
    dropOutput(true);
    return true;
}

KResult VLFileContractLinux::finishFile() {
    if (m_output >= 0 && !completeOutput())
        return fail("Failed write file data.", KResultFail);
    return iterateDownload(false);
}

KResult VLFileContractLinux::close() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    logMessage(kModule, this, kLogDebug, "VLFileContractLinux::close");
    // Closed in the middle of a download (a failed block, the session ending): the user is told,
    // the unfinished file goes, and the contract counts as finished.
    if (m_state == StateDownloading)
        fail("download ended before it was complete", KResultFail);
    closeProgress();
    if (m_source) {
        MVLClipboardFileContractDataSource* source = m_source;
        KSmartPtr<KObject> held = m_sourceObject;
        m_source = nullptr;
        m_sourceObject = nullptr;
        source->closeContract(id());
    }
    return KResultOK;
}

void VLFileContractLinux::startProgress() {
    m_windowBytes = 0;
    m_receivedBytes = 0;
    m_windowStart = nowMilliseconds();
    if (m_progress) {
        post(kBind(this, &VLFileContractLinux::progressReopen, static_cast<KObject*>(this),
                   static_cast<KObject*>(kdetail::fullObject(m_progress.get()))));
        return;
    }
    KArray* list = entries();
    m_progress = m_ui ? m_ui->progressWindow(list ? static_cast<int64_t>(list->count()) : 0, m_totalBytes) : nullptr;
    if (m_progress)
        post(kBind(this, &VLFileContractLinux::progressCreate, static_cast<KObject*>(this),
                   static_cast<KObject*>(kdetail::fullObject(m_progress.get()))));
}

void VLFileContractLinux::closeProgress() {
    if (!m_progress)
        return;
    post(kBind(this, &VLFileContractLinux::progressDestroy, static_cast<KObject*>(this),
               static_cast<KObject*>(kdetail::fullObject(m_progress.get()))));
    m_progress = nullptr;
}

void VLFileContractLinux::progressCreate(KObject*, KObject* progress) {
    if (auto* window = kQueryClass<MVLFileDownloadProgress>(progress))
        window->createWindow();
}
void VLFileContractLinux::progressReopen(KObject*, KObject* progress) {
    if (auto* window = kQueryClass<MVLFileDownloadProgress>(progress))
        window->reopenWindow();
}
void VLFileContractLinux::progressDestroy(KObject*, KObject* progress) {
    if (auto* window = kQueryClass<MVLFileDownloadProgress>(progress))
        window->destroyWindow();
}
void VLFileContractLinux::progressCurrentFile(KObject*, KObject* progress, KString* path, int32_t index) {
    if (auto* window = kQueryClass<MVLFileDownloadProgress>(progress))
        window->setCurrentFile(path, index);
}
void VLFileContractLinux::progressSpeed(KObject*, KObject* progress, int64_t bitsPerSecond) {
    if (auto* window = kQueryClass<MVLFileDownloadProgress>(progress))
        window->setSpeed(bitsPerSecond);
}
void VLFileContractLinux::progressReceived(KObject*, KObject* progress, double bytes) {
    if (auto* window = kQueryClass<MVLFileDownloadProgress>(progress))
        window->setReceivedBytes(bytes);
}

void VLFileContractLinux::showDownloadError(KObject*) {
    KSmartPtr<MVLFileDownloadUI> ui;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        ui = m_ui;
    }
    if (ui)
        ui->showDownloadError(klocalize("File download failed", kDialogComment),
                              klocalize("Error of create or write file data", kDialogComment),
                              klocalize("OK", "TVPC file download error on clipboard paste dialog button"));
}

// ---- Runners.

KSmartPtr<VLFileContractRunner> VLFileContractRunner::create() {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    KSmartPtr<KObject> object =
        factory ? factory->createInstance(true, VLFileContractRunner_statics::typeNameVal, 0) : nullptr;
    return KSmartPtr<VLFileContractRunner>(kQueryClass<VLFileContractRunner>(object));
}

bool VLFileContractRunnerLinux::isFinished() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_contract)
        return true;
    int32_t state = m_contract->state();
    if (state == VLFileContractLinux::StateDownloading || state == VLFileContractLinux::StateStopped)
        return false;
    return isCancelled();
}

KResult VLFileContractRunnerLinux::runContract(VLFileContract* contract) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto* receive = kQueryClass<VLFileContractLinux>(contract);
    if (!receive)
        return KResultFail;
    m_contract = receive;
    std::lock_guard<std::recursive_mutex> contractLock(receive->mutex());
    return receive->startSave();
}

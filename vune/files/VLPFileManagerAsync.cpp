#include "files/VLPFileManagerAsync.h"

#include "files/VLPFTUtils.h"

#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KDictionary.h"
#include "core/KFileHandle.h"
#include "core/KLog.h"
#include "core/KRecursiveMutex.h"
#include "core/KThread.h"
#include "system/KDirectoryEnumerator.h"
#include "system/KFileIconExtractor.h"
#include "system/KFileManager.h"

#include <algorithm>

namespace {
const char kModule[] = "VLPFileManagerAsync";
// At most one statistics report in this time, the first at once.
constexpr int64_t kStatsReportIntervalMicroseconds = 2000000;
// The side of the icons the file panes show, in pixels.
constexpr double kIconSize = 32;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Jobs. Their arguments are set when they are made and read by the worker under the manager's
// lock; only the cancelled mark is shared with other threads.

K_CLASS_STATICS(VLPFileManagerAsyncJob);
class VLPFileManagerAsyncJob
    : public KInheritsImplements1<KObject, MVLPFileCancellator, VLPFileManagerAsyncJob_statics::typeNameVal> {
public:
    VLPFileManagerAsyncJob(VLPFileManagerAsync* manager, int64_t number) : m_manager(manager), m_number(number) {}

    bool isCancelled() override {
        KLocker<KRecursiveMutex> lock(m_jobLock);
        return m_cancelled;
    }
    void markCancelled() {
        KLocker<KRecursiveMutex> lock(m_jobLock);
        m_cancelled = true;
    }
    void startJob() { m_manager->enqueueJob(this); }
    int64_t number() const { return m_number; }

private:
    KRecursiveMutex m_jobLock;
    bool m_cancelled = false;
    const KSmartPtr<VLPFileManagerAsync> m_manager;
    const int64_t m_number;
};

// A job of one kind: its name, its job-kind interface and the start that queues it.
template <const char* Name, class... Kinds>
class VLPFileManagerAsyncKindJob : public KInheritsImplementsN<VLPFileManagerAsyncJob, Name, Kinds...> {
    using Base = KInheritsImplementsN<VLPFileManagerAsyncJob, Name, Kinds...>;

public:
    using Base::Base;
    void start() override { this->startJob(); }
};

K_CLASS_STATICS(VLPFileManagerAsyncOpen);
class VLPFileManagerAsyncOpen
    : public VLPFileManagerAsyncKindJob<VLPFileManagerAsyncOpen_statics::typeNameVal, MVLPFileJobOpen> {
public:
    using VLPFileManagerAsyncKindJob::VLPFileManagerAsyncKindJob;
    uint8_t access = 0;
    uint8_t disposition = 0;
    KSmartPtr<KString> path;
};

K_CLASS_STATICS(VLPFileManagerAsyncRead);
class VLPFileManagerAsyncRead
    : public VLPFileManagerAsyncKindJob<VLPFileManagerAsyncRead_statics::typeNameVal, MVLPFileJobRead> {
public:
    using VLPFileManagerAsyncKindJob::VLPFileManagerAsyncKindJob;
    uint64_t offset = 0;
    void* buffer = nullptr;
    uint32_t size = 0;
    int32_t handle = 0;
};

K_CLASS_STATICS(VLPFileManagerAsyncWrite);
class VLPFileManagerAsyncWrite
    : public VLPFileManagerAsyncKindJob<VLPFileManagerAsyncWrite_statics::typeNameVal, MVLPFileJobWrite> {
public:
    using VLPFileManagerAsyncKindJob::VLPFileManagerAsyncKindJob;
    uint64_t offset = 0;
    const void* data = nullptr;
    uint64_t length = 0;
    int32_t handle = 0;
};

K_CLASS_STATICS(VLPFileManagerAsyncOpenDir);
class VLPFileManagerAsyncOpenDir
    : public VLPFileManagerAsyncKindJob<VLPFileManagerAsyncOpenDir_statics::typeNameVal, MVLPFileJobOpenDir> {
public:
    using VLPFileManagerAsyncKindJob::VLPFileManagerAsyncKindJob;
    KSmartPtr<KString> path;
};

K_CLASS_STATICS(VLPFileManagerAsyncReadDir);
class VLPFileManagerAsyncReadDir
    : public VLPFileManagerAsyncKindJob<VLPFileManagerAsyncReadDir_statics::typeNameVal, MVLPFileJobReadDir> {
public:
    using VLPFileManagerAsyncKindJob::VLPFileManagerAsyncKindJob;
    int32_t handle = 0;
    uint32_t maximumCount = 0;
};

K_CLASS_STATICS(VLPFileManagerAsyncGetIcon);
class VLPFileManagerAsyncGetIcon
    : public VLPFileManagerAsyncKindJob<VLPFileManagerAsyncGetIcon_statics::typeNameVal, MVLPFileJobGetIcon> {
public:
    using VLPFileManagerAsyncKindJob::VLPFileManagerAsyncKindJob;
    KSmartPtr<KString> path;
};

K_CLASS_STATICS(VLPFileManagerAsyncOp);
class VLPFileManagerAsyncOp
    : public VLPFileManagerAsyncKindJob<VLPFileManagerAsyncOp_statics::typeNameVal, MVLPFileJobWithResult> {
public:
    using VLPFileManagerAsyncKindJob::VLPFileManagerAsyncKindJob;
    enum Kind { Close = 0, CloseDir = 1, CreateDir = 2, DeleteItem = 3, Move = 4 };
    Kind kind = Close;
    KSmartPtr<KString> path;
    bool flag = false;
    int32_t handle = 0;
    KSmartPtr<KString> secondPath;
};

K_CLASS_STATICS(VLPFileManagerAsyncPathStats);
class VLPFileManagerAsyncPathStats
    : public VLPFileManagerAsyncKindJob<VLPFileManagerAsyncPathStats_statics::typeNameVal, MVLPFileJobPathStats,
                                        MVLPFTUtilsStatsProgress> {
public:
    using VLPFileManagerAsyncKindJob::VLPFileManagerAsyncKindJob;

    // On the worker, with the manager's lock released.
    void statsProgress(VLPFTStats stats) override {
        lastStats = stats;
        int64_t now = monotonicTimeMicroseconds();
        if (lastReport != 0 && now - lastReport < kStatsReportIntervalMicroseconds)
            return;
        lastReport = now;
        // Posted to the main thread like the completions: the panes that ask for the figures
        // live there, and a plain selector performed here would run on the worker.
        VLPFileJobPostCompletion(progressSelectors, static_cast<MVLPFileJobPathStats*>(this), stats);
    }

    KSmartPtr<KString> path;
    VLPFTStats lastStats;
    int64_t lastReport = 0;
};

// ---------------------------------------------------------------------------------------------

VLPFileManagerAsync::VLPFileManagerAsync(KFileManager* fileManager)
    : m_wakeup(kNew<KCondition>()), m_fileManager(fileManager) {}

VLPFileManagerAsync::~VLPFileManagerAsync() = default;

KSmartPtr<VLPFileManagerAsync> VLPFileManagerAsync::managerWithRoot(KFileManager* fileManager) {
    if (!fileManager)
        return nullptr;
    return KSmartPtr<VLPFileManagerAsync>(new VLPFileManagerAsync(fileManager));
}

KSmartPtr<KFileIconExtractor> VLPFileManagerAsync::createIconExtractor() {
    KSmartPtr<KFileIconExtractor> extractor = kQueryClass<KFileIconExtractor>(
        KClassFactory::shared()->createInstance(true, KFileIconExtractor_statics::typeNameVal, 0));
    if (extractor)
        extractor->setIconSize(kIconSize, kIconSize);
    return extractor;
}

int64_t VLPFileManagerAsync::nextJobNumber() {
    KLocker<KRecursiveMutex> lock(m_lock);
    return m_nextJobNumber++;
}

KSmartPtr<MVLPFileJobOpen> VLPFileManagerAsync::open(KString* path, uint8_t access, uint8_t disposition) {
    KLocker<KRecursiveMutex> lock(m_lock);
    auto job = kNew<VLPFileManagerAsyncOpen>(this, nextJobNumber());
    job->path = path;
    job->access = access;
    job->disposition = disposition;
    return job;
}

KSmartPtr<MVLPFileJobRead> VLPFileManagerAsync::read(int32_t handle, uint64_t offset, void* buffer, uint32_t size) {
    KLocker<KRecursiveMutex> lock(m_lock);
    auto job = kNew<VLPFileManagerAsyncRead>(this, nextJobNumber());
    job->handle = handle;
    job->offset = offset;
    job->buffer = buffer;
    job->size = size;
    return job;
}

KSmartPtr<MVLPFileJobWrite> VLPFileManagerAsync::write(int32_t handle, uint64_t offset, const void* data,
                                                       uint64_t length) {
    KLocker<KRecursiveMutex> lock(m_lock);
    auto job = kNew<VLPFileManagerAsyncWrite>(this, nextJobNumber());
    job->handle = handle;
    job->offset = offset;
    job->data = data;
    job->length = length;
    return job;
}

KSmartPtr<MVLPFileJobOpenDir> VLPFileManagerAsync::openDir(KString* path) {
    KLocker<KRecursiveMutex> lock(m_lock);
    auto job = kNew<VLPFileManagerAsyncOpenDir>(this, nextJobNumber());
    job->path = path;
    return job;
}

KSmartPtr<MVLPFileJobReadDir> VLPFileManagerAsync::readDir(int32_t handle, uint32_t maximumCount) {
    KLocker<KRecursiveMutex> lock(m_lock);
    auto job = kNew<VLPFileManagerAsyncReadDir>(this, nextJobNumber());
    job->handle = handle;
    job->maximumCount = maximumCount;
    return job;
}

namespace {
KSmartPtr<VLPFileManagerAsyncOp> makeOp(VLPFileManagerAsync* manager, int64_t number,
                                        VLPFileManagerAsyncOp::Kind kind) {
    auto job = kNew<VLPFileManagerAsyncOp>(manager, number);
    job->kind = kind;
    return job;
}
}  // namespace

KSmartPtr<MVLPFileJobWithResult> VLPFileManagerAsync::close(int32_t handle) {
    KLocker<KRecursiveMutex> lock(m_lock);
    auto job = makeOp(this, nextJobNumber(), VLPFileManagerAsyncOp::Close);
    job->handle = handle;
    return job;
}

KSmartPtr<MVLPFileJobWithResult> VLPFileManagerAsync::closeDir(int32_t handle) {
    KLocker<KRecursiveMutex> lock(m_lock);
    auto job = makeOp(this, nextJobNumber(), VLPFileManagerAsyncOp::CloseDir);
    job->handle = handle;
    return job;
}

KSmartPtr<MVLPFileJobWithResult> VLPFileManagerAsync::createDir(KString* path, bool withIntermediates) {
    KLocker<KRecursiveMutex> lock(m_lock);
    auto job = makeOp(this, nextJobNumber(), VLPFileManagerAsyncOp::CreateDir);
    job->path = path;
    job->flag = withIntermediates;
    return job;
}

KSmartPtr<MVLPFileJobWithResult> VLPFileManagerAsync::deleteItem(KString* path) {
    KLocker<KRecursiveMutex> lock(m_lock);
    auto job = makeOp(this, nextJobNumber(), VLPFileManagerAsyncOp::DeleteItem);
    job->path = path;
    return job;
}

KSmartPtr<MVLPFileJobWithResult> VLPFileManagerAsync::move(KString* source, KString* destination) {
    KLocker<KRecursiveMutex> lock(m_lock);
    auto job = makeOp(this, nextJobNumber(), VLPFileManagerAsyncOp::Move);
    job->path = source;
    job->secondPath = destination;
    return job;
}

KSmartPtr<MVLPFileJobPathStats> VLPFileManagerAsync::pathStats(KString* path) {
    KLocker<KRecursiveMutex> lock(m_lock);
    auto job = kNew<VLPFileManagerAsyncPathStats>(this, nextJobNumber());
    job->path = path;
    return job;
}

KSmartPtr<MVLPFileJobGetIcon> VLPFileManagerAsync::getIcon(KString* path) {
    KLocker<KRecursiveMutex> lock(m_lock);
    auto job = kNew<VLPFileManagerAsyncGetIcon>(this, nextJobNumber());
    job->path = path;
    return job;
}

void VLPFileManagerAsync::enqueueJob(VLPFileManagerAsyncJob* job) {
    KLocker<KRecursiveMutex> lock(m_lock);
    // A job cancelled before it was started is never begun.
    if (!job || job->isCancelled())
        return;
    m_queue.emplace_back(job);
    if (!m_worker) {
        m_worker = KThread::threadWithSelector(kBind(this, &VLPFileManagerAsync::workerLoop), kModule, true);
        if (m_worker)
            m_worker->start();
    }
    m_wakeup->broadcast();
}

void VLPFileManagerAsync::cancel(MVLPFileJob* job) {
    KLocker<KRecursiveMutex> lock(m_lock);
    VLPFileManagerAsyncJob* ours = kQueryClass<VLPFileManagerAsyncJob>(static_cast<MObject*>(job));
    if (!ours) {
        logMessage(kModule, this, kLogDebug, "Job %p not found to cancel", static_cast<void*>(job));
        return;
    }
    ours->markCancelled();
    auto queued = std::find_if(m_queue.begin(), m_queue.end(),
                               [ours](const KSmartPtr<VLPFileManagerAsyncJob>& entry) { return entry.get() == ours; });
    if (queued != m_queue.end())
        m_queue.erase(queued);
}

void VLPFileManagerAsync::cancelAll() {
    KSmartPtr<KThread> worker;
    {
        KLocker<KRecursiveMutex> lock(m_lock);
        worker = m_worker;
        if (!worker)
            return;
        worker->cancel();
        m_wakeup->broadcast();
    }
    worker->join();
}

void VLPFileManagerAsync::workerLoop() {
    m_lock.lock();
    for (;;) {
        if (KThread::isCurrentThreadCancelled())
            break;
        while (!m_queue.empty()) {
            KSmartPtr<VLPFileManagerAsyncJob> job = m_queue.front();
            m_queue.pop_front();
            performJob(job);
        }
        if (KThread::isCurrentThreadCancelled())
            break;
        m_wakeup->waitWithTimeout(m_lock.native(), -1);
    }
    m_lock.unlock();
}

VLPFileManagerAsyncHandle* VLPFileManagerAsync::handleWithId(int32_t number) {
    for (VLPFileManagerAsyncHandle& handle : m_handles) {
        if (handle.number == number)
            return &handle;
    }
    return nullptr;
}

void VLPFileManagerAsync::removeHandle(int32_t number) {
    m_handles.erase(
        std::remove_if(m_handles.begin(), m_handles.end(),
                       [number](const VLPFileManagerAsyncHandle& handle) { return handle.number == number; }),
        m_handles.end());
}

namespace {
KSmartPtr<VLPFileDirEntry> entryFromEnumerator(KFileManager* fileManager, KDirectoryEnumerator* enumerator,
                                               KString* directory, KString* name) {
    auto entry = kNew<VLPFileDirEntry>();
    KSmartPtr<KString> fileType = enumerator->fileType();
    KSmartPtr<KDictionary> attributes = enumerator->fileAttributes();
    // The system marks no file hidden; on Linux a name that begins with a dot is, and the file
    // manager's "Show hidden files" switch would otherwise have no effect on this side.
    entry->hidden = (attributes && attributes->objectForKey(KSTR("kKFileManagerHidden"))) ||
                    (name && KString::UTF8String(name)[0] == '.');
    if (KString::stringsEqual(fileType, KSTR(kKFileManagerFileTypeSymbolicLink))) {
        KSmartPtr<KString> destination;
        if (fileManager->destinationOfSymbolicLinkAtPath(directory->stringByAppendingPathComponent(name),
                                                         destination) >= 0 &&
            destination) {
            // An absolute destination joined to the directory names nothing useful; it is read as
            // it stands.
            KSmartPtr<KString> target = KString::UTF8String(destination)[0] == '/'
                                            ? destination
                                            : directory->stringByAppendingPathComponent(destination);
            KSmartPtr<KMutableDictionary> targetAttributes = fileManager->attributesOfItemAtPath(target);
            KSmartPtr<KString> targetType =
                targetAttributes ? targetAttributes->objectOfClassForKey<KString>(KSTR(kKFileManagerFileType))
                                 : nullptr;
            if (targetType) {
                entry->isSymbolicLink = true;
                entry->linkTargetType = VLPFileDirEntry::typeForFileType(targetType);
            }
        }
    }
    if (attributes) {
        entry->creationDate = attributes->objectOfClassForKey<KDate>(KSTR(kKFileManagerFileCreationDate));
        entry->modificationDate = attributes->objectOfClassForKey<KDate>(KSTR(kKFileManagerFileModificationDate));
    }
    entry->type = VLPFileDirEntry::typeForFileType(fileType);
    entry->size = enumerator->fileSize();
    entry->name = name;
    return entry;
}
}  // namespace

KResult VLPFileManagerAsync::openFileForJob(VLPFileManagerAsyncOpen* open, KSmartPtr<KFileHandle>& file) {
    const uint8_t disposition = open->disposition & 7;
    const bool exists = open->path && m_fileManager->fileExistsAtPath(open->path, nullptr);
    if (!open->path)
        return KResultInvalidArguments;
    if (open->access == AccessRead)
        return m_fileManager->openForReadingAtPath(open->path, file);
    if (open->access != AccessWrite || disposition > 4)
        return KResultInvalidArguments;
    if (disposition == 0 && exists)
        return KResultFileExists;
    if ((disposition == 2 || disposition == 4) && !exists)
        return KResultFileNoSuchFile;
    return m_fileManager->openForWritingAtPath(open->path, file);
}

void VLPFileManagerAsync::performJob(VLPFileManagerAsyncJob* job) {
    if (auto* open = kQueryClass<VLPFileManagerAsyncOpen>(static_cast<KObject*>(job))) {
        KSmartPtr<KFileHandle> file;
        KResult result = KResultOK;
        {
            KUnlocker unlocked(m_lock);
            result = openFileForJob(open, file);
        }
        if (open->isCancelled())
            return;
        if (result < 0 || !file) {
            VLPFileJobPostCompletion(open->completionSelectors, static_cast<MVLPFileJobOpen*>(open),
                                     result < 0 ? result : KResultFail, 0, int64_t(0));
            return;
        }
        VLPFileManagerAsyncHandle handle;
        handle.number = m_nextHandleNumber++;
        handle.file = file;
        m_handles.push_back(handle);
        int64_t size = file->seekToEndOfFile();
        KResult sized = size < 0 ? KResultFail : file->seekToFileOffset(0);
        if (sized < 0) {
            removeHandle(handle.number);
            VLPFileJobPostCompletion(open->completionSelectors, static_cast<MVLPFileJobOpen*>(open), sized, 0,
                                     int64_t(0));
            return;
        }
        VLPFileJobPostCompletion(open->completionSelectors, static_cast<MVLPFileJobOpen*>(open), KResultOK,
                                 handle.number, size);
        return;
    }
    if (auto* read = kQueryClass<VLPFileManagerAsyncRead>(static_cast<KObject*>(job))) {
        VLPFileManagerAsyncHandle* handle = handleWithId(read->handle);
        KSmartPtr<KFileHandle> file = handle ? handle->file : nullptr;
        if (!file) {
            VLPFileJobPostCompletion(read->completionSelectors, static_cast<MVLPFileJobRead*>(read),
                                     KResultBadDescriptor, uint64_t(0));
            return;
        }
        int64_t count = 0;
        KResult result;
        {
            KUnlocker unlocked(m_lock);
            // The caller names the offset of every block, so that jobs may come in any order.
            result = file->seekToFileOffset(read->offset);
            if (result >= 0)
                result = file->readBytes(read->buffer, read->size, &count);
            if (count < 0)
                count = 0;
        }
        if (read->isCancelled())
            return;
        VLPFileJobPostCompletion(read->completionSelectors, static_cast<MVLPFileJobRead*>(read), result,
                                 static_cast<uint64_t>(count));
        return;
    }
    if (auto* write = kQueryClass<VLPFileManagerAsyncWrite>(static_cast<KObject*>(job))) {
        VLPFileManagerAsyncHandle* handle = handleWithId(write->handle);
        KSmartPtr<KFileHandle> file = handle ? handle->file : nullptr;
        if (!file) {
            VLPFileJobPostCompletion(write->completionSelectors, static_cast<MVLPFileJobWrite*>(write),
                                     KResultBadDescriptor, uint64_t(0));
            return;
        }
        uint64_t written = 0;
        KResult result;
        {
            KUnlocker unlocked(m_lock);
            result = file->seekToFileOffset(write->offset);
            // A short write is continued: the job's length is written or the job fails.
            while (result >= 0 && written < write->length) {
                int64_t count = 0;
                result = file->writeBytes(static_cast<const uint8_t*>(write->data) + written, write->length - written,
                                          &count);
                if (result >= 0 && count <= 0)
                    result = KResultFail;
                if (result >= 0)
                    written += static_cast<uint64_t>(count);
            }
        }
        if (write->isCancelled())
            return;
        VLPFileJobPostCompletion(write->completionSelectors, static_cast<MVLPFileJobWrite*>(write), result, written);
        return;
    }
    if (auto* openDir = kQueryClass<VLPFileManagerAsyncOpenDir>(static_cast<KObject*>(job))) {
        KSmartPtr<KDirectoryEnumerator> enumerator;
        KResult result;
        {
            KUnlocker unlocked(m_lock);
            result =
                openDir->path ? m_fileManager->enumeratorAtPath(openDir->path, enumerator) : KResultInvalidArguments;
        }
        if (openDir->isCancelled())
            return;
        if (result < 0 || !enumerator) {
            VLPFileJobPostCompletion(openDir->completionSelectors, static_cast<MVLPFileJobOpenDir*>(openDir),
                                     result < 0 ? result : KResultFail, 0);
            return;
        }
        VLPFileManagerAsyncHandle handle;
        handle.number = m_nextHandleNumber++;
        handle.enumerator = enumerator;
        handle.directoryPath = openDir->path;
        m_handles.push_back(handle);
        VLPFileJobPostCompletion(openDir->completionSelectors, static_cast<MVLPFileJobOpenDir*>(openDir), KResultOK,
                                 handle.number);
        return;
    }
    if (auto* readDir = kQueryClass<VLPFileManagerAsyncReadDir>(static_cast<KObject*>(job))) {
        auto* kind = static_cast<MVLPFileJobReadDir*>(readDir);
        VLPFileManagerAsyncHandle* handle = handleWithId(readDir->handle);
        if (!handle || !handle->enumerator) {
            VLPFileJobPostCompletion(readDir->completionSelectors, kind, KResultBadDescriptor,
                                     static_cast<KArray*>(nullptr));
            return;
        }
        auto entries = kNew<KMutableArray>();
        uint32_t added = 0;
        while (added < readDir->maximumCount) {
            KSmartPtr<KObject> next = handle->enumerator->nextObject();
            KString* name = kQueryClass<KString>(next);
            if (!name)
                break;
            entries->addObject(entryFromEnumerator(m_fileManager, handle->enumerator, handle->directoryPath, name));
            ++added;
        }
        VLPFileJobPostCompletion(readDir->completionSelectors, kind, added ? KResultOK : KResultEndOfStream,
                                 static_cast<KArray*>(entries.get()));
        return;
    }
    if (auto* stats = kQueryClass<VLPFileManagerAsyncPathStats>(static_cast<KObject*>(job))) {
        VLPFTStats counted;
        KSmartPtr<KString> lastPath;
        KResult result;
        {
            KUnlocker unlocked(m_lock);
            result = VLPFTUtils::statsAtPath(stats->path, counted, lastPath, static_cast<MVLPFileCancellator*>(stats));
        }
        if (stats->isCancelled())
            return;
        VLPFileJobPostCompletion(stats->completionSelectors, static_cast<MVLPFileJobPathStats*>(stats), result,
                                 lastPath.get(), counted);
        return;
    }
    if (auto* icon = kQueryClass<VLPFileManagerAsyncGetIcon>(static_cast<KObject*>(job))) {
        if (!m_iconExtractor)
            m_iconExtractor = createIconExtractor();
        KSmartPtr<KFileIconExtractor> extractor = m_iconExtractor;
        KSmartPtr<KData> image;
        int32_t iconId = 0;
        {
            KUnlocker unlocked(m_lock);
            bool known = false;
            if (extractor)
                image = extractor->iconForPath(icon->path, &known, &iconId);
        }
        if (icon->isCancelled())
            return;
        // A picture that could not be encoded comes back empty: that is no icon either.
        if (image && image->length() == 0)
            image = nullptr;
        // Without a picture the id names nothing: -1, as the remote file service reports a missing one.
        VLPFileJobPostCompletion(icon->completionSelectors, static_cast<MVLPFileJobGetIcon*>(icon),
                                 image ? KResultOK : KResultFail, image ? iconId : -1, image.get(), icon->path.get());
        return;
    }
    if (auto* op = kQueryClass<VLPFileManagerAsyncOp>(static_cast<KObject*>(job))) {
        auto* kind = static_cast<MVLPFileJobWithResult*>(op);
        KResult result = KResultOK;
        KString* text = nullptr;
        switch (op->kind) {
        case VLPFileManagerAsyncOp::Close: {
            VLPFileManagerAsyncHandle* handle = handleWithId(op->handle);
            if (!handle || !handle->file) {
                result = KResultBadDescriptor;
                break;
            }
            result = handle->file->closeFile();
            removeHandle(op->handle);
            break;
        }
        case VLPFileManagerAsyncOp::CloseDir: {
            VLPFileManagerAsyncHandle* handle = handleWithId(op->handle);
            if (!handle || !handle->enumerator) {
                result = KResultBadDescriptor;
                break;
            }
            removeHandle(op->handle);
            break;
        }
        case VLPFileManagerAsyncOp::CreateDir:
            result =
                op->path ? m_fileManager->createDirectoryAtPath(op->path, op->flag, nullptr) : KResultInvalidArguments;
            text = op->path;
            break;
        case VLPFileManagerAsyncOp::DeleteItem: {
            KUnlocker unlocked(m_lock);
            result = op->path ? m_fileManager->removeItemAtPath(op->path) : KResultInvalidArguments;
            text = op->path;
            break;
        }
        case VLPFileManagerAsyncOp::Move:
            result = op->path && op->secondPath ? m_fileManager->moveItemAtPath(op->path, op->secondPath)
                                                : KResultInvalidArguments;
            text = op->path;
            break;
        }
        VLPFileJobPostCompletion(op->completionSelectors, kind, result, text);
    }
}

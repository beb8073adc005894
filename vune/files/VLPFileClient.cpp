/*
 * Turns file operations into jobs whose requests go over one channel, and matches the replies to
 * them by job id. A job is made first and sent only by its start, which lists it in m_jobs;
 * handleMessage finds it there, posts its completion unless it was cancelled, and takes it off.
 * Receive sessions are driven by incoming messages that rebuild a tree beneath a local folder,
 * while send sessions are walked by one worker thread. The module mutex guards the job list, the
 * queue and the session state, and the worker lets go of it around slow file work and waits.
 */
#include "files/VLPFileClient.h"

#include "files/VLPFileClientShare.h"

#include "files/VLPFTUtils.h"

#include "MOutputStreamBufferInfo.h"
#include "MStreamPriority.h"

#include "core/KArray.h"
#include "core/KFileHandle.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KResultPosix.h"
#include "core/KThread.h"
#include "system/KDirectoryEnumerator.h"
#include "system/KFileManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
const char kModule[] = "VLPFileClient";
// The size of the read buffer of send sessions.
constexpr uint64_t kTransferBufferSize = 262144;
// A send session pauses while this much waits in the channel's buffer.
constexpr uint64_t kSendBufferLimit = 131072;

KSmartPtr<KString> standardized(KString* path) { return path ? path->stringByStandardizingPath() : nullptr; }

// Null, or text without a UTF-8 form, gives an empty string; otherwise each backslash becomes a
// slash, so C:\Data turns into C:/Data.
std::string slashed(KString* path) {
    std::string text = KString::UTF8String(path) ? KString::UTF8String(path) : "";
    for (char& c : text) {
        if (c == '\\')
            c = '/';
    }
    return text;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Jobs: the request is made when the job is; the reply's handling is the client's.

K_CLASS_STATICS(VLPFileClientJob);
// Base of the jobs: an id, the request to send and a cancel mark. The job holds the client, and
// the client holds the job from addJob until endJob or stop, so a started job and its client keep
// each other alive for that time. The mark also means "ended": endJob sets it, and whoever still
// has a pointer to the job then sees it as over.
class VLPFileClientJob
    : public KInheritsImplements1<KObject, MVLPFileCancellator, VLPFileClientJob_statics::typeNameVal> {
public:
    VLPFileClientJob(VLPFileClient* client, int64_t jobId) : m_client(client), m_jobId(jobId) {}

    bool isCancelled() override {
        KLocker<KRecursiveMutex> lock(m_jobLock);
        return m_cancelled;
    }
    // True when this call set the mark.
    bool markCancelled() {
        KLocker<KRecursiveMutex> lock(m_jobLock);
        // Test and set happen under one lock, so of two racing callers just one gets true.
        // failSession, handleSessionFinish and runSendSession rely on this to post the completion
        // of a session no more than once.
        bool was = m_cancelled;
        m_cancelled = true;
        return !was;
    }
    int64_t jobId() const { return m_jobId; }
    void startJob() { m_client->startJob(this); }

    // Owned by the job and filled in before the job is handed to the caller. It stays here after
    // sending.
    std::unique_ptr<VLPFileMessage> request;

private:
    KRecursiveMutex m_jobLock;
    bool m_cancelled = false;
    const KSmartPtr<VLPFileClient> m_client;
    const int64_t m_jobId;
};

// Ties a class name and a job interface to the common base. The concrete jobs add little or
// nothing, but each needs its own class: handleMessage asks for the exact kind with kQueryClass
// before it accepts a reply, so an open reply cannot complete a read job that has the same id.
template <const char* Name, class Kind>
class VLPFileClientKindJob : public KInheritsImplementsN<VLPFileClientJob, Name, Kind> {
    using Base = KInheritsImplementsN<VLPFileClientJob, Name, Kind>;

public:
    using Base::Base;
    void start() override { this->startJob(); }
};

K_CLASS_STATICS(VLPFileClientJobOpen);
class VLPFileClientJobOpen : public VLPFileClientKindJob<VLPFileClientJobOpen_statics::typeNameVal, MVLPFileJobOpen> {
public:
    using VLPFileClientKindJob::VLPFileClientKindJob;
};
K_CLASS_STATICS(VLPFileClientJobRead);
class VLPFileClientJobRead : public VLPFileClientKindJob<VLPFileClientJobRead_statics::typeNameVal, MVLPFileJobRead> {
public:
    using VLPFileClientKindJob::VLPFileClientKindJob;
    // The caller's memory, filled by handleMessage when the reply comes. It has to stay valid
    // until the job completes or cancel has returned: both run under the module mutex, and a
    // marked job is no longer written to.
    void* buffer = nullptr;
    uint32_t size = 0;
};
K_CLASS_STATICS(VLPFileClientJobWrite);
class VLPFileClientJobWrite
    : public VLPFileClientKindJob<VLPFileClientJobWrite_statics::typeNameVal, MVLPFileJobWrite> {
public:
    using VLPFileClientKindJob::VLPFileClientKindJob;
    // The request points into these bytes instead of holding its own, so this reference has to
    // last until the message has been framed.
    KSmartPtr<KData> data;
};
K_CLASS_STATICS(VLPFileClientJobOpenDir);
class VLPFileClientJobOpenDir
    : public VLPFileClientKindJob<VLPFileClientJobOpenDir_statics::typeNameVal, MVLPFileJobOpenDir> {
public:
    using VLPFileClientKindJob::VLPFileClientKindJob;
};
K_CLASS_STATICS(VLPFileClientJobReadDir);
class VLPFileClientJobReadDir
    : public VLPFileClientKindJob<VLPFileClientJobReadDir_statics::typeNameVal, MVLPFileJobReadDir> {
public:
    using VLPFileClientKindJob::VLPFileClientKindJob;
};
// The jobs that a status message ends, one class per request.
#define VLP_FILE_CLIENT_RESULT_JOB(Name)                                                                               \
    K_CLASS_STATICS(Name);                                                                                             \
    class Name : public VLPFileClientKindJob<Name##_statics::typeNameVal, MVLPFileJobWithResult> {                     \
    public:                                                                                                            \
        using VLPFileClientKindJob::VLPFileClientKindJob;                                                              \
    }
VLP_FILE_CLIENT_RESULT_JOB(VLPFileClientJobClose);
VLP_FILE_CLIENT_RESULT_JOB(VLPFileClientJobCloseDir);
VLP_FILE_CLIENT_RESULT_JOB(VLPFileClientJobCreateDir);
VLP_FILE_CLIENT_RESULT_JOB(VLPFileClientJobDelete);
VLP_FILE_CLIENT_RESULT_JOB(VLPFileClientJobMove);
#undef VLP_FILE_CLIENT_RESULT_JOB
K_CLASS_STATICS(VLPFileClientJobPathStats);
class VLPFileClientJobPathStats
    : public VLPFileClientKindJob<VLPFileClientJobPathStats_statics::typeNameVal, MVLPFileJobPathStats> {
public:
    using VLPFileClientKindJob::VLPFileClientKindJob;
};
K_CLASS_STATICS(VLPFileClientJobGetIcon);
class VLPFileClientJobGetIcon
    : public VLPFileClientKindJob<VLPFileClientJobGetIcon_statics::typeNameVal, MVLPFileJobGetIcon> {
public:
    using VLPFileClientKindJob::VLPFileClientKindJob;
};

K_CLASS_STATICS(VLPFileClientJobShares);
class VLPFileClientJobShares
    : public VLPFileClientKindJob<VLPFileClientJobShares_statics::typeNameVal, MVLPFileJobShares> {
public:
    using VLPFileClientKindJob::VLPFileClientKindJob;
};

K_CLASS_STATICS(VLPFileClientSessionJob);
// A receive session: the remote side streams items that are replayed beneath the local folder.
class VLPFileClientSessionJob
    : public VLPFileClientKindJob<VLPFileClientSessionJob_statics::typeNameVal, MVLPFileJobSession> {
public:
    using VLPFileClientKindJob::VLPFileClientKindJob;
    ~VLPFileClientSessionJob() override { discardFile(); }

    // The file being received goes: its temporary name is removed.
    void discardFile() {
        // May be called at any time and repeatedly: with no file open and no temporary path it
        // removes nothing. The cancel, failure, status and stop paths and the destructor all end
        // here, so none of them has to know whether a file was under way. currentFilePath is only
        // cleared, never unlinked, as nothing stands under that name yet.
        if (fileDescriptor >= 0)
            ::close(fileDescriptor);
        fileDescriptor = -1;
        if (!temporaryPath.empty())
            ::unlink(temporaryPath.c_str());
        temporaryPath.clear();
        currentFilePath.clear();
        currentFileWritten = 0;
        currentFileSize = 0;
    }

    void addBytes(int64_t count) {
        KLocker<KRecursiveMutex> lock(progressLock);
        progress.bytesDone += count;
        int64_t now = monotonicTimeMicroseconds();
        // The first call only starts a sample, so the speed keeps its initial value until about
        // two seconds have passed. With 1,000,000 bytes done at the start and 6,000,000 done 2.5
        // seconds later, the speed becomes 5,000,000 / 2.5 = 2,000,000 bytes per second, and a new
        // sample begins. Between samples the last speed stands.
        if (speedSampleTime < 1) {
            speedSampleTime = now;
            speedSampleBytes = progress.bytesDone;
        } else if (now - speedSampleTime > 1999999) {
            double seconds = static_cast<double>(now - speedSampleTime) / 1e6;
            progress.bytesPerSecond =
                static_cast<uint64_t>(static_cast<double>(progress.bytesDone - speedSampleBytes) / seconds);
            speedSampleBytes = progress.bytesDone;
            speedSampleTime = now;
        }
    }

    // Selects the fields in use. A send session has localPaths and is walked by the worker; a
    // receive session has localFolder, currentDirectory, depth and the file fields, which the
    // message handlers change. The progress fields serve both.
    bool isSend = false;
    KSmartPtr<KArray> localPaths;  // send: the items to upload
    KSmartPtr<KArray> remotePaths;
    std::string localFolder;
    std::string currentDirectory;  // relative to the local folder, "" at the top
    // Folders entered and not yet left. It moves together with currentDirectory: "a/b" goes with
    // 2, and "" with 0.
    int32_t depth = 0;
    // The file being received: written under a temporary name beside its own, which it takes once
    // complete, so that a half-written file never stands under the name the peer gave.
    int fileDescriptor = -1;
    std::string temporaryPath;
    std::string currentFilePath;
    int64_t currentFileWritten = 0;
    int64_t currentFileSize = 0;
    mode_t mode = 0600;
    KSmartPtr<KDate> modificationDate;
    // Guards progress and the speed sample apart from the module mutex, so sessionProgress can be
    // answered while the client is busy. Where both locks are held, the module mutex was taken
    // first; taking them the other way round could deadlock.
    KRecursiveMutex progressLock;
    VLPFileSessionProgress progress;
    int64_t speedSampleTime = 0;
    int64_t speedSampleBytes = 0;
};

// ---------------------------------------------------------------------------------------------

VLPFileClient::VLPFileClient() : m_transferBuffer(kTransferBufferSize) {
    logMessage(kModule, this, kLogDebug, "ctor.");
}

VLPFileClient::~VLPFileClient() { logMessage(kModule, this, kLogDebug, "dtor."); }

// The callers below already hold the module mutex, which is recursive for such nesting. Ids follow
// the order in which jobs are made, not the order in which they are started.
int64_t VLPFileClient::takeJobId() {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    return m_nextJobId++;
}

template <class Job, class Message>
static KSmartPtr<Job> makeJob(VLPFileClient* client, int64_t jobId, Message* message) {
    // The job takes ownership of the message. Callers keep the raw pointer only to fill in fields
    // that are set after this call, as read and write do with their own.
    auto job = kNew<Job>(client, jobId);
    job->request.reset(message);
    return job;
}

KSmartPtr<MVLPFileJobOpen> VLPFileClient::open(KString* path, uint8_t access, uint8_t disposition) {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    int64_t id = takeJobId();
    auto* message = new VLPFileMessageOpen(id);
    message->path = standardized(path);
    message->access = access;
    message->disposition = disposition;
    return makeJob<VLPFileClientJobOpen>(this, id, message);
}

KSmartPtr<MVLPFileJobRead> VLPFileClient::read(int32_t handle, uint64_t offset, void* buffer, uint32_t size) {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    int64_t id = takeJobId();
    auto* message = new VLPFileMessageRead(id);
    message->handle = handle;
    message->offset = static_cast<int64_t>(offset);
    message->length = size;
    auto job = makeJob<VLPFileClientJobRead>(this, id, message);
    job->buffer = buffer;
    job->size = size;
    return job;
}

KSmartPtr<MVLPFileJobWrite> VLPFileClient::write(int32_t handle, uint64_t offset, const void* data, uint64_t length) {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    int64_t id = takeJobId();
    auto* message = new VLPFileMessageWrite(id);
    auto job = makeJob<VLPFileClientJobWrite>(this, id, message);
    // The job is made before the message is filled, because the message's data pointer must refer
    // to bytes that the job keeps. If no data object results, the request goes out with a null
    // pointer and length 0.
    job->data = KData::dataWithBytes(data, length);
    message->handle = handle;
    message->offset = static_cast<int64_t>(offset);
    message->data = job->data ? static_cast<const uint8_t*>(job->data->bytes()) : nullptr;
    message->dataLength = job->data ? job->data->length() : 0;
    return job;
}

KSmartPtr<MVLPFileJobWithResult> VLPFileClient::close(int32_t handle) {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    int64_t id = takeJobId();
    auto* message = new VLPFileMessageClose(id);
    message->handle = handle;
    return makeJob<VLPFileClientJobClose>(this, id, message);
}

KSmartPtr<MVLPFileJobOpenDir> VLPFileClient::openDir(KString* path) {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    int64_t id = takeJobId();
    auto* message = new VLPFileMessageOpenDir(id);
    message->path = standardized(path);
    return makeJob<VLPFileClientJobOpenDir>(this, id, message);
}

KSmartPtr<MVLPFileJobReadDir> VLPFileClient::readDir(int32_t handle, uint32_t maximumCount) {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    int64_t id = takeJobId();
    auto* message = new VLPFileMessageReadDir(id);
    message->handle = handle;
    message->maximumCount = maximumCount;
    return makeJob<VLPFileClientJobReadDir>(this, id, message);
}

KSmartPtr<MVLPFileJobWithResult> VLPFileClient::closeDir(int32_t handle) {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    int64_t id = takeJobId();
    auto* message = new VLPFileMessageCloseDir(id);
    message->handle = handle;
    return makeJob<VLPFileClientJobCloseDir>(this, id, message);
}

KSmartPtr<MVLPFileJobWithResult> VLPFileClient::createDir(KString* path, bool withIntermediates) {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    int64_t id = takeJobId();
    auto* message = new VLPFileMessageCreateDir(id);
    message->path = standardized(path);
    message->withIntermediates = withIntermediates;
    return makeJob<VLPFileClientJobCreateDir>(this, id, message);
}

KSmartPtr<MVLPFileJobWithResult> VLPFileClient::deleteItem(KString* path) {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    int64_t id = takeJobId();
    auto* message = new VLPFileMessageDelete(id);
    // Sent exactly as given, whereas the paths of open, move and the other path requests are
    // standardised first.
    message->path = path;
    return makeJob<VLPFileClientJobDelete>(this, id, message);
}

KSmartPtr<MVLPFileJobWithResult> VLPFileClient::move(KString* source, KString* destination) {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    int64_t id = takeJobId();
    auto* message = new VLPFileMessageMove(id);
    message->source = standardized(source);
    message->destination = standardized(destination);
    return makeJob<VLPFileClientJobMove>(this, id, message);
}

KSmartPtr<MVLPFileJobPathStats> VLPFileClient::pathStats(KString* path) {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    int64_t id = takeJobId();
    auto* message = new VLPFileMessagePathStats(id);
    message->path = standardized(path);
    return makeJob<VLPFileClientJobPathStats>(this, id, message);
}

KSmartPtr<MVLPFileJobGetIcon> VLPFileClient::getIcon(KString* path) {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    int64_t id = takeJobId();
    auto* message = new VLPFileMessageGetIcon(id);
    message->path = standardized(path);
    return makeJob<VLPFileClientJobGetIcon>(this, id, message);
}

KSmartPtr<MVLPFileJobShares> VLPFileClient::shares() {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    int64_t id = takeJobId();
    return makeJob<VLPFileClientJobShares>(this, id, new VLPFileMessageShares(id));
}

// For a plain job this only sets the mark: the job stays listed, its reply is later swallowed
// without a completion, and the reply takes it off the list. A receive session also loses its
// unfinished file and tells the remote side at once; it stays listed too, so that items still on
// their way find a cancelled session and are dropped. A second cancel, or one after the job ended,
// does nothing, since markCancelled returns false.
void VLPFileClient::cancel(MVLPFileJob* job) {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    auto* ours = kQueryClass<VLPFileClientJob>(static_cast<MObject*>(job));
    if (!ours || !ours->markCancelled())
        return;
    // A send session only takes the mark: its worker sees it between items and chunks and tells the
    // remote side itself.
    auto* session = kQueryClass<VLPFileClientSessionJob>(static_cast<KObject*>(ours));
    if (session && !session->isSend) {
        if (!session->currentFilePath.empty())
            logMessage(kModule, this, kLogDebug, "removing last job incomplete file %s",
                       session->currentFilePath.c_str());
        session->discardFile();
        logMessage(kModule, this, kLogDebug, "notifying server we want to cancel job %lld",
                   static_cast<long long>(session->jobId()));
        VLPFileMessageSessionCancel message(session->jobId());
        sendMessage(message);
    }
}

// Not a full inverse of wireStatusForResult: -3, -12, -13 and -14 have no case here and come out
// as KResultFail, like any unknown number.
KResult VLPFileClient::statusFromWire(int32_t status) {
    switch (status) {
    case 0:
        return KResultOK;
    case -2:
        return KResultEndOfStream;
    case -4:
        return KResultNoPermission;
    case -5:
        return KResultInvalidArguments;
    case -7:
        return KResultNotImplemented;
    case -8:
        return KResultFileExists;
    case -9:
        return KResultFileNoSuchFile;
    case -10:
        return KResultFileQuotaExceeded;
    case -11:
        return KResultFileNoSpace;
    default:
        return KResultFail;
    }
}

bool VLPFileClient::addJob(VLPFileClientJob* job) {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    // Compares by identity, so starting a listed job again neither lists it twice nor sends its
    // request twice.
    if (std::find(m_jobs.begin(), m_jobs.end(), job) != m_jobs.end())
        return false;  // started once
    m_jobs.emplace_back(job);
    return true;
}

void VLPFileClient::sendMessage(const VLPFileMessage& message) {
    // The frame is a local copy of everything the message points to, so message buffers may be
    // reused as soon as this call is over. sendItem depends on that for its transfer buffer.
    const std::vector<uint8_t> frame = message.frame();
    sendMessageData(frame.data(), frame.size());
}

void VLPFileClient::startJob(VLPFileClientJob* job) {
    auto* session = kQueryClass<VLPFileClientSessionJob>(static_cast<KObject*>(job));
    if (session && session->isSend) {
        startSendSession(session);
        return;
    }
    // Listed before the request goes out: the reply arrives through handleMessage and may be
    // quick, and it must find the job by its id.
    if (!addJob(job))
        return;
    // The module sends nothing before the channel opened; the job then waits for stop.
    if (job->request)
        sendMessage(*job->request);
}

void VLPFileClient::startSendSession(VLPFileClientSessionJob* session) {
    // Held until the session is queued, so the worker cannot send statistics or items of this
    // session ahead of its start request.
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    if (!addJob(session))
        return;
    if (session->request)
        sendMessage(*session->request);
    m_sendQueue.emplace_back(session);
    // Made with the first send session and kept for later ones. stop clears m_worker, so a session
    // started after that gets a new thread.
    if (!m_worker) {
        m_worker = KThread::threadWithSelector(kBind(this, &VLPFileClient::runWorker), kModule, true);
        if (m_worker)
            m_worker->start();
    }
    // Wakes a worker that waits with an empty queue. One that is busy with another session needs
    // no signal, as it looks at the queue again before it waits.
    m_wakeup.notify_all();
}

KSmartPtr<VLPFileClientJob> VLPFileClient::findJob(int64_t jobId) {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    // Cancelled jobs are found as well, which lets their late replies be recognised and dropped.
    // The returned reference keeps the job alive even when endJob removes it from the list during
    // the handling.
    for (const auto& job : m_jobs) {
        if (job->jobId() == jobId)
            return job;
    }
    return nullptr;
}

void VLPFileClient::endJob(VLPFileClientJob* job) {
    if (!job)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    // The mark goes on even when the job completed normally: a cancel that comes later then has no
    // effect, and a worker still busy with the session stops at its next check.
    job->markCancelled();
    m_jobs.erase(std::remove(m_jobs.begin(), m_jobs.end(), job), m_jobs.end());
}

KResult VLPFileClient::start(VLPTransportSrc* source, VLPTransportDest* destination) {
    logMessage(kModule, this, kLogDebug, "starting file");
    KSmartPtr<KData> name = KData::dataWithBytes("FILE", 4);
    int64_t channel = -1;
    return startWithTransport(source, destination, name, &channel);
}

void VLPFileClient::stop() {
    // Jobs that are still listed end here without a completion. Marking, emptying the lists and
    // cancelling the stream and the worker happen under one hold of the lock, so the worker sees
    // either all of it or nothing.
    int64_t channel = -1;
    KSmartPtr<KThread> worker;
    {
        std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
        for (const auto& job : m_jobs) {
            if (job->markCancelled())
                logMessage(kModule, this, kLogDebug, "NON CANCELLED JOB %p", static_cast<void*>(job.get()));
            if (auto* session = kQueryClass<VLPFileClientSessionJob>(static_cast<KObject*>(job.get())))
                session->discardFile();
        }
        m_jobs.clear();
        m_sendQueue.clear();
        // A worker waiting for room in the channel wakes to find it gone.
        if (m_channelStream)
            m_channelStream->cancel();
        channel = m_channel;
        worker = m_worker;
        m_worker = nullptr;
        if (worker)
            worker->cancel();
        m_wakeup.notify_all();
    }
    // Joined with the lock released, because the worker has to take the mutex again before it can
    // return. For the same reason a caller must not hold the module mutex: the join would wait for
    // a thread that waits for the caller.
    if (worker)
        worker->join();
    stopChannel(channel);
}

int64_t VLPFileClient::serverCapability() {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    return m_serverCaps.capabilityValue;
}

bool VLPFileClient::hasActiveJobs() {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    // Jobs that were cancelled but still await their reply stay in the list and do not count.
    return std::any_of(m_jobs.begin(), m_jobs.end(),
                       [](const KSmartPtr<VLPFileClientJob>& job) { return !job->isCancelled(); });
}

int64_t VLPFileClient::bytesSent() {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    return m_bytesSent;
}

int64_t VLPFileClient::bytesReceived() {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    return m_bytesReceived;
}

void VLPFileClient::channelClosed() {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    reportError(KResultEndOfStream, nullptr);
}

void VLPFileClient::channelOpened(VLPTransportDest* destination, uint64_t channel, KResult result) {
    if (result < 0) {
        // Logged before the stop handlers hear of it: they may tear the session down.
        logMessage(kModule, this, kLogDebug, "file open failed");
        VLPClientModule::channelOpened(destination, channel, result);
        return;
    }
    VLPClientModule::channelOpened(destination, channel, result);
    logMessage(kModule, this, kLogDebug, "file opened");
    {
        std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
        // Files give way to the session's other channels.
        if (auto* priority = kQueryClass<MStreamPriority>(static_cast<KObject*>(m_channelStream.get())))
            priority->setPriority(1);
        // Raised before the hello leaves, so that even an immediate answer meets a client that
        // expects capabilities.
        m_awaitingServerCaps = true;
    }
    VLPFileMessageClientHello hello(0);
    sendMessage(hello);
}

KResult VLPFileClient::handleStatus(const VLPFileMessageStatus& status) {
    // A status can end a job of any kind. An unknown id is only logged and gives KResultOK, as
    // when a status arrives for a job that has already ended.
    KSmartPtr<VLPFileClientJob> job = findJob(status.jobId);
    if (!job) {
        logMessage(kModule, this, kLogDebug, "Got status %d for job %lld, job not found", status.status,
                   static_cast<long long>(status.jobId));
        return KResultOK;
    }
    if (!job->isCancelled()) {
        KResult result = statusFromWire(status.status);
        KObject* object = job.get();
        // Each kind has its own completion signature, so the values that a bare status cannot
        // supply are filled with zeros or nulls. The chain tests interfaces, not the concrete
        // classes, so one branch covers close, create, delete and move alike.
        if (auto* withResult = kQueryClass<MVLPFileJobWithResult>(object)) {
            VLPFileJobPostCompletion(withResult->completionSelectors, withResult, result, status.errorText.get());
        } else if (auto* icon = kQueryClass<MVLPFileJobGetIcon>(object)) {
            VLPFileJobPostCompletion(icon->completionSelectors, icon, result, 0, static_cast<KData*>(nullptr),
                                     status.errorText.get());
        } else if (auto* shares = kQueryClass<MVLPFileJobShares>(object)) {
            VLPFileJobPostCompletion(shares->completionSelectors, shares, result, static_cast<KArray*>(nullptr));
        } else if (auto* stats = kQueryClass<MVLPFileJobPathStats>(object)) {
            VLPFileJobPostCompletion(stats->completionSelectors, stats, result, static_cast<KString*>(nullptr),
                                     VLPFTStats());
        } else if (auto* opening = kQueryClass<MVLPFileJobOpen>(object)) {
            // A bare status ends the other kinds as well: a failure must reach the caller.
            VLPFileJobPostCompletion(opening->completionSelectors, opening, result, int32_t(0), int64_t(0));
        } else if (auto* reading = kQueryClass<MVLPFileJobRead>(object)) {
            VLPFileJobPostCompletion(reading->completionSelectors, reading, result, uint64_t(0));
        } else if (auto* writing = kQueryClass<MVLPFileJobWrite>(object)) {
            VLPFileJobPostCompletion(writing->completionSelectors, writing, result, uint64_t(0));
        } else if (auto* openingDir = kQueryClass<MVLPFileJobOpenDir>(object)) {
            VLPFileJobPostCompletion(openingDir->completionSelectors, openingDir, result, int32_t(0));
        } else if (auto* readingDir = kQueryClass<MVLPFileJobReadDir>(object)) {
            VLPFileJobPostCompletion(readingDir->completionSelectors, readingDir, result,
                                     static_cast<KArray*>(nullptr));
        }
    }
    if (auto* session = kQueryClass<VLPFileClientSessionJob>(static_cast<KObject*>(job.get())))
        session->discardFile();
    endJob(job);
    return KResultOK;
}

KResult VLPFileClient::handleMessage(const uint8_t* bytes, uint64_t length) {
    if (!bytes || length == 0)
        return KResultInsufficientData;
    // Held for the whole handling of a message. cancel and stop therefore fall before or after a
    // reply but never into the middle of it, for example between the cancel check and the copy
    // into a read buffer.
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    // Before the greeting's answer only the capabilities count: any other first message, whether
    // or not it is one this side knows, fails the service.
    if (m_awaitingServerCaps && bytes[0] != VLPFileMessageTypeServerCaps) {
        // A message starts with a type byte and a varint job id. The id is read only so that a
        // message cut short returns the reader's error instead of being reported as unexpected.
        VLPReader reader(bytes, length);
        uint8_t type = 0;
        int64_t jobId = 0;
        reader.readU8(&type);
        const KResult read = reader.readVarint(&jobId);
        if (read < 0)
            return read;
        logMessage(kModule, this, kLogDebug, "Unexpected message %d, failing", int(type));
        reportError(KResultFail, "Unexpected message");
        return KResultOK;
    }
    KResult decoded = KResultOK;
    std::unique_ptr<VLPFileMessage> message = VLPFileMessage::decodeMessage(bytes, length, &decoded);
    if (!message)
        return decoded < 0 ? decoded : KResultFail;
    if (m_awaitingServerCaps) {
        // The cast holds because of the test above: while the flag is set, nothing but a first
        // byte of ServerCaps gets this far.
        m_serverCaps = *static_cast<VLPFileMessageServerCaps*>(message.get());
        logMessage(kModule, this, kLogDebug, "got server caps");
        m_awaitingServerCaps = false;
        // The flag is already down when the selectors run, so they find the greeting finished.
        // They run over a copy of the list, since a selector may add or remove entries of
        // startSelectors, which would upset a loop over the list itself.
        std::vector<KSmartPtr<StartSelector>> selectors = startSelectors;
        for (const auto& selector : selectors) {
            if (selector)
                selector->perform(this);
        }
        return KResultOK;
    }
    if (message->type() == VLPFileMessageTypeStatus)
        return handleStatus(*static_cast<VLPFileMessageStatus*>(message.get()));
    // Relies on the numbering of the message types: the session types must lie together, with
    // finish lowest and level-up highest. A new session type has to fall inside this range and get
    // its own case in handleSessionMessage.
    if (message->type() >= VLPFileMessageTypeSessionFinish && message->type() <= VLPFileMessageTypeSessionLevelUp)
        return handleSessionMessage(message.get());

    KSmartPtr<VLPFileClientJob> job = findJob(message->jobId);
    KObject* object = job.get();
    // Apart from the path statistics, the replies share one pattern: check the job's kind, post
    // the completion unless the job was cancelled, then end the job either way. A break means that
    // the kind did not match; the job found under that id, if there is one, is then ended below
    // and the message fails.
    switch (message->type()) {
    case VLPFileMessageTypeOpenReply: {
        auto* open = kQueryClass<VLPFileClientJobOpen>(object);
        if (!open)
            break;
        if (!open->isCancelled()) {
            auto* reply = static_cast<VLPFileMessageOpenReply*>(message.get());
            VLPFileJobPostCompletion(open->completionSelectors, static_cast<MVLPFileJobOpen*>(open),
                                     statusFromWire(reply->status), reply->handle, reply->fileSize);
        }
        endJob(job);
        return KResultOK;
    }
    case VLPFileMessageTypeReadReply: {
        auto* read = kQueryClass<VLPFileClientJobRead>(object);
        if (!read)
            break;
        if (!read->isCancelled()) {
            auto* reply = static_cast<VLPFileMessageReadReply*>(message.get());
            KResult result = statusFromWire(reply->status);
            uint64_t count = reply->dataLength;
            // If 4096 bytes were asked for and 5000 arrive, nothing is copied and the completion
            // gets KResultOverflow with a count of 0. A shorter reply is fine: its own length is
            // reported.
            if (count > read->size) {
                // The caller's buffer holds only what it asked for: a longer reply fails the read.
                logMessage(kModule, this, kLogDebug, "read reply of %llu bytes for %u requested, refused",
                           static_cast<unsigned long long>(count), read->size);
                result = KResultOverflow;
                count = 0;
            } else if (count && read->buffer) {
                std::memcpy(read->buffer, reply->data, count);
            }
            // Uses the count after the check, so a refused reply adds nothing, and neither does
            // one for a cancelled job.
            m_bytesReceived += static_cast<int64_t>(count);
            VLPFileJobPostCompletion(read->completionSelectors, static_cast<MVLPFileJobRead*>(read), result, count);
        }
        endJob(job);
        return KResultOK;
    }
    case VLPFileMessageTypeWriteReply: {
        auto* write = kQueryClass<VLPFileClientJobWrite>(object);
        if (!write)
            break;
        if (!write->isCancelled()) {
            auto* reply = static_cast<VLPFileMessageWriteReply*>(message.get());
            // The figure is the remote side's own report of what it wrote, added whatever the
            // status says.
            m_bytesSent += reply->bytesWritten;
            VLPFileJobPostCompletion(write->completionSelectors, static_cast<MVLPFileJobWrite*>(write),
                                     statusFromWire(reply->status), static_cast<uint64_t>(reply->bytesWritten));
        }
        endJob(job);
        return KResultOK;
    }
    case VLPFileMessageTypeOpenDirReply: {
        auto* openDir = kQueryClass<VLPFileClientJobOpenDir>(object);
        if (!openDir)
            break;
        if (!openDir->isCancelled()) {
            auto* reply = static_cast<VLPFileMessageOpenDirReply*>(message.get());
            VLPFileJobPostCompletion(openDir->completionSelectors, static_cast<MVLPFileJobOpenDir*>(openDir),
                                     statusFromWire(reply->status), reply->handle);
        }
        endJob(job);
        return KResultOK;
    }
    case VLPFileMessageTypeReadDirReply: {
        auto* readDir = kQueryClass<VLPFileClientJobReadDir>(object);
        if (!readDir)
            break;
        if (!readDir->isCancelled()) {
            auto* reply = static_cast<VLPFileMessageReadDirReply*>(message.get());
            VLPFileJobPostCompletion(readDir->completionSelectors, static_cast<MVLPFileJobReadDir*>(readDir),
                                     statusFromWire(reply->status), static_cast<KArray*>(reply->entries.get()));
        }
        endJob(job);
        return KResultOK;
    }
    case VLPFileMessageTypeGetIconReply: {
        auto* icon = kQueryClass<VLPFileClientJobGetIcon>(object);
        if (!icon)
            break;
        if (!icon->isCancelled()) {
            auto* reply = static_cast<VLPFileMessageGetIconReply*>(message.get());
            VLPFileJobPostCompletion(icon->completionSelectors, static_cast<MVLPFileJobGetIcon*>(icon), KResultOK,
                                     static_cast<int32_t>(reply->iconId), reply->image.get(),
                                     static_cast<KString*>(nullptr));
        }
        endJob(job);
        return KResultOK;
    }
    case VLPFileMessageTypePathStatsReply: {
        auto* stats = kQueryClass<VLPFileClientJobPathStats>(object);
        if (!stats)
            return KResultFail;  // the job, if any, stays
        if (stats->isCancelled())
            return KResultOK;
        auto* reply = static_cast<VLPFileMessagePathStatsReply*>(message.get());
        auto* kind = static_cast<MVLPFileJobPathStats*>(stats);
        // The one request with several replies: interim ones go to the progress selectors and
        // leave the job listed, and only the final one completes and ends it.
        if (reply->final) {
            VLPFileJobPostCompletion(kind->completionSelectors, kind, KResultOK, static_cast<KString*>(nullptr),
                                     reply->stats);
            endJob(job);
        } else {
            VLPFileJobPostCompletion(kind->progressSelectors, kind, reply->stats);
        }
        return KResultOK;
    }
    case VLPFileMessageTypeSharesReply: {
        auto* shares = kQueryClass<VLPFileClientJobShares>(object);
        if (!shares)
            break;
        if (!shares->isCancelled()) {
            auto* reply = static_cast<VLPFileMessageSharesReply*>(message.get());
            auto list = kNew<KMutableArray>();
            for (const auto& record : reply->shares) {
                // The service names its folders natively; the file manager navigates with "/".
                KSmartPtr<KString> path =
                    record.path ? KString::stringWithUTF8String(slashed(record.path).c_str()) : nullptr;
                // The share keeps both forms of the path: the one with slashes for navigation, and
                // the native one as it came. A record without a path has null for both.
                list->addObject(kNew<VLPFileClientShare>(path, record.path, record.name,
                                                         static_cast<uint32_t>(record.flags), record.location));
            }
            VLPFileJobPostCompletion(shares->completionSelectors, static_cast<MVLPFileJobShares*>(shares), KResultOK,
                                     static_cast<KArray*>(list.get()));
        }
        endJob(job);
        return KResultOK;
    }
    default:
        return KResultFail;
    }
    // A reply for no job, or for a job of another kind.
    endJob(job);
    return KResultFail;
}

// ---------------------------------------------------------------------------------------------
// Receive sessions. Every name the remote side sends is checked to be one component, nothing is
// ever created where something (a link included) already is, and a file gets its name only once
// all its bytes arrived.

namespace {

mode_t processUmask() {
    // Read from /proc because umask() can only report the mask by replacing it, which would
    // briefly change it for files that other threads create. The value is taken once, at the first
    // call, so a later change of the process's umask is not noticed. If the file or its line is
    // missing, 022 is used.
    static const mode_t mask = [] {
        FILE* status = std::fopen("/proc/self/status", "r");
        mode_t value = 022;
        if (status) {
            char line[256];
            while (std::fgets(line, sizeof(line), status)) {
                unsigned int parsed = 0;
                if (std::sscanf(line, "Umask: %o", &parsed) == 1) {
                    value = static_cast<mode_t>(parsed);
                    break;
                }
            }
            std::fclose(status);
        }
        return value;
    }();
    return mask;
}

// The peer's permission bits as this user would create them: no set-id or sticky bits, the umask
// applied.
mode_t maskedMode(KDictionary* attributes, mode_t fallback) {
    // With a umask of 022, a peer's 04777 is cut to 0777 and becomes 0755. Without a permission
    // attribute the fallback goes through the same umask: 0644 stays 0644 under 022 and becomes
    // 0600 under 077.
    KSmartPtr<KNumber> number =
        attributes ? attributes->objectOfClassForKey<KNumber>(KSTR(kKFilePosixPermissions)) : nullptr;
    mode_t mode = number ? static_cast<mode_t>(number->longLongValue()) & 0777 : fallback;
    return mode & ~processUmask() & 0777;
}

// Gives the finished file its name and the peer's (masked) mode and date. The name is taken with
// link, which never replaces what may have appeared there meanwhile.
KResult completeFile(VLPFileClientSessionJob* session) {
    // Called once all bytes are written. On success and on failure alike it leaves no open
    // descriptor, no temporary name and cleared file fields, so a failSession that follows finds
    // nothing left to discard and the next item can begin.
    KResult result = KResultOK;
    // Attributes the local file system refuses cost the file nothing but them.
    bool attributesSet = ::fchmod(session->fileDescriptor, session->mode) == 0;
    // The date is set after the last write, since writing would move it again. UTIME_OMIT leaves
    // the access time as it is.
    if (session->modificationDate) {
        double seconds = session->modificationDate->timeIntervalSince1970();
        struct timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_sec = static_cast<time_t>(seconds);
        times[1].tv_nsec = static_cast<long>((seconds - static_cast<double>(times[1].tv_sec)) * 1e9);
        // A date before 1970 with a fraction gives negative nanoseconds: -1.5 is cut to -1 second
        // and leaves -500000000. futimens refuses such a value, so the fraction is dropped and the
        // file gets -1.
        if (times[1].tv_nsec < 0 || times[1].tv_nsec >= 1000000000)
            times[1].tv_nsec = 0;
        attributesSet = ::futimens(session->fileDescriptor, times) == 0 && attributesSet;
    }
    if (!attributesSet)
        logMessage(kModule, nullptr, kLogDebug, "failed to set attributes to file %s",
                   session->currentFilePath.c_str());
    // The result of close counts, because some file systems report a failed write only then. In
    // that case the file is not given its name.
    if (::close(session->fileDescriptor) != 0 && result >= 0)
        result = resultFromLastErrno();
    session->fileDescriptor = -1;
    // Works as a rename that cannot overwrite: the second name is added first and the temporary
    // one removed afterwards. Both lie in the same folder, as a hard link needs one file system.
    // When the link fails, removing the temporary name removes the file as well.
    if (result >= 0 && ::link(session->temporaryPath.c_str(), session->currentFilePath.c_str()) != 0)
        result = errno == EEXIST ? KResultFileExists : resultFromLastErrno();
    ::unlink(session->temporaryPath.c_str());
    session->temporaryPath.clear();
    session->currentFilePath.clear();
    session->currentFileWritten = 0;
    session->currentFileSize = 0;
    return result;
}

std::string joinPath(const std::string& folder, const std::string& name) {
    // Joining "/in" and "" gives "/in/", and joining that with "b" gives "/in/b" without a doubled
    // slash. handleSessionCreateItem uses this for items at the top level, where currentDirectory
    // is empty. An empty folder gives the bare name.
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

// Only prepares the session; nothing is requested before it is started. From then on the remote
// side sets the pace, and the handleSession methods do the work as its messages arrive. Elements
// of remotePaths that are not strings are left out, and the message and the job share the
// resulting list.
KSmartPtr<MVLPFileJobSession> VLPFileClient::receiveSession(KArray* remotePaths, KString* localFolder) {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    int64_t id = takeJobId();
    auto* message = new VLPFileMessageReceiveSessionStart(id);
    auto paths = kNew<KMutableArray>();
    for (uint64_t i = 0; remotePaths && i < remotePaths->count(); ++i) {
        KSmartPtr<KObject> element = remotePaths->objectAtIndex(i);
        if (KString* path = kQueryClass<KString>(element))
            paths->addObject(standardized(path));
    }
    message->paths = paths;
    auto job = makeJob<VLPFileClientSessionJob>(this, id, message);
    job->remotePaths = paths;
    KSmartPtr<KString> folder = standardized(localFolder);
    job->localFolder = folder && KString::UTF8String(folder) ? KString::UTF8String(folder) : "";
    logMessage(kModule, this, kLogDebug, "Start receive session %K -> %K", static_cast<KObject*>(paths.get()),
               static_cast<KObject*>(folder.get()));
    return job;
}

KResult VLPFileClient::sessionProgress(MVLPFileJob* job, VLPFileSessionProgress& progress) {
    auto* session = kQueryClass<VLPFileClientSessionJob>(static_cast<MObject*>(job));
    if (!session)
        return KResultNotFound;
    // Copies the progress under its own lock, without the module mutex, so the figures belong
    // together and the call does not wait for a message being handled. For a job that is no
    // session, the caller's structure stays untouched.
    KLocker<KRecursiveMutex> lock(session->progressLock);
    progress = session->progress;
    return KResultOK;
}

void VLPFileClient::sendStatus(int64_t jobId, KResult result) {
    VLPFileMessageStatus status(jobId);
    // Results without a row in the table go out as -1. An incomplete file or an invalid name is
    // therefore a plain failure to the remote side, while the local completion still gets the
    // exact result.
    status.status = VLPFTUtils::wireStatusForResult(result);
    sendMessage(status);
}

// Tells the remote side, drops the unfinished file and completes the job, unless it was marked
// before. The session is not taken off the list: items that the peer sent before it learned of the
// failure still find it, see the mark and are ignored. A null session means that there is only an
// id to answer.
void VLPFileClient::failSession(int64_t jobId, KResult result, VLPFileClientSessionJob* session) {
    sendStatus(jobId, result);
    if (!session)
        return;
    session->discardFile();
    if (session->markCancelled()) {
        auto* kind = static_cast<MVLPFileJobWithResult*>(static_cast<MVLPFileJobSession*>(session));
        VLPFileJobPostCompletion(kind->completionSelectors, kind, result, static_cast<KString*>(nullptr));
    }
}

KResult VLPFileClient::handleSessionMessage(VLPFileMessage* message) {
    const int64_t id = message->jobId;
    // This reference keeps the job alive for the handlers, which get bare pointers and may end the
    // job themselves.
    KSmartPtr<VLPFileClientJob> job = findJob(id);
    auto* session = kQueryClass<VLPFileClientSessionJob>(static_cast<KObject*>(job.get()));
    // Only the finish and the cancel concern a send session: the items streamed into this client
    // belong to receive sessions alone.
    if (session && session->isSend && message->type() != VLPFileMessageTypeSessionFinish &&
        message->type() != VLPFileMessageTypeSessionCancel)
        session = nullptr;
    // With the pointer cleared above, an item aimed at a send session is treated like one for an
    // unknown session: the peer gets a failure status for that id, and the send job goes on
    // undisturbed.
    switch (message->type()) {
    case VLPFileMessageTypeSessionStatistics:
        return handleSessionStatistics(id, job.get(), session, message);
    case VLPFileMessageTypeSessionCreateItem:
        return handleSessionCreateItem(id, job.get(), session, message);
    case VLPFileMessageTypeSessionFileData:
        return handleSessionFileData(id, job.get(), session, message);
    case VLPFileMessageTypeSessionLevelUp:
        return handleSessionLevelUp(id, job.get(), session, message);
    case VLPFileMessageTypeSessionFinish:
        return handleSessionFinish(id, job.get(), session, message);
    case VLPFileMessageTypeSessionCancel:
        return handleSessionCancel(id, job.get(), session, message);
    default:
        return KResultFail;
    }
}

KResult VLPFileClient::handleSessionStatistics(int64_t id, VLPFileClientJob* job, VLPFileClientSessionJob* session,
                                               VLPFileMessage* message) {
    auto* stats = static_cast<VLPFileMessageSessionStatistics*>(message);
    logMessage(kModule, this, kLogDebug, "Got stats: files %lld, folders %lld, forks %lld",
               static_cast<long long>(stats->stats.files), static_cast<long long>(stats->stats.folders),
               static_cast<long long>(stats->forks));
    if (!session) {
        logMessage(kModule, this, kLogDebug, "bad session from server");
        failSession(id, KResultBadDescriptor, nullptr);
    } else if (session->isCancelled()) {
        logMessage(kModule, this, kLogDebug, "handleSessionStatistics: session %lld is already cancelled",
                   static_cast<long long>(id));
    } else {
        // The totals are the peer's announcement and serve the progress display alone; the items
        // that arrive are not measured against them.
        KLocker<KRecursiveMutex> lock(session->progressLock);
        session->progress.filesTotal = stats->stats.files;
        session->progress.foldersTotal = stats->stats.folders;
        session->progress.symlinksTotal = stats->stats.symlinks;
        session->progress.bytesTotal = stats->stats.bytes;
        session->progress.totalsKnown = 1;
    }
    return KResultOK;
}

KResult VLPFileClient::handleSessionCreateItem(int64_t id, VLPFileClientJob* job, VLPFileClientSessionJob* session,
                                               VLPFileMessage* message) {
    auto* kind = static_cast<MVLPFileJobSession*>(session);
    auto* item = static_cast<VLPFileMessageSessionCreateItem*>(message);
    if (!session) {
        logMessage(kModule, this, kLogDebug, "bad session from server");
        failSession(id, KResultNotFound, nullptr);
        return KResultOK;
    }
    if (session->isCancelled()) {
        logMessage(kModule, this, kLogDebug, "handleSessionCreateItem: session %lld is already cancelled",
                   static_cast<long long>(id));
        return KResultOK;
    }
    if (!VLPFTUtils::isValidFileName(item->name) || !KString::UTF8String(item->name)) {
        logMessage(kModule, this, kLogDebug, "bad file name %K", static_cast<KObject*>(item->name.get()));
        failSession(id, KResultFileInvalidName, session);
        return KResultOK;
    }
    if (session->fileDescriptor >= 0) {
        // The previous file ended short of its announced size.
        failSession(id, KResultIncomplete, session);
        return KResultOK;
    }
    const std::string name = KString::UTF8String(item->name);
    // With the local folder "/in", the current directory "docs/a" and the name "b", relative is
    // "docs/a/b", folder is "/in/docs/a" and full is "/in/docs/a/b". Observers are given the
    // relative form, and the system calls use the full one.
    const std::string relative = joinPath(session->currentDirectory, name);
    const std::string folder = joinPath(session->localFolder, session->currentDirectory);
    const std::string full = joinPath(folder, name);
    {
        KLocker<KRecursiveMutex> lock(session->progressLock);
        session->progress.currentItem = KString::stringWithUTF8String(relative.c_str());
    }
    struct stat existing;
    // lstat also sees a link whose target is gone. Something may still appear after this test, but
    // mkdir, symlink and the link call in completeFile all refuse an existing name, so it would
    // not be replaced.
    if (::lstat(full.c_str(), &existing) == 0) {
        failSession(id, KResultFileExists, session);
        return KResultOK;
    }
    KSmartPtr<KString> relativeText = KString::stringWithUTF8String(relative.c_str());
    KResult result = KResultOK;
    if (item->kind == VLPFileMessageSessionCreateItem::KindFolder) {
        logMessage(kModule, this, kLogDebug, "create folder %s", full.c_str());
        // The number tells observers what kind of item begins: 0 for a folder, 1 for a file, 2 for
        // a link, the same as in sendItem. It is posted before the item is created, so an item
        // that then fails has been announced too.
        VLPFileJobPostCompletion(kind->itemSelectors, kind, 0, relativeText.get());
        // The folder takes the peer's (masked) mode as it is made, and the owner keeps the right to
        // fill and empty it. Its dates are not set: the items that arrive in it change them again.
        if (::mkdir(full.c_str(), maskedMode(item->attributes, 0777) | 0700) != 0) {
            result = resultFromLastErrno();
            logMessage(kModule, this, kLogDebug, "error creating folder %d", result);
        } else {
            KLocker<KRecursiveMutex> lock(session->progressLock);
            session->progress.foldersDone++;
            // The new folder becomes the place for the items that follow, until a level-up leaves
            // it. Both values change only after mkdir succeeded, so currentDirectory names folders
            // that this session made itself.
            session->depth++;
            session->currentDirectory = relative;
        }
    } else if (item->kind == VLPFileMessageSessionCreateItem::KindSymbolicLink) {
        logMessage(kModule, this, kLogDebug, "create symlink %s", full.c_str());
        VLPFileJobPostCompletion(kind->itemSelectors, kind, 2, relativeText.get());
        const char* target = item->linkTarget ? KString::UTF8String(item->linkTarget) : nullptr;
        // A link's attributes would be applied to whatever it points to: it takes none.
        if (!target || ::symlink(target, full.c_str()) != 0) {
            result = target ? resultFromLastErrno() : KResultInvalidArguments;
            logMessage(kModule, this, kLogDebug, "error creating symlink %d", result);
        } else {
            // currentDirectory stays as it was: a link is never entered, so later items of the
            // session are not placed through it.
            KLocker<KRecursiveMutex> lock(session->progressLock);
            session->progress.symlinksDone++;
        }
    } else if (item->kind == VLPFileMessageSessionCreateItem::KindFile) {
        logMessage(kModule, this, kLogDebug, "create file %s len %lld", full.c_str(),
                   static_cast<long long>(item->fileSize));
        VLPFileJobPostCompletion(kind->itemSelectors, kind, 1, relativeText.get());
        // mkostemp replaces the X characters in place, so the string holds the real path
        // afterwards. It creates a new file open to the owner alone, which keeps that mode until
        // completeFile sets the final one. Lying in the destination folder, the file can take its
        // name with a hard link.
        std::string pattern = joinPath(folder, ".vlpart-XXXXXX");
        // A negative size is refused before anything is created; the size check in
        // handleSessionFileData needs a size of at least 0.
        int descriptor = item->fileSize < 0 ? -1 : ::mkostemp(&pattern[0], O_CLOEXEC);
        if (descriptor < 0) {
            result = item->fileSize < 0 ? KResultInvalidArguments : resultFromLastErrno();
            logMessage(kModule, this, kLogDebug, "error creating fh for write %d", result);
        } else {
            session->fileDescriptor = descriptor;
            session->temporaryPath = pattern;
            session->currentFilePath = full;
            session->currentFileWritten = 0;
            session->currentFileSize = item->fileSize;
            session->mode = maskedMode(item->attributes, 0644);
            session->modificationDate =
                item->attributes ? item->attributes->objectOfClassForKey<KDate>(KSTR(kKFileManagerFileModificationDate))
                                 : nullptr;
            {
                KLocker<KRecursiveMutex> lock(session->progressLock);
                // Counted when the file begins, not when it is complete.
                session->progress.filesDone++;
            }
            // An empty file gets no data message, and it is the data handler that completes the
            // others, so this one has to be completed here.
            if (item->fileSize == 0)
                result = completeFile(session);
        }
    }
    // The failures of all three kinds meet here. The handler still returns KResultOK, because the
    // trouble concerns this session, which has been told, and not the message stream.
    if (result < 0)
        failSession(id, result, session);
    return KResultOK;
}

KResult VLPFileClient::handleSessionFileData(int64_t id, VLPFileClientJob* job, VLPFileClientSessionJob* session,
                                             VLPFileMessage* message) {
    auto* data = static_cast<VLPFileMessageSessionFileData*>(message);
    if (!session) {
        failSession(id, KResultNotFound, nullptr);
        return KResultOK;
    }
    if (session->isCancelled()) {
        logMessage(kModule, this, kLogDebug, "handleSessionFileData: session %lld is already cancelled",
                   static_cast<long long>(id));
        return KResultOK;
    }
    // Also reached by data that comes after the last announced byte, since completeFile has closed
    // the descriptor by then.
    if (session->fileDescriptor < 0) {
        failSession(id, KResultFileNoSuchFile, session);
        return KResultOK;
    }
    m_bytesReceived += static_cast<int64_t>(data->dataLength);
    // The written count never passes the announced size, so the difference is not negative and the
    // conversion to unsigned keeps its value. With 60 of 100 bytes written, 40 more are accepted,
    // while 41 fail the session before any of them is written.
    if (data->dataLength > static_cast<uint64_t>(session->currentFileSize - session->currentFileWritten)) {
        logMessage(kModule, this, kLogDebug, "Mismated written file size, fail");
        failSession(id, KResultIncomplete, session);
        return KResultOK;
    }
    uint64_t done = 0;
    // write may take less than it was given, so the loop goes on from where it stopped. A return
    // of 0 counts as a failure, as it could otherwise repeat forever. After an error the partly
    // written file is discarded with the session.
    while (done < data->dataLength) {
        ssize_t n = ::write(session->fileDescriptor, data->data + done, data->dataLength - done);
        if (n <= 0) {
            failSession(id, n < 0 ? resultFromLastErrno() : KResultFail, session);
            return KResultOK;
        }
        done += static_cast<uint64_t>(n);
    }
    session->currentFileWritten += static_cast<int64_t>(done);
    session->addBytes(static_cast<int64_t>(done));
    // Equality is enough because the check above rules out an excess. From here on a new item may
    // begin; before this point handleSessionCreateItem refuses one.
    if (session->currentFileWritten == session->currentFileSize) {
        logMessage(kModule, this, kLogDebug, "file finished");
        KResult result = completeFile(session);
        if (result < 0)
            failSession(id, result, session);
    }
    return KResultOK;
}

KResult VLPFileClient::handleSessionLevelUp(int64_t id, VLPFileClientJob* job, VLPFileClientSessionJob* session,
                                            VLPFileMessage* message) {
    if (!session) {
        failSession(id, KResultNotFound, nullptr);
        return KResultOK;
    }
    if (session->isCancelled()) {
        logMessage(kModule, this, kLogDebug, "handleSessionLevelUp: session %lld is already cancelled",
                   static_cast<long long>(id));
        return KResultOK;
    }
    // Stops the peer from leaving more folders than it entered: the local folder itself is the
    // top.
    if (session->depth <= 0) {
        failSession(id, KResultNoPermission, session);
        return KResultOK;
    }
    session->depth--;
    // "docs/a" becomes "docs", and "docs", which has no slash, becomes "".
    size_t slash = session->currentDirectory.rfind('/');
    session->currentDirectory = slash == std::string::npos ? "" : session->currentDirectory.substr(0, slash);
    logMessage(kModule, this, kLogDebug, "level up to %s",
               session->currentDirectory.empty() ? "(null)" : session->currentDirectory.c_str());
    return KResultOK;
}

KResult VLPFileClient::handleSessionFinish(int64_t id, VLPFileClientJob* job, VLPFileClientSessionJob* session,
                                           VLPFileMessage* message) {
    auto* kind = static_cast<MVLPFileJobSession*>(session);
    if (!session) {
        logMessage(kModule, this, kLogDebug, "Bad session for finish %lld", static_cast<long long>(id));
        // Another job of that id is no session: it stays and waits for its own answer.
        failSession(id, KResultNotFound, nullptr);
        return KResultOK;
    }
    // Send sessions come through here as well, when the remote side confirms the end. They have no
    // open descriptor and so take the successful branch, which posts the completion that
    // runSendSession leaves open after its last item.
    logMessage(kModule, this, kLogDebug, "Session finish %lld", static_cast<long long>(id));
    if (session->fileDescriptor >= 0) {
        // The last file never got all its bytes: it is not left looking complete.
        failSession(id, KResultIncomplete, session);
    } else {
        sendStatus(id, KResultOK);
        // False when the session was cancelled or had already failed; the caller then gets no
        // second completion.
        if (session->markCancelled())
            VLPFileJobPostCompletion(static_cast<MVLPFileJobWithResult*>(kind)->completionSelectors,
                                     static_cast<MVLPFileJobWithResult*>(kind), KResultOK,
                                     static_cast<KString*>(nullptr));
    }
    endJob(job);
    return KResultOK;
}

KResult VLPFileClient::handleSessionCancel(int64_t id, VLPFileClientJob* job, VLPFileClientSessionJob* session,
                                           VLPFileMessage* message) {
    if (!session) {
        logMessage(kModule, this, kLogDebug, "Bad session for cancel %lld", static_cast<long long>(id));
        failSession(id, KResultNotFound, nullptr);
        return KResultOK;
    }
    sendStatus(id, KResultCancelled);
    session->discardFile();
    // For a send session the mark set here is also what makes the worker stop at its next check.
    endJob(job);
    return KResultOK;
}

// ---------------------------------------------------------------------------------------------
// Send sessions.

KSmartPtr<MVLPFileJobSession> VLPFileClient::sendSession(KArray* localPaths, KString* remoteFolder) {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    int64_t id = takeJobId();
    auto* message = new VLPFileMessageSendSessionStart(id);
    message->destinationFolder = remoteFolder;
    auto job = makeJob<VLPFileClientSessionJob>(this, id, message);
    // Must be set before the job is started: startJob looks at it to choose between the worker's
    // queue and a plain request, and cancel looks at it to leave the remote notice to the worker.
    job->isSend = true;
    job->localPaths = localPaths;
    auto remote = kNew<KMutableArray>();
    if (remoteFolder)
        remote->addObject(remoteFolder);
    job->remotePaths = remote;
    return job;
}

void VLPFileClient::runWorker() {
    // The lock is held except while waiting and where the send path lets go of it. The queue and
    // the thread's cancel mark are thus tested under the same lock under which startSendSession
    // and stop change them, and no wake-up can slip in between the test and the wait.
    std::unique_lock<std::recursive_mutex> lock(m_moduleMutex);
    for (;;) {
        if (KThread::isCurrentThreadCancelled())
            return;
        while (!m_sendQueue.empty()) {
            // Taken off before it runs: stop may empty the queue while the lock is released.
            KSmartPtr<VLPFileClientSessionJob> session = m_sendQueue.front();
            m_sendQueue.pop_front();
            runSendSession(session);
            if (KThread::isCurrentThreadCancelled())
                return;
        }
        // May wake without cause, which does no harm: the loop tests the cancel mark and the queue
        // afresh.
        m_wakeup.wait(lock);
    }
}

// With the module lock held once; released around file input and waits.
void VLPFileClient::runSendSession(VLPFileClientSessionJob* session) {
    VLPFTStats stats;
    KSmartPtr<KString> lastPath;
    // Unlocked directly, behind the back of the unique_lock in runWorker, and taken again before
    // returning. The mutex is recursive, so this frees it only if the worker holds it exactly
    // once; with a second hold, replies and stop would be blocked for the whole walk. The session
    // outlives the gap because runWorker keeps a reference to it.
    m_moduleMutex.unlock();
    KResult result =
        VLPFTUtils::statsForPaths(session->localPaths, stats, lastPath, static_cast<MVLPFileCancellator*>(session));
    m_moduleMutex.lock();
    if (session->isCancelled())
        return;
    auto* kind = static_cast<MVLPFileJobWithResult*>(static_cast<MVLPFileJobSession*>(session));
    if (result < 0) {
        logMessage(kModule, this, kLogDebug, "stats accumulation failed");
        // The completion carries the last path visited, which is the item that the walk could not
        // count.
        if (session->markCancelled())
            VLPFileJobPostCompletion(kind->completionSelectors, kind, result, lastPath.get());
        return;
    }
    // The totals go out before the first item, so the receiving side can show progress from the
    // start.
    VLPFileMessageSessionStatistics statistics(session->jobId());
    statistics.stats = stats;
    sendMessage(statistics);
    {
        KLocker<KRecursiveMutex> progressLock(session->progressLock);
        session->progress.filesTotal = stats.files;
        session->progress.foldersTotal = stats.folders;
        session->progress.symlinksTotal = stats.symlinks;
        session->progress.bytesTotal = stats.bytes;
        session->progress.totalsKnown = 1;
    }
    result = KResultOK;
    // The first failing item ends the loop. A missing list sends no items, and the session then
    // simply finishes.
    for (uint64_t i = 0; session->localPaths && i < session->localPaths->count() && result >= 0; ++i) {
        KSmartPtr<KObject> element = session->localPaths->objectAtIndex(i);
        if (KString* path = kQueryClass<KString>(element))
            result = sendItem(path, nullptr, session);
    }
    // A cancel takes precedence over whatever sendItem returned, so the peer is told of a cancel
    // even when a file error occurred at the same time.
    if (session->isCancelled())
        result = KResultCancelled;
    if (result < 0) {
        logMessage(kModule, this, kLogDebug,
                   "notifying server that send session %lld has error or cancelled by user %d",
                   static_cast<long long>(session->jobId()), result);
        sendStatus(session->jobId(), result);
        // After a cancel by the caller the mark is already set: the peer has been informed above,
        // but no completion is posted. After a real error the completion names the item that was
        // being sent.
        if (session->markCancelled()) {
            logMessage(kModule, this, kLogDebug, "error during send items %d", result);
            KSmartPtr<KString> item;
            {
                KLocker<KRecursiveMutex> progressLock(session->progressLock);
                item = session->progress.currentItem;
            }
            VLPFileJobPostCompletion(kind->completionSelectors, kind, result, item.get());
        }
        return;
    }
    logMessage(kModule, this, kLogDebug, "sending session finish %d", 0);
    // Sending the finish does not complete the job. It stays listed until the remote side answers,
    // so that success is reported only on its word.
    VLPFileMessageSessionFinish finishMessage(session->jobId());
    sendMessage(finishMessage);
}

KResult VLPFileClient::sendChunk(VLPFileClientSessionJob* session, const VLPFileMessage& message) {
    // Waits until the channel holds less than the limit, then sends. The test comes before the
    // message is added, so the buffer may exceed the limit by about one chunk. Cancellation is
    // tested again after each wait, because the session or the whole client may have been stopped
    // while the lock was released.
    for (;;) {
        if (session->isCancelled() || KThread::isCurrentThreadCancelled())
            return KResultCancelled;
        auto* buffer = kQueryClass<MOutputStreamBufferInfo>(m_channelStream);
        // A stream that cannot tell how much it has buffered is written to without waiting.
        if (!buffer || buffer->bufferedLength() < kSendBufferLimit)
            break;
        // Keeps the stream, and with it the object behind buffer, alive while the lock is released
        // and m_channelStream may change.
        KSmartPtr<KOutputStream> stream = m_channelStream;
        m_moduleMutex.unlock();
        KResult waited = buffer->waitForSpace(kSendBufferLimit, 10000);
        m_moduleMutex.lock();
        // Any other outcome of the wait, good or bad, just leads back to the checks at the top of
        // the loop.
        if (waited == KResultCancelled)
            return KResultCancelled;
    }
    sendMessage(message);
    return KResultOK;
}

// Sends one item and, for a folder, everything in it. The wire carries bare names, so the order
// gives the place: a folder's create message opens it, its contents follow, and a level-up closes
// it, just as handleSessionCreateItem and handleSessionLevelUp expect. Called with the module
// mutex held once, since it releases the mutex around opening folders, reading files and waiting.
KResult VLPFileClient::sendItem(KString* top, KString* relative, VLPFileClientSessionJob* session) {
    KSmartPtr<KFileManager> manager = KFileManager::defaultManager();
    // For the top "/home/docs" and the relative path "a/b", full is "/home/docs/a/b" and name is
    // "docs/a/b". With a null relative path, the item is the top itself and its name is "docs".
    KSmartPtr<KString> full = relative ? top->stringByAppendingPathComponent(relative) : KSmartPtr<KString>(top);
    KSmartPtr<KString> topName = top->lastPathComponent();
    KSmartPtr<KString> name = relative ? topName->stringByAppendingPathComponent(relative) : topName;
    {
        KLocker<KRecursiveMutex> progressLock(session->progressLock);
        session->progress.currentItem = name;
    }
    auto* kind = static_cast<MVLPFileJobSession*>(session);
    bool isDirectory = false;
    // A link is sent as a link even when what it points to is gone.
    bool isLink = manager->isSymbolicLinkAtPath(full);
    if (!isLink && !manager->fileExistsAtPath(full, &isDirectory))
        return KResultFail;
    VLPFileMessageSessionCreateItem item(session->jobId());
    item.name = full->lastPathComponent();
    item.attributes = manager->attributesOfItemAtPath(full);
    // Tested before anything about the item goes out, so a cancelled session announces no further
    // items.
    if (KThread::isCurrentThreadCancelled() || session->isCancelled())
        return KResultCancelled;
    if (isLink) {
        VLPFileJobPostCompletion(kind->itemSelectors, kind, 2, name.get());
        logMessage(kModule, this, kLogDebug, "sending symlink %K", static_cast<KObject*>(full.get()));
        KSmartPtr<KString> target;
        KResult read = manager->destinationOfSymbolicLinkAtPath(full, target);
        if (read < 0) {
            logMessage(kModule, this, kLogDebug, "failed to obtain symlink dest");
            return read;
        }
        item.kind = VLPFileMessageSessionCreateItem::KindSymbolicLink;
        item.linkTarget = target;
        sendMessage(item);
        KLocker<KRecursiveMutex> progressLock(session->progressLock);
        session->progress.symlinksDone++;
        return KResultOK;
    }
    if (isDirectory) {
        VLPFileJobPostCompletion(kind->itemSelectors, kind, 0, name.get());
        logMessage(kModule, this, kLogDebug, "sending dir %K", static_cast<KObject*>(full.get()));
        item.kind = VLPFileMessageSessionCreateItem::KindFolder;
        sendMessage(item);
        {
            KLocker<KRecursiveMutex> progressLock(session->progressLock);
            session->progress.foldersDone++;
        }
        KSmartPtr<KDirectoryEnumerator> enumerator;
        // Opening a folder can be slow, so replies are let through meanwhile. The session may have
        // been cancelled or ended in that time, hence the test right after the lock is back.
        m_moduleMutex.unlock();
        KResult opened = manager->enumeratorAtPath(full, enumerator);
        m_moduleMutex.lock();
        if (session->isCancelled())
            return KResultCancelled;
        if (opened < 0 || !enumerator)
            return opened < 0 ? opened : KResultFail;
        for (;;) {
            KSmartPtr<KObject> object = enumerator->nextObject();
            KString* child = kQueryClass<KString>(object);
            if (!child)
                break;
            KSmartPtr<KString> childRelative =
                relative ? relative->stringByAppendingPathComponent(child) : KSmartPtr<KString>(child);
            // The recursion always starts from the same top with a longer relative path, so the
            // reported names keep the top folder's name in front. On an error no level-up follows,
            // as the whole session ends.
            KResult result = sendItem(top, childRelative, session);
            if (result < 0)
                return result;
        }
        logMessage(kModule, this, kLogDebug, "levelup");
        VLPFileMessageSessionLevelUp up(session->jobId());
        // Needed after empty folders too: without it the next sibling would be created inside this
        // folder.
        sendMessage(up);
        return KResultOK;
    }
    VLPFileJobPostCompletion(kind->itemSelectors, kind, 1, name.get());
    logMessage(kModule, this, kLogDebug, "sending file %K", static_cast<KObject*>(full.get()));
    KSmartPtr<KFileHandle> file;
    KResult opened = manager->openForReadingAtPath(full, file);
    if (opened < 0 || !file) {
        logMessage(kModule, this, kLogDebug, "Fail on create read handle, stopping");
        return opened < 0 ? opened : KResultFail;
    }
    // The size is taken from the opened file, not from the attributes read earlier, so the
    // announced length belongs to the file that is actually read.
    int64_t size = file->seekToEndOfFile();
    if (size < 0 || file->seekToFileOffset(0) < 0)
        return KResultFail;
    item.kind = VLPFileMessageSessionCreateItem::KindFile;
    item.fileSize = size;
    sendMessage(item);
    {
        KLocker<KRecursiveMutex> progressLock(session->progressLock);
        session->progress.filesDone++;
    }
    int64_t sent = 0;
    // Sends exactly the announced number of bytes. With a chunk size of at least 262144 and full
    // reads, a file of 600000 bytes goes as 262144, 262144 and 75712. What is appended meanwhile
    // is not sent; if the file shrinks, the read comes up short of the size and the session fails,
    // because the receiver waits for every byte.
    while (sent < size) {
        int64_t count = 0;
        // Never more than the buffer holds, whatever the chunk size was set to.
        uint64_t want = std::min<uint64_t>(std::min<uint64_t>(m_transferChunkSize, m_transferBuffer.size()),
                                           static_cast<uint64_t>(size - sent));
        // The transfer buffer is filled without the lock. That works because only the worker's
        // send path uses it, and the worker sends one session at a time.
        m_moduleMutex.unlock();
        KResult read = file->readBytes(m_transferBuffer.data(), want, &count);
        m_moduleMutex.lock();
        if (session->isCancelled())
            return KResultCancelled;
        if (read < 0 || count <= 0) {
            logMessage(kModule, this, kLogDebug, "Fail on read, stopping");
            return read < 0 ? read : KResultEndOfStream;
        }
        VLPFileMessageSessionFileData data(session->jobId());
        // Points into the shared buffer without copying; sendChunk has framed the bytes by the
        // time it returns, before the next read overwrites them.
        data.data = m_transferBuffer.data();
        data.dataLength = static_cast<uint64_t>(count);
        KResult queued = sendChunk(session, data);
        if (queued < 0)
            return queued;
        // Counted as soon as the chunk is handed to the channel, unlike single writes, which count
        // when the remote side confirms them.
        m_bytesSent += count;
        sent += count;
        session->addBytes(count);
    }
    return KResultOK;
}

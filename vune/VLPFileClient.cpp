#include "VLPFileClient.h"

#include "VLPFileClientShare.h"

#include "core/KArray.h"
#include "core/KLog.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
const char kModule[] = "VLPFileClient";
constexpr int32_t kDebug = 3;

KSmartPtr<KString> standardized(KString* path) { return path ? path->stringByStandardizingPath() : nullptr; }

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
        bool was = m_cancelled;
        m_cancelled = true;
        return !was;
    }
    int64_t jobId() const { return m_jobId; }
    void startJob() { m_client->startJob(this); }
    std::vector<uint8_t> requestFrame() const { return request ? request->frame() : std::vector<uint8_t>(); }

    std::unique_ptr<VLPFileMessage> request;

private:
    KRecursiveMutex m_jobLock;
    bool m_cancelled = false;
    const KSmartPtr<VLPFileClient> m_client;
    const int64_t m_jobId;
};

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
    void* buffer = nullptr;
    uint32_t size = 0;
};
K_CLASS_STATICS(VLPFileClientJobWrite);
class VLPFileClientJobWrite
    : public VLPFileClientKindJob<VLPFileClientJobWrite_statics::typeNameVal, MVLPFileJobWrite> {
public:
    using VLPFileClientKindJob::VLPFileClientKindJob;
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
K_CLASS_STATICS(VLPFileClientJobResult);
class VLPFileClientJobResult
    : public VLPFileClientKindJob<VLPFileClientJobResult_statics::typeNameVal, MVLPFileJobWithResult> {
public:
    using VLPFileClientKindJob::VLPFileClientKindJob;
};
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

// ---------------------------------------------------------------------------------------------

VLPFileClient::VLPFileClient() { logMessage(kModule, this, kDebug, "ctor."); }

VLPFileClient::~VLPFileClient() { logMessage(kModule, this, kDebug, "dtor."); }

int64_t VLPFileClient::takeJobId() {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    return m_nextJobId++;
}

template <class Job, class Message>
static KSmartPtr<Job> makeJob(VLPFileClient* client, int64_t jobId, Message* message) {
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
    return makeJob<VLPFileClientJobResult>(this, id, message);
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
    return makeJob<VLPFileClientJobResult>(this, id, message);
}

KSmartPtr<MVLPFileJobWithResult> VLPFileClient::createDir(KString* path, bool withIntermediates) {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    int64_t id = takeJobId();
    auto* message = new VLPFileMessageCreateDir(id);
    message->path = standardized(path);
    message->withIntermediates = withIntermediates;
    return makeJob<VLPFileClientJobResult>(this, id, message);
}

KSmartPtr<MVLPFileJobWithResult> VLPFileClient::deleteItem(KString* path) {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    int64_t id = takeJobId();
    auto* message = new VLPFileMessageDelete(id);
    message->path = path;
    return makeJob<VLPFileClientJobResult>(this, id, message);
}

KSmartPtr<MVLPFileJobWithResult> VLPFileClient::move(KString* source, KString* destination) {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    int64_t id = takeJobId();
    auto* message = new VLPFileMessageMove(id);
    message->source = standardized(source);
    message->destination = standardized(destination);
    return makeJob<VLPFileClientJobResult>(this, id, message);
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

void VLPFileClient::cancel(MVLPFileJob* job) {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    if (auto* ours = kQueryClass<VLPFileClientJob>(static_cast<MObject*>(job)))
        ours->markCancelled();
}

void VLPFileClient::startJob(VLPFileClientJob* job) {
    std::vector<uint8_t> frame;
    {
        std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
        if (std::find(m_jobs.begin(), m_jobs.end(), job) != m_jobs.end())
            return;  // started once
        m_jobs.emplace_back(job);
        frame = job->requestFrame();
    }
    // The module sends nothing before the channel opened; the job then waits for stop.
    sendMessageData(frame.data(), frame.size());
}

KSmartPtr<VLPFileClientJob> VLPFileClient::findJob(int64_t jobId) {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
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
    job->markCancelled();
    m_jobs.erase(std::remove(m_jobs.begin(), m_jobs.end(), job), m_jobs.end());
}

KResult VLPFileClient::start(VLPTransportSrc* source, VLPTransportDest* destination) {
    logMessage(kModule, this, kDebug, "starting file");
    KSmartPtr<KData> name = KData::dataWithBytes("FILE", 4);
    int64_t channel = -1;
    return startWithTransport(source, destination, name, &channel);
}

void VLPFileClient::stop() {
    int64_t channel = -1;
    {
        std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
        for (const auto& job : m_jobs) {
            if (job->markCancelled())
                logMessage(kModule, this, kDebug, "NON CANCELLED JOB %p", static_cast<void*>(job.get()));
        }
        m_jobs.clear();
        channel = m_channel;
    }
    stopChannel(channel);
}

int64_t VLPFileClient::serverCapability() {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    return m_serverCaps.capabilityValue;
}

bool VLPFileClient::hasActiveJobs() {
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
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

void VLPFileClient::channelOpened(VLPTransportDest* destination, uint64_t channel, KResult result) {
    VLPClientModule::channelOpened(destination, channel, result);
    if (result < 0) {
        logMessage(kModule, this, kDebug, "file open failed");
        return;
    }
    logMessage(kModule, this, kDebug, "file opened");
    {
        std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
        m_awaitingServerCaps = true;
    }
    VLPFileMessageClientHello hello(0);
    std::vector<uint8_t> frame = hello.frame();
    sendMessageData(frame.data(), frame.size());
}

KResult VLPFileClient::handleStatus(const VLPFileMessageStatus& status) {
    KSmartPtr<VLPFileClientJob> job = findJob(status.jobId);
    if (!job) {
        logMessage(kModule, this, kDebug, "Got status %d for job %lld, job not found", status.status,
                   static_cast<long long>(status.jobId));
        return KResultOK;
    }
    if (!job->isCancelled()) {
        KResult result = VLPFileMessage::resultForWireStatus(status.status);
        KObject* object = job.get();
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
        }
        // Open, read, write and directory jobs end without a completion.
    }
    endJob(job);
    return KResultOK;
}

KResult VLPFileClient::handleMessage(const uint8_t* bytes, uint64_t length) {
    KResult decoded = KResultOK;
    std::unique_ptr<VLPFileMessage> message = VLPFileMessage::decodeMessage(bytes, length, &decoded);
    if (!message)
        return decoded < 0 ? decoded : KResultFail;
    std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
    if (m_awaitingServerCaps) {
        if (message->type() != VLPFileMessageTypeServerCaps) {
            logMessage(kModule, this, kDebug, "Unexpected message %d, failing", message->type());
            reportError(KResultFail, "Unexpected message");
            return KResultOK;
        }
        m_serverCaps = *static_cast<VLPFileMessageServerCaps*>(message.get());
        logMessage(kModule, this, kDebug, "got server caps");
        m_awaitingServerCaps = false;
        std::vector<KSmartPtr<StartSelector>> selectors = startSelectors;
        for (const auto& selector : selectors) {
            if (selector)
                selector->perform(this);
        }
        return KResultOK;
    }
    if (message->type() == VLPFileMessageTypeStatus)
        return handleStatus(*static_cast<VLPFileMessageStatus*>(message.get()));

    KSmartPtr<VLPFileClientJob> job = findJob(message->jobId);
    KObject* object = job.get();
    switch (message->type()) {
    case VLPFileMessageTypeOpenReply: {
        auto* open = kQueryClass<VLPFileClientJobOpen>(object);
        if (!open)
            break;
        if (!open->isCancelled()) {
            auto* reply = static_cast<VLPFileMessageOpenReply*>(message.get());
            VLPFileJobPostCompletion(open->completionSelectors, static_cast<MVLPFileJobOpen*>(open),
                                     VLPFileMessage::resultForWireStatus(reply->status), reply->handle,
                                     reply->fileSize);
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
            KResult result = VLPFileMessage::resultForWireStatus(reply->status);
            uint64_t count = reply->dataLength;
            if (count > read->size) {
                // The caller's buffer holds only what it asked for: a longer reply fails the read.
                logMessage(kModule, this, kDebug, "read reply of %llu bytes for %u requested, refused",
                           static_cast<unsigned long long>(count), read->size);
                result = KResultOverflow;
                count = 0;
            } else if (count && read->buffer) {
                std::memcpy(read->buffer, reply->data, count);
            }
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
            m_bytesSent += reply->bytesWritten;
            VLPFileJobPostCompletion(write->completionSelectors, static_cast<MVLPFileJobWrite*>(write),
                                     VLPFileMessage::resultForWireStatus(reply->status),
                                     static_cast<uint64_t>(reply->bytesWritten));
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
                                     VLPFileMessage::resultForWireStatus(reply->status), reply->handle);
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
                                     VLPFileMessage::resultForWireStatus(reply->status),
                                     static_cast<KArray*>(reply->entries.get()));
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
                list->addObject(
                    kNew<VLPFileClientShare>(path, record.path, record.name, static_cast<uint32_t>(record.flags)));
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

// The VUNE channel module of the remote computer's files (channel "FILE"): the operations of
// MVLPFileAsync as request and reply messages, matched by job id. Results arrive as wire status
// codes and are handed on as KResults; completions are posted to the main thread.
//
// Lock: the module's mutex guards the jobs and counters and is held while a message is handled;
// a job's own lock guards its cancelled mark. Module lock before job lock.
#pragma once
#include "files/VLPFileJob.h"
#include "files/VLPFileMessage.h"
#include "session/VLPClientModule.h"

#include <condition_variable>
#include <deque>
#include <vector>

// Completion: the shares (VLPFileClientShare objects), or null.
VLP_FILE_JOB_KIND(MVLPFileJobShares, KArray* /*shares*/);

K_CLASS_STATICS(MVLPFileJobSession);
// A whole-tree transfer. The completion (of MVLPFileJobWithResult) comes once the session ended;
// the item selectors get every item it begins: kind 0 folder, 1 file, 2 symbolic link, and the
// path relative to the destination folder.
class MVLPFileJobSession : public MVLPFileJobWithResult {
    K_INTERFACE(MVLPFileJobSession, MVLPFileJobWithResult)
public:
    using ItemSelector = KSelectorMethod<MVLPFileJobSession*, int32_t /*kind*/, KString* /*relative path*/>;
    std::vector<KSmartPtr<ItemSelector>> itemSelectors;
};

// What a session has moved, copied out by sessionProgress.
struct VLPFileSessionProgress {
    int64_t filesDone = 0;
    int64_t foldersDone = 0;
    int64_t symlinksDone = 0;
    int64_t bytesDone = 0;
    int64_t filesTotal = 0;
    int64_t foldersTotal = 0;
    int64_t symlinksTotal = 0;
    int64_t bytesTotal = 0;
    int32_t totalsKnown = 0;
    KSmartPtr<KString> currentItem;
    uint64_t bytesPerSecond = 0;
};

K_CLASS_STATICS(MVLPFileClient);
class MVLPFileClient : public MVLPFileAsync {
    K_INTERFACE(MVLPFileClient, MVLPFileAsync)
public:
    using StartSelector = KSelectorMethod<MVLPFileClient*>;

    // Opens the channel; the start selectors run once the remote file service has greeted.
    virtual KResult start(VLPTransportSrc* source, VLPTransportDest* destination) = 0;
    // Ends every job without a completion and closes the channel.
    virtual void stop() = 0;
    // The trailing capability value of the service's greeting; 0 before it.
    virtual int64_t serverCapability() = 0;
    virtual bool hasActiveJobs() = 0;
    virtual int64_t bytesSent() = 0;
    virtual int64_t bytesReceived() = 0;
    // The remote computer's shared folders.
    virtual KSmartPtr<MVLPFileJobShares> shares() = 0;
    // The separator the remote side's paths are shown with, as one UTF-16 unit.
    virtual char16_t pathSeparator() = 0;
    // Downloads the remote items into the local folder. Every name the remote side sends must be
    // one path component and nothing may exist under it yet; a file is written under a temporary
    // name beside its own and takes its name only once complete, with permission bits no wider
    // than the user's (never set-id); a failure or cancel removes the unfinished file.
    virtual KSmartPtr<MVLPFileJobSession> receiveSession(KArray* remotePaths, KString* localFolder) = 0;
    // Uploads the local items (KString paths) into the remote folder, walked and streamed on the
    // client's worker "VLPFileClient"; links are sent as links, never followed.
    virtual KSmartPtr<MVLPFileJobSession> sendSession(KArray* localPaths, KString* remoteFolder) = 0;
    // 0, or -9 when the job is no session of this client.
    virtual KResult sessionProgress(MVLPFileJob* job, VLPFileSessionProgress& progress) = 0;

    // Performed with the client, in order, on the transport's thread.
    std::vector<KSmartPtr<StartSelector>> startSelectors;
};

class KThread;
class VLPFileClientJob;
class VLPFileClientSessionJob;

K_CLASS_STATICS(VLPFileClient);
class VLPFileClient : public KInheritsImplementsN<VLPClientModule, VLPFileClient_statics::typeNameVal, MVLPFileClient> {
public:
    VLPFileClient();
    ~VLPFileClient() override;

    KSmartPtr<MVLPFileJobOpen> open(KString* path, uint8_t access, uint8_t disposition) override;
    KSmartPtr<MVLPFileJobRead> read(int32_t handle, uint64_t offset, void* buffer, uint32_t size) override;
    // The data is copied at once.
    KSmartPtr<MVLPFileJobWrite> write(int32_t handle, uint64_t offset, const void* data, uint64_t length) override;
    KSmartPtr<MVLPFileJobWithResult> close(int32_t handle) override;
    KSmartPtr<MVLPFileJobOpenDir> openDir(KString* path) override;
    KSmartPtr<MVLPFileJobReadDir> readDir(int32_t handle, uint32_t maximumCount) override;
    KSmartPtr<MVLPFileJobWithResult> closeDir(int32_t handle) override;
    KSmartPtr<MVLPFileJobWithResult> createDir(KString* path, bool withIntermediates) override;
    // The path goes as it is; the others are standardised.
    KSmartPtr<MVLPFileJobWithResult> deleteItem(KString* path) override;
    KSmartPtr<MVLPFileJobWithResult> move(KString* source, KString* destination) override;
    KSmartPtr<MVLPFileJobPathStats> pathStats(KString* path) override;
    KSmartPtr<MVLPFileJobGetIcon> getIcon(KString* path) override;
    // No message goes out: the reply, when it comes, only ends the job.
    void cancel(MVLPFileJob* job) override;

    KResult start(VLPTransportSrc* source, VLPTransportDest* destination) override;
    void stop() override;
    int64_t serverCapability() override;
    bool hasActiveJobs() override;
    int64_t bytesSent() override;
    int64_t bytesReceived() override;
    KSmartPtr<MVLPFileJobShares> shares() override;
    // "/": the file channel carries every path in that form, whatever the remote system's own
    // separator (a share's native form travels beside it).
    char16_t pathSeparator() override { return u'/'; }
    KSmartPtr<MVLPFileJobSession> receiveSession(KArray* remotePaths, KString* localFolder) override;
    KSmartPtr<MVLPFileJobSession> sendSession(KArray* localPaths, KString* remoteFolder) override;
    KResult sessionProgress(MVLPFileJob* job, VLPFileSessionProgress& progress) override;

    void channelOpened(VLPTransportDest* destination, uint64_t channel, KResult result) override;
    // The end of the stream, with no text of its own.
    void channelClosed() override;
    KResult handleMessage(const uint8_t* bytes, uint64_t length) override;

    // start of every job: registers it and sends its request.
    void startJob(VLPFileClientJob* job);
    // The KResult a wire status of the service stands for.
    static KResult statusFromWire(int32_t status);

private:
    int64_t takeJobId();
    // Enters a job in the started jobs; false when it is there already.
    bool addJob(VLPFileClientJob* job);
    // Type, job id and body as one channel message.
    void sendMessage(const VLPFileMessage& message);
    KSmartPtr<VLPFileClientJob> findJob(int64_t jobId);
    void endJob(VLPFileClientJob* job);
    KResult handleStatus(const VLPFileMessageStatus& status);
    KResult handleSessionMessage(VLPFileMessage* message);
    // The session messages, for the session of `id` (`session`, null when no receive session has it).
    KResult handleSessionStatistics(int64_t id, VLPFileClientJob* job, VLPFileClientSessionJob* session,
                                    VLPFileMessage* message);
    KResult handleSessionCreateItem(int64_t id, VLPFileClientJob* job, VLPFileClientSessionJob* session,
                                    VLPFileMessage* message);
    KResult handleSessionFileData(int64_t id, VLPFileClientJob* job, VLPFileClientSessionJob* session,
                                  VLPFileMessage* message);
    KResult handleSessionLevelUp(int64_t id, VLPFileClientJob* job, VLPFileClientSessionJob* session,
                                 VLPFileMessage* message);
    KResult handleSessionFinish(int64_t id, VLPFileClientJob* job, VLPFileClientSessionJob* session,
                                VLPFileMessage* message);
    KResult handleSessionCancel(int64_t id, VLPFileClientJob* job, VLPFileClientSessionJob* session,
                                VLPFileMessage* message);
    void failSession(int64_t jobId, KResult result, VLPFileClientSessionJob* session);
    void sendStatus(int64_t jobId, KResult result);
    // Enters a send session, announces it and queues it for the worker, which it starts first.
    void startSendSession(VLPFileClientSessionJob* session);
    void runWorker();
    void runSendSession(VLPFileClientSessionJob* session);
    KResult sendItem(KString* top, KString* relative, VLPFileClientSessionJob* session);
    KResult sendChunk(VLPFileClientSessionJob* session, const VLPFileMessage& message);

    bool m_awaitingServerCaps = false;
    VLPFileMessageServerCaps m_serverCaps;
    int64_t m_nextJobId = 0;
    std::vector<KSmartPtr<VLPFileClientJob>> m_jobs;
    int64_t m_bytesSent = 0;
    int64_t m_bytesReceived = 0;
    // The send worker: queued send sessions, woken through the module mutex.
    std::condition_variable_any m_wakeup;
    std::deque<KSmartPtr<VLPFileClientSessionJob>> m_sendQueue;
    KSmartPtr<KThread> m_worker;
    std::vector<uint8_t> m_transferBuffer;

protected:
    // Bytes read and sent per data message of a send session (at most the buffer's size).
    uint64_t m_transferChunkSize = 262144;
};

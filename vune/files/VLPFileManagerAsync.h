// The file service of the local computer: MVLPFileAsync over KFileManager, every job run in start
// order on one worker thread of its own ("VLPFileManagerAsync"). Completions are posted to the
// main thread.
//
// The worker, once started, holds a reference to the manager: the owner calls cancelAll before it
// lets the manager go. Lock order: the manager's lock before a job's.
#pragma once
#include "files/VLPFileJob.h"

#include "core/KCondition.h"
#include "core/KRecursiveMutex.h"

#include <deque>
#include <vector>

class KDirectoryEnumerator;
class KFileHandle;
class KFileIconExtractor;
class KFileManager;
class KThread;
class VLPFileManagerAsyncJob;
class VLPFileManagerAsyncOpen;

// An open file (with its file) or directory (with its enumerator and path). Files and directories
// take their numbers from one counter.
struct VLPFileManagerAsyncHandle {
    int32_t number = 0;
    KSmartPtr<KFileHandle> file;
    KSmartPtr<KDirectoryEnumerator> enumerator;
    KSmartPtr<KString> directoryPath;
};

K_CLASS_STATICS(VLPFileManagerAsync);
class VLPFileManagerAsync
    : public KInheritsImplements1<KObject, MVLPFileAsync, VLPFileManagerAsync_statics::typeNameVal> {
public:
    static KSmartPtr<VLPFileManagerAsync> managerWithRoot(KFileManager* fileManager);
    ~VLPFileManagerAsync() override;

    KSmartPtr<MVLPFileJobOpen> open(KString* path, uint8_t access, uint8_t disposition) override;
    KSmartPtr<MVLPFileJobRead> read(int32_t handle, uint64_t offset, void* buffer, uint32_t size) override;
    KSmartPtr<MVLPFileJobWrite> write(int32_t handle, uint64_t offset, const void* data, uint64_t length) override;
    KSmartPtr<MVLPFileJobWithResult> close(int32_t handle) override;
    KSmartPtr<MVLPFileJobOpenDir> openDir(KString* path) override;
    KSmartPtr<MVLPFileJobReadDir> readDir(int32_t handle, uint32_t maximumCount) override;
    KSmartPtr<MVLPFileJobWithResult> closeDir(int32_t handle) override;
    KSmartPtr<MVLPFileJobWithResult> createDir(KString* path, bool withIntermediates) override;
    KSmartPtr<MVLPFileJobWithResult> deleteItem(KString* path) override;
    KSmartPtr<MVLPFileJobWithResult> move(KString* source, KString* destination) override;
    KSmartPtr<MVLPFileJobPathStats> pathStats(KString* path) override;
    KSmartPtr<MVLPFileJobGetIcon> getIcon(KString* path) override;
    // A job not yet begun leaves the queue; one running withholds its completion where it next
    // looks at the mark.
    void cancel(MVLPFileJob* job) override;

    // Stops the worker for good once the jobs queued so far are done, and waits for it. Jobs
    // started afterwards stay queued and never complete.
    void cancelAll();

    // start of every job.
    void enqueueJob(VLPFileManagerAsyncJob* job);

private:
    explicit VLPFileManagerAsync(KFileManager* fileManager);
    void workerLoop();
    void performJob(VLPFileManagerAsyncJob* job);
    // Opens the file of an open job by its access and disposition; called with the lock released.
    KResult openFileForJob(VLPFileManagerAsyncOpen* open, KSmartPtr<KFileHandle>& file);
    VLPFileManagerAsyncHandle* handleWithId(int32_t number);
    // The desktop's file icons at the panes' size; made with the first icon job.
    static KSmartPtr<KFileIconExtractor> createIconExtractor();
    int64_t nextJobNumber();
    void removeHandle(int32_t number);

    // Guards every field below and the jobs' arguments while they run.
    KRecursiveMutex m_lock;
    const KSmartPtr<KCondition> m_wakeup;
    const KSmartPtr<KFileManager> m_fileManager;
    std::deque<KSmartPtr<VLPFileManagerAsyncJob>> m_queue;
    KSmartPtr<KThread> m_worker;
    int64_t m_nextJobNumber = 1;
    std::vector<VLPFileManagerAsyncHandle> m_handles;
    int32_t m_nextHandleNumber = 1;
    KSmartPtr<KFileIconExtractor> m_iconExtractor;

    friend class VLPFileManagerAsyncJob;
};

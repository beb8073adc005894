// The asynchronous file jobs that every file service of the program hands out: the local manager
// (VLPFileManagerAsync) and the remote file service of a VUNE session alike, so that one task of
// the file manager works on either side.
//
// A caller obtains a job from an MVLPFileAsync operation, appends completion selectors, calls
// start and later receives the completion on the main thread. Each selector is a method selector
// whose parameters are the job (as its job-kind interface), the result and the arguments of the
// kind; the service binds a copy with the values and posts it, never waiting.
#pragma once
#include "core/KDate.h"
#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KSelector.h"
#include "core/KString.h"

#include <cstdint>
#include <vector>

class KArray;
class KData;

// Recursive statistics of a tree; callers start them at zero, the walk only adds.
struct VLPFTStats {
    int64_t files = 0;     // neither directories nor links: regular files, devices, pipes, sockets
    int64_t folders = 0;   // directories, the starting one included
    int64_t symlinks = 0;  // never followed
    int64_t bytes = 0;     // sizes of what `files` counts
};

K_CLASS_STATICS(VLPFileDirEntry);
// One entry of a directory listing.
class VLPFileDirEntry : public KInherits<KObject, VLPFileDirEntry_statics::typeNameVal> {
public:
    enum : uint8_t {
        TypeOther = 0,
        TypeDirectory = 1,
        TypeRegular = 2,
        TypeSymbolicLink = 3,
        TypeSocket = 4,
        TypeCharacterDevice = 5,
        TypeBlockDevice = 6,
        TypeFIFO = 7,
    };

    // The entry type code of a kKFileManagerFileType... value; 0 for any other or none.
    static uint8_t typeForFileType(KString* fileType);

    KSmartPtr<KString> description() override;

    uint8_t type = TypeOther;
    int64_t size = 0;
    KSmartPtr<KString> name;
    bool hidden = false;
    bool isSymbolicLink = false;  // a link whose target could be examined
    uint8_t linkTargetType = 0;   // 0 unless isSymbolicLink
    KSmartPtr<KDate> creationDate;
    KSmartPtr<KDate> modificationDate;
};

K_CLASS_STATICS(MVLPFileCancellator);
class MVLPFileCancellator : public MObject {
    K_INTERFACE(MVLPFileCancellator, MObject)
public:
    // True once the job's service cancelled it; callable from any thread.
    virtual bool isCancelled() = 0;
};

K_CLASS_STATICS(MVLPFTUtilsStatsProgress);
class MVLPFTUtilsStatsProgress : public MObject {
    K_INTERFACE(MVLPFTUtilsStatsProgress, MObject)
public:
    // Called on the thread that walks the tree, once per counted file.
    virtual void statsProgress(VLPFTStats stats) = 0;
};

K_CLASS_STATICS(MVLPFileJob);
class MVLPFileJob : public MObject {
    K_INTERFACE(MVLPFileJob, MObject)
public:
    // Hands the job to its service; once, after the selectors were appended.
    virtual void start() = 0;
};

// Posts one bound copy of every selector of `selectors`, in list order, to the main thread.
template <class... Args, class... Values>
inline void VLPFileJobPostCompletion(const std::vector<KSmartPtr<KSelectorMethod<Args...>>>& selectors,
                                     Values&&... values) {
    for (const auto& selector : selectors) {
        if (!selector)
            continue;
        KSmartPtr<KSelector> bound = selector->bind(values...);
        performSelectorOnRunLoop(bound, nullptr, false);
    }
}

#define VLP_FILE_JOB_KIND(Name, ...)                                                                                   \
    K_CLASS_STATICS(Name);                                                                                             \
    class Name : public MVLPFileJob {                                                                                  \
        K_INTERFACE(Name, MVLPFileJob)                                                                                 \
    public:                                                                                                            \
        using Selector = KSelectorMethod<Name*, KResult, ##__VA_ARGS__>;                                               \
        std::vector<KSmartPtr<Selector>> completionSelectors;                                                          \
    }

// Completion arguments after the job and the result:
VLP_FILE_JOB_KIND(MVLPFileJobOpen, int32_t /*handle*/, int64_t /*size*/);
VLP_FILE_JOB_KIND(MVLPFileJobRead, uint64_t /*bytes read*/);
VLP_FILE_JOB_KIND(MVLPFileJobWrite, uint64_t /*bytes written*/);
VLP_FILE_JOB_KIND(MVLPFileJobOpenDir, int32_t /*handle*/);
VLP_FILE_JOB_KIND(MVLPFileJobReadDir, KArray* /*VLPFileDirEntry objects, or null*/);
VLP_FILE_JOB_KIND(MVLPFileJobGetIcon, int32_t /*icon id*/, KData* /*PNG or null*/, KString* /*text*/);
// close, closeDir, createDir, deleteItem, move: the text is the path worked on (local) or the
// remote status's error text.
VLP_FILE_JOB_KIND(MVLPFileJobWithResult, KString* /*text*/);

K_CLASS_STATICS(MVLPFileJobPathStats);
class MVLPFileJobPathStats : public MVLPFileJob {
    K_INTERFACE(MVLPFileJobPathStats, MVLPFileJob)
public:
    using ProgressSelector = KSelectorMethod<MVLPFileJobPathStats*, VLPFTStats>;
    using Selector = KSelectorMethod<MVLPFileJobPathStats*, KResult, KString* /*last path*/, VLPFTStats>;
    std::vector<KSmartPtr<ProgressSelector>> progressSelectors;
    std::vector<KSmartPtr<Selector>> completionSelectors;
};

K_CLASS_STATICS(MVLPFileAsync);
// A file service. Every operation makes a job, not started, with one reference for the caller,
// and never blocks.
class MVLPFileAsync : public MObject {
    K_INTERFACE(MVLPFileAsync, MObject)
public:
    enum : uint8_t { AccessRead = 1, AccessWrite = 2 };

    // Disposition when writing: 0 refuses an existing path, 2 and 4 refuse a missing one, 1 and
    // 3 refuse nothing.
    virtual KSmartPtr<MVLPFileJobOpen> open(KString* path, uint8_t access, uint8_t disposition) = 0;
    // `buffer` is the caller's and stays valid until the completion.
    virtual KSmartPtr<MVLPFileJobRead> read(int32_t handle, uint64_t offset, void* buffer, uint32_t size) = 0;
    // `data` is the caller's and stays valid until the completion.
    virtual KSmartPtr<MVLPFileJobWrite> write(int32_t handle, uint64_t offset, const void* data, uint64_t length) = 0;
    virtual KSmartPtr<MVLPFileJobWithResult> close(int32_t handle) = 0;
    virtual KSmartPtr<MVLPFileJobOpenDir> openDir(KString* path) = 0;
    virtual KSmartPtr<MVLPFileJobReadDir> readDir(int32_t handle, uint32_t maximumCount) = 0;
    virtual KSmartPtr<MVLPFileJobWithResult> closeDir(int32_t handle) = 0;
    virtual KSmartPtr<MVLPFileJobWithResult> createDir(KString* path, bool withIntermediates) = 0;
    // A file, or a directory with all its content.
    virtual KSmartPtr<MVLPFileJobWithResult> deleteItem(KString* path) = 0;
    virtual KSmartPtr<MVLPFileJobWithResult> move(KString* source, KString* destination) = 0;
    virtual KSmartPtr<MVLPFileJobPathStats> pathStats(KString* path) = 0;
    virtual KSmartPtr<MVLPFileJobGetIcon> getIcon(KString* path) = 0;
    // Marks the job cancelled; what follows is the service's.
    virtual void cancel(MVLPFileJob* job) = 0;
};

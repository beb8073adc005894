/*
 * Lists one folder through a chain of asynchronous jobs. start opens the directory,
 * openDirCompleted keeps the handle and asks for a batch, and readDirCompleted collects entries
 * and asks again until it gets a non-zero code. closeDirCompleted then posts the count and
 * finishes the task. The three completions drop an answer that is not for the current job. The end
 * of the folder arrives as the code KResultEndOfStream, which becomes success after the close.
 */
#include "filemanager/VLFXBrowseDirTask.h"

#include "core/KArray.h"
#include "core/KLog.h"
#include "system/KLocalize.h"

namespace {
const char* const kModule = "FXTask";
const uint32_t kBatch = 1000;
const char* const kEventComment = "[Desktop] FT Task - event";
}  // namespace

VLFXBrowseDirTask::VLFXBrowseDirTask(bool local, MVLPFileAsync* service, KString* sideSeparator, KString* folder)
    : KInherits(local, service, sideSeparator), path(folder), entries(KMutableArray::array()) {
    subjectPath = folder;
}

KSmartPtr<KString> VLFXBrowseDirTask::name() {
    const char* comment = "[Desktop] FT Task - name; path follows";
    return nameWithPath(isLocal ? klocalize("Browse local", comment) : klocalize("Browse", comment), path);
}

void VLFXBrowseDirTask::start() {
    // A second start does nothing while a job runs or after the task has finished.
    if (isFinished || job)
        return;
    logMessage(kModule, nullptr, kLogDebug, "{%p} starting BrowseDir task: path: [%s].", static_cast<void*>(this),
               path ? path->UTF8String() : "NULL");
    postPathEvent(klocalize("Browse:", kEventComment), path);
    startJob(fileService->openDir(path), &VLFXBrowseDirTask::openDirCompleted);
    notifyStateChanged();
}

void VLFXBrowseDirTask::readNextBatch() {
    startJob(fileService->readDir(static_cast<int32_t>(handle), kBatch), &VLFXBrowseDirTask::readDirCompleted);
}

void VLFXBrowseDirTask::openDirCompleted(MVLPFileJobOpenDir* finished, KResult code, int32_t directory) {
    if (!isCurrentJob(finished))
        return;
    logMessage(kModule, nullptr, kLogDebug, "{%p} OpenDir result: %d, handle %u.", static_cast<void*>(this), code,
               static_cast<uint32_t>(directory));
    if (code == 0) {
        handle = static_cast<uint32_t>(directory);
        readNextBatch();
        return;
    }
    postEvent(KString::stringWithFormat(klocalize("Browse: open error: %s", "[Desktop] File Operation - event"),
                                        resultDescription(code)));
    // Nothing was opened, so the task ends without a close job. Being visible keeps it in the
    // controller's task list, where the error can be read.
    isVisible = true;
    job = nullptr;
    finishWithResult(code);
}

void VLFXBrowseDirTask::readDirCompleted(MVLPFileJobReadDir* finished, KResult code, KArray* batch) {
    if (!isCurrentJob(finished))
        return;
    uint64_t count = batch ? batch->count() : 0;
    logMessage(kModule, nullptr, kLogDebug, "{%p} ReadDir result: %d, entries: %d.", static_cast<void*>(this), code,
               static_cast<int>(count));
    // Kept across the close job: closeDirCompleted needs it to tell a complete listing from a
    // broken one.
    result = code;
    if (code == 0) {
        for (uint64_t i = 0; i < count; ++i) {
            KSmartPtr<KObject> object = batch->objectAtIndex(i);
            auto* entry = kQueryClass<VLPFileDirEntry>(object.get());
            if (entry && entry->name)
                entries->addObject(entry);
        }
        readNextBatch();
        return;
    }
    // A non-zero code ends the reading. Codes other than the end of the stream are reported here,
    // yet the directory is still closed and the entries read so far are kept.
    if (code != KResultEndOfStream) {
        postEvent(KString::stringWithFormat(klocalize("Browse: error: %s", kEventComment), resultDescription(code)));
        isVisible = true;
        notifyStateChanged();
    }
    m_closing = true;
    startJob(fileService->closeDir(static_cast<int32_t>(handle)), &VLFXBrowseDirTask::closeDirCompleted);
}

void VLFXBrowseDirTask::closeDirCompleted(MVLPFileJobWithResult* finished, KResult code, KString* /*text*/) {
    if (!isCurrentJob(finished))
        return;
    logMessage(kModule, nullptr, kLogDebug, "{%p} CloseDir result: %d.", static_cast<void*>(this), code);
    if (result == KResultEndOfStream)
        result = 0;
    if (code != 0) {
        postEvent(
            KString::stringWithFormat(klocalize("Browse: close error: %s", kEventComment), resultDescription(code)));
        // A close error counts only after a good read; an earlier read error stays the result.
        if (result == 0)
            result = code;
        isVisible = true;
    }
    if (entries->count() > 0)
        postEvent(KString::stringWithFormat(klocalize("Browse: done, got %llu item(s).", kEventComment),
                                            static_cast<unsigned long long>(entries->count())));
    else
        postEvent(klocalize("Browse: directory is empty", kEventComment));
    job = nullptr;
    finishWithResult(result);
}

void VLFXBrowseDirTask::cancel(bool quiet) {
    if (job) {
        cancelCurrentJob();
        // An open directory is closed all the same, so that its handle is not left behind.
        if (handle != 0 && !m_closing) {
            // Handle 0 stands for no open directory. The flag prevents a second close, and this
            // job is started outside startJob, so no completion of this task follows it.
            m_closing = true;
            fileService->closeDir(static_cast<int32_t>(handle))->start();
        }
    }
    finishCancelled(quiet, klocalize("Browse: canceled.", kEventComment));
}

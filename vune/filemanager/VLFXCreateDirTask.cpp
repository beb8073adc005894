/*
 * Runs one folder creation as a task, on either the local or the remote file service. start()
 * posts the "Create:" event and launches the job, whose completion comes back to
 * createDirCompleted(), where the outcome is posted and the task finished. cancel() is the other
 * way to an end and posts its own event.
 */
#include "filemanager/VLFXCreateDirTask.h"

#include "core/KLog.h"
#include "system/KLocalize.h"

namespace {
const char* const kModule = "FXTask";
const char* const kEventComment = "[Desktop] FT Task - event";
}  // namespace

VLFXCreateDirTask::VLFXCreateDirTask(bool local, MVLPFileAsync* service, KString* sideSeparator, KString* folder)
    : KInherits(local, service, sideSeparator), path(folder) {
    subjectPath = folder;
    isVisible = true;
}

KSmartPtr<KString> VLFXCreateDirTask::name() {
    const char* comment = "[Desktop] FT Task - name; path follows";
    return nameWithPath(isLocal ? klocalize("Create local directory", comment) : klocalize("Create directory", comment),
                        path);
}

void VLFXCreateDirTask::start() {
    // A repeated start, or one after the task has ended, must not launch a second job.
    if (isFinished || job)
        return;
    logMessage(kModule, nullptr, kLogDebug, "starting CreateDir task: path: [%s].", path ? path->UTF8String() : "NULL");
    postPathEvent(klocalize("Create:", "[Desktop] FT Task - event; path follows"), path);
    startJob(fileService->createDir(path, true), &VLFXCreateDirTask::createDirCompleted);
    notifyStateChanged();
}

void VLFXCreateDirTask::createDirCompleted(MVLPFileJobWithResult* finished, KResult code, KString* /*text*/) {
    // A completion from a job that is not the current one posts no event and does not finish the
    // task again.
    if (!isCurrentJob(finished))
        return;
    logMessage(kModule, nullptr, kLogDebug, "CreateDir result: %d (%s).", code, resultDescription(code));
    if (code == 0) {
        postEvent(klocalize("Create: done", kEventComment));
    } else {
        postEvent(KString::stringWithFormat(klocalize("Create: error: %s", kEventComment), resultDescription(code)));
        isVisible = true;
    }
    job = nullptr;
    finishWithResult(code);
}

void VLFXCreateDirTask::cancel(bool quiet) {
    cancelCurrentJob();
    finishCancelled(quiet, klocalize("Create: canceled.", kEventComment));
}

#include "filemanager/VLFXRenameTask.h"

#include "core/KLog.h"
#include "system/KLocalize.h"

namespace {
const char* const kModule = "FXTask";
const char* const kEventComment = "[Desktop] FT Task - event";
}  // namespace

VLFXRenameTask::VLFXRenameTask(bool local, MVLPFileAsync* service, KString* sideSeparator, KString* from, KString* to)
    : oldPath(from), newPath(to) {
    isLocal = local;
    fileService = service;
    separator = sideSeparator;
    isVisible = true;
}

KSmartPtr<KString> VLFXRenameTask::name() {
    const char* comment = "[Desktop] FT Task - name";
    return isLocal ? klocalize("Rename local", comment) : klocalize("Rename", comment);
}

void VLFXRenameTask::start() {
    if (isFinished || job)
        return;
    logMessage(kModule, nullptr, kLogDebug, "starting Rename task: old path: [%s], new path: [%s].",
               oldPath ? oldPath->UTF8String() : "NULL", newPath ? newPath->UTF8String() : "NULL");
    KSmartPtr<KMutableString> event =
        KMutableString::mutableStringWithString(klocalize("Rename:", "[Desktop] FT Task - event; path follows"));
    event->appendString(KSTR(" "));
    if (oldPath)
        event->appendString(oldPath->lastPathComponent());
    event->appendString(KSTR(" "));
    event->appendString(klocalize("to", "[Desktop] FT Task - event; (renaming x) to (y)"));
    event->appendString(KSTR(" "));
    if (newPath)
        event->appendString(newPath->lastPathComponent());
    postEvent(event);
    job = fileService->move(oldPath, newPath);
    job->completionSelectors.push_back(vlfxHandler(this, &VLFXRenameTask::renameCompleted));
    job->start();
    notifyStateChanged();
}

void VLFXRenameTask::renameCompleted(MVLPFileJobWithResult* finished, KResult code, KString* text) {
    if (isFinished || finished != job.get())
        return;
    logMessage(kModule, nullptr, kLogDebug, "Rename result: %d (%s).", code, resultDescription(code));
    if (code == 0) {
        postEvent(klocalize("Rename: done", kEventComment));
    } else {
        postEvent(KString::stringWithFormat(klocalize("Rename: error: %s", kEventComment), resultDescription(code)));
        isVisible = true;
        subjectPath = text;
    }
    job = nullptr;
    finishWithResult(code);
}

void VLFXRenameTask::cancel(bool quiet) {
    if (job) {
        fileService->cancel(job);
        job = nullptr;
    }
    if (quiet || isFinished)
        return;
    finishWithResult(KResultCancelled);
    postEvent(klocalize("Rename: canceled", kEventComment));
}

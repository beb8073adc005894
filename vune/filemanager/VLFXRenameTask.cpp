#include "filemanager/VLFXRenameTask.h"

#include "core/KLog.h"
#include "system/KLocalize.h"

namespace {
const char* const kModule = "FXTask";
const char* const kEventComment = "[Desktop] FT Task - event";
}  // namespace

VLFXRenameTask::VLFXRenameTask(bool local, MVLPFileAsync* service, KString* sideSeparator, KString* from, KString* to)
    : KInherits(local, service, sideSeparator), oldPath(from), newPath(to) {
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
    startJob(fileService->move(oldPath, newPath), &VLFXRenameTask::renameCompleted);
    notifyStateChanged();
}

void VLFXRenameTask::renameCompleted(MVLPFileJobWithResult* finished, KResult code, KString* text) {
    if (!isCurrentJob(finished))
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
    cancelCurrentJob();
    finishCancelled(quiet, klocalize("Rename: canceled", kEventComment));
}

#include "filemanager/VLFXCreateDirTask.h"

#include "core/KLog.h"
#include "system/KLocalize.h"

namespace {
const char* const kModule = "FXTask";
const char* const kEventComment = "[Desktop] FT Task - event";
}  // namespace

VLFXCreateDirTask::VLFXCreateDirTask(bool local, MVLPFileAsync* service, KString* sideSeparator, KString* folder)
    : path(folder) {
    isLocal = local;
    fileService = service;
    separator = sideSeparator;
    subjectPath = folder;
    isVisible = true;
}

KSmartPtr<KString> VLFXCreateDirTask::name() {
    const char* comment = "[Desktop] FT Task - name; path follows";
    KSmartPtr<KMutableString> text = KMutableString::mutableStringWithString(
        isLocal ? klocalize("Create local directory", comment) : klocalize("Create directory", comment));
    text->appendString(KSTR(" ("));
    if (path)
        text->appendString(path->lastPathComponent());
    text->appendString(KSTR(")"));
    return text;
}

void VLFXCreateDirTask::start() {
    if (isFinished || job)
        return;
    logMessage(kModule, nullptr, kLogDebug, "starting CreateDir task: path: [%s].", path ? path->UTF8String() : "NULL");
    KSmartPtr<KMutableString> event =
        KMutableString::mutableStringWithString(klocalize("Create:", "[Desktop] FT Task - event; path follows"));
    event->appendString(KSTR(" "));
    if (path)
        event->appendString(path->pathWithSeparator(separator));
    postEvent(event);
    job = fileService->createDir(path, true);
    job->completionSelectors.push_back(vlfxHandler(this, &VLFXCreateDirTask::createDirCompleted));
    job->start();
    notifyStateChanged();
}

void VLFXCreateDirTask::createDirCompleted(MVLPFileJobWithResult* finished, KResult code, KString* /*text*/) {
    if (isFinished || finished != job.get())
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
    if (job) {
        fileService->cancel(job);
        job = nullptr;
    }
    if (quiet || isFinished)
        return;
    finishWithResult(KResultCancelled);
    postEvent(klocalize("Create: canceled.", kEventComment));
}

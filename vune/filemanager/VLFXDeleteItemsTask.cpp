#include "filemanager/VLFXDeleteItemsTask.h"

#include "core/KArray.h"
#include "core/KLog.h"
#include "system/KLocalize.h"

namespace {
const char* const kModule = "FXTask";
const char* const kEventComment = "[Desktop] FT Task - event";
}  // namespace

VLFXDeleteItemsTask::VLFXDeleteItemsTask(bool local, MVLPFileAsync* service, KString* sideSeparator, KArray* paths)
    : items(paths), remaining(paths ? paths->count() : 0) {
    isLocal = local;
    fileService = service;
    separator = sideSeparator;
    isVisible = true;
}

KSmartPtr<KString> VLFXDeleteItemsTask::name() {
    const char* comment = "[Desktop] FT Task - name; path follows";
    return nameWithItems(isLocal ? klocalize("Delete local", comment) : klocalize("Delete", comment), items.get());
}

float VLFXDeleteItemsTask::progress() { return remainingShare(items.get(), remaining); }

KSmartPtr<KString> VLFXDeleteItemsTask::progressString() { return remainingText(items.get(), remaining); }

void VLFXDeleteItemsTask::start() {
    if (isFinished || !jobs.empty())
        return;
    uint64_t count = items ? items->count() : 0;
    logMessage(kModule, nullptr, kLogDebug, "starting DeleteItems task: items: %d.", static_cast<int>(count));
    if (count > 1)
        postEvent(KString::stringWithFormat(klocalize("Deleting %llu items:", kEventComment),
                                            static_cast<unsigned long long>(count)));
    for (uint64_t i = 0; i < count; ++i) {
        KSmartPtr<KObject> object = items->objectAtIndex(i);
        KSmartPtr<KString> path(kQueryClass<KString>(object.get()));
        logMessage(kModule, nullptr, kLogDebug, "deleting path: [%s].", path ? path->UTF8String() : "NULL");
        KSmartPtr<MVLPFileJobWithResult> job = fileService->deleteItem(path);
        job->completionSelectors.push_back(vlfxHandler(this, &VLFXDeleteItemsTask::deleteCompleted));
        KSmartPtr<KMutableString> event =
            KMutableString::mutableStringWithString(klocalize("Delete:", "[Desktop] FT Task - event; path follows"));
        event->appendString(KSTR(" "));
        if (path)
            event->appendString(path->pathWithSeparator(separator));
        postEvent(event);
        jobs.push_back(Job{job, path});
        job->start();
    }
    if (count == 0) {
        postEvent(klocalize("Delete: done", kEventComment));
        finishWithResult(0);
        return;
    }
    notifyStateChanged();
}

void VLFXDeleteItemsTask::deleteCompleted(MVLPFileJobWithResult* finished, KResult code, KString* errorPath) {
    if (isFinished || remaining == 0)
        return;
    logMessage(kModule, nullptr, kLogDebug, "Delete result: %d.", code);
    if (code != 0) {
        for (const Job& entry : jobs) {
            if (entry.job.get() != finished)
                continue;
            KSmartPtr<KMutableString> event = KMutableString::mutableStringWithString(
                klocalize("Delete", "[Desktop] FT Task - event; path and error follows"));
            event->appendString(KSTR(" ("));
            if (entry.path)
                event->appendString(entry.path->pathWithSeparator(separator));
            event->appendString(KSTR("): error: "));
            event->appendString(KString::stringWithUTF8String(resultDescription(code)));
            postEvent(event);
            break;
        }
        if (result == 0)
            result = code;
        subjectPath = errorPath;
    }
    --remaining;
    if (remaining == 0) {
        postEvent(klocalize("Delete: done", kEventComment));
        isFinished = true;
        jobs.clear();
    }
    notifyStateChanged();
}

void VLFXDeleteItemsTask::cancel(bool quiet) {
    for (const Job& entry : jobs)
        fileService->cancel(entry.job);
    jobs.clear();
    if (quiet || isFinished)
        return;
    finishWithResult(KResultCancelled);
    postEvent(klocalize("Delete: canceled", kEventComment));
}

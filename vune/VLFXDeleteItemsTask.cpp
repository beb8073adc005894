#include "VLFXDeleteItemsTask.h"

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
    KSmartPtr<KMutableString> text = KMutableString::mutableStringWithString(
        isLocal ? klocalize("Delete local", comment) : klocalize("Delete", comment));
    uint64_t count = items ? items->count() : 0;
    if (count == 1) {
        KSmartPtr<KObject> first = items->objectAtIndex(0);
        text->appendString(KSTR(" ("));
        if (auto* path = kQueryClass<KString>(first.get()))
            text->appendString(path->lastPathComponent());
        text->appendString(KSTR(")"));
    } else if (count > 1) {
        text->appendString(KSTR(" "));
        text->appendString(KString::stringWithFormat(klocalize("(%llu items)", "[Desktop] FT Task - items count"),
                                                     static_cast<unsigned long long>(count)));
    }
    return text;
}

float VLFXDeleteItemsTask::progress() {
    uint64_t count = items ? items->count() : 0;
    if (count == 0)
        return -1.0F;
    return static_cast<float>(static_cast<double>(remaining) / static_cast<double>(count));
}

KSmartPtr<KString> VLFXDeleteItemsTask::progressString() {
    if (!isFinished && items && items->count() > 1)
        return KString::stringWithFormat(klocalize("Running (%llu remaining)", "[Desktop] FT Task - progress string"),
                                         static_cast<unsigned long long>(remaining));
    return VLFXTask::progressString();
}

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

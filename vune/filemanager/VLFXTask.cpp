#include "filemanager/VLFXTask.h"
#include "files/VLPFileClient.h"

#include "system/KLocalize.h"

VLFXTask::VLFXTask(bool local, MVLPFileAsync* service, KString* sideSeparator)
    : separator(sideSeparator), isLocal(local), fileService(service) {}

VLFXTask::~VLFXTask() {
    stateHandlers.clear();
    eventHandlers.clear();
    subjectPath = nullptr;
    separator = nullptr;
}

void VLFXTask::cancel(bool /*quiet*/) {}

VLFXTaskState VLFXTask::state() {
    if (!isFinished)
        return VLFXTaskState::running;
    return result != 0 ? VLFXTaskState::fail : VLFXTaskState::success;
}

float VLFXTask::progress() { return -1.0F; }

KSmartPtr<KString> VLFXTask::errorText(KString* subject) {
    KSmartPtr<KMutableString> text = KMutableString::mutableString();
    if (subject) {
        text->appendString(subject);
        text->appendString(KSTR(": "));
    }
    KSmartPtr<KString> format = klocalize("error: %s", "[Desktop] FT Task - progress string; path precedes");
    text->appendString(KString::stringWithFormat(format, resultDescription(result)));
    return text;
}

KSmartPtr<KString> VLFXTask::progressString() {
    const char* comment = "[Desktop] FT Task - progress string";
    if (!isFinished)
        return klocalize("Running", comment);
    if (result == 0)
        return klocalize("Done", comment);
    if (result == KResultCancelled)
        return klocalize("Canceled", comment);
    return errorText(subjectPath);
}

void VLFXTask::addEventHandler(KSelectorMethod<VLFXTask*, KString*>* handler) {
    if (handler)
        eventHandlers.emplace_back(handler);
}

void VLFXTask::addStateHandler(KSelectorMethod<VLFXTask*>* handler) {
    if (handler)
        stateHandlers.emplace_back(handler);
}

void VLFXTask::postEvent(KString* text) {
    KSmartPtr<VLFXTask> self(this);
    KSmartPtr<KString> held(text);
    // A handler may add none, but copies keep a handler alive while it runs.
    std::vector<KSmartPtr<EventHandler>> handlers = eventHandlers;
    for (const auto& handler : handlers)
        handler->perform(this, held.get());
}

void VLFXTask::notifyStateChanged() {
    KSmartPtr<VLFXTask> self(this);
    std::vector<KSmartPtr<StateHandler>> handlers = stateHandlers;
    for (const auto& handler : handlers)
        handler->perform(this);
}

KSmartPtr<KMutableString> VLFXTask::nameWithItems(KString* title, KArray* paths) {
    KSmartPtr<KMutableString> text = KMutableString::mutableStringWithString(title);
    const uint64_t count = paths ? paths->count() : 0;
    if (count == 1) {
        KSmartPtr<KObject> first = paths->objectAtIndex(0);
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

float VLFXTask::remainingShare(KArray* paths, uint64_t remaining) {
    const uint64_t count = paths ? paths->count() : 0;
    if (count == 0)
        return -1.0F;
    return static_cast<float>(static_cast<double>(remaining) / static_cast<double>(count));
}

KSmartPtr<KString> VLFXTask::remainingText(KArray* paths, uint64_t remaining) {
    if (!isFinished && paths && paths->count() > 1)
        return KString::stringWithFormat(klocalize("Running (%llu remaining)", "[Desktop] FT Task - progress string"),
                                         static_cast<unsigned long long>(remaining));
    return VLFXTask::progressString();
}

void VLFXTask::finishWithResult(KResult code) {
    result = code;
    isFinished = true;
    notifyStateChanged();
}

void VLFXTask::finishCancelled(bool quiet, KString* event) {
    if (quiet || isFinished)
        return;
    finishWithResult(KResultCancelled);
    postEvent(event);
}

void VLFXTask::cancelCurrentJob() {
    if (!job)
        return;
    fileService->cancel(job);
    job = nullptr;
}

void VLFXTask::postPathEvent(KString* title, KString* path) {
    KSmartPtr<KMutableString> event = KMutableString::mutableStringWithString(title);
    event->appendString(KSTR(" "));
    if (path)
        event->appendString(path->pathWithSeparator(separator));
    postEvent(event);
}

KSmartPtr<KString> VLFXTask::separatorOf(MVLPFileClient* client) {
    if (!client)
        return KSTR("/");
    return KString::stringWithFormat(KSTR("%C"), static_cast<int>(client->pathSeparator()));
}

KSmartPtr<KString> VLFXTask::nameWithPath(KString* title, KString* path) {
    KSmartPtr<KMutableString> text = KMutableString::mutableStringWithString(title);
    text->appendString(KSTR(" ("));
    if (path)
        text->appendString(path->lastPathComponent());
    text->appendString(KSTR(")"));
    return text;
}

// ---------------------------------------------------------------------------------------------

VLFXPathsTask::VLFXPathsTask(bool local, MVLPFileAsync* service, KString* sideSeparator, KArray* list)
    : KInherits(local, service, sideSeparator), paths(list), remaining(list ? list->count() : 0) {}

float VLFXPathsTask::progress() { return remainingShare(paths.get(), remaining); }

KSmartPtr<KString> VLFXPathsTask::progressString() { return remainingText(paths.get(), remaining); }

const VLFXPathsTask::Job* VLFXPathsTask::jobOf(MVLPFileJob* finished) const {
    for (const Job& entry : jobs) {
        if (entry.job.get() == finished)
            return &entry;
    }
    return nullptr;
}

void VLFXPathsTask::cancelJobs() {
    for (const Job& entry : jobs)
        fileService->cancel(entry.job);
    jobs.clear();
}

void VLFXPathsTask::jobCompleted(KString* doneEvent, bool hideOnSuccess) {
    --remaining;
    if (remaining == 0) {
        postEvent(doneEvent);
        if (hideOnSuccess && result == 0)
            isVisible = false;
        isFinished = true;
        jobs.clear();
    }
    notifyStateChanged();
}

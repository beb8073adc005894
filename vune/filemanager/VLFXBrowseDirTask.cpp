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
    : path(folder), entries(KMutableArray::array()) {
    isLocal = local;
    fileService = service;
    separator = sideSeparator;
    subjectPath = folder;
}

KSmartPtr<KString> VLFXBrowseDirTask::name() {
    const char* comment = "[Desktop] FT Task - name; path follows";
    KSmartPtr<KMutableString> text = KMutableString::mutableStringWithString(
        isLocal ? klocalize("Browse local", comment) : klocalize("Browse", comment));
    text->appendString(KSTR(" ("));
    if (path)
        text->appendString(path->lastPathComponent());
    text->appendString(KSTR(")"));
    return text;
}

void VLFXBrowseDirTask::start() {
    if (isFinished || job)
        return;
    logMessage(kModule, nullptr, kLogDebug, "{%p} starting BrowseDir task: path: [%s].", static_cast<void*>(this),
               path ? path->UTF8String() : "NULL");
    KSmartPtr<KMutableString> event = KMutableString::mutableStringWithString(klocalize("Browse:", kEventComment));
    event->appendString(KSTR(" "));
    if (path)
        event->appendString(path->pathWithSeparator(separator));
    postEvent(event);
    KSmartPtr<MVLPFileJobOpenDir> opening = fileService->openDir(path);
    opening->completionSelectors.push_back(vlfxHandler(this, &VLFXBrowseDirTask::openDirCompleted));
    job = opening.get();
    opening->start();
    notifyStateChanged();
}

void VLFXBrowseDirTask::readNextBatch() {
    KSmartPtr<MVLPFileJobReadDir> reading = fileService->readDir(static_cast<int32_t>(handle), kBatch);
    reading->completionSelectors.push_back(vlfxHandler(this, &VLFXBrowseDirTask::readDirCompleted));
    job = reading.get();
    reading->start();
}

void VLFXBrowseDirTask::openDirCompleted(MVLPFileJobOpenDir* finished, KResult code, int32_t directory) {
    if (isFinished || finished != job.get())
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
    isVisible = true;
    job = nullptr;
    finishWithResult(code);
}

void VLFXBrowseDirTask::readDirCompleted(MVLPFileJobReadDir* finished, KResult code, KArray* batch) {
    if (isFinished || finished != job.get())
        return;
    uint64_t count = batch ? batch->count() : 0;
    logMessage(kModule, nullptr, kLogDebug, "{%p} ReadDir result: %d, entries: %d.", static_cast<void*>(this), code,
               static_cast<int>(count));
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
    if (code != KResultEndOfStream) {
        postEvent(KString::stringWithFormat(klocalize("Browse: error: %s", kEventComment), resultDescription(code)));
        isVisible = true;
        notifyStateChanged();
    }
    KSmartPtr<MVLPFileJobWithResult> closing = fileService->closeDir(static_cast<int32_t>(handle));
    closing->completionSelectors.push_back(vlfxHandler(this, &VLFXBrowseDirTask::closeDirCompleted));
    job = closing.get();
    m_closing = true;
    closing->start();
}

void VLFXBrowseDirTask::closeDirCompleted(MVLPFileJobWithResult* finished, KResult code, KString* /*text*/) {
    if (isFinished || finished != job.get())
        return;
    logMessage(kModule, nullptr, kLogDebug, "{%p} CloseDir result: %d.", static_cast<void*>(this), code);
    if (result == KResultEndOfStream)
        result = 0;
    if (code != 0) {
        postEvent(
            KString::stringWithFormat(klocalize("Browse: close error: %s", kEventComment), resultDescription(code)));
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
        fileService->cancel(job);
        job = nullptr;
        // An open directory is closed all the same, so that its handle is not left behind.
        if (handle != 0 && !m_closing) {
            m_closing = true;
            fileService->closeDir(static_cast<int32_t>(handle))->start();
        }
    }
    if (quiet || isFinished)
        return;
    finishWithResult(KResultCancelled);
    postEvent(klocalize("Browse: canceled.", kEventComment));
}

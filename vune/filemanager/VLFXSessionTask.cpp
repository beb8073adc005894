#include "filemanager/VLFXSessionTask.h"

#include "connection/VLRemoteConnectionInfo.h"
#include "core/KArray.h"
#include "core/KLog.h"
#include "system/KLocalize.h"
#include "system/KTimer.h"

namespace {
const char* const kModule = "FXSessionTask";
}

VLFXSessionTask::VLFXSessionTask(bool isSend, MVLPFileClient* client, KArray* items, KString* folder, int32_t taskMode)
    : paths(items), destination(folder), mode(taskMode) {
    fileService = client;
    isLocal = isSend;
    separator = separatorOf(client);
    isVisible = true;
}

VLFXSessionTask::~VLFXSessionTask() { stopTimer(); }

void VLFXSessionTask::stopTimer() {
    if (progressTimer)
        progressTimer->invalidate();
    progressTimer = nullptr;
}

void VLFXSessionTask::start() {
    if (isFinished || job)
        return;
    logMessage(kModule, nullptr, kLogDebug, "starting %s op paths: %K -> path: [%K].", directionName(),
               static_cast<KObject*>(paths.get()), static_cast<KObject*>(destination.get()));
    const char* comment = "[Desktop] File Operation - event";
    postEvent(isLocal ? klocalize("Transfer: sending...", comment) : klocalize("Transfer: receiving...", comment));
    KSmartPtr<MVLPFileJobSession> session =
        isLocal ? client()->sendSession(paths, destination) : client()->receiveSession(paths, destination);
    if (!session) {
        finishWithResult(KResultFail);
        return;
    }
    session->itemSelectors.push_back(vlfxHandler(this, &VLFXSessionTask::sessionOperation));
    session->completionSelectors.push_back(vlfxHandler(this, &VLFXSessionTask::sessionFinished));
    job = session;
    job->start();
    notifyStateChanged();
    stopTimer();
    progressTimer = KTimer::scheduledTimer(
        kNew<KSpecificSelectorMethod<VLFXSessionTask, KTimer*>>(this, &VLFXSessionTask::progressTimerFired), true,
        nullptr, 0.5);
}

void VLFXSessionTask::progressTimerFired(KTimer* /*timer*/) {
    if (!job)
        return;
    client()->sessionProgress(job, statistics);
    notifyStateChanged();
}

void VLFXSessionTask::sessionOperation(MVLPFileJobSession* session, int32_t operation, KString* path) {
    if (session != job.get() || isFinished)
        return;
    logMessage(kModule, nullptr, kLogDebug, "%s task: session op: %d, [%s]", directionName(), operation,
               path ? path->UTF8String() : "NULL");
    KSmartPtr<KString> verb;
    switch (operation) {
    case 0:
        verb = klocalize("Transfer: creating directory:", "[Desktop] File Operation - event; name follows");
        break;
    case 1:
        verb = klocalize("Transfer: copying file:", "[Desktop] File Oeration - event; name follows");
        break;
    case 2:
        verb = klocalize("Transfer: creating symlink:", "[Desktop] File Operation - event; name follows");
        break;
    default:
        verb = klocalize("Transfer: unknown operation:", "[Desktop] File Operation - event; name follows");
        break;
    }
    KSmartPtr<KMutableString> text = KMutableString::mutableStringWithString(verb);
    text->appendString(KSTR(" "));
    if (path)
        text->appendString(path);
    postEvent(text);
}

void VLFXSessionTask::sessionFinished(MVLPFileJobWithResult* session, KResult code, KString* /*text*/) {
    // A cancelled job, or one replaced since, reports nothing.
    if (!job || session != static_cast<MVLPFileJobWithResult*>(job.get()) || isFinished)
        return;
    logMessage(kModule, nullptr, kLogDebug, "%s task: result: %d.", directionName(), code);
    stopTimer();
    KSmartPtr<KMutableString> text;
    if (code == 0) {
        text = KMutableString::mutableStringWithString(klocalize("Transfer: completed", "[Desktop] FT Task - event"));
        text->appendString(KSTR(" ("));
        text->appendString(VLRemoteConnectionInfo::rateString(static_cast<float>(statistics.bytesPerSecond)));
        text->appendString(KSTR(")"));
    } else {
        text = KMutableString::mutableStringWithString(KString::stringWithFormat(
            klocalize("Transfer: error: %s", "[Desktop] FT Task - event"), resultDescription(code)));
    }
    postEvent(text);
    client()->sessionProgress(job, statistics);
    job = nullptr;
    finishWithResult(code);
}

void VLFXSessionTask::cancel(bool quiet) {
    logMessage(kModule, nullptr, kLogDebug, "canceling: [%p].", static_cast<void*>(this));
    if (job) {
        client()->cancel(job);
        job = nullptr;
    }
    stopTimer();
    if (quiet || isFinished)
        return;
    finishWithResult(KResultCancelled);
    postEvent(klocalize("Transfer: canceled.", "[Desktop] File Operation - event"));
}

VLFXTaskState VLFXSessionTask::state() {
    if (isFinished)
        return VLFXTask::state();
    return statistics.totalsKnown == 1 ? VLFXTaskState::copying : VLFXTaskState::preparing;
}

KSmartPtr<KString> VLFXSessionTask::name() {
    const char* comment = "[Desktop] FT Task - name";
    KSmartPtr<KString> verb;
    if (mode == ModeQuickLook)
        verb = klocalize("Quick Look", comment);
    else if (mode == ModeOpen)
        verb = klocalize("Open", comment);
    else
        verb = isLocal ? klocalize("Send", comment) : klocalize("Receive", comment);
    KSmartPtr<KMutableString> text = nameWithItems(verb.get(), paths.get());
    if (!isFinished && statistics.totalsKnown == 1) {
        auto done = static_cast<uint64_t>(statistics.bytesDone);
        auto total = static_cast<uint64_t>(statistics.bytesTotal);
        double percent = total ? static_cast<double>(done) / static_cast<double>(total) * 100.0 : 0.0;
        text->appendString(KSTR(": "));
        text->appendString(KString::stringWithUTF8Format("%.0f %%", percent));
        text->appendString(KSTR(" ["));
        text->appendString(VLRemoteConnectionInfo::sizeString(done));
        text->appendString(KSTR(" / "));
        text->appendString(VLRemoteConnectionInfo::sizeString(total));
        text->appendString(KSTR("]"));
    }
    return text;
}

float VLFXSessionTask::progress() {
    if (statistics.bytesTotal == 0)
        return 0.0F;
    return static_cast<float>(static_cast<double>(static_cast<uint64_t>(statistics.bytesDone)) /
                              static_cast<double>(static_cast<uint64_t>(statistics.bytesTotal)));
}

KSmartPtr<KString> VLFXSessionTask::progressString() {
    const char* comment = "[Desktop] FT Task - progress string";
    if (isFinished) {
        if (result == 0)
            return klocalize("Done", comment);
        if (result == KResultCancelled)
            return klocalize("Canceled", comment);
        return errorText(statistics.currentItem);
    }
    if (statistics.totalsKnown == 0)
        return klocalize("Preparing", comment);
    KSmartPtr<KMutableString> text = KMutableString::mutableString();
    if (statistics.currentItem)
        text->appendString(statistics.currentItem->pathWithSeparator(separator));
    text->appendString(KSTR(" ("));
    text->appendString(VLRemoteConnectionInfo::rateString(static_cast<float>(statistics.bytesPerSecond)));
    text->appendString(KSTR(")"));
    return text;
}

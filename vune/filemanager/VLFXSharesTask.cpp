#include "filemanager/VLFXSharesTask.h"

#include "core/KArray.h"
#include "core/KLog.h"
#include "system/KLocalize.h"

namespace {
const char* const kModule = "FXTask";
const char* const kEventComment = "[Desktop] FT Task - event";
}  // namespace

VLFXSharesTask::VLFXSharesTask(MVLPFileClient* client) : m_client(client) {
    fileService = client;
    // The client speaks "/" paths whatever the remote computer's own separator.
    separator = KSTR("/");
}

KSmartPtr<KString> VLFXSharesTask::name() { return klocalize("Shares", "[Desktop] FT Task - name"); }

void VLFXSharesTask::start() {
    if (isFinished || job || !m_client)
        return;
    logMessage(kModule, nullptr, kLogDebug, "starting Shares task.");
    postEvent(klocalize("Shares: loading...", kEventComment));
    job = m_client->shares();
    job->completionSelectors.push_back(vlfxHandler(this, &VLFXSharesTask::sharesCompleted));
    job->start();
    notifyStateChanged();
}

void VLFXSharesTask::sharesCompleted(MVLPFileJobShares* finished, KResult code, KArray* list) {
    if (isFinished || finished != job.get())
        return;
    if (code >= 0) {
        postEvent(KString::stringWithFormat(klocalize("Shares: done (got %d).", "[Desktop] FT Task - event; count"),
                                            static_cast<int>(list ? list->count() : 0)));
        shares = list;
    } else {
        KSmartPtr<KMutableString> event = KMutableString::mutableStringWithString(
            klocalize("Shares: error:", "[Desktop] FT Task - event; error follows"));
        event->appendString(KSTR(" "));
        event->appendString(KString::stringWithUTF8String(resultDescription(code)));
        postEvent(event);
    }
    job = nullptr;
    finishWithResult(code);
}

void VLFXSharesTask::cancel(bool quiet) {
    if (job) {
        fileService->cancel(job);
        job = nullptr;
    }
    if (quiet || isFinished)
        return;
    finishWithResult(KResultCancelled);
    postEvent(klocalize("Shares: canceled", kEventComment));
}

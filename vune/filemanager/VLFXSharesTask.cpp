#include "filemanager/VLFXSharesTask.h"

#include "core/KArray.h"
#include "core/KLog.h"
#include "system/KLocalize.h"

namespace {
const char* const kModule = "FXTask";
const char* const kEventComment = "[Desktop] FT Task - event";
}  // namespace

VLFXSharesTask::VLFXSharesTask(MVLPFileClient* client)
    : KInherits(false, client, separatorOf(client)), m_client(client) {}

KSmartPtr<KString> VLFXSharesTask::name() { return klocalize("Shares", "[Desktop] FT Task - name"); }

void VLFXSharesTask::start() {
    if (isFinished || job || !m_client)
        return;
    logMessage(kModule, nullptr, kLogDebug, "starting Shares task.");
    postEvent(klocalize("Shares: loading...", kEventComment));
    startJob(m_client->shares(), &VLFXSharesTask::sharesCompleted);
    notifyStateChanged();
}

void VLFXSharesTask::sharesCompleted(MVLPFileJobShares* finished, KResult code, KArray* list) {
    if (!isCurrentJob(finished))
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
    cancelCurrentJob();
    finishCancelled(quiet, klocalize("Shares: canceled", kEventComment));
}

#include "filemanager/VLFXGetIconTask.h"

#include "core/KData.h"
#include "core/KLog.h"
#include "system/KLocalize.h"

namespace {
const char* const kModule = "FXTask";
}

VLFXGetIconTask::VLFXGetIconTask(bool local, MVLPFileAsync* service, KString* sideSeparator, KString* item)
    : KInherits(local, service, sideSeparator), path(item) {}

KSmartPtr<KString> VLFXGetIconTask::name() { return nullptr; }

void VLFXGetIconTask::start() {
    if (isFinished || job)
        return;
    logMessage(kModule, nullptr, kLogDebug, "starting GetIcon task: path: [%s].", path ? path->UTF8String() : "NULL");
    startJob(fileService->getIcon(path), &VLFXGetIconTask::getIconCompleted);
}

void VLFXGetIconTask::getIconCompleted(MVLPFileJobGetIcon* finished, KResult code, int32_t iconID, KData* data,
                                       KString* /*text*/) {
    if (!isCurrentJob(finished))
        return;
    logMessage(kModule, nullptr, kLogDebug, "GetIcon (%s) result: %d, cacheID: %lld, data length: %llu.",
               path ? path->UTF8String() : "NULL", code, static_cast<long long>(iconID),
               static_cast<unsigned long long>(data ? data->length() : 0));
    isFinished = true;
    result = code;
    job = nullptr;
    if (code == 0) {
        cacheID = iconID;
        iconData = data;
    } else {
        KSmartPtr<KMutableString> event = KMutableString::mutableStringWithString(
            klocalize("Failed to fetch icon.", "[Desktop] FT Task - event; path and error follows"));
        event->appendString(KSTR(" ("));
        if (path)
            event->appendString(path->pathWithSeparator(separator));
        event->appendString(KSTR("): "));
        event->appendString(KString::stringWithUTF8String(resultDescription(code)));
        postEvent(event);
    }
    notifyStateChanged();
}

void VLFXGetIconTask::cancel(bool quiet) {
    cancelCurrentJob();
    if (quiet || isFinished)
        return;
    result = KResultCancelled;
    isFinished = true;
}

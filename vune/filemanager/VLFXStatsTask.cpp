#include "filemanager/VLFXStatsTask.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "system/KLocalize.h"

namespace {
const char* const kModule = "FXTask";
const char* const kEventComment = "[Desktop] FT Task - event";

void addCounts(KMutableDictionary* entry, const VLPFTStats& counts) {
    entry->setObjectForKey(KNumber::numberWithUnsignedLongLong(static_cast<uint64_t>(counts.files)), KSTR("files"));
    entry->setObjectForKey(KNumber::numberWithUnsignedLongLong(static_cast<uint64_t>(counts.folders)), KSTR("folders"));
    entry->setObjectForKey(KNumber::numberWithUnsignedLongLong(static_cast<uint64_t>(counts.symlinks)),
                           KSTR("symlinks"));
    entry->setObjectForKey(KNumber::numberWithUnsignedLongLong(static_cast<uint64_t>(counts.bytes)), KSTR("bytes"));
}
}  // namespace

VLFXStatsTask::VLFXStatsTask(bool local, MVLPFileAsync* service, KString* sideSeparator, KArray* list)
    : KInherits(local, service, sideSeparator, list), stats(KMutableDictionary::mutableDictionary()) {
    isVisible = true;
}

KSmartPtr<KString> VLFXStatsTask::name() {
    return nameWithItems(klocalize("Directory stats", "[Desktop] FT Task - name; path follows"), paths.get());
}

void VLFXStatsTask::start() {
    if (isFinished || !jobs.empty())
        return;
    uint64_t count = paths ? paths->count() : 0;
    logMessage(kModule, nullptr, kLogDebug, "starting Stats task: paths: %d.", static_cast<int>(count));
    if (count > 1) {
        postEvent(KString::stringWithFormat(klocalize("Stats: %llu items", kEventComment),
                                            static_cast<unsigned long long>(count)));
    } else if (count == 1) {
        KSmartPtr<KObject> first = paths->objectAtIndex(0);
        postPathEvent(klocalize("Stats:", "[Desktop] FT Task - event; path follows"),
                      kQueryClass<KString>(first.get()));
    }
    for (uint64_t i = 0; i < count; ++i) {
        KSmartPtr<KObject> object = paths->objectAtIndex(i);
        KSmartPtr<KString> path(kQueryClass<KString>(object.get()));
        logMessage(kModule, nullptr, kLogDebug, "getting stats for path: [%s].", path ? path->UTF8String() : "NULL");
        KSmartPtr<MVLPFileJobPathStats> pathJob = fileService->pathStats(path);
        pathJob->progressSelectors.push_back(vlfxHandler(this, &VLFXStatsTask::statsProgressed));
        pathJob->completionSelectors.push_back(vlfxHandler(this, &VLFXStatsTask::statsCompleted));
        if (path)
            stats->setObjectForKey(
                KMutableDictionary::dictionaryWithObjectForKey(KNumber::trueNumber(), KSTR("isRunning")), path);
        jobs.push_back(Job{pathJob, path});
        pathJob->start();
    }
    if (count == 0) {
        postEvent(klocalize("Stats: done", kEventComment));
        isVisible = false;
        finishWithResult(0);
        return;
    }
    notifyStateChanged();
}

void VLFXStatsTask::statsProgressed(MVLPFileJobPathStats* reporting, VLPFTStats counts) {
    // Only a cancel finishes a task with jobs still reporting: their late progress is dropped,
    // as their completions are, rather than told to an owner that has already let the task go.
    if (isFinished)
        return;
    logMessage(kModule, nullptr, kLogDebug, "Stats progress.");
    if (KString* path = pathOf(reporting)) {
        KSmartPtr<KMutableDictionary> entry =
            KMutableDictionary::dictionaryWithObjectForKey(KNumber::trueNumber(), KSTR("isRunning"));
        addCounts(entry, counts);
        logMessage(kModule, nullptr, kLogDebug, "Stats: %K: %K.", static_cast<KObject*>(path),
                   static_cast<KObject*>(entry.get()));
        stats->setObjectForKey(entry, path);
    }
    notifyStateChanged();
}

void VLFXStatsTask::statsCompleted(MVLPFileJobPathStats* finished, KResult code, KString* errorPath,
                                   VLPFTStats counts) {
    // A job cancelled with the task may still complete: it is no longer counted. Counting it
    // would post "Stats: done" after the cancel's own event and notify a finished task again, telling
    // the user a cancelled task ended well, or report to an owner that has already let it go.
    if (isFinished || remaining == 0 || !jobOf(finished))
        return;
    logMessage(kModule, nullptr, kLogDebug, "Stats result: %d (%s).", code, resultDescription(code));
    if (KSmartPtr<KString> path = pathOf(finished)) {
        KSmartPtr<KMutableDictionary> entry =
            KMutableDictionary::dictionaryWithObjectForKey(KNumber::numberWithInt(code), KSTR("status"));
        KSmartPtr<KMutableString> event;
        if (code != 0) {
            event = KMutableString::mutableStringWithString(
                klocalize("Stats: error:", "[Desktop] FT Task - event; path and error follows"));
            event->appendString(KSTR(" "));
            event->appendString(path->pathWithSeparator(separator));
            event->appendString(KSTR(": "));
            event->appendString(KString::stringWithUTF8String(resultDescription(code)));
            if (result == 0)
                result = code;
            subjectPath = errorPath;
        } else {
            addCounts(entry, counts);
            event = KMutableString::mutableStringWithString(
                klocalize("Stats:", "[Desktop] FT Task - event; path and stats follows"));
            event->appendString(KSTR(" "));
            event->appendString(path->pathWithSeparator(separator));
            event->appendString(KSTR(": "));
            event->appendString(KString::stringWithFormat(
                klocalize("files: %llu, folders: %llu; total bytes: %llu.", kEventComment),
                static_cast<unsigned long long>(counts.files), static_cast<unsigned long long>(counts.folders),
                static_cast<unsigned long long>(counts.bytes)));
        }
        logMessage(kModule, nullptr, kLogDebug, "Stats result: %K: %K.", static_cast<KObject*>(path.get()),
                   static_cast<KObject*>(entry.get()));
        postEvent(event);
        stats->setObjectForKey(entry, path);
    }
    jobCompleted(klocalize("Stats: done", kEventComment), true);
}

void VLFXStatsTask::cancel(bool quiet) {
    cancelJobs();
    if (!quiet && !isFinished)
        isVisible = false;
    finishCancelled(quiet, klocalize("Stats: canceled.", kEventComment));
}

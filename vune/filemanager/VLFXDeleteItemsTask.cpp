/*
 * Deletes a list of paths, on either side, with one job per path. start() launches the jobs
 * without waiting for one to end, and completions arrive separately in deleteCompleted(), which
 * reports a failure and then counts the job as completed. The jobs share one task result, so a
 * single failed item marks the whole task while the others still run. cancel() ends the jobs and
 * the task together.
 */
#include "filemanager/VLFXDeleteItemsTask.h"

#include "core/KArray.h"
#include "core/KLog.h"
#include "system/KLocalize.h"

namespace {
const char* const kModule = "FXTask";
const char* const kEventComment = "[Desktop] FT Task - event";
}  // namespace

VLFXDeleteItemsTask::VLFXDeleteItemsTask(bool local, MVLPFileAsync* service, KString* sideSeparator, KArray* list)
    : KInherits(local, service, sideSeparator, list) {
    isVisible = true;
}

KSmartPtr<KString> VLFXDeleteItemsTask::name() {
    const char* comment = "[Desktop] FT Task - name; path follows";
    return nameWithItems(isLocal ? klocalize("Delete local", comment) : klocalize("Delete", comment), paths.get());
}

void VLFXDeleteItemsTask::start() {
    if (isFinished || !jobs.empty())
        return;
    uint64_t count = paths ? paths->count() : 0;
    logMessage(kModule, nullptr, kLogDebug, "starting DeleteItems task: items: %d.", static_cast<int>(count));
    // A single path gets only its own "Delete:" event; three paths get this heading followed by
    // three of them.
    if (count > 1)
        postEvent(KString::stringWithFormat(klocalize("Deleting %llu items:", kEventComment),
                                            static_cast<unsigned long long>(count)));
    for (uint64_t i = 0; i < count; ++i) {
        KSmartPtr<KObject> object = paths->objectAtIndex(i);
        KSmartPtr<KString> path(kQueryClass<KString>(object.get()));
        logMessage(kModule, nullptr, kLogDebug, "deleting path: [%s].", path ? path->UTF8String() : "NULL");
        KSmartPtr<MVLPFileJobWithResult> pathJob = fileService->deleteItem(path);
        pathJob->completionSelectors.push_back(vlfxHandler(this, &VLFXDeleteItemsTask::deleteCompleted));
        postPathEvent(klocalize("Delete:", "[Desktop] FT Task - event; path follows"), path);
        // Listed before it starts: deleteCompleted() drops a completion whose job jobOf() cannot
        // find, so one arriving during start() would be lost.
        jobs.push_back(Job{pathJob, path});
        pathJob->start();
    }
    // Without jobs no completion will ever come, so an empty or null list has to finish here, as a
    // success.
    if (count == 0) {
        postEvent(klocalize("Delete: done", kEventComment));
        finishWithResult(0);
        return;
    }
    notifyStateChanged();
}

void VLFXDeleteItemsTask::deleteCompleted(MVLPFileJobWithResult* finished, KResult code, KString* errorPath) {
    // A job cancelled with the task may still complete: it is no longer counted. Counting it
    // would post "Delete: done" after the cancel's own event and notify a finished task again, telling
    // the user a cancelled task ended well, or report to an owner that has already let it go.
    if (isFinished || remaining == 0 || !jobOf(finished))
        return;
    logMessage(kModule, nullptr, kLogDebug, "Delete result: %d.", code);
    if (code != 0) {
        if (const Job* entry = jobOf(finished)) {
            // The event names the path this job was given, not errorPath; a null path leaves the
            // parentheses empty.
            KSmartPtr<KMutableString> event = KMutableString::mutableStringWithString(
                klocalize("Delete", "[Desktop] FT Task - event; path and error follows"));
            event->appendString(KSTR(" ("));
            if (entry->path)
                event->appendString(entry->path->pathWithSeparator(separator));
            event->appendString(KSTR("): error: "));
            event->appendString(KString::stringWithUTF8String(resultDescription(code)));
            postEvent(event);
        }
        // The first failure's code is kept: completions with 0, 5 and 7 leave 5.
        if (result == 0)
            result = code;
        subjectPath = errorPath;
    }
    jobCompleted(klocalize("Delete: done", kEventComment), false);
}

void VLFXDeleteItemsTask::cancel(bool quiet) {
    cancelJobs();
    finishCancelled(quiet, klocalize("Delete: canceled", kEventComment));
}

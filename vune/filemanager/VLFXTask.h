// The base of every asynchronous operation of the file manager: listing, creating, renaming,
// deleting, measuring, shares, icons and transfers. A task lives on the main thread; its owner
// registers one state handler and one event handler, calls start and reads the task's state,
// name and progress texts whenever the state handler runs. File-service jobs report to the task
// through thread-method selectors that post to the main thread, so no field is shared.
#pragma once
#include "files/VLPFileJob.h"

#include "connection/MVLFXWindowController.h"

#include "core/KArray.h"
#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KSelector.h"
#include "core/KString.h"

#include <vector>

// A job's completion handler for a task: performing it posts the call to the main thread, and it
// holds a reference to its task for as long as the job keeps it, so that an owner dropping the
// task while a job is in flight leaves no handler pointing at a freed task.
template <class T, class... Args>
class VLFXTaskHandler : public KSpecificSelectorThreadMethod<T, Args...> {
public:
    template <class M>
    VLFXTaskHandler(T* task, M method)
        : KSpecificSelectorThreadMethod<T, Args...>(task, method, nullptr), m_task(task) {}

private:
    const KSmartPtr<T> m_task;
};

template <class T, class... Args>
KSmartPtr<VLFXTaskHandler<T, Args...>> vlfxHandler(T* task, void (T::*method)(Args...)) {
    return kNew<VLFXTaskHandler<T, Args...>>(task, method);
}

class MVLPFileClient;

K_CLASS_STATICS(VLFXTask);
class VLFXTask : public KInheritsImplements1<KObject, MVLFXTaskItem, VLFXTask_statics::typeNameVal> {
public:
    using StateHandler = KSelectorMethod<VLFXTask*>;
    using EventHandler = KSelectorMethod<VLFXTask*, KString*>;

    VLFXTask() = default;
    // A task of one side: local or remote, that side's file service and path separator.
    VLFXTask(bool local, MVLPFileAsync* service, KString* sideSeparator);
    ~VLFXTask() override;

    // Once, right after the handlers were registered.
    virtual void start() = 0;
    // Stops the jobs in flight. A quiet cancel reports nothing and leaves the task unfinished;
    // otherwise the task ends with -3.
    void cancel(bool quiet) override;
    VLFXTaskState state() override;
    KSmartPtr<KString> name() override = 0;
    // -1 when the task has no determinate progress.
    virtual float progress();
    KSmartPtr<KString> progressString() override;
    bool taskIsFinished() override { return isFinished; }

    void addEventHandler(KSelectorMethod<VLFXTask*, KString*>* handler);
    void addStateHandler(KSelectorMethod<VLFXTask*>* handler);
    // Performs the event handlers in order with (task, text).
    void postEvent(KString* text);
    void notifyStateChanged();

    KSmartPtr<KString> separator;
    bool isLocal = false;
    bool isVisible = false;
    bool isFinished = false;
    KResult result = 0;
    KSmartPtr<KString> subjectPath;
    std::vector<KSmartPtr<EventHandler>> eventHandlers;
    std::vector<KSmartPtr<StateHandler>> stateHandlers;
    // Not retained: the owner keeps the service alive while the task exists.
    MVLPFileAsync* fileService = nullptr;

protected:
    // Stores the result, marks the task finished and tells the state handlers.
    void finishWithResult(KResult code);
    // The end of a cancel, once the jobs are cancelled: unless `quiet` or finished already, the
    // task ends with -3 and then posts `event`.
    void finishCancelled(bool quiet, KString* event);
    // Posts `title`, then a space and `path` with the side's separator (no path: the space alone).
    void postPathEvent(KString* title, KString* path);
    // `title`, then " (name)" with `path`'s last component (" ()" without a path).
    static KSmartPtr<KString> nameWithPath(KString* title, KString* path);

public:
    // The remote client's path separator as a one-character string ("/" without a client).
    static KSmartPtr<KString> separatorOf(MVLPFileClient* client);

protected:
    // The job in flight of a task that runs one job after another: `startJob` makes a job the one
    // in flight and starts it, its completion reaching `completed` on the main thread; a
    // completion is the task's while `isCurrentJob` holds; `cancelCurrentJob` cancels it with the
    // service. Null between jobs.
    template <class Task, class Job, class... Args>
    void startJob(const KSmartPtr<Job>& next, void (Task::*completed)(Job*, Args...)) {
        next->completionSelectors.push_back(vlfxHandler(static_cast<Task*>(this), completed));
        job = next.get();
        next->start();
    }
    bool isCurrentJob(MVLPFileJob* finished) const { return !isFinished && finished == job.get(); }
    void cancelCurrentJob();
    KSmartPtr<MVLPFileJob> job;
    // "error: " and the result's text, after the subject path and ": " when one is set.
    KSmartPtr<KString> errorText(KString* subject);
    // `title`, then " (name)" for one path (its last component) or " (N items)" for several.
    static KSmartPtr<KMutableString> nameWithItems(KString* title, KArray* paths);
    // The share of `paths` still `remaining`; -1 without paths.
    static float remainingShare(KArray* paths, uint64_t remaining);
    // "Running (N remaining)" while several paths are in flight, else the base's text.
    KSmartPtr<KString> remainingText(KArray* paths, uint64_t remaining);
};

// A task that starts one job per path of a list at once; a failure on one path does not stop the
// others. Its progress is the share of the paths still running.
K_CLASS_STATICS(VLFXPathsTask);
class VLFXPathsTask : public KInherits<VLFXTask, VLFXPathsTask_statics::typeNameVal> {
public:
    VLFXPathsTask(bool local, MVLPFileAsync* service, KString* sideSeparator, KArray* list);

    float progress() override;
    KSmartPtr<KString> progressString() override;

    struct Job {
        KSmartPtr<MVLPFileJob> job;
        KSmartPtr<KString> path;
    };
    KSmartPtr<KArray> paths;
    // Emptied once the last job completed or on cancel.
    std::vector<Job> jobs;
    uint64_t remaining = 0;

protected:
    // The entry of a job of `jobs`, and its path; null for another job.
    const Job* jobOf(MVLPFileJob* finished) const;
    KString* pathOf(MVLPFileJob* finished) const {
        const Job* entry = jobOf(finished);
        return entry ? entry->path.get() : nullptr;
    }
    // Cancels every job with the service and forgets them.
    void cancelJobs();
    // Counts one job completed; after the last, posts `doneEvent`, hides the task when
    // `hideOnSuccess` and it succeeded, marks it finished and forgets the jobs. Tells the state
    // handlers either way.
    void jobCompleted(KString* doneEvent, bool hideOnSuccess);
};

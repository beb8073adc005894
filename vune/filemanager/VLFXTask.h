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

K_CLASS_STATICS(VLFXTask);
class VLFXTask : public KInheritsImplements1<KObject, MVLFXTaskItem, VLFXTask_statics::typeNameVal> {
public:
    enum State : int32_t {
        StateSuccess = 0,
        StateFail = 1,  // a cancel included
        StateRunning = 2,
        StatePreparing = 3,  // transfer not started moving data
        StateCopying = 4,
    };
    using StateHandler = KSelectorMethod<VLFXTask*>;
    using EventHandler = KSelectorMethod<VLFXTask*, KString*>;

    ~VLFXTask() override;

    // Once, right after the handlers were registered.
    virtual void start() = 0;
    // Stops the jobs in flight. A quiet cancel reports nothing and leaves the task unfinished;
    // otherwise the task ends with -3.
    void cancel(bool quiet) override;
    int32_t state() override;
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
    // "error: " and the result's text, after the subject path and ": " when one is set.
    KSmartPtr<KString> errorText(KString* subject);
    // `title`, then " (name)" for one path (its last component) or " (N items)" for several.
    static KSmartPtr<KMutableString> nameWithItems(KString* title, KArray* paths);
    // The share of `paths` still `remaining`; -1 without paths.
    static float remainingShare(KArray* paths, uint64_t remaining);
    // "Running (N remaining)" while several paths are in flight, else the base's text.
    KSmartPtr<KString> remainingText(KArray* paths, uint64_t remaining);
};

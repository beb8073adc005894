/*
 * Runs a two-pane file manager in which a local and a remote Pane hold path, rows, shares, sort
 * order, history and selection. Public methods come largely in local and remote pairs over one
 * routine that takes the pane. File work runs as tasks: addTask connects the pane's handlers and
 * starts the task, and taskStateChanged acts on the outcome. Navigating to a folder therefore
 * changes the pane's path when the listing arrives, in showListing. Rows are dictionaries
 * addressed by their place in the sorted entries, so selections survive a rebuild by name. After
 * cleanup no task is added and state changes are ignored.
 */
#include "filemanager/VLFXController.h"
#include "filemanager/VLFXBrowseDirTask.h"
#include "filemanager/VLFXCreateDirTask.h"
#include "filemanager/VLFXDeleteItemsTask.h"
#include "filemanager/VLFXEntryOrdering.h"
#include "filemanager/VLFXGetIconTask.h"
#include "filemanager/VLFXRenameTask.h"
#include "filemanager/VLFXSharesTask.h"
#include "filemanager/VLFXTypedAccess.h"
#include "files/VLPFileClientShare.h"

#include "connection/VLRemoteConnectionInfo.h"
#include "core/KDate.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KResult.h"
#include "entries/RFBServerSettings.h"
#include "system/KDateFormatter.h"
#include "system/KFileManager.h"
#include "system/KLocalize.h"
#include "system/KSystemDirectories.h"
#include "system/KTimer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {
const char* const kModule = "FXController";

// Typed reads of entries, shares, tasks and rows go through kQueryClass and the dictionary's
// objectOfClassForKey<T>, not through accessors per class on the framework's collections: a
// KArray that knew shares or tasks would tie the foundation to the file manager.

KSmartPtr<KString> stringFor(KDictionary* entry, const char* key) {
    return entry ? entry->stringForKey(KSTR(key)) : nullptr;
}

bool boolFor(KDictionary* entry, const char* key) { return entry && entry->boolForKey(KSTR(key)); }

// Row numbers of a KArray of KNumber, negative ones left out.
std::vector<uint64_t> rowList(KArray* rows) {
    std::vector<uint64_t> out;
    uint64_t count = rows ? rows->count() : 0;
    for (uint64_t i = 0; i < count; ++i) {
        auto* number = kQueryClass<KNumber>(rows->objectPointerAtIndex(i));
        if (number && number->longLongValue() >= 0)
            out.push_back(number->unsignedLongLongValue());
    }
    return out;
}

std::vector<uint64_t> indexList(KIndexSet* set) {
    std::vector<uint64_t> out;
    if (!set)
        return out;
    // The ranges are half open: location 3 with end() 6 gives the rows 3, 4 and 5.
    for (uint64_t i = 0; i < set->rangeCount(); ++i)
        for (uint64_t index = set->ranges()[i].location; index < set->ranges()[i].end(); ++index)
            out.push_back(index);
    return out;
}

// A name of the other side used beneath a local folder: one component, never "." or "..".
bool isSingleComponent(KString* name) {
    // Null is refused before the std::string is built, which must not be constructed from a null
    // pointer. The dot names are compared whole: ".." fails while ".profile" and "..a" pass. Both
    // kinds of slash are refused, so "a/b" and "a\b" fail on either side's notation.
    const char* text = KString::UTF8String(name);
    if (!text || !*text)
        return false;
    std::string value(text);
    return value != "." && value != ".." && value.find('/') == std::string::npos &&
           value.find('\\') == std::string::npos && value.find('\0') == std::string::npos;
}

KSmartPtr<KString> str(const std::string& text) { return KString::stringWithUTF8String(text.c_str()); }
}  // namespace

// The order counts: the panes get their containers, comparators and separators before the two
// share updates at the end. updateLocalShares sorts and shows rows at once, and updateRemoteShares
// starts a task whose handler fills the remote pane.
VLFXController::VLFXController(MVLPFileClient* client, RFBServerSettings* settings, MVLFXWindowController* window)
    : m_remoteFileClient(client), m_serverSettings(settings), m_window(window) {
    m_localFileManager = VLPFileManagerAsync::managerWithRoot(KFileManager::defaultManager());
    createConnectionTempFolder();
    for (Pane* pane : {&m_local, &m_remote}) {
        pane->isLocal = pane == &m_local;
        pane->entries = KMutableArray::array();
        pane->sortKey = KSTR("name");
        pane->history = KMutableArray::array();
        pane->selection = KIndexSet::indexSet();
    }
    m_local.entryComparator = kResultSelector(this, &VLFXController::compareLocalEntries);
    m_local.shareComparator = kResultSelector(this, &VLFXController::compareLocalShares);
    m_remote.entryComparator = kResultSelector(this, &VLFXController::compareRemoteEntries);
    m_remote.shareComparator = kResultSelector(this, &VLFXController::compareRemoteShares);
    m_local.separator = KSTR("/");
    m_remote.separator = VLFXTask::separatorOf(client);
    m_tasks = KMutableArray::array();
    m_events = KMutableArray::array();
    updateLocalShares();
    updateRemoteShares();
}

VLFXController::~VLFXController() { logMessage(kModule, this, kLogDebug, "dtor."); }

// The connection's own folder for downloads to open or preview: private to the user (0700), made
// afresh under the user's runtime folder, so that no other account can prepare or read it.
void VLFXController::createConnectionTempFolder() {
    KSmartPtr<KString> base;
    const char* runtime = ::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    // The runtime folder is taken if it is an absolute path to an existing directory. Otherwise
    // the system's temporary directory serves as the base, and "/tmp" if that is unknown too.
    if (runtime && *runtime == '/' && ::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode))
        base = str(runtime);
    if (!base) {
        KSmartPtr<KSystemDirectories> directories = KSystemDirectories::defaultDirectories();
        base = directories ? directories->temporaryDirectory() : nullptr;
    }
    if (!base)
        base = KSTR("/tmp");
    KSmartPtr<KString> serverUid =
        m_serverSettings ? kQueryClass<KString>(m_serverSettings->valueForKey(KSTR("serverUid")).get()) : nullptr;
    std::string uid = serverUid ? serverUid->UTF8String() : "";
    // A slash in the uid would name a subfolder that does not exist, and mkdtemp would fail. The
    // uid "ab/cd" becomes "ab_cd".
    for (char& c : uid)
        if (c == '/' || c == '\\')
            c = '_';
    std::string pattern = std::string(KString::UTF8String(base)) + "/VLFT_" + uid + "-XXXXXX";
    logMessage(kModule, this, kLogDebug, "creating connection temp folder: [%s].", pattern.c_str());
    // mkdtemp replaces the six X in place and creates the folder, so pattern holds the real path
    // afterwards. That is why it is passed as a writable buffer and stored after the call.
    if (::mkdtemp(&pattern[0])) {
        m_tempFolder = str(pattern);
        m_tempFolderCreated = true;
        return;
    }
    logMessage(kModule, this, kLogWarn, "temp folder [%s] creation error: %s.", pattern.c_str(),
               resultDescription(KResultFail));
    m_tempFolder = base;
    // Tells cleanup that the controller did not create this folder, so that it is left in place
    // with whatever else it contains.
    m_tempFolderCreated = false;
}

KSmartPtr<KString> VLFXController::createTaskTempFolder() {
    // The subfolder is named after the present time with six decimals, such as "700000000.250000",
    // so that downloads of equal file names from different opens or previews are kept apart.
    KSmartPtr<KString> path = m_tempFolder->stringByAppendingPathComponent(
        KString::stringWithUTF8Format("%lf", KDate::timeIntervalSinceReferenceDate()));
    logMessage(kModule, this, kLogDebug, "creating task temp folder: [%s].", path->UTF8String());
    KResult result = KFileManager::defaultManager()->createDirectoryAtPath(path, false, nullptr);
    if (result != 0) {
        logMessage(kModule, this, kLogWarn, "temp folder [%s] creation error: %s.", path->UTF8String(),
                   resultDescription(result));
        // The connection's own folder, private to the user, rather than the shared temporary
        // directory, where another account could have prepared the downloaded names.
        return m_tempFolder;
    }
    ::chmod(path->UTF8String(), 0700);
    return path;
}

void VLFXController::showWindow() {
    if (m_window)
        m_window->showWindow();
}

void VLFXController::windowClosedByUser() {
    // Holds the controller through both loops, since a handler may release the last outside
    // reference to it.
    KSmartPtr<VLFXController> self(this);
    auto handlers = closedHandlers;
    for (const auto& handler : handlers)
        handler->perform(this);
    // Copied after the first loop on purpose: a closed handler may have called cleanup, which
    // empties the list, and then no owner selector is called. The copy also keeps the loop valid
    // if a selector itself leads to cleanup.
    auto owners = m_ownerClosedSelectors;
    for (const auto& selector : owners)
        selector->perform(this);
}

void VLFXController::addClosedSelector(KSelectorMethod<MVLFXController*>* selector) {
    if (selector)
        m_ownerClosedSelectors.emplace_back(selector);
}

KSmartPtr<KString> VLFXController::serverName() {
    return m_serverSettings ? kQueryClass<KString>(m_serverSettings->valueForKey(KSTR("name")).get()) : nullptr;
}

// Ends the controller's work; a second call does nothing. The flag is set first because closing
// the window and cancelling tasks can call back into the controller. addTask and taskStateChanged
// then return at once, so no task is started and no list is rebuilt in the middle of the teardown.
void VLFXController::cleanup() {
    if (m_cleanedUp)
        return;
    m_cleanedUp = true;
    logMessage(kModule, this, kLogDebug, "cleanup.");
    // The owner is done with the file manager: it hears of no later close.
    m_ownerClosedSelectors.clear();
    if (m_window)
        m_window->closeWindow();
    m_local.statsTask = nullptr;
    m_remote.statsTask = nullptr;
    m_quickLookTask = nullptr;
    m_openTask = nullptr;
    // Walks a copy of the list, so that a change to m_tasks during a cancel does not disturb the
    // iteration. The copy also keeps the tasks alive until their handlers are removed.
    KArrayIterator tasks(KArray::arrayWithArray(m_tasks));
    while (KSmartPtr<VLFXTask> task = nextTask(tasks)) {
        logMessage(kModule, this, kLogDebug, "canceling task: %K.", task.get());
        task->cancel(true);
        // A task can outlive the controller, so the handlers that point to this object are taken
        // out. Handlers with another target stay.
        auto mine = [this](const auto& handler) { return handler && handler->targetIsEqual(this); };
        task->stateHandlers.erase(std::remove_if(task->stateHandlers.begin(), task->stateHandlers.end(), mine),
                                  task->stateHandlers.end());
        task->eventHandlers.erase(std::remove_if(task->eventHandlers.begin(), task->eventHandlers.end(), mine),
                                  task->eventHandlers.end());
    }
    m_tasks->removeAllObjects();
    if (m_localFileManager)
        m_localFileManager->cancelAll();
    if (m_eventTimer)
        m_eventTimer->invalidate();
    m_eventTimer = nullptr;
    // The downloads made for opening and previewing lie below this folder and go with it. The
    // tasks are cancelled earlier, before the files are removed.
    if (m_tempFolderCreated) {
        logMessage(kModule, this, kLogDebug, "removing connection temp folder: [%s].", m_tempFolder->UTF8String());
        KResult result = KFileManager::defaultManager()->removeItemAtPath(m_tempFolder);
        if (result != 0)
            logMessage(kModule, this, kLogWarn, "connection temp folder [%s] remove error: %s.",
                       m_tempFolder->UTF8String(), resultDescription(result));
        m_tempFolderCreated = false;
    }
}

// ---- Tasks.

MVLPFileAsync* VLFXController::service(const Pane& pane) {
    if (pane.isLocal)
        return m_localFileManager.get();
    return m_remoteFileClient.get();
}

void VLFXController::addLocalTask(VLFXTask* task) { addTask(m_local, task); }
void VLFXController::addRemoteTask(VLFXTask* task) { addTask(m_remote, task); }

// Puts the task in m_tasks and connects its handlers before start, because a task may finish while
// it is starting; taskStateChanged must then already be called and find it in the list. The pane
// chooses the handlers, not the task's isLocal: an upload is a local task but is added to the
// remote pane.
void VLFXController::addTask(Pane& pane, VLFXTask* task) {
    if (!task || m_cleanedUp)
        return;
    m_tasks->addObject(task);
    if (pane.isLocal) {
        task->addStateHandler(kSelector(this, &VLFXController::localTaskStateChanged));
        task->addEventHandler(kSelector(this, &VLFXController::localTaskEvent));
    } else {
        task->addStateHandler(kSelector(this, &VLFXController::remoteTaskStateChanged));
        task->addEventHandler(kSelector(this, &VLFXController::remoteTaskEvent));
    }
    task->start();
}

// Events of the local pane's tasks are not logged. Transfers appear in the log in both directions,
// because sendPaths and receivePaths add them as remote tasks.
void VLFXController::localTaskEvent(VLFXTask*, KString*) {}
void VLFXController::remoteTaskEvent(VLFXTask*, KString* text) { appendEvent(text); }

KSmartPtr<KMutableArray> VLFXController::visibleTasks() {
    auto out = KMutableArray::array();
    // Newest first. The counter runs one above the index because an unsigned number cannot go
    // below 0: with three tasks it takes 3, 2, 1 and reads the places 2, 1, 0.
    for (uint64_t i = m_tasks->count(); i > 0; --i) {
        auto* task = kQueryClass<VLFXTask>(m_tasks->objectPointerAtIndex(i - 1));
        if (task && task->isVisible)
            out->addObject(task);
    }
    return out;
}

void VLFXController::clearFinishedTasks() {
    logAction(kModule, this, "clear finished tasks.");
    // Collects first and removes afterwards, since removing from m_tasks while the iterator walks
    // it would disturb the walk.
    std::vector<KSmartPtr<VLFXTask>> finished;
    KArrayIterator tasks(m_tasks);
    while (KSmartPtr<VLFXTask> task = nextTask(tasks))
        if (task->isFinished)
            finished.push_back(task);
    for (const auto& task : finished)
        m_tasks->removeObject(task.get());
    if (m_window)
        m_window->reloadTasks();
}

bool VLFXController::canCloseQuietly() {
    // A plain transfer that is still copying is what prevents a quiet close. Downloads for opening
    // or previewing have other modes and do not count, nor do tasks that are not transfers.
    for (uint64_t i = 0; m_tasks && i < m_tasks->count(); ++i) {
        auto* task = kQueryClass<VLFXSessionTask>(m_tasks->objectPointerAtIndex(i));
        if (task && task->mode == VLFXSessionTask::ModePlain && task->state() == VLFXTaskState::copying)
            return false;
    }
    return true;
}

// ---- Event log.

void VLFXController::appendEvent(KString* text) {
    KSmartPtr<KDate> now = kNew<KDate>(KDate::currentTimeIntervalSince1970());
    KSmartPtr<KDateFormatter> formatter = KDateFormatter::dateFormatter();
    KSmartPtr<KString> stamp = formatter ? formatter->stringFromDate(now) : nullptr;
    // Without a text from the formatter, the C library writes the date and time in local time and
    // in the locale's own format.
    if (!stamp) {
        char buffer[64] = {};
        time_t seconds = static_cast<time_t>(now->timeIntervalSince1970());
        struct tm local {};
        localtime_r(&seconds, &local);
        strftime(buffer, sizeof(buffer), "%x %X", &local);
        stamp = str(buffer);
    }
    KSmartPtr<KMutableDictionary> entry = KMutableDictionary::dictionary();
    entry->setObjectForKey(now, KSTR("timestamp"));
    KSmartPtr<KString> shown = text ? text : KSTR("").get();
    entry->setObjectForKey(shown, KSTR("text"));
    // The complete line is formatted now, with the time of the event, so that eventLogText has
    // just to join the lines.
    entry->setObjectForKey(KString::stringWithUTF8Format("[%s] %s", stamp->UTF8String(), shown->UTF8String()),
                           KSTR("logLine"));
    m_events->addObject(entry);
    // While the timer runs, an event is stored and waits for the next tick. The first event after
    // a quiet spell is shown at once and starts the timer, so a burst costs one immediate reload
    // and then at most one per half second.
    if (m_eventTimer)
        return;
    m_eventTimer = KTimer::scheduledTimer(kSelector(this, &VLFXController::eventTimerFired), true, nullptr, 0.5);
    m_eventCountAtLastNotice = m_events->count();
    if (m_window)
        m_window->reloadEvents();
}

void VLFXController::eventTimerFired(KTimer* timer) {
    // Equal counts mean that nothing was added since the last reload, so the timer stops and the
    // next event starts a new one. For example, with 5 events shown and 8 stored, this tick
    // reloads and notes 8; if the next tick still finds 8, the timer ends.
    if (m_events->count() == m_eventCountAtLastNotice) {
        if (timer)
            timer->invalidate();
        if (m_eventTimer)
            m_eventTimer->invalidate();
        m_eventTimer = nullptr;
        return;
    }
    m_eventCountAtLastNotice = m_events->count();
    if (m_window)
        m_window->reloadEvents();
}

KSmartPtr<KString> VLFXController::eventLogText() {
    auto lines = KMutableArray::array();
    for (uint64_t i = 0; i < m_events->count(); ++i) {
        KSmartPtr<KString> line = stringFor(kQueryClass<KDictionary>(m_events->objectPointerAtIndex(i)), "logLine");
        lines->addObject(line ? line.get() : KSTR("").get());
    }
    return lines->componentsJoinedByString(KSTR("\r\n"));
}

// ---- Task handlers.

void VLFXController::localTaskStateChanged(VLFXTask* task) { taskStateChanged(m_local, task); }
void VLFXController::remoteTaskStateChanged(VLFXTask* task) { taskStateChanged(m_remote, task); }

// Takes the progress and the end of the tasks of one pane. An unfinished task refreshes the task
// list, and a stats task also its sizes so far. A finished one is handled by its class, then
// leaves m_tasks unless it is visible; a branch may remove a visible one too once its result is on
// screen.
void VLFXController::taskStateChanged(Pane& pane, VLFXTask* task) {
    if (!task || m_cleanedUp)
        return;
    // The removal below may drop the list's last reference while the task is still inside the call
    // to this handler.
    KSmartPtr<VLFXTask> held(task);
    const VLFXTaskState state = task->state();
    logMessage(kModule, this, kLogDebug, "%s task state changed: %K, isFinished %d, state %d.", sideName(pane), task,
               task->isFinished ? 1 : 0, static_cast<int>(state));
    if (!task->isFinished) {
        if (auto* stats = kQueryClass<VLFXStatsTask>(static_cast<KObject*>(task)))
            applyStats(pane, stats->stats);
        if (m_window)
            m_window->reloadTasks();
        return;
    }
    // Listing and share tasks are those that mark a pane busy. Their end must clear the mark
    // whatever the outcome, or the pane would stay busy after a failed listing.
    bool paneTask = kQueryClass<VLFXSharesTask>(static_cast<KObject*>(task)) ||
                    kQueryClass<VLFXBrowseDirTask>(static_cast<KObject*>(task));
    bool remove = !task->isVisible;
    if (paneTask)
        pane.busy = false;
    if (auto* shares = kQueryClass<VLFXSharesTask>(static_cast<KObject*>(task))) {
        if (state == VLFXTaskState::success) {
            pane.shares = shares->shares ? shares->shares : KMutableArray::array();
            showShares(pane.isLocal);
        } else {
            logMessage(kModule, this, kLogWarn, "failed to get shares, terminating.");
            if (m_window)
                m_window->showErrorAndClose(
                    klocalize("Failed to get the shares list.", "[Desktop] FT - error message"));
        }
    } else if (auto* browse = kQueryClass<VLFXBrowseDirTask>(static_cast<KObject*>(task))) {
        // A listing that failed stays in the task list with its error.
        if (state == VLFXTaskState::success) {
            // This call changes the pane's path. After a failed or cancelled listing it is not
            // reached, so the pane keeps its old path and rows.
            showListing(browse->path, browse->entries, pane.isLocal);
            remove = true;
        }
    } else if (auto* create = kQueryClass<VLFXCreateDirTask>(static_cast<KObject*>(task))) {
        // Set without looking at the state: the folder is read again even after a failure, and the
        // path selects a row if the listing contains it.
        pane.pendingSelection = create->path;
        updateDir(pane);
    } else if (kQueryClass<VLFXDeleteItemsTask>(static_cast<KObject*>(task))) {
        // Also after a failure, since some of the items may be gone before the error.
        updateDir(pane);
    } else if (auto* rename = kQueryClass<VLFXRenameTask>(static_cast<KObject*>(task))) {
        if (state == VLFXTaskState::success) {
            pane.pendingSelection = rename->newPath;
            updateDir(pane);
        }
    } else if (auto* stats = kQueryClass<VLFXStatsTask>(static_cast<KObject*>(task))) {
        applyStats(pane, stats->stats);
        // A stats task replaced by a newer one (and cancelled for it) leaves the newer one held.
        if (pane.statsTask.get() == stats)
            pane.statsTask = nullptr;
    } else if (auto* icon = kQueryClass<VLFXGetIconTask>(static_cast<KObject*>(task))) {
        applyIcon(pane, icon);
    } else if (auto* session = kQueryClass<VLFXSessionTask>(static_cast<KObject*>(task))) {
        // The receiving side is read again: the remote pane after an upload, the local pane after
        // a download. At the shares level its path is null and there is no folder to read.
        if (session->isLocal) {
            if (m_remote.path)
                updateDir(m_remote);
        } else if (m_local.path) {
            updateDir(m_local);
        }
        // Compares with the task held now. If a second preview was started meanwhile,
        // m_quickLookTargets already belongs to it, and the end of the first must not show files
        // that are still on their way. The open task below follows the same rule.
        if (session == m_quickLookTask.get()) {
            if (state == VLFXTaskState::success) {
                if (m_window)
                    m_window->quickLookRemoteFiles(m_quickLookTargets);
                remove = true;
            }
            m_quickLookTask = nullptr;
        }
        if (session == m_openTask.get()) {
            if (state == VLFXTaskState::success) {
                if (m_window)
                    m_window->openRemoteFiles(m_openTargets);
                remove = true;
            }
            m_openTask = nullptr;
        }
    }
    if (remove)
        m_tasks->removeObject(task);
    if (paneTask && m_window)
        m_window->updateWindowState();
    if (m_window)
        m_window->reloadTasks();
}

// ---- Selection and state.

bool VLFXController::localSelectionActionsEnabled() {
    return isLocalAtDirLevel() && m_local.selection->count() > 0 && isLocalIdle();
}
bool VLFXController::remoteSelectionActionsEnabled() {
    return isRemoteAtDirLevel() && m_remote.selection->count() > 0 && isRemoteIdle();
}
bool VLFXController::localSendEnabled() {
    return isLocalAtDirLevel() && isRemoteAtDirLevel() && m_local.selection->count() > 0 && isLocalIdle() &&
           isRemoteIdle();
}
bool VLFXController::remoteSendEnabled() {
    return isLocalAtDirLevel() && isRemoteAtDirLevel() && isRemoteIdle() && m_remote.selection->count() > 0;
}
// A negative row stands for the free area of the list, that is the open folder, so one must be
// open. Another row must be a folder. Shares qualify, because showShares marks their rows isDir,
// and remoteTargetPath turns such a row into the share's path.
bool VLFXController::canDropOnRemoteRow(int64_t row) {
    if (!isRemoteIdle())
        return false;
    if (row < 0)
        return isRemoteAtDirLevel();
    return boolFor(entryAt(m_remote, static_cast<uint64_t>(row)), "isDir");
}

// Null becomes an empty set, so the code that counts or walks the selection needs no null test.
void VLFXController::setLocalSelection(KIndexSet* rows) {
    m_local.selection = rows ? KSmartPtr<KIndexSet>(rows) : KIndexSet::indexSet();
    if (m_window)
        m_window->updateWindowState();
}
void VLFXController::setRemoteSelection(KIndexSet* rows) {
    m_remote.selection = rows ? KSmartPtr<KIndexSet>(rows) : KIndexSet::indexSet();
    if (m_window)
        m_window->updateWindowState();
}

// Null for a row past the end. stringFor, boolFor and shareOfEntry accept that null, so callers
// can pass the result on without a test.
KSmartPtr<KDictionary> VLFXController::entryAt(Pane& pane, uint64_t row) {
    if (row >= pane.entries->count())
        return nullptr;
    return kQueryClass<KDictionary>(pane.entries->objectPointerAtIndex(row));
}

// The share rows are sorted, so a row number says nothing about the place in pane.shares. The row
// carries that place as shareIndex: the share stored at place 2 may be shown in row 0 and is still
// found. Rows of a folder listing have no shareIndex and give null.
KSmartPtr<VLPFileClientShare> VLFXController::shareOfEntry(Pane& pane, KDictionary* entry) {
    KSmartPtr<KNumber> index = entry ? entry->numberForKey(KSTR("shareIndex")) : nullptr;
    if (!index || !pane.shares || index->unsignedLongLongValue() >= pane.shares->count())
        return nullptr;
    return shareAtIndex(pane.shares, index->unsignedLongLongValue());
}

// Null at the shares level, where there is no folder path and a row's name is a title, possibly
// with the native path added. itemPath covers that level with the share's own path.
KSmartPtr<KString> VLFXController::fullPath(Pane& pane, uint64_t row) {
    KSmartPtr<KString> name = stringFor(entryAt(pane, row), "name");
    if (!pane.path || !name)
        return nullptr;
    return pane.path->stringByAppendingPathComponent(name);
}

KSmartPtr<KString> VLFXController::itemPath(Pane& pane, uint64_t row) {
    if (pane.path)
        return fullPath(pane, row);
    KSmartPtr<VLPFileClientShare> share = shareOfEntry(pane, entryAt(pane, row));
    return share ? share->path : nullptr;
}

KSmartPtr<KMutableArray> VLFXController::fullPaths(Pane& pane, KArray* rows) {
    auto out = KMutableArray::array();
    // Rows without a path are left out, so the result can be shorter than rows, and it is empty at
    // the shares level.
    for (uint64_t row : rowList(rows))
        if (KSmartPtr<KString> path = fullPath(pane, row))
            out->addObject(path);
    return out;
}

// ---- Shares and listings.

void VLFXController::updateLocalShares() {
    // The drives come from the window and the personal folders from the system directories. No
    // task is needed, so the new list is shown before this method returns and busy is not touched.
    logMessage(kModule, this, kLogDebug, "local: updating shares.");
    auto shares = KMutableArray::array();
    KSmartPtr<KArray> drives = m_window ? m_window->localDrives() : nullptr;
    for (uint64_t i = 0; drives && i < drives->count(); ++i) {
        auto* drive = kQueryClass<KDictionary>(drives->objectPointerAtIndex(i));
        KSmartPtr<KString> path = stringFor(drive, "path");
        if (!path)
            continue;
        KSmartPtr<KString> name = stringFor(drive, "name");
        // A drive without a name is called by the end of its path: "/media/disk" becomes "disk".
        if (!name)
            name = path->lastPathComponent();
        // Reading sets bit 1 and writing bit 2 next to the drive flag, so a drive capable of both
        // adds 3.
        uint32_t flags = VLFXEntryOrdering::kShareFlagLocalDrive | (boolFor(drive, "isReadCapable") ? 1u : 0u) |
                         (boolFor(drive, "isWriteCapable") ? 2u : 0u);
        // Local paths are written with "/" already: the path navigated into is the native one.
        shares->addObject(kNew<VLPFileClientShare>(path, path, name, flags));
    }
    KSmartPtr<KSystemDirectories> directories = KSystemDirectories::defaultDirectories();
    if (directories) {
        struct Folder {
            KSmartPtr<KString> path;
            const char* name;
            uint32_t flags;
        };
        // The system directories give no music, pictures or videos folder here, so those shares
        // are not offered.
        const char* comment = "[Desktop] FT - share name";
        Folder folders[] = {{directories->homeDirectory(), "Home", 16},
                            {directories->desktopDirectory(), "Desktop", 32},
                            {directories->documentsDirectory(), "Documents", 64},
                            {directories->downloadsDirectory(), "Downloads", 128}};
        // A folder that the system directories do not give has a null path and gets no share.
        for (const auto& folder : folders)
            if (folder.path)
                shares->addObject(
                    kNew<VLPFileClientShare>(folder.path, folder.path, klocalize(folder.name, comment), folder.flags));
    }
    m_local.shares = shares;
    showShares(true);
    if (m_window)
        m_window->updateWindowState();
}

void VLFXController::updateRemoteShares() {
    logMessage(kModule, this, kLogDebug, "remote: updating shares.");
    // Marked before the task is added: a task that ends within its start clears busy in
    // taskStateChanged, and marking it afterwards would leave the pane busy. updateDir and
    // navigate keep the same order.
    m_remote.busy = true;
    if (m_window)
        m_window->updateWindowState();
    if (m_remoteFileClient)
        addRemoteTask(kNew<VLFXSharesTask>(m_remoteFileClient.get()));
}

void VLFXController::updateLocalDir() { updateDir(m_local); }
void VLFXController::updateRemoteDir() { updateDir(m_remote); }

// Reads the present folder again. Unlike navigate it leaves pushHistory and a running stats task
// alone, so a refresh asks for no history step of its own.
void VLFXController::updateDir(Pane& pane) {
    logMessage(kModule, this, kLogDebug, "%s: updating dir: [%s].", sideName(pane),
               pane.path ? pane.path->UTF8String() : "NULL");
    pane.busy = true;
    if (m_window)
        m_window->updateWindowState();
    addTask(pane, kNew<VLFXBrowseDirTask>(pane.isLocal, service(pane), pane.separator, pane.path));
}

void VLFXController::navigateLocal(KString* path, bool pushHistory) { navigate(m_local, path, pushHistory); }
void VLFXController::navigateRemote(KString* path, bool pushHistory) { navigate(m_remote, path, pushHistory); }

void VLFXController::navigate(Pane& pane, KString* path, bool pushHistory) {
    // Kept in the pane until the new content is there: showListing or showShares then stores the
    // path being left and clears the flag.
    pane.pushHistory = pushHistory;
    // The sizes being counted belong to rows that are about to be replaced. The local reference
    // keeps the task alive through cancel, since its state handler clears pane.statsTask.
    if (pane.statsTask) {
        KSmartPtr<VLFXStatsTask> stats = pane.statsTask;
        stats->cancel(false);
    }
    // Null means the shares level. It is shown at once from the shares already held, without a
    // task.
    if (!path) {
        logMessage(kModule, this, kLogDebug, "%s: navigating to shares.", sideName(pane));
        showShares(pane.isLocal);
        if (m_window)
            m_window->updateWindowState();
        return;
    }
    logMessage(kModule, this, kLogDebug, "%s: navigating to path: [%s].", sideName(pane), path->UTF8String());
    pane.busy = true;
    if (m_window)
        m_window->updateWindowState();
    addTask(pane, kNew<VLFXBrowseDirTask>(pane.isLocal, service(pane), pane.separator, path));
}

void VLFXController::showListing(KString* path, KArray* dirEntries, bool isLocal) {
    Pane& pane = paneOf(isLocal);
    // Must run before pane.path is replaced, because it stores the path being left. The shares
    // level is stored as an empty string, which back turns into null again.
    if (pane.pushHistory) {
        pane.history->addObject(pane.path ? pane.path.get() : KSTR("").get());
        pane.pushHistory = false;
    }
    pane.path = path;
    auto entries = KMutableArray::array();
    uint64_t count = dirEntries ? dirEntries->count() : 0;
    for (uint64_t i = 0; i < count; ++i) {
        auto* item = kQueryClass<VLPFileDirEntry>(dirEntries->objectPointerAtIndex(i));
        if (!item || !item->name || (item->hidden && !m_showHiddenFiles))
            continue;
        // A symbolic link to a directory counts as a directory, so opening it navigates instead of
        // opening a file. The type stored below still says that it is a link.
        bool isDir = item->type == VLPFileDirEntry::TypeDirectory ||
                     (item->type == VLPFileDirEntry::TypeSymbolicLink && item->isSymbolicLink &&
                      item->linkTargetType == VLPFileDirEntry::TypeDirectory);
        KSmartPtr<KMutableDictionary> entry = KMutableDictionary::dictionary();
        entry->setObjectForKey(KNumber::numberWithUnsignedChar(item->type), KSTR("type"));
        entry->setObjectForKey(KNumber::numberWithLongLong(item->size), KSTR("size"));
        // Negative sizes and directories get no text here. quickLook can put a placeholder in a
        // directory's row, and applyStats its counted size.
        entry->setObjectForKey(item->size < 0 || isDir
                                   ? KSTR("").get()
                                   : VLRemoteConnectionInfo::sizeString(static_cast<uint64_t>(item->size)).get(),
                               KSTR("sizeString"));
        entry->setObjectForKey(item->name, KSTR("name"));
        entry->setObjectForKey(KNumber::numberWithBool(isDir), KSTR("isDir"));
        if (item->creationDate)
            entry->setObjectForKey(item->creationDate, KSTR("creationDate"));
        if (item->modificationDate)
            entry->setObjectForKey(item->modificationDate, KSTR("modificationDate"));
        entries->addObject(entry);
    }
    pane.entries = entries;
    // The sort comes before the search for rows, because the selection is given to the window as
    // places in the sorted list. A pending selection, left by a create, a rename or Up, goes
    // before the remembered names and is used once.
    sortEntries(pane);
    KSmartPtr<KMutableIndexSet> rows;
    if (pane.pendingSelection) {
        rows = rowsMatchingPath(pane, pane.pendingSelection);
        pane.pendingSelection = nullptr;
    } else {
        rows = rememberedRows(pane);
    }
    reloadList(pane, rows);
}

void VLFXController::showShares(bool isLocal) {
    Pane& pane = paneOf(isLocal);
    if (pane.pushHistory) {
        pane.history->addObject(pane.path ? pane.path.get() : KSTR("").get());
        pane.pushHistory = false;
    }
    // The null path marks the shares level for the rest of the class. It must be set before
    // sortEntries, which chooses the share comparator by it.
    pane.path = nullptr;
    auto entries = KMutableArray::array();
    uint64_t count = pane.shares ? pane.shares->count() : 0;
    for (uint64_t i = 0; i < count; ++i) {
        KSmartPtr<VLPFileClientShare> share = shareAtIndex(pane.shares, i);
        if (!share)
            continue;
        KSmartPtr<KString> name = share->name ? share->name.get() : KSTR("").get();
        // Adds the native path when it tells more than the name: "Work" at "D:\Work" becomes "Work
        // (D:\Work)". Drives keep the plain name, as do shares without a native path or with one
        // equal to the name.
        if (!KString::stringsEqual(share->name, share->nativePath) &&
            !(share->flags & VLFXEntryOrdering::kShareFlagLocalDrive) && share->nativePath)
            name = KString::stringWithUTF8Format("%s (%s)", name->UTF8String(), share->nativePath->UTF8String());
        KSmartPtr<KMutableDictionary> entry = KMutableDictionary::dictionary();
        entry->setObjectForKey(KNumber::numberWithUnsignedChar(0), KSTR("type"));
        entry->setObjectForKey(KNumber::numberWithLongLong(-1), KSTR("size"));
        entry->setObjectForKey(KSTR(""), KSTR("sizeString"));
        entry->setObjectForKey(name, KSTR("name"));
        // Shares count as folders, so canDropOnRemoteRow accepts them as a target and
        // largeTransferText leaves them out of its sum.
        entry->setObjectForKey(KNumber::trueNumber(), KSTR("isDir"));
        entry->setObjectForKey(KNumber::numberWithUnsignedLongLong(i), KSTR("shareIndex"));
        entry->setObjectForKey(KNumber::numberWithLongLong(share->flags), KSTR("shareFlags"));
        entry->setObjectForKey(share->nativePath ? share->nativePath.get() : KSTR("").get(), KSTR("shareNativePath"));
        entries->addObject(entry);
    }
    pane.entries = entries;
    sortEntries(pane);
    KSmartPtr<KMutableIndexSet> rows;
    // At this level a row's name does not lead to a path, so the pending path is compared with the
    // paths of the shares.
    if (pane.pendingSelection) {
        rows = rowsMatchingSharePath(pane, pane.pendingSelection);
        pane.pendingSelection = nullptr;
    } else {
        rows = rememberedRows(pane);
    }
    reloadList(pane, rows);
}

void VLFXController::reloadList(Pane& pane, KIndexSet* rows) {
    if (!m_window)
        return;
    if (pane.isLocal)
        m_window->reloadLocalList(rows);
    else
        m_window->reloadRemoteList(rows);
}

void VLFXController::rowChanged(Pane& pane, uint64_t row) {
    if (!m_window)
        return;
    if (pane.isLocal)
        m_window->localRowChanged(row);
    else
        m_window->remoteRowChanged(row);
}

// ---- Navigation.

void VLFXController::localHome() {
    logAction(kModule, this, "local: home.");
    home(m_local);
}
void VLFXController::remoteHome() {
    logAction(kModule, this, "remote: home.");
    home(m_remote);
}
void VLFXController::home(Pane& pane) { navigate(pane, nullptr, true); }

void VLFXController::localBack() {
    logAction(kModule, this, "local: back.");
    back(m_local);
}
void VLFXController::remoteBack() {
    logAction(kModule, this, "remote: back.");
    back(m_remote);
}
void VLFXController::back(Pane& pane) {
    logMessage(kModule, this, kLogDebug, "%s: history: %K.", sideName(pane), pane.history.get());
    // The step is taken off the history and navigate is told not to add one, so going back does
    // not record the place being left. With the history "", "/a" and "/a/b" open, the first Back
    // shows "/a", and the second finds the empty string and shows the shares.
    KSmartPtr<KString> last = kQueryClass<KString>(pane.history->lastObject().get());
    if (!last)
        return;
    pane.history->removeLastObject();
    navigate(pane, last->length() == 0 ? nullptr : last.get(), false);
}

void VLFXController::localUp() {
    logAction(kModule, this, "local: up.");
    up(m_local);
}
void VLFXController::remoteUp() {
    logAction(kModule, this, "remote: up.");
    up(m_remote);
}
// Goes to the parent folder, but stops at the share through which the user came. With the share
// path "/srv/data", Up leads from "/srv/data/x" to "/srv/data" and from there to the shares, not
// to "/srv".
void VLFXController::up(Pane& pane) {
    // At the shares level there is no folder above; the window offers no Up there.
    if (!pane.path) {
        if (pane.isLocal && !pane.shares)
            navigate(pane, nullptr, true);
        return;
    }
    KSmartPtr<VLPFileClientShare> share;
    if (pane.shares && pane.shareIndex < pane.shares->count())
        share = shareAtIndex(pane.shares, pane.shareIndex);
    if (share && KString::stringsEqual(share->path, pane.path)) {
        logMessage(kModule, this, kLogDebug, "up on shares level.");
        // The place just left is selected in the new list. Here it is the share's row, found by
        // rowsMatchingSharePath; below it is the folder's row in its parent, found by
        // rowsMatchingPath.
        pane.pendingSelection = share->path;
        navigate(pane, nullptr, true);
        return;
    }
    pane.pendingSelection = pane.path;
    KSmartPtr<KString> parent = pane.path->stringByDeletingLastPathComponent();
    navigate(pane, parent, true);
}

void VLFXController::localReload() {
    logAction(kModule, this, "local: reload.");
    reload(m_local);
}
void VLFXController::remoteReload() {
    logAction(kModule, this, "remote: reload.");
    reload(m_remote);
}
void VLFXController::reload(Pane& pane) {
    rememberSelection(pane);
    if (pane.path)
        updateDir(pane);
    else if (pane.isLocal)
        updateLocalShares();
    else
        updateRemoteShares();
}

void VLFXController::toggleShowHiddenFiles() {
    m_showHiddenFiles = !m_showHiddenFiles;
    // Hidden items are dropped in showListing and are not kept in the entries, so the folders have
    // to be read again to bring them back. A pane at the shares level has no listing to filter.
    for (Pane* pane : {&m_local, &m_remote}) {
        if (!pane->path)
            continue;
        rememberSelection(*pane);
        updateDir(*pane);
    }
}

KSmartPtr<KMutableArray> VLFXController::localPathSelectorItems() { return pathSelectorItems(m_local); }
KSmartPtr<KMutableArray> VLFXController::remotePathSelectorItems() { return pathSelectorItems(m_remote); }

// Builds the menu in a fixed order: the title, the share's native path, then the folders below it
// down to the open one. The two select methods turn a menu index back into a path by this order,
// so a change here concerns them too. At the shares level the title stands alone.
KSmartPtr<KMutableArray> VLFXController::pathSelectorItems(Pane& pane) {
    auto items = KMutableArray::array();
    items->addObject(klocalize("All shares", "[Desktop] FT - shares selector"));
    if (!pane.path || !pane.separator)
        return items;
    KSmartPtr<VLPFileClientShare> share;
    if (pane.shares && pane.shareIndex < pane.shares->count())
        share = shareAtIndex(pane.shares, pane.shareIndex);
    KSmartPtr<KString> native = share && share->nativePath ? share->nativePath.get() : KSTR("").get();
    items->addObject(native);
    KSmartPtr<KMutableArray> components = pane.path->pathComponents();
    KSmartPtr<KString> accumulated = KSTR("");
    for (uint64_t i = 0; components && i < components->count(); ++i) {
        auto* component = kQueryClass<KString>(components->objectPointerAtIndex(i));
        if (!component)
            continue;
        accumulated = accumulated->stringByAppendingPathComponent(component);
        KSmartPtr<KString> converted = accumulated->pathWithSeparator(pane.separator);
        // Leaves out the steps already contained in the share's own path. With the native path
        // "/srv/data" and "/srv/data/x" open, "/srv" and "/srv/data" are found in it and skipped,
        // while "/srv/data/x" is added.
        if (native->rangeOfString(converted).location == KNotFound)
            items->addObject(converted);
    }
    return items;
}

void VLFXController::selectLocalPathItem(uint64_t index) {
    logAction(kModule, this, "local: path selector: %llu.", static_cast<unsigned long long>(index));
    // Builds the local shares anew and shows them at once, without asking for a history step. The
    // remote counterpart starts a task for the same purpose.
    if (index == 0 && m_local.shares) {
        updateLocalShares();
        return;
    }
    // The index is looked up in a list built anew from the present path, so it must come from a
    // menu for that same path. An index past the end gives null and so leads to the shares level.
    KSmartPtr<KMutableArray> items = localPathSelectorItems();
    KSmartPtr<KString> target =
        index < items->count() ? kQueryClass<KString>(items->objectPointerAtIndex(index)) : nullptr;
    // Item 0 is the "All shares" title, not a folder: it always leads to the shares level.
    navigate(m_local, index == 0 ? nullptr : target.get(), true);
}

void VLFXController::selectRemotePathItem(uint64_t index) {
    logAction(kModule, this, "remote: path selector: %llu.", static_cast<unsigned long long>(index));
    if (index == 0) {
        updateRemoteShares();
        return;
    }
    KSmartPtr<KMutableArray> items = remotePathSelectorItems();
    KSmartPtr<KString> target =
        index < items->count() ? kQueryClass<KString>(items->objectPointerAtIndex(index)) : nullptr;
    // The items are written with the remote separator; the file client takes "/" paths.
    if (target)
        target = target->pathWithSeparator(KSTR("/"));
    navigate(m_remote, target, true);
}

// ---- Keeping the selection.

void VLFXController::rememberSelection(Pane& pane) {
    // Saves the selection as names, since row numbers lose their meaning once the list is sorted
    // or read again. Call it while selection and entries still belong together, that is before
    // sortEntries or a new listing. rememberedRows finds the rows again, and a name that is gone
    // selects nothing.
    pane.selectedNames = KMutableArray::array();
    for (uint64_t row : indexList(pane.selection))
        if (KSmartPtr<KString> name = stringFor(entryAt(pane, row), "name"))
            pane.selectedNames->addObject(name);
}

KSmartPtr<KMutableIndexSet> VLFXController::rememberedRows(Pane& pane) {
    auto rows = kNew<KMutableIndexSet>();
    if (!pane.selectedNames)
        return rows;
    for (uint64_t row = 0; row < pane.entries->count(); ++row) {
        KSmartPtr<KString> name = stringFor(entryAt(pane, row), "name");
        if (name && pane.selectedNames->containsObject(name))
            rows->addIndex(row);
    }
    return rows;
}

KSmartPtr<KMutableIndexSet> VLFXController::rowsMatchingPath(Pane& pane, KString* path) {
    // A path that is not in the list gives an empty set, not null. The comparison is between whole
    // strings, so the path has to be put together as fullPath does it, from the pane's path and a
    // name.
    auto rows = kNew<KMutableIndexSet>();
    for (uint64_t row = 0; row < pane.entries->count(); ++row)
        if (KString::stringsEqual(fullPath(pane, row), path))
            rows->addIndex(row);
    return rows;
}

KSmartPtr<KMutableIndexSet> VLFXController::rowsMatchingSharePath(Pane& pane, KString* path) {
    auto rows = kNew<KMutableIndexSet>();
    for (uint64_t row = 0; row < pane.entries->count(); ++row) {
        KSmartPtr<VLPFileClientShare> share = shareOfEntry(pane, entryAt(pane, row));
        if (share && KString::stringsEqual(share->path, path))
            rows->addIndex(row);
    }
    return rows;
}

// ---- Ordering.

void VLFXController::sortEntries(Pane& pane) {
    // pane.path decides how the rows are read, so it must already be that of the new content when
    // this is called.
    pane.entries->sortUsingSelector(pane.path ? pane.entryComparator : pane.shareComparator);
}

// Reads key and direction from the pane at the time of the comparison, so setSort can change them
// without a new comparator. Objects that are not dictionaries compare as equal.
int64_t VLFXController::compareLocalEntries(KObject* a, KObject* b) {
    auto* left = kQueryClass<KDictionary>(a);
    auto* right = kQueryClass<KDictionary>(b);
    return left && right ? VLFXEntryOrdering::compareEntries(m_local.sortKey, m_local.sortAscending, left, right) : 0;
}
int64_t VLFXController::compareRemoteEntries(KObject* a, KObject* b) {
    auto* left = kQueryClass<KDictionary>(a);
    auto* right = kQueryClass<KDictionary>(b);
    return left && right ? VLFXEntryOrdering::compareEntries(m_remote.sortKey, m_remote.sortAscending, left, right) : 0;
}
// The pane's direction applies to shares as well, but its sort key is not passed on: choosing
// another column does not change how shares are compared.
int64_t VLFXController::compareLocalShares(KObject* a, KObject* b) {
    auto* left = kQueryClass<KDictionary>(a);
    auto* right = kQueryClass<KDictionary>(b);
    return left && right ? VLFXEntryOrdering::compareShares(left, right, m_local.sortAscending) : 0;
}
int64_t VLFXController::compareRemoteShares(KObject* a, KObject* b) {
    auto* left = kQueryClass<KDictionary>(a);
    auto* right = kQueryClass<KDictionary>(b);
    return left && right ? VLFXEntryOrdering::compareShares(left, right, m_remote.sortAscending) : 0;
}

void VLFXController::setLocalSort(KString* key, bool ascending) { setSort(m_local, key, ascending); }
void VLFXController::setRemoteSort(KString* key, bool ascending) { setSort(m_remote, key, ascending); }

void VLFXController::setSort(Pane& pane, KString* key, bool ascending) {
    // The same key and direction again cause neither a sort nor a reload of the window's list.
    if (KString::stringsEqual(key, pane.sortKey) && ascending == pane.sortAscending)
        return;
    logAction(kModule, this, "%s: set sort: %s %d.", sideName(pane), KString::UTF8String(key) ? key->UTF8String() : "",
              ascending ? 1 : 0);
    pane.sortKey = key ? key : KSTR("name").get();
    pane.sortAscending = ascending;
    // Names first, then the sort, then the rows. If b and a are listed in this order and b in row
    // 0 is selected, the sorted list is a, b and the remembered name finds b in row 1.
    rememberSelection(pane);
    sortEntries(pane);
    reloadList(pane, rememberedRows(pane));
}

// ---- Operations.

KSmartPtr<KString> VLFXController::remoteTargetPath(int64_t row) {
    // A negative row means the open folder, which is null at the shares level; sendPaths then
    // starts nothing. Otherwise the row is a name in the open folder or, at the shares level, a
    // share. Whether the row is a folder is decided in canDropOnRemoteRow and not here.
    if (row < 0)
        return m_remote.path;
    if (m_remote.path)
        return fullPath(m_remote, static_cast<uint64_t>(row));
    KSmartPtr<VLPFileClientShare> share = shareOfEntry(m_remote, entryAt(m_remote, static_cast<uint64_t>(row)));
    return share ? share->path : nullptr;
}

void VLFXController::sendPaths(KArray* paths, KString* target) {
    logMessage(kModule, this, kLogDebug, "sending: %K.", paths);
    if (!paths || paths->count() == 0 || !target || !m_remoteFileClient)
        return;
    addRemoteTask(kNew<VLFXSessionTask>(true, m_remoteFileClient.get(), paths, target,
                                        static_cast<int32_t>(VLFXSessionTask::ModePlain)));
}

KSmartPtr<VLFXSessionTask> VLFXController::receivePaths(KArray* paths, KString* target, bool forQuickLook,
                                                        bool forOpen) {
    logMessage(kModule, this, kLogDebug, "receiving: %K.", paths);
    if (!paths || paths->count() == 0 || !target || !m_remoteFileClient)
        return nullptr;
    // Opening goes before previewing if both are asked for. The mode also decides whether
    // canCloseQuietly counts the transfer.
    int32_t mode = forOpen ? VLFXSessionTask::ModeOpen
                           : (forQuickLook ? VLFXSessionTask::ModeQuickLook : VLFXSessionTask::ModePlain);
    KSmartPtr<VLFXSessionTask> task = kNew<VLFXSessionTask>(false, m_remoteFileClient.get(), paths, target, mode);
    // Held before the task is added: it may finish within start, and taskStateChanged recognises a
    // preview or an open by comparing with these pointers.
    if (forQuickLook)
        m_quickLookTask = task;
    if (forOpen)
        m_openTask = task;
    addRemoteTask(task);
    return task;
}

void VLFXController::localSend(KArray* rows, int64_t targetRow) {
    logAction(kModule, this, "local: send.");
    sendPaths(fullPaths(m_local, rows), remoteTargetPath(targetRow));
}

void VLFXController::remoteSend(KArray* rows, int64_t targetRow) {
    logAction(kModule, this, "remote: send.");
    // The target row belongs to the local pane. At the local shares level both forms give null,
    // and receivePaths starts nothing without a target.
    KSmartPtr<KString> target = targetRow < 0 ? m_local.path : fullPath(m_local, static_cast<uint64_t>(targetRow));
    receivePaths(fullPaths(m_remote, rows), target, false, false);
}

void VLFXController::sendDroppedPaths(KArray* paths, int64_t targetRow) {
    logAction(kModule, this, "local: send paths.");
    sendPaths(paths, remoteTargetPath(targetRow));
}

void VLFXController::localCreateDir(KString* name) {
    logAction(kModule, this, "local: create.");
    if (m_local.path && name)
        createDirAtPath(m_local, m_local.path->stringByAppendingPathComponent(name));
}
void VLFXController::remoteCreateDir(KString* name) {
    logAction(kModule, this, "remote: create.");
    if (m_remote.path && name)
        createDirAtPath(m_remote, m_remote.path->stringByAppendingPathComponent(name));
}

void VLFXController::createDirAtPath(Pane& pane, KString* path) {
    logMessage(kModule, this, kLogDebug, "%s: creating dir: [%s].", sideName(pane), KString::UTF8String(path));
    addTask(pane, kNew<VLFXCreateDirTask>(pane.isLocal, service(pane), pane.separator, path));
}

void VLFXController::localRename(uint64_t row, KString* name) {
    logAction(kModule, this, "local: rename: %llu, [%s].", static_cast<unsigned long long>(row),
              name ? name->UTF8String() : "NULL");
    rename(m_local, row, name);
}
void VLFXController::remoteRename(uint64_t row, KString* name) {
    logAction(kModule, this, "remote: rename: %llu, [%s].", static_cast<unsigned long long>(row),
              name ? name->UTF8String() : "NULL");
    rename(m_remote, row, name);
}

void VLFXController::rename(Pane& pane, uint64_t row, KString* name) {
    KSmartPtr<KString> oldName = stringFor(entryAt(pane, row), "name");
    // At the shares level there is no path to build the two names on, so shares are not renamed. A
    // row past the end has no old name and ends here too.
    if (!pane.path || !oldName || !name)
        return;
    if (KString::stringsEqual(oldName, name)) {
        logMessage(kModule, this, kLogDebug, "name was not changed.");
        return;
    }
    renamePath(pane, pane.path->stringByAppendingPathComponent(oldName),
               pane.path->stringByAppendingPathComponent(name));
}

void VLFXController::renamePath(Pane& pane, KString* oldPath, KString* newPath) {
    logMessage(kModule, this, kLogDebug, "%s: renaming.", sideName(pane));
    addTask(pane, kNew<VLFXRenameTask>(pane.isLocal, service(pane), pane.separator, oldPath, newPath));
}

void VLFXController::localDelete(KArray* rows) {
    logAction(kModule, this, "local: delete.");
    deletePaths(m_local, fullPaths(m_local, rows));
}
void VLFXController::remoteDelete(KArray* rows) {
    logAction(kModule, this, "remote: delete.");
    deletePaths(m_remote, fullPaths(m_remote, rows));
}

void VLFXController::deletePaths(Pane& pane, KArray* paths) {
    logMessage(kModule, this, kLogDebug, "%s: deleting: %K.", sideName(pane), paths);
    addTask(pane, kNew<VLFXDeleteItemsTask>(pane.isLocal, service(pane), pane.separator, paths));
}

void VLFXController::startStats(Pane& pane, KArray* paths) {
    logMessage(kModule, this, kLogDebug, "%s: getting stats: %K.", sideName(pane), paths);
    // A pane holds one stats task at a time. The old one is cancelled while pane.statsTask still
    // points to it, and the new one is stored before it is added, because its first counts may
    // arrive within start and navigate must be able to cancel it.
    if (pane.statsTask) {
        KSmartPtr<VLFXStatsTask> previous = pane.statsTask;
        previous->cancel(false);
    }
    KSmartPtr<VLFXStatsTask> task = kNew<VLFXStatsTask>(pane.isLocal, service(pane), pane.separator, paths);
    pane.statsTask = task;
    addTask(pane, task);
}

void VLFXController::applyStats(Pane& pane, KDictionary* stats) {
    // The counts are keyed by full path, and the rows have none at the shares level.
    if (!pane.path || !stats)
        return;
    for (uint64_t row = 0; row < pane.entries->count(); ++row) {
        auto* entry = kQueryClass<KMutableDictionary>(pane.entries->objectPointerAtIndex(row));
        // Rows for which no count was asked have no record in stats and keep what they show.
        KSmartPtr<KDictionary> counts =
            entry ? kQueryClass<KDictionary>(stats->objectForKey(fullPath(pane, row)).get()) : nullptr;
        if (!counts)
            continue;
        entry->setBoolForKey(counts->boolForKey(KSTR("isRunning")), KSTR("isSizeNotReady"));
        KSmartPtr<KNumber> status = counts->numberForKey(KSTR("status"));
        KSmartPtr<KNumber> bytes = counts->numberForKey(KSTR("bytes"));
        // A non-zero status clears the text, so the "..." set by quickLook does not stay after a
        // failed count. Otherwise the bytes counted so far are shown, and isSizeNotReady tells
        // whether the count still runs.
        if (status && status->longLongValue() != 0) {
            entry->setObjectForKey(KSTR(""), KSTR("sizeString"));
        } else if (bytes) {
            entry->setObjectForKey(bytes, KSTR("dirSize"));
            entry->setObjectForKey(VLRemoteConnectionInfo::sizeString(bytes->unsignedLongLongValue()),
                                   KSTR("sizeString"));
        }
    }
    // Sizes have changed, so the order is worked out again and the selection is carried over by
    // name. This also happens for the partial counts of a running task.
    rememberSelection(pane);
    sortEntries(pane);
    reloadList(pane, rememberedRows(pane));
}

void VLFXController::enterShare(Pane& pane, KDictionary* entry) {
    KSmartPtr<KNumber> index = entry ? entry->numberForKey(KSTR("shareIndex")) : nullptr;
    if (!index)
        return;
    KSmartPtr<VLPFileClientShare> share = shareOfEntry(pane, entry);
    // Remembers through which share the folders below are reached; up and pathSelectorItems use it
    // to find the share's root. It is the place in pane.shares, not the row that was clicked. An
    // index without a share leads back to the shares level.
    pane.shareIndex = index->unsignedLongLongValue();
    navigate(pane, share ? share->path.get() : nullptr, true);
}

void VLFXController::localOpen(KArray* rows) {
    logAction(kModule, this, "local: open.");
    std::vector<uint64_t> list = rowList(rows);
    if (list.empty())
        return;
    // Shares cannot be opened together, so the first row of the list is entered and the others are
    // ignored.
    if (!m_local.path) {
        enterShare(m_local, entryAt(m_local, list.front()));
        return;
    }
    // Sorts the rows into one folder to enter, the first found, and the files to open. The paths
    // are collected before navigate, because fullPath depends on the folder that is open now.
    KSmartPtr<KString> folder;
    auto files = KMutableArray::array();
    for (uint64_t row : list) {
        KSmartPtr<KDictionary> entry = entryAt(m_local, row);
        if (!entry)
            continue;
        if (boolFor(entry, "isDir")) {
            if (!folder)
                folder = fullPath(m_local, row);
        } else if (KSmartPtr<KString> path = fullPath(m_local, row)) {
            files->addObject(path);
        }
    }
    if (folder)
        navigate(m_local, folder, true);
    if (files->count() > 0 && m_window)
        m_window->openLocalFiles(files);
}

void VLFXController::remoteOpen(KArray* rows) {
    logAction(kModule, this, "remote: open.");
    std::vector<uint64_t> list = rowList(rows);
    if (list.empty())
        return;
    if (!m_remote.path) {
        enterShare(m_remote, entryAt(m_remote, list.front()));
        return;
    }
    // Remote files are fetched into a folder of this task first. The window gets the local paths
    // from taskStateChanged, once the transfer has succeeded.
    KSmartPtr<KString> folder = createTaskTempFolder();
    KSmartPtr<KString> directory;
    auto files = KMutableArray::array();
    auto targets = KMutableArray::array();
    for (uint64_t row : list) {
        KSmartPtr<KDictionary> entry = entryAt(m_remote, row);
        KSmartPtr<KString> name = stringFor(entry, "name");
        if (!entry || !name)
            continue;
        if (boolFor(entry, "isDir")) {
            if (!directory)
                directory = fullPath(m_remote, row);
            continue;
        }
        // The name comes from the other side and is about to become part of a local path. With
        // "../x" the target would lie outside the task's folder, so the file is skipped and the
        // rest goes on.
        if (!isSingleComponent(name)) {
            logMessage(kModule, this, kLogWarn, "remote name refused as a local file name.");
            continue;
        }
        // Both lists grow together, so place i of targets is the local path for place i of files.
        // A skipped row must add to neither.
        files->addObject(fullPath(m_remote, row));
        targets->addObject(folder->stringByAppendingPathComponent(name));
    }
    if (directory)
        navigate(m_remote, directory, true);
    if (files->count() > 0) {
        // Set before receivePaths, since taskStateChanged hands these paths to the window and may
        // be called before that method returns.
        m_openTargets = targets;
        receivePaths(files, folder, false, true);
    }
}

void VLFXController::localQuickLook(KArray* rows) {
    logAction(kModule, this, "local: quicklook.");
    quickLook(m_local, rows);
}
void VLFXController::remoteQuickLook(KArray* rows) {
    logAction(kModule, this, "remote: quicklook.");
    quickLook(m_remote, rows);
}

void VLFXController::quickLook(Pane& pane, KArray* rows) {
    // There is no preview at the shares level. In a folder, files are previewed and directories
    // are measured instead.
    if (!pane.path)
        return;
    KSmartPtr<KString> folder = pane.isLocal ? nullptr : createTaskTempFolder();
    auto folders = KMutableArray::array();
    auto files = KMutableArray::array();
    auto targets = KMutableArray::array();
    for (uint64_t row : rowList(rows)) {
        auto* entry = kQueryClass<KMutableDictionary>(entryAt(pane, row).get());
        KSmartPtr<KString> path = fullPath(pane, row);
        if (!entry || !path)
            continue;
        if (boolFor(entry, "isDir")) {
            folders->addObject(path);
            // Shows at once that the size is being counted, before startStats is called.
            // applyStats later replaces the text and the flag.
            entry->setObjectForKey(KSTR("..."), KSTR("sizeString"));
            entry->setBoolForKey(true, KSTR("isSizeNotReady"));
            rowChanged(pane, row);
            continue;
        }
        if (!pane.isLocal) {
            KSmartPtr<KString> name = stringFor(entry, "name");
            if (!isSingleComponent(name)) {
                logMessage(kModule, this, kLogWarn, "remote name refused as a local file name.");
                continue;
            }
            targets->addObject(folder->stringByAppendingPathComponent(name));
        }
        files->addObject(path);
    }
    // A selection of directories alone ends after this: the count is started and there is no file
    // to show or fetch.
    if (folders->count() > 0)
        startStats(pane, folders);
    if (files->count() == 0)
        return;
    if (pane.isLocal) {
        if (m_window)
            m_window->quickLookLocalFiles(files);
        return;
    }
    // Stored before the transfer starts, for the same reason as the open targets. Local files need
    // no transfer and were shown above.
    m_quickLookTargets = targets;
    receivePaths(files, folder, true, false);
}

void VLFXController::localReveal(uint64_t row) {
    logAction(kModule, this, "local: reveal: %llu.", static_cast<unsigned long long>(row));
    KSmartPtr<KString> path = itemPath(m_local, row);
    if (path && m_window)
        m_window->revealLocalPath(path);
}

void VLFXController::requestIcon(uint64_t row, bool isLocal) {
    Pane& pane = isLocal ? m_local : m_remote;
    KSmartPtr<KString> path = itemPath(pane, row);
    if (!path)
        return;
    // A request for the same path on the same side is not repeated while its task is in m_tasks.
    // Finished icon tasks leave that list unless they are visible, so a later request can load the
    // icon again.
    for (uint64_t i = 0; i < m_tasks->count(); ++i) {
        auto* task = kQueryClass<VLFXGetIconTask>(m_tasks->objectPointerAtIndex(i));
        if (task && task->isLocal == isLocal && KString::stringsEqual(task->path, path))
            return;
    }
    addTask(pane, kNew<VLFXGetIconTask>(isLocal, service(pane), pane.separator, path));
}

// Finds the rows by path, because the list may have been sorted or replaced while the icon was
// loading. If the path is no longer listed no row changes, but the image still goes to the window
// under its cache number.
void VLFXController::applyIcon(Pane& pane, VLFXGetIconTask* task) {
    int64_t last = -1;
    for (uint64_t row = 0; row < pane.entries->count(); ++row) {
        auto* entry = kQueryClass<KMutableDictionary>(pane.entries->objectPointerAtIndex(row));
        if (!entry || !KString::stringsEqual(itemPath(pane, row), task->path))
            continue;
        entry->setLongLongForKey(task->cacheID, KSTR("iconCacheID"));
        last = static_cast<int64_t>(row);
    }
    if (last >= 0)
        rowChanged(pane, static_cast<uint64_t>(last));
    if (task->iconData && m_window)
        m_window->setIcon(task->iconData, task->cacheID, pane.isLocal);
}

KSmartPtr<KString> VLFXController::largeTransferText() {
    // Adds up the selected files of the remote pane. Directories and files of unknown size are
    // left out, so the real transfer can be larger than the sum.
    uint64_t sum = 0;
    for (uint64_t row : indexList(m_remote.selection)) {
        KSmartPtr<KDictionary> entry = entryAt(m_remote, row);
        if (!entry || boolFor(entry, "isDir"))
            continue;
        KSmartPtr<KNumber> size = entry->numberForKey(KSTR("size"));
        if (size && size->longLongValue() > 0)
            sum += size->unsignedLongLongValue();
    }
    // Null means that no warning is needed; a sum of exactly 1,048,576 bytes is still within the
    // limit.
    if (sum <= 1048576)
        return nullptr;
    // The unit changes at 1,073,741,824 bytes. A sum of 1,572,864 gives "1.5 MB" and one of
    // 3,221,225,472 gives "3.00 GB" with the untranslated formats.
    KSmartPtr<KString> size =
        sum <= 1073741823ULL
            ? KString::stringWithFormat(klocalize("%.1f MB", "[Desktop] FT - size string; size in megabytes"),
                                        static_cast<double>(sum) / 1048576.0)
            : KString::stringWithFormat(klocalize("%.2f GB", "[Desktop] FT - size string; size in gigabytes"),
                                        static_cast<double>(sum) / 1073741824.0);
    return KString::stringWithFormat(
        klocalize("You will transfer a large amount of data (%K).", "[Desktop] FT - large files alert; size string"),
        size.get());
}

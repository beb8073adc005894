// The file manager of one live VUNE connection: two panes, the local file system through the
// local asynchronous file manager and the remote one through the connection's file client. Every
// operation runs as a task; the controller keeps them in one list, turns their results into pane
// contents and an event log, and tells its window through MVLFXWindowController. Main thread
// only.
//
// A pane shows either its shares (path null) or one folder; its entries are dictionaries with
// "type", "size", "sizeString", "name", "isDir" and the dates, or at the shares level "shareIndex",
// "shareFlags" and "shareNativePath"; folder sizes add "isSizeNotReady" and "dirSize", icons
// "iconCacheID".
#pragma once
#include "filemanager/VLFXSessionTask.h"
#include "filemanager/VLFXStatsTask.h"
#include "filemanager/VLFXTask.h"
#include "files/VLPFileClient.h"
#include "files/VLPFileClientShare.h"
#include "files/VLPFileManagerAsync.h"

#include "connection/MVLFXController.h"
#include "connection/MVLFXWindowController.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KIndexSet.h"
#include "core/KObject.h"
#include "core/KResultSelectorMethod.h"
#include "core/KSelector.h"
#include "core/KString.h"

#include <cstdint>
#include <vector>

class KTimer;
class RFBServerSettings;
class VLFXGetIconTask;

K_CLASS_STATICS(VLFXController);
class VLFXController : public KInheritsImplements1<KObject, MVLFXController, VLFXController_statics::typeNameVal> {
public:
    // The window controller may be null (nothing is shown); the client and the settings are
    // retained. Shows the local shares and asks the remote side for its own.
    VLFXController(MVLPFileClient* client, RFBServerSettings* settings, MVLFXWindowController* window);
    ~VLFXController() override;

    void showWindow() override;
    // Closes the window, cancels every task quietly and removes the connection's temporary
    // folder. Once, before the owner drops the controller.
    void cleanup() override;
    // The user closed the window: the owner's closed handlers run with the controller.
    void windowClosedByUser() override;
    std::vector<KSmartPtr<KSelectorMethod<VLFXController*>>> closedHandlers;
    void addClosedSelector(KSelectorMethod<MVLFXController*>* selector) override;
    KSmartPtr<KString> serverName() override;

    // ---- Tasks.
    void addLocalTask(VLFXTask* task);
    void addRemoteTask(VLFXTask* task);
    // The listed tasks, newest first.
    KSmartPtr<KMutableArray> visibleTasks() override;
    void clearFinishedTasks() override;
    // False while a plain transfer moves data.
    bool canCloseQuietly() override;
    KSmartPtr<KMutableArray> tasks() { return m_tasks; }

    // ---- Event log: {"timestamp", "text", "logLine"} dictionaries, oldest first.
    KSmartPtr<KMutableArray> events() override { return m_events; }
    KSmartPtr<KString> eventLogText() override;
    void eventTimerFired(KTimer* timer);

    // ---- Pane state.
    bool isLocalAtDirLevel() override { return m_local.path != nullptr; }
    bool isRemoteAtDirLevel() override { return m_remote.path != nullptr; }
    bool canGoBackLocal() override { return m_local.history->count() > 0; }
    bool canGoBackRemote() override { return m_remote.history->count() > 0; }
    bool isLocalIdle() override { return !m_local.busy; }
    bool isRemoteIdle() override { return !m_remote.busy; }
    bool localDirActionsEnabled() override { return isLocalAtDirLevel() && isLocalIdle(); }
    bool remoteDirActionsEnabled() override { return isRemoteAtDirLevel() && isRemoteIdle(); }
    bool localSelectionActionsEnabled() override;
    bool remoteSelectionActionsEnabled() override;
    bool localOpenEnabled() override { return m_local.selection->count() > 0 && isLocalIdle(); }
    bool remoteOpenEnabled() override { return m_remote.selection->count() > 0 && isRemoteIdle(); }
    bool localUpEnabled() override { return !m_local.shares || isLocalAtDirLevel(); }
    bool localSendEnabled() override;
    bool remoteSendEnabled() override;
    bool canDropOnRemoteRow(int64_t row) override;

    void setLocalSelection(KIndexSet* rows) override;
    void setRemoteSelection(KIndexSet* rows) override;
    KSmartPtr<KMutableArray> localEntries() override { return m_local.entries; }
    KSmartPtr<KMutableArray> remoteEntries() override { return m_remote.entries; }
    KSmartPtr<KString> localPath() { return m_local.path; }
    KSmartPtr<KString> remotePath() { return m_remote.path; }
    KSmartPtr<KArray> localShares() { return m_local.shares; }
    KSmartPtr<KArray> remoteShares() { return m_remote.shares; }
    KSmartPtr<KString> localSortKey() { return m_local.sortKey; }
    KSmartPtr<KString> remoteSortKey() { return m_remote.sortKey; }
    bool localSortAscending() { return m_local.sortAscending; }
    bool remoteSortAscending() { return m_remote.sortAscending; }
    KSmartPtr<KString> localSeparator() { return m_local.separator; }
    KSmartPtr<KString> remoteSeparator() { return m_remote.separator; }
    KSmartPtr<KString> tempFolder() { return m_tempFolder; }
    uint64_t sessionIdentifier() override { return reinterpret_cast<uintptr_t>(m_remoteFileClient.get()); }

    // ---- Navigation.
    void localHome() override;
    void remoteHome() override;
    void localBack() override;
    void remoteBack() override;
    void localUp() override;
    void remoteUp() override;
    void localReload() override;
    void remoteReload() override;
    void toggleShowHiddenFiles() override;
    bool showHiddenFiles() override { return m_showHiddenFiles; }
    KSmartPtr<KMutableArray> localPathSelectorItems() override;
    KSmartPtr<KMutableArray> remotePathSelectorItems() override;
    void selectLocalPathItem(uint64_t index) override;
    void selectRemotePathItem(uint64_t index) override;
    // Null: the shares level.
    void navigateLocal(KString* path, bool pushHistory);
    void navigateRemote(KString* path, bool pushHistory);
    void updateLocalDir();
    void updateRemoteDir();
    void updateLocalShares();
    void updateRemoteShares();
    // A finished listing or the shares become the pane's rows; the task handlers call them.
    void showListing(KString* path, KArray* dirEntries, bool isLocal);
    void showShares(bool isLocal);
    // The names of the selected rows, kept for the next listing, and the rows that carry them.
    void rememberLocalSelection() { rememberSelection(m_local); }
    void rememberRemoteSelection() { rememberSelection(m_remote); }
    KSmartPtr<KMutableIndexSet> localRememberedRows() { return rememberedRows(m_local); }
    KSmartPtr<KMutableIndexSet> remoteRememberedRows() { return rememberedRows(m_remote); }

    // ---- Ordering: "name", "size", "cDate", "mDate".
    void setLocalSort(KString* key, bool ascending) override;
    void setRemoteSort(KString* key, bool ascending) override;
    // Sorts a pane's entries as its level wants: by the pane's key and direction inside a
    // folder, by the share order at the shares level.
    void sortLocalEntries() { sortEntries(m_local); }
    void sortRemoteEntries() { sortEntries(m_remote); }
    // The pane's orders of two entry dictionaries, with the key and direction the pane has when
    // they run; anything but two dictionaries compares equal.
    int64_t compareLocalEntries(KObject* a, KObject* b);
    int64_t compareRemoteEntries(KObject* a, KObject* b);
    int64_t compareLocalShares(KObject* a, KObject* b);
    int64_t compareRemoteShares(KObject* a, KObject* b);
    // The comparators the panes sort with, made with the controller over the four operations above.
    KComparatorSelector* localEntryComparator() { return m_local.entryComparator; }
    KComparatorSelector* localShareComparator() { return m_local.shareComparator; }
    KComparatorSelector* remoteEntryComparator() { return m_remote.entryComparator; }
    KComparatorSelector* remoteShareComparator() { return m_remote.shareComparator; }

    // ---- Operations. Rows are KNumber row indexes; a negative target row means none.
    void localSend(KArray* rows, int64_t targetRow) override;
    void remoteSend(KArray* rows, int64_t targetRow) override;
    void sendDroppedPaths(KArray* paths, int64_t targetRow) override;
    void localCreateDir(KString* name) override;
    void remoteCreateDir(KString* name) override;
    void localRename(uint64_t row, KString* name) override;
    void remoteRename(uint64_t row, KString* name) override;
    void localDelete(KArray* rows) override;
    void remoteDelete(KArray* rows) override;
    void localOpen(KArray* rows) override;
    void remoteOpen(KArray* rows) override;
    void localQuickLook(KArray* rows) override;
    void remoteQuickLook(KArray* rows) override;
    void localReveal(uint64_t row) override;
    void requestIcon(uint64_t row, bool isLocal) override;
    // The warning before a remote open or quick look of more than 1 MiB of files; else null.
    KSmartPtr<KString> largeTransferText() override;

    // The task handlers.
    void localTaskStateChanged(VLFXTask* task);
    void remoteTaskStateChanged(VLFXTask* task);
    void remoteTaskEvent(VLFXTask* task, KString* text);
    void localTaskEvent(VLFXTask* task, KString* text);

private:
    struct Pane {
        bool isLocal = false;
        KSmartPtr<KArray> shares;
        KSmartPtr<KString> separator;
        uint64_t shareIndex = 0;
        KSmartPtr<KString> path;
        bool busy = false;
        KSmartPtr<KMutableArray> entries;
        KSmartPtr<KString> sortKey;
        bool sortAscending = true;
        KSmartPtr<KComparatorSelector> entryComparator;
        KSmartPtr<KComparatorSelector> shareComparator;
        KSmartPtr<KMutableArray> history;
        bool pushHistory = false;
        KSmartPtr<KIndexSet> selection;
        KSmartPtr<KMutableArray> selectedNames;
        KSmartPtr<KString> pendingSelection;
        KSmartPtr<VLFXStatsTask> statsTask;
    };

    const char* sideName(const Pane& pane) const { return pane.isLocal ? "local" : "remote"; }
    MVLPFileAsync* service(const Pane& pane);
    void addTask(Pane& pane, VLFXTask* task);
    void taskStateChanged(Pane& pane, VLFXTask* task);
    void appendEvent(KString* text);

    void home(Pane& pane);
    void back(Pane& pane);
    void up(Pane& pane);
    void reload(Pane& pane);
    void navigate(Pane& pane, KString* path, bool pushHistory);
    void updateDir(Pane& pane);
    Pane& paneOf(bool isLocal) { return isLocal ? m_local : m_remote; }
    void sortEntries(Pane& pane);
    void setSort(Pane& pane, KString* key, bool ascending);
    void rememberSelection(Pane& pane);
    KSmartPtr<KMutableIndexSet> rememberedRows(Pane& pane);
    KSmartPtr<KMutableIndexSet> rowsMatchingPath(Pane& pane, KString* path);
    KSmartPtr<KMutableIndexSet> rowsMatchingSharePath(Pane& pane, KString* path);
    KSmartPtr<KMutableArray> pathSelectorItems(Pane& pane);
    void reloadList(Pane& pane, KIndexSet* rows);
    void rowChanged(Pane& pane, uint64_t row);

    KSmartPtr<KDictionary> entryAt(Pane& pane, uint64_t row);
    KSmartPtr<KString> fullPath(Pane& pane, uint64_t row);
    KSmartPtr<KString> itemPath(Pane& pane, uint64_t row);
    KSmartPtr<VLPFileClientShare> shareOfEntry(Pane& pane, KDictionary* entry);
    KSmartPtr<KMutableArray> fullPaths(Pane& pane, KArray* rows);
    KSmartPtr<KString> remoteTargetPath(int64_t row);
    void enterShare(Pane& pane, KDictionary* entry);

    void sendPaths(KArray* paths, KString* target);
    KSmartPtr<VLFXSessionTask> receivePaths(KArray* paths, KString* target, bool forQuickLook, bool forOpen);
    void createDirAtPath(Pane& pane, KString* path);
    // Renames the row to `name` inside the pane's folder; the same name starts nothing.
    void rename(Pane& pane, uint64_t row, KString* name);
    void renamePath(Pane& pane, KString* oldPath, KString* newPath);
    void deletePaths(Pane& pane, KArray* paths);
    void startStats(Pane& pane, KArray* paths);
    void applyStats(Pane& pane, KDictionary* stats);
    void applyIcon(Pane& pane, VLFXGetIconTask* task);
    void quickLook(Pane& pane, KArray* rows);
    KSmartPtr<KString> createTaskTempFolder();
    void createConnectionTempFolder();

    KSmartPtr<VLPFileManagerAsync> m_localFileManager;
    KSmartPtr<MVLPFileClient> m_remoteFileClient;
    KSmartPtr<RFBServerSettings> m_serverSettings;
    KSmartPtr<KString> m_tempFolder;
    bool m_tempFolderCreated = false;
    Pane m_local;
    Pane m_remote;
    KSmartPtr<KMutableArray> m_tasks;
    KSmartPtr<KMutableArray> m_events;
    bool m_showHiddenFiles = false;
    KSmartPtr<VLFXSessionTask> m_quickLookTask;
    KSmartPtr<KArray> m_quickLookTargets;
    KSmartPtr<VLFXSessionTask> m_openTask;
    KSmartPtr<KArray> m_openTargets;
    KSmartPtr<KTimer> m_eventTimer;
    uint64_t m_eventCountAtLastNotice = 0;
    KSmartPtr<MVLFXWindowController> m_window;
    std::vector<KSmartPtr<KSelectorMethod<MVLFXController*>>> m_ownerClosedSelectors;
    bool m_cleanedUp = false;
};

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
#include "VLFXSessionTask.h"
#include "VLFXStatsTask.h"
#include "VLFXTask.h"
#include "VLPFileClient.h"
#include "VLPFileClientShare.h"
#include "VLPFileManagerAsync.h"

#include "connection/MVLFXWindowController.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KIndexSet.h"
#include "core/KObject.h"
#include "core/KSelector.h"
#include "core/KString.h"

#include <cstdint>
#include <vector>

class KTimer;
class RFBServerSettings;
class VLFXGetIconTask;

K_CLASS_STATICS(VLFXController);
class VLFXController : public KInherits<KObject, VLFXController_statics::typeNameVal> {
public:
    // The window controller may be null (nothing is shown); the client and the settings are
    // retained. Shows the local shares and asks the remote side for its own.
    VLFXController(MVLPFileClient* client, RFBServerSettings* settings, MVLFXWindowController* window);
    ~VLFXController() override;

    void showWindow();
    // Closes the window, cancels every task quietly and removes the connection's temporary
    // folder. Once, before the owner drops the controller.
    void cleanup();
    // The user closed the window: the owner's closed handlers run with the controller.
    void windowClosedByUser();
    std::vector<KSmartPtr<KSelectorMethod<VLFXController*>>> closedHandlers;
    KSmartPtr<KString> serverName();

    // ---- Tasks.
    void addLocalTask(VLFXTask* task);
    void addRemoteTask(VLFXTask* task);
    // The listed tasks, newest first.
    KSmartPtr<KMutableArray> visibleTasks();
    void clearFinishedTasks();
    // False while a plain transfer moves data.
    bool canCloseQuietly();
    KSmartPtr<KMutableArray> tasks() { return m_tasks; }

    // ---- Event log: {"timestamp", "text", "logLine"} dictionaries, oldest first.
    KSmartPtr<KMutableArray> events() { return m_events; }
    KSmartPtr<KString> eventLogText();
    void eventTimerFired(KTimer* timer);

    // ---- Pane state.
    bool isLocalAtDirLevel() { return m_local.path != nullptr; }
    bool isRemoteAtDirLevel() { return m_remote.path != nullptr; }
    bool canGoBackLocal() { return m_local.history->count() > 0; }
    bool canGoBackRemote() { return m_remote.history->count() > 0; }
    bool isLocalIdle() { return !m_local.busy; }
    bool isRemoteIdle() { return !m_remote.busy; }
    bool localDirActionsEnabled() { return isLocalAtDirLevel() && isLocalIdle(); }
    bool remoteDirActionsEnabled() { return isRemoteAtDirLevel() && isRemoteIdle(); }
    bool localSelectionActionsEnabled();
    bool remoteSelectionActionsEnabled();
    bool localOpenEnabled() { return m_local.selection->count() > 0 && isLocalIdle(); }
    bool remoteOpenEnabled() { return m_remote.selection->count() > 0 && isRemoteIdle(); }
    bool localUpEnabled() { return !m_local.shares || isLocalAtDirLevel(); }
    bool localSendEnabled();
    bool remoteSendEnabled();
    bool canDropOnRemoteRow(int64_t row);

    void setLocalSelection(KIndexSet* rows);
    void setRemoteSelection(KIndexSet* rows);
    KSmartPtr<KMutableArray> localEntries() { return m_local.entries; }
    KSmartPtr<KMutableArray> remoteEntries() { return m_remote.entries; }
    KSmartPtr<KString> localPath() { return m_local.path; }
    KSmartPtr<KString> remotePath() { return m_remote.path; }
    KSmartPtr<KArray> localShares() { return m_local.shares; }
    KSmartPtr<KArray> remoteShares() { return m_remote.shares; }
    KSmartPtr<KString> localSortKey() { return m_local.sortKey; }
    KSmartPtr<KString> remoteSortKey() { return m_remote.sortKey; }
    bool localSortAscending() { return m_local.sortAscending; }
    bool remoteSortAscending() { return m_remote.sortAscending; }
    KSmartPtr<KString> remoteSeparator() { return m_remote.separator; }
    KSmartPtr<KString> tempFolder() { return m_tempFolder; }

    // ---- Navigation.
    void localHome();
    void remoteHome();
    void localBack();
    void remoteBack();
    void localUp();
    void remoteUp();
    void localReload();
    void remoteReload();
    void toggleShowHiddenFiles();
    bool showHiddenFiles() { return m_showHiddenFiles; }
    KSmartPtr<KMutableArray> localPathSelectorItems();
    KSmartPtr<KMutableArray> remotePathSelectorItems();
    void selectLocalPathItem(uint64_t index);
    void selectRemotePathItem(uint64_t index);
    // Null: the shares level.
    void navigateLocal(KString* path, bool pushHistory);
    void navigateRemote(KString* path, bool pushHistory);
    void updateLocalDir();
    void updateRemoteDir();
    void updateLocalShares();
    void updateRemoteShares();

    // ---- Ordering: "name", "size", "cDate", "mDate".
    void setLocalSort(KString* key, bool ascending);
    void setRemoteSort(KString* key, bool ascending);

    // ---- Operations. Rows are KNumber row indexes; a negative target row means none.
    void localSend(KArray* rows, int64_t targetRow);
    void remoteSend(KArray* rows, int64_t targetRow);
    void sendDroppedPaths(KArray* paths, int64_t targetRow);
    void localCreateDir(KString* name);
    void remoteCreateDir(KString* name);
    void localRename(uint64_t row, KString* name);
    void remoteRename(uint64_t row, KString* name);
    void localDelete(KArray* rows);
    void remoteDelete(KArray* rows);
    void localOpen(KArray* rows);
    void remoteOpen(KArray* rows);
    void localQuickLook(KArray* rows);
    void remoteQuickLook(KArray* rows);
    void localReveal(uint64_t row);
    void requestIcon(uint64_t row, bool isLocal);
    // The warning before a remote open or quick look of more than 1 MiB of files; else null.
    KSmartPtr<KString> largeTransferText();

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
    void showListing(Pane& pane, KString* path, KArray* dirEntries);
    void showShares(Pane& pane);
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
    void renameRow(Pane& pane, uint64_t row, KString* name);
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
    bool m_cleanedUp = false;
};

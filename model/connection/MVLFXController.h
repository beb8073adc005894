// The file manager of a VUNE session as its window sees it: the panes' state and entries, the
// event log and task list, and every operation of the window's buttons, menus and drops. Rows
// are row indexes of a pane's entries; a list of rows is a KArray of KNumber. Main thread only.
#pragma once

#include "core/KObject.h"
#include "core/KSelector.h"

#include <cstdint>

class KArray;
class KIndexSet;
class KMutableArray;
class KString;

K_CLASS_STATICS(MVLFXController);

class MVLFXController : public MObject {
    K_INTERFACE(MVLFXController, MObject)
public:
    virtual KSmartPtr<KString> serverName() = 0;
    // The connection the file manager belongs to: drags between windows of different sessions
    // are refused by it.
    virtual uint64_t sessionIdentifier() = 0;
    virtual void windowClosedByUser() = 0;
    // For the file manager's owner: shows the window again; closes it and stops every task, once
    // before the owner lets the file manager go.
    virtual void showWindow() = 0;
    virtual void cleanup() = 0;
    // Performed with the file manager on the main thread when the user has closed its window.
    virtual void addClosedSelector(KSelectorMethod<MVLFXController*>* selector) = 0;
    virtual bool canCloseQuietly() = 0;

    virtual bool isLocalAtDirLevel() = 0;
    virtual bool isRemoteAtDirLevel() = 0;
    virtual bool canGoBackLocal() = 0;
    virtual bool canGoBackRemote() = 0;
    // A pane is busy while its listing or one of its operations is under way.
    virtual bool isLocalIdle() = 0;
    virtual bool isRemoteIdle() = 0;
    virtual bool localDirActionsEnabled() = 0;
    virtual bool remoteDirActionsEnabled() = 0;
    virtual bool localSelectionActionsEnabled() = 0;
    virtual bool remoteSelectionActionsEnabled() = 0;
    virtual bool localOpenEnabled() = 0;
    virtual bool remoteOpenEnabled() = 0;
    virtual bool localUpEnabled() = 0;
    virtual bool localSendEnabled() = 0;
    virtual bool remoteSendEnabled() = 0;
    virtual bool canDropOnRemoteRow(int64_t row) = 0;

    virtual void setLocalSelection(KIndexSet* rows) = 0;
    virtual void setRemoteSelection(KIndexSet* rows) = 0;
    virtual KSmartPtr<KMutableArray> localEntries() = 0;
    virtual KSmartPtr<KMutableArray> remoteEntries() = 0;
    virtual KSmartPtr<KMutableArray> events() = 0;
    virtual KSmartPtr<KMutableArray> visibleTasks() = 0;
    virtual KSmartPtr<KString> eventLogText() = 0;
    virtual void clearFinishedTasks() = 0;
    virtual KSmartPtr<KMutableArray> localPathSelectorItems() = 0;
    virtual KSmartPtr<KMutableArray> remotePathSelectorItems() = 0;

    virtual void localHome() = 0;
    virtual void remoteHome() = 0;
    virtual void localBack() = 0;
    virtual void remoteBack() = 0;
    virtual void localUp() = 0;
    virtual void remoteUp() = 0;
    virtual void localReload() = 0;
    virtual void remoteReload() = 0;
    virtual bool showHiddenFiles() = 0;
    virtual void toggleShowHiddenFiles() = 0;
    virtual void selectLocalPathItem(uint64_t index) = 0;
    virtual void selectRemotePathItem(uint64_t index) = 0;
    // "name", "size", "cDate", "mDate".
    virtual void setLocalSort(KString* key, bool ascending) = 0;
    virtual void setRemoteSort(KString* key, bool ascending) = 0;

    virtual void localSend(KArray* rows, int64_t targetRow) = 0;
    virtual void remoteSend(KArray* rows, int64_t targetRow) = 0;
    virtual void sendDroppedPaths(KArray* paths, int64_t targetRow) = 0;
    virtual void localCreateDir(KString* name) = 0;
    virtual void remoteCreateDir(KString* name) = 0;
    virtual void localRename(uint64_t row, KString* name) = 0;
    virtual void remoteRename(uint64_t row, KString* name) = 0;
    virtual void localDelete(KArray* rows) = 0;
    virtual void remoteDelete(KArray* rows) = 0;
    virtual void localOpen(KArray* rows) = 0;
    virtual void remoteOpen(KArray* rows) = 0;
    // Local files open as they are, remote ones are downloaded into a private folder first;
    // selected folders get their sizes computed.
    virtual void localQuickLook(KArray* rows) = 0;
    virtual void remoteQuickLook(KArray* rows) = 0;
    // The warning before a remote open or quick look of more than 1 MiB of files; else null.
    virtual KSmartPtr<KString> largeTransferText() = 0;
    virtual void requestIcon(uint64_t row, bool isLocal) = 0;
    // The desktop's file manager shows the local row's file or folder.
    virtual void localReveal(uint64_t row) = 0;
};

// What the file manager of a VUNE session asks of its window: the window controller that owns the
// Qt window implements it, and the file manager calls it on the main thread only. Rows are row
// indexes of a pane's entries as the file manager keeps them.
#pragma once

#include "core/KObject.h"

#include <cstdint>

class KArray;
class KData;
class KIndexSet;
class KString;
class MVLFXController;

// A file manager task's state, as its task list shows it: one icon per value.
enum class VLFXTaskState : int32_t {
    success = 0,
    fail = 1,  // a cancel included
    running = 2,
    preparing = 3,  // a transfer before its first statistics
    copying = 4,
};

K_CLASS_STATICS(MVLFXTaskItem);

// One task of the file manager as its task list shows it.
class MVLFXTaskItem : public MObject {
    K_INTERFACE(MVLFXTaskItem, MObject)
public:
    virtual VLFXTaskState state() = 0;
    // Null for a task that is never listed.
    virtual KSmartPtr<KString> name() = 0;
    virtual KSmartPtr<KString> progressString() = 0;
    virtual bool taskIsFinished() = 0;
    // Not quiet: the task ends as cancelled and says so.
    virtual void cancel(bool quiet) = 0;
};

K_CLASS_STATICS(MVLFXWindowController);

class MVLFXWindowController : public MObject {
    K_INTERFACE(MVLFXWindowController, MObject)
public:
    // Builds the window for the file manager (not retained: it owns the window controller).
    virtual void attach(MVLFXController* controller) = 0;
    virtual void showWindow() = 0;
    virtual void closeWindow() = 0;
    // The panes' places, busy flags or selections changed: actions are enabled again.
    virtual void updateWindowState() = 0;
    // A pane's entries were replaced; `rows` (maybe empty) are selected afterwards.
    virtual void reloadLocalList(KIndexSet* rows) = 0;
    virtual void reloadRemoteList(KIndexSet* rows) = 0;
    virtual void localRowChanged(uint64_t row) = 0;
    virtual void remoteRowChanged(uint64_t row) = 0;
    virtual void reloadEvents() = 0;
    virtual void reloadTasks() = 0;
    virtual void setIcon(KData* image, int64_t cacheID, bool isLocal) = 0;
    // Local paths (KString) to preview or open with the desktop.
    virtual void quickLookLocalFiles(KArray* paths) = 0;
    virtual void quickLookRemoteFiles(KArray* paths) = 0;
    virtual void openLocalFiles(KArray* paths) = 0;
    virtual void openRemoteFiles(KArray* paths) = 0;
    virtual void revealLocalPath(KString* path) = 0;
    // Shows the text in an error box, then closes the window.
    virtual void showErrorAndClose(KString* text) = 0;
    // The local drives: dictionaries with "path", "name", "isReadCapable", "isWriteCapable".
    virtual KSmartPtr<KArray> localDrives() = 0;
};

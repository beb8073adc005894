// The connection dispatcher as the shell sees it: started after the application settings,
// terminated first at shut-down, handed the command lines of later starts, and asked for the
// viewer of the focused connection. The base itself is registered as the default, until the real
// dispatcher takes over by registering for the interface name "VLDispatcher" with a lower priority
// number: it starts, takes arguments and holds no connections.
#pragma once

#include "core/KObject.h"

class KArray;
class KObject;
class KString;

K_CLASS_STATICS(VLDispatcher);

class VLDispatcher : public KInherits<KObject, VLDispatcher_statics::typeNameVal> {
public:
    // The class factory's shared dispatcher, or null.
    static KSmartPtr<VLDispatcher> sharedDispatcher();

    // Reads the program's arguments from the shared command line; the rest of the start waits
    // for continueStart (after the master password, when one is set). The base only logs.
    virtual void start();
    // The base marks the start continued and, with no arguments to open, activates the main window.
    virtual void continueStart();
    // Closes every multi-viewer and drops every connection; the base holds none.
    virtual void terminate();
    // Arguments of a later start, handled like process arguments; true when at least one was
    // usable. The base logs their number and uses none.
    virtual bool processArguments(KArray* arguments);
    // The viewer of the focused connection, or null (always null in the base).
    virtual KSmartPtr<KObject> focusedViewer();
    // Opens a multi-viewer on the entries and keeps it while it runs; the base opens none.
    virtual void openMultiViewer(KArray* servers);
    // A multi-viewer whose window closed asks to be let go; ignored while terminating.
    virtual void removeMultiViewerController(KObject* controller);
    // Empties the connection history (the tray menu's command).
    void clearConnectionHistory();
    // Restarts the local HTTP interface from the settings (after its editor's OK); nothing
    // before the start was continued.
    virtual void startWebAPI() {}
    // The window title of a cloud hub page: the known paths get their translated names, any
    // other path is its own title.
    static KSmartPtr<KString> hubPageTitle(KString* path);

    // True while a master password guards the start and it has not continued in this run: the
    // master-password requester is shown instead, and windows wait for the continued start.
    virtual bool isActivationDeferred();

protected:
    // continueStart's first step: the start got past the master password.
    void markStartContinued() { m_startContinued = true; }
    bool isStartContinued() const { return m_startContinued; }

private:
    bool m_startContinued = false;
};

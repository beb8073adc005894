// The connection dispatcher as the shell sees it: started after the application settings,
// terminated first at shut-down, handed the command lines of later starts, and asked for the
// viewer of the focused connection. The real dispatcher replaces the stand-in by registering
// itself for the interface name "VLDispatcher" with a lower priority number.
#pragma once

#include "core/KObject.h"

class KArray;
class KObject;

K_CLASS_STATICS(VLDispatcher);

class VLDispatcher : public KInherits<KObject, VLDispatcher_statics::typeNameVal> {
public:
    // The class factory's shared dispatcher, or null.
    static KSmartPtr<VLDispatcher> sharedDispatcher();

    // Reads the program's arguments from the shared command line; the rest of the start waits
    // for continueStart (after the master password, when one is set).
    virtual void start() = 0;
    virtual void continueStart() = 0;
    // Closes every multi-viewer and drops every connection.
    virtual void terminate() = 0;
    // Arguments of a later start, handled like process arguments.
    virtual void processArguments(KArray* arguments) = 0;
    // The viewer of the focused connection, or null.
    virtual KSmartPtr<KObject> focusedViewer() = 0;
    // Opens a multi-viewer on the entries and keeps it while it runs.
    virtual void openMultiViewer(KArray* servers) = 0;
    // A multi-viewer whose window closed asks to be let go; ignored while terminating.
    virtual void removeMultiViewerController(KObject* controller) = 0;
    // Restarts the local HTTP interface from the settings (after its editor's OK); nothing
    // before the start was continued.
    virtual void startWebAPI() {}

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

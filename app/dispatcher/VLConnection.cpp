/*
 * Ties a server connection, its init dialog and its viewer to one lifetime, so that releasing the
 * record ends the three in a fixed order, and passes the focus on to connection and viewer
 * together.
 */
#include "dispatcher/VLConnection.h"

#include "core/KLog.h"
#include "dispatcher/VLInitDialogController.h"
#include "dispatcher/VLServerConnection.h"
#include "shell/VLViewerWithActions.h"

namespace {

const char* kModule = "Connection";

}  // namespace

VLConnection::VLConnection(VLServerConnection* serverConnection, VLInitDialogController* initDialogController,
                           uint32_t flags)
    : m_serverConnection(serverConnection), m_initDialogController(initDialogController), m_flags(flags) {
    logMessage(kModule, this, kLogDebug, "ctor, flags 0x%x.", flags);
}

VLConnection::~VLConnection() {
    logMessage(kModule, this, kLogDebug, "dtor.");
    // The protocol side is dropped and detached first, so the viewer's windows close with the
    // session already ended and no longer linked to them.
    if (m_serverConnection)
        m_serverConnection->drop();
    if (m_serverConnection)
        m_serverConnection->detachViewer();
    if (m_viewer) {
        m_viewer->closeWindows();
        m_viewer = nullptr;
    }
    m_initDialogController = nullptr;
    m_serverConnection = nullptr;
}

void VLConnection::setInitDialogController(VLInitDialogController* controller) { m_initDialogController = controller; }

void VLConnection::setViewer(VLViewerWithActions* viewer) { m_viewer = viewer; }

void VLConnection::focus() {
    // Without a viewer there is nothing to focus, and the connection is left alone too.
    if (!m_viewer)
        return;
    m_serverConnection->setFocused(true);
    m_viewer->focusChanged(true);
}

void VLConnection::unfocus() {
    if (!m_viewer)
        return;
    m_serverConnection->setFocused(false);
    m_viewer->focusChanged(false);
}

// The dispatcher's record of one session: its server connection, its init dialog and, once the
// session reached its viewer, the viewer. Removing the record from the dispatcher's list ends
// the session.
#pragma once

#include "core/KObject.h"

#include <cstdint>

class VLInitDialogController;
class VLServerConnection;
class VLViewerWithActions;

K_CLASS_STATICS(VLConnection);

enum VLConnectionFlag : uint32_t {
    // The init dialog shows its reconnecting state.
    kVLConnectionFlagReconnect = 0x2,
    kVLConnectionFlagObserve = 0x4,
    kVLConnectionFlagCurtain = 0x8,
    kVLConnectionFlagSaveGatewayCredentials = 0x20,
    kVLConnectionFlagFileTransferOnly = 0x40,
};

class VLConnection : public KInherits<KObject, VLConnection_statics::typeNameVal> {
public:
    VLConnection(VLServerConnection* serverConnection, VLInitDialogController* initDialogController, uint32_t flags);
    ~VLConnection() override;

    VLServerConnection* serverConnection() const { return m_serverConnection; }
    VLInitDialogController* initDialogController() const { return m_initDialogController; }
    void setInitDialogController(VLInitDialogController* controller);
    VLViewerWithActions* viewer() const { return m_viewer; }
    void setViewer(VLViewerWithActions* viewer);
    uint32_t flags() const { return m_flags; }
    void setFlags(uint32_t flags) { m_flags = flags; }

    void focus();
    void unfocus();

private:
    KSmartPtr<VLServerConnection> m_serverConnection;
    KSmartPtr<VLInitDialogController> m_initDialogController;
    KSmartPtr<VLViewerWithActions> m_viewer;
    uint32_t m_flags;
};

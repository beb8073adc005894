// Turns every action identifier into its one handler: an application action (a dialog, a web
// page, a new entry, a list setting) or a viewer action forwarded by key to the viewer of the
// focused connection. A class-factory singleton; main thread only; keeps no state.
#pragma once

#include "core/KObject.h"

#include <cstdint>

class VLActionsControllerQtBridge;
class VLViewerWithActions;

K_CLASS_STATICS(VLActionsController);

class VLActionsController : public KInherits<KObject, VLActionsController_statics::typeNameVal> {
public:
    VLActionsController();
    ~VLActionsController() override;

    // The class factory's shared controller, or null.
    static KSmartPtr<VLActionsController> sharedController();

    // An identifier without a handler does nothing.
    void performAction(int32_t action);
    // The focused connection's viewer, when it is one that takes actions.
    KSmartPtr<VLViewerWithActions> activeViewer();
    // Menu items connect their triggered signal to the bridge's action slot.
    VLActionsControllerQtBridge* bridge() const { return m_bridge; }

private:
    VLActionsControllerQtBridge* m_bridge;
};

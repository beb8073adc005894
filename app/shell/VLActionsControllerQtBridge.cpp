/*
 * Turns a menu item's signal into a call of the controller, reading the identifier from the item
 * that sent it, so that one slot can serve many items.
 */
#include "shell/VLActionsControllerQtBridge.h"

#include "core/KLog.h"
#include "shell/VLActionsController.h"

#include <QVariant>

VLActionsControllerQtBridge::VLActionsControllerQtBridge(VLActionsController* controller)
    : QObject(nullptr), m_controller(controller) {}

void VLActionsControllerQtBridge::action() {
    QObject* item = sender();
    // There is no sender when the slot is called directly and not by a signal. A missing or
    // non-numeric property also converts to 0.
    const int identifier = item ? item->property("actionID").toInt() : 0;
    logMessage("ActionsController", m_controller, kLogDebug, "action: %u, passing to controller...",
               unsigned(identifier));
    m_controller->performAction(identifier);
}

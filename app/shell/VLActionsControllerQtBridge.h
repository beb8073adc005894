// Lets menu items run actions without code of their own: an item carries its identifier in the
// Qt property "actionID" and connects its triggered signal to the action slot.
#pragma once

#include <QObject>

class VLActionsController;

class VLActionsControllerQtBridge : public QObject {
    Q_OBJECT

public:
    explicit VLActionsControllerQtBridge(VLActionsController* controller);

public Q_SLOTS:
    // Runs the sender's "actionID" (0 when it has none).
    void action();

private:
    VLActionsController* m_controller;  // the owner, not retained
};

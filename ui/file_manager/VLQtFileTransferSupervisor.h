// The transfer list of the program with its window: the notification handler that merges each
// session's state into the list and shows the window for every new session, and the reveal of a
// transferred item in the desktop's file manager.
#pragma once

#include "file_manager/VLFileTransferWindow.h"
#include "shell/VLFileTransferSupervisor.h"

#include <QPointer>

class KNotification;

K_CLASS_STATICS(VLQtFileTransferSupervisor);

class VLQtFileTransferSupervisor
    : public KInherits<VLFileTransferSupervisor, VLQtFileTransferSupervisor_statics::typeNameVal> {
public:
    VLQtFileTransferSupervisor();

    void start() override;
    void revealItemAtIndex(int32_t index) override;
    void clearFinishedSessions() override;
    void showWindow() override;

    uint64_t itemCount() { return m_items ? m_items->count() : 0; }
    // The reveal of the item; whether it succeeded.
    bool revealItem(int32_t index);
    void sessionStateChanged(KNotification* notification);

    VLQtFTWindow* window() const { return m_window; }

private:
    QPointer<VLQtFTWindow> m_window;
    int32_t m_lastItemCount = 0;
    bool m_lastRevealSucceeded = false;
};

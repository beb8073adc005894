#include "chat/VLChatWindowController.h"

#include "chat/VLDialogListViewController.h"
#include "chat/VLHistoryListViewController.h"
#include "chat/VLInvitationWidget.h"
#include "core/KLog.h"
#include "shell/VLPlatformHelper.h"
#include "system/KLocalize.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QWidget>

namespace {

const char* const kModule = "ChatWindowController";

}  // namespace

VLChatWindowController::VLChatWindowController(MVLChatDelegate* delegate, QObject* parent)
    : VLChatWindowController(VLChat::sharedChat().get(), delegate, parent) {}

VLChatWindowController::VLChatWindowController(VLChat* chat, MVLChatDelegate* delegate, QObject* parent)
    : QObject(parent), m_chat(chat) {
    logMessage(kModule, this, kLogDebug, "ctor.");
    if (m_chat)
        m_chat->setDelegate(delegate);
    m_bridge = kNew<VLChatSelectorBridge>(m_chat.get());
    m_bridge->setWindowController(this);

    m_window = new QWidget(nullptr, Qt::WindowFlags());
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    KSmartPtr<KString> product = helper ? helper->productName() : nullptr;
    m_window->setWindowTitle(
        klocalizeQString("%1 Chat", "[Qt] Chat - window title").arg(product ? qStringFromKString(product) : QString()));
    auto* layout = new QHBoxLayout(m_window);
    layout->setMargin(0);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    m_dialogList = new VLDialogListViewController(m_bridge, this);
    connect(m_dialogList, &VLDialogListViewController::selectedDialogChangedSignal, this,
            &VLChatWindowController::selectedDialogChangedSlot);
    m_history = new VLHistoryListViewController(m_bridge, this);
    connect(m_history, &VLHistoryListViewController::escapePressedSignal, this,
            &VLChatWindowController::escapePressedSignalSlot);
    layout->addWidget(m_dialogList->widget(), 0);
    layout->addWidget(m_history->widget(), 1);
    m_window->setMinimumSize(630, 400);
    m_window->installEventFilter(this);
}

VLChatWindowController::~VLChatWindowController() {
    logMessage(kModule, this, kLogDebug, "dtor.");
    m_bridge->setWindowController(nullptr);
    if (m_chat)
        m_chat->setDelegate(nullptr);
    m_chat = nullptr;
    m_window->removeEventFilter(this);
    delete m_window;
    m_window = nullptr;
    m_pendingMachineUID = nullptr;
    // The panes' models still detach from the bridge when the panes go, after this body.
}

bool VLChatWindowController::isWindowActive() const { return m_window && m_window->isActiveWindow(); }

void VLChatWindowController::showChatWindow() {
    if (m_window->isHidden()) {
        m_dialogList->widget()->setFocus(Qt::OtherFocusReason);
        m_window->show();
    }
    if (m_window->isMinimized())
        m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}

void VLChatWindowController::chatWithComputer(KString* machineUID) {
    VLChatDialog* dialog = machineUID && m_chat ? m_chat->dialogWithMachineUID(machineUID) : nullptr;
    if (dialog) {
        KSmartPtr<KString> uid = dialog->chatUID();
        logMessage(kModule, this, kLogDebug, "selecting dialog [%K].", uid.get());
        m_dialogList->selectDialog(dialog, true);
        return;
    }
    logMessage(kModule, this, kLogDebug, "no dialog for machineUID, make pending.");
    m_pendingMachineUID = machineUID;
}

void VLChatWindowController::chatDidUpdate(VLChat*) {
    const bool offline = !m_chat || m_chat->isOffline();
    m_dialogList->setFilterEnabled(!offline);
    m_history->setOffline(offline);
    m_dialogList->reloadDialogs();
    if (m_pendingMachineUID) {
        logMessage(kModule, this, kLogDebug, "have pending machineUID [%K], checking.", m_pendingMachineUID.get());
        VLChatDialog* dialog = m_chat ? m_chat->dialogWithMachineUID(m_pendingMachineUID) : nullptr;
        if (dialog) {
            KSmartPtr<KString> uid = dialog->chatUID();
            logMessage(kModule, this, kLogDebug, "selecting dialog [%K].", uid.get());
            m_dialogList->selectDialog(dialog, true);
            m_pendingMachineUID = nullptr;
        }
    } else if (m_wasOnline && m_chat) {
        if (VLChatDialog* dialog = m_chat->firstDialogWithUnreadMessages())
            announceDialog(dialog);
    }
    m_wasOnline = !offline;
}

void VLChatWindowController::chatDidReceiveMessage(VLChatDialog* dialog, KDictionary*) { announceDialog(dialog); }

void VLChatWindowController::announceDialog(VLChatDialog* dialog) {
    if (!m_autoShowing || !dialog)
        return;
    KSmartPtr<VLChatDialog> keep(dialog);
    if (m_window->isHidden()) {
        showChatWindow();
        m_dialogList->selectDialog(dialog, true);
    } else if (!isWindowActive()) {
        requestAttention(true);
    }
}

void VLChatWindowController::requestAttention(bool attention) {
    if (attention)
        QApplication::alert(m_window, 0);
}

void VLChatWindowController::selectedDialogChangedSlot(const QString& dialogUid) {
    VLChatDialog* dialog = dialogUid.isEmpty() ? nullptr : m_dialogList->dialogForUid(dialogUid);
    if (dialog && m_chat) {
        KSmartPtr<VLChatDialog> keep(dialog);
        m_chat->selectDialogWithUID(kStringFromQString(dialogUid));
        if (isWindowActive()) {
            dialog->setAutoRead(true);
            dialog->markRead();
        }
        m_history->setDialog(dialog);
        return;
    }
    if (m_chat)
        m_chat->clearSelectedDialog();
    m_history->setDialog(nullptr);
}

void VLChatWindowController::escapePressedSignalSlot() { m_dialogList->selectDialog(nullptr, false); }

bool VLChatWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window || !m_chat)
        return QObject::eventFilter(watched, event);
    KSmartPtr<VLChatDialog> selected = m_chat->selectedDialog();
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (selected) {
            selected->setAutoRead(true);
            selected->markRead();
        }
        break;
    case QEvent::WindowDeactivate:
        if (selected)
            selected->setAutoRead(false);
        break;
    case QEvent::WindowStateChange: {
        const bool minimized = m_window->isMinimized();
        if (selected) {
            selected->setAutoRead(!minimized);
            if (!minimized)
                selected->markRead();
        }
        break;
    }
    case QEvent::Close:
        m_dialogList->selectDialog(nullptr, true);
        if (KSmartPtr<VLChatDialog> still = m_chat->selectedDialog()) {
            still->setAutoRead(false);
            m_chat->clearSelectedDialog();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

#include "chat/VLChatSelectorBridge.h"

#include "chat/VLDialogListModel.h"
#include "core/KSelector.h"

#include <algorithm>
#include <vector>

namespace {

// Drops every selector aimed at the target, keeping the others in their order.
template <class Observers>
void removeTarget(Observers& observers, const KObject* target) {
    observers.erase(std::remove_if(observers.begin(), observers.end(),
                                   [target](const auto& selector) { return selector->targetIsEqual(target); }),
                    observers.end());
}

// A selector that posts to the main thread (no run loop given) and never waits.
template <class Method>
auto posting(VLChatSelectorBridge* bridge, Method method) {
    return kThreadSelector(bridge, method, nullptr);
}

}  // namespace

VLChatSelectorBridge::VLChatSelectorBridge() : VLChatSelectorBridge(VLChat::sharedChat().get()) {}

VLChatSelectorBridge::VLChatSelectorBridge(VLChat* chat) : m_chat(chat) { observeChat(); }

void VLChatSelectorBridge::observeChat() {
    if (!m_chat)
        return;
    m_chat->messageObservers.emplace_back(posting(this, &VLChatSelectorBridge::forwardMessage));
    m_chat->updateObservers.emplace_back(posting(this, &VLChatSelectorBridge::forwardChatUpdate));
}

VLChatSelectorBridge::~VLChatSelectorBridge() {
    stopObservingDialogs();
    m_dialogs = nullptr;
    stopObservingCurrentDialog();
    m_currentDialog = nullptr;
    if (m_chat) {
        removeTarget(m_chat->messageObservers, this);
        removeTarget(m_chat->updateObservers, this);
    }
    m_chat = nullptr;
}

template <typename Visit>
void VLChatSelectorBridge::forEachDialog(const Visit& visit) {
    if (!m_dialogs)
        return;
    for (uint64_t i = 0; i < m_dialogs->count(); ++i)
        if (VLChatDialog* dialog = kQueryClass<VLChatDialog>(m_dialogs->objectPointerAtIndex(i)))
            visit(dialog);
}

void VLChatSelectorBridge::stopObservingDialogs() {
    forEachDialog([this](VLChatDialog* dialog) {
        removeTarget(dialog->changeObservers, this);
        removeTarget(dialog->typingObservers, this);
        removeTarget(dialog->unreadObservers, this);
    });
}

void VLChatSelectorBridge::setDialogs(KArray* dialogs) {
    stopObservingDialogs();
    m_dialogs = dialogs;
    forEachDialog([this](VLChatDialog* dialog) {
        dialog->changeObservers.emplace_back(posting(this, &VLChatSelectorBridge::forwardDialogChange));
        dialog->typingObservers.emplace_back(posting(this, &VLChatSelectorBridge::forwardTyping));
        dialog->unreadObservers.emplace_back(posting(this, &VLChatSelectorBridge::forwardUnreadCount));
    });
}

void VLChatSelectorBridge::stopObservingCurrentDialog() {
    if (!m_currentDialog)
        return;
    removeTarget(m_currentDialog->insertObservers, this);
    removeTarget(m_currentDialog->statusObservers, this);
}

void VLChatSelectorBridge::setCurrentDialog(VLChatDialog* dialog) {
    stopObservingCurrentDialog();
    m_currentDialog = dialog;
    if (!m_currentDialog)
        return;
    m_currentDialog->insertObservers.emplace_back(posting(this, &VLChatSelectorBridge::forwardRowsInserted));
    m_currentDialog->statusObservers.emplace_back(posting(this, &VLChatSelectorBridge::forwardRowsUpdated));
}

void VLChatSelectorBridge::forwardChatUpdate(VLChat* chat) {
    if (m_windowController)
        m_windowController->chatDidUpdate(chat);
}

void VLChatSelectorBridge::forwardMessage(VLChatDialog* dialog, KDictionary* description) {
    if (m_windowController)
        m_windowController->chatDidReceiveMessage(dialog, description);
}

void VLChatSelectorBridge::forwardDialogChange(VLChatDialog* dialog) {
    if (m_dialogListModel)
        m_dialogListModel->refreshDialog(dialog);
    if (m_historyListModel && dialog && dialog == m_currentDialog.get())
        m_historyListModel->updateTitleSubtitle(dialog);
}

void VLChatSelectorBridge::forwardTyping(VLChatDialog* dialog, bool typing) {
    if (m_dialogListModel)
        m_dialogListModel->refreshDialog(dialog);
    if (m_historyListModel && dialog && dialog == m_currentDialog.get())
        m_historyListModel->setTyping(dialog, typing);
}

void VLChatSelectorBridge::forwardUnreadCount(VLChatDialog* dialog, uint64_t) {
    if (m_dialogListModel)
        m_dialogListModel->refreshDialog(dialog);
}

void VLChatSelectorBridge::forwardRowsInserted(VLChatDialog* dialog, KIndexSet* positions) {
    if (m_historyListModel)
        m_historyListModel->dialogDidInsertRows(dialog, positions);
}

void VLChatSelectorBridge::forwardRowsUpdated(VLChatDialog* dialog, KIndexSet* positions, KDictionary* renames) {
    if (m_historyListModel)
        m_historyListModel->dialogDidUpdateRows(dialog, positions, renames);
}

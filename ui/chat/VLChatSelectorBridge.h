// Carries the chat model's and the dialogs' notifications to the chat window's Qt objects. The
// model calls its observers inside its own operations; the bridge's selectors only post each
// notification to the main thread, and on a later turn of the run loop the bridge hands it to
// whichever receiver is attached then. A receiver that has detached gets nothing.
//
// Main thread only, no locks.
#pragma once

#include "chat/VLChat.h"
#include "chat/VLChatDialog.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KIndexSet.h"
#include "core/KObject.h"

#include <cstdint>

class VLDialogListModel;

// What the chat window controller takes from the bridge.
class VLChatWindowEvents {
public:
    virtual ~VLChatWindowEvents() = default;
    virtual void chatDidUpdate(VLChat* chat) = 0;
    virtual void chatDidReceiveMessage(VLChatDialog* dialog, KDictionary* description) = 0;
};

// What the history list takes from the bridge, for the dialog it shows.
class VLChatHistoryEvents {
public:
    virtual ~VLChatHistoryEvents() = default;
    virtual void updateTitleSubtitle(VLChatDialog* dialog) = 0;
    virtual void setTyping(VLChatDialog* dialog, bool typing) = 0;
    virtual void dialogDidInsertRows(VLChatDialog* dialog, KIndexSet* positions) = 0;
    virtual void dialogDidUpdateRows(VLChatDialog* dialog, KIndexSet* positions, KDictionary* renames) = 0;
};

K_CLASS_STATICS(VLChatSelectorBridge);

class VLChatSelectorBridge : public KInherits<KObject, VLChatSelectorBridge_statics::typeNameVal> {
public:
    // Observes the shared chat model (VLChat::sharedChat).
    VLChatSelectorBridge();
    // Observes the given model; for a model that is not the shared one.
    explicit VLChatSelectorBridge(VLChat* chat);
    ~VLChatSelectorBridge() override;
    VLChatSelectorBridge(const VLChatSelectorBridge&) = delete;
    VLChatSelectorBridge& operator=(const VLChatSelectorBridge&) = delete;

    KSmartPtr<VLChat> chat() { return m_chat; }

    // Receivers are not retained; each clears itself (null) before it goes away.
    void setWindowController(VLChatWindowEvents* controller) { m_windowController = controller; }
    void setDialogListModel(VLDialogListModel* model) { m_dialogListModel = model; }
    void setHistoryListModel(VLChatHistoryEvents* model) { m_historyListModel = model; }

    // The dialogs of the dialog list: their change, typing and unread notices are observed.
    void setDialogs(KArray* dialogs);
    // The dialog of the history pane: its inserted and updated rows are observed.
    void setCurrentDialog(VLChatDialog* dialog);
    KSmartPtr<VLChatDialog> currentDialog() { return m_currentDialog; }

    // Called on the main thread by the posted notifications.
    void forwardChatUpdate(VLChat* chat);
    void forwardMessage(VLChatDialog* dialog, KDictionary* description);
    void forwardDialogChange(VLChatDialog* dialog);
    void forwardTyping(VLChatDialog* dialog, bool typing);
    void forwardUnreadCount(VLChatDialog* dialog, uint64_t count);
    void forwardRowsInserted(VLChatDialog* dialog, KIndexSet* positions);
    void forwardRowsUpdated(VLChatDialog* dialog, KIndexSet* positions, KDictionary* renames);

private:
    void observeChat();
    // visit(dialog) for each chat dialog of m_dialogs.
    template <typename Visit>
    void forEachDialog(const Visit& visit);
    void stopObservingDialogs();
    void stopObservingCurrentDialog();

    KSmartPtr<VLChat> m_chat;
    VLChatWindowEvents* m_windowController = nullptr;
    VLDialogListModel* m_dialogListModel = nullptr;
    KSmartPtr<KArray> m_dialogs;
    VLChatHistoryEvents* m_historyListModel = nullptr;
    KSmartPtr<VLChatDialog> m_currentDialog;
};

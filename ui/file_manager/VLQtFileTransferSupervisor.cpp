#include "file_manager/VLQtFileTransferSupervisor.h"

#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KSelector.h"
#include "file_manager/VLFileTransferWindow.h"
#include "shell/VLPlatformHelper.h"
#include "system/KNotification.h"
#include "system/KNotificationCenter.h"

VLQtFileTransferSupervisor::VLQtFileTransferSupervisor() = default;

void VLQtFileTransferSupervisor::start() {
    KNotificationCenter::defaultCenter()->addObserver(
        kSelector(this, &VLQtFileTransferSupervisor::sessionStateChanged).get(),
        KString::constantString(sessionStateNotification).get(), nullptr);
    m_lastItemCount = static_cast<int32_t>(itemCount());
    if (!m_window)
        m_window = new VLQtFTWindow(this, nullptr);
}

void VLQtFileTransferSupervisor::sessionStateChanged(KNotification* notification) {
    if (!notification)
        return;
    auto* manager = kQueryClass<KNumber>(notification->object());
    const int64_t managerID = manager ? manager->longLongValue() : 0;
    const bool isNew = addOrUpdateSession(notification->userInfo(), managerID);
    if (!m_window)
        return;
    if (isNew) {
        m_window->show();
        m_window->activateWindow();
    }
    const auto count = static_cast<int32_t>(itemCount());
    m_window->updateContents(count != m_lastItemCount);
    m_lastItemCount = count;
}

void VLQtFileTransferSupervisor::revealItemAtIndex(int32_t index) {
    m_lastRevealSucceeded = false;
    if (!isValidIndex(index))
        return;
    KSmartPtr<KString> path = revealPathAtIndex(index);
    if (!path)
        return;
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    if (!helper)
        return;
    KSmartPtr<KString> folder = path->stringByDeletingLastPathComponent();
    m_lastRevealSucceeded = helper->revealInFileManager(path.get(), folder.get()) >= 0;
}

bool VLQtFileTransferSupervisor::revealItem(int32_t index) {
    revealItemAtIndex(index);
    return m_lastRevealSucceeded;
}

void VLQtFileTransferSupervisor::clearFinishedSessions() {
    VLFileTransferSupervisor::clearFinishedSessions();
    m_lastItemCount = 0;
}

void VLQtFileTransferSupervisor::showWindow() {
    if (!m_window)
        return;
    if (!m_window->isVisible())
        m_window->show();
    m_window->activateWindow();
}

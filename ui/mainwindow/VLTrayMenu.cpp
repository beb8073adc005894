#include "mainwindow/VLTrayMenu.h"

#include "application/KAppSettings.h"
#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "serverlist/VLServerList.h"
#include "shell/VLActionIdentifiers.h"
#include "shell/VLActionsController.h"
#include "shell/VLPlatformHelper.h"
#include "system/KLocalize.h"
#include "widgets/VLTheme.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>

static void initialiseMainWindowResources() { Q_INIT_RESOURCE(mainwindow_ctrl); }

namespace {

// The text of a string that may be null (qStringFromKString takes none).
QString textOf(KString* string) { return string ? qStringFromKString(string) : QString(); }

const char* const kModule = "TrayMenu";
const char* const kQtModule = "TrayMenuWin";
const char* const kComment = "[qt] Tray Menu - menu item";

bool iconShown() {
    return KAppSettings::boolForKey(KAppSettings::defaultSettings().get(),
                                    KString::constantString("isShowingIconInMenubar").get());
}

KSmartPtr<VLConnectionDispatcher> dispatcher() {
    KSmartPtr<VLDispatcher> shared = VLDispatcher::sharedDispatcher();
    return kQueryClass<VLConnectionDispatcher>(shared.get());
}

}  // namespace

// ---- The framework half

VLTrayMenuController::VLTrayMenuController() : m_qtController(nullptr) {
    logMessage(kModule, this, kLogDebug, "constructor.");
    m_qtController = new VLQtTrayMenuController(nullptr);
    m_qtController->setVisible(iconShown());
}

VLTrayMenuController::~VLTrayMenuController() {
    logMessage(kModule, this, kLogDebug, "destructor.");
    delete m_qtController;
}

KSmartPtr<VLTrayMenuController> VLTrayMenuController::sharedController() {
    KSmartPtr<KObject> object =
        KClassFactory::shared()->sharedInstance(true, VLTrayMenuController_statics::typeNameVal);
    return kQueryClass<VLTrayMenuController>(object.get());
}

void VLTrayMenuController::setVisible(bool visible) { m_qtController->setVisible(visible); }

void VLTrayMenuController::fillConnectMenu(QMenu* menu) { m_qtController->fillConnectMenu(menu); }

// ---- The Qt half

VLQtTrayMenuController::VLQtTrayMenuController(QObject* parent) : QObject(parent) {
    logMessage(kQtModule, this, kLogDebug, "ctor.");
    initialiseMainWindowResources();
    // No parent: the application's end deletes the icon later.
    m_trayIcon = new QSystemTrayIcon(iconNamed(QStringLiteral("tray_icon"), QStringLiteral(":/"), false));
    m_trayIcon->setObjectName(QStringLiteral("trayIcon"));
    connect(m_trayIcon.data(), &QSystemTrayIcon::activated, this, &VLQtTrayMenuController::trayIconActivatedSlot);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &VLQtTrayMenuController::appAboutToQuit);
    connect(qApp, &QCoreApplication::aboutToQuit, m_trayIcon.data(), &QObject::deleteLater);

    m_menu = new QMenu();
    m_menu->setObjectName(QStringLiteral("trayMenu"));
    m_connectMenu = m_menu->addMenu(klocalizeQString("Connect", kComment));
    m_connectMenu->setObjectName(QStringLiteral("trayConnectMenu"));
    connect(m_connectMenu.data(), &QMenu::aboutToShow, this, &VLQtTrayMenuController::connectMenuIsAboutToShow);
    m_menu->addAction(klocalizeQString("Preferences", kComment), this, &VLQtTrayMenuController::showAppSettings);
    m_menu->addAction(klocalizeQString("Show computer list", kComment), this, &VLQtTrayMenuController::showServerList);
    m_menu->addSeparator();
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    const QString product = helper ? textOf(helper->productName().get()) : QString();
    m_quitAction = m_menu->addAction(klocalizeQString("Quit %1", kComment).arg(product), this,
                                     &VLQtTrayMenuController::terminateApp);
    m_trayIcon->setContextMenu(m_menu);
    setVisible(iconShown());
}

VLQtTrayMenuController::~VLQtTrayMenuController() {
    delete m_menu.data();
    delete m_trayIcon.data();
}

void VLQtTrayMenuController::setVisible(bool visible) {
    if (m_trayIcon)
        m_trayIcon->setVisible(visible);
}

void VLQtTrayMenuController::showAppSettings() {
    logAction(kQtModule, this, "show app settings.");
    if (KSmartPtr<VLActionsController> actions = VLActionsController::sharedController())
        actions->performAction(VLActionPreferences);
}

void VLQtTrayMenuController::showServerList() {
    logAction(kQtModule, this, "show server list.");
    if (KSmartPtr<VLActionsController> actions = VLActionsController::sharedController())
        actions->performAction(VLActionShowServerList);
}

void VLQtTrayMenuController::terminateApp() {
    logAction(kQtModule, this, "terminate app.");
    if (KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper())
        helper->quitApplication(true);
}

void VLQtTrayMenuController::clearConnectionHistory() {
    if (KSmartPtr<VLDispatcher> dispatcher = VLDispatcher::sharedDispatcher())
        dispatcher->clearConnectionHistory();
}

void VLQtTrayMenuController::connectToServer() {
    logAction(kQtModule, this, "connect to server.");
    QObject* item = sender();
    if (!item)
        return;
    KSmartPtr<KString> uid = kStringFromQString(item->property("RFBServerUID").toString());
    if (KSmartPtr<VLConnectionDispatcher> shared = dispatcher())
        shared->connectToServerWithUID(uid.get());
}

void VLQtTrayMenuController::trayIconActivatedSlot(QSystemTrayIcon::ActivationReason reason) {
    (void)reason;
    if (!m_menu)
        return;
    m_menu->popup(QCursor::pos());
    m_menu->activateWindow();
}

void VLQtTrayMenuController::appAboutToQuit() {
    logMessage(kQtModule, this, kLogDebug, "app is about to quit.");
    if (m_trayIcon)
        m_trayIcon->hide();
    if (m_menu)
        m_menu->deleteLater();
    m_menu = nullptr;
    m_connectMenu = nullptr;
}

void VLQtTrayMenuController::connectMenuIsAboutToShow() { fillConnectMenu(m_connectMenu); }

void VLQtTrayMenuController::fillConnectMenu(QMenu* menu) {
    if (!menu)
        return;
    for (QAction* action : menu->actions()) {
        menu->removeAction(action);
        delete action;
    }
    KSmartPtr<VLConnectionDispatcher> shared = dispatcher();
    KSmartPtr<KArray> choices = shared ? shared->connectionChoicesMenu() : nullptr;
    KSmartPtr<KString> nameKey = KString::constantString("name");
    KSmartPtr<KString> separator = KString::constantString("%%__SEPARATOR__%%");
    for (uint64_t i = 0; choices && i < choices->count(); ++i) {
        KDictionary* choice = kQueryClass<KDictionary>(choices->objectPointerAtIndex(i));
        if (!choice)
            continue;
        KString* name = kQueryClass<KString>(choice->objectForKey(nameKey.get()).get());
        if (name && name->isEqual(separator.get()))
            continue;
        QAction* item = menu->addAction(textOf(name));
        KString* uid = kQueryClass<KString>(choice->objectForKey(KString::constantString("serverUID").get()).get());
        item->setProperty("RFBServerUID", textOf(uid));
        if (choice->boolForKey(KString::constantString("isLive").get()))
            item->setIcon(iconNamed(QStringLiteral("green_dot"), QStringLiteral(":images/"), false));
        connect(item, &QAction::triggered, this, &VLQtTrayMenuController::connectToServer);
    }
    if (menu->actions().isEmpty()) {
        menu->addAction(klocalizeQString("There is no history.", kComment))->setEnabled(false);
    } else {
        menu->addSeparator();
        menu->addAction(klocalizeQString("Clear history", kComment), this,
                        &VLQtTrayMenuController::clearConnectionHistory);
    }
}

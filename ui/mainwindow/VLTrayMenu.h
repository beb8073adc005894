// The program's icon in the desktop's system tray, with its menu: Connect (the recent
// connections), Preferences, Show computer list and Quit. VLTrayMenuController is the class
// factory's singleton ("VLTrayMenuController"), brought up with the main window; it owns the Qt
// half, VLQtTrayMenuController, which owns the icon and the menus. Main thread only.
#pragma once

#include "core/KObject.h"
#include "preferences/MVLTrayIcon.h"

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

class QAction;
class QMenu;
class VLQtTrayMenuController;

K_CLASS_STATICS(VLTrayMenuController);

class VLTrayMenuController
    : public KInheritsImplements1<KObject, MVLTrayIcon, VLTrayMenuController_statics::typeNameVal> {
public:
    VLTrayMenuController();
    ~VLTrayMenuController() override;

    // The class factory's shared instance, created on first request, or null.
    static KSmartPtr<VLTrayMenuController> sharedController();

    void setVisible(bool visible) override;
    // Rebuilds the menu with the recent connections, as the tray's Connect submenu; null is left
    // alone.
    void fillConnectMenu(QMenu* menu);
    VLQtTrayMenuController* qtController() const { return m_qtController; }

private:
    VLQtTrayMenuController* m_qtController;
};

class VLQtTrayMenuController : public QObject {
    Q_OBJECT

public:
    explicit VLQtTrayMenuController(QObject* parent = nullptr);
    ~VLQtTrayMenuController() override;

    void setVisible(bool visible);
    void fillConnectMenu(QMenu* menu);
    QSystemTrayIcon* trayIcon() const { return m_trayIcon; }
    QMenu* menu() const { return m_menu; }
    QMenu* connectMenu() const { return m_connectMenu; }
    QAction* quitAction() const { return m_quitAction; }

public Q_SLOTS:
    void connectMenuIsAboutToShow();
    void connectToServer();
    void clearConnectionHistory();
    void showAppSettings();
    void showServerList();
    void terminateApp();
    void trayIconActivatedSlot(QSystemTrayIcon::ActivationReason reason);
    void appAboutToQuit();

private:
    QPointer<QSystemTrayIcon> m_trayIcon;
    QPointer<QMenu> m_menu;
    QPointer<QMenu> m_connectMenu;
    QAction* m_quitAction = nullptr;
};

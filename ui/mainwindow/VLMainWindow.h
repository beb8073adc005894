// The program's main window, "<program name> - Computer list": the menu bar and a splitter with the
// sidebar on the left and the server page on the right. It keeps the view-level state of the
// computer list (view mode, sort, columns, the sidebar panel) in line with the application
// settings, and writes its geometry at shut-down. Made once by the main-window controller, on the
// Qt main thread, which is the only thread that touches it.
#pragma once

#include "core/KArray.h"
#include "core/KObject.h"
#include "core/KString.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QSize>

class QAction;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QEvent;
class QActionGroup;
class QMenu;
class QWidget;
class VLMainWindowController;
class VLServerList;
class VLServerListView;
class VLServerViewController;
class VLSidebarViewController;
class VLSplitter;
class VLNetScanner;
class VLNetScannerView;
class VLWindowMenuItem;
class VLCloudPageWebViewWindow;
class VLChatCloudDelegate;
class VLChatWindowController;

class VLMainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int kMinimumPanelWidth = 150;
    static constexpr int kMinimumHeight = 300;

    VLMainWindow(VLServerListView* serverListView, int width, int height, int scannerPanelWidth,
                 QWidget* parent = nullptr);
    ~VLMainWindow() override;

    // The main-window controller that made the window and owns it (not retained); the window and
    // its server page ask it for the commands they hand on. Without one they ask the shared
    // controller of the class factory.
    void setController(VLMainWindowController* controller);

    // Shows, raises and activates the window; the first time maximized when it was at quit.
    void activateMainWindow();
    // Writes the window's size, maximized state and panel width to the settings.
    void destroy();
    // Check marks, visibility and the sidebar panel from the settings; unless forced, only what
    // changed since the last call.
    void applyAppSettings(bool force);
    void connectionStateChanged(KString* serverUID);
    // Ends the live connections of the selected computers (the Actions menu's "Disconnect").
    void disconnectSelectedSlot();
    // The sidebar's selection; the server page's rows.
    void selectScannerWithUID(KString* scannerUID);
    void selectServerWithUID(KString* serverUID);
    // The sidebar's item or group of that scanner.
    void selectScanner(VLNetScanner* scanner);
    // The UIDs of the selected computers (an empty array when none is selected).
    KSmartPtr<KArray> selectedServerUIDs();
    void showCloudLoginPage();
    void cloudTokensReceived();
    // The cloud connection or login state changed: the Account menu follows it.
    void cloudConnectionStateChanged();
    // The storage changed: "Import legacy storage" is enabled while the local storage holds
    // anything the account's storage could take.
    void cloudStatusChanged();

    // The Window menu's list.
    bool addWindowMenuEntry(VLWindowMenuItem* item);
    void removeWindowMenuEntry(VLWindowMenuItem* item);
    // A session's viewer or the multi-viewer stands for its window; other objects are ignored.
    void viewerWindowOpened(KObject* window);
    void viewerWindowClosed(KObject* window);
    // The cloud's page of an action for one machine, in a hub window the Window menu lists.
    void startHubAction(KString* machineUID, KString* action);
    int windowMenuEntryCount() const { return m_windowActions.size(); }
    // The chat window's controller; null when cloud features are off or there is no cloud scanner.
    VLChatWindowController* chatWindowController() const { return m_chatWindow; }

    // The menu item of that object name ("newVNC", "quit", "sortByName" ...), or null.
    QAction* actionNamed(const QString& name) const;
    QMenu* recentConnectionsMenu() const { return m_recentMenu; }
    QMenu* windowMenu() const { return m_windowMenu; }
    VLSplitter* splitter() const { return m_splitter; }
    int scannerPanelWidth() const { return m_scannerPanelWidth; }
    VLSidebarViewController* sidebar() const { return m_sidebar; }
    VLServerViewController* serverPage() const { return m_serverPage; }
    KString* currentScannerUID() const { return m_currentScannerUID; }
    void setCurrentScannerUID(KString* uid);

public Q_SLOTS:
    void newCategorySlot();
    void renameCurrentScannerSlot();
    void selectAllSlot();
    void closeSlot();
    void exitSlot();
    void helpSlot();
    void focusOnSearchFieldSlot();
    void showChatAction();
    // Opens the chat window on the dialog with the cloud computer of that machine UID.
    void startChatWithServer(KString* machineUID);
    void toggleScannerPanelViewMode(bool state);
    // Sorts by the key of index (0 name to 4 protocols) through its menu action, then selects the
    // stored computers again; does nothing while the settings are being applied.
    void sortTypeChanged(int index);
    void splitterMovedSlot(int pos, int index);
    void splitterMoveStoppedSlot();
    void switchToScannerSlot(KString* scannerUID);
    void scannerRemoveButtonPressedSlot(VLNetScanner* scanner);
    void serversDroppedSlot(const QList<QString>& servers, const QString& fromCategoryUID,
                            const QString& toCategoryUID);
    void serverListSelectionChangedSlot();
    // Adds the group to each computer's groups (a cloud computer's groups included).
    void moveServers(KArray* serverUIDs, KString* toCategoryUID);
    void serverListUpdatedStoredScannerList();
    void serverListUpdatedScannerView(VLNetScannerView* section);
    void windowMenuAboutToShowSlot();
    void bringAllToFrontSlot();
    void actionWebViewCreatedSlot(VLCloudPageWebViewWindow* window);
    void actionWebViewClosedSlot();
    void bringViewerToFrontSlot();
    void connectMenuIsAboutToShow();
    // Rebuilds the Actions menu from the selection's actions; an item performs its action.
    void updateActionMenu();
    void actionMenuAction();
    void qapplicationFocusChangedSlot(QWidget* old, QWidget* now);
    void lineEditSelectionChangedSlot();

protected:
    bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setUp();
    void createActions();
    void createMenus();
    void createWindowMenu();
    void updateAccountMenu();
    void buildLayout();
    QAction* addAction(const char* name, const QString& text, int actionID);
    QAction* addSlotAction(const char* name, const QString& text, void (VLMainWindow::*slot)());

    void createChatWindow();
    // "Rename group..." is enabled exactly while the sidebar's selection is an editable group.
    void updateRenameGroupAction();
    // A window larger than the work area of its screen is fitted into it, down to its minimum size.
    void fitIntoWorkArea();

    VLMainWindowController* m_controller = nullptr;
    KSmartPtr<VLChatCloudDelegate> m_chatDelegate;
    VLChatWindowController* m_chatWindow = nullptr;
    KSmartPtr<VLServerListView> m_serverListView;
    KSmartPtr<VLServerList> m_serverList;
    int m_width;
    int m_height;
    int m_scannerPanelWidth;
    bool m_wasMaximized;
    bool m_firstActivation = true;
    bool m_applyingSettings = false;
    bool m_restoringSelection = true;
    bool m_typeAheadAllowed = false;
    // The stored size a window too large for its screen was fitted from, and the size it got:
    // while the window keeps the fitted size, the stored one is what is written back.
    QSize m_sizeBeforeFit;
    QSize m_fittedSize;
    bool m_cloud;
    KSmartPtr<KString> m_currentScannerUID;
    bool m_settingsApplied = false;
    int m_appliedSortType = 0;
    int m_appliedListMode = 1;
    bool m_appliedScannerPanelShown = false;
    bool m_appliedUsernameColumn = false;
    bool m_appliedOSColumn = false;
    bool m_appliedProtocolsColumn = false;
    bool m_appliedTrayIcon = false;

    VLSplitter* m_splitter = nullptr;
    VLSidebarViewController* m_sidebar = nullptr;
    VLServerViewController* m_serverPage = nullptr;

    QMenu* m_recentMenu = nullptr;
    QMenu* m_actionsMenu = nullptr;
    QMenu* m_windowMenu = nullptr;
    QAction* m_windowListSeparator = nullptr;
    QActionGroup* m_modeGroup = nullptr;
    QActionGroup* m_sortGroup = nullptr;
    QActionGroup* m_panelGroup = nullptr;
    QList<QAction*> m_windowActions;
    QList<VLWindowMenuItem*> m_windowItems;
};

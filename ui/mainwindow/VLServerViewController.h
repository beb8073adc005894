// The server page, the right side of the main window: the computer list of the selected group or
// scanner beside the action pane (the filter field over the selection's actions). A double click
// or Enter performs the selection's first action; Delete asks to remove the selected computers.
// Main thread only.
#pragma once

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KObject.h"
#include "core/KString.h"
#include "mainwindow/VLCloudPageWebViewWindow.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QLineEdit;
class QModelIndex;
class QSplitter;
class VLInfoPageCloud;
class VLInfoPageQC;
class VLInfoPageScanner;
class QTimer;
class QWidget;
class VLActionPaneController;
class VLServerListModel;
class VLServerListTableView;
class VLServerListView;
class VLNetScanner;
class VLMainWindowController;
class VLServerList;
class VLServerViewController;
class VLStackedWidgetWithResizeSignal;

K_CLASS_STATICS(VLServerListViewControllerCallbackListener);

// Hears of changed contents of the server list's scanners for the page, while the page lives.
class VLServerListViewControllerCallbackListener
    : public KInherits<KObject, VLServerListViewControllerCallbackListener_statics::typeNameVal> {
public:
    explicit VLServerListViewControllerCallbackListener(VLServerViewController* page) : m_page(page) {}
    void scannerServersChanged(VLServerList* serverList, VLNetScanner* scanner);
    void clearPage() { m_page = nullptr; }

private:
    VLServerViewController* m_page;
};

class VLServerViewController : public QObject {
    Q_OBJECT

public:
    VLServerViewController(VLServerListView* serverListView, QObject* parent);
    ~VLServerViewController() override;

    // The page's widget, which the main window embeds.
    QWidget* baseWidget() const { return m_baseWidget; }
    VLServerListTableView* tableView() const { return m_table; }
    VLServerListModel* model() const { return m_model; }
    QLineEdit* searchField() const;
    VLActionPaneController* actionPane() const { return m_actionPane; }
    // The page shown in place of the list: the list itself, the Zezor Evizov page, the cloud page
    // (made the first time the cloud is chosen) or the page that explains an empty list.
    QWidget* currentPage() const;
    VLInfoPageScanner* scannerPage() const { return m_scannerPage; }
    VLInfoPageCloud* cloudPage() const { return m_cloudPage; }
    VLInfoPageQC* quickConnectPage() const { return m_qcPage; }
    // Whether choosing the cloud makes the cloud page and its web engine (on by default; tests
    // run where the engine cannot, such as under the thread checker, turn it off).
    static void setCloudPageAllowed(bool allowed);
    // Reloads the cloud page, when it exists (only while it is shown when asked so).
    void reloadCloudPage(bool onlyIfShown);

    // Shows the computers of the scanner with that UID (none for the cloud and Zezor Evizov items).
    void setScannerUID(KString* scannerUID);
    // The scanner the page shows, or null (none chosen yet, or the cloud or Zezor Evizov item).
    KSmartPtr<VLNetScanner> currentScanner() const;
    void scannerViewUpdated(KString* scannerUID);
    void updateServer(KString* serverUID);
    KSmartPtr<KMutableArray> selectedServerUIDs() const;
    // The selection's action-pane data (its actions, header and empty message).
    KSmartPtr<KMutableDictionary> actionPaneData() const;
    void selectServers(KArray* serverUIDs);
    void selectAll();
    void focusSearchField();
    void focusTable();
    bool tableHasFocus() const;
    // The optional columns of the table (Username, OS, Protocols), as the View menu sets them.
    void setUsernameColumnVisible(bool visible);
    void setOSColumnVisible(bool visible);
    void setProtocolsColumnVisible(bool visible);
    // Type-ahead: the text of released keys, collected for a second, selects the first computer
    // whose name begins with it (else contains it, else whose address contains it).
    void handleTypedText(const QString& text);
    // Selects that computer alone, brings its row into sight and gives the table the focus.
    void scrollTableToServer(KString* serverUID);
    void setScrollToSelectionOnRestore(bool scroll);
    // The value of the table's vertical scroll bar.
    int tableScrollOffset() const;
    void setTableScrollOffset(int offset);
    void saveTableColumnsState();
    void setViewMode(int mode);
    // The table's header shows the stored sort again (table mode only).
    void restoreSortOrder();
    // The table selects again what the model saved as the selection.
    void restoreSelection();
    // Performs the action at that index of the selection's actions.
    void contextMenuActionSlot(unsigned int index);
    // The selection's first action (a double click, Enter).
    void serverDoubleClickAction();
    void serverEnterAction();
    void removeServersAction();
    // The star of a found computer: shows the stored entry it was matched to.
    void showStoredAction(const QString& uid);
    // The controller that removes computers (not retained; the shared one when none is set).
    void setController(VLMainWindowController* controller) { m_controller = controller; }

    // The cloud's page of an action ("reports/overview", "manage/actions", "manage/launcher") for
    // one machine, in a window of its own; a second request raises the window already open.
    void openHubPage(KString* machineUID, KString* action);
    // The open hub window of that machine and action, or null.
    VLCloudPageWebViewWindow* hubWindow(const QString& machineUID, const QString& action) const;

Q_SIGNALS:
    void selectionChangedSignal();
    // A hub window was made, before it loads and shows.
    void webViewCreated(VLCloudPageWebViewWindow* window);
    // The filter has nothing to filter on this page: the window is asked to show that scanner
    // (All computers) and, when the flag is set, to focus the filter again.
    void scannerSelectionRequested(KString* scannerUID, bool focusSearchField);
    // The live connection of a shown computer is in another state than its row shows.
    void connectionStateChangedSignal(KString* serverUID);

private:
    // The table shows the columns the model's mask names, once a scanner is shown.
    void applyColumnVisibility();
    // Rows (and in the grid, columns) take the sizes their cells ask for now; the list's one column
    // spans the viewport.
    void fitTable();
    void webViewRequestedUrlReload();
    void webViewClosed();
    KSmartPtr<KString> hubPageURL(KString* machineUID, KString* action);
    void searchStringChanged(const QString& text);
    // The typed text selects no more after a second without a key.
    void instantSearchTimerFired();
    void tableSelectionChanged();
    void actionsModelUpdated();
    void updateActionPaneVisibility();
    void checkConnectionStates();
    void updateCurrentPage();
    friend class VLServerListViewControllerCallbackListener;
    // The contents of a scanner changed: the page of the shown one may have to change.
    void scannerServersChanged(VLNetScanner* scanner);

    VLServerListView* m_serverListView;  // the controller's, outlives the page
    QWidget* m_baseWidget;
    QSplitter* m_splitter;
    VLStackedWidgetWithResizeSignal* m_stack;
    VLInfoPageQC* m_qcPage = nullptr;
    VLInfoPageCloud* m_cloudPage = nullptr;
    VLInfoPageScanner* m_scannerPage;
    bool m_cloudPolicy;
    VLActionPaneController* m_actionPane;
    KSmartPtr<VLServerListViewControllerCallbackListener> m_listener;
    // Set while the page writes the filter text itself.
    bool m_searchGuard = false;
    KSmartPtr<KString> m_currentScannerUID;
    VLServerListTableView* m_table;
    VLServerListModel* m_model;
    QTimer* m_connectionStateTimer;
    QTimer* m_typeAheadTimer;
    QString m_typeAheadText;
    VLMainWindowController* m_controller = nullptr;
    // The open hub windows by "machine UID||action"; each deletes itself when closed.
    QHash<QString, QPointer<VLCloudPageWebViewWindow>> m_webViews;
};

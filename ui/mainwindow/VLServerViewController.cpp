#include "mainwindow/VLServerViewController.h"

#include "core/KLog.h"
#include "dispatcher/VLServerAction.h"
#include "entries/VLCommonSettings.h"
#include "entries/VLGlobalPolicy.h"
#include "entries/VLServerInfoConnection.h"
#include "mainwindow/VLActionPaneController.h"
#include "mainwindow/VLInfoPageCloud.h"
#include "mainwindow/VLInfoPageQC.h"
#include "mainwindow/VLInfoPageScanner.h"
#include "mainwindow/VLMainWindowControllerQt.h"
#include "mainwindow/VLServerListDelegateGrid.h"
#include "mainwindow/VLServerListDelegateList.h"
#include "mainwindow/VLServerListModel.h"
#include "mainwindow/VLServerListTableView.h"
#include "mainwindow/VLServerListView.h"
#include "mainwindow/VLThemeValues.h"
#include "serverlist/VLCloudSettings.h"
#include "serverlist/VLNetScannerInet.h"
#include "serverlist/VLServerList.h"
#include "shell/VLDispatcher.h"
#include "system/KLocalize.h"
#include "widgets/VLLineEditWithClearButton.h"
#include "widgets/VLStackedWidgetWithResizeSignal.h"

#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPalette>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace {

const char* const kModule = "ServerViewCtrl";

bool gCloudPageAllowed = true;

// The sidebar's items that are pages, not scanners.
bool isSpecialUID(KString* uid) {
    return uid && (uid->isEqual(KSTR("__sidebar_item_uid_qc__")) || uid->isEqual(KSTR("__sidebar_item_uid_cloud__")));
}

}  // namespace

VLServerViewController::VLServerViewController(VLServerListView* serverListView, QObject* parent)
    : QObject(parent), m_serverListView(serverListView), m_baseWidget(new QWidget()) {
    logMessage(kModule, this, kLogDebug, "ctor.");
    m_baseWidget->setObjectName(QStringLiteral("serverPage"));
    QVBoxLayout* layout = new QVBoxLayout(m_baseWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_actionPane = new VLActionPaneController(this);
    m_splitter = new QSplitter(Qt::Horizontal, m_baseWidget);
    m_splitter->setHandleWidth(1);
    m_splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background-color: #ededed; }"));
    m_cloudPolicy = globalPolicyAllowsCloud();
    // The left column holds the pages; the action pane stands at the right edge.
    QWidget* leftColumn = new QWidget(m_splitter);
    QVBoxLayout* leftLayout = new QVBoxLayout(leftColumn);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    m_stack = new VLStackedWidgetWithResizeSignal(leftColumn);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setStyleSheet(
        QStringLiteral("VLStackedWidgetWithResizeSignal { border: none; background-color: white; }"));
    m_table = new VLServerListTableView(m_stack);
    m_table->setObjectName(QStringLiteral("serverTable"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Both headers start hidden: the table mode shows the horizontal one.
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->hide();
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setFrameShape(QFrame::NoFrame);
    {
        // White rows, every other one in the theme's faint gray.
        QPalette palette = m_table->palette();
        palette.setColor(QPalette::All, QPalette::Base, sharedThemeColor(18));
        palette.setColor(QPalette::All, QPalette::AlternateBase, sharedThemeColor(19));
        m_table->setPalette(palette);
    }
    m_stack->addWidget(m_table);
    if (m_cloudPolicy) {
        m_qcPage = new VLInfoPageQC(m_stack, serverListView ? serverListView->serverList() : nullptr);
        m_stack->addWidget(m_qcPage);
    }
    m_scannerPage = new VLInfoPageScanner(m_stack);
    m_stack->addWidget(m_scannerPage);
    leftLayout->addWidget(m_stack, 1);
    m_splitter->addWidget(leftColumn);
    m_splitter->addWidget(m_actionPane->baseWidget());
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    m_splitter->setCollapsible(0, false);
    m_splitter->setCollapsible(1, false);
    layout->addWidget(m_splitter);
    m_model = new VLServerListModel(serverListView, this);
    m_table->setModel(m_model);
    // The page starts as a list; the window's settings switch it to the chosen mode.
    m_table->setViewMode(VLServerListModel::ListMode, true);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The model starts with the cell and the fonts of the table's mode.
    m_model->setCellSize(m_table->cellSizeForMode());
    m_model->setFonts(m_table->nameFontForMode(), m_table->addressFontForMode());
    // The model shortens names and addresses to the room the delegates leave them beside the
    // thumbnail, the star, the online dot and the protocol names.
    const VLServerListDelegateList* listDelegate = m_table->listDelegate();
    const VLServerListDelegateGrid* gridDelegate = m_table->gridDelegate();
    m_model->setListNameReservedWidths(listDelegate->textReservedWidth(true), listDelegate->textReservedWidth(false));
    m_model->setGridNameReservedWidths(gridDelegate->nameReservedWidth(true), gridDelegate->nameReservedWidth(false));
    m_model->setGridAddressReservedWidths(
        gridDelegate->addressReservedWidth(false, false), gridDelegate->addressReservedWidth(false, true),
        gridDelegate->addressReservedWidth(true, false), gridDelegate->addressReservedWidth(true, true));
    m_model->setProtocolSpacing(VLServerListDelegateGrid::protocolSpacing());
    m_model->setProtocolsGap(VLServerListDelegateGrid::protocolsGap());
    connect(m_actionPane, &VLActionPaneController::searchStringChanged, this,
            &VLServerViewController::searchStringChanged);
    connect(m_actionPane, &VLActionPaneController::actionRequested, this,
            &VLServerViewController::contextMenuActionSlot);
    // The table's own menu: its items perform their actions, its "Select all" selects every row.
    connect(m_table, &VLServerListTableView::contextMenuActionSignal, this,
            &VLServerViewController::contextMenuActionSlot);
    connect(m_table, &VLServerListTableView::selectAllSignal, this, &VLServerViewController::selectAll);
    // The table's keys: a Delete or Backspace let go on it (in a stored group) and an Enter let go
    // on a selection.
    connect(m_table, &VLServerListTableView::removeServersSignal, this, &VLServerViewController::removeServersAction);
    connect(m_table, &VLServerListTableView::serverCellEnterAction, this, &VLServerViewController::serverEnterAction);
    connect(m_model, &VLServerListModel::actionsModelUpdated, this, &VLServerViewController::actionsModelUpdated);
    connect(m_model, &VLServerListModel::serverCellStarAction, this, &VLServerViewController::showStoredAction);
    connect(m_model, &VLServerListModel::serverCellDoubleClickAction, this,
            &VLServerViewController::serverDoubleClickAction);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &VLServerViewController::tableSelectionChanged);
    // The rows follow the connections' states while the page shows: a connection being made,
    // running or failed shows in its row's status within a quarter of a second.
    m_connectionStateTimer = new QTimer(this);
    m_connectionStateTimer->setInterval(250);
    connect(m_connectionStateTimer, &QTimer::timeout, this, &VLServerViewController::checkConnectionStates);
    m_connectionStateTimer->start();
    // The window hands the page the keys typed while the table or the sidebar has the focus.
    m_table->setTypeAheadForwarded(true);
    m_typeAheadTimer = new QTimer(this);
    m_typeAheadTimer->setInterval(1000);
    m_typeAheadTimer->setSingleShot(true);
    connect(m_typeAheadTimer, &QTimer::timeout, this, &VLServerViewController::instantSearchTimerFired);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &VLServerViewController::tableSelectionChanged, Qt::UniqueConnection);
    });
    m_listener = kNew<VLServerListViewControllerCallbackListener>(this);
    if (VLServerList* list = m_serverListView ? m_serverListView->serverList() : nullptr)
        list->scannerServersChangedObservers.add(m_listener.get(),
                                                 &VLServerListViewControllerCallbackListener::scannerServersChanged);
}

void VLServerListViewControllerCallbackListener::scannerServersChanged(VLServerList*, VLNetScanner* scanner) {
    if (m_page)
        m_page->scannerServersChanged(scanner);
}

void VLServerViewController::scannerServersChanged(VLNetScanner* scanner) {
    KSmartPtr<KString> uid = scanner ? scanner->uid() : nullptr;
    if (uid && m_currentScannerUID && uid->isEqual(m_currentScannerUID.get()))
        updateCurrentPage();
}

VLServerViewController::~VLServerViewController() {
    logMessage(kModule, this, kLogDebug, "dtor.");
    m_listener->clearPage();
    if (VLServerList* list = m_serverListView ? m_serverListView->serverList() : nullptr)
        list->scannerServersChangedObservers.remove(m_listener.get());
    m_listener = nullptr;
    const auto windows = m_webViews;
    m_webViews.clear();
    for (const QPointer<VLCloudPageWebViewWindow>& window : windows) {
        if (!window)
            continue;
        // Gone with the page: nobody hears of the close, the main window being on its way out too.
        window->blockSignals(true);
        window->close();
        delete window.data();
    }
    m_table->setModel(nullptr);
    // The pane's widget sits in the splitter: the pane deletes it first.
    delete m_actionPane;
    delete m_baseWidget;
}

void VLServerViewController::setScannerUID(KString* scannerUID) {
    logMessage(kModule, this, kLogDebug, "setting scanner with uid [%K].", scannerUID);
    if (!scannerUID || (m_currentScannerUID && scannerUID->isEqual(m_currentScannerUID.get()))) {
        // The same scanner again: its rows are brought up to date and keep their selection, the
        // one the actions work on.
        if (scannerUID) {
            m_model->updateModel();
            m_table->restoreSelection();
        }
        updateCurrentPage();
        return;
    }
    VLServerList* list = m_serverListView ? m_serverListView->serverList() : nullptr;
    KSmartPtr<VLNetScanner> scanner = list ? list->scannerWithUID(scannerUID) : nullptr;
    m_currentScannerUID = scannerUID;
    m_model->selectScanner(scanner.get());
    // Also without a scanner (a page of the sidebar, a group just removed): the rows of the
    // scanner left behind are not shown under another selection.
    m_model->updateModel();
    fitTable();
    applyColumnVisibility();
    // Computers are dragged onto groups from the stored groups only.
    m_table->setDragEnabled(m_model->isStoredGroup());
    // Another scanner starts without a selection, in the table as in the model.
    if (m_table->selectionModel() && m_model->rowCount() > 0)
        m_table->selectionModel()->setCurrentIndex(m_model->index(0, 0), QItemSelectionModel::NoUpdate);
    m_table->reapplySelection();
    KSmartPtr<VLNetScannerView> section =
        scanner && m_serverListView ? m_serverListView->scannerViewForScanner(scanner.get()) : nullptr;
    if (section) {
        // The filter shows the search string the list view keeps for this scanner.
        KSmartPtr<KString> search = section->searchString();
        m_searchGuard = true;
        m_actionPane->setFilterText(search ? qStringFromKString(search.get()) : QString());
        m_searchGuard = false;
    }
    updateCurrentPage();
}

KSmartPtr<VLNetScanner> VLServerViewController::currentScanner() const {
    VLServerList* list = m_serverListView ? m_serverListView->serverList() : nullptr;
    return list && m_currentScannerUID ? list->scannerWithUID(m_currentScannerUID.get()) : nullptr;
}

void VLServerViewController::fitTable() {
    m_table->resize(m_table->size());
    m_table->resizeRowsToContents();
    if (m_table->viewMode() == VLServerListModel::GridMode)
        m_table->resizeColumnsToContents();
    else if (m_table->viewMode() == VLServerListModel::ListMode)
        m_table->setColumnWidth(0, m_table->viewport()->width());
}

KSmartPtr<KMutableDictionary> VLServerViewController::actionPaneData() const { return m_model->actionPaneData(); }

QLineEdit* VLServerViewController::searchField() const { return m_actionPane->filterField(); }

void VLServerViewController::actionsModelUpdated() {
    KSmartPtr<KMutableDictionary> data = m_model->actionPaneData();
    m_actionPane->setActionData(data.get());
}

void VLServerViewController::updateActionPaneVisibility() {
    // The pages of the cloud and of Zezor Evizov have no computers to act on; a search that
    // finds nothing keeps its filter field reachable.
    KSmartPtr<KString> search = m_serverListView ? m_serverListView->searchString() : nullptr;
    const bool searching = search && search->length() > 0;
    m_actionPane->baseWidget()->setVisible(!isSpecialUID(m_currentScannerUID.get()) &&
                                           (m_stack->currentWidget() == m_table || searching));
}

void VLServerViewController::setCloudPageAllowed(bool allowed) { gCloudPageAllowed = allowed; }

QWidget* VLServerViewController::currentPage() const { return m_stack->currentWidget(); }

void VLServerViewController::reloadCloudPage(bool onlyIfShown) {
    if (!m_cloudPage)
        return;
    if (onlyIfShown && !(m_currentScannerUID && m_currentScannerUID->isEqual(KSTR("__sidebar_item_uid_cloud__"))))
        return;
    m_cloudPage->refresh(true);
}

void VLServerViewController::updateCurrentPage() {
    KString* uid = m_currentScannerUID.get();
    if (!uid)
        return;
    VLServerList* list = m_serverListView ? m_serverListView->serverList() : nullptr;
    KSmartPtr<VLNetScanner> scanner = list ? list->scannerWithUID(uid) : nullptr;
    KSmartPtr<VLNetScannerView> section =
        scanner && m_serverListView ? m_serverListView->scannerViewForScanner(scanner.get()) : nullptr;
    KSmartPtr<KArray> servers = section ? section->servers() : nullptr;
    const bool special = m_cloudPolicy && isSpecialUID(uid);
    if (!section || !servers || servers->count() == 0 || special) {
        if (special && uid->isEqual(KSTR("__sidebar_item_uid_qc__")) && m_qcPage) {
            m_stack->setCurrentWidget(m_qcPage);
        } else if (special && !gCloudPageAllowed) {
            m_actionPane->baseWidget()->hide();
            return;
        } else if (special) {
            if (!m_cloudPage) {
                // The web engine starts only when the cloud is first shown.
                m_cloudPage = new VLInfoPageCloud(m_stack);
                m_stack->addWidget(m_cloudPage);
            }
            KSmartPtr<VLNetScannerInet> cloud = list ? list->cloudScanner() : nullptr;
            const int32_t state = cloud ? cloud->cloudState() : 12;
            m_cloudPage->refresh(state == 0 || state == 1 || state == 13);
            m_actionPane->baseWidget()->hide();
            m_splitter->refresh();
            m_stack->setCurrentWidget(m_cloudPage);
            return;
        } else if (section && m_scannerPage->updateForScannerView(section.get())) {
            m_stack->setCurrentWidget(m_scannerPage);
        }
    } else {
        m_stack->setCurrentWidget(m_table);
    }
    updateActionPaneVisibility();
}

void VLServerViewController::scannerViewUpdated(KString* scannerUID) {
    KSmartPtr<KString> current = m_model->currentScannerUID();
    if (current && scannerUID && current->isEqual(scannerUID)) {
        m_model->updateModel();
        fitTable();
        applyColumnVisibility();
        // The reset emptied the table's selection: it comes back from the model's saved one, so
        // that the row still shown selected is the one the actions and the keys work on.
        m_table->restoreSelection();
        updateCurrentPage();
    }
}

void VLServerViewController::updateServer(KString* serverUID) { m_model->updateServer(serverUID); }

void VLServerViewController::checkConnectionStates() {
    if (!m_table->isVisible())
        return;
    for (const QString& uid : m_model->cellsWithChangedConnectionState()) {
        KSmartPtr<KString> serverUID = kStringFromQString(uid);
        if (receivers(SIGNAL(connectionStateChangedSignal(KString*))) > 0)
            Q_EMIT connectionStateChangedSignal(serverUID.get());
        else
            m_model->updateServer(serverUID.get());
    }
}

KSmartPtr<KMutableArray> VLServerViewController::selectedServerUIDs() const {
    return m_model->selectedServerUIDArray();
}

void VLServerViewController::selectServers(KArray* serverUIDs) {
    // The table finds the rows by the UIDs of their cells. The model keeps the whole array, so that
    // computers whose rows come later (the list still loading) are selected when they come.
    if (!serverUIDs)
        return;
    m_table->selectServers(serverUIDs);
    m_model->saveSelection(serverUIDs);
}

void VLServerViewController::selectAll() { m_table->selectAll(); }

void VLServerViewController::focusSearchField() {
    logAction(kModule, this, "focus search field.");
    KSmartPtr<KString> search = m_serverListView ? m_serverListView->searchString() : nullptr;
    if (m_stack->currentWidget() == m_table || (search && search->length() > 0)) {
        m_actionPane->focusFilterField();
        searchField()->selectAll();
        return;
    }
    VLServerList* list = m_serverListView ? m_serverListView->serverList() : nullptr;
    KSmartPtr<VLNetScanner> all = list ? list->allServersScanner() : nullptr;
    KSmartPtr<VLNetScannerView> section = all ? m_serverListView->scannerViewForScanner(all.get()) : nullptr;
    KSmartPtr<KArray> servers = section ? section->servers() : nullptr;
    // Not when "All computers" is shown already: the window would only call back here.
    if (servers && servers->count() > 0 && !(m_currentScannerUID && all->uid()->isEqual(m_currentScannerUID.get()))) {
        logMessage(kModule, this, kLogDebug, "auto-selecting all computers group.");
        Q_EMIT scannerSelectionRequested(all->uid().get(), true);
    }
}

void VLServerViewController::focusTable() { m_table->setFocus(Qt::OtherFocusReason); }

bool VLServerViewController::tableHasFocus() const { return m_table->hasFocus(); }

void VLServerViewController::setUsernameColumnVisible(bool visible) {
    m_model->setShowsUsernameColumn(visible);
    applyColumnVisibility();
}

void VLServerViewController::setOSColumnVisible(bool visible) {
    m_model->setShowsOSColumn(visible);
    applyColumnVisibility();
}

void VLServerViewController::setProtocolsColumnVisible(bool visible) {
    m_model->setShowsProtocolsColumn(visible);
    applyColumnVisibility();
}

void VLServerViewController::applyColumnVisibility() {
    // Only the table mode hides columns; the list and the grid show every column they have.
    if (currentScanner() && m_table->viewMode() == VLServerListModel::TableMode)
        m_table->applyColumnVisibility();
}

void VLServerViewController::handleTypedText(const QString& text) {
    if (text.isEmpty() || text.at(0).unicode() < 32 || text.at(0).unicode() > 127)
        return;
    m_typeAheadText += text;
    m_typeAheadTimer->start();
    if (KSmartPtr<KString> uid = m_model->serverUIDForTypedText(m_typeAheadText)) {
        const bool scrolls = m_table->scrollsToSelection();
        m_table->setScrollToSelection(true);
        m_table->selectServer(uid.get());
        m_table->setScrollToSelection(scrolls);
    } else {
        m_table->reapplySelection();
    }
}

void VLServerViewController::scrollTableToServer(KString* serverUID) {
    logMessage(kModule, this, kLogDebug, "scroll table to [%K].", serverUID);
    if (!serverUID)
        return;
    const bool scrolls = m_table->scrollsToSelection();
    m_table->setScrollToSelection(true);
    // Also kept by the model, so that a row still on its way (a list reloading after the save) is
    // selected when it comes.
    selectServers(KArray::arrayWithObject(serverUID).get());
    m_table->setScrollToSelection(scrolls);
    m_table->setFocus(Qt::OtherFocusReason);
}

void VLServerViewController::setScrollToSelectionOnRestore(bool scroll) { m_table->setScrollToSelection(scroll); }

int VLServerViewController::tableScrollOffset() const { return m_table->verticalScrollBar()->value(); }

void VLServerViewController::setTableScrollOffset(int offset) { m_table->verticalScrollBar()->setValue(offset); }

void VLServerViewController::saveTableColumnsState() { m_table->saveColumnWidths(); }

void VLServerViewController::setViewMode(int mode) {
    m_model->setViewportWidth(m_table->viewport()->width());
    m_table->setRestoreSelectionOnResize(false);
    const bool table = mode == VLServerListModel::TableMode;
    m_table->horizontalHeader()->setVisible(table);
    m_table->setSelectionBehavior(table ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    // The header sorts and shows its arrow in table mode only. Turning sorting on sorts by the
    // header's current indicator: that is the table's own doing, not the user's choice.
    m_model->setSorting(true);
    m_table->setSortingEnabled(table);
    m_model->setSorting(false);
    if (table) {
        // The table's selected rows in the list's own light shades, dark text on them.
        QPalette palette = m_table->palette();
        palette.setColor(QPalette::Active, QPalette::Highlight, QColor(QStringLiteral("#c3d3e0")));
        palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(QStringLiteral("#d3d7d9")));
        palette.setColor(QPalette::Active, QPalette::HighlightedText, QColor(QStringLiteral("#343434")));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(QStringLiteral("#343434")));
        m_table->setPalette(palette);
    }
    m_table->setRestoreSelectionOnResize(true);
    m_model->setViewMode(mode);
    // Columns the table hid (the star column, the optional ones) would hide cells of the list
    // and the grid: they are shown before the table lays the mode out.
    if (!table)
        for (int column = 0; column < std::max(VLServerListModel::tableColumnCount(), m_model->columnCount()); ++column)
            m_table->setColumnHidden(column, false);
    m_table->setViewMode(mode, false);
    m_model->updateModel();
    applyColumnVisibility();
    fitTable();
    m_table->restoreSelection();
}

void VLServerViewController::restoreSortOrder() {
    if (m_table->viewMode() == VLServerListModel::TableMode)
        m_table->restoreSortOrder();
}

void VLServerViewController::restoreSelection() { m_table->restoreSelection(); }

void VLServerViewController::searchStringChanged(const QString& text) {
    if (m_searchGuard)
        return;
    m_searchGuard = true;
    logAction(kModule, this, "search string changed.");
    // Before a sidebar selection there is no section to filter.
    if (m_serverListView && m_currentScannerUID && !isSpecialUID(m_currentScannerUID.get())) {
        m_serverListView->setSearchString(kStringFromQString(text).get());
        // The list view tells nobody of a new search string: the rows and the page follow it here.
        m_model->updateModel();
        m_table->restoreSelection();
        updateCurrentPage();
    }
    m_searchGuard = false;
}

void VLServerViewController::tableSelectionChanged() {
    // A selection the table puts back after an update (a filter, a sort, a row's new state) is
    // neither saved again nor announced: a saved computer that the update hid stays chosen.
    if (m_table->isRestoringSelection())
        return;
    m_model->updateSelection(m_table->selectionModel()->selectedIndexes(), {}, true);
    Q_EMIT selectionChangedSignal();
}

void VLServerViewController::contextMenuActionSlot(unsigned int index) {
    KSmartPtr<KArray> actions = m_model->actions();
    if (!actions || index >= actions->count())
        return;
    if (VLServerAction* action = kQueryClass<VLServerAction>(actions->objectPointerAtIndex(index)))
        VLServerAction::perform(action);
}

void VLServerViewController::serverDoubleClickAction() {
    // The first action of the list. A list that begins with its layout markers ("_flex",
    // "_separator") offers nothing for Enter: what follows them is only in the menus.
    contextMenuActionSlot(0);
}

void VLServerViewController::serverEnterAction() { serverDoubleClickAction(); }

void VLServerViewController::instantSearchTimerFired() {
    m_typeAheadTimer->stop();
    m_typeAheadText.clear();
}

void VLServerViewController::removeServersAction() {
    KSmartPtr<KMutableArray> selected = selectedServerUIDs();
    if (!selected || selected->count() == 0)
        return;
    KSmartPtr<VLMainWindowController> controller = m_controller;
    if (!controller)
        controller = VLMainWindowController::sharedController();
    if (!controller)
        return;
    VLServerList* list = m_serverListView ? m_serverListView->serverList() : nullptr;
    KSmartPtr<VLNetScanner> all = list ? list->allServersScanner() : nullptr;
    KSmartPtr<VLNetScanner> current = currentScanner();
    const bool inAll = all && current && all.get() == current.get();
    // The selection's actions say what Delete does: remove the entries (only from "All
    // computers"), take them out of the group shown, or remove them from the cloud. Actions that
    // offer no removal (a connected entry, a cloud computer the account may not regroup) leave the
    // selection alone.
    KSmartPtr<KMutableArray> identifiers = m_model->actionIdentifiers();
    auto offers = [&identifiers](const char* name) { return identifiers && identifiers->containsObject(KSTR(name)); };
    if (offers("remove")) {
        logAction(kModule, this, "remove.");
        if (inAll)
            controller->removeServers(selected.get());
    } else if (offers("removeFromGroup")) {
        logMessage(kModule, this, kLogDebug, "remove from current group.");
        controller->removeFromGroup(selected.get());
    } else if (offers("removeFromCloud")) {
        logAction(kModule, this, "remove from cloud.");
        controller->removeServers(selected.get());
    }
}

void VLServerViewController::showStoredAction(const QString& uid) {
    if (uid.isEmpty())
        return;
    KSmartPtr<KString> serverUID = kStringFromQString(uid);
    logAction(kModule, this, "show matched stored for [%K].", serverUID.get());
    VLServerList* list = m_serverListView ? m_serverListView->serverList() : nullptr;
    KSmartPtr<VLCommonSettings> server = list ? list->serverWithUID(serverUID.get()) : nullptr;
    KSmartPtr<VLServerInfoConnection> connection = server ? server->scannedServerInfoConnection() : nullptr;
    KSmartPtr<KString> stored = connection ? connection->matchedServerUid() : nullptr;
    if (!stored)
        return;
    KSmartPtr<VLMainWindowController> shared = m_controller ? nullptr : VLMainWindowController::sharedController();
    if (auto* controller = kQueryClass<VLMainWindowControllerQt>(m_controller ? m_controller : shared.get()))
        controller->revealServer(stored.get());
}

// ---- Hub pages

namespace {

const char kHubKeyProperty[] = "__uniqueid__";
const QLatin1String kHubKeySeparator("||");

}  // namespace

KSmartPtr<KString> VLServerViewController::hubPageURL(KString* machineUID, KString* action) {
    KSmartPtr<VLMainWindowController> shared = m_controller ? nullptr : VLMainWindowController::sharedController();
    auto* controller = kQueryClass<VLMainWindowControllerQt>(m_controller ? m_controller : shared.get());
    return controller ? controller->cloudControlsURL(action, machineUID) : nullptr;
}

VLCloudPageWebViewWindow* VLServerViewController::hubWindow(const QString& machineUID, const QString& action) const {
    return m_webViews.value(machineUID + kHubKeySeparator + action).data();
}

void VLServerViewController::openHubPage(KString* machineUID, KString* action) {
    logAction(kModule, this, "hub action [%K] for [%K].", action, machineUID);
    if (!machineUID || !action || !m_cloudPolicy || !gCloudPageAllowed)
        return;
    const QString key = qStringFromKString(machineUID) + kHubKeySeparator + qStringFromKString(action);
    if (VLCloudPageWebViewWindow* open = m_webViews.value(key).data()) {
        open->bringToFront();
        return;
    }
    m_webViews.remove(key);
    KSmartPtr<KString> url = hubPageURL(machineUID, action);
    auto* window = new VLCloudPageWebViewWindow(nullptr);
    window->setProperty(kHubKeyProperty, key);
    connect(window, &VLCloudPageWebViewWindow::urlReloadRequested, this,
            &VLServerViewController::webViewRequestedUrlReload);
    connect(window, &VLCloudPageWebViewWindow::closeSignal, this, &VLServerViewController::webViewClosed);
    m_webViews.insert(key, window);

    VLServerList* list = m_serverListView ? m_serverListView->serverList() : nullptr;
    KSmartPtr<VLCloudSettings> stored = list ? list->storedServerWithMachineUID(machineUID) : nullptr;
    KSmartPtr<KString> storedName = stored ? stored->name() : nullptr;
    const QString name = storedName ? qStringFromKString(storedName.get()) : qStringFromKString(machineUID);
    KSmartPtr<KString> pageTitle = VLDispatcher::hubPageTitle(action);
    const QString title =
        QStringLiteral("%1 (%2)").arg(name, pageTitle ? qStringFromKString(pageTitle.get()) : QString());
    window->setWindowTitle(title);
    window->setWindowModal(false);
    window->setPageTitle(kStringFromQString(title).get());
    Q_EMIT webViewCreated(window);
    window->loadURL(url.get());
    window->show();
}

void VLServerViewController::webViewRequestedUrlReload() {
    auto* window = qobject_cast<VLCloudPageWebViewWindow*>(sender());
    if (!window)
        return;
    const QString key = window->property(kHubKeyProperty).toString();
    const QStringList parts = key.split(kHubKeySeparator);
    if (!key.isEmpty() && parts.size() == 2) {
        KSmartPtr<KString> url = hubPageURL(kStringFromQString(parts[0]).get(), kStringFromQString(parts[1]).get());
        window->loadURL(url.get());
        return;
    }
    disconnect(window, &VLCloudPageWebViewWindow::closeSignal, this, &VLServerViewController::webViewClosed);
    if (!key.isEmpty())
        m_webViews.remove(key);
    window->close();
    window->deleteLater();
}

void VLServerViewController::webViewClosed() {
    auto* window = qobject_cast<VLCloudPageWebViewWindow*>(sender());
    if (!window)
        return;
    const QString key = window->property(kHubKeyProperty).toString();
    if (!key.isEmpty())
        m_webViews.remove(key);
    window->deleteLater();
}

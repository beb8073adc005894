/*
 * Shows computers as a table, a list or a grid in one Qt table view and turns clicks, keys and
 * drags into model calls and signals. setViewMode chooses delegate, cell size and fonts and hands
 * them to the model; later resizes recompute the columns from the viewport width. Selection
 * changes flow through selectionChanged into the model, which in turn supplies the indexes for
 * restoreSelection. The methods share flags: m_columnGuard mutes the view's own width changes,
 * m_restoring marks a selection put back by code, and m_scrollToSelection decides whether a new
 * selection scrolls into sight.
 */
#include "mainwindow/VLServerListTableView.h"

#include "application/KAppSettings.h"
#include "cloud/VLGSConnection.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "dispatcher/VLServerAction.h"
#include "mainwindow/VLServerListDelegateGrid.h"
#include "mainwindow/VLServerListDelegateList.h"
#include "mainwindow/VLServerListDelegateSupport.h"
#include "mainwindow/VLServerListDelegateTable.h"
#include "mainwindow/VLServerListModel.h"
#include "serverlist/VLNetScannerStored.h"
#include "system/KLocalize.h"
#include "widgets/VLTheme.h"

#include <QApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>

#include <algorithm>
#include <cmath>

// Format name under which dragMimeData stores the bytes of dragPayload; a drop target has to ask
// for this same name.
const char kVLServersMimeType[] = "application/vlservers";
// Setting that holds the table's column widths as an array of numbers in column order, hidden
// columns included.
const char kVLTableColumnsStateSetting[] = "tableColumnsState";

namespace {

const char* kModule = "ServerListTable";
const int kGridCellWidth = 190;
const int kGridCellHeight = 195;

// A null string becomes a null QString, so callers can pass optional names and titles without a
// check.
QString textOf(KString* string) { return string ? qStringFromKString(string) : QString(); }

// Sets a flag for the life of a scope.
class FlagGuard {
public:
    // The former value is kept rather than assumed false, so a guard nested inside another on the
    // same flag leaves the flag set when the inner scope ends.
    explicit FlagGuard(bool* flag) : m_flag(flag), m_previous(*flag) { *flag = true; }
    ~FlagGuard() { *m_flag = m_previous; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool* m_flag;
    bool m_previous;
};

}  // namespace

// ---- VLServerListTableView

VLServerListTableView::VLServerListTableView(QWidget* parent) : VLTableViewWithProperTab(parent) {
    // Without tracking, Qt sends move events only while a button is held, and the hover states set
    // in mouseMoveEvent would not follow a free pointer.
    setMouseTracking(true);
    setShowGrid(false);
    // The delegates get no parent here and a view does not own its delegates, so the destructor
    // deletes them.
    m_listDelegate = new VLServerListDelegateList();
    m_gridDelegate = new VLServerListDelegateGrid();
    m_tableDelegate = new VLServerListDelegateTable();
    horizontalHeader()->setTextElideMode(Qt::ElideRight);
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            &VLServerListTableView::sortIndicatorChangedSlot);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &VLServerListTableView::columnResized);
    // With this policy Qt emits customContextMenuRequested instead of calling contextMenuEvent,
    // which is what brings the request to the slot connected below.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &VLServerListTableView::contextMenuRequestedSlot);
    connect(verticalScrollBar(), &QScrollBar::sliderPressed, this, &VLServerListTableView::scrollBarSliderPressed);
    setDragEnabled(true);
    // The view filters its own events, so eventFilter sees key presses and releases before the
    // ordinary key handlers do.
    installEventFilter(this);
}

// The delegate is detached before the three are deleted, so the base class destructor does not
// find a pointer to a deleted object.
VLServerListTableView::~VLServerListTableView() {
    closeContextMenu();
    setItemDelegate(nullptr);
    delete m_listDelegate;
    delete m_gridDelegate;
    delete m_tableDelegate;
}

// Null without a model or with a model of another class, which is why the methods here check the
// result before use.
VLServerListModel* VLServerListTableView::serverListModel() const { return qobject_cast<VLServerListModel*>(model()); }

// The header style is created with the first VLServerListModel and reused for later ones; another
// kind of model, or null, is passed straight to the base class.
void VLServerListTableView::setModel(QAbstractItemModel* newModel) {
    if (auto* listModel = qobject_cast<VLServerListModel*>(newModel)) {
        if (!m_headerStyle) {
            // No base given: the proxy draws over the application's style without owning it.
            m_headerStyle = new VLHeaderProxyStyle(nullptr);
            // QWidget::setStyle takes no ownership, so the parent link is what frees the style
            // together with the view.
            m_headerStyle->setParent(this);
        }
        QList<int> unsortable;
        for (int column : VLServerListModel::unsortableColumns())
            if (!unsortable.contains(column))
                unsortable.append(column);
        m_headerStyle->setSectionsWithoutSortIndicator(unsortable);
        m_headerStyle->setLabelIndent(8);
        (void)listModel;
        setStyle(m_headerStyle);
    }
    QTableView::setModel(newModel);
}

// Switches delegate, header and cell size, then brings the model in line. Without a model it stops
// halfway with m_viewMode already changed, so a later call with the same mode has to pass force to
// reach the model part. A mode other than list or grid is treated as the table.
void VLServerListTableView::setViewMode(int mode, bool force) {
    logMessage(kModule, this, kLogDebug, "setting view mode to [%d], forcing [%d].", mode, force ? 1 : 0);
    if (mode == m_viewMode && !force)
        return;
    // Must come before m_viewMode changes: saveColumnWidths returns at once unless the current
    // mode is the table, so the widths would be lost on leaving it.
    saveColumnWidths();
    m_viewMode = mode;
    VLServerListModel* listModel = serverListModel();
    const int viewportWidth = viewport()->width();
    if (mode == VLServerListModel::ListMode) {
        m_modeCellSize = VLServerListDelegateList::cellSizeHint();
        setItemDelegate(m_listDelegate);
        horizontalHeader()->setStretchLastSection(false);
        setAlternatingRowColors(false);
        verticalHeader()->setDefaultSectionSize(m_modeCellSize.height());
        if (listModel)
            setColumnWidth(0, viewportWidth);
    } else if (mode == VLServerListModel::GridMode) {
        m_modeCellSize = QSize(kGridCellWidth, kGridCellHeight);
        setItemDelegate(m_gridDelegate);
        horizontalHeader()->setStretchLastSection(false);
        setAlternatingRowColors(false);
        verticalHeader()->setDefaultSectionSize(kGridCellHeight);
        // 16 pixels are held back from the viewport before it is divided into cells. A width of
        // 800 gives 784 / 190 = 4 columns; a width of 150 gives 0, which is raised to 1.
        if (listModel)
            listModel->setColumnCount(std::max(1, std::max(0, viewportWidth - 16) / kGridCellWidth));
    } else {
        m_modeCellSize = QSize(0, 0);
        setItemDelegate(m_tableDelegate);
        horizontalHeader()->setStretchLastSection(true);
        verticalHeader()->setDefaultSectionSize(25);
        // Relies on m_viewMode being set already, since restoreSortOrder does nothing outside
        // table mode.
        restoreSortOrder();
        setAlternatingRowColors(true);
        if (listModel)
            listModel->setColumnCount(VLServerListModel::tableColumnCount());
    }
    if (!listModel)
        return;
    // Cell size and fonts go in before the mode, so the model has the new measures at hand when
    // setViewMode tells it to change.
    listModel->setCellSize(cellSizeForMode());
    listModel->setFonts(nameFontForMode(), addressFontForMode());
    listModel->setViewMode(mode);
    if (mode == VLServerListModel::GridMode) {
        // Qt asks the delegate and the model for size hints here, so this has to follow the
        // model's change of mode and cell size.
        resizeRowsToContents();
        resizeColumnsToContents();
    } else if (mode == VLServerListModel::ListMode) {
        setColumnWidth(0, viewportWidth);
    } else {
        restoreColumnWidths();
        applyColumnSizeHints();
    }
}

// List rows span the whole viewport, grid cells have a fixed size, and the table reports 0 by 0
// because its widths belong to the columns.
QSize VLServerListTableView::cellSizeForMode() const {
    if (m_viewMode == VLServerListModel::ListMode)
        return QSize(viewport()->width(), VLServerListDelegateList::cellSizeHint().height());
    if (m_viewMode == VLServerListModel::GridMode)
        return QSize(kGridCellWidth, kGridCellHeight);
    return QSize(0, 0);
}

QFont VLServerListTableView::nameFontForMode() const {
    if (m_viewMode == VLServerListModel::ListMode)
        return m_listDelegate->nameFont();
    if (m_viewMode == VLServerListModel::GridMode)
        return VLServerListDelegateGrid::nameFont();
    return font();
}

QFont VLServerListTableView::addressFontForMode() const {
    if (m_viewMode == VLServerListModel::ListMode)
        return m_listDelegate->addressFont();
    if (m_viewMode == VLServerListModel::GridMode)
        return VLServerListDelegateGrid::addressFont();
    return font();
}

void VLServerListTableView::setRestoreSelectionOnResize(bool restore) {
    logMessage(kModule, this, kLogDebug, "restore selection on resize [%d].", restore ? 1 : 0);
    m_restoreSelectionOnResize = restore;
}

// The table keeps its column count and fits the widths; list and grid recompute the number of
// cells per row first and call the base handler last, so that it works with the final columns.
void VLServerListTableView::resizeEvent(QResizeEvent* event) {
    VLServerListModel* listModel = serverListModel();
    if (m_viewMode == VLServerListModel::TableMode) {
        QTableView::resizeEvent(event);
        if (m_shown) {
            // Switching the stretch on and off resizes the last section, and columnResized would
            // take that for a drag by the user.
            FlagGuard guard(&m_columnGuard);
            horizontalHeader()->setStretchLastSection(false);
            // Fitting refuses to run under the guard, so it is lifted for the fit alone: the
            // stretch changes around it stay guarded.
            m_columnGuard = false;
            fitColumns(-1);
            m_columnGuard = true;
            horizontalHeader()->setStretchLastSection(true);
        }
    } else {
        const int viewportWidth = viewport()->width();
        if (listModel) {
            const int cellWidth = m_modeCellSize.width();
            // A list row has no width of its own (-1): it counts as one cell per row.
            int perRow = cellWidth > 0 ? std::max(0, viewportWidth - 16) / cellWidth : 1;
            if (perRow == 0)
                perRow = 1;
            // For the grid, a viewport of 600 gives 584 / 190 = 3 cells per row. The list
            // delegate's width of -1 skips the division and yields 1.
            listModel->setColumnCount(perRow);
            listModel->setViewportWidth(viewportWidth);
            if (m_viewMode == VLServerListModel::GridMode)
                listModel->relayoutGrid();
        }
        if (m_viewMode == VLServerListModel::GridMode) {
            resizeRowsToContents();
            resizeColumnsToContents();
        } else {
            setColumnWidth(0, viewportWidth);
        }
        if (listModel)
            listModel->setCellSize(m_viewMode == VLServerListModel::ListMode
                                       ? QSize(viewportWidth, m_modeCellSize.height())
                                       : m_modeCellSize);
        QTableView::resizeEvent(event);
    }
    // A changed column count can put a computer at another index, so the selection is rebuilt from
    // the model's saved one once the layout is final.
    if (m_restoreSelectionOnResize)
        restoreSelection();
}

// ---- Column widths

void VLServerListTableView::saveColumnWidths() {
    VLServerListModel* listModel = serverListModel();
    if (m_viewMode != VLServerListModel::TableMode || !listModel)
        return;
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    // This blocks the view's own signals but not those of its header, a separate object; the
    // header's sectionResized is handled by the guard below.
    const bool blocked = blockSignals(true);
    KSmartPtr<KMutableArray> widths = KMutableArray::array();
    {
        FlagGuard guard(&m_columnGuard);
        for (int column = 0; column < listModel->columnCount(); ++column) {
            int width = columnWidth(column);
            // Qt reports a width of 0 for a hidden column, so it is shown for a moment to read its
            // real width and then hidden again. Updates are off meanwhile, which keeps this from
            // being painted.
            if (isColumnHidden(column)) {
                setColumnHidden(column, false);
                width = columnWidth(column);
                setColumnHidden(column, true);
            }
            widths->addObject(KNumber::numberWithInt(width));
        }
    }
    blockSignals(blocked);
    setUpdatesEnabled(updates);
    logMessage(kModule, this, kLogDebug, "saved column widths: [%K].", static_cast<KObject*>(widths.get()));
    if (KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings()) {
        settings->setObjectForKey(widths, KSTR(kVLTableColumnsStateSetting));
        settings->synchronize();
    }
}

// Applies the stored widths if there is one for each table column; with no settings, another type
// or another count, the columns get a default width that is stored right away.
void VLServerListTableView::restoreColumnWidths() {
    horizontalHeader()->setMinimumSectionSize(VLServerListModel::minimumColumnWidth());
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    KSmartPtr<KObject> stored = settings ? settings->objectForKey(KSTR(kVLTableColumnsStateSetting)) : nullptr;
    auto* widths = kQueryClass<KArray>(stored);
    // An array of another length cannot be matched to the columns by position, so it is dropped as
    // a whole: 6 stored widths for 7 columns lead to the default.
    if (widths && widths->count() == static_cast<uint64_t>(VLServerListModel::tableColumnCount())) {
        {
            FlagGuard guard(&m_columnGuard);
            for (int column = 0; column < VLServerListModel::tableColumnCount(); ++column) {
                auto* number = kQueryClass<KNumber>(widths->objectPointerAtIndex(static_cast<uint64_t>(column)));
                setColumnWidth(column, number ? number->intValue() : 0);
            }
        }
        updateGeometries();
        return;
    }
    {
        FlagGuard guard(&m_columnGuard);
        // Seven columns of 77 make 539 pixels; fitColumns or the stretched last section later
        // adapts that to the viewport.
        for (int column = 0; column < VLServerListModel::tableColumnCount(); ++column)
            setColumnWidth(column, 77);
    }
    // Runs after the guard's scope has ended; saveColumnWidths sets its own guard and writes only
    // in table mode.
    saveColumnWidths();
}

// Gives the fixed columns the width the model asks for in its first row and locks them against
// dragging. With no rows, or a hint without a positive width, they get 30 pixels.
void VLServerListTableView::applyColumnSizeHints() {
    VLServerListModel* listModel = serverListModel();
    if (!listModel)
        return;
    for (int column : VLServerListModel::fixedColumns()) {
        const QSize hint = listModel->index(0, column).isValid()
                               ? listModel->data(listModel->index(0, column), Qt::SizeHintRole).toSize()
                               : QSize(30, -1);
        setColumnWidth(column, hint.width() > 0 ? hint.width() : 30);
        horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
    }
}

// The base hint covers the content alone; the table delegate's inset is added so that a column
// sized to its contents does not cut the text. An invalid index yields an empty value, which
// counts as 0.
int VLServerListTableView::sizeHintForColumn(int column) const {
    int hint = QTableView::sizeHintForColumn(column);
    VLServerListModel* listModel = serverListModel();
    if (m_viewMode == VLServerListModel::TableMode && listModel)
        hint += listModel->data(listModel->index(0, column), VLServerListModel::kInsetRole).toInt();
    return hint;
}

// Makes the shown columns fit the viewport. The given column takes the spare or missing width
// first; what it cannot give up is taken from the columns starting at the right. With -1 no column
// is preferred, so missing width is collected but spare width is left alone.
void VLServerListTableView::fitColumns(int column) {
    VLServerListModel* listModel = serverListModel();
    if (m_columnGuard || !m_shown || !listModel)
        return;
    // Each setColumnWidth below comes back through columnResized, which would call this method
    // again without the guard.
    FlagGuard guard(&m_columnGuard);
    const int count = listModel->columnCount();
    auto shownWidth = [this, count] {
        int sum = 0;
        for (int c = 0; c < count; ++c)
            if (!isColumnHidden(c))
                sum += columnWidth(c);
        return sum;
    };
    // Negative when the columns are wider than the viewport: 600 pixels with 640 of columns give
    // -40.
    int spare = viewport()->width() - shownWidth();
    if (column >= 0 && column < count) {
        const int width = columnWidth(column);
        // With 40 pixels missing, a column of 60 and a minimum of 30, the result is max(30, 20) =
        // 30. The column gave 30 pixels, so the line further down leaves -40 + 30 = -10 for the
        // others.
        const int changed = std::max(horizontalHeader()->minimumSectionSize(), width + spare);
        setColumnWidth(column, changed);
        if (spare >= 0)
            return;
        spare += width - changed;
    }
    const int minimum = horizontalHeader()->minimumSectionSize();
    // Goes from right to left and stops once nothing is missing. If the columns are all at the
    // minimum, the rest stays uncovered and the table is wider than its viewport.
    for (int c = count - 1; c >= 0 && spare < 0; --c) {
        if (isColumnHidden(c))
            continue;
        const int width = columnWidth(c);
        const int narrowed = std::max(minimum, width + spare);
        setColumnWidth(c, narrowed);
        spare += width - narrowed;
    }
}

void VLServerListTableView::columnResized(int logicalIndex, int, int) {
    if (m_viewMode != VLServerListModel::TableMode || m_columnGuard || isColumnHidden(logicalIndex))
        return;
    // The right neighbour pays for the change, so dragging a border moves width between two
    // columns. For the last column the number equals the count, which fitColumns treats like -1.
    fitColumns(logicalIndex + 1);
}

// Hides and shows columns by the model's mask, then reapplies fixed widths and header indents, as
// these depend on the columns in view.
void VLServerListTableView::applyColumnVisibility() {
    VLServerListModel* listModel = serverListModel();
    if (!listModel)
        return;
    {
        FlagGuard guard(&m_columnGuard);
        const QByteArray mask = listModel->columnMask();
        // A byte of 1 shows the column and another value hides it. A column beyond the end of the
        // mask stays visible.
        for (int column = 0; column < listModel->columnCount(); ++column)
            setColumnHidden(column, column < mask.size() && mask.at(column) != 1);
        applyColumnSizeHints();
        if (m_headerStyle) {
            QList<int> padded;
            for (int c : listModel->paddedHeaderColumns())
                if (!padded.contains(c))
                    padded.append(c);
            m_headerStyle->setIndentedSections(padded);
        }
    }
    // Stands outside the guarded block because fitColumns returns at once while the guard is set.
    fitColumns(-1);
}

// Sorts by the stored sort type, or type 0 without settings. Types above 4 sort descending, so 4
// is ascending and 5 descending; the model maps the type to a column.
void VLServerListTableView::restoreSortOrder() {
    VLServerListModel* listModel = serverListModel();
    if (m_viewMode != VLServerListModel::TableMode || !listModel)
        return;
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    const int type = settings ? settings->intForKey(KSTR(kVLServersSortTypeSetting)) : 0;
    // sortByColumn moves the indicator and so calls sortIndicatorChangedSlot; the flag keeps that
    // slot from starting another restore.
    listModel->setSorting(true);
    sortByColumn(VLServerListModel::sortColumnForType(type), type > 4 ? Qt::DescendingOrder : Qt::AscendingOrder);
    listModel->setSorting(false);
}

void VLServerListTableView::sortIndicatorChangedSlot(int logicalIndex, Qt::SortOrder) {
    VLServerListModel* listModel = serverListModel();
    // The indicator moved by restoring the order itself is not a header click.
    if (listModel && !listModel->isSorting() && !listModel->isColumnSortable(logicalIndex))
        restoreSortOrder();
}

// ---- Selection

QItemSelectionModel::SelectionFlags VLServerListTableView::modeSelectionFlags() const {
    if (m_viewMode == VLServerListModel::TableMode)
        return QItemSelectionModel::Select | QItemSelectionModel::Rows;
    return QItemSelectionModel::Select;
}

void VLServerListTableView::scrollToIndex(const QModelIndex& index) {
    VLServerListModel* listModel = serverListModel();
    if (!listModel || !index.isValid())
        return;
    // The last row scrolls to the very end of the view rather than just until the cell is visible.
    if (index.row() == listModel->rowCount() - 1)
        scrollToBottom();
    else
        scrollTo(index, QAbstractItemView::EnsureVisible);
}

// Replaces the selection with the given computers. Null or an empty array clears it, and entries
// that are no strings or have no cell are passed over.
void VLServerListTableView::selectServers(KArray* uids) {
    logMessage(kModule, this, kLogDebug, "selecting servers %K.", static_cast<KObject*>(uids));
    VLServerListModel* listModel = serverListModel();
    QItemSelectionModel* selection = selectionModel();
    if (!listModel || !selection)
        return;
    selection->clearSelection();
    QItemSelection chosen;
    QModelIndex last;
    for (uint64_t i = 0; uids && i < uids->count(); ++i) {
        auto* uid = kQueryClass<KString>(uids->objectPointerAtIndex(i));
        if (!uid)
            continue;
        last = listModel->indexForServerUID(uid);
        if (last.isValid())
            chosen.select(last, last);
    }
    selection->select(chosen, modeSelectionFlags());
    if (last.isValid() && last.model()) {
        // The flags contain no Clear, so making the last one current adds to the selection made
        // above instead of replacing it.
        selection->setCurrentIndex(last, modeSelectionFlags());
        if (m_scrollToSelection)
            scrollToIndex(last);
    }
}

void VLServerListTableView::selectServer(KString* uid) {
    KSmartPtr<KMutableArray> uids = KMutableArray::array();
    if (uid)
        uids->addObject(uid);
    selectServers(uids);
}

// Leaves an empty selection on both paths and makes sure selectionChanged runs, either through
// clearSelection itself or through the signal sent by hand.
void VLServerListTableView::reapplySelection() {
    QItemSelectionModel* selection = selectionModel();
    if (!selection)
        return;
    if (selection->hasSelection()) {
        selection->clearSelection();
        return;
    }
    // A reset empties the view's selection without a word: the model hears of the empty one
    // all the same.
    Q_EMIT selection->selectionChanged(QItemSelection(), QItemSelection());
}

// Selects the model's saved cells again. While m_restoring is set, selectionChanged passes notify
// as false, so the model can tell this from a choice made by the user.
void VLServerListTableView::restoreSelection() {
    logMessage(kModule, this, kLogDebug, "restoring selection.");
    VLServerListModel* listModel = serverListModel();
    QItemSelectionModel* selection = selectionModel();
    if (!listModel || !selection)
        return;
    FlagGuard restoring(&m_restoring);
    // Fetched before clearSelection, because clearing calls back into the model through
    // selectionChanged.
    const QList<QModelIndex> indexes = listModel->savedSelectionIndexes();
    selection->clearSelection();
    if (indexes.isEmpty()) {
        listModel->clearSelection();
        return;
    }
    QItemSelection chosen;
    for (const QModelIndex& index : indexes)
        chosen.select(index, index);
    selection->select(chosen, modeSelectionFlags());
    const QModelIndex last = indexes.last();
    if (m_restoreCurrentIndex && last.isValid()) {
        logMessage(kModule, this, kLogDebug, "restoring last selection index.");
        selection->setCurrentIndex(last, modeSelectionFlags());
    }
    if (m_scrollToSelection)
        scrollToIndex(last);
}

void VLServerListTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    logMessage(kModule, this, kLogDebug, "selection changed, restoring [%d].", m_restoring ? 1 : 0);
    VLServerListModel* listModel = serverListModel();
    // The model gets the complete current selection, not the newly selected part that Qt passes
    // in; only the deselected indexes are a difference.
    if (listModel && selectionModel())
        listModel->updateSelection(selectionModel()->selectedIndexes(), deselected.indexes(), !m_restoring);
    // The menu's entries refer to positions in the action list as it was when the menu opened, and
    // a new selection may come with other actions.
    closeContextMenu();
    QTableView::selectionChanged(selected, deselected);
}

QItemSelectionModel::SelectionFlags VLServerListTableView::selectionCommand(const QModelIndex& index,
                                                                            const QEvent* event) const {
    // A click on no cell (an empty place in the last grid row, or below the last row) keeps
    // the selection as it is.
    VLServerListModel* listModel = serverListModel();
    if (listModel && !listModel->isCellIndex(index))
        return QItemSelectionModel::NoUpdate;
    return QTableView::selectionCommand(index, event);
}

void VLServerListTableView::selectAll() { QTableView::selectAll(); }

// Only announces the wish; the selecting is left to whoever is connected to the signal.
void VLServerListTableView::selectAllSlot() { Q_EMIT selectAllSignal(); }

// Collects quickly typed characters into one search text and selects the computer the model finds
// for it. Without a match the selection stays, and the text keeps growing.
void VLServerListTableView::keyboardSearch(const QString& search) {
    VLServerListModel* listModel = serverListModel();
    if (!listModel || search.isEmpty() || m_typeAheadForwarded)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // With an interval of 400 ms, "a" at 0 and "b" at 300 search for "ab"; a "c" at 800 comes 500
    // ms after the last key and starts over as "c".
    if (now - m_lastTypedAt > QApplication::keyboardInputInterval())
        m_typedText.clear();
    m_lastTypedAt = now;
    m_typedText += search;
    if (KSmartPtr<KString> uid = listModel->serverUIDForTypedText(m_typedText)) {
        // Turns scrolling on for this one selection and then puts back the earlier setting, so a
        // match outside the visible area is brought into view.
        const FlagGuard scroll(&m_scrollToSelection);
        selectServer(uid);
    }
}

// ---- Pointer

bool VLServerListTableView::isDelegateButtonPressed() const {
    if (m_viewMode == VLServerListModel::ListMode)
        return m_listDelegate->isButtonPressed();
    if (m_viewMode == VLServerListModel::GridMode)
        return m_gridDelegate->isButtonPressed();
    return false;
}

void VLServerListTableView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Dragging moves computers between groups, so the start point is noted only if there is no
        // connection object or it permits editing groups. Otherwise the position stays at (-1,
        // -1), which mouseMoveEvent reads as no drag.
        KSmartPtr<VLGSConnection> cloud = VLGSConnection::sharedConnection();
        if (!cloud || cloud->canEditGroups())
            m_pressPosition = VLServerListPictures::roundedPoint(event->localPos());
    }
    closeContextMenu();
    QTableView::mousePressEvent(event);
}

void VLServerListTableView::mouseReleaseEvent(QMouseEvent* event) {
    m_pressPosition = QPoint(-1, -1);
    QTableView::mouseReleaseEvent(event);
}

// Writes the group's UID, a 32-bit count and then the computers' UIDs, through a QDataStream with
// default settings. Group "g" with "a" and "b" becomes "g", 2, "a", "b"; a reader has to take the
// values in this order and with these types.
QByteArray VLServerListTableView::dragPayload(KString* groupUID, const QList<QString>& serverUIDs) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << (groupUID ? textOf(groupUID) : QString());
    stream << static_cast<qint32>(serverUIDs.size());
    for (const QString& uid : serverUIDs)
        stream << uid;
    return bytes;
}

// Returns data for the selected computers, or null when no drag may start. The caller owns the
// result until it hands it to the QDrag.
QMimeData* VLServerListTableView::dragMimeData() const {
    VLServerListModel* listModel = serverListModel();
    if (!listModel || !listModel->isStoredGroup())
        return nullptr;
    const QList<QString> uids = listModel->selectedServerUIDs();
    if (uids.isEmpty()) {
        logMessage(kModule, this, kLogDebug, "current selection is empty.");
        return nullptr;
    }
    KSmartPtr<VLServerListView> listView = listModel->serverListView();
    VLServerList* serverList = listView ? listView->serverList() : nullptr;
    KSmartPtr<VLNetScanner> scanner = serverList ? serverList->scannerWithUID(listModel->currentScannerUID()) : nullptr;
    auto* group = kQueryClass<VLNetScannerStored>(scanner);
    // Drags leave stored groups only; anything else starts none.
    if (!group)
        return nullptr;
    auto* mime = new QMimeData();
    mime->setData(QString::fromLatin1(kVLServersMimeType), dragPayload(group->uid(), uids));
    return mime;
}

// Draws the picture shown under the pointer, with the number of dragged computers in its middle.
QPixmap VLServerListTableView::dragPixmap(int count) const {
    VLServerListPictures::ensureResources();
    const double ratio = VLServerListPictures::screenRatio();
    const QIcon icon =
        iconNamed(QStringLiteral("server_drag_pixmap_background"), QStringLiteral(":/images/"), ratio > 1.0);
    const QList<QSize> sizes = icon.availableSizes();
    // Converts the image's pixels to logical units, rounded to the nearest: an image 96 wide on a
    // screen of ratio 2 gives 48. Without an image the size is 48 by 48.
    QSize logical = sizes.isEmpty() ? QSize(48, 48)
                                    : QSize(static_cast<int>(std::floor(sizes.first().width() / ratio + 0.5)),
                                            static_cast<int>(std::floor(sizes.first().height() / ratio + 0.5)));
    const QSize device(static_cast<int>(logical.width() * ratio), static_cast<int>(logical.height() * ratio));
    QPixmap pixmap = icon.pixmap(device);
    if (!pixmap.isNull()) {
        // QIcon may return a smaller pixmap than requested, so it is scaled up to the device size.
        pixmap = pixmap.scaled(device, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } else {
        pixmap = QPixmap(device);
        pixmap.fill(QColor(QStringLiteral("#7d8c98")));
    }
    // Set before the painter is created, so that the painter works in logical units and the text
    // rectangle below covers the whole picture.
    pixmap.setDevicePixelRatio(ratio);
    QPainter painter(&pixmap);
    QFont small = painter.font();
    small.setPointSize(8);
    painter.setFont(small);
    painter.setPen(Qt::white);
    // Room is kept for two digits: 99 and 100 both show as 99.
    painter.drawText(QRect(QPoint(0, 0), logical), Qt::AlignCenter,
                     count >= 100 ? QStringLiteral("99") : QString::number(count));
    return pixmap;
}

// Starts drags and keeps the hover state of the cell under the pointer. The base handler is not
// called, so Qt's own drag start and its selecting by dragging do not run.
void VLServerListTableView::mouseMoveEvent(QMouseEvent* event) {
    if (event->type() != QEvent::MouseMove)
        return;
    VLServerListModel* listModel = serverListModel();
    if (!listModel)
        return;
    const QPoint point = VLServerListPictures::roundedPoint(event->localPos());
    // The pointer has to travel further than the drag distance, counted as horizontal plus
    // vertical: with a distance of 10, moving 6 and 5 makes 11 and starts the drag. A press on a
    // delegate's button or outside the cells starts none.
    if ((event->buttons() & Qt::LeftButton) && !isDelegateButtonPressed() && m_pressPosition != QPoint(-1, -1) &&
        listModel->isStoredGroup() && (point - m_pressPosition).manhattanLength() > QApplication::startDragDistance() &&
        indexAt(m_pressPosition).isValid()) {
        QMimeData* mime = dragMimeData();
        if (!mime)
            return;
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        drag->setPixmap(dragPixmap(listModel->selectedServerCount()));
        // Blocks in its own event loop until the drop. The button's release goes to the drag and
        // not to mouseReleaseEvent, so the press position is reset by hand afterwards.
        drag->exec(Qt::MoveAction);
        m_pressPosition = QPoint(-1, -1);
        // Tells the code below to use the delegate's releaseState, which stands in for the release
        // that the drag swallowed.
        m_afterDrag = true;
    }
    if (m_viewMode == VLServerListModel::TableMode)
        return;
    const QModelIndex cell = indexAt(point);
    // Outside the cells indexAt returns row and column -1, which differ from the remembered ones,
    // so moving onto an empty place clears the old cell too.
    if ((cell.row() != m_hoveredRow || cell.column() != m_hoveredColumn) && m_hoveredRow >= 0)
        listModel->clearCellTransientState(m_hoveredRow, m_hoveredColumn);
    m_hoveredRow = cell.isValid() ? cell.row() : -1;
    m_hoveredColumn = cell.isValid() ? cell.column() : -1;
    if (!cell.isValid()) {
        m_afterDrag = false;
        return;
    }
    const QVariantMap map = VLServerListModel::cellMapOf(listModel->data(cell));
    const QRect rect = visualRect(cell);
    QVariantMap state;
    if (m_viewMode == VLServerListModel::ListMode)
        state = m_afterDrag ? m_listDelegate->releaseState(rect, point, map, listModel, cell)
                            : m_listDelegate->hoverState(rect, point, map);
    else
        state = m_afterDrag ? m_gridDelegate->releaseState(rect, point, map, listModel, cell)
                            : m_gridDelegate->hoverState(rect, point, map);
    m_afterDrag = false;
    // The state computed by the delegate goes into the model, since the delegates paint from the
    // cell maps and hold no hover state of their own for a cell.
    listModel->setCellTransientState(cell.row(), cell.column(), state);
}

// No more move events arrive once the pointer is outside, so the hovered cell has to be cleared
// here or it would stay highlighted.
void VLServerListTableView::leaveEvent(QEvent* event) {
    if (m_hoveredRow >= 0)
        if (VLServerListModel* listModel = serverListModel())
            listModel->clearCellTransientState(m_hoveredRow, m_hoveredColumn);
    QTableView::leaveEvent(event);
}

// The view is a source of drags and accepts none; ignoring the events lets a parent widget handle
// them.
void VLServerListTableView::dragEnterEvent(QDragEnterEvent* event) { event->ignore(); }
void VLServerListTableView::dragMoveEvent(QDragMoveEvent* event) { event->ignore(); }
void VLServerListTableView::dragLeaveEvent(QDragLeaveEvent*) {}
void VLServerListTableView::dropEvent(QDropEvent* event) { event->ignore(); }

void VLServerListTableView::showEvent(QShowEvent* event) {
    // fitColumns does nothing until this is set, because before the first show the viewport has no
    // final width to fit.
    m_shown = true;
    QTableView::showEvent(event);
}

void VLServerListTableView::updateGeometries() {
    QTableView::updateGeometries();
    // Has to follow the base call, which may set a step of its own from the row and viewport
    // sizes.
    verticalScrollBar()->setSingleStep(10);
}

// ---- Keyboard

bool VLServerListTableView::eventFilter(QObject* object, QEvent* event) {
    if (object == this && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Each press sets all three flags anew, so pressing another key before the release cancels
        // the pending action.
        m_deletePressed = key == Qt::Key_Delete;
        m_backspacePressed = key == Qt::Key_Backspace;
        m_returnPressed = key == Qt::Key_Return || key == Qt::Key_Enter;
    } else if (object == this && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        VLServerListModel* listModel = serverListModel();
        if ((key == Qt::Key_Backspace && m_backspacePressed) || (key == Qt::Key_Delete && m_deletePressed)) {
            m_backspacePressed = false;
            m_deletePressed = false;
            // Removing applies to stored groups only; elsewhere the key is used up without a
            // signal.
            if (listModel && listModel->isStoredGroup())
                Q_EMIT removeServersSignal();
        } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_returnPressed) {
            m_returnPressed = false;
            if (listModel && listModel->selectedServerCount() >= 1)
                Q_EMIT serverCellEnterAction();
        }
    }
    return QTableView::eventFilter(object, event);
}

// ---- Context menu

void VLServerListTableView::closeContextMenu() {
    if (!m_contextMenu)
        return;
    m_contextMenu->close();
    // Deleted later rather than at once, because this can run while the menu is still handling the
    // click that changed the selection.
    m_contextMenu->deleteLater();
    m_contextMenu = nullptr;
}

// Builds the menu anew from the model's current actions. The position passed in is not used, as
// the menu opens at the cursor.
void VLServerListTableView::contextMenuRequestedSlot(const QPoint&) {
    VLServerListModel* listModel = serverListModel();
    if (!listModel)
        return;
    KSmartPtr<KMutableDictionary> paneData = listModel->actionPaneData();
    auto* actions = kQueryClass<KArray>(paneData->objectForKey(KSTR(kVLActionDataActions)));
    closeContextMenu();
    m_contextMenu = new QMenu(this);
    for (uint64_t i = 0; actions && i < actions->count(); ++i) {
        auto* action = kQueryClass<VLServerAction>(actions->objectPointerAtIndex(i));
        if (!action || !action->info())
            continue;
        auto* menuOnly = kQueryClass<KNumber>(action->info()->objectForKey(KSTR("isMenuOnly")));
        // Actions without this entry, or with a false one, are left out of the menu.
        if (!menuOnly || !menuOnly->boolValue())
            continue;
        const QString name = textOf(action->name());
        if (name == QLatin1String("_flex"))
            continue;
        if (name == QLatin1String("_separator")) {
            m_contextMenu->addSeparator();
            continue;
        }
        QAction* item = m_contextMenu->addAction(textOf(VLServerAction::title(action)));
        // Holds the position in the full action list, not in the menu. If entry 0 is skipped, the
        // first item carries 1, and contextMenuActionSignal reports that number.
        item->setData(static_cast<unsigned int>(i));
        if (name == QLatin1String("edit"))
            item->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
        connect(item, &QAction::triggered, this, &VLServerListTableView::contextMenuActionSlot);
    }
    if (!m_contextMenu->actions().isEmpty())
        m_contextMenu->addSeparator();
    QAction* all = m_contextMenu->addAction(klocalizeQString("Select all", "[Qt] Select All - server context menu"));
    connect(all, &QAction::triggered, this, &VLServerListTableView::selectAllSlot);
    // popup returns at once while the menu stays open, hence the member that closeContextMenu
    // needs to find it again.
    m_contextMenu->popup(QCursor::pos());
}

void VLServerListTableView::contextMenuActionSlot() {
    if (auto* action = qobject_cast<QAction*>(sender()))
        Q_EMIT contextMenuActionSignal(action->data().toUInt());
}

void VLServerListTableView::scrollBarSliderPressed() { m_scrollToSelection = true; }

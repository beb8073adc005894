/*
 * Shows the supervisor's file transfers in a window with a one-column table, a Clear button and a
 * count. updateContents has the list model sync with the supervisor: the model keeps one
 * QVariantMap per transfer and hands it out whole under RowMapRole. Hover state goes the other
 * way: the table view passes the row map and the mouse position to the delegate and stores what it
 * returns in the same map, under keys that start with an underscore. Stop and reveal requests
 * reach the supervisor as plain row numbers, so the rows have to stand in the order of its items.
 */
#include "file_manager/VLFileTransferWindow.h"

#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "file_manager/VLFTListDelegateList.h"
#include "file_manager/VLQtFileTransferSupervisor.h"
#include "system/KLocalize.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// A null item gives a null number here, which the three readers below turn into the fallback, 0 or
// false, so they can be called without checking the item first.
KSmartPtr<KNumber> numberForKey(KDictionary* item, const char* key) {
    return item ? item->numberForKey(KString::constantString(key).get()) : nullptr;
}
int64_t int64ForKey(KDictionary* item, const char* key, int64_t fallback = 0) {
    KSmartPtr<KNumber> number = numberForKey(item, key);
    return number ? number->longLongValue() : fallback;
}
uint64_t uint64ForKey(KDictionary* item, const char* key) {
    KSmartPtr<KNumber> number = numberForKey(item, key);
    return number ? number->unsignedLongLongValue() : 0;
}
bool boolForKey(KDictionary* item, const char* key) {
    KSmartPtr<KNumber> number = numberForKey(item, key);
    return number && number->boolValue();
}
// A null item, a value that is not a KString and a null byte pointer all end as a null QString,
// which QString::arg inserts as empty text.
QString stringForKey(KDictionary* item, const char* key) {
    auto* text = item ? kQueryClass<KString>(item->objectForKey(KString::constantString(key).get()).get()) : nullptr;
    const char* bytes = text ? text->UTF8String() : nullptr;
    return bytes ? QString::fromUtf8(bytes) : QString();
}

}  // namespace

// ---- The list model.

VLFTListModel::VLFTListModel(VLQtFileTransferSupervisor* supervisor, QObject* parent)
    : QAbstractTableModel(parent), m_supervisor(supervisor) {}

// A cell has no children: counting rows under a valid parent too would make every cell the root of
// an endless tree for views and Qt's model checks.
int VLFTListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int VLFTListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QVariant VLFTListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    // The whole row goes out as one map, because the single column stands for the icon, texts,
    // progress and hover state together. The view's mouse handling reads it through this role.
    if (role == RowMapRole)
        return m_rows.at(index.row());
    if (role == Qt::DisplayRole)
        return m_rows.at(index.row()).value(QStringLiteral("transferDescribeString"));
    return {};
}

void VLFTListModel::reloadAll() {
    syncWithSupervisor();
    beginResetModel();
    endResetModel();
}

// For updates that are expected to leave the number of rows as it is: the view then keeps its
// state and just repaints. If one transfer went and another came, the count is still equal, and
// the dataChanged over all rows covers the swap.
void VLFTListModel::refreshAll() {
    int count = m_rows.size();
    syncWithSupervisor();
    if (m_rows.size() != count) {
        logMessage("FTModel", this, kLogDebug, "warning: itemCount in update() does not match!");
        // Rows the view does not know of: it learns them by a reset.
        beginResetModel();
        endResetModel();
        return;
    }
    if (count > 0)
        Q_EMIT dataChanged(index(0, 0), index(count - 1, 0));
}

// Brings m_rows in line with the supervisor without rebuilding it. Surviving rows are updated in
// place, since their maps also hold what the supervisor does not know: the icon, the flags of the
// phases it was fetched in and the hover state. Without a supervisor the count is 0 and all rows
// go.
void VLFTListModel::syncWithSupervisor() {
    KSmartPtr<KMutableArray> items = m_supervisor ? m_supervisor->items() : nullptr;
    const uint64_t count = items ? items->count() : 0;
    // A transfer is identified by both numbers together: session 7 of manager 1 and session 7 of
    // manager 2 are two rows.
    auto matches = [](KDictionary* item, const QVariantMap& row) {
        return item && int64ForKey(item, "sessionID") == row.value(QStringLiteral("sessionID")).toLongLong() &&
               int64ForKey(item, "managerID") == row.value(QStringLiteral("managerID")).toLongLong();
    };
    // Runs from the last row down, so that removeAt shifts just the rows already checked and none
    // is skipped.
    for (int r = m_rows.size() - 1; r >= 0; --r) {
        bool found = false;
        for (uint64_t i = 0; i < count && !found; ++i)
            found = matches(items->dictionaryAtIndex(i).get(), m_rows.at(r));
        if (!found)
            m_rows.removeAt(r);
    }
    for (uint64_t i = 0; i < count; ++i) {
        KSmartPtr<KDictionary> item = items->dictionaryAtIndex(i);
        bool found = false;
        for (QVariantMap& row : m_rows) {
            if (matches(item.get(), row)) {
                updateRowMap(row, item.get(), false);
                found = true;
                break;
            }
        }
        // New transfers go to the end and the others keep their places, so row numbers match the
        // supervisor's indexes as long as it appends new items too.
        if (!found)
            m_rows.append(newRowMap(item.get()));
    }
}

QVariantMap VLFTListModel::newRowMap(KDictionary* item) const {
    QVariantMap map;
    updateRowMap(map, item, true);
    return map;
}

// Fills the map from the item. The identifying numbers are written for a new row alone, as later
// syncs find the row by them. Keys with a leading underscore are not touched here, which lets the
// hover state outlive an update.
void VLFTListModel::updateRowMap(QVariantMap& map, KDictionary* item, bool isNew) const {
    const bool isTransmitter = boolForKey(item, "isTransmitter");
    if (isNew) {
        map[QStringLiteral("sessionID")] = qlonglong(int64ForKey(item, "sessionID"));
        map[QStringLiteral("managerID")] = qlonglong(int64ForKey(item, "managerID"));
        map[QStringLiteral("isTransmitter")] = isTransmitter;
    }
    const int state = static_cast<int>(int64ForKey(item, "state"));
    map[QStringLiteral("state")] = state;
    const char* comment = "File Transfer - cell text; file name, server name";
    // Both names go into one arg call, which replaces the two markers in a single pass. With two
    // chained calls, a file named "a%2.txt" would have the server name put into its own name.
    map[QStringLiteral("transferDescribeString")] =
        klocalizeQString(isTransmitter ? "%1 to %2" : "%1 from %2", comment)
            .arg(stringForKey(item, "name"), stringForKey(item, "serverName"));
    map[QStringLiteral("statusText")] = statusText(item);

    double progressValue = -200.0;
    bool showProgressBar = false;
    bool indeterminate = false;
    // States 0 and 1 keep the defaults, which hide the bar. In state 2 with 512 of 2048 bytes sent
    // the fraction is 0.25, so the value is 25 and the bar shows. A fraction of -2 means no
    // progress to show: the value is -200 and the bar stays hidden.
    if (state > 1) {
        const double fraction = progressFraction(item);
        progressValue = 100.0 * fraction;
        showProgressBar = fraction > -2;
        indeterminate = fraction == -1;
    }
    map[QStringLiteral("progressValue")] = progressValue;
    map[QStringLiteral("showProgressBar")] = showProgressBar;
    map[QStringLiteral("isProgressBarIndeterminate")] = indeterminate;

    // The icon is looked up once in state 0 and once more in state 4, not on each refresh. A row
    // first seen in state 2 therefore has no icon until it reaches state 4. Without a revealPath
    // no flag is set, so the next sync in that state tries again.
    const bool started = map.value(QStringLiteral("obtainedIconAtStartedPhase")).toBool();
    const bool done = map.value(QStringLiteral("obtainedIconAtDonePhase")).toBool();
    if ((state == 0 && !started) || (state == 4 && !done)) {
        auto* path = item ? kQueryClass<KString>(item->objectForKey(KSTR("revealPath")).get()) : nullptr;
        if (path) {
            QString file = QString::fromUtf8(path->UTF8String() ? path->UTF8String() : "");
            // QFileInfo expects forward slashes as separators on every platform, so a path with
            // backslashes is converted before the lookup.
            file.replace(QLatin1Char('\\'), QLatin1Char('/'));
            const qreal ratio = qApp->devicePixelRatio();
            // The icon is 24 logical pixels wide. At a device pixel ratio of 2 the code asks for
            // 48 pixels, and setting the ratio on the pixmap below makes those draw as 24 again,
            // but sharp.
            const int side = static_cast<int>(24 * ratio);
            QFileIconProvider provider;
            QPixmap pixmap = provider.icon(QFileInfo(file)).pixmap(QSize(side, side), QIcon::Normal, QIcon::Off);
            if (pixmap.isNull())
                pixmap = provider.icon(QFileIconProvider::File).pixmap(QSize(side, side), QIcon::Normal, QIcon::Off);
            pixmap.setDevicePixelRatio(ratio);
            // The flag is set even if no pixmap came back, so a failed lookup is not repeated on
            // each update of the same phase.
            map[state == 0 ? QStringLiteral("obtainedIconAtStartedPhase") : QStringLiteral("obtainedIconAtDonePhase")] =
                true;
            map[QStringLiteral("hasIconPixmap")] = !pixmap.isNull();
            if (!pixmap.isNull())
                map[QStringLiteral("iconPixmap")] = pixmap;
        }
    }
}

// Gives sent bytes over total size in state 2, and -2 for anything else. A size of 0 also gives
// -2, which avoids the division by zero and hides the bar.
double VLFTListModel::progressFraction(KDictionary* item) {
    if (!item)
        return -2;
    const int64_t state = int64ForKey(item, "state", 4);
    const uint64_t size = uint64ForKey(item, "transmissionSize");
    const uint64_t sent = uint64ForKey(item, "bytesSent");
    if (state == 2 && size != 0)
        return static_cast<double>(sent) / static_cast<double>(size);
    return -2;
}

QString VLFTListModel::statusText(KDictionary* item) {
    const char* comment = "FT Window - status text";
    const int64_t state = int64ForKey(item, "state");
    const bool isTransmitter = boolForKey(item, "isTransmitter");
    // A missing error code reads as 0, so a transfer in state 4 without one counts as successful.
    const auto code = static_cast<uint16_t>(uint64ForKey(item, "errorCode"));
    switch (state) {
    case 0:
        return klocalizeQString("Starting...", comment);
    case 1:
        return klocalizeQString("Calculating size...", comment);
    case 2:
        return klocalizeQString("%1 of %2", "FT Window - status text; % - size in kbytes")
            .arg(sizeString(uint64ForKey(item, "bytesSent")), sizeString(uint64ForKey(item, "transmissionSize")));
    case 3:
        // Code 0 means different things in the two end states: "Cancelled" in state 3, but "Sent"
        // or "Received" in state 4. Other codes read alike in both.
        return code == 0 ? klocalizeQString("Cancelled", comment) : resultText(code, isTransmitter);
    case 4:
        return resultText(code, isTransmitter);
    default:
        return {};
    }
}

// The direction matters for code 0 alone; codes without a case of their own share the general
// failure text.
QString VLFTListModel::resultText(uint16_t code, bool isTransmitter) {
    const char* comment = "FT Window - session status";
    switch (code) {
    case 0:
        return klocalizeQString(isTransmitter ? "Sent" : "Received", comment);
    case 1:
        return klocalizeQString("File transfer not allowed.", comment);
    case 2:
        return klocalizeQString("Item not available", comment);
    case 3:
        return klocalizeQString("Unable to write to destination", comment);
    case 4:
        return klocalizeQString("Disk full", comment);
    case 1000:
        return klocalizeQString("Access denied", comment);
    default:
        return klocalizeQString("File transfer failed", comment);
    }
}

// Units are powers of 1024, and KB is the smallest: 0 bytes give "0.0 KB", 1536 give "1.5 KB" and
// 1572864 give "1.5 MB". The unit is chosen before rounding, so 1048575 bytes read "1024.0 KB". GB
// values have two decimals.
QString VLFTListModel::sizeString(uint64_t bytes) {
    const auto value = static_cast<double>(bytes);
    if (bytes < 1048576ULL)
        return QStringLiteral("%1 %2").arg(value / 1024.0, 0, 'f', 1).arg(QStringLiteral("KB"));
    if (bytes < 1073741824ULL)
        return QStringLiteral("%1 %2").arg(value / 1048576.0, 0, 'f', 1).arg(QStringLiteral("MB"));
    return QStringLiteral("%1 %2").arg(value / 1073741824.0, 0, 'f', 2).arg(QStringLiteral("GB"));
}

bool VLFTListModel::revealRow(const QModelIndex& index) {
    return m_supervisor && m_supervisor->revealItem(index.row());
}

// Takes over just the keys that start with an underscore. The delegate is given the full row map,
// so its answer may carry transfer values as well, and those must not overwrite what the last sync
// wrote.
void VLFTListModel::setRowUIState(int row, int column, const QVariantMap& map) {
    if (row < 0 || row >= m_rows.size())
        return;
    QVariantMap& target = m_rows[row];
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        if (it.key().startsWith(QLatin1Char('_')))
            target[it.key()] = it.value();
    Q_EMIT dataChanged(index(row, column), index(row, column));
}

// Sets the hover values to 0 instead of removing the keys. The range check matters here, because
// the row the pointer was over may have gone in a sync since the last mouse move.
void VLFTListModel::clearRowUIState(int row, int column) {
    if (row < 0 || row >= m_rows.size())
        return;
    QVariantMap& target = m_rows[row];
    for (auto it = target.begin(); it != target.end(); ++it)
        if (it.key().startsWith(QLatin1Char('_')))
            it.value() = 0;
    Q_EMIT dataChanged(index(row, column), index(row, column));
}

// ---- The table view.

VLFTListTableView::VLFTListTableView(QWidget* parent) : QTableView(parent), m_delegate(new VLFTListDelegateList()) {
    // Without tracking, Qt sends mouse moves only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setShowGrid(false);
    setItemDelegate(m_delegate);
    verticalHeader()->setDefaultSectionSize(50);
}

// A Qt view does not own its item delegate, and this one was created without a parent, so it is
// deleted here. The view lets go of it first, so as not to keep a pointer to a deleted object.
VLFTListTableView::~VLFTListTableView() {
    setItemDelegate(nullptr);
    delete m_delegate;
}

// Moves the hover state along with the pointer. The row left behind is cleared before the new one
// is marked; off the rows the index is invalid, m_hoveredRow becomes -1 and nothing is marked. The
// event is not passed on, so QTableView's own handling of moves does not run.
void VLFTListTableView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->pos();
    const QModelIndex index = indexAt(pos);
    auto* list = qobject_cast<VLFTListModel*>(model());
    if (index.row() != m_hoveredRow) {
        if (m_hoveredRow >= 0 && list)
            list->clearRowUIState(m_hoveredRow, 0);
        m_hoveredRow = index.row();
    }
    if (index.row() < 0 || index.column() < 0 || !list)
        return;
    const QVariantMap map = index.data(VLFTListModel::RowMapRole).toMap();
    // The cell's rectangle and the position are both in viewport coordinates, so the delegate can
    // compare them directly.
    list->setRowUIState(index.row(), index.column(), m_delegate->handleMouseMove(visualRect(index), pos, map));
}

// Keeps the single column as wide as the viewport, so a row fills the list at any window size.
void VLFTListTableView::resizeEvent(QResizeEvent* event) {
    setColumnWidth(0, viewport()->width());
    QTableView::resizeEvent(event);
}

// ---- The window.

VLQtFTWindow::VLQtFTWindow(VLQtFileTransferSupervisor* supervisor, QWidget* parent)
    : QWidget(parent), m_supervisor(supervisor) {
    setWindowTitle(klocalizeQString("File Transfers", "FT Window - title"));
    setMinimumSize(340, 260);
    // Created without a parent: the window's layout adopts it when it is added below.
    m_listContainer = new QWidget();
    auto* listLayout = new QVBoxLayout(m_listContainer);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    m_tableView = new VLFTListTableView(m_listContainer);
    m_tableView->setObjectName(QStringLiteral("transferList"));
    m_tableView->verticalHeader()->hide();
    m_tableView->horizontalHeader()->hide();
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_model = new VLFTListModel(supervisor, this);
    m_tableView->setModel(m_model);
    connect(m_model, &VLFTListModel::stopButtonAction, this, &VLQtFTWindow::stopButtonClicked);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_tableView->setAutoScroll(true);
    listLayout->addWidget(m_tableView);

    m_clearButton = new QPushButton(klocalizeQString("Clear", "FT Window - button"), this);
    m_clearButton->setFixedWidth(100);
    connect(m_clearButton, &QPushButton::clicked, this, &VLQtFTWindow::clearButtonClicked);
    m_statusLabel = new QLabel(this);
    m_statusLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    auto* bottom = new QHBoxLayout();
    bottom->setContentsMargins(7, 3, 7, 3);
    bottom->addWidget(m_clearButton, 0);
    bottom->addWidget(m_statusLabel, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_listContainer);
    layout->addLayout(bottom);

    // Comes after the model and the status label are set up, since it fills both.
    updateContents(true);
    // The window filters its own events, which is how eventFilter gets to see its key presses.
    installEventFilter(this);
}

// Pass true when transfers may have come or gone, which resets the list, and false when just their
// state changed.
void VLQtFTWindow::updateContents(bool countChanged) {
    if (!m_model)
        return;
    countChanged ? m_model->reloadAll() : m_model->refreshAll();
    const uint64_t count = m_supervisor ? m_supervisor->itemCount() : 0;
    // The localized text carries a printf-style %d, which QString::arg does not know, so the
    // number is put in by replace.
    m_statusLabel->setText(klocalizeQString("Transfers: %d", "Qt FT Window - status bar")
                               .replace(QStringLiteral("%d"), QString::number(count)));
}

void VLQtFTWindow::clearButtonClicked() {
    if (m_supervisor)
        m_supervisor->clearFinishedSessions();
    updateContents(true);
}

// The index goes to the supervisor unchanged. The list is not refreshed here; the row shows the
// new state with the next updateContents.
void VLQtFTWindow::stopButtonClicked(int index) {
    if (m_supervisor)
        m_supervisor->stopSessionAtIndex(index);
}

bool VLQtFTWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Escape closes the window when pressed without modifiers. A key press that the focused
        // child ignores travels up to the window, so this also works while the list has focus.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)
            close();
    }
    return QWidget::eventFilter(watched, event);
}

// Restores the size that closeEvent saved, and not the position. Qt keeps the result within the
// minimum size set in the constructor.
void VLQtFTWindow::showEvent(QShowEvent* event) {
    resize(m_savedGeometry.width(), m_savedGeometry.height());
    QWidget::showEvent(event);
}

void VLQtFTWindow::closeEvent(QCloseEvent* event) {
    m_savedGeometry = QRect(0, 0, width(), height());
    QWidget::closeEvent(event);
}

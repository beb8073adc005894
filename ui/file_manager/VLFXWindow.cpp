#include "file_manager/VLFXWindow.h"

#include "application/KAppSettings.h"
#include "application/KDeviceInfo.h"
#include "core/KIndexSet.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KSelector.h"
#include "core/KString.h"
#include "file_manager/VLFXItemDelegates.h"
#include "requesters/VLStringRequester.h"
#include "shell/VLMainWindowController.h"
#include "shell/VLPlatformHelper.h"
#include "system/KLocalize.h"
#include "widgets/VLHeaderProxyStyle.h"
#include "widgets/VLTheme.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QDataStream>
#include <QDrag>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QSysInfo>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

const char* const kVLFXDragMimeType = "application/vlfxdata";
const char* const kVLFXDragSourceMimeType = "application/vlfxsource";

// Outside any namespace, as the resource initialiser wants.
static void initialiseToolButtonResources() { Q_INIT_RESOURCE(file_transfer); }

namespace {
const char* const kModule = "FXWindow";
// The press position while no left press is held.
const QPoint kNoPress(-1, -1);

QString qtText(KString* text) {
    const char* bytes = KString::UTF8String(text);
    return bytes ? QString::fromUtf8(bytes) : QString();
}

KSmartPtr<KString> kText(const QString& text) { return KString::stringWithUTF8String(text.toUtf8().constData()); }

// The drag's source: the session and the pane its rows belong to.
QByteArray dragSource(uint64_t session, bool fromRemote) {
    return QByteArray::number(static_cast<qulonglong>(session)) + (fromRemote ? ";r" : ";l");
}

bool parseDragSource(const QByteArray& data, uint64_t* session, bool* fromRemote) {
    QList<QByteArray> parts = data.split(';');
    if (parts.size() != 2 || (parts[1] != "r" && parts[1] != "l"))
        return false;
    bool ok = false;
    *session = parts[0].toULongLong(&ok);
    *fromRemote = parts[1] == "r";
    return ok;
}

// The rows as a data stream of one set of row numbers.
bool parseDragRows(const QByteArray& data, QSet<int>* rows) {
    QDataStream in(data);
    in >> *rows;
    if (in.status() != QDataStream::Ok)
        return false;
    for (int row : *rows)
        if (row < 0)
            return false;
    return true;
}
}  // namespace

// ---- The file table.

void setVLFXDragData(QMimeData* mime, uint64_t session, bool fromRemote, const QSet<int>& rows) {
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out << rows;
    mime->setData(kVLFXDragMimeType, data);
    mime->setData(kVLFXDragSourceMimeType, dragSource(session, fromRemote));
}

VLFXTableView::VLFXTableView(bool isRemote, MVLFXController* controller, QWidget* parent)
    : VLTableViewWithProperTab(parent), m_isRemote(isRemote), m_controller(controller), m_normalPalette(palette()) {
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Nothing is dragged or dropped before the window's first look at the controller's state.
    setDragEnabled(false);
    setAcceptDrops(false);
}

void VLFXTableView::setInactive(bool inactive) {
    if (inactive == m_inactive)
        return;
    m_inactive = inactive;
    setAttribute(Qt::WA_TransparentForMouseEvents, inactive);
    if (!inactive) {
        setPalette(m_normalPalette);
        return;
    }
    QPalette dimmed = palette();
    auto disabled = [&](QPalette::ColorRole role) { return dimmed.brush(QPalette::Disabled, role); };
    dimmed.setColorGroup(QPalette::Active, disabled(QPalette::WindowText), disabled(QPalette::Button),
                         disabled(QPalette::Light), disabled(QPalette::Dark), disabled(QPalette::Mid),
                         disabled(QPalette::Text), disabled(QPalette::BrightText), disabled(QPalette::Base),
                         disabled(QPalette::Window));
    setPalette(dimmed);
}

void VLFXTableView::mousePressEvent(QMouseEvent* event) {
    if (m_inactive) {
        event->ignore();
        return;
    }
    if (event->button() == Qt::LeftButton)
        m_pressPosition = event->pos();
    VLTableViewWithProperTab::mousePressEvent(event);
}

void VLFXTableView::mouseReleaseEvent(QMouseEvent* event) {
    if (m_inactive) {
        event->ignore();
        return;
    }
    m_pressPosition = kNoPress;
    VLTableViewWithProperTab::mouseReleaseEvent(event);
}

void VLFXTableView::mouseMoveEvent(QMouseEvent* event) {
    // The table's only use of a move with the button held is a drag of its selected rows: no
    // selection by dragging over rows, and the drag starts wherever the press was.
    if (!(event->buttons() & Qt::LeftButton) || m_pressPosition == kNoPress)
        return;
    if ((event->pos() - m_pressPosition).manhattanLength() <= QApplication::startDragDistance() || !dragEnabled() ||
        !m_controller)
        return;
    QSet<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.insert(index.row());
    if (rows.isEmpty())
        return;
    auto* mime = new QMimeData;
    setVLFXDragData(mime, m_controller->sessionIdentifier(), m_isRemote, rows);
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
}

void VLFXTableView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (m_inactive || event->button() == Qt::RightButton) {
        event->ignore();
        return;
    }
    VLTableViewWithProperTab::mouseDoubleClickEvent(event);
}

void VLFXTableView::keyPressEvent(QKeyEvent* event) {
    if (m_inactive) {
        event->ignore();
        return;
    }
    VLTableViewWithProperTab::keyPressEvent(event);
}

void VLFXTableView::keyReleaseEvent(QKeyEvent* event) {
    if (m_inactive) {
        event->ignore();
        return;
    }
    VLTableViewWithProperTab::keyReleaseEvent(event);
}

QStyleOptionViewItem VLFXTableView::viewOptions() const {
    QStyleOptionViewItem options = VLTableViewWithProperTab::viewOptions();
    if (m_inactive)
        options.state &= ~QStyle::State_Enabled;
    return options;
}

QItemSelectionModel::SelectionFlags VLFXTableView::selectionCommand(const QModelIndex& index,
                                                                    const QEvent* event) const {
    // A click on the empty space below the rows keeps the selection.
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    return VLTableViewWithProperTab::selectionCommand(index, event);
}

bool VLFXTableView::canDecode(const QMimeData* mime) const {
    // A busy pane takes no drop, nor a window whose file manager is gone.
    if (!acceptDrops() || !m_controller)
        return false;
    if (mime->hasFormat(kVLFXDragMimeType)) {
        uint64_t session = 0;
        bool fromRemote = false;
        QSet<int> rows;
        if (!parseDragSource(mime->data(kVLFXDragSourceMimeType), &session, &fromRemote) ||
            !parseDragRows(mime->data(kVLFXDragMimeType), &rows))
            return false;
        // A drag of another session's window names rows and paths of that session only.
        return session == m_controller->sessionIdentifier() && fromRemote != m_isRemote;
    }
    return m_acceptsUrlDrops && mime->hasUrls();
}

int VLFXTableView::folderRow(int row) const {
    // A drop over a folder's row goes into that folder; elsewhere into the pane's own folder.
    auto* files = qobject_cast<VLFXModel*>(model());
    KSmartPtr<KDictionary> target = files && row >= 0 ? files->entryAtRow(row) : nullptr;
    return target && target->boolForKey(KSTR("isDir")) ? row : -1;
}

void VLFXTableView::setDropIndicatorRow(int row) {
    if (row == m_dropIndicatorRow)
        return;
    m_dropIndicatorRow = row;
    viewport()->update();
}

void VLFXTableView::paintEvent(QPaintEvent* event) {
    VLTableViewWithProperTab::paintEvent(event);
    if (!showDropIndicator() || m_dropIndicatorRow < 0 || !model() || m_dropIndicatorRow >= model()->rowCount())
        return;
    const int last = model()->columnCount() - 1;
    const QRect first = visualRect(model()->index(m_dropIndicatorRow, 0));
    const QRect end = visualRect(model()->index(m_dropIndicatorRow, last));
    QStyleOption option;
    option.initFrom(this);
    option.rect = QRect(first.topLeft(), end.bottomRight()).intersected(viewport()->rect()).adjusted(0, 0, -1, -1);
    if (!option.rect.isValid())
        return;
    QPainter painter(viewport());
    style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemDrop, &option, &painter, this);
}

void VLFXTableView::dragEnterEvent(QDragEnterEvent* event) {
    if (!canDecode(event->mimeData())) {
        event->ignore();
        return;
    }
    m_dragHovering = true;
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void VLFXTableView::dragMoveEvent(QDragMoveEvent* event) {
    if (!canDecode(event->mimeData())) {
        event->ignore();
        return;
    }
    m_dragHovering = true;
    const QModelIndex under = indexAt(event->pos());
    const int row = under.row();
    Q_EMIT updateRequested(under);
    // Near an edge the table scrolls on under the drag.
    startAutoScroll();
    // Where the pane's folder takes no drop, a row that cannot take one either (a file, a share,
    // a busy pane) is refused too: accepted, the drop would show as a copy and then do nothing.
    if (m_requiresDropRow && (row < 0 || !m_controller->canDropOnRemoteRow(row))) {
        setDropIndicatorRow(-1);
        event->ignore();
        return;
    }
    setDropIndicatorRow(folderRow(row));
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void VLFXTableView::dragLeaveEvent(QDragLeaveEvent* event) {
    m_dragHovering = false;
    Q_EMIT updateRequested(QModelIndex());
    setDropIndicatorRow(-1);
    VLTableViewWithProperTab::dragLeaveEvent(event);
}

void VLFXTableView::leaveEvent(QEvent* event) {
    Q_EMIT updateRequested(QModelIndex());
    setDropIndicatorRow(-1);
    QWidget::leaveEvent(event);
}

void VLFXTableView::verticalScrollbarValueChanged(int value) {
    // Scrolled under a resting drag: the folder under the pointer is another one now.
    if (m_dragHovering) {
        const QModelIndex under = indexAt(viewport()->mapFromGlobal(QCursor::pos()));
        const int row = under.row();
        Q_EMIT updateRequested(under);
        const bool taken = !m_requiresDropRow || (row >= 0 && m_controller && m_controller->canDropOnRemoteRow(row));
        setDropIndicatorRow(taken ? folderRow(row) : -1);
    }
    VLTableViewWithProperTab::verticalScrollbarValueChanged(value);
}

void VLFXTableView::dropEvent(QDropEvent* event) {
    m_dragHovering = false;
    stopAutoScroll();
    Q_EMIT updateRequested(QModelIndex());
    setDropIndicatorRow(-1);
    if (!canDecode(event->mimeData())) {
        event->ignore();
        return;
    }
    // The row under the drop, whatever it holds: where the drop goes is the window's to decide.
    const int row = indexAt(event->pos()).row();
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (event->mimeData()->hasFormat(kVLFXDragMimeType)) {
        QSet<int> rows;
        parseDragRows(event->mimeData()->data(kVLFXDragMimeType), &rows);
        Q_EMIT dataDropped(row, rows);
    } else {
        Q_EMIT dataDropped(row, event->mimeData()->urls());
    }
}

// ---- The window.

VLFXWindow::VLFXWindow(MVLFXController* controller)
    : m_controller(controller), m_controllerObject(controller ? controller->object() : nullptr) {
    logMessage(kModule, this, kLogDebug, "ctor.");
    m_windowObject = kNew<VLFXWindowObject>(this);
    initialiseToolButtonResources();
    QString name = qtText(controller->serverName());
    const char* titleComment = "[qt] File Transfer - window title";
    setWindowTitle(name.isEmpty() ? klocalizeQString("File Transfer", titleComment)
                                  : klocalizeQString("File Transfer - %1", titleComment).arg(name));
    auto* central = new QWidget(this);
    auto* vertical = new QVBoxLayout(central);
    // The date column's header menu: which date column 3 shows.
    const char* menuComment = "[qt] File Manager - context menu item";
    m_dateCreatedItem = new QAction(klocalizeQString("Date created", menuComment), this);
    m_dateModifiedItem = new QAction(klocalizeQString("Date modified", menuComment), this);
    auto* dates = new QActionGroup(this);
    dates->setExclusive(true);
    for (QAction* item : {m_dateCreatedItem, m_dateModifiedItem}) {
        item->setCheckable(true);
        dates->addAction(item);
        connect(item, &QAction::triggered, this, &VLFXWindow::contextMenuAction);
    }
    (showsModificationDate() ? m_dateModifiedItem : m_dateCreatedItem)->setChecked(true);
    auto* panes = new QHBoxLayout();
    panes->setContentsMargins(0, 0, 0, 0);
    panes->addWidget(buildPane(true, central));
    panes->addSpacing(10);
    panes->addWidget(buildPane(false, central));
    vertical->addLayout(panes, 1);
    vertical->addSpacing(10);
    applyDateColumn();

    m_tabWidget = new QTabWidget(central);
    m_tabWidget->setFocusPolicy(Qt::NoFocus);
    const char* buttonComment = "[qt] File Manager - button";
    auto* taskTab = new QWidget(m_tabWidget);
    auto* taskLayout = new QVBoxLayout(taskTab);
    m_taskTableView = new VLFXTaskTableView(taskTab);
    m_taskTableView->setFocusPolicy(Qt::NoFocus);
    m_taskTableView->setMouseTracking(true);
    m_taskTableView->setFixedHeight(150);
    m_taskTableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_taskTableView->setShowGrid(false);
    m_taskTableView->setTextElideMode(Qt::ElideMiddle);
    m_taskTableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_taskTableView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_taskTableView->verticalHeader()->hide();
    m_taskTableView->verticalHeader()->setDefaultSectionSize(20);
    m_taskTableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_taskTableView->horizontalHeader()->hide();
    m_taskTableView->setItemDelegate(new VLFXTasksDelegate(m_taskTableView));
    m_tasksModel = new VLFXTasksModel(m_taskTableView);
    m_taskTableView->setModel(m_tasksModel);
    m_taskTableView->horizontalHeader()->setStretchLastSection(false);
    connect(m_taskTableView, &VLFXTaskTableView::leftButtonPressed, this, &VLFXWindow::taskTableLeftButtonPressed);
    connect(m_taskTableView, &VLFXTaskTableView::leftButtonReleased, this, &VLFXWindow::taskTableLeftButtonReleased);
    connect(m_taskTableView, &VLFXTaskTableView::mouseLeave, this, &VLFXWindow::taskTableMouseLeaveAction);
    taskLayout->addWidget(m_taskTableView);
    auto* taskButtons = new QHBoxLayout();
    m_clearFinishedButton = new QPushButton(klocalizeQString("Clear finished", buttonComment), taskTab);
    m_clearFinishedButton->setObjectName("clearFinishedButton");
    m_clearFinishedButton->setFocusPolicy(Qt::NoFocus);
    connect(m_clearFinishedButton, &QPushButton::clicked, this, &VLFXWindow::clearFinishedTasksAction);
    taskButtons->addWidget(m_clearFinishedButton);
    taskButtons->addStretch();
    taskLayout->addLayout(taskButtons);
    m_tabWidget->addTab(taskTab, klocalizeQString("Tasks", "[qt] File Transfer - tab label"));

    auto* eventTab = new QWidget(m_tabWidget);
    auto* eventLayout = new QVBoxLayout(eventTab);
    m_eventsTableView = new QTableView(eventTab);
    m_eventsTableView->setObjectName("eventsTable");
    m_eventsTableView->setFocusPolicy(Qt::NoFocus);
    m_eventsTableView->setFixedHeight(150);
    m_eventsTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_eventsTableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_eventsTableView->setShowGrid(false);
    m_eventsTableView->setTextElideMode(Qt::ElideMiddle);
    m_eventsTableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_eventsTableView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_eventsTableView->verticalHeader()->hide();
    m_eventsTableView->verticalHeader()->setDefaultSectionSize(20);
    m_eventsTableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_eventsTableView->horizontalHeader()->hide();
    m_eventsTableView->horizontalHeader()->setStretchLastSection(true);
    m_eventsTableView->setItemDelegate(new VLNoFocusItemDelegate(m_eventsTableView));
    m_eventsModel = new VLFXEventsModel(m_eventsTableView);
    m_eventsTableView->setModel(m_eventsModel);
    eventLayout->addWidget(m_eventsTableView);
    auto* eventButtons = new QHBoxLayout();
    m_copyToClipboardButton = new QPushButton(klocalizeQString("Copy to clipboard", buttonComment), eventTab);
    m_copyToClipboardButton->setFocusPolicy(Qt::NoFocus);
    connect(m_copyToClipboardButton, &QPushButton::clicked, this, &VLFXWindow::copyEventsLogAction);
    eventButtons->addWidget(m_copyToClipboardButton);
    eventButtons->addStretch();
    eventLayout->addLayout(eventButtons);
    m_tabWidget->addTab(eventTab, klocalizeQString("Events", "[qt] File Transfer - tab label"));
    vertical->addWidget(m_tabWidget);

    const char* itemComment = "[qt] File Manager - menu item";
    auto* bar = new QMenuBar(central);
    QMenu* file = bar->addMenu(klocalizeQString("File", itemComment));
    // The items act on the pane whose table has keyboard focus.
    auto add = [&](QMenu* menu, const char* itemName, const char* text, const QKeySequence& keys,
                   void (VLFXWindow::*handler)()) {
        auto* action = new QAction(klocalizeQString(text, itemComment), this);
        menu->addAction(action);
        action->setObjectName(QString::fromLatin1(itemName));
        action->setShortcut(keys);
        if (handler)
            connect(action, &QAction::triggered, this, handler);
        return action;
    };
    m_newFolderItem =
        add(file, "newFolderItem", "New folder", QKeySequence("Ctrl+Shift+N"), &VLFXWindow::menuCreateDirAction);
    file->addSeparator();
    m_closeWindowItem = add(file, "closeWindowItem", "Close window", QKeySequence(), nullptr);
    connect(m_closeWindowItem, &QAction::triggered, this, [this] { close(); });
    QMenu* edit = bar->addMenu(klocalizeQString("Edit", itemComment));
    m_renameItem = add(edit, "renameItem", "Rename", QKeySequence(Qt::Key_F2), &VLFXWindow::menuRenameAction);
    m_deleteItem = add(edit, "deleteItem", "Delete", QKeySequence(Qt::Key_Delete), &VLFXWindow::menuDeleteAction);
    QMenu* view = bar->addMenu(klocalizeQString("View", itemComment));
    m_showHiddenFilesItem = add(view, "showHiddenFilesItem", "Show hidden files", QKeySequence("Ctrl+Shift+."),
                                &VLFXWindow::menuShowHiddenFilesAction);
    m_showHiddenFilesItem->setCheckable(true);
    m_inHandler = true;
    m_showHiddenFilesItem->setChecked(m_controller->showHiddenFiles());
    m_inHandler = false;
    QMenu* actions = bar->addMenu(klocalizeQString("Actions", "[qt] File Transfer - menu item"));
    m_openItem = add(actions, "openItem", "Open", QKeySequence(Qt::Key_Return), &VLFXWindow::menuOpenAction);
    m_quickLookItem =
        add(actions, "quickLookItem", "Quick Look", QKeySequence(Qt::Key_Space), &VLFXWindow::menuQuickLookAction);
    actions->addSeparator();
    m_backItem = add(actions, "backItem", "Back", QKeySequence("Alt+Left"), &VLFXWindow::menuBackAction);
    m_enclosingFolderItem =
        add(actions, "enclosingFolderItem", "Enclosing folder", QKeySequence("Alt+Up"), &VLFXWindow::menuDirUpAction);
    m_homeItem = add(actions, "homeItem", "Home", QKeySequence("Ctrl+Shift+H"), &VLFXWindow::menuHomeAction);
    m_reloadItem = add(actions, "reloadItem", "Reload", QKeySequence("Ctrl+R"), &VLFXWindow::menuReloadAction);
    actions->addSeparator();
    m_sendSelectedItem = add(actions, "sendSelectedItem", "Send selected", QKeySequence(), &VLFXWindow::menuSendAction);
    vertical->setMenuBar(bar);
    setCentralWidget(central);

    m_localTableView->sortByColumn(1, Qt::AscendingOrder);
    m_remoteTableView->sortByColumn(1, Qt::AscendingOrder);
    setTabOrder(m_localTableView, m_remoteTableView);
    setTabOrder(m_remoteTableView, m_localTableView);
    m_localTableView->setFocus(Qt::OtherFocusReason);
    resize(900, 600);
    refreshMenuItems();
}

VLFXWindow::~VLFXWindow() {
    logMessage(kModule, this, kLogDebug, "dtor.");
    setListed(false);
}

void VLFXWindow::setListed(bool listed) {
    if (listed == m_listed)
        return;
    m_listed = listed;
    KSmartPtr<VLMainWindowController> main = VLMainWindowController::sharedController();
    if (!main)
        return;
    listed ? main->viewerWindowOpened(m_windowObject.get()) : main->viewerWindowClosed(m_windowObject.get());
}

VLFXWindowObject::VLFXWindowObject(VLFXWindow* window) : m_window(window) {}

void VLFXWindowObject::bringToFront() {
    if (m_window)
        m_window->bringToFront();
}

QString VLFXWindowObject::windowTitle() { return m_window ? m_window->windowTitle() : QString(); }

bool VLFXWindow::wantsToCancelTermination() { return !m_closed && m_controller && !m_controller->canCloseQuietly(); }

void VLFXWindow::bringToFront() {
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void VLFXWindow::setInitialColumns(bool isLocal) {
    bool& pending = isLocal ? m_localColumnsPending : m_remoteColumnsPending;
    if (!pending)
        return;
    pending = false;
    VLFXTableView* view = table(isLocal);
    view->setColumnWidth(0, 20);
    view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    view->setColumnWidth(2, 70);
    view->setColumnWidth(3, 120);
    view->setColumnWidth(1, view->viewport()->width() - 210 -
                                QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void VLFXWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    setInitialColumns(true);
    setInitialColumns(false);
    m_closed = false;
    // A closed window shown again watches its tables' focus and keys again.
    m_localTableView->installEventFilter(this);
    m_remoteTableView->installEventFilter(this);
    setListed(true);
}

QWidget* VLFXWindow::buildPane(bool isLocal, QWidget* parent) {
    auto* pane = new QWidget(parent);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    // The header: the computer's picture, its name and the side.
    auto* header = new QHBoxLayout();
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(10);
    auto* picture = new QLabel(pane);
    picture->setObjectName("paneHeaderPicture");
    QPixmap computer =
        pixmapNamed(QStringLiteral("computer"), QStringLiteral(":/images/new_design/file_transfer/"), false);
    const qreal ratio = computer.devicePixelRatio() > 0 ? computer.devicePixelRatio() : 1.0;
    picture->setPixmap(computer);
    picture->setFixedSize(qRound(computer.width() / ratio), qRound(computer.height() / ratio));
    header->addWidget(picture);
    QString computerName;
    if (isLocal) {
        KSmartPtr<KDeviceInfo> device = KDeviceInfo::sharedInfo();
        computerName = device ? qtText(device->machineName()) : QString();
        // A machine that gives no name of its own is shown by its host name.
        if (computerName.isEmpty())
            computerName = QSysInfo::machineHostName();
    } else {
        computerName = qtText(m_controller->serverName());
    }
    const char* labelComment = "[qt] File Transfer - label";
    auto* title =
        new QLabel(computerName + " (" + klocalizeQString(isLocal ? "local" : "remote", labelComment) + ")", pane);
    title->setObjectName("paneHeaderName");
    auto* titleColumn = new QVBoxLayout();
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->addWidget(title, 0, Qt::AlignLeft | Qt::AlignVCenter);
    header->addLayout(titleColumn);
    layout->addLayout(header);
    auto* grid = new QGridLayout();
    grid->setSpacing(10);
    const char* tip = "[qt] File Manager - tooltip";
    auto button = [&](const char* name, const char* tooltip, int row, int column, void (VLFXWindow::*slot)()) {
        auto* b = new VLPushButtonWithCenteredIcon(pane);
        b->setObjectName(QString::fromLatin1(name));
        b->setCenteredIcon(
            iconNamed(QString::fromLatin1(name), QStringLiteral(":/images/new_design/file_transfer/"), false));
        b->setIconSize(QSize(17, 17));
        b->setFixedWidth(25);
        b->setToolTip(klocalizeQString(tooltip, tip));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, slot);
        grid->addWidget(b, row, column);
        return b;
    };
    (isLocal ? m_localHomeButton : m_remoteHomeButton) =
        button("home", "Home", 0, 0, isLocal ? &VLFXWindow::localHomeAction : &VLFXWindow::remoteHomeAction);
    (isLocal ? m_localBackButton : m_remoteBackButton) =
        button("back", "Back", 0, 1, isLocal ? &VLFXWindow::localBackAction : &VLFXWindow::remoteBackAction);
    (isLocal ? m_localUpButton : m_remoteUpButton) =
        button("up", "Directory up", 0, 2, isLocal ? &VLFXWindow::localDirUpAction : &VLFXWindow::remoteDirUpAction);
    auto* selector = new QComboBox(pane);
    selector->setFocusPolicy(Qt::NoFocus);
    selector->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    connect(selector, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &VLFXWindow::pathSelectorIndexChanged);
    grid->addWidget(selector, 0, 3);
    (isLocal ? m_localReloadButton : m_remoteReloadButton) =
        button("refresh", isLocal ? "Reload" : "Update", 0, 4,
               isLocal ? &VLFXWindow::localReloadAction : &VLFXWindow::remoteReloadAction);
    VLPushButtonWithCenteredIcon* trash =
        button("trash", "Delete", 1, isLocal ? 0 : 3,
               isLocal ? &VLFXWindow::localDeleteAction : &VLFXWindow::remoteDeleteAction);
    (isLocal ? m_localCreateDirButton : m_remoteCreateDirButton) =
        button("folder", isLocal ? "Create Folder" : "Create folder", 1, isLocal ? 1 : 4,
               isLocal ? &VLFXWindow::localCreateDirAction : &VLFXWindow::remoteCreateDirAction);
    (isLocal ? m_localSendButton : m_remoteSendButton) =
        button(isLocal ? "send" : "receive", "Send", 1, isLocal ? 4 : 0,
               isLocal ? &VLFXWindow::localSendAction : &VLFXWindow::remoteSendAction);
    VLPushButtonWithCenteredIcon* look =
        button("quicklook", "Quick Look", 1, isLocal ? 3 : 1,
               isLocal ? &VLFXWindow::localQuickLookAction : &VLFXWindow::remoteQuickLookAction);
    (isLocal ? m_localDeleteButton : m_remoteDeleteButton) = trash;
    (isLocal ? m_localQuickLookButton : m_remoteQuickLookButton) = look;
    // The second row's button under the path selector keeps to the selector's right end.
    grid->setAlignment(isLocal ? look : trash, Qt::AlignRight);
    layout->addLayout(grid);

    auto* table = new VLFXTableView(!isLocal, m_controller, pane);
    table->setObjectName(isLocal ? "localTable" : "remoteTable");
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setShowGrid(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(20);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setMinimumSectionSize(20);
    table->horizontalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table->horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
            &VLFXWindow::tableHeaderContextMenuAction);
    if (isLocal) {
        table->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(table, &QWidget::customContextMenuRequested, this, &VLFXWindow::localContextMenuRequested);
    }
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideMiddle);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setItemDelegate(new VLFXItemDelegate(table));
    // The icon column's header shows no sort arrow. The style goes on the header itself: a style
    // set on the table would not reach its header, which is a child widget of its own. It gets no
    // base style: the table's current style is the application's, and a proxy style takes
    // ownership of its base, so the application's style would be deleted with this table.
    auto* style = new VLHeaderProxyStyle(nullptr);
    style->setParent(table);
    style->setSectionsWithoutSortIndicator({0});
    table->horizontalHeader()->setStyle(style);
    auto* files = new VLFXModel(!isLocal, table);
    table->setModel(files);
    table->setSortingEnabled(true);
    table->installEventFilter(this);
    layout->addWidget(table);
    (isLocal ? m_localPathSelector : m_remotePathSelector) = selector;
    (isLocal ? m_localTableView : m_remoteTableView) = table;
    (isLocal ? m_localModel : m_remoteModel) = files;

    // Files dragged from the desktop go to the remote computer only.
    table->setAcceptsUrlDrops(!isLocal);
    // The folder under a drag is highlighted by the pane's model.
    connect(table, &VLFXTableView::updateRequested, this, &VLFXWindow::updateItemAction);
    connect(files, &VLFXModel::sortRequested, this, &VLFXWindow::sortAction);
    connect(files, &VLFXModel::iconRequested, this, &VLFXWindow::iconAction);
    connect(files, &VLFXModel::renameRequested, this, &VLFXWindow::renameAction);
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &VLFXWindow::tableSelectionChanged);
    connect(table, &QAbstractItemView::doubleClicked, this, &VLFXWindow::tableDoubleClicked);
    connect(table, qOverload<int, QSet<int>>(&VLFXTableView::dataDropped), this,
            qOverload<int, const QSet<int>&>(&VLFXWindow::dataDroppedAction));
    if (!isLocal)
        connect(table, qOverload<int, QList<QUrl>>(&VLFXTableView::dataDropped), this,
                qOverload<int, const QList<QUrl>&>(&VLFXWindow::dataDroppedAction));
    return pane;
}

VLFXWindow::HandlerScope::HandlerScope(VLFXWindow* window)
    : m_window(window), m_entered(!window->m_inHandler && window->m_controller) {
    if (m_entered)
        m_window->m_inHandler = true;
}

VLFXWindow::HandlerScope::~HandlerScope() {
    if (!m_entered)
        return;
    m_window->m_inHandler = false;
    if (m_window->m_refreshPending)
        m_window->refreshControls();
}

bool VLFXWindow::focusedPane(bool* isLocal) const {
    if (m_focusedPane == FocusedPane::None)
        return false;
    *isLocal = m_focusedPane == FocusedPane::Local;
    return true;
}

void VLFXWindow::forFocusedPane(const std::function<void(bool)>& handler) {
    bool isLocal = true;
    if (m_controller && focusedPane(&isLocal))
        handler(isLocal);
}

int VLFXWindow::folderRow(bool isLocal, int row) const {
    KSmartPtr<KMutableArray> entries = isLocal ? m_controller->localEntries() : m_controller->remoteEntries();
    auto* entry = entries && row >= 0 && static_cast<uint64_t>(row) < entries->count()
                      ? kQueryClass<KDictionary>(entries->objectPointerAtIndex(static_cast<uint64_t>(row)))
                      : nullptr;
    return entry && entry->boolForKey(KSTR("isDir")) ? row : -1;
}

bool VLFXWindow::isIdle(bool isLocal) const {
    return isLocal ? m_controller->isLocalIdle() : m_controller->isRemoteIdle();
}

VLPushButtonWithCenteredIcon* VLFXWindow::button(bool isLocal, const char* name) const {
    return table(isLocal)->parentWidget()->findChild<VLPushButtonWithCenteredIcon*>(QString::fromLatin1(name));
}

KSmartPtr<KArray> VLFXWindow::selectedRows(bool isLocal) const {
    // In the order the selection model lists them, as the question before a delete names them.
    auto list = KMutableArray::array();
    for (const QModelIndex& index : table(isLocal)->selectionModel()->selectedRows())
        list->addObject(KNumber::numberWithLongLong(index.row()));
    return list;
}

void VLFXWindow::createFolder(bool isLocal, const QString& name) {
    if (!m_controller || !(isLocal ? m_controller->localDirActionsEnabled() : m_controller->remoteDirActionsEnabled()))
        return;
    isLocal ? m_controller->localCreateDir(kText(name)) : m_controller->remoteCreateDir(kText(name));
}

void VLFXWindow::askForFolder(bool isLocal) {
    const HandlerScope scope(this);
    if (!scope.entered())
        return;
    // Keys and menu items come here too: the action goes only while the pane allows it.
    if (!m_controller || !(isLocal ? m_controller->localDirActionsEnabled() : m_controller->remoteDirActionsEnabled()))
        return;
    logAction(kModule, this, isLocal ? "local create dir." : "remote create dir.");
    auto* requester = new VLStringRequester(this);
    requester->setLabelText(isLocal
                                ? klocalizeQString("New local directory name:", "[qt] File Manager - dialog label")
                                : klocalizeQString("New remote directory name:", "[Qt] File Manager - dialog label"));
    requester->setOkButtonText(klocalizeQString("Create", isLocal ? "[qt] File Manager - dialog button label"
                                                                  : "[Qt] File Manager - dialog button label"));
    // No name of blanks only, and none with blanks around it.
    requester->setAllowsEmpty(false);
    requester->setTrimsText(true);
    const bool accepted = requester->exec() == QDialog::Accepted;
    const QString name = requester->text();
    requester->deleteLater();
    if (accepted)
        createFolder(isLocal, name);
}

void VLFXWindow::deleteSelection(bool isLocal) {
    const HandlerScope scope(this);
    if (!scope.entered())
        return;
    // The Delete key and item come here too: nothing is deleted while the pane is busy.
    if (!m_controller ||
        !(isLocal ? m_controller->localSelectionActionsEnabled() : m_controller->remoteSelectionActionsEnabled()))
        return;
    logAction(kModule, this, isLocal ? "local delete." : "remote delete.");
    QList<int> selected;
    for (const QModelIndex& index : table(isLocal)->selectionModel()->selectedRows())
        selected.append(index.row());
    if (selected.isEmpty())
        return;
    QString title;
    QString subject;
    const char* titleComment = "[qt] File Manager - dialog title";
    if (selected.size() == 1) {
        KSmartPtr<KMutableArray> entries = isLocal ? m_controller->localEntries() : m_controller->remoteEntries();
        KDictionary* entry = entries && static_cast<uint64_t>(selected.front()) < entries->count()
                                 ? kQueryClass<KDictionary>(entries->objectPointerAtIndex(uint64_t(selected.front())))
                                 : nullptr;
        if (!entry)
            return;
        bool isDir = entry->boolForKey(KSTR("isDir"));
        title = klocalizeQString(isLocal ? (isDir ? "Delete local directory" : "Delete local file")
                                         : (isDir ? "Delete remote directory" : "Delete remote file"),
                                 titleComment);
        subject = qtText(kQueryClass<KString>(entry->objectForKey(KSTR("name")).get()));
    } else {
        title = klocalizeQString(isLocal ? "Delete local items" : "Delete remote items", titleComment);
        QStringList names;
        bool more = false;
        for (int row : selected) {
            KSmartPtr<KDictionary> entry = model(isLocal)->entryAtRow(row);
            if (!entry)
                continue;
            if (names.size() == 3) {
                more = true;
                break;
            }
            names.append(qtText(kQueryClass<KString>(entry->objectForKey(KSTR("name")).get())));
        }
        subject = names.join(QStringLiteral(", ")) + (more ? QStringLiteral(", ...") : QString());
    }
    // The rows the question names, taken before it is asked.
    KSmartPtr<KArray> rows = selectedRows(isLocal);
    KSmartPtr<KString> text = KString::stringWithFormat(
        kText(klocalizeQString("Do you want to remove %K?", "[qt] File Manager - dialog text")).get(),
        kText(subject).get());
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    int32_t choice =
        helper ? helper->showMessageBox(kText(title).get(), text.get(),
                                        kText(klocalizeQString("Delete", "[Qt] File Manager - button")).get(),
                                        kText(klocalizeQString("Cancel", "")).get(), nullptr, VLMessageBoxIconWarning)
               : 1;
    if (choice != 0) {
        logAction(kModule, this, isLocal ? "local delete declined by user." : "remote delete declined by user.");
        return;
    }
    // The window may have closed while the question was open.
    if (!m_controller)
        return;
    logAction(kModule, this, isLocal ? "local delete approved by user." : "remote delete approved by user.");
    isLocal ? m_controller->localDelete(rows) : m_controller->remoteDelete(rows);
}

bool VLFXWindow::showsModificationDate() {
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    if (!settings || !settings->hasKey(KSTR("ftShowMDate")))
        return true;
    return settings->boolForKey(KSTR("ftShowMDate"));
}

void VLFXWindow::applyDateColumn() {
    const bool creation = !showsModificationDate();
    for (bool isLocal : {true, false}) {
        model(isLocal)->setShowCreationDate(creation);
        QHeaderView* header = table(isLocal)->horizontalHeader();
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() == 3)
            model(isLocal)->sort(3, header->sortIndicatorOrder());
    }
}

void VLFXWindow::renameSelection(bool isLocal) {
    const HandlerScope scope(this);
    if (!scope.entered())
        return;
    // Keys and menu items come here too: the action goes only while the pane allows it.
    if (!m_controller ||
        !(isLocal ? m_controller->localSelectionActionsEnabled() : m_controller->remoteSelectionActionsEnabled()))
        return;
    QModelIndexList rows = table(isLocal)->selectionModel()->selectedRows(1);
    if (rows.isEmpty() || !rows.front().isValid())
        return;
    // The first selected row's name; whether the cell opens for editing is the model's: the
    // pane's state decides it.
    table(isLocal)->edit(rows.front());
}

bool VLFXWindow::confirmLargeTransfer(const QString& title) {
    if (!m_controller)
        return false;
    KSmartPtr<KString> warning = m_controller->largeTransferText();
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    if (!warning || !helper)
        return true;
    const bool proceed =
        helper->showMessageBox(kText(title).get(), warning.get(),
                               kText(klocalizeQString("Proceed", "[Qt] File Manager - button")).get(),
                               kText(klocalizeQString("Cancel", "")).get(), nullptr, VLMessageBoxIconWarning) == 0;
    // The window may have closed while the question was open.
    return proceed && m_controller;
}

void VLFXWindow::openRows(bool isLocal, KArray* rows) {
    const HandlerScope scope(this);
    if (!scope.entered())
        return;
    if (!m_controller)
        return;
    if (isLocal)
        logAction(kModule, this, "local open.");
    if (!rows || rows->count() == 0)
        return;
    if (!isLocal)
        logAction(kModule, this, "remote open.");
    if (isLocal) {
        m_controller->localOpen(rows);
        return;
    }
    if (!confirmLargeTransfer(klocalizeQString("Open remote files", "[qt] File Transfer - dialog title"))) {
        logAction(kModule, this, "open remote files declined by user.");
        return;
    }
    m_controller->remoteOpen(rows);
}

void VLFXWindow::quickLookSelection(bool isLocal) {
    const HandlerScope scope(this);
    if (!scope.entered())
        return;
    // Keys and menu items come here too: the action goes only while the pane allows it.
    if (!m_controller ||
        !(isLocal ? m_controller->localSelectionActionsEnabled() : m_controller->remoteSelectionActionsEnabled()))
        return;
    KSmartPtr<KArray> rows = selectedRows(isLocal);
    if (rows->count() == 0)
        return;
    logAction(kModule, this, isLocal ? "local quick look." : "remote quick look.");
    if (isLocal) {
        m_controller->localQuickLook(rows);
        return;
    }
    if (!confirmLargeTransfer(klocalizeQString("Remote Quick Look", "[qt] File Transfer - dialog title"))) {
        logAction(kModule, this, "remote quicklook declined by user.");
        return;
    }
    m_controller->remoteQuickLook(rows);
}

void VLFXWindow::sendSelection(bool isLocal) {
    const HandlerScope scope(this);
    if (!scope.entered())
        return;
    // Keys and menu items come here too: the action goes only while the pane allows it.
    if (!m_controller || !(isLocal ? m_controller->localSendEnabled() : m_controller->remoteSendEnabled()))
        return;
    KSmartPtr<KArray> rows = selectedRows(isLocal);
    if (rows->count() == 0)
        return;
    logAction(kModule, this, isLocal ? "local send." : "remote send.");
    isLocal ? m_controller->localSend(rows, -1) : m_controller->remoteSend(rows, -1);
}

void VLFXWindow::navigate(bool isLocal, Step step) {
    struct Navigation {
        const char* localLog;
        const char* remoteLog;
        void (MVLFXController::*local)();
        void (MVLFXController::*remote)();
    };
    static const Navigation steps[] = {
        {"local home.", "remote home.", &MVLFXController::localHome, &MVLFXController::remoteHome},
        {"local back.", "remote back.", &MVLFXController::localBack, &MVLFXController::remoteBack},
        {"local dir up.", "remote dir up.", &MVLFXController::localUp, &MVLFXController::remoteUp},
        {"local reload.", "remote reload.", &MVLFXController::localReload, &MVLFXController::remoteReload},
    };
    const HandlerScope scope(this);
    if (!scope.entered())
        return;
    const Navigation& chosen = steps[static_cast<int>(step)];
    logAction(kModule, this, isLocal ? chosen.localLog : chosen.remoteLog);
    (m_controller->*(isLocal ? chosen.local : chosen.remote))();
}

bool VLFXWindow::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
        (watched == m_localTableView || watched == m_remoteTableView)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (event->type() == QEvent::FocusIn)
            m_focusedPane = watched == m_localTableView ? FocusedPane::Local : FocusedPane::Remote;
        else if (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason)
            // An open menu, or the menu bar run from the keyboard, acts on the table it came from.
            m_focusedPane = FocusedPane::None;
        refreshMenuItems();
        return QMainWindow::eventFilter(watched, event);
    }
    if (event->type() == QEvent::ShortcutOverride && (watched == m_localTableView || watched == m_remoteTableView)) {
        // Return belongs to a name being edited in place, not to "Open".
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && QApplication::focusWidget() != watched) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && (watched == m_localTableView || watched == m_remoteTableView)) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool isLocal = watched == m_localTableView;
        // A busy pane's table takes no keys, these neither.
        if (table(isLocal)->isInactive())
            return false;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (table(isLocal)->isPersistentEditorOpen(table(isLocal)->currentIndex()) ||
                QApplication::focusWidget() != watched)
                return false;
            openRows(isLocal, selectedRows(isLocal));
            return true;
        }
        if (key->key() == Qt::Key_Backspace && m_controller) {
            isLocal ? m_controller->localUp() : m_controller->remoteUp();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void VLFXWindow::updateListing(bool isLocal, KIndexSet* selection) {
    if (!m_controller)
        return;
    // The model's reset and the selection made here are not the user's: no handler takes them.
    // A listing that comes while an action asks its question leaves that action guarded.
    const bool outerHandler = m_inHandler;
    m_inHandler = true;
    VLFXModel* files = model(isLocal);
    VLFXTableView* view = table(isLocal);
    QItemSelectionModel* selected = view->selectionModel();
    files->setEntries(isLocal ? m_controller->localEntries() : m_controller->remoteEntries());
    // The rows asked for, the last one current and in view; without one that still exists, the
    // first row is selected and the table shows its top.
    QModelIndex last;
    for (uint64_t i = 0; selection && i < selection->rangeCount(); ++i)
        for (uint64_t row = selection->ranges()[i].location; row < selection->ranges()[i].end(); ++row) {
            last = files->index(static_cast<int>(row), 0);
            if (last.isValid())
                selected->select(last, QItemSelectionModel::Select | QItemSelectionModel::Current |
                                           QItemSelectionModel::Rows);
        }
    if (last.isValid()) {
        selected->setCurrentIndex(last, QItemSelectionModel::Current);
        view->scrollTo(last, QAbstractItemView::EnsureVisible);
    } else {
        selected->select(files->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        view->scrollToTop();
    }
    // The first listing sets the columns so that they fill the pane; later ones keep what the
    // user made of them. The pane has its width only once the window is shown.
    if (isVisible())
        setInitialColumns(isLocal);
    m_inHandler = outerHandler;
    auto set = kNew<KMutableIndexSet>();
    for (const QModelIndex& index : selected->selectedRows())
        set->addIndex(static_cast<uint64_t>(index.row()));
    isLocal ? m_controller->setLocalSelection(set) : m_controller->setRemoteSelection(set);
    refreshControls();
}

void VLFXWindow::rowChanged(bool isLocal, uint64_t row) {
    if (m_controller)
        model(isLocal)->rowChanged(row);
}

void VLFXWindow::updateEvents() {
    if (!m_controller)
        return;
    QScrollBar* bar = m_eventsTableView->verticalScrollBar();
    bool atEnd = bar->value() == bar->maximum();
    m_eventsModel->setEvents(m_controller->events());
    if (atEnd)
        m_eventsTableView->scrollToBottom();
}

void VLFXWindow::updateTasks() {
    if (!m_controller)
        return;
    m_tasksModel->setTasks(m_controller->visibleTasks());
    // The first list sets the columns; later ones keep what the user made of them.
    if (m_taskColumnsPending) {
        m_taskColumnsPending = false;
        m_taskTableView->setColumnWidth(0, 30);
        m_taskTableView->setColumnWidth(1, 300);
        m_taskTableView->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
        m_taskTableView->setColumnWidth(3, 30);
    }
    m_clearFinishedButton->setEnabled(m_tasksModel->rowCount() > 0);
}

void VLFXWindow::setIcon(KData* png, int64_t cacheID, bool isLocal) {
    if (m_controller)
        model(isLocal)->addIcon(png, cacheID);
}

void VLFXWindow::openPaths(KArray* paths) {
    if (!m_controller)
        return;
    for (uint64_t i = 0; paths && i < paths->count(); ++i) {
        auto* path = kQueryClass<KString>(paths->objectPointerAtIndex(i));
        if (!path)
            continue;
        // The path is the opener's one argument, whatever it holds; the window does not wait.
        const bool started = QProcess::startDetached("xdg-open", {qtText(path)});
        logMessage(kModule, this, kLogDebug, "Exec command: xdg-open %K\n    command result: %d",
                   static_cast<KObject*>(path), started ? 0 : -1);
    }
}

void VLFXWindow::revealLocalPath(KString* path) {
    if (!m_controller)
        return;
    // The desktop's answer changes nothing here.
    if (KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper())
        helper->revealInFileManager(path, nullptr);
}

KSmartPtr<KArray> VLFXWindow::driveList() { return KMutableArray::array(); }

void VLFXWindow::showTransferError(KString* text) {
    if (!m_controller)
        return;
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    if (helper)
        helper->showMessageBox(
            kText(klocalizeQString("File transfer error", "[qt] File Transfer - message box title")).get(), text,
            kText(klocalizeQString("OK", "")).get(), nullptr, nullptr, VLMessageBoxIconCritical);
    // The session is over: the window closes as the user's close would.
    close();
}

void VLFXWindow::refreshControls() {
    if (!m_controller)
        return;
    if (m_inHandler) {
        m_refreshPending = true;
        return;
    }
    m_refreshPending = false;
    m_inHandler = true;
    refreshPane(true);
    refreshPane(false);
    refreshMenuItems();
    m_inHandler = false;
}

void VLFXWindow::refreshPane(bool isLocal) {
    MVLFXController* c = m_controller;
    // The selector lists the current location at the top and the top level at the bottom; the
    // refill's index changes navigate nowhere, as the handler guard is set.
    QComboBox* selector = pathSelector(isLocal);
    selector->clear();
    KSmartPtr<KMutableArray> items = isLocal ? c->localPathSelectorItems() : c->remotePathSelectorItems();
    for (uint64_t i = 0; items && i < items->count(); ++i)
        selector->insertItem(0, qtText(kQueryClass<KString>(items->objectPointerAtIndex(i))));
    selector->setCurrentIndex(0);
    const bool atDir = isLocal ? c->isLocalAtDirLevel() : c->isRemoteAtDirLevel();
    const bool idle = isIdle(isLocal);
    const bool send = isLocal ? c->localSendEnabled() : c->remoteSendEnabled();
    const bool selection = isLocal ? c->localSelectionActionsEnabled() : c->remoteSelectionActionsEnabled();
    const bool dirActions = isLocal ? c->localDirActionsEnabled() : c->remoteDirActionsEnabled();
    struct Rule {
        QPushButton* button;
        bool enabled;
    };
    // The remote Delete needs no selection: it stands with the folder's own actions.
    const Rule rules[] = {
        {isLocal ? m_localHomeButton : m_remoteHomeButton, atDir},
        {isLocal ? m_localBackButton : m_remoteBackButton, isLocal ? c->canGoBackLocal() : c->canGoBackRemote()},
        {isLocal ? m_localUpButton : m_remoteUpButton, atDir},
        {isLocal ? m_localCreateDirButton : m_remoteCreateDirButton, dirActions},
        {isLocal ? m_localQuickLookButton : m_remoteQuickLookButton, selection},
        {isLocal ? m_localSendButton : m_remoteSendButton, send},
        {isLocal ? m_localDeleteButton : m_remoteDeleteButton, isLocal ? selection : dirActions},
        {isLocal ? m_localReloadButton : m_remoteReloadButton, true},
    };
    for (const auto& rule : rules)
        if (rule.button)
            rule.button->setEnabled(rule.enabled);

    VLFXTableView* files = table(isLocal);
    files->setInactive(!idle);
    // Names are edited in place inside a folder; the remote pane's only while it is idle.
    const int locations = pathSelector(isLocal)->count();
    model(isLocal)->setEditable(isLocal ? locations != 1 : idle && locations > 1);
    files->setDragEnabled(send);
    files->setAcceptDrops(idle);
    if (!isLocal)
        files->setRequiresDropRow(!c->canDropOnRemoteRow(-1));
}

void VLFXWindow::refreshMenuItems() {
    if (!m_controller)
        return;
    MVLFXController* c = m_controller;
    bool isLocal = true;
    const bool focused = focusedPane(&isLocal);
    struct Rule {
        QAction* item;
        bool local;
        bool remote;
    };
    const Rule rules[] = {
        {m_backItem, c->canGoBackLocal(), c->canGoBackRemote()},
        {m_enclosingFolderItem, c->isLocalAtDirLevel(), c->isRemoteAtDirLevel()},
        {m_homeItem, c->isLocalAtDirLevel(), c->isRemoteAtDirLevel()},
        {m_reloadItem, isIdle(true), isIdle(false)},
        {m_newFolderItem, c->localDirActionsEnabled(), c->remoteDirActionsEnabled()},
        {m_deleteItem, c->localSelectionActionsEnabled(), c->remoteDirActionsEnabled()},
        {m_sendSelectedItem, c->localSendEnabled(), c->remoteSendEnabled()},
        {m_renameItem, c->localUpEnabled(), c->isRemoteAtDirLevel()},
        {m_openItem, c->localOpenEnabled(), c->remoteOpenEnabled()},
        {m_quickLookItem, c->localSelectionActionsEnabled(), c->remoteSelectionActionsEnabled()},
    };
    for (const auto& rule : rules)
        if (rule.item)
            rule.item->setEnabled(focused && (isLocal ? rule.local : rule.remote));
}

void VLFXWindow::closeEvent(QCloseEvent* event) {
    logMessage(kModule, this, kLogDebug, "close event.");
    if (m_confirmsClose && m_controller && !m_controller->canCloseQuietly()) {
        // A running transfer ends with the session: only "Close" lets the window go.
        const char* buttonComment = "[qt] File Transfer - alert button";
        KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
        const int32_t choice =
            helper ? helper->showMessageBox(
                         kText(klocalizeQString("A file transfer is in progress",
                                                "[qt] File Transfer - message box title"))
                             .get(),
                         kText(klocalizeQString("Are you sure you want to end this session? If you end the session "
                                                "now, the current file transfers will be cancelled.",
                                                "[qt] File Transfer - message box text"))
                             .get(),
                         kText(klocalizeQString("Close", buttonComment)).get(),
                         kText(klocalizeQString("Do not close", buttonComment)).get(), nullptr, VLMessageBoxIconNone)
                   : 1;
        if (choice != 0) {
            event->ignore();
            return;
        }
    }
    event->accept();
    m_closed = true;
    m_localTableView->removeEventFilter(this);
    m_remoteTableView->removeEventFilter(this);
    setListed(false);
    if (m_controller) {
        if (m_confirmsClose) {
            m_confirmsClose = false;
            m_controller->windowClosedByUser();
        }
        // The window is done with the file manager: its handlers and the updates still on their
        // way do nothing from here on.
        m_localTableView->clearController();
        m_remoteTableView->clearController();
        m_controller = nullptr;
        m_controllerObject = nullptr;
    }
}

// ---- The slots.

bool VLFXWindow::senderPane(bool* isLocal) const {
    const QObject* from = sender();
    if (!from)
        return false;
    for (bool local : {true, false}) {
        if (from == table(local) || from == table(local)->selectionModel() || from == model(local) ||
            from == pathSelector(local)) {
            *isLocal = local;
            return true;
        }
    }
    return false;
}

void VLFXWindow::localHomeAction() { navigate(true, Step::Home); }
void VLFXWindow::localBackAction() { navigate(true, Step::Back); }
void VLFXWindow::localDirUpAction() { navigate(true, Step::Up); }
void VLFXWindow::localReloadAction() { navigate(true, Step::Reload); }
void VLFXWindow::remoteHomeAction() { navigate(false, Step::Home); }
void VLFXWindow::remoteBackAction() { navigate(false, Step::Back); }
void VLFXWindow::remoteDirUpAction() { navigate(false, Step::Up); }
void VLFXWindow::remoteReloadAction() { navigate(false, Step::Reload); }

void VLFXWindow::localOpenAction(int row) {
    openRows(true, row >= 0 ? KArray::arrayWithObject(KNumber::numberWithLongLong(row)) : selectedRows(true));
}

void VLFXWindow::remoteOpenAction(int row) {
    openRows(false, row >= 0 ? KArray::arrayWithObject(KNumber::numberWithLongLong(row)) : selectedRows(false));
}

void VLFXWindow::localQuickLookAction() { quickLookSelection(true); }
void VLFXWindow::remoteQuickLookAction() { quickLookSelection(false); }
void VLFXWindow::localSendAction() { sendSelection(true); }
void VLFXWindow::remoteSendAction() { sendSelection(false); }
void VLFXWindow::localDeleteAction() { deleteSelection(true); }
void VLFXWindow::remoteDeleteAction() { deleteSelection(false); }
void VLFXWindow::localCreateDirAction() { askForFolder(true); }
void VLFXWindow::remoteCreateDirAction() { askForFolder(false); }

void VLFXWindow::menuHomeAction() {
    forFocusedPane([this](bool isLocal) { isLocal ? localHomeAction() : remoteHomeAction(); });
}

void VLFXWindow::menuOpenAction() {
    forFocusedPane([this](bool isLocal) { isLocal ? localOpenAction(-1) : remoteOpenAction(-1); });
}

void VLFXWindow::menuQuickLookAction() {
    forFocusedPane([this](bool isLocal) { isLocal ? localQuickLookAction() : remoteQuickLookAction(); });
}

void VLFXWindow::menuBackAction() {
    forFocusedPane([this](bool isLocal) { isLocal ? localBackAction() : remoteBackAction(); });
}

void VLFXWindow::menuDirUpAction() {
    forFocusedPane([this](bool isLocal) { isLocal ? localDirUpAction() : remoteDirUpAction(); });
}

void VLFXWindow::menuReloadAction() {
    forFocusedPane([this](bool isLocal) { isLocal ? localReloadAction() : remoteReloadAction(); });
}

void VLFXWindow::menuCreateDirAction() {
    forFocusedPane([this](bool isLocal) { isLocal ? localCreateDirAction() : remoteCreateDirAction(); });
}

void VLFXWindow::menuDeleteAction() {
    forFocusedPane([this](bool isLocal) { isLocal ? localDeleteAction() : remoteDeleteAction(); });
}

void VLFXWindow::menuSendAction() {
    forFocusedPane([this](bool isLocal) { isLocal ? localSendAction() : remoteSendAction(); });
}

void VLFXWindow::menuRenameAction() {
    forFocusedPane([this](bool isLocal) { renameSelection(isLocal); });
}

void VLFXWindow::menuShowHiddenFilesAction() {
    const HandlerScope scope(this);
    if (scope.entered())
        m_controller->toggleShowHiddenFiles();
}

void VLFXWindow::tableSelectionChanged(const QItemSelection& /*selected*/, const QItemSelection& /*deselected*/) {
    bool isLocal = true;
    if (!senderPane(&isLocal))
        return;
    const HandlerScope scope(this);
    if (!scope.entered())
        return;
    auto rows = kNew<KMutableIndexSet>();
    for (const QModelIndex& index : table(isLocal)->selectionModel()->selectedRows())
        rows->addIndex(static_cast<uint64_t>(index.row()));
    isLocal ? m_controller->setLocalSelection(rows) : m_controller->setRemoteSelection(rows);
}

void VLFXWindow::tableDoubleClicked(const QModelIndex& index) {
    bool isLocal = true;
    if (!senderPane(&isLocal) || index.row() < 0)
        return;
    logAction(kModule, this,
              isLocal ? "local tableView doubleClick at row [%d]." : "remote tableView doubleClick at row [%d].",
              index.row());
    isLocal ? localOpenAction(index.row()) : remoteOpenAction(index.row());
}

void VLFXWindow::dataDroppedAction(int row, const QSet<int>& rows) {
    bool isLocal = true;
    if (!senderPane(&isLocal) || !m_controller)
        return;
    auto list = KMutableArray::array();
    // A set has no order of its own: the rows go in table order, so the tasks follow the listing.
    QList<int> sorted = rows.values();
    std::sort(sorted.begin(), sorted.end());
    for (int r : sorted)
        list->addObject(KNumber::numberWithLongLong(r));
    // Rows of the other pane: onto the remote table they are sent, onto the local received.
    // A drop over a row (the table gives -1 for the space below the rows) goes only while
    // sending is possible: into that row's folder, or into the pane's own folder over a file.
    if (row >= 0 && !(isLocal ? m_controller->remoteSendEnabled() : m_controller->localSendEnabled()))
        return;
    const int target = folderRow(isLocal, row);
    isLocal ? m_controller->remoteSend(list, target) : m_controller->localSend(list, target);
}

void VLFXWindow::dataDroppedAction(int row, const QList<QUrl>& urls) {
    bool isLocal = true;
    if (!senderPane(&isLocal) || isLocal || !m_controller)
        return;
    // A busy remote pane, or one without a folder to take them, takes no files.
    const int target = folderRow(false, row);
    if (!m_controller->canDropOnRemoteRow(target))
        return;
    auto paths = KMutableArray::array();
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            paths->addObject(kText(url.toLocalFile()));
    if (paths->count() > 0)
        m_controller->sendDroppedPaths(paths, target);
}

void VLFXWindow::updateItemAction(const QModelIndex& index) {
    bool isLocal = true;
    if (senderPane(&isLocal))
        model(isLocal)->setDropTargetRow(index.isValid() ? index.row() : -1);
}

void VLFXWindow::sortAction(int columnIndex, bool ascending) {
    bool isLocal = true;
    if (!senderPane(&isLocal))
        return;
    const HandlerScope scope(this);
    if (!scope.entered())
        return;
    const char* key = columnIndex == 2   ? "size"
                      : columnIndex == 3 ? (model(isLocal)->showsCreationDate() ? "cDate" : "mDate")
                                         : "name";
    isLocal ? m_controller->setLocalSort(KSTR(key), ascending) : m_controller->setRemoteSort(KSTR(key), ascending);
}

void VLFXWindow::iconAction(quint64 row) {
    bool isLocal = true;
    if (!senderPane(&isLocal))
        return;
    // Asked while painting: the request goes after it.
    QTimer::singleShot(0, this, [this, isLocal, row] {
        if (m_controller)
            m_controller->requestIcon(row, isLocal);
    });
}

void VLFXWindow::renameAction(quint64 row, const QString& name) {
    bool isLocal = true;
    // Not held back while another action runs: a name being edited is also committed when the
    // question of a button clicked meanwhile takes the focus, and the user's new name must not
    // be lost.
    if (!senderPane(&isLocal) || !m_controller)
        return;
    isLocal ? m_controller->localRename(row, kText(name)) : m_controller->remoteRename(row, kText(name));
}

void VLFXWindow::localContextMenuRequested(const QPoint& pos) {
    if (!m_controller || !m_localTableView->indexAt(pos).isValid())
        return;
    auto* menu = new QMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* reveal = menu->addAction(klocalizeQString("Open in Explorer", "[qt] File Manager - context menu item"));
    reveal->setObjectName("revealItem");
    connect(reveal, &QAction::triggered, this, &VLFXWindow::localRevealActionRequested);
    menu->popup(QCursor::pos());
}

void VLFXWindow::localRevealActionRequested() {
    const HandlerScope scope(this);
    if (!scope.entered())
        return;
    QModelIndexList rows = m_localTableView->selectionModel()->selectedRows();
    if (rows.size() != 1)
        return;
    m_controller->localReveal(static_cast<uint64_t>(rows.front().row()));
}

void VLFXWindow::clearFinishedTasksAction() {
    if (!m_controller)
        return;
    logAction(kModule, this, "clear finished ops.");
    m_controller->clearFinishedTasks();
}

void VLFXWindow::copyEventsLogAction() {
    if (!m_controller)
        return;
    logAction(kModule, this, "copy events log.");
    QApplication::clipboard()->setText(qtText(m_controller->eventLogText()));
}

void VLFXWindow::taskTableLeftButtonPressed(QPoint pos) {
    // A press on a cell is the delegate's; one outside every cell forgets a pressed button.
    if (m_controller && !m_taskTableView->indexAt(pos).isValid())
        m_tasksModel->pressCancel(QModelIndex());
}

void VLFXWindow::taskTableLeftButtonReleased(QPoint pos) {
    if (m_controller && !m_taskTableView->indexAt(pos).isValid())
        m_tasksModel->releaseCancel(QModelIndex());
}

void VLFXWindow::taskTableMouseLeaveAction() {
    if (m_controller)
        m_tasksModel->clearHover();
}

void VLFXWindow::tableHeaderContextMenuAction(const QPoint& pos) {
    auto* header = qobject_cast<QHeaderView*>(sender());
    if (!header)
        return;
    QMenu::exec({m_dateCreatedItem, m_dateModifiedItem}, header->mapToGlobal(pos));
}

void VLFXWindow::contextMenuAction(bool checked) {
    if (!checked)
        return;
    if (KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings()) {
        settings->setBoolForKey(m_dateModifiedItem->isChecked(), KSTR("ftShowMDate"));
        settings->synchronize();
    }
    applyDateColumn();
}

void VLFXWindow::pathSelectorIndexChanged(int index) {
    bool isLocal = true;
    if (!senderPane(&isLocal))
        return;
    // The window's own refills of the selector change its index too: they go nowhere.
    const HandlerScope scope(this);
    if (!scope.entered())
        return;
    const int count = pathSelector(isLocal)->count();
    if (index < 0 || index >= count)
        return;
    // The selector shows the controller's list upside down.
    const auto item = static_cast<uint64_t>(count - 1 - index);
    isLocal ? m_controller->selectLocalPathItem(item) : m_controller->selectRemotePathItem(item);
}

// ---- The window controller.

VLFXWindowController::VLFXWindowController() { logMessage("FXWindowController", this, kLogDebug, "ctor."); }

VLFXWindowController::~VLFXWindowController() {
    logMessage("FXWindowController", this, kLogDebug, "dtor.");
    closeWindow();
}

void VLFXWindowController::attach(MVLFXController* controller) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_window || !controller)
        return;
    m_window = new VLFXWindow(controller);
    m_window->updateLocalListing(nullptr);
    m_window->updateRemoteListing(nullptr);
    m_window->updateEvents();
    m_window->updateTasks();
}

void VLFXWindowController::post(PostedCall call) {
    performSelectorOnMainThread(kBind(this, &VLFXWindowController::performPosted, int32_t(call)).get(), false);
}

void VLFXWindowController::performPosted(int32_t call) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_window)
        return;
    switch (call) {
    case postedRefreshControls:
        m_window->refreshControls();
        break;
    case postedLocalListing:
        // The selection stored last: a reload asked for twice selects the newer rows both times.
        m_window->updateLocalListing(m_localSelection);
        break;
    case postedRemoteListing:
        m_window->updateRemoteListing(m_remoteSelection);
        break;
    case postedEvents:
        m_window->updateEvents();
        break;
    case postedTasks:
        m_window->updateTasks();
        break;
    default:
        break;
    }
}

// The window enters the main window's Window menu itself when it is shown and leaves it when it
// closes, so that a closed file manager is never left listed.
void VLFXWindowController::showWindow() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_window)
        m_window->show();
}

void VLFXWindowController::closeWindow() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_window)
        return;
    VLFXWindow* window = m_window;
    m_window = nullptr;
    window->setConfirmsClose(false);
    window->close();
    window->deleteLater();
}

void VLFXWindowController::updateWindowState() { post(postedRefreshControls); }

void VLFXWindowController::reloadLocalList(KIndexSet* rows) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_localSelection = rows;
    }
    post(postedLocalListing);
}

void VLFXWindowController::reloadRemoteList(KIndexSet* rows) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_remoteSelection = rows;
    }
    post(postedRemoteListing);
}

void VLFXWindowController::localRowChanged(uint64_t row) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_window)
        m_window->localRowChanged(row);
}

void VLFXWindowController::remoteRowChanged(uint64_t row) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_window)
        m_window->remoteRowChanged(row);
}

void VLFXWindowController::reloadEvents() { post(postedEvents); }

void VLFXWindowController::reloadTasks() { post(postedTasks); }

void VLFXWindowController::setIcon(KData* image, int64_t cacheID, bool isLocal) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_window)
        m_window->setIcon(image, cacheID, isLocal);
}

void VLFXWindowController::openFiles(KArray* paths, void (VLFXWindow::*open)(KArray*)) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_window)
        (m_window->*open)(paths);
}

void VLFXWindowController::revealLocalPath(KString* path) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_window)
        m_window->revealLocalPath(path);
}

void VLFXWindowController::showErrorAndClose(KString* text) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_window)
        m_window->showTransferError(text);
}

KSmartPtr<KArray> VLFXWindowController::localDrives() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_window ? m_window->driveList() : KSmartPtr<KArray>(KMutableArray::array());
}

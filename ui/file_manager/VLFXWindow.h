// The file manager window of one VUNE session and the window controller that owns it: two panes
// (local left, remote right) with a path selector, tool buttons and a file table each, the task
// list and the event log below, and a menu bar. The window keeps no file-system state: it shows
// what the file manager hands over and turns the user's actions into its operations.
#pragma once

#include "connection/MVLFXController.h"
#include "connection/MVLFXWindowController.h"
#include "file_manager/VLFXEventsModel.h"
#include "file_manager/VLFXModel.h"
#include "file_manager/VLFXTasksModel.h"
#include "shell/AppMainWnd.h"
#include "shell/VLWindowMenuItem.h"
#include "widgets/VLPushButtonWithCenteredIcon.h"
#include "widgets/VLTableViewWithProperTab.h"

#include <QAction>
#include <QComboBox>
#include <QMainWindow>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QUrl>

#include <functional>
#include <mutex>

// Drag data between the two file tables of one session's window: the rows of the source table
// as a data stream of one set of row numbers, and beside them the session and the pane they
// belong to, so that a table takes only rows of its own session's other pane.
extern const char* const kVLFXDragMimeType;
extern const char* const kVLFXDragSourceMimeType;
void setVLFXDragData(QMimeData* mime, uint64_t session, bool fromRemote, const QSet<int>& rows);

// Tab and Shift+Tab leave the table for the other pane's.
class VLFXTableView : public VLTableViewWithProperTab {
    Q_OBJECT
public:
    VLFXTableView(bool isRemote, MVLFXController* controller, QWidget* parent);

    // A busy pane's table takes no mouse or key input and paints its rows disabled.
    void setInactive(bool inactive);
    bool isInactive() const { return m_inactive; }
    // A drop is taken only over a row that takes it: the pane's folder itself takes none.
    void setRequiresDropRow(bool required) { m_requiresDropRow = required; }
    bool requiresDropRow() const { return m_requiresDropRow; }
    // Files and URLs dragged from outside the window are taken (the remote table's).
    void setAcceptsUrlDrops(bool accepts) { m_acceptsUrlDrops = accepts; }
    bool acceptsUrlDrops() const { return m_acceptsUrlDrops; }
    // The window's file manager is gone: the table starts no drag and takes no drop.
    void clearController() { m_controller = nullptr; }
    // The folder row outlined as the target of the drag over the table; -1 for none.
    int dropIndicatorRow() const { return m_dropIndicatorRow; }

Q_SIGNALS:
    // Rows of the other pane of the same session dropped over `row` (-1: below the rows).
    void dataDropped(int row, QSet<int> rows);
    // Files or URLs from outside dropped over `row` (the remote table only).
    void dataDropped(int row, QList<QUrl> urls);
    // The index under a drag, for the pane's model to highlight the folder that would take the
    // drop; an invalid index once the drag or the pointer has left.
    void updateRequested(QModelIndex index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // A move with the left button held further than the drag distance from the press drags the
    // selected rows out, when the pane may send.
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // The pointer left the table: no row stays marked as the drop's target.
    void leaveEvent(QEvent* event) override;
    QStyleOptionViewItem viewOptions() const override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The drop indicator: an outline around the folder row that would take the drop.
    void paintEvent(QPaintEvent* event) override;

protected Q_SLOTS:
    void verticalScrollbarValueChanged(int value) override;

private:
    // Whether the drag may land here: from the other pane of this session, or files from
    // outside where URL drops are taken. Drags of another session are refused.
    bool canDecode(const QMimeData* mime) const;
    // `row` when it is a folder's row, which a drop over it goes into; else -1.
    int folderRow(int row) const;
    void setDropIndicatorRow(int row);

    bool m_isRemote;
    MVLFXController* m_controller;
    bool m_inactive = false;
    bool m_requiresDropRow = false;
    bool m_acceptsUrlDrops = false;
    QPalette m_normalPalette;
    // Where the left button went down in the viewport; (-1, -1) once it is up.
    QPoint m_pressPosition{0, 0};
    // A drag this table takes is over it.
    bool m_dragHovering = false;
    int m_dropIndicatorRow = -1;
};

class VLFXWindow;

// The framework object that stands for a file manager window where the main window lists its
// windows: known there by its class name, it raises the window and gives its title while the
// window lives.
class VLFXWindowObject : public KInherits<KObject, VLFileManagerWindowObject_statics::typeNameVal>,
                         public VLWindowMenuItem {
public:
    explicit VLFXWindowObject(VLFXWindow* window);
    void bringToFront() override;
    QString windowTitle() override;

private:
    QPointer<VLFXWindow> m_window;
};

class VLFXWindow : public AppMainWnd, public VLWindowMenuItem {
    Q_OBJECT
public:
    explicit VLFXWindow(MVLFXController* controller);
    ~VLFXWindow() override;

    // The main window's Window menu lists the window while it is shown.
    void bringToFront() override;
    QString windowTitle() override { return QMainWindow::windowTitle(); }
    // What the main window's Window menu lists for this window.
    VLFXWindowObject* windowObject() const { return m_windowObject.get(); }
    // A quit would stop a running transfer: the application asks first.
    bool wantsToCancelTermination() override;

    void setConfirmsClose(bool confirms) { m_confirmsClose = confirms; }
    // A pane shows the file manager's entries again and selects `selection`.
    void updateLocalListing(KIndexSet* selection) { updateListing(true, selection); }
    void updateRemoteListing(KIndexSet* selection) { updateListing(false, selection); }
    void localRowChanged(uint64_t row) { rowChanged(true, row); }
    void remoteRowChanged(uint64_t row) { rowChanged(false, row); }
    void updateEvents();
    void updateTasks();
    void setIcon(KData* png, int64_t cacheID, bool isLocal);
    // Each path goes to the desktop's default application; the four callers open alike.
    void openPaths(KArray* paths);
    void openLocalPaths(KArray* paths) { openPaths(paths); }
    void quickLookLocalPaths(KArray* paths) { openPaths(paths); }
    void quickLookRemotePaths(KArray* paths) { openPaths(paths); }
    // The desktop's file manager shows the local path.
    void revealLocalPath(KString* path);
    void showTransferError(KString* text);
    // This platform lists no drives: always a new empty array.
    KSmartPtr<KArray> driveList();
    // Enables the panes' controls and the menu items for the controller's state; the items follow
    // the file table with keyboard focus and are all disabled while neither has it.
    void refreshControls();

    VLFXTableView* table(bool isLocal) const { return isLocal ? m_localTableView : m_remoteTableView; }
    VLFXModel* model(bool isLocal) const { return isLocal ? m_localModel : m_remoteModel; }
    QComboBox* pathSelector(bool isLocal) const { return isLocal ? m_localPathSelector : m_remotePathSelector; }
    VLPushButtonWithCenteredIcon* button(bool isLocal, const char* name) const;
    // Whether the window still holds its file manager: a close releases it.
    bool hasController() const { return m_controller != nullptr; }
    VLFXTasksModel* tasksModel() const { return m_tasksModel; }
    VLFXEventsModel* eventsModel() const { return m_eventsModel; }
    // The selected rows of a pane, as the file manager takes them.
    KSmartPtr<KArray> selectedRows(bool isLocal) const;
    // Actions of the menus and keys, for either pane (the focused table's for the menus).
    void createFolder(bool isLocal, const QString& name);
    // Asks for the new folder's name, then creates it.
    void askForFolder(bool isLocal);
    void deleteSelection(bool isLocal);
    void renameSelection(bool isLocal);
    void sendSelection(bool isLocal);
    // Home, back, up a folder or reload, in one pane, with the user's action logged.
    enum class Step { Home, Back, Up, Reload };
    void navigate(bool isLocal, Step step);
    // Opens the rows, or shows them without leaving the window (quick look); a remote open or
    // quick look of more than 1 MiB of files asks first.
    void openRows(bool isLocal, KArray* rows);
    void quickLookSelection(bool isLocal);
    // Column 3 shows the modification date (the "ftShowMDate" setting, true when missing).
    static bool showsModificationDate();
    QAction* dateItem(bool modified) const { return modified ? m_dateModifiedItem : m_dateCreatedItem; }

public Q_SLOTS:
    // The panes' tool buttons.
    void localHomeAction();
    void localBackAction();
    void localDirUpAction();
    void localReloadAction();
    void remoteHomeAction();
    void remoteBackAction();
    void remoteDirUpAction();
    void remoteReloadAction();
    // `row` -1: the selected rows.
    void localOpenAction(int row = -1);
    void remoteOpenAction(int row = -1);
    void localQuickLookAction();
    void remoteQuickLookAction();
    void localSendAction();
    void remoteSendAction();
    void localDeleteAction();
    void remoteDeleteAction();
    void localCreateDirAction();
    void remoteCreateDirAction();
    // The menu items act on the pane whose table has keyboard focus.
    void menuHomeAction();
    void menuOpenAction();
    void menuQuickLookAction();
    void menuBackAction();
    void menuDirUpAction();
    void menuReloadAction();
    void menuCreateDirAction();
    void menuDeleteAction();
    void menuSendAction();
    void menuRenameAction();
    void menuShowHiddenFilesAction();
    // The slots below that serve both panes tell them apart by the signal's sender.
    void tableSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void tableDoubleClicked(const QModelIndex& index);
    // Rows of the other pane dropped over `row` of the sending table.
    void dataDroppedAction(int row, const QSet<int>& rows);
    // Files from outside dropped over `row` of the remote table.
    void dataDroppedAction(int row, const QList<QUrl>& urls);
    void updateItemAction(const QModelIndex& index);
    void sortAction(int columnIndex, bool ascending);
    void iconAction(quint64 row);
    void renameAction(quint64 row, const QString& name);
    void localContextMenuRequested(const QPoint& pos);
    void localRevealActionRequested();
    void clearFinishedTasksAction();
    void copyEventsLogAction();
    void taskTableLeftButtonPressed(QPoint pos);
    void taskTableLeftButtonReleased(QPoint pos);
    void taskTableMouseLeaveAction();
    // The column headers' menu of the date column.
    void tableHeaderContextMenuAction(const QPoint& pos);
    void contextMenuAction(bool checked);
    // A new position picked in a pane's path selector goes to that location.
    void pathSelectorIndexChanged(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateListing(bool isLocal, KIndexSet* selection);
    void rowChanged(bool isLocal, uint64_t row);
    QWidget* buildPane(bool isLocal, QWidget* parent);
    // The pane whose table has keyboard focus; false when neither has it. The menu bar taking
    // focus to be run from the keyboard leaves it with the table it took it from.
    bool focusedPane(bool* isLocal) const;
    // Runs the handler for the focused pane, or nothing while neither table has focus.
    void forFocusedPane(const std::function<void(bool)>& handler);
    // The file table's column widths, set once: the name takes what the others leave.
    void setInitialColumns(bool isLocal);
    void refreshPane(bool isLocal);
    void refreshMenuItems();
    // Whether a pane waits for a listing. The controller tells it only inside a folder, where it
    // is the folder actions' state; at the shares level nothing is taken as running.
    bool isIdle(bool isLocal) const;
    // `row` of the pane when the file manager lists a folder there, which a drop over it goes
    // into; else -1, the pane's own folder.
    int folderRow(bool isLocal, int row) const;
    // Asks before a download of the large remote selection; true when there is none to ask about.
    bool confirmLargeTransfer(const QString& title);
    void applyDateColumn();
    // Tells the main window that the window is shown or gone.
    void setListed(bool listed);
    // The pane a signal's sender (a table, its selection model or model, a path selector)
    // belongs to; false for any other sender.
    bool senderPane(bool* isLocal) const;
    // Held by a user's action while it runs, a question it asks included: the window's own
    // signals meanwhile (selector refills, model resets) and other actions do nothing. Not
    // entered while another action runs or once the window has let go of its file manager; a
    // refresh of the controls put off meanwhile runs when the action ends.
    class HandlerScope {
    public:
        explicit HandlerScope(VLFXWindow* window);
        ~HandlerScope();
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;
        bool entered() const { return m_entered; }

    private:
        VLFXWindow* m_window;
        bool m_entered;
    };

    MVLFXController* m_controller;
    KSmartPtr<KObject> m_controllerObject;
    bool m_confirmsClose = true;
    bool m_inHandler = false;
    // A refresh of the controls came while an action ran: it runs once the action is over.
    bool m_refreshPending = false;
    bool m_listed = false;
    KSmartPtr<VLFXWindowObject> m_windowObject;
    bool m_closed = false;
    enum class FocusedPane { None, Local, Remote };
    FocusedPane m_focusedPane = FocusedPane::None;
    QAction* m_dateCreatedItem = nullptr;
    QAction* m_dateModifiedItem = nullptr;
    QAction* m_closeWindowItem = nullptr;
    QAction* m_newFolderItem = nullptr;
    QAction* m_openItem = nullptr;
    QAction* m_quickLookItem = nullptr;
    QAction* m_renameItem = nullptr;
    QAction* m_deleteItem = nullptr;
    QAction* m_sendSelectedItem = nullptr;
    QAction* m_backItem = nullptr;
    QAction* m_enclosingFolderItem = nullptr;
    QAction* m_homeItem = nullptr;
    QAction* m_reloadItem = nullptr;
    QAction* m_showHiddenFilesItem = nullptr;
    QTabWidget* m_tabWidget = nullptr;
    QComboBox* m_localPathSelector = nullptr;
    VLPushButtonWithCenteredIcon* m_localHomeButton = nullptr;
    VLPushButtonWithCenteredIcon* m_localBackButton = nullptr;
    VLPushButtonWithCenteredIcon* m_localUpButton = nullptr;
    VLPushButtonWithCenteredIcon* m_localReloadButton = nullptr;
    VLPushButtonWithCenteredIcon* m_localDeleteButton = nullptr;
    VLPushButtonWithCenteredIcon* m_localCreateDirButton = nullptr;
    VLPushButtonWithCenteredIcon* m_localQuickLookButton = nullptr;
    VLPushButtonWithCenteredIcon* m_localSendButton = nullptr;
    QComboBox* m_remotePathSelector = nullptr;
    VLPushButtonWithCenteredIcon* m_remoteHomeButton = nullptr;
    VLPushButtonWithCenteredIcon* m_remoteBackButton = nullptr;
    VLPushButtonWithCenteredIcon* m_remoteUpButton = nullptr;
    VLPushButtonWithCenteredIcon* m_remoteReloadButton = nullptr;
    VLPushButtonWithCenteredIcon* m_remoteDeleteButton = nullptr;
    VLPushButtonWithCenteredIcon* m_remoteCreateDirButton = nullptr;
    VLPushButtonWithCenteredIcon* m_remoteQuickLookButton = nullptr;
    VLPushButtonWithCenteredIcon* m_remoteSendButton = nullptr;
    VLFXTableView* m_localTableView = nullptr;
    VLFXTableView* m_remoteTableView = nullptr;
    VLFXModel* m_localModel = nullptr;
    VLFXModel* m_remoteModel = nullptr;
    VLFXTaskTableView* m_taskTableView = nullptr;
    VLFXTasksModel* m_tasksModel = nullptr;
    QPushButton* m_clearFinishedButton = nullptr;
    bool m_taskColumnsPending = true;
    bool m_localColumnsPending = true;
    bool m_remoteColumnsPending = true;
    QTableView* m_eventsTableView = nullptr;
    VLFXEventsModel* m_eventsModel = nullptr;
    QPushButton* m_copyToClipboardButton = nullptr;
};

K_CLASS_STATICS(VLFXWindowController);
// Owns the window of one file manager; requests that change what the window shows are posted to
// the main thread, and once the window is closed every request is dropped.
class VLFXWindowController
    : public KInheritsImplements1<KObject, MVLFXWindowController, VLFXWindowController_statics::typeNameVal> {
public:
    VLFXWindowController();
    ~VLFXWindowController() override;

    // Builds the window for the file manager (not retained: it owns this controller) and shows
    // what the file manager already holds.
    void attach(MVLFXController* controller) override;
    VLFXWindow* window() const { return m_window; }

    void showWindow() override;
    void closeWindow() override;
    void updateWindowState() override;
    void reloadLocalList(KIndexSet* rows) override;
    void reloadRemoteList(KIndexSet* rows) override;
    void localRowChanged(uint64_t row) override;
    void remoteRowChanged(uint64_t row) override;
    void reloadEvents() override;
    void reloadTasks() override;
    void setIcon(KData* image, int64_t cacheID, bool isLocal) override;
    void quickLookLocalFiles(KArray* paths) override { openFiles(paths, &VLFXWindow::quickLookLocalPaths); }
    void quickLookRemoteFiles(KArray* paths) override { openFiles(paths, &VLFXWindow::quickLookRemotePaths); }
    void openLocalFiles(KArray* paths) override { openFiles(paths, &VLFXWindow::openLocalPaths); }
    void openRemoteFiles(KArray* paths) override { openFiles(paths, &VLFXWindow::openPaths); }
    void revealLocalPath(KString* path) override;
    void showErrorAndClose(KString* text) override;
    KSmartPtr<KArray> localDrives() override;

private:
    // The window methods that posted requests lead to.
    enum PostedCall : int32_t {
        postedRefreshControls,
        postedLocalListing,
        postedRemoteListing,
        postedEvents,
        postedTasks,
    };

    void openFiles(KArray* paths, void (VLFXWindow::*open)(KArray*));
    // Hands a closure over this object to the main thread, from any thread, without waiting; the
    // closure keeps this object alive until it has run.
    void post(PostedCall call);
    // On the main thread: calls the window method, unless the window is closed by then.
    void performPosted(int32_t call);

    std::recursive_mutex m_mutex;
    QPointer<VLFXWindow> m_window;
    KSmartPtr<KIndexSet> m_localSelection;
    KSmartPtr<KIndexSet> m_remoteSelection;
};

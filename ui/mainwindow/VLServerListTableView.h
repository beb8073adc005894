// The widget that shows the computers of the selected group on the server page, in table, list
// or grid mode over one VLServerListModel. It installs the delegate of its mode, tells the model
// the cell size, fonts and cells per row, keeps the selection in step with the model by server
// UID, turns pointer moves into hover states, drags the selected computers, handles Delete,
// Backspace and Enter, shows the context menu of server actions and keeps the table's column
// widths in the application settings.
#pragma once

#include "widgets/VLHeaderProxyStyle.h"
#include "widgets/VLTableViewWithProperTab.h"

#include <QByteArray>
#include <QFont>
#include <QItemSelection>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>

class KArray;
class KString;
class QMenu;
class QMimeData;
class VLServerListDelegateGrid;
class VLServerListDelegateList;
class VLServerListDelegateTable;
class VLServerListModel;

// The MIME type of dragged computers.
extern const char kVLServersMimeType[];
// The application setting of the table's column widths.
extern const char kVLTableColumnsStateSetting[];

class VLServerListTableView : public VLTableViewWithProperTab {
    Q_OBJECT

public:
    explicit VLServerListTableView(QWidget* parent = nullptr);
    ~VLServerListTableView() override;

    void setViewMode(int mode, bool force);
    int viewMode() const { return m_viewMode; }
    void selectServers(KArray* uids);
    void selectServer(KString* uid);
    void restoreSelection();
    // Whether the table is putting back the model's saved selection (the changes it makes then
    // are not the user's).
    bool isRestoringSelection() const { return m_restoring; }
    // Clears the selection; the model drops its marks even when the view had none left.
    void reapplySelection();
    // Stores the table's column widths (table mode only).
    void saveColumnWidths();
    void restoreColumnWidths();
    void applyColumnSizeHints();
    void applyColumnVisibility();
    void fitColumns(int column);
    void restoreSortOrder();
    void setScrollToSelection(bool scroll) { m_scrollToSelection = scroll; }
    bool scrollsToSelection() const { return m_scrollToSelection; }
    // Typed keys reach the page through the main window: the table does not search by itself.
    void setTypeAheadForwarded(bool forwarded) { m_typeAheadForwarded = forwarded; }
    // True keeps the current cell where it is when the selection is restored (the flag is the
    // opposite of making the last selected cell current).
    void setRestoreLastSelectionIndex(bool keepCurrent) { m_restoreCurrentIndex = !keepCurrent; }
    void setRestoreSelectionOnResize(bool restore);
    // What the current mode gives the model: the cell size (the grid's tile, a list row as wide
    // as the viewport, nothing for the table) and the fonts of names and addresses. The page
    // hands them to its model at its start.
    QSize cellSizeForMode() const;
    QFont nameFontForMode() const;
    QFont addressFontForMode() const;

    VLServerListModel* serverListModel() const;
    VLServerListDelegateList* listDelegate() const { return m_listDelegate; }
    VLServerListDelegateGrid* gridDelegate() const { return m_gridDelegate; }
    VLServerListDelegateTable* tableDelegate() const { return m_tableDelegate; }
    QMenu* contextMenu() const { return m_contextMenu; }

    // The payload of a drag of these computers out of the group.
    static QByteArray dragPayload(KString* groupUID, const QList<QString>& serverUIDs);
    // The MIME data of a drag of the model's selected computers; null when there is nothing to
    // drag (no selection, no stored group).
    QMimeData* dragMimeData() const;
    // The picture under the pointer while dragging count computers.
    QPixmap dragPixmap(int count) const;

    void setModel(QAbstractItemModel* model) override;
    int sizeHintForColumn(int column) const override;
    void keyboardSearch(const QString& search) override;

Q_SIGNALS:
    void contextMenuActionSignal(unsigned int index);
    void removeServersSignal();
    void selectAllSignal();
    void serverCellEnterAction();

public Q_SLOTS:
    void selectAll() override;
    void sortIndicatorChangedSlot(int logicalIndex, Qt::SortOrder order);
    void columnResized(int logicalIndex, int oldSize, int newSize);
    void selectAllSlot();
    void contextMenuActionSlot();
    void contextMenuRequestedSlot(const QPoint& pos);
    void scrollBarSliderPressed();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void updateGeometries() override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

protected Q_SLOTS:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    void closeContextMenu();
    void scrollToIndex(const QModelIndex& index);
    QItemSelectionModel::SelectionFlags modeSelectionFlags() const;
    bool isDelegateButtonPressed() const;

    VLServerListDelegateList* m_listDelegate = nullptr;
    VLServerListDelegateGrid* m_gridDelegate = nullptr;
    VLServerListDelegateTable* m_tableDelegate = nullptr;
    VLHeaderProxyStyle* m_headerStyle = nullptr;
    QMenu* m_contextMenu = nullptr;
    int m_viewMode = 1;
    int m_hoveredRow = -1;
    int m_hoveredColumn = -1;
    QSize m_modeCellSize{0, 0};
    bool m_restoring = false;
    bool m_restoreCurrentIndex = true;
    bool m_deletePressed = false;
    bool m_backspacePressed = false;
    bool m_returnPressed = false;
    bool m_scrollToSelection = false;
    bool m_typeAheadForwarded = false;
    QPoint m_pressPosition{-1, -1};
    bool m_columnGuard = false;
    bool m_shown = false;
    bool m_restoreSelectionOnResize = true;
    bool m_afterDrag = false;
    QString m_typedText;
    qint64 m_lastTypedAt = 0;
};

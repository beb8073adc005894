// The view of the group list: hover tracking, groups reordered by dragging
// ("application/vlscanners"), entries dropped onto a group ("application/vlservers"), auto-scroll
// at the edges during both drags, the group context menu and removal by Delete or Backspace.
#pragma once

#include "widgets/VLTableViewWithProperTab.h"

#include <QItemSelection>
#include <QList>
#include <QPointer>
#include <QString>

class QAction;
class QMimeData;
class QTimer;
class VLGroupListItemDelegate;
class VLGroupListModel;
class VLNetScanner;
class VLNetScannerStored;
class VLNetScannerView;

extern const char kVLGroupListMimeType[];
extern const char kVLServerListMimeType[];

// An entry payload as the server list writes it: the source group's UID, then the entry UIDs.
struct VLServerDragPayload {
    QString sourceUID;
    QList<QString> servers;
};
// Reads an entry payload; false when it is cut short, its count is negative or above the bound.
bool vlReadServerDragPayload(const QByteArray& data, VLServerDragPayload* payload);
// The most entries one drop may carry.
constexpr int kVLMaxDroppedServers = 10000;

class VLGroupListTableView : public VLTableViewWithProperTab {
    Q_OBJECT

public:
    explicit VLGroupListTableView(QWidget* parent);
    ~VLGroupListTableView() override;

    void setModel(QAbstractItemModel* model) override;
    VLGroupListModel* groupModel() const;
    VLGroupListItemDelegate* groupDelegate() const { return m_delegate; }

    void selectScannerView(VLNetScannerView* view);
    void showContextMenu(QPoint pos);
    // Whether the Delete or Backspace key may remove the selected group now.
    bool canDeleteByKey() const;

Q_SIGNALS:
    void removeScannerSignal(VLNetScanner* scanner);
    void moveRowSignal(int fromRow, int toRow);
    void renameCategorySignal(VLNetScannerStored* scanner);
    void serversDroppedSignal(QList<QString> servers, QString fromCategoryUID, QString toCategoryUID);
    void toggleScannerRefreshSignal(VLNetScanner* scanner, bool refresh);

public Q_SLOTS:
    void verticalScrollBarValueChanged(int value);
    void scrollUpSlot();
    void scrollDownSlot();
    void deleteSlot();
    void renameSlot();
    void refreshToggleSlot();
    void updateHoverStates();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Letters typed here select computers (the main window hands them to the server page's
    // type-ahead), not groups.
    void keyboardSearch(const QString& search) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void updateGeometries() override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    void saveSelection();
    void restoreSelection();
    void clearSelectionAndNotify();
    void moveDraggedGroupTo(int row);
    void finishGroupMove(int from, int to);
    void startScrollUpTimer(const QMimeData* payload);
    void startScrollDownTimer(const QMimeData* payload);
    void startScrollTimer(const QMimeData* payload, bool up);
    void stopScrollTimer();
    void endDrag();
    bool canScrollOntoRow(int row) const;
    void autoScrollDecision(const QPoint& pos, const QMimeData* payload);
    void startGroupDrag(const QPoint& pos);
    bool isOwnGroupPayload(const QMimeData* data, QObject* source) const;
    int rowCount() const;

    VLGroupListItemDelegate* m_delegate = nullptr;
    int m_hoveredRow = -1;
    mutable bool m_saveSelectionFlag = false;
    int m_sourceRow = -1;
    int m_targetRow = -1;
    bool m_deleteDown = false;
    bool m_backspaceDown = false;
    bool m_hasPressPos = false;
    QPoint m_pressPos;
    QTimer* m_scrollTimer = nullptr;
    QMimeData* m_scrollPayload = nullptr;
    bool m_groupDrag = false;
    QAction* m_refreshAction = nullptr;
    QAction* m_stopAction = nullptr;
    QAction* m_separator = nullptr;
    QAction* m_renameAction = nullptr;
    QAction* m_deleteAction = nullptr;
};

// The task list of the file manager window: one row per listed task with its state icon, name,
// progress text and a cancel button; the delegate that draws the icons and turns presses on the
// button into a cancel; the table view that reports left-button presses, releases and leaving.
#pragma once

#include "connection/MVLFXWindowController.h"
#include "core/KArray.h"

#include <QAbstractTableModel>
#include <QItemDelegate>
#include <QPixmap>
#include <QTableView>

#include <map>

class VLFXTasksModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum : int32_t { IconCancel = 65535, IconCancelPressed = 65536 };

    explicit VLFXTasksModel(QObject* parent);

    // Tasks (MVLFXTaskItem objects), newest first; resets the model.
    void setTasks(KArray* tasks);
    void pressCancel(const QModelIndex& index);
    void releaseCancel(const QModelIndex& index);
    void setHoverIndex(const QModelIndex& index);
    void clearHover() { m_hoverRow = -1; }
    int32_t pressedRow() const { return m_pressedRow; }
    int32_t hoverRow() const { return m_hoverRow; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    MVLFXTaskItem* taskAt(const QModelIndex& index) const;
    void loadStateIcon(int32_t key, const char* name);

    KSmartPtr<KArray> m_tasks;
    std::map<int32_t, QPixmap> m_stateIcons;
    int32_t m_pressedRow = -1;
    int32_t m_hoverRow = -1;
};

class VLFXTasksDelegate : public QItemDelegate {
    Q_OBJECT
public:
    explicit VLFXTasksDelegate(QObject* parent) : QItemDelegate(parent) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

class VLFXTaskTableView : public QTableView {
    Q_OBJECT
public:
    explicit VLFXTaskTableView(QWidget* parent) : QTableView(parent) {}

Q_SIGNALS:
    void leftButtonPressed(QPoint position);
    void leftButtonReleased(QPoint position);
    void mouseLeave();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

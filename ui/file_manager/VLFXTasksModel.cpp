#include "file_manager/VLFXTasksModel.h"

#include "core/KString.h"
#include "widgets/VLTheme.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

// Outside any namespace, as the resource initialiser wants.
static void initialiseFileTransferResources() { Q_INIT_RESOURCE(file_transfer); }

namespace {
const char* const kIconFolder = ":/images/new_design/file_transfer/";

QString qtText(KString* text) {
    const char* bytes = KString::UTF8String(text);
    return bytes ? QString::fromUtf8(bytes) : QString();
}

// The cancel button of a cell: the cell's picture centred in it.
QRect buttonRect(const QStyleOptionViewItem& option, const QModelIndex& index) {
    QPixmap pixmap = index.data(Qt::DecorationRole).value<QPixmap>();
    double ratio = pixmap.devicePixelRatio() > 0 ? pixmap.devicePixelRatio() : 1.0;
    int w = static_cast<int>(pixmap.width() / ratio);
    int h = static_cast<int>(pixmap.height() / ratio);
    const QRect& cell = option.rect;
    return QRect(cell.left() + (cell.width() - w) / 2, cell.top() + (cell.height() - h) / 2, w, h);
}
}  // namespace

VLFXTasksModel::VLFXTasksModel(QObject* parent) : QAbstractTableModel(parent) {
    initialiseFileTransferResources();
    loadStateIcon(static_cast<int32_t>(VLFXTaskState::copying), "state_copying");
    loadStateIcon(static_cast<int32_t>(VLFXTaskState::fail), "state_fail");
    loadStateIcon(static_cast<int32_t>(VLFXTaskState::preparing), "state_preparing");
    loadStateIcon(static_cast<int32_t>(VLFXTaskState::running), "state_running");
    loadStateIcon(static_cast<int32_t>(VLFXTaskState::success), "state_success");
    loadStateIcon(IconCancel, "state_cancel");
    loadStateIcon(IconCancelPressed, "state_cancel_pressed");
}

void VLFXTasksModel::loadStateIcon(int32_t key, const char* name) {
    QIcon icon = iconNamed(QString::fromLatin1(name), QString::fromLatin1(kIconFolder), false);
    double ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    int side = static_cast<int>(std::floor(13 * ratio + 0.5));
    QPixmap pixmap = icon.pixmap(QSize(side, side), QIcon::Normal, QIcon::Off);
    if (!pixmap.isNull())
        pixmap = pixmap.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(ratio);
    m_stateIcons[key] = pixmap;
}

void VLFXTasksModel::setTasks(KArray* tasks) {
    beginResetModel();
    m_tasks = tasks;
    endResetModel();
}

MVLFXTaskItem* VLFXTasksModel::taskAt(const QModelIndex& index) const {
    if (!index.isValid() || !m_tasks || static_cast<uint64_t>(index.row()) >= m_tasks->count() || index.column() > 3)
        return nullptr;
    return kQueryClass<MVLFXTaskItem>(m_tasks->objectPointerAtIndex(static_cast<uint64_t>(index.row())));
}

// A flat table: a valid parent has no children, as Qt asks of table models.
int VLFXTasksModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_tasks ? 0 : static_cast<int>(m_tasks->count());
}

int VLFXTasksModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant VLFXTasksModel::data(const QModelIndex& index, int role) const {
    MVLFXTaskItem* task = taskAt(index);
    if (!task)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == 1)
            return qtText(task->name());
        if (index.column() == 2)
            return qtText(task->progressString());
        if (index.column() == 3)
            return QString();
        return QVariant();
    case Qt::DecorationRole: {
        if (index.column() == 0) {
            auto found = m_stateIcons.find(static_cast<int32_t>(task->state()));
            return found != m_stateIcons.end() ? found->second : QPixmap();
        }
        if (index.column() != 3 || task->taskIsFinished())
            return QVariant();
        bool pressed = index.row() == m_pressedRow && index.row() == m_hoverRow;
        return m_stateIcons.at(pressed ? IconCancelPressed : IconCancel);
    }
    case Qt::UserRole:
        if (index.column() == 3)
            return task->taskIsFinished();
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant VLFXTasksModel::headerData(int, Qt::Orientation, int) const { return QVariant(); }

void VLFXTasksModel::pressCancel(const QModelIndex& index) {
    if (!index.isValid()) {
        m_pressedRow = -1;
        return;
    }
    MVLFXTaskItem* task = taskAt(index);
    if (task && !task->taskIsFinished())
        m_pressedRow = index.row();
}

void VLFXTasksModel::releaseCancel(const QModelIndex& index) {
    if (!index.isValid()) {
        m_pressedRow = -1;
        return;
    }
    MVLFXTaskItem* task = taskAt(index);
    if (!task || task->taskIsFinished())
        return;
    bool cancel = index.row() == m_pressedRow;
    m_pressedRow = -1;
    if (cancel) {
        KSmartPtr<MVLFXTaskItem> held(task);
        held->cancel(false);
    }
}

void VLFXTasksModel::setHoverIndex(const QModelIndex& index) {
    m_hoverRow = index.isValid() && index.column() == 3 ? index.row() : -1;
}

void VLFXTasksDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem copy(option);
    copy.state &= ~QStyle::State_HasFocus;
    if (index.column() == 1 || index.column() == 2) {
        QItemDelegate::paint(painter, copy, index);
        return;
    }
    drawBackground(painter, option, index);
    QPixmap pixmap = index.data(Qt::DecorationRole).value<QPixmap>();
    if (pixmap.isNull())
        return;
    double ratio = pixmap.devicePixelRatio() > 0 ? pixmap.devicePixelRatio() : 1.0;
    double w = static_cast<int>(pixmap.width() / ratio);
    double h = static_cast<int>(pixmap.height() / ratio);
    painter->save();
    painter->drawPixmap(QPointF(option.rect.left() + (option.rect.width() - w) * 0.5,
                                option.rect.top() + (option.rect.height() - h) * 0.5),
                        pixmap);
    painter->restore();
}

bool VLFXTasksDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
    auto* tasks = qobject_cast<VLFXTasksModel*>(model);
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (tasks && mouse) {
        QPoint position = mouse->localPos().toPoint();
        bool finished = index.data(Qt::UserRole).toBool();
        bool onButton = index.column() == 3 && buttonRect(option, index).contains(position);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            if (index.column() == 3 && !finished) {
                if (onButton)
                    tasks->pressCancel(index);
                else
                    tasks->releaseCancel(QModelIndex());
            }
        } else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
            if (index.column() == 3 && !finished && onButton)
                tasks->releaseCancel(index);
        } else if (event->type() == QEvent::MouseMove) {
            if (!finished)
                tasks->setHoverIndex(onButton ? index : QModelIndex());
        }
    }
    return QItemDelegate::editorEvent(event, model, option, index);
}

void VLFXTaskTableView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Q_EMIT leftButtonPressed(event->localPos().toPoint());
    QTableView::mousePressEvent(event);
}

void VLFXTaskTableView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Q_EMIT leftButtonReleased(event->localPos().toPoint());
    QTableView::mouseReleaseEvent(event);
}

void VLFXTaskTableView::leaveEvent(QEvent* event) {
    Q_EMIT mouseLeave();
    QTableView::leaveEvent(event);
}

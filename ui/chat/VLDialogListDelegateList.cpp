#include "chat/VLDialogListDelegateList.h"

#include "chat/VLDialogListModel.h"
#include "widgets/VLTheme.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

// Outside any namespace: the resource's initialiser is a global function.
static void initialiseChatResources() { Q_INIT_RESOURCE(chat); }

namespace {

const QString kImageFolder = QStringLiteral(":/images/new_design/chat/");

QFont applicationFontAt(int points) {
    QFont font = QApplication::font();
    font.setPointSize(points);
    return font;
}

// The icon's pixmap at the size, drawn at its logical size.
QPixmap pixmapAt(const QIcon& icon, const QSize& size, double dpr) {
    QPixmap pixmap = icon.pixmap(size, QIcon::Normal, QIcon::Off);
    if (!pixmap.isNull() && pixmap.size() != size)
        pixmap = pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

}  // namespace

VLDialogListDelegateList::VLDialogListDelegateList(QObject* parent) : QItemDelegate(parent) {
    static const bool loaded = [] {
        initialiseChatResources();
        return true;
    }();
    (void)loaded;
    loadIcon(CounterLeft, QStringLiteral("counter_back_left"));
    loadIcon(CounterCenter, QStringLiteral("counter_back_center"));
    loadIcon(CounterRight, QStringLiteral("counter_back_right"));
    loadIcon(TypingIcon, QStringLiteral("icon_typing"));
    loadIcon(GroupIcon, QStringLiteral("icon_group"));
    loadIcon(OfflineMark, QStringLiteral("mark_offline"));
    loadIcon(OnlineMark, QStringLiteral("mark_online"));
}

void VLDialogListDelegateList::loadIcon(int id, const QString& name) {
    m_icons.insert(id, iconNamed(name, kImageFolder, false));
    m_whiteIcons.insert(id, iconNamed(name + QStringLiteral("_white"), kImageFolder, false));
}

QIcon VLDialogListDelegateList::iconForId(int id, bool white) const {
    return (white ? m_whiteIcons : m_icons).value(id);
}

QFont VLDialogListDelegateList::subtitleFont() { return applicationFontAt(8); }

QFont VLDialogListDelegateList::nameFont() { return applicationFontAt(9); }

int VLDialogListDelegateList::counterReserve() {
    return QFontMetrics(applicationFontAt(7)).horizontalAdvance(QStringLiteral("99+")) + 24;
}

void VLDialogListDelegateList::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    painter->save();
    painter->setClipRect(option.rect, Qt::IntersectClip);
    const QVariantMap row = index.data(Qt::DisplayRole).toMap();
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QRect& r = option.rect;
    const int left = r.left();
    const int top = r.top();
    const int right = r.right();
    const int bottom = r.bottom();
    const int height = r.height();
    const double dpr = applicationDevicePixelRatio();

    QColor background(QStringLiteral("#ffffff"));
    if (selected)
        background = QColor(QStringLiteral("#1f77aa"));
    else if (row.value(QStringLiteral("_entireCell")).toInt() == 1)
        background = QColor(QStringLiteral("#eaeaea"));
    painter->fillRect(r, background);
    painter->setPen(QColor(QStringLiteral("#e2e2e2")));
    painter->drawLine(left, bottom + 1, right + 1, bottom + 1);

    // The leading mark: a group, or the peer's presence.
    int x = 0;
    const int markY = top + (height - 9) / 2;
    if (row.value(QStringLiteral("isGroup")).toBool()) {
        x = left + 12;
        const QSize size(qRound(10 * dpr), qRound(8 * dpr));
        painter->drawPixmap(QPointF(x, markY), pixmapAt(iconForId(GroupIcon, selected), size, dpr));
    } else {
        x = left + 13;
        const int id = row.value(QStringLiteral("isOnline")).toBool() ? OnlineMark : OfflineMark;
        const QSize size(qRound(8 * dpr), qRound(8 * dpr));
        painter->drawPixmap(QPointF(x, markY), pixmapAt(iconForId(id, false), size, dpr));
    }
    const int textX = x + 22;

    QFont names = painter->font();
    names.setPointSize(9);
    const QFontMetrics nameMetrics(names);
    const int nameH = nameMetrics.height();
    const QFont subtitles = applicationFontAt(8);
    const int subH = QFontMetrics(subtitles).height();
    const QString name = row.value(QStringLiteral("name")).toString();
    const QString subtitle = row.value(QStringLiteral("subtitle")).toString();
    const int block = nameH + (subtitle.isEmpty() ? 0 : subH + 2);
    const int baseline = top + (height - 1 - block) / 2 - 3 + nameH;

    painter->save();
    const int nameW = nameMetrics.horizontalAdvance(name);
    painter->setFont(names);
    painter->setPen(QColor(selected ? QStringLiteral("#ffffff") : QStringLiteral("#333333")));
    painter->drawText(QPointF(textX, baseline), name);
    painter->setFont(subtitles);
    painter->setPen(QColor(selected ? QStringLiteral("#d6d7e4") : QStringLiteral("#808080")));
    painter->drawText(QPointF(textX, baseline + 2 + subH), subtitle);
    painter->restore();

    if (row.value(QStringLiteral("isTyping")).toBool()) {
        painter->save();
        const QSize size(qRound(11 * dpr), qRound(11 * dpr));
        // Half the name's height, truncated.
        const int typingY = baseline - nameH / 2 - 2;
        painter->drawPixmap(QPointF(textX + nameW + 12, typingY), pixmapAt(iconForId(TypingIcon, false), size, dpr));
        painter->restore();
    }

    const int count = row.value(QStringLiteral("messageCount")).toInt();
    if (count > 0) {
        const QString text = count > 99 ? QStringLiteral("99+") : QString::number(count);
        int w = 0;
        if (text.size() == 1)
            w = dpr == 1.0 ? 11 : 12;
        else
            w = painter->fontMetrics().horizontalAdvance(text) + 8 - (dpr == 1.0 ? 1 : 0);
        const int cl = right - 11 - w;
        const int cy = top + (height - 13) / 2;
        const QSize cap(qRound(6 * dpr), qRound(12 * dpr));
        painter->drawPixmap(QPointF(cl, cy), pixmapAt(iconForId(CounterLeft, false), cap, dpr));
        painter->drawPixmap(QPointF(right - 17, cy), pixmapAt(iconForId(CounterRight, false), cap, dpr));
        const QPixmap middle = pixmapAt(iconForId(CounterCenter, false), QSize(qRound(dpr), cap.height()), dpr);
        for (int mx = cl + 6; mx <= right - 18; ++mx)
            painter->drawPixmap(QPointF(mx, cy), middle);
        painter->save();
        painter->setFont(applicationFontAt(7));
        painter->setPen(Qt::white);
        painter->drawText(QRectF(cl, cy - 0.5, w, 12), Qt::AlignHCenter | Qt::AlignVCenter, text);
        painter->restore();
    }
    painter->restore();
}

bool VLDialogListDelegateList::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem&,
                                           const QModelIndex& index) {
    auto* dialogs = qobject_cast<VLDialogListModel*>(model);
    if (!dialogs || !index.isValid())
        return false;
    const QVariantMap row = index.data(Qt::DisplayRole).toMap();
    if (event->type() == QEvent::MouseButtonPress) {
        QVariantMap state = row;
        state.insert(QStringLiteral("_entireCell"), 2);
        dialogs->mergeCellState(index.row(), index.column(), state);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        QVariantMap state = row;
        state.insert(QStringLiteral("_entireCell"), 1);
        if (row.value(QStringLiteral("_entireCell")).toInt() == 2)
            dialogs->dialogCellClicked(index);
        // The row may have been rebuilt by the click: merge only into the same dialog's row.
        const QVariantMap now = index.data(Qt::DisplayRole).toMap();
        if (now.value(QStringLiteral("dialogUid")) == row.value(QStringLiteral("dialogUid")))
            dialogs->mergeCellState(index.row(), index.column(), state);
        Q_EMIT updateHoverStatesRequested();
    }
    return false;
}

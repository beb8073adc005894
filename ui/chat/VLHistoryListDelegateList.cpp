#include "chat/VLHistoryListDelegateList.h"

#include "chat/VLHistoryListModel.h"
#include "system/KLocalize.h"
#include "widgets/VLTheme.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cstdlib>

// Outside any namespace: the resource's initialiser is a global function.
static void initialiseHistoryResources() { Q_INIT_RESOURCE(chat); }

namespace {

const QString kImageFolder = QStringLiteral(":/images/new_design/chat/");
const QString kSpinnerFolder = QStringLiteral(":images/new_design/chat/spinner/");

QFont applicationFontAt(int points) {
    QFont font = QApplication::font();
    font.setPointSize(points);
    return font;
}

struct StateLook {
    const char* background;
    const char* text;
};

StateLook lookForState(int state) {
    switch (state) {
    case 0:
    case 1:
    case 3:
        return {"#f7f7f8", "#8e9498"};
    case 2:
        return {"#ffffff", "#606060"};
    case 4:
        return {"#ffeeee", "#e24538"};
    default:
        return {"#ffffff", "#606060"};
    }
}

}  // namespace

VLHistoryListDelegateList::VLHistoryListDelegateList(QObject* parent) : QItemDelegate(parent) {
    static const bool loaded = [] {
        initialiseHistoryResources();
        return true;
    }();
    (void)loaded;
    m_typingText = klocalizeQString("Typing...", "[Qt] chat - label");
    m_icons.insert(ErrorIcon, iconNamed(QStringLiteral("icon_error"), kImageFolder, false));
    for (int frame = 1; frame <= 12; ++frame)
        m_spinnerFrames.append(iconNamed(QStringLiteral("chat_spinner%1").arg(frame), kSpinnerFolder, false));
    m_textFont = applicationFontAt(8);
    m_headerFont = applicationFontAt(9);
    m_timeFont = applicationFontAt(6);
    m_typingFont = QApplication::font();
    m_typingFont.setPointSizeF(8.0);
}

int VLHistoryListDelegateList::lineHeight() const { return QFontMetrics(m_textFont).height(); }

int VLHistoryListDelegateList::headerHeight() const { return QFontMetrics(m_headerFont).height(); }

int VLHistoryListDelegateList::timeHeight() const { return QFontMetrics(m_timeFont).height(); }

int VLHistoryListDelegateList::textTop(bool isFirst) const {
    return isFirst ? static_cast<int>(headerHeight() + 14 + 8.0) : 8;
}

int VLHistoryListDelegateList::headerMargin() const {
    return QFontMetrics(m_timeFont).horizontalAdvance(QStringLiteral("99:99")) + 82;
}

void VLHistoryListDelegateList::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    const QVariantMap row = index.data(Qt::DisplayRole).toMap();
    painter->save();
    painter->setClipRect(option.rect, Qt::ReplaceClip);
    if (row.value(QStringLiteral("isMessageType")).toBool())
        paintMessage(painter, option, row);
    else if (row.value(QStringLiteral("isTypingType")).toBool())
        paintTyping(painter, option, row);
    else
        paintDate(painter, option, row);
    painter->restore();
}

void VLHistoryListDelegateList::paintMessage(QPainter* painter, const QStyleOptionViewItem& option,
                                             const QVariantMap& row) const {
    const QRect& r = option.rect;
    const int left = r.left();
    const int top = r.top();
    const int right = r.right();
    const double dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    const int state = row.value(QStringLiteral("state")).toInt();
    const StateLook look = lookForState(state);
    painter->fillRect(r, QColor(QString::fromLatin1(look.background)));

    int y = top + 8;
    const int timeRight = right - 16;
    const int headerH = headerHeight();
    const int lineH = lineHeight();
    int baseline = 0;
    int referenceHeight = 0;
    if (row.value(QStringLiteral("isFirstMessage")).toBool()) {
        painter->setFont(m_headerFont);
        painter->setPen(QColor(QStringLiteral("#1f77aa")));
        painter->drawText(QPointF(left + 20, y + headerH), row.value(QStringLiteral("header")).toString());
        y = top + 8 + headerH + 14;
        baseline = top + 8 + headerH;
        referenceHeight = headerH;
    } else {
        baseline = top + 8 + lineH - QFontMetrics(m_textFont).descent() + 1;
        referenceHeight = lineH;
    }

    const QStringList lines = row.value(QStringLiteral("trimmedLines")).toStringList();
    const int topSelected = row.value(QStringLiteral("topSelectedLine"), -1).toInt();
    const int bottomSelected = row.value(QStringLiteral("bottomSelectedLine"), -1).toInt();
    const int topFirst = row.value(QStringLiteral("topSelectedLine_firstChar"), -1).toInt();
    const int topLast = row.value(QStringLiteral("topSelectedLine_lastChar"), -1).toInt();
    const int bottomFirst = row.value(QStringLiteral("bottomSelectedLine_firstChar"), -1).toInt();
    const int bottomLast = row.value(QStringLiteral("bottomSelectedLine_lastChar"), -1).toInt();
    const qreal width = row.value(QStringLiteral("textWidth")).toInt();
    painter->setPen(QColor(QString::fromLatin1(look.text)));
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        QTextLayout layout(line, m_textFont, painter->device());
        layout.beginLayout();
        QTextLine textLine = layout.createLine();
        if (textLine.isValid())
            textLine.setLineWidth(width);
        layout.endLayout();
        QVector<QTextLayout::FormatRange> selections;
        if (topSelected <= i && i <= bottomSelected && !line.isEmpty()) {
            int from = 0;
            int to = line.size() - 1;
            if (i == topSelected && topFirst >= 0 && topLast >= 0) {
                from = topFirst;
                to = std::min(topLast, static_cast<int>(line.size()) - 1);
            } else if (i == bottomSelected && bottomFirst >= 0 && bottomLast >= 0) {
                from = bottomFirst;
                to = std::min(bottomLast, static_cast<int>(line.size()) - 1);
            }
            if (to >= from) {
                QTextLayout::FormatRange range;
                range.start = from;
                range.length = to - from + 1;
                range.format.setBackground(Qt::black);
                range.format.setForeground(Qt::white);
                selections.append(range);
            }
        }
        layout.draw(painter, QPointF(left + 30, y), selections);
        y += lineH + 1;
    }

    const int timeH = timeHeight();
    const int timeY = baseline - std::abs(referenceHeight - timeH - 2) / 2;
    const QFontMetrics timeMetrics(m_timeFont);
    const QString time = row.value(QStringLiteral("time")).toString();
    painter->setFont(m_timeFont);
    painter->setPen(QColor(QStringLiteral("#9ea0af")));
    painter->drawText(QPointF(timeRight - timeMetrics.horizontalAdvance(time), timeY), time);

    QIcon icon;
    int iconSize = 0;
    if (state == 3) {
        const int frame = row.value(QStringLiteral("spinnerState")).toInt();
        if (frame >= 0) {
            icon = spinnerFrame(frame);
            iconSize = 14;
        }
    } else if (state == 4) {
        icon = iconForId(ErrorIcon);
        iconSize = 12;
    }
    if (!icon.isNull()) {
        const int s = qRound(iconSize * dpr);
        QPixmap pixmap = icon.pixmap(QSize(s, s), QIcon::Normal, QIcon::Off)
                             .scaled(s, s, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(dpr);
        const int w = static_cast<int>(pixmap.width() / dpr);
        const int h = static_cast<int>(pixmap.height() / dpr);
        const int x = timeRight - timeMetrics.horizontalAdvance(QStringLiteral("99:99")) - 30 + std::abs(14 - w) / 2;
        const int iconY = timeY - (timeH - 4 + h) / 2;
        painter->drawPixmap(QPointF(x, iconY), pixmap);
    }
}

void VLHistoryListDelegateList::paintTyping(QPainter* painter, const QStyleOptionViewItem& option,
                                            const QVariantMap& row) const {
    const QRect& r = option.rect;
    painter->fillRect(r, Qt::white);
    if (!row.value(QStringLiteral("isTyping")).toBool())
        return;
    painter->setFont(m_typingFont);
    painter->setPen(QColor(QStringLiteral("#9ea0af")));
    painter->drawText(QRect(r.left() + 20, r.top(), r.width() - 20, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      m_typingText);
}

void VLHistoryListDelegateList::paintDate(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QVariantMap& row) const {
    const QRect& r = option.rect;
    painter->fillRect(r, Qt::white);
    const QString text = row.value(QStringLiteral("text")).toString();
    const QFontMetrics metrics(m_timeFont);
    const int w = metrics.horizontalAdvance(text) + 10;
    const int h = metrics.height();
    const int boxX = r.left() + (r.width() - w) / 2;
    const int boxY = r.top() + 2 + (r.height() - 4 - h) / 2;
    // Half the inner height, truncated, then the middle of that pixel row.
    const int lineRow = r.top() + 2 + (r.height() - 4) / 2;
    const qreal lineY = lineRow + 0.5;
    painter->setPen(QColor(QStringLiteral("#e2e2e2")));
    painter->drawLine(QPointF(r.left(), lineY), QPointF(boxX, lineY));
    painter->drawLine(QPointF(boxX + w, lineY), QPointF(r.right(), lineY));
    painter->setFont(m_timeFont);
    painter->setPen(QColor(QStringLiteral("#9ea0af")));
    painter->drawText(QRect(boxX, boxY, w, h), Qt::AlignCenter, text);
}

QSize VLHistoryListDelegateList::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const QVariantMap row = index.data(Qt::DisplayRole).toMap();
    if (row.value(QStringLiteral("isMessageType")).toBool())
        return QSize(-1, row.value(QStringLiteral("height")).toInt());
    if (row.value(QStringLiteral("isTypingType")).toBool())
        return QSize(-1, 40);
    return QSize(-1, 10);
}

bool VLHistoryListDelegateList::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem&,
                                            const QModelIndex&) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            m_rightPressX = qRound(mouse->localPos().x());
            m_rightPressY = qRound(mouse->localPos().y());
        } else {
            m_rightPressX = -1;
            m_rightPressY = -1;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int x = qRound(mouse->localPos().x());
        const int y = qRound(mouse->localPos().y());
        if (mouse->button() == Qt::RightButton && m_rightPressX >= 0 && x == m_rightPressX && y == m_rightPressY) {
            // The view may show the history through a model that reorders its rows.
            if (auto* proxy = qobject_cast<QAbstractProxyModel*>(model))
                model = proxy->sourceModel();
            if (auto* history = qobject_cast<VLHistoryListModel*>(model))
                Q_EMIT history->contextMenuRequested(QPoint(m_rightPressX, m_rightPressY));
        }
        m_rightPressX = -1;
        m_rightPressY = -1;
        break;
    }
    case QEvent::Leave:
        m_rightPressX = -1;
        m_rightPressY = -1;
        break;
    default:
        break;
    }
    return false;
}

#include "mainwindow/VLActionPaneItemDelegate.h"

#include "mainwindow/VLActionPaneModel.h"
#include "mainwindow/VLThemeValues.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

// Outside any namespace, as Qt's resource macro requires.
static void initialiseActionPaneResources() { Q_INIT_RESOURCE(actionpane); }

namespace {

// In icon-number order.
const char* const kIconNames[] = {"action_icon_observe",     "action_icon_control",     "action_icon_curtain",
                                  "action_icon_multiview",   "action_icon_chat",        "action_icon_filetransfer",
                                  "action_icon_hub_reports", "action_icon_hub_actions", "action_icon_hub_launch",
                                  "action_icon_edit"};

QFont fontOfPixelSize(const QFont& base, int size) {
    QFont font = base;
    font.setPixelSize(std::max(1, size));
    return font;
}

int cellState(const QVariantMap& row) { return row.value(QString::fromLatin1(kVLActionPaneKeyCellState)).toInt(); }

}  // namespace

VLActionPaneItemDelegate::VLActionPaneItemDelegate(QObject* parent)
    : QItemDelegate(parent), m_iconWidth(sharedThemeMetric(29)), m_iconHeight(sharedThemeMetric(29)) {
    static const bool loaded = [] {
        initialiseActionPaneResources();
        return true;
    }();
    (void)loaded;
    const QString folder = QStringLiteral(":/images/new_design/action_list/");
    const double ratio = applicationDevicePixelRatio();
    const QSize size(m_iconWidth, m_iconHeight);
    for (int number = 0; number < int(sizeof(kIconNames) / sizeof(kIconNames[0])); ++number) {
        const QIcon icon = iconNamed(QString::fromLatin1(kIconNames[number]), folder, false);
        QPixmap pixmap = icon.pixmap(size * ratio).scaled(size * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(ratio);
        m_icons.insert(number, pixmap);
    }
}

VLActionPaneItemDelegate::~VLActionPaneItemDelegate() = default;

QFont VLActionPaneItemDelegate::headerFont() { return fontOfPixelSize(QApplication::font(), sharedThemeMetric(20)); }

QFont VLActionPaneItemDelegate::actionFont() { return fontOfPixelSize(QApplication::font(), sharedThemeMetric(25)); }

int VLActionPaneItemDelegate::headerTextWidth(int viewportWidth) {
    return viewportWidth - sharedThemeMetric(26) - sharedThemeMetric(27);
}

int VLActionPaneItemDelegate::actionTextWidth(int viewportWidth) const {
    return viewportWidth - sharedThemeMetric(26) - sharedThemeMetric(27) - m_iconWidth - sharedThemeMetric(28);
}

QSize VLActionPaneItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const bool header = index.data().toMap().value(QStringLiteral("isHeader")).toBool();
    return QSize(-1, header ? 50 : 32);
}

void VLActionPaneItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    painter->save();
    painter->setClipRect(option.rect);
    const QVariantMap row = index.data().toMap();
    if (row.value(QStringLiteral("isHeader")).toBool())
        paintHeader(painter, option.rect, row);
    else
        paintAction(painter, option.rect, row);
    painter->restore();
}

void VLActionPaneItemDelegate::paintAction(QPainter* painter, const QRect& rect, const QVariantMap& row) const {
    const int state = cellState(row);
    // A hovered row takes the theme's third shade, a pressed one the second.
    const uint16_t shade = state == 1 ? 2 : state == 2 ? 1 : 0;
    painter->fillRect(rect, sharedThemeColor(10, shade));
    QRect textArea = rect.adjusted(sharedThemeMetric(26), 0, -sharedThemeMetric(27), 0);
    const int type = row.value(QStringLiteral("type"), -1).toInt();
    if (type != -1) {
        const int top = rect.top() + (rect.bottom() - rect.top() - m_iconHeight + 1) / 2;
        painter->drawPixmap(textArea.left(), top, m_icons.value(type));
        textArea.setLeft(textArea.left() + m_iconWidth + sharedThemeMetric(28));
    }
    painter->setFont(actionFont());
    painter->setPen(sharedThemeColor(14, 0));
    painter->drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, row.value(QStringLiteral("text")).toString());
}

void VLActionPaneItemDelegate::paintHeader(QPainter* painter, const QRect& rect, const QVariantMap& row) const {
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->fillRect(rect, sharedThemeColor(11, 0));
    const int leftX = rect.left() + sharedThemeMetric(26);
    const int rightX = rect.right() - sharedThemeMetric(27);
    const QFont titleFont = headerFont();
    const QString title = row.value(QStringLiteral("text")).toString();
    const QString protocols = row.value(QStringLiteral("protocols")).toString();
    const bool online = row.value(QStringLiteral("isOnline")).toBool();
    painter->setFont(titleFont);
    painter->setPen(sharedThemeColor(12, 0));
    if (protocols.isEmpty() && !online) {
        painter->drawText(QRect(QPoint(leftX, rect.top()), QPoint(rightX, rect.bottom())),
                          Qt::AlignLeft | Qt::AlignVCenter, title);
        return;
    }
    const QFont smallFont = fontOfPixelSize(titleFont, sharedThemeMetric(21));
    const QFontMetrics smallMetrics(smallFont);
    const int h1 = QFontMetrics(titleFont).height();
    const int h2 = smallMetrics.height();
    const int gap = sharedThemeMetric(22);
    const int total = gap + h1 + h2;
    const int top = rect.top() + (rect.height() - total) / 2 - 2;
    painter->drawText(QPoint(leftX, top + h1), title);
    if (!protocols.isEmpty()) {
        painter->setFont(smallFont);
        painter->setPen(sharedThemeColor(13, 0));
        painter->drawText(QPoint(leftX, top + h1 + gap + h2), protocols);
    }
    if (online) {
        const int diameter = sharedThemeMetric(39);
        const QColor dot = sharedThemeColor(23, 0);
        painter->setPen(dot);
        painter->setBrush(dot);
        const int dotTop = top + total - smallMetrics.xHeight() - diameter / 2;
        painter->drawEllipse(QRect(rightX - 1 - diameter, dotTop, diameter, diameter));
    }
}

bool VLActionPaneItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) {
    auto* pane = qobject_cast<VLActionPaneModel*>(model);
    const QVariantMap row = index.data().toMap();
    if (!pane || !index.isValid() || row.value(QStringLiteral("isHeader")).toBool())
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        pane->setCellState(index, mouse->button() == Qt::RightButton ? 1 : 2);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || cellState(row) != 2) {
            pane->setCellState(index, 1);
            return false;
        }
        // The action may rebuild the rows: the index is read before and not trusted after.
        const bool inside = option.rect.contains(mouse->pos());
        const QVariant position = row.value(QStringLiteral("index"));
        const QPersistentModelIndex kept(index);
        if (position.isValid())
            Q_EMIT pane->actionRequested(position.toUInt());
        if (kept.isValid())
            pane->setCellState(kept, inside ? 1 : 0);
    }
    return false;
}

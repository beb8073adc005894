#include "file_manager/VLFTListDelegateList.h"

#include "file_manager/VLFileTransferWindow.h"
#include "widgets/VLTheme.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionProgressBar>

#include <cmath>

// Outside any namespace, as the resource initialiser wants; a static library's resources are
// registered by a call into it before the first picture is loaded.
static void initialiseTransferListResources() { Q_INIT_RESOURCE(ft_window); }

namespace {
const char* const kFolder = ":/images/ft_window";

bool isLookupEligible(const QVariantMap& map) {
    return map.value(QStringLiteral("state")).toInt() == 4 || map.value(QStringLiteral("isTransmitter")).toBool();
}
}  // namespace

VLFTListDelegateList::VLFTListDelegateList(QObject* parent)
    : QItemDelegate(parent),
      m_stopPixmap((initialiseTransferListResources(), pixmapNamed(QStringLiteral("stopButton"), kFolder, false))),
      m_stopPressedPixmap(pixmapNamed(QStringLiteral("stopButton_press"), kFolder, false)),
      m_stopHoverPixmap(pixmapNamed(QStringLiteral("stopButton_hover"), kFolder, false)),
      m_lookupPixmap(pixmapNamed(QStringLiteral("lookupButton"), kFolder, false)),
      m_lookupPressedPixmap(pixmapNamed(QStringLiteral("lookupButton_press"), kFolder, false)),
      m_lookupHoverPixmap(pixmapNamed(QStringLiteral("lookupButton_hover"), kFolder, false)) {}

QSize VLFTListDelegateList::logicalSize(const QPixmap& pixmap) {
    const double ratio = qApp->devicePixelRatio();
    return {static_cast<int>(std::lround(pixmap.width() / ratio)),
            static_cast<int>(std::lround(pixmap.height() / ratio))};
}

QRect VLFTListDelegateList::contentRect(const QRect& rect) { return rect.adjusted(20, 4, -16, -4); }

QPoint VLFTListDelegateList::lookupButtonOrigin(const QRect& rect) const {
    const QRect c = contentRect(rect);
    const QSize lookup = logicalSize(m_lookupPixmap);
    return {c.right() + 1 - lookup.width(), c.top() + (c.height() - lookup.height()) / 2};
}

QPoint VLFTListDelegateList::stopButtonOrigin(const QRect& rect) const {
    const QRect c = contentRect(rect);
    const QSize lookup = logicalSize(m_lookupPixmap);
    const QSize stop = logicalSize(m_stopPixmap);
    return {c.right() + 1 - lookup.width() - 5 - stop.width(), c.top() + (c.height() - stop.height()) / 2};
}

bool VLFTListDelegateList::isPointInCircle(const QPoint& point, const QPoint& centre, int radius) {
    const int64_t dx = point.x() - centre.x();
    const int64_t dy = point.y() - centre.y();
    return dx * dx + dy * dy <= int64_t(radius) * radius;
}

bool VLFTListDelegateList::isOverLookupButton(const QPoint& position, const QRect& rect) const {
    const QPoint origin = lookupButtonOrigin(rect);
    const int radius = logicalSize(m_lookupPixmap).height() / 2;
    return isPointInCircle(position, origin + QPoint(radius, radius), radius);
}

bool VLFTListDelegateList::isOverStopButton(const QPoint& position, const QRect& rect) const {
    const QPoint origin = stopButtonOrigin(rect);
    const int radius = logicalSize(m_stopPixmap).height() / 2;
    return isPointInCircle(position, origin + QPoint(radius, radius), radius);
}

QString VLFTListDelegateList::shortened(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString dots = QStringLiteral("...");
    QString taken;
    for (const QChar c : text) {
        if (metrics.horizontalAdvance(taken + c + dots) >= width)
            break;
        taken += c;
    }
    return taken + dots;
}

void VLFTListDelegateList::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const QRect r = option.rect;
    const double ratio = qApp->devicePixelRatio();
    painter->save();
    painter->setClipRect(r, Qt::ReplaceClip);
    if (index.row() % 2 == 1)
        painter->fillRect(r, QColor(243, 246, 250));

    const QVariantMap map = index.data(VLFTListModel::RowMapRole).toMap();
    const int state = map.value(QStringLiteral("state")).toInt();
    const bool isTransmitter = map.value(QStringLiteral("isTransmitter")).toBool();
    const bool showProgressBar = map.value(QStringLiteral("showProgressBar")).toBool();
    const QSize lookup = logicalSize(m_lookupPixmap);
    const QSize stop = logicalSize(m_stopPixmap);
    const QRect c = contentRect(r);

    if (map.value(QStringLiteral("hasIconPixmap")).toBool()) {
        QPixmap icon = map.value(QStringLiteral("iconPixmap")).value<QPixmap>();
        icon.setDevicePixelRatio(ratio);
        const int iconWidth = static_cast<int>(icon.width() / ratio);
        const int iconHeight = static_cast<int>(icon.height() / ratio);
        painter->drawPixmap(r.left() + 20 + (30 - iconWidth) / 2, r.top() + (r.height() - iconHeight) / 2, icon);
    }

    QFont descriptionFont = painter->font();
    descriptionFont.setPointSize(9);
    QFont statusFont = QApplication::font();
    statusFont.setPointSize(8);
    const QFontMetrics descriptionMetrics(descriptionFont);
    const QFontMetrics statusMetrics(statusFont);
    const int textX = r.left() + 61;

    const int descriptionY = c.top() + (showProgressBar ? 0 : 4) + descriptionMetrics.height() - 3;
    const int available = c.width() - lookup.width() - stop.width() - 57;
    painter->setFont(descriptionFont);
    painter->drawText(
        textX, descriptionY,
        shortened(map.value(QStringLiteral("transferDescribeString")).toString(), descriptionMetrics, available));

    const int statusY = showProgressBar ? c.bottom() + 1 : r.bottom() - 9;
    painter->setFont(statusFont);
    painter->drawText(textX, statusY, map.value(QStringLiteral("statusText")).toString());

    if (showProgressBar) {
        painter->save();
        QStyleOptionProgressBar bar;
        bar.state = QStyle::State_Enabled | QStyle::State_Horizontal | QStyle::State_Active;
        bar.orientation = Qt::Horizontal;
        bar.textAlignment = Qt::AlignCenter;
        bar.textVisible = false;
        bar.invertedAppearance = false;
        bar.rect = QRect(textX, statusY - (statusMetrics.height() + 12), available, 12);
        bar.minimum = 0;
        if (map.value(QStringLiteral("isProgressBarIndeterminate")).toBool()) {
            bar.maximum = 0;
            bar.progress = 0;
        } else {
            bar.maximum = 100;
            bar.progress = static_cast<int>(std::ceil(map.value(QStringLiteral("progressValue")).toDouble()));
        }
        painter->setPen(QColor(77, 77, 77));
        QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter);
        painter->restore();
    }

    auto drawButton = [&](const QPixmap& normal, const QPixmap& hover, const QPixmap& pressed, int value,
                          const QSize& size, const QPoint& origin) {
        const QPixmap& chosen = value == 1 ? hover : value == 2 ? pressed : normal;
        if (chosen.isNull())
            return;
        QPixmap scaled = chosen.scaled(QSize(static_cast<int>(std::lround(size.width() * ratio)),
                                             static_cast<int>(std::lround(size.height() * ratio))),
                                       Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        painter->drawPixmap(origin, scaled);
    };
    if (state != 3 && state != 4)
        drawButton(m_stopPixmap, m_stopHoverPixmap, m_stopPressedPixmap,
                   map.value(QStringLiteral("_stopButton")).toInt(), stop, stopButtonOrigin(r));
    if (state == 4 || isTransmitter)
        drawButton(m_lookupPixmap, m_lookupHoverPixmap, m_lookupPressedPixmap,
                   map.value(QStringLiteral("_lookupButton")).toInt(), lookup, lookupButtonOrigin(r));
    painter->restore();
}

QVariantMap VLFTListDelegateList::handleMouseMove(const QRect& rect, const QPoint& position,
                                                  const QVariantMap& map) const {
    QVariantMap result = map;
    const int state = map.value(QStringLiteral("state")).toInt();
    const QString lookupKey = QStringLiteral("_lookupButton");
    const QString stopKey = QStringLiteral("_stopButton");
    if (isLookupEligible(map) && isOverLookupButton(position, rect)) {
        if (map.value(lookupKey).toInt() == 0)
            result[lookupKey] = 1;
    } else {
        result[lookupKey] = 0;
    }
    if (isTransferActive(state) && isOverStopButton(position, rect)) {
        if (map.value(stopKey).toInt() == 0)
            result[stopKey] = 1;
    } else {
        result[stopKey] = 0;
    }
    return result;
}

QVariantMap VLFTListDelegateList::handleMousePress(const QRect& rect, const QPoint& position,
                                                   const QVariantMap& map) const {
    QVariantMap result = map;
    const int state = map.value(QStringLiteral("state")).toInt();
    const QString lookupKey = QStringLiteral("_lookupButton");
    const QString stopKey = QStringLiteral("_stopButton");
    if (isLookupEligible(map) && isOverLookupButton(position, rect))
        result[lookupKey] = map.value(lookupKey).toInt() == 1 ? 2 : 1;
    if (isTransferActive(state) && isOverStopButton(position, rect))
        result[stopKey] = map.value(stopKey).toInt() == 1 ? 2 : 1;
    return result;
}

QVariantMap VLFTListDelegateList::handleMouseRelease(const QRect& rect, const QPoint& position, const QVariantMap& map,
                                                     QAbstractItemModel* model, const QModelIndex& index) const {
    QVariantMap result = map;
    const int state = map.value(QStringLiteral("state")).toInt();
    const QString lookupKey = QStringLiteral("_lookupButton");
    const QString stopKey = QStringLiteral("_stopButton");
    auto* list = qobject_cast<VLFTListModel*>(model);
    if (isLookupEligible(map) && isOverLookupButton(position, rect)) {
        if (map.value(lookupKey).toInt() == 2) {
            if (list)
                (void)list->revealRow(index);
            result[lookupKey] = 0;
        }
    } else {
        result[lookupKey] = 0;
    }
    if (isTransferActive(state) && isOverStopButton(position, rect)) {
        if (map.value(stopKey).toInt() == 2) {
            if (list)
                list->emitStopButtonAction(index);
            result[stopKey] = 1;
        }
    } else {
        result[stopKey] = 0;
    }
    return result;
}

bool VLFTListDelegateList::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    const QVariantMap map = index.data(VLFTListModel::RowMapRole).toMap();
    const QPoint position = static_cast<QMouseEvent*>(event)->pos();
    const QVariantMap changed = event->type() == QEvent::MouseButtonPress
                                    ? handleMousePress(option.rect, position, map)
                                    : handleMouseRelease(option.rect, position, map, model, index);
    if (auto* list = qobject_cast<VLFTListModel*>(model))
        list->setRowUIState(index.row(), index.column(), changed);
    return false;
}

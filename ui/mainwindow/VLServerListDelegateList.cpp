/*
 * Draws one list row from the model's cell map: the picture at the left, a column with name,
 * address and tags, and the spinner or the star at the right. Several methods repeat the same
 * arithmetic: the text's start is in paint() and textReservedWidth(), the star's slot in paint(),
 * starSlotWidth() and buttonsUnderPoint(), so a changed offset must be carried through all of
 * these. Tags are rendered once into pixmaps that the delegates share. The fonts are made in the
 * constructor and serve both measuring and drawing.
 */
#include "mainwindow/VLServerListDelegateList.h"

#include "mainwindow/VLServerListDelegateSupport.h"
#include "mainwindow/VLServerListModel.h"
#include "widgets/VLTheme.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using namespace VLServerListPictures;

namespace {

// Stands for the online dot in place of a tag's text; tagPixmap() compares with it and draws a
// circle instead of letters.
const char kOnlineTag[] = "__isonline__";

// Tag pixmaps by text and first/last flags, for the process's lifetime (main thread only).
QHash<QString, QPixmap>& tagCache() {
    static QHash<QString, QPixmap> cache;
    return cache;
}

}  // namespace

VLServerListDelegateList::VLServerListDelegateList(QObject* parent)
    : VLServerListDelegateButtons(QStringLiteral("icon_star_list"),
                                  QStringLiteral(":images/new_design/server_list/list/"), parent) {
    m_nameFont = fontWithPixelSize(36);
    m_addressFont = fontWithPixelSize(37);
    m_tagFont = fontWithPixelSize(38);
}

QSize VLServerListDelegateList::cellSizeHint() {
    const int height = themeMetric(35);
    // -1 names no width; a metric of 0 or less falls back to a height of 80.
    return {-1, height > 0 ? height : 80};
}

int VLServerListDelegateList::starSlotWidth() const {
    const int star = iconSize(icon(kStar)).width();
    // The slot is at least as wide as the 38 pixel spinner that shares it, plus 30: a star of 20
    // gives 68, one of 40 gives 70.
    return star < 38 ? 68 : star + 30;
}

int VLServerListDelegateList::textReservedWidth(bool withStar) const {
    // With a row height of 80 the text starts at 20 + 70 * 1.33 + 20, cut to 133, as in paint(). A
    // star of 20 adds 68 + 20 and makes 221; without a star it is 153.
    return static_cast<int>((themeMetric(35) - 10) * 1.33 + 20 + 20) + (withStar ? starSlotWidth() + 20 : 20);
}

int VLServerListDelegateList::tagHeight() const { return QFontMetrics(m_tagFont).height() + 4; }

int VLServerListDelegateList::tagWidth(const QString& text) const {
    return QFontMetrics(m_tagFont).horizontalAdvance(text) + 8;
}

int VLServerListDelegateList::tagCacheSize() { return tagCache().size(); }

QPixmap VLServerListDelegateList::tagPixmap(const QString& text, bool first, bool last) const {
    // The flags belong in the key because they decide which corners are round: "VNC" as the first
    // but not the last tag becomes "VNC10".
    const QString key = QStringLiteral("%1%2%3").arg(text).arg(first ? 1 : 0).arg(last ? 1 : 0);
    QHash<QString, QPixmap>& cache = tagCache();
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return found.value();

    const bool online = text == QLatin1String(kOnlineTag);
    const int h = tagHeight();
    const int w = online ? h : tagWidth(text);
    const double ratio = screenRatio();
    // The size is in device pixels, the drawing in logical ones: a tag 40 wide at a ratio of 2
    // gets 80 pixels, and the painter below still works with 40.
    QPixmap pixmap(static_cast<int>(w * ratio), static_cast<int>(h * ratio));
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined and would show at the rounded corners.
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends this painter before the pixmap is copied into the cache.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setFont(m_tagFont);
        const QColor background = themeColor(21, 0);
        painter.setPen(background);
        painter.setBrush(background);
        const QRect full(QPoint(0, 0), QPoint(w - 1, h - 1));
        // The parts overlap so that one side can be squared. For a first tag 40 wide, the rounded
        // part covers 0 to 35 and the plain fill 4 to 39, which leaves only the left corners
        // round.
        const QRect leftPart(QPoint(0, 0), QPoint(w - 5, h - 1));
        const QRect rightPart(QPoint(4, 0), QPoint(w - 1, h - 1));
        auto rounded = [&painter](const QRect& r) {
            painter.drawRoundedRect(QRectF(r.x(), r.y(), r.right() - r.x() + 1, r.bottom() - r.y() + 1), 4, 4);
        };
        if (first && last) {
            rounded(full);
        } else if (!first && !last) {
            painter.fillRect(full, background);
        } else if (first) {
            rounded(leftPart);
            painter.fillRect(rightPart, background);
        } else {
            rounded(rightPart);
            painter.fillRect(leftPart, background);
        }
        if (online) {
            const QColor green = themeColor(23, 0);
            const int r = themeMetric(39) / 2;
            painter.setPen(green);
            painter.setBrush(green);
            painter.drawEllipse(QRect(w / 2 - r, h / 2 - r, 2 * r, 2 * r));
        } else {
            painter.setPen(Qt::white);
            painter.drawText(full, Qt::AlignCenter, text);
        }
    }
    cache.insert(key, pixmap);
    return pixmap;
}

int VLServerListDelegateList::drawTag(QPainter* painter, const QPoint& point, const QString& text, bool first,
                                      bool last) const {
    const QPixmap pixmap = tagPixmap(text, first, last);
    painter->drawPixmap(point, pixmap);
    return static_cast<int>(pixmap.width() / pixmap.devicePixelRatio());
}

void VLServerListDelegateList::paintThumbnail(QPainter* painter, const QRect& r, const QVariantMap& cell) const {
    const int t = r.bottom() - r.top() - 9;
    const double w = t * 1.33;
    if (t <= 0)
        return;
    bool placeholder = false;
    const QPixmap pm = fittedThumbnail(cell.value(kVLServerListCellDataThumbnail).toByteArray(),
                                       QSize(static_cast<int>(w), t), false, &placeholder);
    const int pw = pm.width();
    const int ph = pm.height();
    const int top = r.top() + 4 + t / 2 - ph / 2;
    // Aligned to the right, towards the text. In a row 80 high starting at 0, a picture 93 wide
    // has its frame from 19 to 113 and one 60 wide from 52 to 113, both 20 before the text at 133.
    const int left = static_cast<int>(r.left() + 20 + w - pw - 1);
    painter->setPen(QColor(QStringLiteral("#c9c9c9")));
    const int right = left + pw + 1;
    const int bottom = top + ph + 1;
    painter->drawLine(left, top, right, top);
    painter->drawLine(right, top, right, bottom);
    painter->drawLine(right, bottom, left, bottom);
    painter->drawLine(left, bottom, left, top);
    painter->drawPixmap(QPointF(left + 0.5, top + 0.5), pm);
    if (placeholder) {
        const QIcon os = icon(placeholderKeyForOS(cell.value(kVLServerListCellDataServerOS).toString()));
        // Whole-pixel offsets, then the half pixel of the frame.
        const int dx = left + (pw - 32) / 2;
        const int dy = top + (ph - 32) / 2;
        if (!os.isNull())
            painter->drawPixmap(QPointF(dx + 0.5, dy + 0.5), pixmapAtSize(os, QSize(32, 32)));
    }
}

void VLServerListDelegateList::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const QVariantMap cell = VLServerListModel::cellMapOf(index.data());
    // Returns before save(), so there is nothing to restore; the row is left unpainted.
    if (cell.isEmpty())
        return;
    const QRect& r = option.rect;
    painter->save();
    painter->fillRect(r, Qt::white);
    painter->setClipRect(r);
    painter->setPen(QPen(QColor(QStringLiteral("#c9c9c9")), 1.0));
    painter->drawLine(QPointF(r.left() + 19, r.bottom() + 0.5), QPointF(r.right() + 1, r.bottom() + 0.5));
    int backgroundState = 0;
    if (option.state & QStyle::State_Selected)
        backgroundState = (option.state & QStyle::State_Active) ? 1 : 3;
    // Stops one pixel above the row's bottom, or it would cover the separator drawn just before.
    painter->fillRect(QRect(QPoint(r.left(), r.top()), QPoint(r.right(), r.bottom() - 1)),
                      themeColor(20, backgroundState));
    paintThumbnail(painter, r, cell);

    const QFontMetrics nameMetrics(m_nameFont);
    const QFontMetrics addressMetrics(m_addressFont);
    const QSize cloudSize = iconSize(icon(kCloud));
    const bool online = cell.value(kVLServerListCellDataIsOnline).toBool();
    const QVariantList protocols = cell.value(kVLServerListCellDataProtocols).toList();
    const int nameH = nameMetrics.height() - nameMetrics.leading();
    const int lineH = std::max(addressMetrics.height() - addressMetrics.leading(), cloudSize.height());
    int block = nameH + 15 + lineH;
    if (!protocols.isEmpty() || online)
        block += tagHeight();
    const int h = r.bottom() - r.top();
    // Centres the lines as one block, or starts at the top when the block is too high. In a row of
    // 80, heights of 16 for the name, 14 for the address and 18 for the tags make a block of 63
    // and a baseline at 8 + 16 = 24.
    const int baseline = block <= h ? r.top() + (h + 1 - block) / 2 + nameH : r.top() + nameH;
    const int textX = static_cast<int>((r.left() + 20) + (h - 9) * 1.33 + 20.0);

    painter->setFont(m_nameFont);
    painter->setPen(QColor(QStringLiteral("#343434")));
    painter->drawText(QPoint(textX, baseline), cell.value(kVLServerListCellDataNameTruncated).toString());

    int x = textX;
    if (cell.value(kVLServerListCellDataIsCloud).toBool() && cloudSize.width() > 0) {
        painter->drawPixmap(textX, baseline + 6 + (lineH - cloudSize.height()) / 2,
                            pixmapAtSize(icon(kCloud), cloudSize));
        x = textX + 6 + cloudSize.width();
    }
    painter->setFont(m_addressFont);
    painter->setPen(QColor(QStringLiteral("#646464")));
    painter->drawText(QRect(QPoint(x, baseline + 5), QPoint(x + r.right() - r.left(), baseline + 4 + lineH)),
                      Qt::AlignLeft | Qt::AlignVCenter, cell.value(kVLServerListCellDataAddressTruncated).toString());

    const int tagTop = baseline + 15 + lineH;
    int tagX = textX;
    // The dot opens the line of tags, so no protocol counts as first after it, and its tag is
    // round on both sides only when no protocol follows.
    if (online)
        tagX += drawTag(painter, QPoint(tagX, tagTop), QString::fromLatin1(kOnlineTag), true, protocols.isEmpty()) + 1;
    const int ellipsisW = tagWidth(QStringLiteral("..."));
    for (int i = 0; i < protocols.size(); ++i) {
        const QString text = protocols.at(i).toString();
        const bool first = i == 0 && !online;
        const bool last = i == protocols.size() - 1;
        const int w = tagWidth(text);
        // A tag before the last is drawn only if "..." still fits after it; the last needs room
        // just for itself. With the right edge at 300, a tag of 30 at 250 and an ellipsis of 20
        // would reach 301, so "..." takes its place; as the last tag it ends at 280 and is drawn.
        if ((!last || tagX + w > r.right()) && tagX + w + 1 + ellipsisW > r.right()) {
            drawTag(painter, QPoint(tagX, tagTop), QStringLiteral("..."), first, last);
            break;
        }
        drawTag(painter, QPoint(tagX, tagTop), text, first, last);
        tagX += w + 1;
    }

    const QSize starSize = iconSize(icon(kStar));
    const int slot = std::max(starSize.width(), 38);
    const int frame = cell.value(kVLServerListCellDataSpinnerState).toInt();
    const int connection = cell.value(kVLServerListCellDataConnectionState).toInt();
    // The spinner takes the star's place while the connection state is 1 to 3, centred in the same
    // slot: with the right edge at 399 and a slot of 38, that starts at 342.
    if (frame >= 0 && frame < m_spinnerFrames.size() && connection >= 1 && connection <= 3) {
        painter->drawPixmap(r.right() - slot - 19 + (slot - 38) / 2, r.top() + (r.bottom() - r.top() - 37) / 2,
                            pixmapAtSize(m_spinnerFrames.at(frame), QSize(38, 38)));
    } else if (cell.value(kVLServerListCellDataMatchingStored).toBool() && starSize.width() > 0) {
        const int state = cell.value(QStringLiteral("_buttonsState")).toMap().value(QStringLiteral("star")).toInt();
        const int key = state == 0 ? kStar : (state == 1 ? kStarHover : kStarPressed);
        painter->drawPixmap(r.right() - slot - 19 + (slot - starSize.width()) / 2,
                            r.top() + (r.bottom() - r.top() + 1 - starSize.height()) / 2,
                            pixmapAtSize(icon(key), starSize));
    }
    painter->restore();
}

QSize VLServerListDelegateList::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return cellSizeHint();
}

QMap<QString, bool> VLServerListDelegateList::buttonsUnderPoint(const QRect& r, const QPoint& point,
                                                                const QVariantMap& cell) const {
    QMap<QString, bool> buttons;
    if (!cell.value(kVLServerListCellDataMatchingStored).toBool())
        return buttons;
    const QSize star = iconSize(icon(kStar));
    const int slot = std::max(star.width(), 38);
    // The same place as in paint(): with the right edge at 399 and a star of 20, 399 - 19 - 38 + 9
    // = 351. Both ends of the ranges below count as inside.
    const int starX = r.right() - 19 - slot + (slot - star.width()) / 2;
    const int starY = r.top() + (r.bottom() - r.top() + 1 - star.height()) / 2;
    buttons.insert(QStringLiteral("star"), starX <= point.x() && point.x() <= starX + star.width() &&
                                               starY <= point.y() && point.y() <= starY + star.height());
    return buttons;
}

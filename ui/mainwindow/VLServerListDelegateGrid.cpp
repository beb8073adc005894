/*
 * Draws one grid tile from the model's cell map and answers size and hit-test questions about the
 * same tile. paint() goes inwards from paddings and margins to a content rectangle and places
 * picture, name and address line in it. buttonsUnderPoint() works out the star's place again from
 * the tile's rectangle, so its constants and those of paint() must change together. Names and
 * addresses arrive already shortened; the reserved widths describe the room that paint() needs
 * beside them.
 */
#include "mainwindow/VLServerListDelegateGrid.h"

#include "mainwindow/VLServerListDelegateSupport.h"
#include "mainwindow/VLServerListModel.h"
#include "widgets/VLTheme.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using namespace VLServerListPictures;

namespace {

const char kGridFolder[] = ":images/new_design/server_list/grid/";

int intValue(const QVariantMap& cell, const QString& key) { return cell.value(key).toInt(); }

}  // namespace

VLServerListDelegateGrid::VLServerListDelegateGrid(QObject* parent)
    : VLServerListDelegateButtons(QStringLiteral("icon_star_grid"), QString::fromLatin1(kGridFolder), parent) {}

QFont VLServerListDelegateGrid::nameFont() { return fontWithPixelSize(33); }
QFont VLServerListDelegateGrid::addressFont() { return fontWithPixelSize(34); }

// A tile 190 wide has 162 for its text line, 28 less than its width; the 32 keeps 4 more free. A
// star of 20 reserves 68, which leaves 122 for the name and a gap of 20 before the star.
int VLServerListDelegateGrid::nameReservedWidth(bool withStar) const {
    return withStar ? iconSize(icon(kStar)).width() + 48 : 32;
}

// On top of the 32, the online dot costs its own width and 6, the cloud picture its width and 6:
// the gaps that paint() leaves beside them.
int VLServerListDelegateGrid::addressReservedWidth(bool online, bool cloud) const {
    return (online ? themeMetric(39) + 38 : 32) + (cloud ? iconSize(icon(kCloud)).width() + 6 : 0);
}

void VLServerListDelegateGrid::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const QRect& r = option.rect;
    const QVariantMap cell = VLServerListModel::cellMapOf(index.data());
    painter->save();
    painter->fillRect(r, themeColor(22, 0));
    // An empty cell still gets the background; this early return must restore the painter too, to
    // balance the save() above.
    if (cell.isEmpty()) {
        painter->restore();
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing, true);

    const int lp = intValue(cell, kVLServerListCellDataLeftPadding);
    const int rp = intValue(cell, kVLServerListCellDataRightPadding);
    const int tp = intValue(cell, kVLServerListCellDataTopPadding);
    const int lm = intValue(cell, kVLServerListCellDataLeftMargin);
    const int rm = intValue(cell, kVLServerListCellDataRightMargin);
    // QRect counts both corners as inside: a tile of 190 by 195 at (0, 0) without paddings gives
    // (4, 4) to (185, 190), which is 182 by 187.
    const QRect c(QPoint(r.left() + lp + lm + 4, r.top() + tp + 4), QPoint(r.right() - rm - rp - 4, r.bottom() - 4));
    painter->setClipRect(c, Qt::ReplaceClip);
    if (option.state & QStyle::State_Selected)
        painter->fillRect(c, themeColor(22, (option.state & QStyle::State_Active) ? 1 : 3));

    const QFont name = nameFont();
    const QFont address = addressFont();
    const QFontMetrics nameMetrics(name);
    const QFontMetrics addressMetrics(address);
    const QSize cloudSize = iconSize(icon(kCloud));
    const int dot = themeMetric(39);
    const int x0 = c.left() + 10;
    const int y0 = c.top() + 10;
    const int nameH = nameMetrics.height() - nameMetrics.leading();
    const int lineH = std::max({addressMetrics.height() - addressMetrics.leading(), dot, cloudSize.height()});
    const int availW = c.right() - x0 - 9;
    // The height that the name, the address line and the gaps leave over. In the tile above, with
    // 16 for the name and 14 for the line, it is 190 - 14 - 9 - 16 - 10 - 14 = 127.
    const int thumbH = (c.bottom() - y0 - 9) - nameH - 10 - lineH;

    // The thumbnail, or the grey placeholder with the system's picture.
    bool placeholder = false;
    const QPixmap pm = fittedThumbnail(cell.value(kVLServerListCellDataThumbnail).toByteArray(), QSize(availW, thumbH),
                                       true, &placeholder);
    const int pw = pm.width();
    const int ph = pm.height();
    const int px = x0 + (availW - pw) / 2;
    // Pictures stand on a common bottom edge, y0 + thumbH. That is 141 in the example, so a
    // picture 100 high starts at 41 with the spare room above it.
    const int py = (c.bottom() - 9) - lineH - 10 - nameH - ph;
    if (!pm.isNull())
        painter->drawPixmap(QRect(px, py, pw, ph), pm);
    if (placeholder) {
        const QIcon os = icon(placeholderKeyForOS(cell.value(kVLServerListCellDataServerOS).toString()));
        if (!os.isNull())
            painter->drawPixmap(px + (pw - 46) / 2, py + (ph - 46) / 2, pixmapAtSize(os, QSize(46, 46)));
    }
    painter->setPen(QColor(QStringLiteral("#c9c9c9")));
    painter->setBrush(Qt::NoBrush);
    if (pw > 0 && ph > 0)
        painter->drawRect(QRect(QPoint(px, py), QPoint(px + pw - 1, py + ph - 1)));

    // The gap of 10 splits into 6 above the name and 4 below it: the picture ends at 141, the name
    // goes from 147 to 163, the address line starts at 167.
    const int nameTop = (c.bottom() - 9) - nameH - 4 - lineH;
    painter->setFont(name);
    painter->setPen(QColor(QStringLiteral("#343434")));
    painter->drawText(QPoint(x0, nameTop + nameH - 3), cell.value(kVLServerListCellDataNameTruncated).toString());

    const int frame = cell.value(kVLServerListCellDataSpinnerState).toInt();
    const int connection = intValue(cell, kVLServerListCellDataConnectionState);
    // A missing spinner value reads as frame 0, so it is the connection state, 0 when missing,
    // that keeps the spinner off an idle tile.
    if (frame >= 0 && frame < m_spinnerFrames.size() && connection >= 1 && connection <= 3)
        painter->drawPixmap(px + (pw - 38) / 2, py + (ph - 38) / 2, pixmapAtSize(m_spinnerFrames.at(frame), {38, 38}));

    const int right = x0 + availW;
    if (cell.value(kVLServerListCellDataMatchingStored).toBool()) {
        const int state = cell.value(QStringLiteral("_buttonsState")).toMap().value(QStringLiteral("star")).toInt();
        const QSize starSize = iconSize(icon(kStar));
        if (state >= 0 && state <= 2 && starSize.width() > 0) {
            // Adding the state to the key needs the hover and pressed pictures to follow kStar
            // directly. A missing state reads as 0, the plain star.
            const QPixmap star = pixmapAtSize(icon(kStar + state), starSize);
            painter->drawPixmap(right - starSize.width(), nameTop + (nameH - starSize.height()) / 2, star);
        }
    }

    const int lineTop = y0 + thumbH + nameH + 10;
    const int lineBottom = lineTop + lineH - 1;
    painter->setFont(address);
    painter->setPen(QColor(QStringLiteral("#646464")));
    int protocolRight = right;
    if (cell.value(kVLServerListCellDataIsOnline).toBool()) {
        const QColor green = themeColor(23, 0);
        const int left = right - dot;
        painter->save();
        painter->setPen(green);
        painter->setBrush(green);
        const int side = dot & ~1;
        painter->drawEllipse(QRect(left, lineTop + 1 + (lineH - dot) / 2, side, side));
        painter->restore();
        protocolRight = left - 6;
    }
    const QVariantList protocols = cell.value(kVLServerListCellDataProtocols).toList();
    // Goes from the last name to the first, so that the names end at the right edge yet read in
    // list order. From 176, widths of 30 and 24 put the second at 152 and the first at 116.
    for (int i = protocols.size() - 1; i >= 0; --i) {
        const QString text = protocols.at(i).toString();
        const int w = addressMetrics.horizontalAdvance(text);
        painter->drawText(QRect(QPoint(protocolRight - w, lineTop), QPoint(protocolRight - 1, lineBottom)),
                          Qt::AlignLeft | Qt::AlignVCenter, text);
        protocolRight -= w + 6;
    }
    int addressLeft = x0;
    if (cell.value(kVLServerListCellDataIsCloud).toBool() && cloudSize.width() > 0) {
        painter->drawPixmap(x0, lineTop + 1 + (lineH - cloudSize.height()) / 2, pixmapAtSize(icon(kCloud), cloudSize));
        addressLeft = x0 + cloudSize.width() + 6;
    }
    // The rectangle is not narrowed for the cloud picture or the protocol names; the text must
    // already be short enough to stay clear of them.
    painter->drawText(QRect(QPoint(addressLeft, lineTop), QPoint(addressLeft + availW - 1, lineBottom)),
                      Qt::AlignLeft | Qt::AlignVCenter, cell.value(kVLServerListCellDataAddressTruncated).toString());
    painter->restore();
}

// Paddings and margins are added outside the 190 by 195, so the content keeps its size: a left
// padding of 10 makes the tile 200 wide and the content is still 182.
QSize VLServerListDelegateGrid::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const QVariantMap cell = VLServerListModel::cellMapOf(index.data());
    return {190 + intValue(cell, kVLServerListCellDataLeftPadding) + intValue(cell, kVLServerListCellDataRightPadding) +
                intValue(cell, kVLServerListCellDataLeftMargin) + intValue(cell, kVLServerListCellDataRightMargin),
            195 + intValue(cell, kVLServerListCellDataTopPadding)};
}

QMap<QString, bool> VLServerListDelegateGrid::buttonsUnderPoint(const QRect& r, const QPoint& point,
                                                                const QVariantMap& cell) const {
    QMap<QString, bool> buttons;
    // An empty map means that the tile has no star; false means that it has one and the point is
    // elsewhere.
    if (!cell.value(kVLServerListCellDataMatchingStored).toBool())
        return buttons;
    const int hitRight = r.right() - intValue(cell, kVLServerListCellDataRightMargin) -
                         intValue(cell, kVLServerListCellDataRightPadding) - 13;
    const int fullA = QFontMetrics(nameFont()).height();
    const int fullB = QFontMetrics(addressFont()).height();
    const int dd = std::max({themeMetric(39), iconSize(icon(kCloud)).height(), fullB});
    const QSize star = iconSize(icon(kStar));
    // The 17 is paint()'s 4 + 9 + 4 below the name, as the 13 in hitRight is its 4 + 9 at the
    // right. Both ends of the ranges count as inside.
    const int starTop = r.bottom() - 17 - fullA - dd + (fullA - star.height()) / 2;
    buttons.insert(QStringLiteral("star"), hitRight - star.width() <= point.x() && point.x() <= hitRight &&
                                               starTop <= point.y() && point.y() <= starTop + star.height());
    return buttons;
}

// The computer list's three delegates painted into images, probed at the theme's colours, and
// the grid and list delegates' handling of presses on a cell.
#include "VLServerListTestFixture.h"
#include "mainwindow/VLServerListDelegateGrid.h"
#include "mainwindow/VLServerListDelegateList.h"
#include "mainwindow/VLServerListDelegateSupport.h"
#include "mainwindow/VLServerListDelegateTable.h"

#include <QBuffer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace {

// qRgb sets the alpha byte to 0xff, so these compare directly with what at() returns. Pixels read
// without at() need the same byte set first.
const QRgb kWhite = qRgb(0xff, 0xff, 0xff);
const QRgb kListSelected = qRgb(0xe0, 0xeb, 0xf4);
const QRgb kListSelectedInactive = qRgb(0xe0, 0xe3, 0xe5);
const QRgb kTileSelected = qRgb(0xc3, 0xd3, 0xe0);
const QRgb kTileSelectedInactive = qRgb(0xd3, 0xd7, 0xd9);
const QRgb kTag = qRgb(0xad, 0xad, 0xad);
const QRgb kOnline = qRgb(0x5c, 0xdd, 0x46);
const QRgb kPlaceholder = qRgb(0x68, 0x68, 0x68);
const QRgb kSeparator = qRgb(0xc9, 0xc9, 0xc9);

// Builds the cell map by hand, so the delegates can be painted without a model or a server list.
// With 8 pixels of padding left, right and on top, a grid tile comes to 206 by 203.
QVariantMap sampleCell(bool online, const QStringList& protocols) {
    QVariantMap cell;
    cell.insert(kVLServerListCellDataUID, QStringLiteral("U1"));
    cell.insert(kVLServerListCellDataName, QStringLiteral("Office"));
    cell.insert(kVLServerListCellDataNameTruncated, QStringLiteral("Office"));
    cell.insert(kVLServerListCellDataAddressTruncated, QStringLiteral("192.168.1.5"));
    cell.insert(kVLServerListCellDataServerOS, QStringLiteral("linux"));
    // An offline computer has no such key at all, which is also how the model builds its cells.
    if (online)
        cell.insert(kVLServerListCellDataIsOnline, true);
    QVariantList names;
    for (const QString& name : protocols)
        names << name;
    cell.insert(kVLServerListCellDataProtocols, names);
    cell.insert(kVLServerListCellDataLeftPadding, 8);
    cell.insert(kVLServerListCellDataRightPadding, 8);
    cell.insert(kVLServerListCellDataTopPadding, 8);
    return cell;
}

// A one-cell model whose display role is the cell map, as the list and grid modes give it.
struct OneCell {
    // appendRow hands the item over to the model, which deletes it; nothing here may free it.
    explicit OneCell(const QVariantMap& cell) {
        auto* item = new QStandardItem();
        item->setData(cell, Qt::DisplayRole);
        model.appendRow(item);
    }
    QModelIndex index() const { return model.index(0, 0); }
    QStandardItemModel model;
};

// Paints one cell into an image of the rect's size. The rect has to start at (0, 0), because the
// delegate paints at the rect's position while the image begins at its own corner. The black
// ground shows up wherever the delegate paints nothing.
QImage paintCell(QAbstractItemDelegate& delegate, const QModelIndex& index, const QRect& rect, QStyle::State state) {
    QImage image(rect.width(), rect.height(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = rect;
    option.state = state | QStyle::State_Enabled;
    delegate.paint(&painter, option, index);
    // Ends the painting before the image is handed out, so no painter is still active on it.
    painter.end();
    return image;
}

// Looks for one exact match, alpha left out, so a shape must have at least one pixel free of
// blending with its surroundings. A region reaching past the image is clipped, and one wholly
// outside gives false.
bool hasColor(const QImage& image, const QRect& region, QRgb color) {
    const QRect area = region.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (color & 0xffffff))
                return true;
    return false;
}

QRgb at(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xff000000; }

}  // namespace

class VLServerListDelegatesTest : public VLServerListTestFixture {};

TEST_F(VLServerListDelegatesTest, GridTilesPaintBackgroundSelectionPlaceholderAndOnlineDot) {
    VLServerListDelegateGrid delegate;
    const QRect tile(0, 0, 206, 203);  // 190 + both paddings, 195 + the top padding
    {
        // A cell without data still gets the white tile ground here, while the list delegate
        // leaves such a cell untouched.
        OneCell empty{QVariantMap()};
        const QImage image = paintCell(delegate, empty.index(), tile, QStyle::State_None);
        EXPECT_EQ(at(image, 5, 5), kWhite);
        EXPECT_EQ(at(image, 100, 100), kWhite);  // background only
    }
    const struct {
        const char* name;
        QStyle::State state;
        QRgb inner;
    } cases[] = {{"plain", QStyle::State_None, kWhite},
                 {"selected", QStyle::State_Selected | QStyle::State_Active, kTileSelected},
                 {"selected inactive", QStyle::State_Selected, kTileSelectedInactive}};
    // The selection colour depends on two flags: Selected with Active gives the strong tone,
    // Selected alone the greyer one of a view without focus. The outer edge stays white in all
    // three cases.
    for (const auto& c : cases) {
        OneCell one(sampleCell(true, {"VNC", "SSH"}));
        const QImage image = paintCell(delegate, one.index(), tile, c.state);
        EXPECT_EQ(at(image, 3, 3), kWhite) << c.name;          // outside the inner rectangle
        EXPECT_EQ(at(image, 14, 14), c.inner) << c.name;       // inside it, above the picture
        EXPECT_EQ(at(image, 30, 40), kPlaceholder) << c.name;  // the grey placeholder, around the system picture
        // The online dot at the right end of the address line.
        EXPECT_TRUE(hasColor(image, QRect(160, 165, 40, 35), kOnline)) << c.name;
    }
    OneCell offline(sampleCell(false, {"VNC"}));
    // The whole tile is searched, so the dot may not turn up anywhere, not just at the end of the
    // address line.
    EXPECT_FALSE(hasColor(paintCell(delegate, offline.index(), tile, QStyle::State_None), tile, kOnline));

    // A decodable thumbnail replaces the placeholder.
    QImage red(320, 240, QImage::Format_RGB32);
    // Plain red is none of the theme colours above, and PNG keeps it exactly, so the probe below
    // can ask for the precise value.
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    QVariantMap withThumbnail = sampleCell(false, {});
    // The cell carries the encoded file bytes, not a picture; the delegate has to decode them.
    withThumbnail.insert(kVLServerListCellDataThumbnail, png);
    OneCell thumbnail(withThumbnail);
    const QImage image = paintCell(delegate, thumbnail.index(), tile, QStyle::State_None);
    // The same pixel that showed the placeholder grey in the cases above.
    EXPECT_EQ(at(image, 30, 40), qRgb(0xff, 0, 0));

    // The hint must agree with the rect used for painting: 190 + 8 + 8 wide and 195 + 8 high.
    EXPECT_EQ(delegate.sizeHint(QStyleOptionViewItem(), thumbnail.index()), QSize(206, 203));
}

TEST_F(VLServerListDelegatesTest, ListRowsPaintBackgroundSeparatorThumbnailAndTags) {
    VLServerListDelegateList delegate;
    const QRect row(0, 0, 600, 80);
    const struct {
        const char* name;
        QStyle::State state;
        QRgb background;
    } cases[] = {{"plain", QStyle::State_None, kWhite},
                 {"selected", QStyle::State_Selected | QStyle::State_Active, kListSelected},
                 {"selected inactive", QStyle::State_Selected, kListSelectedInactive}};
    for (const auto& c : cases) {
        OneCell one(sampleCell(true, {"VNC", "SSH"}));
        const QImage image = paintCell(delegate, one.index(), row, c.state);
        // This pixel lies left of the thumbnail slot, which starts 20 pixels in, so it shows the
        // bare row background.
        EXPECT_EQ(at(image, 5, 5), c.background) << c.name;
        EXPECT_EQ(at(image, 300, 79), kSeparator) << c.name;  // the separator under the row
        // White is expected for the selected rows too: the selection colour does not reach the
        // last pixel line.
        EXPECT_EQ(at(image, 10, 79), kWhite) << c.name;       // which starts 19 pixels in, under the background
        // The 71-pixel high thumbnail, right-aligned in its slot before the texts.
        EXPECT_EQ(at(image, 25, 10), kPlaceholder) << c.name;
        // The tag strip under the address: grey tags and the online tag's green dot.
        const int textX = static_cast<int>(20 + (79 - 9) * 1.33 + 20.0);
        // textX works out as 20 + 70 * 1.33 + 20 = 133.1, cut to 133. It repeats the delegate's
        // layout, so a change of the row height or the thumbnail's shape there has to be made here
        // as well.
        EXPECT_TRUE(hasColor(image, QRect(textX, 40, 200, 40), kTag)) << c.name;
        // The online tag comes first in the strip, so its dot must lie within the first 30 pixels.
        EXPECT_TRUE(hasColor(image, QRect(textX, 40, 30, 40), kOnline)) << c.name;
    }
    // An empty cell paints nothing at all.
    OneCell empty{QVariantMap()};
    // The black is paintCell's own fill, which proves that not even a background was drawn.
    EXPECT_EQ(at(paintCell(delegate, empty.index(), row, QStyle::State_None), 5, 5), qRgb(0, 0, 0));
    // Offline without protocols: no tags.
    OneCell bare(sampleCell(false, {}));
    const QImage image = paintCell(delegate, bare.index(), row, QStyle::State_None);
    const int textX = static_cast<int>(20 + (79 - 9) * 1.33 + 20.0);
    EXPECT_FALSE(hasColor(image, QRect(textX, 55, 200, 25), kTag));
    EXPECT_FALSE(hasColor(image, row, kOnline));
    // Only the height is fixed; a width of -1 means that the delegate gives none.
    EXPECT_EQ(delegate.sizeHint(QStyleOptionViewItem(), bare.index()), QSize(-1, 80));
}

TEST_F(VLServerListDelegatesTest, TagPixmapsAreMadeOncePerTextAndEnds) {
    VLServerListDelegateList delegate;
    // The cache is static, so tags painted by other tests in the same process may already be in
    // it. Only the growth from here on can be checked.
    const int before = VLServerListDelegateList::tagCacheSize();
    // The two flags tell whether the tag is the first and the last of its strip, and so which ends
    // are rounded: the first flag the left end, the second the right.
    const QPixmap online = delegate.tagPixmap(QStringLiteral("__isonline__"), true, true);
    EXPECT_EQ(online.width(), online.height());  // the online tag is square
    const QImage image = online.toImage();
    EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2) | 0xff000000, kOnline);
    delegate.tagPixmap(QStringLiteral("__isonline__"), true, true);
    delegate.tagPixmap(QStringLiteral("VNC-tag-test"), true, false);
    delegate.tagPixmap(QStringLiteral("VNC-tag-test"), false, true);
    delegate.tagPixmap(QStringLiteral("VNC-tag-test"), true, false);
    // The five calls use three different keys: the online tag, and the test tag once as first and
    // once as last. The online tag may have been cached by an earlier test, so the growth is 2 or
    // 3; a cache that ignored its keys would grow by up to 5.
    EXPECT_LE(VLServerListDelegateList::tagCacheSize(), before + 3);
    EXPECT_GE(VLServerListDelegateList::tagCacheSize(), before + 2);
    // The square end of a tag that is not last is filled to the corner; a rounded end is not.
    const QImage firstOnly = delegate.tagPixmap(QStringLiteral("VNC-tag-test"), true, false).toImage();
    EXPECT_EQ(firstOnly.pixel(firstOnly.width() - 1, 0) | 0xff000000, kTag);
    EXPECT_NE(firstOnly.pixel(0, 0) | 0xff000000, kTag);
}

TEST_F(VLServerListDelegatesTest, TableCellsPaintTheOnlineDotAndCentreTheStar) {
    VLServerListDelegateTable delegate;
    // A plain item model is enough, as the delegate reads roles only. The star column carries its
    // pixmap in UserRole, the status column its online flag in the same role and the text's inset
    // in kInsetRole.
    QStandardItemModel table(1, 2);
    table.setData(table.index(0, 0), QVariant(), Qt::DisplayRole);
    QPixmap star(10, 10);
    star.fill(Qt::red);
    table.setData(table.index(0, 0), star, Qt::UserRole);
    table.setData(table.index(0, 1), QStringLiteral("Online"), Qt::DisplayRole);
    table.setData(table.index(0, 1), true, Qt::UserRole);
    table.setData(table.index(0, 1), 8, VLServerListModel::kInsetRole);
    const QRect cell(0, 0, 120, 25);

    // Filled white rather than with paintCell's black, so that the pixel just left of the star can
    // be checked against white.
    QImage starImage(cell.size(), QImage::Format_RGB32);
    starImage.fill(Qt::white);
    {
        // The block ends the painter before the image is read.
        QPainter painter(&starImage);
        QStyleOptionViewItem option;
        // The rect is narrower than the image, at the star column's width of 30, so the star must
        // be centred in the rect and not in the image.
        option.rect = QRect(0, 0, 30, 25);
        delegate.paint(&painter, option, table.index(0, 0));
    }
    // The star covers x 10 to 19, since (30 - 10) / 2 = 10, so 15 is well inside it and 9 is the
    // first pixel outside.
    EXPECT_EQ(at(starImage, 15, 12), qRgb(0xff, 0, 0));
    EXPECT_EQ(at(starImage, 9, 12), kWhite);  // 10 pixels centred in 30: from 10 to 19

    const QImage dot = paintCell(delegate, table.index(0, 1), cell, QStyle::State_None);
    EXPECT_EQ(at(dot, 8 + 3 + 4, 12), kOnline);  // inset 8, 3 more, radius 4
    EXPECT_EQ(delegate.sizeHint(QStyleOptionViewItem(), table.index(0, 1)).height(), 25);
}

TEST_F(VLServerListDelegatesTest, RightPressOnASelectedCellKeepsTheSelection) {
    storeComputers(3);
    makeModel(VLServerListModel::ListMode);
    // Selects the first two rows; the third stays unselected for the counter-check.
    model->updateSelection({model->index(0, 0), model->index(1, 0)}, {}, true);
    VLServerListDelegateList delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 600, 80);
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(100, 40), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    // True tells the view that the event is dealt with. If it were passed on, the view's own press
    // handling could reduce the selection of two to the cell under the mouse.
    EXPECT_TRUE(delegate.editorEvent(&right, model.get(), option, model->index(0, 0)));
    // On a cell that is not selected the press goes on to the view, marking the whole cell.
    EXPECT_FALSE(delegate.editorEvent(&right, model.get(), option, model->index(2, 0)));
    // 2 is the pressed value, the same one a press beside the star gives in pressStateFor.
    EXPECT_EQ(model->cellAt(2).value(QStringLiteral("_entireCell")).toInt(), 2);
    QMouseEvent left(QEvent::MouseButtonPress, QPointF(100, 40), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Only the right button is held back: a left press on a selected cell must reach the view, so
    // that it can select that cell alone.
    EXPECT_FALSE(delegate.editorEvent(&left, model.get(), option, model->index(0, 0)));
    EXPECT_FALSE(delegate.isButtonPressed());
}

// Works on the state functions alone, with no geometry: the hit maps say directly whether the
// mouse is on the star. Each step takes the cell with the state the step before it left, so the
// hover state is written back into the cell before the press.
TEST_F(VLServerListDelegatesTest, StarStatesNeedHoverPressAndReleaseOnTheStar) {
    VLServerListDelegateList delegate;
    QVariantMap cell = sampleCell(false, {});
    cell.insert(kVLServerListCellDataMatchingStored, true);
    const QMap<QString, bool> hit{{QStringLiteral("star"), true}};
    const QMap<QString, bool> miss{{QStringLiteral("star"), false}};
    // Hover marks the star, a press on it presses it, a release clicks it.
    QVariantMap hover = VLServerListPictures::hoverStateFor(hit);
    // 1 is the hover value of a button.
    EXPECT_EQ(hover.value(QStringLiteral("_buttonsState")).toMap().value(QStringLiteral("star")).toInt(), 1);
    cell.insert(QStringLiteral("_buttonsState"), hover.value(QStringLiteral("_buttonsState")));
    bool pressed = false;
    bool starPressed = false;
    QVariantMap press = VLServerListPictures::pressStateFor(cell, hit, &pressed, &starPressed);
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(starPressed);
    // A press on the star belongs to the button, so the cell as a whole is not marked as pressed.
    EXPECT_FALSE(press.contains(QStringLiteral("_entireCell")));
    QString clicked;
    VLServerListPictures::releaseStateFor(press, hit, &clicked);
    EXPECT_EQ(clicked, QStringLiteral("star"));
    // A move between press and release recomputes the hover state: no click.
    QVariantMap moved = press;
    // Puts the plain hover state in place of the pressed one, as a mouse move does, so the release
    // finds no pressed star.
    moved.insert(QStringLiteral("_buttonsState"),
                 VLServerListPictures::hoverStateFor(hit).value(QStringLiteral("_buttonsState")));
    VLServerListPictures::releaseStateFor(moved, hit, &clicked);
    // The string still held "star" from the release before, so this also shows that a release
    // without a click clears it.
    EXPECT_TRUE(clicked.isEmpty());
    // A press away from the star marks the whole cell.
    QVariantMap away = VLServerListPictures::pressStateFor(cell, miss, &pressed, &starPressed);
    EXPECT_FALSE(pressed);
    EXPECT_EQ(away.value(QStringLiteral("_entireCell")).toInt(), 2);
}

TEST_F(VLServerListDelegatesTest, TheStarAndTheSpinnerShareTheRightSlotOfAListRow) {
    VLServerListDelegateList delegate;
    const QRect row(0, 0, 600, 80);
    const QRgb starNormal = qRgb(0xc1, 0xc5, 0xc8);
    const QRgb starHover = qRgb(0xf2, 0xb6, 0x32);
    // The slot covers x 513 to 580, which leaves 19 pixels free at the right edge of the row.
    const QRect slot(600 - 19 - 68, 0, 68, 80);
    QVariantMap cell = sampleCell(false, {});
    cell.insert(kVLServerListCellDataMatchingStored, true);
    {
        OneCell one(cell);
        const QImage image = paintCell(delegate, one.index(), row, QStyle::State_None);
        EXPECT_TRUE(hasColor(image, slot, starNormal));
        EXPECT_FALSE(hasColor(image, slot, starHover));
    }
    // The star's hit test is the painted star: hover, press and release on it click it.
    const QPoint centre(599 - 19 - 38 + (38 - 16) / 2 + 8, 40);  // the 16-pixel star centred in its slot
    // The centre lies at x 561: the star's own slot starts at 599 - 19 - 38 = 542, the picture 11
    // pixels further in, and its middle another 8.
    EXPECT_TRUE(delegate.buttonsUnderPoint(row, centre, cell).value(QStringLiteral("star")));
    EXPECT_FALSE(delegate.buttonsUnderPoint(row, QPoint(300, 40), cell).value(QStringLiteral("star")));
    // The hover state is kept in the cell map and not in the delegate, so it has to be merged in
    // before the cell is painted again.
    cell.insert(QStringLiteral("_buttonsState"),
                delegate.hoverState(row, centre, cell).value(QStringLiteral("_buttonsState")));
    {
        OneCell one(cell);
        EXPECT_TRUE(hasColor(paintCell(delegate, one.index(), row, QStyle::State_None), slot, starHover));
    }
    bool starPressed = false;
    // Besides returning the new cell state, this sets the delegate's own pressed flag, which the
    // release has to clear.
    const QVariantMap pressed = delegate.pressState(row, centre, cell, &starPressed);
    EXPECT_TRUE(starPressed);
    EXPECT_TRUE(delegate.isButtonPressed());
    // No model and no valid index are given: the flag must be cleared even when there is no cell
    // to report a click for.
    delegate.releaseState(row, centre, pressed, nullptr, QModelIndex());
    EXPECT_FALSE(delegate.isButtonPressed());

    // A live connection shows the spinner in the star's place.
    cell.insert(kVLServerListCellDataConnectionState, 2);
    // The cell keeps its stored mark and its hovered star, so the live connection state alone is
    // what puts the spinner there.
    cell.insert(kVLServerListCellDataSpinnerState, 5);
    OneCell spinning(cell);
    const QImage image = paintCell(delegate, spinning.index(), row, QStyle::State_None);
    EXPECT_FALSE(hasColor(image, slot, starHover));
    EXPECT_FALSE(hasColor(image, slot, starNormal));
    // The spinner's segments are a dark blue-grey.
    bool dark = false;
    // A pixel counts when its red is under 0xa0 and its blue is higher than its red. White fails
    // the first test, and black or any neutral grey the second, so only a bluish dark tone passes.
    for (int y = slot.top(); y <= slot.bottom(); ++y)
        for (int x = slot.left(); x <= slot.right(); ++x)
            dark = dark || (qRed(image.pixel(x, y)) < 0xa0 && qBlue(image.pixel(x, y)) > qRed(image.pixel(x, y)));
    EXPECT_TRUE(dark);
}

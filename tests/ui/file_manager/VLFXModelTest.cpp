// The file manager's table model over entry dictionaries like those of the file manager: its
// cells and icons, the icon requests, the drop-target highlight, the date column, the rename and
// sort wishes, under Qt's model checker.
#include "file_manager/VLFXModel.h"

#include "../settings_editor/ModelCheckerMessages.h"

#include "core/KDate.h"
#include "core/KNumber.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

KSmartPtr<KMutableDictionary> entry(const char* name, bool isDir, const char* size) {
    auto row = KMutableDictionary::dictionary();
    row->setObjectForKey(KString::stringWithUTF8String(name), KSTR("name"));
    row->setBoolForKey(isDir, KSTR("isDir"));
    row->setObjectForKey(KString::stringWithUTF8String(size), KSTR("sizeString"));
    return row;
}

KSmartPtr<KData> png(QColor colour, int side) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return KData::dataWithBytes(bytes.constData(), static_cast<uint64_t>(bytes.size()));
}

}  // namespace

TEST(VLFXModelTest, ShowsEntriesIconsAndDatesAndPassesTheModelChecker) {
    ModelCheckerMessages checker;
    VLFXModel model(true, nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    auto rows = KMutableArray::array();
    auto folder = entry("docs", true, "");
    auto file = entry("a.txt", false, "3 bytes");
    file->setObjectForKey(kNew<KDate>(1700000000.0), KSTR("modificationDate"));
    file->setLongLongForKey(42, KSTR("iconCacheID"));
    auto share = entry("Disk", true, "");
    share->setLongLongForKey(0, KSTR("shareIndex"));
    share->setLongLongForKey(4, KSTR("shareFlags"));
    auto plainShare = entry("Home (/home/u)", true, "");
    plainShare->setLongLongForKey(1, KSTR("shareIndex"));
    plainShare->setLongLongForKey(0, KSTR("shareFlags"));
    for (auto* row : {folder.get(), file.get(), share.get(), plainShare.get()})
        rows->addObject(row);
    rows->addObject(KSTR("not a dictionary"));
    model.setEntries(rows);
    ASSERT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.data(model.index(1, 1), Qt::DisplayRole).toString(), "a.txt");
    EXPECT_EQ(model.data(model.index(1, 2), Qt::DisplayRole).toString(), "3 bytes");
    EXPECT_FALSE(model.data(model.index(1, 3), Qt::DisplayRole).toString().isEmpty());
    EXPECT_FALSE(model.data(model.index(0, 3), Qt::DisplayRole).isValid()) << "no date, no text";
    EXPECT_FALSE(model.data(model.index(4, 1), Qt::DisplayRole).isValid());
    EXPECT_EQ(model.data(model.index(0, 0), Qt::SizeHintRole).toSize(), QSize(16, 16));

    // Icons: a row without a cache id asks for one each time; one with an id asks nothing.
    QSignalSpy requests(&model, &VLFXModel::iconRequested);
    model.data(model.index(0, 0), Qt::DecorationRole);
    model.data(model.index(0, 0), Qt::DecorationRole);
    model.data(model.index(1, 0), Qt::DecorationRole);
    EXPECT_EQ(requests.count(), 4 - 2) << "twice for the folder, never for the file";
    QPixmap drive = model.data(model.index(2, 0), Qt::DecorationRole).value<QPixmap>();
    QPixmap folderIcon = model.data(model.index(3, 0), Qt::DecorationRole).value<QPixmap>();
    QPixmap fileIcon = model.data(model.index(1, 0), Qt::DecorationRole).value<QPixmap>();
    EXPECT_EQ(folderIcon.toImage(), model.data(model.index(0, 0), Qt::DecorationRole).value<QPixmap>().toImage());
    EXPECT_NE(drive.cacheKey(), folderIcon.cacheKey());
    model.addIcon(png(Qt::red, 32), 42);
    QImage fetched = model.data(model.index(1, 0), Qt::DecorationRole).value<QPixmap>().toImage();
    ASSERT_FALSE(fetched.isNull());
    EXPECT_EQ(QColor(fetched.pixel(fetched.width() / 2, fetched.height() / 2)), QColor(Qt::red));
    EXPECT_NE(fetched, fileIcon.toImage());
    model.addIcon(KData::dataWithBytes("not png", 7), 43);

    // The drop target: only a folder row is highlighted; a move announces both rows.
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.setDropTargetRow(0);
    EXPECT_TRUE(model.data(model.index(0, 0), Qt::UserRole).toBool());
    model.setDropTargetRow(0);
    EXPECT_EQ(changes.count(), 1) << "the same row again announces nothing";
    model.setDropTargetRow(1);
    EXPECT_FALSE(model.data(model.index(1, 0), Qt::UserRole).isValid()) << "a file is no drop target";
    EXPECT_EQ(changes.count(), 3);
    model.setDropTargetRow(-1);
    EXPECT_EQ(changes.count(), 4);

    // The date column's header follows the chosen date.
    EXPECT_EQ(model.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Date modified");
    model.setShowCreationDate(true);
    EXPECT_EQ(model.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Date created");
    EXPECT_FALSE(model.data(model.index(1, 3), Qt::DisplayRole).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).isValid());
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), static_cast<int>(Qt::AlignLeft));
    EXPECT_FALSE(model.headerData(1, Qt::Vertical, Qt::DisplayRole).isValid());

    // Rename and sort are wishes: the model changes nothing itself.
    QSignalSpy renames(&model, &VLFXModel::renameRequested);
    QSignalSpy sorts(&model, &VLFXModel::sortRequested);
    EXPECT_FALSE(model.flags(model.index(1, 1)) & Qt::ItemIsEditable);
    model.setEditable(true);
    EXPECT_TRUE(model.flags(model.index(1, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(1, 1), QString(), Qt::EditRole));
    EXPECT_FALSE(model.setData(model.index(1, 2), "x", Qt::EditRole));
    EXPECT_TRUE(model.setData(model.index(1, 1), "b.txt", Qt::EditRole));
    ASSERT_EQ(renames.count(), 1);
    EXPECT_EQ(renames[0][1].toString(), "b.txt");
    EXPECT_EQ(model.data(model.index(1, 1), Qt::DisplayRole).toString(), "a.txt");
    model.sort(2, Qt::DescendingOrder);
    ASSERT_EQ(sorts.count(), 1);
    EXPECT_EQ(sorts[0][0].toInt(), 2);
    EXPECT_FALSE(sorts[0][1].toBool());

    // A pending size is drawn in the pending colours.
    file->setBoolForKey(true, KSTR("isSizeNotReady"));
    QVariantMap colours = model.data(model.index(1, 2), Qt::ForegroundRole).toMap();
    EXPECT_TRUE(colours.contains(kVLFXColorDictKeyNormalColor));
    EXPECT_TRUE(colours.contains(kVLFXColorDictKeySelectedColor));

    model.setEntries(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.entryAtRow(0), nullptr);
    EXPECT_TRUE(ModelCheckerMessages::messages().empty()) << ModelCheckerMessages::messages().front();
}

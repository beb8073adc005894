// The dialog list's painter in a real table view on the test display: backgrounds by selection
// and hover, presence marks, the unread counter, and a click only for a press and release on
// the same row.
#include "chat/VLDialogListDelegateList.h"
#include "../UITestEnvironment.h"
#include "ChatUITestSupport.h"
#include "chat/VLChatSelectorBridge.h"
#include "chat/VLDialogListModel.h"

#include <QHeaderView>
#include <QImage>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace chattest;

namespace {

const int kRowHeight = 60;
const int kWidth = 300;

bool isRed(QRgb c) { return qRed(c) > 180 && qGreen(c) < 120 && qBlue(c) < 120; }

class DialogListPaintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        model.reset(new VLDialogListModel(bridge, nullptr));
        model->setFonts(VLDialogListDelegateList::nameFont(), VLDialogListDelegateList::subtitleFont());
        model->setReservedWidths(VLDialogListDelegateList::textInset(), VLDialogListDelegateList::typingIconReserve(),
                                 VLDialogListDelegateList::counterReserve());
        model->setTableWidth(kWidth);
        model->setDialogs(hand.chat->sortedDialogs());
        view.reset(new QTableView());
        view->setItemDelegate(&delegate);
        view->setModel(model.get());
        view->horizontalHeader()->hide();
        view->verticalHeader()->hide();
        view->verticalHeader()->setDefaultSectionSize(kRowHeight);
        view->setShowGrid(false);
        view->setFrameShape(QFrame::NoFrame);
        view->setColumnWidth(0, kWidth);
        view->resize(kWidth, kRowHeight * 3);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override {
        view.reset();
        model.reset();
    }
    QImage shot() {
        QCoreApplication::processEvents();
        return view->viewport()->grab().toImage();
    }
    int rowOf(const char* uid) { return model->rowForDialogUid(QString::fromLatin1(uid)); }
    int redPixels(const QImage& image, int row) {
        int n = 0;
        const int top = row * kRowHeight;
        for (int y = top + 20; y < top + 40; ++y)
            for (int x = kWidth - 60; x < kWidth; ++x)
                n += isRed(image.pixel(x, y)) ? 1 : 0;
        return n;
    }

    HandChat hand{{{"c1", "Ann", true, 0}, {"c2", "Bob", false, 7}, {"c3", "Cy", true, 150}}};
    KSmartPtr<VLChatSelectorBridge> bridge = kNew<VLChatSelectorBridge>(hand.chat.get());
    VLDialogListDelegateList delegate;
    std::unique_ptr<VLDialogListModel> model;
    std::unique_ptr<QTableView> view;
};

}  // namespace

TEST_F(DialogListPaintingTest, BackgroundsMarksAndCounters) {
    for (int id = VLDialogListDelegateList::CounterLeft; id <= VLDialogListDelegateList::OnlineMark; ++id)
        EXPECT_FALSE(delegate.iconForId(id, false).isNull()) << id;
    EXPECT_FALSE(delegate.iconForId(VLDialogListDelegateList::GroupIcon, true).isNull());
    EXPECT_TRUE(delegate.iconForId(7, false).isNull());

    QImage image = shot();
    const int ann = rowOf("c1");
    const int bob = rowOf("c2");
    const int cy = rowOf("c3");
    EXPECT_EQ(image.pixel(5, ann * kRowHeight + 5), QColor("#ffffff").rgb());
    // Presence marks, centred at (L + 17, T + 29).
    const QRgb online = image.pixel(17, ann * kRowHeight + 29);
    const QRgb offline = image.pixel(17, bob * kRowHeight + 29);
    EXPECT_GT(qGreen(online), qRed(online) + 60);
    EXPECT_LT(std::abs(qGreen(offline) - qRed(offline)), 20);
    EXPECT_LT(qRed(offline), 220);
    // No counter without unread messages; "99+" is wider than "7".
    EXPECT_EQ(redPixels(image, ann), 0);
    EXPECT_GT(redPixels(image, bob), 50);
    EXPECT_GT(redPixels(image, cy), redPixels(image, bob));

    // Selection wins over hover.
    model->mergeCellState(ann, 0, {{"_entireCell", 1}});
    view->selectRow(bob);
    model->mergeCellState(bob, 0, {{"_entireCell", 1}});
    image = shot();
    EXPECT_EQ(image.pixel(5, ann * kRowHeight + 5), QColor("#eaeaea").rgb());
    EXPECT_EQ(image.pixel(5, bob * kRowHeight + 5), QColor("#1f77aa").rgb());
}

TEST_F(DialogListPaintingTest, ClickNeedsPressAndReleaseOnTheSameRow) {
    QSignalSpy selected(model.get(), &VLDialogListModel::dialogSelected);
    QSignalSpy hover(&delegate, &VLDialogListDelegateList::updateHoverStatesRequested);
    const QPoint first(100, rowOf("c1") * kRowHeight + 30);
    const QPoint second(100, rowOf("c2") * kRowHeight + 30);
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, first);
    EXPECT_EQ(model->data(model->index(rowOf("c1"), 0)).toMap().value("_entireCell").toInt(), 2);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, first);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected[0][0].toString(), QStringLiteral("c1"));
    EXPECT_EQ(model->data(model->index(rowOf("c1"), 0)).toMap().value("_entireCell").toInt(), 1);
    EXPECT_EQ(hover.count(), 1);

    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, second, 300);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, first);
    EXPECT_EQ(selected.count(), 1);
}

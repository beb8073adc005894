// The computer table's header sorts: a click on a column sorts by it and shows the arrow there, a
// second click reverses, the columns without an order keep the current one, and the View menu's
// sort moves the arrow.
#include "MainWindowTestSupport.h"

#include "mainwindow/VLServerListModel.h"
#include "mainwindow/VLServerListTableView.h"

#include <QAction>
#include <QHeaderView>
#include <QTest>

namespace {

class VLMainWindowSort : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // Names and addresses in opposite orders.
        save("Alpha", "10.3.0.4");
        save("Bravo", "10.3.0.3");
        save("Charlie", "10.3.0.2");
        save("Delta", "10.3.0.1");
        settings->setIntForKey(0, kstr("mac.serverListMode").get());
        settings->setIntForKey(0, kstr("mac.serversSortType").get());
        c = makeController();
        c->activate();
        window = c->mainWindow();
        ASSERT_NE(nullptr, window);
        page = window->serverPage();
        window->resize(1000, 500);
        window->selectScannerWithUID(list->allServersScanner()->uid().get());
        ASSERT_TRUE(pumpUntil([&] { return page->model()->rowCount() == 4; }));
    }

    QHeaderView* header() { return page->tableView()->horizontalHeader(); }
    void clickHeader(int column) {
        QHeaderView* bar = header();
        const int x = bar->sectionViewportPosition(column) + bar->sectionSize(column) / 2;
        QTest::mouseClick(bar->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, bar->height() / 2));
    }
    std::string names() {
        std::string text;
        for (int row = 0; row < page->model()->rowCount(); ++row)
            text += page->model()->data(page->model()->index(row, 1)).toString().toStdString() + " ";
        return text;
    }
    int storedSort() { return settings->intForKey(kstr("mac.serversSortType").get()); }

    TestMainWindowController* c = nullptr;
    VLMainWindow* window = nullptr;
    VLServerViewController* page = nullptr;
};

TEST_F(VLMainWindowSort, HeaderClicksSortAndShowTheArrow) {
    window->show();
    ASSERT_TRUE(pumpUntil([&] { return header()->isVisible(); }));
    EXPECT_TRUE(header()->isSortIndicatorShown());
    EXPECT_EQ(1, header()->sortIndicatorSection()) << "the stored sort, by name";
    EXPECT_EQ("Alpha Bravo Charlie Delta ", names());

    struct Click {
        int column;
        int sort;             // the stored sort type afterwards
        Qt::SortOrder order;  // the arrow's direction
        int arrowColumn;
        const char* rows;
    };
    const Click clicks[] = {
        {3, 1, Qt::AscendingOrder, 3, "Delta Charlie Bravo Alpha "},   // by address
        {3, 6, Qt::DescendingOrder, 3, "Alpha Bravo Charlie Delta "},  // the same again reverses
        {4, 6, Qt::DescendingOrder, 3, "Alpha Bravo Charlie Delta "},  // user names have no order
        {1, 0, Qt::AscendingOrder, 1, "Alpha Bravo Charlie Delta "},
        {1, 5, Qt::DescendingOrder, 1, "Delta Charlie Bravo Alpha "},
    };
    for (const Click& click : clicks) {
        clickHeader(click.column);
        EXPECT_TRUE(pumpUntil([&] { return names() == click.rows; }, 3000))
            << "column " << click.column << ": " << names();
        EXPECT_EQ(click.sort, storedSort()) << "column " << click.column;
        EXPECT_EQ(click.arrowColumn, header()->sortIndicatorSection()) << "column " << click.column;
        EXPECT_EQ(click.order, header()->sortIndicatorOrder()) << "column " << click.column;
    }

    // The View menu's sort moves the arrow to its column.
    window->actionNamed(QStringLiteral("sortByAddress"))->trigger();
    EXPECT_TRUE(pumpUntil([&] { return names() == "Delta Charlie Bravo Alpha "; }, 3000)) << names();
    EXPECT_EQ(3, header()->sortIndicatorSection());
    EXPECT_EQ(Qt::AscendingOrder, header()->sortIndicatorOrder());
}

TEST_F(VLMainWindowSort, OutsideTheTableNothingSortsByItself) {
    // Turning the table's sorting on and off with the mode stores nothing.
    settings->setIntForKey(1, kstr("mac.serversSortType").get());
    for (int mode : {1, 0, 2, 0}) {
        window->actionNamed(QString::fromLatin1(mode == 0   ? "tableMode"
                                                : mode == 1 ? "listMode"
                                                            : "gridMode"))
            ->trigger();
        // Time for a wrong store of the sort: none may come.
        pumpUntil([] { return false; }, 50);
        EXPECT_EQ(1, storedSort()) << "mode " << mode;
    }
    EXPECT_EQ(3, header()->sortIndicatorSection());
}

}  // namespace

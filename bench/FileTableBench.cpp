// The file manager's table with 5,000 and 50,000 entries under Xvfb: showing a new listing,
// sorting it by name (the way the file manager sorts, then hands the listing over), and one
// page of scrolling, each up to the painted window. The baseline in the same run is a plain
// QTableView over a QStandardItemModel holding the same texts, loaded, sorted and scrolled the
// same way.
#include "XvfbServer.h"

#include "core/KArray.h"
#include "core/KDate.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "file_manager/FileManagerRegistry.h"
#include "file_manager/VLFXItemDelegates.h"
#include "file_manager/VLFXModel.h"
#include "file_manager/VLFXWindow.h"
#include "filemanager/VLFXEntryOrdering.h"
#include "shell/VLAppEntry.h"
#include "widgets/VLHeaderProxyStyle.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// A folder's listing as the file manager holds it: a tenth folders, names in no order, sizes
// and modification dates.
KSmartPtr<KMutableArray> listing(int count) {
    // The seed is fixed, so two calls with the same count give the same rows. Both tables and
    // repeated runs therefore show and sort identical texts.
    std::mt19937 random(7);
    auto rows = KMutableArray::array();
    for (int i = 0; i < count; ++i) {
        auto row = KMutableDictionary::dictionary();
        const bool isDir = i % 10 == 0;
        // The number is drawn from a million values, so two rows can bear the same name. Sorting
        // has to cope with ties, and nothing here relies on a name being unique.
        const std::string name = (isDir ? "folder " : "file ") + std::to_string(random() % 1000000) + ".dat";
        row->setObjectForKey(KString::stringWithUTF8String(name.c_str()), KSTR("name"));
        row->setBoolForKey(isDir, KSTR("isDir"));
        // A number is drawn for files but not for folders, so changing which rows are folders
        // shifts the random sequence for the rows that follow.
        const int64_t size = isDir ? 0 : static_cast<int64_t>(random() % 100000000);
        row->setLongLongForKey(size, KSTR("size"));
        // The division drops the remainder: 1,500 bytes become "1 KB" and 1,000 bytes "0 KB". The
        // temporary string behind c_str() lives until the end of the whole call, so the text is
        // still valid when the KString is made from it.
        row->setObjectForKey(KString::stringWithUTF8String(isDir ? "" : (std::to_string(size / 1024) + " KB").c_str()),
                             KSTR("sizeString"));
        row->setObjectForKey(kNew<KDate>(1.7e9 + static_cast<double>(random() % 10000000)), KSTR("modificationDate"));
        row->setLongLongForKey(isDir ? -1 : -2, KSTR("iconCacheID"));
        rows->addObject(row);
    }
    return rows;
}

// A missing key gives an empty QString, so the caller needs no check of its own.
QString text(KDictionary* row, const char* key) {
    KSmartPtr<KString> value = row->stringForKey(KSTR(key));
    return value ? QString::fromUtf8(value->UTF8String()) : QString();
}

// Both tables go through this one function, so they share row height, size and eliding. At 20
// pixels a row and 600 in height, at most about 30 rows are painted, whatever the listing's
// length.
void setUpTable(QTableView* table) {
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setShowGrid(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(20);
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideMiddle);
    table->resize(640, 600);
}

// The pane's table as the file manager window builds it.
struct FileTable {
    std::unique_ptr<VLFXTableView> table{new VLFXTableView(true, nullptr, nullptr)};
    VLFXModel* model = nullptr;

    FileTable() {
        setUpTable(table.get());
        table->setItemDelegate(new VLFXItemDelegate(table.get()));
        auto* style = new VLHeaderProxyStyle(nullptr);
        // QWidget::setStyle does not take ownership. The parent set here is what deletes the style
        // together with the table.
        style->setParent(table.get());
        style->setSectionsWithoutSortIndicator({0});
        table->horizontalHeader()->setStyle(style);
        model = new VLFXModel(true, table.get());
        table->setModel(model);
        // The widths come after setModel because a header has no sections to resize until a model
        // gives it columns.
        table->setColumnWidth(0, 24);
        table->setColumnWidth(1, 200);
        table->show();
        QCoreApplication::processEvents();
    }
    // repaint() paints before it returns, where update() would just queue the work. The events
    // posted meanwhile are then handled too, so they count towards the same iteration.
    void paint() {
        table->viewport()->repaint();
        QCoreApplication::processEvents();
    }
};

struct PlainTable {
    std::unique_ptr<QTableView> table{new QTableView};
    QStandardItemModel* model = nullptr;

    PlainTable() {
        setUpTable(table.get());
        model = new QStandardItemModel(table.get());
        table->setModel(model);
        table->show();
        QCoreApplication::processEvents();
    }
    // The new model is filled before the view sees it, so no per-item signals reach the table.
    // setModel leaves the old model alone, so it is deleted here, after the view has let go of it.
    // The first call deletes the empty model from the constructor; the last one goes with its
    // parent, the table.
    void load(KArray* rows) {
        auto* fresh = new QStandardItemModel(static_cast<int>(rows->count()), 4, table.get());
        for (uint64_t i = 0; i < rows->count(); ++i) {
            auto* row = kQueryClass<KDictionary>(rows->objectPointerAtIndex(i));
            const int r = static_cast<int>(i);
            fresh->setItem(r, 1, new QStandardItem(text(row, "name")));
            fresh->setItem(r, 2, new QStandardItem(text(row, "sizeString")));
            // The date is one fixed text for the whole column, so formatting dates costs the
            // baseline nothing.
            fresh->setItem(r, 3, new QStandardItem(QStringLiteral("2024-01-01 12:00")));
        }
        table->setModel(fresh);
        delete model;
        model = fresh;
    }
    void paint() {
        table->viewport()->repaint();
        QCoreApplication::processEvents();
    }
};

// Sorts through a vector and refills the same array object. The vector's smart pointers keep the
// rows alive while the array is empty.
void sortByName(KMutableArray* rows, bool ascending) {
    std::vector<KSmartPtr<KDictionary>> sorted;
    for (uint64_t i = 0; i < rows->count(); ++i)
        sorted.emplace_back(kQueryClass<KDictionary>(rows->objectPointerAtIndex(i)));
    VLFXEntryOrdering::sortEntries(sorted, KSTR("name"), ascending);
    rows->removeAllObjects();
    for (const auto& row : sorted)
        rows->addObject(row.get());
}

// Moves one page and turns round at the ends; the caller keeps the direction between calls. The
// scroll bar clamps the value: with a maximum of 100 and a page of 30 it goes 0, 30, 60, 90, 100,
// 70. If everything fits, it stays where it is.
void scrollOnePage(QTableView* table, int* direction) {
    QScrollBar* bar = table->verticalScrollBar();
    if (bar->value() >= bar->maximum())
        *direction = -1;
    else if (bar->value() <= bar->minimum())
        *direction = 1;
    bar->setValue(bar->value() + *direction * bar->pageStep());
}

void BM_FileTable_Load(benchmark::State& state) {
    KSmartPtr<KMutableArray> rows = listing(static_cast<int>(state.range(0)));
    FileTable pane;
    for (auto _ : state) {
        pane.model->setEntries(rows);
        pane.paint();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PlainTable_Load(benchmark::State& state) {
    KSmartPtr<KMutableArray> rows = listing(static_cast<int>(state.range(0)));
    PlainTable pane;
    for (auto _ : state) {
        pane.load(rows);
        pane.paint();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FileTable_SortByName(benchmark::State& state) {
    KSmartPtr<KMutableArray> rows = listing(static_cast<int>(state.range(0)));
    FileTable pane;
    pane.model->setEntries(rows);
    bool ascending = true;
    for (auto _ : state) {
        // The order flips before the sort, so the first iteration sorts descending. From the
        // second on, the input is the previous result in the opposite order.
        sortByName(rows, ascending = !ascending);
        pane.model->setEntries(rows);
        pane.paint();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PlainTable_SortByName(benchmark::State& state) {
    KSmartPtr<KMutableArray> rows = listing(static_cast<int>(state.range(0)));
    PlainTable pane;
    pane.load(rows);
    bool ascending = true;
    for (auto _ : state) {
        ascending = !ascending;
        pane.model->sort(1, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        pane.paint();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FileTable_ScrollPage(benchmark::State& state) {
    KSmartPtr<KMutableArray> rows = listing(static_cast<int>(state.range(0)));
    FileTable pane;
    pane.model->setEntries(rows);
    // The first paint after loading happens before the loop, which keeps the initial layout out of
    // the scrolling figure.
    pane.paint();
    int direction = 1;
    for (auto _ : state) {
        scrollOnePage(pane.table.get(), &direction);
        pane.paint();
    }
}

void BM_PlainTable_ScrollPage(benchmark::State& state) {
    KSmartPtr<KMutableArray> rows = listing(static_cast<int>(state.range(0)));
    PlainTable pane;
    pane.load(rows);
    pane.paint();
    int direction = 1;
    for (auto _ : state) {
        scrollOnePage(pane.table.get(), &direction);
        pane.paint();
    }
}

}  // namespace

// Real time is used because the X server paints in another process, whose work the CPU time of
// this one would not show.
BENCHMARK(BM_FileTable_Load)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainTable_Load)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FileTable_SortByName)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainTable_SortByName)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FileTable_ScrollPage)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainTable_ScrollPage)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    registerFileManagerClasses();
    // Declared before the application, so it is destroyed after it: Qt closes its connection while
    // the display still runs.
    XvfbServer display;
    std::string why;
    if (!display.start(&why, "1280x1024x24")) {
        std::fprintf(stderr, "FileTableBench: %s\n", why.c_str());
        return 1;
    }
    // Qt reads DISPLAY when the application object is built, so it has to be set before that.
    setenv("DISPLAY", display.display().c_str(), 1);
    unsetenv("QT_QPA_PLATFORM");
    // QApplication keeps references to argc and argv for its whole life, so both are static and
    // the strings writable.
    static int qtArgc = 3;
    static char name[] = "FileTableBench", platform[] = "-platform", xcb[] = "xcb";
    static char* qtArgv[] = {name, platform, xcb, nullptr};
    QApplication application(qtArgc, qtArgv);
    registerAppResources();
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

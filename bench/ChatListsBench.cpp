// The chat window's lists: moving the hover over a dialog list of 100 and 1,000 dialogs, and
// adding one message to a history of 1,000 and 5,000 messages (each addition reloads the whole
// history model, as it is built to), each beside a baseline in the same binary: the same row
// change and the same row append in a plain QStandardItemModel of the same size. Runs on Qt's
// offscreen platform over a chat model fed by hand.
#include "ChatUITestSupport.h"
#include "PrivateHome.h"
#include "chat/VLChatSelectorBridge.h"
#include "chat/VLDialogListModel.h"
#include "chat/VLDialogListTableView.h"
#include "chat/VLDialogListViewController.h"
#include "chat/VLHistoryListModel.h"
#include "shell/VLAppEntry.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace chattest;

namespace {

std::vector<Peer> peers(int count) {
    std::vector<Peer> all;
    for (int i = 0; i < count; ++i)
        all.push_back({"c" + std::to_string(i), "Computer " + std::to_string(i), i % 3 == 0, i % 5});
    return all;
}

void BM_DialogListHover(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    HandChat hand(peers(count));
    KSmartPtr<VLChatSelectorBridge> bridge = kNew<VLChatSelectorBridge>(hand.chat.get());
    VLDialogListViewController pane(bridge, nullptr);
    pane.widget()->resize(230, 600);
    pane.widget()->show();
    QCoreApplication::processEvents();
    VLDialogListTableView* view = pane.tableView();
    int step = 0;
    for (auto _ : state) {
        // Row by row down the visible part of the list.
        const QPoint at(100, 30 + 60 * (step++ % 9));
        QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        benchmark::DoNotOptimize(view->hoveredRow());
    }
    state.SetItemsProcessed(state.iterations());
    delete pane.widget();
}

void BM_PlainModelRowChange(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    QStandardItemModel model(count, 1);
    for (int i = 0; i < count; ++i)
        model.setData(model.index(i, 0), QStringLiteral("Computer %1").arg(i));
    int step = 0;
    for (auto _ : state) {
        const int row = step++ % 9;
        model.setData(model.index(row, 0), step, Qt::UserRole);
        benchmark::DoNotOptimize(model.data(model.index(row, 0), Qt::UserRole));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_HistoryInsert(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    HandChat hand({{"c1", "Operator", true, 0}});
    for (int i = 0; i < count; ++i)
        hand.message("c1", i + 1, "message number " + std::to_string(i) + " with some words to wrap");
    KSmartPtr<VLChatSelectorBridge> bridge = kNew<VLChatSelectorBridge>(hand.chat.get());
    VLHistoryListModel model(bridge, nullptr);
    model.setTextFont(QApplication::font(), 14, 1);
    model.setHeaderFont(QApplication::font());
    model.setVerticalGaps(8, 30, 14);
    model.setMargins(120, 130);
    model.setViewportWidth(500);
    model.setViewportHeight(400);
    model.setDialog(hand.dialog("c1"));
    int64_t uid = count + 1;
    for (auto _ : state) {
        hand.message("c1", uid++, "one more message");
        model.dialogDidInsertRows(hand.dialog("c1"), nullptr);
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.SetItemsProcessed(state.iterations());
    model.setDialog(nullptr);
}

// The dialog's own share of an addition: the same message into the same dialog, no list model.
void BM_DialogInsertAlone(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    HandChat hand({{"c1", "Operator", true, 0}});
    for (int i = 0; i < count; ++i)
        hand.message("c1", i + 1, "message number " + std::to_string(i) + " with some words to wrap");
    int64_t uid = count + 1;
    for (auto _ : state) {
        hand.message("c1", uid++, "one more message");
        benchmark::DoNotOptimize(hand.dialog("c1")->itemCount());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PlainModelAppend(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    QStandardItemModel model(count, 1);
    for (int i = 0; i < count; ++i)
        model.setData(model.index(i, 0), QStringLiteral("message number %1").arg(i));
    for (auto _ : state) {
        model.appendRow(new QStandardItem(QStringLiteral("one more message")));
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_DialogListHover)->Arg(100)->Arg(1000);
BENCHMARK(BM_PlainModelRowChange)->Arg(100)->Arg(1000);
BENCHMARK(BM_HistoryInsert)->Arg(1000)->Arg(5000)->Iterations(200);
BENCHMARK(BM_DialogInsertAlone)->Arg(1000)->Arg(5000)->Iterations(200);
BENCHMARK(BM_PlainModelAppend)->Arg(1000)->Arg(5000);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    testsupport::usePrivateHome("ChatListsBench");
    static int qtArgc = 3;
    static char name[] = "ChatListsBench", platform[] = "-platform", offscreen[] = "offscreen";
    static char* qtArgv[] = {name, platform, offscreen, nullptr};
    QApplication application(qtArgc, qtArgv);
    registerAppResources();
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

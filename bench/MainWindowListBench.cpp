// The main window's computer list: rebuilding the model over 1,000 and 10,000 stored computers
// with thumbnails, painting 200 cells in each view mode, and 100 live connection spinners,
// each beside a baseline in the same binary (a plain QStandardItemModel fill of the same rows,
// a plain QPainter fill of the same cells, the same cells repainted without the model's work).
// Runs on Qt's offscreen platform.
#include "KKeychainMemory.h"
#include "PrivateHome.h"
#include "VNCRegistry.h"
#include "core/KData.h"
#include "entries/RFBServerSettings.h"
#include "mainwindow/MainWindowRegistry.h"
#include "mainwindow/VLServerListDelegateGrid.h"
#include "mainwindow/VLServerListDelegateList.h"
#include "mainwindow/VLServerListDelegateTable.h"
#include "mainwindow/VLServerListModel.h"
#include "mainwindow/VLServerListTableView.h"
#include "mainwindow/VLServerListView.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorageNames.h"
#include "shell/VLAppEntry.h"
#include "system/KLocalize.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace {

KSmartPtr<KString> kstr(const std::string& text) { return KString::stringWithUTF8String(text.c_str()); }

QByteArray thumbnailPNG() {
    QImage image(96, 72, QImage::Format_RGB32);
    image.fill(QColor(0x40, 0x70, 0xa0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A server list of count stored computers, each with a thumbnail file, over its own folder.
struct Computers {
    explicit Computers(int count) {
        keychain = kNew<KKeychainMemory>();
        list = kNew<VLServerList>(keychain);
        const std::string folder = testsupport::privateHomePath() + "/data-" + std::to_string(count);
        list->setUp(kstr(folder), VLServerStorageNames::defaultNames(), nullptr, nullptr,
                    kstr("com.kestal.velmoralinux"), kstr("vl-l"), kstr("1.0"));
        list->setGSURL(kstr("http://127.0.0.1:9/"));
        list->start();
        const QByteArray png = thumbnailPNG();
        KSmartPtr<KData> data = KData::dataWithBytes(png.constData(), static_cast<uint64_t>(png.size()));
        for (int i = 1; i <= count; ++i) {
            const std::string name = "Computer " + std::to_string(i);
            const std::string address = "10." + std::to_string(i / 62500) + "." + std::to_string(i / 250 % 250) + "." +
                                        std::to_string(i % 250 + 1);
            KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
                kstr("connectionTypeVNC"), kstr(name), kstr(address), keychain);
            entry->generateServerUid();
            // Straight into the list: the benchmark measures the model, not the storage.
            list->storedServers()->addObject(entry);
            list->saveThumbnail(data, entry);
        }
        view = kNew<VLServerListView>(list.get());
    }
    ~Computers() {
        view->detach();
        list->stop();
    }
    KSmartPtr<KKeychainMemory> keychain;
    KSmartPtr<VLServerList> list;
    KSmartPtr<VLServerListView> view;
};

Computers& computers(int count) {
    static std::map<int, std::unique_ptr<Computers>> made;
    std::unique_ptr<Computers>& entry = made[count];
    if (!entry)
        entry = std::make_unique<Computers>(count);
    return *entry;
}

// A model whose every computer has a live, active connection.
class LiveModel : public VLServerListModel {
public:
    using VLServerListModel::VLServerListModel;

protected:
    int32_t dispatcherConnectionState(KString*) const override { return live ? 12 : 0; }

public:
    bool live = true;
};

void layOut(VLServerListModel& model, int mode) {
    VLServerListDelegateList list;
    model.setListNameReservedWidths(list.textReservedWidth(true), list.textReservedWidth(false));
    VLServerListDelegateGrid grid;
    model.setGridNameReservedWidths(grid.nameReservedWidth(true), grid.nameReservedWidth(false));
    model.setGridAddressReservedWidths(grid.addressReservedWidth(false, false), grid.addressReservedWidth(false, true),
                                       grid.addressReservedWidth(true, false), grid.addressReservedWidth(true, true));
    model.setProtocolSpacing(VLServerListDelegateGrid::protocolSpacing());
    model.setProtocolsGap(VLServerListDelegateGrid::protocolsGap());
    model.setViewportWidth(1916);
    model.setColumnCount(mode == VLServerListModel::GridMode ? 10 : (mode == VLServerListModel::TableMode ? 7 : 1));
    if (mode == VLServerListModel::GridMode)
        model.setFonts(VLServerListDelegateGrid::nameFont(), VLServerListDelegateGrid::addressFont());
    else
        model.setFonts(list.nameFont(), list.addressFont());
    model.setViewMode(mode);
    model.setCellSize(mode == VLServerListModel::GridMode ? QSize(190, 195) : QSize(1916, 80));
}

// ---- Updating the model

void BM_ModelUpdate(benchmark::State& state) {
    Computers& set = computers(static_cast<int>(state.range(0)));
    VLServerListModel model(set.view.get());
    layOut(model, VLServerListModel::ListMode);
    model.selectScanner(set.list->allServersScanner());
    if (model.cellCount() != state.range(0))
        state.SkipWithError("the model does not show every computer");
    for (auto _ : state)
        model.updateModel();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ModelUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same rows (name, address, thumbnail bytes read from their files) in a plain item model.
void BM_StandardItemModelFillBaseline(benchmark::State& state) {
    Computers& set = computers(static_cast<int>(state.range(0)));
    KSmartPtr<VLNetScannerView> section = set.view->scannerViewForScanner(set.list->allServersScanner());
    KSmartPtr<KArray> servers = section->servers();
    QStandardItemModel model;
    for (auto _ : state) {
        model.clear();
        for (uint64_t i = 0; i < servers->count(); ++i) {
            auto* server = kQueryClass<VLCommonSettings>(servers->objectPointerAtIndex(i));
            QFile file(qStringFromKString(set.list->thumbnailPathForUID(server->serverUid())));
            QByteArray thumbnail = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            QList<QStandardItem*> row;
            row << new QStandardItem(qStringFromKString(server->name()))
                << new QStandardItem(qStringFromKString(server->displayAddress()));
            row.first()->setData(thumbnail, Qt::UserRole);
            model.appendRow(row);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StandardItemModelFillBaseline)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// ---- Painting 200 cells

const char* modeName(int mode) {
    return mode == VLServerListModel::TableMode ? "table" : (mode == VLServerListModel::ListMode ? "list" : "grid");
}

QSize cellSizeOf(int mode) {
    if (mode == VLServerListModel::GridMode)
        return {206, 203};
    return mode == VLServerListModel::ListMode ? QSize(600, 80) : QSize(120, 25);
}

void BM_PaintCells(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    Computers& set = computers(1000);
    LiveModel model(set.view.get());
    model.live = false;
    layOut(model, mode);
    model.selectScanner(set.list->allServersScanner());
    VLServerListDelegateList list;
    VLServerListDelegateGrid grid;
    VLServerListDelegateTable table;
    QAbstractItemDelegate* delegate =
        mode == VLServerListModel::GridMode
            ? static_cast<QAbstractItemDelegate*>(&grid)
            : (mode == VLServerListModel::ListMode ? static_cast<QAbstractItemDelegate*>(&list)
                                                   : static_cast<QAbstractItemDelegate*>(&table));
    const QSize size = cellSizeOf(mode);
    QImage image(size, QImage::Format_RGB32);
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), size);
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    option.font = QApplication::font();
    option.fontMetrics = QFontMetrics(option.font);
    QList<QModelIndex> indexes;
    for (int p = 0; p < 200; ++p)
        indexes << (mode == VLServerListModel::GridMode ? model.index(p / 10, p % 10)
                                                        : model.index(p, mode == VLServerListModel::TableMode ? 3 : 0));
    for (auto _ : state) {
        QPainter painter(&image);
        for (const QModelIndex& index : indexes)
            delegate->paint(&painter, option, index);
    }
    state.SetItemsProcessed(state.iterations() * 200);
    state.SetLabel(modeName(mode));
}
BENCHMARK(BM_PaintCells)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The same cells with a background fill and the two texts drawn straight.
void BM_PaintCellsPlainBaseline(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const QSize size = cellSizeOf(mode);
    QImage image(size, QImage::Format_RGB32);
    const QRect rect(QPoint(0, 0), size);
    QStringList names;
    for (int p = 0; p < 200; ++p)
        names << QStringLiteral("Computer %1").arg(p + 1);
    for (auto _ : state) {
        QPainter painter(&image);
        for (const QString& name : names) {
            painter.fillRect(rect, Qt::white);
            painter.setPen(QColor(0x34, 0x34, 0x34));
            painter.drawText(rect.adjusted(8, 4, -8, -rect.height() / 2), Qt::AlignLeft | Qt::AlignVCenter, name);
            painter.drawText(rect.adjusted(8, rect.height() / 2, -8, -4), Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("10.0.0.1"));
        }
    }
    state.SetItemsProcessed(state.iterations() * 200);
    state.SetLabel(modeName(mode));
}
BENCHMARK(BM_PaintCellsPlainBaseline)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// ---- 100 live spinners: one timer tick and the repaint it causes, in a grid of 10 x 10 tiles.
// The timer fires every 100 ms, so a tick's time divided by 100 ms is the share of a core.

struct SpinnerStage {
    explicit SpinnerStage(bool live) {
        Computers& set = computers(100);
        model = std::make_unique<LiveModel>(set.view.get());
        model->live = live;
        view = std::make_unique<VLServerListTableView>();
        view->resize(1916 + 4, 1950 + 12);
        view->setModel(model.get());
        view->setViewMode(VLServerListModel::GridMode, true);
        model->selectScanner(set.list->allServersScanner());
        view->show();
        QApplication::processEvents();
    }
    std::unique_ptr<LiveModel> model;
    std::unique_ptr<VLServerListTableView> view;
};

void BM_Spinners100Tick(benchmark::State& state) {
    SpinnerStage stage(true);
    for (auto _ : state) {
        stage.model->spinnerTimerFired();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_Spinners100Tick)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same 100 tiles repainted without spinners or the model's work.
void BM_Spinners100RepaintBaseline(benchmark::State& state) {
    SpinnerStage stage(false);
    QList<QRect> rects;
    for (int p = 0; p < 100; ++p)
        rects << stage.view->visualRect(stage.model->index(p / 10, p % 10));
    for (auto _ : state) {
        for (const QRect& rect : rects)
            stage.view->viewport()->update(rect);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_Spinners100RepaintBaseline)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    testsupport::usePrivateHome("MainWindowListBench");
    registerVNCClasses();
    registerMainWindowClasses();
    static int qtArgc = 3;
    static char name[] = "MainWindowListBench", platform[] = "-platform", offscreen[] = "offscreen";
    static char* qtArgv[] = {name, platform, offscreen, nullptr};
    QApplication application(qtArgc, qtArgv);
    registerAppResources();
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

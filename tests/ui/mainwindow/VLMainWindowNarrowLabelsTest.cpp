// The main window in German, French, Spanish, Italian and Japanese at its smallest size, in table
// mode with every column shown and stored computers whose statuses show: the sidebar's items and
// heading, every column header and every status cell either shows its whole text or the text
// shortened with "…", never a text that runs past its place and is cut in the middle of a letter;
// the statuses of a live connection are drawn by the table's delegate in one of the window's status
// cells. What each widget draws is recorded from its own painting.
#include "MainWindowTestSupport.h"

#include "entries/VLServerInfo.h"
#include "mainwindow/VLServerListModel.h"
#include "mainwindow/VLServerListTableView.h"
#include "mainwindow/VLSidebarItem.h"
#include "mainwindow/VLThemeValues.h"
#include "shell/VLAppTranslators.h"
#include "system/KLocalize.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTextItem>

#include <algorithm>
#include <climits>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One run of text as the painter was asked to draw it, in the device's coordinates.
struct DrawnText {
    QString text;
    double left;
    double right;
    double baseline;
};

// A paint engine that draws nothing and keeps every text it is given.
class TextRecordingEngine : public QPaintEngine {
public:
    TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawPath(const QPainterPath&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTextItem(const QPointF& point, const QTextItem& item) override {
        const QTransform transform = painter()->combinedTransform();
        const QPointF at = transform.map(point);
        const double width = QFontMetricsF(item.font()).horizontalAdvance(item.text());
        texts.push_back({item.text(), at.x(), at.x() + width, at.y()});
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<DrawnText> texts;
};

// A device of a widget's size and resolution whose painting ends in the recording engine.
class TextRecordingDevice : public QPaintDevice {
public:
    explicit TextRecordingDevice(const QWidget* widget) : m_size(widget->size()), m_dpi(widget->logicalDpiX()) {}
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable TextRecordingEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    QSize m_size;
    int m_dpi;
};

// The texts the widget draws when it paints itself (its children left out).
std::vector<DrawnText> drawnTexts(QWidget* widget) {
    TextRecordingDevice device(widget);
    widget->render(&device, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return device.engine.texts;
}

// The runs drawn between two x positions (a cell or a header section), joined left to right.
DrawnText joined(const std::vector<DrawnText>& texts, double from, double to, double top = -1e9, double bottom = 1e9) {
    DrawnText all{QString(), 1e9, -1e9, 0};
    std::vector<DrawnText> inside;
    for (const DrawnText& text : texts)
        if (text.left >= from - 0.5 && text.left < to && text.baseline >= top && text.baseline <= bottom)
            inside.push_back(text);
    std::sort(inside.begin(), inside.end(), [](const DrawnText& a, const DrawnText& b) { return a.left < b.left; });
    for (const DrawnText& text : inside) {
        all.text += text.text;
        all.left = std::min(all.left, text.left);
        all.right = std::max(all.right, text.right);
    }
    return all;
}

// The text shown for `full` in a place that ends at `limit`: the whole text, or a beginning of it
// followed by "…", and in either case ending before the limit. "" when it is right, else why not.
std::string misfit(const QString& full, const DrawnText& shown, double limit) {
    const QString ellipsis = QString(QChar(0x2026));
    if (shown.text.isEmpty())
        return "nothing is drawn for \"" + full.toStdString() + "\"";
    if (shown.text != full &&
        !(shown.text.endsWith(ellipsis) && full.startsWith(shown.text.left(shown.text.size() - 1))))
        return "\"" + shown.text.toStdString() + "\" is neither \"" + full.toStdString() + "\" nor shortened with …";
    if (shown.right > limit + 0.5)
        return "\"" + shown.text.toStdString() + "\" ends at " + std::to_string(shown.right) + ", past its end at " +
               std::to_string(limit);
    return "";
}

// The options an item view hands its delegate for a cell.
struct ViewOptions : QTableView {
    using QTableView::viewOptions;
};

struct Language {
    const char* code;
    // The status of a reachable computer, as the catalog reads it.
    const char* online;
};

void PrintTo(const Language& language, std::ostream* out) { *out << language.code; }

class VLMainWindowNarrowLabels : public MainWindowFixture, public ::testing::WithParamInterface<Language> {};

TEST_P(VLMainWindowNarrowLabels, AtTheSmallestSizeLabelsFitOrEndInAnEllipsis) {
    const Language language = GetParam();
    // The catalogs as the program loads them for the language; they go with the test.
    VLAppTranslators translators;
    ASSERT_TRUE(translators.load(QString(), QString::fromLatin1(language.code)));
    translators.install();

    // Long names and addresses, some reachable ("Online" in the Status column), some not ("--").
    for (int i = 0; i < 4; ++i) {
        const std::string name = "Buchhaltung Zweigstelle Süd " + std::to_string(i);
        const std::string address = "rechner-" + std::to_string(i) + ".buchhaltung.example.internal";
        KSmartPtr<VLCommonSettings> entry = save(name.c_str(), address.c_str());
        ASSERT_NE(nullptr, entry);
        if (i % 2 == 0) {
            KSmartPtr<VLServerInfo> info = kNew<VLServerInfo>(kstr(name.c_str()).get(), kstr(address.c_str()).get());
            info->setHasServiceName(true);
            entry->setScannedServerInfo(info.get());
        }
    }
    settings->setIntForKey(0, kstr("mac.serverListMode").get());
    for (const char* column : {"isShowingOSColumn", "isShowingUsernameColumn", "isShowingProtocolsColumn"})
        settings->setBoolForKey(true, kstr(column).get());
    // Stored sizes below the minimum: the window opens at its minimum size.
    settings->setIntForKey(10, kstr("mac.mainWindowWidth").get());
    settings->setIntForKey(10, kstr("mac.mainWindowHeight").get());
    settings->setIntForKey(150, kstr("mac.scannerPanelWidth").get());

    TestMainWindowController* c = makeController();
    c->activate();
    VLMainWindow* window = c->mainWindow();
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(pumpUntil([&] { return window->isVisible(); }));
    EXPECT_EQ(QSize(700, 300), window->minimumSize());
    window->resize(window->minimumSize());
    window->selectScannerWithUID(list->allServersScanner()->uid().get());
    VLServerListModel* model = window->serverPage()->model();
    VLServerListTableView* table = window->serverPage()->tableView();
    ASSERT_TRUE(pumpUntil([&] { return model->rowCount() == 4 && table->isVisible(); }));
    ASSERT_TRUE(pumpUntil([&] { return window->size() == window->minimumSize(); }));
    pumpUntil([] { return false; }, 200);

    // The sidebar's items: the title, and the cloud item's status line below it, each in the text
    // area, which ends the right inset (and for a nearby count, the badge's room) before the edge.
    {
        int nearbyItems = 0;
        for (VLSidebarItem* item : window->findChildren<VLSidebarItem*>()) {
            if (!item->isVisible())
                continue;
            SCOPED_TRACE("sidebar item of kind " + std::to_string(item->kind()) + ", " + item->title().toStdString());
            const QRect area = item->textRect();
            const std::vector<DrawnText> texts = drawnTexts(item);
            // The lines from top to bottom, by their baselines.
            std::vector<double> baselines;
            for (const DrawnText& text : texts)
                if (text.left >= area.left() - 0.5 && text.left <= area.right() &&
                    std::find(baselines.begin(), baselines.end(), text.baseline) == baselines.end())
                    baselines.push_back(text.baseline);
            std::sort(baselines.begin(), baselines.end());
            QStringList lines{item->title()};
            if (item->kind() == VLSidebarItem::KindCloud && !item->subtitle().isEmpty())
                lines << item->subtitle();
            ASSERT_EQ(static_cast<size_t>(lines.size()), baselines.size());
            for (int line = 0; line < lines.size(); ++line) {
                const DrawnText shown = joined(texts, area.left(), area.right() + 1, baselines[line], baselines[line]);
                EXPECT_EQ("", misfit(lines[line], shown, area.right() + 1)) << "item width " << item->width();
            }
            if (item->kind() == VLSidebarItem::KindNearby) {
                ++nearbyItems;
                EXPECT_FALSE(item->title().startsWith(QStringLiteral("Nearby"))) << "the title is the catalog's";
                EXPECT_NE(item->elidedTitle().toStdString(), item->title().toStdString())
                    << "at the smallest width the nearby title is shortened";
            }
        }
        EXPECT_EQ(1, nearbyItems);
    }

    // The heading above the groups is never shortened: it fits.
    {
        SCOPED_TRACE("the sidebar's heading");
        std::vector<VLSidebarSectionLabel*> headings;
        for (VLSidebarSectionLabel* heading : window->findChildren<VLSidebarSectionLabel*>())
            if (heading->isVisible())
                headings.push_back(heading);
        ASSERT_EQ(1u, headings.size());
        VLSidebarSectionLabel* heading = headings.front();
        EXPECT_FALSE(heading->text().startsWith(QStringLiteral("STORED"))) << "the heading is the catalog's";
        EXPECT_EQ("", misfit(heading->text(), joined(drawnTexts(heading), 0, heading->width()), heading->width()));
    }

    // Every shown column header: its title within its section.
    QHeaderView* header = table->horizontalHeader();
    {
        const std::vector<DrawnText> texts = drawnTexts(header->viewport());
        int checked = 0;
        for (int column = 1; column < model->columnCount(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            const QString full = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
            SCOPED_TRACE("header " + full.toStdString());
            const int left = header->sectionViewportPosition(column);
            const int right = left + header->sectionSize(column);
            EXPECT_EQ("", misfit(full, joined(texts, left, right), right)) << "section " << left << " to " << right;
            ++checked;
        }
        EXPECT_EQ(6, checked) << "Name, OS, Address, Username, Status and Protocols are shown";
    }

    // Every status cell: its text within its cell.
    {
        QWidget* viewport = table->viewport();
        const std::vector<DrawnText> texts = drawnTexts(viewport);
        int online = 0;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, VLServerListModel::StatusColumn);
            const QString full = model->data(index, Qt::DisplayRole).toString();
            SCOPED_TRACE("status of row " + std::to_string(row) + ", " + full.toStdString());
            const QRect cell = table->visualRect(index);
            ASSERT_TRUE(cell.isValid());
            EXPECT_EQ("", misfit(full, joined(texts, cell.left(), cell.right() + 1, cell.top(), cell.bottom()),
                                 cell.right() + 1))
                << "cell " << cell.left() << " to " << cell.right() + 1;
            if (full == QString::fromUtf8(language.online))
                ++online;
        }
        EXPECT_EQ(2, online) << "the reachable computers show the catalog's \"Online\"";

        // The statuses of a live connection, drawn by the table's own delegate in a status cell
        // of the window, as the table hands the delegate its cells.
        const QRect cell = table->visualRect(model->index(0, VLServerListModel::StatusColumn));
        QStyleOptionViewItem option = (table->*&ViewOptions::viewOptions)();
        option.rect = cell;
        for (const char* status : {"Establishing", "Active", "Error"}) {
            const QString full = klocalizeQString(status, "[Qt] Server list - connection status.");
            SCOPED_TRACE(std::string(status) + " as " + full.toStdString());
            QStandardItemModel cells(1, model->columnCount());
            QStandardItem* item = new QStandardItem(full);
            item->setData(8, VLServerListModel::kInsetRole);
            cells.setItem(0, VLServerListModel::StatusColumn, item);
            TextRecordingDevice device(viewport);
            QPainter painter(&device);
            painter.setFont(table->font());
            table->itemDelegate()->paint(&painter, option, cells.index(0, VLServerListModel::StatusColumn));
            painter.end();
            EXPECT_EQ("", misfit(full, joined(device.engine.texts, cell.left(), cell.right() + 1), cell.right() + 1))
                << "cell " << cell.left() << " to " << cell.right() + 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, VLMainWindowNarrowLabels,
                         ::testing::Values(Language{"de", "Online"}, Language{"fr", "En ligne"},
                                           Language{"es", "Conectado"}, Language{"it", "In linea"},
                                           Language{"ja", "オンライン"}),
                         [](const ::testing::TestParamInfo<Language>& param) { return std::string(param.param.code); });

}  // namespace

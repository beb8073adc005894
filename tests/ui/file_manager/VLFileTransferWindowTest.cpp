// The transfer list: the supervisor's merging of session updates, the list model's texts under
// Qt's model checker, the row buttons' state machine, and the "File Transfers" window on the test
// display, fed by a file-transfer manager of the test's own that copies a real file in steps and
// reports it as the VNC client's managers do: the row shows its progress, its stop button is
// clicked with the mouse, and the painted row is probed.
#include "file_manager/VLFileTransferWindow.h"
#include "file_manager/VLFTListDelegateList.h"
#include "file_manager/VLQtFileTransferSupervisor.h"

#include "../UITestEnvironment.h"

#include "core/KNumber.h"
#include "core/KSelector.h"
#include "system/KNotification.h"
#include "system/KNotificationCenter.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

KSmartPtr<KMutableDictionary> update(std::initializer_list<std::pair<const char*, KSmartPtr<KObject>>> pairs) {
    auto dictionary = kNew<KMutableDictionary>();
    for (const auto& pair : pairs)
        dictionary->setObjectForKey(pair.second.get(), KString::stringWithUTF8String(pair.first).get());
    return dictionary;
}
KSmartPtr<KObject> num(int64_t value) { return KNumber::numberWithLongLong(value); }
KSmartPtr<KObject> str(const std::string& value) { return KString::stringWithUTF8String(value.c_str()); }

int64_t valueOf(KMutableArray* items, uint64_t index, const char* key) {
    KSmartPtr<KDictionary> item = items->dictionaryAtIndex(index);
    KSmartPtr<KNumber> number = item ? item->numberForKey(KString::constantString(key).get()) : nullptr;
    return number ? number->longLongValue() : -1;
}

// Records the stop requests the supervisor posts.
K_CLASS_STATICS(StopRecorder);
class StopRecorder : public KInherits<KObject, StopRecorder_statics::typeNameVal> {
public:
    StopRecorder() {
        KNotificationCenter::defaultCenter()->addObserver(
            kSelector(this, &StopRecorder::stopRequested).get(),
            KString::constantString(VLFileTransferSupervisor::stopSessionNotification).get(), nullptr);
    }
    ~StopRecorder() override { KNotificationCenter::defaultCenter()->removeObserver(this, nullptr, nullptr); }
    void stopRequested(KNotification* notification) {
        KDictionary* info = notification->userInfo();
        managers.push_back(info ? info->longLongForKey(KSTR("managerID")) : -1);
        sessions.push_back(info ? info->longLongForKey(KSTR("sessionID")) : -1);
    }
    std::vector<int64_t> managers, sessions;
};

// A file-transfer manager of the test: copies one file a block per timer tick and reports each
// state as "VLFTSessionStateNofication" (object: its ID); a stop request with its ID aborts the
// copy, removes the partial file and reports state 3.
K_CLASS_STATICS(SteppedCopy);
class SteppedCopy : public KInherits<KObject, SteppedCopy_statics::typeNameVal> {
public:
    SteppedCopy(int64_t managerID, std::string source, std::string target)
        : m_managerID(managerID), m_source(std::move(source)), m_target(std::move(target)) {
        KNotificationCenter::defaultCenter()->addObserver(
            kSelector(this, &SteppedCopy::stopRequested).get(),
            KString::constantString(VLFileTransferSupervisor::stopSessionNotification).get(), nullptr);
    }
    ~SteppedCopy() override { KNotificationCenter::defaultCenter()->removeObserver(this, nullptr, nullptr); }

    void start(uint64_t blockSize) {
        m_in.open(m_source, std::ios::binary);
        m_in.seekg(0, std::ios::end);
        m_size = static_cast<uint64_t>(m_in.tellg());
        m_in.seekg(0);
        m_out.open(m_target, std::ios::binary);
        post(update({{"sessionID", num(0)},
                     {"state", num(0)},
                     {"isTransmitter", KNumber::numberWithBool(true)},
                     {"revealPath", str(m_source)},
                     {"name", str(m_source.substr(m_source.rfind('/') + 1))},
                     {"serverName", str("test server")}}));
        post(update({{"sessionID", num(0)}, {"state", num(1)}}));
        post(update({{"sessionID", num(0)},
                     {"state", num(2)},
                     {"transmissionSize", KNumber::numberWithUnsignedLongLong(m_size)},
                     {"bytesSent", KNumber::numberWithUnsignedLongLong(0)}}));
        m_block = blockSize;
        m_timer = new QTimer();
        QObject::connect(m_timer, &QTimer::timeout, [this] { step(); });
        m_timer->start(40);
    }
    void step() {
        if (m_state != 2)
            return;
        std::string buffer(m_block, '\0');
        m_in.read(&buffer[0], static_cast<std::streamsize>(m_block));
        const auto got = static_cast<uint64_t>(m_in.gcount());
        m_out.write(buffer.data(), static_cast<std::streamsize>(got));
        m_sent += got;
        post(update(
            {{"sessionID", num(0)}, {"state", num(2)}, {"bytesSent", KNumber::numberWithUnsignedLongLong(m_sent)}}));
        if (m_sent >= m_size)
            finish(4);
    }
    void stopRequested(KNotification* notification) {
        KDictionary* info = notification->userInfo();
        if (!info || info->longLongForKey(KSTR("managerID")) != m_managerID || m_state != 2)
            return;
        m_out.close();
        ::unlink(m_target.c_str());
        finish(3);
    }
    uint64_t sent() const { return m_sent; }
    uint64_t size() const { return m_size; }
    int state() const { return m_state; }

private:
    void finish(int state) {
        m_state = state;
        m_timer->stop();
        m_timer->deleteLater();
        post(update({{"sessionID", num(0)}, {"state", num(state)}, {"errorCode", num(0)}}));
    }
    void post(KDictionary* info) {
        KNotificationCenter::defaultCenter()->postNotificationName(
            KString::constantString(VLFileTransferSupervisor::sessionStateNotification).get(),
            KNumber::numberWithLongLong(m_managerID).get(), info);
    }

    int64_t m_managerID;
    std::string m_source, m_target;
    std::ifstream m_in;
    std::ofstream m_out;
    uint64_t m_size = 0, m_sent = 0, m_block = 0;
    int m_state = 2;
    QTimer* m_timer = nullptr;
};

}  // namespace

TEST(VLFileTransferSupervisor, MergesUpdatesPerManagerAndSessionWithoutGoingBack) {
    auto supervisor = kNew<VLQtFileTransferSupervisor>();
    KSmartPtr<KMutableArray> items = supervisor->items();
    EXPECT_TRUE(
        supervisor->addOrUpdateSession(update({{"sessionID", num(1)}, {"state", num(0)}, {"name", str("a.txt")}}), 7));
    EXPECT_FALSE(supervisor->addOrUpdateSession(update({{"sessionID", num(1)}, {"state", num(1)}}), 7));
    for (int64_t sent : {10, 20})
        EXPECT_FALSE(supervisor->addOrUpdateSession(
            update({{"sessionID", num(1)}, {"state", num(2)}, {"transmissionSize", num(40)}, {"bytesSent", num(sent)}}),
            7));
    EXPECT_FALSE(
        supervisor->addOrUpdateSession(update({{"sessionID", num(1)}, {"state", num(4)}, {"errorCode", num(0)}}), 7));
    // A late progress update after the end changes nothing.
    EXPECT_FALSE(
        supervisor->addOrUpdateSession(update({{"sessionID", num(1)}, {"state", num(2)}, {"bytesSent", num(30)}}), 7));
    ASSERT_EQ(items->count(), 1u);
    EXPECT_EQ(valueOf(items.get(), 0, "state"), 4);
    EXPECT_EQ(valueOf(items.get(), 0, "bytesSent"), 20);
    EXPECT_EQ(valueOf(items.get(), 0, "managerID"), 7);
    EXPECT_EQ(supervisor->revealPathAtIndex(0), nullptr) << "no path was reported";
    EXPECT_EQ(supervisor->revealPathAtIndex(-1), nullptr);
    EXPECT_EQ(supervisor->revealPathAtIndex(5), nullptr);

    // Another manager's session 1 is an item of its own.
    EXPECT_TRUE(supervisor->addOrUpdateSession(update({{"sessionID", num(1)}, {"state", num(0)}}), 8));
    ASSERT_EQ(items->count(), 2u);

    // Clearing keeps the active sessions in their order.
    auto clearing = kNew<VLQtFileTransferSupervisor>();
    const int states[] = {0, 3, 4, 2};
    for (int i = 0; i < 4; ++i)
        clearing->addOrUpdateSession(update({{"sessionID", num(i)}, {"state", num(states[i])}}), 1);
    clearing->clearFinishedSessions();
    ASSERT_EQ(clearing->items()->count(), 2u);
    EXPECT_EQ(valueOf(clearing->items().get(), 0, "sessionID"), 0);
    EXPECT_EQ(valueOf(clearing->items().get(), 1, "sessionID"), 3);
    clearing->clearFinishedSessions();
    EXPECT_EQ(clearing->items()->count(), 2u) << "only active sessions: nothing removed";

    // A stop request carries the item; an index outside the list posts nothing.
    auto stops = kNew<StopRecorder>();
    clearing->stopSessionAtIndex(1);
    clearing->stopSessionAtIndex(2);
    clearing->stopSessionAtIndex(-1);
    ASSERT_EQ(stops->sessions.size(), 1u);
    EXPECT_EQ(stops->managers[0], 1);
    EXPECT_EQ(stops->sessions[0], 3);
}

TEST(VLFTListModel, TextsSizesAndProgressOfEveryState) {
    const struct {
        uint64_t bytes;
        const char* text;
    } sizes[] = {{0, "0.0 KB"},       {1536, "1.5 KB"},          {1048575, "1024.0 KB"},
                 {1048576, "1.0 MB"}, {1073741823, "1024.0 MB"}, {3ULL << 30, "3.00 GB"}};
    for (const auto& c : sizes)
        EXPECT_EQ(VLFTListModel::sizeString(c.bytes).toStdString(), c.text) << c.bytes;

    const struct {
        int state;
        int64_t code;
        bool sends;
        const char* text;
    } statuses[] = {
        {0, 0, true, "Starting..."},
        {1, 0, true, "Calculating size..."},
        {3, 0, true, "Cancelled"},
        {3, 65536, true, "Cancelled"},
        {3, 4, true, "Disk full"},
        {4, 0, true, "Sent"},
        {4, 0, false, "Received"},
        {4, 65536, false, "Received"},
        {4, 1, false, "File transfer not allowed."},
        {4, 2, false, "Item not available"},
        {4, 3, false, "Unable to write to destination"},
        {4, 1000, false, "Access denied"},
        {4, 77, false, "File transfer failed"},
        {9, 0, false, ""},
    };
    for (const auto& c : statuses) {
        auto item = update(
            {{"state", num(c.state)}, {"errorCode", num(c.code)}, {"isTransmitter", KNumber::numberWithBool(c.sends)}});
        EXPECT_EQ(VLFTListModel::statusText(item.get()).toStdString(), c.text) << c.state << " " << c.code;
    }
    auto empty = update({{"state", num(2)}, {"transmissionSize", num(0)}, {"bytesSent", num(0)}});
    EXPECT_EQ(VLFTListModel::statusText(empty.get()).toStdString(), "0.0 KB of 0.0 KB");
    EXPECT_EQ(VLFTListModel::progressFraction(empty.get()), -2);
    EXPECT_EQ(VLFTListModel::progressFraction(nullptr), -2);
    auto over = update({{"state", num(2)}, {"transmissionSize", num(100)}, {"bytesSent", num(150)}});
    EXPECT_DOUBLE_EQ(VLFTListModel::progressFraction(over.get()), 1.5);

    // The model under Qt's checker through adds, updates and a clear; the rows keep their
    // button states across updates.
    auto supervisor = kNew<VLQtFileTransferSupervisor>();
    VLFTListModel model(supervisor.get(), nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    supervisor->addOrUpdateSession(update({{"sessionID", num(0)},
                                           {"state", num(0)},
                                           {"name", str("photo.png")},
                                           {"serverName", str("office")},
                                           {"isTransmitter", KNumber::numberWithBool(false)}}),
                                   3);
    supervisor->addOrUpdateSession(update({{"sessionID", num(1)}, {"state", num(0)}}), 3);
    model.reloadAll();
    ASSERT_EQ(model.rowCount(), 2);
    QVariantMap row = model.data(model.index(0, 0), VLFTListModel::RowMapRole).toMap();
    EXPECT_EQ(row.value("transferDescribeString").toString().toStdString(), "photo.png from office");
    EXPECT_FALSE(row.value("showProgressBar").toBool());
    EXPECT_FALSE(row.value("obtainedIconAtStartedPhase").toBool()) << "no path, no icon";
    model.setRowUIState(0, 0, {{"_stopButton", 2}, {"state", 9}});
    supervisor->addOrUpdateSession(
        update({{"sessionID", num(0)}, {"state", num(2)}, {"transmissionSize", num(200)}, {"bytesSent", num(50)}}), 3);
    model.refreshAll();
    row = model.data(model.index(0, 0), VLFTListModel::RowMapRole).toMap();
    EXPECT_EQ(row.value("_stopButton").toInt(), 2);
    EXPECT_EQ(row.value("state").toInt(), 2) << "keys without \"_\" are not taken from the delegate";
    EXPECT_DOUBLE_EQ(row.value("progressValue").toDouble(), 25.0);
    EXPECT_TRUE(row.value("showProgressBar").toBool());
    model.clearRowUIState(0, 0);
    EXPECT_EQ(model.data(model.index(0, 0), VLFTListModel::RowMapRole).toMap().value("_stopButton").toInt(), 0);
    model.setRowUIState(7, 0, {{"_stopButton", 1}});
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString().toStdString(), "photo.png from office");
    supervisor->addOrUpdateSession(update({{"sessionID", num(1)}, {"state", num(3)}}), 3);
    supervisor->clearFinishedSessions();
    // A count that changed under a refresh still leaves the model consistent.
    model.refreshAll();
    EXPECT_EQ(model.rowCount(), 1);
}

TEST(VLFTListDelegateList, ButtonsNeedAHoverAPressAndAReleaseOverThem) {
    VLFTListDelegateList delegate;
    const QRect row(0, 0, 400, 50);
    const QPoint stop = delegate.stopButtonOrigin(row) + QPoint(8, 8);
    const QPoint lookup = delegate.lookupButtonOrigin(row) + QPoint(8, 8);
    EXPECT_EQ(delegate.lookupButtonOrigin(row), QPoint(400 - 16 - 16, 4 + (42 - 16) / 2));
    EXPECT_EQ(delegate.stopButtonOrigin(row), QPoint(400 - 16 - 16 - 5 - 16, 17));
    EXPECT_TRUE(delegate.isOverStopButton(stop, row));
    EXPECT_FALSE(delegate.isOverStopButton(delegate.stopButtonOrigin(row), row)) << "the corner is outside the circle";
    EXPECT_TRUE(VLFTListDelegateList::isPointInCircle(QPoint(8, 0), QPoint(0, 0), 8)) << "the edge counts";

    QVariantMap active{{"state", 2}, {"isTransmitter", false}};
    // A press without a hover only hovers; hover, press and release complete the click.
    QVariantMap map = delegate.handleMousePress(row, stop, active);
    EXPECT_EQ(map.value("_stopButton").toInt(), 1);
    map = delegate.handleMouseMove(row, stop, active);
    EXPECT_EQ(map.value("_stopButton").toInt(), 1);
    map = delegate.handleMousePress(row, stop, map);
    EXPECT_EQ(map.value("_stopButton").toInt(), 2);
    map = delegate.handleMouseMove(row, stop + QPoint(0, 20), map);
    EXPECT_EQ(map.value("_stopButton").toInt(), 0) << "moving off returns it to normal";
    map = delegate.handleMouseRelease(row, stop + QPoint(0, 20), map, nullptr, QModelIndex());
    EXPECT_EQ(map.value("_stopButton").toInt(), 0);

    // No button reacts where none is painted: the stop of a finished row, the lookup of an
    // aborted receiving row.
    QVariantMap finished{{"state", 4}, {"isTransmitter", false}, {"_stopButton", 1}};
    EXPECT_EQ(delegate.handleMousePress(row, stop, finished).value("_stopButton").toInt(), 1);
    QVariantMap aborted{{"state", 3}, {"isTransmitter", false}};
    EXPECT_FALSE(delegate.handleMouseMove(row, lookup, aborted).value("_lookupButton").toInt());
    QVariantMap sending{{"state", 2}, {"isTransmitter", true}};
    EXPECT_EQ(delegate.handleMouseMove(row, lookup, sending).value("_lookupButton").toInt(), 1);

    // The description is cut to the width, ending in "...".
    QFontMetrics metrics(QApplication::font());
    const QString text = QStringLiteral("a rather long file name.txt to the server");
    const int width = metrics.horizontalAdvance(text);
    EXPECT_EQ(VLFTListDelegateList::shortened(text, metrics, width), text) << "an exact fit is drawn whole";
    QString cut = VLFTListDelegateList::shortened(text, metrics, width / 2);
    EXPECT_TRUE(cut.endsWith("...") && metrics.horizontalAdvance(cut) < width / 2) << cut.toStdString();
    EXPECT_EQ(VLFTListDelegateList::shortened(text, metrics, 1), QStringLiteral("..."));
}

TEST(VLQtFTWindow, ShowsATransferWithProgressAndStopsItWithItsButton) {
    char pattern[] = "/tmp/vlftwindow-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    const std::string source = root + "/report.bin", target = root + "/copy.bin";
    std::ofstream(source, std::ios::binary) << std::string(4 << 20, 'r');

    auto supervisor = kNew<VLQtFileTransferSupervisor>();
    supervisor->start();
    VLQtFTWindow* window = supervisor->window();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isVisible()) << "built hidden";
    EXPECT_EQ(window->statusLabel()->text().toStdString(), "Transfers: 0");

    // An earlier finished transfer of another manager, then the running one.
    KNotificationCenter::defaultCenter()->postNotificationName(
        KString::constantString(VLFileTransferSupervisor::sessionStateNotification).get(),
        KNumber::numberWithLongLong(41).get(),
        update({{"sessionID", num(0)}, {"state", num(4)}, {"errorCode", num(0)}, {"name", str("done.txt")}}).get());
    ASSERT_TRUE(pumpUntil([&] { return window->isVisible(); })) << "a new session shows the window";
    EXPECT_EQ(window->size(), QSize(340, 260)) << "the first show has the minimum size";
    auto copy = kNew<SteppedCopy>(42, source, target);
    auto stops = kNew<StopRecorder>();
    copy->start(64 << 10);
    VLFTListModel* model = window->model();
    ASSERT_TRUE(pumpUntil([&] { return model->rowCount() == 2 && copy->sent() >= (256u << 10); }));
    EXPECT_EQ(window->statusLabel()->text().toStdString(), "Transfers: 2");
    QVariantMap row = model->data(model->index(1, 0), VLFTListModel::RowMapRole).toMap();
    EXPECT_EQ(row.value("transferDescribeString").toString().toStdString(), "report.bin to test server");
    EXPECT_TRUE(row.value("showProgressBar").toBool());
    EXPECT_GT(row.value("progressValue").toDouble(), 0.0);
    EXPECT_LT(row.value("progressValue").toDouble(), 100.0);
    EXPECT_TRUE(row.value("statusText").toString().endsWith(" of 4.0 MB"))
        << row.value("statusText").toString().toStdString();
    EXPECT_TRUE(row.value("obtainedIconAtStartedPhase").toBool());

    // The painted rows: the second row's light fill beside its text, the stop button red and the
    // lookup button (a sending row) blue-grey; the finished first row has no stop button.
    VLFTListTableView* view = window->tableView();
    const QRect second = view->visualRect(model->index(1, 0));
    const QRect first = view->visualRect(model->index(0, 0));
    VLFTListDelegateList* delegate = view->rowDelegate();
    QImage shot = view->viewport()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const qreal ratio = shot.devicePixelRatio();
    auto pixel = [&](QPoint p) { return QColor(shot.pixel(int(p.x() * ratio), int(p.y() * ratio))); };
    pumpUntil(
        [&] {
            shot = view->viewport()->grab().toImage();
            return pixel(QPoint(second.left() + 5, second.top() + 2)) == QColor(243, 246, 250) &&
                   pixel(delegate->stopButtonOrigin(second) + QPoint(8, 3)) == QColor(214, 69, 65);
        },
        10000);
    EXPECT_EQ(pixel(QPoint(second.left() + 5, second.top() + 2)), QColor(243, 246, 250));
    EXPECT_EQ(pixel(QPoint(first.left() + 5, first.top() + 2)), view->palette().color(QPalette::Base));
    EXPECT_EQ(pixel(delegate->stopButtonOrigin(second) + QPoint(8, 3)), QColor(214, 69, 65));
    EXPECT_EQ(pixel(delegate->lookupButtonOrigin(second) + QPoint(8, 2)), QColor(96, 125, 160));
    EXPECT_NE(pixel(delegate->stopButtonOrigin(first) + QPoint(8, 3)), QColor(214, 69, 65));

    // Hover, press and release on the stop button with the mouse: the test's manager is asked to
    // stop, aborts the copy and reports it; the row says so and has no stop button any more.
    const QPoint centre = delegate->stopButtonOrigin(second) + QPoint(8, 8);
    QTest::mouseMove(view->viewport(), centre);
    ASSERT_TRUE(pumpUntil([&] {
        return model->data(model->index(1, 0), VLFTListModel::RowMapRole).toMap().value("_stopButton").toInt() == 1;
    }));
    shot = view->viewport()->grab().toImage();
    EXPECT_EQ(pixel(delegate->stopButtonOrigin(second) + QPoint(8, 3)), QColor(253, 81, 77)) << "hovered";
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    ASSERT_TRUE(pumpUntil([&] { return copy->state() == 3; }));
    ASSERT_EQ(stops->managers.size(), 1u);
    EXPECT_EQ(stops->managers[0], 42);
    EXPECT_LT(copy->sent(), copy->size());
    struct stat info {};
    EXPECT_NE(::stat(target.c_str(), &info), 0) << "no partial copy is left";
    ASSERT_TRUE(pumpUntil([&] {
        return model->data(model->index(1, 0), VLFTListModel::RowMapRole).toMap().value("statusText").toString() ==
               "Cancelled";
    }));
    pumpUntil(
        [&] {
            shot = view->viewport()->grab().toImage();
            return pixel(delegate->stopButtonOrigin(second) + QPoint(8, 3)) != QColor(214, 69, 65);
        },
        10000);
    EXPECT_NE(pixel(delegate->stopButtonOrigin(second) + QPoint(8, 3)), QColor(214, 69, 65));

    // Clear removes both finished rows at once; Escape with Shift keeps the window, Escape alone
    // closes it, and the next show keeps the size the user gave it.
    window->clearButton()->click();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(window->statusLabel()->text().toStdString(), "Transfers: 0");
    window->resize(500, 400);
    QTest::keyClick(window, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    supervisor->showWindow();
    ASSERT_TRUE(pumpUntil([&] { return window->isVisible(); }));
    EXPECT_EQ(window->size(), QSize(500, 400));
    window->close();
    KNotificationCenter::defaultCenter()->removeObserver(supervisor.get(), nullptr, nullptr);
    delete window;
    std::remove(source.c_str());
    ::rmdir(root.c_str());
}

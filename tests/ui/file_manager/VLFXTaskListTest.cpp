// The event log and task list of the file manager window on the test display: how a growing log
// is announced, the task rows under Qt's model checker, and the cancel button clicked for real in
// a shown table, with its colours probed in the drawn picture.
#include "file_manager/VLFXEventsModel.h"
#include "file_manager/VLFXTasksModel.h"

#include "../UITestEnvironment.h"
#include "../settings_editor/ModelCheckerMessages.h"

#include "core/KDictionary.h"
#include "core/KString.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

K_CLASS_STATICS(FakeTask);
class FakeTask : public KInheritsImplements1<KObject, MVLFXTaskItem, FakeTask_statics::typeNameVal> {
public:
    FakeTask(const char* taskName, VLFXTaskState taskState, bool finished)
        : m_name(taskName), m_state(taskState), m_finished(finished) {}
    VLFXTaskState state() override { return m_state; }
    KSmartPtr<KString> name() override { return KString::stringWithUTF8String(m_name); }
    KSmartPtr<KString> progressString() override { return KSTR("Preparing"); }
    bool taskIsFinished() override { return m_finished; }
    void cancel(bool quiet) override {
        ++cancels;
        if (!quiet) {
            m_finished = true;
            m_state = VLFXTaskState::fail;
        }
    }
    int cancels = 0;

private:
    const char* m_name;
    VLFXTaskState m_state;
    bool m_finished;
};

KSmartPtr<KDictionary> event(const char* line) {
    return KMutableDictionary::dictionaryWithObjectForKey(KString::stringWithUTF8String(line), KSTR("logLine"));
}

}  // namespace

TEST(VLFXTaskListTest, AGrowingLogAppendsRowsAndAShorterOneResets) {
    ModelCheckerMessages checker;
    VLFXEventsModel model(nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    auto log = KMutableArray::array();
    log->addObject(event("[1] one"));
    log->addObject(event("[2] two"));
    model.setEvents(log);
    EXPECT_EQ(inserted.count(), 1);
    log->addObject(event("[3] three"));
    EXPECT_EQ(model.rowCount(), 2) << "rows come with the next hand-over";
    model.setEvents(log);
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(model.data(model.index(2, 0), Qt::DisplayRole).toString(), "[3] three");
    model.setEvents(log);
    EXPECT_EQ(changed.count(), 1);
    auto shorter = KMutableArray::array();
    shorter->addObject(event("[9] other"));
    model.setEvents(shorter);
    EXPECT_EQ(reset.count(), 1);
    model.setEvents(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).isValid());
    EXPECT_TRUE(ModelCheckerMessages::messages().empty()) << ModelCheckerMessages::messages().front();
}

TEST(VLFXTaskListTest, TheCancelButtonCancelsOnlyWhenPressedAndReleasedOnIt) {
    ModelCheckerMessages checker;
    VLFXTaskTableView view(nullptr);
    auto* model = new VLFXTasksModel(&view);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Warning);
    view.setModel(model);
    view.setItemDelegate(new VLFXTasksDelegate(&view));
    view.setMouseTracking(true);
    view.setColumnWidth(0, 30);
    view.setColumnWidth(1, 300);
    view.setColumnWidth(2, 100);
    view.setColumnWidth(3, 30);
    view.verticalHeader()->setDefaultSectionSize(24);
    auto tasks = KMutableArray::array();
    auto running = kNew<FakeTask>("Transmit (a)", VLFXTaskState::copying, false);
    auto done = kNew<FakeTask>("Delete (b)", VLFXTaskState::success, true);
    auto other = kNew<FakeTask>("Receive (c)", VLFXTaskState::preparing, false);
    tasks->addObject(running);
    tasks->addObject(done);
    tasks->addObject(other);
    model->setTasks(tasks);
    QObject::connect(&view, &VLFXTaskTableView::leftButtonPressed, model, [&](QPoint p) {
        if (!view.indexAt(p).isValid())
            model->pressCancel(QModelIndex());
    });
    QObject::connect(&view, &VLFXTaskTableView::mouseLeave, model, [&] { model->clearHover(); });
    view.resize(520, 140);
    view.show();
    ASSERT_TRUE(pumpUntil([&] { return view.isVisible() && view.viewport()->width() > 0; }));

    EXPECT_EQ(model->data(model->index(0, 1), Qt::DisplayRole).toString(), "Transmit (a)");
    EXPECT_EQ(model->data(model->index(0, 2), Qt::DisplayRole).toString(), "Preparing");
    EXPECT_FALSE(model->data(model->index(1, 3), Qt::DecorationRole).isValid()) << "a finished task has no button";
    EXPECT_TRUE(model->data(model->index(1, 3), Qt::UserRole).toBool());
    EXPECT_FALSE(model->data(model->index(0, 0), Qt::DecorationRole).value<QPixmap>().isNull());

    auto centre = [&](int row, int column) { return view.visualRect(model->index(row, column)).center(); };
    auto colourAt = [&](QPoint point) {
        view.viewport()->repaint();
        return QColor(view.viewport()->grab().toImage().pixel(point));
    };
    // The button is drawn grey; pressed while the mouse stays on it, darker.
    const QPoint disc(0, -4);  // on the button's disc, off its white cross
    QColor normal = colourAt(centre(0, 3) + disc);
    EXPECT_EQ(normal, QColor(160, 160, 160));
    QTest::mouseMove(view.viewport(), centre(0, 3));
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, centre(0, 3));
    EXPECT_EQ(model->pressedRow(), 0);
    QMouseEvent move(QEvent::MouseMove, centre(0, 3) + QPoint(1, 0), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    EXPECT_EQ(model->hoverRow(), 0);
    EXPECT_EQ(colourAt(centre(0, 3) + disc), QColor(90, 90, 90));
    // Released on another row's button: nothing is cancelled.
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, centre(2, 3));
    EXPECT_EQ(running->cancels + other->cancels, 0);
    // Pressed and released on it: cancelled, not quietly.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centre(0, 3));
    EXPECT_EQ(running->cancels, 1);
    EXPECT_TRUE(running->taskIsFinished());
    // A finished task's cell ignores presses; a right press changes nothing.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centre(1, 3));
    EXPECT_EQ(done->cancels, 0);
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, centre(2, 3));
    QTest::mousePress(view.viewport(), Qt::RightButton, Qt::NoModifier, centre(1, 1));
    EXPECT_EQ(model->pressedRow(), 2);
    // A press beside all rows clears the pressed row.
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, view.viewport()->height() - 3));
    EXPECT_EQ(model->pressedRow(), -1);
    EXPECT_TRUE(ModelCheckerMessages::messages().empty()) << ModelCheckerMessages::messages().front();
}

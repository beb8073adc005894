// Two chat windows, one per account of the tests' cloud service, over real cloud connections and
// a real X display: a message typed into one window shows in the other, which pops up on its
// own with the dialog open; scrolling to the top of the history loads the older page; and a
// selection dragged with the X pointer across three messages is copied to the X clipboard with
// a header line per message (read back with xclip).
#include "../../app/chat/FakeCloudChat.h"
#include "../UITestEnvironment.h"
#include "chat/VLChat.h"
#include "chat/VLChatCloudDelegate.h"
#include "chat/VLChatWindowController.h"
#include "chat/VLDialogListViewController.h"
#include "chat/VLHistoryListDelegateList.h"
#include "chat/VLHistoryListModel.h"
#include "chat/VLHistoryListTableView.h"
#include "chat/VLHistoryListViewController.h"
#include "cloud/VLGSConnection.h"
#include "core/KURL.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Account {
    Account(fakecloud::Service& service, const std::string& name) {
        const std::string base = service.baseURL("/" + name + "/");
        connection->setupWithURL(KURL::URLWithString(KString::stringWithStdString(base, KStringEncodingUTF8)),
                                 KSTR("com.test.chat"), KSTR("Velmora"), KSTR("1.0"), 0, nullptr,
                                 KString::stringWithUTF8String(("dev-" + name).c_str()), KSTR("sw"));
        delegate = kNew<VLChatCloudDelegate>(connection);
        controller.reset(new VLChatWindowController(chat, delegate.get(), nullptr));
    }
    ~Account() {
        controller.reset();
        delegate = nullptr;
        connection->disconnect();
    }
    VLChatDialog* dialog() { return chat->dialogWithChatUID(KSTR("chat-a-b")); }
    VLHistoryListViewController* history() { return controller->history(); }
    VLHistoryListModel* model() { return history()->model(); }
    // The bodies of the history's message rows, oldest first.
    std::vector<std::string> bodies() {
        std::vector<std::string> found;
        VLHistoryListModel* m = model();
        for (int row = m->rowCount() - 1; row >= 0; --row) {
            const QVariantMap values = m->data(m->index(row, 0)).toMap();
            if (values.value(QStringLiteral("isMessageType")).toBool())
                found.push_back(values.value(QStringLiteral("body")).toString().toStdString());
        }
        return found;
    }

    KSmartPtr<VLGSConnection> connection = kNew<VLGSConnection>();
    KSmartPtr<VLChat> chat = kNew<VLChat>();
    KSmartPtr<VLChatCloudDelegate> delegate;
    std::unique_ptr<VLChatWindowController> controller;
};

bool contains(const std::vector<std::string>& list, const std::string& text) {
    for (const std::string& each : list)
        if (each == text)
            return true;
    return false;
}

// Runs a tool to its end while the Qt loop keeps answering the X server (the clipboard's owner
// is this process).
bool runTool(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return false;
    const bool done = pumpUntil([&] { return process.state() == QProcess::NotRunning; }, 10000);
    if (!done)
        process.kill();
    if (output)
        *output = process.readAllStandardOutput();
    return done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

class ChatWindowCloudTest : public ::testing::Test {
protected:
    ~ChatWindowCloudTest() override {
        a.reset();
        b.reset();
        service.stop();
    }
    void SetUp() override {
        ASSERT_GT(service.port(), 0);
        a.reset(new Account(service, "a"));
        b.reset(new Account(service, "b"));
    }
    void logIn() {
        a->connection->connectIfNeeded();
        b->connection->connectIfNeeded();
        ASSERT_TRUE(pumpUntil([&] { return a->dialog() && b->dialog(); }, 20000));
    }
    void openOnA() {
        a->controller->showChatWindow();
        // The list shows the dialog once the model's update has come through the bridge.
        ASSERT_TRUE(pumpUntil([&] { return a->controller->dialogList()->dialogForUid(QStringLiteral("chat-a-b")); }));
        a->controller->dialogList()->selectDialog(a->dialog(), true);
        ASSERT_EQ(a->model()->dialog().get(), a->dialog());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(a->controller->window(), 5000));
    }

    fakecloud::Service service;
    fakecloud::Chat cloud{service, {"a", "b"}};
    std::unique_ptr<Account> a;
    std::unique_ptr<Account> b;
};

}  // namespace

TEST_F(ChatWindowCloudTest, MessageTypedInOneWindowShowsInTheOther) {
    logIn();
    openOnA();
    // Both hide their hint once online; b's window stays hidden until something arrives.
    EXPECT_FALSE(b->controller->window()->isVisible());

    QPlainTextEdit* entry = a->history()->messageEdit();
    QTest::keyClicks(entry, QStringLiteral("hello from a "));
    entry->insertPlainText(QString::fromUtf8("\xF0\x9F\x98\x80"));
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_TRUE(entry->toPlainText().isEmpty());
    ASSERT_TRUE(pumpUntil([&] { return contains(b->bodies(), "hello from a \xF0\x9F\x98\x80"); }, 20000));
    // b's window came up by itself with the dialog open.
    EXPECT_TRUE(b->controller->window()->isVisible());
    EXPECT_EQ(b->model()->dialog().get(), b->dialog());
    EXPECT_EQ(b->controller->chat()->selectedDialog().get(), b->dialog());

    // The answer goes the other way, typed into b's entry and sent with its button.
    QPlainTextEdit* answer = b->history()->messageEdit();
    QTest::keyClicks(answer, QStringLiteral("hi a"));
    QTest::mouseClick(b->history()->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return a->bodies().size() == 2; }, 20000));
    EXPECT_EQ(a->bodies(), (std::vector<std::string>{"hello from a \xF0\x9F\x98\x80", "hi a"}));
    // a's own message moved on from pending once b had it.
    ASSERT_TRUE(pumpUntil(
        [&] {
            const QVariantMap own = a->model()->data(a->model()->index(2, 0)).toMap();
            return own.value(QStringLiteral("state")).toInt() == VLChatMessageDelivered ||
                   own.value(QStringLiteral("state")).toInt() == VLChatMessageRead;
        },
        20000));
    EXPECT_EQ(a->model()->data(a->model()->index(2, 0)).toMap().value(QStringLiteral("header")).toString(),
              QStringLiteral("You"));
}

TEST_F(ChatWindowCloudTest, ScrollingToTheTopLoadsTheOlderPage) {
    for (int i = 0; i < 40; ++i)
        cloud.addOldMessage("b", "a", "old " + std::to_string(i), 1000000000 + i * 60);
    logIn();
    openOnA();
    a->controller->window()->resize(700, 450);
    // The first page: the newest 30, the view at the bottom.
    ASSERT_TRUE(pumpUntil([&] { return a->bodies().size() == 30; }, 20000));
    EXPECT_EQ(a->bodies().back(), "old 39");
    EXPECT_EQ(a->bodies().front(), "old 10");
    QScrollBar* bar = a->history()->tableView()->verticalScrollBar();
    ASSERT_TRUE(pumpUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }, 5000));
    // The newest message is the lowest row on the screen.
    VLHistoryListTableView* view = a->history()->tableView();
    const int newest = view->viewRow(1);
    const int oldest = view->viewRow(a->model()->rowCount() - 1);
    EXPECT_GT(view->rowViewportPosition(newest), view->rowViewportPosition(oldest));

    bar->setValue(0);
    ASSERT_TRUE(pumpUntil([&] { return a->bodies().size() == 40; }, 20000));
    EXPECT_EQ(a->bodies().front(), "old 0");
    EXPECT_EQ(a->bodies().back(), "old 39");
    // The view kept its place instead of jumping to the bottom.
    ASSERT_TRUE(pumpUntil([&] { return bar->value() > 0; }, 5000));
    EXPECT_LT(bar->value(), bar->maximum());
}

TEST_F(ChatWindowCloudTest, SelectionDraggedAcrossThreeMessagesIsCopied) {
    for (const char* body : {"first words", "second", "third one"})
        cloud.addOldMessage("b", "a", body, 1000000000);
    logIn();
    openOnA();
    QWidget* window = a->controller->window();
    window->resize(700, 450);
    window->raise();
    window->activateWindow();
    ASSERT_TRUE(pumpUntil([&] { return a->bodies().size() == 3; }, 20000));
    pumpUntil([] { return false; }, 300);

    VLHistoryListTableView* view = a->history()->tableView();
    VLHistoryListModel* model = a->model();
    const VLHistoryListDelegateList* delegate = view->delegateList();
    // History rows: 0 typing, 1 "third one", 2 "second", 3 "first words", 4 the date.
    auto linePoint = [&](int historyRow, int x) {
        const QVariantMap values = model->data(model->index(historyRow, 0)).toMap();
        const QRect cell = view->visualRect(view->model()->index(view->viewRow(historyRow), 0));
        const int top = delegate->textTop(values.value(QStringLiteral("isFirstMessage")).toBool());
        return view->viewport()->mapToGlobal(QPoint(x, cell.top() + top + delegate->lineHeight() * 4 / 5));
    };
    const QPoint from = linePoint(3, delegate->textLeft() - 10);
    const QPoint to = linePoint(1, view->viewport()->width() - 2);
    const QPoint middle = linePoint(2, 60);
    auto at = [](const QPoint& p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
    QStringList drag = QStringList{QStringLiteral("mousemove"), QStringLiteral("--sync")} + at(from);
    drag << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("mousemove") << at(middle)
         << QStringLiteral("mousemove") << at(to) << QStringLiteral("mouseup") << QStringLiteral("1");
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), drag));
    ASSERT_TRUE(pumpUntil([&] { return model->hasSelection(); }, 5000));
    pumpUntil(
        [&] {
            return model->topAnchor().messageUid ==
                   model->data(model->index(3, 0)).toMap().value(QStringLiteral("messageUid")).toString();
        },
        10000);
    EXPECT_EQ(model->topAnchor().messageUid,
              model->data(model->index(3, 0)).toMap().value(QStringLiteral("messageUid")).toString());
    // The row between the anchors is marked on every line.
    EXPECT_EQ(model->data(model->index(2, 0)).toMap().value(QStringLiteral("bottomSelectedLine")).toInt(), 100000000);

    // Ctrl+C in the entry, which took the focus from the history.
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+c")}));
    ASSERT_TRUE(pumpUntil([&] { return QApplication::clipboard()->text().contains(QStringLiteral("third")); }, 5000));
    QByteArray copied;
    ASSERT_TRUE(runTool(QStringLiteral("xclip"),
                        {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}, &copied));
    const QString time = model->data(model->index(1, 0)).toMap().value(QStringLiteral("time")).toString();
    const QString header = QStringLiteral("Name user-b [") + time + QStringLiteral("]:\r\n\t");
    EXPECT_EQ(QString::fromUtf8(copied), header + QStringLiteral("first words\r\n") + header +
                                             QStringLiteral("second\r\n") + header + QStringLiteral("third one"));

    // A click without moving clears the selection.
    QStringList click = QStringList{QStringLiteral("mousemove"), QStringLiteral("--sync")} + at(middle);
    click << QStringLiteral("click") << QStringLiteral("1");
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), click));
    ASSERT_TRUE(pumpUntil([&] { return !model->hasSelection(); }, 5000));
}

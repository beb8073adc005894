// The file manager window on the test display (openbox where it runs) against the file service of
// the VUNE test peer: both panes, navigation by double click, sorting by a header click, and
// copying, renaming, creating and deleting through buttons, keys and drops; a drop of another
// session's window is refused; quick look of local files, of remote copies and of folders' sizes;
// the tool buttons, the tables and the menu items following each pane's state and the table with
// keyboard focus, also while a pane waits for the peer; real drags of the file table with the
// mouse (xdotool) and real picks in the path selector. Local files open through xdg-open, a
// recording stand-in here.
#include "file_manager/VLFXWindow.h"

#include "../../support/TestSkips.h"
#include "../../vune/FileServiceTestSupport.h"
#include "../UITestEnvironment.h"
#include "filemanager/VLFXController.h"

#include "application/KAppSettings.h"
#include "core/KIndexSet.h"
#include "core/KLog.h"
#include "core/KMainThread.h"
#include "core/KNumber.h"
#include "core/KSelector.h"
#include "requesters/VLStringRequester.h"
#include "shell/VLPlatformHelperLinux.h"
#include "widgets/VLTheme.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

K_CLASS_STATICS(WindowTestStart);
class WindowTestStart : public KInherits<KObject, WindowTestStart_statics::typeNameVal> {
public:
    std::atomic<int> started{0};
    void onStarted(MVLPFileClient*) { started++; }
};

K_CLASS_STATICS(WindowTestClosed);
class WindowTestClosed : public KInherits<KObject, WindowTestClosed_statics::typeNameVal> {
public:
    int closed = 0;
    void onClosed(MVLFXController*) { closed++; }
};

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

class VLFXWindowPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/vlfxwindow-XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        m_root = pattern;
        for (const char* folder : {"/remote", "/local", "/bin"})
            ASSERT_EQ(::mkdir((m_root + folder).c_str(), 0700), 0);
        // The desktop's opener: records what it is asked to open.
        std::ofstream(m_root + "/bin/xdg-open") << "#!/bin/sh\necho \"$1\" >> " << m_root << "/opened\n";
        ::chmod((m_root + "/bin/xdg-open").c_str(), 0755);
        m_path = ::getenv("PATH") ? ::getenv("PATH") : "";
        ::setenv("PATH", (m_root + "/bin:" + m_path).c_str(), 1);
    }
    void TearDown() override {
        // A question that never came leaves no poll behind for the next test.
        m_questions.reset();
        if (m_controller)
            m_controller->cleanup();
        m_controller = nullptr;
        m_windows = nullptr;
        if (m_fd >= 0)
            ::shutdown(m_fd, SHUT_RDWR);
        if (m_reader.joinable())
            m_reader.join();
        if (m_client)
            m_client->stop();
        if (m_fd >= 0)
            ::close(m_fd);
        m_client = nullptr;
        m_peer.stop();
        ::setenv("PATH", m_path.c_str(), 1);
        nftw(m_root.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
        pumpUntil([] { return false; }, 50);
    }
    void open() {
        ASSERT_TRUE(m_peer.start(m_root + "/remote", "")) << m_peer.failure();
        m_client = kNew<SocketFileClient>();
        auto watcher = kNew<WindowTestStart>();
        m_client->startSelectors.push_back(kSelector(watcher.get(), &WindowTestStart::onStarted));
        m_fd = connectToFilePeer(m_peer.port(), m_client, &m_reader);
        ASSERT_GE(m_fd, 0) << "no connection to the file peer";
        m_client->channelOpened(nullptr, 1, KResultOK);
        ASSERT_TRUE(pumpUntil([&] { return watcher->started > 0; }, 10000));
        m_windows = kNew<VLFXWindowController>();
        m_controller = kNew<VLFXController>(m_client.get(), nullptr, m_windows.get());
        m_windows->attach(m_controller.get());
        m_controller->showWindow();
        m_window = m_windows->window();
        ASSERT_TRUE(m_window);
        ASSERT_TRUE(pumpUntil([&] { return m_window->isVisible() && m_window->model(false)->rowCount() == 1; }));
        // The menus' keys reach the active window.
        m_window->activateWindow();
        QApplication::setActiveWindow(m_window);
        pumpUntil([&] { return QApplication::activeWindow() == m_window; });
    }
    int rowNamed(bool isLocal, const std::string& name) {
        VLFXModel* model = m_window->model(isLocal);
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->data(model->index(row, 1), Qt::DisplayRole).toString().toStdString() == name)
                return row;
        return -1;
    }
    bool waitForRow(bool isLocal, const std::string& name, bool present = true) {
        return pumpUntil([&] { return (rowNamed(isLocal, name) >= 0) == present; }, 10000);
    }
    // Waits until the panes are idle and their listings are shown, then selects the row and makes
    // it the current one, as a click does (keys such as F2 act on the current row).
    void select(bool isLocal, int row) {
        waitForIdlePanes();
        selectRow(isLocal, row);
    }
    // The same for the row of that name, looked up once the listing is shown: a listing read again
    // after a change may have moved it.
    void select(bool isLocal, const std::string& name) {
        waitForIdlePanes();
        selectRow(isLocal, rowNamed(isLocal, name));
    }
    void waitForIdlePanes() {
        // A listing still being read replaces the rows (and the current one) when it arrives: under
        // the thread checker on a loaded machine that takes longer than a few seconds.
        pumpUntil([&] { return m_controller->isLocalIdle() && m_controller->isRemoteIdle(); }, 30000);
        pumpUntil([] { return false; }, 150);
    }
    void selectRow(bool isLocal, int row) {
        VLFXTableView* table = m_window->table(isLocal);
        table->setFocus();
        table->selectionModel()->setCurrentIndex(m_window->model(isLocal)->index(row, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        pumpUntil([] { return false; }, 30);
    }
    void doubleClick(bool isLocal, int row) {
        VLFXTableView* table = m_window->table(isLocal);
        QPoint point = table->visualRect(m_window->model(isLocal)->index(row, 1)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    }

    // Answers the next message box with the button of that text; `asked` gets its title and
    // text.
    void answerNextQuestion(const char* button, QString* asked) {
        asked->clear();
        if (!m_questions)
            m_questions = std::make_unique<QObject>();
        auto* poll = new QTimer(m_questions.get());
        QString wanted = QString::fromUtf8(button);
        auto shown = std::make_shared<QElapsedTimer>();
        QObject::connect(poll, &QTimer::timeout, poll, [poll, wanted, asked, shown] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            *asked = box->windowTitle() + ": " + box->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == wanted) {
                    poll->stop();
                    poll->deleteLater();
                    b->click();
                    return;
                }
            // A box without that button is shut after a while, so that the test goes on to fail.
            if (!shown->isValid())
                shown->start();
            else if (shown->elapsed() > 5000) {
                poll->stop();
                poll->deleteLater();
                *asked += " (no button \"" + wanted + "\")";
                box->reject();
            }
        });
        poll->start(20);
    }

    // The peer's process, found by its run folder, so that the test can hold its replies back.
    pid_t peerProcess() const {
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool number = false;
            const int pid = entry.toInt(&number);
            if (!number)
                continue;
            std::string command = contents("/proc/" + entry.toStdString() + "/cmdline");
            if (command.find("vune_files.py") != std::string::npos &&
                command.find(m_peer.runDirectory()) != std::string::npos)
                return pid;
        }
        return -1;
    }
    // A stop signal takes effect when the process's threads next run: until every one of them is
    // stopped, one may still answer.
    static bool allThreadsStopped(pid_t pid) {
        const QString tasks = QString("/proc/%1/task").arg(pid);
        const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& thread : threads) {
            std::string stat = contents((tasks + "/" + thread + "/stat").toStdString());
            const size_t end = stat.rfind(')');
            if (end == std::string::npos || end + 2 >= stat.size() || stat[end + 2] != 'T')
                return false;
        }
        return !threads.isEmpty();
    }

    // Waits until the window is active again after a question and the focused pane's item is on.
    // The window manager does not always hand the activation back once a question is answered:
    // the test then activates the window, as a user's click would.
    bool itemReady(const char* name) {
        auto* item = m_window->findChild<QAction*>(name);
        if (!item)
            return false;
        if (!pumpUntil([&] { return QApplication::activeWindow() == m_window; }, 1000)) {
            m_window->activateWindow();
            QApplication::setActiveWindow(m_window);
        }
        return pumpUntil([&] { return QApplication::activeWindow() == m_window && item->isEnabled(); }, 5000);
    }
    std::string focusState() const {
        return std::string("active window ") + (QApplication::activeWindow() == m_window ? "is" : "is not") +
               " the file manager; focus in " +
               (m_window->table(false)->hasFocus()  ? "the remote table"
                : m_window->table(true)->hasFocus() ? "the local table"
                                                    : "neither table");
    }

    // Holds the peer's process stopped until `go` or its end.
    struct PeerHold {
        pid_t pid;
        bool held = true;
        void go() {
            if (held)
                ::kill(pid, SIGCONT);
            held = false;
        }
        ~PeerHold() { go(); }
    };
    bool remoteListingHas(const char* wanted) {
        KSmartPtr<KMutableArray> entries = m_controller->remoteEntries();
        for (uint64_t i = 0; entries && i < entries->count(); ++i) {
            auto* entry = kQueryClass<KDictionary>(entries->objectPointerAtIndex(i));
            auto* entryName = entry ? kQueryClass<KString>(entry->objectForKey(KSTR("name")).get()) : nullptr;
            if (entryName && std::string(KString::UTF8String(entryName)) == wanted)
                return true;
        }
        return false;
    }

    // Opens the window on a local file of `mebibytes` MiB and sends it to the remote folder, with
    // `watch` counting the window's closes. The peer is held (by `hold`) once the file's data
    // flows, so that the transfer stays running; its next progress report shows it copying.
    void startAHeldTransfer(int mebibytes, KSmartPtr<WindowTestClosed>* watch, PeerHold* hold) {
        {
            std::ofstream big(m_root + "/local/big.bin", std::ios::binary);
            const std::string block(1 << 20, 'z');
            for (int i = 0; i < mebibytes; ++i)
                big << block;
        }
        std::ofstream(m_root + "/remote/there.txt") << "t";
        open();
        *watch = kNew<WindowTestClosed>();
        m_controller->addClosedSelector(kSelector(watch->get(), &WindowTestClosed::onClosed).get());
        m_controller->navigateLocal(KString::stringWithUTF8String((m_root + "/local").c_str()), true);
        ASSERT_TRUE(waitForRow(true, "big.bin"));
        doubleClick(false, 0);
        ASSERT_TRUE(waitForRow(false, "there.txt"));
        select(true, "big.bin");
        ASSERT_TRUE(pumpUntil([&] { return m_window->button(true, "send")->isEnabled(); }));
        const pid_t peer = peerProcess();
        ASSERT_GT(peer, 0);
        hold->pid = peer;
        hold->held = true;
        m_window->button(true, "send")->click();
        ASSERT_TRUE(pumpUntil([&] { return exists(m_root + "/remote/big.bin"); }, 10000));
        ::kill(peer, SIGSTOP);
        pumpUntil([&] { return allThreadsStopped(peer); }, 5000);
        ASSERT_TRUE(pumpUntil([&] { return !m_controller->canCloseQuietly(); }, 5000))
            << "the transfer ended before the peer was held";
    }

    std::unique_ptr<QObject> m_questions;
    FileServicePeer m_peer;
    std::string m_root, m_path;
    KSmartPtr<SocketFileClient> m_client;
    KSmartPtr<VLFXWindowController> m_windows;
    KSmartPtr<VLFXController> m_controller;
    VLFXWindow* m_window = nullptr;
    std::thread m_reader;
    int m_fd = -1;
};

}  // namespace

TEST_F(VLFXWindowPeerTest, BrowsesSortsAndChangesFilesOnBothSides) {
    std::ofstream(m_root + "/remote/small.txt") << "s";
    std::ofstream(m_root + "/remote/big.bin") << std::string(5000, 'b');
    ::mkdir((m_root + "/remote/folder").c_str(), 0755);
    std::ofstream(m_root + "/local/up.txt") << "from the local side";
    open();
    EXPECT_TRUE(m_window->windowTitle().startsWith("File Transfer"));
    auto* clearFinished = m_window->findChild<QPushButton*>("clearFinishedButton");
    ASSERT_TRUE(clearFinished);
    EXPECT_FALSE(clearFinished->isEnabled()) << "no task to clear";
    // The Window menu's entry brings a minimised window back.
    m_window->showMinimized();
    pumpUntil([&] { return m_window->isMinimized(); }, 2000);
    m_window->bringToFront();
    EXPECT_TRUE(pumpUntil([&] { return m_window->isVisible() && !m_window->isMinimized(); }));
    EXPECT_FALSE(m_window->wantsToCancelTermination()) << "nothing runs: a quit goes ahead";

    // Into the remote share by double click; the local pane into the test's folder.
    doubleClick(false, 0);
    ASSERT_TRUE(waitForRow(false, "small.txt"));
    EXPECT_EQ(rowNamed(false, "folder"), 0) << "folders first";
    m_controller->navigateLocal(KString::stringWithUTF8String((m_root + "/local").c_str()), true);
    ASSERT_TRUE(waitForRow(true, "up.txt"));
    EXPECT_TRUE(m_window->button(false, "back")->isEnabled());

    // A click on the size header sorts by size: the small file before the big one.
    QHeaderView* header = m_window->table(false)->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    ASSERT_TRUE(pumpUntil([&] { return KString::stringsEqual(m_controller->remoteSortKey(), KSTR("size")); }));
    pumpUntil([&] { return rowNamed(false, "small.txt") < rowNamed(false, "big.bin"); });
    bool ascending = m_controller->remoteSortAscending();
    EXPECT_EQ(rowNamed(false, "small.txt") < rowNamed(false, "big.bin"), ascending);

    // The date column's header menu: modification dates unless "ftShowMDate" says otherwise;
    // choosing "Date created" stores it and sorts a table sorted by dates by "cDate".
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    ASSERT_TRUE(settings);
    EXPECT_FALSE(settings->hasKey(KSTR("ftShowMDate")));
    EXPECT_TRUE(m_window->dateItem(true)->isChecked());
    EXPECT_FALSE(m_window->model(false)->showsCreationDate());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(3) + 5, header->height() / 2));
    ASSERT_TRUE(pumpUntil([&] { return KString::stringsEqual(m_controller->remoteSortKey(), KSTR("mDate")); }));
    m_window->dateItem(false)->trigger();
    EXPECT_TRUE(m_window->model(false)->showsCreationDate());
    EXPECT_TRUE(m_window->model(true)->showsCreationDate());
    EXPECT_TRUE(settings->hasKey(KSTR("ftShowMDate")));
    EXPECT_FALSE(settings->boolForKey(KSTR("ftShowMDate")));
    ASSERT_TRUE(pumpUntil([&] { return KString::stringsEqual(m_controller->remoteSortKey(), KSTR("cDate")); }));
    m_window->dateItem(true)->trigger();
    EXPECT_TRUE(settings->boolForKey(KSTR("ftShowMDate")));
    EXPECT_FALSE(m_window->model(false)->showsCreationDate());
    // The tool buttons show their pictures.
    EXPECT_FALSE(m_window->button(true, "home")->centeredIcon().isNull());
    EXPECT_FALSE(m_window->button(false, "receive")->centeredIcon().isNull());

    // Send with the button.
    select(true, "up.txt");
    ASSERT_TRUE(pumpUntil([&] { return m_window->button(true, "send")->isEnabled(); }));
    m_window->button(true, "send")->click();
    ASSERT_TRUE(waitForRow(false, "up.txt"));
    EXPECT_EQ(contents(m_root + "/remote/up.txt"), "from the local side");

    // A new folder with its key: its name is asked for, "Create" stays off for blanks only and
    // the blanks around a name are left out. Then a rename with F2, a delete with the Delete key.
    m_window->table(false)->setFocus();
    std::string asked;
    bool blanksTaken = true;
    QTimer namePoll;
    QObject::connect(&namePoll, &QTimer::timeout, [&] {
        auto* requester = qobject_cast<VLStringRequester*>(QApplication::activeModalWidget());
        if (!requester)
            return;
        namePoll.stop();
        for (QLabel* label : requester->findChildren<QLabel*>())
            asked += label->text().toStdString();
        asked += " / " + requester->okButton()->text().toStdString();
        QTest::keyClicks(requester->lineEdit(), "   ");
        blanksTaken = requester->okButton()->isEnabled();
        QTest::keyClicks(requester->lineEdit(), "Made Here  ");
        requester->okButton()->click();
    });
    namePoll.start(20);
    // The menus' keys reach only the active window.
    ASSERT_TRUE(itemReady("newFolderItem")) << focusState();
    QTest::keyClick(m_window->table(false), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    namePoll.stop();
    EXPECT_EQ(asked, "New remote directory name: / Create");
    EXPECT_FALSE(blanksTaken);
    ASSERT_TRUE(waitForRow(false, "Made Here"));
    EXPECT_TRUE(exists(m_root + "/remote/Made Here"));
    select(false, "small.txt");
    // The name's requester has gone; the window may not be active again yet.
    ASSERT_TRUE(itemReady("renameItem")) << focusState();
    QTest::keyClick(m_window->table(false), Qt::Key_F2);
    QLineEdit* editor = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (editor = m_window->table(false)->findChild<QLineEdit*>()) != nullptr; }));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "renamed.txt");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(waitForRow(false, "renamed.txt"));
    EXPECT_TRUE(exists(m_root + "/remote/renamed.txt"));
    // The delete asks first: "Cancel" keeps the file, "Delete" removes it.
    select(false, "renamed.txt");
    QString question;
    answerNextQuestion("Cancel", &question);
    QTest::keyClick(m_window->table(false), Qt::Key_Delete);
    EXPECT_EQ(question.toStdString(), "Delete remote file: Do you want to remove renamed.txt?");
    // Time for a wrong delete to reach the peer: the file must still be there.
    pumpUntil([] { return false; }, 300);
    EXPECT_TRUE(exists(m_root + "/remote/renamed.txt"));
    select(false, "renamed.txt");
    ASSERT_TRUE(itemReady("deleteItem")) << focusState();
    answerNextQuestion("Delete", &question);
    QTest::keyClick(m_window->table(false), Qt::Key_Delete);
    ASSERT_TRUE(waitForRow(false, "renamed.txt", false));
    EXPECT_FALSE(exists(m_root + "/remote/renamed.txt"));

    // Drops onto the local table: the remote rows of this session are received; a drag of
    // another session's window is refused.
    auto dropOn = [&](bool isLocal, uint64_t session, bool fromRemote, int row) {
        QMimeData mime;
        setVLFXDragData(&mime, session, fromRemote, {row});
        VLFXTableView* table = m_window->table(isLocal);
        QPoint point(10, table->viewport()->height() - 5);
        QDragEnterEvent enter(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &enter);
        bool accepted = enter.isAccepted();
        QDropEvent drop(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &drop);
        return accepted && drop.isAccepted();
    };
    const int row = rowNamed(false, "big.bin");
    const uint64_t session = m_controller->sessionIdentifier();
    EXPECT_FALSE(dropOn(true, session + 1, true, row)) << "another session's rows are refused";
    // Time for a wrong copy to be written: none may come.
    pumpUntil([] { return false; }, 300);
    EXPECT_FALSE(exists(m_root + "/local/big.bin"));
    EXPECT_FALSE(dropOn(true, session, false, 0)) << "rows of the same pane are refused";
    EXPECT_TRUE(dropOn(true, session, true, row));
    ASSERT_TRUE(waitForRow(true, "big.bin"));
    EXPECT_EQ(contents(m_root + "/local/big.bin"), std::string(5000, 'b'));

    // Opening a local file goes to the desktop's opener.
    doubleClick(true, rowNamed(true, "up.txt"));
    // The opener's shell makes the file before its echo writes the line: wait for the line.
    EXPECT_TRUE(pumpUntil(
        [&] { return contents(m_root + "/opened").find(m_root + "/local/up.txt") != std::string::npos; }, 10000))
        << contents(m_root + "/opened");

    // The task list holds the transfers, the event log what happened; the finished transfer's
    // state icon is drawn green.
    ASSERT_TRUE(pumpUntil([&] { return m_window->tasksModel()->rowCount() >= 2; }));
    EXPECT_GT(m_window->eventsModel()->rowCount(), 3);
    EXPECT_EQ(m_window->tasksModel()->data(m_window->tasksModel()->index(0, 1), Qt::DisplayRole).toString().isEmpty(),
              false);
    QPixmap state =
        m_window->tasksModel()->data(m_window->tasksModel()->index(0, 0), Qt::DecorationRole).value<QPixmap>();
    QImage picture = state.toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(QColor(picture.pixel(picture.width() / 2, picture.height() / 5 + 1)), QColor(46, 160, 67));

    // "Clear finished" empties the list of finished transfers and is off again; the columns keep
    // the width the user gave them.
    EXPECT_TRUE(clearFinished->isEnabled());
    auto* tasks = m_window->findChild<VLFXTaskTableView*>();
    ASSERT_TRUE(tasks);
    tasks->setColumnWidth(1, 123);
    clearFinished->click();
    ASSERT_TRUE(pumpUntil([&] { return m_window->tasksModel()->rowCount() == 0; }));
    EXPECT_FALSE(clearFinished->isEnabled());
    EXPECT_EQ(tasks->columnWidth(1), 123);
}

TEST_F(VLFXWindowPeerTest, QuickLookOpensLocalFilesAndRemoteCopiesAfterAskingForLargeOnes) {
    std::ofstream(m_root + "/remote/note.txt") << "a remote note";
    std::ofstream(m_root + "/remote/large.bin") << std::string(2 * 1024 * 1024, 'L');
    ::mkdir((m_root + "/remote/sized").c_str(), 0755);
    std::ofstream(m_root + "/remote/sized/inner.bin") << std::string(3000, 'i');
    std::ofstream(m_root + "/local/here.txt") << "a local file";
    open();
    doubleClick(false, 0);
    ASSERT_TRUE(waitForRow(false, "note.txt"));
    m_controller->navigateLocal(KString::stringWithUTF8String((m_root + "/local").c_str()), true);
    ASSERT_TRUE(waitForRow(true, "here.txt"));
    auto openedLines = [&] {
        std::vector<std::string> lines;
        std::istringstream in(contents(m_root + "/opened"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    };
    VLPushButtonWithCenteredIcon* localLook = m_window->button(true, "quicklook");
    VLPushButtonWithCenteredIcon* remoteLook = m_window->button(false, "quicklook");
    ASSERT_TRUE(localLook && remoteLook);
    EXPECT_FALSE(localLook->centeredIcon().isNull());
    EXPECT_EQ(remoteLook->toolTip().toStdString(), "Quick Look");
    // Each sits beside its pane's transfer button, on the side facing the other pane.
    EXPECT_GT(localLook->x(), m_window->button(true, "folder")->x());
    EXPECT_LT(localLook->x(), m_window->button(true, "send")->x());
    EXPECT_GT(remoteLook->x(), m_window->button(false, "receive")->x());
    EXPECT_LT(remoteLook->x(), m_window->button(false, "trash")->x());
    pumpUntil([&] { return m_controller->isLocalIdle() && m_controller->isRemoteIdle(); });
    pumpUntil([] { return false; }, 150);
    // A listing selects its first row; without a selection neither button is on.
    m_window->table(true)->selectionModel()->clearSelection();
    m_window->table(false)->selectionModel()->clearSelection();
    pumpUntil([&] { return !localLook->isEnabled() && !remoteLook->isEnabled(); }, 10000);
    EXPECT_FALSE(localLook->isEnabled()) << "nothing selected";
    EXPECT_FALSE(remoteLook->isEnabled()) << "nothing selected";

    // A local file opens where it is, by the button and by the Space key.
    select(true, "here.txt");
    ASSERT_TRUE(pumpUntil([&] { return localLook->isEnabled(); }));
    localLook->click();
    ASSERT_TRUE(pumpUntil([&] { return openedLines().size() == 1; }, 10000));
    EXPECT_EQ(openedLines()[0], m_root + "/local/here.txt");
    QTest::keyClick(m_window->table(true), Qt::Key_Space);
    ASSERT_TRUE(pumpUntil([&] { return openedLines().size() == 2; }, 10000));
    EXPECT_EQ(openedLines()[1], m_root + "/local/here.txt");
    // A space typed into a name being edited stays in the name.
    QTest::keyClick(m_window->table(true), Qt::Key_F2);
    QLineEdit* editor = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (editor = m_window->table(true)->findChild<QLineEdit*>()) != nullptr; }));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "seen here.txt");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(waitForRow(true, "seen here.txt"));
    EXPECT_TRUE(exists(m_root + "/local/seen here.txt"));
    EXPECT_EQ(openedLines().size(), 2u);

    // A small remote file is downloaded into the connection's private folder and opened there,
    // without a question.
    const std::string temp = KString::UTF8String(m_controller->tempFolder());
    select(false, "note.txt");
    ASSERT_TRUE(pumpUntil([&] { return remoteLook->isEnabled(); }));
    // The answer waits for the next question, which only the large file below asks.
    QString question;
    answerNextQuestion("Cancel", &question);
    remoteLook->click();
    ASSERT_TRUE(pumpUntil([&] { return openedLines().size() == 3; }, 20000));
    std::string copy = openedLines()[2];
    EXPECT_EQ(copy.rfind(temp + "/", 0), 0u) << copy;
    EXPECT_EQ(copy.substr(copy.size() - 9), "/note.txt");
    EXPECT_EQ(contents(copy), "a remote note");
    EXPECT_TRUE(question.isEmpty()) << question.toStdString();

    // More than 1 MiB asks first: "Cancel" downloads nothing, "Proceed" shows the copy.
    select(false, "large.bin");
    ASSERT_TRUE(pumpUntil([&] { return remoteLook->isEnabled(); }));
    remoteLook->click();
    EXPECT_EQ(question.toStdString(), "Remote Quick Look: You will transfer a large amount of data (2.0 MB).");
    // Time for a wrong download to open: none may come.
    pumpUntil([] { return false; }, 500);
    EXPECT_EQ(openedLines().size(), 3u);
    select(false, "large.bin");
    answerNextQuestion("Proceed", &question);
    remoteLook->click();
    ASSERT_TRUE(pumpUntil([&] { return openedLines().size() == 4; }, 30000));
    EXPECT_FALSE(question.isEmpty());
    copy = openedLines()[3];
    EXPECT_EQ(copy.rfind(temp + "/", 0), 0u) << copy;
    EXPECT_EQ(contents(copy), std::string(2 * 1024 * 1024, 'L'));
    EXPECT_FALSE(exists(m_root + "/local/large.bin")) << "a quick look leaves the local pane alone";
    // Opening it by double click asks the same.
    answerNextQuestion("Cancel", &question);
    doubleClick(false, rowNamed(false, "large.bin"));
    ASSERT_TRUE(pumpUntil([&] { return !question.isEmpty(); }));
    EXPECT_EQ(question.toStdString(), "Open remote files: You will transfer a large amount of data (2.0 MB).");
    // Time for a wrong download to open: none may come.
    pumpUntil([] { return false; }, 500);
    EXPECT_EQ(openedLines().size(), 4u);

    // A folder is not opened: its size is computed and shown in its row.
    const int folder = rowNamed(false, "sized");
    select(false, folder);
    ASSERT_TRUE(pumpUntil([&] { return remoteLook->isEnabled(); }));
    remoteLook->click();
    VLFXModel* remote = m_window->model(false);
    auto sizeText = [&] {
        return remote->data(remote->index(rowNamed(false, "sized"), 2), Qt::DisplayRole).toString();
    };
    EXPECT_TRUE(pumpUntil([&] { return !sizeText().isEmpty() && sizeText() != "..."; }, 20000))
        << sizeText().toStdString();
    // Time for a wrong open of the folder: none may come.
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(openedLines().size(), 4u) << "a folder opens nothing";
}

namespace {
// The menu items whose states follow the focused table, in the order of the expectations below.
const char* const kPaneItems[] = {"backItem",   "enclosingFolderItem", "homeItem",   "reloadItem", "newFolderItem",
                                  "deleteItem", "sendSelectedItem",    "renameItem", "openItem",   "quickLookItem"};
// A pane's tool buttons, in the order of the expectations below ("send" is the remote "receive").
const char* const kButtons[] = {"home", "back", "up", "folder", "quicklook", "send", "trash", "refresh"};

std::string states(const std::vector<bool>& enabled) {
    std::string text;
    for (bool on : enabled)
        text += on ? '1' : '0';
    return text;
}
}  // namespace

TEST_F(VLFXWindowPeerTest, ControlsAndMenuItemsFollowThePanesAndTheFocusedTable) {
    std::ofstream(m_root + "/remote/a.txt") << "a";
    ::mkdir((m_root + "/remote/sub").c_str(), 0755);
    std::ofstream(m_root + "/local/l.txt") << "l";
    open();
    VLFXTableView* local = m_window->table(true);
    VLFXTableView* remote = m_window->table(false);
    auto menuItems = [&] {
        std::vector<bool> enabled;
        for (const char* name : kPaneItems) {
            auto* item = m_window->findChild<QAction*>(name);
            EXPECT_TRUE(item) << name;
            enabled.push_back(item && item->isEnabled());
        }
        return states(enabled);
    };
    auto buttons = [&](bool isLocal) {
        std::vector<bool> enabled;
        for (const char* name : kButtons) {
            QPushButton* b = m_window->button(isLocal, !isLocal && std::string(name) == "send" ? "receive" : name);
            EXPECT_TRUE(b) << name;
            enabled.push_back(b && b->isEnabled());
        }
        return states(enabled);
    };
    auto settle = [&] {
        pumpUntil([&] { return m_controller->isLocalIdle() && m_controller->isRemoteIdle(); });
        pumpUntil([] { return false; }, 150);
    };
    auto clickRow = [&](bool isLocal, int row) {
        ASSERT_GE(row, 0);
        VLFXTableView* table = m_window->table(isLocal);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualRect(m_window->model(isLocal)->index(row, 1)).center());
        pumpUntil([] { return false; }, 100);
    };
    auto editable = [&](bool isLocal) {
        VLFXModel* model = m_window->model(isLocal);
        return (model->flags(model->index(0, 1)) & Qt::ItemIsEditable) != 0;
    };
    QAction* close = m_window->findChild<QAction*>("closeWindowItem");
    QAction* hidden = m_window->findChild<QAction*>("showHiddenFilesItem");
    ASSERT_TRUE(close && hidden);

    // Both panes at the shares level: only the remote pane's folder needs a row to take a drop,
    // and no share is renamed in place.
    settle();
    EXPECT_TRUE(remote->requiresDropRow());
    EXPECT_FALSE(local->requiresDropRow());
    EXPECT_FALSE(editable(true));
    EXPECT_FALSE(editable(false));
    EXPECT_EQ(buttons(false), "00000001") << "only Reload at the shares level";

    // The remote pane inside its share with a file selected, the local one at its shares.
    doubleClick(false, 0);
    ASSERT_TRUE(waitForRow(false, "a.txt"));
    settle();
    clickRow(false, rowNamed(false, "a.txt"));
    ASSERT_TRUE(pumpUntil([&] { return m_controller->remoteSelectionActionsEnabled(); }));
    pumpUntil([&] { return remote->hasFocus() && menuItems() == "1111110111"; }, 10000);
    ASSERT_TRUE(remote->hasFocus());
    // Columns: Back, Enclosing folder, Home, Reload, New folder, Delete, Send selected, Rename,
    // Open, Quick Look; Send needs the local pane in a folder too.
    EXPECT_EQ(menuItems(), "1111110111") << "remote table focused";
    EXPECT_TRUE(close->isEnabled());
    EXPECT_TRUE(hidden->isEnabled());
    // Buttons: Home, Back, Directory up, Create folder, Quick Look, Send, Delete, Reload.
    EXPECT_EQ(buttons(false), "11111011");
    EXPECT_EQ(buttons(true), "00000001");
    EXPECT_FALSE(remote->requiresDropRow());
    EXPECT_TRUE(remote->acceptDrops());
    EXPECT_FALSE(remote->dragEnabled()) << "nothing can be received into the shares";
    EXPECT_TRUE(editable(false));
    EXPECT_FALSE(editable(true));

    // A click into the local shares moves the items to the local pane: only a share's Open and
    // Reload.
    clickRow(true, 0);
    ASSERT_TRUE(local->hasFocus());
    EXPECT_EQ(menuItems(), "0001000010") << "local table focused at its shares";
    // An open menu acts on the table it was opened from.
    QMenu* actions = nullptr;
    for (QMenu* menu : m_window->findChildren<QMenu*>())
        if (menu->title() == "Actions")
            actions = menu;
    ASSERT_TRUE(actions);
    actions->popup(m_window->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(pumpUntil([&] { return actions->isVisible(); }));
    EXPECT_EQ(menuItems(), "0001000010") << "while the menu is open";
    actions->hide();
    pumpUntil([&] { return !actions->isVisible(); });
    // So does the menu bar run from the keyboard (Alt), which takes the focus while it runs.
    auto* bar = m_window->findChild<QMenuBar*>();
    ASSERT_TRUE(bar);
    QTest::keyClick(local, Qt::Key_Alt, Qt::AltModifier);
    ASSERT_TRUE(pumpUntil([&] { return bar->hasFocus(); }, 2000)) << "Alt did not run the menu bar";
    EXPECT_EQ(menuItems(), "0001000010") << "while the menu bar has the focus";
    QTest::keyClick(bar, Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return local->hasFocus(); }, 2000));
    // The local pane in its folder with a file selected; the remote selection emptied. The remote
    // Delete stands with the folder's actions, without a selection.
    m_controller->navigateLocal(KString::stringWithUTF8String((m_root + "/local").c_str()), true);
    ASSERT_TRUE(waitForRow(true, "l.txt"));
    settle();
    clickRow(true, rowNamed(true, "l.txt"));
    ASSERT_TRUE(pumpUntil([&] { return m_controller->localSendEnabled(); }));
    remote->selectionModel()->clearSelection();
    pumpUntil(
        [&] {
            return local->hasFocus() && menuItems() == "1111111111" && buttons(true) == "11111111" &&
                   buttons(false) == "11110011";
        },
        10000);
    ASSERT_TRUE(local->hasFocus());
    EXPECT_EQ(menuItems(), "1111111111") << "local table focused in its folder";
    EXPECT_EQ(buttons(true), "11111111");
    EXPECT_EQ(buttons(false), "11110011");
    EXPECT_TRUE(local->dragEnabled());
    EXPECT_TRUE(editable(true));
    // Neither table focused: every item of the panes is off, closing and hidden files stay, and
    // the keys do nothing (F2 opens no editor on the local selection).
    local->clearFocus();
    pumpUntil([&] { return menuItems() == "0000000000"; }, 10000);
    EXPECT_EQ(menuItems(), "0000000000") << "neither table focused";
    EXPECT_TRUE(close->isEnabled());
    EXPECT_TRUE(hidden->isEnabled());
    QTest::keyClick(m_window, Qt::Key_F2);
    // Time for a wrong editor to open: none may come.
    pumpUntil([] { return false; }, 100);
    EXPECT_EQ(local->findChild<QLineEdit*>(), nullptr);
    remote->setFocus(Qt::TabFocusReason);
    pumpUntil([&] { return menuItems() == "1111110100"; }, 10000);
    EXPECT_EQ(menuItems(), "1111110100") << "remote table focused, nothing selected";

    // The remote pane waits for a listing the peer holds back: its table takes no input and its
    // folder's actions are off until the listing comes.
    clickRow(false, rowNamed(false, "a.txt"));
    ASSERT_TRUE(pumpUntil([&] { return m_controller->remoteOpenEnabled(); }));
    pumpUntil([] { return false; }, 100);
    const QColor text = remote->palette().color(QPalette::Active, QPalette::Text);
    const pid_t peer = peerProcess();
    ASSERT_GT(peer, 0) << "the peer's process";
    ASSERT_EQ(::kill(peer, SIGSTOP), 0);
    if (!pumpUntil([&] { return allThreadsStopped(peer); }, 5000)) {
        ::kill(peer, SIGCONT);
        FAIL() << "the peer did not stop";
    }
    QTest::keyClick(remote, Qt::Key_R, Qt::ControlModifier);
    const bool busy = pumpUntil([&] { return !m_controller->isRemoteIdle(); });
    const bool inactive = pumpUntil([&] { return remote->isInactive(); }, 2000);
    pumpUntil([] { return false; }, 100);
    // What the peer and the pane were doing, should the checks below fail.
    std::string peerState = contents("/proc/" + std::to_string(peer) + "/stat");
    peerState = peerState.substr(0, peerState.find(' ', peerState.find(')') + 2));
    const std::string diagnosis = "peer " + peerState + ", remote " + (m_controller->isRemoteIdle() ? "idle" : "busy") +
                                  ", events:\n" + KString::UTF8String(m_controller->eventLogText());
    // Local rows dragged over the busy remote table are refused.
    QMimeData rows;
    setVLFXDragData(&rows, m_controller->sessionIdentifier(), false, {rowNamed(true, "l.txt")});
    auto dragEnters = [&] {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &rows, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(remote->viewport(), &enter);
        QDragLeaveEvent leave;
        QApplication::sendEvent(remote->viewport(), &leave);
        return enter.isAccepted();
    };
    const bool busyDragEnters = dragEnters();
    // Neither do the table's own keys: Backspace does not leave the folder.
    QTest::keyClick(remote, Qt::Key_Backspace);
    std::string busyItems = menuItems();
    std::string busyButtons = buttons(false);
    std::string localButtons = buttons(true);
    bool drops = remote->acceptDrops();
    bool renames = editable(false);
    QColor dimmed = remote->palette().color(QPalette::Active, QPalette::Text);
    // A click on another row changes nothing while the pane is busy.
    clickRow(false, rowNamed(false, "sub"));
    const bool stillSelected = remote->selectionModel()->isRowSelected(rowNamed(false, "a.txt"), QModelIndex()) &&
                               !remote->selectionModel()->isRowSelected(rowNamed(false, "sub"), QModelIndex());
    ::kill(peer, SIGCONT);
    ASSERT_TRUE(busy) << "the reload did not make the remote pane busy";
    EXPECT_TRUE(inactive) << "a busy table takes no input; " << diagnosis;
    EXPECT_EQ(busyItems, "1110000100") << "remote table focused, remote pane busy; " << diagnosis;
    EXPECT_EQ(busyButtons, "11100001");
    EXPECT_EQ(localButtons, "11111011") << "nothing is sent to a busy pane";
    EXPECT_FALSE(drops);
    EXPECT_FALSE(busyDragEnters);
    EXPECT_FALSE(renames);
    EXPECT_NE(dimmed, text) << "a busy table paints its rows disabled";
    EXPECT_TRUE(stillSelected);
    // The listing comes: the pane is itself again.
    ASSERT_TRUE(pumpUntil([&] { return m_controller->isRemoteIdle() && !remote->isInactive(); }, 10000));
    pumpUntil(
        [&] {
            return remote->palette().color(QPalette::Active, QPalette::Text) == text && remote->acceptDrops() &&
                   menuItems().substr(3, 3) == "111";
        },
        10000);
    EXPECT_EQ(remote->palette().color(QPalette::Active, QPalette::Text), text);
    EXPECT_TRUE(remote->acceptDrops());
    EXPECT_TRUE(dragEnters());
    EXPECT_TRUE(m_controller->remotePath()) << "Backspace on the busy table left the folder";
    EXPECT_TRUE(editable(false));
    EXPECT_EQ(menuItems().substr(3, 3), "111") << "Reload, New folder and Delete are back";
}

namespace {

// The menu bar as menus of "item (shortcut)" entries, "-" for a separator.
std::vector<std::string> menuLayout(VLFXWindow* window) {
    std::vector<std::string> menus;
    auto* bar = window->findChild<QMenuBar*>();
    if (!bar)
        return menus;
    for (QAction* menuAction : bar->actions()) {
        std::string text = menuAction->text().toStdString() + ":";
        for (QAction* item : menuAction->menu()->actions())
            text += item->isSeparator() ? " -"
                                        : " " + item->objectName().toStdString() + " (" +
                                              item->shortcut().toString().toStdString() + ")";
        menus.push_back(text);
    }
    return menus;
}

}  // namespace

TEST_F(VLFXWindowPeerTest, MenusPathSelectorAndListingSelectionFollowTheWindowsLayout) {
    std::ofstream(m_root + "/remote/a.txt") << "a";
    std::ofstream(m_root + "/remote/b.txt") << "b";
    ::mkdir((m_root + "/remote/sub").c_str(), 0755);
    std::ofstream(m_root + "/remote/sub/inner.txt") << "i";
    open();

    const std::vector<std::string> expected = {
        "File: newFolderItem (Ctrl+Shift+N) - closeWindowItem ()",
        "Edit: renameItem (F2) deleteItem (Del)",
        "View: showHiddenFilesItem (Ctrl+Shift+.)",
        "Actions: openItem (Return) quickLookItem (Space) - backItem (Alt+Left) enclosingFolderItem (Alt+Up) "
        "homeItem (Ctrl+Shift+H) reloadItem (Ctrl+R) - sendSelectedItem ()",
    };
    EXPECT_EQ(menuLayout(m_window), expected);
    // The items belong to the window, not to their menus.
    for (QAction* menuAction : m_window->findChild<QMenuBar*>()->actions())
        for (QAction* item : menuAction->menu()->actions())
            if (!item->isSeparator()) {
                EXPECT_EQ(item->parent(), m_window) << item->objectName().toStdString();
            }
    // Every list's rows keep their height; the event log takes its rows whole.
    ASSERT_TRUE(pumpUntil([&] { return m_window->eventsModel()->rowCount() > 0; }));
    for (QTableView* list : m_window->findChildren<QTableView*>()) {
        if (list->model()->rowCount() > 0) {
            EXPECT_EQ(list->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed)
                << list->metaObject()->className() << " " << list->objectName().toStdString();
        }
    }
    EXPECT_EQ(m_window->findChild<QTableView*>("eventsTable")->selectionBehavior(), QAbstractItemView::SelectRows);
    // Each pane's header shows the computer's picture, its name and the side; the first
    // listing's columns fill the pane, and later listings keep the widths the user gave them.
    for (bool isLocal : {true, false}) {
        QWidget* pane = m_window->table(isLocal)->parentWidget();
        auto* name = pane->findChild<QLabel*>("paneHeaderName");
        auto* picture = pane->findChild<QLabel*>("paneHeaderPicture");
        ASSERT_TRUE(name && picture);
        const QString server = QString::fromUtf8(KString::UTF8String(m_controller->serverName()));
        if (isLocal)
            EXPECT_TRUE(name->text().endsWith(" (local)") && name->text().size() > 8) << name->text().toStdString();
        else
            EXPECT_EQ(name->text(), server + " (remote)");
        const QPixmap computer = picture->pixmap(Qt::ReturnByValue);
        ASSERT_FALSE(computer.isNull());
        EXPECT_EQ(picture->size(), computer.size() / computer.devicePixelRatio());
        // The tool grid: the second row's button under the path selector sits at its right end.
        auto* grid = pane->findChild<QGridLayout*>();
        ASSERT_TRUE(grid);
        QLayoutItem* underSelector = grid->itemAtPosition(1, 3);
        ASSERT_TRUE(underSelector && underSelector->widget());
        EXPECT_EQ(underSelector->widget()->objectName(), isLocal ? "quicklook" : "trash");
        EXPECT_EQ(underSelector->alignment(), Qt::AlignRight) << "isLocal " << isLocal;
        VLFXTableView* table = m_window->table(isLocal);
        EXPECT_EQ(table->columnWidth(0), 20);
        EXPECT_EQ(table->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        EXPECT_EQ(table->columnWidth(2), 70);
        EXPECT_EQ(table->columnWidth(3), 120);
        EXPECT_EQ(table->columnWidth(1),
                  table->viewport()->width() - 210 - QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent))
            << "isLocal " << isLocal;
    }
    // Every list of the window scrolls by pixels.
    for (QAbstractItemView* list : m_window->findChildren<QAbstractItemView*>()) {
        if (!list->inherits("QTableView"))
            continue;
        EXPECT_TRUE(list->verticalScrollMode() == QAbstractItemView::ScrollPerPixel &&
                    list->horizontalScrollMode() == QAbstractItemView::ScrollPerPixel)
            << list->metaObject()->className() << " " << list->objectName().toStdString();
    }
    m_window->table(false)->setColumnWidth(2, 90);
    // Tab and Shift+Tab go from one pane's table to the other's and back, not between cells.
    {
        VLFXTableView* localTable = m_window->table(true);
        VLFXTableView* remoteTable = m_window->table(false);
        localTable->setFocus();
        ASSERT_TRUE(pumpUntil([&] { return localTable->hasFocus(); }));
        const QModelIndex current = localTable->currentIndex();
        QTest::keyClick(localTable, Qt::Key_Tab);
        EXPECT_TRUE(pumpUntil([&] { return remoteTable->hasFocus(); })) << focusState();
        QTest::keyClick(remoteTable, Qt::Key_Tab);
        EXPECT_TRUE(pumpUntil([&] { return localTable->hasFocus(); })) << focusState();
        QTest::keyClick(localTable, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(pumpUntil([&] { return remoteTable->hasFocus(); })) << focusState();
        EXPECT_EQ(localTable->currentIndex(), current);
    }
    auto* hidden = m_window->findChild<QAction*>("showHiddenFilesItem");
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->isChecked(), m_controller->showHiddenFiles());
    EXPECT_FALSE(m_controller->showHiddenFiles()) << "setting the item's check toggled the controller";

    // Nothing asked to be selected: the listing selects its first row.
    QComboBox* selector = m_window->pathSelector(false);
    VLFXTableView* remote = m_window->table(false);
    doubleClick(false, 0);
    ASSERT_TRUE(waitForRow(false, "a.txt"));
    pumpUntil([&] { return m_controller->isRemoteIdle(); });
    // Return ("Open") on a folder goes into it.
    select(false, "sub");
    QTest::keyClick(remote, Qt::Key_Return);
    ASSERT_TRUE(waitForRow(false, "inner.txt")) << focusState();
    ASSERT_TRUE(pumpUntil([&] { return m_controller->isRemoteIdle(); }));
    pumpUntil(
        [&] {
            return remote->selectionModel()->selectedRows().size() == 1 &&
                   m_controller->remoteSelectionActionsEnabled();
        },
        10000);
    const QModelIndexList rows = remote->selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().row(), 0);
    EXPECT_TRUE(m_controller->remoteSelectionActionsEnabled()) << "the controller was not told of the row";
    // A click on the empty space below the rows keeps the selection.
    QTest::mouseClick(remote->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, remote->viewport()->height() - 5));
    pumpUntil([] { return false; }, 100);
    ASSERT_FALSE(remote->indexAt(QPoint(20, remote->viewport()->height() - 5)).isValid());
    EXPECT_EQ(remote->selectionModel()->selectedRows().size(), 1) << "a click below the rows cleared the selection";

    EXPECT_EQ(remote->columnWidth(2), 90) << "a later listing set the columns again";
    // The current folder at the top, the controller's first item at the bottom.
    KSmartPtr<KMutableArray> items = m_controller->remotePathSelectorItems();
    ASSERT_TRUE(items);
    ASSERT_GE(items->count(), 3U) << "shares, share, sub";
    ASSERT_EQ(selector->count(), static_cast<int>(items->count()));
    EXPECT_EQ(selector->currentIndex(), 0);
    for (int i = 0; i < selector->count(); ++i)
        EXPECT_EQ(selector->itemText(i).toStdString(),
                  kQueryClass<KString>(items->objectPointerAtIndex(items->count() - 1 - i))->UTF8String())
            << "position " << i;
    // Picking the second lowest entry goes to the controller's item 1, the share: a.txt again.
    selector->setCurrentIndex(selector->count() - 2);
    ASSERT_TRUE(waitForRow(false, "a.txt"));
    EXPECT_LT(rowNamed(false, "inner.txt"), 0);
    // The lowest entry is the top level.
    ASSERT_TRUE(pumpUntil([&] { return m_controller->isRemoteIdle(); }));
    selector->setCurrentIndex(selector->count() - 1);
    ASSERT_TRUE(waitForRow(false, "a.txt", false));
    EXPECT_EQ(selector->count(), 1);
}

namespace {

bool xdo(const std::string& arguments) {
    return std::system(("DISPLAY='" + testDisplay() + "' xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}
std::string at(const QPoint& point) { return std::to_string(point.x()) + " " + std::to_string(point.y()); }

// What the real mouse brings to a table's viewport: presses, the last move with a button held
// and the last drag position.
class MouseWatch : public QObject {
public:
    explicit MouseWatch(QWidget* viewport) : m_viewport(viewport) { viewport->installEventFilter(this); }
    ~MouseWatch() override {
        if (m_viewport)
            m_viewport->removeEventFilter(this);
    }
    void reset() {
        presses = 0;
        lastMove = lastDragMove = QPoint(-1000, -1000);
    }
    int presses = 0;
    QPoint lastMove{-1000, -1000};
    QPoint lastDragMove{-1000, -1000};

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress)
            presses++;
        else if (event->type() == QEvent::MouseMove)
            lastMove = static_cast<QMouseEvent*>(event)->pos();
        else if (event->type() == QEvent::DragMove)
            lastDragMove = static_cast<QDragMoveEvent*>(event)->pos();
        return false;
    }

private:
    QPointer<QWidget> m_viewport;
};

// Runs each step from the event loop until it answers true, then the next; the steps go on in a
// drag's own event loop. Past the time limit the button is let go and a running drag cancelled,
// so that a failed step cannot leave the test in a drag. Returns how many steps were done.
size_t runSteps(const std::vector<std::function<bool()>>& steps, int milliseconds = 20000) {
    size_t next = 0;
    bool expired = false;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (expired)
            return;
        if (elapsed.elapsed() > milliseconds) {
            expired = true;
            xdo("mouseup 1");
            QDrag::cancel();
            return;
        }
        while (next < steps.size() && steps[next]())
            ++next;
    });
    timer.start(10);
    pumpUntil([&] { return next == steps.size() || expired; }, milliseconds + 10000);
    return next;
}

}  // namespace

TEST_F(VLFXWindowPeerTest, TheFileTableDragsItsSelectedRowsFromWhereTheButtonWentDown) {
    if (std::system("command -v xdotool >/dev/null") != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is needed by the test";
    if (!hasWindowManager())
        SKIP_OR_FAIL_IN_CI() << "the drag needs the window manager";
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        std::ofstream(m_root + "/local/" + name) << name;
    ::mkdir((m_root + "/remote/into").c_str(), 0755);
    std::ofstream(m_root + "/remote/there.txt") << "t";
    open();
    m_controller->navigateLocal(KString::stringWithUTF8String((m_root + "/local").c_str()), true);
    ASSERT_TRUE(waitForRow(true, "d.txt"));
    VLFXTableView* local = m_window->table(true);
    VLFXTableView* remote = m_window->table(false);
    MouseWatch localMouse(local->viewport());
    MouseWatch remoteMouse(remote->viewport());
    const int distance = QApplication::startDragDistance();
    auto cell = [&](bool isLocal, const char* name) {
        return m_window->table(isLocal)
            ->visualRect(m_window->model(isLocal)->index(rowNamed(isLocal, name), 1))
            .center();
    };
    auto selected = [&] {
        std::vector<int> rows;
        for (const QModelIndex& index : local->selectionModel()->selectedRows())
            rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        std::string names;
        for (int row : rows)
            names += (names.empty() ? "" : ",") + m_window->model(true)
                                                      ->data(m_window->model(true)->index(row, 1), Qt::DisplayRole)
                                                      .toString()
                                                      .toStdString();
        return names;
    };
    // A drag the table started since the steps began: the window system may keep the drag
    // objects of finished drags a while.
    QList<QDrag*> earlierDrags;
    auto dragging = [&] {
        for (QDrag* drag : local->findChildren<QDrag*>(QString(), Qt::FindDirectChildrenOnly))
            if (!earlierDrags.contains(drag))
                return true;
        return false;
    };
    // The real mouse: to the press point, the button down there, then each move of the held
    // button in the local viewport (waiting until the table has it), then over the target.
    auto steps = [&](const std::function<QPoint()>& press, const std::vector<QPoint>& moves,
                     const std::function<bool()>& afterMoves, const std::function<QPoint()>& target) {
        auto from = std::make_shared<QPoint>();
        std::vector<std::function<bool()>> list = {
            [&, from, press] {
                localMouse.reset();
                remoteMouse.reset();
                earlierDrags = local->findChildren<QDrag*>(QString(), Qt::FindDirectChildrenOnly);
                *from = press();
                return xdo("mousemove " + at(local->viewport()->mapToGlobal(*from)));
            },
            [&, from] { return QCursor::pos() == local->viewport()->mapToGlobal(*from); },
            [] { return xdo("mousedown 1"); },
            [&] { return localMouse.presses == 1; },
        };
        for (const QPoint& move : moves) {
            list.push_back(
                [&, from, move] { return xdo("mousemove " + at(local->viewport()->mapToGlobal(*from + move))); });
            list.push_back([&, from, move] { return localMouse.lastMove == *from + move; });
        }
        list.push_back(afterMoves);
        if (target) {
            auto to = std::make_shared<QPoint>();
            list.push_back([&, to, target] {
                *to = target();
                return xdo("mousemove " + at(remote->viewport()->mapToGlobal(*to)));
            });
            list.push_back([&, to] { return remoteMouse.lastDragMove == *to; });
        }
        list.push_back([] { return xdo("mouseup 1"); });
        return list;
    };
    auto settle = [&] {
        pumpUntil([&] { return m_controller->isLocalIdle() && m_controller->isRemoteIdle(); });
        pumpUntil([] { return false; }, 150);
    };

    // The remote pane shows its shares, which take no files: the local table drags nothing, and
    // a move of the held button over further rows selects none of them.
    select(true, "a.txt");
    ASSERT_FALSE(local->dragEnabled());
    bool draggedWhileDisabled = true;
    auto list = steps([&] { return cell(true, "c.txt"); }, {QPoint(0, 10), QPoint(0, 25)},
                      [&] {
                          draggedWhileDisabled = dragging();
                          return true;
                      },
                      nullptr);
    ASSERT_EQ(runSteps(list), list.size());
    EXPECT_FALSE(draggedWhileDisabled);
    EXPECT_EQ(selected(), "c.txt") << "the press selects its row, the move over d.txt adds nothing";

    // Into the share: now local rows can be sent. A press on a row that is not selected selects
    // it alone; a move of exactly the drag distance starts nothing, one pixel more starts the
    // drag of that row, which lands in the remote folder it is dropped on.
    doubleClick(false, 0);
    ASSERT_TRUE(waitForRow(false, "into"));
    ASSERT_TRUE(pumpUntil([&] { return local->dragEnabled(); }, 10000));
    settle();
    select(true, "a.txt");
    bool draggedAtTheDistance = true;
    bool draggedBeyond = false;
    std::string draggedRows;
    list = steps([&] { return cell(true, "d.txt"); }, {QPoint(distance, 0)},
                 [&] {
                     draggedAtTheDistance = dragging();
                     return true;
                 },
                 nullptr);
    // The last step lets the button go: the same steps once more, with the pixel more and a
    // target, after it.
    list.pop_back();
    list.push_back([&] { return xdo("mousemove " + at(QCursor::pos() + QPoint(1, 0))); });
    list.push_back([&] { return dragging(); });
    list.push_back([&] {
        draggedBeyond = true;
        draggedRows = selected();
        return true;
    });
    auto into = std::make_shared<QPoint>();
    list.push_back([&, into] {
        *into = cell(false, "into");
        return xdo("mousemove " + at(remote->viewport()->mapToGlobal(*into)));
    });
    list.push_back([&, into] { return remoteMouse.lastDragMove == *into; });
    list.push_back([] { return xdo("mouseup 1"); });
    ASSERT_EQ(runSteps(list), list.size());
    EXPECT_FALSE(draggedAtTheDistance) << "a move of exactly " << distance << " pixels started a drag";
    EXPECT_TRUE(draggedBeyond);
    EXPECT_EQ(draggedRows, "d.txt");
    ASSERT_TRUE(pumpUntil([&] { return contents(m_root + "/remote/into/d.txt") == "d.txt"; }, 10000));
    EXPECT_FALSE(exists(m_root + "/remote/into/a.txt"));
    EXPECT_FALSE(exists(m_root + "/remote/d.txt"));

    // A press on one of several selected rows drags them all; dropped on a remote file's row
    // they go into the remote folder itself.
    settle();
    select(true, "a.txt");
    local->selectionModel()->select(m_window->model(true)->index(rowNamed(true, "b.txt"), 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    draggedRows.clear();
    list = steps([&] { return cell(true, "b.txt"); }, {QPoint(distance + 1, 0)},
                 [&] {
                     draggedRows = dragging() ? selected() : "no drag";
                     return true;
                 },
                 [&] { return cell(false, "there.txt"); });
    ASSERT_EQ(runSteps(list), list.size());
    EXPECT_EQ(draggedRows, "a.txt,b.txt");
    ASSERT_TRUE(pumpUntil([&] { return exists(m_root + "/remote/a.txt") && exists(m_root + "/remote/b.txt"); }, 10000));
    EXPECT_FALSE(exists(m_root + "/remote/into/a.txt"));

    // A press on the empty space below the rows keeps the selection and drags it from there.
    settle();
    select(true, "c.txt");
    draggedRows.clear();
    list = steps([&] { return QPoint(20, local->viewport()->height() - 10); }, {QPoint(0, -(distance + 1))},
                 [&] {
                     draggedRows = dragging() ? selected() : "no drag";
                     return true;
                 },
                 [&] { return cell(false, "into"); });
    ASSERT_EQ(runSteps(list), list.size());
    EXPECT_EQ(draggedRows, "c.txt");
    ASSERT_TRUE(pumpUntil([&] { return exists(m_root + "/remote/into/c.txt"); }, 10000));
}

TEST_F(VLFXWindowPeerTest, ThePathSelectorGoesWhereItsIndexChangesToAndItsRefillsGoNowhere) {
    if (std::system("command -v xdotool >/dev/null") != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is needed by the test";
    ::mkdir((m_root + "/remote/sub").c_str(), 0755);
    ::mkdir((m_root + "/remote/sub/deeper").c_str(), 0755);
    std::ofstream(m_root + "/remote/sub/deeper/inner.txt") << "i";
    open();
    VLFXTableView* remote = m_window->table(false);
    QComboBox* selector = m_window->pathSelector(false);
    doubleClick(false, 0);
    ASSERT_TRUE(waitForRow(false, "sub"));
    ASSERT_TRUE(pumpUntil([&] { return m_controller->isRemoteIdle(); }));
    doubleClick(false, rowNamed(false, "sub"));
    ASSERT_TRUE(waitForRow(false, "deeper"));
    ASSERT_TRUE(pumpUntil([&] { return m_controller->isRemoteIdle(); }));
    pumpUntil([&] { return selector->count() == 3; }, 10000);
    ASSERT_EQ(selector->count(), 3) << "sub at the top, then the share, then the shares";
    ASSERT_EQ(selector->currentIndex(), 0);
    int listings = 0;
    QObject::connect(m_window->model(false), &QAbstractItemModel::modelReset, [&] { listings++; });
    // A pick in the selector's list, with the real mouse.
    auto pick = [&](int position) {
        selector->showPopup();
        QAbstractItemView* view = selector->view();
        if (!pumpUntil([&] { return view->isVisible(); }))
            return false;
        QPoint point = view->viewport()->mapToGlobal(view->visualRect(view->model()->index(position, 0)).center());
        // A list just opened lets a click through only after the double-click time: the click
        // comes again while the list stays.
        for (int attempt = 0; attempt < 20 && view->isVisible(); ++attempt)
            if (!xdo("mousemove " + at(point) + " click 1") || pumpUntil([&] { return !view->isVisible(); }, 250))
                break;
        return !view->isVisible();
    };

    // The window's refills, and a pick of the folder already shown, go nowhere: the one listing
    // that comes is the reload's asked for after them.
    m_window->refreshControls();
    m_window->refreshControls();
    ASSERT_TRUE(pick(0));
    EXPECT_EQ(selector->count(), 3);
    m_controller->remoteReload();
    ASSERT_TRUE(pumpUntil([&] { return listings >= 1 && m_controller->isRemoteIdle(); }, 10000));
    // Time for a second, wrong listing to come.
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(listings, 1);
    EXPECT_GE(rowNamed(false, "deeper"), 0);

    // Picking a lower entry goes to the controller's item of that depth: the second lowest is
    // item 1, the share; the lowest the shares.
    ASSERT_TRUE(pick(1));
    ASSERT_TRUE(waitForRow(false, "deeper", false));
    EXPECT_GE(rowNamed(false, "sub"), 0) << "position 1 of 3 is item 1, the share";
    ASSERT_TRUE(pumpUntil([&] { return m_controller->isRemoteIdle() && selector->count() == 2; }));
    EXPECT_EQ(selector->currentIndex(), 0);
    ASSERT_TRUE(pick(1));
    ASSERT_TRUE(waitForRow(false, "sub", false));
    ASSERT_TRUE(pumpUntil([&] { return selector->count() == 1; }));
    EXPECT_EQ(remote->model()->rowCount(), 1) << "the shares";
}

TEST_F(VLFXWindowPeerTest, ADragRestingAtATablesEdgeScrollsItAndMarksTheRowNowUnderThePointer) {
    if (std::system("command -v xdotool >/dev/null") != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is needed by the test";
    if (!hasWindowManager())
        SKIP_OR_FAIL_IN_CI() << "the drag needs the window manager";
    for (int i = 0; i < 80; ++i)
        ::mkdir((m_root + "/local/folder" + std::to_string(100 + i)).c_str(), 0755);
    std::ofstream(m_root + "/remote/x.txt") << "x";
    open();
    m_controller->navigateLocal(KString::stringWithUTF8String((m_root + "/local").c_str()), true);
    ASSERT_TRUE(waitForRow(true, "folder179"));
    doubleClick(false, 0);
    ASSERT_TRUE(waitForRow(false, "x.txt"));
    VLFXTableView* local = m_window->table(true);
    VLFXTableView* remote = m_window->table(false);
    ASSERT_TRUE(pumpUntil([&] { return remote->dragEnabled() && m_controller->isLocalIdle(); }, 10000));
    select(false, "x.txt");
    MouseWatch localMouse(local->viewport());
    MouseWatch remoteMouse(remote->viewport());
    QScrollBar* scroll = local->verticalScrollBar();
    ASSERT_EQ(scroll->value(), 0);
    const QPoint from = remote->visualRect(m_window->model(false)->index(rowNamed(false, "x.txt"), 1)).center();
    // Low in the local table, inside its scrolling margin.
    const QPoint edge(60, local->viewport()->height() - 6);
    const int rowAtFirst = local->indexAt(edge).row();
    int scrolledTo = 0;
    int marked = -2;
    int underPointer = -3;
    const std::vector<std::function<bool()>> list = {
        [&] { return xdo("mousemove " + at(remote->viewport()->mapToGlobal(from))); },
        [&] { return QCursor::pos() == remote->viewport()->mapToGlobal(from); },
        [] { return xdo("mousedown 1"); },
        [&] { return remoteMouse.presses == 1; },
        [&] { return xdo("mousemove " + at(remote->viewport()->mapToGlobal(from + QPoint(0, 30)))); },
        [&] { return remote->findChild<QDrag*>() != nullptr; },
        [&] { return xdo("mousemove " + at(local->viewport()->mapToGlobal(edge))); },
        [&] { return localMouse.lastDragMove == edge; },
        // The pointer rests; the table scrolls on by itself.
        [&] { return scroll->value() > 3 * local->verticalHeader()->defaultSectionSize(); },
        [&] {
            scrolledTo = scroll->value();
            marked = m_window->model(true)->dropTargetRow();
            underPointer = local->indexAt(edge).row();
            return xdo("mousemove " + at(remote->viewport()->mapToGlobal(from)));
        },
        // Leaving the local table takes the mark away.
        [&] { return m_window->model(true)->dropTargetRow() == -1; },
        [] { return xdo("mouseup 1"); },
    };
    ASSERT_EQ(runSteps(list), list.size());
    EXPECT_GT(scrolledTo, 0);
    EXPECT_NE(underPointer, rowAtFirst);
    EXPECT_EQ(marked, underPointer) << "the mark stayed on row " << marked << " while row " << underPointer
                                    << " came under the pointer";
    // Dropped back onto its own table: nothing is sent.
    pumpUntil([] { return false; }, 300);
    EXPECT_FALSE(exists(m_root + "/local/x.txt"));
}

TEST_F(VLFXWindowPeerTest, ClosingWhileATransferRunsAsksAndOnlyCloseEndsTheSession) {
    KSmartPtr<WindowTestClosed> watch;
    PeerHold resume{0, false};
    ASSERT_NO_FATAL_FAILURE(startAHeldTransfer(128, &watch, &resume));

    // "Do not close" keeps the window and the session.
    QString asked;
    answerNextQuestion("Do not close", &asked);
    m_window->close();
    EXPECT_EQ(asked.toStdString(),
              "A file transfer is in progress: Are you sure you want to end this session? If you end the session now, "
              "the current file transfers will be cancelled.");
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(watch->closed, 0);
    EXPECT_TRUE(m_window->wantsToCancelTermination());
    // "Close" closes it and ends the session once.
    answerNextQuestion("Close", &asked);
    m_window->close();
    EXPECT_FALSE(asked.isEmpty());
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(watch->closed, 1);
    EXPECT_FALSE(m_window->wantsToCancelTermination());
}

TEST_F(VLFXWindowPeerTest, ATransferErrorIsShownThenTheWindowClosesAsTheUsersCloseWould) {
    open();
    auto watch = kNew<WindowTestClosed>();
    m_controller->addClosedSelector(kSelector(watch.get(), &WindowTestClosed::onClosed).get());
    QString asked;
    answerNextQuestion("OK", &asked);
    m_windows->showErrorAndClose(KSTR("Failed to get the shares list."));
    EXPECT_EQ(asked.toStdString(), "File transfer error: Failed to get the shares list.");
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(watch->closed, 1) << "the session ends as when the user closes the window";
}

TEST_F(VLFXWindowPeerTest, FilesFromOutsideGoOnlyWhereTheRemotePaneTakesThem) {
    std::ofstream(m_root + "/local/a.txt") << "a";
    std::ofstream(m_root + "/local/b.txt") << "b";
    std::ofstream(m_root + "/remote/there.txt") << "t";
    ::mkdir((m_root + "/remote/sub").c_str(), 0755);
    open();
    VLFXTableView* remote = m_window->table(false);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(m_root + "/local/a.txt"))});
    auto dropFiles = [&] {
        const QPoint empty(10, remote->viewport()->height() - 5);
        QDragEnterEvent enter(empty, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(remote->viewport(), &enter);
        QDropEvent drop(empty, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(remote->viewport(), &drop);
    };
    // Among the shares there is no folder to take them: nothing is sent.
    ASSERT_TRUE(pumpUntil([&] { return m_controller->isRemoteIdle(); }));
    dropFiles();
    // Time for a wrong transfer to start: none may come.
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(m_window->tasksModel()->rowCount(), 0);
    // Inside a folder they go into it.
    doubleClick(false, 0);
    ASSERT_TRUE(waitForRow(false, "there.txt"));
    ASSERT_TRUE(pumpUntil([&] { return m_controller->isRemoteIdle() && remote->acceptDrops(); }));
    dropFiles();
    ASSERT_TRUE(waitForRow(false, "a.txt"));
    EXPECT_EQ(contents(m_root + "/remote/a.txt"), "a");

    // A folder marked under a drag is no longer marked once the pointer leaves the table.
    ASSERT_TRUE(pumpUntil([&] { return m_controller->isRemoteIdle(); }));
    const int sub = rowNamed(false, "sub");
    ASSERT_GE(sub, 0);
    const QPoint over = remote->visualRect(m_window->model(false)->index(sub, 1)).center();
    QSignalSpy reported(remote, &VLFXTableView::updateRequested);
    QDragEnterEvent enter(over, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(remote->viewport(), &enter);
    QDragMoveEvent move(over, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(remote->viewport(), &move);
    EXPECT_EQ(m_window->model(false)->dropTargetRow(), sub);
    ASSERT_FALSE(reported.isEmpty());
    EXPECT_EQ(reported.last().at(0).value<QModelIndex>().row(), sub) << "the table reports the index under the drag";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(remote, &leave);
    EXPECT_EQ(m_window->model(false)->dropTargetRow(), -1);
    EXPECT_FALSE(reported.last().at(0).value<QModelIndex>().isValid()) << "leaving reports an invalid index";

    // Only the remote table takes files from outside, and only while it is told to.
    EXPECT_TRUE(remote->acceptsUrlDrops());
    EXPECT_FALSE(m_window->table(true)->acceptsUrlDrops());
    remote->setAcceptsUrlDrops(false);
    {
        QDragEnterEvent refused(over, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(remote->viewport(), &refused);
        EXPECT_FALSE(refused.isAccepted()) << "URLs taken by a table that takes no URL drops";
    }
    remote->setAcceptsUrlDrops(true);
    {
        QDragEnterEvent taken(over, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(remote->viewport(), &taken);
        EXPECT_TRUE(taken.isAccepted());
        QDragLeaveEvent away;
        QApplication::sendEvent(remote->viewport(), &away);
    }

    // F2 with two rows selected edits the first one's name.
    m_controller->navigateLocal(KString::stringWithUTF8String((m_root + "/local").c_str()), true);
    ASSERT_TRUE(waitForRow(true, "b.txt"));
    select(true, "a.txt");
    VLFXTableView* local = m_window->table(true);
    local->selectionModel()->select(m_window->model(true)->index(rowNamed(true, "b.txt"), 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(itemReady("renameItem"));
    QTest::keyClick(local, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (editor = local->findChild<QLineEdit*>()) != nullptr; }));
    EXPECT_EQ(editor->text().toStdString(), "a.txt");
    QTest::keyClick(editor, Qt::Key_Escape);
}

TEST_F(VLFXWindowPeerTest, RowsDroppedOverARowGoOnlyWhileThePaneMaySendAndOverAFileIntoTheFolder) {
    std::ofstream(m_root + "/local/a.txt") << "a";
    std::ofstream(m_root + "/remote/there.txt") << "t";
    open();
    m_controller->navigateLocal(KString::stringWithUTF8String((m_root + "/local").c_str()), true);
    ASSERT_TRUE(waitForRow(true, "a.txt"));
    doubleClick(false, 0);
    ASSERT_TRUE(waitForRow(false, "there.txt"));
    VLFXTableView* remote = m_window->table(false);
    // Local row of a.txt dropped over the remote row of there.txt, or below the rows.
    auto dropOn = [&](bool overFile) {
        QMimeData mime;
        setVLFXDragData(&mime, m_controller->sessionIdentifier(), false, {rowNamed(true, "a.txt")});
        const QPoint point =
            overFile ? remote->visualRect(m_window->model(false)->index(rowNamed(false, "there.txt"), 1)).center()
                     : QPoint(10, remote->viewport()->height() - 5);
        QDragEnterEvent enter(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(remote->viewport(), &enter);
        QDropEvent drop(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(remote->viewport(), &drop);
        return enter.isAccepted() && drop.isAccepted();
    };
    // Nothing selected in the local pane: it may not send, and a drop over a row sends nothing.
    waitForIdlePanes();
    m_window->table(true)->selectionModel()->clearSelection();
    ASSERT_TRUE(pumpUntil([&] { return !m_controller->localSendEnabled() && remote->acceptDrops(); }));
    EXPECT_TRUE(dropOn(true));
    // Time for a wrong transfer to start: none may come.
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(m_window->tasksModel()->rowCount(), 0);
    EXPECT_FALSE(exists(m_root + "/remote/a.txt"));
    // Below the rows the drop goes into the remote folder at once.
    EXPECT_TRUE(dropOn(false));
    ASSERT_TRUE(pumpUntil([&] { return contents(m_root + "/remote/a.txt") == "a"; }, 10000));
    ASSERT_TRUE(waitForRow(false, "a.txt"));
    // While the pane may send, a drop over a file's row goes into the remote folder too.
    ::unlink((m_root + "/remote/a.txt").c_str());
    m_controller->remoteReload();
    ASSERT_TRUE(waitForRow(false, "a.txt", false));
    select(true, "a.txt");
    ASSERT_TRUE(pumpUntil([&] { return m_controller->localSendEnabled() && remote->acceptDrops(); }));
    EXPECT_TRUE(dropOn(true));
    EXPECT_TRUE(pumpUntil([&] { return contents(m_root + "/remote/a.txt") == "a"; }, 10000));
    EXPECT_EQ(contents(m_root + "/remote/there.txt"), "t");
}

TEST_F(VLFXWindowPeerTest, WhileAnActionAsksItsQuestionOtherActionsDoNothingAndTheControlsCatchUpAfter) {
    std::ofstream(m_root + "/local/a.txt") << "a";
    std::ofstream(m_root + "/remote/there.txt") << "t";
    open();
    m_controller->navigateLocal(KString::stringWithUTF8String((m_root + "/local").c_str()), true);
    ASSERT_TRUE(waitForRow(true, "a.txt"));
    doubleClick(false, 0);
    ASSERT_TRUE(waitForRow(false, "there.txt"));
    select(true, "a.txt");
    ASSERT_TRUE(itemReady("deleteItem")) << focusState();
    const int localLocations = m_window->pathSelector(true)->count();
    QComboBox* remoteSelector = m_window->pathSelector(false);
    ASSERT_EQ(remoteSelector->count(), 2) << "shares, share";
    // While the delete question is open: a click on the local Home button, and the remote pane
    // going back to its shares. Once the remote listing is in, the question is answered.
    QString question;
    bool acted = false;
    QTimer poll;
    QElapsedTimer shown;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (!acted) {
            acted = true;
            shown.start();
            question = box->windowTitle() + ": " + box->text();
            m_window->button(true, "home")->click();
            m_controller->remoteHome();
            return;
        }
        if (rowNamed(false, "there.txt") >= 0 && shown.elapsed() < 10000)
            return;
        for (QAbstractButton* b : box->buttons())
            if (b->text() == "Cancel")
                b->click();
    });
    poll.start(20);
    QTest::keyClick(m_window->table(true), Qt::Key_Delete);
    poll.stop();
    EXPECT_EQ(question.toStdString(), "Delete local file: Do you want to remove a.txt?");
    // The path selector of the remote pane shows where the listing went.
    EXPECT_TRUE(pumpUntil([&] { return remoteSelector->count() == 1; })) << remoteSelector->count();
    // Time for a wrong navigation to arrive: the local pane stays where it was.
    pumpUntil([] { return false; }, 300);
    waitForIdlePanes();
    EXPECT_GE(rowNamed(true, "a.txt"), 0) << "the click during the question went home";
    EXPECT_EQ(m_window->pathSelector(true)->count(), localLocations);
    EXPECT_TRUE(exists(m_root + "/local/a.txt"));
}

TEST_F(VLFXWindowPeerTest, OpenInExplorerShowsOverALocalRowAndRevealsOnlyOneSelectedRow) {
    std::ofstream(m_root + "/local/a.txt") << "a";
    std::ofstream(m_root + "/local/b.txt") << "b";
    open();
    VLPlatformHelperLinux::setOpenerPaths({m_root + "/bin/xdg-open"});
    struct Restore {
        ~Restore() { VLPlatformHelperLinux::setOpenerPaths({"/usr/bin/xdg-open", "/bin/xdg-open"}); }
    } restore;
    m_controller->navigateLocal(KString::stringWithUTF8String((m_root + "/local").c_str()), true);
    ASSERT_TRUE(waitForRow(true, "b.txt"));
    VLFXTableView* local = m_window->table(true);
    auto shownItem = [&]() -> QAction* {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible())
                if (auto* item = menu->findChild<QAction*>("revealItem"))
                    return item;
        return nullptr;
    };
    auto menuOver = [&](const QPoint& pos) {
        Q_EMIT local->customContextMenuRequested(pos);
        QAction* item = nullptr;
        pumpUntil([&] { return (item = shownItem()) != nullptr; }, 1000);
        return item;
    };
    // Over empty space no menu shows.
    EXPECT_EQ(menuOver(QPoint(10, local->viewport()->height() - 5)), nullptr);
    // Two rows selected: the item reveals nothing.
    const QPoint overA = local->visualRect(m_window->model(true)->index(rowNamed(true, "a.txt"), 1)).center();
    select(true, "a.txt");
    local->selectionModel()->select(m_window->model(true)->index(rowNamed(true, "b.txt"), 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QAction* item = menuOver(overA);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text().toStdString(), "Open in Explorer");
    item->trigger();
    qobject_cast<QMenu*>(item->parent())->close();
    // Time for a wrong open to run: none may come.
    pumpUntil([] { return false; }, 300);
    EXPECT_FALSE(exists(m_root + "/opened"));
    // One row: the desktop's file manager is asked to show the folder that holds it.
    select(true, "a.txt");
    item = menuOver(overA);
    ASSERT_NE(item, nullptr);
    item->trigger();
    qobject_cast<QMenu*>(item->parent())->close();
    // The opener's shell makes the file before its echo writes the line: wait for the line.
    EXPECT_TRUE(
        pumpUntil([&] { return contents(m_root + "/opened").find(m_root + "/local") != std::string::npos; }, 10000))
        << contents(m_root + "/opened");
}

// The selected rows go to the file manager in the order the selection lists them, the order in
// which the user picked them, not the listing's: of two folders opened together, the one picked
// first is entered, also when it stands below the other.
TEST_F(VLFXWindowPeerTest, SelectedRowsGoInTheOrderTheyWerePicked) {
    for (const char* folder : {"/local/first", "/local/second", "/local/first/in-first", "/local/second/in-second"})
        ASSERT_EQ(::mkdir((m_root + folder).c_str(), 0755), 0);
    open();
    m_controller->navigateLocal(KString::stringWithUTF8String((m_root + "/local").c_str()), true);
    ASSERT_TRUE(waitForRow(true, "second"));
    ASSERT_LT(rowNamed(true, "first"), rowNamed(true, "second")) << "the listing is sorted by name";
    VLFXTableView* local = m_window->table(true);
    select(true, "second");
    local->selectionModel()->select(m_window->model(true)->index(rowNamed(true, "first"), 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    pumpUntil([] { return false; }, 30);
    KSmartPtr<KArray> rows = m_window->selectedRows(true);
    ASSERT_EQ(rows->count(), 2u);
    EXPECT_EQ(kQueryClass<KNumber>(rows->objectPointerAtIndex(0))->longLongValue(), rowNamed(true, "second"));
    EXPECT_EQ(kQueryClass<KNumber>(rows->objectPointerAtIndex(1))->longLongValue(), rowNamed(true, "first"));
    // Return ("Open") with both selected goes into the folder picked first.
    QTest::keyClick(local, Qt::Key_Return);
    EXPECT_TRUE(waitForRow(true, "in-second")) << focusState();
    EXPECT_EQ(rowNamed(true, "in-first"), -1);
    EXPECT_TRUE(KString::stringsEqual(m_controller->localPath(),
                                      KString::stringWithUTF8String((m_root + "/local/second").c_str())));
}

namespace {

// A point of the icon's drawing at the given size that covers its pixel fully, or (-1, -1).
QPoint opaquePoint(const QIcon& icon, const QSize& size) {
    const QImage image = icon.pixmap(size, QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255)
                return QPoint(x, y);
    return QPoint(-1, -1);
}

bool near(const QColor& a, const QColor& b, int tolerance = 2) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string colourName(const QColor& colour) { return colour.name().toStdString(); }

}  // namespace

// An enabled tool button shows its picture as drawn, a disabled one the picture's disabled form,
// both in the middle of the button; the panes' headers show the computer's picture at its size.
TEST_F(VLFXWindowPeerTest, ToolButtonsShowTheirPicturesGreyedWhileDisabledAndTheHeadersTheComputer) {
    open();
    ASSERT_TRUE(pumpUntil([&] { return m_controller->isLocalIdle() && m_controller->isRemoteIdle(); }));
    pumpUntil([] { return false; }, 150);
    VLPushButtonWithCenteredIcon* enabled = m_window->button(false, "refresh");
    VLPushButtonWithCenteredIcon* disabled = m_window->button(true, "back");
    ASSERT_TRUE(enabled && disabled);
    ASSERT_TRUE(enabled->isEnabled());
    ASSERT_FALSE(disabled->isEnabled()) << "a new window has no way back";
    for (VLPushButtonWithCenteredIcon* button : {enabled, disabled}) {
        SCOPED_TRACE(button->objectName().toStdString());
        const QSize size = button->iconSize();
        EXPECT_EQ(size, QSize(17, 17));
        const QIcon icon = button->centeredIcon();
        const QPoint inside = opaquePoint(icon, size);
        ASSERT_GE(inside.x(), 0);
        const QImage shown = button->grab().toImage();
        const QPoint origin((button->width() - size.width()) / 2, (button->height() - size.height()) / 2);
        const QColor drawn = icon.pixmap(size, QIcon::Normal).toImage().pixelColor(inside);
        const QColor greyed = icon.pixmap(size, QIcon::Disabled).toImage().pixelColor(inside);
        ASSERT_FALSE(near(drawn, greyed, 20)) << "the disabled picture looks like the normal one";
        const QColor at = shown.pixelColor(origin + inside);
        EXPECT_TRUE(near(at, button->isEnabled() ? drawn : greyed))
            << colourName(at) << " where the picture has " << colourName(drawn) << " and its disabled form "
            << colourName(greyed);
    }

    for (bool isLocal : {true, false}) {
        auto* header = m_window->table(isLocal)->parentWidget()->findChild<QLabel*>("paneHeaderPicture");
        ASSERT_TRUE(header);
        const QImage computer =
            pixmapNamed(QStringLiteral("computer"), QStringLiteral(":/images/new_design/file_transfer/"), false)
                .toImage()
                .convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(computer.isNull());
        EXPECT_EQ(header->size(), computer.size() / computer.devicePixelRatio());
        const QImage shown = header->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(shown.size(), computer.size());
        int opaque = 0;
        int differing = 0;
        for (int y = 0; y < computer.height(); ++y)
            for (int x = 0; x < computer.width(); ++x)
                if (qAlpha(computer.pixel(x, y)) == 255) {
                    ++opaque;
                    differing += !near(shown.pixelColor(x, y), computer.pixelColor(x, y));
                }
        EXPECT_GT(opaque, computer.width() * computer.height() / 4);
        EXPECT_EQ(differing, 0) << "of " << opaque << " pixels of the picture";
    }
}

// The folder under a drag is drawn selected in the inactive colours and outlined as the drop's
// target; a file's row, which passes the drop to the pane's folder, is neither.
TEST_F(VLFXWindowPeerTest, AFolderUnderADragIsMarkedAndOutlinedAsTheDropsTarget) {
    std::ofstream(m_root + "/local/a.txt") << "a";
    std::ofstream(m_root + "/remote/there.txt") << "t";
    ::mkdir((m_root + "/remote/sub").c_str(), 0755);
    open();
    doubleClick(false, 0);
    ASSERT_TRUE(waitForRow(false, "there.txt"));
    VLFXTableView* remote = m_window->table(false);
    ASSERT_TRUE(pumpUntil([&] { return m_controller->isRemoteIdle() && remote->acceptDrops(); }));
    EXPECT_TRUE(remote->showDropIndicator());
    pumpUntil([] { return false; }, 150);
    remote->selectionModel()->clearSelection();
    const int sub = rowNamed(false, "sub");
    const int file = rowNamed(false, "there.txt");
    ASSERT_GE(sub, 0);
    ASSERT_GE(file, 0);
    VLFXModel* model = m_window->model(false);
    auto rowRect = [&](int row) {
        return remote->visualRect(model->index(row, 0)).united(remote->visualRect(model->index(row, 3)));
    };
    // Inside the name cell, right of the name; and on the row's top edge.
    auto cellPoint = [&](int row) {
        const QRect cell = remote->visualRect(model->index(row, 1));
        return QPoint(cell.right() - 4, cell.center().y());
    };
    auto edgePoint = [&](int row) {
        return QPoint(remote->visualRect(model->index(row, 1)).center().x(), rowRect(row).top());
    };
    auto shown = [&] {
        remote->viewport()->repaint();
        return remote->viewport()->grab().toImage();
    };
    // What the style draws as a drop indicator's line.
    QImage sample(20, 10, QImage::Format_ARGB32);
    sample.fill(Qt::white);
    {
        QPainter painter(&sample);
        QStyleOption option;
        option.initFrom(remote);
        option.rect = QRect(0, 0, 20, 10);
        remote->style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemDrop, &option, &painter, remote);
    }
    const QColor line = sample.pixelColor(10, 0);
    ASSERT_NE(line, QColor(Qt::white)) << "the style draws no drop indicator";
    const QColor mark = remote->palette().color(QPalette::Inactive, QPalette::Highlight);

    const QImage before = shown();
    ASSERT_FALSE(near(before.pixelColor(cellPoint(sub)), mark, 8));
    ASSERT_FALSE(near(before.pixelColor(edgePoint(sub)), line, 8));

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(m_root + "/local/a.txt"))});
    auto dragTo = [&](int row) {
        const QPoint over = remote->visualRect(model->index(row, 1)).center();
        QDragMoveEvent move(over, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(remote->viewport(), &move);
        return move.isAccepted();
    };
    {
        QDragEnterEvent enter(remote->visualRect(model->index(sub, 1)).center(), Qt::CopyAction, &files, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(remote->viewport(), &enter);
        ASSERT_TRUE(enter.isAccepted());
    }
    ASSERT_TRUE(dragTo(sub));
    EXPECT_EQ(remote->dropIndicatorRow(), sub);
    QImage during = shown();
    EXPECT_TRUE(near(during.pixelColor(cellPoint(sub)), mark, 8))
        << colourName(during.pixelColor(cellPoint(sub))) << " in the folder's row, not " << colourName(mark);
    EXPECT_TRUE(near(during.pixelColor(edgePoint(sub)), line, 8)) << colourName(during.pixelColor(edgePoint(sub)));
    EXPECT_EQ(during.pixelColor(cellPoint(file)), before.pixelColor(cellPoint(file)));

    // Over the file the drop goes to the pane's folder: no row is marked or outlined.
    ASSERT_TRUE(dragTo(file));
    EXPECT_EQ(remote->dropIndicatorRow(), -1);
    during = shown();
    EXPECT_EQ(during.pixelColor(cellPoint(file)), before.pixelColor(cellPoint(file)));
    EXPECT_EQ(during.pixelColor(edgePoint(file)), before.pixelColor(edgePoint(file)));
    EXPECT_EQ(during.pixelColor(cellPoint(sub)), before.pixelColor(cellPoint(sub)));
    EXPECT_EQ(during.pixelColor(edgePoint(sub)), before.pixelColor(edgePoint(sub)));

    // Back over the folder, then away: the table looks as before.
    ASSERT_TRUE(dragTo(sub));
    EXPECT_TRUE(near(shown().pixelColor(edgePoint(sub)), line, 8));
    QDragLeaveEvent leave;
    QApplication::sendEvent(remote->viewport(), &leave);
    EXPECT_EQ(remote->dropIndicatorRow(), -1);
    const QImage after = shown();
    EXPECT_EQ(after.pixelColor(cellPoint(sub)), before.pixelColor(cellPoint(sub)));
    EXPECT_EQ(after.pixelColor(edgePoint(sub)), before.pixelColor(edgePoint(sub)));
}

// A close releases the file manager: a listing that was on its way then reaches a window that
// shows it no more and asks nothing more of the file manager.
// The window controller's requests that change what the window shows travel as the framework's
// closures to the main thread, from whichever thread asks: each holds the window controller until
// it has run, and of two reloads of a pane asked for before the main thread runs, both select the
// rows of the later one.
namespace {
KMainThreadPerformHook gForwardPerform = nullptr;
KObject* gCaptureTarget = nullptr;
std::mutex gCapturedLock;
std::vector<KSmartPtr<KSelector>> gCaptured;
void captureWindowControllerCalls(KSelector* selector, bool immediate) {
    if (selector->target() != gCaptureTarget) {
        gForwardPerform(selector, immediate);
        return;
    }
    // Taken as the bridge takes a selector: with a reference on it and on its target.
    selector->retainTarget();
    std::lock_guard<std::mutex> lock(gCapturedLock);
    gCaptured.push_back(KSmartPtr<KSelector>(selector));
}
}  // namespace

TEST_F(VLFXWindowPeerTest, RequestsToTheWindowGoToTheMainThreadAsClosuresHoldingTheWindowController) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        std::ofstream(m_root + "/local/" + name) << name;
    open();
    m_controller->navigateLocal(KString::stringWithUTF8String((m_root + "/local").c_str()), true);
    ASSERT_TRUE(waitForRow(true, "c.txt"));
    waitForIdlePanes();
    const int first = rowNamed(true, "a.txt");
    const int last = rowNamed(true, "c.txt");
    ASSERT_GE(first, 0);
    ASSERT_GE(last, 0);
    VLFXModel* files = m_window->model(true);
    int reloads = 0;
    const QMetaObject::Connection counting =
        QObject::connect(files, &QAbstractItemModel::modelReset, files, [&] { ++reloads; });

    const KMainThreadPerformHook perform = mainThreadPerformHook();
    const KMainThreadDelayedHook delayed = mainThreadDelayedHook();
    gForwardPerform = perform;
    gCaptureTarget = m_windows.get();
    const int32_t heldBefore = m_windows->retainCount();
    setMainThreadHooks(captureWindowControllerCalls, delayed);
    std::thread asker([&] {
        m_windows->reloadLocalList(KIndexSet::indexSetWithIndex(uint64_t(first)));
        m_windows->reloadLocalList(KIndexSet::indexSetWithIndex(uint64_t(last)));
        m_windows->reloadEvents();
    });
    asker.join();
    setMainThreadHooks(perform, delayed);
    std::vector<KSmartPtr<KSelector>> captured;
    {
        std::lock_guard<std::mutex> lock(gCapturedLock);
        captured.swap(gCaptured);
    }
    gCaptureTarget = nullptr;

    ASSERT_EQ(captured.size(), 3u) << "requests posted through the framework's main-thread call";
    for (const KSmartPtr<KSelector>& selector : captured)
        EXPECT_STREQ(selector->className(), "KSelectorWithTarget");
    // Nothing reached the window yet; the queued closures keep the window controller.
    pumpUntil([] { return false; }, 100);
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(m_windows->retainCount(), heldBefore + 3);
    for (const KSmartPtr<KSelector>& selector : captured) {
        selector->perform();
        selector->releaseTarget();
    }
    QObject::disconnect(counting);
    // The reloads make the window ask for requests of its own, which hold it until they have run.
    EXPECT_TRUE(pumpUntil([&] { return m_windows->retainCount() == heldBefore; }))
        << "held " << m_windows->retainCount() << " times, " << heldBefore << " before";
    EXPECT_EQ(reloads, 2);
    const QModelIndexList selected = m_window->table(true)->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().row(), last);
}

TEST_F(VLFXWindowPeerTest, AClosedWindowLetsGoOfTheFileManagerAndIgnoresAListingOnItsWay) {
    std::ofstream(m_root + "/remote/there.txt") << "t";
    open();
    auto watch = kNew<WindowTestClosed>();
    m_controller->addClosedSelector(kSelector(watch.get(), &WindowTestClosed::onClosed).get());
    doubleClick(false, 0);
    ASSERT_TRUE(waitForRow(false, "there.txt"));
    ASSERT_TRUE(pumpUntil([&] { return m_controller->isRemoteIdle(); }));
    pumpUntil([] { return false; }, 150);
    const pid_t peer = peerProcess();
    ASSERT_GT(peer, 0);
    PeerHold hold{peer};
    ::kill(peer, SIGSTOP);
    pumpUntil([&] { return allThreadsStopped(peer); }, 5000);
    // The reload is answered only once the peer goes on, and then lists a new file.
    m_window->button(false, "refresh")->click();
    ASSERT_TRUE(pumpUntil([&] { return !m_controller->isRemoteIdle(); }, 5000));
    std::ofstream(m_root + "/remote/new.txt") << "n";
    const int rowsAtClose = m_window->model(false)->rowCount();
    ASSERT_TRUE(m_window->hasController());
    m_window->close();
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(watch->closed, 1);
    EXPECT_FALSE(m_window->hasController());

    hold.go();
    ASSERT_TRUE(pumpUntil([&] { return m_controller->isRemoteIdle() && remoteListingHas("new.txt"); }, 10000))
        << "the file manager never had the new listing";
    // Time for the closed window to take a wrong listing: it may not.
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(m_window->model(false)->rowCount(), rowsAtClose);
    EXPECT_EQ(rowNamed(false, "new.txt"), -1);
    // Its controls and items ask the file manager for nothing.
    m_window->button(false, "refresh")->click();
    m_window->findChild<QAction*>("reloadItem")->trigger();
    m_window->refreshControls();
    EXPECT_TRUE(m_controller->isRemoteIdle());
    // Closing it again, as the window controller does at the end, is quiet.
    m_windows->closeWindow();
    EXPECT_EQ(watch->closed, 1);
}

// The same for a transfer's progress: the closed window's task list is not refilled and its event
// log not lengthened while the transfer goes on to its end. (The list's rows read the tasks
// themselves, so their texts do follow the tasks.)
TEST_F(VLFXWindowPeerTest, AClosedWindowIgnoresTheProgressOfATransferThatGoesOn) {
    KSmartPtr<WindowTestClosed> watch;
    PeerHold hold{0, false};
    ASSERT_NO_FATAL_FAILURE(startAHeldTransfer(64, &watch, &hold));
    pumpUntil([] { return false; }, 150);

    const int eventsAtClose = m_window->eventsModel()->rowCount();
    ASSERT_EQ(static_cast<uint64_t>(eventsAtClose), m_controller->events()->count());
    QString asked;
    answerNextQuestion("Close", &asked);
    m_window->close();
    EXPECT_FALSE(asked.isEmpty());
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(watch->closed, 1);
    EXPECT_FALSE(m_window->hasController());
    EXPECT_FALSE(m_window->wantsToCancelTermination());

    QSignalSpy taskRefills(m_window->tasksModel(), &QAbstractItemModel::modelReset);
    hold.go();
    ASSERT_TRUE(pumpUntil([&] { return m_controller->canCloseQuietly(); }, 60000)) << "the transfer never ended";
    ASSERT_TRUE(pumpUntil([&] { return m_controller->events()->count() > uint64_t(eventsAtClose); }, 10000))
        << "the file manager logged nothing of the transfer's end";
    // Time for a wrong refill of the tasks: none may come.
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(taskRefills.count(), 0);
    EXPECT_EQ(m_window->eventsModel()->rowCount(), eventsAtClose);
    m_windows->closeWindow();
    EXPECT_EQ(watch->closed, 1);
}

namespace {

std::mutex gActionLogMutex;
std::vector<std::string> gActionLog;

void collectActions(int32_t, const char* module, const void*, const char* message) {
    if (!module || std::string(module) != "FXWindow" || std::string(message).rfind("action: ", 0) != 0)
        return;
    std::lock_guard<std::mutex> lock(gActionLogMutex);
    gActionLog.push_back(message + std::strlen("action: "));
}

// The actions logged since the last call, in order.
std::vector<std::string> takeActions() {
    std::lock_guard<std::mutex> lock(gActionLogMutex);
    std::vector<std::string> taken;
    taken.swap(gActionLog);
    return taken;
}

}  // namespace

TEST_F(VLFXWindowPeerTest, EveryNavigationOpenSendAndListButtonIsLoggedAsTheUsersAction) {
    std::ofstream(m_root + "/local/up.txt") << "logged";
    open();
    KLogSink previous = setLogSink(collectActions);
    struct Restore {
        KLogSink sink;
        ~Restore() { setLogSink(sink); }
    } restore{previous};
    takeActions();

    auto idle = [&] { return m_controller->isLocalIdle() && m_controller->isRemoteIdle(); };
    auto enabled = [&](bool isLocal, const char* name) {
        return pumpUntil([&] { return idle() && m_window->button(isLocal, name)->isEnabled(); }, 10000);
    };
    // Into the remote share by double click; there reloaded, up to the shares and back in with
    // the buttons; the local pane from the test's folder home.
    select(false, 0);
    doubleClick(false, 0);
    ASSERT_TRUE(enabled(false, "up"));
    m_window->button(false, "refresh")->click();
    ASSERT_TRUE(enabled(false, "up"));
    m_window->button(false, "up")->click();
    ASSERT_TRUE(pumpUntil([&] { return idle() && !m_window->button(false, "up")->isEnabled(); }, 10000));
    ASSERT_TRUE(enabled(false, "back"));
    m_window->button(false, "back")->click();
    ASSERT_TRUE(enabled(false, "up"));
    KSmartPtr<KString> local = KString::stringWithUTF8String((m_root + "/local").c_str());
    m_controller->navigateLocal(local.get(), true);
    ASSERT_TRUE(waitForRow(true, "up.txt"));
    ASSERT_TRUE(enabled(true, "home"));
    m_window->button(true, "home")->click();
    ASSERT_TRUE(waitForRow(true, "up.txt", false));
    m_controller->navigateLocal(local.get(), true);
    ASSERT_TRUE(waitForRow(true, "up.txt"));
    EXPECT_EQ(takeActions(),
              (std::vector<std::string>{"remote tableView doubleClick at row [0].", "remote open.", "remote reload.",
                                        "remote dir up.", "remote back.", "local home."}));

    // The menu's steps act on the focused table and are logged for it.
    select(true, "up.txt");
    ASSERT_TRUE(pumpUntil([&] { return m_window->findChild<QAction*>("reloadItem")->isEnabled(); }));
    m_window->findChild<QAction*>("reloadItem")->trigger();
    ASSERT_TRUE(pumpUntil(idle, 10000));
    EXPECT_EQ(takeActions(), std::vector<std::string>{"local reload."});

    // Sending a selected row into the remote share.
    select(true, "up.txt");
    ASSERT_TRUE(pumpUntil([&] { return m_window->button(true, "send")->isEnabled(); }));
    m_window->button(true, "send")->click();
    ASSERT_TRUE(waitForRow(false, "up.txt"));
    EXPECT_EQ(takeActions(), std::vector<std::string>{"local send."});

    auto* clearFinished = m_window->findChild<QPushButton*>("clearFinishedButton");
    ASSERT_TRUE(pumpUntil([&] { return clearFinished->isEnabled(); }));
    clearFinished->click();
    for (QPushButton* button : m_window->findChildren<QPushButton*>())
        if (button->text() == "Copy to clipboard")
            button->click();
    EXPECT_EQ(takeActions(), (std::vector<std::string>{"clear finished ops.", "copy events log."}));
}

// A remote folder that went away after it was listed: double-clicking it leaves the pane where it
// was and the task list shows the listing that failed, with the folder and the error.
TEST_F(VLFXWindowPeerTest, AFolderThatCannotBeListedShowsItsErrorInTheTaskList) {
    ::mkdir((m_root + "/remote/vanishing").c_str(), 0755);
    std::ofstream(m_root + "/remote/stays.txt") << "s";
    open();
    doubleClick(false, 0);
    ASSERT_TRUE(waitForRow(false, "vanishing"));
    ASSERT_TRUE(pumpUntil([&] { return m_controller->isRemoteIdle(); }));
    EXPECT_EQ(m_window->tasksModel()->rowCount(), 0) << "a listing that succeeds is not listed";

    ASSERT_EQ(::rmdir((m_root + "/remote/vanishing").c_str()), 0);
    doubleClick(false, rowNamed(false, "vanishing"));
    VLFXTasksModel* tasks = m_window->tasksModel();
    ASSERT_TRUE(pumpUntil([&] { return tasks->rowCount() == 1; }, 10000));
    EXPECT_EQ(tasks->data(tasks->index(0, 1), Qt::DisplayRole).toString(), QString("Browse (vanishing)"));
    const QString progress = tasks->data(tasks->index(0, 2), Qt::DisplayRole).toString();
    EXPECT_TRUE(progress.startsWith("/vanishing: error: ")) << progress.toStdString();
    EXPECT_TRUE(m_controller->isRemoteIdle());
    EXPECT_EQ(m_controller->remotePath()->UTF8String(), std::string("/")) << "the pane stays where it was";
    EXPECT_GE(rowNamed(false, "stays.txt"), 0);
}

// The main window lists the window through its framework object, known by the file manager's class
// name: the entry shows the window's title and brings it back from the task bar.
TEST_F(VLFXWindowPeerTest, TheWindowMenuFindsTheWindowByItsFrameworkObject) {
    open();
    VLFXWindowObject* object = m_window->windowObject();
    ASSERT_NE(nullptr, object);
    EXPECT_STREQ("VLFXWindow_name", object->className());
    EXPECT_EQ(m_window->windowTitle(), object->windowTitle());
    m_window->showMinimized();
    ASSERT_TRUE(pumpUntil([&] { return m_window->isMinimized(); }));
    object->bringToFront();
    EXPECT_TRUE(pumpUntil([&] { return !m_window->isMinimized() && m_window->isVisible(); }));
}

// The clipboard download's progress window on the test display: its lines at the unit and speed
// bounds, an empty download and a rate below a byte a second, the close box and Cancel; and the
// save panel that asks for the download's destination.
#include "file_manager/UIProgress.h"

#include "../UITestEnvironment.h"

#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <unistd.h>

TEST(UIProgressTest, LinesFollowTheTotalsAndTheMeasuredSpeed) {
    struct Case {
        double total;
        double received;
        int64_t speed;
        const char* line;
        int bar;
    };
    const Case cases[] = {
        {1048576, 524288, 0, "512.00 KB of 1024.00 KB - ~ hours remaining", 50},
        {1048577, 1048577, 8000, "1.00 MB of 1.00 MB - 1.00 KB/s 0 seconds remaining", 100},
        {3.0 * 1073741824, 1073741824, 8 * 1048576, "1.00 GB of 3.00 GB - 1048.58 KB/s 34 minutes remaining", 33},
        {500, 100, 4, "100.00 B of 500.00 B - ~ hours remaining", 20},
        {0, 0, 800, "0.00 B of 0.00 B - 0.10 KB/s 0 seconds remaining", 0},
    };
    for (const auto& c : cases) {
        auto progress = kNew<UIProgress>(3, c.total);
        progress->setSpeed(c.speed);
        progress->setReceivedBytes(c.received);
        EXPECT_EQ(progress->speedText().toStdString(), c.line);
        EXPECT_EQ(progress->progressValue(), c.bar) << c.line;
    }
}

TEST(UIProgressTest, TheCloseBoxAsksToCancelAndCancelDisablesItsButton) {
    auto progress = kNew<UIProgress>(2, 2048);
    progress->createWindow();
    QMainWindow* window = progress->window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return window->isVisible(); }));
    EXPECT_EQ(window->windowTitle(), "Clipboard Download");
    EXPECT_EQ(window->size(), QSize(503, 98));
    auto* file = window->findChild<QLabel*>("fileProgressText");
    auto* button = window->findChild<QPushButton*>("cancelButton");
    ASSERT_TRUE(file && button && window->findChild<QProgressBar*>("progressBar"));
    EXPECT_EQ(file->text(), "(0/0) - none");
    progress->setCurrentFile(KSTR("/Photos/a.jpg"), 1);
    EXPECT_EQ(file->text(), "(1/2) - a.jpg");

    // The close box keeps the window and asks to cancel; the button stays enabled.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(progress->takeCancelRequest());
    EXPECT_FALSE(progress->takeCancelRequest()) << "taking the request clears it";

    button->click();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(progress->takeCancelRequest());
    progress->reopenWindow();
    EXPECT_TRUE(button->isEnabled());

    QPointer<QMainWindow> watched = window;
    progress->destroyWindow();
    EXPECT_TRUE(watched.isNull()) << "the window goes though it refuses the close box";
    EXPECT_EQ(progress->window(), nullptr);
    progress->setReceivedBytes(10);  // no window: nothing to update
}

// The download's destination comes from the framework's save panel: the contract's title, the
// suggested name handed over as the dialog's directory argument, and the path the user accepts;
// a cancelled dialog gives none.
TEST(UIProgressTest, TheDestinationIsAskedWithTheSavePanel) {
    char folder[] = "/tmp/velmora-destination-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const QString chosen = QString::fromUtf8(folder) + "/report.pdf";
    auto ui = kNew<VLFileDownloadUIQt>();
    for (bool accept : {true, false}) {
        std::string title = "(no dialog)";
        QStringList offered;
        ModalDialogAnswer<QFileDialog> answer([&](QFileDialog* dialog) {
            title = dialog->windowTitle().toStdString();
            offered = dialog->selectedFiles();
            if (accept) {
                dialog->selectFile(chosen);
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            } else {
                QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
            }
        });
        KSmartPtr<KString> path = ui->chooseDestination(KSTR("Select file save destination"), KSTR("report.pdf"));
        answer.stop();
        EXPECT_EQ(title, "Select file save destination");
        ASSERT_EQ(offered.size(), 1);
        EXPECT_TRUE(offered.front().endsWith("/report.pdf")) << offered.front().toStdString();
        if (accept) {
            ASSERT_TRUE(path);
            EXPECT_EQ(QString::fromUtf8(path->UTF8String()), chosen);
        } else {
            EXPECT_FALSE(path);
        }
    }
    ::rmdir(folder);
}

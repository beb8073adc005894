// The viewer's toolbar over a VUNE session with the tests' own VUNE server (tests/peers/vune-peer.py),
// driven with xdotool as a user does: in a window too narrow for all its buttons, the chevron at
// its end opens a menu of the buttons that do not fit, whose items do what the buttons do
// (Screenshot opens the save dialog), and the menu follows the window's width.
#include "UITestEnvironment.h"
#include "VUNEViewerFixture.h"
#include "ViewerTestSupport.h"

#include "../support/TestSkips.h"

#include "VLQtViewerFrame.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

const int kSessionWait = 60000;

std::string xdotool(const std::string& arguments) {
    return "DISPLAY='" + testDisplay() + "' timeout 10 xdotool " + arguments;
}

class VLQtViewerToolbar : public VUNEViewerFixture {
protected:
    void open() {
        if (std::system("command -v xdotool >/dev/null") != 0) {
            SKIP_OR_FAIL_IN_CI() << "xdotool is needed by the test";
        }
        m_options.videoSize = "160x100";
        ASSERT_NO_FATAL_FAILURE(openViewer("toolbar", 1, kSessionWait));
    }
    VLQtViewerFrame* frame() const { return m_viewer->frames().front(); }

    // The window made that wide, as the window manager does for the user (again while the viewer
    // is still fitting its new window to the session).
    void setWidth(int width) {
        const std::string resize = xdotool("windowsize --sync " + std::to_string(frame()->winId()) + " " +
                                           std::to_string(width) + " " + std::to_string(frame()->height()));
        const bool wide = pumpUntil(
            [&] {
                if (frame()->width() != width)
                    std::system(resize.c_str());
                return pumpUntil([&] { return frame()->width() == width; }, 500) &&
                       !pumpUntil([&] { return frame()->width() != width; }, 500);
            },
            15000);
        ASSERT_TRUE(wide) << frame()->width();
        settle();
    }

    // A click of the test display's pointer at a point of a widget.
    static void click(QWidget* widget, QPoint at) {
        const QPoint global = widget->mapToGlobal(at);
        EXPECT_EQ(std::system(xdotool("mousemove --sync " + std::to_string(global.x()) + " " +
                                      std::to_string(global.y()) + " click 1")
                                  .c_str()),
                  0);
    }

    // Clicks the chevron; the menu it opened, or null.
    QMenu* openOverflowMenu() {
        QToolButton* chevron = frame()->overflowButton();
        if (!chevron || !pumpUntil([&] { return chevron->isVisible(); }, 5000))
            return nullptr;
        click(chevron, chevron->rect().center());
        QMenu* menu = frame()->overflowMenu();
        if (!pumpUntil([&] { return menu->isVisible() && QApplication::activePopupWidget() == menu; }, 5000))
            return nullptr;
        return menu;
    }

    static void closeMenu(QMenu* menu) {
        menu->hide();
        pumpUntil([&] { return !menu->isVisible(); }, 5000);
    }

    // The toolbar's menu button of a title ("Scale", "Keyboard").
    QToolButton* menuButton(const QString& title) const {
        for (QToolButton* button : frame()->toolbar()->findChildren<QToolButton*>())
            if (button->text() == title && button->menu())
                return button;
        return nullptr;
    }
};

TEST_F(VLQtViewerToolbar, TheChevronOffersTheButtonsThatDoNotFitAndTheyDoWhatTheButtonsDo) {
    ASSERT_NO_FATAL_FAILURE(open());
    if (IsSkipped())
        return;
    ASSERT_NO_FATAL_FAILURE(setWidth(800));
    QAction* screenshot = frame()->actionForKey("screenshot");
    ASSERT_TRUE(screenshot);
    QWidget* screenshotButton = frame()->toolbar()->widgetForAction(screenshot);
    ASSERT_TRUE(screenshotButton);
    EXPECT_FALSE(screenshotButton->isVisible()) << "Screenshot fits at 800 px: the test no longer shows an overflow";

    QMenu* menu = openOverflowMenu();
    ASSERT_TRUE(menu) << "the chevron opened no menu";
    EXPECT_TRUE(menu->actions().contains(screenshot));
    EXPECT_FALSE(menu->actions().contains(frame()->actionForKey("zoomFit"))) << "Fit is on the toolbar";

    // The user picks Screenshot in the menu: the save dialog opens, as from its button.
    std::string dialogTitle = "(no dialog)";
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        dialogTitle = dialog->windowTitle().toStdString();
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
    poll.start(50);
    click(menu, menu->actionGeometry(screenshot).center());
    EXPECT_TRUE(pumpUntil([&] { return dialogTitle != "(no dialog)"; }, 15000));
    poll.stop();
    EXPECT_EQ(dialogTitle, "Save screenshot");
    EXPECT_FALSE(menu->isVisible());
}

// What the menu offers is what the toolbar cannot show at the window's present width, its menu
// buttons as their menus; a window wide enough for every button shows no chevron.
TEST_F(VLQtViewerToolbar, TheOverflowFollowsTheWindowsWidth) {
    ASSERT_NO_FATAL_FAILURE(open());
    if (IsSkipped())
        return;
    QAction* screenshot = frame()->actionForKey("screenshot");
    QAction* observe = frame()->actionForKey("observeMode");
    QToolButton* keyboard = menuButton(QStringLiteral("Keyboard"));
    ASSERT_TRUE(screenshot && observe && keyboard);
    QAction* keyboardMenu = keyboard->menu()->menuAction();

    struct Row {
        int width;
        bool screenshot, observe, keyboard;
    };
    // Narrower, wider, narrower again.
    const Row rows[] = {{800, true, false, false}, {480, true, true, true}, {800, true, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        ASSERT_NO_FATAL_FAILURE(setWidth(row.width));
        QMenu* menu = openOverflowMenu();
        ASSERT_TRUE(menu);
        const QList<QAction*> offered = menu->actions();
        EXPECT_EQ(offered.contains(screenshot), row.screenshot);
        EXPECT_EQ(offered.contains(observe), row.observe);
        EXPECT_EQ(offered.contains(keyboardMenu), row.keyboard);
        // Whatever the menu offers is off the toolbar; the spacer and the notice are never items.
        for (QAction* action : offered) {
            if (action->isSeparator())
                continue;
            EXPECT_FALSE(action->text().isEmpty());
            EXPECT_TRUE(action == keyboardMenu || action->menu() || !frame()->toolbar()->widgetForAction(action) ||
                        frame()->toolbar()->widgetForAction(action)->isHidden())
                << action->text().toStdString();
        }
        EXPECT_FALSE(offered.isEmpty() || offered.front()->isSeparator() || offered.back()->isSeparator());
        closeMenu(menu);
    }

    // Wide enough for every button: no chevron, Screenshot on the toolbar.
    const int wide = frame()->toolbar()->sizeHint().width() + 40;
    if (wide > 1000) {
        GTEST_SKIP() << "the toolbar (" << wide << " px) is wider than the test screen";
    }
    ASSERT_NO_FATAL_FAILURE(setWidth(wide));
    EXPECT_TRUE(pumpUntil([&] { return !frame()->overflowButton()->isVisible(); }, 5000));
    EXPECT_TRUE(frame()->toolbar()->widgetForAction(screenshot)->isVisible());
}

}  // namespace

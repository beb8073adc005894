// The viewer's toolbar over a VUNE session with the tests' own VUNE server (tests/peers/vune-peer.py),
// driven with xdotool as a user does: in a window too narrow for all its buttons, the chevron at
// its end opens a menu of the buttons that do not fit, whose items do what the buttons do
// (Screenshot opens the save dialog), and the menu follows the window's width; the same in the
// program itself, started on the server's address. Over the picture,
// the toolbar's ticked zoom slider: dragged to a tick, the picture takes that zoom, and its knob
// follows the zoom chosen elsewhere.
#include "ProgramRun.h"
#include "UITestEnvironment.h"
#include "VUNEViewerFixture.h"
#include "ViewerTestSupport.h"

#include "../support/TestSkips.h"

#include "VLGLRenderer.h"
#include "VLGLToolbar.h"
#include "VLQtViewerFrame.h"
#include "VLQtViewerScaleBar.h"
#include "controls/KGLTickedSlider.h"
#include "core/KArray.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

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
    ModalDialogAnswer<QFileDialog> answer([&](QFileDialog* dialog) {
        dialogTitle = dialog->windowTitle().toStdString();
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
    click(menu, menu->actionGeometry(screenshot).center());
    EXPECT_TRUE(pumpUntil([&] { return dialogTitle != "(no dialog)"; }, 15000));
    answer.stop();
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

// The ticks and the zooms: 100 % to 200 % in steps of 25 %, the fitted zoom at the first tick,
// zooms between ticks at the closest one, zooms beyond the ends at the ends.
TEST(VLQtViewerScaleBarTicks, EachZoomHasItsTick) {
    const struct {
        double scale;
        int tick;
    } rows[] = {{0, 0}, {1.0, 0}, {1.25, 1}, {1.5, 2}, {1.75, 3}, {2.0, 4}, {1.3, 1}, {1.4, 2}, {0.5, 0}, {4.0, 4}};
    for (const auto& row : rows)
        EXPECT_EQ(VLQtViewerScaleBar::tickForScale(row.scale), row.tick) << row.scale;
}

K_CLASS_STATICS(RemoteButtons);

// Counts the buttons the renderer sends to the remote computer.
class RemoteButtons : public KInherits<KObject, RemoteButtons_statics::typeNameVal> {
public:
    void button(int64_t, int64_t, int32_t, bool, bool) { ++buttons; }
    int buttons = 0;
};

class VLQtViewerScaleSlider : public VLQtViewerToolbar {
protected:
    void open() {
        if (std::system("command -v xdotool >/dev/null") != 0) {
            SKIP_OR_FAIL_IN_CI() << "xdotool is needed by the test";
        }
        m_options.videoSize = "400x300";
        ASSERT_NO_FATAL_FAILURE(openViewer("zoom slider", 1, kSessionWait));
        ASSERT_TRUE(pumpUntil([&] { return slider() && slider()->frameNonatomic().width > 0; }, 20000))
            << "no zoom slider over the picture";
        // The toolbar laid out at the top of the session area, once that has its size.
        ASSERT_TRUE(pumpUntil(
            [&] {
                const KRect bar = renderer()->toolbar()->frameNonatomic();
                return frame()->contentSize() == QSize(400, 300) &&
                       bar.y + bar.height == frame()->session()->height() && bar.x > 0 &&
                       bar.x + bar.width < frame()->session()->width();
            },
            20000));
    }
    VLGLRenderer* renderer() const { return frame()->session()->renderer(); }
    KGLTickedSlider* slider() const {
        VLGLToolbar* toolbar = renderer()->toolbar();
        KSmartPtr<KArray> children = toolbar ? toolbar->subObjects() : nullptr;
        for (uint64_t i = 0; children && i < children->count(); ++i)
            if (KGLTickedSlider* found = kQueryClass<KGLTickedSlider>(children->objectPointerAtIndex(i)))
                return found;
        return nullptr;
    }
    // Where the knob's centre stands at a tick, in the session window's pixels (top-left origin).
    QPoint tickPoint(int tick) const {
        KGLTickedSlider* ticked = slider();
        const KRect bar = renderer()->toolbar()->frameNonatomic();
        const KRect own = ticked->frameNonatomic();
        const double knob = ticked->knobSize().width;
        const double step = double(tick) / (VLQtViewerScaleBar::kTickCount - 1);
        const double x = bar.x + own.x + 0.5 * knob + step * (own.width - knob);
        // The knob stands on the slider's bottom edge (y grows upwards in the scene).
        const double yUp = bar.y + own.y + 0.5 * ticked->knobSize().height;
        const double height = frame()->session()->height();
        return QPoint(int(std::lround(x)), int(std::lround(height - yUp)));
    }
    // Presses the knob where it stands and lets it go over another tick.
    void drag(int from, int to) {
        const std::string window = std::to_string(frame()->session()->winId());
        const QPoint start = tickPoint(from), end = tickPoint(to);
        // The pointer at the picture's top edge brings the toolbar.
        std::string moves = "mousemove --window " + window + " " + std::to_string(start.x()) +
                            " 1 sleep 0.3 mousemove --window " + window + " " + std::to_string(start.x()) + " " +
                            std::to_string(start.y()) + " sleep 0.2 mousedown 1";
        for (int step = 1; step <= 4; ++step) {
            const int x = start.x() + (end.x() - start.x()) * step / 4;
            moves +=
                " sleep 0.05 mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(end.y());
        }
        moves += " sleep 0.05 mouseup 1";
        EXPECT_EQ(runPumping(xdotool(moves)), "");
    }
};

TEST_F(VLQtViewerScaleSlider, TheSliderDraggedToATickZoomsThePictureAndFollowsTheZoom) {
    ASSERT_NO_FATAL_FAILURE(open());
    if (IsSkipped())
        return;
    KGLTickedSlider* ticked = slider();
    EXPECT_EQ(ticked->tickCount(), VLQtViewerScaleBar::kTickCount);
    EXPECT_TRUE(ticked->snapsWhileDragging);
    ASSERT_EQ(m_viewer->zoomScale(), 1.0);
    EXPECT_EQ(ticked->selectedTick(), 0);
    // Until the pointer reaches the top edge the picture is whole.
    EXPECT_FALSE(m_viewer->scaleBar()->isShown(renderer()));
    EXPECT_FALSE(renderer()->toolbar()->isVisible());

    // The user drags the knob from 100 % to the middle tick: the picture is shown at 150 %, the
    // window's session area grown with it, and the Scale menu's 150 % is the chosen one. The
    // presses on the slider are the toolbar's: none reaches the remote computer.
    KSmartPtr<RemoteButtons> remote = kNew<RemoteButtons>();
    renderer()->pointerButtonHandlers.push_back(kSelector(remote.get(), &RemoteButtons::button));
    ASSERT_NO_FATAL_FAILURE(drag(0, 2));
    EXPECT_TRUE(pumpUntil([&] { return m_viewer->zoomScale() == 1.5; }, 5000)) << m_viewer->zoomScale();
    EXPECT_TRUE(pumpUntil([&] { return std::fabs(renderer()->zoomScale() - 1.5f) < 0.01f; }, 5000))
        << renderer()->zoomScale();
    EXPECT_EQ(ticked->selectedTick(), 2);
    EXPECT_TRUE(pumpUntil([&] { return frame()->contentSize() == QSize(600, 450); }, 5000))
        << frame()->contentSize().width() << "x" << frame()->contentSize().height();
    EXPECT_TRUE(pumpUntil([&] { return frame()->actionForKey("scaleSet:150")->isChecked(); }, 5000));
    EXPECT_EQ(remote->buttons, 0);

    // Left alone, the toolbar goes: a click where it stood is the remote computer's again.
    EXPECT_TRUE(pumpUntil([&] { return !m_viewer->scaleBar()->isShown(renderer()); }, 10000));
    const QPoint where = tickPoint(1);
    EXPECT_EQ(runPumping(xdotool("mousemove --window " + std::to_string(frame()->session()->winId()) + " " +
                                 std::to_string(where.x()) + " " + std::to_string(where.y()) + " click 1")),
              "");
    EXPECT_TRUE(pumpUntil([&] { return remote->buttons == 2; }, 5000)) << remote->buttons;
    EXPECT_EQ(ticked->selectedTick(), 2);
    auto& handlers = renderer()->pointerButtonHandlers;
    handlers.erase(std::remove_if(handlers.begin(), handlers.end(),
                                  [&](const KSmartPtr<VLGLRenderer::ButtonHandler>& handler) {
                                      return handler->targetIsEqual(remote.get());
                                  }),
                   handlers.end());

    // Zooms chosen elsewhere move the knob to their ticks.
    const struct {
        const char* key;
        int tick;
    } rows[] = {{"scaleSet:200", 4}, {"scaleSet:125", 1}, {"zoomFit", 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        frame()->actionForKey(row.key)->trigger();
        EXPECT_TRUE(pumpUntil([&] { return ticked->selectedTick() == row.tick; }, 5000)) << ticked->selectedTick();
    }
}

// The visible windows of the test display of a process; those named `name` when it is given.
std::vector<unsigned long> windowsOf(pid_t pid, const std::string& name = "") {
    std::vector<unsigned long> windows;
    std::istringstream found(
        shellOutput(xdotool("search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null")));
    for (unsigned long window = 0; found >> window;)
        if (name.empty() || shellOutput(xdotool("getwindowname " + std::to_string(window))) == name + "\n")
            windows.push_back(window);
    return windows;
}

// Width and height of a window.
std::pair<int, int> windowSize(unsigned long window) {
    int width = 0, height = 0;
    const std::string shape = shellOutput(xdotool("getwindowgeometry --shell " + std::to_string(window)));
    std::istringstream lines(shape);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("WIDTH=", 0) == 0)
            width = std::atoi(line.c_str() + 6);
        if (line.rfind("HEIGHT=", 0) == 0)
            height = std::atoi(line.c_str() + 7);
    }
    return {width, height};
}

// The user's way in the program: a viewer window 800 px wide (a desktop of that width at 100 %), a
// click on the chevron at the toolbar's right end, Screenshot (the toolbar's last button) at the foot of the menu: the
// save dialog opens.
TEST(VLQtViewerToolbarProgram, TheChevronsMenuTakesAScreenshotInANarrowWindow) {
    if (std::system("command -v xdotool >/dev/null") != 0) {
        SKIP_OR_FAIL_IN_CI() << "xdotool is needed by the test";
    }
    VUNEPeer peer;
    VUNEPeer::Options options;
    options.videoSize = "800x200";
    if (!peer.start(options)) {
        SKIP_OR_FAIL_IN_CI() << peer.failure();
    }
    ProgramRun program;
    // The peer's test password, not a secret of anyone's.
    ASSERT_TRUE(program.start("vune://127.0.0.1:" + std::to_string(peer.port()) + "?username=" + options.user +
                              "&password=" + options.password));
    // The viewer's window, once it shows the server's desktop at 100 %: as wide as the desktop.
    unsigned long viewer = 0;
    ASSERT_TRUE(pumpUntil(
        [&] {
            for (unsigned long window : windowsOf(program.pid, "127.0.0.1"))
                if (windowSize(window).first == 800)
                    viewer = window;
            return viewer != 0;
        },
        60000))
        << peer.logText() << readWhole(program.folder + "/program.log");
    // Its toolbar laid out for that width.
    pumpUntil([] { return false; }, 500);
    const std::vector<unsigned long> before = windowsOf(program.pid);
    // The chevron: the toolbar's last few pixels, at the height of its buttons.
    ASSERT_EQ(std::system(xdotool("mousemove --window " + std::to_string(viewer) + " 792 16 click 1").c_str()), 0);
    unsigned long menu = 0;
    pumpUntil([] { return false; }, 700);
    std::system(("DISPLAY='" + testDisplay() + "' import -window root /tmp/velmora-program-shot.png").c_str());
    ASSERT_TRUE(pumpUntil(
        [&] {
            for (unsigned long window : windowsOf(program.pid))
                if (std::find(before.begin(), before.end(), window) == before.end())
                    menu = window;
            return menu != 0;
        },
        10000))
        << "the chevron opened no menu\n"
        << readWhole(program.folder + "/program.log");
    const std::pair<int, int> size = windowSize(menu);
    ASSERT_GT(size.second, 12);
    ASSERT_EQ(std::system(xdotool("mousemove --window " + std::to_string(menu) + " " + std::to_string(size.first / 2) +
                                  " " + std::to_string(size.second - 10) + " click 1")
                              .c_str()),
              0);
    std::vector<unsigned long> dialogs;
    EXPECT_TRUE(pumpUntil([&] { return !(dialogs = windowsOf(program.pid, "Save screenshot")).empty(); }, 15000))
        << readWhole(program.folder + "/program.log");
}

}  // namespace

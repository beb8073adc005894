// The session window over a VUNE session with the tests' own VUNE server (tests/peers/vune-peer.py),
// handed the pointer events Qt gives it: every mouse button reaches the scene by its number, a
// double click with the primary button reaches the scene as a double tap of one finger (other
// buttons do not), and the pointer leaving the window takes the hover off whatever the scene
// showed under it.
#include "UITestEnvironment.h"
#include "VUNEViewerFixture.h"
#include "ViewerTestSupport.h"

#include "VLGLRenderer.h"
#include "VLGLScrollRenderer.h"
#include "VLQtViewerFrame.h"
#include "scene/KGLRenderManager.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const int kSessionWait = 60000;

K_CLASS_STATICS(DoubleTapRecorder);

class DoubleTapRecorder : public KInherits<KObject, DoubleTapRecorder_statics::typeNameVal> {
public:
    void tapped(int64_t x, int64_t y) { taps.push_back(std::to_string(x) + "," + std::to_string(y)); }
    std::vector<std::string> taps;
};

K_CLASS_STATICS(ButtonRecorder);

class ButtonRecorder : public KInherits<KObject, ButtonRecorder_statics::typeNameVal> {
public:
    void button(int64_t, int64_t, int32_t number, bool pressed, bool) {
        buttons.push_back(std::to_string(number) + (pressed ? " down" : " up"));
    }
    std::vector<std::string> buttons;
};

class VLQtViewerPointer : public VUNEViewerFixture {
protected:
    void SetUp() override {
        m_options.videoSize = "320x200";
        ASSERT_NO_FATAL_FAILURE(openViewer("pointer", 1, kSessionWait));
        if (IsSkipped())
            return;
        ASSERT_TRUE(pumpUntil([&] { return renderer()->desktopRect().width == 320; }, kSessionWait));
    }

    VLQtViewerWindow* session() const { return m_viewer->frames().front()->session(); }
    VLGLRenderer* renderer() const { return session()->renderer(); }

    void click(Qt::MouseButton button, QPointF at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, session()->mapToGlobal(at.toPoint()), button, button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(session(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, session()->mapToGlobal(at.toPoint()), button, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(session(), &release);
    }

    void doubleClick(Qt::MouseButton button, QPointF at) {
        QMouseEvent event(QEvent::MouseButtonDblClick, at, session()->mapToGlobal(at.toPoint()), button, button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(session(), &event);
    }
};

TEST_F(VLQtViewerPointer, ADoubleClickIsADoubleTapOfTheScene) {
    if (IsSkipped())
        return;
    KSmartPtr<DoubleTapRecorder> recorder = kNew<DoubleTapRecorder>();
    renderer()->doubleTapHandlers.push_back(kSelector(recorder.get(), &DoubleTapRecorder::tapped));
    // The middle of the window, over the remote desktop.
    const QPointF at(session()->width() / 2.0, session()->height() / 2.0);
    const KIntPoint remote = renderer()->viewPointToRemote(KPoint{at.x(), at.y()});
    doubleClick(Qt::RightButton, at);
    EXPECT_TRUE(recorder->taps.empty()) << "only the primary button's double click is a tap";
    doubleClick(Qt::LeftButton, at);
    EXPECT_EQ(recorder->taps, std::vector<std::string>({std::to_string(remote.x) + "," + std::to_string(remote.y)}));
}

// The scene numbers the buttons 1 left, 2 middle, 3 right, 4 back and 5 forward; a mouse's
// further buttons count as the middle one.
TEST_F(VLQtViewerPointer, EveryMouseButtonReachesTheSceneByItsNumber) {
    if (IsSkipped())
        return;
    KSmartPtr<ButtonRecorder> recorder = kNew<ButtonRecorder>();
    renderer()->pointerButtonHandlers.push_back(kSelector(recorder.get(), &ButtonRecorder::button));
    const QPointF at(session()->width() / 2.0, session()->height() / 2.0);
    const struct {
        Qt::MouseButton button;
        int32_t number;
    } rows[] = {{Qt::RightButton, 3},   {Qt::MiddleButton, 2}, {Qt::BackButton, 4},
                {Qt::ForwardButton, 5}, {Qt::ExtraButton3, 2}, {Qt::TaskButton, 2}};
    std::vector<std::string> expected;
    for (const auto& row : rows) {
        click(row.button, at);
        expected.push_back(std::to_string(row.number) + " down");
        expected.push_back(std::to_string(row.number) + " up");
    }
    EXPECT_EQ(recorder->buttons, expected);
}

TEST_F(VLQtViewerPointer, LeavingTheWindowEndsTheHover) {
    if (IsSkipped())
        return;
    KGLRenderManager* manager = renderer()->renderManager();
    manager->setHoveredObject(renderer()->scrollRenderer());
    ASSERT_EQ(manager->hoveredObject(), renderer()->scrollRenderer());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(session(), &leave);
    EXPECT_EQ(manager->hoveredObject(), nullptr);
}

}  // namespace

// The window-server information against the tests' own X server: Qt's display, frame extents
// of a real window, and key events without a symbol.
#include "keyboard/VLWindowServerInfo.h"

#include "AppTestEnvironment.h"
#include "core/KString.h"

#include <gtest/gtest.h>

// After Qt: Xlib's macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

class WindowServerInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_display = XOpenDisplay(testDisplay().c_str());
        ASSERT_NE(m_display, nullptr);
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 50, 50, 0, 0, 0);
    }
    void TearDown() override {
        if (m_display) {
            XDestroyWindow(m_display, m_window);
            XCloseDisplay(m_display);
        }
    }
    void setExtents(const std::vector<long>& values) {
        const Atom extents = XInternAtom(m_display, "_NET_FRAME_EXTENTS", False);
        XChangeProperty(m_display, m_window, extents, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(values.data()), int(values.size()));
        XSync(m_display, False);
    }

    Display* m_display = nullptr;
    Window m_window = 0;
};

TEST_F(WindowServerInfoTest, TheSharedInfoUsesQtsDisplay) {
    KSmartPtr<VLWindowServerInfo> info = VLWindowServerInfo::sharedInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->screenNumber(), 0);
    EXPECT_NE(info->display(), nullptr);
    EXPECT_EQ(info.get(), VLWindowServerInfo::sharedInfo().get());
}

TEST_F(WindowServerInfoTest, FrameExtentsAreReadOnlyWhenComplete) {
    KSmartPtr<VLWindowServerInfo> info = kNew<VLWindowServerInfo>(m_display);
    const VLFrameMargins& margins = info->frameMargins();
    EXPECT_EQ(std::vector<int>({margins.left, margins.top, margins.right, margins.bottom}),
              std::vector<int>({1, 50, 1, 1}));
    info->updateFrameExtents(m_window);  // no property yet
    EXPECT_EQ(margins.top, 50);
    setExtents({9, 9, 9});
    info->updateFrameExtents(m_window);
    EXPECT_EQ(std::vector<int>({margins.left, margins.top, margins.right, margins.bottom}),
              std::vector<int>({1, 50, 1, 1}));
    setExtents({2, 3, 30, 4});  // left, right, top, bottom
    info->updateFrameExtents(m_window);
    EXPECT_EQ(std::vector<int>({margins.left, margins.top, margins.right, margins.bottom}),
              std::vector<int>({2, 30, 3, 4}));
    KSmartPtr<VLWindowServerInfo> none = kNew<VLWindowServerInfo>(nullptr);
    EXPECT_EQ(none->screenNumber(), -1);
    none->updateFrameExtents(m_window);
    EXPECT_EQ(none->frameMargins().top, 50);
}

TEST_F(WindowServerInfoTest, KeyEventsGiveTheirTextOrNull) {
    KSmartPtr<VLWindowServerInfo> info = kNew<VLWindowServerInfo>(m_display);
    XEvent event = {};
    event.xkey.type = KeyPress;
    event.xkey.display = m_display;
    event.xkey.window = m_window;
    event.xkey.keycode = XKeysymToKeycode(m_display, XK_a);
    KSmartPtr<KString> text = info->stringForKeyEvent(&event);
    ASSERT_TRUE(text);
    EXPECT_STREQ(text->UTF8String(), "a");
    event.xkey.keycode = XKeysymToKeycode(m_display, XK_Shift_L);  // a symbol without text
    EXPECT_FALSE(info->stringForKeyEvent(&event));
    event.xkey.keycode = 255;  // no symbol at all on the server's map
    EXPECT_FALSE(info->stringForKeyEvent(&event));
    EXPECT_FALSE(info->stringForKeyEvent(nullptr));
}

}  // namespace

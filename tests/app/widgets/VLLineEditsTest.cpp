// The search field's clear button and the form field's error sign, driven with Qt Test on the
// tests' X server and checked on the screen's pixels.
#include "widgets/VLLineEditWithClearButton.h"
#include "widgets/VLLineEditWithErrorSign.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// True when some pixel of the rectangle is far from white.
bool drawsIn(const QImage& picture, const QRect& rect) {
    // bottom() and right() of a QRect are the last row and column inside it, hence <= in both
    // loops.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor color = picture.pixelColor(x, y);
            // One dark channel is enough: pure red (255, 0, 0) counts as drawn, while a pale grey
            // (210, 210, 210) still passes for background.
            if (color.red() < 200 || color.green() < 200 || color.blue() < 200)
                return true;
        }
    return false;
}

// True when some pixel of the rectangle is clearly red.
bool redIn(const QImage& picture, const QRect& rect) {
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor color = picture.pixelColor(x, y);
            // All three conditions must hold, so white fails on green and blue, black fails on
            // red, and a pale pink such as (255, 180, 180) is not taken for the sign.
            if (color.red() > 150 && color.green() < 100 && color.blue() < 100)
                return true;
        }
    return false;
}

// Gives each test a fresh, visible field of 200 by 28 pixels with fixed margins, from which the
// expected rectangles follow.
class ClearButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_edit.reset(new VLLineEditWithClearButton());
        m_edit->setStyleSheet(QStringLiteral("background: white;"));
        m_edit->resize(200, 28);
        m_edit->setIconMargins(6, 6);
        m_edit->setTextSpacing(4, 4);
        m_edit->show();
        // Pointer moves need a window that is on the screen. When this assertion fails, Google
        // Test skips the test's body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_edit.get()));
    }
    void TearDown() override { m_edit.reset(); }

    // The pointer moves through the X server, so the widget sees the move a little later: wait
    // (5 s at most) until its hover and cursor state say the pointer is where it was sent.
    void moveTo(QPoint point) {
        QTest::mouseMove(m_edit.get(), point);
        const bool onButton = m_edit->clearButtonRect().contains(point);
        // The arrow is expected over the clear button only while there is text, but over the
        // search icon in either case. Hovering is tracked apart from it: over the button of an
        // empty field the wait is for hovered without an arrow.
        const bool arrow = (onButton && !m_edit->text().isEmpty()) || m_edit->searchIconRect().contains(point);
        // Running out of tries is no failure here; the loop just ends, and the caller's own
        // expectations report the wrong state.
        for (int i = 0; i < 500 && (m_edit->isClearButtonHovered() != onButton || m_edit->isArrowCursorSet() != arrow);
             ++i)
            QTest::qWait(10);
    }

    std::unique_ptr<VLLineEditWithClearButton> m_edit;
};

TEST_F(ClearButtonTest, TheButtonIsThereOnlyWithTextAndClearsOnAClick) {
    const QRect clear = m_edit->clearButtonRect();
    EXPECT_EQ(clear.size(), QSize(12, 12));
    // right() is the last column inside, 192, so the 12 pixel button covers columns 181 to 192.
    // Both icons are centred vertically: (28 - 12) / 2 = 8.
    EXPECT_EQ(clear.right(), 200 - 2 - 6);
    EXPECT_EQ(m_edit->searchIconRect(), QRect(6, 8, 12, 12));
    EXPECT_FALSE(drawsIn(m_edit->grab().toImage(), clear));
    EXPECT_TRUE(drawsIn(m_edit->grab().toImage(), m_edit->searchIconRect()));
    // An empty field: a click there does nothing.
    moveTo(clear.center());
    QTest::mouseClick(m_edit.get(), Qt::LeftButton, Qt::NoModifier, clear.center());
    EXPECT_EQ(m_edit->text(), QString());

    m_edit->setText(QStringLiteral("query"));
    EXPECT_TRUE(drawsIn(m_edit->grab().toImage(), clear));
    moveTo(clear.center());
    EXPECT_TRUE(m_edit->isClearButtonHovered());
    EXPECT_TRUE(m_edit->isArrowCursorSet());
    QTest::mousePress(m_edit.get(), Qt::LeftButton, Qt::NoModifier, clear.center());
    EXPECT_TRUE(m_edit->isClearButtonPressed());
    // Clearing takes a press and a release that are both on the button; the case below releases at
    // (60, 14), outside both icons, and keeps the text.
    QTest::mouseRelease(m_edit.get(), Qt::LeftButton, Qt::NoModifier, clear.center());
    EXPECT_EQ(m_edit->text(), QString());

    // Pressed on the button, released elsewhere: the text stays.
    m_edit->setText(QStringLiteral("query"));
    moveTo(clear.center());
    QTest::mousePress(m_edit.get(), Qt::LeftButton, Qt::NoModifier, clear.center());
    moveTo(QPoint(60, 14));
    QTest::mouseRelease(m_edit.get(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 14));
    EXPECT_EQ(m_edit->text(), QStringLiteral("query"));
    EXPECT_FALSE(m_edit->isArrowCursorSet());
}

TEST_F(ClearButtonTest, LeavingRestoresTheCursor) {
    m_edit->setText(QStringLiteral("query"));
    moveTo(m_edit->clearButtonRect().center());
    ASSERT_TRUE(m_edit->isArrowCursorSet());
    QEvent leave(QEvent::Leave);
    // The leave event is sent by hand while the pointer stays where it is, so the cursor must be
    // restored by the event alone.
    QApplication::sendEvent(m_edit.get(), &leave);
    EXPECT_FALSE(m_edit->isArrowCursorSet());
    // An override cursor applies to the whole application, so one left behind would show over
    // other widgets too. A null pointer means that none is left on the stack.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    moveTo(m_edit->searchIconRect().center());
    EXPECT_TRUE(m_edit->isArrowCursorSet());
    QApplication::sendEvent(m_edit.get(), &leave);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ClearButtonTest, EscapeClearsAndFocusSelectsAll) {
    m_edit->setText(QStringLiteral("query"));
    // Escape with a modifier is not the clearing key, so the text must survive it.
    QTest::keyClick(m_edit.get(), Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(m_edit->text(), QStringLiteral("query"));
    QTest::keyClick(m_edit.get(), Qt::Key_Escape);
    EXPECT_EQ(m_edit->text(), QString());
    m_edit->setText(QStringLiteral("select me"));
    // Starting without a selection makes sure that the one found below comes from the focus event.
    m_edit->deselect();
    QFocusEvent focus(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(m_edit.get(), &focus);
    // One turn of the event loop, so that the check also holds for a selection made by a posted
    // call.
    QApplication::processEvents();
    EXPECT_EQ(m_edit->selectedText(), QStringLiteral("select me"));
}

TEST(ErrorSign, FrameIconAndPlaceholderCut) {
    VLLineEditWithErrorSign edit;
    edit.setStyleSheet(QStringLiteral("QLineEdit { background: white; border: none; }"));
    edit.resize(160, 28);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    const QString placeholder = QStringLiteral("Host name or address of the computer");
    edit.setPlaceholderFullText(placeholder);
    // The text as cut for the full width; hiding the sign must bring back exactly this one.
    const QString hiddenCut = edit.placeholderText();
    // The sign is centred vertically, (28 - 16) / 2 = 6, and starts at column 141, which is the
    // rectangle used for the pixel checks.
    EXPECT_EQ(edit.errorIconPosition(), QPoint(160 - 16 - 3, 6));

    const QRect icon(QPoint(141, 6), QSize(16, 16));
    EXPECT_FALSE(redIn(edit.grab().toImage(), icon));
    edit.showErrorSign();
    const QImage after = edit.grab().toImage();
    EXPECT_TRUE(redIn(after, icon));
    // The leftmost column at half height, which belongs to the frame and lies far from the icon.
    const QColor frame = after.pixelColor(0, 14);
    EXPECT_GT(frame.red(), frame.green() + 40) << "no red frame";
    const QString shownCut = edit.placeholderText();
    EXPECT_TRUE(shownCut.endsWith(QStringLiteral("...")));
    // How much fits depends on the font. If the whole placeholder fitted before, the cut one must
    // be shorter; if it was cut already, the new one may be up to two characters longer.
    EXPECT_LT(shownCut.size(), hiddenCut.size() + (hiddenCut == placeholder ? 0 : 3));
    // The text has to end before the sign, within 160 - 16 - 5 = 139 pixels.
    EXPECT_LE(edit.fontMetrics().horizontalAdvance(shownCut), 160 - 16 - 5);
    edit.hideErrorSign();
    EXPECT_EQ(edit.placeholderText(), hiddenCut);
    EXPECT_FALSE(redIn(edit.grab().toImage(), icon));
    EXPECT_FALSE(redIn(edit.grab().toImage(), QRect(0, 0, 1, 28)));
}

}  // namespace

// The connection's init dialog on the test display, under openbox: an error of any length shows
// whole, every wrapped line of its text inside the label's visible part, the label above the
// buttons and inside the dialog's window as the window manager maps it; a text taller than the
// screen scrolls, and the dialog with its buttons stays on the screen.
#include "UITestEnvironment.h"

#include "dispatcher/VLQtInitDialogController.h"

#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpacerItem>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The rectangle of `widget` that is visible inside `window`, in the window's coordinates.
QRect visibleIn(const QWidget* widget, const QWidget* window) {
    // Starts as the whole widget and is only ever narrowed. Each rectangle is mapped to the
    // window's coordinates first, since a widget's own geometry is relative to its parent and
    // could not be intersected across levels.
    QRect visible(widget->mapTo(window, QPoint(0, 0)), widget->size());
    // Clips by each ancestor below the window; the window itself is applied in the return. A
    // 300-pixel-high label in a 200-pixel-high scroll viewport comes back at most 200 high, so
    // comparing the result's size with the widget's own reveals the cut. With no overlap at all
    // the result is an empty rectangle.
    for (const QWidget* parent = widget->parentWidget(); parent && parent != window; parent = parent->parentWidget())
        visible &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
    return visible & window->rect();
}

}  // namespace

TEST(VLQtInitDialogControllerLayout, AnErrorShowsEveryLineOfItsText) {
    // Forty words, "connection0 " to "connection39 ": 10 of 12 characters and 30 of 13, 510 in
    // all. The spaces give word wrapping places to break, so the text needs many lines without
    // holding a newline.
    const std::string longWords = [] {
        std::string text;
        for (int i = 0; i < 40; ++i)
            text += "connection" + std::to_string(i) + " ";
        return text;
    }();
    struct Row {
        const char* name;
        QString text;
    };
    const Row rows[] = {
        {"one short line", QStringLiteral("Connection refused.")},
        {"the negotiation failure of an RDP server",
         QStringLiteral("The connection failed (-3302): The server does not allow TLS security; standard RDP security "
                        "is needed.")},
        {"three lines",
         QStringLiteral("The server closed the connection while the session was being set up. Check that the "
                        "server allows remote connections, that its address is right and that no firewall stands "
                        "between you and it.")},
        {"many lines", QString::fromStdString(longWords)},
    };
    for (const Row& row : rows) {
        // Each text runs with both button sets, eight dialogs in all, each with a controller of
        // its own so that no layout carries over from the previous error.
        for (const bool reconnect : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (reconnect ? ", with Reconnect" : ", without Reconnect"));
            auto dialog = std::make_unique<VLQtInitDialogController>(nullptr, nullptr);
            // As the dispatcher shows a failed connection: the progress first, then the error.
            dialog->showProgress(QStringLiteral("Connecting..."));
            dialog->showError(row.text, reconnect);
            QDialog* window = dialog->dialog();
            // windowHandle() is null until the native window exists, so it is tested before
            // isExposed() is called on it. Geometry read before exposure could still change when
            // the window is mapped.
            ASSERT_TRUE(pumpUntil(
                [&] { return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed(); }));
            // Whatever the window manager does with the window once it is mapped.
            pumpUntil([] { return false; }, 300);
            QLabel* label = window->findChild<QLabel*>(QStringLiteral("initDialogErrorText"));
            ASSERT_NE(label, nullptr);
            ASSERT_TRUE(label->isVisible());
            // The contents rectangle leaves out the label's frame and margins, so its width is the
            // one the text wraps at.
            const QRect contents = label->contentsRect();
            // Lays the text out again, independently of the label, at the same width. The height
            // of 100000 is just ample room: the returned rectangle has the height the wrapped
            // lines really take.
            const QRect needed =
                label->fontMetrics().boundingRect(QRect(0, 0, contents.width(), 100000), Qt::TextWordWrap, row.text);
            EXPECT_LE(needed.height(), contents.height())
                << "the text needs " << needed.height() << " pixels at " << contents.width() << ", the label has "
                << contents.height();
            // Having enough height is not sufficient: a label can be tall enough and still be cut
            // by a parent or by the window's edge, which the comparison of sizes below catches.
            const QRect visible = visibleIn(label, window);
            EXPECT_EQ(visible.size(), label->size()) << "the label is cut by its window";
            for (QPushButton* button : window->findChildren<QPushButton*>()) {
                if (!button->isVisible())
                    continue;
                // In the window's coordinates, like `visible`, so that the two can be intersected.
                const QRect place(button->mapTo(window, QPoint(0, 0)), button->size());
                EXPECT_FALSE(place.intersects(visible)) << "a button covers the text";
                EXPECT_TRUE(window->rect().contains(place)) << "a button lies outside the window";
            }
            dialog->closeDialog();
            dialog.reset();
            // The condition never holds, so this simply runs the event loop for 50 ms and ignores
            // the false result; events left from the closed window are handled before the next
            // dialog opens.
            pumpUntil([] { return false; }, 50);
        }
    }
}

TEST(VLQtInitDialogControllerLayout, ADialogTallerThanTheScreenScrollsAndKeepsItsButtonsOnTheScreen) {
    // Even at 10 pixels a line, 400 lines come to 4000 pixels. The newlines fix the minimum number
    // of lines, whatever width the dialog takes.
    QString text;
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("Line %1 of a text taller than any screen.\n").arg(i);
    auto dialog = std::make_unique<VLQtInitDialogController>(nullptr, nullptr);
    dialog->showProgress(QStringLiteral("Connecting..."));
    dialog->showError(text, true);
    QDialog* window = dialog->dialog();
    ASSERT_TRUE(pumpUntil(
        [&] { return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed(); }));
    QScreen* screen = window->screen();
    ASSERT_NE(screen, nullptr);
    // The screen's area without panels, in global coordinates, as frameGeometry() is. The wait
    // below also requires frameGeometry() to differ from geometry(): the two are equal until a
    // frame is known, and an unframed dialog could fit where the framed one does not. It therefore
    // needs a window manager that draws frames.
    const QRect free = screen->availableGeometry();
    // As the window manager frames and places it.
    EXPECT_TRUE(pumpUntil(
        [&] { return window->frameGeometry() != window->geometry() && free.contains(window->frameGeometry()); }, 5000))
        << "the dialog's frame " << window->frameGeometry().y() << "+" << window->frameGeometry().height()
        << " leaves the screen's " << free.y() << "+" << free.height();
    QLabel* label = window->findChild<QLabel*>(QStringLiteral("initDialogErrorText"));
    ASSERT_NE(label, nullptr);
    EXPECT_NE(window->findChild<QScrollArea*>(QStringLiteral("initDialogContentScroll")), nullptr)
        << "the text does not scroll";
    // Counted so that the loop cannot pass by finding no visible button to check.
    int buttons = 0;
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (!button->isVisible())
            continue;
        ++buttons;
        // Global coordinates here, unlike the first test, because the button is compared with the
        // screen and not with the window.
        const QRect place(button->mapToGlobal(QPoint(0, 0)), button->size());
        EXPECT_TRUE(free.contains(place)) << button->text().toStdString() << " lies off the screen";
    }
    EXPECT_EQ(buttons, 2) << "Reconnect and Close";
    dialog->closeDialog();
    dialog.reset();
    pumpUntil([] { return false; }, 50);
}

TEST(VLQtInitDialogControllerLayout, AShortErrorStandsCentredAndALongerOneReadsFromTheLeftBetweenMargins) {
    const struct {
        const char* name;
        QString text;
        // True only for a text that stays on a single line. Either a newline or wrapping at the
        // dialog's width makes it false: "Connection refused.\nTry again." is narrow but still
        // expected on the left.
        bool centred;
    } rows[] = {
        {"one short line", QStringLiteral("Connection refused."), true},
        {"two short lines", QStringLiteral("Connection refused.\nTry again."), false},
        {"wider than the dialog",
         QStringLiteral("The server closed the connection while the session was being set up. Check that the "
                        "server allows remote connections."),
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto dialog = std::make_unique<VLQtInitDialogController>(nullptr, nullptr);
        dialog->showProgress(QStringLiteral("Connecting..."));
        dialog->showError(row.text, false);
        QLabel* label = dialog->dialog()->findChild<QLabel*>(QStringLiteral("initDialogErrorText"));
        ASSERT_NE(label, nullptr);
        // The mask drops the vertical flags, which alignment() returns in the same value.
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, row.centred ? Qt::AlignHCenter : Qt::AlignLeft);
        QWidget* block = dialog->dialog()->findChild<QWidget*>(QStringLiteral("initDialogErrorBlock"));
        ASSERT_NE(block, nullptr);
        // Counts the 20-pixel-wide spacers that form the margins: two for left-aligned text, none
        // for centred. spacerItem() is null for layout items that are not spacers, so the label
        // itself is passed over.
        int spacers = 0;
        for (int i = 0; i < block->layout()->count(); ++i)
            if (QSpacerItem* spacer = block->layout()->itemAt(i)->spacerItem())
                spacers += spacer->sizeHint() == QSize(20, 1) ? 1 : 0;
        EXPECT_EQ(spacers, row.centred ? 0 : 2);
        // Without Reconnect, Close is the default button.
        QPushButton* close = nullptr;
        // isHidden() reflects the button's own state, whereas isVisible() would also be false
        // while the dialog is not yet shown, and this test does not wait for that. If several
        // buttons were left unhidden the last one found would be taken.
        for (QPushButton* button : dialog->dialog()->findChildren<QPushButton*>())
            if (!button->isHidden())
                close = button;
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->text(), QStringLiteral("Close"));
        EXPECT_TRUE(close->isDefault());
        dialog->closeDialog();
        dialog.reset();
        pumpUntil([] { return false; }, 50);
    }
    // The authentication error: centred unless it has several lines.
    auto dialog = std::make_unique<VLQtInitDialogController>(nullptr, nullptr);
    // Shown without any progress before it, and then replaced by a second error on the same
    // controller, so the alignment has to follow the new text and not stay as the first call set
    // it.
    dialog->showAuthError(-1, QStringLiteral("Wrong password."));
    QLabel* label = dialog->dialog()->findChild<QLabel*>(QStringLiteral("initDialogErrorText"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    dialog->showAuthError(-1, QStringLiteral("Wrong password.\nThe account is locked."));
    // Looked up again instead of reusing the earlier pointer, so the check does not depend on the
    // dialog keeping the same label between two errors.
    label = dialog->dialog()->findChild<QLabel*>(QStringLiteral("initDialogErrorText"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    dialog->closeDialog();
}

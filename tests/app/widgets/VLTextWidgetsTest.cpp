// The widgets that fit text into their room, on the tests' X server: cutting never splits a
// character, labels re-cut on resize, the elided label reports its state, the separator draws
// its line where it should.
#include "widgets/VLCheckBoxWithTextCutting.h"
#include "widgets/VLElidedLabel.h"
#include "widgets/VLLabelSeparator.h"
#include "widgets/VLLabelWithTextCutting.h"
#include "widgets/VLTextCutting.h"
#include "widgets/VLTextEditWithClickableURL.h"
#include "widgets/VLTextEditWithPlaceholder.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

const QString kDots = QStringLiteral("...");

// Texts whose characters are more than one UTF-16 unit: surrogate pairs, combining marks,
// an emoji sequence joined by zero-width joiners, and Hangul jamo.
const QStringList& hardTexts() {
    static const QStringList texts = {
        QString::fromUtf8("😀😃😄😁😆😅🤣😂🙂🙃"),
        QString::fromUtf8("e\xCC\x81"
                          "e\xCC\x81"
                          "e\xCC\x81"
                          "a\xCC\x8A\xCC\x81"
                          "o\xCC\x88"
                          "u\xCC\x88"
                          "n\xCC\x83"),
        QString::fromUtf8("👨‍👩‍👧‍👦 family 👩🏽‍💻 coder"),
        QString::fromUtf8("\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB\xE1\x84\x80\xE1\x85\xB3\xE1\x86\xAF plain ascii"),
    };
    return texts;
}

bool endsAtClusterBoundary(const QString& whole, int length) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, whole);
    finder.setPosition(length);
    return finder.isAtBoundary();
}

TEST(TextCutting, WholeWhenItFitsAndNeverWiderThanTheRoom) {
    const QFontMetrics metrics(QApplication::font());
    const QString text = QStringLiteral("A text that needs some room");
    const int full = metrics.horizontalAdvance(text);
    EXPECT_EQ(cutText(text, metrics, full), text);
    EXPECT_EQ(cutText(text, metrics, full + 50), text);
    const QString cut = cutText(text, metrics, full - 1);
    EXPECT_TRUE(cut.endsWith(kDots));
    EXPECT_LE(metrics.horizontalAdvance(cut), full - 1);
    EXPECT_EQ(cutText(text, metrics, 0), kDots);
}

TEST(TextCutting, NeverSplitsASurrogatePairOrACombiningSequence) {
    const QFontMetrics metrics(QApplication::font());
    for (const QString& text : hardTexts()) {
        const int full = metrics.horizontalAdvance(text);
        for (int width = 0; width <= full; ++width) {
            const QString cut = cutText(text, metrics, width);
            if (cut == text)
                continue;
            ASSERT_TRUE(cut.endsWith(kDots));
            const QString kept = cut.left(cut.size() - kDots.size());
            ASSERT_TRUE(text.startsWith(kept));
            EXPECT_TRUE(endsAtClusterBoundary(text, kept.size()))
                << "split at unit " << kept.size() << " of " << text.toStdString();
            if (!kept.isEmpty()) {
                EXPECT_LE(metrics.horizontalAdvance(cut), width);
            }
        }
    }
}

TEST(TextCuttingWidgets, LabelsAndCheckBoxesCutToTheirWidth) {
    QWidget parent;
    parent.resize(400, 50);
    VLLabelWithTextCutting label(QStringLiteral("A label with a long text that does not fit"), &parent);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    label.resize(60, 20);
    EXPECT_TRUE(label.text().endsWith(kDots));
    EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), 60);
    EXPECT_EQ(label.fullText(), QStringLiteral("A label with a long text that does not fit"));
    label.setUseParentWidth(true);
    EXPECT_EQ(label.text(), label.fullText());  // the parent has room for it
    parent.resize(50, 50);
    EXPECT_EQ(label.text(), label.fullText());  // only its own resize or text cuts again
    label.resize(61, 20);
    EXPECT_TRUE(label.text().endsWith(kDots));

    VLCheckBoxWithTextCutting box;
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.resize(70, 20);
    box.setFullText(QStringLiteral("Remember this password for later"));
    EXPECT_TRUE(box.text().endsWith(kDots));
    box.resize(1000, 20);
    EXPECT_EQ(box.text(), box.fullText());
}

TEST(ElidedLabel, ReportsItsStateOnceWhenItChanges) {
    VLElidedLabel fits(QStringLiteral("Short"));
    fits.resize(300, 100);
    fits.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fits));
    fits.repaint();
    EXPECT_FALSE(fits.isElided());

    VLElidedLabel label(QStringLiteral("This text is far too long to fit into the label that is given to it here, "
                                       "so its last line is elided"));
    QSignalSpy changes(&label, &VLElidedLabel::elisionChanged);
    label.resize(120, label.fontMetrics().lineSpacing() * 2 + 2);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    label.repaint();
    label.repaint();
    EXPECT_TRUE(label.isElided());
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toBool(), true);
    label.setText(QStringLiteral("ok"));
    label.repaint();
    EXPECT_FALSE(label.isElided());
    EXPECT_EQ(changes.count(), 2);
}

TEST(LabelSeparator, DrawsItsLineAcrossTheMiddle) {
    VLLabelSeparator separator;
    separator.resize(40, 9);
    separator.setColor(Qt::red);
    EXPECT_DOUBLE_EQ(separator.lineY(), 4.5);
    separator.setStyleSheet(QStringLiteral("background: white;"));
    const QImage picture = separator.grab().toImage();
    const QColor onLine = picture.pixelColor(20, 4), offLine = picture.pixelColor(20, 0);
    EXPECT_GT(onLine.red(), onLine.green() + 40) << "no red line at y 4";
    EXPECT_EQ(offLine, QColor(Qt::white));
}

TEST(TextEditWithPlaceholder, ShowsTheGreyPlaceholderOnlyWhileEmptyAndUnfocused) {
    QWidget window;
    VLTextEditWithPlaceholder edit(&window);
    QLineEdit other(&window);
    other.move(0, 200);
    window.resize(300, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    other.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edit.toPlainText(), QString());
    edit.setPlaceholderText(QStringLiteral("Notes"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Notes"));
    EXPECT_TRUE(edit.showsPlaceholder());
    edit.setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(edit.hasFocus());
    EXPECT_EQ(edit.toPlainText(), QString());
    other.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Notes"));
    // Text put in from outside replaces the placeholder and is drawn in the normal colour.
    edit.setPlainText(QStringLiteral("real text"));
    EXPECT_FALSE(edit.showsPlaceholder());
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("real text"));
    EXPECT_NE(edit.textColor(), QColor(Qt::gray));
    QTextCursor first(edit.document());
    first.movePosition(QTextCursor::NextCharacter);
    EXPECT_NE(first.charFormat().foreground().color(), QColor(Qt::gray));
    edit.clear();
    QTextCursor placeholder(edit.document());
    placeholder.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Notes"));
    EXPECT_EQ(placeholder.charFormat().foreground().color(), QColor(Qt::gray));
}

TEST(TextEditWithClickableURL, OnlyALeftClickInPlaceOnALinkReports) {
    VLTextEditWithClickableURL edit(QStringLiteral("<a href=\"https://example.invalid/\">link text link text</a>"));
    edit.setReadOnly(true);
    edit.resize(300, 100);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    QSignalSpy clicks(&edit, &VLTextEditWithClickableURL::urlClicked);
    const QPoint onLink = edit.cursorRect(edit.textCursor()).center() + QPoint(15, 0);
    ASSERT_FALSE(edit.anchorAt(onLink).isEmpty());
    QTest::mouseClick(edit.viewport(), Qt::LeftButton, Qt::NoModifier, onLink);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toString(), QStringLiteral("https://example.invalid/"));
    QTest::mousePress(edit.viewport(), Qt::LeftButton, Qt::NoModifier, onLink);
    QTest::mouseRelease(edit.viewport(), Qt::LeftButton, Qt::NoModifier, onLink + QPoint(30, 20));
    QTest::mouseClick(edit.viewport(), Qt::RightButton, Qt::NoModifier, onLink);
    EXPECT_EQ(clicks.count(), 1);
}

}  // namespace

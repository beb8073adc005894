// The spinner and the animated buttons, moved by a clock of the test's own.
#include "widgets/VLAnimationClock.h"
#include "widgets/VLPushButtonWithAnimatedIcon.h"
#include "widgets/VLPushButtonWithCenteredIcon.h"
#include "widgets/VLPushButtonWithPlayPause.h"
#include "widgets/VLSpinner.h"
#include "widgets/VLTheme.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Steps most of the spinner and animated button tests through time with a VLManualAnimationClock,
// so that each tick falls on an exact millisecond and no test waits for it. Such a test passes the
// clock to its widget through setClock() as a unique_ptr and keeps a plain pointer for advance(),
// which it may use only while the widget lives. Frame indexes, icon cache keys and grabbed pixels
// then tell what the widget shows. One spinner test runs on the default clock in real time, and
// the centred icon tests need no clock, because they compare painted pixels.
VLManualAnimationClock* manualClock(VLSpinner& spinner) {
    VLManualAnimationClock* clock = new VLManualAnimationClock();
    spinner.setClock(std::unique_ptr<VLAnimationClock>(clock));
    return clock;
}

// The pictures are numbered from 1 and frameIndex() counts from 0, so index 1 is compared with
// frameImage(2). Both sides of a comparison are converted to ARGB32, because two QImages of
// different formats can compare unequal even when they look the same.
QImage frameImage(int number) {
    return iconNamed(QStringLiteral("spinner%1").arg(number),
                     QStringLiteral(":/images/new_design/server_list/spinner/"), false)
        .pixmap(20, 20)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

TEST(Spinner, TicksThroughTwelveFramesAndRestartsFromTheFirstTick) {
    VLSpinner spinner;
    VLManualAnimationClock* clock = manualClock(spinner);
    EXPECT_EQ(clock->interval(), 66);
    EXPECT_EQ(spinner.frameCount(), 12);
    EXPECT_TRUE(spinner.pixmap(Qt::ReturnByValue).isNull()) << "no picture before the first tick";
    spinner.start();
    EXPECT_TRUE(spinner.isVisible());
    // One millisecond short of the interval: 65 must not tick, and 65 + 1 = 66 must.
    clock->advance(65);
    EXPECT_EQ(spinner.frameIndex(), 0);
    clock->advance(1);
    EXPECT_EQ(spinner.frameIndex(), 1);
    EXPECT_EQ(spinner.pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32), frameImage(2));
    EXPECT_EQ(spinner.size(), QSize(20, 20));
    // Ten more ticks take the index from 1 to 11, the last of the twelve frames, so that the next
    // tick has to wrap to 0.
    clock->advance(66 * 10);
    EXPECT_EQ(spinner.frameIndex(), 11);
    clock->advance(66);
    EXPECT_EQ(spinner.frameIndex(), 0);  // the twelfth tick shows spinner1
    EXPECT_EQ(spinner.pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32), frameImage(1));
    clock->advance(66);
    EXPECT_EQ(spinner.frameIndex(), 1);
    // Starting again while running keeps the sequence; stop and start begin anew.
    spinner.start();
    EXPECT_EQ(spinner.frameIndex(), 1);
    spinner.stop();
    EXPECT_FALSE(spinner.isVisible());
    // Over fifteen intervals pass (15 * 66 = 990) and the index stays at 1: stop() halts the ticks
    // but leaves the index, and it is the next start() that sets it to 0.
    clock->advance(1000);
    EXPECT_EQ(spinner.frameIndex(), 1);
    spinner.start();
    EXPECT_EQ(spinner.frameIndex(), 0);
    clock->advance(66);
    EXPECT_EQ(spinner.frameIndex(), 1);
}

TEST(Spinner, TheDefaultClockIsATimer) {
    VLSpinner spinner;
    spinner.start();
    // qWaitFor() runs the event loop, which a timer needs in order to fire. Two ticks are enough,
    // and the two second limit leaves room for a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return spinner.frameIndex() >= 2; }, 2000));
    spinner.stop();
}

// Each call builds an icon with a cache key of its own, while copies of one QIcon share their key.
// A test that wants to recognise an icon later must therefore keep the one it passed in.
QIcon solidIcon(Qt::GlobalColor color) {
    QPixmap pixmap(20, 20);
    pixmap.fill(color);
    return QIcon(pixmap);
}

TEST(AnimatedIconButton, DurationIntervalsPauseAndStop) {
    VLPushButtonWithAnimatedIcon button;
    VLManualAnimationClock* clock = new VLManualAnimationClock();
    button.setClock(std::unique_ptr<VLAnimationClock>(clock));
    // A duration of 0 is not taken over; the button reports 2000 ms, on which the interval below
    // is based.
    button.setDuration(0);
    EXPECT_EQ(button.duration(), 2000);
    button.addFrame(QIcon());  // ignored
    for (Qt::GlobalColor color : {Qt::red, Qt::green, Qt::blue, Qt::yellow})
        button.addFrame(solidIcon(color));
    // The duration is shared among the frames: 2000 / 4 = 500. Had the null icon been counted, the
    // result would be 2000 / 5 = 400.
    EXPECT_EQ(clock->interval(), 500);
    const QIcon still = solidIcon(Qt::black);
    button.setStaticIcon(still);
    QSignalSpy started(&button, &VLPushButtonWithAnimatedIcon::imageSwitchingStarted);
    button.start();
    EXPECT_EQ(started.count(), 1);
    clock->advance(1000);
    EXPECT_EQ(button.currentFrame(), 2);
    // pause() shows the static icon but keeps the place in the sequence, so the next start() goes
    // on from 2 to 3. stop() shows the same icon and goes back to 0.
    button.pause();
    EXPECT_EQ(button.currentIcon().cacheKey(), still.cacheKey());
    EXPECT_EQ(button.currentFrame(), 2);
    button.start();
    clock->advance(500);
    EXPECT_EQ(button.currentFrame(), 3);
    button.stop();
    EXPECT_EQ(button.currentFrame(), 0);
    EXPECT_EQ(button.currentIcon().cacheKey(), still.cacheKey());
    button.setCurrentFrame(-3);
    EXPECT_EQ(button.currentFrame(), 0);
    // A number past the end wraps round the four frames, 6 % 4 = 2, and is not cut to the last
    // index, 3. A negative one gives 0.
    button.setCurrentFrame(6);
    EXPECT_EQ(button.currentFrame(), 2);
    button.setLeftMargin(-5);
    button.setLabelText(QString());
    // The negative margin counts as 0 and the empty label adds no width, which leaves 40.
    EXPECT_EQ(button.widthHint(), 0 + 10 + 10 + 20);
}

TEST(PlayPauseButton, TicksOnlyWhileBusyOrPlaying) {
    VLPushButtonWithPlayPause button;
    VLManualAnimationClock* clock = new VLManualAnimationClock();
    button.setClock(std::unique_ptr<VLAnimationClock>(clock));
    QPixmap frame(8, 8);
    frame.fill(Qt::red);
    button.setFrames({frame, frame, frame});
    button.setPausedState();
    clock->advance(1000);
    EXPECT_EQ(button.frameIndex(), 0);
    button.setBusyState();
    EXPECT_EQ(clock->interval(), 45);
    // Two ticks of 45 ms take the index from 0 to 2.
    clock->advance(90);
    EXPECT_EQ(button.frameIndex(), 2);
    button.setPlayingState();
    EXPECT_EQ(clock->interval(), 90);
    // The index is carried over from the busy state: one tick of 90 ms wraps it from 2 to 0. A
    // sequence begun anew would stand at 1 here.
    clock->advance(90);
    EXPECT_EQ(button.frameIndex(), 0);
    button.setIdleState();
    EXPECT_FALSE(clock->isActive());
}

TEST(PlayPauseButton, AShorterListOfFramesStartsFromItsFirstFrame) {
    VLPushButtonWithPlayPause button;
    VLManualAnimationClock* clock = new VLManualAnimationClock();
    button.setClock(std::unique_ptr<VLAnimationClock>(clock));
    button.resize(40, 40);
    button.setIconSize(QSize(16, 16));
    QPixmap red(8, 8), blue(8, 8);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    button.setFrames({red, red, red});
    button.setBusyState();
    clock->advance(90);
    ASSERT_EQ(button.frameIndex(), 2);
    // Index 2 has no frame in a list of one, so the index has to return to 0 before the next
    // painting.
    button.setFrames({blue});
    EXPECT_EQ(button.frameIndex(), 0);
    // The busy button draws the one frame there is, centred in its icon box.
    EXPECT_EQ(button.grab().toImage().pixelColor(7, 7), QColor(Qt::blue));
    // A list that still holds the frame shown keeps it.
    button.setFrames({red, red, blue});
    // The button is still busy, so 90 ms are again two ticks, from 0 to 2. Index 2 exists in the
    // list of four set next and is kept.
    clock->advance(90);
    button.setFrames({red, red, blue, red});
    EXPECT_EQ(button.frameIndex(), 2);
    button.setIdleState();
}

TEST(CenteredIconButton, PaintsTheIconInTheMiddle) {
    VLPushButtonWithCenteredIcon plain;
    plain.resize(60, 40);
    plain.setIconSize(QSize(16, 16));
    // The style sheet fixes the background to white without a border, so the pixel checks don't
    // depend on the platform's style.
    plain.setStyleSheet(QStringLiteral("QPushButton { background: white; border: none; }"));
    const QImage without = plain.grab().toImage();
    plain.setCenteredIcon(solidIcon(Qt::blue));
    const QImage with = plain.grab().toImage();
    EXPECT_EQ(without.pixelColor(30, 20), QColor(Qt::white));
    // The icon's corner is at ((60 - 16) / 2, (40 - 16) / 2) = (22, 12), so it covers columns 22
    // to 37 and rows 12 to 27. The checks take both opposite corners and the columns just outside,
    // 21 and 38.
    EXPECT_EQ(with.pixelColor(22, 12), QColor(Qt::blue));
    EXPECT_EQ(with.pixelColor(37, 27), QColor(Qt::blue));
    EXPECT_EQ(with.pixelColor(21, 20), QColor(Qt::white));
    EXPECT_EQ(with.pixelColor(38, 20), QColor(Qt::white));
}

// A disabled button shows the icon's disabled picture, grey where the enabled one is blue, and
// an icon with a picture of its own for the disabled mode shows that one.
TEST(CenteredIconButton, ADisabledButtonPaintsTheDisabledPictureOfItsIcon) {
    VLPushButtonWithCenteredIcon button;
    button.resize(60, 40);
    button.setIconSize(QSize(16, 16));
    button.setStyleSheet(QStringLiteral("QPushButton { background: white; border: none; }"));
    button.setCenteredIcon(solidIcon(Qt::blue));
    const QColor enabled = button.grab().toImage().pixelColor(30, 20);
    EXPECT_EQ(enabled, QColor(Qt::blue));
    button.setEnabled(false);
    const QColor disabled = button.grab().toImage().pixelColor(30, 20);
    EXPECT_NE(disabled, QColor(Qt::blue));
    // Grey means nearly equal channels; the tolerance of 8 leaves the exact shade to the style.
    EXPECT_LE(std::abs(disabled.red() - disabled.blue()), 8) << "not grey: " << disabled.name().toStdString();
    EXPECT_LE(std::abs(disabled.green() - disabled.blue()), 8) << "not grey: " << disabled.name().toStdString();
    // The frame outside the icon is the button's own painting in both states.
    EXPECT_EQ(button.grab().toImage().pixelColor(4, 20), QColor(Qt::white));

    QIcon twoPictures = solidIcon(Qt::blue);
    QPixmap red(20, 20);
    red.fill(Qt::red);
    // The icon now holds a picture for each mode, so enabling the button must bring back blue
    // without setting the icon again.
    twoPictures.addPixmap(red, QIcon::Disabled);
    button.setCenteredIcon(twoPictures);
    EXPECT_EQ(button.grab().toImage().pixelColor(30, 20), QColor(Qt::red));
    button.setEnabled(true);
    EXPECT_EQ(button.grab().toImage().pixelColor(30, 20), QColor(Qt::blue));
}

}  // namespace

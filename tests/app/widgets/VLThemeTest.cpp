// The theme's tables and the picture paths for normal and high-density screens.
#include "widgets/VLTheme.h"

#include "../../KeFoundation/TestLogCapture.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(Theme, ColoursByElementAndState) {
    KSmartPtr<VLTheme> theme = VLTheme::sharedTheme();
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme.get(), VLTheme::sharedTheme().get());
    const struct {
        uint16_t element, state;
        const char* color;
    } cases[] = {{20, 1, "#e0ebf4"}, {20, 3, "#e0e3e5"}, {20, 2, "#ffffff"}, {20, 0, "#ffffff"},
                 {5, 0, "#7d8c98"},  {5, 3, "#7d8c98"},  {5, 9, "#7d8c98"},  {1, 2, "#435664"},
                 {22, 1, "#c3d3e0"}, {25, 1, "#c1c5c8"}, {0, 1, "#00204d"},  {9, 0, "#777777"}};
    for (const auto& entry : cases)
        EXPECT_EQ(theme->colorForElement(entry.element, entry.state).name().toStdString(), entry.color)
            << entry.element << "/" << entry.state;
    LogCapture capture;
    EXPECT_EQ(theme->colorForElement(26, 0), QColor(Qt::black));
    EXPECT_EQ(theme->colorForElement(26, 0), QColor(Qt::black));
    ASSERT_EQ(gLog.size(), 2u);
    EXPECT_EQ(gLog[0].message, "cannot find color for element [26].");
    EXPECT_EQ(gLog[0].module, "Palette");
}

TEST(Theme, Metrics) {
    KSmartPtr<VLTheme> theme = VLTheme::sharedTheme();
    EXPECT_EQ(theme->metricForElement(35), 80);
    EXPECT_EQ(theme->metricForElement(0), 22);
    EXPECT_EQ(theme->metricForElement(39), 8);
    EXPECT_EQ(theme->metricForElement(19), 50);
    EXPECT_EQ(theme->metricForElement(40), 0);
}

TEST(Theme, PicturePaths) {
    ASSERT_FALSE(isHighDensityScreen());  // the tests' X server has a ratio of 1
    const struct {
        const char *name, *folder;
        bool force;
        const char* path;
    } cases[] = {{"about_logo", ":/", false, ":/about_logo.png"},
                 {"about_logo", ":", false, ":/about_logo.png"},
                 {"about_logo", ":/", true, ":/about_logo_2x.png"},
                 {"error", ":images/", false, ":images/error.png"},
                 {"x", "", false, "x.png"},
                 {"x", "a\\", false, "a\\x.png"}};
    for (const auto& entry : cases)
        EXPECT_EQ(
            imagePathNamed(QString::fromUtf8(entry.name), QString::fromUtf8(entry.folder), entry.force).toStdString(),
            entry.path);
    EXPECT_EQ(pixmapNamed(QStringLiteral("about_logo"), QStringLiteral(":"), true).width(), 96);
    EXPECT_FALSE(iconNamed(QStringLiteral("about_logo"), QStringLiteral(":"), false).isNull());
    EXPECT_TRUE(pixmapNamed(QStringLiteral("missing"), QStringLiteral(":"), false).isNull());
    std::unique_ptr<QPushButton> button(createPushButton(QStringLiteral("OK"), nullptr));
    EXPECT_EQ(button->sizePolicy().horizontalPolicy(), QPushButton().sizePolicy().horizontalPolicy());
    EXPECT_EQ(QString::fromLatin1(kVLSingleLineEditStyleSheet).left(30),
              QStringLiteral("QLineEdit { height: 24px; padd"));
}

}  // namespace

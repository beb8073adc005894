#include "core/KData.h"
#include "core/KIntRect.h"
#include "core/KString.h"
#include "system/KDataWithQByteArray.h"
#include "system/KLocalize.h"
#include "system/KQtGeometry.h"

#include "../KeFoundation/TemporaryDirectory.h"
#include "PrivateDisplay.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTranslator>
#include <QWidget>
#include <QtTest/QTest>

#include <string>

namespace {

// A real window's geometry goes through the conversions and back unchanged.
TEST(KQtAdapters, WindowGeometryRoundTrips) {
    REQUIRE_DISPLAY();
    QWidget window;
    window.setGeometry(40, 60, 321, 123);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
    QRect frame = window.geometry();
    KRect rect = kRectFromQRect(frame);
    EXPECT_EQ(rect.width, 321);
    EXPECT_EQ(rect.height, 123);
    EXPECT_EQ(qRectFromKRect(rect), frame);
    KIntRect intRect = kIntRectFromQRect(frame);
    EXPECT_EQ(qRectFromKIntRect(intRect), frame);
    QPoint centre = window.mapToGlobal(window.rect().center());
    EXPECT_EQ(packIntPair(kPointFromQPoint(centre)), centre);
    EXPECT_EQ(qPointFromKIntPoint(kIntPointFromQPoint(centre)), centre);
    EXPECT_EQ(qRectFromKRect(KRect{5, 5, 0, 3}).right(), 4);  // width 0: an empty rectangle
}

// Texts of a window go through the "klocalize" context, by source text alone.
TEST(KQtAdapters, TranslationsAndStrings) {
    REQUIRE_DISPLAY();
    class German : public QTranslator {
    public:
        QString translate(const char* context, const char* source, const char*, int) const override {
            return QByteArray(context) == "klocalize" && QByteArray(source) == "Connect" ? QStringLiteral("Verbinden")
                                                                                         : QString();
        }
        bool isEmpty() const override { return false; }
    } german;
    QCoreApplication::installTranslator(&german);
    QWidget window;
    window.setWindowTitle(klocalizeQString("Connect", "[qt] Main Window - title"));
    EXPECT_EQ(window.windowTitle().toStdString(), "Verbinden");
    EXPECT_EQ(std::string(klocalize("Connect", "another note")->UTF8String()), "Verbinden");
    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(std::string(klocalize("Connect", nullptr)->UTF8String()), "Connect");
    EXPECT_FALSE(klocalize(nullptr, "x"));

    QString mixed = QString::fromUtf8("gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80");
    KSmartPtr<KString> converted = kStringFromQString(mixed);
    EXPECT_EQ(converted->length(), uint64_t(mixed.size()));
    EXPECT_EQ(qStringFromKString(converted), mixed);

    TemporaryDirectory directory;
    directory.write("empty", "");
    directory.write("three", "abc");
    EXPECT_FALSE(dataWithContentsOfQFile(QString::fromStdString(directory.path("empty"))));
    EXPECT_FALSE(dataWithContentsOfQFile(QString::fromStdString(directory.path("missing"))));
    KSmartPtr<KData> three = dataWithContentsOfQFile(QString::fromStdString(directory.path("three")));
    ASSERT_TRUE(three);
    EXPECT_EQ(three->length(), 3u);
}

}  // namespace

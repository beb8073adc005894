// The About dialog and the updater's dialogs, answered by the test as a user would.
#include "AppTestDoubles.h"
#include "application/KAppSettings.h"
#include "core/KClassFactory.h"
#include "core/KString.h"
#include "shell/VLAboutDialog.h"
#include "shell/VLPlatformHelper.h"
#include "shell/VLQtUpdaterDialogController.h"
#include "updater/KUpdater.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

struct SeenDialog {
    QSize size;
    QString title, text;
    bool hasNotes = false;
    bool hasDownload = false;
};
SeenDialog gSeen;
const char* gPress = nullptr;  // object name of the button to press; null closes the window

void answer(QDialog* dialog) {
    gSeen = SeenDialog();
    gSeen.size = dialog->size();
    gSeen.title = dialog->windowTitle();
    if (QMessageBox* box = qobject_cast<QMessageBox*>(dialog))
        gSeen.text = box->text();
    if (QLabel* text = dialog->findChild<QLabel*>(QStringLiteral("updaterText")))
        gSeen.text = text->text();
    gSeen.hasNotes = dialog->findChild<QTextBrowser*>(QStringLiteral("updaterNotes")) != nullptr;
    gSeen.hasDownload = dialog->findChild<QPushButton*>(QStringLiteral("updaterDownload")) != nullptr;
    QTimer::singleShot(0, dialog, [dialog] {
        if (!gPress) {
            dialog->close();
            return;
        }
        if (QPushButton* button = dialog->findChild<QPushButton*>(QString::fromLatin1(gPress)))
            button->click();
    });
}

KSmartPtr<VLQtUpdaterDialogController> controller() {
    KSmartPtr<KObject> object =
        KClassFactory::shared()->sharedInstance(true, KUpdaterUIController_statics::typeNameVal);
    return kQueryClass<VLQtUpdaterDialogController>(object.get());
}

class UpdaterDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        VLQtUpdaterDialogController::setDialogHook(answer);
        appCalls().clear();
        KAppSettings::defaultSettings()->removeObjectForKey(KString::constantString("win.skippedUpdateVersion").get());
    }
    void TearDown() override { VLQtUpdaterDialogController::setDialogHook(nullptr); }
};

TEST_F(UpdaterDialogsTest, TheOfferIsCompactWithoutNotesAndRemindsLater) {
    KSmartPtr<VLQtUpdaterDialogController> ui = controller();
    ASSERT_TRUE(ui);
    ASSERT_TRUE(ui->queryClass(KUpdaterDialogController_statics::typeNameVal) != nullptr);
    ui->updateChangelog(nullptr);
    gPress = "updaterLater";
    ui->showNewUpdateSimple(KString::constantString("1.3.0 (25000)").get(),
                            KString::constantString("1.2.3 (24903)").get());
    EXPECT_EQ(gSeen.size, QSize(400, 100));
    EXPECT_EQ(gSeen.text, QStringLiteral("A new version is available: 1.3.0 (25000)"));
    EXPECT_FALSE(gSeen.hasNotes);
    EXPECT_TRUE(appCalls().empty());

    ui->updateChangelog(KString::constantString("<p>Fixes</p>").get());
    gPress = nullptr;  // the window's close button: nothing further
    ui->showNewUpdateSimple(KString::constantString("1.3.0 (25000)").get(), nullptr);
    EXPECT_EQ(gSeen.size, QSize(400, 400));
    EXPECT_TRUE(gSeen.hasNotes);
    EXPECT_TRUE(appCalls().empty());
    ui->updateChangelog(nullptr);
}

TEST_F(UpdaterDialogsTest, DownloadOpensTheDownloadPageAndSkipStoresTheBuild) {
    KSmartPtr<VLQtUpdaterDialogController> ui = controller();
    KSmartPtr<KUpdater> updater = KUpdater::sharedUpdater();
    ASSERT_TRUE(VLPlatformHelper::sharedHelper());  // configures the updater
    EXPECT_EQ(ui->versionToSkip(), 0);
    gPress = "updaterDownload";
    ui->showNewUpdateSimple(KString::constantString("1.3.0 (25000)").get(), nullptr);
    EXPECT_EQ(appCalls(), std::vector<std::string>{"helper.openURL https://www.torvane.example/velmora/download/"});
    updater->setOfferedBuild(25000);
    gPress = "updaterSkip";
    appCalls().clear();
    ui->showNewUpdateSimple(KString::constantString("1.3.0 (25000)").get(), nullptr);
    EXPECT_TRUE(appCalls().empty());
    EXPECT_EQ(ui->versionToSkip(), 25000);
}

TEST_F(UpdaterDialogsTest, APreparedPackageEndsInErrorTwoThousandSeven) {
    gPress = nullptr;
    VLPlatformHelper::sharedHelper()->updaterDidPrepareUpdate(KString::constantString("/tmp/package").get());
    EXPECT_EQ(gSeen.title, QStringLiteral("Torvane Vantor Quellink for Linux Error"));
    EXPECT_EQ(gSeen.text, QStringLiteral("Error: 2007"));
    controller()->showUpToDateMessage(KString::constantString("1.2.3 (24903)").get());
    EXPECT_EQ(gSeen.title, QStringLiteral("Updater"));
    EXPECT_EQ(gSeen.text,
              QStringLiteral("Torvane Vantor Quellink 1.2.3 (24903) is currently the latest available version."));
}

// A language that has the up-to-date sentence, under its English text.
class UpToDateTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (context && qstrcmp(context, "klocalize") == 0 && source &&
            qstrcmp(source, "%s %s is currently the latest available version.") == 0)
            return QStringLiteral("%s %s ist aktuell.");
        return QString();
    }
    bool isEmpty() const override { return false; }
};

TEST_F(UpdaterDialogsTest, TheUpToDateSentenceIsTranslatedAndFilledInOrder) {
    gPress = nullptr;
    UpToDateTranslator language;
    QCoreApplication::installTranslator(&language);
    controller()->showUpToDateMessage(KString::constantString("1.2.3 (24903)").get());
    EXPECT_EQ(gSeen.text, QStringLiteral("Torvane Vantor Quellink 1.2.3 (24903) ist aktuell."));
    // A version text is shown as it is, whatever it holds.
    controller()->showUpToDateMessage(KString::constantString("%s (1)").get());
    EXPECT_EQ(gSeen.text, QStringLiteral("Torvane Vantor Quellink %s (1) ist aktuell."));
    QCoreApplication::removeTranslator(&language);
}

TEST_F(UpdaterDialogsTest, ARefusedPackageOffersTheDownloadPage) {
    KSmartPtr<VLQtUpdaterDialogController> ui = controller();
    ASSERT_TRUE(VLPlatformHelper::sharedHelper());  // configures the updater's manual page
    gPress = "updaterDownload";
    ui->showError(2006, true);
    EXPECT_EQ(gSeen.text, QStringLiteral("Error: 2006"));
    EXPECT_EQ(appCalls(), std::vector<std::string>{"helper.openURL https://www.torvane.example/velmora/download/"});
    // Closing it with the window's button does nothing further.
    appCalls().clear();
    gPress = nullptr;
    ui->showError(2006, true);
    EXPECT_TRUE(gSeen.hasDownload);
    EXPECT_TRUE(appCalls().empty());
    // Without a manual page, and for the other errors, the box only tells the code.
    struct Row {
        int32_t code;
        bool manual;
    };
    for (const Row row : {Row{2006, false}, Row{2007, true}, Row{2004, true}}) {
        appCalls().clear();
        ui->showError(row.code, row.manual);
        EXPECT_EQ(gSeen.text, QStringLiteral("Error: %1").arg(row.code));
        EXPECT_FALSE(gSeen.hasDownload) << row.code;
        EXPECT_TRUE(appCalls().empty()) << row.code;
    }
}

TEST(AboutDialog, OneSharedDialogWithVersionCreditsAndEscape) {
    EXPECT_EQ(VLAboutDialog::sharedDialog(), VLAboutDialog::sharedDialog());
    unsetenv("APPIMAGE");
    VLAboutDialog plain;
    EXPECT_EQ(plain.windowTitle(), QStringLiteral("About Torvane Vantor Quellink"));
    EXPECT_EQ(plain.findChild<QLabel*>(QStringLiteral("aboutVersion"))->text(),
              QStringLiteral("Version 1.2.3 (24903) x64"));
    EXPECT_FALSE(plain.findChild<QLabel*>(QStringLiteral("aboutAppImage")));
    EXPECT_TRUE(
        plain.findChild<QTextEdit*>(QStringLiteral("aboutCredits"))->toPlainText().contains(QStringLiteral("Credits")));
    EXPECT_EQ(plain.findChild<QLabel*>(QStringLiteral("aboutLogo"))->size(), QSize(48, 48));
    setenv("APPIMAGE", "/opt/app.AppImage", 1);
    VLAboutDialog path;
    EXPECT_FALSE(path.findChild<QLabel*>(QStringLiteral("aboutAppImage")));
    setenv("APPIMAGE", "1", 1);
    VLAboutDialog bundled;
    EXPECT_TRUE(bundled.findChild<QLabel*>(QStringLiteral("aboutAppImage")));
    unsetenv("APPIMAGE");

    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    QTest::keyRelease(&plain, Qt::Key_Escape);
    EXPECT_FALSE(plain.isVisible());
    EXPECT_EQ(plain.result(), int(QDialog::Accepted));
}

}  // namespace

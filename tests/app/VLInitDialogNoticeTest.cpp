// The init dialog's notices: shown at once or after half a second, where a later notice, an
// error or a hide within that half second wins; the notice's Stop ends the record; the notice
// error offers Close only. The titles follow the settings the controller is given, and a
// released dialog has no window any more.
#include "DispatcherTestSupport.h"

#include "dispatcher/VLQtInitDialogController.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <chrono>
#include <string>
#include <thread>

namespace {

class InitDialogNoticeTest : public DispatcherTestBase {
protected:
    static QDialog* dialogOf(VLConnection* record) { return record->initDialogController()->qtDialog()->dialog(); }
    static std::string status(VLConnection* record) {
        QLabel* label = dialogOf(record)->findChild<QLabel*>(QStringLiteral("initDialogStatus"));
        return label ? label->text().toStdString() : "<none>";
    }
    static QPushButton* button(VLConnection* record, const char* name) {
        return dialogOf(record)->findChild<QPushButton*>(QString::fromUtf8(name));
    }
    // Runs the main thread's work for a while: what a delayed notice would have shown by then.
    static void pumpFor(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
};

}  // namespace

TEST_F(InitDialogNoticeTest, ADelayedNoticeShowsOnlyWhenNothingCameAfterIt) {
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(fakeEntry("Noticed"), 0);
    ASSERT_TRUE(record);
    VLInitDialogController* controller = record->initDialogController();
    ASSERT_EQ(controller->formName(), "progress");

    // Hidden within the half second: never shown.
    controller->showNotice(KSTR("first"), true);
    controller->hideNotice();
    EXPECT_FALSE(dialogOf(record)->isVisible());
    pumpFor(0.8);
    EXPECT_EQ(controller->formName(), "progress");
    EXPECT_FALSE(dialogOf(record)->isVisible());

    // Replaced within the half second: only the second, once, when the first selector fires.
    const auto asked = std::chrono::steady_clock::now();
    controller->showNotice(KSTR("second"), true);
    controller->showNotice(KSTR("third"), true);
    EXPECT_EQ(controller->formName(), "progress");
    ASSERT_TRUE(pumpUntil([&] { return controller->formName() == "notice"; }));
    EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(450));
    EXPECT_EQ(status(record), "third");
    EXPECT_TRUE(dialogOf(record)->isVisible());
    EXPECT_TRUE(dialogOf(record)->findChild<QProgressBar*>());
    EXPECT_FALSE(button(record, "initDialogAction")->isVisible());
    EXPECT_EQ(button(record, "initDialogDismiss")->text().toStdString(), "Stop");
    controller->showConnecting();
    pumpFor(0.8);
    EXPECT_EQ(controller->formName(), "progress") << "the later selector showed the notice again";

    // An error within the half second wins; a notice at once shows at once.
    controller->showNotice(KSTR("late"), true);
    controller->showNoticeError(KSTR("It failed."));
    EXPECT_EQ(controller->formName(), "noticeError");
    EXPECT_EQ(status(record), "Error");
    EXPECT_FALSE(button(record, "initDialogAction")->isVisible());
    EXPECT_EQ(button(record, "initDialogDismiss")->text().toStdString(), "Close");
    EXPECT_TRUE(button(record, "initDialogDismiss")->isDefault());
    QLabel* error = dialogOf(record)->findChild<QLabel*>(QStringLiteral("initDialogErrorText"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text().toStdString(), "It failed.");
    pumpFor(0.8);
    EXPECT_EQ(controller->formName(), "noticeError");
    controller->showNotice(KSTR("now"), false);
    EXPECT_EQ(controller->formName(), "notice");
    EXPECT_EQ(status(record), "now");

    // Stop ends the record.
    button(record, "initDialogDismiss")->click();
    EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
    record = nullptr;
    settle();
}

TEST_F(InitDialogNoticeTest, NewSettingsRenameTheDialogAndAReleasedDialogHasNoWindow) {
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(fakeEntry("Old name"), 0);
    ASSERT_TRUE(record);
    VLInitDialogController* controller = record->initDialogController();
    EXPECT_EQ(dialogOf(record)->windowTitle().toStdString(), "Old name");
    controller->setSettings(fakeEntry("New name"));
    controller->showError(KSTR("Gone."), true);
    EXPECT_EQ(dialogOf(record)->windowTitle().toStdString(), "New name");
    controller->showNoticeError(KSTR("Gone again."));
    EXPECT_EQ(dialogOf(record)->windowTitle().toStdString(), "New name");

    QPointer<QDialog> window = dialogOf(record);
    controller->releaseDialog();
    EXPECT_TRUE(window.isNull()) << "the window lives on";
    EXPECT_EQ(controller->qtDialog()->dialog(), nullptr);
    m_dispatcher->dropConnection(record, nullptr);
    record = nullptr;
    settle();
}

// The cloud keychain block of the preferences' Sync tab and its two pass-phrase dialogs, on a
// server list whose storage is local: the cloud keychain there never opens, so every pass phrase
// handed to it is refused, and the tab's choices come from the state the test sets.
#include "preferences/VLAppSettingsDialog.h"
#include "preferences/VLCloudKeychainPasswordDialogs.h"

#include "../../KeFoundation/TemporaryDirectory.h"
#include "../AppTestEnvironment.h"
#include "KKeychainCloud.h"
#include "KKeychainMemory.h"
#include "LogRecorder.h"
#include "application/KAppSettingsGeneric.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorage.h"
#include "serverlist/VLServerStorageNames.h"
#include "system/KNotificationCenter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

KSmartPtr<KString> key(const char* name) { return KString::constantString(name); }

// Runs `act` on the next modal widget of type T once it is up; `seen` tells that it came.
template <typename T>
void onNextModal(bool* seen, std::function<void(T*)> act) {
    QTimer::singleShot(0, [seen, act] {
        pumpUntil([] { return qobject_cast<T*>(QApplication::activeModalWidget()) != nullptr; }, 3000);
        if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            *seen = true;
            act(modal);
        }
    });
}

struct CloudKeychainTab : ::testing::Test {
    TemporaryDirectory folder;
    KSmartPtr<KAppSettingsGeneric> settings = kNew<KAppSettingsGeneric>();
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    KSmartPtr<VLServerList> list;
    KSmartPtr<LogRecorder> log = kNew<LogRecorder>();
    int32_t state = 6;

    void SetUp() override {
        ASSERT_TRUE(testApplication());
        KLogger::sharedLogger()->addOutput(log);
        settings->loadFromFile(folder.kpath("appsettings.plist").get());
        settings->setObjectForKey(key("sync.vlcloud").get(), key("syncMethod").get());
        KAppSettings::setBoolForKey(settings.get(), true, key("isCloudKeychainEnabled").get());
        list = kNew<VLServerList>(keychain);
        list->setUp(folder.kpath("data"), VLServerStorageNames::defaultNames(), nullptr, nullptr,
                    KString::stringWithUTF8String("com.kestal.velmoralinux"), KString::stringWithUTF8String("vl-l"),
                    KString::stringWithUTF8String("1.0"));
        list->setGSURL(KString::stringWithUTF8String("http://127.0.0.1:9/"));
        list->start();
        VLAppSettingsDialog::setCloudKeychainStateQuery([this] { return state; });
    }
    void TearDown() override {
        VLAppSettingsDialog::setCloudKeychainStateQuery(nullptr);
        if (list)
            list->stop();
    }
    // The server list's keychain tells of its new state, as the keychain does itself.
    void tellState(KObject* sender = nullptr) {
        KObject* object = sender;
        if (!object) {
            KSmartPtr<VLServerStorage> storage = list->storage();
            object = storage ? storage->cloudKeychainObject() : nullptr;
        }
        ASSERT_TRUE(object);
        KNotificationCenter::defaultCenter()->postNotificationName(key("KCloudKeychainStateChangedNotification").get(),
                                                                   object, nullptr);
    }
    bool keychainEnabledSetting() {
        return KAppSettings::boolForKey(settings.get(), key("isCloudKeychainEnabled").get());
    }
    template <typename T>
    static T* child(QWidget* parent, const char* name) {
        auto* found = parent->findChild<T*>(QString::fromUtf8(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
};

}  // namespace

TEST_F(CloudKeychainTab, TheStateLineFollowsTheKeychainsNotification) {
    VLAppSettingsDialog dialog(nullptr, settings.get(), list.get());
    auto* status = qobject_cast<QLabel*>(dialog.control("keychainStatusLabel"));
    auto* change = qobject_cast<QPushButton*>(dialog.control("changeKeychainPasswordButton"));
    auto* remove = qobject_cast<QPushButton*>(dialog.control("deleteKeychainButton"));
    ASSERT_TRUE(status && change && remove);
    EXPECT_EQ(status->text(), QStringLiteral("Credentials synchronized with cloud."));
    EXPECT_TRUE(change->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
    // The keychain tells of its new state; the tab reads it again.
    state = 5;
    tellState();
    EXPECT_TRUE(pumpUntil([&] { return status->text() == QStringLiteral("Invalid password."); }));
    EXPECT_FALSE(change->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
    state = 1;
    tellState();
    EXPECT_TRUE(pumpUntil([&] { return status->text() == QStringLiteral("No cloud connection"); }));
    EXPECT_FALSE(remove->isEnabled());
}

TEST_F(CloudKeychainTab, AnotherKeychainsStateLeavesTheBlockAsItIs) {
    VLAppSettingsDialog dialog(nullptr, settings.get(), list.get());
    auto* status = qobject_cast<QLabel*>(dialog.control("keychainStatusLabel"));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text(), QStringLiteral("Credentials synchronized with cloud."));
    // A keychain the server list does not use, and a notification without a keychain, tell
    // nothing of the keychain shown here.
    state = 5;
    KSmartPtr<KKeychainMemory> otherLocal = kNew<KKeychainMemory>();
    KSmartPtr<KKeychainCloud> other = kNew<KKeychainCloud>(otherLocal.get());
    tellState(other.get());
    KNotificationCenter::defaultCenter()->postNotificationName(key("KCloudKeychainStateChangedNotification").get(),
                                                               nullptr, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(status->text(), QStringLiteral("Credentials synchronized with cloud."));
    EXPECT_EQ(std::string::npos, log->text().find("cloud keychain changed state to [5]."));
    // Its own keychain's notification is taken.
    tellState();
    EXPECT_TRUE(pumpUntil([&] { return status->text() == QStringLiteral("Invalid password."); }));
    EXPECT_NE(std::string::npos, log->text().find("cloud keychain changed state to [5]."));
}

TEST_F(CloudKeychainTab, EnablingANewKeychainAsksTwiceAndARefusedPassPhraseKeepsTheEditorOpen) {
    state = 3;
    KAppSettings::setBoolForKey(settings.get(), false, key("isCloudKeychainEnabled").get());
    VLAppSettingsDialog dialog(nullptr, settings.get(), list.get());
    dialog.show();
    bool seen = false;
    std::string mismatch, strength, failure;
    bool okWhileMismatched = true, okWhenCleared = true;
    QPointer<VLCloudKeychainPasswordEditor> shown;
    onNextModal<VLCloudKeychainPasswordEditor>(&seen, [&](VLCloudKeychainPasswordEditor* editor) {
        shown = editor;
        QTest::keyClicks(editor->newPasswordEdit(), QStringLiteral("secret horse"));
        mismatch = editor->messageLabel()->text().toStdString();
        okWhileMismatched = editor->okButton()->isEnabled();
        QTest::keyClicks(editor->confirmPasswordEdit(), QStringLiteral("secret horse"));
        strength = editor->messageLabel()->text().toStdString();
        // The local storage's keychain cannot make a record: the editor tells and stays.
        editor->okButton()->click();
        failure = editor->messageLabel()->text().toStdString();
        EXPECT_TRUE(editor->isVisible());
        editor->newPasswordEdit()->clear();
        editor->confirmPasswordEdit()->clear();
        okWhenCleared = editor->okButton()->isEnabled();
        editor->close();
    });
    qobject_cast<QRadioButton*>(dialog.control("keychainEnabledRadio"))->click();
    ASSERT_TRUE(seen);
    EXPECT_EQ(mismatch, "Passwords do not match.");
    EXPECT_FALSE(okWhileMismatched);
    EXPECT_EQ(strength.rfind("Password strength: ", 0), 0u) << strength;
    EXPECT_EQ(failure, "Failed to create the password (" + std::to_string(KResultNotReady) + ").");
    EXPECT_FALSE(okWhenCleared);
    // Closed with the window's button: a cancel, nothing stored, the dialog gone.
    EXPECT_FALSE(keychainEnabledSetting());
    EXPECT_TRUE(pumpUntil([&] { return shown.isNull(); }));
    EXPECT_FALSE(qobject_cast<QRadioButton*>(dialog.control("keychainEnabledRadio"))->isChecked());
    EXPECT_TRUE(keychain->genericPasswordForService(KString::stringWithUTF8String("Velmora Cloud Keychain")).isNull());
    EXPECT_EQ(std::string::npos, log->text().find("secret horse"));
}

TEST_F(CloudKeychainTab, AnExistingKeychainAsksForItsPassPhraseAndChangeAsksFirst) {
    state = 4;
    VLAppSettingsDialog dialog(nullptr, settings.get(), list.get());
    dialog.show();
    bool seen = false;
    std::string told;
    bool okAfterTyping = false;
    onNextModal<VLCloudKeychainPasswordRequester>(&seen, [&](VLCloudKeychainPasswordRequester* requester) {
        EXPECT_FALSE(requester->okButton()->isEnabled());
        QTest::keyClicks(requester->passwordEdit(), QStringLiteral("guessed"));
        okAfterTyping = requester->okButton()->isEnabled();
        requester->okButton()->click();
        told = requester->messageLabel()->isVisible() ? requester->messageLabel()->text().toStdString() : "<hidden>";
        requester->reject();
    });
    qobject_cast<QRadioButton*>(dialog.control("keychainEnabledRadio"))->click();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(okAfterTyping);
    // This keychain has no record to refuse the pass phrase with: another failure.
    EXPECT_EQ(told, "An error occurred while validating your password.");
    EXPECT_TRUE(keychainEnabledSetting()) << "a cancel stores nothing";

    // Change password asks for the current pass phrase first; cancelled, no editor follows.
    state = 6;
    tellState();
    auto* change = qobject_cast<QPushButton*>(dialog.control("changeKeychainPasswordButton"));
    ASSERT_TRUE(pumpUntil([&] { return change->isEnabled(); }));
    seen = false;
    onNextModal<VLCloudKeychainPasswordRequester>(
        &seen, [](VLCloudKeychainPasswordRequester* requester) { requester->reject(); });
    change->click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(nullptr, qobject_cast<VLCloudKeychainPasswordEditor*>(QApplication::activeModalWidget()));
    EXPECT_EQ(std::string::npos, log->text().find("guessed"));
}

TEST_F(CloudKeychainTab, DeletingTheKeychainAsksFirst) {
    VLAppSettingsDialog dialog(nullptr, settings.get(), list.get());
    dialog.show();
    auto* remove = qobject_cast<QPushButton*>(dialog.control("deleteKeychainButton"));
    ASSERT_TRUE(remove && remove->isEnabled());
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        bool asked = false;
        std::string text;
        onNextModal<QMessageBox>(&asked, [&](QMessageBox* box) {
            text = box->text().toStdString();
            box->button(answer)->click();
        });
        remove->click();
        ASSERT_TRUE(asked);
        EXPECT_NE(text.find("delete the credentials from the cloud"), std::string::npos) << text;
        EXPECT_EQ(keychainEnabledSetting(), answer == QMessageBox::No);
    }
}

// After a pass phrase that did not open the keychain, Enabled asks for it again; a keychain made by
// a newer version opens nothing. Either way the block goes back to showing the keychain as it is.
TEST_F(CloudKeychainTab, EnabledAsksForAMissingPassPhraseButNotAfterAWrongOneOrForANewerKeychain) {
    struct Case {
        int32_t state;
        bool asks;
        const char* status;
    };
    // After a wrong pass phrase the dispatcher switches the keychain off, which leads to state 4:
    // only there does Enabled ask again.
    const Case cases[] = {{4, true, "Password is not set."},
                          {5, false, "Invalid password."},
                          {7, false, "You are using an old version; please upgrade."}};
    for (const Case& item : cases) {
        state = item.state;
        KAppSettings::setBoolForKey(settings.get(), false, key("isCloudKeychainEnabled").get());
        VLAppSettingsDialog dialog(nullptr, settings.get(), list.get());
        dialog.show();
        auto* enabled = qobject_cast<QRadioButton*>(dialog.control("keychainEnabledRadio"));
        auto* disabled = qobject_cast<QRadioButton*>(dialog.control("keychainDisabledRadio"));
        auto* status = qobject_cast<QLabel*>(dialog.control("keychainStatusLabel"));
        ASSERT_TRUE(enabled && disabled && status);
        EXPECT_EQ(item.status, status->text().toStdString());
        ASSERT_TRUE(enabled->isEnabled()) << item.state;
        bool seen = false;
        std::string told;
        onNextModal<VLCloudKeychainPasswordRequester>(&seen, [&](VLCloudKeychainPasswordRequester* requester) {
            QTest::keyClicks(requester->passwordEdit(), QStringLiteral("second try"));
            requester->okButton()->click();
            // Refused again (this storage's keychain opens with none): the requester stays to
            // be corrected or cancelled.
            told =
                requester->messageLabel()->isVisible() ? requester->messageLabel()->text().toStdString() : "<hidden>";
            EXPECT_TRUE(requester->isVisible());
            requester->reject();
        });
        enabled->click();
        EXPECT_EQ(item.asks, seen) << item.state;
        if (item.asks) {
            EXPECT_EQ("An error occurred while validating your password.", told);
        }
        EXPECT_FALSE(keychainEnabledSetting()) << item.state;
        EXPECT_TRUE(pumpUntil([&] { return disabled->isChecked() && !enabled->isChecked(); })) << item.state;
        EXPECT_EQ(item.status, status->text().toStdString());
        EXPECT_TRUE(
            keychain->genericPasswordForService(KString::stringWithUTF8String("Velmora Cloud Keychain")).isNull());
    }
    EXPECT_EQ(std::string::npos, log->text().find("second try"));
}

TEST_F(CloudKeychainTab, TheEditorSizesItsMessagesWithoutAQtWarning) {
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type != QtDebugMsg && type != QtInfoMsg)
                warnings << text;
        });
    for (bool initial : {true, false}) {
        auto* editor = new VLCloudKeychainPasswordEditor(initial, nullptr, list.get());
        auto* message = child<QLabel>(editor, "messageLabel");
        const QFontMetrics metrics(editor->font());
        EXPECT_GE(message->minimumWidth(),
                  metrics.horizontalAdvance(QStringLiteral("Failed to create the password (-100000).")) + 10);
        delete editor;
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QStringLiteral("\n")).toStdString();
}

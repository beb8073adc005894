// The proxy editor over a settings file and a keychain of the test's own: its form's states,
// what OK stores where (the password in the keychain only), and what a failed or cancelled
// check shows.
#include "preferences/VLProxyEditor.h"

#include "KKeychainMemory.h"
#include "KProxySettings.h"
#include "application/KAppSettingsGeneric.h"
#include "core/KData.h"
#include "core/KString.h"
#include "net/KProxyInfo.h"
#include "shell/VLStoredProxy.h"

#include "../../KeFoundation/TemporaryDirectory.h"
#include "../AppTestEnvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

KSmartPtr<KString> key(const char* name) { return KString::stringWithUTF8String(name); }

struct ProxyEditorFixture : ::testing::Test {
    TemporaryDirectory folder;
    KSmartPtr<KAppSettingsGeneric> settings = kNew<KAppSettingsGeneric>();
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    void SetUp() override {
        ASSERT_TRUE(testApplication());
        settings->loadFromFile(folder.kpath("appsettings.plist").get());
    }
    void TearDown() override {
        VLProxyChecker::setCheckTarget(nullptr, 0);
        KProxySettings::setCurrent(nullptr);
    }
    void storeCustom(int type, const char* host, int port) {
        KAppSettings::setIntForKey(settings.get(), type, key("proxyType").get());
        settings->setObjectForKey(key(host).get(), key("proxyHost").get());
        KAppSettings::setIntForKey(settings.get(), port, key("proxyPort").get());
    }
    std::string keychainPassword() {
        KSmartPtr<KData> data = keychain->genericPasswordForService(key("proxyPassword").get());
        return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string("<none>");
    }
};

TEST_F(ProxyEditorFixture, TheFormFollowsTheTypeAndRemembersTheTypedFields) {
    KAppSettings::setIntForKey(settings.get(), 1, key("proxyType").get());
    {
        VLProxyEditor editor(nullptr, settings.get(), keychain.get());
        EXPECT_TRUE(editor.systemProxyRadio()->isChecked());
        for (QLineEdit* edit : {editor.hostEdit(), editor.portEdit(), editor.usernameEdit(), editor.passwordEdit()}) {
            EXPECT_TRUE(edit->text().isEmpty());
            EXPECT_FALSE(edit->isEnabled());
        }
        EXPECT_FALSE(editor.checkButton()->isEnabled());
        EXPECT_TRUE(editor.okButton()->isEnabled());
    }
    storeCustom(2, "", 1080);
    {
        VLProxyEditor editor(nullptr, settings.get(), keychain.get());
        EXPECT_TRUE(editor.socksProxyRadio()->isChecked());
        EXPECT_FALSE(editor.okButton()->isEnabled());
        EXPECT_FALSE(editor.checkButton()->isEnabled());
        QTest::keyClicks(editor.hostEdit(), QStringLiteral("proxy.example"));
        EXPECT_TRUE(editor.okButton()->isEnabled());
        EXPECT_TRUE(editor.checkButton()->isEnabled());
        // The texts typed come back after a visit to the system type.
        editor.systemProxyRadio()->setChecked(true);
        EXPECT_TRUE(editor.hostEdit()->text().isEmpty());
        editor.httpsProxyRadio()->setChecked(true);
        EXPECT_EQ(editor.hostEdit()->text(), QStringLiteral("proxy.example"));
        EXPECT_EQ(editor.portEdit()->text(), QStringLiteral("1080"));
        // No leading zero, digits only.
        editor.portEdit()->clear();
        QTest::keyClicks(editor.portEdit(), QStringLiteral("0"));
        EXPECT_TRUE(editor.portEdit()->text().isEmpty());
        QTest::keyClicks(editor.portEdit(), QStringLiteral("1x0"));
        EXPECT_EQ(editor.portEdit()->text(), QStringLiteral("10"));
    }
    // No stored type: nothing is chosen and OK waits.
    settings->removeObjectForKey(key("proxyType").get());
    KAppSettings::setIntForKey(settings.get(), 0, key("proxyType").get());
    VLProxyEditor editor(nullptr, settings.get(), keychain.get());
    EXPECT_FALSE(editor.systemProxyRadio()->isChecked() || editor.socksProxyRadio()->isChecked() ||
                 editor.httpsProxyRadio()->isChecked());
    EXPECT_FALSE(editor.okButton()->isEnabled());
}

TEST_F(ProxyEditorFixture, OKStoresTheProxyWithItsPasswordInTheKeychainOnly) {
    storeCustom(1, "", 0);
    settings->synchronize();
    {
        VLProxyEditor editor(nullptr, settings.get(), keychain.get());
        editor.socksProxyRadio()->setChecked(true);
        QTest::keyClicks(editor.hostEdit(), QStringLiteral("socks.example"));
        QTest::keyClicks(editor.portEdit(), QStringLiteral("1080"));
        QTest::keyClicks(editor.usernameEdit(), QStringLiteral("alice"));
        QTest::keyClicks(editor.passwordEdit(), QStringLiteral("s3cret-pw"));
        editor.okButton()->click();
        EXPECT_EQ(editor.result(), QDialog::Accepted);
    }
    EXPECT_EQ(KAppSettings::intForKey(settings.get(), key("proxyType").get()), 2);
    EXPECT_EQ(KAppSettings::intForKey(settings.get(), key("proxyPort").get()), 1080);
    EXPECT_FALSE(settings->hasObjectForKey(key("proxyPassword").get()));
    EXPECT_EQ(keychainPassword(), "s3cret-pw");
    EXPECT_EQ(folder.read("appsettings.plist").find("s3cret-pw"), std::string::npos);
    // The new proxy serves every later connection.
    KSmartPtr<KProxySettings> current = KProxySettings::current();
    ASSERT_TRUE(current);
    KSmartPtr<KProxyInfo> proxy = current->proxyForProtocol(key("tcp").get());
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->port(), 1080);

    // The system type keeps the custom values, and reopening shows the password from the keychain.
    {
        VLProxyEditor editor(nullptr, settings.get(), keychain.get());
        EXPECT_EQ(editor.passwordEdit()->text(), QStringLiteral("s3cret-pw"));
        editor.systemProxyRadio()->setChecked(true);
        editor.okButton()->click();
    }
    EXPECT_EQ(KAppSettings::intForKey(settings.get(), key("proxyType").get()), 1);
    EXPECT_EQ(KAppSettings::intForKey(settings.get(), key("proxyPort").get()), 1080);
    EXPECT_EQ(keychainPassword(), "s3cret-pw");

    // A password an older version left in the settings file moves to the keychain.
    storeCustom(3, "http.example", 3128);
    settings->setObjectForKey(key("old-pw").get(), key("proxyPassword").get());
    settings->synchronize();
    KSmartPtr<KString> password = VLStoredProxy::password(settings.get(), keychain.get());
    ASSERT_TRUE(password);
    EXPECT_STREQ(password->UTF8String(), "old-pw");
    EXPECT_EQ(keychainPassword(), "old-pw");
    EXPECT_FALSE(settings->hasObjectForKey(key("proxyPassword").get()));
    EXPECT_EQ(folder.read("appsettings.plist").find("old-pw"), std::string::npos);
}

// Runs a check in the editor and answers its result line.
QString runCheck(VLProxyEditor& editor) {
    editor.checkButton()->click();
    EXPECT_TRUE(editor.isChecking() || !editor.resultLabel()->text().isEmpty());
    EXPECT_TRUE(pumpUntil([&] { return !editor.isChecking(); }, 15000));
    return editor.resultLabel()->text();
}

int freePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

TEST_F(ProxyEditorFixture, AFailedCheckGivesASentenceAndATypeChangeCancelsTheCheck) {
    VLProxyChecker::setCheckTarget(key("127.0.0.2").get(), 443);
    // Nobody listens at the proxy's port: the line is a sentence of words, not a code.
    storeCustom(2, "127.0.0.1", freePort());
    VLProxyEditor editor(nullptr, settings.get(), keychain.get());
    const QString failure = runCheck(editor);
    EXPECT_NE(failure, QStringLiteral("The proxy settings are valid."));
    EXPECT_GT(failure.size(), 10) << failure.toStdString();
    EXPECT_TRUE(failure.contains(QLatin1Char(' '))) << failure.toStdString();
    EXPECT_FALSE(failure.contains(QRegularExpression(QStringLiteral("^-?\\d+$")))) << failure.toStdString();
    EXPECT_TRUE(editor.hostEdit()->isEnabled()) << "the fields come back after the check";

    // Changing the type while a check runs cancels it: no result is shown later.
    storeCustom(2, "127.0.0.1", freePort());
    VLProxyEditor cancelled(nullptr, settings.get(), keychain.get());
    cancelled.checkButton()->click();
    cancelled.httpsProxyRadio()->setChecked(true);
    EXPECT_FALSE(cancelled.isChecking());
    pumpFor(500);
    EXPECT_TRUE(cancelled.resultLabel()->text().isEmpty());
}

}  // namespace

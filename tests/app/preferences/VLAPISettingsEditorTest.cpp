// The HTTP API editor over a settings file and a keychain of the test's own: what OK accepts,
// what it stores where (the password in the keychain only), and a failed write.
#include "preferences/VLAPISettingsEditor.h"
#include "KKeychainMemory.h"
#include "application/KAppSettingsGeneric.h"
#include "core/KData.h"
#include "core/KString.h"
#include "preferences/VLAppSettingsDialog.h"

#include "../../KeFoundation/TemporaryDirectory.h"
#include "../../KeFoundation/TestProcess.h"
#include "../../support/TestSkips.h"
#include "../AppTestEnvironment.h"
#include "serverlist/VLServerList.h"
#include "shell/VLDispatcher.h"
#include "webapi/VLWebAPISwitch.h"
#include "webapi/WDispatcher.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

// The returned pointer owns the string, and callers take `.get()` within the same statement, so
// the temporary lives until the call it is passed to has returned. It serves for string values as
// well as for keys.
KSmartPtr<KString> key(const char* name) { return KString::stringWithUTF8String(name); }

// GoogleTest builds a fresh fixture for every test, so each starts with its own folder, settings
// and keychain, and nothing stored by one test reaches the next.
struct APIEditorFixture : ::testing::Test {
    TemporaryDirectory folder;
    KSmartPtr<KAppSettingsGeneric> settings = kNew<KAppSettingsGeneric>();
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    // The application has to exist before any widget is built, and a failed ASSERT here keeps the
    // test body from running. The file does not exist yet in the new folder; loading it still ties
    // the settings to that path, which is where a later test reads back what OK wrote.
    void SetUp() override {
        ASSERT_TRUE(testApplication());
        settings->loadFromFile(folder.kpath("settings.plist").get());
        KAppSettings::setInt64ForKey(settings.get(), 8181, key("webapi.port").get());
        settings->setObjectForKey(key("127.0.0.1").get(), key("webapi.address").get());
    }
    std::string storedPassword() {
        KSmartPtr<KData> data = keychain->genericPasswordForService(key("webapi.authPassword").get());
        return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string("<none>");
    }
};

TEST_F(APIEditorFixture, OKNeedsAnAddressLiteralAndACredentialWhileOn) {
    VLAPISettingsEditor editor(nullptr, settings.get(), keychain.get());
    EXPECT_FALSE(editor.okButton()->isEnabled()) << "nothing changed yet";
    EXPECT_FALSE(editor.addressEdit()->isEnabled());
    // Switching the interface on also ticks authentication, so from here OK waits for both a user
    // name and a password; the next steps supply them one at a time.
    editor.enableCheckBox()->setChecked(true);
    EXPECT_TRUE(editor.authCheckBox()->isChecked()) << "the interface never serves without a credential";
    EXPECT_FALSE(editor.okButton()->isEnabled());
    editor.usernameEdit()->setText(QStringLiteral("admin"));
    EXPECT_FALSE(editor.okButton()->isEnabled());
    editor.passwordEdit()->setText(QStringLiteral("p4ss"));
    EXPECT_TRUE(editor.okButton()->isEnabled());
    const struct {
        const char* address;
        bool valid;
    } cases[] = {{"127.0.0.1", true}, {" 0.0.0.0 ", true}, {"::1", true},       {"fe80::1", true},
                 {"myhost", false},   {"", false},         {"300.1.1.1", false}};
    for (const auto& entry : cases) {
        editor.addressEdit()->setText(QString::fromUtf8(entry.address));
        EXPECT_EQ(editor.okButton()->isEnabled(), entry.valid) << entry.address;
    }
    // The last case left an invalid address behind; with a valid one back, the port alone decides
    // the checks below.
    editor.addressEdit()->setText(QStringLiteral("127.0.0.1"));
    editor.portEdit()->clear();
    // Key events pass through the field's input restrictions as a user's typing would. The letters
    // drop out, leaving 8, 1, 8, 2, 9, 9, and the sixth digit no longer fits: 81829.
    QTest::keyClicks(editor.portEdit(), QStringLiteral("8a1b8c299"));
    EXPECT_EQ(editor.portEdit()->text(), QStringLiteral("81829")) << "digits only, at most five";
    // Five digits fit the field, but 99999 exceeds 65535, so the refusal has to come from the
    // check behind OK rather than from the field's length.
    editor.portEdit()->setText(QStringLiteral("99999"));
    EXPECT_FALSE(editor.okButton()->isEnabled()) << "beyond the port range";

    // Off: the fields are disabled, the address must still be valid.
    editor.portEdit()->setText(QStringLiteral("8282"));
    // The box is back at its stored state, yet 8282 still differs from the stored 8181, so there
    // is a change left for OK to save.
    editor.enableCheckBox()->setChecked(false);
    EXPECT_FALSE(editor.addressEdit()->isEnabled());
    EXPECT_FALSE(editor.usernameEdit()->isEnabled());
    EXPECT_TRUE(editor.okButton()->isEnabled());
}

TEST_F(APIEditorFixture, OKStoresThePasswordInTheKeychainOnly) {
    // A password an older version kept in the settings file is shown and moved.
    settings->setObjectForKey(key("old-api-secret").get(), key("webapi.authPassword").get());
    {
        // The editor lives in its own scope, so the checks after it read the stores and not a
        // dialog that is still open.
        VLAPISettingsEditor editor(nullptr, settings.get(), keychain.get());
        EXPECT_EQ(editor.passwordEdit()->text(), QStringLiteral("old-api-secret"));
        editor.enableCheckBox()->setChecked(true);
        // Address and user name get stray spaces that must be trimmed before storing, while the
        // password gets some that must survive, since they may be part of the secret.
        editor.addressEdit()->setText(QStringLiteral("  ::1 "));
        editor.usernameEdit()->setText(QStringLiteral(" admin "));
        editor.passwordEdit()->setText(QStringLiteral(" new-api-secret "));
        ASSERT_TRUE(editor.okButton()->isEnabled());
        editor.okButton()->click();
        EXPECT_EQ(editor.result(), QDialog::Accepted);
    }
    EXPECT_EQ(storedPassword(), " new-api-secret ") << "the password is kept as typed";
    EXPECT_TRUE(KAppSettings::boolForKey(settings.get(), key("webapi.isEnabled").get()));
    EXPECT_TRUE(KAppSettings::boolForKey(settings.get(), key("webapi.isAuthEnabled").get()));
    EXPECT_STREQ(KString::UTF8String(KAppSettings::stringForKey(settings.get(), key("webapi.address").get()).get()),
                 "::1");
    EXPECT_STREQ(
        KString::UTF8String(KAppSettings::stringForKey(settings.get(), key("webapi.authUsername").get()).get()),
        "admin");
    // The copy in the settings has to go once the keychain holds the password, or the old secret
    // would stay readable there.
    EXPECT_FALSE(settings->objectForKey(key("webapi.authPassword").get()));
    // The raw file is read because the object in memory could be right while the file was never
    // written. The check for an empty file matters too: searching an empty string would find no
    // secret and pass for nothing.
    const std::string file = folder.read("settings.plist");
    EXPECT_FALSE(file.empty());
    // "api-secret" is common to the old and the new password, so one search covers both.
    EXPECT_EQ(file.find("api-secret"), std::string::npos) << "no password in the settings file";

    // Opened again: the keychain's password is shown.
    VLAPISettingsEditor again(nullptr, settings.get(), keychain.get());
    EXPECT_EQ(again.passwordEdit()->text(), QStringLiteral(" new-api-secret "));
}

TEST_F(APIEditorFixture, AFailedWriteIsToldAndTheDialogStays) {
    KSmartPtr<KAppSettingsGeneric> unwritable = kNew<KAppSettingsGeneric>();
    // The folder "missing" is never created, so the settings work in memory but cannot be written
    // to disk.
    unwritable->loadFromFile(folder.kpath("missing/settings.plist").get());
    unwritable->setObjectForKey(key("127.0.0.1").get(), key("webapi.address").get());
    VLAPISettingsEditor editor(nullptr, unwritable.get(), keychain.get());
    editor.portEdit()->setText(QStringLiteral("8181"));
    ASSERT_TRUE(editor.okButton()->isEnabled());
    QString seen;
    QTimer answer;
    // The message box is modal and holds up the click on OK until it is closed, so the timer must
    // be set up beforehand to answer it from within the box's event loop.
    QObject::connect(&answer, &QTimer::timeout, [&seen] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                seen = box->text();
                box->button(QMessageBox::Ok)->click();
            }
    });
    // The timer repeats, so a tick that comes before the box is visible does nothing and the next
    // one tries again.
    answer.start(20);
    editor.okButton()->click();
    answer.stop();
    EXPECT_EQ(seen, QStringLiteral("The HTTP API settings could not be stored."));
    EXPECT_NE(editor.result(), QDialog::Accepted);
}

// The editor stores the password through a switch of its own; the preferences go on showing the
// running interface as running, not as failed.
TEST_F(APIEditorFixture, StoringTheSettingsLeavesARunningInterfaceShownAsRunning) {
    // Port 0 lets the system pick a free port, so the running interface cannot collide with
    // another process on 8181.
    KAppSettings::setInt64ForKey(settings.get(), 0, key("webapi.port").get());
    KAppSettings::setBoolForKey(settings.get(), true, key("webapi.isEnabled").get());
    settings->setObjectForKey(key("api").get(), key("webapi.authUsername").get());
    KSmartPtr<VLWebAPISwitch> webAPISwitch = kNew<VLWebAPISwitch>(
        VLDispatcher::sharedDispatcher().get(), VLServerList::sharedServerList().get(), settings.get(), keychain.get());
    // The credential is put in place before the start; the editor below then replaces it while the
    // interface runs.
    ASSERT_EQ(webAPISwitch->setAuthPassword(KString::constantString("first-secret").get()), KResultOK);
    webAPISwitch->startWebAPI();
    ASSERT_TRUE(webAPISwitch->webAPI());
    {
        VLAPISettingsEditor editor(nullptr, settings.get(), keychain.get());
        editor.passwordEdit()->setText(QStringLiteral("second-secret"));
        ASSERT_TRUE(editor.okButton()->isEnabled());
        editor.okButton()->click();
        ASSERT_EQ(editor.result(), QDialog::Accepted);
    }
    EXPECT_EQ(storedPassword(), "second-secret");
    ASSERT_TRUE(webAPISwitch->webAPI());
    // Set before the preferences are built, so that they look in the test's folder instead of the
    // user's home; the call with nullptr further down undoes it.
    VLAppSettingsDialog::setAutostartHomeForTesting(folder.kpath("").get());
    {
        VLAppSettingsDialog preferences(nullptr, settings.get());
        auto* summary = qobject_cast<QLabel*>(preferences.control("apiSummaryLabel"));
        ASSERT_TRUE(summary);
        // The comparison stops at the colon because the port that follows was chosen by the
        // system.
        EXPECT_TRUE(summary->text().startsWith(QStringLiteral("<a href=\"http://127.0.0.1:")))
            << summary->text().toStdString();
    }
    VLAppSettingsDialog::setAutostartHomeForTesting(nullptr);
    // Dropping this reference destroys the switch, and the query it had registered must go with
    // it, or later callers would reach a dead object.
    webAPISwitch = nullptr;
    EXPECT_FALSE(VLWebAPISwitch::runningQuery()) << "the switch that answered took its answer with it";
}

// The editor's OK, then the interface it restarts, asked by curl: the credential typed in the
// editor is the one the interface wants.
TEST_F(APIEditorFixture, TheInterfaceServesWithTheCredentialGiven) {
    // `command -v` prints nothing when the program is not found, so empty output means there is no
    // curl.
    if (run("command -v curl").empty())
        SKIP_OR_FAIL_IN_CI() << "curl is missing";
    {
        VLAPISettingsEditor editor(nullptr, settings.get(), keychain.get());
        editor.enableCheckBox()->setChecked(true);
        editor.portEdit()->setText(QStringLiteral("0"));
        editor.usernameEdit()->setText(QStringLiteral("api"));
        editor.passwordEdit()->setText(QStringLiteral("typed-secret"));
        ASSERT_TRUE(editor.okButton()->isEnabled());
        editor.okButton()->click();
        ASSERT_EQ(editor.result(), QDialog::Accepted);
    }
    // Built only after the editor has stored its values, so the switch starts from what was typed
    // there.
    KSmartPtr<VLWebAPISwitch> webAPISwitch = kNew<VLWebAPISwitch>(
        VLDispatcher::sharedDispatcher().get(), VLServerList::sharedServerList().get(), settings.get(), keychain.get());
    webAPISwitch->startWebAPI();
    ASSERT_TRUE(webAPISwitch->webAPI());
    WDispatcher* webAPI = webAPISwitch->webAPI();
    // The port becomes known only once the interface is listening, which needs events to be
    // processed. The configured value is 0, so the URL has to be built from the actual port after
    // this wait.
    ASSERT_TRUE(pumpUntil([webAPI] { return webAPI->listeningPort() > 0; }, 30000));
    const std::string base = "http://127.0.0.1:" + std::to_string(webAPI->listeningPort()) + "/groups";
    // `run` blocks until curl exits, so it goes on a worker thread while this one keeps processing
    // events for the interface to answer. `out` is read only after the join, which makes the
    // worker's write visible. Curl gives up after 20 seconds, well inside the 60 seconds of
    // pumping.
    auto curl = [](const std::string& arguments) {
        std::atomic<bool> done{false};
        std::string out;
        std::thread worker([&] {
            out = run("curl -s -m 20 -o /dev/null -w '%{http_code}' " + arguments);
            done = true;
        });
        pumpUntil([&] { return done.load(); }, 60000);
        worker.join();
        return out;
    };
    // The first request carries no credential and the second a wrong password; both must be turned
    // away.
    EXPECT_EQ(curl(base), "401");
    EXPECT_EQ(curl("-u api:wrong " + base), "401");
    // Past the authentication (the route itself may answer that its list is not running).
    const std::string authorised = curl("-u api:typed-secret " + base);
    EXPECT_NE(authorised, "401");
    // Curl prints 000 when it got no HTTP response. Without this check an interface that did not
    // answer would pass as "not 401".
    EXPECT_NE(authorised, "000") << "no answer";
    webAPISwitch = nullptr;
}

}  // namespace

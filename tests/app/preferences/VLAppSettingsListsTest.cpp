// The list tabs of the preferences window under Xvfb (Credentials, SSH tunnels, RD gateways),
// over a server list of the test's own folder and an in-memory keychain: items added and edited
// through their fields are stored when the user leaves them, with their secrets in the keychain
// and never in a file or the log; incomplete items ask, empty ones go silently; the tab bar and
// closing the window keep an item the user goes on editing; removal names the computers using
// the item; a store the folder refuses is told and loses nothing. The models run under Qt's
// model tester throughout.
#include "preferences/VLAppSettingsDialog.h"

#include "KKeychainMemory.h"
#include "application/KAppSettingsGeneric.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KLogger.h"
#include "core/KNumber.h"
#include "core/KSelector.h"
#include "core/KString.h"
#include "entries/RDGServerSettings.h"
#include "entries/RFBServerSettings.h"
#include "entries/SSHServerSettings.h"
#include "entries/VLCommonCredential.h"
#include "preferences/VLCredentialsModel.h"
#include "preferences/VLSSHKeyDialog.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorage.h"
#include "serverlist/VLServerStorageNames.h"
#include "system/KLocalize.h"
#include "system/KNotification.h"
#include "system/KNotificationCenter.h"

#include "../../KeFoundation/TemporaryDirectory.h"
#include "../../support/LogRecorder.h"
#include "../AppTestEnvironment.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

K_CLASS_STATICS(ListChangeCounter);
class ListChangeCounter : public KInherits<KObject, ListChangeCounter_statics::typeNameVal> {
public:
    void changed(KNotification*) { ++count; }
    int count = 0;
};

namespace {

KSmartPtr<KString> key(const char* name) { return KString::stringWithUTF8String(name); }

std::string text(KObject* value) {
    if (auto* string = kQueryClass<KString>(value))
        return string->UTF8String();
    if (auto* number = kQueryClass<KNumber>(value))
        return number->stringValue()->UTF8String();
    return "(none)";
}

// What the next message box says; it is answered with `button`, or with Escape.
struct BoxAnswer {
    QString text;
    QString title;
    bool seen = false;
};

void answerNextBox(QMessageBox::StandardButton button, BoxAnswer* answer, bool escape = false) {
    QTimer::singleShot(0, [button, answer, escape] {
        pumpUntil([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; }, 3000);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        answer->seen = true;
        answer->text = box->text();
        answer->title = box->windowTitle();
        if (escape)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(button)->click();
    });
}

// Gives the key dialog that comes up next the text and closes it with OK, or cancels it.
void answerKeyDialog(const QString& keyText, bool accept, bool* seen) {
    QTimer::singleShot(0, [keyText, accept, seen] {
        pumpUntil([] { return qobject_cast<VLSSHKeyDialog*>(QApplication::activeModalWidget()) != nullptr; }, 3000);
        auto* dialog = qobject_cast<VLSSHKeyDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        *seen = true;
        EXPECT_TRUE(dialog->keyEdit()->toPlainText().isEmpty()) << "the stored key is never shown";
        dialog->keyEdit()->setPlainText(keyText);
        if (accept)
            dialog->okButton()->click();
        else
            dialog->cancelButton()->click();
    });
}

struct ListsFixture : ::testing::Test {
    TemporaryDirectory folder;
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    KSmartPtr<KAppSettingsGeneric> settings = kNew<KAppSettingsGeneric>();
    KSmartPtr<VLServerList> list;
    KSmartPtr<LogRecorder> log = kNew<LogRecorder>();
    KSmartPtr<ListChangeCounter> changes = kNew<ListChangeCounter>();
    std::unique_ptr<VLAppSettingsDialog> dialog;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;

    void SetUp() override {
        ASSERT_TRUE(testApplication());
        settings->loadFromFile(folder.kpath("appsettings.plist").get());
        ::mkdir(folder.path("home").c_str(), 0700);
        VLAppSettingsDialog::setAutostartHomeForTesting(folder.kpath("home").get());
        list = open();
        KLogger::sharedLogger()->addOutput(log);
        KNotificationCenter::defaultCenter()->addObserver(kSelector(changes.get(), &ListChangeCounter::changed),
                                                          KString::constantString("tunnelListChanged"), nullptr);
        dialog = std::make_unique<VLAppSettingsDialog>(nullptr, settings.get(), list.get());
        for (int kind = 0; kind < 3; ++kind)
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                dialog->credentialsModel(kind), QAbstractItemModelTester::FailureReportingMode::Fatal));
        dialog->show();
        ASSERT_TRUE(pumpUntil([&] { return dialog->isVisible(); }));
    }
    void TearDown() override {
        testers.clear();
        dialog.reset();
        KNotificationCenter::defaultCenter()->removeObserver(changes.get(), nullptr, nullptr);
        KLogger::release();
        VLAppSettingsDialog::setAutostartHomeForTesting(nullptr);
        if (list)
            list->stop();
    }
    // A server list over the test's folder, as at the program's next start.
    KSmartPtr<VLServerList> open() {
        KSmartPtr<VLServerList> opened = kNew<VLServerList>(keychain);
        opened->setUp(folder.kpath("data"), VLServerStorageNames::defaultNames(), nullptr, nullptr,
                      KSTR("com.kestal.velmoralinux"), KSTR("vl-l"), KSTR("1.0"));
        opened->setGSURL(KSTR("http://127.0.0.1:9/"));
        opened->start();
        return opened;
    }

    void openTab(const char* title) {
        for (int i = 0; i < dialog->tabWidget()->count(); ++i)
            if (dialog->tabWidget()->tabText(i) == QString::fromUtf8(title))
                dialog->tabWidget()->setCurrentIndex(i);
        ASSERT_EQ(dialog->tabWidget()->tabText(dialog->tabWidget()->currentIndex()), QString::fromUtf8(title));
    }
    // A press on another tab of the tab bar, as the user makes it.
    void clickTab(const char* title) {
        QTabBar* bar = dialog->tabWidget()->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == QString::fromUtf8(title))
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
    }
    // A press on the tab bar where no tab is. The tab widget makes the bar as wide as its tabs, or
    // stretches the tabs over it; a bar wider than tabs that keep their size has room beside them.
    // "" when there is none.
    std::string pressBesideTheTabs() {
        QTabBar* bar = dialog->tabWidget()->tabBar();
        bar->setExpanding(false);
        bar->resize(bar->width() + 40, bar->height());
        for (int x = bar->width() - 1; x >= 0; --x)
            for (int y : {1, bar->height() / 2}) {
                if (bar->tabAt(QPoint(x, y)) >= 0)
                    continue;
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
                return std::to_string(x) + "," + std::to_string(y);
            }
        return "";
    }
    QString currentTab() { return dialog->tabWidget()->tabText(dialog->tabWidget()->currentIndex()); }
    VLCredentialsModel* model() { return dialog->currentCredentialsModel(); }
    VLCredentialsListView* view() { return dialog->currentCredentialsView(); }
    QLineEdit* edit(const char* name) {
        auto* found = qobject_cast<QLineEdit*>(dialog->control(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    template <typename T>
    T* widget(const char* name) {
        auto* found = qobject_cast<T*>(dialog->control(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    void type(const char* name, const char* value) { QTest::keyClicks(edit(name), QString::fromUtf8(value)); }
    void click(const char* name) { widget<QPushButton>(name)->click(); }
    // A click below the last row: the item under edit is left.
    void clickBelowRows() {
        QWidget* viewport = view()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(5, viewport->height() - 3));
    }
    void clickRow(int row) {
        const QRect rect = view()->visualRect(model()->index(row, 0));
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }
    QString rowText(int row) { return model()->data(model()->index(row, 0), Qt::DisplayRole).toString(); }
    bool rowIsGray(int row) { return model()->data(model()->index(row, 0), Qt::ForegroundRole).isValid(); }
    int selectedRow() {
        const QModelIndexList rows = view()->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }
    // Whether any file under the data folder holds the text.
    bool anyFileHolds(const std::string& needle) {
        for (const auto& item : std::filesystem::recursive_directory_iterator(folder.path("data")))
            if (item.is_regular_file()) {
                const std::string relative = item.path().string().substr(folder.path("").size());
                if (folder.read(relative).find(needle) != std::string::npos)
                    return true;
            }
        return false;
    }
    std::string fileWithSuffix(const std::string& suffix) {
        for (const auto& item : std::filesystem::recursive_directory_iterator(folder.path("data")))
            if (item.path().string().size() > suffix.size() &&
                item.path().string().compare(item.path().string().size() - suffix.size(), suffix.size(), suffix) == 0)
                return item.path().string();
        return std::string();
    }
};

TEST_F(ListsFixture, AnSSHTunnelTypedIntoItsFieldsIsStoredOnLeavingWithItsSecretsInTheKeychain) {
    openTab("SSH tunnels");
    EXPECT_FALSE(edit("sshHostEdit")->isEnabled()) << "no item under edit";
    EXPECT_FALSE(widget<QPushButton>("sshRemoveButton")->isEnabled());
    EXPECT_EQ(edit("sshPortEdit")->placeholderText(), QStringLiteral("22"));
    EXPECT_EQ(edit("sshPasswordEdit")->echoMode(), QLineEdit::Password);

    click("sshAddButton");
    ASSERT_EQ(model()->rowCount(), 1);
    EXPECT_EQ(rowText(0), QStringLiteral("<empty host>")) << "a tunnel's title names a missing host";
    EXPECT_EQ(selectedRow(), 0) << "the new row is selected";
    EXPECT_TRUE(edit("sshHostEdit")->isEnabled());
    EXPECT_TRUE(widget<QPushButton>("sshRemoveButton")->isEnabled());
    EXPECT_EQ(changes->count, 0) << "nothing stored yet";

    type("sshHostEdit", "ssh.test");
    type("sshPortEdit", "2x22y2");
    EXPECT_EQ(edit("sshPortEdit")->text(), QStringLiteral("2222")) << "digits only";
    type("sshUsernameEdit", "tunnel-user");
    type("sshPasswordEdit", "tunnel-pw-7");
    EXPECT_EQ(rowText(0), QStringLiteral("tunnel-user@ssh.test:2222")) << "the row follows the typing";
    EXPECT_FALSE(rowIsGray(0));

    // Public-key authentication: the key rows replace the password row, and the working copy knows at once.
    auto* combo = widget<QComboBox>("sshAuthTypeCombo");
    EXPECT_TRUE(edit("sshPasswordEdit")->isVisible());
    EXPECT_FALSE(widget<QWidget>("sshKeyRow")->isVisible());
    combo->setCurrentIndex(combo->findData(-2));
    EXPECT_FALSE(edit("sshPasswordEdit")->isVisible());
    EXPECT_TRUE(widget<QWidget>("sshKeyRow")->isVisible());
    EXPECT_TRUE(edit("sshPassphraseEdit")->isVisible());
    EXPECT_EQ(text(model()->currentSSHServer()->tunnelAuthType().get()), "ssh.tunnelAuthType.publickey");
    EXPECT_TRUE(rowIsGray(0)) << "a public key login without a key is incomplete";
    EXPECT_EQ(widget<QLabel>("sshKeyStatusLabel")->text(), QStringLiteral("Not set"));

    const QString keyText = QStringLiteral("-----BEGIN OPENSSH PRIVATE KEY-----\nsecret-key-body-5\n-----END "
                                           "OPENSSH PRIVATE KEY-----\n");
    bool seen = false;
    answerKeyDialog(keyText, true, &seen);
    click("sshImportKeyButton");
    EXPECT_TRUE(seen);
    EXPECT_EQ(widget<QLabel>("sshKeyStatusLabel")->text(), QStringLiteral("Set"));
    EXPECT_FALSE(rowIsGray(0));
    type("sshPassphraseEdit", "phrase-9");

    clickBelowRows();
    EXPECT_EQ(model()->currentItem(), nullptr) << "left";
    EXPECT_EQ(selectedRow(), -1);
    EXPECT_FALSE(edit("sshHostEdit")->isEnabled());
    EXPECT_GE(changes->count, 1);
    KSmartPtr<KMutableArray> stored = list->storage()->sshServers();
    ASSERT_EQ(stored->count(), 1u);
    auto* server = kQueryClass<SSHServerSettings>(stored->objectPointerAtIndex(0));
    ASSERT_TRUE(server);
    EXPECT_EQ(text(server->tunnelHost().get()), "ssh.test");
    EXPECT_EQ(server->tunnelPortValue(), 2222);
    EXPECT_EQ(text(server->tunnelUsername().get()), "tunnel-user");

    // The secrets are in no file and no log line; a list opened anew reads them from the keychain.
    for (const char* secret : {"tunnel-pw-7", "phrase-9", "secret-key-body-5"}) {
        EXPECT_FALSE(anyFileHolds(secret)) << secret;
        EXPECT_EQ(log->text().find(secret), std::string::npos) << secret;
    }
    EXPECT_TRUE(anyFileHolds("ssh.test"));
    list->stop();
    KSmartPtr<VLServerList> reopened = open();
    KSmartPtr<KMutableArray> again = reopened->storage()->sshServers();
    ASSERT_EQ(again->count(), 1u);
    auto* back = kQueryClass<SSHServerSettings>(again->objectPointerAtIndex(0));
    ASSERT_TRUE(back);
    EXPECT_EQ(text(back->tunnelPublicKeyPassphrase().get()), "phrase-9");
    KSmartPtr<KData> keyBytes = back->tunnelPrivateKeyContent();
    ASSERT_TRUE(keyBytes);
    EXPECT_EQ(std::string(static_cast<const char*>(keyBytes->bytes()), keyBytes->length()), keyText.toStdString());
    reopened->stop();
    list->start();

    // Editing it again: the stored values come back, and a cancelled key dialog keeps the key,
    // while OK with an empty text removes it.
    clickRow(0);
    ASSERT_TRUE(model()->currentSSHServer());
    EXPECT_EQ(edit("sshHostEdit")->text(), QStringLiteral("ssh.test"));
    EXPECT_EQ(edit("sshPortEdit")->text(), QStringLiteral("2222"));
    EXPECT_EQ(combo->currentData().toInt(), -2);
    EXPECT_EQ(widget<QLabel>("sshKeyStatusLabel")->text(), QStringLiteral("Set"));
    seen = false;
    answerKeyDialog(QStringLiteral("ignored"), false, &seen);
    click("sshImportKeyButton");
    EXPECT_TRUE(seen);
    EXPECT_EQ(widget<QLabel>("sshKeyStatusLabel")->text(), QStringLiteral("Set"));
    seen = false;
    answerKeyDialog(QString(), true, &seen);
    click("sshImportKeyButton");
    EXPECT_EQ(widget<QLabel>("sshKeyStatusLabel")->text(), QStringLiteral("Not set"));
    EXPECT_FALSE(model()->currentSSHServer()->tunnelPrivateKeyContent());

    // Back to password login with an empty password field: an empty password is written.
    combo->setCurrentIndex(combo->findData(-1));
    edit("sshPasswordEdit")->clear();
    KSmartPtr<KString> password = model()->currentSSHServer()->tunnelPassword();
    ASSERT_TRUE(password);
    EXPECT_EQ(password->length(), 0u);
    edit("sshPortEdit")->clear();
    EXPECT_FALSE(model()->currentSSHServer()->tunnelPort()) << "an empty port stores no value";
}

TEST_F(ListsFixture, IncompleteItemsAskWhileEmptyOnesGoWithoutAWord) {
    openTab("SSH tunnels");
    // Added and left untouched, or typed into and emptied again: dropped silently.
    click("sshAddButton");
    BoxAnswer answer;
    clickBelowRows();
    EXPECT_EQ(model()->rowCount(), 0);
    click("sshAddButton");
    type("sshHostEdit", "h");
    edit("sshHostEdit")->clear();
    clickBelowRows();
    pumpFor(50);
    EXPECT_FALSE(answer.seen);
    EXPECT_EQ(model()->rowCount(), 0);
    EXPECT_EQ(changes->count, 0);

    // Only a port: the question names the missing fields; "Continue editing" keeps the item.
    click("sshAddButton");
    type("sshPortEdit", "22");
    EXPECT_TRUE(rowIsGray(0));
    EXPECT_EQ(rowText(0), QStringLiteral("<empty host>:22"));
    answerNextBox(QMessageBox::Ok, &answer);
    clickBelowRows();
    ASSERT_TRUE(answer.seen);
    EXPECT_EQ(answer.title, QStringLiteral("Incomplete settings"));
    EXPECT_EQ(answer.text, QStringLiteral("Check fields:\nHost\nUsername"));
    EXPECT_TRUE(model()->currentSSHServer());
    EXPECT_EQ(selectedRow(), 0) << "the selection stays on the edited row";
    EXPECT_EQ(edit("sshPortEdit")->text(), QStringLiteral("22"));
    // Closing the question with Escape discards.
    answer = BoxAnswer();
    answerNextBox(QMessageBox::Ok, &answer, true);
    clickBelowRows();
    ASSERT_TRUE(answer.seen);
    EXPECT_FALSE(model()->currentItem());
    EXPECT_EQ(model()->rowCount(), 0);
    EXPECT_EQ(list->storage()->sshServers()->count(), 0u);

    // A credential whose name was typed and deleted is no longer empty: it asks.
    openTab("Credentials");
    click("credentialsAddButton");
    EXPECT_EQ(rowText(0), QStringLiteral("New credentials"));
    type("credentialNameEdit", "a");
    QTest::keyClick(edit("credentialNameEdit"), Qt::Key_Backspace);
    answer = BoxAnswer();
    answerNextBox(QMessageBox::Cancel, &answer);
    clickBelowRows();
    ASSERT_TRUE(answer.seen);
    EXPECT_EQ(answer.text, QStringLiteral("Check fields:\nName\nPassword"));
    EXPECT_FALSE(model()->currentItem()) << "Discard changes";
    EXPECT_EQ(list->storage()->commonCredentials()->count(), 0u);
}

TEST_F(ListsFixture, AnRDGatewayShowsItsOwnCredentialsOnlyWhenAskedAndStoresThemInTheKeychain) {
    openTab("RD gateways");
    click("rdgAddButton");
    EXPECT_EQ(rowText(0), QStringLiteral("New RD gateway"));
    auto* same = widget<QCheckBox>("rdgSameCredentialsCheckBox");
    auto* bypass = widget<QCheckBox>("rdgBypassLocalCheckBox");
    EXPECT_TRUE(same->isChecked()) << "a new gateway uses the computer's credentials";
    EXPECT_TRUE(bypass->isChecked());
    EXPECT_FALSE(widget<QLabel>("rdgCredentialsHeader")->isVisible());
    EXPECT_FALSE(edit("rdgUsernameEdit")->isVisible());
    same->click();
    EXPECT_TRUE(widget<QLabel>("rdgCredentialsHeader")->isVisible());
    EXPECT_TRUE(edit("rdgUsernameEdit")->isVisible());
    EXPECT_TRUE(edit("rdgDomainEdit")->isVisible());
    EXPECT_FALSE(model()->currentRDGateway()->boolForKey(key("rdp.tsgUseSameCredentials").get()));
    bypass->click();
    EXPECT_FALSE(model()->currentRDGateway()->boolForKey(key("rdp.tsgBypassLocal").get()));

    type("rdgHostEdit", "gw.test");
    type("rdgPortEdit", "abc");
    EXPECT_TRUE(edit("rdgPortEdit")->text().isEmpty());
    EXPECT_FALSE(model()->currentRDGateway()->valueForKey(key("rdp.tsgPort").get()));
    type("rdgPortEdit", "8443");
    EXPECT_EQ(text(model()->currentRDGateway()->valueForKey(key("rdp.tsgPort").get()).get()), "8443");
    type("rdgUsernameEdit", "gw-user");
    type("rdgPasswordEdit", "gw-pw-3");
    type("rdgDomainEdit", "CORP");
    EXPECT_EQ(rowText(0), QStringLiteral("gw-user@gw.test:8443"));

    // Leaving the tab by its tab bar stores the gateway.
    clickTab("Credentials");
    EXPECT_EQ(currentTab(), QStringLiteral("Credentials"));
    KSmartPtr<KMutableArray> stored = list->storage()->rdGateways();
    ASSERT_EQ(stored->count(), 1u);
    auto* gateway = kQueryClass<RDGServerSettings>(stored->objectPointerAtIndex(0));
    ASSERT_TRUE(gateway);
    EXPECT_EQ(text(gateway->valueForKey(key("rdp.tsgHost").get()).get()), "gw.test");
    EXPECT_FALSE(gateway->boolForKey(key("rdp.tsgBypassLocal").get()));
    EXPECT_FALSE(anyFileHolds("gw-pw-3"));
    EXPECT_EQ(log->text().find("gw-pw-3"), std::string::npos);
    EXPECT_TRUE(anyFileHolds("gw.test"));

    // A credential, stored the same way, keeps its password out of its file.
    click("credentialsAddButton");
    type("credentialNameEdit", "Office");
    type("credentialUsernameEdit", "CORP\\someone");
    type("credentialPasswordEdit", "cred-pw-8");
    QTest::keyClicks(widget<QPlainTextEdit>("credentialNotesEdit"), QStringLiteral("front desk"));
    EXPECT_EQ(rowText(0), QStringLiteral("Office"));
    clickTab("General");
    EXPECT_EQ(currentTab(), QStringLiteral("General"));
    KSmartPtr<KMutableArray> credentials = list->storage()->commonCredentials();
    ASSERT_EQ(credentials->count(), 1u);
    auto* credential = kQueryClass<VLCommonCredential>(credentials->objectPointerAtIndex(0));
    ASSERT_TRUE(credential);
    EXPECT_EQ(text(credential->password().get()), "cred-pw-8");
    EXPECT_EQ(text(credential->valueForKey(key("notes").get()).get()), "front desk");
    EXPECT_FALSE(anyFileHolds("cred-pw-8"));
    EXPECT_EQ(log->text().find("cred-pw-8"), std::string::npos);

    // Selecting it again and leaving it unchanged writes nothing.
    openTab("Credentials");
    const int before = changes->count;
    clickRow(0);
    EXPECT_EQ(edit("credentialPasswordEdit")->text(), QStringLiteral("cred-pw-8"));
    clickRow(0);
    clickBelowRows();
    EXPECT_EQ(changes->count, before);
    EXPECT_NE(log->text().find("nothing was changed, not saving."), std::string::npos);
}

TEST_F(ListsFixture, TheTabBarAndClosingKeepAnItemTheUserGoesOnEditing) {
    openTab("SSH tunnels");
    click("sshAddButton");
    type("sshPortEdit", "22");
    BoxAnswer answer;
    answerNextBox(QMessageBox::Ok, &answer);
    clickTab("General");
    EXPECT_TRUE(answer.seen);
    EXPECT_EQ(currentTab(), QStringLiteral("SSH tunnels")) << "Continue editing keeps the tab";
    EXPECT_TRUE(model()->currentSSHServer());

    // A press beside the tabs leaves the item as well: it asks the same.
    answer = BoxAnswer();
    answerNextBox(QMessageBox::Ok, &answer);
    const std::string at = pressBesideTheTabs();
    ASSERT_FALSE(at.empty()) << "the tab bar has room beside its tabs";
    EXPECT_TRUE(answer.seen) << "pressed at " << at;
    EXPECT_EQ(currentTab(), QStringLiteral("SSH tunnels"));
    EXPECT_TRUE(model()->currentSSHServer());

    answer = BoxAnswer();
    answerNextBox(QMessageBox::Ok, &answer);
    dialog->close();
    EXPECT_TRUE(answer.seen);
    EXPECT_TRUE(dialog->isVisible()) << "the window stays open on the tab";

    answer = BoxAnswer();
    answerNextBox(QMessageBox::Cancel, &answer);
    dialog->cancelButton()->click();
    EXPECT_TRUE(answer.seen);
    EXPECT_FALSE(dialog->isVisible()) << "discarded, the window closes";
    EXPECT_EQ(list->storage()->sshServers()->count(), 0u);
}

KSmartPtr<RFBServerSettings> computer(const char* name) {
    return RFBServerSettings::settingsWithConnectionType(KSTR("connectionTypeVNC"), key(name).get(), KSTR("127.0.0.1"),
                                                         nullptr);
}

TEST_F(ListsFixture, RemovalNamesTheComputersThatUseTheItem) {
    const struct {
        int count;
        const char* name;
        const char* message;
    } cases[] = {
        {0, "tunnel", "tunnel\n\nNo computers currently use it."},
        {1, "tunnel", "tunnel\n\nThis computer currently uses it:\nA"},
        {3, "tunnel", "tunnel\n\nThese computers currently use it:\nA, B, C"},
        {4, "tunnel", "tunnel\n\nThese computers currently use it:\nA, B, C, ..."},
        {2, nullptr, "These computers currently use it:\nA, B"},
    };
    const char* names[] = {"A", "B", "C", "D"};
    for (const auto& entry : cases) {
        KSmartPtr<KMutableArray> entries = KMutableArray::array();
        for (int i = 0; i < entry.count; ++i)
            entries->addObject(computer(names[i]).get());
        KSmartPtr<KString> message =
            VLAppSettingsDialog::removalMessage(entry.name ? key(entry.name).get() : nullptr, entries.get());
        ASSERT_TRUE(message);
        EXPECT_EQ(text(message.get()), entry.message);
    }

    // A stored tunnel that two computers use: Cancel keeps everything, Remove takes the tunnel
    // away and the computers' references with it.
    KSmartPtr<SSHServerSettings> server = kNew<SSHServerSettings>(list->storage()->cloudKeychain());
    server->setTunnelHost(KSTR("jump.test"));
    server->setTunnelUsername(KSTR("jumper"));
    ASSERT_GE(list->storage()->storeSSHServer(server.get()), 0);
    for (const char* name : {"Alpha", "Beta"}) {
        KSmartPtr<RFBServerSettings> entry = computer(name);
        entry->setValueForKey(server->uid().get(), KSTR("ssh.tunnelUID"));
        list->saveServerSettings(entry.get());
    }
    ASSERT_EQ(list->serversUsingSSHServer(server->uid().get())->count(), 2u);
    dialog->reloadCredentialsModels();
    openTab("SSH tunnels");
    ASSERT_EQ(model()->rowCount(), 1);
    clickRow(0);
    ASSERT_TRUE(model()->currentSSHServer());
    BoxAnswer answer;
    answerNextBox(QMessageBox::Cancel, &answer);
    click("sshRemoveButton");
    ASSERT_TRUE(answer.seen);
    EXPECT_EQ(answer.title, QStringLiteral("Remove SSH tunnel"));
    EXPECT_EQ(answer.text.toStdString(), "jumper@jump.test\n\nThese computers currently use it:\nAlpha, Beta");
    EXPECT_EQ(list->storage()->sshServers()->count(), 1u);
    EXPECT_NE(log->text().find("remove canceled."), std::string::npos);

    const int before = changes->count;
    answer = BoxAnswer();
    answerNextBox(QMessageBox::Ok, &answer);
    click("sshRemoveButton");
    ASSERT_TRUE(answer.seen);
    EXPECT_EQ(list->storage()->sshServers()->count(), 0u);
    EXPECT_EQ(model()->rowCount(), 0);
    EXPECT_FALSE(widget<QPushButton>("sshRemoveButton")->isEnabled());
    EXPECT_GT(changes->count, before);
    EXPECT_EQ(list->serversUsingSSHServer(server->uid().get())->count(), 0u);
}

TEST_F(ListsFixture, AStoredInvalidItemIsGrayAndTheListColumnsShareOneHeight) {
    KSmartPtr<SSHServerSettings> server = kNew<SSHServerSettings>(list->storage()->cloudKeychain());
    server->setTunnelHost(KSTR("zero.test"));
    server->setTunnelUsername(KSTR("someone"));
    server->setTunnelPort(KNumber::numberWithInt(0));
    ASSERT_GE(list->storage()->storeSSHServer(server.get()), 0);
    KSmartPtr<SSHServerSettings> valid = kNew<SSHServerSettings>(list->storage()->cloudKeychain());
    valid->setTunnelHost(KSTR("good.test"));
    valid->setTunnelUsername(KSTR("someone"));
    ASSERT_GE(list->storage()->storeSSHServer(valid.get()), 0);
    // The list hears of stores made elsewhere.
    KNotificationCenter::defaultCenter()->postNotificationName(KString::constantString("tunnelListChanged"), nullptr,
                                                               nullptr);
    openTab("SSH tunnels");
    ASSERT_EQ(model()->rowCount(), 2);
    EXPECT_TRUE(rowIsGray(0)) << "a port of 0 is invalid, even when not under edit";
    EXPECT_FALSE(rowIsGray(1));

    int height = -1;
    for (int kind = 0; kind < 3; ++kind) {
        QWidget* column = dialog->credentialsView(kind)->parentWidget();
        EXPECT_EQ(column->minimumHeight(), column->maximumHeight()) << kind;
        if (height < 0)
            height = column->minimumHeight();
        EXPECT_EQ(column->minimumHeight(), height) << kind;
    }
    EXPECT_GT(height, 0);
}

TEST_F(ListsFixture, AStoreTheFolderRefusesIsToldAndTheItemStaysUnderEdit) {
    openTab("Credentials");
    click("credentialsAddButton");
    type("credentialNameEdit", "First");
    type("credentialPasswordEdit", "pw");
    clickBelowRows();
    ASSERT_EQ(list->storage()->commonCredentials()->count(), 1u);
    const std::string file = fileWithSuffix(".commoncred");
    ASSERT_FALSE(file.empty());
    // The folder that holds the item files becomes a plain file: no write can succeed, even as root.
    const std::filesystem::path items = std::filesystem::path(file).parent_path();
    std::filesystem::remove_all(items);
    ASSERT_TRUE(folder.write(items.string().substr(folder.path("").size()), "in the way"));

    click("credentialsAddButton");
    type("credentialNameEdit", "Second");
    type("credentialPasswordEdit", "pw2");
    BoxAnswer answer;
    answerNextBox(QMessageBox::Ok, &answer);
    clickBelowRows();
    ASSERT_TRUE(answer.seen);
    EXPECT_TRUE(answer.text.startsWith(QStringLiteral("The changes could not be saved."))) << answer.text.toStdString();
    ASSERT_TRUE(model()->currentCredential()) << "nothing typed is lost";
    EXPECT_EQ(edit("credentialNameEdit")->text(), QStringLiteral("Second"));
}

}  // namespace

// The import of what was kept while signed out into the account's storage: what is copied, what
// is kept, what the user is told and when the menu offers it.
#include "MainWindowTestSupport.h"

#include "entries/SSHServerSettings.h"
#include "serverlist/VLServerStorage.h"

#include <QAction>

namespace {

class VLStorageImportTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        settings->setBoolForKey(false, kstr("doNotShowStorageImportDialog").get());
    }

    // The local list gives way to one signed in to an account over the same data folder.
    void signIn() {
        list->stop();
        list = kNew<VLServerList>(keychain);
        uitest::startServerList(list, dir.kpath("data"),
                                VLServerStorageNames::defaultNames()->namesWithCloudID(kstr("acct-1")).get());
    }

    std::vector<std::string> storedNames() {
        std::vector<std::string> names;
        KSmartPtr<KMutableArray> stored = list->storedServers();
        for (uint64_t i = 0; i < stored->count(); ++i)
            if (auto* entry = kQueryClass<VLCommonSettings>(stored->objectPointerAtIndex(i)))
                names.push_back(stdText(entry->name().get()));
        std::sort(names.begin(), names.end());
        return names;
    }

    bool importOffered() {
        QAction* item = controller->mainWindow()->actionNamed(QStringLiteral("importLegacyStorage"));
        return item && item->isEnabled();
    }
};

TEST_F(VLStorageImportTest, TheLocalStorageItselfCannotBeImportedAndNothingChanges) {
    save("Alpha", "127.0.0.1");
    TestMainWindowController* c = makeController();
    c->importLocalStorage();
    ASSERT_EQ(1u, c->alerts.size());
    EXPECT_EQ("Import failed with error: -1.", c->alerts[0].text);
    EXPECT_EQ("OK", c->alerts[0].first);
    EXPECT_FALSE(settings->boolForKey(kstr("doNotShowStorageImportDialog").get()));
    c->createMainWindow();
    EXPECT_FALSE(importOffered()) << "nothing is signed in";
}

TEST_F(VLStorageImportTest, CopiesEntriesGroupsAndTunnelsOnceAndKeepsWhatTheAccountHas) {
    const std::string office = addGroup("Office");
    KSmartPtr<VLCommonSettings> alpha = save("Alpha", "127.0.0.1", {office});
    KSmartPtr<VLCommonSettings> beta = save("Beta", "127.0.0.2");
    KSmartPtr<SSHServerSettings> tunnel = kNew<SSHServerSettings>(keychain);
    tunnel->setUid(kstr("T1"));
    tunnel->setValueForKey(kstr("gate.lan"), kstr("ssh.tunnelHost"));
    ASSERT_GE(list->storage()->storeSSHServer(tunnel), 0);
    const std::string betaUID = stdText(beta->serverUid().get());

    signIn();
    EXPECT_TRUE(storedNames().empty()) << "the account starts with its own, empty storage";
    // The account already holds Beta, renamed there: the import keeps it as it is.
    KSmartPtr<KObject> copied = beta->copy();
    KSmartPtr<VLCommonSettings> accountBeta(kQueryClass<VLCommonSettings>(copied.get()));
    accountBeta->setValueForKey(kstr("Beta at work"), kstr("name"));
    list->saveServerSettings(accountBeta.get());

    TestMainWindowController* c = makeController();
    c->createMainWindow();
    EXPECT_TRUE(importOffered());
    c->importLocalStorage();
    ASSERT_EQ(1u, c->alerts.size());
    EXPECT_EQ("Your data was successfully imported!", c->alerts[0].text);
    EXPECT_TRUE(settings->boolForKey(kstr("doNotShowStorageImportDialog").get()));
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta at work"}), storedNames());
    ASSERT_NE(nullptr, list->groupScannerWithUID(kstr(office.c_str()).get()));
    KSmartPtr<KArray> inOffice = list->storedServersInGroup(kstr(office.c_str()).get());
    ASSERT_EQ(1u, inOffice->count());
    EXPECT_EQ(stdText(alpha->serverUid().get()),
              stdText(kQueryClass<VLCommonSettings>(inOffice->objectPointerAtIndex(0))->serverUid().get()));
    EXPECT_NE(nullptr, list->storage()->sshServerWithUID(kstr("T1").get(), false));
    EXPECT_EQ("Beta at work", stdText(list->storedServerWithUID(kstr(betaUID.c_str()).get())->name().get()));

    // A second import finds nothing new, and still says so.
    settings->setBoolForKey(false, kstr("doNotShowStorageImportDialog").get());
    c->importLocalStorage();
    ASSERT_EQ(2u, c->alerts.size());
    EXPECT_EQ("No new data was found.", c->alerts[1].text);
    EXPECT_TRUE(settings->boolForKey(kstr("doNotShowStorageImportDialog").get()));
    EXPECT_EQ(2u, storedNames().size());
}

TEST_F(VLStorageImportTest, AnEmptyLocalStorageIsNotOffered) {
    signIn();
    TestMainWindowController* c = makeController();
    c->createMainWindow();
    EXPECT_FALSE(importOffered());
    c->importLocalStorage();
    ASSERT_EQ(1u, c->alerts.size());
    EXPECT_EQ("No new data was found.", c->alerts[0].text);
}

}  // namespace

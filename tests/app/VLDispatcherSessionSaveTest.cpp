// What a session leaves behind with its stored entry: the settings it learned (credentials the
// user chose to keep, changes made on the way) once it shows its first picture, the thumbnail and
// the window state when it ends, and the history; a failed or temporary session saves nothing.
// The main window hears of every state change of the entry's connection.
#include "DispatcherTestSupport.h"

#include "AppTestDoubles.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "entries/RFBSettings.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorage.h"

#include <algorithm>

namespace {

std::string text(KString* string) { return string ? string->UTF8String() : "(null)"; }

class DispatcherSessionSaveTest : public DispatcherTestBase {
protected:
    void SetUp() override {
        DispatcherTestBase::SetUp();
        connectionStateChanges().clear();
        m_helper = sharedHelperWithFolders();
        ASSERT_TRUE(m_helper);
        m_dispatcher->start();
        m_list = VLServerList::sharedServerList();
        ASSERT_TRUE(m_list && m_list->isStarted() && m_list->storage());
        m_list->clearHistory();
    }
    void TearDown() override {
        for (const std::string& uid : m_saved)
            m_list->removeServerWithUID(KString::stringWithUTF8String(uid.c_str()));
        m_list->clearHistory();
        m_list = nullptr;
        m_helper = nullptr;
        DispatcherTestBase::TearDown();
    }

    // A VNC entry of the fake's address in the list's storage, its secrets in the storage's keychain.
    KSmartPtr<RFBSettings> storedEntry(const char* name) {
        KSmartPtr<RFBServerSettings> made = RFBServerSettings::settingsWithConnectionType(
            KSTR("connectionTypeVNC"), KString::stringWithUTF8String(name), KSTR("fake.invalid"),
            m_list->storage()->cloudKeychain());
        KSmartPtr<RFBSettings> entry = kQueryClass<RFBSettings>(made);
        m_list->saveServerSettings(entry);
        m_saved.push_back(text(entry->serverUid()));
        return entry;
    }

    KSmartPtr<RFBSettings> stored(KString* uid) {
        KSmartPtr<KArray> all = m_list->storedServers();
        for (uint64_t i = 0; all && i < all->count(); ++i) {
            RFBSettings* entry = kQueryClass<RFBSettings>(all->objectPointerAtIndex(i));
            if (entry && text(entry->serverUid()) == text(uid))
                return entry;
        }
        return nullptr;
    }

    // The VNC password the keychain holds for the entry, read as a new start of the program would.
    std::string keptPassword(KString* uid) {
        KSmartPtr<RFBServerSettings> made = RFBServerSettings::settingsWithConnectionType(
            KSTR("connectionTypeVNC"), KSTR("reader"), KSTR("fake.invalid"), m_list->storage()->cloudKeychain());
        made->setServerUid(uid);
        KSmartPtr<RFBSettings> reader = kQueryClass<RFBSettings>(made);
        reader->setSecurityType(2);
        return text(reader->vncPassword());
    }

    bool inHistory(KString* uid) {
        KMutableArray* history = m_list->storage()->history();
        for (uint64_t i = 0; history && i < history->count(); ++i)
            if (text(kQueryClass<KString>(history->objectPointerAtIndex(i))) == text(uid))
                return true;
        return false;
    }

    KSmartPtr<VLPlatformHelper> m_helper;
    KSmartPtr<VLServerList> m_list;
    std::vector<std::string> m_saved;
};

}  // namespace

TEST_F(DispatcherSessionSaveTest, CredentialsTheUserKeptReachTheKeychainAndTheNextAttempt) {
    KSmartPtr<RFBSettings> entry = storedEntry("Kept");
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(entry, 0);
    ASSERT_TRUE(record);
    FakeConnection* fake = fakeOf(record->serverConnection());
    ASSERT_TRUE(fake);
    // The answer to the password question with "Save password" on, as the VNC session
    // writes it into its own settings.
    KSmartPtr<RFBSettings> live = kQueryClass<RFBSettings>(fake->settings());
    live->setSecurityType(2);
    live->setVncPassword(KSTR("typed-secret"));
    live->setNeedStoreAuth(true);
    live->setValueForKey(KSTR("learned in the session"), KSTR("notes"));
    makeLive(record);

    KSmartPtr<RFBSettings> kept = stored(entry->serverUid());
    ASSERT_TRUE(kept);
    EXPECT_EQ(text(kept->stringForKey(KSTR("notes"))), "learned in the session");
    EXPECT_EQ(keptPassword(entry->serverUid()), "typed-secret");

    // A failure later and Reconnect: the new attempt starts from what the session learned.
    fake->fireError(-5);
    settle();
    ASSERT_TRUE(pumpUntil([&] { return record->serverConnection()->state() == kVLServerConnectionFailed; }));
    m_dispatcher->initDialogReconnect(record->initDialogController());
    FakeConnection* second = fakeOf(record->serverConnection());
    ASSERT_TRUE(second && second != fake);
    KSmartPtr<RFBSettings> again = kQueryClass<RFBSettings>(second->settings());
    EXPECT_EQ(text(again->vncPassword()), "typed-secret");
}

TEST_F(DispatcherSessionSaveTest, TheEndOfALiveSessionSavesThumbnailWindowStateAndHistory) {
    KSmartPtr<RFBSettings> entry = storedEntry("Ended");
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(entry, 0);
    makeLive(record);
    std::vector<KSmartPtr<VLViewerStandIn>> viewers = VLViewerStandIn::madeViewers();
    ASSERT_EQ(viewers.size(), 1u);
    const char png[] = "\x89PNG thumbnail";
    viewers[0]->setScreenshotData(KData::dataWithBytes(png, sizeof png - 1));
    KSmartPtr<KMutableDictionary> windowState = KMutableDictionary::dictionary();
    windowState->setObjectForKey(KSTR("maximized"), KSTR("mode"));
    viewers.clear();
    KSmartPtr<KString> uid = entry->serverUid();
    m_dispatcher->connectionViewerClosed(record->serverConnection(), windowState);
    record = nullptr;
    EXPECT_EQ(m_dispatcher->connections()->count(), 0u);

    KSmartPtr<RFBSettings> kept = stored(uid);
    ASSERT_TRUE(kept);
    KSmartPtr<KDictionary> appSpecific = kept->dictionaryForKey(KSTR("generic.appSpecificSettings"));
    ASSERT_TRUE(appSpecific);
    EXPECT_TRUE(windowState->isEqual(appSpecific->objectForKey(KSTR("windowState"))));
    EXPECT_TRUE(m_list->thumbnailPathForUID(uid));
    EXPECT_TRUE(inHistory(uid));
    // Opened, live and dropped: the main window heard each under the entry's UID.
    EXPECT_GE(std::count(connectionStateChanges().begin(), connectionStateChanges().end(), text(uid)), 3);
}

TEST_F(DispatcherSessionSaveTest, AFailedOrTemporarySessionSavesNothingButIsInTheHistory) {
    struct Row {
        const char* name;
        bool temporary;
        bool live;
    } rows[] = {{"failed before its first picture", false, false}, {"temporary entry", true, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<RFBSettings> entry = storedEntry(row.name);
        KSmartPtr<RFBSettings> opened = kQueryClass<RFBSettings>(entry->copy());
        opened->setBoolForKey(row.temporary, KSTR("settings.doNotSaveSettings"));
        KSmartPtr<VLConnection> record = m_dispatcher->openConnection(opened, 0);
        FakeConnection* fake = fakeOf(record->serverConnection());
        ASSERT_TRUE(fake);
        fake->settings()->setValueForKey(KSTR("changed"), KSTR("notes"));
        if (row.live) {
            makeLive(record);
        } else {
            fake->fireError(-5);
            settle();
            ASSERT_TRUE(pumpUntil([&] { return record->serverConnection()->state() == kVLServerConnectionFailed; }));
        }
        KSmartPtr<KMutableDictionary> windowState = KMutableDictionary::dictionary();
        m_dispatcher->dropConnection(record, windowState);
        record = nullptr;
        KSmartPtr<RFBSettings> kept = stored(entry->serverUid());
        ASSERT_TRUE(kept);
        EXPECT_FALSE(kept->stringForKey(KSTR("notes")));
        EXPECT_FALSE(kept->dictionaryForKey(KSTR("generic.appSpecificSettings")));
        EXPECT_FALSE(m_list->thumbnailPathForUID(entry->serverUid()));
        EXPECT_TRUE(inHistory(entry->serverUid()));
    }
}

// The start of the connection sequence shows in the main window as a state change of the entry; a
// server connection whose record is gone changes nothing.
TEST_F(DispatcherSessionSaveTest, TheStartOfTheSequenceIsAStateChangeOfTheEntry) {
    KSmartPtr<RFBSettings> entry = storedEntry("Starting");
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(entry, 0);
    ASSERT_TRUE(record);
    KSmartPtr<VLServerConnection> connection(record->serverConnection());
    connectionStateChanges().clear();
    m_dispatcher->connectionSequenceStarted(connection);
    EXPECT_EQ(connectionStateChanges(), std::vector<std::string>{text(entry->serverUid())});

    m_dispatcher->dropConnection(record, nullptr);
    connectionStateChanges().clear();
    m_dispatcher->connectionSequenceStarted(connection);
    EXPECT_TRUE(connectionStateChanges().empty());
}

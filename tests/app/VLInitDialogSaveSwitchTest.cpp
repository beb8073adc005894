// The init dialog's credential forms and the entry's kind: a stored entry offers the switch that
// saves the password, a temporary one (never saved: a player's, one made from an address) offers
// none, so its answer never asks to store what was typed.
#include "DispatcherTestSupport.h"

#include "application/KAppSettings.h"
#include "core/KArray.h"
#include "core/KNumber.h"
#include "dispatcher/VLQtInitDialog.h"
#include "entries/RFBProtocol.h"
#include "requesters/VLPasswordRequester.h"
#include "requesters/VLRDPPasswordRequester.h"

#include <QCheckBox>
#include <QDialog>

#include <string>

namespace {

class InitDialogSaveSwitchTest : public DispatcherTestBase {
protected:
    void SetUp() override {
        DispatcherTestBase::SetUp();
        m_appSettings = KAppSettings::defaultSettings();
        m_savedByDefault = KAppSettings::boolForKey(m_appSettings.get(), defaultKey());
        // The switch, where it exists, starts on: a hidden one must still never store.
        KAppSettings::setBoolForKey(m_appSettings.get(), true, defaultKey());
    }
    void TearDown() override {
        KAppSettings::setBoolForKey(m_appSettings.get(), m_savedByDefault, defaultKey());
        DispatcherTestBase::TearDown();
    }
    static KString* defaultKey() { return KSTR("kVLSettingsKeySaveCredentialsByDefault"); }

    KSmartPtr<KAppSettings> m_appSettings;
    bool m_savedByDefault = false;
};

KSmartPtr<KArray> vncPasswordOnly() {
    KSmartPtr<KMutableArray> list = KMutableArray::array();
    list->addObject(KNumber::numberWithInt(RFBSecurityVncAuth));
    return KSmartPtr<KArray>(list.get());
}

TEST_F(InitDialogSaveSwitchTest, OnlyAStoredEntryOffersToSaveThePassword) {
    struct Row {
        const char* form;
        bool temporary;
    };
    const Row rows[] = {{"vncPassword", false}, {"vncPassword", true}, {"rdpPassword", false}, {"rdpPassword", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.form) + (row.temporary ? ", temporary entry" : ", stored entry"));
        KSmartPtr<RFBSettings> entry = fakeEntry("Entry");
        if (row.temporary)
            entry->setBoolForKey(true, KSTR("settings.doNotSaveSettings"));
        KSmartPtr<VLConnection> record = m_dispatcher->openConnection(entry, 0);
        ASSERT_TRUE(record);
        KSmartPtr<VLServerConnection> server = record->serverConnection();
        if (std::string(row.form) == "vncPassword")
            m_dispatcher->requestSecurityType(server, vncPasswordOnly());
        else
            m_dispatcher->requestRDPAuth(server, KSTR("alice"), nullptr, nullptr);
        VLInitDialogController* controller = record->initDialogController();
        ASSERT_TRUE(controller);
        ASSERT_EQ(controller->formName(), row.form);
        QWidget* content = controller->qtDialog()->content();
        ASSERT_NE(content, nullptr);
        QCheckBox* save = content->findChild<QCheckBox*>(QStringLiteral("requesterSave"));
        EXPECT_EQ(save != nullptr, !row.temporary) << "the save switch";
        if (save) {
            EXPECT_TRUE(save->isChecked());
        }
        const bool stores = std::string(row.form) == "vncPassword"
                                ? qobject_cast<VLPasswordRequester*>(content)->storeAuth()
                                : qobject_cast<VLRDPPasswordRequester*>(content)->isSaveCredentialsChecked();
        EXPECT_EQ(stores, !row.temporary) << "the answer's storeAuth";
        server = nullptr;
        record = nullptr;
        m_dispatcher->terminate();
        settle();
        ASSERT_TRUE(pumpUntil([] { return FakeConnection::liveCount() == 0; }));
    }
}

}  // namespace

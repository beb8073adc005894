// The init dialog's credential forms and the entry's kind: a stored entry offers the switch that
// saves the password, a temporary one (never saved: a player's, one made from an address) offers
// none, so its answer never asks to store what was typed.
#include "DispatcherTestSupport.h"

#include "application/KAppSettings.h"
#include "core/KArray.h"
#include "core/KNumber.h"
#include "dispatcher/VLQtInitDialogController.h"
#include "entries/RFBProtocol.h"
#include "requesters/VLPasswordRequester.h"
#include "requesters/VLRDPPasswordRequester.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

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
                                ? qobject_cast<VLPasswordRequester*>(content)->isSaveCredentialsChecked()
                                : qobject_cast<VLRDPPasswordRequester*>(content)->isSaveCredentialsChecked();
        EXPECT_EQ(stores, !row.temporary) << "the answer's storeAuth";
        server = nullptr;
        record = nullptr;
        m_dispatcher->terminate();
        settle();
        ASSERT_TRUE(pumpUntil([] { return FakeConnection::liveCount() == 0; }));
    }
}

// The widgets the Tab key visits from `start`, in order, up to `steps` of them.
std::vector<QWidget*> tabChain(QWidget* start, int steps) {
    std::vector<QWidget*> visited;
    QWidget* widget = start;
    while (widget && int(visited.size()) < steps) {
        widget = widget->nextInFocusChain();
        if (!widget || widget == start)
            break;
        if (widget->isVisibleTo(start->window()) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus))
            visited.push_back(widget);
    }
    return visited;
}

TEST_F(InitDialogSaveSwitchTest, TheKeyboardReachesTheSwitchesBeforeTheButtons) {
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(fakeEntry("Entry"), 0);
    ASSERT_TRUE(record);
    m_dispatcher->requestSecurityType(record->serverConnection(), vncPasswordOnly());
    QWidget* content = record->initDialogController()->qtDialog()->content();
    ASSERT_NE(content, nullptr);
    QLineEdit* password = content->findChild<QLineEdit*>(QStringLiteral("requesterPassword"));
    ASSERT_NE(password, nullptr);
    const std::vector<QWidget*> chain = tabChain(password, 3);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[0]->objectName().toStdString(), "requesterShowPassword");
    EXPECT_EQ(chain[1]->objectName().toStdString(), "requesterSave");
    EXPECT_NE(qobject_cast<QPushButton*>(chain[2]), nullptr) << chain[2]->objectName().toStdString();
    record = nullptr;
}

}  // namespace

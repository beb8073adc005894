// The Zezor Evizov page (the ID box over the quick-connect history, the connect action) and the
// message page of empty groups.
#include "../UITestEnvironment.h"
#include "SideTestSupport.h"
#include "entries/VLGlobalPolicy.h"
#include "mainwindow/VLInfoPageQC.h"
#include "mainwindow/VLInfoPageScanner.h"
#include "mainwindow/VLServerListView.h"
#include "shell/VLPlatformHelper.h"
#include "system/KLocalize.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace {

class QuickConnectPageTest : public SideServerListFixture {
protected:
    void SetUp() override {
        SideServerListFixture::SetUp();
        VLInfoPageQC::setActionPerformer([this](KString* action, KDictionary* parameters) {
            KString* id = kQueryClass<KString>(parameters->objectForKey(kstr("machineUID")).get());
            performed.append(qstr(action) + " " + qstr(id));
            // The dispatcher puts a remote-control ID at the front of the history.
            if (qstr(action) == "control")
                list->addToQuickConnectHistory(id);
        });
        page.reset(new VLInfoPageQC(nullptr, list));
        page->resize(600, 400);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override {
        page.reset();
        VLInfoPageQC::setActionPerformer(nullptr);
        SideServerListFixture::TearDown();
    }
    QStringList items() {
        QStringList texts;
        for (int i = 0; i < page->idBox()->count(); ++i)
            texts << page->idBox()->itemText(i);
        return texts;
    }

    std::unique_ptr<VLInfoPageQC> page;
    QStringList performed;
};

TEST_F(QuickConnectPageTest, ConnectsWithTheTrimmedIDAndFollowsTheHistory) {
    QComboBox* box = page->idBox();
    EXPECT_FALSE(page->connectButton()->isEnabled());
    // Return with an empty box does nothing.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(performed.isEmpty());

    box->setEditText("   ");
    EXPECT_FALSE(page->connectButton()->isEnabled());
    box->setEditText("  123 456  ");
    EXPECT_TRUE(page->connectButton()->isEnabled());
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(QStringList{"control 123 456"}, performed);
    // The history change reaches the page later, on the main thread.
    ASSERT_TRUE(pumpUntil([&] { return !items().isEmpty() && items().first() == "123 456"; }));
    EXPECT_EQ(1, items().count("123 456"));

    // A file transfer leaves the history as it is.
    const QStringList before = items();
    page->fileTransferButton()->setChecked(true);
    box->setEditText("999");
    page->connectButton()->click();
    EXPECT_EQ("fileTransfer 999", performed.last());
    // Time for a wrong change of the list: none may come.
    QTest::qWait(50);
    EXPECT_EQ(before, items());
    EXPECT_EQ("999", box->currentText());

    // Twelve more: never more than ten, the newest first, and the typed text survives a refill.
    page->remoteControlButton()->setChecked(true);
    for (int i = 0; i < 12; ++i) {
        box->setEditText(QString("id-%1").arg(i));
        page->connectButton()->click();
    }
    box->setEditText("typing");
    ASSERT_TRUE(pumpUntil([&] { return !items().isEmpty() && items().first() == "id-11"; }));
    EXPECT_EQ(10, items().size());
    EXPECT_EQ("typing", box->currentText());

    // Escape empties the text and the list.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(box->currentText().isEmpty());
    EXPECT_EQ(0, box->count());
    EXPECT_FALSE(page->connectButton()->isEnabled());
}

TEST(InfoPageScannerTest, FormsBecomeTitleAndHints) {
    struct Case {
        const char* key;
        const char* text;
        const char* title;
        bool hints;
    };
    const std::vector<Case> cases = {
        {"", "", "", false},
        {"kNetScannerFormMessage", "There are no computers in this group yet.",
         "There are no computers in this group yet.", false},
        {"kNetScannerFormStoredMainNoComputers", "", "", true},
        {"kNetScannerFormStoredMainNoComputers", "Shown", "Shown", true},
        {"kNetScannerFormStoredMainLoggedNoComputers", "", "", true},
        {"someOtherKey", "", "someOtherKey", false},
    };
    VLInfoPageScanner page(nullptr);
    for (const Case& c : cases) {
        page.setForm(c.key, c.text);
        EXPECT_EQ(QString(c.title), page.title()) << c.key;
        EXPECT_EQ(c.hints, !page.subtitle().isEmpty()) << c.key;
    }
    const QString hints = VLInfoPageScanner::subtitleForForm("kNetScannerFormStoredMainNoComputers", "");
    EXPECT_TRUE(hints.contains("<b>File</b>"));
    EXPECT_EQ(globalPolicyAllowsCloud(), hints.contains("Create an account"));
    EXPECT_FALSE(hints.startsWith("<br/>"));
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    ASSERT_NE(nullptr, helper);
    EXPECT_TRUE(VLInfoPageScanner::subtitleForForm("kNetScannerFormStoredMainLoggedNoComputers", "")
                    .contains(qStringFromKString(helper->agentProductName().get())));

    // A scanner with nothing to explain leaves no text of the view shown before.
    page.setForm("kNetScannerFormMessage", "There are no computers in this group yet.");
    KSmartPtr<FakeNearbyScanner> quiet = kNew<FakeNearbyScanner>(nullptr, kstr("quiet"));
    EXPECT_FALSE(page.updateForScannerView(kNew<VLNetScannerView>(quiet.get()).get()));
    EXPECT_TRUE(page.title().isEmpty());
    EXPECT_TRUE(page.subtitle().isEmpty());

    page.setButton(true, "");
    EXPECT_FALSE(page.buttonShown());
    page.setButton(true, "Reload page");
    EXPECT_TRUE(page.buttonShown());
    page.setButton(false, "Reload page");
    EXPECT_FALSE(page.buttonShown());
}

}  // namespace

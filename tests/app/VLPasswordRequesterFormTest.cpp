// The VNC and VUNE credential forms, which share one form: for each protocol's methods the rows
// it must have and when it may be sent, the method chosen first, what is carried over a change of
// method and where the save switch comes from.
#include "requesters/VLPasswordRequester.h"
#include "requesters/VLVLPPasswordRequester.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/RFBProtocol.h"
#include "entries/RFBServerSettings.h"
#include "entries/RFBSettings.h"
#include "entries/VLGlobalPolicy.h"
#include "entries/VLPProtocol.h"
#include "widgets/VLCheckBoxWithTextCutting.h"

#include "AppTestEnvironment.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace {

// Selects the form class to build, the cast in selected() and the prefix of the radio buttons'
// object names: "securityType" for VNC, "authType" for VUNE.
enum class Protocol { VNC, VUNE };

// Keeps the order of the values, which matters: without a stored method the forms start with the
// first one offered. An empty list gives an empty array, not null.
KSmartPtr<KArray> types(std::initializer_list<int32_t> values) {
    KSmartPtr<KMutableArray> list = KMutableArray::array();
    for (int32_t value : values)
        list->addObject(KNumber::numberWithInt(value));
    return KSmartPtr<KArray>(list.get());
}

// The dictionary is returned mutable so that a test can add the entry, an old username or the
// switch keys before it builds a form from it.
KSmartPtr<KMutableDictionary> inputWith(KArray* offered) {
    KSmartPtr<KMutableDictionary> input = KMutableDictionary::dictionary();
    input->setObjectForKey(offered, KSTR("kRequesterAvailableTypes"));
    return input;
}

std::unique_ptr<VLPasswordRequesterForm> makeRequester(Protocol protocol, KDictionary* input) {
    if (protocol == Protocol::VNC)
        return std::unique_ptr<VLPasswordRequesterForm>(new VLPasswordRequester(input));
    return std::unique_ptr<VLPasswordRequesterForm>(new VLVLPPasswordRequester(input));
}

// The casts are unchecked, so the protocol has to be the one the form was made with.
int32_t selected(Protocol protocol, VLPasswordRequesterForm* form) {
    return protocol == Protocol::VNC ? static_cast<VLPasswordRequester*>(form)->currentAuthType()
                                     : static_cast<VLVLPPasswordRequester*>(form)->currentAuthType();
}

// Searches the whole widget tree by object name and gives null when there is no such row. The
// tests use that null as proof that a method has no such row, so a renamed widget would look like
// a missing one.
QLineEdit* field(QWidget* form, const char* name) { return form->findChild<QLineEdit*>(QString::fromUtf8(name)); }

QCheckBox* box(QWidget* form, const char* name) { return form->findChild<QCheckBox*>(QString::fromUtf8(name)); }

std::string str(KString* value) { return value ? value->UTF8String() : "(null)"; }

// The .invalid domain is reserved and never resolves, so the entry cannot lead to a real host. The
// result may be null if the settings are of another class; callers assert it first.
KSmartPtr<RFBSettings> vncEntry() {
    KSmartPtr<RFBServerSettings> settings = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVNC"), KSTR("Entry"), KSTR("entry.invalid"), nullptr);
    return kQueryClass<RFBSettings>(settings);
}

// Walks through a table of methods. For each one it builds a form, switches to the method by its
// radio button, then compares the rows, the validity before and after typing a username, and the
// show switch.
TEST(VLPasswordRequesterForm, EachOfferedMethodHasExactlyTheRowsItNeeds) {
    struct Row {
        Protocol protocol;
        // 77 stands for a type that neither form knows: it must be labelled "Unknown" and get no
        // rows.
        int32_t type;
        bool username;
        bool password;
    } rows[] = {
        {Protocol::VNC, RFBSecurityNone, false, false},
        {Protocol::VNC, RFBSecurityVncAuth, false, true},
        {Protocol::VNC, RFBSecurityAppleDH, true, true},
        {Protocol::VNC, RFBSecurityAppleAskUser, false, false},
        {Protocol::VNC, RFBSecurityAppleAskUserEncrypted, false, false},
        {Protocol::VNC, RFBSecurityUltraMSLogonII, true, true},
        {Protocol::VNC, RFBSecurityTLSPlain, true, true},
        {Protocol::VNC, 77, false, false},
        {Protocol::VUNE, VLPAuthNone, false, false},
        {Protocol::VUNE, VLPAuthAskObserve, false, false},
        {Protocol::VUNE, VLPAuthAskControl, false, false},
        {Protocol::VUNE, VLPAuthAccessCode, false, true},
        {Protocol::VUNE, VLPAuthSystemLogon, true, true},
        {Protocol::VUNE, VLPAuthAskFileTransfer, false, false},
        {Protocol::VUNE, 77, false, false},
    };
    // The filler comes first in the offer and is therefore the method chosen at the start, which
    // makes checking the row's own button a real change. VNC password authentication is offered as
    // {77, 2}; the row for 77 itself uses {78, 77}, as the two must differ.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.protocol == Protocol::VNC ? "VNC " : "VUNE ") + std::to_string(row.type));
        // Offered beside another method, so that it is chosen through its radio button.
        std::unique_ptr<VLPasswordRequesterForm> form =
            makeRequester(row.protocol, inputWith(types({row.type == 77 ? 78 : 77, row.type})));
        // The spies are attached after the constructor, so signals sent while the form was being
        // built are not counted.
        QSignalSpy valid(form.get(), &VLPasswordRequesterForm::validateControls);
        QSignalSpy changed(form.get(), &VLPasswordRequesterForm::controlsChanged);
        // A button is named by prefix and type number, for example "securityType2" for VNC
        // password authentication.
        const QString radioName =
            QString::fromUtf8(row.protocol == Protocol::VNC ? "securityType" : "authType") + QString::number(row.type);
        QRadioButton* radio = form->findChild<QRadioButton*>(radioName);
        ASSERT_NE(radio, nullptr);
        // Compares two booleans, so it fails both when 77 gets a real title and when a known
        // method is called "Unknown".
        EXPECT_EQ(radio->text() == QStringLiteral("Unknown"), row.type == 77);
        radio->setChecked(true);
        EXPECT_EQ(selected(row.protocol, form.get()), row.type);
        // Checking one button also unchecks the other, so two buttons toggle, yet the form must
        // report a single change.
        ASSERT_EQ(changed.count(), 1);
        // The rows are looked up after the change of method, because they come and go with it; a
        // pointer taken earlier could be stale.
        QLineEdit* username = field(form.get(), "requesterUsername");
        QLineEdit* password = field(form.get(), "requesterPassword");
        EXPECT_EQ(username != nullptr, row.username);
        EXPECT_EQ(password != nullptr, row.password);
        // A row that is not there reads as an empty text, as an empty row does.
        EXPECT_EQ(str(form->username()), "");
        EXPECT_EQ(str(form->password()), "");
        // Only a username row must be filled in; a password may be left empty.
        ASSERT_GE(valid.count(), 1);
        // The last signal counts, as the change may send several. With a username row the form
        // starts invalid, since the row is still empty; without one it is valid at once.
        EXPECT_EQ(valid.last().at(0).toBool(), !row.username);
        // Key events go through the line edit as real typing does, so this also shows that the
        // form validates again while the user types.
        if (username)
            QTest::keyClicks(username, QStringLiteral("ann"));
        EXPECT_TRUE(valid.last().at(0).toBool());
        // The show switch is there with a password row, and works on it.
        QCheckBox* show = box(form.get(), "requesterShowPassword");
        ASSERT_NE(show, nullptr);
        // The form is never shown, so isVisible() would be false for every widget. isHidden()
        // tells whether the switch itself was hidden.
        EXPECT_EQ(!show->isHidden(), row.password);
        // Also done for methods without a password row, where the switch has nothing to act on and
        // must do no harm.
        show->setChecked(true);
        if (password) {
            EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
        }
    }
}

// Goes from a method with both rows to one with just a password row and back. The username row is
// gone in between, so the form has to remember the name itself.
TEST(VLPasswordRequesterForm, AUsernameTypedSurvivesAChangeOfMethodButThePasswordDoesNot) {
    struct Row {
        Protocol protocol;
        int32_t login;
        int32_t other;
    } rows[] = {
        {Protocol::VNC, RFBSecurityAppleDH, RFBSecurityVncAuth},
        {Protocol::VUNE, VLPAuthSystemLogon, VLPAuthAccessCode},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.protocol == Protocol::VNC ? "VNC" : "VUNE");
        std::unique_ptr<VLPasswordRequesterForm> form =
            makeRequester(row.protocol, inputWith(types({row.login, row.other})));
        field(form.get(), "requesterUsername")->setText(QStringLiteral("bob"));
        field(form.get(), "requesterPassword")->setText(QStringLiteral("pw"));
        const QString prefix = QString::fromUtf8(row.protocol == Protocol::VNC ? "securityType" : "authType");
        form->findChild<QRadioButton*>(prefix + QString::number(row.other))->setChecked(true);
        EXPECT_EQ(field(form.get(), "requesterUsername"), nullptr);
        // The new method has a password row as well, but it must start empty: a password typed for
        // one method is not offered to another.
        EXPECT_EQ(str(form->password()), "");
        form->findChild<QRadioButton*>(prefix + QString::number(row.login))->setChecked(true);
        EXPECT_EQ(str(form->username()), "bob");
        // The password typed first does not come back either, unlike the username.
        EXPECT_EQ(str(form->password()), "");
    }
}

TEST(VLPasswordRequesterForm, TheVNCFormStartsWithTheStoredTypeAndItsStoredSecrets) {
    KSmartPtr<RFBSettings> entry = vncEntry();
    ASSERT_TRUE(entry);
    // The stored type is the second one offered below, so the form can start with it only by
    // reading the entry, not by taking the first in the list.
    entry->setSecurityType(RFBSecurityTLSPlain);
    entry->setPlainCredentials(KSTR("carol"), KSTR("plain-pw"));
    entry->setVncPassword(KSTR("vnc-pw"));
    KSmartPtr<KMutableDictionary> input = inputWith(types({RFBSecurityVncAuth, RFBSecurityTLSPlain}));
    input->setObjectForKey(entry, KSTR("kRequesterServerSettings"));
    VLPasswordRequester vnc(input);
    EXPECT_EQ(vnc.currentAuthType(), RFBSecurityTLSPlain);
    EXPECT_EQ(str(vnc.username()), "carol");
    EXPECT_EQ(str(vnc.password()), "plain-pw");
    // Each method has its own stored secret. Type 2 is VNC password authentication, so the
    // password changes from "plain-pw" to "vnc-pw".
    vnc.findChild<QRadioButton*>(QStringLiteral("securityType2"))->setChecked(true);
    EXPECT_EQ(str(vnc.password()), "vnc-pw");

    // The old username given by the host wins over the stored one.
    input->setObjectForKey(KSTR("dave"), KSTR("kRequesterOldUsername"));
    // A second form is built from the extended dictionary; the entry is still in it, so "carol"
    // and "dave" compete for the row.
    VLPasswordRequester withOld(input);
    EXPECT_EQ(str(withOld.username()), "dave");

    // The VUNE form starts with the first offered type and fills in nothing.
    VLVLPPasswordRequester vune(inputWith(types({VLPAuthAccessCode, VLPAuthSystemLogon})));
    // This form got neither an entry nor an old username, so the order of the offer decides.
    EXPECT_EQ(vune.currentAuthType(), VLPAuthAccessCode);
    EXPECT_EQ(str(vune.password()), "");
}

TEST(VLPasswordRequesterForm, TheSaveSwitchFollowsEachProtocolsRule) {
    // Both: only when the host asks. It shows while the method has a password row (VUNE: either
    // row), and a VUNE method whose credentials are not kept turns it off.
    for (bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        KSmartPtr<KMutableDictionary> input = inputWith(types({VLPAuthSystemLogon, VLPAuthAskObserve}));
        // The key is present in both rounds, once false and once true. The state key below is true
        // in both, so the round with false shows that a state alone neither creates the switch nor
        // reports it as checked.
        input->setObjectForKey(KNumber::numberWithBool(asked), KSTR("kRequesterShowSaveCredentialsSwitch"));
        input->setObjectForKey(KNumber::trueNumber(), KSTR("kRequesterSaveCredentialsSwitchState"));
        // The VNC form is given VUNE method numbers here. That does not matter, as just the
        // presence of the switch and its starting state are looked at.
        VLPasswordRequester vnc(input);
        EXPECT_EQ(box(&vnc, "requesterSave") != nullptr, asked);
        EXPECT_EQ(vnc.isSaveCredentialsChecked(), asked);

        VLVLPPasswordRequester vune(input);
        QCheckBox* save = box(&vune, "requesterSave");
        ASSERT_EQ(save != nullptr, asked);
        if (!save)
            continue;
        EXPECT_EQ(static_cast<VLCheckBoxWithTextCutting*>(save)->fullText(), QStringLiteral("Save credentials"));
        EXPECT_FALSE(save->isHidden());
        EXPECT_TRUE(save->isEnabled());
        // Checked explicitly first, so that the false expected at the end comes from the change of
        // method and not from a switch that was off anyway.
        save->setChecked(true);
        EXPECT_TRUE(vune.isSaveCredentialsChecked());
        vune.findChild<QRadioButton*>(QStringLiteral("authType2"))->setChecked(true);
        EXPECT_TRUE(save->isHidden());
        EXPECT_FALSE(save->isEnabled());
        // Asks the form rather than the check box, because the form's answer is what tells whether
        // to save.
        EXPECT_FALSE(vune.isSaveCredentialsChecked());
    }
    {
        // VNC without a password row has no save switch to see.
        KSmartPtr<KMutableDictionary> input = inputWith(types({RFBSecurityVncAuth, RFBSecurityNone}));
        input->setObjectForKey(KNumber::trueNumber(), KSTR("kRequesterShowSaveCredentialsSwitch"));
        VLPasswordRequester vnc(input);
        QCheckBox* save = box(&vnc, "requesterSave");
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(static_cast<VLCheckBoxWithTextCutting*>(save)->fullText(), QStringLiteral("Save password"));
        EXPECT_FALSE(save->isHidden());
        // Type 1 is RFB's "None", which has no password row. The switch stays in the form but is
        // hidden, whereas without the host's request it would not exist.
        vnc.findChild<QRadioButton*>(QStringLiteral("securityType1"))->setChecked(true);
        EXPECT_TRUE(save->isHidden());
    }
    // A policy that forbids saving leaves neither form a switch.
    KSmartPtr<VLGlobalPolicy> policy = VLGlobalPolicy::sharedInstance();
    ASSERT_TRUE(policy);
    // The policy object is shared by the whole process, so it has to be put back or later tests
    // would run without save switches.
    policy->setSaveCredentialsEnabled(false);
    KSmartPtr<KMutableDictionary> input = inputWith(types({RFBSecurityVncAuth}));
    input->setObjectForKey(KNumber::trueNumber(), KSTR("kRequesterShowSaveCredentialsSwitch"));
    VLPasswordRequester vnc(input);
    VLVLPPasswordRequester vune(inputWith(types({VLPAuthAccessCode})));
    // Restored as soon as the forms are built and before the checks. The VNC form must still have
    // no switch afterwards, so the policy counts at construction, not when the form is asked.
    policy->setSaveCredentialsEnabled(true);
    EXPECT_EQ(box(&vnc, "requesterSave"), nullptr);
    EXPECT_EQ(box(&vune, "requesterSave"), nullptr);
    EXPECT_FALSE(vnc.isSaveCredentialsChecked());
    EXPECT_FALSE(vune.isSaveCredentialsChecked());
}

// With one usable method the form shows its title in a label instead of radio buttons; with none
// it shows neither. VUNE's 9 is dropped before that count, so {9, VLPAuthSystemLogon} is treated
// as a single method and {9} as nothing offered.
TEST(VLPasswordRequesterForm, OneMethodShowsItsTitleAndAVUNEServersMethodNineIsNeverOffered) {
    struct Row {
        const char* name;
        Protocol protocol;
        // An initializer_list is just a view of its values. They live as long as rows because rows
        // is brace-initialized in place; a Row copied out of this function would be left with a
        // dangling list.
        std::initializer_list<int32_t> offered;
        const char* title;  // of the one method, null when no method row stands
        // 0 when there is no method to choose, as in the rows "only 9" and "none".
        int32_t selected;
    } rows[] = {
        {"one VNC method", Protocol::VNC, {RFBSecurityVncAuth}, "with VNC password", RFBSecurityVncAuth},
        {"one VUNE method", Protocol::VUNE, {VLPAuthAccessCode}, "With access code", VLPAuthAccessCode},
        {"a VUNE method beside 9",
         Protocol::VUNE,
         {9, VLPAuthSystemLogon},
         "With remote workload credentials",
         VLPAuthSystemLogon},
        {"only 9", Protocol::VUNE, {9}, nullptr, 0},
        {"none", Protocol::VNC, {}, nullptr, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<VLPasswordRequesterForm> form = makeRequester(row.protocol, inputWith(types(row.offered)));
        // Holds for all the rows of the table, as none leaves two methods to choose from.
        EXPECT_TRUE(form->findChildren<QRadioButton*>().isEmpty());
        QLabel* only = form->findChild<QLabel*>(QStringLiteral("requesterOnlyMethod"));
        // The label must exist exactly when a title is expected, so a label standing there without
        // a method fails as well.
        EXPECT_EQ(only != nullptr, row.title != nullptr);
        if (only && row.title) {
            EXPECT_EQ(only->text().toStdString(), row.title);
        }
        EXPECT_EQ(form->currentAuthType(), row.selected);
    }
    // Nothing offered: the VNC form names the entry's stored method, yet shows no rows and is valid.
    KSmartPtr<RFBSettings> entry = vncEntry();
    ASSERT_TRUE(entry);
    entry->setSecurityType(RFBSecurityAppleDH);
    KSmartPtr<KMutableDictionary> input = inputWith(types({}));
    input->setObjectForKey(entry, KSTR("kRequesterServerSettings"));
    VLPasswordRequester vnc(input);
    // The spy misses what the constructor sent, so validate() is called to send the state once
    // more; exactly one signal must come of it.
    QSignalSpy valid(&vnc, &VLPasswordRequesterForm::validateControls);
    vnc.validate();
    // Apple's login would normally need both rows and an initially empty username would make the
    // form invalid. Since the method was not offered, it is just named.
    EXPECT_EQ(vnc.currentAuthType(), RFBSecurityAppleDH);
    EXPECT_EQ(field(&vnc, "requesterUsername"), nullptr);
    EXPECT_EQ(field(&vnc, "requesterPassword"), nullptr);
    ASSERT_EQ(valid.count(), 1);
    EXPECT_TRUE(valid.last().at(0).toBool());
    // Nine beside two others: two radio buttons, neither of them 9.
    VLVLPPasswordRequester vune(inputWith(types({VLPAuthAccessCode, 9, VLPAuthAskControl})));
    EXPECT_EQ(vune.findChildren<QRadioButton*>().size(), 2);
    EXPECT_EQ(vune.findChild<QRadioButton*>(QStringLiteral("authType9")), nullptr);
}

TEST(VLPasswordRequesterForm, TheVNCFormFillsInTheStoredLoginOfEachMethod) {
    KSmartPtr<RFBSettings> entry = vncEntry();
    ASSERT_TRUE(entry);
    // Two of the three methods offered get a stored login and no security type is set, so the
    // first offered method decides what is filled in at the start.
    entry->setAppleUsername(KSTR("mac-user"), KSTR("mac-pw"));
    entry->setUltraUsername(KSTR("win-user"), KSTR("win-pw"));
    KSmartPtr<KMutableDictionary> input =
        inputWith(types({RFBSecurityAppleDH, RFBSecurityUltraMSLogonII, RFBSecurityTLSPlain}));
    input->setObjectForKey(entry, KSTR("kRequesterServerSettings"));
    VLPasswordRequester vnc(input);
    EXPECT_EQ(vnc.currentAuthType(), RFBSecurityAppleDH) << "no stored method: the first offered";
    EXPECT_EQ(str(vnc.username()), "mac-user");
    EXPECT_EQ(str(vnc.password()), "mac-pw");
    // A stored password with its username gives the username's row no focus: the password is there.
    vnc.findChild<QRadioButton*>(QStringLiteral("securityType113"))->setChecked(true);
    EXPECT_EQ(str(vnc.username()), "mac-user") << "the username typed so far wins";
    EXPECT_EQ(str(vnc.password()), "win-pw");
}

TEST(VLPasswordRequesterForm, TheUseTheseSwitchAndDisablingAreTheSameForBoth) {
    for (Protocol protocol : {Protocol::VNC, Protocol::VUNE}) {
        SCOPED_TRACE(protocol == Protocol::VNC ? "VNC" : "VUNE");
        // Both numbers are methods with a password row, which the check after disabling reads
        // without testing for null.
        KSmartPtr<KMutableDictionary> input = inputWith(types({protocol == Protocol::VNC ? 2 : 5}));
        std::unique_ptr<VLPasswordRequesterForm> plain = makeRequester(protocol, input);
        EXPECT_EQ(box(plain.get(), "requesterUseThese"), nullptr);
        EXPECT_FALSE(plain->isUseOnOtherComputersChecked());
        // The first key makes the switch appear and the second sets its starting state. They are
        // added after the plain form was built, so that one shows the case without them.
        input->setObjectForKey(KNumber::trueNumber(), KSTR("kRequesterShowUseThisCredentialsSwitch"));
        input->setObjectForKey(KNumber::trueNumber(), KSTR("kRequesterUseThisCredentialsSwitchState"));
        // A new form is made because the plain one was built before the keys were there.
        std::unique_ptr<VLPasswordRequesterForm> form = makeRequester(protocol, input);
        ASSERT_NE(box(form.get(), "requesterUseThese"), nullptr);
        EXPECT_TRUE(form->isUseOnOtherComputersChecked());
        form->disableControls();
        EXPECT_FALSE(field(form.get(), "requesterPassword")->isEnabled());
        EXPECT_FALSE(box(form.get(), "requesterUseThese")->isEnabled());
        // Every control that takes input is disabled; the row labels are not controls.
        std::unique_ptr<VLPasswordRequesterForm> choice =
            makeRequester(protocol, inputWith(protocol == Protocol::VNC ? types({2, 30}) : types({5, 6})));
        // Two methods were offered this time because a single one gives a label and no radio
        // buttons. The first is chosen, so the password row and its show switch exist too.
        choice->disableControls();
        for (QRadioButton* radio : choice->findChildren<QRadioButton*>())
            EXPECT_FALSE(radio->isEnabled()) << radio->objectName().toStdString();
        for (QWidget* control : std::initializer_list<QWidget*>{field(choice.get(), "requesterPassword"),
                                                                box(choice.get(), "requesterShowPassword")})
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        const QList<QLabel*> labels = choice->findChildren<QLabel*>();
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(labels.isEmpty());
        // In Qt a child of a disabled widget counts as disabled too. Enabled labels therefore show
        // that the controls are disabled one by one; disabling the whole form would be shorter but
        // would fail here.
        for (QLabel* label : labels)
            EXPECT_TRUE(label->isEnabled()) << label->text().toStdString();
    }
}

}  // namespace

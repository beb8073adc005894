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

#include "AppTestEnvironment.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace {

enum class Protocol { VNC, VUNE };

KSmartPtr<KArray> types(std::initializer_list<int32_t> values) {
    KSmartPtr<KMutableArray> list = KMutableArray::array();
    for (int32_t value : values)
        list->addObject(KNumber::numberWithInt(value));
    return KSmartPtr<KArray>(list.get());
}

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

int32_t selected(Protocol protocol, VLPasswordRequesterForm* form) {
    return protocol == Protocol::VNC ? static_cast<VLPasswordRequester*>(form)->selectedSecurityType()
                                     : static_cast<VLVLPPasswordRequester*>(form)->selectedAuthType();
}

QLineEdit* field(QWidget* form, const char* name) { return form->findChild<QLineEdit*>(QString::fromUtf8(name)); }

QCheckBox* box(QWidget* form, const char* name) { return form->findChild<QCheckBox*>(QString::fromUtf8(name)); }

std::string str(KString* value) { return value ? value->UTF8String() : "(null)"; }

KSmartPtr<RFBSettings> vncEntry() {
    KSmartPtr<RFBServerSettings> settings = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVNC"), KSTR("Entry"), KSTR("entry.invalid"), nullptr);
    return kQueryClass<RFBSettings>(settings);
}

TEST(VLPasswordRequesterForm, EachOfferedMethodHasExactlyTheRowsItNeeds) {
    struct Row {
        Protocol protocol;
        int32_t type;
        bool username;
        bool password;
        // Valid with the username typed but the password left empty.
        bool validWithoutPassword;
    } rows[] = {
        {Protocol::VNC, RFBSecurityNone, false, false, true},
        {Protocol::VNC, RFBSecurityVncAuth, false, true, true},
        {Protocol::VNC, RFBSecurityAppleDH, true, true, true},
        {Protocol::VNC, RFBSecurityAppleAskUser, false, false, true},
        {Protocol::VNC, RFBSecurityAppleAskUserEncrypted, false, false, true},
        {Protocol::VNC, RFBSecurityUltraMSLogonII, true, true, true},
        {Protocol::VNC, RFBSecurityTLSPlain, true, true, true},
        {Protocol::VNC, 77, false, false, true},
        {Protocol::VUNE, VLPAuthNone, false, false, true},
        {Protocol::VUNE, VLPAuthAskObserve, false, false, true},
        {Protocol::VUNE, VLPAuthAskControl, false, false, true},
        {Protocol::VUNE, VLPAuthAccessCode, false, true, false},
        {Protocol::VUNE, VLPAuthSystemLogon, true, true, false},
        {Protocol::VUNE, VLPAuthAskFileTransfer, false, false, true},
        {Protocol::VUNE, 77, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.protocol == Protocol::VNC ? "VNC " : "VUNE ") + std::to_string(row.type));
        // Offered beside another method, so that it is chosen through its radio button.
        std::unique_ptr<VLPasswordRequesterForm> form =
            makeRequester(row.protocol, inputWith(types({row.type == 77 ? 78 : 77, row.type})));
        QSignalSpy valid(form.get(), &VLPasswordRequesterForm::validateControls);
        QSignalSpy changed(form.get(), &VLPasswordRequesterForm::controlsChanged);
        const QString radioName =
            QString::fromUtf8(row.protocol == Protocol::VNC ? "securityType" : "authType") + QString::number(row.type);
        QRadioButton* radio = form->findChild<QRadioButton*>(radioName);
        ASSERT_NE(radio, nullptr);
        EXPECT_EQ(radio->text() == QStringLiteral("Unknown"), row.type == 77);
        radio->setChecked(true);
        EXPECT_EQ(selected(row.protocol, form.get()), row.type);
        ASSERT_EQ(changed.count(), 1);
        QLineEdit* username = field(form.get(), "requesterUsername");
        QLineEdit* password = field(form.get(), "requesterPassword");
        EXPECT_EQ(username != nullptr, row.username);
        EXPECT_EQ(password != nullptr, row.password);
        EXPECT_EQ(str(form->username()), row.username ? "" : "(null)");
        EXPECT_EQ(str(form->password()), row.password ? "" : "(null)");
        ASSERT_GE(valid.count(), 1);
        EXPECT_EQ(valid.last().at(0).toBool(), !row.username && (!row.password || row.validWithoutPassword));
        if (username)
            username->setText(QStringLiteral("ann"));
        EXPECT_EQ(valid.last().at(0).toBool(), !row.password || row.validWithoutPassword);
        if (password)
            password->setText(QStringLiteral("pw"));
        EXPECT_TRUE(valid.last().at(0).toBool());
        // The show switch works on whichever password row is there.
        box(form.get(), "requesterShowPassword")->setChecked(true);
        if (password) {
            EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
        }
    }
}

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
        EXPECT_EQ(str(form->password()), "");
        form->findChild<QRadioButton*>(prefix + QString::number(row.login))->setChecked(true);
        EXPECT_EQ(str(form->username()), "bob");
        EXPECT_EQ(str(form->password()), "");
    }
}

TEST(VLPasswordRequesterForm, TheVNCFormStartsWithTheStoredTypeAndItsStoredSecrets) {
    KSmartPtr<RFBSettings> entry = vncEntry();
    ASSERT_TRUE(entry);
    entry->setSecurityType(RFBSecurityTLSPlain);
    entry->setPlainCredentials(KSTR("carol"), KSTR("plain-pw"));
    entry->setVncPassword(KSTR("vnc-pw"));
    KSmartPtr<KMutableDictionary> input = inputWith(types({RFBSecurityVncAuth, RFBSecurityTLSPlain}));
    input->setObjectForKey(entry, KSTR("kRequesterServerSettings"));
    VLPasswordRequester vnc(input);
    EXPECT_EQ(vnc.selectedSecurityType(), RFBSecurityTLSPlain);
    EXPECT_EQ(str(vnc.username()), "carol");
    EXPECT_EQ(str(vnc.password()), "plain-pw");
    vnc.findChild<QRadioButton*>(QStringLiteral("securityType2"))->setChecked(true);
    EXPECT_EQ(str(vnc.password()), "vnc-pw");

    // The old username given by the host wins over the stored one.
    input->setObjectForKey(KSTR("dave"), KSTR("kRequesterOldUsername"));
    VLPasswordRequester withOld(input);
    EXPECT_EQ(str(withOld.username()), "dave");

    // The VUNE form starts with the first offered type and fills in nothing.
    VLVLPPasswordRequester vune(inputWith(types({VLPAuthAccessCode, VLPAuthSystemLogon})));
    EXPECT_EQ(vune.selectedAuthType(), VLPAuthAccessCode);
    EXPECT_EQ(str(vune.password()), "");
}

TEST(VLPasswordRequesterForm, TheSaveSwitchFollowsEachProtocolsRule) {
    // VNC: only when the host asks; VUNE: whenever the policy allows, off for one-session types.
    for (bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        KSmartPtr<KMutableDictionary> input = inputWith(types({VLPAuthSystemLogon, VLPAuthAskObserve}));
        input->setObjectForKey(KNumber::numberWithBool(asked), KSTR("kRequesterShowSaveCredentialsSwitch"));
        input->setObjectForKey(KNumber::trueNumber(), KSTR("kRequesterSaveCredentialsSwitchState"));
        VLPasswordRequester vnc(input);
        EXPECT_EQ(box(&vnc, "requesterSave") != nullptr, asked);
        EXPECT_EQ(vnc.storeAuth(), asked);

        VLVLPPasswordRequester vune(input);
        QCheckBox* save = box(&vune, "requesterSave");
        ASSERT_NE(save, nullptr);
        EXPECT_TRUE(save->isEnabled());
        save->setChecked(true);
        EXPECT_TRUE(vune.storeAuth());
        vune.findChild<QRadioButton*>(QStringLiteral("authType2"))->setChecked(true);
        EXPECT_FALSE(save->isEnabled());
        EXPECT_FALSE(vune.storeAuth());
    }
    // A policy that forbids saving leaves neither form a switch.
    KSmartPtr<VLGlobalPolicy> policy = VLGlobalPolicy::sharedInstance();
    ASSERT_TRUE(policy);
    policy->setSaveCredentialsEnabled(false);
    KSmartPtr<KMutableDictionary> input = inputWith(types({RFBSecurityVncAuth}));
    input->setObjectForKey(KNumber::trueNumber(), KSTR("kRequesterShowSaveCredentialsSwitch"));
    VLPasswordRequester vnc(input);
    VLVLPPasswordRequester vune(inputWith(types({VLPAuthAccessCode})));
    policy->setSaveCredentialsEnabled(true);
    EXPECT_EQ(box(&vnc, "requesterSave"), nullptr);
    EXPECT_EQ(box(&vune, "requesterSave"), nullptr);
    EXPECT_FALSE(vnc.storeAuth());
    EXPECT_FALSE(vune.storeAuth());
}

TEST(VLPasswordRequesterForm, TheUseTheseSwitchAndDisablingAreTheSameForBoth) {
    for (Protocol protocol : {Protocol::VNC, Protocol::VUNE}) {
        SCOPED_TRACE(protocol == Protocol::VNC ? "VNC" : "VUNE");
        KSmartPtr<KMutableDictionary> input = inputWith(types({protocol == Protocol::VNC ? 2 : 5}));
        std::unique_ptr<VLPasswordRequesterForm> plain = makeRequester(protocol, input);
        EXPECT_EQ(box(plain.get(), "requesterUseThese"), nullptr);
        EXPECT_FALSE(plain->useTheseCredentials());
        input->setObjectForKey(KNumber::trueNumber(), KSTR("kRequesterShowUseThisCredentialsSwitch"));
        input->setObjectForKey(KNumber::trueNumber(), KSTR("kRequesterUseThisCredentialsSwitchState"));
        std::unique_ptr<VLPasswordRequesterForm> form = makeRequester(protocol, input);
        ASSERT_NE(box(form.get(), "requesterUseThese"), nullptr);
        EXPECT_TRUE(form->useTheseCredentials());
        form->disableControls();
        EXPECT_FALSE(field(form.get(), "requesterPassword")->isEnabled());
        EXPECT_FALSE(box(form.get(), "requesterUseThese")->isEnabled());
    }
}

}  // namespace

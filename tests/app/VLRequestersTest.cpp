// The RDP, SSH and session-select forms of the init dialog, built and answered through their
// Qt widgets on the test display: focus and validity, the save switch as host and policy
// allow it, show password, and which session a button hands back.
#include "requesters/VLRDPPasswordRequester.h"
#include "requesters/VLSSHPasswordRequester.h"
#include "requesters/VLSessionSelectRequesters.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/VLGlobalPolicy.h"

#include "AppTestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// One value of a requester's input: a string when text is set, otherwise a boolean. text decides,
// so flag is read just when text is null.
struct Value {
    const char* text = nullptr;
    int flag = -1;
};

// Builds the dictionary a requester takes from a map of C++ literals. An empty map gives an empty
// dictionary rather than null, which is what the "nothing given" row hands to the form.
KSmartPtr<KDictionary> inputOf(const std::map<std::string, Value>& values) {
    KSmartPtr<KMutableDictionary> input = KMutableDictionary::dictionary();
    for (const auto& entry : values) {
        // The two branches make different classes, so each is wrapped as KObject to give the
        // conditional one type. Any flag other than 0 becomes true, the default -1 included.
        KSmartPtr<KObject> value = entry.second.text
                                       ? KSmartPtr<KObject>(KString::stringWithUTF8String(entry.second.text))
                                       : KSmartPtr<KObject>(KNumber::numberWithBool(entry.second.flag != 0));
        input->setObjectForKey(value, KString::stringWithUTF8String(entry.first.c_str()));
    }
    return KSmartPtr<KDictionary>(input.get());
}

Value text(const char* value) {
    Value v;
    v.text = value;
    return v;
}

Value flag(bool on) {
    Value v;
    v.flag = on ? 1 : 0;
    return v;
}

// Null becomes "(null)" and an empty string stays "", so a comparison with "" also proves that the
// getter returned an object.
std::string str(KString* value) { return value ? value->UTF8String() : "(null)"; }

// The policy forbids saving for the life of one object.
struct SavingForbidden {
    // Has to be constructed before the requesters it is meant to affect. The policy is the shared
    // instance, so the ban reaches whatever reads it while this object lives.
    SavingForbidden() {
        policy = VLGlobalPolicy::sharedInstance();
        if (policy)
            policy->setSaveCredentialsEnabled(false);
    }
    // Switches saving back on whatever the state was before, so that later tests in the same
    // process find it allowed. Objects of this type can't be nested: the first one destroyed lifts
    // the ban for the others.
    ~SavingForbidden() {
        if (policy)
            policy->setSaveCredentialsEnabled(true);
    }
    // Kept so that the destructor changes the same object the constructor did; when it is null
    // both do nothing.
    KSmartPtr<VLGlobalPolicy> policy;
};

// Fields are tried in the order username, password, domain, and with all three filled the focus
// returns to the username. Validity depends on the username alone: "username only" is valid though
// its password is empty.
TEST(VLRequesters, TheRDPFormFocusesTheFirstEmptyFieldAndIsValidWithAUsername) {
    struct Row {
        const char* name;
        std::map<std::string, Value> input;
        const char* focused;
        bool valid;
    } rows[] = {
        {"nothing given", {}, "requesterUsername", false},
        {"username and password",
         {{"kRequesterRDPUsername", text("ann")}, {"kRequesterRDPPassword", text("pw")}},
         "requesterDomain",
         true},
        {"all three",
         {{"kRequesterRDPUsername", text("ann")},
          {"kRequesterRDPPassword", text("pw")},
          {"kRequesterRDPDomain", text("CORP")}},
         "requesterUsername",
         true},
        {"username only", {{"kRequesterRDPUsername", text("ann")}}, "requesterPassword", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget window;
        // The window is the Qt parent and deletes the requester at the end of each pass, hence the
        // plain new without a delete.
        VLRDPPasswordRequester* requester = new VLRDPPasswordRequester(inputOf(row.input), &window);
        window.show();
        window.activateWindow();
        // The spy hears just what is emitted after this line, so the state the form was built with
        // has to be announced again by validate(), exactly once.
        QSignalSpy spy(requester, &VLRDPPasswordRequester::validated);
        requester->validate();
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).toBool(), row.valid);
        QLineEdit* expected = requester->findChild<QLineEdit*>(QString::fromUtf8(row.focused));
        ASSERT_NE(expected, nullptr);
        // The focus widget is the one asked for, whether or not the window manager activated us.
        QWidget* focus = window.focusWidget();
        EXPECT_EQ(focus, expected) << (focus ? focus->objectName().toStdString() : "none");
        // The synthetic keys leave the password field as it was.
        auto it = row.input.find("kRequesterRDPPassword");
        // A password that was not given must read back as an empty string, not as null, which
        // str() would show as "(null)".
        EXPECT_EQ(str(requester->password()), it == row.input.end() ? "" : it->second.text);
    }
}

TEST(VLRequesters, TheRDPFormIsAnsweredThroughItsFieldsAndHandsBackTheGatewayFlag) {
    VLRDPPasswordRequester requester(inputOf({{"kRequesterRDPIsGateway", flag(true)},
                                              {"kRequesterShowSaveCredentialsSwitch", flag(true)},
                                              {"kRequesterSaveCredentialsSwitchState", flag(false)}}));
    QSignalSpy spy(&requester, &VLRDPPasswordRequester::validated);
    requester.findChild<QLineEdit*>(QStringLiteral("requesterUsername"))->setText(QStringLiteral("ann"));
    // Setting the text may emit more than once, so the count is a lower bound and the last signal
    // is the one judged. The assertion also keeps last() from being called on an empty list.
    ASSERT_GE(spy.count(), 1);
    EXPECT_TRUE(spy.last().at(0).toBool());
    // Emptying the username must withdraw the validity again, so the form has to signal on each
    // change and not just on the first text.
    requester.findChild<QLineEdit*>(QStringLiteral("requesterUsername"))->clear();
    EXPECT_FALSE(spy.last().at(0).toBool());
    requester.findChild<QLineEdit*>(QStringLiteral("requesterUsername"))->setText(QStringLiteral("ann"));
    QLineEdit* password = requester.findChild<QLineEdit*>(QStringLiteral("requesterPassword"));
    password->setText(QStringLiteral("secret"));
    requester.findChild<QLineEdit*>(QStringLiteral("requesterDomain"))->setText(QStringLiteral("CORP"));
    QCheckBox* show = requester.findChild<QCheckBox*>(QStringLiteral("requesterShowPassword"));
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    show->setChecked(true);
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    show->setChecked(false);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    QCheckBox* save = requester.findChild<QCheckBox*>(QStringLiteral("requesterSave"));
    ASSERT_NE(save, nullptr);
    // The switch exists because the input asks for it and the policy allows it; it starts off
    // because the input's state flag is false.
    EXPECT_FALSE(requester.isSaveCredentialsChecked());
    save->setChecked(true);
    // Disabled before the answers are read on purpose: the getters below must still return what
    // was entered once the widgets are greyed out.
    requester.disableControls();
    EXPECT_FALSE(password->isEnabled());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(str(requester.username()), "ann");
    EXPECT_EQ(str(requester.password()), "secret");
    EXPECT_EQ(str(requester.domain()), "CORP");
    EXPECT_TRUE(requester.isSaveCredentialsChecked());
    // No widget shows this flag; it passes from the input through the form unchanged.
    EXPECT_TRUE(requester.isGateway());
}

// The two forms differ in the "not asked" row: the RDP form leaves the switch out, while the SSH
// form shows it regardless of the host's flag. The policy removes it from both.
TEST(VLRequesters, TheSaveSwitchNeedsTheHostsWishAndThePolicy) {
    struct Row {
        const char* name;
        bool showAsked;
        bool forbidden;
        bool rdpSwitch;
        bool sshSwitch;
    } rows[] = {
        {"asked and allowed", true, false, true, true},
        {"not asked", false, false, false, true},
        {"forbidden", true, true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared ahead of the requesters, so the ban is in place while they are built and is
        // lifted after they are destroyed. In rows without a ban the pointer is null and the
        // policy is left alone.
        std::unique_ptr<SavingForbidden> forbid(row.forbidden ? new SavingForbidden() : nullptr);
        KSmartPtr<KDictionary> input = inputOf({{"kRequesterShowSaveCredentialsSwitch", flag(row.showAsked)},
                                                {"kRequesterSaveCredentialsSwitchState", flag(true)}});
        // The state flag is true in all rows, so the checked state can be compared with the
        // switch's presence: for "not asked" the RDP form must answer false although the input
        // says true.
        VLRDPPasswordRequester rdp(input);
        VLSSHPasswordRequester ssh(input);
        EXPECT_EQ(rdp.findChild<QCheckBox*>(QStringLiteral("requesterSave")) != nullptr, row.rdpSwitch);
        EXPECT_EQ(ssh.findChild<QCheckBox*>(QStringLiteral("requesterSave")) != nullptr, row.sshSwitch);
        // A switch starts as the host says; without one nothing is saved.
        EXPECT_EQ(rdp.isSaveCredentialsChecked(), row.rdpSwitch);
        EXPECT_EQ(ssh.isSaveCredentialsChecked(), row.sshSwitch);
    }
}

TEST(VLRequesters, TheSSHFormAsksForAPasswordOrAPassphrase) {
    for (bool passphrase : {false, true}) {
        SCOPED_TRACE(passphrase);
        // The use-this-credentials state is true in both passes, but its switch is requested just
        // for the passphrase. The later check therefore expects true with the switch and false
        // without it.
        VLSSHPasswordRequester requester(inputOf({{"kRequesterSHHIsKeyPassphrase", flag(passphrase)},
                                                  {"kRequesterShowUseThisCredentialsSwitch", flag(passphrase)},
                                                  {"kRequesterUseThisCredentialsSwitchState", flag(true)}}));
        bool labelFound = false;
        for (QLabel* label : requester.findChildren<QLabel*>())
            if (label->text() == (passphrase ? QStringLiteral("Key passphrase:") : QStringLiteral("Password")))
                labelFound = true;
        EXPECT_TRUE(labelFound);
        QSignalSpy spy(&requester, &VLSSHPasswordRequester::validated);
        // Asks for the state of the still empty field, since the spy was connected after
        // construction. An empty password or passphrase is invalid, and any text typed next makes
        // it valid.
        requester.validate();
        EXPECT_FALSE(spy.last().at(0).toBool());
        QLineEdit* field = requester.findChild<QLineEdit*>(QStringLiteral("requesterPassword"));
        field->setText(QStringLiteral("open sesame"));
        EXPECT_TRUE(spy.last().at(0).toBool());
        EXPECT_EQ(requester.isUseOnOtherComputersChecked(), passphrase);
        requester.findChild<QCheckBox*>(QStringLiteral("requesterShowPassword"))->setChecked(true);
        EXPECT_EQ(field->echoMode(), QLineEdit::Normal);
        requester.disableControls();
        EXPECT_FALSE(field->isEnabled());
        EXPECT_EQ(str(requester.password()), "open sesame");
    }
}

// Describes one session as the select requester's list holds it. A null sessionID leaves the key
// out altogether.
KSmartPtr<KDictionary> session(const char* name, const char* sessionID, bool isNew, bool isConsole, bool isRoot) {
    std::map<std::string, Value> values = {
        {"name", text(name)}, {"isNew", flag(isNew)}, {"isConsole", flag(isConsole)}, {"isRoot", flag(isRoot)}};
    // text(nullptr) would not mean "absent": inputOf would see a null text with flag -1 and store
    // the boolean true under "sessionID".
    if (sessionID)
        values["sessionID"] = text(sessionID);
    return inputOf(values);
}

TEST(VLRequesters, VUNESessionsAreListedNewFirstThenTheDisplayThenTheOthers) {
    KSmartPtr<KMutableArray> sessions = KMutableArray::array();
    // Added out of display order, with a string among the dictionaries, so that the expected list
    // proves both the sorting and the skipping of entries that are not sessions.
    sessions->addObject(session("Second", "s2", false, false, false));
    sessions->addObject(KSTR("not a session"));
    sessions->addObject(session("On display", "c1", false, true, true));
    sessions->addObject(session("New session", "new", true, false, false));
    sessions->addObject(session("No identifier", nullptr, false, false, false));
    VLVLPSessionSelectRequester requester(sessions);
    std::vector<std::string> titles;
    for (QPushButton* button : requester.buttons())
        titles.push_back(button->text().toStdString());
    // Five entries give four buttons. "On display" has isRoot set and is therefore titled "Logon
    // screen" instead of its own name; "Second" and "No identifier" keep the order they were added
    // in.
    const std::vector<std::string> expected = {"New session", "Logon screen", "Second", "No identifier"};
    EXPECT_EQ(titles, expected);
    std::vector<std::string> headings;
    for (QLabel* label : requester.findChildren<QLabel*>())
        headings.push_back(label->text().toStdString());
    // The new-session button stands above both groups and has no heading of its own.
    EXPECT_EQ(headings, (std::vector<std::string>{"Session on display:", "Other sessions:"}));

    std::vector<std::string> chosen;
    // The signal is delivered directly within click(), so chosen is complete when the loop ends,
    // without running an event loop.
    QObject::connect(&requester, &VLVLPSessionSelectRequester::sessionSelected,
                     [&](KString* sessionID) { chosen.push_back(str(sessionID)); });
    for (QPushButton* button : requester.buttons()) {
        EXPECT_TRUE(button->isEnabled());
        button->click();
    }
    // Four clicks give three identifiers: the button of the session without one is enabled, yet
    // emits nothing.
    EXPECT_EQ(chosen, (std::vector<std::string>{"new", "c1", "s2"}));
    requester.disableButtons();
    for (QPushButton* button : requester.buttons())
        EXPECT_FALSE(button->isEnabled());

    // Only ordinary sessions: the heading of the others and no new-session button.
    KSmartPtr<KMutableArray> ordinary = KMutableArray::array();
    // isRoot without isConsole: the title still becomes "Logon screen", but the session stays
    // under "Other sessions:". The title follows isRoot and the heading follows isConsole.
    ordinary->addObject(session("Only", "o1", false, false, true));
    VLVLPSessionSelectRequester plain(ordinary);
    ASSERT_EQ(plain.buttons().size(), 1u);
    EXPECT_EQ(plain.buttons()[0]->text().toStdString(), "Logon screen");
    ASSERT_EQ(plain.findChildren<QLabel*>().size(), 1);
    EXPECT_EQ(plain.findChildren<QLabel*>()[0]->text().toStdString(), "Other sessions:");
}

// A known console user is quoted once in each text. Without one, "Remote user" stands in, unquoted
// in the header and share hint but quoted in the login hint. A missing computer name or login user
// leaves an empty pair of quotes.
TEST(VLRequesters, TheVNCSessionChoiceNamesTheUsersOnceQuotedEach) {
    struct Row {
        const char* name;
        std::map<std::string, Value> input;
        const char* header;
        const char* shareHint;
        const char* loginHint;
        const char* loginPictures;
    } rows[] = {
        {"no console user",
         {{"kSessionRequesterComputerName", text("Mac")}},
         "Remote user is currently using the display on \"Mac\"",
         "Share the display with Remote user and see all actions.",
         "Log in as \"\" without interrupting \"Remote user\" and view your desktop.",
         "session_select_virtual.png"},
        {"both users known",
         {{"kSessionRequesterComputerName", text("Mac")},
          {"kSessionRequesterUserOnConsole", text("Bob")},
          {"kSessionRequesterUserLoggingIn", text("Ann")},
          {"kSessionRequesterWouldAsk", flag(true)}},
         "\"Bob\" is currently using the display on \"Mac\"",
         "\"Bob\" will be asked to grant permission and will be able to see all your actions on the workload.",
         "Log in as \"Ann\" without interrupting \"Bob\" and view your desktop.",
         "session_select_virtual.png"},
        {"would log in",
         {{"kSessionRequesterUserOnConsole", text("Bob")}, {"kVLMVControllerRequestWouldLogin", flag(true)}},
         "\"Bob\" is currently using the display on \"\"",
         "Share the display with \"Bob\" and see all actions.",
         "Log in without interrupting \"Bob\".",
         "session_select_virtual_login.png"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        VLSessionSelectRequester requester(inputOf(row.input));
        // Returns "(none)" for a label that does not exist, so a missing label can't pass for an
        // empty one.
        auto labelText = [&](const char* name) {
            QLabel* label = requester.findChild<QLabel*>(QString::fromUtf8(name));
            return label ? label->text().toStdString() : std::string("(none)");
        };
        EXPECT_EQ(labelText("sessionSelectHeader"), row.header);
        EXPECT_EQ(labelText("sessionSelectShareHint"), row.shareHint);
        EXPECT_EQ(labelText("sessionSelectLoginHint"), row.loginHint);
        // The extension is part of the search, which keeps the two picture sets apart:
        // "session_select_virtual_login.png" does not contain "session_select_virtual.png".
        EXPECT_NE(requester.loginButton()->styleSheet().indexOf(QString::fromUtf8(row.loginPictures)), -1)
            << requester.loginButton()->styleSheet().toStdString();
        EXPECT_EQ(requester.shareButton()->size(), QSize(148, 114));
        // Without the input's flag there is no checkbox at all, and the getter has to answer false
        // rather than rely on the widget.
        EXPECT_FALSE(requester.isApplyToAllChecked());
        EXPECT_EQ(requester.findChild<QCheckBox*>(), nullptr);
    }
    VLSessionSelectRequester withSwitch(inputOf({{"kSessionRequesterShowApplyToAll", flag(true)}}));
    QCheckBox* applyToAll = withSwitch.findChild<QCheckBox*>(QStringLiteral("sessionSelectApplyToAll"));
    ASSERT_NE(applyToAll, nullptr);
    applyToAll->setChecked(true);
    EXPECT_TRUE(withSwitch.isApplyToAllChecked());
    withSwitch.disableControls();
    EXPECT_FALSE(withSwitch.shareButton()->isEnabled());
    EXPECT_FALSE(applyToAll->isEnabled());
}

// The density mark goes after the state: "session_select_guest" disabled at ratio 2.0 becomes
// "session_select_guest_disabled_2x.png". At 1.0 no name may carry the mark.
TEST(VLRequesters, HighDensityScreensGetTheDoubleSizePictures) {
    const QString plain = VLSessionSelectRequester::buttonStyleSheet(QStringLiteral("session_select_guest"), 1.0);
    EXPECT_TRUE(plain.startsWith(QStringLiteral(
        "QPushButton { border: none; border-image: url(:images/new_design/init_dialogs/session_select_guest.png) 0 0 0 "
        "0 stretch stretch; }")))
        << plain.toStdString();
    for (const char* picture :
         {"session_select_guest_hover.png", "session_select_guest_pressed.png", "session_select_guest_disabled.png"})
        EXPECT_NE(plain.indexOf(QString::fromUtf8(picture)), -1) << picture;
    EXPECT_EQ(plain.indexOf(QStringLiteral("_2x")), -1);
    const QString dense = VLSessionSelectRequester::buttonStyleSheet(QStringLiteral("session_select_guest"), 2.0);
    EXPECT_NE(dense.indexOf(QStringLiteral("session_select_guest_2x.png")), -1);
    EXPECT_NE(dense.indexOf(QStringLiteral("session_select_guest_disabled_2x.png")), -1);
}

// Every picture a button's sheet names is in the program, at the button's size (twice it for the
// high-density set): a missing one leaves the button a blank, borderless box.
TEST(VLRequesters, EveryPictureTheSessionButtonsNameIsThereAtTheirSize) {
    // Captures what stands between the parentheses of each url(...). The paths begin with ":", so
    // QImage reads them from the Qt resources built into the program, not from disk.
    const QRegularExpression url(QStringLiteral("url\\(([^)]+)\\)"));
    for (const char* set : {"session_select_guest", "session_select_virtual", "session_select_virtual_login"}) {
        for (double ratio : {1.0, 2.0}) {
            const QString sheet = VLSessionSelectRequester::buttonStyleSheet(QString::fromUtf8(set), ratio);
            int pictures = 0;
            for (auto it = url.globalMatch(sheet); it.hasNext(); ++pictures) {
                const QString path = it.next().captured(1);
                const QImage picture(path);
                ASSERT_FALSE(picture.isNull()) << path.toStdString();
                // At ratio 1.0 a picture must measure 148 x 114, the button size checked above,
                // and at 2.0 it must measure 296 x 228.
                EXPECT_EQ(picture.size(), QSize(148, 114) * int(ratio)) << path.toStdString();
            }
            // Normal, hover, pressed and disabled. The count also catches a sheet in which the
            // expression matches nothing, where the loop would otherwise pass without checking a
            // picture.
            EXPECT_EQ(pictures, 4) << set;
        }
    }
}

}  // namespace

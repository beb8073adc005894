// The master password over a real settings file and a sealed keychain: the record's form, the
// gate on the secrets, the move from the older digest, reset and removal, a failed write, and
// the editor's and requester's behaviour under Xvfb.
#include "KKeychainMemory.h"
#include "VLSealedKeychain.h"
#include "application/KAppSettingsGeneric.h"
#include "core/KClassFactory.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "crypto/KMD5.h"
#include "preferences/VLMasterPasswordEditor.h"
#include "preferences/VLMasterPasswordGuard.h"
#include "preferences/VLMasterPasswordRequester.h"
#include "system/KLocalize.h"

#include "../../KeFoundation/TemporaryDirectory.h"
#include "../AppTestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

KSmartPtr<KString> str(const char* text) { return KString::stringWithUTF8String(text); }

// A missing string and an empty one both come out as "", so record() alone cannot tell an absent
// setting from an empty one.
std::string text(KString* string) { return string ? KString::UTF8String(string) : std::string(); }

// The length comes from strlen, so the terminating zero is not part of the data and "new" gives
// three bytes.
KSmartPtr<KData> bytes(const char* text) { return KData::dataWithBytes(text, std::strlen(text)); }

// The marker "<null>" keeps a refused or missing secret apart from one that is present but empty.
// The length is taken from the data, so sealed payloads with zero bytes inside are copied whole.
std::string dataText(KData* data) {
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string("<null>");
}

// Every log line of the test, to prove no secret reaches the log.
std::mutex gLogMutex;
std::vector<std::string> gLogLines;
// Joins module and message as "module: message", the exact form that the logging test later
// searches for. Either pointer may be null and then counts as empty text, since a std::string must
// not be built from null. The lock lets lines arrive from any thread.
void captureLine(int32_t /*level*/, const char* module, const void* /*object*/, const char* message) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    gLogLines.push_back(std::string(module ? module : "") + ": " + (message ? message : ""));
}

// The keychain under test wraps `inner`, so `inner` has to be declared first. Tests read the same
// account through both: `inner` shows what is really stored, sealed or clear, while `keychain`
// shows what a caller is given. Guards are built over these shared objects, so a second guard
// finds the state that the first one left.
struct MasterPasswordFixture : ::testing::Test {
    TemporaryDirectory folder;
    KSmartPtr<KAppSettingsGeneric> settings = kNew<KAppSettingsGeneric>();
    KSmartPtr<KKeychainMemory> inner = kNew<KKeychainMemory>();
    KSmartPtr<VLSealedKeychain> keychain = kNew<VLSealedKeychain>(inner.get());
    KLogSink previousSink = nullptr;

    // The iteration count is set before any guard creates a record, because the tests expect the
    // 1000 in its text. The settings file does not exist yet in the new folder; loading still ties
    // the store to that path, where later saves land. The capture starts last, with an empty list.
    void SetUp() override {
        VLMasterPasswordGuard::setIterationsForNewPasswords(1000);
        settings->loadFromFile(folder.kpath("settings.plist").get());
        gLogLines.clear();
        previousSink = setLogSink(captureLine);
    }
    // Puts the earlier sink back first, so that nothing more is appended while the lines are
    // searched. The search runs after each test of this fixture and of those derived from it.
    // Besides the passwords and the stored secret it looks for "pbkdf2", which would give away a
    // logged record.
    void TearDown() override {
        setLogSink(previousSink);
        std::lock_guard<std::mutex> lock(gLogMutex);
        for (const std::string& line : gLogLines)
            for (const char* secret : {"correct horse", "wrong horse", "old-secret", "entry-secret", "pbkdf2"})
                EXPECT_EQ(line.find(secret), std::string::npos) << "logged: " << line;
    }

    KSmartPtr<VLMasterPasswordGuard> newGuard() { return kNew<VLMasterPasswordGuard>(settings.get(), keychain.get()); }
    // Reads the store in memory, not the file. A test that wants to know what reached the disk
    // loads a second store from the same path.
    std::string record() { return text(KAppSettings::stringForKey(settings.get(), str("masterPassword").get()).get()); }
    // ASSERT_EQ returns from the function it stands in, which is why this helper returns void.
    void storeSecret(const char* name, const char* secret) {
        ASSERT_EQ(keychain->setGenericPassword(bytes(secret).get(), str(name).get()), KResultOK);
    }
    std::string secret(KKeychain* store, const char* name) {
        return dataText(store->genericPasswordForAccount(str(name).get()).get());
    }
};

TEST_F(MasterPasswordFixture, SecretsOpenWithoutItAndNeedItOnceSet) {
    KSmartPtr<VLMasterPasswordGuard> guard = newGuard();
    storeSecret("entry", "entry-secret");
    EXPECT_FALSE(guard->isMasterPasswordSet());
    // With no password set the guard counts as unlocked, yet checkPassword still refuses every
    // entry. Callers therefore cannot use checkPassword alone to decide whether access is open.
    EXPECT_TRUE(guard->isUnlocked());
    EXPECT_FALSE(guard->checkPassword(str("anything").get())) << "no password set: nothing matches";
    EXPECT_EQ(secret(keychain.get(), "entry"), "entry-secret");

    ASSERT_EQ(guard->setMasterPassword(str("correct horse").get()), KResultOK);
    const std::string first = record();
    EXPECT_EQ(first.rfind("pbkdf2-sha256$1000$", 0), 0u) << first;
    // The prefix has 19 characters; 32 more, one separator and a last field of 64 make 116. The
    // exact length catches a field that is cut short or left out, which the prefix check would let
    // through.
    EXPECT_EQ(first.size(), std::string("pbkdf2-sha256$1000$").size() + 32 + 1 + 64);
    // The stored payload is sealed; the keychain still opens it while the key is known.
    EXPECT_NE(secret(inner.get(), "entry"), "entry-secret");
    EXPECT_EQ(secret(keychain.get(), "entry"), "entry-secret");

    // The next start: the settings file holds the record, the keychain starts locked.
    KSmartPtr<KAppSettingsGeneric> reread = kNew<KAppSettingsGeneric>();
    reread->loadFromFile(folder.kpath("settings.plist").get());
    EXPECT_EQ(text(KAppSettings::stringForKey(reread.get(), str("masterPassword").get()).get()), first);
    // Locking stands for the new process, which does not have the key yet. Together with the store
    // read from disk it leaves the new guard nothing but the saved record to work from.
    keychain->lock();
    KSmartPtr<VLMasterPasswordGuard> restarted = kNew<VLMasterPasswordGuard>(reread.get(), keychain.get());
    EXPECT_TRUE(restarted->isMasterPasswordSet());
    EXPECT_FALSE(restarted->isUnlocked());
    EXPECT_EQ(secret(keychain.get(), "entry"), "<null>") << "a locked keychain hands out no secret";
    EXPECT_EQ(keychain->setGenericPassword(bytes("new").get(), str("other").get()), KResultNoPermission);
    // Changing the password needs the keychain open, because the secrets under the old key must be
    // readable to be sealed again. The call is refused and the old password still works below.
    EXPECT_EQ(restarted->setMasterPassword(str("x").get()), KResultNoPermission);

    // The last two entries differ from the password by a trailing space and by one capital, so
    // they show that input is neither trimmed nor compared without regard to case.
    for (const char* wrong : {"wrong horse", "", "correct horse ", "Correct horse"})
        EXPECT_FALSE(restarted->checkPassword(str(wrong).get())) << wrong;
    EXPECT_TRUE(keychain->isLocked());
    // checkPassword does more than compare: a right entry also unlocks the keychain, while the
    // wrong ones above left it locked.
    EXPECT_TRUE(restarted->checkPassword(str("correct horse").get()));
    EXPECT_FALSE(keychain->isLocked());
    EXPECT_EQ(secret(keychain.get(), "entry"), "entry-secret");

    // The same password again gets a new salt, so a new record.
    ASSERT_EQ(restarted->setMasterPassword(str("correct horse").get()), KResultOK);
    EXPECT_NE(text(KAppSettings::stringForKey(reread.get(), str("masterPassword").get()).get()), first);
    EXPECT_EQ(secret(keychain.get(), "entry"), "entry-secret");
}

TEST_F(MasterPasswordFixture, RecordsOfOtherFormsNeverMatch) {
    KSmartPtr<VLMasterPasswordGuard> guard = newGuard();
    ASSERT_EQ(guard->setMasterPassword(str("correct horse").get()), KResultOK);
    const std::string good = record();
    // Each case bends one part of a good record. "pbkdf2-sha256" is 13 characters long with '$' at
    // index 13, so the search from 14 finds the '$' after the count, at 18 for "1000". The cases
    // are a count of zero, a count too large for 32 bits, another digest name, a last field of 62
    // instead of 64 characters, two non-hex characters at unchanged length, empty fields, and text
    // with no structure.
    const std::string cases[] = {
        "pbkdf2-sha256$0" + good.substr(good.find('$', 14)),
        "pbkdf2-sha256$99999999999" + good.substr(good.find('$', 14)),
        "pbkdf2-md5" + good.substr(13),
        good.substr(0, good.size() - 2),
        good.substr(0, good.rfind('$')) + "$zz" + good.substr(good.rfind('$') + 3),
        "pbkdf2-sha256$$$",
        "garbage",
    };
    for (const std::string& stored : cases) {
        settings->setObjectForKey(str(stored.c_str()).get(), str("masterPassword").get());
        // The password is the right one each time, so a refusal can come from the record's form
        // alone. The same guard serves all cases because it reads the setting anew at each check.
        EXPECT_FALSE(guard->checkPassword(str("correct horse").get())) << stored;
    }
    // An empty setting counts as no master password.
    settings->setObjectForKey(str("").get(), str("masterPassword").get());
    EXPECT_FALSE(guard->isMasterPasswordSet());
    EXPECT_FALSE(guard->checkPassword(str("").get()));
}

TEST_F(MasterPasswordFixture, TheOlderDigestMovesToTheNewFormOnItsFirstRightEntry) {
    // The older form is one MD5 over the password followed by a fixed suffix, written as
    // upper-case hex. `lower` holds the same digest in the other case and serves to show that the
    // comparison is exact.
    const std::string salted = std::string("old-secret") + "bluewintercaskets";
    KSmartPtr<KString> legacy = md5HexString(str(salted.c_str()).get(), true);
    KSmartPtr<KString> lower = md5HexString(str(salted.c_str()).get(), false);
    storeSecret("entry", "entry-secret");

    settings->setObjectForKey(lower.get(), str("masterPassword").get());
    KSmartPtr<VLMasterPasswordGuard> guard = newGuard();
    EXPECT_FALSE(guard->checkPassword(str("old-secret").get())) << "a lower-case digest never matched";

    settings->setObjectForKey(legacy.get(), str("masterPassword").get());
    EXPECT_TRUE(guard->isMasterPasswordSet());
    // A password can be set while the keychain is unsealed. Code must not take
    // isMasterPasswordSet() as proof that the stored secrets are encrypted.
    EXPECT_FALSE(keychain->isSealed()) << "the older form left the secrets in the clear";
    EXPECT_FALSE(guard->checkPassword(str("wrong horse").get()));
    EXPECT_EQ(record(), text(legacy.get())) << "a wrong entry changes nothing";

    // The move happens inside checkPassword because a right entry is the moment when the plain
    // password is at hand; the digest cannot be turned back into it. The one call replaces the
    // record and seals the secrets already stored.
    EXPECT_TRUE(guard->checkPassword(str("old-secret").get()));
    EXPECT_EQ(record().rfind("pbkdf2-sha256$", 0), 0u);
    EXPECT_TRUE(keychain->isSealed());
    EXPECT_NE(secret(inner.get(), "entry"), "entry-secret");
    EXPECT_EQ(secret(keychain.get(), "entry"), "entry-secret");
    // The new record is what is checked from now on, and it is on disk.
    EXPECT_TRUE(guard->checkPassword(str("old-secret").get()));
    EXPECT_FALSE(guard->checkPassword(str("wrong horse").get()));
    KSmartPtr<KAppSettingsGeneric> reread = kNew<KAppSettingsGeneric>();
    reread->loadFromFile(folder.kpath("settings.plist").get());
    EXPECT_EQ(text(KAppSettings::stringForKey(reread.get(), str("masterPassword").get()).get()), record());
}

TEST_F(MasterPasswordFixture, RemovingGivesTheSecretsBackAndResetDeletesThem) {
    KSmartPtr<VLMasterPasswordGuard> guard = newGuard();
    storeSecret("entry", "entry-secret");
    ASSERT_EQ(guard->setMasterPassword(str("correct horse").get()), KResultOK);
    // Null removes the password. The keychain is still unlocked here, so the secrets can be opened
    // and written back to `inner` in the clear.
    ASSERT_EQ(guard->setMasterPassword(nullptr), KResultOK);
    EXPECT_FALSE(guard->isMasterPasswordSet());
    EXPECT_FALSE(keychain->isSealed());
    EXPECT_EQ(secret(inner.get(), "entry"), "entry-secret");

    ASSERT_EQ(guard->setMasterPassword(str("correct horse").get()), KResultOK);
    // The lock comes first to show that reset works without the password. It deletes the secrets
    // and has no need to open them, unlike removal with null.
    keychain->lock();
    guard->resetCredentialsAndPassword();
    EXPECT_FALSE(guard->isMasterPasswordSet());
    EXPECT_TRUE(guard->isUnlocked());
    EXPECT_EQ(secret(keychain.get(), "entry"), "<null>") << "reset leaves no secret behind";
    // An unlocked keychain shows that the "<null>" above means the entry is gone, not that access
    // was refused. The next two lines confirm that new secrets are again stored in the clear.
    EXPECT_FALSE(keychain->isLocked());
    EXPECT_EQ(keychain->setGenericPassword(bytes("after").get(), str("entry").get()), KResultOK);
    EXPECT_EQ(secret(inner.get(), "entry"), "after");
}

TEST_F(MasterPasswordFixture, AFailedWriteIsReportedAndChangesNothing) {
    KSmartPtr<KAppSettingsGeneric> unwritable = kNew<KAppSettingsGeneric>();
    // The parent folder does not exist, so saving to this path fails. The guard must then leave
    // the keychain unsealed, as secrets sealed under a key whose record was never saved could not
    // be opened after the next start.
    unwritable->loadFromFile(folder.kpath("missing-folder/settings.plist").get());
    storeSecret("entry", "entry-secret");
    KSmartPtr<VLMasterPasswordGuard> guard = kNew<VLMasterPasswordGuard>(unwritable.get(), keychain.get());
    EXPECT_NE(guard->setMasterPassword(str("correct horse").get()), KResultOK);
    EXPECT_FALSE(guard->isMasterPasswordSet());
    EXPECT_FALSE(keychain->isSealed());
    EXPECT_EQ(secret(inner.get(), "entry"), "entry-secret");
}

TEST(SealedKeychain, AWrongKeyNeitherOpensNorUnlocks) {
    KSmartPtr<KKeychainMemory> inner = kNew<KKeychainMemory>();
    KSmartPtr<VLSealedKeychain> keychain = kNew<VLSealedKeychain>(inner.get());
    ASSERT_EQ(keychain->setGenericPassword(bytes("s").get(), str("a").get()), KResultOK);
    std::vector<uint8_t> key(32, 7);
    std::vector<uint8_t> other(32, 8);
    KSmartPtr<KData> keyData = KData::dataWithBytes(key.data(), key.size());
    // Half of the 32-byte key is refused by its length. The refused call changes nothing that
    // matters, as sealing with the whole key succeeds right after it.
    EXPECT_EQ(keychain->sealWithKey(KData::dataWithBytes(key.data(), 16).get()), KResultInvalidArguments);
    ASSERT_EQ(keychain->sealWithKey(keyData.get()), KResultOK);
    keychain->lock();
    EXPECT_EQ(keychain->unlockWithKey(KData::dataWithBytes(other.data(), other.size()).get()), KResultNoPermission);
    EXPECT_TRUE(keychain->isLocked());
    // Unsealing writes the secrets back in the clear, so it needs the key and is refused while the
    // keychain is locked.
    EXPECT_EQ(keychain->unseal(), KResultNoPermission);
    ASSERT_EQ(keychain->unlockWithKey(keyData.get()), KResultOK);
    EXPECT_EQ(dataText(keychain->genericPasswordForAccount(str("a").get()).get()), "s");
    // A sealed payload changed at rest no longer opens.
    KSmartPtr<KData> sealed = VLSealedKeychain::sealData(bytes("s").get(), key);
    std::string tampered = dataText(sealed.get());
    tampered[14] ^= 1;
    EXPECT_FALSE(VLSealedKeychain::openData(bytes(tampered.c_str()).get(), key));
    EXPECT_FALSE(VLSealedKeychain::openData(sealed.get(), other));
    // Opening the untouched payload with the right key shows that the refusal just above comes
    // from the other key and not from a payload that could not be opened at all.
    EXPECT_EQ(dataText(VLSealedKeychain::openData(sealed.get(), key).get()), "s");
}

// The editor and the requester over a guard of the test's own settings file.
struct MasterPasswordWindows : MasterPasswordFixture {
    KSmartPtr<VLMasterPasswordGuard> guard;
    // The base SetUp runs first because the guard needs the loaded settings. The windows receive a
    // plain pointer, and the fixture's member keeps the guard alive while they use it.
    void SetUp() override {
        MasterPasswordFixture::SetUp();
        guard = newGuard();
    }
};

TEST_F(MasterPasswordWindows, TheEditorSetsChecksAndRemoves) {
    ASSERT_TRUE(testApplication());
    {
        auto* editor = new VLMasterPasswordEditor(nullptr, guard.get());
        EXPECT_FALSE(editor->currentPasswordEdit()->isEnabled());
        EXPECT_FALSE(editor->okButton()->isEnabled());
        editor->newPasswordEdit()->setText(QStringLiteral("correct horse"));
        // One new field is filled and the confirmation is still empty, which already counts as a
        // mismatch.
        EXPECT_FALSE(editor->okButton()->isEnabled());
        EXPECT_EQ(editor->statusLabel()->text(), QStringLiteral("The new passwords that you entered do not match."));
        editor->confirmPasswordEdit()->setText(QStringLiteral("correct horse"));
        EXPECT_TRUE(editor->okButton()->isEnabled());
        EXPECT_TRUE(editor->statusLabel()->text().startsWith(QStringLiteral("Password strength:")));
        editor->okButton()->click();
        // The result is read before events are pumped; the test does not touch the editor after
        // pumpFor.
        EXPECT_EQ(editor->result(), QDialog::Accepted);
        pumpFor(20);
    }
    EXPECT_TRUE(guard->isMasterPasswordSet());
    EXPECT_TRUE(guard->checkPassword(str("correct horse").get()));
    {
        auto* editor = new VLMasterPasswordEditor(nullptr, guard.get());
        EXPECT_TRUE(editor->currentPasswordEdit()->isEnabled());
        // "a" does not match the empty confirmation either, so two complaints apply at once. The
        // status line below shows that a wrong current password takes precedence over the
        // mismatch.
        editor->newPasswordEdit()->setText(QStringLiteral("a"));
        editor->currentPasswordEdit()->setText(QStringLiteral("wrong horse"));
        EXPECT_EQ(editor->statusLabel()->text(), QStringLiteral("The current password that you entered is wrong."));
        EXPECT_FALSE(editor->okButton()->isEnabled());
        // Both new fields have to be empty for OK to mean removal, so the "a" is cleared before
        // the right password goes in.
        editor->newPasswordEdit()->clear();
        editor->currentPasswordEdit()->setText(QStringLiteral("correct horse"));
        EXPECT_TRUE(editor->okButton()->isEnabled()) << "right current password and both new fields empty";
        editor->okButton()->click();
        pumpFor(20);
    }
    EXPECT_FALSE(guard->isMasterPasswordSet());
}

// A base style that records the line-edit panels it is asked to draw.
struct PanelRecorder : QProxyStyle {
    struct Panel {
        QRect rect;
        int lineWidth;
        bool active;
    };
    // A pointer, because drawPrimitive is const and could not append to a vector member. The
    // vector must outlive the style.
    std::vector<Panel>* panels;
    explicit PanelRecorder(std::vector<Panel>* record)
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), panels(record) {}
    // Records the panel and then forwards the call, so the widget is still painted by the base
    // style and the other elements pass through untouched.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_PanelLineEdit)
            if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option))
                panels->push_back({frame->rect, frame->lineWidth, (frame->state & State_Active) != 0});
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

TEST_F(MasterPasswordWindows, TheDisabledCurrentFieldIsDrawnAsAnEmptyBox) {
    ASSERT_TRUE(testApplication());
    {
        // Without a master password the current field is disabled and drawn through the style.
        auto* editor = new VLMasterPasswordEditor(nullptr, guard.get());
        EXPECT_FALSE(editor->currentPasswordEdit()->isEnabled());
        EXPECT_NE(dynamic_cast<VLDisabledFieldStyle*>(editor->currentPasswordEdit()->style()), nullptr);
        EXPECT_EQ(dynamic_cast<VLDisabledFieldStyle*>(editor->newPasswordEdit()->style()), nullptr);
        editor->cancelButton()->click();
        pumpFor(20);
    }
    std::vector<PanelRecorder::Panel> panels;
    // Locals are destroyed in reverse order: first the field, then the style it uses, then the
    // vector that the recorder writes to. setStyle() takes no ownership, so this order matters.
    VLDisabledFieldStyle style(new PanelRecorder(&panels));
    QLineEdit field;
    field.setStyle(&style);
    field.resize(160, 26);
    field.setEnabled(false);
    // grab() paints at once into a pixmap, so the panels are recorded without showing the field or
    // running an event loop.
    field.grab();
    ASSERT_EQ(panels.size(), 2u) << "the panel, then its inside without a frame";
    const int width = style.baseStyle()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &field);
    // With a frame width of 0 the inner rectangle would equal the outer one, and the checks below
    // could not tell the two calls apart.
    ASSERT_GT(width, 0);
    EXPECT_EQ(panels[0].rect, field.rect());
    EXPECT_EQ(panels[0].lineWidth, width);
    EXPECT_FALSE(panels[0].active);
    // The second panel is inset by the frame width on every side. With a width of 1, the 160 by 26
    // field gives 158 by 24 starting at 1,1.
    EXPECT_EQ(panels[1].rect, field.rect().adjusted(width, width, -width, -width));
    EXPECT_EQ(panels[1].lineWidth, 0);

    // An enabled field, and one without a frame, are drawn as the base style draws them.
    panels.clear();
    field.setEnabled(true);
    field.grab();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].rect, field.rect());
    panels.clear();
    field.setEnabled(false);
    field.setFrame(false);
    field.grab();
    // Disabled without a frame still makes two calls. The width is then 0, so the inset is 0 and
    // the second panel covers the whole field.
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(panels[0].lineWidth, 0);
    EXPECT_EQ(panels[1].rect, field.rect());
    field.setStyle(nullptr);
}

TEST_F(MasterPasswordWindows, TheEditorAndTheRequesterLogTheUsersActions) {
    ASSERT_TRUE(testApplication());
    ASSERT_EQ(guard->setMasterPassword(str("correct horse").get()), KResultOK);
    auto* editor = new VLMasterPasswordEditor(nullptr, guard.get());
    editor->cancelButton()->click();
    pumpFor(20);
    auto* requester = new VLMasterPasswordRequester(nullptr, guard.get());
    // The test deletes the requester itself further down, so closing must not delete it as well.
    requester->setAttribute(Qt::WA_DeleteOnClose, false);
    QTimer answer;
    // The message box runs its own event loop inside click(), which does not return until the box
    // is answered. This timer fires in that loop and answers it. Cancel is preferred, so the
    // question after "forgot" is declined; a box without Cancel gets OK.
    QObject::connect(&answer, &QTimer::timeout, [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
                box->button(QMessageBox::Cancel) ? box->button(QMessageBox::Cancel)->click()
                                                 : box->button(QMessageBox::Ok)->click();
    });
    answer.start(20);
    requester->show();
    requester->passwordEdit()->setText(QStringLiteral("wrong horse"));
    requester->enterButton()->click();
    requester->forgotButton()->click();
    answer.stop();
    delete requester;
    std::vector<std::string> lines;
    {
        // The lines are copied so that the lock is held briefly. captureLine takes the same mutex,
        // which is not recursive, so a call that logs while it is held here would hang.
        std::lock_guard<std::mutex> lock(gLogMutex);
        lines = gLogLines;
    }
    auto logged = [&lines](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(logged("MasterPwdEditor: action: cancel."));
    EXPECT_TRUE(logged("MasterPwdRequester: action: enter."));
    EXPECT_TRUE(logged("MasterPwdRequester: FAIL."));
    EXPECT_TRUE(logged("MasterPwdRequester: action: forgot."));
    EXPECT_TRUE(logged("MasterPwdRequester: action: cancel."));
    EXPECT_TRUE(guard->isMasterPasswordSet()) << "a cancelled reset changes nothing";
}

TEST_F(MasterPasswordWindows, TheRequesterRefusesAWrongPasswordAndKeepsItsText) {
    ASSERT_TRUE(testApplication());
    ASSERT_EQ(guard->setMasterPassword(str("correct horse").get()), KResultOK);
    // Locked first, so that the check after the wrong entry can show that the keychain was not
    // opened.
    keychain->lock();
    QString seen;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&seen] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                // The text is taken before the click closes the box. `seen` stays empty if no box
                // appears, and the comparison below then fails.
                seen = box->text();
                box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click()
                                             : box->button(QMessageBox::Cancel)->click();
            }
    });
    answer.start(20);
    auto* requester = new VLMasterPasswordRequester(nullptr, guard.get());
    requester->show();
    requester->passwordEdit()->setText(QStringLiteral("wrong horse"));
    requester->enterButton()->click();
    EXPECT_EQ(seen, QStringLiteral("The master password is wrong."));
    EXPECT_TRUE(requester->isVisible());
    EXPECT_EQ(requester->passwordEdit()->text(), QStringLiteral("wrong horse"));
    EXPECT_TRUE(keychain->isLocked());
    answer.stop();
    requester->setAttribute(Qt::WA_DeleteOnClose, false);
    delete requester;
}

}  // namespace

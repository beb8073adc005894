// The Keyboard tab of the preferences window under Xvfb, over a key mapper of the test's own
// settings file: the four profiles and their input modes, the mapping table's check boxes, "+",
// "-", Reset to defaults and the modifier mappings, OK handing every profile to the key mapper
// in one save and Cancel undoing all of it; the key-map editor's key lists per profile, its OK
// rule, Revert and typed keys; the modifier mappings dialog's defaults and results.
#include "preferences/VLAppSettingsDialog.h"

#include "application/KAppSettingsGeneric.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KSelector.h"
#include "core/KString.h"
#include "keyboard/VLKeyMapper.h"
#include "keyboard/VLShortcutMapping.h"
#include "preferences/VLKeyMapEditor.h"
#include "preferences/VLModifierMappingsDialog.h"
#include "system/KNotification.h"
#include "system/KNotificationCenter.h"

#include "../../KeFoundation/TemporaryDirectory.h"
#include "../AppTestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

// The base clause of the class below names KeyboardSaveCounter_statics, so this line has to stay
// ahead of the class.
K_CLASS_STATICS(KeyboardSaveCounter);
// The action lines the tab writes while a test runs.
std::mutex gActionMutex;
// Filled by captureAction under gActionMutex. The Cancel test reads it only after it has put the
// previous log sink back.
std::vector<std::string> gActionLines;
// A log sink that keeps a line only when it begins with "action: ". Searching with rfind from
// position 0 can match at index 0 alone, so "action: reset mappings [1]." is kept and a line with
// the same words further in is dropped. A null message is skipped before a string is built from
// it.
void captureAction(int32_t, const char*, const void*, const char* message) {
    std::lock_guard<std::mutex> lock(gActionMutex);
    if (message && std::string(message).rfind("action: ", 0) == 0)
        gActionLines.emplace_back(message);
}

// Counts the settings-changed notifications that reach it, so a test can tell one save from
// several or from none.
class KeyboardSaveCounter : public KInherits<KObject, KeyboardSaveCounter_statics::typeNameVal> {
public:
    // The content of the notification is ignored; each delivery adds one, and a test sets count
    // back to 0 itself when it wants a fresh start.
    void changed(KNotification*) { ++count; }
    int count = 0;
};

namespace {

// Short form for building a string key. In key("x").get() the temporary smart pointer lives to the
// end of the full expression, so the raw pointer holds for the call it is passed to but must not
// be stored.
KSmartPtr<KString> key(const char* name) { return KString::stringWithUTF8String(name); }

// Gives each test its own settings file, notification center and key mapper. Members are destroyed
// in reverse order, so the fixture lets go of the mapper before the center and settings it was
// built from, and the folder with the settings file goes last.
struct KeyboardFixture : ::testing::Test {
    TemporaryDirectory folder;
    KSmartPtr<KAppSettingsGeneric> settings = kNew<KAppSettingsGeneric>();
    KSmartPtr<KNotificationCenter> center = kNew<KNotificationCenter>();
    KSmartPtr<KeyboardSaveCounter> saves = kNew<KeyboardSaveCounter>();
    KSmartPtr<VLKeyMapper> mapper;

    // The order matters: the settings are loaded before the mapper is built on them, and the
    // mapper is installed before a test body constructs a dialog.
    void SetUp() override {
        // Widgets need a QApplication. A fatal failure here makes gtest skip the test body, while
        // TearDown still runs.
        ASSERT_TRUE(testApplication());
        // The path given here is also where a save ends up: the first test reads this same file
        // back after OK, and the Cancel test compares its content before and after.
        settings->loadFromFile(folder.kpath("appsettings.plist").get());
        ::mkdir(folder.path("home").c_str(), 0700);
        // This setting and the key mapper below are static to the dialog class and outlive the
        // fixture, which is why TearDown sets both back to null.
        VLAppSettingsDialog::setAutostartHomeForTesting(folder.kpath("home").get());
        // The mapper gets the same settings object that the tests pass to the dialog, and the
        // center that the save counter listens on.
        mapper = kNew<VLKeyMapper>(settings.get(), center.get());
        // The dialog's constructor takes the settings but no key mapper, so the mapper reaches it
        // through this static setter.
        VLAppSettingsDialog::setKeyMapperForTesting(mapper.get());
        // Registered after the mapper exists, so anything posted while it was being constructed is
        // not counted.
        center->addObserver(kSelector(saves.get(), &KeyboardSaveCounter::changed),
                            KString::constantString("VLAppSettingsChanged"), nullptr);
    }
    // The observer is removed while the counter is still alive, and the static setters are cleared
    // before the mapper and the folder they refer to go away.
    void TearDown() override {
        center->removeObserver(saves.get(), nullptr, nullptr);
        VLAppSettingsDialog::setKeyMapperForTesting(nullptr);
        VLAppSettingsDialog::setAutostartHomeForTesting(nullptr);
    }
    int mode(const char* profile) { return mapper->modeForProfile(key(profile).get()); }
    // A profile without a shortcut list counts as 0, the same as one with an empty list.
    uint64_t shortcutCount(const char* profile) {
        KSmartPtr<KArray> shortcuts = mapper->shortcutsForProfile(key(profile).get());
        return shortcuts ? shortcuts->count() : 0;
    }
    // Returns a plain pointer that holds no reference, or null when the profile has no list. The
    // tests use it within a single expression and do not keep it across edits or a save.
    VLShortcutMapping* shortcut(const char* profile, uint64_t i) {
        KSmartPtr<KArray> shortcuts = mapper->shortcutsForProfile(key(profile).get());
        return shortcuts ? kQueryClass<VLShortcutMapping>(shortcuts->objectPointerAtIndex(i)) : nullptr;
    }
};

// Looks a control up by name and checks its class. qobject_cast gives null for a missing control
// as well as for one of another class, and the failure message carries the name that was asked
// for.
template <typename T>
T* widget(VLAppSettingsDialog& dialog, const char* name) {
    auto* found = qobject_cast<T*>(dialog.control(name));
    EXPECT_TRUE(found) << name;
    return found;
}

// Selects by the item's data, which is the profile identifier, and not by the text the user sees.
// findData gives -1 for an identifier the selector lacks, and that would clear the selection, so
// pass only profiles it offers.
void chooseProfile(VLAppSettingsDialog& dialog, const char* profile) {
    auto* combo = widget<QComboBox>(dialog, "keyboardProfileCombo");
    combo->setCurrentIndex(combo->findData(QString::fromUtf8(profile)));
}

// The "(none)" text keeps a cell that has no item apart from one whose item has empty text.
QString cell(VLAppSettingsDialog& dialog, int row, int column) {
    QTableWidgetItem* item = dialog.mappingsTable()->item(row, column);
    return item ? item->text() : QStringLiteral("(none)");
}

// Runs `act` on the modal dialog of type T that comes up next.
template <typename T>
void onNextDialog(std::function<void(T*)> act, bool* seen) {
    // A modal dialog blocks the click that opens it, so this must be called before that click; the
    // timer then fires inside the event loop that runs while the dialog is up. `act` is copied
    // into the timer, but `seen` is a pointer and has to outlive it. `act` must also close the
    // dialog, or the click does not return.
    QTimer::singleShot(0, [act, seen] {
        pumpUntil([] { return qobject_cast<T*>(QApplication::activeModalWidget()) != nullptr; }, 3000);
        // The wait may have timed out, so the active dialog is looked up again. If none came,
        // `seen` stays false and the caller's check on it fails.
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            *seen = true;
            act(dialog);
        }
    });
}

TEST_F(KeyboardFixture, ProfilesShowTheirModesAndMappingsAndOKSavesThemOnce) {
    // winRDP is not offered by the selector. Its parameters are kept as text here and compared
    // after OK, to show that saving the four visible profiles leaves it alone. A missing
    // dictionary compares as an empty string.
    KSmartPtr<KDictionary> rdpBefore = mapper->paramsForProfile(key("winRDP").get());
    const std::string rdpText = rdpBefore ? rdpBefore->description()->UTF8String() : "";
    VLAppSettingsDialog dialog(nullptr, settings.get());
    dialog.show();
    dialog.tabWidget()->setCurrentWidget(dialog.paneNamed(QStringLiteral("Keyboard")));
    EXPECT_EQ(dialog.currentKeyboardProfile(), QStringLiteral("macVUNE"));
    auto* smart = widget<QRadioButton>(dialog, "smartKeyboardRadio");
    auto* raw = widget<QRadioButton>(dialog, "rawKeysRadio");
    EXPECT_TRUE(smart->isChecked());
    EXPECT_TRUE(smart->isEnabled());
    EXPECT_TRUE(widget<QLabel>(dialog, "modeDescriptionLabel")->text().startsWith(QStringLiteral("Use your local")));
    // Fatal on purpose: the lines below dereference the item at row 0 and compare six rows.
    ASSERT_EQ(dialog.mappingsTable()->rowCount(), 6);
    EXPECT_EQ(dialog.mappingsTable()->horizontalHeaderItem(1)->text(), QStringLiteral("Local"));
    EXPECT_EQ(dialog.mappingsTable()->horizontalHeaderItem(2)->text(), QStringLiteral("Remote"));
    // The rows are collected as (Local, Remote) pairs and searched, so the test does not depend on
    // the order of the default mappings.
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 0; i < 6; ++i)
        rows.emplace_back(cell(dialog, i, 1).toStdString(), cell(dialog, i, 2).toStdString());
    EXPECT_NE(std::find(rows.begin(), rows.end(), std::make_pair(std::string("Ctrl+C"), std::string("Cmd+C"))),
              rows.end());
    // Here both the modifiers and the letter change between the two sides, while Ctrl+C to Cmd+C
    // above changes only the modifier.
    EXPECT_NE(std::find(rows.begin(), rows.end(), std::make_pair(std::string("Ctrl+Y"), std::string("Shift+Cmd+Z"))),
              rows.end());
    EXPECT_EQ(dialog.mappingsTable()->item(0, 0)->checkState(), Qt::Checked);

    chooseProfile(dialog, "macSS");
    EXPECT_FALSE(smart->isEnabled()) << "Screen Sharing has no smart keyboard";
    EXPECT_TRUE(raw->isChecked());
    EXPECT_TRUE(widget<QLabel>(dialog, "modeDescriptionLabel")->text().startsWith(QStringLiteral("Sends the raw")));
    EXPECT_EQ(dialog.mappingsTable()->rowCount(), 6);

    chooseProfile(dialog, "winVUNE");
    EXPECT_TRUE(smart->isEnabled());
    EXPECT_EQ(dialog.mappingsTable()->rowCount(), 0);
    // The click changes the mode of winVUNE in the dialog's working state only. Going to "other"
    // and back shows that this state is held per profile.
    raw->click();
    chooseProfile(dialog, "other");
    EXPECT_TRUE(smart->isChecked()) << "the mode belongs to its profile";
    chooseProfile(dialog, "winVUNE");
    EXPECT_TRUE(raw->isChecked()) << "kept while switching, before OK";
    // In the mapper's numbers 0 goes with the smart keyboard and 2 with raw keys: macVUNE, shown
    // as smart, reads 0 after OK, and macSS, shown as raw, reads 2.
    EXPECT_EQ(mode("winVUNE"), 0) << "nothing reaches the key mapper before OK";

    // An unknown profile keeps the current one.
    dialog.selectKeyboardProfile(QStringLiteral("winRDP"));
    EXPECT_EQ(dialog.currentKeyboardProfile(), QStringLiteral("winVUNE"));

    // Set to zero just before OK, so the count of 1 below belongs to the click alone.
    saves->count = 0;
    dialog.okButton()->click();
    EXPECT_EQ(mode("winVUNE"), 2);
    EXPECT_EQ(mode("macVUNE"), 0);
    EXPECT_EQ(mode("macSS"), 2);
    EXPECT_EQ(saves->count, 1) << "one save for all four profiles";
    // A second settings object loads the file from disk; asking `settings` itself would prove only
    // that the value is in memory.
    KSmartPtr<KAppSettingsGeneric> reread = kNew<KAppSettingsGeneric>();
    reread->loadFromFile(folder.kpath("appsettings.plist").get());
    EXPECT_TRUE(reread->objectForKey(key("keyMappings").get())) << "written to the settings file";
    KSmartPtr<KDictionary> rdpAfter = mapper->paramsForProfile(key("winRDP").get());
    EXPECT_EQ(rdpAfter ? std::string(rdpAfter->description()->UTF8String()) : std::string(), rdpText);
}

TEST_F(KeyboardFixture, CancelUndoesEveryEditIncludingTheCheckBoxes) {
    // Fatal checks, because the next line dereferences the first shortcut and the row counts
    // further down start from six.
    ASSERT_EQ(shortcutCount("macVUNE"), 6u);
    ASSERT_TRUE(shortcut("macVUNE", 0)->isEnabled());
    const std::string before = folder.read("appsettings.plist");
    {
        // This dialog lives in its own block, so it is gone before the mapper is checked and
        // before the second dialog is built on the same settings.
        VLAppSettingsDialog dialog(nullptr, settings.get());
        dialog.show();
        dialog.tabWidget()->setCurrentWidget(dialog.paneNamed(QStringLiteral("Keyboard")));
        // The click below takes its position from the item's rectangle, so the table has to be on
        // screen first.
        ASSERT_TRUE(pumpUntil([&] { return dialog.mappingsTable()->isVisible(); }));
        QTableWidget* table = dialog.mappingsTable();
        // A click on the check box of row 0 turns that mapping off in the working copy.
        const QRect box = table->visualItemRect(table->item(0, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
        if (table->item(0, 0)->checkState() == Qt::Checked) {  // a style whose indicator sits elsewhere
            // Changing the state in code does not emit itemClicked, so the signal is sent by hand
            // on the next line to tell the dialog about the change.
            table->item(0, 0)->setCheckState(Qt::Unchecked);
            Q_EMIT table->itemClicked(table->item(0, 0));
        }
        EXPECT_EQ(table->item(0, 0)->checkState(), Qt::Unchecked);
        // A click in the "Local" column changes nothing.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualItemRect(table->item(1, 1)).center());
        EXPECT_EQ(table->item(1, 0)->checkState(), Qt::Checked);

        // The click in the "Local" column left row 1 selected, and that selection is what enables
        // the button. Removing it takes the table from 6 rows to 5.
        auto* remove = widget<QPushButton>(dialog, "removeMappingButton");
        EXPECT_TRUE(remove->isEnabled()) << "a row is selected";
        remove->click();
        EXPECT_EQ(table->rowCount(), 5);
        EXPECT_FALSE(remove->isEnabled()) << "the table was refilled without a selection";

        chooseProfile(dialog, "macSS");
        // The sink is replaced only around the two resets and put back before the results are
        // looked at.
        const KLogSink previousSink = setLogSink(captureAction);
        widget<QPushButton>(dialog, "resetMappingsButton")->click();
        chooseProfile(dialog, "other");
        widget<QPushButton>(dialog, "resetMappingsButton")->click();
        setLogSink(previousSink);
        // The "other" profile has no default mappings, so a reset leaves its table empty.
        EXPECT_EQ(table->rowCount(), 0);
        // Each reset names the profile by its place in the selector.
        std::vector<std::string> resets;
        // Other action lines may have been captured as well, so only those about resets are
        // compared.
        for (const std::string& line : gActionLines)
            if (line.find("reset mappings") != std::string::npos)
                resets.push_back(line);
        // Counted from 0, macSS is at place 1 and "other" at place 3; both the numbers and their
        // order must match.
        EXPECT_EQ(resets, (std::vector<std::string>{"action: reset mappings [1].", "action: reset mappings [3]."}));
        dialog.cancelButton()->click();
    }
    // Checks that the dialog edits copies of the mapping objects. If it shared them with the
    // mapper, the box cleared above would show up here in spite of Cancel.
    EXPECT_TRUE(shortcut("macVUNE", 0)->isEnabled()) << "the key mapper's mapping is untouched";
    EXPECT_EQ(shortcutCount("macVUNE"), 6u);
    EXPECT_EQ(folder.read("appsettings.plist"), before);
    // Nothing has reset the counter since SetUp, so this covers opening the dialog, every edit and
    // Cancel.
    EXPECT_EQ(saves->count, 0);

    // The same edits with OK reach the key mapper.
    VLAppSettingsDialog dialog(nullptr, settings.get());
    dialog.show();
    dialog.tabWidget()->setCurrentWidget(dialog.paneNamed(QStringLiteral("Keyboard")));
    QTableWidget* table = dialog.mappingsTable();
    // No mouse is needed this time: the state is set in code and the signal sent by hand, as in
    // the fallback above.
    table->item(0, 0)->setCheckState(Qt::Unchecked);
    Q_EMIT table->itemClicked(table->item(0, 0));
    // Removal works on the selected row. Row 1 goes and row 0 keeps its place, so the mapper ends
    // with 5 shortcuts and the one at index 0 is still the one switched off.
    table->selectRow(1);
    widget<QPushButton>(dialog, "removeMappingButton")->click();
    dialog.okButton()->click();
    EXPECT_EQ(shortcutCount("macVUNE"), 5u);
    EXPECT_FALSE(shortcut("macVUNE", 0)->isEnabled());
}

TEST_F(KeyboardFixture, MappingsAreAddedAndEditedThroughTheKeyMapEditor) {
    VLAppSettingsDialog dialog(nullptr, settings.get());
    dialog.show();
    dialog.tabWidget()->setCurrentWidget(dialog.paneNamed(QStringLiteral("Keyboard")));
    chooseProfile(dialog, "winVUNE");
    bool seen = false;
    // winVUNE starts without mappings, so the one made here becomes row 0. The action is queued
    // first because the click on "+" does not return until the editor closes.
    onNextDialog<VLKeyMapEditor>(
        [](VLKeyMapEditor* editor) {
            EXPECT_FALSE(editor->revertButton()->isEnabled()) << "nothing to revert when adding";
            // The toggles are addressed by position: 0 is Shift, 1 Ctrl, 2 Alt, and 3 is labelled
            // Win or Cmd depending on the remote kind.
            EXPECT_EQ(editor->toToggle(3)->text(), QStringLiteral("Win"));
            // The items of both key lists carry X keysyms as data, so a key is found by its number
            // and not by its label.
            editor->fromCombo()->setCurrentIndex(editor->fromCombo()->findData(0xFFBE));  // F1
            editor->toCombo()->setCurrentIndex(editor->toCombo()->findData(0xFF63));      // Insert
            EXPECT_FALSE(editor->okButton()->isEnabled()) << "no From modifier";
            editor->fromToggle(1)->click();  // Ctrl
            editor->fromToggle(2)->click();  // Alt
            // The rule is one-sided: the To side has a key and no modifier, and OK is still
            // allowed.
            EXPECT_TRUE(editor->okButton()->isEnabled());
            EXPECT_EQ(editor->fromLabel()->text(), QStringLiteral("Ctrl+Alt+F1"));
            EXPECT_EQ(editor->toLabel()->text(), QStringLiteral("Insert"));
            editor->okButton()->click();
        },
        &seen);
    widget<QPushButton>(dialog, "addMappingButton")->click();
    ASSERT_TRUE(seen);
    ASSERT_EQ(dialog.mappingsTable()->rowCount(), 1);
    EXPECT_EQ(cell(dialog, 0, 1), QStringLiteral("Ctrl+Alt+F1"));
    EXPECT_EQ(cell(dialog, 0, 2), QStringLiteral("Insert"));
    EXPECT_EQ(dialog.mappingsTable()->item(0, 0)->checkState(), Qt::Checked) << "a new mapping is on";

    // A double click opens the editor on the row; a cancelled editor leaves it.
    seen = false;
    onNextDialog<VLKeyMapEditor>([](VLKeyMapEditor* editor) { editor->cancelButton()->click(); }, &seen);
    // The signal is sent for an item in the "Remote" column, so opening the editor is not tied to
    // the check box column.
    Q_EMIT dialog.mappingsTable()->itemDoubleClicked(dialog.mappingsTable()->item(0, 2));
    EXPECT_TRUE(seen);
    EXPECT_EQ(cell(dialog, 0, 1), QStringLiteral("Ctrl+Alt+F1"));
    dialog.okButton()->click();
    ASSERT_EQ(shortcutCount("winVUNE"), 1u);
    // After OK the mapper holds the toggles as combined flags and the key as the keysym chosen in
    // the list, 0xFF63.
    EXPECT_EQ(shortcut("winVUNE", 0)->fromModifiers(), kVLShortcutModifierCtrl | kVLShortcutModifierAlt);
    EXPECT_EQ(shortcut("winVUNE", 0)->toXKeysym(), 0xFF63);
}

// Names come back in list order, so comparing them also checks the order in which the keys are
// offered.
std::vector<std::string> keyNames(QComboBox* combo) {
    std::vector<std::string> names;
    for (int i = 0; i < combo->count(); ++i)
        names.push_back(combo->itemText(i).toStdString());
    return names;
}

// Sets each named flag to true and leaves the others out, so a flag that is not listed is absent
// from the dictionary and not stored as false.
KSmartPtr<KMutableDictionary> editorParameters(std::initializer_list<const char*> flags) {
    KSmartPtr<KMutableDictionary> parameters = KMutableDictionary::mutableDictionary();
    for (const char* flag : flags)
        parameters->setObjectForKey(KNumber::numberWithBool(true).get(), key(flag).get());
    return parameters;
}

TEST_F(KeyboardFixture, TheKeyMapEditorOffersTheKeysOfTheRemoteKind) {
    const std::vector<std::string> functionKeys = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                   "F7", "F8", "F9", "F10", "F11", "F12"};
    const std::vector<std::string> pcKeys = {"Insert", "Menu", "Num Lock", "Scroll Lock", "PrintScreen", "Break"};
    const std::vector<std::string> highKeys = {"F13", "F14", "F15", "F16", "F17", "F18", "F19"};
    const std::vector<std::string> macKeys = {"Help", "Clear (Keypad)"};
    const std::vector<std::string> systemKeys = {"Brightness Down", "Brightness Up", "Mission Control", "Launchpad"};
    // Joins the key groups in the order given, which has to be the order of the editor's list.
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // Each case pairs a set of flags with the To keys they bring. The system keys need the Mac and
    // VUNE flags together, F13 to F19 come with Mac, and the PC keys with Windows. "other" sets
    // both server flags, so it gets both groups, and its fourth toggle reads "Win".
    const struct {
        const char* name;
        KSmartPtr<KMutableDictionary> parameters;
        std::vector<std::string> toKeys;
        const char* fourth;
    } cases[] = {
        {"macVUNE", editorParameters({"KEYMAP_KEY_MAC_SERVER", "KEYMAP_KEY_VUNE"}),
         join({macKeys, systemKeys, functionKeys, highKeys}), "Cmd"},
        {"macSS", editorParameters({"KEYMAP_KEY_MAC_SERVER"}), join({macKeys, functionKeys, highKeys}), "Cmd"},
        {"winVUNE", editorParameters({"KEYMAP_KEY_WIN_SERVER", "KEYMAP_KEY_VUNE"}), join({pcKeys, functionKeys}),
         "Win"},
        {"other", editorParameters({"KEYMAP_KEY_MAC_SERVER", "KEYMAP_KEY_WIN_SERVER"}),
         join({macKeys, pcKeys, functionKeys, highKeys}), "Win"},
        {"no parameters", nullptr, functionKeys, "Cmd"},
    };
    for (const auto& entry : cases) {
        // The last case passes a null dictionary: the editor must then offer only F1 to F12 as To
        // keys and fall back to "Cmd".
        VLKeyMapEditor editor(entry.parameters.get(), nullptr);
        EXPECT_EQ(keyNames(editor.toCombo()), entry.toKeys) << entry.name;
        // The From list describes the local keyboard, so it is the same in every case.
        EXPECT_EQ(keyNames(editor.fromCombo()), join({pcKeys, functionKeys})) << entry.name;
        EXPECT_EQ(editor.toToggle(3)->text().toStdString(), entry.fourth) << entry.name;
        // Without a mapping to edit no key is preselected, which is why the label reads "Not set"
        // and OK is off.
        EXPECT_EQ(editor.fromCombo()->currentIndex(), -1);
        EXPECT_EQ(editor.fromLabel()->text(), QStringLiteral("Not set"));
        EXPECT_FALSE(editor.okButton()->isEnabled());
    }

    // Editing the default Ctrl+C to Cmd+C of a Mac profile: the letter keys show by name.
    KSmartPtr<VLShortcutMapping> copyKey =
        kNew<VLShortcutMapping>(kVLShortcutModifierCtrl, 0x63, kVLShortcutModifierCmd, 0x63, true);
    KSmartPtr<KMutableDictionary> parameters = editorParameters({"KEYMAP_KEY_MAC_SERVER", "KEYMAP_KEY_VUNE"});
    // With a mapping in the parameters the editor starts from its values, and Revert is available.
    parameters->setObjectForKey(copyKey.get(), key("KEYMAP_KEY_MAPPING").get());
    VLKeyMapEditor editor(parameters.get(), nullptr);
    editor.show();
    // 0x63 is the keysym of the lower-case letter c. It shows as "C" although the lists checked
    // above contain no letters.
    EXPECT_EQ(editor.fromCombo()->currentText(), QStringLiteral("C"));
    EXPECT_EQ(editor.toCombo()->currentText(), QStringLiteral("C"));
    EXPECT_TRUE(editor.fromToggle(1)->isChecked());
    EXPECT_TRUE(editor.toToggle(3)->isChecked()) << "Cmd";
    EXPECT_TRUE(editor.revertButton()->isEnabled());
    EXPECT_TRUE(editor.okButton()->isEnabled());
    // Typing into a key list is refused.
    QTest::keyClicks(editor.fromCombo(), QStringLiteral("xyz"));
    EXPECT_EQ(editor.fromCombo()->currentText(), QStringLiteral("C"));
    // Adds Shift to Ctrl in the editor's own mapping. The checks that follow look at that mapping
    // and at copyKey separately, since only the first may change.
    editor.fromToggle(0)->click();  // Shift
    EXPECT_EQ(editor.mapping()->fromModifiers(), kVLShortcutModifierCtrl | kVLShortcutModifierShift);
    EXPECT_EQ(editor.mapping()->fromXKeysym(), 0x63) << "the key stays";
    EXPECT_EQ(editor.fromLabel()->text(), QStringLiteral("Ctrl+Shift+C"));
    EXPECT_EQ(copyKey->fromModifiers(), kVLShortcutModifierCtrl) << "the mapping handed in is never changed";
    editor.revertButton()->click();
    EXPECT_FALSE(editor.fromToggle(0)->isChecked());
    EXPECT_EQ(editor.mapping()->fromModifiers(), kVLShortcutModifierCtrl);
    // Without a From modifier OK is off.
    editor.fromToggle(1)->click();
    // Both keys are still set at this point, so the missing From modifier alone turns OK off.
    EXPECT_FALSE(editor.okButton()->isEnabled());
}

TEST_F(KeyboardFixture, TheModifierMappingsDialogShowsDefaultsAndReturnsOnlyChanges) {
    auto dictionary = [](std::initializer_list<std::pair<const char*, const char*>> entries) {
        KSmartPtr<KMutableDictionary> result = KMutableDictionary::mutableDictionary();
        for (const auto& entry : entries)
            result->setObjectForKey(key(entry.second).get(), key(entry.first).get());
        return result;
    };
    // The original mapping is left out when it is null, so "no dictionary" and "empty" reach the
    // dialog as two different inputs.
    auto input = [](bool mac, KDictionary* original) {
        KSmartPtr<KMutableDictionary> result = KMutableDictionary::mutableDictionary();
        result->setObjectForKey(KNumber::numberWithBool(mac).get(), key("kModifierMappingKeyIsMacServer").get());
        if (original)
            result->setObjectForKey(original, key("kModifierMappingKeyOriginalMapping").get());
        return result;
    };
    // Writes the entries in a fixed order and ends with the total count. The count reveals an
    // entry outside the eight names: a mapping with two known entries and one unknown would end in
    // 3.
    auto text = [](KDictionary* mapping) {
        std::string out;
        for (const char* name : {"modifier_win", "modifier_win_right", "modifier_alt", "modifier_alt_right",
                                 "modifier_ctrl", "modifier_ctrl_right", "modifier_shift", "modifier_shift_right"})
            if (KSmartPtr<KObject> value = mapping->objectForKey(key(name).get()))
                out += std::string(name) + "=" + kQueryClass<KString>(value)->UTF8String() + " ";
        return out + std::to_string(mapping->count());
    };
    KSmartPtr<KMutableDictionary> macDefault = dictionary({{"modifier_win", "modifier_cmd"},
                                                           {"modifier_win_right", "modifier_null"},
                                                           {"modifier_alt_right", "modifier_null"},
                                                           {"modifier_ctrl_right", "modifier_null"}});
    // An entry is returned only where the choice differs from the modifier itself. On Windows, Win
    // stays Win and the result is "0"; on a Mac an empty input already gives two entries, because
    // both Win keys default to Cmd. A stored target that the Mac list lacks, such as modifier_win,
    // falls back to Cmd as well.
    const struct {
        const char* name;
        bool mac;
        KSmartPtr<KMutableDictionary> original;
        const char* leftWin;
        const char* rightWin;
        const char* result;
    } cases[] = {
        {"Mac default", true, macDefault, "Cmd", "None",
         "modifier_win=modifier_cmd modifier_win_right=modifier_null modifier_alt_right=modifier_null "
         "modifier_ctrl_right=modifier_null 4"},
        {"Mac, empty", true, dictionary({}), "Cmd", "Cmd",
         "modifier_win=modifier_cmd modifier_win_right=modifier_cmd 2"},
        {"Mac, no dictionary", true, nullptr, "Cmd", "Cmd",
         "modifier_win=modifier_cmd modifier_win_right=modifier_cmd 2"},
        {"Windows, empty", false, dictionary({}), "Win", "Win", "0"},
        {"Mac, a target it does not offer", true, dictionary({{"modifier_win", "modifier_win"}}), "Cmd", "Cmd",
         "modifier_win=modifier_cmd modifier_win_right=modifier_cmd 2"},
    };
    for (const auto& entry : cases) {
        KSmartPtr<KMutableDictionary> given = input(entry.mac, entry.original.get());
        // Taken before the dialog is built, so a change made by its constructor would be noticed
        // too.
        const std::string originalText = entry.original ? text(entry.original.get()) : std::string();
        VLModifierMappingsDialog dialog(given.get(), nullptr);
        EXPECT_EQ(dialog.width(), 450);
        // The second argument picks the side: false is the left key, true the right one.
        EXPECT_EQ(dialog.comboBox(QStringLiteral("modifier_win"), false)->currentText().toStdString(), entry.leftWin)
            << entry.name;
        EXPECT_EQ(dialog.comboBox(QStringLiteral("modifier_win"), true)->currentText().toStdString(), entry.rightWin)
            << entry.name;
        EXPECT_EQ(dialog.comboBox(QStringLiteral("modifier_alt"), false)->currentText(), QStringLiteral("Alt"));
        EXPECT_EQ(text(dialog.modifierMapping().get()), entry.result) << entry.name;
        QComboBox* leftAlt = dialog.comboBox(QStringLiteral("modifier_alt"), false);
        leftAlt->setCurrentIndex(leftAlt->findData(QStringLiteral("modifier_null")));
        // Asked for again after each change, since the result has to follow the current choice in
        // the combo box.
        KSmartPtr<KMutableDictionary> changed = dialog.modifierMapping();
        KSmartPtr<KObject> alt = changed->objectForKey(key("modifier_alt").get());
        ASSERT_TRUE(alt) << entry.name;
        EXPECT_STREQ(kQueryClass<KString>(alt)->UTF8String(), "modifier_null");
        leftAlt->setCurrentIndex(leftAlt->findData(QStringLiteral("modifier_alt")));
        EXPECT_FALSE(dialog.modifierMapping()->objectForKey(key("modifier_alt").get())) << "back to Alt writes nothing";
        if (entry.original) {
            EXPECT_EQ(text(entry.original.get()), originalText) << "the dictionary handed in is only read";
        }
    }
}

TEST_F(KeyboardFixture, ModifierMappingsReachTheProfileOnlyOnAcceptance) {
    VLAppSettingsDialog dialog(nullptr, settings.get());
    dialog.show();
    dialog.tabWidget()->setCurrentWidget(dialog.paneNamed(QStringLiteral("Keyboard")));
    chooseProfile(dialog, "winVUNE");
    bool seen = false;
    onNextDialog<VLModifierMappingsDialog>(
        [](VLModifierMappingsDialog* modifiers) {
            QComboBox* leftCtrl = modifiers->comboBox(QStringLiteral("modifier_ctrl"), false);
            leftCtrl->setCurrentIndex(leftCtrl->findData(QStringLiteral("modifier_alt")));
            // The choice is made first and then rejected, so the second opening can show that
            // nothing of it was kept.
            modifiers->reject();
        },
        &seen);
    widget<QPushButton>(dialog, "modifierMappingsButton")->click();
    ASSERT_TRUE(seen);
    seen = false;
    onNextDialog<VLModifierMappingsDialog>(
        [](VLModifierMappingsDialog* modifiers) {
            QComboBox* leftCtrl = modifiers->comboBox(QStringLiteral("modifier_ctrl"), false);
            EXPECT_EQ(leftCtrl->currentText(), QStringLiteral("Ctrl")) << "the cancelled choice is gone";
            leftCtrl->setCurrentIndex(leftCtrl->findData(QStringLiteral("modifier_alt")));
            modifiers->accept();
        },
        &seen);
    widget<QPushButton>(dialog, "modifierMappingsButton")->click();
    ASSERT_TRUE(seen);
    KSmartPtr<KDictionary> stored = mapper->modifiersForProfile(key("winVUNE").get());
    // The mapper may have no modifier dictionary for this profile yet, so both null and a
    // dictionary without the entry pass.
    EXPECT_FALSE(stored && stored->objectForKey(key("modifier_ctrl").get())) << "not before OK";
    dialog.okButton()->click();
    // Fetched again after OK, because the pointer from before may be null or refer to the old
    // dictionary.
    stored = mapper->modifiersForProfile(key("winVUNE").get());
    ASSERT_TRUE(stored);
    KSmartPtr<KObject> ctrl = stored->objectForKey(key("modifier_ctrl").get());
    ASSERT_TRUE(ctrl);
    EXPECT_STREQ(kQueryClass<KString>(ctrl)->UTF8String(), "modifier_alt");
}

}  // namespace

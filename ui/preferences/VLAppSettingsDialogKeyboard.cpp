// The Keyboard tab of the preferences window: the input mode, the shortcut mappings and the
// modifier mappings of four keyboard profiles, edited in working copies that OK hands to the key
// mapper in one save. The mappings themselves are immutable, so a working array never changes
// what the key mapper holds: an edit replaces the array's element, and Cancel drops it all.
#include "preferences/VLAppSettingsDialog.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "keyboard/VLKeyMapper.h"
#include "keyboard/VLShortcutMapping.h"
#include "preferences/VLKeyMapEditor.h"
#include "preferences/VLModifierMappingsDialog.h"
#include "system/KLocalize.h"
#include "widgets/VLTheme.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Shows one keyboard profile at a time and collects the edits made to it. Three dictionaries keyed
// by profile name hold the params, modifiers and shortcuts, and m_currentKeyboardProfile picks the
// entries that the controls show and the slots change. The path runs from loadKeyboardProfiles,
// which copies from the key mapper, through the slots, which change the copies and refresh the
// controls, to commitKeyboardProfiles. Loading must come before buildKeyboardPane, whose last step
// already reads the dictionaries. The shared flag m_updating tells changes made by the code from
// those made by the user.
const char kModule[] = "AppSettingsWindow";
// These names are the keys of the working dictionaries, the key mapper's profile names and the
// data of the selector's items. Their order must match the titles in buildKeyboardPane, which
// pairs the two arrays by index: index 2 joins "winVUNE" with "Windows/Linux - VUNE".
const char* const kProfiles[] = {"macVUNE", "macSS", "winVUNE", "other"};

KSmartPtr<KString> key(const char* name) { return KString::constantString(name); }

// Returns a reference so that the setter can assign through it. The static inside the function is
// constructed on first use, so it doesn't depend on the order in which other statics are
// initialised.
KSmartPtr<VLKeyMapper>& testKeyMapper() {
    static KSmartPtr<VLKeyMapper> mapper;
    return mapper;
}

// The mapping table draws no focus frame around the clicked cell. The file manager's delegate of
// the same drawing sits in a sibling library this one does not link.
class NoFocusItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The option arrives const, so the change is made on a copy. Only the focus bit is
        // cleared; the selected bit stays, and a selected row is still drawn as selected.
        QStyleOptionViewItem plain(option);
        plain.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, plain, index);
    }
};

// Gives a borrowed pointer, or null when the dictionary is null or the entry is missing or of
// another class. The temporary reference ends with the return, so the array lives only as long as
// something else, normally the dictionary, holds it. Don't keep the pointer past a replacement of
// that entry.
KMutableArray* mutableArrayForKey(KDictionary* dictionary, KString* name) {
    return dictionary ? kQueryClass<KMutableArray>(dictionary->objectForKey(name).get()) : nullptr;
}

}  // namespace

// Set it before the profiles are loaded and leave it until they are committed. The mapper is
// looked up anew at each use, so a change in between would write copies taken from one mapper into
// another. Null brings back the shared mapper.
void VLAppSettingsDialog::setKeyMapperForTesting(VLKeyMapper* mapper) { testKeyMapper() = mapper; }

KSmartPtr<VLKeyMapper> VLAppSettingsDialog::keyMapper() const {
    return testKeyMapper() ? testKeyMapper() : VLKeyMapper::sharedInstance();
}

// Starts the working copies afresh, dropping any earlier edits. The dictionaries are created
// before the mapper is asked for, because the input mode code dereferences them without a check;
// without a mapper they just stay empty.
void VLAppSettingsDialog::loadKeyboardProfiles() {
    m_paramsByProfile = KMutableDictionary::mutableDictionary();
    m_modifiersByProfile = KMutableDictionary::mutableDictionary();
    m_shortcutsByProfile = KMutableDictionary::mutableDictionary();
    KSmartPtr<VLKeyMapper> mapper = keyMapper();
    if (!mapper)
        return;
    for (const char* profile : kProfiles) {
        KSmartPtr<KString> name = key(profile);
        // Params and modifiers get an entry only if the mapper has one. Later readers cope with
        // the gap: a profile without params counts as mode 0, and the radio slot creates the
        // dictionary when it first has to write.
        if (KSmartPtr<KMutableDictionary> params = mapper->paramsForProfile(name.get()))
            m_paramsByProfile->setObjectForKey(params->mutableCopy().get(), name.get());
        if (KSmartPtr<KMutableDictionary> modifiers = mapper->modifiersForProfile(name.get()))
            m_modifiersByProfile->setObjectForKey(modifiers->mutableCopy().get(), name.get());
        KSmartPtr<KArray> shortcuts = mapper->shortcutsForProfile(name.get());
        // Unlike the other two, shortcuts always get an array, empty if need be. Adding a mapping
        // needs an array to append to, and editKeyMapping gives up without one.
        m_shortcutsByProfile->setObjectForKey(shortcuts ? KMutableArray::arrayWithArray(shortcuts.get()).get()
                                                        : KMutableArray::array().get(),
                                              name.get());
    }
}

// Null when nothing was loaded for the current profile, so callers check before use. The array is
// the stored one, not a copy: a change through this pointer is an edit of the profile.
KMutableArray* VLAppSettingsDialog::workingShortcuts() const {
    return mutableArrayForKey(m_shortcutsByProfile.get(), kStringFromQString(m_currentKeyboardProfile).get());
}

// Builds the page from top to bottom, then fills it for the first profile. Controls are also
// entered in m_controls under their object names, which is how they can be looked up by name.
void VLAppSettingsDialog::buildKeyboardPane() {
    QWidget* page = addPane(klocalizeQString("Keyboard", "[qt] App Settings Dialog - label"), false);
    auto* layout = qobject_cast<QVBoxLayout*>(page->layout());

    m_profileCombo = new QComboBox(page);
    m_profileCombo->setObjectName(QStringLiteral("keyboardProfileCombo"));
    m_controls[QStringLiteral("keyboardProfileCombo")] = m_profileCombo;
    const char* comboNote = "[qt] App Settings Dialog - combo box text";
    const char* texts[] = {"Mac - VUNE", "Mac - Screen Sharing", "Windows/Linux - VUNE", "Other - VNC"};
    for (int i = 0; i < 4; ++i)
        m_profileCombo->addItem(klocalizeQString(texts[i], comboNote), QString::fromUtf8(kProfiles[i]));
    m_profileCombo->setCurrentIndex(0);
    // Connected only after the items are in and the index is set. The combo box reports an index
    // change as soon as its first item is added, and the slot would then use radios and a table
    // that don't exist yet.
    connect(m_profileCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &VLAppSettingsDialog::keyboardProfileChanged);
    auto* profileRow = new QHBoxLayout;
    profileRow->setContentsMargins(0, 0, 0, 0);
    profileRow->setSpacing(0);
    profileRow->addStretch();
    profileRow->addWidget(m_profileCombo);
    profileRow->addStretch();
    layout->addLayout(profileRow);

    const char* radioNote = "[qt] App Settings - radio button";
    m_smartKeyboardRadio = new QRadioButton(klocalizeQString("Smart keyboard", radioNote), page);
    m_smartKeyboardRadio->setObjectName(QStringLiteral("smartKeyboardRadio"));
    m_controls[QStringLiteral("smartKeyboardRadio")] = m_smartKeyboardRadio;
    m_rawKeysRadio = new QRadioButton(klocalizeQString("Raw keys with all shortcuts", radioNote), page);
    m_rawKeysRadio->setObjectName(QStringLiteral("rawKeysRadio"));
    m_controls[QStringLiteral("rawKeysRadio")] = m_rawKeysRadio;
    // Both radios share the parent page, which makes them exclusive, and both report to one slot.
    // A switch from one to the other therefore calls it twice, once with false and once with true.
    connect(m_smartKeyboardRadio, &QRadioButton::toggled, this, &VLAppSettingsDialog::keyboardInputModeToggled);
    connect(m_rawKeysRadio, &QRadioButton::toggled, this, &VLAppSettingsDialog::keyboardInputModeToggled);
    auto* modeRow = new QHBoxLayout;
    modeRow->setContentsMargins(0, 0, 0, 0);
    modeRow->addWidget(rowLabel("P.InputMode", page), 0, Qt::AlignRight | Qt::AlignTop);
    auto* radios = new QVBoxLayout;
    radios->setContentsMargins(0, 0, 0, 0);
    radios->addWidget(m_smartKeyboardRadio);
    radios->addWidget(m_rawKeysRadio);
    modeRow->addLayout(radios);
    modeRow->addStretch();
    layout->addSpacing(5);
    layout->addLayout(modeRow);
    m_modeDescriptionLabel = new QLabel(page);
    m_modeDescriptionLabel->setObjectName(QStringLiteral("modeDescriptionLabel"));
    m_controls[QStringLiteral("modeDescriptionLabel")] = m_modeDescriptionLabel;
    m_modeDescriptionLabel->setWordWrap(true);
    m_modeDescriptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The height is fixed at four text lines, so the table below doesn't move when the text
    // changes with the mode or is cleared. With a line spacing of 17 pixels the label takes 68.
    m_modeDescriptionLabel->setFixedHeight(4 * QFontMetrics(m_modeDescriptionLabel->font()).lineSpacing());
    layout->addWidget(m_modeDescriptionLabel);

    m_mappingsTable = new QTableWidget(0, 3, page);
    m_mappingsTable->setObjectName(QStringLiteral("mappingsTable"));
    m_mappingsTable->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_mappingsTable->verticalHeader()->hide();
    m_mappingsTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_mappingsTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_mappingsTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_mappingsTable->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_mappingsTable->horizontalHeader()->setHighlightSections(false);
    // Whole rows and at most one of them: removeKeyMappingButtonClicked relies on this when it
    // takes the row of the first selected cell.
    m_mappingsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_mappingsTable->setSelectionMode(QAbstractItemView::SingleSelection);
    // Text cells aren't edited in place; a double click opens the editor dialog instead. The check
    // boxes still work, since the delegate toggles them without opening an editor.
    m_mappingsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_mappingsTable->setShowGrid(false);
    m_mappingsTable->setDragDropMode(QAbstractItemView::NoDragDrop);
    // The table is the delegate's parent and deletes it; setItemDelegate itself takes no
    // ownership.
    m_mappingsTable->setItemDelegate(new NoFocusItemDelegate(m_mappingsTable));
    connect(m_mappingsTable, &QTableWidget::itemDoubleClicked, this, &VLAppSettingsDialog::mappingItemDoubleClicked);
    // Listens for clicks rather than item changes, so that reloadMappingsTable can set check
    // states without its own filling being taken for an edit.
    connect(m_mappingsTable, &QTableWidget::itemClicked, this, &VLAppSettingsDialog::mappingItemClicked);
    connect(m_mappingsTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &VLAppSettingsDialog::mappingsWidgetSelectionChanged);
    // The stretch factor gives the table the page's spare height.
    layout->addWidget(m_mappingsTable, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    QPushButton* add = createPushButton(QStringLiteral("+"), page);
    add->setObjectName(QStringLiteral("addMappingButton"));
    m_controls[QStringLiteral("addMappingButton")] = add;
    m_removeMappingButton = createPushButton(QStringLiteral("-"), page);
    m_removeMappingButton->setObjectName(QStringLiteral("removeMappingButton"));
    // Nothing is selected yet. From here on the selection slot and reloadMappingsTable keep the
    // button in step with the selection.
    m_removeMappingButton->setEnabled(false);
    m_controls[QStringLiteral("removeMappingButton")] = m_removeMappingButton;
    const char* buttonNote = "[qt] App Settings Dialog - button";
    QPushButton* reset = createPushButton(klocalizeQString("Reset to defaults", buttonNote), page);
    reset->setObjectName(QStringLiteral("resetMappingsButton"));
    m_controls[QStringLiteral("resetMappingsButton")] = reset;
    QPushButton* modifiers = createPushButton(klocalizeQString("Modifier mappings", buttonNote), page);
    modifiers->setObjectName(QStringLiteral("modifierMappingsButton"));
    m_controls[QStringLiteral("modifierMappingsButton")] = modifiers;
    // The width follows the localized text, measured in the button's own font, plus 16 pixels: a
    // text 110 pixels wide gives a button of 126.
    for (QPushButton* button : {reset, modifiers})
        button->setFixedWidth(QFontMetrics(button->font()).horizontalAdvance(button->text()) + 16);
    connect(add, &QPushButton::clicked, this, &VLAppSettingsDialog::addKeyMappingButtonClicked);
    connect(m_removeMappingButton, &QPushButton::clicked, this, &VLAppSettingsDialog::removeKeyMappingButtonClicked);
    connect(reset, &QPushButton::clicked, this, &VLAppSettingsDialog::resetToDefaultsButtonClicked);
    connect(modifiers, &QPushButton::clicked, this, &VLAppSettingsDialog::modifierMappingsButtonClicked);
    buttons->addWidget(add);
    buttons->addWidget(m_removeMappingButton);
    buttons->addWidget(reset);
    buttons->addStretch();
    buttons->addWidget(modifiers);
    layout->addLayout(buttons);

    // The selector's signal was connected after its index was set, so the first profile has to be
    // shown by hand. It must be the one at index 0, or selector and page would disagree.
    selectKeyboardProfile(QStringLiteral("macVUNE"));
}

// The index is ignored in favour of the item's data, which holds the profile's name rather than
// its localized title.
void VLAppSettingsDialog::keyboardProfileChanged(int) {
    const QString name = m_profileCombo->currentData().toString();
    logAction(kModule, this, "mapping profile [%s].", name.toUtf8().constData());
    selectKeyboardProfile(name);
}

// Makes the profile current and refreshes everything that depends on it. An unknown name is only
// logged: the former profile stays current and is shown again. The selector isn't moved from here,
// so a caller other than its own slot has to see to that.
void VLAppSettingsDialog::selectKeyboardProfile(const QString& name) {
    bool known = false;
    for (const char* profile : kProfiles)
        known = known || name == QString::fromUtf8(profile);
    if (known)
        m_currentKeyboardProfile = name;
    else
        logMessage(kModule, this, kLogDebug, "unsupported mapping profile [%s].", name.toUtf8().constData());
    updateInputModeButtons();
    reloadMappingsTable();
    updateInputModeDescription();
}

namespace {

// Reads the input mode out of a profile's params. Null params, a missing entry and an entry that
// isn't a number all give 0, the smart keyboard.
int modeOf(KDictionary* params) {
    KSmartPtr<KNumber> mode = params ? kQueryClass<KNumber>(params->objectForKey(key("mode").get()).get()) : nullptr;
    return mode ? mode->intValue() : 0;
}

}  // namespace

// Puts the stored mode into the radios. It needs the dictionary made by loadKeyboardProfiles,
// though not an entry for the profile.
void VLAppSettingsDialog::updateInputModeButtons() {
    KSmartPtr<KString> name = kStringFromQString(m_currentKeyboardProfile);
    auto* params = kQueryClass<KDictionary>(m_paramsByProfile->objectForKey(name.get()).get());
    const int mode = modeOf(params);
    if (mode == 0 || mode == 2) {
        // Checking a radio fires keyboardInputModeToggled at once. Without the flag, merely
        // showing a profile that has no params would create them and write mode 0.
        m_updating = true;
        (mode == 0 ? m_smartKeyboardRadio : m_rawKeysRadio)->setChecked(true);
        m_updating = false;
    }
    // Smart keyboard can't be picked for macSS. Disabling the radio doesn't uncheck it, so the
    // mode shown is still the stored one.
    m_smartKeyboardRadio->setEnabled(m_currentKeyboardProfile != QStringLiteral("macSS"));
}

// Takes the text from the stored mode, not from the radios, so the params must be up to date
// before the call. A mode other than 0 and 2 has no text.
void VLAppSettingsDialog::updateInputModeDescription() {
    KSmartPtr<KString> name = kStringFromQString(m_currentKeyboardProfile);
    const int mode = modeOf(kQueryClass<KDictionary>(m_paramsByProfile->objectForKey(name.get()).get()));
    const char* note = "[qt] App Settings - label";
    if (mode == 0)
        m_modeDescriptionLabel->setText(klocalizeQString(
            "Use your local keyboard layout and input source to type on the remote computer. The remote computer's "
            "keyboard layout and language settings are ignored. This option might not work in certain situations, "
            "for example, in VMware Workstation in VUNE session.",
            note));
    else if (mode == 2)
        m_modeDescriptionLabel->setText(
            klocalizeQString("Sends the raw codes of the pressed keys that work depending on the remote keyboard "
                             "layout, and also sends all system shortcuts to the remote computer.",
                             note));
    else
        m_modeDescriptionLabel->clear();
}

// Records the user's choice in the working params. Of the two calls that a switch causes, only the
// one from the newly checked radio writes.
void VLAppSettingsDialog::keyboardInputModeToggled(bool checked) {
    if (m_updating)
        return;
    m_updating = true;
    if (checked) {
        KSmartPtr<KString> name = kStringFromQString(m_currentKeyboardProfile);
        KMutableDictionary* params = kQueryClass<KMutableDictionary>(m_paramsByProfile->objectForKey(name.get()).get());
        // Holds the new dictionary until the end of the block, as params is only a raw pointer to
        // it.
        KSmartPtr<KMutableDictionary> created;
        if (!params) {
            created = KMutableDictionary::mutableDictionary();
            m_paramsByProfile->setObjectForKey(created.get(), name.get());
            params = created.get();
        }
        // Both radios arrive here, so the sender decides the value: raw keys store 2, smart
        // keyboard stores 0.
        params->setObjectForKey(KNumber::numberWithInt(sender() == m_rawKeysRadio ? 2 : 0).get(), key("mode").get());
        updateInputModeDescription();
    }
    m_updating = false;
}

// Rebuilds the table from the working array, with row i showing element i. The slots use the row
// as an index into the array, so rows must not be sorted or moved, and a change in the array's
// length or order needs a reload.
void VLAppSettingsDialog::reloadMappingsTable() {
    // Besides the cells, this drops the header labels and the selection, which is why the labels
    // are set again on every reload.
    m_mappingsTable->clear();
    m_mappingsTable->setHorizontalHeaderLabels(
        {QString(), klocalizeQString("Local", "[qt] App Settings Dialog - column header"),
         klocalizeQString("Remote", "[qt] App Settings Dialog - column header")});
    KMutableArray* shortcuts = workingShortcuts();
    const int count = shortcuts ? int(shortcuts->count()) : 0;
    m_mappingsTable->setRowCount(count);
    for (int i = 0; i < count; ++i) {
        auto* mapping = kQueryClass<VLShortcutMapping>(shortcuts->objectPointerAtIndex(uint64_t(i)));
        auto* check = new QTableWidgetItem;
        // The flags are spelled out to leave out editing and dragging, which a new item allows by
        // default.
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // An element that isn't a shortcut mapping still gets its row, unchecked, so that rows and
        // indexes don't drift apart.
        check->setCheckState(mapping && mapping->isEnabled() ? Qt::Checked : Qt::Unchecked);
        m_mappingsTable->setItem(i, 0, check);
        m_mappingsTable->setItem(i, 1, new QTableWidgetItem(VLKeyMapEditor::shortcutText(mapping, false)));
        m_mappingsTable->setItem(i, 2, new QTableWidgetItem(VLKeyMapEditor::shortcutText(mapping, true)));
    }
    // A model reset clears the selection without a selectionChanged signal, so the button has to
    // be updated here. Otherwise it would stay enabled after the selected row was removed.
    m_removeMappingButton->setEnabled(!m_mappingsTable->selectionModel()->selectedRows().isEmpty());
}

void VLAppSettingsDialog::mappingsWidgetSelectionChanged(const QItemSelection&, const QItemSelection&) {
    m_removeMappingButton->setEnabled(!m_mappingsTable->selectionModel()->selectedIndexes().isEmpty());
}

// Stores a changed check box. Only column 0 counts, and the row is checked against the array
// before it is used as an index.
void VLAppSettingsDialog::mappingItemClicked(QTableWidgetItem* item) {
    KMutableArray* shortcuts = workingShortcuts();
    if (!item || item->column() != 0 || !shortcuts || item->row() < 0 || uint64_t(item->row()) >= shortcuts->count())
        return;
    auto* mapping = kQueryClass<VLShortcutMapping>(shortcuts->objectPointerAtIndex(uint64_t(item->row())));
    // The delegate has toggled the box by the time the click is reported, so this is the new
    // state. A click in the cell but beside the box leaves it equal to the mapping's, and the next
    // test returns. If an enabled mapping is unchecked, false differs from true and the element is
    // replaced.
    const bool enabled = item->checkState() == Qt::Checked;
    if (!mapping || mapping->isEnabled() == enabled)
        return;
    // The key mapper's own mapping stays as it is until OK.
    shortcuts->replaceObjectAtIndexWithObject(
        uint64_t(item->row()), kNew<VLShortcutMapping>(mapping->fromModifiers(), mapping->fromXKeysym(),
                                                       mapping->toModifiers(), mapping->toXKeysym(), enabled)
                                   .get());
}

// A double click in any column opens the editor for the row.
void VLAppSettingsDialog::mappingItemDoubleClicked(QTableWidgetItem* item) {
    KMutableArray* shortcuts = workingShortcuts();
    if (item && shortcuts && item->row() >= 0 && uint64_t(item->row()) < shortcuts->count())
        editKeyMapping(item->row());
}

// Row -1 stands for a mapping that doesn't exist yet.
void VLAppSettingsDialog::addKeyMappingButtonClicked() { editKeyMapping(-1); }

// Takes the selected mapping out of the working array. The reload closes the gap in the row
// numbers: with row 1 of 3 removed, the former row 2 becomes row 1.
void VLAppSettingsDialog::removeKeyMappingButtonClicked() {
    KMutableArray* shortcuts = workingShortcuts();
    const QList<QTableWidgetItem*> selected = m_mappingsTable->selectedItems();
    if (!shortcuts || selected.isEmpty())
        return;
    const int row = selected.first()->row();
    if (row >= 0 && uint64_t(row) < shortcuts->count())
        shortcuts->removeObjectAtIndex(uint64_t(row));
    reloadMappingsTable();
}

// Runs the editor for one mapping of the current profile: a row of 0 or more replaces that
// element, a negative one appends. The array changes only if the dialog is accepted.
void VLAppSettingsDialog::editKeyMapping(int row) {
    KSmartPtr<KMutableDictionary> parameters = KMutableDictionary::mutableDictionary();
    auto set = [&](const char* name, bool value) {
        parameters->setObjectForKey(KNumber::numberWithBool(value).get(), key(name).get());
    };
    // Tells the editor what kind of server the profile is for. The profile "other" sets both the
    // Mac and the Windows flag and leaves KEYMAP_KEY_VUNE out, while macSS sets that one to false.
    const QString& profile = m_currentKeyboardProfile;
    if (profile == QStringLiteral("macVUNE") || profile == QStringLiteral("macSS")) {
        set("KEYMAP_KEY_MAC_SERVER", true);
        set("KEYMAP_KEY_VUNE", profile == QStringLiteral("macVUNE"));
    } else if (profile == QStringLiteral("winVUNE")) {
        set("KEYMAP_KEY_WIN_SERVER", true);
        set("KEYMAP_KEY_VUNE", true);
    } else {
        set("KEYMAP_KEY_MAC_SERVER", true);
        set("KEYMAP_KEY_WIN_SERVER", true);
    }
    // This borrowed pointer is used again after the dialog closes. Nothing may replace the
    // profile's entry in m_shortcutsByProfile while the editor is open.
    KMutableArray* shortcuts = workingShortcuts();
    if (!shortcuts)
        return;
    if (row >= 0) {
        if (uint64_t(row) >= shortcuts->count())
            return;
        // Only an edit passes a mapping; when adding, the key is absent from the parameters.
        parameters->setObjectForKey(shortcuts->objectPointerAtIndex(uint64_t(row)), key("KEYMAP_KEY_MAPPING").get());
    }
    auto* editor = new VLKeyMapEditor(parameters.get(), this);
    if (editor->exec() == QDialog::Accepted) {
        logMessage(kModule, this, kLogDebug, "key map editor: accepted.");
        if (row < 0)
            shortcuts->addObject(editor->mapping().get());
        else
            shortcuts->replaceObjectAtIndexWithObject(uint64_t(row), editor->mapping().get());
        reloadMappingsTable();
    } else {
        logMessage(kModule, this, kLogDebug, "key map editor: declined.");
    }
    // The editor's parent is this window, which would otherwise keep each closed editor until it
    // is destroyed itself.
    editor->deleteLater();
}

// Puts the defaults of the current profile into the working copies; the other three profiles keep
// their edits. The mapper is only read here, so Cancel undoes a reset too.
void VLAppSettingsDialog::resetToDefaultsButtonClicked() {
    if (m_updating)
        return;
    KSmartPtr<VLKeyMapper> mapper = keyMapper();
    if (!mapper)
        return;
    m_updating = true;
    // The selector's position names the profile: its data is the profile's name, not a number.
    logAction(kModule, this, "reset mappings [%u].", static_cast<unsigned>(m_profileCombo->currentIndex()));
    KSmartPtr<KString> name = kStringFromQString(m_currentKeyboardProfile);
    KSmartPtr<KDictionary> params = mapper->defaultParams(name.get());
    KSmartPtr<KDictionary> modifiers = mapper->defaultModifiers(name.get());
    KSmartPtr<KArray> shortcuts = mapper->defaultShortcuts(name.get());
    // Defaults that are missing become empty containers rather than no entry, so the old values
    // can't survive the reset. Empty params read as mode 0.
    m_paramsByProfile->setObjectForKey(
        params ? params->mutableCopy().get() : KMutableDictionary::mutableDictionary().get(), name.get());
    m_modifiersByProfile->setObjectForKey(
        modifiers ? modifiers->mutableCopy().get() : KMutableDictionary::mutableDictionary().get(), name.get());
    m_shortcutsByProfile->setObjectForKey(
        shortcuts ? KMutableArray::arrayWithArray(shortcuts.get()).get() : KMutableArray::array().get(), name.get());
    m_updating = false;
    // The controls are refreshed only once all three entries are replaced, as each of these calls
    // reads the dictionaries.
    updateInputModeButtons();
    reloadMappingsTable();
    updateInputModeDescription();
}

// Edits the modifier mappings of the current profile in a dialog of their own. The name is taken
// before the dialog opens and used for the result, so both belong to the same profile.
void VLAppSettingsDialog::modifierMappingsButtonClicked() {
    if (m_updating)
        return;
    // Stays set while the dialog is open, so the reset button's slot, the radios' slot and a
    // second call of this one do nothing meanwhile.
    m_updating = true;
    const bool mac =
        m_currentKeyboardProfile == QStringLiteral("macVUNE") || m_currentKeyboardProfile == QStringLiteral("macSS");
    KSmartPtr<KString> name = kStringFromQString(m_currentKeyboardProfile);
    KSmartPtr<KMutableDictionary> input = KMutableDictionary::mutableDictionary();
    input->setObjectForKey(KNumber::numberWithBool(mac).get(), key("kModifierMappingKeyIsMacServer").get());
    // A profile without stored modifiers passes no original mapping at all, rather than an empty
    // one.
    if (KSmartPtr<KObject> modifiers = m_modifiersByProfile->objectForKey(name.get()))
        input->setObjectForKey(modifiers.get(), key("kModifierMappingKeyOriginalMapping").get());
    auto* dialog = new VLModifierMappingsDialog(input.get(), this);
    if (dialog->exec() == QDialog::Accepted)
        m_modifiersByProfile->setObjectForKey(dialog->modifierMapping().get(), name.get());
    dialog->deleteLater();
    m_updating = false;
}

// Hands one profile's working copies to the mapper. The false in each call leaves the saving to
// commitKeyboardProfiles, which does it once after the last profile.
void VLAppSettingsDialog::commitKeyboardProfile(KString* name) {
    KSmartPtr<VLKeyMapper> mapper = keyMapper();
    if (!mapper)
        return;
    auto* params = kQueryClass<KDictionary>(m_paramsByProfile->objectForKey(name).get());
    mapper->setParamsForProfile(name, params, false);
    // The mode is also set on its own. Since modeOf turns missing params into 0, a profile that
    // never had any still gets a definite mode.
    mapper->setModeForProfile(name, modeOf(params), false);
    mapper->setModifiersForProfile(name, kQueryClass<KDictionary>(m_modifiersByProfile->objectForKey(name).get()),
                                   false);
    mapper->setShortcutsForProfile(name, mutableArrayForKey(m_shortcutsByProfile.get(), name), false);
}

void VLAppSettingsDialog::commitKeyboardProfiles() {
    KSmartPtr<VLKeyMapper> mapper = keyMapper();
    if (!mapper)
        return;
    // Goes through every profile, not just the one shown, because the user may have edited several
    // before pressing OK. Profiles without edits are handed over as they were loaded.
    for (const char* profile : kProfiles)
        commitKeyboardProfile(key(profile).get());
    mapper->saveProfiles();
}

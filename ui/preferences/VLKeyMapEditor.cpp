#include "preferences/VLKeyMapEditor.h"

#include "connection/RFBKeymapStrings.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "keyboard/VLShortcutMapping.h"
#include "shell/VLPlatformHelper.h"
#include "system/KLocalize.h"
#include "widgets/VLTheme.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char kModule[] = "KeyMapEditor";

// Toggle order on both sides: Shift, Ctrl, Alt, then Win (or Cmd on the remote side of a Mac).
const uint16_t kToggleBits[4] = {kVLShortcutModifierShift, kVLShortcutModifierCtrl, kVLShortcutModifierAlt,
                                 kVLShortcutModifierWin};

KSmartPtr<KString> key(const char* name) { return KString::constantString(name); }

QString keyName(uint16_t keysym) {
    KSmartPtr<RFBKeymapStrings> names = RFBKeymapStrings::sharedInstance();
    KSmartPtr<KString> name = names ? names->nameForKeysym(keysym) : nullptr;
    return name ? qStringFromKString(name.get()) : QString();
}

void addKeys(KMutableArray* keys, std::initializer_list<int> keysyms) {
    for (int keysym : keysyms)
        keys->addObject(KNumber::numberWithInt(keysym).get());
}

void addKeyRange(KMutableArray* keys, int first, int last) {
    for (int keysym = first; keysym <= last; ++keysym)
        keys->addObject(KNumber::numberWithInt(keysym).get());
}

const std::initializer_list<int> kMacKeys = {0xFF6A, 0xFF0B};
const std::initializer_list<int> kMacSystemKeys = {0x1001, 0x1002, 0x1003, 0x1004};
const std::initializer_list<int> kPCKeys = {0xFF63, 0xFF67, 0xFF7F, 0xFF14, 0xFF61, 0xFF6B};

}  // namespace

VLKeyMapEditor::VLKeyMapEditor(KDictionary* parameters, QWidget* parent) : QDialog(parent) {
    m_notSetText = klocalizeQString("Not set", "[qt] Keymap editor - label");
    bool isVUNE = false;
    if (parameters) {
        m_isMacServer = parameters->boolForKey(key("KEYMAP_KEY_MAC_SERVER").get());
        m_isWinServer = parameters->boolForKey(key("KEYMAP_KEY_WIN_SERVER").get());
        isVUNE = parameters->boolForKey(key("KEYMAP_KEY_VUNE").get());
        KSmartPtr<KObject> edited = parameters->objectForKey(key("KEYMAP_KEY_MAPPING").get());
        m_editedMapping = KSmartPtr<VLShortcutMapping>(kQueryClass<VLShortcutMapping>(edited));
    }
    m_workingMapping = kNew<VLShortcutMapping>(0, 0, 0, 0, true);

    m_fromKeys = KMutableArray::array();
    addKeys(m_fromKeys.get(), kPCKeys);
    addKeyRange(m_fromKeys.get(), 0xFFBE, 0xFFC9);
    m_toKeys = KMutableArray::array();
    if (m_isMacServer) {
        addKeys(m_toKeys.get(), kMacKeys);
        if (isVUNE)
            addKeys(m_toKeys.get(), kMacSystemKeys);
    }
    if (m_isWinServer)
        addKeys(m_toKeys.get(), kPCKeys);
    addKeyRange(m_toKeys.get(), 0xFFBE, 0xFFC9);
    if (m_isMacServer)
        addKeyRange(m_toKeys.get(), 0xFFCA, 0xFFD0);

    setModal(true);
    setWindowTitle(klocalizeQString("Keymap editor", "[qt] Keymap editor - title"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setMinimumSize(300, 150);
    buildLayout();

    m_updating = true;
    for (auto [combo, keys] :
         {std::make_pair(m_fromCombo, m_fromKeys.get()), std::make_pair(m_toCombo, m_toKeys.get())}) {
        for (uint64_t i = 0; i < keys->count(); ++i) {
            const int keysym = kQueryClass<KNumber>(keys->objectPointerAtIndex(i))->intValue();
            combo->addItem(keyName(uint16_t(keysym)), keysym);
            combo->setItemData(combo->count() - 1, int(Qt::AlignCenter), Qt::TextAlignmentRole);
        }
        combo->setCurrentIndex(-1);
    }
    m_updating = false;
    if (m_editedMapping) {
        m_updating = true;
        loadMapping();
        m_updating = false;
    }
    updateState();
    adjustSize();
}

VLKeyMapEditor::~VLKeyMapEditor() = default;

QString VLKeyMapEditor::shortcutText(VLShortcutMapping* mapping, bool remoteSide) {
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    if (!helper || !mapping)
        return QStringLiteral("???");
    const VLShortcutKeys keys = {mapping->fromModifiers(), mapping->fromXKeysym(), mapping->toModifiers(),
                                 mapping->toXKeysym()};
    KSmartPtr<KString> text =
        remoteSide ? helper->secondaryShortcutText(keys, false) : helper->shortcutText(keys, false);
    return text && text->length() > 0 ? qStringFromKString(text.get()) : QStringLiteral("???");
}

void VLKeyMapEditor::buildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 10, 20, 10);
    const char* labelNote = "[qt] Keymap editor - label";
    auto sideRows = [&](const char* title, QLabel** value, QPushButton** toggles, QComboBox** combo, bool remote) {
        auto* header = new QHBoxLayout;
        header->setContentsMargins(0, 0, 0, 0);
        header->addWidget(new QLabel(klocalizeQString(title, labelNote), this));
        *value = new QLabel(m_notSetText, this);
        header->addWidget(*value);
        header->addStretch();
        layout->addLayout(header);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        auto* toggleBox = new QHBoxLayout;
        toggleBox->setContentsMargins(0, 0, 0, 0);
        toggleBox->setSpacing(0);
        const QString fourth = remote && !m_isWinServer ? QStringLiteral("Cmd") : QStringLiteral("Win");
        const QString texts[4] = {QStringLiteral("Shift"), QStringLiteral("Ctrl"), QStringLiteral("Alt"), fourth};
        for (int i = 0; i < 4; ++i) {
            toggles[i] = new QPushButton(texts[i], this);
            toggles[i]->setCheckable(true);
            toggles[i]->setFocusPolicy(Qt::NoFocus);
            toggleBox->addWidget(toggles[i]);
        }
        row->addLayout(toggleBox);
        *combo = new QComboBox(this);
        (*combo)->setEditable(true);
        (*combo)->lineEdit()->setAlignment(Qt::AlignCenter);
        (*combo)->installEventFilter(this);
        (*combo)->lineEdit()->installEventFilter(this);
        row->addWidget(*combo, 1);
        row->addStretch();
        layout->addLayout(row);
    };
    sideRows("From:", &m_fromLabel, m_fromToggles, &m_fromCombo, false);
    sideRows("To:", &m_toLabel, m_toToggles, &m_toCombo, true);
    const int width = QFontMetrics(m_fromToggles[0]->font()).horizontalAdvance(QStringLiteral("Shift")) + 10;
    for (int i = 0; i < 4; ++i) {
        m_fromToggles[i]->setFixedWidth(width);
        m_toToggles[i]->setFixedWidth(width);
        connect(m_fromToggles[i], &QPushButton::toggled, this, &VLKeyMapEditor::fromModifiersActionSlot);
        connect(m_toToggles[i], &QPushButton::toggled, this, &VLKeyMapEditor::toModifiersActionSlot);
    }
    connect(m_fromCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &VLKeyMapEditor::comboBoxIndexChangedSlot);
    connect(m_toCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &VLKeyMapEditor::comboBoxIndexChangedSlot);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    m_revertButton = createPushButton(klocalizeQString("Revert", "[qt] Keymap Editor - button"), this);
    m_revertButton->setEnabled(m_editedMapping);
    connect(m_revertButton, &QPushButton::clicked, this, &VLKeyMapEditor::resetButtonActionSlot);
    m_okButton = createPushButton(klocalizeQString("OK", ""), this);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    m_cancelButton = createPushButton(klocalizeQString("Cancel", ""), this);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_revertButton);
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
}

void VLKeyMapEditor::setMapping(uint16_t fromModifiers, uint16_t fromKeysym, uint16_t toModifiers, uint16_t toKeysym) {
    // Mappings are immutable: every change makes a new one.
    m_workingMapping =
        kNew<VLShortcutMapping>(fromModifiers, fromKeysym, toModifiers, toKeysym, m_workingMapping->isEnabled());
}

uint16_t VLKeyMapEditor::toggledModifiers(QPushButton* const* toggles, bool remoteSide) const {
    uint16_t modifiers = 0;
    for (int i = 0; i < 4; ++i)
        if (toggles[i]->isChecked())
            modifiers |= i == 3 && remoteSide && !m_isWinServer ? uint16_t(kVLShortcutModifierCmd) : kToggleBits[i];
    return modifiers;
}

void VLKeyMapEditor::showModifiers(QPushButton* const* toggles, uint16_t modifiers, bool remoteSide) {
    for (int i = 0; i < 4; ++i) {
        const uint16_t bit = i == 3 && remoteSide && !m_isWinServer ? uint16_t(kVLShortcutModifierCmd) : kToggleBits[i];
        toggles[i]->setChecked(modifiers & bit);
    }
}

void VLKeyMapEditor::fromModifiersActionSlot(bool) {
    if (m_updating)
        return;
    m_updating = true;
    setMapping(toggledModifiers(m_fromToggles, false), m_workingMapping->fromXKeysym(), m_workingMapping->toModifiers(),
               m_workingMapping->toXKeysym());
    updateState();
    m_updating = false;
}

void VLKeyMapEditor::toModifiersActionSlot(bool) {
    if (m_updating)
        return;
    m_updating = true;
    setMapping(m_workingMapping->fromModifiers(), m_workingMapping->fromXKeysym(), toggledModifiers(m_toToggles, true),
               m_workingMapping->toXKeysym());
    updateState();
    m_updating = false;
}

void VLKeyMapEditor::comboBoxIndexChangedSlot(int) {
    if (m_updating)
        return;
    auto* combo = qobject_cast<QComboBox*>(sender());
    if (!combo)
        return;
    m_updating = true;
    const uint16_t keysym = uint16_t(combo->currentData().toInt());
    if (combo->currentText() == keyName(keysym)) {
        if (combo == m_fromCombo)
            setMapping(m_workingMapping->fromModifiers(), keysym, m_workingMapping->toModifiers(),
                       m_workingMapping->toXKeysym());
        else
            setMapping(m_workingMapping->fromModifiers(), m_workingMapping->fromXKeysym(),
                       m_workingMapping->toModifiers(), keysym);
        updateState();
    }
    m_updating = false;
}

void VLKeyMapEditor::resetButtonActionSlot() {
    if (m_updating)
        return;
    m_updating = true;
    logAction(kModule, this, "reset.");
    loadMapping();
    updateState();
    m_updating = false;
}

void VLKeyMapEditor::loadMapping() {
    if (!m_editedMapping)
        return;
    m_workingMapping = KSmartPtr<VLShortcutMapping>(kQueryClass<VLShortcutMapping>(m_editedMapping->copy()));
    showModifiers(m_fromToggles, m_workingMapping->fromModifiers(), false);
    m_fromCombo->setCurrentText(keyName(m_workingMapping->fromXKeysym()));
    showModifiers(m_toToggles, m_workingMapping->toModifiers(), true);
    m_toCombo->setCurrentText(keyName(m_workingMapping->toXKeysym()));
}

void VLKeyMapEditor::updateState() {
    if (!m_fromCombo->currentText().isEmpty())
        m_fromLabel->setText(shortcutText(m_workingMapping.get(), false));
    if (!m_toCombo->currentText().isEmpty())
        m_toLabel->setText(shortcutText(m_workingMapping.get(), true));
    m_okButton->setEnabled(!m_fromCombo->currentText().isEmpty() && !m_toCombo->currentText().isEmpty() &&
                           m_workingMapping->fromModifiers() != 0);
}

bool VLKeyMapEditor::eventFilter(QObject* watched, QEvent* event) {
    // Keys are chosen from the lists, never typed.
    if (event->type() == QEvent::KeyPress && (watched == m_fromCombo || watched == m_toCombo ||
                                              watched == m_fromCombo->lineEdit() || watched == m_toCombo->lineEdit()))
        return true;
    return QDialog::eventFilter(watched, event);
}

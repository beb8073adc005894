#include "preferences/VLModifierMappingsDialog.h"

#include "core/KDictionary.h"
#include "core/KString.h"
#include "shell/VLPlatformHelper.h"
#include "system/KLocalize.h"
#include "widgets/VLTheme.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

const char kLabelNote[] = "[qt] Modifier Mappings Dialog - label";

KSmartPtr<KString> key(const char* name) { return KString::constantString(name); }

// The platform helper's names, translated once for every place that shows a modifier, so the
// dialog reads the same as the shortcut lists.
QString displayName(const QString& modifier) {
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    KSmartPtr<KString> name = helper ? helper->modifierKeyName(kStringFromQString(modifier).get()) : nullptr;
    return name ? qStringFromKString(name.get()) : modifier;
}

}  // namespace

VLModifierMappingsDialog::VLModifierMappingsDialog(KDictionary* input, QWidget* parent) : QDialog(parent) {
    if (input) {
        m_isMacServer = input->boolForKey(key("kModifierMappingKeyIsMacServer").get());
        KSmartPtr<KObject> original = input->objectForKey(key("kModifierMappingKeyOriginalMapping").get());
        if (KDictionary* stored = kQueryClass<KDictionary>(original))
            m_storedMapping = KSmartPtr<KDictionary>(kQueryClass<KDictionary>(stored->copy()));
    }
    if (!m_storedMapping)
        m_storedMapping = KMutableDictionary::mutableDictionary();
    m_localModifiers = QStringList{QStringLiteral("modifier_win"), QStringLiteral("modifier_alt"),
                                   QStringLiteral("modifier_ctrl"), QStringLiteral("modifier_shift")};
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(klocalizeQString("Modifier mappings", "[qt] Modifier Mapping Dialog - title"));
    setFixedWidth(450);
    buildLayout();
    loadMappings();
}

VLModifierMappingsDialog::~VLModifierMappingsDialog() = default;

QComboBox* VLModifierMappingsDialog::createModifierComboBox(const QStringList& targets, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setMinimumWidth(100);
    for (const QString& target : targets) {
        const QString text = target == QStringLiteral("modifier_null")
                                 ? klocalizeQString("None", "[qt] Modifier Mappings Dialog - combo box item")
                                 : displayName(target);
        combo->addItem(text, target);
    }
    return combo;
}

void VLModifierMappingsDialog::buildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 10, 20, 10);
    layout->setSpacing(10);
    auto* explanation = new QLabel(
        klocalizeQString("Map the modifiers from this computer to the remote computer. If you want to keep a modifier "
                         "(and all modifier associated shortcuts) on this computer, set the mapping to \"None\". For "
                         "example, you might want to map the left Win key to the remote Cmd or Win key, but keep the "
                         "right Win key on this computer for using Windows shortcuts, like Win+R.",
                         kLabelNote),
        this);
    explanation->setWordWrap(true);
    explanation->setFixedHeight(explanation->heightForWidth(450 - 40) + 10);

    const QStringList targets = {m_isMacServer ? QStringLiteral("modifier_cmd") : QStringLiteral("modifier_win"),
                                 QStringLiteral("modifier_alt"), QStringLiteral("modifier_ctrl"),
                                 QStringLiteral("modifier_shift"), QStringLiteral("modifier_null")};
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(5);
    for (int i = 0; i < m_localModifiers.size(); ++i) {
        const int row = i + 1;
        const QString name = displayName(m_localModifiers[i]);
        auto* left = new QLabel(klocalizeQString("Left %1:", kLabelNote).arg(name), this);
        left->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* right = new QLabel(klocalizeQString("Right %1:", kLabelNote).arg(name), this);
        right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_rowByModifier[m_localModifiers[i]] = row;
        m_leftCombos[row] = createModifierComboBox(targets, this);
        m_rightCombos[row] = createModifierComboBox(targets, this);
        grid->addWidget(left, row, 0);
        grid->addWidget(m_leftCombos[row], row, 1);
        grid->addItem(new QSpacerItem(20, 1), row, 2);
        grid->addWidget(right, row, 3);
        grid->addWidget(m_rightCombos[row], row, 4);
    }
    QPushButton* ok = createPushButton(klocalizeQString("OK", ""), this);
    ok->setObjectName(QStringLiteral("okButton"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    QPushButton* cancel = createPushButton(klocalizeQString("Cancel", ""), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    layout->addWidget(explanation);
    layout->addSpacing(10);
    auto* centred = new QHBoxLayout;
    centred->setContentsMargins(0, 0, 0, 0);
    centred->setSpacing(0);
    centred->addStretch();
    centred->addLayout(grid);
    centred->addStretch();
    layout->addLayout(centred);
    layout->addSpacing(30);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

void VLModifierMappingsDialog::loadMappings() {
    for (const QString& name : m_localModifiers) {
        const int row = m_rowByModifier[name];
        const QString fallback =
            name == QStringLiteral("modifier_win") && m_isMacServer ? QStringLiteral("modifier_cmd") : name;
        for (auto [combo, storedKey] : {std::make_pair(m_leftCombos[row], name),
                                        std::make_pair(m_rightCombos[row], name + QStringLiteral("_right"))}) {
            KSmartPtr<KObject> value = m_storedMapping->objectForKey(kStringFromQString(storedKey).get());
            int index = -1;
            if (KString* target = kQueryClass<KString>(value))
                index = combo->findData(qStringFromKString(target));
            combo->setCurrentIndex(index >= 0 ? index : combo->findData(fallback));
        }
    }
}

KSmartPtr<KMutableDictionary> VLModifierMappingsDialog::modifierMapping() const {
    KSmartPtr<KMutableDictionary> mapping = KMutableDictionary::mutableDictionary();
    for (const QString& name : m_localModifiers) {
        const int row = m_rowByModifier.at(name);
        for (auto [combo, storedKey] : {std::make_pair(m_leftCombos.at(row), name),
                                        std::make_pair(m_rightCombos.at(row), name + QStringLiteral("_right"))}) {
            const QString target = combo->currentData().toString();
            if (target != name)
                mapping->setObjectForKey(kStringFromQString(target).get(), kStringFromQString(storedKey).get());
        }
    }
    return mapping;
}

QComboBox* VLModifierMappingsDialog::comboBox(const QString& rowName, bool right) const {
    auto row = m_rowByModifier.find(rowName);
    if (row == m_rowByModifier.end())
        return nullptr;
    return right ? m_rightCombos.at(row->second) : m_leftCombos.at(row->second);
}

#include "requesters/VLPasswordRequesterForm.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/VLGlobalPolicy.h"
#include "system/KLocalize.h"
#include "widgets/VLCheckBoxWithTextCutting.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace VLRequesterInput {

bool flag(KDictionary* input, const char* key) {
    KNumber* number = input ? kQueryClass<KNumber>(input->objectForKey(KSTR(key))) : nullptr;
    return number && number->boolValue();
}

KString* text(KDictionary* input, const char* key) {
    return input ? kQueryClass<KString>(input->objectForKey(KSTR(key))) : nullptr;
}

KSmartPtr<KString> kText(const QString& text) { return KString::stringWithUTF8String(text.toUtf8().constData()); }

QString qText(KString* text) { return text ? QString::fromUtf8(KString::UTF8String(text)) : QString(); }

void primePasswordField(QLineEdit* field) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_0, Qt::NoModifier, QStringLiteral("0"));
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &erase);
}

QCheckBox* newSwitch(QWidget* parent, const QString& text, const char* objectName, bool checked) {
    VLCheckBoxWithTextCutting* box = new VLCheckBoxWithTextCutting(parent);
    box->setFullText(text);
    box->setObjectName(QString::fromUtf8(objectName));
    box->setChecked(checked);
    return box;
}

bool policyAllowsSaving() {
    KSmartPtr<VLGlobalPolicy> policy = VLGlobalPolicy::sharedInstance();
    return !policy || policy->saveCredentialsEnabled();
}

void showPassword(QLineEdit* field, int switchState) {
    if (field)
        field->setEchoMode(switchState == Qt::Checked ? QLineEdit::Normal : QLineEdit::Password);
}

void setTabChain(const std::vector<QWidget*>& widgets) {
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        if (!widget)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

void disableWidgets(const std::vector<QWidget*>& widgets) {
    for (QWidget* widget : widgets)
        if (widget)
            widget->setEnabled(false);
}

}  // namespace VLRequesterInput

using namespace VLRequesterInput;

VLPasswordRequesterForm::VLPasswordRequesterForm(const Traits& traits, QWidget* parent)
    : QWidget(parent), m_traits(traits) {
    setObjectName(QString::fromUtf8(traits.objectName));
}

VLPasswordRequesterForm::~VLPasswordRequesterForm() = default;

void VLPasswordRequesterForm::buildForm(KDictionary* input) {
    KArray* types = input ? kQueryClass<KArray>(input->objectForKey(KSTR("kRequesterAvailableTypes"))) : nullptr;
    for (uint64_t i = 0; types && i < types->count(); ++i)
        if (KNumber* type = kQueryClass<KNumber>(types->objectAtIndex(i)))
            // A VUNE server's method 9 is for other clients: it is never offered to the user.
            if (!(m_traits.isVUNE && type->intValue() == 9))
                m_types.push_back(type->intValue());
    m_rememberedUsername = qText(text(input, "kRequesterOldUsername"));
    m_layout = new QFormLayout();
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_layout->setSizeConstraint(QLayout::SetMinimumSize);
    // The form stands centred at the top of whatever room the host gives it.
    QVBoxLayout* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_layout);
    outer->setAlignment(m_layout, Qt::AlignHCenter | Qt::AlignTop);

    const QString connectLabel = klocalizeQString("Connect:", "[qt] Password Requester - label");
    if (m_types.size() == 1) {
        QLabel* only = new QLabel(titleOfType(m_types.front()), this);
        only->setObjectName(QStringLiteral("requesterOnlyMethod"));
        m_layout->addRow(connectLabel, only);
        m_methodRow = true;
    } else if (m_types.size() >= 2) {
        QButtonGroup* group = new QButtonGroup(this);
        QWidget* choices = new QWidget(this);
        QVBoxLayout* column = new QVBoxLayout(choices);
        column->setContentsMargins(0, 3, 0, 0);
        if (m_traits.isVUNE)
            column->setSizeConstraint(QLayout::SetFixedSize);
        // The preferred method is chosen first (the last of equal ones), else the first offered.
        const std::optional<int32_t> preferred = preferredType();
        size_t chosen = 0;
        for (size_t i = 0; i < m_types.size(); ++i)
            if (preferred && m_types[i] == *preferred)
                chosen = i;
        for (size_t i = 0; i < m_types.size(); ++i) {
            QRadioButton* radio = new QRadioButton(titleOfType(m_types[i]), choices);
            radio->setObjectName(QString::fromUtf8(m_traits.radioNamePrefix) + QString::number(m_types[i]));
            radio->setChecked(i == chosen);
            group->addButton(radio);
            column->addWidget(radio);
            m_radios.push_back(radio);
            // Toggled rather than clicked, so that a method chosen from code rebuilds the rows too.
            connect(radio, &QRadioButton::toggled, this, &VLPasswordRequesterForm::authTypeChangedSlot);
        }
        m_layout->addRow(connectLabel, choices);
        m_methodRow = true;
    } else {
        logMessage(m_traits.module, this, kLogDebug,
                   m_traits.isVUNE ? "no auth types available." : "no security types available!");
    }

    m_showPassword =
        newSwitch(this,
                  klocalizeQString("Show password", m_traits.isVUNE ? "[qt] Password Requester - show password"
                                                                    : "[qt] Password Requester - switch"),
                  "requesterShowPassword", false);
    connect(m_showPassword, &QCheckBox::stateChanged, this, &VLPasswordRequesterForm::showPasswordStateChanged);
    m_layout->addRow(QString(), m_showPassword);
    // The policy decides first; where it allows saving, the host does.
    if (policyAllowsSaving() && flag(input, "kRequesterShowSaveCredentialsSwitch")) {
        m_save = newSwitch(this,
                           m_traits.isVUNE ? klocalizeQString("Save credentials", "[qt] Password Requester - switch")
                                           : klocalizeQString("Save password", "[qt] Password Requester - switch"),
                           "requesterSave", flag(input, "kRequesterSaveCredentialsSwitchState"));
        m_layout->addRow(QString(), m_save);
    }
    if (flag(input, "kRequesterShowUseThisCredentialsSwitch")) {
        m_useThese = newSwitch(this, klocalizeQString("Use on the other computers", "[qt] Password Requester - switch"),
                               "requesterUseThese", flag(input, "kRequesterUseThisCredentialsSwitchState"));
        m_layout->addRow(QString(), m_useThese);
    }
    if (m_types.size() == 1)
        logMessage(m_traits.module, this, kLogDebug,
                   m_traits.isVUNE ? "only one auth type available, forcing auth type to %d."
                                   : "only one security type available, forcing local security type to [%d].",
                   int(m_types.front()));
    rebuild();
}

int32_t VLPasswordRequesterForm::currentAuthType() const {
    for (size_t i = 0; i < m_radios.size(); ++i)
        if (m_radios[i]->isChecked())
            return m_types[i];
    // With nothing offered the VNC form reports the entry's stored method (VUNE: 0), but
    // builds no rows for it.
    if (m_types.empty())
        return preferredType().value_or(0);
    return m_types.front();
}

KSmartPtr<KString> VLPasswordRequesterForm::storedUsername(int32_t) const { return nullptr; }

KSmartPtr<KString> VLPasswordRequesterForm::storedPassword(int32_t) const { return nullptr; }

bool VLPasswordRequesterForm::mayStore(int32_t) const { return true; }

KSmartPtr<KString> VLPasswordRequesterForm::username() const {
    return kText(m_username ? m_username->text() : QString());
}

KSmartPtr<KString> VLPasswordRequesterForm::password() const {
    return kText(m_password ? m_password->text() : QString());
}

bool VLPasswordRequesterForm::isSaveCredentialsChecked() const {
    return m_save && m_save->isChecked() && mayStore(currentAuthType());
}

bool VLPasswordRequesterForm::isUseOnOtherComputersChecked() const { return m_useThese && m_useThese->isChecked(); }

void VLPasswordRequesterForm::disableControls() {
    // Only what takes input: the labels keep their colour beside the greyed controls.
    std::vector<QWidget*> controls(m_radios.begin(), m_radios.end());
    controls.insert(controls.end(), {m_username, m_password, m_showPassword, m_save, m_useThese});
    disableWidgets(controls);
}

void VLPasswordRequesterForm::authTypeChangedSlot(bool checked) {
    if (!checked)
        return;
    logMessage(m_traits.module, this, kLogDebug, "auth type changed to [%d].", int(currentAuthType()));
    rebuild();
}

void VLPasswordRequesterForm::showPasswordStateChanged(int state) { showPassword(m_password, state); }

void VLPasswordRequesterForm::validate() {
    // The password may be left empty: a server that wants one says so.
    const bool named = !m_username || !m_username->text().isEmpty();
    Q_EMIT validateControls(named);
}

void VLPasswordRequesterForm::rebuild() {
    setUpdatesEnabled(false);
    // A username typed so far survives a change of method, even through one without the row.
    if (m_username)
        m_rememberedUsername = m_username->text();
    if (m_username) {
        m_layout->removeRow(m_username);
        m_username = nullptr;
    }
    if (m_password) {
        m_layout->removeRow(m_password);
        m_password = nullptr;
    }
    const int32_t type = currentAuthType();
    const bool offered = !m_types.empty();
    int row = m_methodRow ? 1 : 0;
    if (offered && needsUsername(type)) {
        m_username = new QLineEdit(this);
        m_username->setObjectName(QStringLiteral("requesterUsername"));
        primePasswordField(m_username);
        QString prefill = m_rememberedUsername;
        if (prefill.isEmpty())
            prefill = qText(storedUsername(type));
        m_username->setText(prefill);
        // Only what the user types validates again; a prefill is judged by the rebuild's own check.
        connect(m_username, &QLineEdit::textEdited, this, &VLPasswordRequesterForm::validate);
        m_layout->insertRow(row++, klocalizeQString("Username:", "[qt] Password Requester - label"), m_username);
    }
    bool prefilledPassword = false;
    if (offered && needsPassword(type)) {
        m_password = new QLineEdit(this);
        m_password->setObjectName(QStringLiteral("requesterPassword"));
        m_password->setEchoMode(m_showPassword->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
        primePasswordField(m_password);
        const QString stored = qText(storedPassword(type));
        m_password->setText(stored);
        prefilledPassword = !stored.isEmpty();
        connect(m_password, &QLineEdit::textChanged, this, &VLPasswordRequesterForm::validate);
        // Right under the username row, or the method row without one: on a rebuild the switches
        // already stand below, and a fixed row number would put the password among them.
        m_layout->insertRow(row, klocalizeQString("Password:", "[qt] Password Requester - label"), m_password);
    }
    // Rows line up under the widest of the three labels.
    const QFontMetrics metrics(font());
    int labelWidth = 0;
    for (const char* label : {"Connect:", "Username:", "Password:"})
        labelWidth =
            std::max(labelWidth, metrics.horizontalAdvance(klocalizeQString(label, "[qt] Password Requester - label")));
    for (int i = 0; i < m_layout->rowCount(); ++i)
        if (QLayoutItem* item = m_layout->itemAt(i, QFormLayout::LabelRole))
            if (QWidget* label = item->widget())
                label->setMinimumWidth(labelWidth);
    if (m_username && (m_username->text().isEmpty() || prefilledPassword))
        m_username->setFocus(Qt::OtherFocusReason);
    else if (m_password)
        m_password->setFocus(Qt::OtherFocusReason);
    m_showPassword->setVisible(m_password != nullptr);
    if (m_save) {
        // The entry keeps credentials only for the methods it may store (VUNE: none of the
        // ask-permission ones), so the switch cannot promise to save the others.
        m_save->setVisible(m_traits.isVUNE ? (m_username || m_password) : m_password != nullptr);
        m_save->setEnabled(mayStore(type));
    }
    // The methods, the rows, then the switches, whatever was built last.
    std::vector<QWidget*> order(m_radios.begin(), m_radios.end());
    order.insert(order.end(), {m_username, m_password, m_showPassword, m_save, m_useThese});
    setTabChain(order);
    validate();
    Q_EMIT controlsChanged(this);
    setUpdatesEnabled(true);
}

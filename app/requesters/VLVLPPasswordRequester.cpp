#include "requesters/VLVLPPasswordRequester.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/VLGlobalPolicy.h"
#include "entries/VLPSettings.h"
#include "shell/VLCheckBoxWithTextCutting.h"
#include "system/KLocalize.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

bool flag(KDictionary* input, const char* key) {
    KNumber* number = input ? kQueryClass<KNumber>(input->objectForKey(KSTR(key))) : nullptr;
    return number && number->boolValue();
}

KSmartPtr<KString> kText(const QString& text) { return KString::stringWithUTF8String(text.toUtf8().constData()); }

}  // namespace

VLVLPPasswordRequester::VLVLPPasswordRequester(KDictionary* input, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("vlpPasswordRequester"));
    KArray* types = input ? kQueryClass<KArray>(input->objectForKey(KSTR("kRequesterAvailableTypes"))) : nullptr;
    for (uint64_t i = 0; types && i < types->count(); ++i)
        if (KNumber* type = kQueryClass<KNumber>(types->objectAtIndex(i)))
            m_types.push_back(type->intValue());
    m_layout = new QFormLayout(this);
    if (m_types.size() >= 2) {
        QButtonGroup* group = new QButtonGroup(this);
        QWidget* choices = new QWidget(this);
        QVBoxLayout* column = new QVBoxLayout(choices);
        column->setContentsMargins(0, 0, 0, 0);
        for (size_t i = 0; i < m_types.size(); ++i) {
            QRadioButton* radio = new QRadioButton(titleForAuthType(m_types[i]), choices);
            radio->setObjectName(QStringLiteral("authType%1").arg(m_types[i]));
            radio->setChecked(i == 0);
            group->addButton(radio);
            column->addWidget(radio);
            m_radios.push_back(radio);
            connect(radio, &QRadioButton::toggled, this, [this](bool on) {
                if (on)
                    rebuild();
            });
        }
        m_layout->addRow(klocalizeQString("Connect:", "[qt] Password requester - label"), choices);
    }
    m_showPassword = new VLCheckBoxWithTextCutting(this);
    static_cast<VLCheckBoxWithTextCutting*>(m_showPassword)
        ->setFullText(klocalizeQString("Show password", "[qt] Password requester - checkbox"));
    m_showPassword->setObjectName(QStringLiteral("requesterShowPassword"));
    connect(m_showPassword, &QCheckBox::toggled, this, [this](bool on) {
        if (m_password)
            m_password->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    });
    m_layout->addRow(QString(), m_showPassword);
    KSmartPtr<VLGlobalPolicy> policy = VLGlobalPolicy::sharedInstance();
    if (!policy || policy->saveCredentialsEnabled()) {
        VLCheckBoxWithTextCutting* save = new VLCheckBoxWithTextCutting(this);
        save->setFullText(klocalizeQString("Remember credentials", "[qt] Password requester - checkbox"));
        save->setObjectName(QStringLiteral("requesterSave"));
        m_save = save;
        m_layout->addRow(QString(), m_save);
    }
    if (flag(input, "kRequesterShowUseThisCredentialsSwitch")) {
        VLCheckBoxWithTextCutting* useThese = new VLCheckBoxWithTextCutting(this);
        useThese->setFullText(
            klocalizeQString("Use these credentials for other computers", "[qt] Password requester - checkbox"));
        useThese->setObjectName(QStringLiteral("requesterUseThese"));
        useThese->setChecked(flag(input, "kRequesterUseThisCredentialsSwitchState"));
        m_useThese = useThese;
        m_layout->addRow(QString(), m_useThese);
    }
    rebuild();
}

VLVLPPasswordRequester::~VLVLPPasswordRequester() = default;

QString VLVLPPasswordRequester::titleForAuthType(int32_t type) {
    switch (type) {
    case 0:
        return klocalizeQString("without authentication", "[qt] vlp auth none");
    case 2:
        return klocalizeQString("by asking to observe", "[qt] auth ask for observe");
    case 5:
        return klocalizeQString("with an access code", "[qt] vlp auth access code");
    case 6:
        return klocalizeQString("with the computer's login", "[qt] vlp auth system login");
    case 8:
        return klocalizeQString("by asking for file transfer", "[qt] vlp auth ask for file transfer");
    default:
        return klocalizeQString("Unknown", "[qt] unknown auth");
    }
}

bool VLVLPPasswordRequester::typeNeedsUsername(int32_t type) { return type == 6; }

bool VLVLPPasswordRequester::typeNeedsPassword(int32_t type) { return type == 5 || type == 6; }

int32_t VLVLPPasswordRequester::selectedAuthType() const {
    for (size_t i = 0; i < m_radios.size(); ++i)
        if (m_radios[i]->isChecked())
            return m_types[i];
    return m_types.empty() ? 0 : m_types.front();
}

KSmartPtr<KString> VLVLPPasswordRequester::username() const { return m_username ? kText(m_username->text()) : nullptr; }

KSmartPtr<KString> VLVLPPasswordRequester::password() const { return m_password ? kText(m_password->text()) : nullptr; }

bool VLVLPPasswordRequester::storeAuth() const {
    return m_save && m_save->isChecked() && VLPSettings::isStorableAuthType(selectedAuthType());
}

bool VLVLPPasswordRequester::useTheseCredentials() const { return m_useThese && m_useThese->isChecked(); }

void VLVLPPasswordRequester::disableControls() {
    for (QWidget* child : findChildren<QWidget*>())
        child->setEnabled(false);
}

void VLVLPPasswordRequester::validate() {
    const int32_t type = selectedAuthType();
    const bool named = !typeNeedsUsername(type) || (m_username && !m_username->text().trimmed().isEmpty());
    const bool secret = !typeNeedsPassword(type) || (m_password && !m_password->text().isEmpty());
    Q_EMIT validateControls(named && secret);
}

void VLVLPPasswordRequester::rebuild() {
    const QString oldName = m_username ? m_username->text() : QString();
    if (m_username) {
        m_layout->removeRow(m_username);
        m_username = nullptr;
    }
    if (m_password) {
        m_layout->removeRow(m_password);
        m_password = nullptr;
    }
    const int32_t type = selectedAuthType();
    int row = m_radios.empty() ? 0 : 1;
    if (typeNeedsUsername(type)) {
        m_username = new QLineEdit(oldName, this);
        m_username->setObjectName(QStringLiteral("requesterUsername"));
        connect(m_username, &QLineEdit::textChanged, this, &VLVLPPasswordRequester::validate);
        m_layout->insertRow(row++, klocalizeQString("Username:", "[qt] Password requester - label"), m_username);
    }
    if (typeNeedsPassword(type)) {
        m_password = new QLineEdit(this);
        m_password->setObjectName(QStringLiteral("requesterPassword"));
        m_password->setEchoMode(m_showPassword && m_showPassword->isChecked() ? QLineEdit::Normal
                                                                              : QLineEdit::Password);
        connect(m_password, &QLineEdit::textChanged, this, &VLVLPPasswordRequester::validate);
        m_layout->insertRow(row, klocalizeQString("Password:", "[qt] Password requester - label"), m_password);
        m_password->setFocus();
    }
    if (m_save)
        m_save->setEnabled(VLPSettings::isStorableAuthType(type));
    validate();
    Q_EMIT controlsChanged(this);
}

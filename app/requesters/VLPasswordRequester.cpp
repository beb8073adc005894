#include "requesters/VLPasswordRequester.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/RFBServerSettings.h"
#include "entries/RFBSettings.h"
#include "entries/VLGlobalPolicy.h"
#include "shell/VLCheckBoxWithTextCutting.h"
#include "system/KLocalize.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

bool flag(KDictionary* input, const char* key) {
    KNumber* number = input ? kQueryClass<KNumber>(input->objectForKey(KSTR(key))) : nullptr;
    return number && number->boolValue();
}

QString qText(KString* text) { return text ? QString::fromUtf8(KString::UTF8String(text)) : QString(); }

KSmartPtr<KString> kText(const QString& text) { return KString::stringWithUTF8String(text.toUtf8().constData()); }

}  // namespace

VLPasswordRequester::VLPasswordRequester(KDictionary* input, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("passwordRequester"));
    m_settings =
        input ? kQueryClass<RFBServerSettings>(input->objectForKey(KSTR("kRequesterServerSettings"))) : nullptr;
    KArray* types = input ? kQueryClass<KArray>(input->objectForKey(KSTR("kRequesterAvailableTypes"))) : nullptr;
    for (uint64_t i = 0; types && i < types->count(); ++i)
        if (KNumber* type = kQueryClass<KNumber>(types->objectAtIndex(i)))
            m_types.push_back(type->intValue());
    m_rememberedUsername =
        input ? qText(kQueryClass<KString>(input->objectForKey(KSTR("kRequesterOldUsername")))) : QString();
    m_layout = new QFormLayout(this);

    if (m_types.size() >= 2) {
        QButtonGroup* group = new QButtonGroup(this);
        QWidget* choices = new QWidget(this);
        QVBoxLayout* column = new QVBoxLayout(choices);
        column->setContentsMargins(0, 0, 0, 0);
        // The stored method is chosen first, else the first offered.
        RFBSettings* vnc = kQueryClass<RFBSettings>(m_settings);
        const int32_t stored = vnc ? vnc->intForKey(KSTR("securityType")) : 0;
        size_t chosen = 0;
        for (size_t i = 0; i < m_types.size(); ++i)
            if (m_types[i] == stored)
                chosen = i;
        for (size_t i = 0; i < m_types.size(); ++i) {
            QRadioButton* radio = new QRadioButton(titleForSecurityType(m_types[i]), choices);
            radio->setObjectName(QStringLiteral("securityType%1").arg(m_types[i]));
            radio->setChecked(i == chosen);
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
    rebuild();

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
    if (flag(input, "kRequesterShowSaveCredentialsSwitch") && (!policy || policy->saveCredentialsEnabled())) {
        VLCheckBoxWithTextCutting* save = new VLCheckBoxWithTextCutting(this);
        save->setFullText(klocalizeQString("Remember credentials", "[qt] Password requester - checkbox"));
        save->setObjectName(QStringLiteral("requesterSave"));
        save->setChecked(flag(input, "kRequesterSaveCredentialsSwitchState"));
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
}

bool VLPasswordRequester::useTheseCredentials() const { return m_useThese && m_useThese->isChecked(); }

void VLPasswordRequester::disableControls() {
    for (QWidget* child : findChildren<QWidget*>())
        child->setEnabled(false);
}

void VLPasswordRequester::usernameFieldEdited(const QString& text) {
    (void)text;
    Q_EMIT validateControls(!typeNeedsUsername(selectedSecurityType()) ||
                            (m_username && !m_username->text().trimmed().isEmpty()));
}

VLPasswordRequester::~VLPasswordRequester() = default;

QString VLPasswordRequester::titleForSecurityType(int32_t type) {
    switch (type) {
    case 1:
        return klocalizeQString("without security", "[qt] vnc auth no pass");
    case 2:
        return klocalizeQString("with VNC password", "[qt] vnc auth password");
    case 30:
        return klocalizeQString("with macOS login", "[qt] auth mac login");
    case 31:
        return klocalizeQString("by asking to observe", "[qt] auth ask for observe");
    case 32:
        return klocalizeQString("by asking to control", "[qt] auth ask for control");
    case 113:
        return klocalizeQString("with Windows logon", "[qt] auth ultra MS logon");
    case 259:
        return klocalizeQString("with Unix login (VeNCrypt)", "[qt] auth VeNCrypt");
    default:
        return klocalizeQString("Unknown", "[qt] unknown auth");
    }
}

bool VLPasswordRequester::typeNeedsUsername(int32_t type) { return type == 30 || type == 113 || type == 259; }

bool VLPasswordRequester::typeNeedsPassword(int32_t type) { return type == 2 || typeNeedsUsername(type); }

int32_t VLPasswordRequester::selectedSecurityType() const {
    for (size_t i = 0; i < m_radios.size(); ++i)
        if (m_radios[i]->isChecked())
            return m_types[i];
    return m_types.empty() ? 0 : m_types.front();
}

KSmartPtr<KString> VLPasswordRequester::username() const { return m_username ? kText(m_username->text()) : nullptr; }

KSmartPtr<KString> VLPasswordRequester::password() const { return m_password ? kText(m_password->text()) : nullptr; }

bool VLPasswordRequester::storeAuth() const { return m_save && m_save->isChecked(); }

void VLPasswordRequester::rebuild() {
    if (m_username)
        m_rememberedUsername = m_username->text();
    const int32_t type = selectedSecurityType();
    RFBSettings* vnc = kQueryClass<RFBSettings>(m_settings);
    if (m_username) {
        m_layout->removeRow(m_username);
        m_username = nullptr;
    }
    if (m_password) {
        m_layout->removeRow(m_password);
        m_password = nullptr;
    }
    const int firstRow = m_radios.empty() ? 0 : 1;
    int row = firstRow;
    if (typeNeedsUsername(type)) {
        m_username = new QLineEdit(this);
        m_username->setObjectName(QStringLiteral("requesterUsername"));
        QString prefill = m_rememberedUsername;
        if (prefill.isEmpty() && vnc && type == 259)
            prefill = qText(vnc->plainUsername());
        m_username->setText(prefill);
        connect(m_username, &QLineEdit::textChanged, this, &VLPasswordRequester::usernameFieldEdited);
        m_layout->insertRow(row++, klocalizeQString("Username:", "[qt] Password requester - label"), m_username);
    }
    if (typeNeedsPassword(type)) {
        m_password = new QLineEdit(this);
        m_password->setObjectName(QStringLiteral("requesterPassword"));
        m_password->setEchoMode(m_showPassword && m_showPassword->isChecked() ? QLineEdit::Normal
                                                                              : QLineEdit::Password);
        if (vnc)
            m_password->setText(qText(type == 2 ? vnc->vncPassword() : type == 259 ? vnc->plainPassword() : nullptr));
        m_layout->insertRow(row, klocalizeQString("Password:", "[qt] Password requester - label"), m_password);
        m_password->setFocus();
    }
    usernameFieldEdited(QString());
    Q_EMIT controlsChanged(this);
}

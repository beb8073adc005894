#include "requesters/VLRDPPasswordRequester.h"

#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/VLGlobalPolicy.h"
#include "shell/VLCheckBoxWithTextCutting.h"
#include "system/KLocalize.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

const char* kModule = "RDPPasswordRequester";

bool flag(KDictionary* input, const char* key) {
    KNumber* number = input ? kQueryClass<KNumber>(input->objectForKey(KSTR(key))) : nullptr;
    return number && number->boolValue();
}

KString* text(KDictionary* input, const char* key) {
    return input ? kQueryClass<KString>(input->objectForKey(KSTR(key))) : nullptr;
}

KSmartPtr<KString> kText(const QString& value) { return KString::stringWithUTF8String(value.toUtf8().constData()); }

// Typing into a password field and deleting it again leaves the field as it was, but with the
// input method's state settled, as the first real key would find it.
void primePasswordField(QLineEdit* field) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_0, Qt::NoModifier, QStringLiteral("0"));
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &erase);
}

}  // namespace

VLRDPPasswordRequester::VLRDPPasswordRequester(KDictionary* input, QWidget* parent) : QWidget(parent) {
    logMessage(kModule, nullptr, 3, "ctor.");
    setObjectName(QStringLiteral("rdpPasswordRequester"));
    KString* username = text(input, "kRequesterRDPUsername");
    KString* password = text(input, "kRequesterRDPPassword");
    KString* domain = text(input, "kRequesterRDPDomain");
    m_isGateway = flag(input, "kRequesterRDPIsGateway");
    const bool showSave = flag(input, "kRequesterShowSaveCredentialsSwitch");
    const bool saveState = flag(input, "kRequesterSaveCredentialsSwitchState");

    QFormLayout* layout = new QFormLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_username = new QLineEdit(this);
    m_username->setObjectName(QStringLiteral("requesterUsername"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("requesterPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_domain = new QLineEdit(this);
    m_domain->setObjectName(QStringLiteral("requesterDomain"));
    connect(m_username, &QLineEdit::textChanged, this, &VLRDPPasswordRequester::usernameChanged);
    if (username)
        m_username->setText(QString::fromUtf8(username->UTF8String()));
    if (password)
        m_password->setText(QString::fromUtf8(password->UTF8String()));
    if (domain)
        m_domain->setText(QString::fromUtf8(domain->UTF8String()));
    QLineEdit* focused = m_username;
    for (QLineEdit* field : {m_username, m_password, m_domain})
        if (field->text().isEmpty()) {
            focused = field;
            break;
        }
    focused->setFocus(Qt::OtherFocusReason);
    primePasswordField(m_password);

    VLCheckBoxWithTextCutting* show = new VLCheckBoxWithTextCutting(this);
    show->setFullText(klocalizeQString("Show password", "[qt] RDP Password Requester - show password"));
    show->setObjectName(QStringLiteral("requesterShowPassword"));
    show->setChecked(false);
    m_showPassword = show;
    connect(m_showPassword, &QCheckBox::stateChanged, this, &VLRDPPasswordRequester::showPasswordStateChanged);
    KSmartPtr<VLGlobalPolicy> policy = showSave ? VLGlobalPolicy::sharedInstance() : nullptr;
    if (showSave && (!policy || policy->saveCredentialsEnabled())) {
        VLCheckBoxWithTextCutting* save = new VLCheckBoxWithTextCutting(this);
        save->setFullText(klocalizeQString("Save credentials", "[qt] RDP Password Requester - switch"));
        save->setObjectName(QStringLiteral("requesterSave"));
        save->setChecked(saveState);
        m_save = save;
    }
    layout->addRow(klocalizeQString("Username:", "[qt] RDP Password Requester - label"), m_username);
    layout->addRow(klocalizeQString("Password:", "[qt] RDP Password Requester - label"), m_password);
    layout->addRow(klocalizeQString("Domain:", "[qt] RDP Password Requester - label"), m_domain);
    layout->addRow(QString(), m_showPassword);
    if (m_save)
        layout->addRow(QString(), m_save);
    setTabOrder(m_username, m_password);
    setTabOrder(m_password, m_domain);
    setTabOrder(m_domain, m_showPassword);
    if (m_save)
        setTabOrder(m_showPassword, m_save);
}

VLRDPPasswordRequester::~VLRDPPasswordRequester() { logMessage(kModule, nullptr, 3, "dtor."); }

void VLRDPPasswordRequester::validate() { Q_EMIT validated(!m_username->text().isEmpty()); }

void VLRDPPasswordRequester::usernameChanged(const QString&) { validate(); }

void VLRDPPasswordRequester::showPasswordStateChanged(int state) {
    m_password->setEchoMode(state == Qt::Checked ? QLineEdit::Normal : QLineEdit::Password);
}

void VLRDPPasswordRequester::disableControls() {
    for (QWidget* widget : std::initializer_list<QWidget*>{m_username, m_password, m_domain, m_showPassword, m_save})
        if (widget)
            widget->setEnabled(false);
}

KSmartPtr<KString> VLRDPPasswordRequester::username() const { return kText(m_username->text()); }
KSmartPtr<KString> VLRDPPasswordRequester::password() const { return kText(m_password->text()); }
KSmartPtr<KString> VLRDPPasswordRequester::domain() const { return kText(m_domain->text()); }
bool VLRDPPasswordRequester::isSaveCredentialsChecked() const { return m_save && m_save->isChecked(); }

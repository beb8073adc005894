#include "requesters/VLRDPPasswordRequester.h"

#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "entries/VLGlobalPolicy.h"
#include "requesters/VLPasswordRequesterForm.h"
#include "system/KLocalize.h"
#include "widgets/VLCheckBoxWithTextCutting.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {

const char* kModule = "RDPPasswordRequester";

}  // namespace

using namespace VLRequesterInput;

VLRDPPasswordRequester::VLRDPPasswordRequester(KDictionary* input, QWidget* parent) : QWidget(parent) {
    logMessage(kModule, nullptr, kLogDebug, "ctor.");
    setObjectName(QStringLiteral("rdpPasswordRequester"));
    KString* username = text(input, "kRequesterRDPUsername");
    KString* password = text(input, "kRequesterRDPPassword");
    KString* domain = text(input, "kRequesterRDPDomain");
    m_isGateway = flag(input, "kRequesterRDPIsGateway");
    const bool showSave = flag(input, "kRequesterShowSaveCredentialsSwitch");
    const bool saveState = flag(input, "kRequesterSaveCredentialsSwitchState");
    const bool hideDomain = flag(input, "kRequesterHideDomain");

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
    m_username->setText(qText(username));
    m_password->setText(qText(password));
    m_domain->setText(qText(domain));
    QLineEdit* focused = m_username;
    for (QLineEdit* field : {m_username, m_password, m_domain})
        if (field->text().isEmpty() && !(hideDomain && field == m_domain)) {
            focused = field;
            break;
        }
    focused->setFocus(Qt::OtherFocusReason);
    primePasswordField(m_password);

    m_showPassword = newSwitch(this, klocalizeQString("Show password", "[qt] RDP Password Requester - show password"),
                               "requesterShowPassword", false);
    connect(m_showPassword, &QCheckBox::stateChanged, this, &VLRDPPasswordRequester::showPasswordStateChanged);
    if (showSave && policyAllowsSaving())
        m_save = newSwitch(this, klocalizeQString("Save credentials", "[qt] RDP Password Requester - switch"),
                           "requesterSave", saveState);
    layout->addRow(klocalizeQString("Username:", "[qt] RDP Password Requester - label"), m_username);
    layout->addRow(klocalizeQString("Password:", "[qt] RDP Password Requester - label"), m_password);
    if (hideDomain)
        m_domain->hide();
    else
        layout->addRow(klocalizeQString("Domain:", "[qt] RDP Password Requester - label"), m_domain);
    layout->addRow(QString(), m_showPassword);
    if (m_save)
        layout->addRow(QString(), m_save);
    setTabChain({m_username, m_password, hideDomain ? nullptr : m_domain, m_showPassword, m_save});
}

VLRDPPasswordRequester::~VLRDPPasswordRequester() { logMessage(kModule, nullptr, kLogDebug, "dtor."); }

void VLRDPPasswordRequester::validate() { Q_EMIT validated(!m_username->text().isEmpty()); }

void VLRDPPasswordRequester::usernameChanged(const QString&) { validate(); }

void VLRDPPasswordRequester::showPasswordStateChanged(int state) { showPassword(m_password, state); }

void VLRDPPasswordRequester::disableControls() {
    disableWidgets({m_username, m_password, m_domain, m_showPassword, m_save});
}

KSmartPtr<KString> VLRDPPasswordRequester::username() const { return kText(m_username->text()); }
KSmartPtr<KString> VLRDPPasswordRequester::password() const { return kText(m_password->text()); }
KSmartPtr<KString> VLRDPPasswordRequester::domain() const { return kText(m_domain->text()); }
bool VLRDPPasswordRequester::isSaveCredentialsChecked() const { return m_save && m_save->isChecked(); }

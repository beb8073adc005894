/*
 * Builds the form that takes one SSH secret and reports whether it can be sent. The constructor
 * reads its flags from the input dictionary, makes the rows once and connects the password field,
 * so that each edit runs through passwordFieldEdited to validate, which emits validated. Two
 * switches are optional, and their null pointers stand for rows that were not made; the getters
 * read that as not checked. Once the answer is taken, disableControls makes the whole form inert.
 */
#include "requesters/VLSSHPasswordRequester.h"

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

const char* kModule = "SSHPasswordRequester";

}  // namespace

using namespace VLRequesterInput;

VLSSHPasswordRequester::VLSSHPasswordRequester(KDictionary* input, QWidget* parent) : QWidget(parent) {
    logMessage(kModule, nullptr, kLogDebug, "ctor.");
    setObjectName(QStringLiteral("sshPasswordRequester"));
    m_layout = new QFormLayout();
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Changes the label alone: a passphrase and a password share the same field, check and getter.
    const bool isPassphrase = flag(input, "kRequesterSHHIsKeyPassphrase");
    const bool saveState = flag(input, "kRequesterSaveCredentialsSwitchState");
    const bool showUseOnOthers = flag(input, "kRequesterShowUseThisCredentialsSwitch");
    const bool useOnOthersState = flag(input, "kRequesterUseThisCredentialsSwitchState");

    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("requesterPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    // Priming comes before the textChanged connection, so nothing it does to the field reaches the
    // validated signal. The constructor itself emits no result either; a host learns the first
    // state by calling validate().
    primePasswordField(m_password);
    m_password->setFocus(Qt::OtherFocusReason);
    connect(m_password, &QLineEdit::textChanged, this, &VLSSHPasswordRequester::passwordFieldEdited);
    const QString label = isPassphrase ? klocalizeQString("Key passphrase:", "[Qt] Password Requester - label")
                                       : klocalizeQString("Password", "[Qt] Password Requester - label");

    m_showPassword = newSwitch(this, klocalizeQString("Show password", "[Qt] Password Requester - show password"),
                               "requesterShowPassword", false);
    connect(m_showPassword, &QCheckBox::stateChanged, this, &VLSSHPasswordRequester::showPasswordStateChanged);
    // Without the policy's leave m_save stays null and saveState goes unused, whatever the input
    // asked for.
    if (policyAllowsSaving())
        m_save = newSwitch(this, klocalizeQString("Save password", "[Qt] Password Requester - switch"), "requesterSave",
                           saveState);
    m_layout->addRow(label, m_password);
    m_layout->addRow(QString(), m_showPassword);
    if (m_save)
        m_layout->addRow(QString(), m_save);
    if (showUseOnOthers) {
        m_useOnOthers =
            newSwitch(this, klocalizeQString("Use on the other computers", "[Qt] Password Requester - switch"),
                      "requesterUseOnOthers", useOnOthersState);
        m_layout->addRow(QString(), m_useOnOthers);
    }
    setLayout(m_layout);
    setTabChain({m_password, m_showPassword, m_save});
}

VLSSHPasswordRequester::~VLSSHPasswordRequester() { logMessage(kModule, nullptr, kLogDebug, "dtor."); }

// The text is not trimmed: a single space counts as a secret, and only a field of length zero
// gives false.
void VLSSHPasswordRequester::validate() { Q_EMIT validated(!m_password->text().isEmpty()); }

void VLSSHPasswordRequester::passwordFieldEdited(const QString&) { validate(); }

void VLSSHPasswordRequester::showPasswordStateChanged(int state) { showPassword(m_password, state); }

// m_save and m_useOnOthers may be null here, so disableWidgets has to accept null entries.
void VLSSHPasswordRequester::disableControls() { disableWidgets({m_password, m_showPassword, m_save, m_useOnOthers}); }

KSmartPtr<KString> VLSSHPasswordRequester::password() const { return kText(m_password->text()); }
// A missing switch reads as false, so a secret is not reported for saving when the policy removed
// the row.
bool VLSSHPasswordRequester::isSaveCredentialsChecked() const { return m_save && m_save->isChecked(); }
bool VLSSHPasswordRequester::isUseOnOtherComputersChecked() const {
    return m_useOnOthers && m_useOnOthers->isChecked();
}

#include "requesters/VLSSHPasswordRequester.h"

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

const char* kModule = "SSHPasswordRequester";

bool flag(KDictionary* input, const char* key) {
    KNumber* number = input ? kQueryClass<KNumber>(input->objectForKey(KSTR(key))) : nullptr;
    return number && number->boolValue();
}

// Typing into a password field and deleting it again leaves the field as it was, but with the
// input method's state settled, as the first real key would find it.
void primePasswordField(QLineEdit* field) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_0, Qt::NoModifier, QStringLiteral("0"));
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &erase);
}

}  // namespace

VLSSHPasswordRequester::VLSSHPasswordRequester(KDictionary* input, QWidget* parent) : QWidget(parent) {
    logMessage(kModule, nullptr, 3, "ctor.");
    setObjectName(QStringLiteral("sshPasswordRequester"));
    m_layout = new QFormLayout();
    m_layout->setContentsMargins(0, 0, 0, 0);
    const bool isPassphrase = flag(input, "kRequesterSHHIsKeyPassphrase");
    const bool saveState = flag(input, "kRequesterSaveCredentialsSwitchState");
    const bool showUseOnOthers = flag(input, "kRequesterShowUseThisCredentialsSwitch");
    const bool useOnOthersState = flag(input, "kRequesterUseThisCredentialsSwitchState");

    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("requesterPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    primePasswordField(m_password);
    m_password->setFocus(Qt::OtherFocusReason);
    connect(m_password, &QLineEdit::textChanged, this, &VLSSHPasswordRequester::passwordFieldEdited);
    const QString label = isPassphrase ? klocalizeQString("Key passphrase:", "[Qt] Password Requester - label")
                                       : klocalizeQString("Password", "[Qt] Password Requester - label");

    VLCheckBoxWithTextCutting* show = new VLCheckBoxWithTextCutting(this);
    show->setFullText(klocalizeQString("Show password", "[Qt] Password Requester - show password"));
    show->setObjectName(QStringLiteral("requesterShowPassword"));
    show->setChecked(false);
    m_showPassword = show;
    connect(m_showPassword, &QCheckBox::stateChanged, this, &VLSSHPasswordRequester::showPasswordStateChanged);
    KSmartPtr<VLGlobalPolicy> policy = VLGlobalPolicy::sharedInstance();
    if (!policy || policy->saveCredentialsEnabled()) {
        VLCheckBoxWithTextCutting* save = new VLCheckBoxWithTextCutting(this);
        save->setFullText(klocalizeQString("Save password", "[Qt] Password Requester - switch"));
        save->setObjectName(QStringLiteral("requesterSave"));
        save->setChecked(saveState);
        m_save = save;
    }
    m_layout->addRow(label, m_password);
    m_layout->addRow(QString(), m_showPassword);
    if (m_save)
        m_layout->addRow(QString(), m_save);
    if (showUseOnOthers) {
        VLCheckBoxWithTextCutting* others = new VLCheckBoxWithTextCutting(this);
        others->setFullText(klocalizeQString("Use on the other computers", "[Qt] Password Requester - switch"));
        others->setObjectName(QStringLiteral("requesterUseOnOthers"));
        others->setChecked(useOnOthersState);
        m_useOnOthers = others;
        m_layout->addRow(QString(), m_useOnOthers);
    }
    setLayout(m_layout);
    setTabOrder(m_password, m_showPassword);
    if (m_save)
        setTabOrder(m_showPassword, m_save);
}

VLSSHPasswordRequester::~VLSSHPasswordRequester() { logMessage(kModule, nullptr, 3, "dtor."); }

void VLSSHPasswordRequester::validate() { Q_EMIT validated(!m_password->text().isEmpty()); }

void VLSSHPasswordRequester::passwordFieldEdited(const QString&) { validate(); }

void VLSSHPasswordRequester::showPasswordStateChanged(int state) {
    m_password->setEchoMode(state == Qt::Checked ? QLineEdit::Normal : QLineEdit::Password);
}

void VLSSHPasswordRequester::disableControls() {
    for (QWidget* widget : std::initializer_list<QWidget*>{m_password, m_showPassword, m_save, m_useOnOthers})
        if (widget)
            widget->setEnabled(false);
}

KSmartPtr<KString> VLSSHPasswordRequester::password() const {
    return KString::stringWithUTF8String(m_password->text().toUtf8().constData());
}
bool VLSSHPasswordRequester::isSaveCredentialsChecked() const { return m_save && m_save->isChecked(); }
bool VLSSHPasswordRequester::isUseOnOtherComputersChecked() const {
    return m_useOnOthers && m_useOnOthers->isChecked();
}

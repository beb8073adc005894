#include "preferences/VLProxyEditor.h"

#include "KKeychain.h"
#include "KProxySettings.h"
#include "application/KAppSettings.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "forms/VLKeyStrings.h"
#include "net/KProxyInfo.h"
#include "serverlist/VLServerList.h"
#include "shell/VLStoredProxy.h"
#include "system/KLocalize.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegExpValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char kModule[] = "ProxyEditor";
const char kPasswordKey[] = "proxyPassword";
const char kLabel[] = "[Qt] App Settings Dialog - label";

KSmartPtr<KString> key(const char* name) { return KString::constantString(name); }

QString stringSetting(KAppSettings* settings, const char* name) {
    KSmartPtr<KString> value = KAppSettings::stringForKey(settings, key(name).get());
    return value ? qStringFromKString(value.get()) : QString();
}

}  // namespace

VLProxyEditor::VLProxyEditor(QWidget* parent, KAppSettings* settings, KKeychain* keychain)
    : QDialog(parent),
      m_settings(settings ? KSmartPtr<KAppSettings>(settings) : KAppSettings::defaultSettings()),
      m_keychain(keychain ? KSmartPtr<KKeychain>(keychain) : KKeychain::sharedKeychain()) {
    logMessage(kModule, this, kLogDebug, "ctor.");
    setModal(true);
    setWindowTitle(klocalizeQString("Proxy settings", "[qt] Proxy Settings Editor - title"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setMinimumSize(400, 100);
    const QFontMetrics metrics(font());
    for (const char* text : {"Proxy type:", "Address:", "Port:", "Username:", "Password:"})
        m_labelWidth = std::max(m_labelWidth, metrics.horizontalAdvance(klocalizeQString(text, kLabel)));
    m_labelWidth += 10;
    buildForm();
    loadSettings();
    adjustSize();
}

VLProxyEditor::~VLProxyEditor() {
    logMessage(kModule, this, kLogDebug, "dtor.");
    dropChecker();
}

void VLProxyEditor::buildForm() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setFormAlignment(Qt::AlignHCenter | Qt::AlignTop);
    form->setContentsMargins(0, 0, 0, 0);
    auto label = [this](const char* text) {
        auto* row = new QLabel(klocalizeQString(text, kLabel), this);
        row->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->setFixedWidth(m_labelWidth);
        return row;
    };
    const char* radioNote = "[qt] App Settings Dialog - radio button";
    m_systemProxyRadio = new QRadioButton(klocalizeQString("System proxy", radioNote), this);
    m_socksProxyRadio = new QRadioButton(klocalizeQString("Custom SOCKS5 proxy", radioNote), this);
    m_httpsProxyRadio = new QRadioButton(klocalizeQString("Custom HTTPS Proxy", radioNote), this);
    auto* types = new QVBoxLayout;
    types->setContentsMargins(0, 3, 0, 0);
    types->addWidget(m_systemProxyRadio);
    types->addWidget(m_socksProxyRadio);
    types->addWidget(m_httpsProxyRadio);
    form->addRow(label("Proxy type:"), types);

    const QString required = klocalizeQString("required", "[Qt] App Settings Dialog - placeholder");
    m_hostEdit = new QLineEdit(this);
    m_hostEdit->setPlaceholderText(required);
    m_portEdit = new QLineEdit(this);
    m_portEdit->setPlaceholderText(required);
    m_portEdit->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("\\d*")), m_portEdit));
    m_usernameEdit = new QLineEdit(this);
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    form->addRow(label("Address:"), m_hostEdit);
    form->addRow(label("Port:"), m_portEdit);
    form->addRow(label("Username:"), m_usernameEdit);
    form->addRow(label("Password:"), m_passwordEdit);
    for (QLineEdit* edit : {m_hostEdit, m_portEdit, m_usernameEdit, m_passwordEdit}) {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textEdited, this, &VLProxyEditor::proxySettingTextChanged);
    }

    m_checkButton = new QPushButton(klocalizeQString("Check proxy", "[qt] App Settings Dialog - button"), this);
    m_checkButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    form->addRow(QString(), m_checkButton);
    m_resultLabel = new QLabel(this);
    m_resultLabel->setWordWrap(true);
    auto* result = new QVBoxLayout;
    result->setContentsMargins(0, 3, 0, 3);
    result->addWidget(m_resultLabel);
    form->addRow(QString(), result);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    m_okButton = new QPushButton(klocalizeQString("OK", ""), this);
    m_okButton->setEnabled(false);
    auto* cancel = new QPushButton(klocalizeQString("Cancel", ""), this);
    buttons->addWidget(m_okButton);
    buttons->addWidget(cancel);
    outer->addLayout(form);
    outer->addSpacing(10);
    outer->addLayout(buttons);

    for (QRadioButton* radio : {m_systemProxyRadio, m_socksProxyRadio, m_httpsProxyRadio})
        connect(radio, &QRadioButton::toggled, this, &VLProxyEditor::proxyTypeChanged);
    connect(m_checkButton, &QPushButton::clicked, this, &VLProxyEditor::checkProxyAction);
    connect(m_okButton, &QPushButton::clicked, this, &VLProxyEditor::okAction);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void VLProxyEditor::loadSettings() {
    m_isModified = false;
    m_isChecking = false;
    KAppSettings* settings = m_settings.get();
    const int32_t type = KAppSettings::intForKey(settings, key("proxyType").get());
    if (type == 1) {
        m_hostText = m_portText = m_usernameText = m_passwordText = QString();
        m_systemProxyRadio->setChecked(true);
    } else if (type == 2 || type == 3) {
        m_hostText = stringSetting(settings, "proxyHost");
        m_portText = QString::number(KAppSettings::intForKey(settings, key("proxyPort").get()));
        m_usernameText = stringSetting(settings, "proxyUsername");
        KSmartPtr<KString> password = VLStoredProxy::password(settings, m_keychain.get());
        m_passwordText = password ? qStringFromKString(password.get()) : QString();
        (type == 2 ? m_socksProxyRadio : m_httpsProxyRadio)->setChecked(true);
    }
    applyProxyType(type);
}

void VLProxyEditor::applyProxyType(int32_t type) {
    logAction(kModule, this, "proxy type [%d].", type);
    if (type == 1) {
        for (QLineEdit* edit : {m_hostEdit, m_portEdit, m_usernameEdit, m_passwordEdit})
            edit->clear();
        setFieldsEnabled(false);
    } else if (type == 2 || type == 3) {
        m_hostEdit->setText(m_hostText);
        m_portEdit->setText(m_portText);
        m_usernameEdit->setText(m_usernameText);
        m_passwordEdit->setText(m_passwordText);
        setFieldsEnabled(true);
    }
    m_resultLabel->clear();
    updateButtons();
}

void VLProxyEditor::setFieldsEnabled(bool enabled) {
    for (QLineEdit* edit : {m_hostEdit, m_portEdit, m_usernameEdit, m_passwordEdit})
        edit->setEnabled(enabled);
}

void VLProxyEditor::updateButtons() {
    const bool custom = m_socksProxyRadio->isChecked() || m_httpsProxyRadio->isChecked();
    const bool valid = !custom || (!m_hostEdit->text().isEmpty() && !m_portEdit->text().isEmpty());
    m_checkButton->setEnabled(custom && valid && !m_isChecking);
    m_okButton->setEnabled(valid && m_isModified);
}

void VLProxyEditor::dropChecker() {
    if (m_proxyChecker)
        m_proxyChecker->cancel();
    m_proxyChecker = nullptr;
}

void VLProxyEditor::proxyTypeChanged(bool checked) {
    if (!checked)
        return;
    m_isModified = true;
    dropChecker();
    m_isChecking = false;
    applyProxyType(sender() == m_httpsProxyRadio ? 3 : sender() == m_systemProxyRadio ? 1 : 2);
}

void VLProxyEditor::proxySettingTextChanged(const QString& text) {
    m_isModified = true;
    if (sender() == m_hostEdit)
        m_hostText = text;
    else if (sender() == m_portEdit)
        m_portText = text;
    else if (sender() == m_usernameEdit)
        m_usernameText = text;
    else if (sender() == m_passwordEdit)
        m_passwordText = text;
    updateButtons();
}

bool VLProxyEditor::eventFilter(QObject* watched, QEvent* event) {
    const bool field =
        watched == m_hostEdit || watched == m_portEdit || watched == m_usernameEdit || watched == m_passwordEdit;
    if (field && event->type() == QEvent::KeyPress) {
        auto* press = static_cast<QKeyEvent*>(event);
        if (press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter) {
            proxyParamAction();
            return true;
        }
        if (watched == m_portEdit && press->key() == Qt::Key_0 && m_portEdit->text().isEmpty())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void VLProxyEditor::proxyParamAction() {
    if (m_checkButton->isEnabled())
        checkProxyAction();
}

KSmartPtr<KProxyInfo> VLProxyEditor::makeProxyInfo() {
    const bool socks = m_socksProxyRadio->isChecked();
    if (!socks && !m_httpsProxyRadio->isChecked())
        return nullptr;
    bool ok = false;
    const int port = m_portEdit->text().toInt(&ok, 10);
    return kNew<KProxyInfo>(key(socks ? "socks" : "https").get(), kStringFromQString(m_hostEdit->text()).get(),
                            int64_t(ok && port >= 0 && port <= 65535 ? port : 0),
                            kStringFromQString(m_usernameEdit->text()).get(),
                            kStringFromQString(m_passwordEdit->text()).get());
}

void VLProxyEditor::checkProxyAction() {
    logAction(kModule, this, "proxy check.");
    KSmartPtr<KProxyInfo> proxy = makeProxyInfo();
    if (!proxy) {
        m_resultLabel->clear();
        return;
    }
    dropChecker();
    m_proxyChecker = kNew<VLProxyChecker>(this);
    m_proxyChecker->check(proxy.get());
}

void VLProxyEditor::proxyCheckStarted() {
    m_isChecking = true;
    m_resultLabel->setText(klocalizeQString("Checking...", "[qt] App Settings Dialog - label"));
    setFieldsEnabled(false);
    updateButtons();
}

void VLProxyEditor::proxyCheckFinished(KResult result) {
    m_proxyChecker = nullptr;
    m_isChecking = false;
    if (result == KResultOK) {
        m_resultLabel->setText(klocalizeQString("The proxy settings are valid.", "[qt] App Settings Dialog - label"));
    } else if (result == KResultCancelled) {
        m_resultLabel->clear();
    } else {
        KSmartPtr<KString> message = VLKeyStrings::localizedErrorMessage(result, nullptr);
        m_resultLabel->setText(message ? qStringFromKString(message.get()) : QString());
    }
    setFieldsEnabled(true);
    updateButtons();
}

void VLProxyEditor::okAction() {
    logAction(kModule, this, "proxy apply.");
    applySettings();
    accept();
}

void VLProxyEditor::applySettings() {
    m_isModified = false;
    KAppSettings* settings = m_settings.get();
    KSmartPtr<KProxySettings> current;
    if (KSmartPtr<KProxyInfo> proxy = makeProxyInfo()) {
        KAppSettings::setIntForKey(settings, m_httpsProxyRadio->isChecked() ? 3 : 2, key("proxyType").get());
        settings->setObjectForKey(kStringFromQString(m_hostEdit->text()).get(), key("proxyHost").get());
        KAppSettings::setIntForKey(settings, int32_t(proxy->port()), key("proxyPort").get());
        settings->setObjectForKey(kStringFromQString(m_usernameEdit->text()).get(), key("proxyUsername").get());
        // The password goes to the keychain; the settings file never holds it.
        settings->removeObjectForKey(key(kPasswordKey).get());
        const KResult stored =
            VLStoredProxy::setPassword(m_keychain.get(), kStringFromQString(m_passwordEdit->text()).get());
        if (!kSucceeded(stored)) {
            logMessage(kModule, this, kLogWarn, "the proxy password could not be stored (%d).",
                       static_cast<int>(stored));
            QMessageBox::warning(this, windowTitle(),
                                 klocalizeQString("The proxy password could not be stored in the keychain.",
                                                  "[qt] Proxy Settings Editor - message"));
        }
        KSmartPtr<KProxySettingsCustom> custom = kNew<KProxySettingsCustom>();
        custom->addProxyInfo(proxy.get());
        current = custom;
    } else {
        KAppSettings::setIntForKey(settings, 1, key("proxyType").get());
        current = KProxySettings::systemSettings();
    }
    settings->synchronize();
    KProxySettings::setCurrent(current.get());
    if (KSmartPtr<VLServerList> list = VLServerList::sharedServerList())
        list->reconnectGS();
}

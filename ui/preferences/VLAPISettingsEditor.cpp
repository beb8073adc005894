#include "preferences/VLAPISettingsEditor.h"

#include "KKeychain.h"
#include "application/KAppSettings.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "net/KSocketEndpoint.h"
#include "shell/VLDispatcher.h"
#include "shell/VLPlatformHelper.h"
#include "shell/VLProductName.h"
#include "system/KLocalize.h"
#include "webapi/VLWebAPISwitch.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegExpValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char kModule[] = "APISettingsEditor";
const char kPasswordKey[] = "webapi.authPassword";

KSmartPtr<KString> key(const char* name) { return KString::constantString(name); }

int64_t portOf(const QString& text) {
    bool ok = false;
    const qlonglong port = text.toLongLong(&ok);
    return ok ? port : 0;
}

const char* const kRowKeys[] = {"p.address", "p.port", "p.username", "p.password"};

}  // namespace

QString VLAPISettingsEditor::labelTitle(const char* row) const {
    KSmartPtr<KObject> value = m_labelTitles ? m_labelTitles->objectForKey(key(row).get()) : nullptr;
    auto* title = kQueryClass<KString>(value.get());
    return title ? qStringFromKString(title) : QString();
}

VLAPISettingsEditor::VLAPISettingsEditor(QWidget* parent, KAppSettings* settings, KKeychain* keychain)
    : QDialog(parent),
      m_settings(settings ? KSmartPtr<KAppSettings>(settings) : KAppSettings::sharedInstance()),
      m_keychain(keychain ? KSmartPtr<KKeychain>(keychain) : KKeychain::sharedKeychain()) {
    setWindowTitle(klocalizeQString("%K HTTP API", "[qt] API Settings Editor - title")
                       .replace(QStringLiteral("%K"), vlProductName()));
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setMinimumSize(400, 100);
    const char* context = "[qt] API Settings Editor - label";
    KSmartPtr<KMutableDictionary> titles = KMutableDictionary::dictionary();
    titles->setObjectForKey(klocalize("Address:", context).get(), key("p.address").get());
    titles->setObjectForKey(klocalize("Port:", context).get(), key("p.port").get());
    titles->setObjectForKey(klocalize("Username:", context).get(), key("p.username").get());
    titles->setObjectForKey(klocalize("Password:", context).get(), key("p.password").get());
    m_labelTitles = titles;
    const QFontMetrics metrics(font());
    for (const char* row : kRowKeys)
        m_labelWidth = std::max(m_labelWidth, metrics.horizontalAdvance(labelTitle(row)));
    m_labelWidth += 10;
    buildForm();
    loadSettings();
    adjustSize();
}

VLAPISettingsEditor::~VLAPISettingsEditor() = default;

void VLAPISettingsEditor::buildForm() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 10, 20, 10);
    m_enableCheckBox = new QCheckBox(klocalizeQString("Enable HTTP API", "[qt] API Settings Editor - checkbox"));
    m_addressEdit = new QLineEdit();
    m_addressEdit->setMaxLength(2100);
    m_portEdit = new QLineEdit();
    m_portEdit->setMaxLength(5);
    m_portEdit->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("\\d*")), m_portEdit));
    m_authCheckBox = new QCheckBox(klocalizeQString("Require authentication", "[qt] API Settings Editor - checkbox"));
    m_usernameEdit = new QLineEdit();
    m_usernameEdit->setMaxLength(2100);
    m_passwordEdit = new QLineEdit();
    m_passwordEdit->setMaxLength(2100);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_okButton = new QPushButton(klocalizeQString("OK", ""));
    auto* cancelButton = new QPushButton(klocalizeQString("Cancel", ""));

    connect(m_enableCheckBox, &QCheckBox::stateChanged, this, &VLAPISettingsEditor::checkboxAction);
    connect(m_authCheckBox, &QCheckBox::stateChanged, this, &VLAPISettingsEditor::checkboxAction);
    for (QLineEdit* edit : {m_addressEdit, m_portEdit, m_usernameEdit, m_passwordEdit})
        connect(edit, &QLineEdit::textChanged, this, &VLAPISettingsEditor::editAction);
    connect(m_okButton, &QPushButton::clicked, this, &VLAPISettingsEditor::okAction);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto rowLabel = [this](const char* row) {
        auto* label = new QLabel(labelTitle(row));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFixedWidth(m_labelWidth);
        return label;
    };
    auto* endpointForm = new QFormLayout();
    endpointForm->setContentsMargins(16, 0, 0, 0);
    endpointForm->addRow(rowLabel("p.address"), m_addressEdit);
    endpointForm->addRow(rowLabel("p.port"), m_portEdit);
    auto* authForm = new QFormLayout();
    authForm->setContentsMargins(16, 0, 0, 0);
    authForm->addRow(rowLabel("p.username"), m_usernameEdit);
    authForm->addRow(rowLabel("p.password"), m_passwordEdit);

    auto* column = new QVBoxLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_enableCheckBox);
    column->addLayout(endpointForm);
    column->addSpacing(10);
    column->addWidget(m_authCheckBox);
    column->addLayout(authForm);
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(column);
    layout->addSpacing(10);
    layout->addLayout(buttons);
}

void VLAPISettingsEditor::loadSettings() {
    m_isLoading = true;
    KAppSettings* settings = m_settings.get();
    m_enableCheckBox->setChecked(KAppSettings::boolForKey(settings, key("webapi.isEnabled").get()));
    KSmartPtr<KString> address = KAppSettings::stringForKey(settings, key("webapi.address").get());
    m_addressEdit->setText(address ? qStringFromKString(address.get()) : QString());
    m_portEdit->setText(QString::number(KAppSettings::int64ForKey(settings, key("webapi.port").get())));
    m_authCheckBox->setChecked(KAppSettings::boolForKey(settings, key("webapi.isAuthEnabled").get()));
    KSmartPtr<KString> username = KAppSettings::stringForKey(settings, key("webapi.authUsername").get());
    m_usernameEdit->setText(username ? qStringFromKString(username.get()) : QString());
    // The keychain's password; one an older version left in the settings file otherwise.
    KSmartPtr<KData> stored = m_keychain ? m_keychain->genericPasswordForService(key(kPasswordKey).get()) : nullptr;
    KSmartPtr<KString> legacy = KAppSettings::stringForKey(settings, key(kPasswordKey).get());
    if (stored && stored->length() > 0)
        m_passwordEdit->setText(
            QString::fromUtf8(static_cast<const char*>(stored->bytes()), static_cast<int>(stored->length())));
    else if (legacy)
        m_passwordEdit->setText(qStringFromKString(legacy.get()));
    m_isLoading = false;
    updateControls();
}

void VLAPISettingsEditor::checkboxAction(int /*state*/) {
    if (m_isLoading)
        return;
    m_isModified = true;
    updateControls();
}

void VLAPISettingsEditor::editAction(const QString& /*text*/) { checkboxAction(0); }

void VLAPISettingsEditor::updateControls() {
    const bool enabled = m_enableCheckBox->isChecked();
    // A running interface always asks for the credential: the switch is shown on and fixed.
    if (enabled && !m_authCheckBox->isChecked()) {
        const bool loading = m_isLoading;
        m_isLoading = true;
        m_authCheckBox->setChecked(true);
        m_isLoading = loading;
    }
    const bool auth = m_authCheckBox->isChecked();
    m_addressEdit->setEnabled(enabled);
    m_portEdit->setEnabled(enabled);
    m_authCheckBox->setEnabled(false);
    m_usernameEdit->setEnabled(enabled && auth);
    m_passwordEdit->setEnabled(enabled && auth);

    KSmartPtr<KString> address = kStringFromQString(m_addressEdit->text().trimmed());
    const int64_t port = portOf(m_portEdit->text());
    KSmartPtr<KSocketEndpoint> endpoint = KSocketEndpoint::endpointWithString(address.get(), port);
    // A port above 65535 names none to listen on; the name is stored trimmed, so blanks alone
    // would leave the interface without one.
    bool valid = endpoint && port <= 65535;
    if (auth)
        valid = valid && !m_usernameEdit->text().trimmed().isEmpty() && !m_passwordEdit->text().isEmpty();
    m_okButton->setEnabled(valid && m_isModified);
}

void VLAPISettingsEditor::okAction() {
    KAppSettings* settings = m_settings.get();
    KSmartPtr<KString> address = kStringFromQString(m_addressEdit->text().trimmed());
    KSmartPtr<KString> username = kStringFromQString(m_usernameEdit->text().trimmed());
    KSmartPtr<KString> password = kStringFromQString(m_passwordEdit->text());
    // The password goes to the encrypted keychain, not to the settings file where it would lie in
    // the clear; a copy an older version left in the file is removed with the other settings.
    KSmartPtr<VLWebAPISwitch> store = kNew<VLWebAPISwitch>(nullptr, nullptr, settings, m_keychain.get());
    KResult result = store->setAuthPassword(m_passwordEdit->text().isEmpty() ? nullptr : password.get());
    if (result == KResultOK) {
        KAppSettings::setBoolForKey(settings, m_enableCheckBox->isChecked(), key("webapi.isEnabled").get());
        settings->setObjectForKey(address.get(), key("webapi.address").get());
        KAppSettings::setInt64ForKey(settings, portOf(m_portEdit->text()), key("webapi.port").get());
        KAppSettings::setBoolForKey(settings, m_authCheckBox->isChecked(), key("webapi.isAuthEnabled").get());
        settings->setObjectForKey(username.get(), key("webapi.authUsername").get());
        settings->removeObjectForKey(key(kPasswordKey).get());
        result = settings->synchronize();
    }
    if (result != KResultOK) {
        logMessage(kModule, this, kLogWarn, "the HTTP API settings could not be stored (%d).",
                   static_cast<int>(result));
        QMessageBox box(
            QMessageBox::Critical, windowTitle(),
            klocalizeQString("The HTTP API settings could not be stored.", "[qt] API Settings Editor - message"),
            QMessageBox::Ok, this);
        box.exec();
        return;
    }
    if (KSmartPtr<VLDispatcher> dispatcher = VLDispatcher::sharedDispatcher())
        dispatcher->startWebAPI();
    accept();
}

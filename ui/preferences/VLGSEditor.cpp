#include "preferences/VLGSEditor.h"

#include "application/KAppSettings.h"
#include "cloud/VLGSConnection.h"
#include "cloud/VLGSConnectivityCheck.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "core/KURL.h"
#include "serverlist/VLServerList.h"
#include "shell/VLPlatformHelper.h"
#include "system/KLocalize.h"

#include "shell/VLProductName.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char kModule[] = "GSEditor";

VLGSEditor::CheckFactory& checkFactory() {
    static VLGSEditor::CheckFactory factory;
    return factory;
}

QString defaultURL() {
    KSmartPtr<KString> url = VLServerList::defaultGSURL();
    return url ? qStringFromKString(url.get()) : QString();
}

}  // namespace

void VLGSEditorCallbackListener::connectivityCheckFinished(int32_t state) {
    QPointer<VLGSEditor> editor = m_editor;
    const uint64_t serial = m_serial;
    if (!editor)
        return;
    QTimer::singleShot(0, editor, [editor, serial, state] {
        if (editor)
            editor->connectivityCheckFinished(serial, state);
    });
}

QString VLGSEditor::normalizedURL(const QString& text) {
    const QString trimmed = text.trimmed();
    const int schemeEnd = trimmed.indexOf(QStringLiteral("://"));
    if (schemeEnd <= 0)
        return QString();
    const QString scheme = trimmed.left(schemeEnd).toLower();
    // The account's login and every session's credentials travel to this address: plain http is
    // refused, so they never cross the network unencrypted.
    if (scheme != QStringLiteral("https"))
        return QString();
    const int authorityStart = schemeEnd + 3;
    int authorityEnd = trimmed.length();
    for (QChar stop : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const int at = trimmed.indexOf(stop, authorityStart);
        if (at >= 0)
            authorityEnd = std::min(authorityEnd, at);
    }
    const QString authority = trimmed.mid(authorityStart, authorityEnd - authorityStart);
    // Only the scheme and the host are lower-cased: they are the case-blind parts of a URL. The
    // path, query and user information are case-sensitive, and lower-casing them would store the
    // address of another resource than the one typed.
    const int at = authority.lastIndexOf(QLatin1Char('@'));
    const QString userInfo = at >= 0 ? authority.left(at + 1) : QString();
    QString hostPort = authority.mid(at + 1);
    int portStart = -1;
    if (hostPort.startsWith(QLatin1Char('['))) {
        const int close = hostPort.indexOf(QLatin1Char(']'));
        if (close < 0)
            return QString();
        portStart = hostPort.indexOf(QLatin1Char(':'), close);
    } else {
        portStart = hostPort.indexOf(QLatin1Char(':'));
    }
    const QString host = portStart >= 0 ? hostPort.left(portStart) : hostPort;
    const QString port = portStart >= 0 ? hostPort.mid(portStart) : QString();
    if (host.isEmpty() || host.contains(QLatin1Char(' ')))
        return QString();
    const QString result =
        scheme + QStringLiteral("://") + userInfo + host.toLower() + port + trimmed.mid(authorityEnd);
    KSmartPtr<KString> asText = kStringFromQString(result);
    KSmartPtr<KURL> url = KURL::URLWithString(asText.get());
    return url ? result : QString();
}

void VLGSEditor::setCheckFactory(CheckFactory factory) { checkFactory() = std::move(factory); }

VLGSEditor::VLGSEditor(QWidget* parent) : QDialog(parent) {
    setModal(true);
    setWindowTitle(klocalizeQString("%1 gateway", "[qt] Gateway Editor - title; Velmora Gateway").arg(vlProductName()));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setMinimumSize(400, 100);
    buildForm();
    loadCurrentURL();
    adjustSize();
}

VLGSEditor::~VLGSEditor() { dropCheck(); }

void VLGSEditor::buildForm() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 10, 20, 10);
    m_defaultRadio = new QRadioButton(klocalizeQString("Default", "[qt] Gateway Editor - radio button"));
    m_customRadio = new QRadioButton(klocalizeQString("Custom", "[qt] Gateway Editor - radio button"));
    m_urlEdit = new QLineEdit();
    m_urlEdit->setMaxLength(2100);
    m_validateButton = new QPushButton(klocalizeQString("Validate gateway", "[qt] Gateway Editor - button"));
    m_resultLabel = new QLabel();
    m_resultLabel->setWordWrap(true);
    m_resultLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_resultLabel->setFixedHeight(3 * QFontMetrics(m_resultLabel->font()).lineSpacing());
    m_okButton = new QPushButton(klocalizeQString("OK", ""));
    auto* cancelButton = new QPushButton(klocalizeQString("Cancel", ""));

    auto* choices = new QVBoxLayout();
    choices->setContentsMargins(0, 0, 0, 0);
    choices->addWidget(m_defaultRadio);
    choices->addWidget(m_customRadio);
    auto* indented = new QVBoxLayout();
    indented->setContentsMargins(16, 0, 0, 0);
    indented->addWidget(m_urlEdit);
    auto* validateRow = new QHBoxLayout();
    validateRow->setContentsMargins(0, 0, 0, 0);
    validateRow->setSpacing(0);
    validateRow->addWidget(m_validateButton);
    validateRow->addStretch();
    indented->addLayout(validateRow);
    indented->addWidget(m_resultLabel);
    choices->addLayout(indented);
    outer->addLayout(choices);
    outer->addSpacing(10);
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(cancelButton);
    outer->addLayout(buttons);

    connect(m_customRadio, &QRadioButton::toggled, this, &VLGSEditor::customGSAction);
    connect(m_urlEdit, &QLineEdit::textChanged, this, &VLGSEditor::customGSUrlChanged);
    connect(m_validateButton, &QPushButton::clicked, this, &VLGSEditor::checkAction);
    connect(m_okButton, &QPushButton::clicked, this, &VLGSEditor::okAction);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QString VLGSEditor::currentURL() {
    QString current;
    if (KSmartPtr<VLServerList> list = VLServerList::sharedServerList())
        if (KSmartPtr<VLGSConnection> connection = list->gsConnection())
            if (KSmartPtr<KURL> url = connection->baseURL())
                if (KSmartPtr<KString> text = url->absoluteString())
                    current = qStringFromKString(text.get())
                                  .replace(QStringLiteral(":443"), QString())
                                  .replace(QStringLiteral(":80"), QString());
    return current;
}

void VLGSEditor::loadCurrentURL() {
    m_isLoading = true;
    const QString current = VLGSEditor::currentURL();
    // Without a cloud connection yet, the address in use is the default one the dispatcher falls
    // back to: an empty Custom field would offer nothing to keep.
    if (current.isEmpty() || current == defaultURL()) {
        m_defaultRadio->setChecked(true);
    } else {
        m_customRadio->setChecked(true);
        m_urlEdit->setText(current);
    }
    m_urlEdit->setEnabled(m_customRadio->isChecked());
    if (!m_customRadio->isChecked())
        m_resultLabel->clear();
    m_isLoading = false;
    updateButtons();
}

void VLGSEditor::updateButtons() {
    const bool schemeOK = !normalizedURL(m_urlEdit->text()).isEmpty();
    const bool custom = m_customRadio->isChecked();
    m_validateButton->setEnabled(m_isModified && custom && schemeOK);
    m_okButton->setEnabled(m_isModified && (!custom || (schemeOK && m_isValidated && !m_isChecking)));
}

void VLGSEditor::dropCheck() {
    if (m_check)
        m_check->resultObservers.clear();
    m_check = nullptr;
    m_isChecking = false;
    m_checkSerial++;
}

void VLGSEditor::customGSAction(bool checked) {
    if (m_isLoading)
        return;
    m_urlEdit->setEnabled(checked);
    if (checked)
        m_urlEdit->setFocus();
    m_isValidated = !checked;
    m_isModified = true;
    m_resultLabel->clear();
    dropCheck();
    adjustSize();
    updateButtons();
}

void VLGSEditor::customGSUrlChanged(const QString& /*text*/) {
    if (m_isLoading)
        return;
    m_resultLabel->clear();
    m_isModified = true;
    m_isValidated = false;
    // The running check is of the old text: its result no longer counts.
    dropCheck();
    updateButtons();
}

void VLGSEditor::checkAction() {
    dropCheck();
    const QString url = normalizedURL(m_urlEdit->text());
    if (url.isEmpty())
        return;
    m_resultLabel->setText(klocalizeQString("Checking...", "[qt] Gateway Editor - label"));
    m_isChecking = true;
    updateButtons();
    KSmartPtr<KString> text = kStringFromQString(url);
    if (checkFactory()) {
        m_check = checkFactory()(text.get());
    } else if (KSmartPtr<VLServerList> list = VLServerList::sharedServerList()) {
        m_check = list->makeTestGSConnection(text.get());
    }
    if (!m_check) {
        connectivityCheckFinished(m_checkSerial, VLGSConnectionStateNoConnection);
        return;
    }
    m_listeners.push_back(kNew<VLGSEditorCallbackListener>(this, m_checkSerial));
    m_check->resultObservers.push_back(kNew<KSpecificSelectorMethod<VLGSEditorCallbackListener, int32_t>>(
        m_listeners.back().get(), &VLGSEditorCallbackListener::connectivityCheckFinished));
    m_check->start();
}

void VLGSEditor::connectivityCheckFinished(uint64_t serial, int32_t state) {
    if (!m_check || serial != m_checkSerial || !m_isChecking)
        return;
    m_check->resultObservers.clear();
    const char* context = "[qt] Gateway Editor - label";
    QString text;
    switch (state) {
    case VLGSConnectionStateNoConnection:
        text = klocalizeQString("%1 gateway cannot be connected. Check the network connectivity.", context);
        break;
    case VLGSConnectionStateConnected:
        text = klocalizeQString("The gateway settings are valid.", context);
        m_isValidated = true;
        break;
    case VLGSConnectionStateUpgradeRequired:
        text = klocalizeQString("To use the specified gateway, update your %1 client.", context);
        break;
    case VLGSConnectionStateSSLError:
        text = klocalizeQString("SSL error. Verify that you entered the correct %1 gateway URL.", context);
        break;
    case VLGSConnectionStateProxyError:
        text = klocalizeQString(
            "Proxy error. Verify that you entered the correct %1 gateway URL and your proxy settings are valid.",
            context);
        break;
    default:
        text = klocalizeQString("%1 gateway error. Verify that you entered the correct %1 gateway URL.", context);
    }
    m_resultLabel->setText(text.replace(QStringLiteral("%1"), vlProductName()));
    m_isChecking = false;
    updateButtons();
}

void VLGSEditor::okAction() {
    const QString url = m_customRadio->isChecked() ? normalizedURL(m_urlEdit->text()) : defaultURL();
    if (url.isEmpty())
        return;
    KSmartPtr<KString> text = kStringFromQString(url);
    if (KSmartPtr<VLServerList> list = VLServerList::sharedServerList())
        list->setGSURL(text.get());
    if (KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings()) {
        settings->setObjectForKey(text.get(), KString::constantString("gsURL").get());
        if (settings->synchronize() != KResultOK)
            logMessage(kModule, this, kLogWarn, "the settings file could not be written.");
    }
    accept();
}

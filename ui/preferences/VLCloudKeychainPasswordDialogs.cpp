#include "preferences/VLCloudKeychainPasswordDialogs.h"

#include "KKeychainCloud.h"
#include "core/KLog.h"
#include "core/KResult.h"
#include "core/KString.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorage.h"
#include "shell/VLProductName.h"
#include "system/KLocalize.h"
#include "system/KPasswordStrength.h"

#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char kEditorModule[] = "CloudKeychainPwdEditor";
const char kRequesterModule[] = "CloudKeychainPwdRequester";
const char kEditorNote[] = "[qt] Keychain Password Editor - label";
const char kDialogNote[] = "[qt] Keychain Password Dialog - label";
const char kRed[] = "QLabel { color: red; }";
const char kGreen[] = "QLabel { color: green; }";

KSmartPtr<VLServerList> listOrShared(VLServerList* list) {
    return list ? KSmartPtr<VLServerList>(list) : VLServerList::sharedServerList();
}

QString editorText(int number) {
    switch (number) {
    case 0:
        return klocalizeQString("Passwords do not match.", kEditorNote);
    case 1:
        return klocalizeQString("Password is too weak.", kEditorNote);
    case 2:
        return klocalizeQString("Failed to change the password (%1).", kEditorNote);
    default:
        return klocalizeQString("Failed to create the password (%1).", kEditorNote);
    }
}

QString requesterText(int number) {
    return number == 0 ? klocalizeQString("The password you entered is not valid.", kDialogNote)
                       : klocalizeQString("An error occurred while validating your password.", kDialogNote);
}

void setUpWindow(QDialog* dialog, const char* note) {
    dialog->setWindowTitle(klocalizeQString("%1 keychain password", note).arg(vlProductName()));
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    dialog->setModal(true);
    dialog->setMinimumWidth(500);
}

QLineEdit* passwordField(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// The dialogs' bottom row: the message, then OK (off until something is typed, the default
// button) and Cancel.
QHBoxLayout* buttonRow(QWidget* dialog, QLabel* message, QPushButton** ok, QPushButton** cancel) {
    *ok = new QPushButton(klocalizeQString("OK", ""), dialog);
    (*ok)->setObjectName(QStringLiteral("okButton"));
    (*ok)->setEnabled(false);
    (*ok)->setDefault(true);
    *cancel = new QPushButton(klocalizeQString("Cancel", ""), dialog);
    (*cancel)->setObjectName(QStringLiteral("cancelButton"));
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(message);
    bottom->addStretch();
    bottom->addWidget(*ok);
    bottom->addWidget(*cancel);
    return bottom;
}

}  // namespace

// ---- Editor.

VLCloudKeychainPasswordEditor::VLCloudKeychainPasswordEditor(bool initial, QWidget* parent, VLServerList* serverList)
    : QDialog(parent), m_isInitialPassword(initial), m_serverList(listOrShared(serverList)) {
    logMessage(kEditorModule, this, kLogDebug, "ctor.");
    setObjectName(QStringLiteral("cloudKeychainPasswordEditor"));
    setUpWindow(this, "[qt] Keychain Password Editor - dialog title");

    m_messageLabel = new QLabel(this);
    m_messageLabel->setObjectName(QStringLiteral("messageLabel"));
    const QFontMetrics metrics(font());
    int widest = 0;
    // Only the two failure texts carry a number; the widest one it can show is measured.
    for (int i = 0; i < 4; ++i)
        widest = std::max(widest, metrics.horizontalAdvance(i < 2 ? editorText(i) : editorText(i).arg(-100000)));
    m_messageLabel->setFixedWidth(widest + 10);

    auto* newLabel = new QLabel(klocalizeQString("New password:", kDialogNote), this);
    auto* confirmLabel = new QLabel(klocalizeQString("Confirm password:", kDialogNote), this);
    const int labelWidth =
        std::max(metrics.horizontalAdvance(newLabel->text()), metrics.horizontalAdvance(confirmLabel->text())) + 10;
    for (QLabel* label : {newLabel, confirmLabel}) {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFixedWidth(labelWidth);
    }
    auto* intro = new QLabel(
        initial ? klocalizeQString("Create the password which will encrypt all your credentials.\nYou will need to "
                                   "enter this password on each device with which the credentials are synchronized.",
                                   kEditorNote)
                : klocalizeQString("Enter the new password. You will need to enter this new password on each device "
                                   "with which the credentials are synchronized.",
                                   kEditorNote),
        this);
    intro->setWordWrap(true);
    m_newPasswordEdit = passwordField(this, "newPasswordEdit");
    m_confirmPasswordEdit = passwordField(this, "confirmPasswordEdit");
    connect(m_newPasswordEdit, &QLineEdit::textChanged, this, &VLCloudKeychainPasswordEditor::updateState);
    connect(m_confirmPasswordEdit, &QLineEdit::textChanged, this, &VLCloudKeychainPasswordEditor::updateState);

    QPushButton* cancel = nullptr;
    QHBoxLayout* bottom = buttonRow(this, m_messageLabel, &m_okButton, &cancel);
    connect(m_okButton, &QPushButton::clicked, this, &VLCloudKeychainPasswordEditor::okClicked);
    connect(cancel, &QPushButton::clicked, this, &VLCloudKeychainPasswordEditor::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(intro);
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(newLabel, m_newPasswordEdit);
    form->addRow(confirmLabel, m_confirmPasswordEdit);
    layout->addLayout(form);
    layout->addLayout(bottom);
}

VLCloudKeychainPasswordEditor::~VLCloudKeychainPasswordEditor() { logMessage(kEditorModule, this, kLogDebug, "dtor."); }

void VLCloudKeychainPasswordEditor::updateState() {
    const QString text = m_newPasswordEdit->text();
    const bool equal = text == m_confirmPasswordEdit->text();
    m_okButton->setEnabled(!text.isEmpty() && equal);
    if (!equal) {
        m_messageLabel->setText(editorText(0));
        m_messageLabel->setStyleSheet(QString::fromUtf8(kRed));
        return;
    }
    KSmartPtr<KString> passphrase = kStringFromQString(text);
    const double score = passwordStrengthScore(passphrase.get());
    KSmartPtr<KString> strength = passwordStrengthText(score);
    m_messageLabel->setText(
        klocalizeQString("Password strength: ", "[qt] Keychain Password Dialog - label; strength string follows") +
        (strength ? qStringFromKString(strength.get()) : QString()));
    m_messageLabel->setStyleSheet(QString::fromUtf8(score > 35 ? kGreen : kRed));
}

void VLCloudKeychainPasswordEditor::okClicked() {
    logAction(kEditorModule, this, "ok.");
    const QString text = m_newPasswordEdit->text();
    if (text.isEmpty() || text != m_confirmPasswordEdit->text())
        return;
    logMessage(kEditorModule, this, kLogDebug,
               m_isInitialPassword ? "setting initial password." : "changing password.");
    KSmartPtr<KString> passphrase = kStringFromQString(text);
    const KResult result =
        m_serverList ? m_serverList->setCloudKeychainPassword(passphrase.get(), !m_isInitialPassword) : KResultNotReady;
    if (result < 0) {
        logMessage(kEditorModule, this, kLogWarn,
                   m_isInitialPassword ? "password setup failed: [%s]." : "password change failed: [%s].",
                   resultDescription(result));
        m_messageLabel->setText(editorText(m_isInitialPassword ? 3 : 2).arg(result));
        return;
    }
    accept();
}

void VLCloudKeychainPasswordEditor::accept() {
    logMessage(kEditorModule, this, kLogDebug, "accept.");
    QDialog::accept();
    deleteLater();
}

void VLCloudKeychainPasswordEditor::reject() {
    logMessage(kEditorModule, this, kLogDebug, "reject.");
    QDialog::reject();
    deleteLater();
}

// ---- Requester.

VLCloudKeychainPasswordRequester::VLCloudKeychainPasswordRequester(QWidget* parent, VLServerList* serverList)
    : QDialog(parent), m_serverList(listOrShared(serverList)) {
    logMessage(kRequesterModule, this, kLogDebug, "ctor.");
    setObjectName(QStringLiteral("cloudKeychainPasswordRequester"));
    setUpWindow(this, "[qt] Keychain Password Dialog - dialog title");

    m_messageLabel = new QLabel(this);
    m_messageLabel->setObjectName(QStringLiteral("messageLabel"));
    m_messageLabel->setStyleSheet(QString::fromUtf8(kRed));
    const QFontMetrics metrics(font());
    m_messageLabel->setFixedWidth(
        std::max(metrics.horizontalAdvance(requesterText(0)), metrics.horizontalAdvance(requesterText(1))) + 10);
    auto* intro = new QLabel(klocalizeQString("You already have %1 cloud keychain activated on other devices. Enter "
                                              "the current password.",
                                              "[qt] Keychain Password Dialog - label; Velmora cloud keychain")
                                 .arg(vlProductName()),
                             this);
    intro->setWordWrap(true);
    auto* label = new QLabel(klocalizeQString("Password:", kDialogNote), this);
    m_passwordEdit = passwordField(this, "passwordEdit");
    connect(m_passwordEdit, &QLineEdit::textChanged, this, &VLCloudKeychainPasswordRequester::passwordChanged);
    QPushButton* cancel = nullptr;
    QHBoxLayout* bottom = buttonRow(this, m_messageLabel, &m_okButton, &cancel);
    connect(m_okButton, &QPushButton::clicked, this, &VLCloudKeychainPasswordRequester::okClicked);
    connect(cancel, &QPushButton::clicked, this, &VLCloudKeychainPasswordRequester::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(intro);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label);
    row->addWidget(m_passwordEdit);
    layout->addLayout(row);
    layout->addLayout(bottom);
}

VLCloudKeychainPasswordRequester::~VLCloudKeychainPasswordRequester() {
    logMessage(kRequesterModule, this, kLogDebug, "dtor.");
}

void VLCloudKeychainPasswordRequester::passwordChanged() {
    m_messageLabel->hide();
    m_okButton->setEnabled(!m_passwordEdit->text().isEmpty());
}

void VLCloudKeychainPasswordRequester::okClicked() {
    logAction(kRequesterModule, this, "ok.");
    if (m_passwordEdit->text().isEmpty())
        return;
    KSmartPtr<KString> passphrase = kStringFromQString(m_passwordEdit->text());
    const KResult result =
        m_serverList ? m_serverList->setCloudKeychainPassword(passphrase.get(), false) : KResultNotReady;
    if (result >= 0) {
        accept();
        return;
    }
    // -16 is a pass phrase that does not open the keychain. The cloud keychain itself answers a
    // wrong one with a plain failure and says so by its state, so the state decides as well.
    KSmartPtr<VLServerStorage> storage = m_serverList ? m_serverList->storage() : nullptr;
    KKeychainCloud* keychain = storage ? storage->cloudKeychainObject() : nullptr;
    const int32_t state = keychain ? keychain->state() : KCloudKeychainStateOff;
    const bool wrong = result == KResultKeyUnwrapMalformed || state == KCloudKeychainStateWrongPassword ||
                       state == KCloudKeychainStateNeedsPassword;
    m_messageLabel->setText(requesterText(wrong ? 0 : 1));
    m_messageLabel->show();
    if (wrong)
        m_okButton->setEnabled(false);
}

void VLCloudKeychainPasswordRequester::accept() {
    logMessage(kRequesterModule, this, kLogDebug, "accept.");
    QDialog::accept();
    deleteLater();
}

void VLCloudKeychainPasswordRequester::reject() {
    logMessage(kRequesterModule, this, kLogDebug, "reject.");
    QDialog::reject();
    deleteLater();
}

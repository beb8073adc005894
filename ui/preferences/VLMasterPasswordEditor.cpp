#include "preferences/VLMasterPasswordEditor.h"

#include "core/KLog.h"
#include "core/KString.h"
#include "shell/VLMasterPasswordController.h"
#include "shell/VLPlatformHelper.h"
#include "system/KLocalize.h"
#include "system/KPasswordStrength.h"

#include "shell/VLProductName.h"

#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char kModule[] = "MasterPwdEditor";

QLineEdit* passwordField() {
    auto* field = new QLineEdit();
    field->setEchoMode(QLineEdit::Password);
    return field;
}

}  // namespace

void VLDisabledFieldStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                         const QWidget* widget) const {
    if (element != PE_PanelLineEdit || !widget || widget->isEnabled() || !option) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    QStyleOptionFrame frame;
    frame.initFrom(widget);
    frame.rect = option->rect;
    const auto* edit = qobject_cast<const QLineEdit*>(widget);
    const bool framed = edit ? edit->hasFrame() : false;
    const int width = framed ? baseStyle()->pixelMetric(PM_DefaultFrameWidth, option, widget) : 0;
    frame.lineWidth = width;
    frame.state &= ~State_Active;
    baseStyle()->drawPrimitive(PE_PanelLineEdit, &frame, painter, widget);
    frame.lineWidth = 0;
    frame.rect = option->rect.adjusted(width, width, -width, -width);
    baseStyle()->drawPrimitive(PE_PanelLineEdit, &frame, painter, widget);
}

VLMasterPasswordEditor::VLMasterPasswordEditor(QWidget* parent, VLMasterPasswordController* controller)
    : QDialog(parent),
      m_controller(controller ? KSmartPtr<VLMasterPasswordController>(controller)
                              : VLMasterPasswordController::sharedController()) {
    logMessage(kModule, this, kLogDebug, "ctor.");
    setWindowTitle(
        klocalizeQString("%1 master password", "[Qt] Master Password Editor - dialog title").arg(vlProductName()));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    setMinimumWidth(400);

    const char* context = "[Qt] Master Password Editor - label";
    const QString texts[] = {klocalizeQString("Current password:", context), klocalizeQString("New password:", context),
                             klocalizeQString("Confirm new password:", context)};
    const QFontMetrics metrics(font());
    int width = 0;
    for (const QString& text : texts)
        width = std::max(width, metrics.horizontalAdvance(text));
    QLabel* labels[3];
    for (int i = 0; i < 3; i++) {
        labels[i] = new QLabel(texts[i]);
        labels[i]->setFixedWidth(width + 10);
        labels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    m_currentLabel = labels[0];
    m_currentPasswordEdit = passwordField();
    // A widget does not own the style it is given: the field keeps it as a child.
    auto* fieldStyle = new VLDisabledFieldStyle();
    fieldStyle->setParent(m_currentPasswordEdit);
    m_currentPasswordEdit->setStyle(fieldStyle);
    m_newPasswordEdit = passwordField();
    m_confirmPasswordEdit = passwordField();

    auto* form = new QFormLayout();
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    form->addRow(labels[0], m_currentPasswordEdit);
    form->addRow(labels[1], m_newPasswordEdit);
    form->addRow(labels[2], m_confirmPasswordEdit);
    for (QLineEdit* field : {m_currentPasswordEdit, m_newPasswordEdit, m_confirmPasswordEdit})
        connect(field, &QLineEdit::textChanged, this, &VLMasterPasswordEditor::passwordChanged);

    m_statusLabel = new QLabel();
    m_statusLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_okButton = new QPushButton(klocalizeQString("OK", ""));
    m_cancelButton = new QPushButton(klocalizeQString("Cancel", ""));
    m_okButton->setEnabled(false);
    connect(m_okButton, &QPushButton::clicked, this, &VLMasterPasswordEditor::okAction);
    connect(m_cancelButton, &QPushButton::clicked, this, &VLMasterPasswordEditor::cancelAction);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_statusLabel);
    layout->addLayout(buttons);

    m_hadMasterPassword = m_controller && m_controller->isMasterPasswordSet();
    m_currentLabel->setEnabled(m_hadMasterPassword);
    m_currentPasswordEdit->setEnabled(m_hadMasterPassword);
}

VLMasterPasswordEditor::~VLMasterPasswordEditor() { logMessage(kModule, this, kLogDebug, "dtor."); }

void VLMasterPasswordEditor::passwordChanged(const QString& /*text*/) { updateState(); }

void VLMasterPasswordEditor::updateState() {
    bool currentOK = true;
    if (m_hadMasterPassword) {
        VLMasterPasswordController* controller = m_controller.get();
        KSmartPtr<KString> current = kStringFromQString(m_currentPasswordEdit->text());
        currentOK = controller && controller->checkPassword(current.get());
    }
    const QString newText = m_newPasswordEdit->text();
    const bool match = newText == m_confirmPasswordEdit->text();
    m_okButton->setEnabled(m_hadMasterPassword ? match && currentOK : match && !newText.isEmpty());

    const char* validator = "[Qt] Master Password Editor - validator label";
    if (!currentOK) {
        m_statusLabel->setText(klocalizeQString("The current password that you entered is wrong.", validator));
        m_statusLabel->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    } else if (!match) {
        m_statusLabel->setText(klocalizeQString("The new passwords that you entered do not match.", validator));
        m_statusLabel->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    } else if (!newText.isEmpty()) {
        KSmartPtr<KString> password = kStringFromQString(newText);
        const double score = passwordStrengthScore(password.get());
        KSmartPtr<KString> strength = passwordStrengthText(score);
        m_statusLabel->setText(
            klocalizeQString("Password strength:",
                             "[qt] Master Password Editor - validator label; strength string follows") +
            QStringLiteral(" ") + (strength ? qStringFromKString(strength.get()) : QString()));
        m_statusLabel->setStyleSheet(score > 35 ? QStringLiteral("QLabel { color: green; }")
                                                : QStringLiteral("QLabel { color: red; }"));
    } else {
        m_statusLabel->clear();
        m_statusLabel->setStyleSheet(QString());
    }
}

void VLMasterPasswordEditor::okAction() {
    logAction(kModule, this, "ok.");
    VLMasterPasswordController* controller = m_controller.get();
    KSmartPtr<KString> password = kStringFromQString(m_newPasswordEdit->text());
    // A password that was not stored must not look changed: the user is told and the editor stays.
    if (!controller || controller->setMasterPassword(password.get()) != KResultOK) {
        QMessageBox box(
            QMessageBox::Critical, windowTitle(),
            klocalizeQString("The master password could not be changed.", "[Qt] Master Password Editor - message"),
            QMessageBox::Ok, this);
        box.exec();
        return;
    }
    accept();
    deleteLater();
}

void VLMasterPasswordEditor::cancelAction() {
    logAction(kModule, this, "cancel.");
    reject();
    deleteLater();
}

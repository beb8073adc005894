#include "preferences/VLMasterPasswordRequester.h"

#include "core/KLog.h"
#include "core/KString.h"
#include "shell/VLDispatcher.h"
#include "shell/VLMasterPasswordController.h"
#include "shell/VLPlatformHelper.h"
#include "system/KLocalize.h"

#include "shell/VLProductName.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char kModule[] = "MasterPwdRequester";

QString windowTitle() {
    return klocalizeQString("%1 Master Password", "[Qt] Master Password - title").arg(vlProductName());
}

}  // namespace

VLMasterPasswordRequester::VLMasterPasswordRequester(QWidget* parent, VLMasterPasswordController* controller)
    : QDialog(parent),
      m_controller(controller ? KSmartPtr<VLMasterPasswordController>(controller)
                              : VLMasterPasswordController::sharedController()) {
    setSizeGripEnabled(false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    setWindowTitle(::windowTitle());

    auto* label = new QLabel(
        klocalizeQString("%1 is password-protected. Enter the master password:", "[Qt] Master Password - message")
            .arg(vlProductName()));
    m_passwordEdit = new QLineEdit();
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_enterButton = new QPushButton(klocalizeQString("Enter", "[Qt] Master Password - button"));
    m_quitButton = new QPushButton(klocalizeQString("Quit", "[Qt] Master Password - button"));
    m_forgotButton = new QPushButton(klocalizeQString("Forgot password", "[Qt] Master Password - button"));
    m_enterButton->setDefault(true);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(m_forgotButton);
    buttons->addWidget(m_quitButton);
    buttons->addWidget(m_enterButton);
    auto* column = new QVBoxLayout();
    column->addWidget(label);
    column->addWidget(m_passwordEdit);
    column->addLayout(buttons);
    auto* outer = new QHBoxLayout(this);
    outer->addLayout(column);

    connect(m_enterButton, &QPushButton::clicked, this, &VLMasterPasswordRequester::enterAction);
    connect(m_quitButton, &QPushButton::clicked, this, &VLMasterPasswordRequester::quitAction);
    connect(m_forgotButton, &QPushButton::clicked, this, &VLMasterPasswordRequester::forgotAction);
    connect(this, &QDialog::finished, this, &VLMasterPasswordRequester::finishedSlot);
}

void VLMasterPasswordRequester::finishStart() {
    m_isDone = true;
    close();
    deleteLater();
    if (KSmartPtr<VLDispatcher> dispatcher = VLDispatcher::sharedDispatcher())
        dispatcher->continueStart();
}

void VLMasterPasswordRequester::enterAction() {
    logAction(kModule, this, "enter.");
    VLMasterPasswordController* controller = m_controller.get();
    KSmartPtr<KString> password = kStringFromQString(m_passwordEdit->text());
    if (controller && controller->checkPassword(password.get())) {
        logMessage(kModule, this, kLogDebug, "SUCCESS.");
        finishStart();
        return;
    }
    logMessage(kModule, this, kLogDebug, "FAIL.");
    QMessageBox box(QMessageBox::Critical, ::windowTitle(),
                    klocalizeQString("The master password is wrong.", "[Qt] Master Password - message"),
                    QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

void VLMasterPasswordRequester::quitAction() {
    logAction(kModule, this, "quit.");
    QCoreApplication::quit();
}

void VLMasterPasswordRequester::finishedSlot(int /*exitCode*/) {
    if (!m_isDone)
        QCoreApplication::quit();
}

void VLMasterPasswordRequester::forgotAction() {
    logAction(kModule, this, "forgot.");
    QMessageBox box(QMessageBox::Warning, klocalizeQString("Reset password", "[Qt] Master Password - title"),
                    klocalizeQString("All your stored passwords will be reset.", "[Qt] Master Password - message"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    box.button(QMessageBox::Cancel)->setText(klocalizeQString("Cancel", "[Qt] Confirmation button"));
    box.setDefaultButton(QMessageBox::Ok);
    if (box.exec() != QMessageBox::Ok) {
        logAction(kModule, this, "cancel.");
        return;
    }
    logAction(kModule, this, "forget.");
    if (m_controller)
        m_controller->resetCredentialsAndPassword();
    finishStart();
}

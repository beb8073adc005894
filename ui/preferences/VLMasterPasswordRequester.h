// The start-up window of a set master password: "Enter" with the right password continues the
// dispatcher's start, "Forgot password" resets every stored secret (after a confirmation) and
// continues, "Quit" or closing the window ends the program.
#pragma once

#include "shell/VLMasterPasswordController.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class VLMasterPasswordRequester : public QDialog {
    Q_OBJECT
public:
    // A null controller means the shared one.
    explicit VLMasterPasswordRequester(QWidget* parent, VLMasterPasswordController* controller = nullptr);

    QLineEdit* passwordEdit() const { return m_passwordEdit; }
    QPushButton* enterButton() const { return m_enterButton; }
    QPushButton* quitButton() const { return m_quitButton; }
    QPushButton* forgotButton() const { return m_forgotButton; }

public Q_SLOTS:
    void enterAction();
    void quitAction();
    void forgotAction();
    void finishedSlot(int exitCode);

private:
    void finishStart();

    KSmartPtr<VLMasterPasswordController> m_controller;
    QLineEdit* m_passwordEdit;
    QPushButton* m_enterButton;
    QPushButton* m_quitButton;
    QPushButton* m_forgotButton;
    bool m_isDone = false;
};

// Sets, changes or removes the master password: the current password (when one is set), the
// new one twice. OK stays disabled until the current password is right and the new ones match;
// the status line names the problem or the new password's strength. A failed change is told
// to the user and the dialog stays. It deletes itself after OK or Cancel.
#pragma once

#include "shell/VLMasterPasswordController.h"

#include <QDialog>
#include <QProxyStyle>

class QLabel;
class QLineEdit;
class QPushButton;

// The look of the current-password field while no master password is set: the disabled field's
// panel without its active state, then its inside again without a frame, so the field reads as
// an empty box rather than a greyed-out one. Only a disabled line edit's panel is drawn this way.
class VLDisabledFieldStyle : public QProxyStyle {
public:
    // Without a base the proxy makes its own instance of the application's style; a given base
    // style becomes the proxy's.
    VLDisabledFieldStyle() = default;
    explicit VLDisabledFieldStyle(QStyle* base) : QProxyStyle(base) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};

class VLMasterPasswordEditor : public QDialog {
    Q_OBJECT
public:
    // A null controller means the shared one.
    explicit VLMasterPasswordEditor(QWidget* parent, VLMasterPasswordController* controller = nullptr);
    ~VLMasterPasswordEditor() override;

    QLineEdit* currentPasswordEdit() const { return m_currentPasswordEdit; }
    QLineEdit* newPasswordEdit() const { return m_newPasswordEdit; }
    QLineEdit* confirmPasswordEdit() const { return m_confirmPasswordEdit; }
    QLabel* statusLabel() const { return m_statusLabel; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

public Q_SLOTS:
    void okAction();
    void cancelAction();
    void passwordChanged(const QString& text);

private:
    void updateState();

    KSmartPtr<VLMasterPasswordController> m_controller;
    bool m_hadMasterPassword;
    QLabel* m_currentLabel;
    QLineEdit* m_currentPasswordEdit;
    QLineEdit* m_newPasswordEdit;
    QLineEdit* m_confirmPasswordEdit;
    QLabel* m_statusLabel;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
};

// The two small dialogs of the Sync tab that hand the cloud keychain's pass phrase to the server
// list: the editor makes the first pass phrase (initial mode) or a new one (change mode), asking
// for it twice and showing its strength; the requester asks for the pass phrase of a keychain
// that already exists in the cloud. Both check the pass phrase when OK is pressed, stay open with
// a message when that fails, and delete themselves once closed. The pass phrase is never logged.
#pragma once

#include "core/KObject.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class VLServerList;

class VLCloudKeychainPasswordEditor : public QDialog {
    Q_OBJECT
public:
    // A null server list means the shared one.
    VLCloudKeychainPasswordEditor(bool initial, QWidget* parent, VLServerList* serverList = nullptr);
    ~VLCloudKeychainPasswordEditor() override;

    QLineEdit* newPasswordEdit() const { return m_newPasswordEdit; }
    QLineEdit* confirmPasswordEdit() const { return m_confirmPasswordEdit; }
    QLabel* messageLabel() const { return m_messageLabel; }
    QPushButton* okButton() const { return m_okButton; }

    void accept() override;
    void reject() override;

public Q_SLOTS:
    void updateState();
    void okClicked();

private:
    bool m_isInitialPassword;
    KSmartPtr<VLServerList> m_serverList;
    QLineEdit* m_newPasswordEdit;
    QLineEdit* m_confirmPasswordEdit;
    QLabel* m_messageLabel;
    QPushButton* m_okButton;
};

class VLCloudKeychainPasswordRequester : public QDialog {
    Q_OBJECT
public:
    explicit VLCloudKeychainPasswordRequester(QWidget* parent, VLServerList* serverList = nullptr);
    ~VLCloudKeychainPasswordRequester() override;

    QLineEdit* passwordEdit() const { return m_passwordEdit; }
    QLabel* messageLabel() const { return m_messageLabel; }
    QPushButton* okButton() const { return m_okButton; }

    void accept() override;
    void reject() override;

public Q_SLOTS:
    void passwordChanged();
    void okClicked();

private:
    KSmartPtr<VLServerList> m_serverList;
    QLineEdit* m_passwordEdit;
    QLabel* m_messageLabel;
    QPushButton* m_okButton;
};

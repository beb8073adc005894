// The local HTTP interface's settings: on or off, the address and port it listens on, and the
// user name and password of its Basic authentication. The password lives in the keychain (the
// settings file never holds it; one found there from an older version is moved). The
// interface never serves without a credential, so while it is switched on the credential is
// required. OK stores everything, reports a failed write, and restarts the interface.
#pragma once

#include "core/KObject.h"

#include <QDialog>

class KAppSettings;
class KDictionary;
class KKeychain;
class QCheckBox;
class QLineEdit;
class QPushButton;

class VLAPISettingsEditor : public QDialog {
    Q_OBJECT
public:
    // Null settings and keychain mean the shared ones.
    explicit VLAPISettingsEditor(QWidget* parent, KAppSettings* settings = nullptr, KKeychain* keychain = nullptr);
    ~VLAPISettingsEditor() override;

    QCheckBox* enableCheckBox() const { return m_enableCheckBox; }
    QLineEdit* addressEdit() const { return m_addressEdit; }
    QLineEdit* portEdit() const { return m_portEdit; }
    QCheckBox* authCheckBox() const { return m_authCheckBox; }
    QLineEdit* usernameEdit() const { return m_usernameEdit; }
    QLineEdit* passwordEdit() const { return m_passwordEdit; }
    QPushButton* okButton() const { return m_okButton; }

public Q_SLOTS:
    void checkboxAction(int state);
    void editAction(const QString& text);
    void okAction();

private:
    void buildForm();
    QString labelTitle(const char* row) const;
    void loadSettings();
    void updateControls();

    KSmartPtr<KAppSettings> m_settings;
    KSmartPtr<KKeychain> m_keychain;
    int32_t m_labelWidth = 0;
    KSmartPtr<KDictionary> m_labelTitles;  // row key to its label
    bool m_isModified = false;
    bool m_isLoading = false;
    QCheckBox* m_enableCheckBox = nullptr;
    QLineEdit* m_addressEdit = nullptr;
    QLineEdit* m_portEdit = nullptr;
    QCheckBox* m_authCheckBox = nullptr;
    QLineEdit* m_usernameEdit = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QPushButton* m_okButton = nullptr;
};

// The SSH tunnel form of the init dialog: the password of the tunnel server or the passphrase
// of its private key, a show-password switch, a save switch whenever the policy allows saving
// and, when asked, a switch that uses the secret for the other computers too. Built once;
// valid while the secret is not empty.
#pragma once

#include "core/KObject.h"

#include <QWidget>

class KDictionary;
class KString;
class QCheckBox;
class QFormLayout;
class QLineEdit;

class VLSSHPasswordRequester : public QWidget {
    Q_OBJECT

public:
    explicit VLSSHPasswordRequester(KDictionary* input, QWidget* parent = nullptr);
    ~VLSSHPasswordRequester() override;

    void validate();
    void disableControls();
    KSmartPtr<KString> password() const;
    bool isSaveCredentialsChecked() const;
    bool isUseOnOtherComputersChecked() const;

Q_SIGNALS:
    void validated(bool isValid);

public Q_SLOTS:
    void showPasswordStateChanged(int state);
    void passwordFieldEdited(const QString& text);

private:
    QFormLayout* m_layout = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_save = nullptr;
    QCheckBox* m_showPassword = nullptr;
    QCheckBox* m_useOnOthers = nullptr;
};

// The RDP credential form of the init dialog: username, password and domain of an RDP server,
// or of the RD Gateway in front of it (the host passes "kRequesterRDPIsGateway" and reads it
// back; "kRequesterHideDomain" leaves the domain row out), a show-password switch and, when the host and the policy
// allow it, a save switch. Built once; valid while the username is not empty.
#pragma once

#include "core/KObject.h"

#include <QWidget>

class KDictionary;
class KString;
class QCheckBox;
class QLineEdit;

class VLRDPPasswordRequester : public QWidget {
    Q_OBJECT

public:
    explicit VLRDPPasswordRequester(KDictionary* input, QWidget* parent = nullptr);
    ~VLRDPPasswordRequester() override;

    void validate();
    void disableControls();
    KSmartPtr<KString> username() const;
    KSmartPtr<KString> password() const;
    KSmartPtr<KString> domain() const;
    bool isSaveCredentialsChecked() const;
    bool isGateway() const { return m_isGateway; }

Q_SIGNALS:
    void validated(bool isValid);

public Q_SLOTS:
    void showPasswordStateChanged(int state);
    void usernameChanged(const QString& text);

private:
    QLineEdit* m_username = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_domain = nullptr;
    QCheckBox* m_save = nullptr;
    QCheckBox* m_showPassword = nullptr;
    bool m_isGateway = false;
};

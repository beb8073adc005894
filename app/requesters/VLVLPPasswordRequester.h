// The VUNE credential form: the authentication types the server offers (a radio button each
// when there are several), a user name row for the system logon, a password row for the access
// code and the system logon, a show-password switch, the save switch for the types whose
// credentials may be kept, and, when asked, the switch that uses the same credentials for the
// other computers that ask.
#pragma once

#include "core/KObject.h"

#include <QWidget>

#include <cstdint>
#include <vector>

class KDictionary;
class KString;
class QCheckBox;
class QFormLayout;
class QLineEdit;
class QRadioButton;

class VLVLPPasswordRequester : public QWidget {
    Q_OBJECT

public:
    // The input: "kRequesterAvailableTypes", "kRequesterShowUseThisCredentialsSwitch",
    // "kRequesterUseThisCredentialsSwitchState".
    explicit VLVLPPasswordRequester(KDictionary* input, QWidget* parent = nullptr);
    ~VLVLPPasswordRequester() override;

    int32_t selectedAuthType() const;
    KSmartPtr<KString> username() const;
    KSmartPtr<KString> password() const;
    bool storeAuth() const;
    bool useTheseCredentials() const;
    void disableControls();

    static QString titleForAuthType(int32_t type);
    static bool typeNeedsUsername(int32_t type);
    static bool typeNeedsPassword(int32_t type);

Q_SIGNALS:
    void controlsChanged(QWidget* widget);
    // Whether the input can be sent: the rows the chosen type needs are filled in.
    void validateControls(bool isValid);

public Q_SLOTS:
    void validate();

private:
    void rebuild();

    std::vector<int32_t> m_types;
    QFormLayout* m_layout = nullptr;
    std::vector<QRadioButton*> m_radios;
    QLineEdit* m_username = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_showPassword = nullptr;
    QCheckBox* m_save = nullptr;
    QCheckBox* m_useThese = nullptr;
};

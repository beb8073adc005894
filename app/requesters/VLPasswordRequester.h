// The VNC credential form of the init dialog: the methods the server offers (a radio button
// each when there are several), a username and a password row as the chosen method needs
// them, a show-password switch and the switch that saves the credentials. The multi-viewer adds
// the switch that uses the same credentials for the other computers that ask
// ("kRequesterShowUseThisCredentialsSwitch", "kRequesterUseThisCredentialsSwitchState").
#pragma once

#include "core/KObject.h"

#include <QWidget>

#include <cstdint>
#include <vector>

class KArray;
class KDictionary;
class KString;
class QCheckBox;
class QFormLayout;
class QLineEdit;
class QRadioButton;
class RFBServerSettings;

class VLPasswordRequester : public QWidget {
    Q_OBJECT

public:
    // The input: "kRequesterServerSettings", "kRequesterAvailableTypes", "kRequesterOldUsername",
    // "kRequesterShowSaveCredentialsSwitch", "kRequesterSaveCredentialsSwitchState".
    explicit VLPasswordRequester(KDictionary* input, QWidget* parent = nullptr);
    ~VLPasswordRequester() override;

    int32_t selectedSecurityType() const;
    KSmartPtr<KString> username() const;
    KSmartPtr<KString> password() const;
    bool storeAuth() const;
    bool useTheseCredentials() const;
    // Makes every control inert once the answer is given.
    void disableControls();

    // The title of a VNC security type.
    static QString titleForSecurityType(int32_t type);
    static bool typeNeedsUsername(int32_t type);
    static bool typeNeedsPassword(int32_t type);

Q_SIGNALS:
    // The rows changed (another method was chosen).
    void controlsChanged(QWidget* widget);
    // Whether the input can be sent: a user name where the method needs one.
    void validateControls(bool isValid);

public Q_SLOTS:
    void usernameFieldEdited(const QString& text);

private:
    void rebuild();

    KSmartPtr<RFBServerSettings> m_settings;
    std::vector<int32_t> m_types;
    QFormLayout* m_layout = nullptr;
    std::vector<QRadioButton*> m_radios;
    QLineEdit* m_username = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_showPassword = nullptr;
    QCheckBox* m_save = nullptr;
    QCheckBox* m_useThese = nullptr;
    QString m_rememberedUsername;
};

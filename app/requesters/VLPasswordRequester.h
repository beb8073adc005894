// The VNC credential form of the init dialog: the methods the server offers (a radio button
// each when there are several), a username and a password row as the chosen method needs
// them, a show-password switch and the switch that saves the credentials. The multi-viewer adds
// the switch that uses the same credentials for the other computers that ask
// ("kRequesterShowUseThisCredentialsSwitch", "kRequesterUseThisCredentialsSwitchState").
// The entry's stored security type is chosen first, and its stored credentials fill the rows.
#pragma once

#include "requesters/VLPasswordRequesterForm.h"

class RFBServerSettings;

class VLPasswordRequester : public VLPasswordRequesterForm {
    Q_OBJECT

public:
    // The input: "kRequesterServerSettings", "kRequesterAvailableTypes", "kRequesterOldUsername",
    // "kRequesterShowSaveCredentialsSwitch", "kRequesterSaveCredentialsSwitchState".
    explicit VLPasswordRequester(KDictionary* input, QWidget* parent = nullptr);
    ~VLPasswordRequester() override;

    // The title of a VNC security type.
    static QString titleForSecurityType(int32_t type);
    static bool typeNeedsUsername(int32_t type);
    static bool typeNeedsPassword(int32_t type);

public Q_SLOTS:
    void usernameFieldEdited(const QString& text);

protected:
    QString titleOfType(int32_t type) const override { return titleForSecurityType(type); }
    bool needsUsername(int32_t type) const override { return typeNeedsUsername(type); }
    bool needsPassword(int32_t type) const override { return typeNeedsPassword(type); }
    std::optional<int32_t> preferredType() const override;
    KSmartPtr<KString> storedUsername(int32_t type) const override;
    KSmartPtr<KString> storedPassword(int32_t type) const override;

private:
    KSmartPtr<RFBServerSettings> m_settings;
};

// The VUNE credential form: the authentication types the server offers (a radio button each
// when there are several), a user name row for the system logon, a password row for the access
// code and the system logon, a show-password switch, the save switch for the types whose
// credentials may be kept, and, when asked, the switch that uses the same credentials for the
// other computers that ask. Nothing stored prefills it.
#pragma once

#include "requesters/VLPasswordRequesterForm.h"

class VLVLPPasswordRequester : public VLPasswordRequesterForm {
    Q_OBJECT

public:
    // The input: "kRequesterAvailableTypes", "kRequesterShowUseThisCredentialsSwitch",
    // "kRequesterUseThisCredentialsSwitchState".
    explicit VLVLPPasswordRequester(KDictionary* input, QWidget* parent = nullptr);
    ~VLVLPPasswordRequester() override;

    static QString titleForAuthType(int32_t type);
    static bool typeNeedsUsername(int32_t type);
    static bool typeNeedsPassword(int32_t type);

protected:
    QString titleOfType(int32_t type) const override { return titleForAuthType(type); }
    bool needsUsername(int32_t type) const override { return typeNeedsUsername(type); }
    bool needsPassword(int32_t type) const override { return typeNeedsPassword(type); }
    bool mayStore(int32_t type) const override;
};

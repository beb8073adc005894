#include "requesters/VLPasswordRequester.h"

#include "core/KDictionary.h"
#include "core/KString.h"
#include "entries/RFBProtocol.h"
#include "entries/RFBServerSettings.h"
#include "entries/RFBSettings.h"
#include "entries/VLGlobalPolicy.h"
#include "system/KLocalize.h"
#include "widgets/VLCheckBoxWithTextCutting.h"

namespace {

const VLPasswordRequesterForm::Traits kTraits = {"passwordRequester", "securityType", true, false, true};

}  // namespace

VLPasswordRequester::VLPasswordRequester(KDictionary* input, QWidget* parent)
    : VLPasswordRequesterForm(kTraits, parent) {
    m_settings =
        input ? kQueryClass<RFBServerSettings>(input->objectForKey(KSTR("kRequesterServerSettings"))) : nullptr;
    buildForm(input);
}

VLPasswordRequester::~VLPasswordRequester() = default;

void VLPasswordRequester::usernameFieldEdited(const QString& text) {
    (void)text;
    validate();
}

QString VLPasswordRequester::titleForSecurityType(int32_t type) {
    switch (type) {
    case RFBSecurityNone:
        return klocalizeQString("without security", "[qt] vnc auth no pass");
    case RFBSecurityVncAuth:
        return klocalizeQString("with VNC password", "[qt] vnc auth password");
    case RFBSecurityAppleDH:
        return klocalizeQString("with macOS login", "[qt] auth mac login");
    case RFBSecurityAppleAskUser:
        return klocalizeQString("by asking to observe", "[qt] auth ask for observe");
    case RFBSecurityAppleAskUserEncrypted:
        return klocalizeQString("by asking to control", "[qt] auth ask for control");
    case RFBSecurityUltraMSLogonII:
        return klocalizeQString("with Windows logon", "[qt] auth ultra MS logon");
    case RFBSecurityTLSPlain:
        return klocalizeQString("with Unix login (VeNCrypt)", "[qt] auth VeNCrypt");
    default:
        return klocalizeQString("Unknown", "[qt] unknown auth");
    }
}

bool VLPasswordRequester::typeNeedsUsername(int32_t type) {
    return type == RFBSecurityAppleDH || type == RFBSecurityUltraMSLogonII || type == RFBSecurityTLSPlain;
}

bool VLPasswordRequester::typeNeedsPassword(int32_t type) {
    return type == RFBSecurityVncAuth || typeNeedsUsername(type);
}

std::optional<int32_t> VLPasswordRequester::preferredType() const {
    RFBSettings* vnc = kQueryClass<RFBSettings>(m_settings);
    return vnc ? vnc->intForKey(KSTR("securityType")) : RFBSecurityInvalid;
}

KSmartPtr<KString> VLPasswordRequester::storedUsername(int32_t type) const {
    RFBSettings* vnc = kQueryClass<RFBSettings>(m_settings);
    return vnc && type == RFBSecurityTLSPlain ? vnc->plainUsername() : nullptr;
}

KSmartPtr<KString> VLPasswordRequester::storedPassword(int32_t type) const {
    RFBSettings* vnc = kQueryClass<RFBSettings>(m_settings);
    if (!vnc)
        return nullptr;
    if (type == RFBSecurityVncAuth)
        return vnc->vncPassword();
    return type == RFBSecurityTLSPlain ? vnc->plainPassword() : nullptr;
}

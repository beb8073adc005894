/*
 * Supplies the shared credential form with the rules of one protocol: the title of an
 * authentication type, the rows it needs and whether its credentials may be kept. The form reaches
 * these rules through virtual overrides, and the static versions answer the same questions without
 * a form.
 */
#include "requesters/VLVLPPasswordRequester.h"

#include "entries/VLPProtocol.h"
#include "entries/VLPSettings.h"
#include "system/KLocalize.h"

namespace {

// The save switch is there whenever the policy allows saving; both rows must be filled in.
const VLPasswordRequesterForm::Traits kTraits = {"vlpPasswordRequester", "authType", false, true, false};

}  // namespace

VLVLPPasswordRequester::VLVLPPasswordRequester(KDictionary* input, QWidget* parent)
    : VLPasswordRequesterForm(kTraits, parent) {
    // Called from this constructor because virtual calls reach this class's overrides only once
    // the base constructor has finished.
    buildForm(input);
}

VLVLPPasswordRequester::~VLVLPPasswordRequester() = default;

QString VLVLPPasswordRequester::titleForAuthType(int32_t type) {
    switch (type) {
    case VLPAuthNone:
        return klocalizeQString("without authentication", "[qt] vlp auth none");
    case VLPAuthAskObserve:
        return klocalizeQString("by asking to observe", "[qt] auth ask for observe");
    case VLPAuthAskControl:
        return klocalizeQString("by asking to control", "[qt] auth ask for control");
    case VLPAuthAccessCode:
        return klocalizeQString("with an access code", "[qt] vlp auth access code");
    case VLPAuthSystemLogon:
        return klocalizeQString("with the computer's login", "[qt] vlp auth system login");
    case VLPAuthAskFileTransfer:
        return klocalizeQString("by asking for file transfer", "[qt] vlp auth ask for file transfer");
    // A type without a case here still gets a readable title.
    default:
        return klocalizeQString("Unknown", "[qt] unknown auth");
    }
}

bool VLVLPPasswordRequester::typeNeedsUsername(int32_t type) { return type == VLPAuthSystemLogon; }

// The system logon needs both name and password, the access code only a password; the asking types
// and no authentication need neither.
bool VLVLPPasswordRequester::typeNeedsPassword(int32_t type) {
    return type == VLPAuthAccessCode || type == VLPAuthSystemLogon;
}

// Storability is decided by the settings class, separately from whether a type needs a password.
bool VLVLPPasswordRequester::mayStore(int32_t type) const { return VLPSettings::isStorableAuthType(type); }

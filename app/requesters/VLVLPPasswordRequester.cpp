#include "requesters/VLVLPPasswordRequester.h"

#include "entries/VLPProtocol.h"
#include "entries/VLPSettings.h"
#include "system/KLocalize.h"

namespace {

const VLPasswordRequesterForm::Traits kTraits = {"vlpPasswordRequester", "authType", "VLPPwdRequester", true};

}  // namespace

VLVLPPasswordRequester::VLVLPPasswordRequester(KDictionary* input, QWidget* parent)
    : VLPasswordRequesterForm(kTraits, parent) {
    buildForm(input);
}

VLVLPPasswordRequester::~VLVLPPasswordRequester() = default;

QString VLVLPPasswordRequester::titleForAuthType(int32_t type) {
    switch (type) {
    case VLPAuthNone:
        return klocalizeQString("Without security", "[qt] vlp auth no pass");
    case VLPAuthAskObserve:
        return klocalizeQString("Ask permission to observe", "[qt] vlp auth ask for observe");
    case VLPAuthAskControl:
        return klocalizeQString("Ask permission to control", "[qt] vlp auth ask for control");
    case VLPAuthAccessCode:
        return klocalizeQString("With access code", "[qt] vlp auth access code");
    case VLPAuthSystemLogon:
        return klocalizeQString("With remote workload credentials", "[qt] vlp auth system logon");
    case VLPAuthAskFileTransfer:
        return klocalizeQString("Ask for permission to transfer files", "[qt] vlp auth ask for ft");
    default:
        return klocalizeQString("Unknown", "[qt] unknown auth");
    }
}

bool VLVLPPasswordRequester::typeNeedsUsername(int32_t type) { return type == VLPAuthSystemLogon; }

bool VLVLPPasswordRequester::typeNeedsPassword(int32_t type) {
    return type == VLPAuthAccessCode || type == VLPAuthSystemLogon;
}

bool VLVLPPasswordRequester::mayStore(int32_t type) const { return VLPSettings::isStorableAuthType(type); }

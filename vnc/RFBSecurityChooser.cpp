/*
 * Settles which security type answers the server's offer and whether the login can go ahead at
 * once. Common credentials, when given, decide alone and the stored ones are not looked at.
 * Otherwise the stored type counts only if the server offers it, and its own login details decide
 * between proceeding and asking the user.
 */
#include "RFBSecurityChooser.h"

#include "entries/RFBProtocol.h"

#include <algorithm>

namespace {

bool offers(const std::vector<int32_t>& offered, int32_t type) {
    return std::find(offered.begin(), offered.end(), type) != offered.end();
}

// A login is complete with a user name and a password, which may be empty only when the entry
// keeps what the user enters.
bool isComplete(const RFBSecurityChooser::Login& login, bool needStoreAuth) {
    return login.userPresent && login.passwordPresent && (!login.passwordEmpty || needStoreAuth);
}

RFBSecurityChooser::Choice withCommon(const std::vector<int32_t>& offered, const RFBSecurityChooser::Common& common) {
    RFBSecurityChooser::Choice choice;
    if (common.userPresent) {
        // Every match is listed, but the type ends up as the last one in the server's order,
        // except that RFBSecurityAppleDH ends the search. An offer of RFBSecurityUltraMSLogonII,
        // then RFBSecurityTLSPlain lists both and picks the second.
        for (int32_t type : offered) {
            if (type != RFBSecurityUltraMSLogonII && type != RFBSecurityTLSPlain && type != RFBSecurityAppleDH)
                continue;
            choice.commonCredentialTypes.push_back(type);
            choice.type = type;
            if (type == RFBSecurityAppleDH)
                break;
        }
    } else if (common.passwordPresent && offers(offered, RFBSecurityVncAuth)) {
        choice.commonCredentialTypes.push_back(RFBSecurityVncAuth);
        choice.type = RFBSecurityVncAuth;
    }
    choice.outcome = choice.commonCredentialTypes.empty() ? RFBSecurityChooser::noMatch : RFBSecurityChooser::proceed;
    return choice;
}

}  // namespace

RFBSecurityChooser::Choice RFBSecurityChooser::choose(const std::vector<int32_t>& offered, const Stored& stored,
                                                      const Common* common) {
    if (common)
        return withCommon(offered, *common);
    Choice choice;
    if (stored.type < 0 || !offers(offered, stored.type)) {
        // Without a usable stored type, these two are taken only as the sole offer; next to any
        // other type the choice goes back with its initial values.
        if (offered.size() == 1 && (offered[0] == RFBSecurityNone || offered[0] == RFBSecurityApplePreAuth)) {
            choice.outcome = proceed;
            choice.type = offered[0];
        }
        return choice;
    }
    // Set before the login is checked, so that an askUser outcome also says which type the
    // questions are for.
    choice.type = stored.type;
    bool ready;
    switch (stored.type) {
    case RFBSecurityNone:
        ready = true;
        break;
    case RFBSecurityVncAuth:
        ready = stored.vncPassword;
        break;
    case RFBSecurityAppleDH:
        ready = isComplete(stored.apple, stored.needStoreAuth);
        break;
    case RFBSecurityUltraMSLogonII:
        ready = isComplete(stored.ultra, stored.needStoreAuth);
        break;
    case RFBSecurityTLSPlain:
        ready = isComplete(stored.plain, stored.needStoreAuth);
        break;
    // A stored type that is offered but has no case here leads to askUser.
    default:
        ready = false;
        break;
    }
    choice.outcome = ready ? proceed : askUser;
    return choice;
}

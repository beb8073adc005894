// The numbers of the VUNE protocol that the VUNE settings and the credential forms speak: the
// authentication types a server offers and an entry stores.
#pragma once

#include <cstdint>

enum VLPAuthType : int32_t {
    // Stored by an entry that asks the user when the server wants credentials; never offered.
    VLPAuthAskIfNeeded = -1,
    VLPAuthNone = 0,
    // Types that ask the remote user for one session's rights.
    VLPAuthAskObserve = 2,
    VLPAuthAskControl = 3,
    // Offered by a server but never available to the user.
    VLPAuthUnavailable = 4,
    // The password row holds the access code.
    VLPAuthAccessCode = 5,
    // The remote workload credentials (system logon): a user name and a password.
    VLPAuthSystemLogon = 6,
    VLPAuthAskFileTransfer = 8,
    // Authentication with the session token of the VUNE connection itself.
    VLPAuthSessionToken = 9,
};

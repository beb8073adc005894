// The master-password controller: whether a master password guards the start, and its
// requester, which continues the dispatcher's start once the right password was entered.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

class KString;

K_CLASS_STATICS(VLMasterPasswordController);

class VLMasterPasswordController : public KInherits<KObject, VLMasterPasswordController_statics::typeNameVal> {
public:
    // The class factory's shared instance, or null.
    static KSmartPtr<VLMasterPasswordController> sharedController();

    virtual bool isMasterPasswordSet() = 0;
    virtual void showRequester() = 0;

    // The guard's operations; the stand-in keeps their defaults (nothing is set or opened).
    // True for the right password; the first right entry also opens the keychain.
    virtual bool checkPassword(KString* password);
    // Sets, changes (non-empty) or removes (null or empty) the master password and writes the
    // settings; a failed write is returned and changes nothing.
    virtual KResult setMasterPassword(KString* password);
    // Clears every stored secret and removes the master password.
    virtual void resetCredentialsAndPassword();
    // True when no master password is set, or the right one was entered at the start.
    virtual bool isUnlocked();
};

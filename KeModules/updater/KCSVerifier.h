// Checks a downloaded package before anything installs it: the signature that the appcast gave
// for it must verify over the package's bytes with the public key of the application setting
// "updater.packagePublicKey" (PEM). Ed25519 keys sign the bytes themselves, RSA and EC keys
// their SHA-256 digest. No key is built in: without the setting every package is refused.
#pragma once

#include "core/KObject.h"

class KString;

K_CLASS_STATICS(KCSVerifier);

extern const char kKCSVerifierPublicKeySetting[];

class KCSVerifier : public KInherits<KObject, KCSVerifier_statics::typeNameVal> {
public:
    // The package's path when the signature verifies, else null. The requirement is the
    // signature as Base64 text; the signer name is only logged.
    virtual KSmartPtr<KObject> verify(KString* packagePath, KObject* requirement, KString* signerName);
};

// The master password: a PBKDF2-HMAC-SHA-256 record in the setting "masterPassword" (its
// parameters stored with it: "pbkdf2-sha256$<iterations>$<salt hex>$<verifier hex>", a random
// salt per password), never the password. The derivation gives 64 bytes: the first half is kept
// as the verifier, the second half is the key that seals the keychain's payloads, so that the
// password guards the secrets and not only the start. A setting of the older form (32 digits of
// an unsalted-per-user MD5) is accepted once and rewritten in the new form at its first right
// entry. Nothing of the password, the record or the key is logged. Main thread.
#pragma once

#include "shell/VLMasterPasswordController.h"

#include <vector>

class KAppSettings;
class KKeychain;
class QWidget;
class VLSealedKeychain;

K_CLASS_STATICS(VLMasterPasswordGuard);

class VLMasterPasswordGuard : public KInherits<VLMasterPasswordController, VLMasterPasswordGuard_statics::typeNameVal> {
public:
    // The shared settings and keychain.
    VLMasterPasswordGuard();
    // Null settings or keychain mean the shared ones; a keychain that is not sealed is left as it is.
    VLMasterPasswordGuard(KAppSettings* settings, KKeychain* keychain);
    ~VLMasterPasswordGuard() override;

    bool isMasterPasswordSet() override;
    void showRequester() override;
    bool checkPassword(KString* password) override;
    KResult setMasterPassword(KString* password) override;
    void resetCredentialsAndPassword() override;
    bool isUnlocked() override;

    // The iteration count of passwords set from now on (stored with each record).
    static void setIterationsForNewPasswords(int32_t iterations);
    static int32_t iterationsForNewPasswords();

    // The start-up window being shown, or null.
    QWidget* requesterWindow() const;

private:
    struct Derived {
        std::vector<uint8_t> verifier;
        std::vector<uint8_t> key;
    };
    KSmartPtr<KString> storedRecord();
    // The record of a new password and its derived key; false when random bytes or PBKDF2 fail.
    static bool newRecord(KString* password, KSmartPtr<KString>& record, std::vector<uint8_t>& key);
    // True for the right password of a record; `key` then holds the keychain's key.
    static bool checkRecord(KString* record, KString* password, std::vector<uint8_t>& key);
    static bool checkLegacyRecord(KString* record, KString* password);

    KSmartPtr<KAppSettings> m_settings;
    KSmartPtr<VLSealedKeychain> m_keychain;
    QWidget* m_requesterWindow = nullptr;
    bool m_unlocked = false;
    bool m_requesterShown = false;
};

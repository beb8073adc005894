#include "preferences/VLMasterPasswordGuard.h"

#include "VLSealedKeychain.h"
#include "application/KAppSettings.h"
#include "core/KData.h"
#include "core/KHex.h"
#include "core/KLog.h"
#include "core/KMutableData.h"
#include "core/KString.h"
#include "crypto/KMD5.h"
#include "crypto/KPBKDF2.h"
#include "preferences/VLMasterPasswordRequester.h"
#include "serverlist/VLServerList.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <QPointer>

#include <atomic>
#include <cstring>
#include <string>

namespace {

const char kModule[] = "MasterPassword";
const char kSettingKey[] = "masterPassword";
const char kScheme[] = "pbkdf2-sha256";
// The salt of the older form, the same everywhere; only read to migrate it.
const char kLegacySalt[] = "bluewintercaskets";
constexpr uint64_t kSaltLength = 16;
constexpr uint64_t kHalfLength = 32;
constexpr int32_t kMaximumIterations = 10000000;

std::atomic<int32_t> gIterations{200000};

KSmartPtr<KString> settingKey() { return KString::constantString(kSettingKey); }

bool derive(KString* password, const std::vector<uint8_t>& salt, int32_t iterations, std::vector<uint8_t>& out) {
    const char* utf8 = password ? KString::UTF8String(password) : "";
    KSmartPtr<KData> passwordData = KData::dataWithBytes(utf8, std::strlen(utf8));
    KSmartPtr<KData> saltData = KData::dataWithBytes(salt.data(), salt.size());
    KSmartPtr<KMutableData> derived = pbkdf2(passwordData.get(), saltData.get(), iterations, 2 * kHalfLength);
    if (!derived || derived->length() != 2 * kHalfLength)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(derived->bytes());
    out.assign(bytes, bytes + 2 * kHalfLength);
    OPENSSL_cleanse(derived->mutableBytes(), derived->length());
    return true;
}

bool decodeHex(const std::string& text, std::vector<uint8_t>& out) {
    if (text.empty() || text.size() % 2 != 0)
        return false;
    out.resize(text.size() / 2);
    return hexDecode(text.data(), text.size(), out.data());
}

KSmartPtr<KData> keyData(const std::vector<uint8_t>& key) { return KData::dataWithBytes(key.data(), key.size()); }

void wipe(std::vector<uint8_t>& bytes) {
    OPENSSL_cleanse(bytes.data(), bytes.size());
    bytes.clear();
}

}  // namespace

VLMasterPasswordGuard::VLMasterPasswordGuard() : VLMasterPasswordGuard(nullptr, nullptr) {}

VLMasterPasswordGuard::VLMasterPasswordGuard(KAppSettings* settings, KKeychain* keychain)
    : m_settings(settings ? KSmartPtr<KAppSettings>(settings) : KAppSettings::defaultSettings()),
      m_keychain(keychain ? KSmartPtr<VLSealedKeychain>(kQueryClass<VLSealedKeychain>(keychain))
                          : VLSealedKeychain::sharedSealedKeychain()) {
    // A record of the current form seals the keychain until the right password is entered.
    KSmartPtr<KString> record = storedRecord();
    if (m_keychain && record && std::strncmp(KString::UTF8String(record.get()), kScheme, sizeof(kScheme) - 1) == 0 &&
        !m_keychain->isSealed())
        m_keychain->startLocked();
}

VLMasterPasswordGuard::~VLMasterPasswordGuard() = default;

void VLMasterPasswordGuard::setIterationsForNewPasswords(int32_t iterations) {
    if (iterations >= 1 && iterations <= kMaximumIterations)
        gIterations = iterations;
}

int32_t VLMasterPasswordGuard::iterationsForNewPasswords() { return gIterations; }

QWidget* VLMasterPasswordGuard::requesterWindow() const { return m_requesterWindow; }

KSmartPtr<KString> VLMasterPasswordGuard::storedRecord() {
    if (!m_settings)
        return nullptr;
    KSmartPtr<KString> record = KAppSettings::stringForKey(m_settings.get(), settingKey().get());
    return record && record->length() > 0 ? record : nullptr;
}

bool VLMasterPasswordGuard::isMasterPasswordSet() { return storedRecord() != nullptr; }

bool VLMasterPasswordGuard::newRecord(KString* password, KSmartPtr<KString>& record, std::vector<uint8_t>& key) {
    std::vector<uint8_t> salt(kSaltLength);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        return false;
    const int32_t iterations = gIterations;
    std::vector<uint8_t> derived;
    if (!derive(password, salt, iterations, derived))
        return false;
    const std::string text = std::string(kScheme) + "$" + std::to_string(iterations) + "$" +
                             hexString(salt.data(), salt.size()) + "$" + hexString(derived.data(), kHalfLength);
    record = KString::stringWithUTF8String(text.c_str());
    key.assign(derived.begin() + kHalfLength, derived.end());
    wipe(derived);
    return true;
}

bool VLMasterPasswordGuard::checkRecord(KString* record, KString* password, std::vector<uint8_t>& key) {
    const std::string text = KString::UTF8String(record);
    const size_t first = text.find('$');
    const size_t second = first == std::string::npos ? first : text.find('$', first + 1);
    const size_t third = second == std::string::npos ? second : text.find('$', second + 1);
    if (third == std::string::npos || text.compare(0, first, kScheme) != 0)
        return false;
    const std::string iterationsText = text.substr(first + 1, second - first - 1);
    if (iterationsText.empty() || iterationsText.size() > 8 ||
        iterationsText.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long iterations = std::stol(iterationsText);
    std::vector<uint8_t> salt;
    std::vector<uint8_t> verifier;
    if (iterations < 1 || iterations > kMaximumIterations ||
        !decodeHex(text.substr(second + 1, third - second - 1), salt) || !decodeHex(text.substr(third + 1), verifier) ||
        verifier.size() != kHalfLength)
        return false;
    std::vector<uint8_t> derived;
    if (!derive(password, salt, static_cast<int32_t>(iterations), derived))
        return false;
    const bool right = CRYPTO_memcmp(derived.data(), verifier.data(), kHalfLength) == 0;
    if (right)
        key.assign(derived.begin() + kHalfLength, derived.end());
    wipe(derived);
    return right;
}

bool VLMasterPasswordGuard::checkLegacyRecord(KString* record, KString* password) {
    const std::string stored = KString::UTF8String(record);
    if (stored.size() != 2 * KMD5DigestLength)
        return false;
    const std::string salted = std::string(password ? KString::UTF8String(password) : "") + kLegacySalt;
    uint8_t digest[KMD5DigestLength];
    if (md5Digest(salted.data(), salted.size(), digest) != KResultOK)
        return false;
    // The older form was upper-case hexadecimal; a lower-case value never matched and still does not.
    const std::string computed = hexString(digest, sizeof(digest), true);
    OPENSSL_cleanse(digest, sizeof(digest));
    return CRYPTO_memcmp(computed.data(), stored.data(), computed.size()) == 0;
}

bool VLMasterPasswordGuard::checkPassword(KString* password) {
    KSmartPtr<KString> record = storedRecord();
    if (!record)
        return false;
    std::vector<uint8_t> key;
    if (checkLegacyRecord(record.get(), password)) {
        // The first right entry of an older record: write it in the current form and seal the
        // keychain, whose payloads the older form left in the clear.
        KSmartPtr<KString> upgraded;
        if (newRecord(password, upgraded, key)) {
            m_settings->setObjectForKey(upgraded.get(), settingKey().get());
            if (m_settings->synchronize() != KResultOK) {
                logMessage(kModule, this, kLogWarn, "the master password could not be stored in its new form.");
                m_settings->setObjectForKey(record.get(), settingKey().get());
            } else if (m_keychain && m_keychain->sealWithKey(keyData(key).get()) != KResultOK) {
                logMessage(kModule, this, kLogWarn, "the keychain could not be sealed.");
            } else {
                logMessage(kModule, this, kLogInfo, "the master password was moved to its new form.");
            }
        }
    } else if (checkRecord(record.get(), password, key)) {
        if (m_keychain && m_keychain->isLocked() && m_keychain->unlockWithKey(keyData(key).get()) != KResultOK) {
            // The record and the sealed payloads disagree: the password is right, the secrets
            // cannot be opened with it.
            logMessage(kModule, this, kLogWarn, "the keychain does not open with the master password.");
            wipe(key);
            return false;
        }
    } else {
        return false;
    }
    wipe(key);
    m_unlocked = m_requesterShown;
    m_requesterWindow = nullptr;
    return true;
}

KResult VLMasterPasswordGuard::setMasterPassword(KString* password) {
    if (!m_settings)
        return KResultFail;
    if (m_keychain && m_keychain->isLocked())
        return KResultNoPermission;
    KSmartPtr<KString> previous = storedRecord();
    const bool setting = password && password->length() > 0;
    KSmartPtr<KString> record;
    std::vector<uint8_t> key;
    if (setting && !newRecord(password, record, key))
        return KResultFail;
    if (setting)
        m_settings->setObjectForKey(record.get(), settingKey().get());
    else
        m_settings->removeObjectForKey(settingKey().get());
    KResult result = m_settings->synchronize();
    if (result == KResultOK && m_keychain)
        result = setting ? m_keychain->sealWithKey(keyData(key).get()) : m_keychain->unseal();
    wipe(key);
    if (result != KResultOK) {
        logMessage(kModule, this, kLogWarn, "the master password could not be changed (%d).", static_cast<int>(result));
        if (previous)
            m_settings->setObjectForKey(previous.get(), settingKey().get());
        else
            m_settings->removeObjectForKey(settingKey().get());
        m_settings->synchronize();
        return result;
    }
    // The password's digest stays out of the log: a reader could test guesses against it.
    logMessage(kModule, this, kLogDebug, setting ? "master password set." : "master password removed.");
    return KResultOK;
}

void VLMasterPasswordGuard::resetCredentialsAndPassword() {
    logMessage(kModule, this, kLogDebug, "resetting credentials and master password.");
    if (KSmartPtr<VLServerList> list = VLServerList::sharedServerList())
        list->resetStoredCredentials();
    if (m_keychain)
        m_keychain->removeAllItems();
    // Not through setMasterPassword: it refuses while the keychain is sealed, which it is when
    // the password was forgotten, and the start would go on with the password still set.
    if (m_settings) {
        m_settings->removeObjectForKey(settingKey().get());
        if (m_settings->synchronize() != KResultOK)
            logMessage(kModule, this, kLogWarn, "the settings could not be written after the reset.");
    }
    m_unlocked = m_requesterShown;
}

bool VLMasterPasswordGuard::isUnlocked() {
    if (!isMasterPasswordSet())
        return true;
    return m_requesterShown && m_unlocked;
}

void VLMasterPasswordGuard::showRequester() {
    if (m_requesterWindow && m_requesterShown) {
        m_requesterWindow->raise();
        m_requesterWindow->show();
        m_requesterWindow->activateWindow();
    } else {
        auto* requester = new VLMasterPasswordRequester(nullptr, this);
        m_requesterWindow = requester;
        QObject::connect(requester, &QObject::destroyed, [this, requester] {
            if (m_requesterWindow == requester)
                m_requesterWindow = nullptr;
        });
        requester->raise();
        requester->show();
    }
    m_requesterShown = true;
}

#include "VLSealedKeychain.h"

#include "KKeychainGeneric.h"
#include "KKeychainMemory.h"
#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KDictionary.h"
#include "core/KString.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {

constexpr int kNonceLength = 12;
constexpr int kTagLength = 16;

// A query that matches no item, so that updateItem only adds: no caller names an account so.
KSmartPtr<KMutableDictionary> queryMatchingNothing() {
    KSmartPtr<KMutableDictionary> query = KMutableDictionary::dictionary();
    query->setObjectForKey(KString::constantString("\x01sealed-keychain-rebuild\x01").get(),
                           KString::constantString(kKKeychainAttrAccount).get());
    return query;
}

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

}  // namespace

VLSealedKeychain::VLSealedKeychain() : m_inner(kNew<KKeychainMemory>()) {}

VLSealedKeychain::VLSealedKeychain(KKeychain* inner) : m_inner(inner) {}

VLSealedKeychain::~VLSealedKeychain() { OPENSSL_cleanse(m_key.data(), m_key.size()); }

KSmartPtr<VLSealedKeychain> VLSealedKeychain::sharedSealedKeychain() {
    KSmartPtr<KKeychain> shared = KKeychain::sharedKeychain();
    return kQueryClass<VLSealedKeychain>(shared.get());
}

KSmartPtr<KData> VLSealedKeychain::sealData(KData* clear, const std::vector<uint8_t>& key) {
    if (!clear || key.size() != kKeyLength || clear->length() > 0x7fffffffULL)
        return nullptr;
    const int length = static_cast<int>(clear->length());
    std::vector<uint8_t> out(static_cast<size_t>(kNonceLength + length + kTagLength));
    if (RAND_bytes(out.data(), kNonceLength) != 1)
        return nullptr;
    CipherContext context(EVP_CIPHER_CTX_new());
    int written = 0;
    int final = 0;
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), out.data()) != 1 ||
        EVP_EncryptUpdate(context.get(), out.data() + kNonceLength, &written,
                          static_cast<const uint8_t*>(clear->bytes()), length) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out.data() + kNonceLength + written, &final) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagLength, out.data() + kNonceLength + length) != 1)
        return nullptr;
    return KData::dataWithBytes(out.data(), out.size());
}

KSmartPtr<KData> VLSealedKeychain::openData(KData* sealed, const std::vector<uint8_t>& key) {
    if (!sealed || key.size() != kKeyLength || sealed->length() < kNonceLength + kTagLength ||
        sealed->length() > 0x7fffffffULL)
        return nullptr;
    const auto* bytes = static_cast<const uint8_t*>(sealed->bytes());
    const int length = static_cast<int>(sealed->length()) - kNonceLength - kTagLength;
    std::vector<uint8_t> clear(static_cast<size_t>(length) + 1);
    std::vector<uint8_t> tag(bytes + kNonceLength + length, bytes + kNonceLength + length + kTagLength);
    CipherContext context(EVP_CIPHER_CTX_new());
    int written = 0;
    int final = 0;
    const bool opened = context &&
                        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), bytes) == 1 &&
                        EVP_DecryptUpdate(context.get(), clear.data(), &written, bytes + kNonceLength, length) == 1 &&
                        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagLength, tag.data()) == 1 &&
                        EVP_DecryptFinal_ex(context.get(), clear.data() + written, &final) == 1;
    KSmartPtr<KData> result = opened ? KData::dataWithBytes(clear.data(), static_cast<uint64_t>(length)) : nullptr;
    OPENSSL_cleanse(clear.data(), clear.size());
    return result;
}

KResult VLSealedKeychain::transformAll(const std::function<KSmartPtr<KData>(KData*)>& transform) {
    // The file turns every payload in one save.
    if (m_file && m_inner.get() == static_cast<KKeychain*>(m_file.get()))
        return m_file->transformPayloads(transform);
    KSmartPtr<KArray> items;
    KSmartPtr<KMutableDictionary> everything = KMutableDictionary::dictionary();
    KResult result = m_inner->copyAllItemAttributes(everything.get(), items);
    if (result != KResultOK)
        return result;
    // Every new payload first, so that a failure leaves the items as they were.
    KSmartPtr<KMutableArray> rebuilt = KMutableArray::array();
    KSmartPtr<KString> dataKey = KString::constantString(kKKeychainAttrData);
    for (uint64_t i = 0; i < items->count(); i++) {
        KDictionary* attributes = kQueryClass<KDictionary>(items->objectAtIndex(i));
        KSmartPtr<KData> payload;
        result = m_inner->copyItemData(attributes, payload);
        if (result != KResultOK)
            return result;
        KSmartPtr<KObject> copy = attributes->mutableCopy();
        KMutableDictionary* item = kQueryClass<KMutableDictionary>(copy.get());
        if (payload) {
            KSmartPtr<KData> turned = transform(payload.get());
            if (!turned)
                return KResultFail;
            item->setObjectForKey(turned.get(), dataKey.get());
        }
        rebuilt->addObject(item);
    }
    m_inner->deleteItems(everything.get());
    KSmartPtr<KMutableDictionary> none = queryMatchingNothing();
    for (uint64_t i = 0; i < rebuilt->count(); i++)
        m_inner->updateItem(none.get(), kQueryClass<KDictionary>(rebuilt->objectAtIndex(i)));
    return KResultOK;
}

KResult VLSealedKeychain::sealWithKey(KData* key) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!key || key->length() != kKeyLength)
        return KResultInvalidArguments;
    if (m_sealed && m_key.empty())
        return KResultNoPermission;
    const auto* keyBytes = static_cast<const uint8_t*>(key->bytes());
    std::vector<uint8_t> newKey(keyBytes, keyBytes + kKeyLength);
    const std::vector<uint8_t> oldKey = m_key;
    const bool wasSealed = m_sealed;
    KResult result = transformAll([&](KData* payload) -> KSmartPtr<KData> {
        KSmartPtr<KData> clear = wasSealed ? openData(payload, oldKey) : KSmartPtr<KData>(payload);
        return clear ? sealData(clear.get(), newKey) : nullptr;
    });
    if (result != KResultOK)
        return result;
    OPENSSL_cleanse(m_key.data(), m_key.size());
    m_key = newKey;
    m_sealed = true;
    return KResultOK;
}

KResult VLSealedKeychain::unseal() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_sealed)
        return KResultOK;
    if (m_key.empty())
        return KResultNoPermission;
    const std::vector<uint8_t> key = m_key;
    KResult result = transformAll([&](KData* payload) { return openData(payload, key); });
    if (result != KResultOK)
        return result;
    OPENSSL_cleanse(m_key.data(), m_key.size());
    m_key.clear();
    m_sealed = false;
    return KResultOK;
}

void VLSealedKeychain::startLocked() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    OPENSSL_cleanse(m_key.data(), m_key.size());
    m_key.clear();
    m_sealed = true;
}

KResult VLSealedKeychain::unlockWithKey(KData* key) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_sealed)
        return KResultInvalidArguments;
    if (!key || key->length() != kKeyLength)
        return KResultInvalidArguments;
    const auto* keyBytes = static_cast<const uint8_t*>(key->bytes());
    std::vector<uint8_t> candidate(keyBytes, keyBytes + kKeyLength);
    // The first payload must open under the key: a wrong key never unlocks.
    KSmartPtr<KArray> items;
    KSmartPtr<KMutableDictionary> everything = KMutableDictionary::dictionary();
    m_inner->copyAllItemAttributes(everything.get(), items);
    for (uint64_t i = 0; items && i < items->count(); i++) {
        KSmartPtr<KData> payload;
        if (m_inner->copyItemData(kQueryClass<KDictionary>(items->objectAtIndex(i)), payload) == KResultOK && payload) {
            if (!openData(payload.get(), candidate))
                return KResultNoPermission;
            break;
        }
    }
    OPENSSL_cleanse(m_key.data(), m_key.size());
    m_key = candidate;
    return KResultOK;
}

void VLSealedKeychain::lock() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    OPENSSL_cleanse(m_key.data(), m_key.size());
    m_key.clear();
}

void VLSealedKeychain::removeAllItems() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KSmartPtr<KMutableDictionary> everything = KMutableDictionary::dictionary();
    m_inner->deleteItems(everything.get());
    OPENSSL_cleanse(m_key.data(), m_key.size());
    m_key.clear();
    m_sealed = false;
}

bool VLSealedKeychain::isSealed() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_sealed;
}

bool VLSealedKeychain::isLocked() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_sealed && m_key.empty();
}

KResult VLSealedKeychain::copyItemAttributes(KDictionary* query, KSmartPtr<KDictionary>& attributes) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_inner->copyItemAttributes(query, attributes);
}

KResult VLSealedKeychain::copyAllItemAttributes(KDictionary* query, KSmartPtr<KArray>& items) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_inner->copyAllItemAttributes(query, items);
}

KResult VLSealedKeychain::copyItemData(KDictionary* query, KSmartPtr<KData>& data) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KSmartPtr<KData> stored;
    KResult result = m_inner->copyItemData(query, stored);
    if (result != KResultOK || !stored || !m_sealed) {
        data = stored;
        return result;
    }
    if (m_key.empty())
        return KResultNoPermission;
    data = openData(stored.get(), m_key);
    return data ? KResultOK : KResultFail;
}

KResult VLSealedKeychain::deleteItems(KDictionary* query) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_inner->deleteItems(query);
}

KResult VLSealedKeychain::updateItem(KDictionary* query, KDictionary* attributes) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KSmartPtr<KString> dataKey = KString::constantString(kKKeychainAttrData);
    KSmartPtr<KData> payload = attributes ? attributes->objectOfClassForKey<KData>(dataKey.get()) : nullptr;
    if (!m_sealed || !payload)
        return m_inner->updateItem(query, attributes);
    if (m_key.empty())
        return KResultNoPermission;
    KSmartPtr<KData> sealed = sealData(payload.get(), m_key);
    if (!sealed)
        return KResultFail;
    KSmartPtr<KObject> copy = attributes->mutableCopy();
    KMutableDictionary* item = kQueryClass<KMutableDictionary>(copy.get());
    item->setObjectForKey(sealed.get(), dataKey.get());
    return m_inner->updateItem(query, item);
}

KResult VLSealedKeychain::setKeychainFilePath(KString* path, KData* key, KString* infoPath) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KSmartPtr<KKeychainGeneric> file = kNew<KKeychainGeneric>();
    KResult result = file->setKeychainFilePath(path, key, infoPath);
    m_file = file;
    m_inner = file;
    return result;
}

KResult VLSealedKeychain::unlockWithPassword(KString* password) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_file ? m_file->unlockWithPassword(password) : KResultNotImplemented;
}

KResult VLSealedKeychain::changePassword(KString* password) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_file ? m_file->changePassword(password) : KResultNotImplemented;
}

bool VLSealedKeychain::isPasswordProtected() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_file && m_file->isPasswordProtected();
}

bool VLSealedKeychain::hasDataKey() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_file && m_file->hasDataKey();
}

bool VLSealedKeychain::isWritable() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return !m_file || m_file->isWritable();
}

KSmartPtr<KString> VLSealedKeychain::description() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return KString::stringWithUTF8Format("<VLSealedKeychain: %s>", !m_sealed       ? "open"
                                                                   : m_key.empty() ? "locked"
                                                                                   : "unlocked");
}

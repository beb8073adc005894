#include "connection/VLSSHKnownHosts.h"

#include "application/KAppSettings.h"
#include "core/KDictionary.h"
#include "core/KString.h"

const char* const VLSSHKnownHosts::kKnownHostKeysKey = "ssh.knownHostKeys";
const char* const VLSSHKnownHosts::kAcceptNewHostKeysKey = "ssh.acceptNewHostKeys";

VLSSHKnownHosts::VLSSHKnownHosts(KAppSettings* store)
    : m_store(store ? KSmartPtr<KAppSettings>(store) : KAppSettings::defaultSettings()) {}

KSmartPtr<KString> VLSSHKnownHosts::endpointKey(KString* host, int64_t port) {
    KSmartPtr<KString> name = host ? host->lowercaseString() : KSTR("");
    return KString::stringWithUTF8Format("%s:%lld", name->UTF8String(), static_cast<long long>(port));
}

VLSSHKnownHosts::Verdict VLSSHKnownHosts::verify(KString* host, int64_t port, KString* fingerprint) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_store)
        return Unknown;
    KSmartPtr<KDictionary> known = kQueryClass<KDictionary>(m_store->objectForKey(KSTR(kKnownHostKeysKey)));
    KSmartPtr<KString> stored = known ? known->objectOfClassForKey<KString>(endpointKey(host, port)) : nullptr;
    if (!stored)
        return Unknown;
    return fingerprint && stored->isEqual(fingerprint) ? Matches : Changed;
}

void VLSSHKnownHosts::remember(KString* host, int64_t port, KString* fingerprint) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_store || !fingerprint)
        return;
    KSmartPtr<KMutableDictionary> known = KMutableDictionary::mutableDictionary();
    KSmartPtr<KDictionary> old = kQueryClass<KDictionary>(m_store->objectForKey(KSTR(kKnownHostKeysKey)));
    if (old)
        known->addEntriesFromDictionary(old);
    known->setObjectForKey(fingerprint, endpointKey(host, port));
    // The store keeps what it is given: a fresh dictionary each time, never one changed later.
    m_store->setObjectForKey(known, KSTR(kKnownHostKeysKey));
    m_store->synchronize();
}

void VLSSHKnownHosts::forget(KString* host, int64_t port) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_store)
        return;
    KSmartPtr<KDictionary> old = kQueryClass<KDictionary>(m_store->objectForKey(KSTR(kKnownHostKeysKey)));
    if (!old)
        return;
    KSmartPtr<KMutableDictionary> known = KMutableDictionary::mutableDictionary();
    known->addEntriesFromDictionary(old);
    known->removeObjectForKey(endpointKey(host, port));
    m_store->setObjectForKey(known, KSTR(kKnownHostKeysKey));
    m_store->synchronize();
}

// A key seen for the first time is taken and remembered unless the user turned that off, as a first
// connection has nobody to ask; a key that changed is refused all the same (verify).
bool VLSSHKnownHosts::acceptsNewKeys() {
    if (!m_store || !m_store->hasKey(KSTR(kAcceptNewHostKeysKey)))
        return true;
    return KAppSettings::boolForKey(m_store, KSTR(kAcceptNewHostKeysKey));
}

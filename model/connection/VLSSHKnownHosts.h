// The SSH host keys the user has accepted, one per tunnel server host and port, kept in the
// application setting "ssh.knownHostKeys" (a dictionary of "host:port" to the key's SHA-256
// fingerprint in ssh-keygen's form). A tunnel is only as private as this check: a key that
// differs from the stored one is refused, never replaced on the quiet.
#pragma once

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"

#include <cstdint>

class KAppSettings;
class KString;

K_CLASS_STATICS(VLSSHKnownHosts);

class VLSSHKnownHosts : public KInherits<KObject, VLSSHKnownHosts_statics::typeNameVal> {
public:
    enum Verdict { Unknown, Matches, Changed };

    // Over the given settings store; null: the application's shared store.
    explicit VLSSHKnownHosts(KAppSettings* store);

    // "host:port" with the host in lower case, so that "Server" and "server" share one key.
    static KSmartPtr<KString> endpointKey(KString* host, int64_t port);

    Verdict verify(KString* host, int64_t port, KString* fingerprint);
    // Stores the key for the endpoint and saves the settings.
    void remember(KString* host, int64_t port, KString* fingerprint);
    void forget(KString* host, int64_t port);

    // Whether a key seen for the first time is accepted (and remembered) when nobody is asked
    // ("ssh.acceptNewHostKeys", true when absent).
    bool acceptsNewKeys();

    static const char* const kKnownHostKeysKey;
    static const char* const kAcceptNewHostKeysKey;

private:
    // Serialises the read-modify-write of the settings value within the process.
    KRecursiveMutex m_mutex;
    KSmartPtr<KAppSettings> m_store;
};

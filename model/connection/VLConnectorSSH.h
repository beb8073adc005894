// The SSH stage in front of a protocol connection: over a socket already connected to the SSH
// tunnel server it runs the handshake, checks the server's host key, authenticates the user and
// opens the direct-tcpip channel that carries the VNC, RDP or VUNE bytes. The users of a
// connector (the dispatcher, the multi-viewer) append their selectors to its lists and answer
// its password, pass phrase and host-key questions from their own threads.
#pragma once

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KResult.h"
#include "core/KSelector.h"

#include <cstdint>
#include <vector>

class KInputStream;
class KOutputStream;
class KSSHSession;
class KSocket;
class KSocketEndpoint;
class KString;
class RFBServerSettings;
class SSHServerSettings;
class VLConnectorSSH;

typedef KSelectorMethod<VLConnectorSSH*> VLConnectorSSHObserver;
typedef KSelectorMethod<VLConnectorSSH*, int32_t> VLConnectorSSHErrorObserver;

K_CLASS_STATICS(VLConnectorSSH);

class VLConnectorSSH : public KInherits<KObject, VLConnectorSSH_statics::typeNameVal> {
public:
    // 0 once authenticated. The remote connector always passes useTunnelCredentials = true;
    // reconnecting keeps the connecting observers silent.
    virtual KResult connect(RFBServerSettings* settings, SSHServerSettings* tunnelServer, KSocket* socket,
                            bool useTunnelCredentials, bool reconnecting) = 0;
    // A direct-tcpip channel to the entry's own address and port.
    virtual KResult openChannel(KSmartPtr<KInputStream>* input, KSmartPtr<KOutputStream>* output) = 0;
    // A listener on 127.0.0.1 that forwards to the entry; 0, or -1 when it cannot be set up.
    virtual KResult startLocalTunnel(KSmartPtr<KSocketEndpoint>* local) = 0;
    virtual KSmartPtr<KSSHSession> session() = 0;
    virtual void removeAllObservers() = 0;
    // From any thread, final: every wait and every later step answers KResultCancelled.
    virtual void stop() = 0;
    // The user's answer to a password or pass phrase request (null: none). The answer is kept
    // by this connector; it reaches the tunnel server entry only when `remember` is set.
    virtual void setPassword(KString* answer, bool remember) = 0;
    virtual void setPassphrase(KString* answer, bool remember) = 0;
    // The user's decision on a host key seen for the first time (see hostKeyRequestObservers).
    virtual void setHostKeyAccepted(bool accepted) = 0;

    // The refused host key of the last connect, for the error the user sees ("SHA256:..."),
    // and the text that explains it; null when no key was refused.
    virtual KSmartPtr<KString> refusedHostKeyFingerprint() = 0;
    virtual KSmartPtr<KString> hostKeyErrorText() = 0;
    // While a host-key request is pending: the key's fingerprint and "host:port".
    virtual KSmartPtr<KString> pendingHostKeyFingerprint() = 0;
    virtual KSmartPtr<KString> pendingHostKeyEndpoint() = 0;

    // ---- The observer lists, performed on the connecting thread in list order. They are appended
    // to through these operations, under the connector's mutex, not directly: connect and the
    // socket tunnel's thread read them under it.
    // At the start of connect, unless reconnecting.
    void addConnectingObserver(VLConnectorSSHObserver* observer);
    // A private-key pass phrase is needed: answer with setPassphrase.
    void addPassphraseRequestObserver(VLConnectorSSHObserver* observer);
    // A password is needed: answer with setPassword.
    void addPasswordRequestObserver(VLConnectorSSHObserver* observer);
    // The server's host key is not known yet: answer with setHostKeyAccepted. Without an
    // observer the application setting "ssh.acceptNewHostKeys" decides (default: accept and remember).
    void addHostKeyRequestObserver(VLConnectorSSHObserver* observer);
    // The local socket tunnel reported an error (a KResult).
    void addErrorObserver(VLConnectorSSHErrorObserver* observer);

protected:
    typedef std::vector<KSmartPtr<VLConnectorSSHObserver>> ObserverList;

    // Guards the lists here and every field of the implementation. Released around every
    // blocking session call; never held while another object's lock is taken, except the
    // observers', which run under it.
    KRecursiveMutex m_mutex;
    ObserverList m_connectingObservers;
    ObserverList m_passphraseRequestObservers;
    ObserverList m_passwordRequestObservers;
    ObserverList m_hostKeyRequestObservers;
    std::vector<KSmartPtr<VLConnectorSSHErrorObserver>> m_errorObservers;
};

// The SSH stage over KSSHSession. The session's own calls block; this connector adds the order
// of the steps, the host-key check, the choice of the authentication and the waits for the
// user's answers, and makes every one of them end at once on stop.
#pragma once

#include "connection/VLConnectorSSH.h"

class KArray;
class KCondition;
class KData;
class KSSHSocketTunnel;
class VLSSHKnownHosts;

K_CLASS_STATICS(VLConnectorSSHImpl);

class VLConnectorSSHImpl : public KInherits<VLConnectorSSH, VLConnectorSSHImpl_statics::typeNameVal> {
public:
    VLConnectorSSHImpl();
    ~VLConnectorSSHImpl() override;

    // The class factory's creator.
    static KObject* create();

    KResult connect(RFBServerSettings* settings, SSHServerSettings* tunnelServer, KSocket* socket,
                    bool useTunnelCredentials, bool reconnecting) override;
    KResult openChannel(KSmartPtr<KInputStream>* input, KSmartPtr<KOutputStream>* output) override;
    KResult startLocalTunnel(KSmartPtr<KSocketEndpoint>* local) override;
    KSmartPtr<KSSHSession> session() override;
    void removeAllObservers() override;
    void stop() override;
    void setPassword(KString* answer, bool remember) override;
    void setPassphrase(KString* answer, bool remember) override;
    void setHostKeyAccepted(bool accepted) override;
    KSmartPtr<KString> refusedHostKeyFingerprint() override;
    KSmartPtr<KString> hostKeyErrorText() override;
    KSmartPtr<KString> pendingHostKeyFingerprint() override;
    KSmartPtr<KString> pendingHostKeyEndpoint() override;

    // The known host keys consulted by connect; the application's store unless a test gives
    // one of its own before connecting.
    void setKnownHosts(VLSSHKnownHosts* knownHosts);

    // The session's keyboard-interactive responder.
    void keyboardInteractiveResponses(KArray* prompts, KSmartPtr<KArray>* answers);
    // The socket tunnel's error observer, on the tunnel's thread.
    void tunnelErrorOccurred(int32_t code);

    // The SSH server this connector talks to, as the host keys are filed: the tunnel host
    // (trimmed) or, without one, the entry's address, and the tunnel port.
    static KSmartPtr<KString> tunnelEndpointHost(RFBServerSettings* settings, SSHServerSettings* tunnelServer);

private:
    // Under m_mutex, locked once. Performs the list with this connector retained.
    void performObserversLocked(const ObserverList& observers);
    // Under m_mutex: waits until an answer newer than `generation` arrives or stop; false when
    // stopped.
    bool waitForAnswerLocked(uint64_t generation);
    // Under m_mutex, with the key's SHA-256 fingerprint: 0 when the key may be used, else KResultCancelled
    // or the refusal.
    KResult checkHostKeyLocked(KString* fingerprint);
    KSmartPtr<KString> storedPasswordLocked();

    KSmartPtr<KCondition> m_condition;
    bool m_useTunnelCredentials;
    KSmartPtr<RFBServerSettings> m_settings;
    KSmartPtr<SSHServerSettings> m_tunnelServer;
    bool m_stopped;
    KSmartPtr<KSSHSocketTunnel> m_socketTunnel;
    KSmartPtr<KSSHSession> m_session;
    int32_t m_lastError;
    // The user's last answer. It stays here: the entry gets it only when the user asked for it
    // to be remembered.
    KSmartPtr<KString> m_answer;
    uint64_t m_answerGeneration;
    // -1 while nobody has decided on the pending host key, else 0 refused, 1 accepted.
    int32_t m_hostKeyDecision;
    KSmartPtr<KString> m_pendingFingerprint;
    KSmartPtr<KString> m_pendingEndpoint;
    KSmartPtr<KString> m_refusedFingerprint;
    KSmartPtr<KString> m_hostKeyError;
    KSmartPtr<VLSSHKnownHosts> m_knownHosts;
};

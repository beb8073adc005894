/*
 * Logs in to an SSH server over a connected socket, then offers the session as a single forwarded
 * channel or as a loopback listener. connect comes first, because it stores the settings and the
 * session the other two need; it runs the handshake, the host-key check, the query for methods and
 * the authentication in that order. Where it needs the user, it performs an observer list and
 * sleeps on the condition until a setter stores the answer. stop raises a flag that no method
 * lowers, so a stopped object cannot connect again.
 */
#include "connection/VLConnectorSSHImpl.h"

#include "KSSHChannel.h"
#include "KSSHInputStream.h"
#include "KSSHOutputStream.h"
#include "KSSHSession.h"
#include "KSSHSocketTunnel.h"
#include "connection/VLSSHKnownHosts.h"
#include "core/KArray.h"
#include "core/KCondition.h"
#include "core/KData.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "core/KThread.h"
#include "entries/RFBServerSettings.h"
#include "entries/SSHServerSettings.h"
#include "net/KHostEndpoint.h"
#include "net/KSocket.h"
#include "net/KSocketEndpoint.h"

namespace {

const char kModule[] = "VLConnectorSSHTunnel";
const char kAuthPublicKey[] = "ssh.tunnelAuthType.publickey";
const char kAuthPasswordOrInteractive[] = "ssh.tunnelAuthType.passwordOrInteractive";
const char kPrivateKeyKey[] = "ssh.tunnelPrivateKeyPathContent";
// Blocking session calls give up after this; the user's waits have no limit.
const double kSessionTimeout = 60;

// Null and zero-length text count alike as "not given"; for a credential both lead to asking the
// user.
bool isEmpty(KString* text) { return !text || text->length() == 0; }

// The list must not be null; connect has already returned in that case.
bool offers(KArray* methods, const char* name) { return methods->indexOfObject(KSTR(name)) != KNotFound; }

}  // namespace

// The host-key decision has three states: -1 undecided, 0 refused, 1 accepted.
VLConnectorSSHImpl::VLConnectorSSHImpl()
    : m_condition(kNew<KCondition>()),
      m_useTunnelCredentials(false),
      m_stopped(false),
      m_lastError(0),
      m_answerGeneration(0),
      m_hostKeyDecision(-1) {}

// The observer is taken out before the tunnel stops, so an error reported during the stop does not
// reach an object that is being destroyed.
VLConnectorSSHImpl::~VLConnectorSSHImpl() {
    if (m_socketTunnel) {
        m_socketTunnel->removeErrorObserversOfTarget(this);
        m_socketTunnel->stop();
    }
}

KObject* VLConnectorSSHImpl::create() { return new VLConnectorSSHImpl(); }

// Replaces the store that checkHostKeyLocked otherwise creates at its first use, so it affects a
// connect only when set before that check.
void VLConnectorSSHImpl::setKnownHosts(VLSSHKnownHosts* knownHosts) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_knownHosts = knownHosts;
}

// Names the host whose key is checked. A tunnel host of "  " trims to "" and gives way to the
// address in settings; with a real tunnel host the settings are not consulted. The result is null
// when neither source has one.
KSmartPtr<KString> VLConnectorSSHImpl::tunnelEndpointHost(RFBServerSettings* settings,
                                                          SSHServerSettings* tunnelServer) {
    KSmartPtr<KString> host = tunnelServer ? tunnelServer->tunnelHost() : nullptr;
    if (host)
        host = host->stringByTrimmingWhitespace();
    if (isEmpty(host) && settings)
        host = settings->address();
    return host;
}

// Runs the observers with the mutex held. The mutex is recursive, so an observer may answer
// through setPassword or a similar setter on this same thread. The self reference keeps the object
// alive if an observer drops the last outside one.
void VLConnectorSSHImpl::performObserversLocked(const ObserverList& observers) {
    KSmartPtr<VLConnectorSSHImpl> self(this);
    // A copy: an observer may add or remove observers while the list runs.
    const ObserverList list = observers;
    for (const KSmartPtr<VLConnectorSSHObserver>& observer : list)
        observer->perform(this);
}

// Sleeps until a setter moves the generation past the given one, or stop is called; false means
// stopped. The caller must read the generation before it performs the observers. If it read 4 and
// an observer answers at once, the counter is 5 on entry and the loop does not sleep; read
// afterwards, 5 would equal 5 and the answer would be missed.
bool VLConnectorSSHImpl::waitForAnswerLocked(uint64_t generation) {
    while (!m_stopped && m_answerGeneration == generation)
        m_condition->waitWithTimeout(m_mutex.native(), -1);
    return !m_stopped;
}

// Null when connect was told not to use the entry's credentials; callers then turn to the user.
KSmartPtr<KString> VLConnectorSSHImpl::storedPasswordLocked() {
    return m_useTunnelCredentials && m_tunnelServer ? m_tunnelServer->tunnelPassword() : nullptr;
}

// Decides whether the login may go on, with the mutex held. A matching key passes silently, a
// changed one is refused without asking, and one seen for the first time goes to the observers or,
// without any, to the store's own policy. Each refusal leaves a text in m_hostKeyError for
// hostKeyErrorText.
KResult VLConnectorSSHImpl::checkHostKeyLocked(KString* fingerprint) {
    KSmartPtr<KString> host = tunnelEndpointHost(m_settings, m_tunnelServer);
    const int64_t port = m_tunnelServer ? m_tunnelServer->tunnelPortValue() : 22;
    KSmartPtr<KString> endpoint = VLSSHKnownHosts::endpointKey(host, port);
    if (!m_knownHosts)
        m_knownHosts = kNew<VLSSHKnownHosts>(nullptr);
    // Cleared first, so that a refusal from an earlier check is not reported for this one.
    m_refusedFingerprint = nullptr;
    m_hostKeyError = nullptr;
    if (!fingerprint) {
        m_hostKeyError = KString::stringWithUTF8Format("The SSH server %s sent no host key.", endpoint->UTF8String());
        return KResultSSHNegotiation;
    }
    const VLSSHKnownHosts::Verdict verdict = m_knownHosts->verify(host, port, fingerprint);
    if (verdict == VLSSHKnownHosts::Matches)
        return KResultOK;
    if (verdict == VLSSHKnownHosts::Changed) {
        // Someone may be sitting between us and the server: never connect, never replace.
        logMessage(kModule, nullptr, kLogWarn, "host key of %s changed to %s, refused", endpoint->UTF8String(),
                   fingerprint->UTF8String());
        m_refusedFingerprint = fingerprint;
        m_hostKeyError = KString::stringWithUTF8Format(
            "The host key of the SSH server %s has changed (it is now %s). The connection was refused.",
            endpoint->UTF8String(), fingerprint->UTF8String());
        return KResultSSHNegotiation;
    }

    bool accepted;
    if (!m_hostKeyRequestObservers.empty()) {
        m_pendingFingerprint = fingerprint;
        m_pendingEndpoint = endpoint;
        // Reset before the observers run: an observer may decide at once, and a reset after them
        // would wipe that decision and leave the loop below waiting.
        m_hostKeyDecision = -1;
        performObserversLocked(m_hostKeyRequestObservers);
        while (!m_stopped && m_hostKeyDecision < 0)
            m_condition->waitWithTimeout(m_mutex.native(), -1);
        // The pending values exist only while the question is open, so they are dropped before the
        // stop check and go on both ways out.
        m_pendingFingerprint = nullptr;
        m_pendingEndpoint = nullptr;
        if (m_stopped)
            return KResultCancelled;
        accepted = m_hostKeyDecision == 1;
    } else {
        accepted = m_knownHosts->acceptsNewKeys();
    }
    if (!accepted) {
        logMessage(kModule, nullptr, kLogWarn, "unknown host key %s of %s refused", fingerprint->UTF8String(),
                   endpoint->UTF8String());
        m_refusedFingerprint = fingerprint;
        m_hostKeyError = KString::stringWithUTF8Format(
            "The host key %s of the SSH server %s is not known. The connection was refused.", fingerprint->UTF8String(),
            endpoint->UTF8String());
        return KResultSSHNegotiation;
    }
    logMessage(kModule, nullptr, kLogDebug, "new host key %s of %s accepted", fingerprint->UTF8String(),
               endpoint->UTF8String());
    // Reached only by accepted keys; a refused key is not stored.
    m_knownHosts->remember(host, port, fingerprint);
    return KResultOK;
}

// Runs the whole login on the calling thread and may block on the server or, without limit, on the
// user. The mutex is released by hand around the blocking session calls and taken again before any
// field is touched. Since a recursive mutex gives up just one level per unlock, the caller must
// not already hold it. After each relock m_stopped is read again, because stop may have run in
// between.
KResult VLConnectorSSHImpl::connect(RFBServerSettings* settings, SSHServerSettings* tunnelServer, KSocket* socket,
                                    bool useTunnelCredentials, bool reconnecting) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_useTunnelCredentials = useTunnelCredentials;
    m_settings = settings;
    m_tunnelServer = tunnelServer;
    if (!settings || !tunnelServer || !socket)
        return KResultInvalidArguments;
    KSmartPtr<KString> user;
    KSmartPtr<KString> authType = KSTR(kAuthPasswordOrInteractive);
    KSmartPtr<KData> key;
    // Without the entry's credentials, user and key stay null and the type stays password or
    // interactive, so the public-key branch below cannot be taken.
    if (useTunnelCredentials) {
        user = tunnelServer->tunnelUsername();
        authType = tunnelServer->tunnelAuthType();
        key = tunnelServer->dataForKey(KSTR(kPrivateKeyKey));
    }

    if (!reconnecting)
        performObserversLocked(m_connectingObservers);
    if (m_stopped)
        return KResultCancelled;

    KSmartPtr<KSSHSession> session = KSSHSession::sessionWithSocket(socket);
    if (!session)
        return KResultSSHFailed;
    // Stored before the handshake, so that stop can cancel it.
    m_session = session;

    // The session is never called under our lock: its keyboard-interactive responder takes our
    // lock while the session holds its own.
    m_mutex.unlock();
    session->setBlocking(true);
    session->setTimeout(kSessionTimeout);
    const KResult handshake = session->handshake();
    // Both fingerprints are read while the mutex is still released, and only after a successful
    // handshake. The first is just logged; the SHA256 one is what the check compares.
    KSmartPtr<KString> fingerprint = handshake < 0 ? nullptr : session->hostKeyFingerprint();
    KSmartPtr<KString> sha256 = handshake < 0 ? nullptr : session->hostKeySHA256Fingerprint();
    m_mutex.lock();
    if (m_stopped)
        return KResultCancelled;
    if (handshake < 0) {
        logMessage(kModule, nullptr, kLogDebug, "[ssh handshake] error: %d.", handshake);
        return handshake;
    }
    logMessage(kModule, nullptr, kLogDebug, "SSH host fingerprint [%s]", fingerprint ? fingerprint->UTF8String() : "");
    // Before any credential goes out: a server we cannot vouch for gets no password.
    const KResult hostKey = checkHostKeyLocked(sha256);
    if (hostKey < 0)
        return hostKey;

    m_mutex.unlock();
    KSmartPtr<KArray> methods = session->authMethods(user);
    // A null list has two meanings: the query failed, or the server let the user in without any
    // credential. isAuthenticated tells them apart.
    const bool letIn = !methods && session->isAuthenticated();
    m_mutex.lock();
    if (m_stopped)
        return KResultCancelled;
    if (!methods) {
        if (letIn)
            return handshake;
        // No list and not let in: the request itself failed.
        logMessage(kModule, nullptr, kLogDebug, "[ssh auth] error: %d.", KResultSSHAuthentication);
        return KResultSSHAuthentication;
    }

    const bool keyboardInteractive = offers(methods, "keyboard-interactive");
    const bool password = offers(methods, "password");
    const bool publicKey = offers(methods, "publickey");
    KResult result;
    // Both sides must agree: the server offers the method and the entry selects it. An entry set
    // to public key does not fall back to a password.
    if (publicKey && authType && authType->isEqual(KSTR(kAuthPublicKey))) {
        logMessage(kModule, nullptr, kLogDebug, "trying to auth with public key.");
        if (!key || key->length() == 0)
            return KResultSSHPrivateKeyNotSet;
        KSmartPtr<KString> passphrase = useTunnelCredentials ? tunnelServer->tunnelPublicKeyPassphrase() : nullptr;
        result = KResultFail;
        // A key without a stored pass phrase is first tried with none, so the user is not asked
        // about an unencrypted key. Any failure of that try leads to the question. A stored pass
        // phrase skips both and is used once.
        if (isEmpty(passphrase)) {
            logMessage(kModule, nullptr, kLogDebug, "SSH attempt with empty key passphrase");
            m_mutex.unlock();
            result = session->authenticateWithPublicKey(user, nullptr, key, nullptr);
            m_mutex.lock();
            if (m_stopped)
                return KResultCancelled;
            if (result == KResultOK) {
                logMessage(kModule, nullptr, kLogDebug, "SSH attempt with empty key passphrase: succeeded");
                return KResultOK;
            }
        }
        if (isEmpty(passphrase)) {
            // Read before the observers run, as waitForAnswerLocked requires.
            const uint64_t generation = m_answerGeneration;
            performObserversLocked(m_passphraseRequestObservers);
            if (!waitForAnswerLocked(generation))
                return KResultCancelled;
            // m_answer may be null here; the key is then tried once more without a pass phrase,
            // and that result is final.
            passphrase = m_answer;
        }
        m_mutex.unlock();
        result = session->authenticateWithPublicKey(user, nullptr, key, passphrase);
        m_mutex.lock();
    } else if (authType && authType->isEqual(KSTR(kAuthPasswordOrInteractive)) && (password || keyboardInteractive)) {
        // Password is preferred when the server offers both methods; the interactive one serves
        // servers that offer it alone.
        if (!password) {
            // The session calls the responder from within the authentication. The mutex must be
            // free by then, or a responder on another thread could not take it.
            KSmartPtr<KSpecificSelectorMethod<VLConnectorSSHImpl, KArray*, KSmartPtr<KArray>*>> responder =
                kSelector(this, &VLConnectorSSHImpl::keyboardInteractiveResponses);
            m_mutex.unlock();
            result = session->authenticateKeyboardInteractive(user, responder.get());
            m_mutex.lock();
        } else {
            KSmartPtr<KString> text = storedPasswordLocked();
            // A password the user typed and the server refused is asked for again, until the
            // user cancels or the server stops listening.
            for (;;) {
                // True when the text must come from the user: in the first round without a stored
                // password, and in every later round, since text is cleared before the loop
                // repeats.
                const bool typed = isEmpty(text);
                if (typed) {
                    const uint64_t generation = m_answerGeneration;
                    performObserversLocked(m_passwordRequestObservers);
                    if (!waitForAnswerLocked(generation))
                        return KResultCancelled;
                    text = m_answer;
                    // An empty answer gives up: asking again would only repeat the question.
                    if (isEmpty(text))
                        return KResultCancelled;
                }
                m_mutex.unlock();
                result = session->authenticateWithPassword(user, text);
                m_mutex.lock();
                // Only a typed password refused with KResultSSHAuthentication goes round again. A
                // stored password that is refused ends the loop after one try, as do success, any
                // other error and stop.
                if (m_stopped || !typed || result != KResultSSHAuthentication)
                    break;
                logMessage(kModule, nullptr, kLogDebug, "[ssh auth] password refused, asking again.");
                text = nullptr;
            }
        }
    } else {
        return KResultSSHUnsupportedAuthentication;
    }
    // Checked ahead of the result, so a login that stop interrupted reports the cancellation and
    // not the session's own error.
    if (m_stopped)
        return KResultCancelled;
    if (result < 0) {
        logMessage(kModule, nullptr, kLogDebug, "[ssh auth] error: %d.", result);
        return result;
    }
    return KResultOK;
}

// Answers the server's interactive prompts with the stored password or, without one, the user's.
// It handles only a single prompt containing "password:"; for anything else, and after stop,
// *answers is left untouched.
void VLConnectorSSHImpl::keyboardInteractiveResponses(KArray* prompts, KSmartPtr<KArray>* answers) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!prompts || prompts->count() != 1)
        return;
    KString* prompt = kQueryClass<KString>(prompts->objectPointerAtIndex(0));
    if (!prompt || prompt->rangeOfStringWithOptions(KSTR("password:"), 1).location == KNotFound)
        return;
    KSmartPtr<KString> text = storedPasswordLocked();
    if (isEmpty(text)) {
        const uint64_t generation = m_answerGeneration;
        performObserversLocked(m_passwordRequestObservers);
        if (!waitForAnswerLocked(generation))
            return;
        text = m_answer;
    }
    if (text)
        *answers = KArray::arrayWithObject(text);
}

// Opens the forwarded channel and wraps it in streams; either output pointer may be null. The
// mutex is held only to copy the session and target and to read the stop flag, so setters and stop
// are not held up while the channel opens.
KResult VLConnectorSSHImpl::openChannel(KSmartPtr<KInputStream>* input, KSmartPtr<KOutputStream>* output) {
    KSmartPtr<KSSHSession> session;
    KSmartPtr<KString> host;
    int64_t port;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (!m_session || !m_settings)
            return KResultInvalidArguments;
        session = m_session;
        // The channel goes to the entry's own address as the SSH server sees it, not to the
        // first hop.
        host = m_settings->address();
        port = m_settings->port();
    }
    // In non-blocking mode an open that is not finished answers KResultInProgress. The loop then
    // sleeps 10 ms and tries again, looking at m_stopped before each try, which lets stop end the
    // wait. The loop has no time limit of its own.
    session->setBlocking(false);
    for (;;) {
        {
            KLocker<KRecursiveMutex> lock(m_mutex);
            if (m_stopped)
                return KResultCancelled;
        }
        KSmartPtr<KSSHChannel> channel;
        const KResult result = session->openDirectTCPIPChannel(host, port, &channel);
        if (result == KResultInProgress) {
            KThread::sleepForTimeInterval(0.01);
            continue;
        }
        if (result < 0) {
            logMessage(kModule, nullptr, kLogDebug, "[directTCPIP] error: %d.", result);
            return result;
        }
        if (input)
            *input = KSSHInputStream::streamWithChannel(channel);
        if (output)
            *output = KSSHOutputStream::streamWithChannel(channel);
        return result;
    }
}

// Starts a loopback listener that forwards to the entry's address and replaces the one from an
// earlier call. The order matters: the error observer is attached before the start, so that early
// errors are seen, and the new tunnel is stored before the start, so that stop can find it.
KResult VLConnectorSSHImpl::startLocalTunnel(KSmartPtr<KSocketEndpoint>* local) {
    KSmartPtr<KSSHSession> session;
    KSmartPtr<KHostEndpoint> target;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (!m_session || !m_settings || m_stopped)
            return KResultFail;
        session = m_session;
        target = KHostEndpoint::endpointWithHost(m_settings->address(), m_settings->port());
    }
    // Port 0 lets the system choose a free port, which is why the caller must take the real one
    // from `local`.
    KSmartPtr<KSocketEndpoint> loopback = KSocketEndpoint::endpointWithString(KSTR("127.0.0.1"), 0);
    KSmartPtr<KSSHSocketTunnel> tunnel = KSSHSocketTunnel::tunnelWithSession(session, target, loopback);
    if (!tunnel)
        return KResultFail;
    // The tunnel does not retain its observers' targets; the destructor takes this one out.
    tunnel->addErrorObserver(kSelector(this, &VLConnectorSSHImpl::tunnelErrorOccurred).get());
    KSmartPtr<KSSHSocketTunnel> previous;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        previous = m_socketTunnel;
        m_socketTunnel = tunnel;
    }
    // The old tunnel is detached and stopped outside the mutex. Detaching it first keeps errors
    // from its shutdown away from this connector's observers.
    if (previous) {
        previous->removeErrorObserversOfTarget(this);
        previous->stop();
    }
    tunnel->start();
    if (local)
        *local = tunnel->localEndpoint();
    return KResultOK;
}

// Called by the socket tunnel. The code is recorded even after stop, but the observers are then no
// longer told, so a deliberate shutdown does not show up as an error.
void VLConnectorSSHImpl::tunnelErrorOccurred(int32_t code) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    logMessage(kModule, nullptr, kLogDebug, "ssh error %d", code);
    m_lastError = code;
    if (m_stopped)
        return;
    KSmartPtr<VLConnectorSSHImpl> self(this);
    // Performed from a copy, so an observer may change the list, even through removeAllObservers,
    // while it runs.
    const std::vector<KSmartPtr<VLConnectorSSHErrorObserver>> list = m_errorObservers;
    for (const KSmartPtr<VLConnectorSSHErrorObserver>& observer : list)
        observer->perform(this, code);
}

KSmartPtr<KSSHSession> VLConnectorSSHImpl::session() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_session;
}

// Only later events are silenced: a list already being performed runs on from its copy.
void VLConnectorSSHImpl::removeAllObservers() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_connectingObservers.clear();
    m_passphraseRequestObservers.clear();
    m_passwordRequestObservers.clear();
    m_hostKeyRequestObservers.clear();
    m_errorObservers.clear();
}

// The flag is set and broadcast under the mutex, which wakes a connect waiting for the user.
// Session and tunnel are only copied there and cancelled after it is released: the session may
// hold its own lock while its responder wants this mutex, and calling it with the mutex held could
// deadlock.
void VLConnectorSSHImpl::stop() {
    KSmartPtr<KSSHSession> session;
    KSmartPtr<KSSHSocketTunnel> tunnel;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_stopped = true;
        m_condition->broadcast();
        session = m_session;
        tunnel = m_socketTunnel;
    }
    // The session polls its socket itself: only its own cancel ends a handshake or an
    // authentication that waits for the server.
    if (session)
        session->cancel();
    if (tunnel)
        tunnel->stop();
}

// Stores the answer and moves the generation on, which is what ends the wait. A null answer counts
// as well: it wakes connect, which then gives up with KResultCancelled.
void VLConnectorSSHImpl::setPassword(KString* answer, bool remember) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_answer = answer;
    ++m_answerGeneration;
    // The tunnel server entry is saved with its keychain item: a secret the user chose not to
    // keep stays with this connector only.
    if (remember && m_useTunnelCredentials && m_tunnelServer)
        m_tunnelServer->setTunnelPassword(answer);
    m_condition->broadcast();
}

// Shares m_answer and the counter with setPassword, so whichever of the two is called ends the
// pending wait, whatever was asked.
void VLConnectorSSHImpl::setPassphrase(KString* answer, bool remember) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_answer = answer;
    ++m_answerGeneration;
    if (remember && m_useTunnelCredentials && m_tunnelServer)
        m_tunnelServer->setTunnelPublicKeyPassphrase(answer);
    m_condition->broadcast();
}

// Has an effect only while a host-key question is open, as the next question resets the decision
// to -1.
void VLConnectorSSHImpl::setHostKeyAccepted(bool accepted) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_hostKeyDecision = accepted ? 1 : 0;
    m_condition->broadcast();
}

KSmartPtr<KString> VLConnectorSSHImpl::refusedHostKeyFingerprint() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_refusedFingerprint;
}

KSmartPtr<KString> VLConnectorSSHImpl::hostKeyErrorText() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_hostKeyError;
}

KSmartPtr<KString> VLConnectorSSHImpl::pendingHostKeyFingerprint() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_pendingFingerprint;
}

KSmartPtr<KString> VLConnectorSSHImpl::pendingHostKeyEndpoint() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_pendingEndpoint;
}

// The client side of one SSH connection over libssh2: handshake, the server's host key, user
// authentication and direct-tcpip channels. Everything that speaks SSH in the program goes
// through a session; the tunnel connector decides which host keys and credentials to accept.
//
// libssh2 is not thread-safe within a session, so every library call on the session and on its
// channels is made under the session's mutex. The library itself always runs non-blocking: a
// "blocking" call is a loop of library calls and bounded polls of the socket made without the
// mutex, so that the channels of one session can be served from several threads and `cancel`
// from any thread ends every wait within one poll slice.
//
// Results: 0 done, KResultTimeout the session's time-out passed, KResultCancelled cancelled, KResultInProgress in
// progress (only while the session is non-blocking), KResultEndOfStream the server closed the connection,
// KResultSSHFailed an SSH failure the library reports, KResultSSHNegotiation the handshake failed,
// KResultSSHAuthentication authentication was refused or the key could not be used, KResultInvalidArguments bad
// arguments.
#pragma once

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KResult.h"
#include "core/KSelector.h"
#include "core/MCancellable.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

class KArray;
class KData;
class KSocket;
class KSSHChannel;
class KString;

typedef struct _LIBSSH2_SESSION LIBSSH2_SESSION;
typedef struct _LIBSSH2_CHANNEL LIBSSH2_CHANNEL;

// Performed with the prompt texts of one keyboard-interactive round (a KArray of KString) and
// the place for the answers: an array with one KString per prompt, or left null for none.
typedef KSelectorMethod<KArray*, KSmartPtr<KArray>*> KSSHKeyboardInteractiveResponder;

K_CLASS_STATICS(KSSHSession);

class KSSHSession : public KInheritsImplements1<KObject, MCancellable, KSSHSession_statics::typeNameVal> {
public:
    ~KSSHSession() override;

    // A new session over a connected stream socket, which it keeps; null when the socket has no
    // descriptor or the library cannot make a session.
    static KSmartPtr<KSSHSession> sessionWithSocket(KSocket* socket);

    // Blocking (the default) or non-blocking library calls: non-blocking calls answer KResultInProgress
    // instead of waiting, and the caller repeats the same call.
    void setBlocking(bool blocking);
    bool isBlocking();
    // The longest a blocking call waits for the server, in seconds; 0 or less waits without limit
    // (the default).
    void setTimeout(double seconds);

    KResult handshake();

    // The server's host key after the handshake: its blob as the server sent it (what
    // known_hosts files hold, base64-encoded), its algorithm name ("ssh-ed25519",
    // "ecdsa-sha2-nistp256", "ssh-rsa" ...), the SHA-1 of the blob as lower-case hexadecimal
    // text and the SHA-256 in ssh-keygen's form ("SHA256:" and unpadded base64). Null before a
    // successful handshake.
    KSmartPtr<KData> hostKey();
    KSmartPtr<KString> hostKeyType();
    KSmartPtr<KString> hostKeyFingerprint();
    KSmartPtr<KString> hostKeySHA256Fingerprint();

    // The method names the server offers the user ("publickey", "password" ...), or null when it
    // offers none: then the server has accepted the user without authentication
    // (isAuthenticated) or the request failed.
    KSmartPtr<KArray> authMethods(KString* user);
    bool isAuthenticated();
    KResult authenticateWithPassword(KString* user, KString* password);
    // The responder is performed on the calling thread from inside the library call, with the
    // session's mutex held: it may wait for the user but must not call the session.
    KResult authenticateKeyboardInteractive(KString* user, KSSHKeyboardInteractiveResponder* responder);
    // The private key as the file holds it (OpenSSH or PEM); the public key may be null, then it
    // is derived from the private key; the pass phrase may be null for an unencrypted key.
    KResult authenticateWithPublicKey(KString* user, KData* publicKey, KData* privateKey, KString* passphrase);

    // A channel to host:port as the server resolves it. Non-blocking: KResultInProgress while the open is in
    // progress; the caller repeats the call with the same arguments.
    KResult openDirectTCPIPChannel(KString* host, int64_t port, KSmartPtr<KSSHChannel>* channel);
    // The same, never waiting, whatever setBlocking says (the socket tunnel's thread). The
    // library opens one channel at a time per session: while another thread's open is in
    // progress, the call answers KResultInProgress without starting its own.
    KResult openDirectTCPIPChannelWithoutWaiting(KString* host, int64_t port, KSmartPtr<KSSHChannel>* channel);

    // From any thread, final: every wait of the session and its channels ends with KResultCancelled, and so
    // does every later call. The socket stays open until the session goes.
    void cancel() override;
    bool isCancelled();

    // ---- For the channels and streams of this session.

    KRecursiveMutex& mutex() { return m_mutex; }
    LIBSSH2_SESSION* handle() { return m_session; }
    int descriptor() const { return m_descriptor; }
    // Waits, without the mutex, until the socket can move what the library last waited for, at
    // most `timeout` seconds (negative: one poll slice) and never past `deadline` (monotonic
    // microseconds, 0 for none). 0 to try again, KResultTimeout past the deadline, KResultCancelled cancelled (the
    // session or `cancelled`).
    KResult waitForSocket(int64_t deadline, const std::atomic<bool>* cancelled);
    // Under the mutex: frees a library channel, now or, when it still waits for the server's
    // close, on a later call of the session (reapClosingChannels).
    void freeChannel(LIBSSH2_CHANNEL* channel);
    void reapClosingChannels();
    // The monotonic deadline of a blocking call that starts now, 0 without a time-out.
    int64_t deadlineFromNow();
    // Under the mutex: a library code as a result (see the header comment); `failure` stands for
    // codes without a closer meaning.
    KResult resultFromLibrary(int code, KResult failure);

private:
    KSSHSession(KSocket* socket, LIBSSH2_SESSION* session, int wakeDescriptor);

    friend struct KSSHSessionCallbacks;

    // Repeats `call` (under the mutex) while the library would block, waiting between the tries.
    template <class Call>
    int callBlocking(Call call, int64_t deadline);
    KResult finishAuthentication(int code, const char* method);
    KResult openChannel(KString* host, int64_t port, KSmartPtr<KSSHChannel>* channel, bool wait);
    // Under the mutex: the library's text of its last error (never holds a secret).
    std::string lastErrorText();

    // Guards the library session, its channels and the fields below it. Callers never hold it
    // while waiting, performing a responder or calling into another object's lock.
    KRecursiveMutex m_mutex;
    const KSmartPtr<KSocket> m_socket;
    LIBSSH2_SESSION* const m_session;
    const int m_descriptor;
    // An eventfd that cancel signals, polled beside the socket.
    const int m_wakeDescriptor;
    std::atomic<bool> m_cancelled;
    std::atomic<bool> m_blocking;
    std::atomic<int64_t> m_timeoutMicroseconds;
    bool m_handshakeDone;
    // The responder of the keyboard-interactive round in progress.
    KSSHKeyboardInteractiveResponder* m_responder;
    // The thread whose channel open the library has in progress, and what it opens.
    bool m_openPending;
    std::thread::id m_openThread;
    std::string m_openTarget;
    std::vector<LIBSSH2_CHANNEL*> m_closingChannels;
};

#include "KSSHSession.h"

#include "KSSHChannel.h"
#include "KSSHHelper.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KHex.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "core/KThread.h"
#include "crypto/KBase64.h"
#include "crypto/KSHA.h"
#include "net/KSocket.h"
#include "streams/KByteReader.h"

#include <libssh2.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kModule[] = "KSSHSession";

// The longest single poll of a wait. Another thread of the same session may take the bytes a
// waiter polls for into the library's buffers, so a waiter looks again at least this often.
const int kPollSliceMilliseconds = 20;

// What callBlocking answers when the session was cancelled: never a library code.
const int kCancelledCode = LIBSSH2_ERROR_EAGAIN - 1000;

// The UTF-8 bytes of a string, or empty text for null.
const char* utf8(KString* text) { return text ? text->UTF8String() : ""; }

KSmartPtr<KString> hexText(const unsigned char* bytes, size_t length) {
    return KString::stringWithUTF8String(hexString(bytes, length).c_str());
}

}  // namespace

// The library calls this from inside libssh2_userauth_keyboard_interactive.
struct KSSHSessionCallbacks {
    static void keyboardInteractive(const char*, int, const char*, int, int promptCount,
                                    const LIBSSH2_USERAUTH_KBDINT_PROMPT* prompts,
                                    LIBSSH2_USERAUTH_KBDINT_RESPONSE* responses, void** abstract) {
        KSSHSession* session = static_cast<KSSHSession*>(*abstract);
        if (!session || !session->m_responder || promptCount <= 0)
            return;
        KSmartPtr<KMutableArray> texts = KMutableArray::array();
        for (int i = 0; i < promptCount; ++i) {
            KSmartPtr<KString> text = KString::stringWithBytes(prompts[i].text, prompts[i].length, KStringEncodingUTF8);
            texts->addObject(text ? text : KSmartPtr<KString>(KSTR("")));
        }
        KSmartPtr<KArray> answers;
        session->m_responder->perform(texts, &answers);
        if (!answers)
            return;
        // The library frees the answers with its allocator, the C library's by default.
        for (int i = 0; i < promptCount && uint64_t(i) < answers->count(); ++i) {
            KString* answer = kQueryClass<KString>(answers->objectPointerAtIndex(uint64_t(i)));
            if (!answer)
                continue;
            const char* bytes = answer->UTF8String();
            const size_t length = std::strlen(bytes);
            char* copy = static_cast<char*>(std::malloc(length + 1));
            if (!copy)
                continue;
            std::memcpy(copy, bytes, length + 1);
            responses[i].text = copy;
            responses[i].length = unsigned(length);
        }
    }
};

KSSHSession::KSSHSession(KSocket* socket, LIBSSH2_SESSION* session, int wakeDescriptor)
    : m_socket(socket),
      m_session(session),
      m_descriptor(socket->descriptor()),
      m_wakeDescriptor(wakeDescriptor),
      m_cancelled(false),
      m_blocking(true),
      m_timeoutMicroseconds(0),
      m_handshakeDone(false),
      m_responder(nullptr),
      m_openPending(false) {
    libssh2_session_set_blocking(m_session, 0);
}

KSSHSession::~KSSHSession() {
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // The library frees its session only once it has said goodbye on every channel, so the
        // last calls block, each bounded by a short time-out. A cancelled session has nothing
        // left to say: its connection is shut down first, so those calls fail at once and free.
        if (m_cancelled)
            ::shutdown(m_descriptor, SHUT_RDWR);
        libssh2_session_set_timeout(m_session, 2000);
        libssh2_session_set_blocking(m_session, 1);
        for (LIBSSH2_CHANNEL* channel : m_closingChannels)
            libssh2_channel_free(channel);
        m_closingChannels.clear();
        if (m_handshakeDone && !m_cancelled)
            libssh2_session_disconnect(m_session, "bye");
        libssh2_session_free(m_session);
    }
    ::close(m_wakeDescriptor);
}

void KSSHSession::freeChannel(LIBSSH2_CHANNEL* channel) {
    if (channel && libssh2_channel_free(channel) == LIBSSH2_ERROR_EAGAIN)
        m_closingChannels.push_back(channel);
}

void KSSHSession::reapClosingChannels() {
    for (auto it = m_closingChannels.begin(); it != m_closingChannels.end();)
        it = libssh2_channel_free(*it) == LIBSSH2_ERROR_EAGAIN ? it + 1 : m_closingChannels.erase(it);
}

KSmartPtr<KSSHSession> KSSHSession::sessionWithSocket(KSocket* socket) {
    if (!socket || socket->descriptor() < 0)
        return nullptr;
    KSSHHelper::initialiseLibrary();
    const int wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake < 0)
        return nullptr;
    // The abstract pointer is the session object; it is set right after construction, before
    // any call can reach the callbacks.
    LIBSSH2_SESSION* handle = libssh2_session_init_ex(nullptr, nullptr, nullptr, nullptr);
    if (!handle) {
        ::close(wake);
        return nullptr;
    }
    KSmartPtr<KSSHSession> session(new KSSHSession(socket, handle, wake));
    *libssh2_session_abstract(handle) = session.get();
    return session;
}

void KSSHSession::setBlocking(bool blocking) { m_blocking = blocking; }

bool KSSHSession::isBlocking() { return m_blocking; }

void KSSHSession::setTimeout(double seconds) { m_timeoutMicroseconds = seconds > 0 ? int64_t(seconds * 1e6) : 0; }

void KSSHSession::cancel() {
    if (m_cancelled.exchange(true))
        return;
    const uint64_t one = 1;
    ssize_t ignored = ::write(m_wakeDescriptor, &one, sizeof one);
    (void)ignored;
}

bool KSSHSession::isCancelled() { return m_cancelled; }

int64_t KSSHSession::deadlineFromNow() {
    const int64_t timeout = m_timeoutMicroseconds;
    return timeout > 0 ? monotonicTimeMicroseconds() + timeout : 0;
}

KResult KSSHSession::waitForSocket(int64_t deadline, const std::atomic<bool>* cancelled) {
    if (m_cancelled || (cancelled && *cancelled))
        return KResultCancelled;
    int slice = kPollSliceMilliseconds;
    if (deadline) {
        const int64_t left = deadline - monotonicTimeMicroseconds();
        if (left <= 0)
            return KResultTimeout;
        if (left / 1000 < slice)
            slice = int(left / 1000) + 1;
    }
    short events = 0;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        const int directions = libssh2_session_block_directions(m_session);
        if (directions & LIBSSH2_SESSION_BLOCK_INBOUND)
            events |= POLLIN;
        if (directions & LIBSSH2_SESSION_BLOCK_OUTBOUND)
            events |= POLLOUT;
    }
    if (!events)
        events = POLLIN;
    struct pollfd fds[2] = {{m_descriptor, events, 0}, {m_wakeDescriptor, POLLIN, 0}};
    ::poll(fds, 2, slice);
    if (m_cancelled || (cancelled && *cancelled))
        return KResultCancelled;
    return KResultOK;
}

KResult KSSHSession::resultFromLibrary(int code, KResult failure) {
    switch (code) {
    case 0:
        return KResultOK;
    case LIBSSH2_ERROR_EAGAIN:
        return KResultInProgress;
    case LIBSSH2_ERROR_TIMEOUT:
    case LIBSSH2_ERROR_SOCKET_TIMEOUT:
        return KResultTimeout;
    case LIBSSH2_ERROR_SOCKET_DISCONNECT:
    case LIBSSH2_ERROR_SOCKET_RECV:
    case LIBSSH2_ERROR_SOCKET_SEND:
    case LIBSSH2_ERROR_BANNER_RECV:
        return m_cancelled ? KResultCancelled : KResultEndOfStream;
    case LIBSSH2_ERROR_AUTHENTICATION_FAILED:
    case LIBSSH2_ERROR_PUBLICKEY_UNVERIFIED:
    case LIBSSH2_ERROR_PASSWORD_EXPIRED:
    case LIBSSH2_ERROR_KEYFILE_AUTH_FAILED:
    case LIBSSH2_ERROR_FILE:
        return KResultSSHAuthentication;
    case LIBSSH2_ERROR_KEX_FAILURE:
    case LIBSSH2_ERROR_KEY_EXCHANGE_FAILURE:
    case LIBSSH2_ERROR_HOSTKEY_INIT:
    case LIBSSH2_ERROR_HOSTKEY_SIGN:
    case LIBSSH2_ERROR_METHOD_NONE:
        return KResultSSHNegotiation;
    default:
        return failure;
    }
}

template <class Call>
int KSSHSession::callBlocking(Call call, int64_t deadline) {
    for (;;) {
        if (m_cancelled)
            return kCancelledCode;
        int code;
        {
            KLocker<KRecursiveMutex> lock(m_mutex);
            code = call();
        }
        if (code != LIBSSH2_ERROR_EAGAIN || !m_blocking)
            return code;
        const KResult waited = waitForSocket(deadline, nullptr);
        if (waited == KResultTimeout)
            return LIBSSH2_ERROR_TIMEOUT;
        if (waited == KResultCancelled)
            return kCancelledCode;
    }
}

KResult KSSHSession::handshake() {
    const int code =
        callBlocking([this] { return libssh2_session_handshake(m_session, m_descriptor); }, deadlineFromNow());
    if (code == kCancelledCode)
        return KResultCancelled;
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (code == 0) {
        m_handshakeDone = true;
        return KResultOK;
    }
    const KResult result = resultFromLibrary(code, KResultSSHNegotiation);
    if (result != KResultInProgress)
        logMessage(kModule, this, kLogDebug, "handshake failed: %d (%s)", code, lastErrorText().c_str());
    return result;
}

std::string KSSHSession::lastErrorText() {
    char* text = nullptr;
    libssh2_session_last_error(m_session, &text, nullptr, 0);
    return text ? text : "";
}

KSmartPtr<KData> KSSHSession::hostKey() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_handshakeDone)
        return nullptr;
    size_t length = 0;
    int type = 0;
    const char* key = libssh2_session_hostkey(m_session, &length, &type);
    return key ? KData::dataWithBytes(key, length) : nullptr;
}

KSmartPtr<KString> KSSHSession::hostKeyType() {
    KSmartPtr<KData> key = hostKey();
    // The blob starts with the algorithm name as an SSH string.
    if (!key || key->length() < 4)
        return nullptr;
    const uint8_t* bytes = static_cast<const uint8_t*>(key->bytes());
    const uint64_t length = KByteReader(bytes, key->length()).u32beAt(0);
    if (length > key->length() - 4)
        return nullptr;
    return KString::stringWithBytes(bytes + 4, length, KStringEncodingUTF8);
}

KSmartPtr<KString> KSSHSession::hostKeyFingerprint() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_handshakeDone)
        return nullptr;
    const char* hash = libssh2_hostkey_hash(m_session, LIBSSH2_HOSTKEY_HASH_SHA1);
    return hash ? hexText(reinterpret_cast<const unsigned char*>(hash), 20) : nullptr;
}

KSmartPtr<KString> KSSHSession::hostKeySHA256Fingerprint() {
    KSmartPtr<KData> key = hostKey();
    if (!key)
        return nullptr;
    KSmartPtr<KData> digest = sha256OfData(key);
    KSmartPtr<KString> encoded = digest ? base64EncodeData(digest) : nullptr;
    if (!encoded)
        return nullptr;
    std::string text = encoded->UTF8String();
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    return KString::stringWithUTF8String(("SHA256:" + text).c_str());
}

KSmartPtr<KArray> KSSHSession::authMethods(KString* user) {
    const char* name = utf8(user);
    const unsigned length = unsigned(std::strlen(name));
    const int64_t deadline = deadlineFromNow();
    for (;;) {
        if (m_cancelled)
            return nullptr;
        std::string list;
        int code = 0;
        {
            KLocker<KRecursiveMutex> lock(m_mutex);
            if (const char* methods = libssh2_userauth_list(m_session, name, length))
                list = methods;
            else
                code = libssh2_session_last_errno(m_session);
        }
        if (!list.empty()) {
            KSmartPtr<KMutableArray> names = KMutableArray::array();
            size_t start = 0;
            while (start <= list.size()) {
                size_t comma = list.find(',', start);
                if (comma == std::string::npos)
                    comma = list.size();
                if (comma > start)
                    names->addObject(KString::stringWithUTF8String(list.substr(start, comma - start).c_str()));
                start = comma + 1;
            }
            return names;
        }
        if (code != LIBSSH2_ERROR_EAGAIN || !m_blocking || waitForSocket(deadline, nullptr) != KResultOK)
            return nullptr;
    }
}

bool KSSHSession::isAuthenticated() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return libssh2_userauth_authenticated(m_session) != 0;
}

KResult KSSHSession::authenticateWithPassword(KString* user, KString* password) {
    if (!user || !password)
        return KResultInvalidArguments;
    const char* name = utf8(user);
    const char* secret = utf8(password);
    const int code = callBlocking(
        [&] {
            return libssh2_userauth_password_ex(m_session, name, unsigned(std::strlen(name)), secret,
                                                unsigned(std::strlen(secret)), nullptr);
        },
        deadlineFromNow());
    return finishAuthentication(code, "password");
}

KResult KSSHSession::authenticateKeyboardInteractive(KString* user, KSSHKeyboardInteractiveResponder* responder) {
    if (!user)
        return KResultInvalidArguments;
    const char* name = utf8(user);
    const int code = callBlocking(
        [&] {
            m_responder = responder;
            const int result = libssh2_userauth_keyboard_interactive_ex(m_session, name, unsigned(std::strlen(name)),
                                                                        &KSSHSessionCallbacks::keyboardInteractive);
            m_responder = nullptr;
            return result;
        },
        deadlineFromNow());
    return finishAuthentication(code, "keyboard-interactive");
}

KResult KSSHSession::authenticateWithPublicKey(KString* user, KData* publicKey, KData* privateKey,
                                               KString* passphrase) {
    if (!user || !privateKey || privateKey->length() == 0)
        return KResultInvalidArguments;
    const char* name = utf8(user);
    const char* secret = passphrase ? passphrase->UTF8String() : nullptr;
    // libssh2 1.10 runs strlen over the key texts it is given, so they go in NUL-terminated
    // copies, wiped afterwards: the private key is a secret.
    std::vector<char> privateText(static_cast<const char*>(privateKey->bytes()),
                                  static_cast<const char*>(privateKey->bytes()) + privateKey->length());
    privateText.push_back('\0');
    std::vector<char> publicText;
    if (publicKey) {
        publicText.assign(static_cast<const char*>(publicKey->bytes()),
                          static_cast<const char*>(publicKey->bytes()) + publicKey->length());
        publicText.push_back('\0');
    }
    const int code = callBlocking(
        [&] {
            return libssh2_userauth_publickey_frommemory(
                m_session, name, std::strlen(name), publicKey ? publicText.data() : nullptr,
                publicKey ? publicText.size() - 1 : 0, privateText.data(), privateText.size() - 1, secret);
        },
        deadlineFromNow());
    explicit_bzero(privateText.data(), privateText.size());
    return finishAuthentication(code, "publickey");
}

KResult KSSHSession::finishAuthentication(int code, const char* method) {
    if (code == kCancelledCode)
        return KResultCancelled;
    KLocker<KRecursiveMutex> lock(m_mutex);
    const KResult result = resultFromLibrary(code, KResultSSHAuthentication);
    if (kFailed(result) && result != KResultInProgress)
        logMessage(kModule, this, kLogDebug, "%s authentication failed: %d (%s)", method, code,
                   lastErrorText().c_str());
    return result;
}

KResult KSSHSession::openDirectTCPIPChannel(KString* host, int64_t port, KSmartPtr<KSSHChannel>* channel) {
    return openChannel(host, port, channel, m_blocking);
}

KResult KSSHSession::openDirectTCPIPChannelWithoutWaiting(KString* host, int64_t port,
                                                          KSmartPtr<KSSHChannel>* channel) {
    return openChannel(host, port, channel, false);
}

KResult KSSHSession::openChannel(KString* host, int64_t port, KSmartPtr<KSSHChannel>* channel, bool wait) {
    if (!host || !channel || port < 0 || port > 65535)
        return KResultInvalidArguments;
    const char* name = utf8(host);
    const std::string target = std::string(name) + ":" + std::to_string(port);
    const std::thread::id self = std::this_thread::get_id();
    const int64_t deadline = deadlineFromNow();
    LIBSSH2_CHANNEL* opened = nullptr;
    int code;
    for (;;) {
        if (m_cancelled)
            return KResultCancelled;
        {
            KLocker<KRecursiveMutex> lock(m_mutex);
            if (m_openPending && (m_openThread != self || m_openTarget != target)) {
                code = LIBSSH2_ERROR_EAGAIN;
            } else {
                opened = libssh2_channel_direct_tcpip_ex(m_session, name, int(port), "127.0.0.1", 22);
                code = opened ? 0 : libssh2_session_last_errno(m_session);
                m_openPending = code == LIBSSH2_ERROR_EAGAIN;
                if (m_openPending) {
                    m_openThread = self;
                    m_openTarget = target;
                }
            }
        }
        if (code != LIBSSH2_ERROR_EAGAIN || !wait)
            break;
        const KResult waited = waitForSocket(deadline, nullptr);
        if (waited == KResultCancelled)
            return KResultCancelled;
        if (waited == KResultTimeout) {
            code = LIBSSH2_ERROR_TIMEOUT;
            break;
        }
    }
    if (opened) {
        *channel = kNew<KSSHChannel>(this, opened);
        return KResultOK;
    }
    KLocker<KRecursiveMutex> lock(m_mutex);
    const KResult result = resultFromLibrary(code, KResultSSHFailed);
    if (result != KResultInProgress)
        logMessage(kModule, this, kLogDebug, "direct-tcpip to %s failed: %d (%s)", target.c_str(), code,
                   lastErrorText().c_str());
    return result;
}

#include "shell/VLInstanceManager.h"

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KLog.h"
#include "core/KMainThread.h"
#include "core/KSelector.h"
#include "core/KString.h"
#include "core/KThread.h"
#include "shell/VLDispatcher.h"
#include "shell/VLMainWindowController.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

const char kVLInstanceShowMainWindow[] = "velmora_show_main_window";
const char kVLInstanceApplyCommandLine[] = "velmora_applay_command_line";

namespace {

constexpr size_t kShowLength = sizeof kVLInstanceShowMainWindow - 1;
constexpr size_t kApplyLength = sizeof kVLInstanceApplyCommandLine - 1;
constexpr size_t kReadSize = 32;
constexpr double kTimeout = 5.0;

bool unixAddress(KString* path, sockaddr_un& address) {
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const char* text = path ? path->UTF8String() : nullptr;
    if (!text || strlen(text) == 0 || strlen(text) >= sizeof address.sun_path)
        return false;
    strcpy(address.sun_path, text);
    return true;
}

// 0 when every byte went out; -2 when the peer stopped taking them for the time-out.
KResult sendAll(int descriptor, const char* bytes, size_t length) {
    while (length > 0) {
        const ssize_t sent = send(descriptor, bytes, length, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return KResultTimeout;
        if (sent <= 0)
            return KResultEndOfStream;
        bytes += sent;
        length -= size_t(sent);
    }
    return 0;
}

}  // namespace

// ---- VLInstanceClient

VLInstanceClient::VLInstanceClient(int descriptor) : m_descriptor(descriptor) {
    logMessage("VLInstanceManager", this, kLogDebug, "VLInstanceClient");
}

VLInstanceClient::~VLInstanceClient() {
    logMessage("VLInstanceManager", this, kLogDebug, "~VLInstanceClient");
    if (m_descriptor >= 0)
        close(m_descriptor);
}

// ---- VLInstanceManager

VLInstanceManager::VLInstanceManager(KString* socketPath, char** argv, int argc)
    : m_socketPath(socketPath), m_argv(argv), m_argc(argc), m_primary(false) {
    std::string argumentBytes;
    if (argv && argc > 1)
        for (int i = 1; i < argc; ++i) {
            argumentBytes += argv[i];
            argumentBytes += '\0';
        }
    const KResult sent = sendToRunningInstance(argumentBytes);
    if (sent == 0 || sent == KResultTimeout)
        return;
    m_primary = true;
    startListener();
}

VLInstanceManager::~VLInstanceManager() { stopListener(); }

void VLInstanceManager::setDelegate(VLMainWindowController* delegate) { m_delegate = delegate; }

bool VLInstanceManager::peerIsSameUser(int descriptor) {
    struct ucred credentials;
    socklen_t length = sizeof credentials;
    if (getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials)
        return false;
    return credentials.uid == geteuid();
}

std::vector<std::string> VLInstanceManager::splitArguments(const char* bytes, size_t length) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t i = 0; i < length; ++i)
        if (bytes[i] == 0) {
            pieces.emplace_back(bytes + start, i - start);
            start = i + 1;
        }
    return pieces;
}

KResult VLInstanceManager::sendToRunningInstance(const std::string& argumentBytes) {
    logMessage("VLInstanceManager", this, kLogDebug, "Unixsocket connect to: %s",
               KString::UTF8String(m_socketPath.get()));
    sockaddr_un address;
    if (!unixAddress(m_socketPath.get(), address))
        return KResultFail;
    const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return KResultFail;
    // The send time-out bounds the connect too, when the listener's queue is full.
    timeval timeout = {time_t(kTimeout), 0};
    KResult result = 0;
    if (setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) != 0) {
        result = KResultFail;
    } else if (connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        result = (errno == EAGAIN || errno == EINPROGRESS || errno == ETIMEDOUT) ? KResultTimeout : KResultFail;
    } else if (!peerIsSameUser(descriptor)) {
        // Someone else's socket never sees this user's command line.
        logMessage("VLInstanceManager", this, kLogWarn, "the instance socket belongs to another user; not using it.");
        result = KResultNoPermission;
    } else {
        const bool withArguments = !argumentBytes.empty();
        result = withArguments ? sendAll(descriptor, kVLInstanceApplyCommandLine, kApplyLength)
                               : sendAll(descriptor, kVLInstanceShowMainWindow, kShowLength);
        if (result == 0 && withArguments)
            result = sendAll(descriptor, argumentBytes.data(), argumentBytes.size());
        if (result != 0 && result != KResultTimeout) {
            logMessage("VLInstanceManager", this, kLogDebug, "Error of sending data: %d", result);
            result = KResultFail;
        }
    }
    close(descriptor);
    return result;
}

void VLInstanceManager::startListener() {
    stopListener();
    // The listener sleeps until a connection, a client's bytes or its stop: an idle program
    // wakes for nothing.
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake < 0) {
        logMessage("VLInstanceManager", this, kLogWarn, "no wake-up for the listener: %s.", std::strerror(errno));
        return;
    }
    m_thread =
        KThread::threadWithSelector(kBind(this, &VLInstanceManager::listenerMain).get(), "awake listener", false);
    if (m_thread)
        m_thread->start();
}

void VLInstanceManager::stopListener() {
    if (m_thread) {
        m_thread->cancel();
        const uint64_t one = 1;
        if (write(m_wake, &one, sizeof one) != ssize_t(sizeof one))
            logMessage("VLInstanceManager", this, kLogWarn, "the listener's wake-up failed: %s.", std::strerror(errno));
        m_thread->join();
        m_thread = nullptr;
    }
    if (m_wake >= 0) {
        close(m_wake);
        m_wake = -1;
    }
}

bool VLInstanceManager::bindListener(int descriptor) {
    sockaddr_un address;
    if (!unixAddress(m_socketPath.get(), address))
        return false;
    if (bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return true;
    struct stat info;
    if (lstat(address.sun_path, &info) != 0) {
        logMessage("VLInstanceManager", this, kLogDebug, "Failed to listen socket.");
        return false;
    }
    // A socket left by an instance of this user that ended; nothing else at that path is removed.
    if (S_ISSOCK(info.st_mode) && info.st_uid == geteuid() && unlink(address.sun_path) == 0 &&
        bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return true;
    logMessage("VLInstanceManager", this, kLogDebug, "Can not bind unix socket.");
    return false;
}

void VLInstanceManager::listenerMain() {
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0)
        return;
    if (!bindListener(listener)) {
        close(listener);
        return;
    }
    chmod(m_socketPath->UTF8String(), 0600);
    if (listen(listener, 0) != 0) {
        logMessage("VLInstanceManager", this, kLogDebug, "Error of accept async.");
        close(listener);
        return;
    }
    std::vector<KSmartPtr<VLInstanceClient>> clients;
    while (!KThread::isCurrentThreadCancelled()) {
        std::vector<pollfd> waits;
        waits.push_back({listener, POLLIN, 0});
        for (const auto& client : clients)
            waits.push_back({client->descriptor(), POLLIN, 0});
        waits.push_back({m_wake, POLLIN, 0});
        const int ready = poll(waits.data(), waits.size(), -1);
        if (ready < 0 && errno != EINTR) {
            logMessage("VLInstanceManager", this, kLogDebug, "Failed to continue accept instance manager unixsocket.");
            break;
        }
        if (ready <= 0)
            continue;
        if (waits.back().revents)
            break;
        // Clients first: their indices are those of the poll list.
        for (size_t i = clients.size(); i >= 1; --i) {
            if (!waits[i].revents)
                continue;
            KSmartPtr<VLInstanceClient> client = clients[i - 1];
            char buffer[kReadSize];
            const ssize_t got = read(client->descriptor(), buffer, sizeof buffer);
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (!clientDataReceived(client.get(), buffer, got))
                removeClient(clients, client.get());
        }
        if ((waits[0].revents & POLLIN) && !acceptClient(listener, clients))
            break;
    }
    clients.clear();
    close(listener);
}

bool VLInstanceManager::acceptClient(int listener, std::vector<KSmartPtr<VLInstanceClient>>& clients) {
    const int accepted = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (accepted < 0) {
        if (errno == EAGAIN || errno == EINTR || errno == ECONNABORTED)
            return true;
        logMessage("VLInstanceManager", this, kLogDebug, "Failed to accept instance manager unixsocket.");
        return false;
    }
    if (!peerIsSameUser(accepted)) {
        logMessage("VLInstanceManager", this, kLogWarn, "refused a connection from another user.");
        close(accepted);
        return true;
    }
    clients.push_back(kNew<VLInstanceClient>(accepted));
    return true;
}

void VLInstanceManager::removeClient(std::vector<KSmartPtr<VLInstanceClient>>& clients, VLInstanceClient* client) {
    for (auto listed = clients.begin(); listed != clients.end(); ++listed)
        if (listed->get() == client) {
            clients.erase(listed);
            return;
        }
}

bool VLInstanceManager::clientDataReceived(VLInstanceClient* client, const char* bytes, ssize_t length) {
    if (length <= 0) {
        // The client closed the connection, or its read failed: the message is complete.
        if (client->commandLineFlag) {
            const std::string& received = client->accumulated();
            KSmartPtr<KData> copy = KData::dataWithBytes(received.data(), received.size());
            performSelectorOnMainThread(kBind(this, &VLInstanceManager::applyCommandLine, copy.get()).get(), false);
        }
        return false;
    }
    std::string& head = client->accumulated();
    head.append(bytes, size_t(length));
    while (head.size() > kShowLength - 1) {
        if (head.compare(0, kShowLength, kVLInstanceShowMainWindow) == 0) {
            performSelectorOnMainThread(kBind(this, &VLInstanceManager::showMainWindow).get(), false);
            head.erase(0, kShowLength);
        } else if (head.size() >= kApplyLength && head.compare(0, kApplyLength, kVLInstanceApplyCommandLine) == 0) {
            head.erase(0, kApplyLength);
            client->commandLineFlag = true;
        } else {
            break;
        }
    }
    return true;
}

void VLInstanceManager::showMainWindow() {
    if (m_delegate)
        m_delegate->activate();
}

void VLInstanceManager::applyCommandLine(KData* bytes) {
    showMainWindow();
    if (!bytes || bytes->length() == 0)
        return;
    KSmartPtr<KMutableArray> arguments = kNew<KMutableArray>();
    for (const std::string& piece : splitArguments(static_cast<const char*>(bytes->bytes()), size_t(bytes->length())))
        if (KSmartPtr<KString> argument = KString::stringWithBytes(piece.data(), piece.size(), KStringEncodingUTF8))
            arguments->addObject(argument.get());
    if (KSmartPtr<VLDispatcher> dispatcher = VLDispatcher::sharedDispatcher())
        dispatcher->processArguments(arguments.get());
}

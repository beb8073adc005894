#include "net/KSocket.h"

#include "core/KLockedValue.h"
#include "core/KLog.h"
#include "core/KRunLoop.h"
#include "core/KString.h"
#include "net/KSocketAddress.h"
#include "net/KSocketEndpoint.h"
#include "net/KSocketPosix.h"

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace {

const char kModule[] = "KSocketPosix";

}  // namespace

KSocket::KSocket()
    : m_bytesRead(0),
      m_bytesWritten(0),
      m_connectGeneration(0),
      m_connectCancelled(false),
      m_acceptScheduled(false),
      m_acceptGeneration(0),
      m_acceptCancelled(false) {}

KSocket::~KSocket() {
    // A registration holds the socket, so none can be left here; what may be left is a selector
    // whose registration could not be made or was already taken out.
    if (m_connectSelector)
        m_connectSelector->releaseTarget();
    if (m_acceptSelector)
        m_acceptSelector->releaseTarget();
}

// ---------------------------------------------------------------------------------------------
// Creation

KSmartPtr<KSocket> KSocket::socketWithFamily(int32_t family, int32_t kind, bool reuseAddress) {
    int domain = 0;
    int type = 0;
    int protocol = 0;
    bool reuse = false;
    if (family == KSocketAddressFamilyIPv4 || family == KSocketAddressFamilyIPv6) {
        domain = family == KSocketAddressFamilyIPv4 ? AF_INET : AF_INET6;
        switch (kind) {
        case KSocketKindTCP:
            type = SOCK_STREAM;
            protocol = IPPROTO_TCP;
            reuse = reuseAddress;
            break;
        case KSocketKindUDP:
            type = SOCK_DGRAM;
            protocol = IPPROTO_UDP;
            break;
        case KSocketKindICMP:
            if (family != KSocketAddressFamilyIPv4)
                return nullptr;
            type = SOCK_DGRAM;
            protocol = IPPROTO_ICMP;
            break;
        default:
            return nullptr;
        }
    } else if (family == KSocketAddressFamilyUnix) {
        domain = AF_UNIX;
        type = SOCK_STREAM;
        protocol = 0;
        reuse = reuseAddress;
    } else {
        return nullptr;
    }

    const int descriptor = ::socket(domain, type, protocol);
    KSmartPtr<KSocketPosix> socket = kNew<KSocketPosix>(descriptor, protocol);
    if (descriptor < 0)
        return socket;
    int on = 1;
    if (ioctl(descriptor, FIONBIO, &on) != 0)
        logMessage(kModule, socket.get(), kLogInfo, "socket non-blocking failed");
    if (reuse) {
        int value = 1;
        if (setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &value, sizeof value) != 0)
            logMessage(kModule, socket.get(), kLogInfo, "reuse address error %s", std::strerror(errno));
    }
    return socket;
}

KSmartPtr<KSocket> KSocket::socketWithFamilyAndKind(int32_t family, int32_t kind) {
    return socketWithFamily(family, kind, true);
}

KSmartPtr<KSocket> KSocket::tcpSocket(int32_t family) {
    if (family != KSocketAddressFamilyIPv4 && family != KSocketAddressFamilyIPv6)
        return nullptr;
    return socketWithFamily(family, KSocketKindTCP, true);
}

KSmartPtr<KSocket> KSocket::udpSocket(int32_t family, bool) {
    if (family != KSocketAddressFamilyIPv4 && family != KSocketAddressFamilyIPv6)
        return nullptr;
    return socketWithFamily(family, KSocketKindUDP, false);
}

KSmartPtr<KSocket> KSocket::unixSocket() { return socketWithFamily(KSocketAddressFamilyUnix, KSocketKindTCP, true); }

namespace {

KSmartPtr<KSocket> boundSocket(KSocketEndpoint* endpoint, int32_t kind, bool reuseAddress) {
    KSmartPtr<KSocketAddress> address = endpoint ? endpoint->address() : nullptr;
    if (!address)
        return nullptr;
    KSmartPtr<KSocket> socket = KSocket::socketWithFamily(address->family(), kind, reuseAddress);
    if (!socket || socket->bind(endpoint) != KResultOK)
        return nullptr;
    return socket;
}

}  // namespace

KSmartPtr<KSocket> KSocket::tcpSocketBoundToEndpoint(KSocketEndpoint* endpoint, bool reuseAddress) {
    return boundSocket(endpoint, KSocketKindTCP, reuseAddress);
}

KSmartPtr<KSocket> KSocket::udpSocketBoundToEndpoint(KSocketEndpoint* endpoint, bool) {
    return boundSocket(endpoint, KSocketKindUDP, false);
}

// ---------------------------------------------------------------------------------------------
// KObject

KSmartPtr<KString> KSocket::description() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return KString::stringWithUTF8Format("<KSocket [total read %llu write %llu]>", (unsigned long long)m_bytesRead,
                                         (unsigned long long)m_bytesWritten);
}

// ---------------------------------------------------------------------------------------------
// Composite operations

KResult KSocket::connectWithTimeout(KSocketEndpoint* endpoint, double timeout) {
    const KResult result = connect(endpoint);
    if (result != KResultInProgress)
        return result;
    const KResult wait = pollConnectWithTimeout(timeout);
    return wait == KResultInProgress ? KResultTimeout : wait;
}

KResult KSocket::connectAsync(KRunLoop* runLoop, KSocketEndpoint* endpoint, KSocketConnectSelector* selector,
                              const char* name) {
    if (!runLoop)
        return KResultInvalidArguments;
    const KResult result = connect(endpoint);
    if (result != KResultInProgress)
        return result;

    KSmartPtr<KSocketConnectSelector> previous;
    uint64_t generation;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_connectRunLoop = runLoop;
        previous = m_connectSelector;
        m_connectSelector = selector;
        if (selector)
            selector->retainTarget();
        generation = ++m_connectGeneration;
        m_connectCancelled = false;
    }
    if (previous)
        previous->releaseTarget();

    const KResult added = runLoop->addSource(this, kSelector(this, &KSocket::connectReady), KRunLoopSourceWrite,
                                             name ? name : "socket connect");
    bool removeAgain = false;
    KSmartPtr<KSocketConnectSelector> dropped;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_connectGeneration == generation) {
            if (kFailed(added) && m_connectRunLoop) {
                // Nothing would ever report this connect: undo, and say so now.
                m_connectRunLoop = nullptr;
                dropped = m_connectSelector;
                m_connectSelector = nullptr;
            } else if (m_connectCancelled) {
                removeAgain = true;
            }
        }
    }
    if (removeAgain)
        runLoop->removeSource(this, KRunLoopSourceWrite);
    if (dropped)
        dropped->releaseTarget();
    return kFailed(added) ? added : KResultInProgress;
}

void KSocket::connectReady(KObject*, uint32_t events) {
    KSmartPtr<KSocket> self(this);
    KSmartPtr<KRunLoop> runLoop;
    KSmartPtr<KSocketConnectSelector> selector;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        runLoop = m_connectRunLoop;
        m_connectRunLoop = nullptr;
        if (!runLoop)
            return;  // cancelled after the loop picked the event up
        selector = m_connectSelector;
        m_connectSelector = nullptr;
    }
    runLoop->removeSource(this, KRunLoopSourceWrite);
    KResult result = KResultOK;
    if (events & KRunLoopEventError)
        result = KResultFail;
    else if (events & KRunLoopEventEndOfStream)
        result = KResultEndOfStream;
    if (selector) {
        selector->perform(this, result);
        selector->releaseTarget();
    }
}

void KSocket::cancelConnect() {
    KSmartPtr<KRunLoop> runLoop;
    KSmartPtr<KSocketConnectSelector> selector;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_connectCancelled = true;
        runLoop = m_connectRunLoop;
        m_connectRunLoop = nullptr;
        if (runLoop) {
            selector = m_connectSelector;
            m_connectSelector = nullptr;
        }
    }
    if (runLoop)
        runLoop->removeSource(this, KRunLoopSourceWrite);
    if (selector)
        selector->releaseTarget();
}

KResult KSocket::read(void* buffer, uint64_t capacity, uint64_t* length, KSmartPtr<KSocketEndpoint>* endpoint) {
    return receiveFrom(buffer, capacity, length, endpoint);
}

KResult KSocket::write(const void* bytes, uint64_t length, uint64_t* sent, KSocketEndpoint* endpoint) {
    return sendTo(bytes, length, sent, endpoint);
}

// ---------------------------------------------------------------------------------------------
// What sockets without a descriptor answer

KResult KSocket::setBroadcast(bool) { return KResultFail; }
KResult KSocket::setMulticastTTL(int32_t) { return KResultNotImplemented; }
KResult KSocket::joinMulticastGroup(uint32_t, uint32_t) { return KResultNotImplemented; }
KResult KSocket::leaveMulticastGroup(uint32_t, uint32_t) { return KResultNotImplemented; }
int32_t KSocket::readWaitHandle() { return descriptor(); }

uint64_t KSocket::bytesRead() { return kLockedValue(m_mutex, m_bytesRead); }

uint64_t KSocket::bytesWritten() { return kLockedValue(m_mutex, m_bytesWritten); }

int32_t KSocket::receiveBufferSize() { return 0; }
KResult KSocket::setReceiveBufferSize(int32_t) { return KResultFail; }
int32_t KSocket::sendBufferSize() { return 0; }
KResult KSocket::setSendBufferSize(int32_t) { return KResultFail; }
bool KSocket::isKeepAlive() { return false; }
KResult KSocket::setKeepAlive(bool) { return KResultFail; }
int32_t KSocket::keepAliveIdle() { return 0; }
KResult KSocket::setKeepAliveIdle(int32_t) { return KResultNotImplemented; }
int32_t KSocket::keepAliveInterval() { return 0; }
KResult KSocket::setKeepAliveInterval(int32_t) { return KResultNotImplemented; }
int32_t KSocket::keepAliveCount() { return 0; }
KResult KSocket::setKeepAliveCount(int32_t) { return KResultNotImplemented; }
int32_t KSocket::receiveLowWatermark() { return 0; }
int32_t KSocket::sendLowWatermark() { return 0; }
KResult KSocket::detachDescriptor() { return KResultNotImplemented; }
KResult KSocket::setBlocking(bool) { return KResultNotImplemented; }
KResult KSocket::setReceiveTimeout(double) { return KResultNotImplemented; }
KResult KSocket::setSendTimeout(double) { return KResultNotImplemented; }
KResult KSocket::setNoDelay() { return KResultNotImplemented; }
KResult KSocket::noDelay(bool*) { return KResultNotImplemented; }
KResult KSocket::reservedOperation() { return KResultNotImplemented; }
int64_t KSocket::pendingOutputBytes() { return -1; }
int64_t KSocket::reservedHandle() { return -1; }
KResult KSocket::setTTL(long long) { return KResultNotImplemented; }
KResult KSocket::ttl(long long*) { return KResultNotImplemented; }
KResult KSocket::setReceiveLowWatermark(int32_t) { return KResultNotImplemented; }

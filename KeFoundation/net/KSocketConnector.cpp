#include "net/KSocketConnector.h"

#include "core/KArray.h"
#include "core/KInputStream.h"
#include "core/KLockedValue.h"
#include "core/KLog.h"
#include "core/KOutputStream.h"
#include "core/KRunLoop.h"
#include "core/KString.h"
#include "net/KHostEndpoint.h"
#include "net/KProxyClient.h"
#include "net/KProxyInfo.h"
#include "net/KSocket.h"
#include "net/KSocketAddress.h"
#include "net/KSocketAddressResolver.h"
#include "net/KSocketEndpoint.h"
#include "net/KSocketFactory.h"
#include "net/KSocketInputStream.h"
#include "net/KSocketOutputStream.h"

namespace {

const char kModule[] = "KSocketConnector";

// m_resolveRequest while the request is being made: the id is not known yet.
constexpr int64_t kRequestStarting = -2;

KObject* described(KObject* object) { return object; }

}  // namespace

KSocketConnector::KSocketConnector()
    : m_resolveRequest(-1), m_port(0), m_pendingSockets(KMutableArray::array()), m_cancelled(false) {}

KSocketConnector::~KSocketConnector() = default;

KSmartPtr<KSocketConnector> KSocketConnector::connector() { return kNew<KSocketConnector>(); }

void KSocketConnector::setProxy(KProxyInfo* proxy) { kSetLockedValue(m_mutex, m_proxy, proxy); }

KSmartPtr<KSocket> KSocketConnector::socket() { return kLockedValue(m_mutex, m_socket); }

KSmartPtr<KInputStream> KSocketConnector::inputStream() { return kLockedValue(m_mutex, m_inputStream); }

KSmartPtr<KOutputStream> KSocketConnector::outputStream() { return kLockedValue(m_mutex, m_outputStream); }

bool KSocketConnector::isLocalHost(KString* host) {
    if (!host)
        return false;
    if (KSmartPtr<KSocketAddress> address = KSocketAddress::addressWithString(host))
        return address->isLoopback();
    KSmartPtr<KString> lower = host->lowercaseString();
    return lower && lower->isEqual(KSTR("localhost"));
}

bool KSocketConnector::chooseProxyClientLocked(KString* host) {
    m_proxyClient = nullptr;
    if (!m_proxy || isLocalHost(host))
        return true;
    m_proxyClient = KProxyClient::proxyClientForProxy(m_proxy);
    if (!m_proxyClient) {
        // Going around a proxy the user set would send the connection where the user said it
        // must not go; it fails instead.
        logMessage(kModule, this, kLogDebug, "no proxy client for proxy %K", described(m_proxy));
        return false;
    }
    logMessage(kModule, this, kLogDebug, "using proxy %K", described(m_proxy));
    return true;
}

KSmartPtr<KSocket> KSocketConnector::createSocketLocked(int32_t family) {
    if (m_socketFactory)
        return m_socketFactory->createSocket(family);
    return KSocket::tcpSocket(family);
}

// ---------------------------------------------------------------------------------------------
// Synchronous

KResult KSocketConnector::connectSynchronously(KHostEndpoint* target, KSocketFactory* factory, double timeout) {
    if (!target)
        return KResultInvalidArguments;
    KSmartPtr<KSocketAddressResolver> resolver;
    KSmartPtr<KString> name;
    int64_t port;
    bool proxied;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_socketFactory = factory;
        if (!chooseProxyClientLocked(target->host()))
            return KResultProxyConnectFailed;
        proxied = m_proxyClient != nullptr;
        name = proxied ? m_proxy->host() : target->host();
        port = proxied ? m_proxy->port() : target->port();
        m_resolver = resolver = KSocketAddressResolver::create();
        if (m_cancelled)
            return KResultCancelled;
    }

    KSmartPtr<KArray> addresses = resolver->resolveSynchronously(name);

    m_mutex.lock();
    KResult result = KResultOK;
    if (m_cancelled) {
        result = KResultCancelled;
    } else if (!addresses || addresses->count() == 0) {
        logMessage(kModule, this, kLogDebug, "failed to connect %K", described(name));
        result = proxied ? KResultProxyConnectFailed : KResultRFBResolveError;
    } else {
        result = KResultRFBResolveError;
        bool connected = false;
        for (uint64_t i = 0; i < addresses->count() && !connected; ++i) {
            KSmartPtr<KSocketAddress> address = addresses->objectOfClassAtIndex<KSocketAddress>(i);
            if (!address)
                continue;
            if (m_cancelled) {
                result = KResultCancelled;
                break;
            }
            KSmartPtr<KSocket> socket = createSocketLocked(address->family());
            m_socket = socket;
            if (!socket) {
                result = KResultFail;
                continue;
            }
            KSmartPtr<KSocketEndpoint> endpoint = KSocketEndpoint::endpointWithAddress(address, port);
            m_mutex.unlock();
            result = socket->connectWithTimeout(endpoint, timeout);
            m_mutex.lock();
            if (m_cancelled || result == KResultCancelled) {
                result = KResultCancelled;
                break;
            }
            connected = result == KResultOK;
        }
        if (result != KResultCancelled && !connected) {
            logMessage(kModule, this, kLogDebug, "failed to connect %K", described(name));
            if (proxied)
                result = KResultProxyConnectFailed;
        }
        if (connected) {
            m_inputStream = KSocketInputStream::inputStreamWithSocket(m_socket);
            m_outputStream = KSocketOutputStream::outputStreamWithSocket(m_socket);
            if (proxied) {
                KSmartPtr<KProxyClient> client = m_proxyClient;
                KSmartPtr<KInputStream> input = m_inputStream;
                KSmartPtr<KOutputStream> output = m_outputStream;
                KSmartPtr<KProxyInfo> proxy = m_proxy;
                logMessage(kModule, this, kLogDebug, "using proxy client %s", client->className());
                input->setTimeout(timeout);
                output->setTimeout(timeout);
                m_mutex.unlock();
                result = client->connectSynchronously(proxy->type(), input, output, target, proxy->username(),
                                                      proxy->password());
                m_mutex.lock();
                if (m_cancelled) {
                    result = KResultCancelled;
                } else if (kSucceeded(result)) {
                    m_inputStream = client->inputStream();
                    m_outputStream = client->outputStream();
                }
            }
        }
    }
    m_mutex.unlock();
    return result;
}

void KSocketConnector::cancel() {
    KSmartPtr<KSocketAddressResolver> resolver;
    KSmartPtr<KProxyClient> client;
    KSmartPtr<KSocket> socket;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_cancelled = true;
        resolver = m_resolver;
        client = m_proxyClient;
        socket = m_socket;
    }
    // Each of these ends a wait of the connecting thread; none of them waits itself.
    if (resolver)
        resolver->cancel();
    if (client)
        client->cancel();
    if (socket)
        socket->close();
}

// ---------------------------------------------------------------------------------------------
// Asynchronous

KSmartPtr<KSocketConnectorDelegate> KSocketConnector::takeDelegateLocked() {
    KSmartPtr<KSocketConnectorDelegate> delegate = std::move(m_delegate);
    m_delegate = nullptr;
    return delegate;
}

KResult KSocketConnector::connectAsynchronously(KRunLoop* runLoop, KString* host, int32_t port,
                                                KSocketConnectorDelegate* delegate, KSocketFactory* factory) {
    if (!runLoop)
        return KResultInvalidArguments;
    KSmartPtr<KString> name;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_runLoop)
            return KResultFail;
        m_runLoop = runLoop;
        m_socketFactory = factory;
        m_host = host;
        m_port = port;
        if (!chooseProxyClientLocked(host))
            return KResultProxyConnectFailed;
        m_delegate = delegate;
        name = m_proxyClient ? m_proxy->host() : host;
        m_resolveRequest = kRequestStarting;
    }
    // Asked without the lock: the request starts a registered thread, which takes the class
    // factory's lock. The loop may deliver the answer before the id is stored here.
    const int64_t request =
        runLoop->addResolveRequest(name, kSelector(this, &KSocketConnector::addressesResolved).get(), kModule);
    bool remove = false;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_resolveRequest == kRequestStarting) {
            remove = m_cancelled;
            m_resolveRequest = m_cancelled ? -1 : request;
        }
    }
    if (remove)
        runLoop->removeResolveRequest(request);
    return KResultOK;
}

void KSocketConnector::addressesResolved(int32_t, KString*, KArray* addresses) {
    KSmartPtr<KSocketConnector> self(this);
    KSmartPtr<KSocketConnectorDelegate> delegate;
    KSmartPtr<KSocket> connected;
    KResult result = KResultFail;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_resolveRequest = -1;
        if (m_cancelled)
            return;
        KSmartPtr<KString> name = m_proxyClient ? KSmartPtr<KString>(m_proxy->host()) : m_host;
        if (!addresses || addresses->count() == 0) {
            logMessage(kModule, this, kLogDebug, "address resolve error for host %K", described(name));
            // Performed after the lock is let go, like every other outcome: the delegate is the
            // caller's code and may take locks of its own, and a thread that holds one of them
            // while it cancels this connector would then wait for this one, and this one for it.
            delegate = takeDelegateLocked();
            result = KResultRFBResolveError;
        } else {
            const int64_t port = m_proxyClient ? m_proxy->port() : m_port;
            KResult lastError = KResultFail;
            bool finished = false;
            for (uint64_t i = 0; i < addresses->count() && !finished; ++i) {
                KSmartPtr<KSocketAddress> address = addresses->objectOfClassAtIndex<KSocketAddress>(i);
                if (!address)
                    continue;
                KSmartPtr<KSocketEndpoint> endpoint = KSocketEndpoint::endpointWithAddress(address, port);
                KSmartPtr<KSocket> socket = createSocketLocked(address->family());
                const KResult started =
                    socket ? socket->connectAsync(m_runLoop, endpoint,
                                                  kSelector(this, &KSocketConnector::socketConnected).get(), kModule)
                           : KResultFail;
                if (started == KResultInProgress) {
                    m_pendingSockets->addObject(socket);
                } else if (started == KResultOK) {
                    for (uint64_t p = 0; p < m_pendingSockets->count(); ++p)
                        m_pendingSockets->objectOfClassAtIndex<KSocket>(p)->cancelConnect();
                    m_pendingSockets->removeAllObjects();
                    connected = socket;
                    finished = true;
                } else {
                    logMessage(kModule, this, kLogDebug, "address %K immediately failed", described(endpoint));
                    lastError = started;
                }
            }
            if (!finished && m_pendingSockets->count() == 0) {
                logMessage(kModule, this, kLogDebug, "failed to connect to any of the socket addresses");
                delegate = takeDelegateLocked();
                result = lastError;
            }
        }
    }
    if (connected)
        socketSucceeded(connected);
    else if (delegate)
        delegate->perform(this, result);
}

void KSocketConnector::socketConnected(KSocket* socket, KResult result) {
    KSmartPtr<KSocketConnector> self(this);
    KSmartPtr<KSocketConnectorDelegate> delegate;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        const uint64_t index = m_pendingSockets->indexOfObject(socket);
        if (index == KNotFound)
            return;  // lost the race, or cancelled after the loop picked the event up
        KSmartPtr<KSocket> held = socket;
        m_pendingSockets->removeObjectAtIndex(index);
        if (m_cancelled)
            return;
        if (result != KResultOK) {
            if (m_pendingSockets->count())
                return;  // the others may still make it
            logMessage(kModule, this, kLogDebug, "failed to connect to any of the socket addresses");
            delegate = takeDelegateLocked();
        } else {
            KSmartPtr<KSocketEndpoint> peer = socket->peerAddress();
            logMessage(kModule, this, kLogDebug, "connected to %K", described(peer));
            // The losers stay in the list, unconnected, until the connector goes.
            for (uint64_t p = 0; p < m_pendingSockets->count(); ++p)
                m_pendingSockets->objectOfClassAtIndex<KSocket>(p)->cancelConnect();
        }
    }
    if (result == KResultOK)
        socketSucceeded(socket);
    else if (delegate)
        delegate->perform(this, result);
}

void KSocketConnector::socketSucceeded(KSocket* socket) {
    KSmartPtr<KSocketConnectorDelegate> delegate;
    KSmartPtr<KProxyClient> client;
    KSmartPtr<KRunLoop> runLoop;
    KSmartPtr<KProxyInfo> proxy;
    KSmartPtr<KInputStream> input;
    KSmartPtr<KOutputStream> output;
    KSmartPtr<KHostEndpoint> target;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_cancelled)
            return;
        if (!m_proxyClient) {
            m_socket = socket;
            m_inputStream = KSocketInputStream::inputStreamWithSocket(socket);
            m_outputStream = KSocketOutputStream::outputStreamWithSocket(socket);
            delegate = takeDelegateLocked();
        } else {
            client = m_proxyClient;
            runLoop = m_runLoop;
            proxy = m_proxy;
            logMessage(kModule, this, kLogDebug, "using proxy client %s", client->className());
            input = KSocketInputStream::inputStreamWithSocket(socket);
            output = KSocketOutputStream::outputStreamWithSocket(socket);
            target = KHostEndpoint::endpointWithHost(m_host, m_port);
        }
    }
    if (!client) {
        if (delegate)
            delegate->perform(this, KResultOK);
        return;
    }
    // The client is foreign code: started without the lock. Its completion comes later on the
    // run loop's thread.
    const KResult started =
        client->connectAsynchronously(runLoop, proxy->type(), input, output, target, proxy->username(),
                                      proxy->password(), kSelector(this, &KSocketConnector::proxyConnected).get());
    if (kSucceeded(started))
        return;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_cancelled)
            return;
        logMessage(kModule, this, kLogDebug, "proxy connect failed");
        delegate = takeDelegateLocked();
    }
    if (delegate)
        delegate->perform(this, KResultFail);
}

void KSocketConnector::proxyConnected(KProxyClient* client, KResult result) {
    KSmartPtr<KSocketConnector> self(this);
    KSmartPtr<KSocketConnectorDelegate> delegate;
    KSmartPtr<KProxyClient> released;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_cancelled || client != m_proxyClient.get())
            return;
        delegate = takeDelegateLocked();
        if (kFailed(result)) {
            logMessage(kModule, this, kLogDebug, "proxy connection failed with %d", result);
        } else {
            m_inputStream = client->inputStream();
            m_outputStream = client->outputStream();
            released = std::move(m_proxyClient);
            m_proxyClient = nullptr;
        }
    }
    released = nullptr;
    if (delegate)
        delegate->perform(this, result);
}

KResult KSocketConnector::connectToEndpointAsynchronously(KRunLoop* runLoop, KSocketEndpoint* endpoint,
                                                          KSocketConnectorDelegate* delegate) {
    if (!runLoop || !endpoint)
        return KResultInvalidArguments;
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_runLoop)
        return KResultFail;
    KSmartPtr<KSocketAddress> address = endpoint->address();
    KSmartPtr<KSocket> socket =
        KSocket::socketWithFamilyAndKind(address ? address->family() : KSocketAddressFamilyNone, KSocketKindTCP);
    if (!socket)
        return KResultFail;
    m_delegate = delegate;
    const KResult result =
        socket->connectAsync(runLoop, endpoint, kSelector(this, &KSocketConnector::socketConnected).get(), kModule);
    if (result == KResultInProgress)
        m_pendingSockets->addObject(socket);
    else if (result == KResultOK)
        m_socket = socket;
    return result;
}

void KSocketConnector::cancelConnectAsynchronously() {
    KSmartPtr<KRunLoop> runLoop;
    int64_t request;
    KSmartPtr<KMutableArray> pending;
    KSmartPtr<KSocket> socket;
    KSmartPtr<KProxyClient> client;
    KSmartPtr<KSocketConnectorDelegate> delegate;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // Handlers already on their way check this and stay silent.
        m_cancelled = true;
        runLoop = m_runLoop;
        request = m_resolveRequest;
        m_resolveRequest = -1;
        pending = KMutableArray::arrayWithArray(m_pendingSockets);
        socket = m_socket;
        client = m_proxyClient;
        delegate = takeDelegateLocked();
    }
    // Outside the lock: each of these takes the run loop's lock, and the loop performs this
    // connector's handlers, which take the connector's.
    if (request != -1 && runLoop)
        runLoop->removeResolveRequest(request);
    for (uint64_t i = 0; i < pending->count(); ++i)
        pending->objectOfClassAtIndex<KSocket>(i)->cancelConnect();
    if (socket)
        socket->cancelConnect();
    if (client)
        client->cancelAsynchronousConnect();
}

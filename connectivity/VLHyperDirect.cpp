#include "VLHyperDirect.h"

#include "KSocketKUDP.h"

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KInputStream.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "crypto/KAESCryptorECB.h"
#include "crypto/KRandomStream.h"
#include "net/KIOStream.h"
#include "net/KServerSocket.h"
#include "net/KSocket.h"
#include "net/KSocketAddress.h"
#include "net/KSocketEndpoint.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"
#include "streams/KByteReader.h"
#include "streams/KByteWriter.h"

#include <algorithm>

namespace {

const char* const kModule = "VLHyperDirect";

// Sockets answer several interfaces; ask through the object itself.
template <class T>
T* socketAs(KSocket* socket) {
    return kQueryClass<T>(static_cast<KObject*>(socket));
}

bool equalOrBothAbsent(KString* a, KString* b) {
    if (!a || !b)
        return !a && !b;
    return a->isEqual(b);
}

}  // namespace

#define HYPER_DIRECT_LOG(...) logMessage(kModule, nullptr, kLogDebug, __VA_ARGS__)

VLHyperDirect::VLHyperDirect(KRunLoop* runLoop, int32_t role, KAESCryptorECB* cryptor, KString* ownMachineUID,
                             KString* peerMachineUID, KString* token)
    : m_runLoop(runLoop),
      m_role(role),
      m_cryptor(cryptor),
      m_ownMachineUID(ownMachineUID),
      m_peerMachineUID(peerMachineUID),
      m_token(token),
      m_random(KRandomStream::defaultStream().get()),
      m_mode(ModeNone),
      m_stopped(false) {}

VLHyperDirect::~VLHyperDirect() { stop(); }

void VLHyperDirect::addEstablishedObserver(VLHyperDirectEstablished* selector) {
    m_establishedObservers.emplace_back(selector);
}

void VLHyperDirect::addFailedObserver(VLHyperDirectFailed* selector) { m_failedObservers.emplace_back(selector); }

bool VLHyperDirect::offersTCPEntryPoints(KSocketAddress* peerExternal, KSocketAddress* ownExternal, bool hasCryptor) {
    if (!hasCryptor) {
        // Without a cipher no hello can be checked, so no entry point is offered at all, whatever
        // the addresses.
        HYPER_DIRECT_LOG("different external addresses %K vs %K or no cryptor", peerExternal, ownExternal);
        HYPER_DIRECT_LOG("no cipher for direct streams, not offering TCP entry points");
        return false;
    }
    if (peerExternal && ownExternal) {
        if (peerExternal->isEqual(ownExternal)) {
            HYPER_DIRECT_LOG("same external IP addresses, allowing TCP entry points");
            return true;
        }
        if (peerExternal->isPrivate() && ownExternal->isPrivate()) {
            HYPER_DIRECT_LOG("external IPs are private network, maybe we're over VPN, allowing TCP entry points");
            return true;
        }
    }
    return true;
}

KSmartPtr<KArray> VLHyperDirect::openListeners(KArray* addresses, const std::vector<uint16_t>& ports) {
    KSmartPtr<KMutableArray> candidates = KMutableArray::array();
    if (!m_cryptor || m_role != RoleAgent || !addresses)
        return KSmartPtr<KArray>(candidates.get());
    for (uint64_t i = 0; i < addresses->count(); ++i) {
        KSocketAddress* address = kQueryClass<KSocketAddress>(addresses->objectPointerAtIndex(i));
        if (!address)
            continue;
        KSmartPtr<KSocket> socket;
        for (uint16_t port : ports) {
            socket = KSocket::tcpSocketBoundToEndpoint(KSocketEndpoint::endpointWithAddress(address, port), false);
            if (socket) {
                HYPER_DIRECT_LOG("Selected TCP port %d on %K", int(port), socket->localAddress().get());
                break;
            }
        }
        if (!ports.empty() && !socket)
            HYPER_DIRECT_LOG("failed to obtain TCP in specified port range on address %K", address);
        if (!socket) {
            socket = KSocket::tcpSocketBoundToEndpoint(KSocketEndpoint::endpointWithAddress(address, 0), false);
            if (!socket) {
                HYPER_DIRECT_LOG("Failed to bind on TCP socket %K", address);
                continue;
            }
            HYPER_DIRECT_LOG("TCP range not forced, selected %K", socket->localAddress().get());
        }
        KServerSocket* listener = socketAs<KServerSocket>(socket.get());
        if (!listener || listener->listen(kListenBacklog) != KResultOK)
            continue;
        if (listener->acceptAsync(m_runLoop, kSelector(this, &VLHyperDirect::tcpAccepted), "hyper tcp accept") !=
            KResultOK)
            continue;
        m_listeners.push_back(socket);
        const int64_t port = socket->localAddress()->port();
        HYPER_DIRECT_LOG("started local tcp listening on %K:%d", address->string().get(), int(port));
        candidates->addObject(KString::stringWithUTF8Format("tcp://%K:%d", address->string().get(), int(port)));
    }
    return KSmartPtr<KArray>(candidates.get());
}

void VLHyperDirect::connectTCP(KArray* endpoints) {
    if (!m_cryptor) {
        HYPER_DIRECT_LOG("no cipher for direct streams, not connecting TCP");
        return;
    }
    for (uint64_t i = 0; endpoints && i < endpoints->count(); ++i) {
        KSocketEndpoint* endpoint = kQueryClass<KSocketEndpoint>(endpoints->objectPointerAtIndex(i));
        KSmartPtr<KSocketAddress> address = endpoint ? endpoint->address() : nullptr;
        if (!address)
            continue;
        HYPER_DIRECT_LOG("connecting TCP %K", endpoint);
        KSmartPtr<KSocket> socket = KSocket::tcpSocket(address->family());
        if (!socket)
            continue;
        if (socket->setKeepAlive(true) != KResultOK)
            HYPER_DIRECT_LOG("set TCP keepalive failed");
        const KResult result = socket->connectAsync(m_runLoop, endpoint, kSelector(this, &VLHyperDirect::tcpConnected),
                                                    "hyper tcp connect");
        if (result == KResultInProgress)
            m_connecting.push_back(socket);
        else
            HYPER_DIRECT_LOG("connectAsync fail");
    }
}

void VLHyperDirect::tcpConnected(KSocket* socket, KResult result) {
    KSmartPtr<KSocket> kept(socket);
    m_connecting.erase(std::remove_if(m_connecting.begin(), m_connecting.end(),
                                      [&](const KSmartPtr<KSocket>& s) { return s.get() == socket; }),
                       m_connecting.end());
    if (result != KResultOK) {
        HYPER_DIRECT_LOG("local tcp connect error, ignoring");
        return;
    }
    HYPER_DIRECT_LOG("local tcp client connected to %K", socket->peerAddress().get());
    startClientDirectStream(socket);
}

void VLHyperDirect::tcpAccepted(KSocket* listener, KResult result, KSocket* socket) {
    KSmartPtr<KSocket> keptListener(listener);
    if (m_stopped)
        return;
    // One bad or idle connection must not keep the real peer out: the listener takes the next.
    if (KServerSocket* server = socketAs<KServerSocket>(listener))
        server->acceptAsync(m_runLoop, kSelector(this, &VLHyperDirect::tcpAccepted), "hyper tcp accept");
    if (result != KResultOK || !socket) {
        HYPER_DIRECT_LOG("local tcp accept fail, ignoring");
        return;
    }
    HYPER_DIRECT_LOG("agent tcp accepted on %K", listener->localAddress().get());
    m_listenerOfSocket[socket] = listener;
    startServerDirectStream(socket);
}

KSmartPtr<KData> VLHyperDirect::helloData(KAESCryptorECB* cryptor, KString* machineUID, KString* token,
                                          KInputStream* random) {
    if (!cryptor || !random)
        return nullptr;
    KSmartPtr<KMutableDictionary> hello = KMutableDictionary::dictionary();
    if (machineUID)
        hello->setObjectForKey(machineUID, KSTR("machine_uid"));
    if (token)
        hello->setObjectForKey(token, KSTR("token"));
    KSmartPtr<KData> list = KPropertyListWriter::dataWithPropertyList(hello);
    // The length word, the list and at least one random byte must fit the block.
    if (!list || 4 + list->length() + 1 > kHelloSize) {
        HYPER_DIRECT_LOG("hello does not fit its block");
        return nullptr;
    }
    uint8_t block[kHelloSize];
    const uint32_t length = uint32_t(list->length());
    // The length word in the peers' host order, which is little-endian on every machine they run on.
    KByteWriter fields(block);
    fields.u32le(length);
    fields.bytes(list->bytes(), length);
    const uint64_t padding = kHelloSize - 4 - length;
    uint64_t filled = 0;
    random->readFully(block + 4 + length, padding, &filled);
    if (filled != padding || cryptor->encryptBytes(block, kHelloSize, nullptr) != KResultOK)
        return nullptr;
    return KData::dataWithBytes(block, kHelloSize);
}

KResult VLHyperDirect::checkHello(const void* bytes, uint64_t length, KAESCryptorECB* cryptor, KString* token,
                                  KString* peerMachineUID) {
    if (!cryptor || !bytes)
        return KResultFail;
    if (length % 16 != 0) {
        HYPER_DIRECT_LOG("Unaligned reply");
        return KResultFail;
    }
    if (length != kHelloSize)
        return KResultFail;
    uint8_t block[kHelloSize];
    if (cryptor->decryptBytes(bytes, kHelloSize, block) != KResultOK)
        return KResultFail;
    const uint32_t n = KByteReader(block).u32leAt(0);
    if (uint64_t(n) + 4 > kHelloSize)
        return KResultFail;
    KSmartPtr<KObject> object = KPropertyList::propertyListWithBytes(block + 4, n);
    KDictionary* hello = kQueryClass<KDictionary>(object.get());
    if (!hello)
        return KResultFail;
    if (!equalOrBothAbsent(hello->stringForKey(KSTR("token")), token) ||
        !equalOrBothAbsent(hello->stringForKey(KSTR("machine_uid")), peerMachineUID)) {
        HYPER_DIRECT_LOG("Bad token or machine uid");
        return KResultFail;
    }
    return KResultOK;
}

void VLHyperDirect::startClientDirectStream(KSocket* socket) {
    if (!socket)
        return;
    if (!m_cryptor) {
        HYPER_DIRECT_LOG("no cipher for direct streams, refusing the direct stream");
        KSmartPtr<KSocket> refused(socket);
        refused->close();
        if (m_streams.empty() && m_mode == ModeNone) {
            const std::vector<KSmartPtr<VLHyperDirectFailed>> observers = m_failedObservers;
            for (const KSmartPtr<VLHyperDirectFailed>& observer : observers)
                observer->perform(this, KResultFail);
        }
        return;
    }
    HYPER_DIRECT_LOG("starting client direct stream");
    startStream(socket, "client direct stream");
}

void VLHyperDirect::startServerDirectStream(KSocket* socket) {
    if (!socket)
        return;
    if (!m_cryptor) {
        HYPER_DIRECT_LOG("no cipher for direct streams, refusing the direct stream");
        KSmartPtr<KSocket> refused(socket);
        refused->close();
        return;
    }
    HYPER_DIRECT_LOG("starting server direct stream new %K", socket->peerAddress().get());
    startStream(socket, "server direct stream");
}

void VLHyperDirect::startStream(KSocket* socket, const char* name) {
    KSmartPtr<KIOStream> io = KIOStream::streamWithSocket(m_runLoop, socket, name);
    if (!io)
        return;
    m_streams.push_back({io, socket});
    if (m_role == RoleClient) {
        KSmartPtr<KData> hello = helloData(m_cryptor, m_ownMachineUID, m_token, m_random);
        if (!hello) {
            clientDirectStreamRead(io, nullptr, KResultFail);
            return;
        }
        io->writeBytes(hello->bytes(), hello->length(), nullptr);
        io->readLength(int64_t(kHelloSize), kSelector(this, &VLHyperDirect::clientDirectStreamRead), nullptr);
        return;
    }
    io->readLength(int64_t(kHelloSize), kSelector(this, &VLHyperDirect::serverDirectStreamRead), nullptr);
}

VLHyperDirect::Stream* VLHyperDirect::streamOf(KIOStream* stream) {
    for (Stream& entry : m_streams) {
        if (entry.io.get() == stream)
            return &entry;
    }
    return nullptr;
}

void VLHyperDirect::dropStream(KIOStream* stream) {
    KSmartPtr<VLHyperDirect> self(this);
    for (auto it = m_streams.begin(); it != m_streams.end(); ++it) {
        if (it->io.get() != stream)
            continue;
        Stream entry = *it;
        m_streams.erase(it);
        entry.io->stop();
        m_listenerOfSocket.erase(entry.socket.get());
        entry.socket->close();
        return;
    }
}

KResult VLHyperDirect::readHello(KData* bytes, KResult result) {
    if (result != KResultOK)
        return result;
    return bytes ? checkHello(bytes->bytes(), bytes->length(), m_cryptor, m_token, m_peerMachineUID) : KResultFail;
}

void VLHyperDirect::clientDirectStreamRead(KIOStream* stream, KData* bytes, KResult result) {
    KSmartPtr<VLHyperDirect> self(this);
    Stream* entry = streamOf(stream);
    if (!entry)
        return;
    const KResult checked = readHello(bytes, result);
    if (checked != KResultOK) {
        HYPER_DIRECT_LOG("client direct stream %K read fail, ignoring", entry->socket->peerAddress().get());
        dropStream(stream);
        if (m_streams.empty() && m_mode == ModeNone) {
            HYPER_DIRECT_LOG("all direct streams failed, proceeding to tunnel");
            const std::vector<KSmartPtr<VLHyperDirectFailed>> observers = m_failedObservers;
            for (const KSmartPtr<VLHyperDirectFailed>& observer : observers)
                observer->perform(this, checked);
        }
        return;
    }
    establish(stream);
}

void VLHyperDirect::serverDirectStreamRead(KIOStream* stream, KData* bytes, KResult result) {
    KSmartPtr<VLHyperDirect> self(this);
    Stream* entry = streamOf(stream);
    if (!entry)
        return;
    const KResult checked = readHello(bytes, result);
    if (checked != KResultOK) {
        // Only this stream is lost: another connection may still bring the real peer.
        if (result == KResultOK)
            HYPER_DIRECT_LOG("encryption check fail");
        HYPER_DIRECT_LOG("server direct stream read fail");
        dropStream(stream);
        return;
    }
    HYPER_DIRECT_LOG("server direct stream writing new");
    KSmartPtr<KData> hello = helloData(m_cryptor, m_ownMachineUID, m_token, m_random);
    if (!hello) {
        HYPER_DIRECT_LOG("server direct stream write fail");
        dropStream(stream);
        return;
    }
    stream->writeBytes(hello->bytes(), hello->length(), kSelector(this, &VLHyperDirect::serverDirectStreamWritten));
}

void VLHyperDirect::serverDirectStreamWritten(KIOStream* stream, KResult result) {
    KSmartPtr<VLHyperDirect> self(this);
    Stream* entry = streamOf(stream);
    if (!entry)
        return;
    if (result != KResultOK) {
        HYPER_DIRECT_LOG("server direct stream write fail");
        dropStream(stream);
        return;
    }
    auto listener = m_listenerOfSocket.find(entry->socket.get());
    if (listener != m_listenerOfSocket.end())
        HYPER_DIRECT_LOG("server direct stream written %K, listener tcp %K, we're ready",
                         entry->socket->localAddress().get(), listener->second->localAddress().get());
    else
        HYPER_DIRECT_LOG("server direct stream written %K, kudp, we're ready", entry->socket->localAddress().get());
    establish(stream);
}

void VLHyperDirect::establish(KIOStream* stream) {
    KSmartPtr<VLHyperDirect> self(this);
    Stream* entry = streamOf(stream);
    if (!entry)
        return;
    if (m_mode != ModeNone) {
        // A path has already been handed on; a second one would start a second session.
        HYPER_DIRECT_LOG("late direct stream, closing");
        dropStream(stream);
        return;
    }
    Stream winner = *entry;
    m_streams.erase(m_streams.begin() + (entry - m_streams.data()));
    winner.io->stop();
    m_mode = socketAs<KSocketKUDP>(winner.socket.get()) ? ModeKUDP : ModeTCP;
    if (m_role == RoleClient)
        HYPER_DIRECT_LOG("client direct stream read, we're ready %s mode at remote %K",
                         m_mode == ModeKUDP ? "kudp" : "tcp", winner.socket->peerAddress().get());
    for (KSmartPtr<KSocket>& socket : m_connecting)
        socket->cancelConnect();
    m_connecting.clear();
    for (KSmartPtr<KSocket>& listener : m_listeners) {
        if (KServerSocket* server = socketAs<KServerSocket>(listener.get()))
            server->cancelAccept();
    }
    const std::vector<KSmartPtr<VLHyperDirectEstablished>> observers = m_establishedObservers;
    for (const KSmartPtr<VLHyperDirectEstablished>& observer : observers)
        observer->perform(this, winner.io->input(), winner.io->output(), m_mode, winner.socket);
}

void VLHyperDirect::stop() {
    if (m_stopped)
        return;
    m_stopped = true;
    for (KSmartPtr<KSocket>& socket : m_connecting)
        socket->cancelConnect();
    m_connecting.clear();
    for (KSmartPtr<KSocket>& listener : m_listeners) {
        if (KServerSocket* server = socketAs<KServerSocket>(listener.get()))
            server->cancelAccept();
        listener->close();
    }
    m_listeners.clear();
    while (!m_streams.empty())
        dropStream(m_streams.front().io);
}

#include "VLHyperProto.h"

#include "KProxySettings.h"
#include "KWebSocketClient.h"
#include "VLHyperMessage.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KInputStream.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KOutputStream.h"
#include "core/KString.h"
#include "core/KURL.h"
#include "net/KHostEndpoint.h"
#include "net/KIOPlistStream.h"
#include "net/KProxyInfo.h"
#include "net/KSocket.h"
#include "net/KSocketAddress.h"
#include "net/KSocketConnector.h"
#include "net/KSocketEndpoint.h"

#include <algorithm>

namespace {

const char* const kModule = "VLHyperProto";
const double kFailSeconds = 30.0;

KObject* obj(KObject* object) { return object; }

// Calls `visit` with the URL of every string entry of every dictionary of the relay list.
template <class Visit>
void forEachEntry(KArray* relays, Visit visit) {
    if (!relays)
        return;
    for (uint64_t i = 0; i < relays->count(); ++i) {
        KSmartPtr<KDictionary> relay = relays->objectOfClassAtIndex<KDictionary>(i);
        KSmartPtr<KArray> entries = relay ? relay->objectOfClassForKey<KArray>(KSTR("entries")) : nullptr;
        if (!entries)
            continue;
        for (uint64_t j = 0; j < entries->count(); ++j)
            if (KSmartPtr<KString> entry = entries->objectOfClassAtIndex<KString>(j))
                visit(entry);
    }
}

// The dictionary as the log may show it: the rendezvous token authenticates this side to the
// service, so the log says that there is one, never what it is.
KSmartPtr<KDictionary> loggable(KDictionary* dictionary) {
    KSmartPtr<KMutableDictionary> copy = kQueryClass<KMutableDictionary>(dictionary->mutableCopy());
    if (!copy)
        return nullptr;
    KSmartPtr<KMutableArray> keys = copy->allKeys();
    for (uint64_t i = 0; i < keys->count(); ++i) {
        KString* key = kQueryClass<KString>(keys->objectPointerAtIndex(i));
        if (!key)
            continue;
        KSmartPtr<KObject> value = copy->objectForKey(key);
        if (key->isEqual(KSTR("token")))
            copy->setObjectForKey(KSTR("<hidden>"), key);
        else if (KDictionary* inner = kQueryClass<KDictionary>(value.get()))
            copy->setObjectForKey(loggable(inner), key);
    }
    return copy;
}

}  // namespace

VLHyperProto::VLHyperProto(KRunLoop* runLoop, KArray* relays, KDictionary* clientInfo, KString* routeToken,
                           KProxySettings* proxySettings)
    : m_runLoop(runLoop),
      m_relays(relays),
      m_clientInfo(clientInfo
                       ? KSmartPtr<KMutableDictionary>(kQueryClass<KMutableDictionary>(clientInfo->mutableCopy()))
                       : KMutableDictionary::dictionary()),
      m_proxySettings(proxySettings),
      m_pendingWebSockets(KMutableArray::array()),
      m_routeToken(routeToken),
      m_closed(false),
      m_releaseScheduled(false),
      m_retired(KMutableArray::array()) {}

VLHyperProto::~VLHyperProto() {
    m_runLoop->cancelPerformSelectorsWithTarget(this);
    m_closed = true;
    stopConnecting();
    for (Candidate& candidate : m_candidates)
        candidate.stream->close();
    if (m_mainStream)
        m_mainStream->close();
    stopFailTimer();
}

KResult VLHyperProto::connect(bool allowTCP, bool allowWS, bool allowWSS) {
    forEachEntry(m_relays, [&](KString* entry) {
        KSmartPtr<KURL> url = KURL::URLWithString(entry);
        KSmartPtr<KString> scheme = url ? url->scheme() : nullptr;
        if (allowTCP && scheme && scheme->isEqual(KSTR("tcp")))
            startTCP(entry, scheme);
        else if (scheme && ((allowWSS && scheme->isEqual(KSTR("wss"))) || (allowWS && scheme->isEqual(KSTR("ws")))))
            startWebSocket(entry, scheme);
        else
            logMessage(kModule, nullptr, kLogDebug, "no ways to connect via %K", obj(entry));
    });
    if (m_pendingConnectors.size() + m_pendingWebSockets->count() == 0)
        return KResultFail;
    stopFailTimer();
    m_failTimer = m_runLoop->addTimer(kSelector(this, &VLHyperProto::failTimerFired), false, "VLHyperProto fail timer",
                                      kFailSeconds);
    return KResultOK;
}

void VLHyperProto::startTCP(KString* entry, KString* scheme) {
    KSmartPtr<KURL> url = KURL::URLWithString(entry);
    PendingTCP pending;
    pending.connector = KSocketConnector::connector();
    KSmartPtr<KNumber> portNumber = url->port();
    const int32_t port = portNumber ? portNumber->intValue() : 0;
    pending.host = url->host();
    pending.port = port;
    pending.url = KString::stringWithUTF8Format("tcp://%K:%d", obj(url->host()), port);
    if (m_proxySettings) {
        if (KSmartPtr<KProxyInfo> proxy = m_proxySettings->proxyForScheme(scheme)) {
            logMessage(kModule, nullptr, kLogDebug, "Using %K for URL %K", obj(proxy), obj(entry));
            pending.connector->setProxy(proxy);
            if (proxy->host() && proxy->host()->length() > 0)
                pending.proxyURL = KString::stringWithUTF8Format("%K://%K:%d", obj(proxy->type()), obj(proxy->host()),
                                                                 static_cast<int32_t>(proxy->port()));
        }
    }
    logMessage(kModule, nullptr, kLogDebug, "connecting to tunnel: %K", obj(entry));
    KResult result = pending.connector->connectAsynchronously(m_runLoop, url->host(), port,
                                                              kSelector(this, &VLHyperProto::didConnect), nullptr);
    if (result < 0) {
        logMessage(kModule, nullptr, kLogDebug, "bad connect %d", result);
        return;
    }
    m_pendingConnectors.push_back(pending);
}

void VLHyperProto::startWebSocket(KString* entry, KString* scheme) {
    KSmartPtr<KURL> url = KURL::URLWithString(entry);
    logMessage(kModule, nullptr, kLogDebug, "wsurl %K", obj(url->absoluteString()));
    KSmartPtr<KWebSocketClient> client = KWebSocketClient::create();
    if (!client) {
        logMessage(kModule, nullptr, kLogDebug, "no ways to connect via %K", obj(entry));
        return;
    }
    if (m_proxySettings) {
        KString* proxyScheme = scheme->isEqual(KSTR("wss")) ? KSTR("https") : KSTR("http");
        if (KSmartPtr<KProxyInfo> proxy = m_proxySettings->proxyForScheme(proxyScheme)) {
            logMessage(kModule, nullptr, kLogDebug, "Using %K for URL %K", obj(proxy), obj(entry));
            client->setProxy(proxy);
        }
    }
    if (m_routeToken) {
        KSmartPtr<KString> cookie = KString::stringWithUTF8Format("TVDTUNNELROUTE=%K", obj(m_routeToken));
        client->setHeaders(KDictionary::dictionaryWithObjectForKey(cookie, KSTR("Cookie")));
    }
    logMessage(kModule, nullptr, kLogDebug, "connecting to tunnel: %K", obj(entry));
    if (client->connect(m_runLoop, url, kSelector(this, &VLHyperProto::didConnectWS)) >= 0)
        m_pendingWebSockets->addObject(client);
}

void VLHyperProto::didConnect(KSocketConnector* connector, KResult result) {
    PendingTCP pending;
    for (auto it = m_pendingConnectors.begin(); it != m_pendingConnectors.end(); ++it) {
        if (it->connector.get() == connector) {
            pending = *it;
            m_pendingConnectors.erase(it);
            break;
        }
    }
    if (!pending.connector)
        return;
    // The connector's own completion is still on the stack.
    retire(connector);
    logMessage(kModule, nullptr, kLogDebug, "didConnect %K:%d result %d", obj(pending.host), pending.port, result);
    if (result < 0) {
        logMessage(kModule, nullptr, kLogDebug, "didConnect runloop error");
        checkShouldFail();
        return;
    }
    KSmartPtr<KMutableDictionary> description = KMutableDictionary::dictionary();
    description->setObjectForKey(pending.url, KSTR("url"));
    if (pending.proxyURL)
        description->setObjectForKey(pending.proxyURL, KSTR("proxy_url"));
    startStream(description, connector->inputStream(), connector->outputStream());
}

void VLHyperProto::didConnectWS(KWebSocketClient* client, KResult result) {
    KSmartPtr<KWebSocketClient> keep(client);
    KSmartPtr<KURL> url = client->url();
    KSmartPtr<KString> text = url ? url->absoluteString() : nullptr;
    logMessage(kModule, nullptr, kLogDebug, "didConnectWS %K result %d", obj(text), result);
    retire(client);
    m_pendingWebSockets->removeObject(client);
    if (result != KResultOK) {
        logMessage(kModule, nullptr, kLogDebug, "didConnectWS error %d", result);
        checkShouldFail();
        return;
    }
    KSmartPtr<KMutableDictionary> description = KMutableDictionary::dictionary();
    description->setObjectForKey(text ? KSmartPtr<KString>(text) : KSTR(""), KSTR("url"));
    startStream(description, client->inputStream(), client->outputStream());
}

void VLHyperProto::startStream(KDictionary* description, KInputStream* input, KOutputStream* output) {
    // The first transport that connects ends the time limit for good.
    stopFailTimer();
    KSmartPtr<KIOPlistStream> stream =
        KIOPlistStream::streamWithStreams(m_runLoop, input, output, "VLHyperProto stream");
    stream->setMaximumLength(kMaximumMessageLength);
    KSmartPtr<KMutableDictionary> info = kQueryClass<KMutableDictionary>(m_clientInfo->mutableCopy());
    KSmartPtr<KSocket> socket = stream->socket();
    if (KSmartPtr<KSocketEndpoint> local = socket ? socket->localAddress() : nullptr) {
        KSmartPtr<KSocketAddress> address = local->address();
        if (KSmartPtr<KString> text = address ? address->string() : nullptr) {
            info->setObjectForKey(text, KSTR("internal_ip"));
            info->setObjectForKey(KNumber::numberWithInt(static_cast<int32_t>(local->port())), KSTR("internal_port"));
        }
    }
    KSmartPtr<KMutableDictionary> dictionary = VLHyperMessage::requestWithName(KSTR("clientinfo"), info)->dictionary();
    logMessage(kModule, nullptr, kLogDebug, "protodata start");
    logMessage(kModule, nullptr, kLogDebug, "protodata: %K", obj(loggable(dictionary)));
    m_candidates.push_back(Candidate{stream, description, input, output});
    if (stream->sendPropertyList(dictionary, kSelector(this, &VLHyperProto::didWrite)) != KResultOK) {
        dropCandidate(stream);
        checkShouldFail();
        return;
    }
    stream->startWithDelegate(kSelector(this, &VLHyperProto::didRead));
}

void VLHyperProto::didRead(KIOPlistStream* stream, KObject* object, KResult result) {
    KSmartPtr<VLHyperProto> self(this);
    if (m_closed)
        return;
    if (result != KResultOK) {
        if (m_mainStream) {
            logMessage(kModule, nullptr, kLogDebug, "main stream %p selected, didread on %p %d result, failing",
                       static_cast<void*>(m_mainStream.get()), static_cast<void*>(stream), result);
            // The stream's own -1 is a frame it could not take (a length past its maximum, a body
            // that is no property list): the relay broke the protocol. Transport failures keep
            // their codes.
            notifyFailure(result == KResultFail ? int32_t(KResultVLPBadRelayMessage) : result);
        } else {
            logMessage(kModule, nullptr, kLogDebug, "fail result to read msg");
            dropCandidate(stream);
            checkShouldFail();
        }
        return;
    }
    KSmartPtr<VLHyperMessage> message = VLHyperMessage::messageWithDictionary(kQueryClass<KDictionary>(object));
    if (!message) {
        logMessage(kModule, nullptr, kLogDebug, "bad message format, failing");
        // Its own code rather than a bare -1: the user is told the relay broke the protocol.
        notifyFailure(KResultVLPBadRelayMessage);
        return;
    }
    KSmartPtr<KIOPlistStream> keepStream(stream);
    std::vector<KSmartPtr<VLHyperProtoMessageHandler>> handlers = receivedHandlers;
    for (const KSmartPtr<VLHyperProtoMessageHandler>& handler : handlers)
        handler->perform(this, message, stream);
}

void VLHyperProto::didWrite(KIOPlistStream* stream, KResult result) {
    KSmartPtr<VLHyperProto> self(this);
    if (m_closed)
        return;
    if (result != KResultOK) {
        if (m_mainStream) {
            logMessage(kModule, nullptr, kLogDebug, "main stream selected, didwrite %d result, failing", result);
            notifyFailure(result);
        } else {
            dropCandidate(stream);
            checkShouldFail();
        }
        return;
    }
    if (!m_mainStream)
        return;
    KSmartPtr<VLHyperMessage> message = m_lastSent;
    m_lastSent = nullptr;
    KSmartPtr<KIOPlistStream> keepStream(stream);
    std::vector<KSmartPtr<VLHyperProtoMessageHandler>> handlers = sentHandlers;
    for (const KSmartPtr<VLHyperProtoMessageHandler>& handler : handlers)
        handler->perform(this, message, stream);
}

void VLHyperProto::dropCandidate(KIOPlistStream* stream) {
    for (auto it = m_candidates.begin(); it != m_candidates.end(); ++it) {
        if (it->stream.get() == stream) {
            closeStream(stream);
            m_candidates.erase(it);
            return;
        }
    }
}

void VLHyperProto::closeStream(KIOPlistStream* stream) {
    stream->close();
    // The transport ends with its socket, or, when a proxy client made the tunnel and there is
    // no socket to close, once the last reference goes.
    if (KSmartPtr<KSocket> socket = stream->socket())
        socket->close();
    retire(stream);
}

void VLHyperProto::retire(KObject* object) {
    m_retired->addObject(object);
    if (m_releaseScheduled)
        return;
    m_releaseScheduled = true;
    m_runLoop->performSelector(kBind(this, &VLHyperProto::releaseRetired), false);
}

void VLHyperProto::releaseRetired() {
    m_releaseScheduled = false;
    m_retired->removeAllObjects();
}

KIOPlistStream* VLHyperProto::target(KIOPlistStream* stream) { return stream ? stream : m_mainStream.get(); }

KResult VLHyperProto::sendMessage(VLHyperMessage* message, KIOPlistStream* stream) {
    KIOPlistStream* to = target(stream);
    if (!to || !message)
        return KResultFail;
    m_lastSent = message;
    return to->sendPropertyList(message->dictionary(), kSelector(this, &VLHyperProto::didWrite));
}

KResult VLHyperProto::readNextMessage(KIOPlistStream* stream) {
    KIOPlistStream* from = target(stream);
    if (!from)
        return KResultFail;
    return from->startWithDelegate(kSelector(this, &VLHyperProto::didRead));
}

KSmartPtr<KInputStream> VLHyperProto::mainInputStream() const {
    for (const Candidate& candidate : m_candidates)
        if (m_mainStream && candidate.stream.get() == m_mainStream.get())
            return candidate.input;
    return nullptr;
}

KSmartPtr<KOutputStream> VLHyperProto::mainOutputStream() const {
    for (const Candidate& candidate : m_candidates)
        if (m_mainStream && candidate.stream.get() == m_mainStream.get())
            return candidate.output;
    return nullptr;
}

KSmartPtr<KDictionary> VLHyperProto::selectMainStream(KIOPlistStream* stream) {
    if (m_mainStream || !stream)
        return nullptr;
    KSmartPtr<KSocket> socket = stream->socket();
    KSmartPtr<KSocketEndpoint> peer = socket ? socket->peerAddress() : nullptr;
    logMessage(kModule, nullptr, kLogDebug, "tunnel main stream selected: [%K].", obj(peer));
    m_mainStream = stream;
    KSmartPtr<KDictionary> description;
    stopConnecting();
    std::vector<Candidate> others;
    for (Candidate& candidate : m_candidates) {
        if (candidate.stream.get() == stream) {
            description = candidate.description;
            continue;
        }
        closeStream(candidate.stream);
    }
    m_candidates.erase(std::remove_if(m_candidates.begin(), m_candidates.end(),
                                      [&](const Candidate& c) { return c.stream.get() != stream; }),
                       m_candidates.end());
    return description;
}

void VLHyperProto::stopConnecting() {
    for (PendingTCP& pending : m_pendingConnectors) {
        pending.connector->cancelConnectAsynchronously();
        retire(pending.connector);
    }
    m_pendingConnectors.clear();
    for (uint64_t i = 0; i < m_pendingWebSockets->count(); ++i) {
        KSmartPtr<KWebSocketClient> client = m_pendingWebSockets->objectOfClassAtIndex<KWebSocketClient>(i);
        client->cancel();
        retire(client);
    }
    m_pendingWebSockets->removeAllObjects();
}

void VLHyperProto::stopFailTimer() { m_failTimer.invalidate(); }

void VLHyperProto::checkShouldFail() {
    logMessage(kModule, nullptr, kLogDebug, "check should fail");
    if (!m_pendingConnectors.empty() || !m_candidates.empty() || m_pendingWebSockets->count() > 0)
        return;
    logMessage(kModule, nullptr, kLogDebug, "no sockets, no streams, failing");
    notifyFailure(KResultGSNoTunnelsConnectable);
}

void VLHyperProto::notifyFailure(int32_t code) {
    if (m_closed)
        return;
    KSmartPtr<VLHyperProto> self(this);
    std::vector<KSmartPtr<VLHyperProtoFailureHandler>> handlers = failureHandlers;
    for (const KSmartPtr<VLHyperProtoFailureHandler>& handler : handlers)
        handler->perform(this, code);
}

void VLHyperProto::failTimerFired(KRunLoop*, int32_t) {
    logMessage(kModule, nullptr, kLogDebug, "failing by timer");
    notifyFailure(KResultTimeout);
}

KSmartPtr<KMutableArray> VLHyperProto::endpointsWithScheme(KString* scheme) {
    KSmartPtr<KMutableArray> endpoints = KMutableArray::array();
    forEachEntry(m_relays, [&](KString* entry) {
        KSmartPtr<KURL> url = KURL::URLWithString(entry);
        if (!url || !url->scheme() || !url->scheme()->isEqual(scheme) || !url->host() || !url->port() ||
            !KURL::textNamesPort(entry))
            return;
        endpoints->addObject(KHostEndpoint::endpointWithHost(url->host(), url->port()->longLongValue()));
    });
    return endpoints;
}

KSmartPtr<KMutableArray> VLHyperProto::udpEndpoints() { return endpointsWithScheme(KSTR("udp")); }

void VLHyperProto::close() {
    logMessage(kModule, nullptr, kLogDebug, "cancel");
    m_closed = true;
    stopConnecting();
    for (Candidate& candidate : m_candidates)
        closeStream(candidate.stream);
    m_candidates.clear();
    if (m_mainStream)
        closeStream(m_mainStream);
    stopFailTimer();
}

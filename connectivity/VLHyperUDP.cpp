#include "VLHyperUDP.h"

#include "KNetIfaceList.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDate.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "net/KHostEndpoint.h"
#include "net/KIOUDPStream.h"
#include "net/KSocket.h"
#include "net/KSocketAddress.h"
#include "net/KSocketEndpoint.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"

namespace {

const char* const kModule = "VLHyperUDP";

}  // namespace

#define HYPER_UDP_LOG(...) logMessage(kModule, nullptr, kLogDebug, __VA_ARGS__)

VLHyperUDP::VLHyperUDP(KString* session, KArray* targets, const std::vector<uint16_t>& ports, bool strictPortRange,
                       double failInterval)
    : m_targets(targets ? KMutableArray::arrayWithArray(targets) : KMutableArray::array()),
      m_session(session),
      m_currentTarget(0),
      m_failInterval(failInterval),
      m_lookupsDone(0),
      m_ports(ports),
      m_strictPortRange(strictPortRange),
      m_reading(false),
      m_finished(false) {
    m_resolved.resize(size_t(m_targets->count()));
    HYPER_UDP_LOG("available UDP endpoints:");
    logObjectDescription(kModule, nullptr, kLogDebug, m_targets.get());
}

VLHyperUDP::~VLHyperUDP() { stop(); }

void VLHyperUDP::addSuccessSelector(VLHyperUDPSuccessSelector* selector) { m_successSelectors.emplace_back(selector); }

void VLHyperUDP::addFailureSelector(VLHyperUDPFailureSelector* selector) { m_failureSelectors.emplace_back(selector); }

void VLHyperUDP::start(KRunLoop* runLoop) {
    m_runLoop = runLoop;
    if (!m_runLoop)
        return;
    for (uint64_t i = 0; i < m_targets->count(); ++i) {
        KHostEndpoint* target = kQueryClass<KHostEndpoint>(m_targets->objectPointerAtIndex(i));
        KString* host = target ? target->host() : nullptr;
        m_lookupIds.push_back(
            m_runLoop->addResolveRequest(host, kSelector(this, &VLHyperUDP::didResolve), "VLHyperUDP resolve"));
    }
}

void VLHyperUDP::stop() {
    m_repeatTimer.invalidate();
    if (m_failTimer.timerId() != -1) {
        m_failTimer.invalidate();
        HYPER_UDP_LOG("fail timer stopped");
    }
    if (m_runLoop) {
        for (int64_t id : m_lookupIds)
            m_runLoop->removeResolveRequest(id);
    }
    m_lookupIds.clear();
    if (m_stream && m_reading)
        m_stream->stopReading();
    m_reading = false;
}

KSmartPtr<KSocketEndpoint> VLHyperUDP::boundEndpoint() { return m_localEndpoint; }

KSmartPtr<KString> VLHyperUDP::udpURL(KSocketAddress* address, int64_t port) {
    return KString::stringWithUTF8Format("udp://%K:%d", address ? address->string().get() : nullptr, int(port));
}

KSmartPtr<KString> VLHyperUDP::tcpURL(KSocketAddress* address, int64_t port) {
    return KString::stringWithUTF8Format("tcp://%K:%d", address ? address->string().get() : nullptr, int(port));
}

KSmartPtr<KMutableDictionary> VLHyperUDP::probeDictionary(KString* session, KSocketEndpoint* local, int64_t tries,
                                                          double time) {
    KSmartPtr<KMutableDictionary> probe = KMutableDictionary::dictionary();
    probe->setObjectForKey(session, KSTR("session"));
    KSmartPtr<KSocketAddress> address = local ? local->address() : nullptr;
    KSmartPtr<KString> text = address ? address->string() : KSmartPtr<KString>(KSTR(""));
    probe->setObjectForKey(text, KSTR("src_ip"));
    probe->setObjectForKey(KNumber::numberWithLongLong(local ? local->port() : 0), KSTR("src_port"));
    probe->setObjectForKey(KNumber::numberWithLongLong(tries), KSTR("try"));
    probe->setObjectForKey(KNumber::numberWithDouble(time), KSTR("ts"));
    return probe;
}

KSmartPtr<KData> VLHyperUDP::probeDatagram(KString* session, KSocketEndpoint* local, int64_t tries, double time) {
    return KPropertyListWriter::dataWithPropertyList(probeDictionary(session, local, tries, time));
}

KSmartPtr<KMutableDictionary> VLHyperUDP::dictionaryFromDatagram(const void* bytes, uint64_t length) {
    KSmartPtr<KObject> object = KPropertyList::propertyListWithBytes(bytes, length);
    KDictionary* dictionary = kQueryClass<KDictionary>(object.get());
    if (!dictionary) {
        HYPER_UDP_LOG("datagram read fail");
        return nullptr;
    }
    KSmartPtr<KObject> copy = dictionary->mutableCopy();
    return KSmartPtr<KMutableDictionary>(kQueryClass<KMutableDictionary>(copy.get()));
}

KSmartPtr<KSocketEndpoint> VLHyperUDP::reportedEndpoint(KDictionary* reply) {
    if (!reply)
        return nullptr;
    KSmartPtr<KString> text = reply->stringForKey(KSTR("ip_address"));
    KSmartPtr<KNumber> port = reply->numberForKey(KSTR("port"));
    if (!text || !port)
        return nullptr;
    const int64_t value = port->longLongValue();
    if (value < 1 || value > 65535)
        return nullptr;
    KSmartPtr<KSocketAddress> address = KSocketAddress::addressWithString(text);
    if (!address)
        return nullptr;
    const int32_t family = address->family();
    if (family != KSocketAddressFamilyIPv4 && family != KSocketAddressFamilyIPv6)
        return nullptr;
    return KSocketEndpoint::endpointWithAddress(address, value);
}

int32_t VLHyperUDP::classifyReplies(KSocketEndpoint* earlier, KSocketEndpoint* later, KMutableArray* candidates) {
    KSmartPtr<KSocketAddress> address = later->address();
    KSmartPtr<KSocketAddress> earlierAddress = earlier->address();
    if (!address || !earlierAddress || !address->isEqual(earlierAddress.get()))
        return VLHyperUDP_NAT_AddressChanges;
    const int64_t p1 = earlier->port();
    const int64_t p2 = later->port();
    // A predicted port beyond the range would make the peer send to port 0 or to a port the
    // address family cannot name: it is no candidate.
    auto add = [&](int64_t port) {
        if (port >= 1 && port <= 65535)
            candidates->addObject(udpURL(address, port));
    };
    if (p1 == p2) {
        HYPER_UDP_LOG("same port case %d", int(p1));
        add(p1);
        return VLHyperUDP_NAT_SamePort;
    }
    if (p2 > p1 && p2 - p1 <= 3) {
        for (int64_t step = 1; step <= 3; ++step)
            add(p2 + step);
        return VLHyperUDP_NAT_PortIncrement;
    }
    if (p2 < p1 && p1 - p2 <= 3) {
        for (int64_t step = 1; step <= 3; ++step)
            add(p2 - step);
        return VLHyperUDP_NAT_PortDecrement;
    }
    HYPER_UDP_LOG("random port case %d %d", int(p1), int(p2));
    add(p2);
    add(p1);
    return VLHyperUDP_NAT_RandomPort;
}

void VLHyperUDP::didResolve(int32_t requestId, KString* host, KArray* addresses) {
    m_lookupsDone++;
    if (addresses && addresses->count() > 0) {
        size_t index = m_lookupIds.size();
        for (size_t i = 0; i < m_lookupIds.size(); ++i) {
            if (int32_t(m_lookupIds[i]) == requestId) {
                index = i;
                break;
            }
        }
        KHostEndpoint* target =
            index < m_resolved.size() ? kQueryClass<KHostEndpoint>(m_targets->objectPointerAtIndex(index)) : nullptr;
        if (target) {
            KSmartPtr<KMutableArray> endpoints = KMutableArray::array();
            for (uint64_t i = 0; i < addresses->count(); ++i) {
                KSocketAddress* address = kQueryClass<KSocketAddress>(addresses->objectPointerAtIndex(i));
                if (!address)
                    continue;
                HYPER_UDP_LOG("resolved %K -> %K", host, address->string().get());
                endpoints->addObject(KSocketEndpoint::endpointWithAddress(address, target->port()));
            }
            m_resolved[index] = endpoints;
        }
    }
    if (m_lookupsDone != m_lookupIds.size())
        return;
    m_lookupIds.clear();
    for (const KSmartPtr<KArray>& endpoints : m_resolved) {
        if (!endpoints)
            continue;
        for (uint64_t i = 0; i < endpoints->count(); ++i) {
            KSocketEndpoint* endpoint = kQueryClass<KSocketEndpoint>(endpoints->objectPointerAtIndex(i));
            HYPER_UDP_LOG("final endpoint %K", endpoint);
            m_finalTargets.emplace_back(endpoint);
            m_replies.emplace_back(nullptr);
            m_tries.push_back(0);
        }
    }
    m_resolved.clear();
    bindSocket();
}

void VLHyperUDP::bindSocket() {
    if (m_finalTargets.empty()) {
        // Nothing to probe, and no address family to bind: the discovery cannot give a result.
        HYPER_UDP_LOG("no UDP endpoint resolved");
        fail();
        return;
    }
    KSmartPtr<KSocketAddress> first = m_finalTargets[0]->address();
    KSmartPtr<KSocketAddress> any = first && first->family() == KSocketAddressFamilyIPv6
                                        ? KSocketAddress::anyIPv6Address()
                                        : KSocketAddress::anyIPv4Address();
    for (uint16_t port : m_ports) {
        m_socket = KSocket::udpSocketBoundToEndpoint(KSocketEndpoint::endpointWithAddress(any, port), false);
        if (m_socket) {
            HYPER_UDP_LOG("selected UDP port %d", int(port));
            break;
        }
    }
    if (!m_ports.empty() && !m_socket)
        HYPER_UDP_LOG("failed to obtain UDP in specified port range");
    if (!m_socket) {
        if (m_strictPortRange) {
            HYPER_UDP_LOG("we have UDP port range, but failed to allocate any port, failing");
        } else {
            HYPER_UDP_LOG("we don't have UDP port range, using any system allowed");
            m_socket = KSocket::udpSocketBoundToEndpoint(KSocketEndpoint::endpointWithAddress(any, 0), false);
        }
    }
    if (m_socket) {
        m_localEndpoint = m_socket->localAddress();
        if (m_localEndpoint)
            HYPER_UDP_LOG("bound udp %p at %K", static_cast<void*>(m_socket.get()), m_localEndpoint.get());
        else
            HYPER_UDP_LOG("failed to bind udp!");
    }
    if (!m_socket || !m_localEndpoint) {
        fail();
        return;
    }
    m_stream = KIOUDPStream::initWithSocket(m_socket);
    m_repeatTimer =
        m_runLoop->addTimer(kSelector(this, &VLHyperUDP::repeatTimerFired), true, "VLHyperUDP repeat", kRepeatInterval);
    m_failTimer =
        m_runLoop->addTimer(kSelector(this, &VLHyperUDP::failTimerFired), false, "VLHyperUDP fail", m_failInterval);
    sendToTarget(0);
    m_reading = true;
    keepReading();
}

void VLHyperUDP::sendToTarget(uint64_t index) {
    if (index >= m_finalTargets.size() || !m_socket)
        return;
    KSmartPtr<KMutableDictionary> probe =
        probeDictionary(m_session, m_localEndpoint, m_tries[index], KDate::timeIntervalSinceReferenceDate());
    m_tries[index]++;
    HYPER_UDP_LOG("target %K, tries %d", m_finalTargets[index].get(), int(m_tries[index]));
    sendDatagram(probe, m_finalTargets[index]);
    HYPER_UDP_LOG("target sent");
}

void VLHyperUDP::sendDatagram(KDictionary* probe, KSocketEndpoint* target) {
    KSmartPtr<KData> data = KPropertyListWriter::dataWithPropertyList(probe);
    if (!data)
        return;
    if (data->length() > kDatagramWarnSize)
        HYPER_UDP_LOG("datagram too big");
    uint64_t sent = 0;
    if (kFailed(m_socket->sendTo(data->bytes(), data->length(), &sent, target)))
        HYPER_UDP_LOG("send datagram fail");
}

void VLHyperUDP::repeatTimerFired(KRunLoop*, int32_t) {
    if (m_currentTarget >= m_tries.size())
        return;
    if (m_tries[m_currentTarget] < kTriesPerTarget) {
        sendToTarget(m_currentTarget);
        return;
    }
    HYPER_UDP_LOG("max tries exceeded for target %d", int(m_currentTarget));
    nextTarget();
}

void VLHyperUDP::nextTarget() {
    if (m_currentTarget + 1 >= m_finalTargets.size()) {
        HYPER_UDP_LOG("no more targets");
        return;
    }
    m_currentTarget++;
    sendToTarget(m_currentTarget);
}

void VLHyperUDP::keepReading() {
    if (m_stream && m_reading)
        m_stream->startReadingWithDelegate(m_runLoop, kSelector(this, &VLHyperUDP::didReceiveDatagram));
}

void VLHyperUDP::didReceiveDatagram(KIOUDPStream*, KSocketEndpoint* source, KData* data, KResult result) {
    KSmartPtr<VLHyperUDP> self(this);
    if (result == KResultOK && data && !m_finished) {
        KSmartPtr<KMutableDictionary> reply = dictionaryFromDatagram(data->bytes(), data->length());
        if (reply && source) {
            KSmartPtr<KString> session = reply->stringForKey(KSTR("session"));
            if (!session || !m_session || !session->isEqual(m_session.get())) {
                HYPER_UDP_LOG("got datagram with wrong session");
            } else {
                HYPER_UDP_LOG("got datagram from %K", source);
                const uint64_t index = indexOfTarget(source);
                if (index == m_finalTargets.size()) {
                    HYPER_UDP_LOG("unknown target %K", source);
                } else if (!reportedEndpoint(reply)) {
                    HYPER_UDP_LOG("reply without address or port from %K", source);
                } else {
                    HYPER_UDP_LOG("it is reply %K", source);
                    m_replies[index] = KSmartPtr<KDictionary>(reply.get());
                    if (handleReply(index))
                        return;
                }
            }
        }
    }
    keepReading();
}

uint64_t VLHyperUDP::indexOfTarget(KSocketEndpoint* endpoint) const {
    for (size_t i = 0; i < m_finalTargets.size(); ++i)
        if (m_finalTargets[i]->isEqual(endpoint))
            return i;
    return m_finalTargets.size();
}

bool VLHyperUDP::isOwnAddress(KSocketAddress* address) {
    KSmartPtr<KNetIfaceList> interfaces = KNetIfaceList::create();
    KSmartPtr<KMutableArray> addresses = interfaces ? interfaces->allAddresses() : nullptr;
    if (!addresses || !address)
        return false;
    for (uint64_t i = 0; i < addresses->count(); ++i) {
        KSocketAddress* own = kQueryClass<KSocketAddress>(addresses->objectPointerAtIndex(i));
        if (own && own->isEqual(address))
            return true;
    }
    return false;
}

bool VLHyperUDP::handleReply(uint64_t index) {
    size_t latest = m_replies.size();
    for (size_t i = m_replies.size(); i-- > 0;) {
        if (m_replies[i]) {
            latest = i;
            break;
        }
    }
    if (latest == m_replies.size())
        return false;
    KSmartPtr<KSocketEndpoint> later = reportedEndpoint(m_replies[latest]);
    KSmartPtr<KSocketAddress> laterAddress = later->address();
    if (later->port() == m_localEndpoint->port() && isOwnAddress(laterAddress)) {
        stop();
        succeed(VLHyperUDP_NAT_None, KArray::arrayWithObject(udpURL(laterAddress, later->port())));
        return true;
    }
    for (size_t i = latest; i-- > 0;) {
        if (!m_replies[i])
            continue;
        KSmartPtr<KMutableArray> candidates = KMutableArray::array();
        const int32_t type = classifyReplies(reportedEndpoint(m_replies[i]), later, candidates);
        const bool settled = type == VLHyperUDP_NAT_SamePort || type == VLHyperUDP_NAT_PortIncrement ||
                             type == VLHyperUDP_NAT_PortDecrement;
        if (settled || m_currentTarget + 1 >= m_finalTargets.size()) {
            stop();
            succeed(type, candidates);
            return true;
        }
        break;
    }
    if (m_currentTarget == index) {
        nextTarget();
    } else if (m_tries[m_currentTarget] < kTriesPerTarget) {
        // Only within the target's ten probes: a reply that lands in another slot (two targets of
        // one endpoint) would otherwise answer every probe with the next, as fast as the relay
        // replies.
        sendToTarget(m_currentTarget);
    }
    return false;
}

void VLHyperUDP::succeed(int32_t type, KArray* candidates) {
    KSmartPtr<VLHyperUDP> self(this);
    m_finished = true;
    const std::vector<KSmartPtr<VLHyperUDPSuccessSelector>> selectors = m_successSelectors;
    for (const KSmartPtr<VLHyperUDPSuccessSelector>& selector : selectors)
        selector->perform(this, type, candidates);
}

void VLHyperUDP::fail() {
    KSmartPtr<VLHyperUDP> self(this);
    m_finished = true;
    const std::vector<KSmartPtr<VLHyperUDPFailureSelector>> selectors = m_failureSelectors;
    for (const KSmartPtr<VLHyperUDPFailureSelector>& selector : selectors)
        selector->perform(this);
}

void VLHyperUDP::failTimerFired(KRunLoop*, int32_t) {
    if (m_finished)
        return;
    m_failTimer.invalidate();
    stop();
    fail();
}

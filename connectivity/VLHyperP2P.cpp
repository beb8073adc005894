#include "VLHyperP2P.h"

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "crypto/KAESCryptorECB.h"
#include "crypto/KRandomStream.h"
#include "net/KIOUDPStream.h"
#include "net/KSocket.h"
#include "net/KSocketAddress.h"
#include "net/KSocketEndpoint.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"
#include "streams/KByteReader.h"
#include "streams/KByteWriter.h"

#include <vector>

namespace {

const char* const kModule = "VLHyperP2P";

}  // namespace

#define HYPER_P2P_LOG(...) logMessage(kModule, nullptr, kLogDebug, __VA_ARGS__)

VLHyperP2P::VLHyperP2P(KRunLoop* runLoop, KString* token, KSocket* socket, KString* ownMachineUID,
                       KString* peerMachineUID, KAESCryptorECB* cryptor, int32_t blockSize)
    : m_runLoop(runLoop),
      m_socket(socket),
      m_token(token),
      m_ownMachineUID(ownMachineUID),
      m_peerMachineUID(peerMachineUID),
      m_targets(KMutableArray::array()),
      m_isAck(false),
      m_stopped(false),
      m_attemptsEnabled(false),
      m_random(KRandomStream::defaultStream().get()),
      m_cryptor(cryptor),
      m_blockSize(blockSize > 0 ? blockSize : 16) {}

VLHyperP2P::~VLHyperP2P() { stop(); }

void VLHyperP2P::addAckedObserver(VLHyperP2PAckedSelector* selector) { m_ackedObservers.emplace_back(selector); }

void VLHyperP2P::addFailedObserver(VLHyperP2PFailedSelector* selector) { m_failedObservers.emplace_back(selector); }

uint64_t VLHyperP2P::targetCount() const { return m_targets->count(); }

KSmartPtr<KData> VLHyperP2P::encodeDatagram(KString* machineUID, KString* token, bool isAck, KAESCryptorECB* cryptor,
                                            int32_t blockSize, KInputStream* random) {
    KSmartPtr<KMutableDictionary> content = KMutableDictionary::dictionary();
    content->setObjectForKey(machineUID ? KSmartPtr<KString>(machineUID) : KSmartPtr<KString>(KSTR("")),
                             KSTR("machine_uid"));
    if (isAck)
        content->setObjectForKey(KNumber::trueNumber(), KSTR("is_ack"));
    if (token)
        content->setObjectForKey(token, KSTR("token"));
    KSmartPtr<KData> list = KPropertyListWriter::dataWithPropertyList(content);
    if (!list || !cryptor)
        return list;
    const uint64_t block = uint64_t(blockSize > 0 ? blockSize : 16);
    const uint32_t length = uint32_t(list->length());
    // The length word, the list and at least one random byte, up to whole blocks.
    const uint64_t total = (4 + uint64_t(length) + 1 + block - 1) / block * block;
    std::vector<uint8_t> buffer(total);
    // The length word in the peers' host order, which is little-endian on every machine they run on.
    KByteWriter fields(buffer.data(), total);
    fields.u32le(length);
    fields.bytes(list->bytes(), length);
    const uint64_t padding = total - 4 - length;
    uint64_t filled = 0;
    if (random)
        random->readFully(buffer.data() + 4 + length, padding, &filled);
    if (filled != padding)
        return nullptr;  // never pad with predictable bytes
    if (cryptor->encryptBytes(buffer.data(), total, nullptr) != KResultOK)
        return nullptr;
    return KData::dataWithBytes(buffer.data(), total);
}

KSmartPtr<KDictionary> VLHyperP2P::decodeDatagram(const void* bytes, uint64_t length, KAESCryptorECB* cryptor,
                                                  int32_t blockSize) {
    if (!bytes || length == 0)
        return nullptr;
    KSmartPtr<KObject> object;
    if (cryptor) {
        const uint64_t block = uint64_t(blockSize > 0 ? blockSize : 16);
        if (length % block != 0) {
            HYPER_P2P_LOG("unaligned datagram, ignoring");
            return nullptr;
        }
        std::vector<uint8_t> plain(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length);
        if (cryptor->decryptBytes(plain.data(), length, nullptr) != KResultOK || length < 4)
            return nullptr;
        const uint32_t n = KByteReader(plain.data(), length).u32leAt(0);
        if (uint64_t(n) + 4 > length)
            return nullptr;
        object = KPropertyList::propertyListWithBytes(plain.data() + 4, n);
    } else {
        object = KPropertyList::propertyListWithBytes(bytes, length);
    }
    return KSmartPtr<KDictionary>(kQueryClass<KDictionary>(object.get()));
}

bool VLHyperP2P::isFromPeer(KDictionary* datagram, KString* token, KString* peerMachineUID) {
    if (!datagram || !token || !peerMachineUID)
        return false;
    KSmartPtr<KString> machine = datagram->stringForKey(KSTR("machine_uid"));
    KSmartPtr<KString> theirToken = datagram->stringForKey(KSTR("token"));
    return machine && theirToken && machine->isEqual(peerMachineUID) && theirToken->isEqual(token);
}

void VLHyperP2P::startPartyWait() {
    if (!m_socket) {
        HYPER_P2P_LOG("not starting party wait, no udp");
        return;
    }
    if (m_stream || m_stopped)
        return;
    HYPER_P2P_LOG("start party wait");
    m_stream = KIOUDPStream::initWithSocket(m_socket);
    m_stream->startReadingWithDelegate(m_runLoop, kSelector(this, &VLHyperP2P::datagramReceived));
}

void VLHyperP2P::startConnectAttempts(KArray* targets) {
    if (m_stopped)
        return;
    m_attemptsEnabled = true;
    HYPER_P2P_LOG("startConnectAttempts to: %K", targets);
    armFailTimer();
    if (targets)
        m_targets->addObjectsFromArray(targets);
    beginSending();
}

void VLHyperP2P::armFailTimer() {
    m_failTimer.invalidate();
    m_failTimer =
        m_runLoop->addTimer(kSelector(this, &VLHyperP2P::failTimerFired), false, "VLHyperP2P restart", kFailInterval);
}

void VLHyperP2P::beginSending() {
    if (!m_attemptsEnabled || m_resendTimer.timerId() != -1 || !m_socket || m_targets->count() == 0 || m_stopped)
        return;
    HYPER_P2P_LOG("starting connect attempts");
    sendToTargets(m_runLoop, -1);
    m_resendTimer =
        m_runLoop->addTimer(kSelector(this, &VLHyperP2P::sendToTargets), true, "VLHyperP2P resend", kResendInterval);
}

void VLHyperP2P::sendToTargets(KRunLoop*, int32_t) {
    if (m_stopped)
        return;
    KSmartPtr<KData> datagram = encodeDatagram(m_ownMachineUID, m_token, m_isAck, m_cryptor, m_blockSize, m_random);
    KSmartPtr<KSocketEndpoint> local = m_socket->localAddress();
    KSmartPtr<KSocketAddress> localAddress = local ? local->address() : nullptr;
    for (uint64_t i = 0; i < m_targets->count(); ++i) {
        KSocketEndpoint* target = kQueryClass<KSocketEndpoint>(m_targets->objectPointerAtIndex(i));
        KSmartPtr<KSocketAddress> address = target ? target->address() : nullptr;
        if (!localAddress || !address || address->family() != localAddress->family()) {
            HYPER_P2P_LOG("Wrong socket address family %K", target);
            continue;
        }
        uint64_t sent = 0;
        if (!datagram || kFailed(m_socket->sendTo(datagram->bytes(), datagram->length(), &sent, target)))
            HYPER_P2P_LOG("send datagram fail");
    }
}

bool VLHyperP2P::hasTarget(KSocketEndpoint* endpoint) {
    for (uint64_t i = 0; i < m_targets->count(); ++i) {
        if (m_targets->objectPointerAtIndex(i)->isEqual(endpoint))
            return true;
    }
    return false;
}

void VLHyperP2P::datagramReceived(KIOUDPStream*, KSocketEndpoint* sender, KData* datagram, KResult result) {
    KSmartPtr<VLHyperP2P> self(this);
    KSmartPtr<KDictionary> content;
    if (result == KResultOK && datagram && sender)
        content = decodeDatagram(datagram->bytes(), datagram->length(), m_cryptor, m_blockSize);
    if (content) {
        KSmartPtr<KString> machine = content->stringForKey(KSTR("machine_uid"));
        const bool ack = content->boolForKey(KSTR("is_ack"));
        HYPER_P2P_LOG("from %K machine %K ack %d", sender, machine.get(), ack ? 1 : 0);
        if (isFromPeer(content, m_token, m_peerMachineUID)) {
            if (!hasTarget(sender)) {
                HYPER_P2P_LOG("This is new endpoint, not in candidates, adding");
                m_targets->addObject(sender->copy());
                beginSending();
            }
            m_isAck = true;
            if (ack) {
                HYPER_P2P_LOG("acked ep");
                m_failTimer.invalidate();
                m_ackedEndpoint = static_cast<KSocketEndpoint*>(sender->copy().get());
                const std::vector<KSmartPtr<VLHyperP2PAckedSelector>> observers = m_ackedObservers;
                for (const KSmartPtr<VLHyperP2PAckedSelector>& observer : observers)
                    observer->perform(this, m_ackedEndpoint);
            }
        } else {
            HYPER_P2P_LOG("wrong machine uid");
        }
    }
    if (!m_stopped && m_stream)
        m_stream->startReadingWithDelegate(m_runLoop, kSelector(this, &VLHyperP2P::datagramReceived));
}

void VLHyperP2P::failTimerFired(KRunLoop*, int32_t) {
    KSmartPtr<VLHyperP2P> self(this);
    m_failTimer.invalidate();
    stop();
    const std::vector<KSmartPtr<VLHyperP2PFailedSelector>> observers = m_failedObservers;
    for (const KSmartPtr<VLHyperP2PFailedSelector>& observer : observers)
        observer->perform(this);
}

void VLHyperP2P::stop() {
    if (m_stopped)
        return;
    m_stopped = true;
    m_failTimer.invalidate();
    m_resendTimer.invalidate();
    if (m_stream)
        m_stream->stopReading();
    HYPER_P2P_LOG("stopped P2P");
}

#include "net/KIORelay.h"

#include "core/KInputStream.h"
#include "core/KLog.h"
#include "core/KOutputStream.h"
#include "core/KString.h"
#include "net/KIORelaySingle.h"
#include "net/KSocketInputStream.h"
#include "net/KSocketOutputStream.h"

namespace {

const char kModule[] = "KIORelay";

}  // namespace

KIORelay::KIORelay(KRunLoop* runLoop, KInputStream* cInput, KOutputStream* cOutput, KInputStream* aInput,
                   KOutputStream* aOutput, const char* name)
    : m_clientToAgent(kNew<KIORelaySingle>(runLoop, "c->a", cInput, aOutput)),
      m_agentToClient(kNew<KIORelaySingle>(runLoop, "a->c", aInput, cOutput)),
      m_name(name) {
    m_clientToAgent->addObserver(kSelector(this, &KIORelay::directionFailed));
    m_agentToClient->addObserver(kSelector(this, &KIORelay::directionFailed));
}

KIORelay::~KIORelay() {
    // The directions' observers name this relay without holding it; once stopped, they never
    // report again.
    stop();
}

KSmartPtr<KIORelay> KIORelay::relayWithStreams(KRunLoop* runLoop, KInputStream* cInput, KOutputStream* cOutput,
                                               KInputStream* aInput, KOutputStream* aOutput, const char* name) {
    return kNew<KIORelay>(runLoop, cInput, cOutput, aInput, aOutput, name);
}

KSmartPtr<KIORelay> KIORelay::relayWithSockets(KRunLoop* runLoop, KSocket* cSocket, KSocket* aSocket,
                                               const char* name) {
    KSmartPtr<KInputStream> cInput = KSocketInputStream::inputStreamWithSocket(cSocket);
    KSmartPtr<KOutputStream> cOutput = KSocketOutputStream::outputStreamWithSocket(cSocket);
    KSmartPtr<KInputStream> aInput = KSocketInputStream::inputStreamWithSocket(aSocket);
    KSmartPtr<KOutputStream> aOutput = KSocketOutputStream::outputStreamWithSocket(aSocket);
    return relayWithStreams(runLoop, cInput, cOutput, aInput, aOutput, name);
}

KSmartPtr<KString> KIORelay::description() {
    return KString::stringWithUTF8Format("a2c: %K\nc2a: %K\n", static_cast<KObject*>(m_agentToClient.get()),
                                         static_cast<KObject*>(m_clientToAgent.get()));
}

void KIORelay::addObserver(KIORelayObserver* observer) {
    if (observer)
        m_observers.emplace_back(observer);
}

void KIORelay::start() {
    m_clientToAgent->start();
    m_agentToClient->start();
}

void KIORelay::stop() {
    m_clientToAgent->stop();
    m_agentToClient->stop();
}

void KIORelay::directionFailed(KIORelaySingle* direction, KResult result) {
    KSmartPtr<KIORelay> self(this);
    logMessage(kModule, this, kLogDebug, "relay %s fail %d, isAgent %d", m_name ? m_name : "", result,
               direction == m_agentToClient.get() ? 1 : 0);
    std::vector<KSmartPtr<KIORelayObserver>> observers = m_observers;
    for (KSmartPtr<KIORelayObserver>& observer : observers)
        observer->perform(this, result);
}

// Two relay directions between two stream pairs: "c->a" reads the c input and writes the a
// output, "a->c" the other way. The tunnel code joins an accepted local connection to a tunnel
// stream with it. A failing direction is reported to the relay's observers; the relay stops
// nothing itself, its owner decides.
//
// Runs on the run loop's thread, without a lock. Destroying the relay stops both directions.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KSelector.h"

#include <vector>

class KIORelay;
class KIORelaySingle;
class KInputStream;
class KOutputStream;
class KRunLoop;
class KSocket;

// Performed with (the relay, the failing direction's result).
typedef KSelectorMethod<KIORelay*, KResult> KIORelayObserver;

K_CLASS_STATICS(KIORelay);

class KIORelay : public KInherits<KObject, KIORelay_statics::typeNameVal> {
public:
    // `name` is a constant text, not copied.
    KIORelay(KRunLoop* runLoop, KInputStream* cInput, KOutputStream* cOutput, KInputStream* aInput,
             KOutputStream* aOutput, const char* name);
    ~KIORelay() override;

    static KSmartPtr<KIORelay> relayWithStreams(KRunLoop* runLoop, KInputStream* cInput, KOutputStream* cOutput,
                                                KInputStream* aInput, KOutputStream* aOutput, const char* name);
    // Over each socket's input and output streams.
    static KSmartPtr<KIORelay> relayWithSockets(KRunLoop* runLoop, KSocket* cSocket, KSocket* aSocket,
                                                const char* name);

    // "a2c: <a->c>\nc2a: <c->a>\n".
    KSmartPtr<KString> description() override;

    void addObserver(KIORelayObserver* observer);
    // c->a, then a->c.
    void start();
    void stop();

    KIORelaySingle* clientToAgent() const { return m_clientToAgent.get(); }
    KIORelaySingle* agentToClient() const { return m_agentToClient.get(); }

private:
    void directionFailed(KIORelaySingle* direction, KResult result);

    KSmartPtr<KIORelaySingle> m_clientToAgent;
    KSmartPtr<KIORelaySingle> m_agentToClient;
    const char* const m_name;
    std::vector<KSmartPtr<KIORelayObserver>> m_observers;
};

// The local NAT punch of a peer connection: one-byte datagrams ("1") with a small time-to-live,
// from the discovery socket to every port of a range on one address, as fast as the socket takes
// them. The low TTL lets the datagrams open mappings in the NATs on the way without reaching far
// beyond them. Nothing is reported back; the punch ends when the range is done or a send fails.
//
// The socket is shared with the peer-to-peer datagrams and, later, the KUDP connection over it:
// the punch puts the socket's own TTL back when it ends or is stopped, so that nothing after it
// travels with the punch's TTL.
//
// Runs on the owner's run loop; no lock.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KRunLoop.h"
#include "core/KSelector.h"

#include <atomic>
#include <cstdint>

class KIOUDPStream;
class KSocket;
class KSocketAddress;
class KSocketEndpoint;

K_CLASS_STATICS(VLHyperNATPunch);

class VLHyperNATPunch : public KInherits<KObject, VLHyperNATPunch_statics::typeNameVal> {
public:
    // The datagrams wait on `runLoop` when the socket cannot take them at once.
    VLHyperNATPunch(KRunLoop* runLoop, KSocketAddress* address, uint64_t startPort, uint64_t portCount, KSocket* socket,
                    int64_t ttl);
    ~VLHyperNATPunch() override;

    void start();
    // Stops the sending and puts the socket's TTL back; called by the destructor.
    void stop();

    // Read from any thread.
    bool isFinished() const { return m_finished.load(); }
    // Datagrams the socket took or queued.
    uint64_t sentCount() const { return m_sent.load(); }
    uint64_t nextPort() const { return m_nextPort.load(); }

private:
    void sendNext();
    void resumed(KResult result);
    void end();

    const KSmartPtr<KRunLoop> m_runLoop;
    const KSmartPtr<KSocketAddress> m_address;
    KSmartPtr<KSocketEndpoint> m_target;
    const uint64_t m_startPort;
    const uint64_t m_portCount;
    const KSmartPtr<KSocket> m_socket;
    const int64_t m_ttl;
    std::atomic<uint64_t> m_nextPort;
    std::atomic<uint64_t> m_sent;
    KSmartPtr<KIOUDPStream> m_stream;
    // The socket's TTL before the punch; -1 when it could not be read.
    long long m_savedTTL;
    bool m_started;
    std::atomic<bool> m_finished;
    bool m_stopped;
};

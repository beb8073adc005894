// UDP endpoint discovery: before a peer-to-peer attempt, finds out how the local network
// translates UDP. One bound UDP socket probes the relay's UDP endpoints one after the other, each
// answering with the public address and port it saw; two such answers classify the NAT and predict
// the public endpoints ("udp://address:port" candidates) under which the peer may reach the socket.
// The owner keeps using the same socket for the NAT punch and the peer-to-peer datagrams, so the
// mappings opened here stay in use.
//
// Probe: a binary property list {"session", "src_ip", "src_port", "try", "ts"}; reply: a binary
// property list with "session", "ip_address" and "port". A reply counts only when it comes from
// one of the probed endpoints and carries this discovery's session string.
//
// Everything runs on the owner's run loop (lookups, timers, reads); no thread and no lock of its
// own.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KRunLoop.h"
#include "core/KSelector.h"

#include <cstdint>
#include <vector>

class KArray;
class KData;
class KDictionary;
class KIOUDPStream;
class KMutableArray;
class KMutableDictionary;
class KSocket;
class KSocketAddress;
class KSocketEndpoint;
class KString;
class VLHyperUDP;

// How the local NAT maps UDP, as sent with every candidate list.
enum VLHyperUDP_NAT_Type : int32_t {
    VLHyperUDP_NAT_None = 0,            // the public endpoint is the socket's own
    VLHyperUDP_NAT_SamePort = 1,        // two relays saw the same address and port
    VLHyperUDP_NAT_PortIncrement = 2,   // the later port is 1 to 3 above the earlier
    VLHyperUDP_NAT_PortDecrement = 3,   // the later port is 1 to 3 below the earlier
    VLHyperUDP_NAT_RandomPort = 4,      // the ports differ by 4 or more
    VLHyperUDP_NAT_AddressChanges = 5,  // the relays saw different addresses
    VLHyperUDP_NAT_Unknown = 6,         // no discovery result (set by the owner, never by discovery)
};

// Performed with (the discovery, its NAT type, KArray of candidate URL strings).
typedef KSelectorMethod<VLHyperUDP*, int32_t, KArray*> VLHyperUDPSuccessSelector;
// Performed with (the discovery).
typedef KSelectorMethod<VLHyperUDP*> VLHyperUDPFailureSelector;

K_CLASS_STATICS(VLHyperUDP);

class VLHyperUDP : public KInherits<KObject, VLHyperUDP_statics::typeNameVal> {
public:
    // Probes per target, and their spacing in seconds.
    static constexpr int64_t kTriesPerTarget = 10;
    static constexpr double kRepeatInterval = 0.1;
    // Above this a probe is logged as too big (and sent all the same).
    static constexpr uint64_t kDatagramWarnSize = 1400;

    // `targets`: KArray of KHostEndpoint (the relay's UDP endpoints, copied). `ports`: local ports
    // to try in order (may be empty); with `strictPortRange` no other port is taken. The fail
    // interval bounds the probing from the moment the socket is bound.
    VLHyperUDP(KString* session, KArray* targets, const std::vector<uint16_t>& ports, bool strictPortRange,
               double failInterval);
    ~VLHyperUDP() override;

    // Before start; the lists are the discovery's to drop.
    void addSuccessSelector(VLHyperUDPSuccessSelector* selector);
    void addFailureSelector(VLHyperUDPFailureSelector* selector);

    void start(KRunLoop* runLoop);
    // Ends lookups, timers and reading; the socket stays open for the owner.
    void stop();

    // The socket's local endpoint, null before binding.
    KSmartPtr<KSocketEndpoint> boundEndpoint();
    KSocket* socket() const { return m_socket.get(); }

    static KSmartPtr<KString> udpURL(KSocketAddress* address, int64_t port);
    static KSmartPtr<KString> tcpURL(KSocketAddress* address, int64_t port);

    // ---- The wire forms and the evaluation, free of sockets.

    // The probe of the data model, and its dictionary.
    static KSmartPtr<KMutableDictionary> probeDictionary(KString* session, KSocketEndpoint* local, int64_t tries,
                                                         double time);
    static KSmartPtr<KData> probeDatagram(KString* session, KSocketEndpoint* local, int64_t tries, double time);
    // A binary property list whose top object is a dictionary (a mutable copy), else null.
    static KSmartPtr<KMutableDictionary> dictionaryFromDatagram(const void* bytes, uint64_t length);
    // The public endpoint a reply reports, or null when its "ip_address" is not an address or its
    // "port" is not a UDP port (1 to 65535): such a reply cannot be evaluated.
    static KSmartPtr<KSocketEndpoint> reportedEndpoint(KDictionary* reply);
    // Classifies two replies in target order (types 1 to 5) and fills the candidate URLs in the
    // order the peer should try them. Predicted ports outside 1 to 65535 are left out.
    static int32_t classifyReplies(KSocketEndpoint* earlier, KSocketEndpoint* later, KMutableArray* candidates);

private:
    void didResolve(int32_t requestId, KString* host, KArray* addresses);
    void bindSocket();
    void sendToTarget(uint64_t index);
    // Serialises one probe and sends it to the endpoint; a send error loses the probe.
    void sendDatagram(KDictionary* probe, KSocketEndpoint* target);
    void repeatTimerFired(KRunLoop* runLoop, int32_t timerId);
    void failTimerFired(KRunLoop* runLoop, int32_t timerId);
    void nextTarget();
    void didReceiveDatagram(KIOUDPStream* stream, KSocketEndpoint* source, KData* data, KResult result);
    // The first final target equal to the endpoint, or the number of final targets.
    uint64_t indexOfTarget(KSocketEndpoint* endpoint) const;
    // True when the discovery has finished.
    bool handleReply(uint64_t index);
    bool isOwnAddress(KSocketAddress* address);
    void succeed(int32_t type, KArray* candidates);
    void fail();
    void keepReading();

    KSmartPtr<KRunLoop> m_runLoop;
    KSmartPtr<KIOUDPStream> m_stream;
    KSmartPtr<KMutableArray> m_targets;
    // One per target during the lookups: null until its lookup gave addresses.
    std::vector<KSmartPtr<KArray>> m_resolved;
    // The endpoints probed once every lookup is done, with one reply slot and one count each.
    std::vector<KSmartPtr<KSocketEndpoint>> m_finalTargets;
    std::vector<KSmartPtr<KDictionary>> m_replies;
    std::vector<int64_t> m_tries;
    const KSmartPtr<KString> m_session;
    KSmartPtr<KSocket> m_socket;
    KSmartPtr<KSocketEndpoint> m_localEndpoint;
    uint64_t m_currentTarget;
    KTimerHandle m_repeatTimer;
    KTimerHandle m_failTimer;
    const double m_failInterval;
    std::vector<int64_t> m_lookupIds;
    uint64_t m_lookupsDone;
    const std::vector<uint16_t> m_ports;
    const bool m_strictPortRange;
    bool m_reading;
    bool m_finished;
    std::vector<KSmartPtr<VLHyperUDPSuccessSelector>> m_successSelectors;
    std::vector<KSmartPtr<VLHyperUDPFailureSelector>> m_failureSelectors;
};

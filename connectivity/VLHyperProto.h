// The client's rendezvous channel to the relays that the cloud gateway named for one connection.
// Every usable relay entry is opened at once (plain TCP, WebSocket or secure WebSocket, each
// through the proxy the settings give); each connected transport becomes a property-list message
// stream on which the client introduces itself with "clientinfo", and every message that arrives
// goes to the owner. Once the owner picks one stream as the main stream, every other attempt and
// stream is dropped. The proto never interprets the messages.
//
// No thread and no lock: construction, every call and every completion run on the one run loop
// given at construction. The selector lists are filled before connect; a selector may release
// the owner's last reference (the proto keeps itself alive while it reports).
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KRunLoop.h"
#include "core/KSelector.h"

#include <cstdint>
#include <vector>

class KArray;
class KDictionary;
class KIOPlistStream;
class KInputStream;
class KMutableArray;
class KMutableDictionary;
class KOutputStream;
class KProxySettings;
class KSocketConnector;
class KString;
class KWebSocketClient;
class VLHyperMessage;
class VLHyperProto;

// (proto, result code).
typedef KSelectorMethod<VLHyperProto*, int32_t> VLHyperProtoFailureHandler;
// (proto, message, the stream it came on or went out on).
typedef KSelectorMethod<VLHyperProto*, VLHyperMessage*, KIOPlistStream*> VLHyperProtoMessageHandler;

K_CLASS_STATICS(VLHyperProto);

class VLHyperProto : public KInherits<KObject, VLHyperProto_statics::typeNameVal> {
public:
    // The longest message body a rendezvous stream takes. Rendezvous messages are a few hundred
    // bytes to a few kilobytes; a longer frame ends the stream as the message stream's maximum
    // does.
    static constexpr uint64_t kMaximumMessageLength = uint64_t(1) << 20;

    // `relays`: dictionaries whose "entries" hold URL strings. `clientInfo` is copied. The route
    // token (may be null) goes as a cookie on WebSocket attempts; the proxy settings (may be
    // null) choose a proxy per attempt.
    VLHyperProto(KRunLoop* runLoop, KArray* relays, KDictionary* clientInfo, KString* routeToken,
                 KProxySettings* proxySettings);
    ~VLHyperProto() override;
    VLHyperProto(const VLHyperProto&) = delete;
    VLHyperProto& operator=(const VLHyperProto&) = delete;

    // Starts every allowed attempt at once: 0 with at least one running (a 30 s limit for the
    // first transport is armed), -1 when none could start.
    KResult connect(bool allowTCP, bool allowWS, bool allowWSS);
    // The relays' "udp" entries as host endpoints, possibly none.
    KSmartPtr<KMutableArray> udpEndpoints();
    KSmartPtr<KMutableArray> endpointsWithScheme(KString* scheme);
    // Makes a candidate stream the main one and drops the rest; answers its description ("url",
    // and "proxy_url" for a TCP attempt through a proxy), or null when a main stream was
    // selected before (nothing changes then).
    KSmartPtr<KDictionary> selectMainStream(KIOPlistStream* stream);
    // On the given stream, or on the main stream for null.
    KResult sendMessage(VLHyperMessage* message, KIOPlistStream* stream);
    // Reads exactly one message; it arrives at the received handlers.
    KResult readNextMessage(KIOPlistStream* stream);
    // Stops everything; no failure is reported afterwards.
    void close();

    KIOPlistStream* mainStream() const { return m_mainStream.get(); }
    // The byte streams under the main stream (the relay tunnel once no message is read any more),
    // or null before a choice.
    KSmartPtr<KInputStream> mainInputStream() const;
    KSmartPtr<KOutputStream> mainOutputStream() const;
    uint64_t candidateCount() const { return m_candidates.size(); }
    // The connected streams in the order they connected (the main stream among them once chosen).
    KIOPlistStream* candidateStream(uint64_t index) const {
        return index < m_candidates.size() ? m_candidates[index].stream.get() : nullptr;
    }

    std::vector<KSmartPtr<VLHyperProtoMessageHandler>> sentHandlers;
    std::vector<KSmartPtr<VLHyperProtoMessageHandler>> receivedHandlers;
    std::vector<KSmartPtr<VLHyperProtoFailureHandler>> failureHandlers;

private:
    struct PendingTCP {
        KSmartPtr<KSocketConnector> connector;
        // "tcp://host:port" of the entry, and "type://host:port" of its proxy when it has one.
        KSmartPtr<KString> url;
        KSmartPtr<KString> proxyURL;
        KSmartPtr<KString> host;
        int32_t port = 0;
    };
    struct Candidate {
        KSmartPtr<KIOPlistStream> stream;
        KSmartPtr<KDictionary> description;
        KSmartPtr<KInputStream> input;
        KSmartPtr<KOutputStream> output;
    };

    void startTCP(KString* entry, KString* scheme);
    void startWebSocket(KString* entry, KString* scheme);
    void didConnect(KSocketConnector* connector, KResult result);
    void didConnectWS(KWebSocketClient* client, KResult result);
    void startStream(KDictionary* description, KInputStream* input, KOutputStream* output);
    void didRead(KIOPlistStream* stream, KObject* object, KResult result);
    void didWrite(KIOPlistStream* stream, KResult result);
    void dropCandidate(KIOPlistStream* stream);
    void closeStream(KIOPlistStream* stream);
    void retire(KObject* object);
    void releaseRetired();
    void stopConnecting();
    void stopFailTimer();
    void checkShouldFail();
    void notifyFailure(int32_t code);
    void failTimerFired(KRunLoop* runLoop, int32_t timerId);
    KIOPlistStream* target(KIOPlistStream* stream);

    const KSmartPtr<KRunLoop> m_runLoop;
    const KSmartPtr<KArray> m_relays;
    const KSmartPtr<KMutableDictionary> m_clientInfo;
    const KSmartPtr<KProxySettings> m_proxySettings;
    std::vector<PendingTCP> m_pendingConnectors;
    KSmartPtr<KMutableArray> m_pendingWebSockets;
    std::vector<Candidate> m_candidates;
    const KSmartPtr<KString> m_routeToken;
    KSmartPtr<KIOPlistStream> m_mainStream;
    KTimerHandle m_failTimer;
    KSmartPtr<VLHyperMessage> m_lastSent;
    bool m_closed;
    bool m_releaseScheduled;
    // Attempts and streams that ended, released on the loop's next turn: the completion that
    // ended them may still be on the stack.
    KSmartPtr<KMutableArray> m_retired;
};

// What the users of an established peer connection ask of it: how the path runs, the key both
// sides agreed, and how to open one more connection to the same peer. The peer connection set-up
// (rendezvous, punching, direct paths) implements it; the synchronous VUNE client uses it.
#pragma once

#include "core/KObject.h"

#include <cstdint>

class KSocket;
class KSocketEndpoint;

K_CLASS_STATICS(VLHyperConnection);

class VLHyperConnection : public KInherits<KObject, VLHyperConnection_statics::typeNameVal> {
public:
    enum Mode : int32_t {
        ModeNone = 0,
        // A direct TCP connection to the peer: another connection is one more TCP connection.
        ModeDirectTCP = 1,
        // KUDP over the punched UDP socket: another connection is a KUDP socket from its port.
        ModeKUDP = 2,
        // The rendezvous stream itself: further connections share it as virtual sockets.
        ModeRelayTunnel = 3,
        ModeWSLocal = 4,
    };

    virtual int32_t mode() = 0;
    // The key of the stream encryption (KData), or null.
    virtual KSmartPtr<KObject> cryptKey() = 0;
    // A new socket of the path's kind, not yet connected.
    virtual KSmartPtr<KSocket> makeSocket() = 0;
    // Where such a socket connects to.
    virtual KSmartPtr<KSocketEndpoint> peerAddress() = 0;
};

// How a VNC or RDP connection reaches its server on a computer that only the computer's agent
// can reach (a cloud computer): over the path the remote connector opened to the agent, it talks
// to the agent's VUNE server and asks it for relays to the protocol's TCP port on that computer.
// The synchronous VUNE client implements it; the class factory makes it under "VLPClient".
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class KInputStream;
class KOutputStream;

K_CLASS_STATICS(MVLAgentClient);

class MVLAgentClient : public MObject {
    K_INTERFACE(MVLAgentClient, MObject)
public:
    // The class factory's name of the implementation.
    static constexpr const char* kFactoryName = "VLPClient";

    // Once, before hello: the path's streams and the path object (the connector's cloud
    // connection, whose key serves the stream encryption; may be null).
    virtual void setTransport(KInputStream* input, KOutputStream* output, KObject* path) = 0;
    // The version exchange, then the stream encryption when wanted and the path has a key.
    virtual KResult hello(bool encryptionWanted) = 0;
    // A relay to `port` on the remote computer. In place, the path's own stream becomes the relayed
    // byte stream; otherwise every call opens a connection of its own. 0 with the relay's streams
    // in the out-parameters (left as they were on failure); KResultGSAgentNoService when the
    // agent's answer cannot be read.
    virtual KResult startRelay(uint16_t port, bool inPlace, KSmartPtr<KInputStream>* input,
                               KSmartPtr<KOutputStream>* output) = 0;
    // From any thread: ends every wait at once.
    virtual void cancel() = 0;
};

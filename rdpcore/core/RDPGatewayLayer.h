// The seam between the connection sequence and an RD Gateway transport, which lives in a library
// above this one and registers its implementation with the class factory under this class's
// name. The connection sequence asks for one when the settings name a gateway that the target
// does not bypass, opens it, and runs the RDP connection over its two streams.
#pragma once

#include "core/KInputStream.h"
#include "core/KObject.h"
#include "core/KOutputStream.h"
#include "core/KResult.h"

#include <string>

class MRDPOps;
struct rdpSettings;

K_CLASS_STATICS(RDPGatewayLayer);

class RDPGatewayLayer : public KInherits<KObject, RDPGatewayLayer_statics::typeNameVal> {
public:
    // The registered implementation, or null when no gateway library is linked in.
    static KSmartPtr<RDPGatewayLayer> create();

    // Connects to the gateway of `settings`, authenticates with its credentials and opens a
    // channel to the settings' server, all before `deadline` (monotonic seconds). A gateway
    // certificate that the system does not trust goes to `ops` (verifyCertificate) unless the
    // settings ignore certificates. KResultOK, or a failure with errorText() saying why.
    virtual KResult open(const rdpSettings& settings, MRDPOps* ops, double deadline) = 0;
    // The channel's bytes to and from the server, once open.
    virtual KSmartPtr<KInputStream> inputStream() = 0;
    virtual KSmartPtr<KOutputStream> outputStream() = 0;
    // Ends the channel politely (the gateway's close), then the connections.
    virtual void close() = 0;
    // From any thread: ends every wait at once.
    virtual void abort() = 0;
    virtual std::string errorText() = 0;
    // For the connection information: "RDG HTTP".
    virtual const char* transportName() = 0;
};

// "Bypass for local addresses": a server named by a loopback, private or link-local address,
// or by a name without a dot or under ".local", is reached directly.
bool rdpGatewayBypassesHost(const std::string& host);

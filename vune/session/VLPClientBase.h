// What the two VUNE clients have in common, the handshake client of a session and the synchronous
// client that carries other protocols: the streams they run on with the peer connection those
// belong to, and cancelling. Both classes answer queryClass for it.
#pragma once

#include "core/KObject.h"

class KInputStream;
class KOutputStream;
class VLHyperConnection;

K_CLASS_STATICS(VLPClientBase);

class VLPClientBase : public KInherits<KObject, VLPClientBase_statics::typeNameVal> {
public:
    // Once, before the client's first message. The connection (may be null) is the peer connection
    // the streams run on; when its key is data, the client keeps it as the stream encryption's key.
    virtual void setStreams(KInputStream* input, KOutputStream* output, VLHyperConnection* connection) = 0;
    // From any thread: cancels the client's streams, which ends whatever waits on them.
    virtual void cancel() = 0;
    // The connection given to setStreams, or null.
    virtual KSmartPtr<VLHyperConnection> connection() = 0;
};

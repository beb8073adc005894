// The clipboard channel as the VUNE connection drives it: started on the session's transport,
// stopped with the session, switched between automatic and manual exchange, and asked to offer,
// send and fetch clipboards.
#pragma once

#include "connection/VLClipboard.h"
#include "core/KObject.h"
#include "core/KResult.h"

class VLPTransportDest;
class VLPTransportSrc;

K_CLASS_STATICS(MVLPClipboardClient);

class MVLPClipboardClient : public MObject {
    K_INTERFACE(MVLPClipboardClient, MObject)
public:
    virtual KResult start(VLPTransportSrc* source, VLPTransportDest* destination) = 0;
    virtual KResult stop() = 0;
    virtual void setAutoSyncAvailable(bool available) = 0;
    // KResultNotReady before the channel is open; 0 when the clipboard is not sent.
    virtual KResult sendClipboardPromises(VLClipboard* clipboard) = 0;
    virtual KResult sendClipboardData(VLClipboard* clipboard) = 0;
    // `wanted` names the types asked for (null: every type).
    virtual KResult requestClipboardData(VLClipboard* wanted) = 0;
};

// The clipboard of a remote session as a protocol connection offers it: a clipboard model of
// the protocol's own kind, sending its types only (promises) or with their data, and asking the
// server for data. The five observer lists report what the server does, in this order: asks for
// data (the request lists the wanted types, or is null for all), our data was sent (result
// code), offers types without data, starts sending data, and sent data (clipboard, result code).
//
// Threads: the operations may be called from any thread; the lists are fired on the
// connection's own thread under the connection's mutex (VLRemoteConnectionObserverList).
#pragma once

#include "connection/VLRemoteConnectionObserverList.h"
#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class VLClipboard;
class VLRemoteConnection;

typedef VLRemoteConnectionObserverList<VLRemoteConnection*> VLClipboardEventObserverList;
typedef VLRemoteConnectionObserverList<VLRemoteConnection*, KObject*> VLClipboardObserverList;
typedef VLRemoteConnectionObserverList<VLRemoteConnection*, KObject*, int32_t> VLClipboardCodeObserverList;

K_CLASS_STATICS(MVLClipboardOperations);

class MVLClipboardOperations : public MObject {
    K_INTERFACE(MVLClipboardOperations, MObject)
public:
    // Null when the session takes no clipboard.
    virtual KSmartPtr<VLClipboard> newClipboard() = 0;
    virtual KResult sendClipboardPromises(VLClipboard* clipboard) = 0;
    virtual KResult sendClipboardData(VLClipboard* clipboard) = 0;
    // Null asks for every type.
    virtual KResult requestClipboardData(VLClipboard* wanted) = 0;

    virtual VLClipboardObserverList& clipboardRequestObservers() = 0;
    virtual VLClipboardCodeObserverList& clipboardSentResultObservers() = 0;
    virtual VLClipboardObserverList& clipboardPromiseObservers() = 0;
    virtual VLClipboardEventObserverList& clipboardReceivingObservers() = 0;
    virtual VLClipboardCodeObserverList& clipboardReceivedObservers() = 0;
};

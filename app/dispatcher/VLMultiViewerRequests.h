// The multi-viewer credential dialog's dictionaries beside the typed requests
// (requesters/VLSessionRequest.h): the six kinds the dialog has operations of its own for
// (VLMultiViewerRequestType) answer with a dictionary of their own keys through the front
// delegate's operation of that kind; a request of any other kind answers with its
// VLSessionAnswer. One table holds each kind's keys, read and written here alone.
#pragma once

#include "core/KObject.h"
#include "requesters/VLSessionRequest.h"

#include <cstdint>

class KDictionary;
class MVLMultiViewerFrontDelegate;

// The "type" of a queued request: the six kinds the credential dialog has its own operations
// for, and a request of any other protocol's adapter.
enum VLMultiViewerRequestType : int32_t {
    kMultiViewerRequestSecurity = 0,
    kMultiViewerRequestSessionSelect = 1,
    kMultiViewerRequestSSHKeyPassphrase = 2,
    kMultiViewerRequestSSHPassword = 3,
    kMultiViewerRequestVLPAuth = 4,
    kMultiViewerRequestVLPSessionSelect = 5,
    kMultiViewerRequestOther = 6,
};

namespace VLMultiViewerRequests {

// The request the dictionary holds under "request"; else, for one of the six kinds, one made
// from the dictionary's keys by that kind's adapter, answered only through the dialog's
// dictionary (its reply reaches no connection); else null.
KSmartPtr<VLSessionRequest> typedRequestFor(int32_t type, KDictionary* request);

// The answer the dictionary of that kind carries, and the dictionary of an answer (every key of
// the kind present: texts empty rather than missing, switches false when off).
VLSessionAnswer answerOf(int32_t type, KDictionary* data);
KSmartPtr<KDictionary> dictionaryOf(int32_t type, const VLSessionAnswer& answer);

// Hands the answer to the delegate's operation of the kind (`securityDataReady` ...), or to
// `requestAnswered` for any other kind.
void deliverAnswer(MVLMultiViewerFrontDelegate* delegate, int32_t type, const VLSessionAnswer& answer);

}  // namespace VLMultiViewerRequests

// The bridge between a protocol's questions and the one request model (requesters/
// VLSessionRequest.h). Each protocol has one adapter beside its own interfaces: it makes the
// requests of its questions, and each request's reply turns the user's answer back into that
// protocol's call on the protocol connection that asked. The built-in protocols' questions
// reach the dispatcher through their own init-delegate operations, which make the requests with
// their adapters (VLRFBRequestAdapter.h, VLRDPRequestAdapter.h, VLVLPRequestAdapter.h,
// VLSSHRequestAdapter.h); another protocol registers an adapter here that binds its
// connection's questions itself. Either way each request goes to its host's `askUser`, which
// shows it to every registered adapter that bound the connection (`asked`) before the user.
//
// A host holds the protocol connection that asks: a dispatcher session (VLServerConnection),
// whose init dialog shows the requests, or a multi-viewer tile (VLMultiViewerConnection), whose
// multi-viewer queues them for its credential dialog.
#pragma once

#include "core/KObject.h"
#include "dispatcher/VLSessionRequestHost.h"
#include "requesters/VLSessionRequest.h"

#include <functional>
#include <string>
#include <vector>

class KArray;
class RFBServerSettings;
class VLConnectionDispatcher;
class VLInitDialogController;
class VLRemoteConnection;
class VLServerConnection;

K_CLASS_STATICS(VLSessionRequestAdapter);

// One action number of the init dialog: the keys its answer dictionary holds, the dispatcher's
// answer it calls (with the answer read from those keys), and the request that answer goes to
// when the dialog shows none that it answers (one for the protocol connection the server
// connection holds now; null when the answer goes to no request).
struct VLInitDialogActionEntry {
    int32_t action = -1;
    std::vector<std::string> keys;
    std::function<void(VLConnectionDispatcher*, VLInitDialogController*, const VLSessionAnswer&)> answer;
    std::function<KSmartPtr<VLSessionRequest>(VLServerConnection*)> request;
};

class VLSessionRequestAdapter : public KInherits<KObject, VLSessionRequestAdapter_statics::typeNameVal> {
public:
    ~VLSessionRequestAdapter() override;

    // Binds the questions of the protocol connection when it speaks this adapter's protocol;
    // false when it does not (the adapter is then let go).
    virtual bool bind(VLSessionRequestHost* host, VLRemoteConnection* connection);
    // The host let the protocol connection go: no more questions.
    virtual void unbind();
    // Every request the host shows for the protocol connection passes here before the user sees
    // it, whichever adapter made it (a built-in protocol's Part-named handlers make theirs through
    // the adapters named above); an adapter may put a reply of its own in front of the request's.
    virtual void asked(VLSessionRequest* request);

    using Factory = std::function<KSmartPtr<VLSessionRequestAdapter>()>;
    // Registers (or replaces) the adapter of a protocol; every host (a server connection or a
    // multi-viewer tile) that makes a protocol connection afterwards offers it to the adapter.
    static void registerAdapter(const std::string& name, Factory factory);
    static void unregisterAdapter(const std::string& name);
    // The registered adapters that bound the connection's questions.
    static std::vector<KSmartPtr<VLSessionRequestAdapter>> bindAll(VLSessionRequestHost* host,
                                                                   VLRemoteConnection* connection);
    // A host's way of showing a request: every adapter it bound sees it first (`asked`).
    static void passRequest(const std::vector<KSmartPtr<VLSessionRequestAdapter>>& adapters, VLSessionRequest* request);

    using AnswerHandler = std::function<void(VLRemoteConnection*, const VLSessionAnswer&)>;
    using CancelHandler = std::function<void(VLRemoteConnection*)>;
    // A reply that hands the answer (or the cancel) to the protocol connection the host holds
    // now, as long as it is the one that asked; afterwards it does nothing.
    static KSmartPtr<VLSessionReply> replyFor(VLSessionRequestHost* owner, AnswerHandler onAnswer,
                                              CancelHandler onCancel);

    // The built-in protocols' entry of an init dialog action number (null for an unknown one).
    static const VLInitDialogActionEntry* dialogAction(int32_t action);

    // A credentials request for the methods a server offers (its style's form): titled
    // "Authentication", answered with Connect, the save switch as the entry and the preferences
    // say, the dialog authenticating once the answer went out.
    static KSmartPtr<VLSessionRequest> methodsRequest(VLSessionRequestHost* owner, VLRequesterStyle style,
                                                      const char* form, KArray* methods, AnswerHandler onAnswer);

    // A certificate question (its style's form, with the texts left to the caller): answered with
    // Accept, the decision handed to the protocol connection that asked (a cancel refuses), the
    // dialog connecting again once it went out.
    using CertificateDecision = std::function<void(VLRemoteConnection*, bool accepted)>;
    static KSmartPtr<VLSessionRequest> certificateRequest(VLSessionRequestHost* owner, const char* form,
                                                          const CertificateDecision& decide);

    // The Security preferences' "Offer to save credentials by default": a save switch starts as
    // it says.
    static bool savesByDefault();
    // A temporary entry (a player's, one made from an address) is never saved, so its forms
    // offer no switch that would save its credentials.
    static bool offersSaving(RFBServerSettings* settings);
};

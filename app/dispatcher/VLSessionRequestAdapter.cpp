/*
 * Turns the questions a protocol connection asks into requests and carries each answer back to
 * that connection. Adapter factories are registered by name in one process-wide list, and
 * `bindAll` builds an adapter from each and keeps those that accept the connection. `askUser`
 * shows a request to the bound adapters, then to the init delegate, and the request's reply
 * finally calls the handler wrapped by `replyFor`. That wrapper compares connection serials, so an
 * answer that arrives after a reconnect goes nowhere.
 */
#include "dispatcher/VLSessionRequestAdapter.h"

#include "application/KAppSettings.h"
#include "connection/VLRemoteConnection.h"
#include "core/KString.h"
#include "dispatcher/MVLServerConnectionDelegate.h"
#include "dispatcher/VLInitDialogController.h"
#include "dispatcher/VLRDPRequestAdapter.h"
#include "dispatcher/VLRFBRequestAdapter.h"
#include "dispatcher/VLSSHRequestAdapter.h"
#include "dispatcher/VLServerConnection.h"
#include "dispatcher/VLVLPRequestAdapter.h"
#include "entries/RFBServerSettings.h"

#include <algorithm>
#include <utility>

namespace {

struct RegisteredRequestAdapter {
    std::string name;
    VLSessionRequestAdapter::Factory factory;
};

// The list is built on the first call, so registering from another file's static initializer works
// whatever the initialization order.
std::vector<RegisteredRequestAdapter>& registeredRequestAdapters() {
    static std::vector<RegisteredRequestAdapter> adapters;
    return adapters;
}

}  // namespace

VLSessionRequestAdapter::~VLSessionRequestAdapter() = default;

// The base adapter refuses, so a subclass has to override this and return true to be kept by
// `bindAll`.
bool VLSessionRequestAdapter::bind(VLSessionRequestHost*, VLRemoteConnection*) { return false; }

void VLSessionRequestAdapter::unbind() {}

void VLSessionRequestAdapter::registerAdapter(const std::string& name, Factory factory) {
    // Removing first keeps names unique, and a replaced adapter moves to the end: registering "a",
    // "b" and then "a" again leaves "b", "a". An empty factory therefore only removes the name.
    unregisterAdapter(name);
    if (factory)
        registeredRequestAdapters().push_back({name, std::move(factory)});
}

void VLSessionRequestAdapter::unregisterAdapter(const std::string& name) {
    std::vector<RegisteredRequestAdapter>& adapters = registeredRequestAdapters();
    adapters.erase(std::remove_if(adapters.begin(), adapters.end(),
                                  [&](const RegisteredRequestAdapter& entry) { return entry.name == name; }),
                   adapters.end());
}

std::vector<KSmartPtr<VLSessionRequestAdapter>> VLSessionRequestAdapter::bindAll(VLSessionRequestHost* owner,
                                                                                 VLRemoteConnection* connection) {
    std::vector<KSmartPtr<VLSessionRequestAdapter>> bound;
    for (const RegisteredRequestAdapter& entry : registeredRequestAdapters()) {
        KSmartPtr<VLSessionRequestAdapter> adapter = entry.factory();
        // A factory may return null to sit out. An adapter that refuses is released with the local
        // pointer, while the others keep registration order, which is also the order `asked` runs
        // in.
        if (adapter && adapter->bind(owner, connection))
            bound.push_back(adapter);
    }
    return bound;
}

KSmartPtr<VLSessionReply> VLSessionRequestAdapter::replyFor(VLSessionRequestHost* owner, AnswerHandler onAnswer,
                                                            CancelHandler onCancel) {
    // The reply's closures carry this reference, so the host lives at least as long as they do.
    KSmartPtr<VLSessionRequestHost> held(owner);
    // Taken when the question is made, not when it is answered. If it was 3 then and the host has
    // since made connection 4, the comparison below fails and the late answer is dropped. A null
    // owner also ends in no connection.
    const uint64_t serial = owner ? owner->requestConnectionSerial() : 0;
    // The protocol connection that asked, while the host still holds it.
    auto asker = [held, serial]() -> VLRemoteConnection* {
        return held && held->requestConnectionSerial() == serial ? held->requestConnection() : nullptr;
    };
    // Stays empty when no handler was given, because wrapping an empty `std::function` would throw
    // when the wrapper called it.
    VLSessionReply::AnswerHandler answered;
    if (onAnswer)
        answered = [asker, handler = std::move(onAnswer)](const VLSessionAnswer& answer) {
            if (VLRemoteConnection* connection = asker())
                handler(connection, answer);
        };
    VLSessionReply::CancelHandler cancelled;
    if (onCancel)
        cancelled = [asker, handler = std::move(onCancel)]() {
            if (VLRemoteConnection* connection = asker())
                handler(connection);
        };
    return kNew<VLSessionReply>(std::move(answered), std::move(cancelled));
}

const VLInitDialogActionEntry* VLSessionRequestAdapter::dialogAction(int32_t action) {
    // Collects the tables by address, so nothing is copied and the returned entry still belongs to
    // its table. The first match wins, which means an action number has to be unique across the
    // four protocols.
    for (const std::vector<VLInitDialogActionEntry>* table :
         {&VLRFBRequestAdapter::dialogActions(), &VLSSHRequestAdapter::dialogActions(),
          &VLRDPRequestAdapter::dialogActions(), &VLVLPRequestAdapter::dialogActions()})
        for (const VLInitDialogActionEntry& entry : *table)
            if (entry.action == action)
                return &entry;
    return nullptr;
}

KSmartPtr<VLSessionRequest> VLSessionRequestAdapter::methodsRequest(VLSessionRequestHost* owner, VLRequesterStyle style,
                                                                    const char* form, KArray* methods,
                                                                    AnswerHandler onAnswer) {
    // With no cancel handler, cancelling this request makes no call on the protocol connection.
    KSmartPtr<VLSessionReply> reply = replyFor(owner, std::move(onAnswer), nullptr);
    KSmartPtr<VLSessionRequest> request =
        kNew<VLSessionRequest>(VLSessionRequestKind::Credentials, style, form, reply.get());
    KSmartPtr<RFBServerSettings> settings = owner ? owner->requestSettings() : nullptr;
    request->setTitle("Authentication", "[qt] Init Dialog - label");
    request->setActionText("Connect");
    request->setItems(methods);
    // The first value says whether a save switch is offered, the second how it starts. Without an
    // owner the settings are null, and the switch is offered.
    request->setSaving(offersSaving(settings), savesByDefault());
    request->setFollowUp(VLRequestFollowUp::Authenticating);
    return request;
}

KSmartPtr<VLSessionRequest> VLSessionRequestAdapter::certificateRequest(VLSessionRequestHost* owner, const char* form,
                                                                        const CertificateDecision& decide) {
    // Both closures copy `decide`, since the caller's reference may be gone by the time the user
    // answers.
    KSmartPtr<VLSessionReply> reply = replyFor(
        owner, [decide](VLRemoteConnection* asker, const VLSessionAnswer& answer) { decide(asker, answer.accepted); },
        [decide](VLRemoteConnection* asker) { decide(asker, false); });
    KSmartPtr<VLSessionRequest> request =
        kNew<VLSessionRequest>(VLSessionRequestKind::Certificate, VLRequesterStyle::Certificate, form, reply.get());
    request->setActionText("Accept");
    request->setFollowUp(VLRequestFollowUp::Connecting);
    // Accept is the dialog's certificate answer, whichever protocol asked.
    request->setAnswerActionOf([](const VLSessionAnswer& answer) {
        return int32_t(answer.accepted ? kVLInitDialogActionCertificateAccepted : -1);
    });
    return request;
}

bool VLSessionRequestAdapter::savesByDefault() {
    return KAppSettings::boolForKey(KAppSettings::defaultSettings().get(),
                                    KString::constantString("kVLSettingsKeySaveCredentialsByDefault").get());
}

// Only an entry that sets the flag turns saving off; null settings count as allowed.
bool VLSessionRequestAdapter::offersSaving(RFBServerSettings* settings) {
    return !(settings && settings->boolForKey(KSTR("settings.doNotSaveSettings")));
}

KSmartPtr<RFBServerSettings> VLServerConnection::requestSettings() const { return settings(); }

void VLSessionRequestAdapter::asked(VLSessionRequest*) {}

void VLSessionRequestAdapter::passRequest(const std::vector<KSmartPtr<VLSessionRequestAdapter>>& adapters,
                                          VLSessionRequest* request) {
    // An adapter may let the connection go meanwhile.
    const std::vector<KSmartPtr<VLSessionRequestAdapter>> held = adapters;
    // Walks the copy, whose references keep the adapters alive even if one of them makes the host
    // clear its own list.
    for (const KSmartPtr<VLSessionRequestAdapter>& adapter : held)
        if (request)
            adapter->asked(request);
}

void VLServerConnection::askUser(VLSessionRequest* request) {
    KSmartPtr<VLSessionRequest> held(request);
    VLSessionRequestAdapter::passRequest(m_requestAdapters, request);
    // Asked for only after the adapters ran, so a reply they put in front is the one the delegate
    // finds. With no delegate the request is cancelled, which keeps the asker from waiting for an
    // answer that cannot come.
    if (MVLServerConnectionInitDelegate* delegate = initDelegate())
        delegate->requestAnswer(this, request);
    else if (request && request->reply())
        request->reply()->cancel();
}

// A delegate that does not override this cancels every question it is handed.
void MVLServerConnectionInitDelegate::requestAnswer(VLServerConnection*, VLSessionRequest* request) {
    if (request && request->reply())
        request->reply()->cancel();
}

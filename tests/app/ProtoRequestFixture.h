// A protocol the program does not know, for the tests of the one request model: a connection
// for entries at "proto.invalid" that asks for a user name and password and for a decision on
// the server's certificate, and its one adapter, which turns those questions into requests and
// their replies into the protocol's own calls. Registering the adapter is all it takes for the
// init dialog and the multi-viewer to ask the user.
#pragma once

#include "DispatcherTestSupport.h"

#include "connection/VLRemoteConnectionObserverList.h"
#include "core/KClassFactory.h"
#include "core/KSelector.h"
#include "core/KString.h"
#include "dispatcher/VLSessionRequestAdapter.h"
#include "dispatcher/VLSessionRequestHost.h"
#include "entries/RFBServerSettings.h"
#include "requesters/VLSessionRequest.h"

#include <string>
#include <vector>

inline std::string requestTestText(KString* value) { return value && value->UTF8String() ? value->UTF8String() : "-"; }

K_CLASS_STATICS(ProtoConnection);

// A connection of a protocol of its own, for entries at "proto.invalid": it asks for a user
// name and password and for a decision on the server's certificate, each on a thread of its
// own, and records the answers it gets.
class ProtoConnection : public KInheritsImplementsN<FakeConnection, ProtoConnection_statics::typeNameVal> {
public:
    bool supportsSettings(RFBServerSettings* settings) override {
        KSmartPtr<KString> address = settings ? settings->address() : nullptr;
        return address && KString::stringsEqual(address, KSTR("proto.invalid"));
    }
    void removeAllObservers() override {
        FakeConnection::removeAllObservers();
        credentialQuestions.removeAllObservers();
        certificateQuestions.removeAllObservers();
    }

    void askCredentials(const char* userHint) {
        onOwnThread([this, userHint](FakeConnection*) {
            credentialQuestions.perform(this, KString::stringWithUTF8String(userHint).get());
        });
    }
    void askCertificate(const char* host) {
        onOwnThread([this, host](FakeConnection*) {
            certificateQuestions.perform(this, KString::stringWithUTF8String(host).get());
        });
    }

    // The protocol's own answer operations.
    void setLogin(KString* username, KString* password, bool save) {
        answers.push_back("login " + requestTestText(username) + " " + requestTestText(password) + " " +
                          std::to_string(int(save)));
    }
    void setServerTrusted(bool trusted) { answers.push_back("trusted " + std::to_string(int(trusted))); }

    VLRemoteConnectionObserverList<VLRemoteConnection*, KString*> credentialQuestions{mutex()};
    VLRemoteConnectionObserverList<VLRemoteConnection*, KString*> certificateQuestions{mutex()};
    std::vector<std::string> answers;
};

inline ProtoConnection* protoOf(VLRemoteConnection* connection) {
    return kQueryClass<ProtoConnection>(static_cast<KObject*>(connection));
}

K_CLASS_STATICS(ProtoRequestAdapter);

// The protocol's one adapter: its questions become requests, their replies its own calls.
class ProtoRequestAdapter : public KInherits<VLSessionRequestAdapter, ProtoRequestAdapter_statics::typeNameVal> {
public:
    bool bind(VLSessionRequestHost* owner, VLRemoteConnection* connection) override {
        ProtoConnection* proto = protoOf(connection);
        if (!proto)
            return false;
        m_owner = owner;
        proto->credentialQuestions.addObserver(
            kNew<KSpecificSelectorThreadMethod<ProtoRequestAdapter, VLRemoteConnection*, KString*>>(
                this, &ProtoRequestAdapter::onCredentials, nullptr)
                .get());
        proto->certificateQuestions.addObserver(
            kNew<KSpecificSelectorThreadMethod<ProtoRequestAdapter, VLRemoteConnection*, KString*>>(
                this, &ProtoRequestAdapter::onCertificate, nullptr)
                .get());
        return true;
    }
    void unbind() override { m_owner = nullptr; }

    void onCredentials(VLRemoteConnection* source, KString* userHint) {
        if (!m_owner || m_owner->requestConnection() != source)
            return;
        KSmartPtr<VLSessionReply> reply = VLSessionRequestAdapter::replyFor(
            m_owner,
            [](VLRemoteConnection* asker, const VLSessionAnswer& answer) {
                protoOf(asker)->setLogin(answer.username, answer.password, answer.save);
            },
            nullptr);
        KSmartPtr<VLSessionRequest> request = kNew<VLSessionRequest>(
            VLSessionRequestKind::Credentials, VLRequesterStyle::Fields, "protoPassword", reply.get());
        request->setTitle("Authentication", "[qt] Init Dialog - label");
        request->setActionText("Connect");
        request->setFields(kVLRequestFieldUsername | kVLRequestFieldPassword);
        request->setKnownValues(userHint, nullptr, nullptr);
        request->setSaving(true, false);
        request->setFollowUp(VLRequestFollowUp::Authenticating);
        ask(request);
    }

    void onCertificate(VLRemoteConnection* source, KString* host) {
        if (!m_owner || m_owner->requestConnection() != source)
            return;
        KSmartPtr<VLSessionReply> reply = VLSessionRequestAdapter::replyFor(
            m_owner,
            [](VLRemoteConnection* asker, const VLSessionAnswer& answer) {
                protoOf(asker)->setServerTrusted(answer.accepted);
            },
            [](VLRemoteConnection* asker) { protoOf(asker)->setServerTrusted(false); });
        KSmartPtr<VLSessionRequest> request = kNew<VLSessionRequest>(
            VLSessionRequestKind::Certificate, VLRequesterStyle::Certificate, "protoCertificate", reply.get());
        request->setTitle("Certificate", "[qt] Init Dialog - windows title");
        request->setActionText("Accept");
        request->setCertificateTexts(
            nullptr, KString::stringWithUTF8String(("<p>Server <b>" + requestTestText(host) + "</b></p>").c_str()));
        request->setFollowUp(VLRequestFollowUp::Connecting);
        ask(request);
    }

private:
    void ask(VLSessionRequest* request) { m_owner->askUser(request); }

    VLSessionRequestHost* m_owner = nullptr;
};

inline void registerProtoConnectionOnce() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    KClassFactory::shared()->registerCreatorForInterface(ProtoConnection_statics::typeNameVal,
                                                         VLRemoteConnection_statics::typeNameVal,
                                                         kCreateObject<ProtoConnection>, 0);
}

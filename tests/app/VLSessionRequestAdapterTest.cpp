// A protocol the program does not know asks its questions through the one request model: its
// adapter, registered beside the built-in protocols' interfaces, makes the requests, and the
// init dialog draws them and answers through their replies. Nothing else is added for it.
#include "AppTestEnvironment.h"
#include "DispatcherTestSupport.h"

#include "connection/VLRemoteConnectionObserverList.h"
#include "core/KClassFactory.h"
#include "core/KSelector.h"
#include "core/KString.h"
#include "dispatcher/MVLServerConnectionDelegate.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLInitDialogController.h"
#include "dispatcher/VLQtInitDialog.h"
#include "dispatcher/VLServerConnection.h"
#include "dispatcher/VLSessionRequestAdapter.h"
#include "entries/RFBServerSettings.h"
#include "requesters/VLSessionRequest.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string requestTestText(KString* value) { return value && value->UTF8String() ? value->UTF8String() : "-"; }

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

ProtoConnection* protoOf(VLRemoteConnection* connection) {
    return kQueryClass<ProtoConnection>(static_cast<KObject*>(connection));
}

K_CLASS_STATICS(ProtoRequestAdapter);

// The protocol's one adapter: its questions become requests, their replies its own calls.
class ProtoRequestAdapter : public KInherits<VLSessionRequestAdapter, ProtoRequestAdapter_statics::typeNameVal> {
public:
    bool bind(VLServerConnection* owner, VLRemoteConnection* connection) override {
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
        if (!m_owner || m_owner->connection() != source)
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
        if (!m_owner || m_owner->connection() != source)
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
    void ask(VLSessionRequest* request) {
        if (MVLServerConnectionInitDelegate* delegate = m_owner->initDelegate())
            delegate->requestAnswer(m_owner, request);
    }

    VLServerConnection* m_owner = nullptr;
};

void registerProtoConnectionOnce() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    KClassFactory::shared()->registerCreatorForInterface(ProtoConnection_statics::typeNameVal,
                                                         VLRemoteConnection_statics::typeNameVal,
                                                         kCreateObject<ProtoConnection>, 0);
}

class SessionRequestAdapterTest : public DispatcherTestBase {
protected:
    void SetUp() override {
        DispatcherTestBase::SetUp();
        registerProtoConnectionOnce();
        VLSessionRequestAdapter::registerAdapter(
            "proto", [] { return KSmartPtr<VLSessionRequestAdapter>(kNew<ProtoRequestAdapter>().get()); });
    }
    void TearDown() override {
        VLSessionRequestAdapter::unregisterAdapter("proto");
        m_record = nullptr;
        DispatcherTestBase::TearDown();
    }

    ProtoConnection* open() {
        KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
            KSTR("connectionTypeVNC"), KSTR("Proto"), KSTR("proto.invalid"), nullptr);
        m_record = m_dispatcher->openConnection(entry, 0);
        if (!m_record || !m_record->serverConnection())
            return nullptr;
        return kQueryClass<ProtoConnection>(static_cast<KObject*>(m_record->serverConnection()->connection()));
    }
    VLInitDialogController* controller() const { return m_record ? m_record->initDialogController() : nullptr; }
    bool showsForm(const char* form) const {
        return pumpUntil([&] { return controller() && controller()->formName() == form; });
    }
    QDialog* dialog() const { return controller()->qtDialog()->dialog(); }
    QPushButton* button(const char* name) const { return dialog()->findChild<QPushButton*>(QString::fromUtf8(name)); }
    QLineEdit* field(const char* name) const {
        QWidget* content = controller()->qtDialog()->content();
        return content ? content->findChild<QLineEdit*>(QString::fromUtf8(name)) : nullptr;
    }

    KSmartPtr<VLConnection> m_record;
};

TEST_F(SessionRequestAdapterTest, TheInitDialogAnswersAnUnknownProtocolsCredentialsAndCertificate) {
    ProtoConnection* proto = open();
    ASSERT_NE(proto, nullptr) << "the registered adapter's protocol connection";

    // Credentials: the rows the request names, the known user name filled in.
    proto->askCredentials("ann");
    ASSERT_TRUE(showsForm("protoPassword"));
    EXPECT_EQ(dialog()->windowTitle().toStdString(), "Authentication: Proto");
    ASSERT_NE(field("requesterUsername"), nullptr);
    EXPECT_EQ(field("requesterUsername")->text().toStdString(), "ann");
    ASSERT_NE(field("requesterPassword"), nullptr);
    EXPECT_TRUE(field("requesterPassword")->text().isEmpty());
    EXPECT_FALSE(field("requesterDomain") && field("requesterDomain")->isVisibleTo(dialog()))
        << "a request without a domain shows no domain row";
    ASSERT_NE(button("initDialogAction"), nullptr);
    EXPECT_EQ(button("initDialogAction")->text().toStdString(), "Connect");
    EXPECT_TRUE(button("initDialogAction")->isEnabled());
    field("requesterPassword")->setText(QStringLiteral("s3cret"));
    button("initDialogAction")->click();
    EXPECT_EQ(proto->answers, (std::vector<std::string>{"login ann s3cret 0"}));
    EXPECT_EQ(controller()->formName(), "progress") << "the dialog shows that it authenticates";

    // A certificate: Accept trusts the server.
    proto->askCertificate("proto.example");
    ASSERT_TRUE(showsForm("protoCertificate"));
    EXPECT_EQ(dialog()->windowTitle().toStdString(), "Certificate: Proto");
    QLabel* details = controller()->qtDialog()->content()->findChild<QLabel*>(QStringLiteral("initDialogCertificate"));
    if (!details)
        details = qobject_cast<QLabel*>(controller()->qtDialog()->content());
    ASSERT_NE(details, nullptr);
    EXPECT_NE(details->text().toStdString().find("proto.example"), std::string::npos);
    EXPECT_EQ(button("initDialogAction")->text().toStdString(), "Accept");
    button("initDialogAction")->click();
    // Clicked twice, the reply still answers once.
    button("initDialogAction")->click();
    EXPECT_EQ(proto->answers, (std::vector<std::string>{"login ann s3cret 0", "trusted 1"}));
    EXPECT_EQ(controller()->formName(), "progress");

    // Another certificate question, dismissed: the server is not trusted and the record ends.
    proto->askCertificate("proto.example");
    ASSERT_TRUE(showsForm("protoCertificate"));
    KSmartPtr<ProtoConnection> held(proto);
    button("initDialogDismiss")->click();
    EXPECT_EQ(held->answers, (std::vector<std::string>{"login ann s3cret 0", "trusted 1", "trusted 0"}));
    EXPECT_TRUE(pumpUntil([&] { return m_dispatcher->connections()->count() == 0; }));
    held = nullptr;
}

TEST_F(SessionRequestAdapterTest, ARequestOfADroppedConnectionAnswersNothing) {
    ProtoConnection* proto = open();
    ASSERT_NE(proto, nullptr);
    KSmartPtr<ProtoConnection> held(proto);
    proto->askCredentials("ann");
    ASSERT_TRUE(showsForm("protoPassword"));
    // The dialog still shows the form while the session is dropped underneath.
    KSmartPtr<VLServerConnection> server = m_record->serverConnection();
    server->drop();
    button("initDialogAction")->click();
    EXPECT_TRUE(held->answers.empty()) << "the answer has no connection to go to";
    server = nullptr;
    held = nullptr;
}

// A reply hands on its first answer or cancel, and nothing after it.
TEST(SessionReply, AnswersOnce) {
    struct Row {
        const char* name;
        std::vector<std::string> steps;
        std::vector<std::string> heard;
    };
    const Row rows[] = {
        {"answer", {"answer", "answer", "cancel"}, {"answer"}},
        {"cancel", {"cancel", "answer", "cancel"}, {"cancel"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> heard;
        KSmartPtr<VLSessionReply> reply = kNew<VLSessionReply>(
            [&](const VLSessionAnswer&) { heard.push_back("answer"); }, [&] { heard.push_back("cancel"); });
        for (const std::string& step : row.steps) {
            if (step == "answer")
                reply->answer(VLSessionAnswer());
            else
                reply->cancel();
        }
        EXPECT_EQ(heard, row.heard);
        EXPECT_TRUE(reply->isDone());
    }
}

}  // namespace

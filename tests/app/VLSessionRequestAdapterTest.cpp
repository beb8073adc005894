// A protocol the program does not know asks its questions through the one request model: its
// adapter, registered beside the built-in protocols' interfaces, makes the requests, and the
// init dialog draws them and answers through their replies. Nothing else is added for it.
#include "AppTestEnvironment.h"
#include "DispatcherTestSupport.h"
#include "ProtoRequestFixture.h"

#include "connection/VLRemoteConnectionObserverList.h"
#include "core/KClassFactory.h"
#include "core/KSelector.h"
#include "core/KString.h"
#include "dispatcher/MVLServerConnectionDelegate.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLInitDialogController.h"
#include "dispatcher/VLQtInitDialogController.h"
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

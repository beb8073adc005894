// A protocol the program does not know, in multi-viewer tiles: its adapter, registered beside the
// built-in protocols' interfaces, is all that is added, and its questions (credentials, a
// certificate) reach the multi-viewer's credential dialog through the request queue, are drawn
// there and answered back to the protocol connection that asked. Skip and Cancel all work on a
// queue of two such requests.
//
// The fake protocol is the one of the init dialog's test (tests/app/ProtoRequestFixture.h);
// the controller makes the real Qt front through the class factory.
#include "../app/ProtoRequestFixture.h"

#include "VLMVAuthDialogController.h"
#include "VLQtMultiViewer.h"
#include "core/KArray.h"
#include "core/KString.h"
#include "dispatcher/VLMultiViewerConnection.h"
#include "dispatcher/VLMultiViewerController.h"
#include "entries/RFBServerSettings.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class MultiViewerProtoRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerProtoConnectionOnce();
        VLSessionRequestAdapter::registerAdapter(
            "proto", [] { return KSmartPtr<VLSessionRequestAdapter>(kNew<ProtoRequestAdapter>().get()); });
    }
    void TearDown() override {
        m_controller = nullptr;
        VLSessionRequestAdapter::unregisterAdapter("proto");
        EXPECT_TRUE(pumpUntil(
            [] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return FakeConnection::liveCount() == 0;
            },
            20000))
            << FakeConnection::liveCount() << " protocol connections left";
    }

    // A multi-viewer of one tile for each name, each on the unknown protocol, once every tile's
    // connection is made.
    bool open(std::initializer_list<const char*> names) {
        KSmartPtr<KMutableArray> entries = KMutableArray::array();
        for (const char* name : names) {
            KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
                KSTR("connectionTypeVNC"), KString::stringWithUTF8String(name), KSTR("proto.invalid"), nullptr);
            entry->generateServerUid();
            entries->addObject(entry);
        }
        m_controller = kNew<VLMultiViewerController>(entries);
        if (!m_controller->start())
            return false;
        return pumpUntil([&] {
            for (size_t i = 0; i < names.size(); ++i)
                if (!proto(int32_t(i)))
                    return false;
            return true;
        });
    }
    ProtoConnection* proto(int32_t index) const {
        KSmartPtr<VLMultiViewerConnection> tile = m_controller->connectionAtIndex(index);
        return tile ? protoOf(tile->connection()) : nullptr;
    }
    VLQtMultiViewer* front() const { return kQueryClass<VLQtMultiViewer>(m_controller->front()); }
    VLMVAuthDialogController* auth() const { return front() ? front()->authDialogController() : nullptr; }
    QDialog* dialog() const { return auth() ? auth()->dialog() : nullptr; }
    // The dialog shows, with that title.
    bool shows(const char* title) const {
        return pumpUntil(
            [&] { return dialog() && dialog()->isVisible() && dialog()->windowTitle() == QString::fromUtf8(title); });
    }
    QLineEdit* field(const char* name) const {
        return dialog() ? dialog()->findChild<QLineEdit*>(QString::fromUtf8(name)) : nullptr;
    }

    KSmartPtr<VLMultiViewerController> m_controller;
};

TEST_F(MultiViewerProtoRequestTest, ATilesCredentialsAndCertificateAreAnsweredThroughTheDialog) {
    ASSERT_TRUE(open({"Proto A"})) << "the registered adapter's protocol connection in the tile";
    ASSERT_TRUE(front()) << "the controller made the Qt front";
    ProtoConnection* asker = proto(0);

    // Credentials: the rows the request names, the known user name filled in, Connect once the
    // password is there.
    asker->askCredentials("ann");
    ASSERT_TRUE(shows("Authentication: Proto A"));
    EXPECT_FALSE(auth()->skipButton()->isVisible()) << "one request: no Skip";
    EXPECT_FALSE(auth()->cancelAllButton()->isVisible());
    ASSERT_NE(field("requesterUsername"), nullptr);
    EXPECT_EQ(field("requesterUsername")->text().toStdString(), "ann");
    ASSERT_NE(field("requesterPassword"), nullptr);
    QTest::keyClicks(field("requesterPassword"), QStringLiteral("s3cret"));
    EXPECT_EQ(auth()->connectButton()->text().toStdString(), "Connect");
    ASSERT_TRUE(auth()->connectButton()->isVisible());
    ASSERT_TRUE(auth()->connectButton()->isEnabled());
    auth()->connectButton()->click();
    EXPECT_EQ(asker->answers, (std::vector<std::string>{"login ann s3cret 0"}));
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_EQ(m_controller->pendingRequests()->count(), 0u);
    EXPECT_EQ(m_controller->currentRequestIndex(), -1);

    // A certificate: its details, and Accept trusts the server.
    asker->askCertificate("proto.example");
    ASSERT_TRUE(shows("Certificate: Proto A"));
    QLabel* details = dialog()->findChild<QLabel*>(QStringLiteral("initDialogCertificate"));
    ASSERT_NE(details, nullptr);
    EXPECT_NE(details->text().toStdString().find("proto.example"), std::string::npos);
    EXPECT_EQ(auth()->connectButton()->text().toStdString(), "Accept");
    auth()->connectButton()->click();
    EXPECT_EQ(asker->answers, (std::vector<std::string>{"login ann s3cret 0", "trusted 1"}));
    EXPECT_FALSE(dialog()->isVisible());

    // Escape refuses the next certificate, as Cancel does, and cancels the tile.
    asker->askCertificate("proto.example");
    ASSERT_TRUE(shows("Certificate: Proto A"));
    QTest::keyClick(dialog(), Qt::Key_Escape);
    EXPECT_EQ(asker->answers, (std::vector<std::string>{"login ann s3cret 0", "trusted 1", "trusted 0"}));
    EXPECT_TRUE(m_controller->connectionAtIndex(0)->isCancelled());
}

TEST_F(MultiViewerProtoRequestTest, SkipAndCancelAllWorkOnAQueueOfTwo) {
    ASSERT_TRUE(open({"Proto A", "Proto B"}));
    KSmartPtr<ProtoConnection> first(proto(0));
    KSmartPtr<ProtoConnection> second(proto(1));
    first->askCredentials("ann");
    ASSERT_TRUE(shows("Authentication: Proto A"));
    second->askCertificate("b.example");
    ASSERT_TRUE(pumpUntil([&] { return m_controller->pendingRequests()->count() == 2; }));
    // The one shown stays; with two queued, Skip and Cancel all appear.
    EXPECT_EQ(dialog()->windowTitle().toStdString(), "Authentication: Proto A");
    EXPECT_TRUE(auth()->skipButton()->isVisible());
    EXPECT_TRUE(auth()->cancelAllButton()->isVisible());

    // Skip shows the other request, and again the first.
    auth()->skipButton()->click();
    ASSERT_TRUE(shows("Certificate: Proto B"));
    EXPECT_EQ(m_controller->currentRequestIndex(), 1);
    EXPECT_TRUE(auth()->skipButton()->isVisible());
    auth()->skipButton()->click();
    ASSERT_TRUE(shows("Authentication: Proto A"));
    EXPECT_EQ(m_controller->currentRequestIndex(), 0);
    EXPECT_TRUE(first->answers.empty());
    EXPECT_TRUE(second->answers.empty());

    // Cancel all: both tiles are cancelled, the certificate refused, nothing is left queued.
    auth()->cancelAllButton()->click();
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_EQ(m_controller->pendingRequests()->count(), 0u);
    EXPECT_EQ(m_controller->currentRequestIndex(), -1);
    EXPECT_TRUE(m_controller->connectionAtIndex(0)->isCancelled());
    EXPECT_TRUE(m_controller->connectionAtIndex(1)->isCancelled());
    EXPECT_TRUE(first->answers.empty()) << "a cancelled login sends nothing";
    EXPECT_EQ(second->answers, (std::vector<std::string>{"trusted 0"}));
    EXPECT_FALSE(auth()->skipButton()->isVisible());
}

}  // namespace

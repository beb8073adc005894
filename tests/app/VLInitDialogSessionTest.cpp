// The init dialog's VNC session choice: the session requester is embedded, its two picture
// buttons answer for sharing the display or logging in separately, and Cancel ends the record.
#include "DispatcherTestSupport.h"

#include "dispatcher/VLQtInitDialogController.h"
#include "requesters/VLSessionSelectRequesters.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

class InitDialogSessionTest : public DispatcherTestBase {};

TEST_F(InitDialogSessionTest, TheSessionChoiceEmbedsTheRequesterAndItsButtonsAnswer) {
    for (int choice = 0; choice < 3; ++choice) {
        SCOPED_TRACE(choice);
        KSmartPtr<VLConnection> record = m_dispatcher->openConnection(fakeEntry("Mac"), 0);
        ASSERT_TRUE(record);
        KSmartPtr<VLServerConnection> server = record->serverConnection();
        m_dispatcher->requestSessionSelect(server, KSTR("Bob"), true, false);
        VLInitDialogController* controller = record->initDialogController();
        ASSERT_TRUE(controller);
        EXPECT_EQ(controller->formName(), "sessionSelect");
        VLSessionSelectRequester* requester =
            qobject_cast<VLSessionSelectRequester*>(controller->qtDialog()->content());
        ASSERT_NE(requester, nullptr);
        QLabel* header = requester->findChild<QLabel*>(QStringLiteral("sessionSelectHeader"));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->text().toStdString(), "\"Bob\" is currently using the display on \"Mac\"");
        EXPECT_FALSE(
            controller->qtDialog()->dialog()->findChild<QPushButton*>(QStringLiteral("initDialogAction"))->isVisible());
        if (choice == 2) {
            controller->qtDialog()->dialog()->findChild<QPushButton*>(QStringLiteral("initDialogDismiss"))->click();
            EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
        } else {
            QPointer<VLSessionSelectRequester> held(requester);
            (choice == 0 ? requester->shareButton() : requester->loginButton())->click();
            // The answer may move the dialog on to another form; while the choice is shown it is
            // no longer clickable.
            if (held) {
                EXPECT_FALSE(held->shareButton()->isEnabled());
                EXPECT_FALSE(held->loginButton()->isEnabled());
            }
            EXPECT_EQ(m_dispatcher->connections()->count(), 1u);
        }
        server = nullptr;
        record = nullptr;
        m_dispatcher->terminate();
        settle();
        ASSERT_TRUE(pumpUntil([] { return FakeConnection::liveCount() == 0; }));
    }
}

// The separate session's hint names the user who logs in: the Apple login the session knows.
TEST_F(InitDialogSessionTest, TheLoginHintNamesTheEntrysAppleUser) {
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(fakeEntry("Mac"), 0);
    ASSERT_TRUE(record);
    KSmartPtr<VLServerConnection> server = record->serverConnection();
    RFBSettings* live = kQueryClass<RFBSettings>(fakeOf(server)->settings().get());
    ASSERT_NE(live, nullptr);
    live->setAppleUsername(KSTR("ann"), KSTR("not shown"));
    m_dispatcher->requestSessionSelect(server, KSTR("Bob"), true, false);
    auto* requester = qobject_cast<VLSessionSelectRequester*>(record->initDialogController()->qtDialog()->content());
    ASSERT_NE(requester, nullptr);
    bool named = false;
    for (QLabel* label : requester->findChildren<QLabel*>())
        named = named || label->text().contains(QStringLiteral("Log in as \"ann\" without interrupting \"Bob\""));
    EXPECT_TRUE(named);
    server = nullptr;
    record = nullptr;
}

}  // namespace

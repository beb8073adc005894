// The init dialog's frame around a credential form: its status line in the dialog's own type
// size, and a dialog that follows its form when the user picks another method, back to the
// smaller height when the method needs fewer rows.
#include "DispatcherTestSupport.h"

#include "core/KArray.h"
#include "core/KNumber.h"
#include "dispatcher/VLQtInitDialogController.h"
#include "entries/RFBProtocol.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Measures the real Qt dialog of a record opened on the fixture's dispatcher. One test reads the
// font and size policy of the status line; the other switches between two login methods and
// compares the dialog's height after each switch.
class InitDialogFormSizeTest : public DispatcherTestBase {};

// Two methods are offered so that the form has to show a choice; one needs a password only, the
// other a user name as well.
KSmartPtr<KArray> passwordOrUserAndPassword() {
    KSmartPtr<KMutableArray> list = KMutableArray::array();
    list->addObject(KNumber::numberWithInt(RFBSecurityVncAuth));
    list->addObject(KNumber::numberWithInt(RFBSecurityTLSPlain));
    return KSmartPtr<KArray>(list.get());
}

TEST_F(InitDialogFormSizeTest, TheStatusLineIsSetInTenPoints) {
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(fakeEntry("Entry"), 0);
    ASSERT_TRUE(record);
    VLInitDialogController* controller = record->initDialogController();
    ASSERT_TRUE(controller);
    QLabel* status = controller->qtDialog()->dialog()->findChild<QLabel*>(QStringLiteral("initDialogStatus"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->font().pointSize(), 10);
    // Fixed both ways, so the layout does not stretch the label when a form makes the dialog
    // larger.
    EXPECT_EQ(status->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(status->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

TEST_F(InitDialogFormSizeTest, TheDialogShrinksBackWhenTheChosenMethodNeedsFewerRows) {
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(fakeEntry("Entry"), 0);
    ASSERT_TRUE(record);
    m_dispatcher->requestSecurityType(record->serverConnection(), passwordOrUserAndPassword());
    VLQtInitDialogController* dialog = record->initDialogController()->qtDialog();
    QWidget* content = dialog->content();
    ASSERT_NE(content, nullptr);
    // The button names end in the method's number: 2 for the password alone, 259 with a user name.
    QRadioButton* passwordOnly = content->findChild<QRadioButton*>(QStringLiteral("securityType2"));
    QRadioButton* withUser = content->findChild<QRadioButton*>(QStringLiteral("securityType259"));
    ASSERT_NE(passwordOnly, nullptr);
    ASSERT_NE(withUser, nullptr);

    passwordOnly->click();
    // Events have to be processed before the height is read, since Qt puts off layout work to the
    // event loop.
    settle();
    // Makes sure that the small height is measured without the user name row.
    ASSERT_EQ(content->findChild<QLineEdit*>(QStringLiteral("requesterUsername")), nullptr);
    const int small = dialog->dialog()->height();

    withUser->click();
    settle();
    ASSERT_NE(content->findChild<QLineEdit*>(QStringLiteral("requesterUsername")), nullptr);
    const int tall = dialog->dialog()->height();
    EXPECT_GT(tall, small) << "the user name row takes room";

    passwordOnly->click();
    settle();
    EXPECT_EQ(content->findChild<QLineEdit*>(QStringLiteral("requesterUsername")), nullptr);
    // Compared exactly with the height of the same method before the switch, so even a few
    // leftover pixels fail.
    EXPECT_EQ(dialog->dialog()->height(), small) << "the dialog keeps the height of a row it no longer has";
}

}  // namespace

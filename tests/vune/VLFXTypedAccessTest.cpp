// The file manager's typed reads of its share lists and task lists.
#include "filemanager/VLFXTypedAccess.h"
#include "filemanager/VLFXSessionTask.h"
#include "files/VLPFileClientShare.h"

#include <gtest/gtest.h>

namespace {

KSmartPtr<KString> str(const char* text) { return KString::stringWithUTF8String(text); }

}  // namespace

TEST(VLFXTypedAccess, ShareAtIndexAnswersSharesAndNullForOtherElements) {
    KSmartPtr<VLPFileClientShare> home = kNew<VLPFileClientShare>(str("/home/u"), str("/home/u"), str("Home"), 0);
    auto shares = KMutableArray::array();
    shares->addObject(home);
    shares->addObject(str("/not/a/share"));
    EXPECT_EQ(shareAtIndex(shares, 0).get(), home.get());
    EXPECT_EQ(shareAtIndex(shares, 1).get(), nullptr);
}

// Every task answers as a task, whatever its own class; the walk stops at the end and at an
// element of another class.
TEST(VLFXTypedAccess, NextTaskWalksTasksOfEveryKind) {
    auto paths = KMutableArray::array();
    paths->addObject(str("/tmp/a"));
    KSmartPtr<VLFXSessionTask> send =
        kNew<VLFXSessionTask>(true, nullptr, paths, str("/tmp/b"), VLFXSessionTask::ModePlain);
    KSmartPtr<VLFXSessionTask> receive =
        kNew<VLFXSessionTask>(false, nullptr, paths, str("/tmp/c"), VLFXSessionTask::ModePlain);
    auto tasks = KMutableArray::array();
    tasks->addObject(send);
    tasks->addObject(receive);

    KArrayIterator walk(tasks);
    EXPECT_EQ(nextTask(walk).get(), send.get());
    EXPECT_EQ(nextTask(walk).get(), receive.get());
    EXPECT_EQ(nextTask(walk).get(), nullptr) << "past the end";

    tasks->insertObjectAtIndex(str("not a task"), 0);
    KArrayIterator mixed(tasks);
    EXPECT_EQ(nextTask(mixed).get(), nullptr) << "an element of another class";
    EXPECT_EQ(nextTask(mixed).get(), send.get()) << "the walk goes on after it";
}

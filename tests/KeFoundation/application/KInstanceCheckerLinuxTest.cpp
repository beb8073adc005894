// The factory's single-instance checker answers without looking.
#include "application/KInstanceCheckerLinux.h"

#include "KeFoundationRegistry.h"
#include "core/KClassFactory.h"

#include <gtest/gtest.h>

// The classes have to be registered before the factory can make one. The request names the base
// class and yields the Linux checker; a second check() answers 1 just like the first.
TEST(KInstanceCheckerLinuxTest, FactoryGivesTheLinuxCheckerWhichAnswersOne) {
    registerKeFoundationClasses();
    KSmartPtr<KObject> object = KClassFactory::shared()->createInstance(true, KInstanceChecker_statics::typeNameVal, 0);
    KInstanceChecker* checker = kQueryClass<KInstanceChecker>(object);
    ASSERT_TRUE(checker);
    EXPECT_TRUE(kQueryClass<KInstanceCheckerLinux>(object));
    EXPECT_EQ(checker->check(), 1);
    EXPECT_EQ(checker->check(), 1);
}

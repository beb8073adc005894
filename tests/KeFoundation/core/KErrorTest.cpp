/*
 * Checks the texts and fields that KError and KException hand out, and how they hold what they are
 * given. Errors are made from a text or from a code with user info, and descriptions are compared
 * with ones assembled from the user info's own description, so the dictionary's layout is not
 * fixed here. Reference counts read before, during and after an error's life show that it holds
 * its user info.
 */
#include "core/KError.h"
#include "core/KDictionary.h"
#include "core/KException.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A null string becomes a visible marker, so a failed comparison prints it instead of the test
// dereferencing null.
std::string text(const KSmartPtr<KString>& s) { return s ? s->UTF8String() : "<null>"; }

TEST(Error, MadeFromTextCarriesTheTextForPeople) {
    KSmartPtr<KError> error = KError::errorWithText(KSTR("The disk is full."));
    EXPECT_EQ(error->code(), KResultFail);
    EXPECT_EQ(text(error->humanReadableDescription()), "The disk is full.");
    ASSERT_TRUE(error->userInfo());
    EXPECT_EQ(text(error->userInfo()->stringForKey(KSTR(kKErrorHumanReadableTag))), "The disk is full.");
    EXPECT_STREQ(kKErrorHumanReadableTag, "kKErrorHumanReadableTag");
    // The user info's description follows the code with no separator.
    EXPECT_EQ(text(error->description()), "<KError: -1" + text(error->userInfo()->description()) + ">");
}

TEST(Error, WithoutTextDescribesItself) {
    // Without user info nothing follows the code, and the text for people falls back to the
    // description.
    KSmartPtr<KError> bare = KError::errorWithCode(KResultNotFound, nullptr);
    EXPECT_EQ(bare->code(), KResultNotFound);
    EXPECT_TRUE(bare->userInfo().isNull());
    EXPECT_EQ(text(bare->description()), "<KError: -9>");
    EXPECT_EQ(text(bare->humanReadableDescription()), "<KError: -9>");

    // User info without the text key, or with something other than a string under it.
    KSmartPtr<KMutableDictionary> info = KMutableDictionary::dictionary();
    info->setObjectForKey(KSTR("v"), KSTR("k"));
    // A plain object under the text key must not be handed out as a string, so this error falls
    // back to its description too.
    info->setObjectForKey(kNew<KObject>(), KSTR(kKErrorHumanReadableTag));
    KSmartPtr<KError> detailed = KError::errorWithCode(KResultNoPermission, info);
    const std::string expected = "<KError: -8" + text(info->description()) + ">";
    EXPECT_EQ(text(detailed->description()), expected);
    EXPECT_EQ(text(detailed->humanReadableDescription()), expected);

    KSmartPtr<KError> nullText = KError::errorWithText(nullptr);
    EXPECT_EQ(nullText->code(), -1);
    EXPECT_EQ(text(nullText->humanReadableDescription()), text(nullText->description()));
}

TEST(Error, RetainsItsUserInfoAndIsAnObject) {
    KSmartPtr<KMutableDictionary> info = KMutableDictionary::dictionary();
    // Later counts are compared with this one, so the test assumes no absolute number.
    const int32_t before = info->retainCount();
    {
        KSmartPtr<KError> error = KError::errorWithCode(-5, info);
        EXPECT_EQ(info->retainCount(), before + 1);
        EXPECT_EQ(error->userInfo().get(), info.get());
        EXPECT_STREQ(error->className(), "KError");
        EXPECT_EQ(kQueryClass<KError>(static_cast<MObject*>(error.get())), error.get());
        // %K shows the description.
        EXPECT_EQ(text(KString::stringWithUTF8Format("%K", error.get())), text(error->description()));
    }
    EXPECT_EQ(info->retainCount(), before);
}

TEST(Exception, DescriptionRunsThePartsTogether) {
    KSmartPtr<KMutableDictionary> info = KMutableDictionary::dictionary();
    info->setObjectForKey(KSTR("1"), KSTR("attempt"));
    struct {
        const char* name;
        KSmartPtr<KException> exception;
        // The expected texts have no closing bracket after the parts, unlike an error's, and name
        // and reason join with nothing between them: Disk and Full give DiskFull.
        std::string expected;
    } cases[] = {
        {"name and reason", KException::exceptionWithName(KSTR("Disk"), KSTR("Full"), nullptr), "<KException DiskFull"},
        {"reason only", KException::exceptionWithName(nullptr, KSTR("Full"), nullptr), "<KException Full"},
        {"nothing", kNew<KException>(), "<KException "},
        {"with user info", KException::exceptionWithName(KSTR("Disk"), nullptr, info),
         "<KException Disk" + text(info->description())},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(c.exception->description()), c.expected) << c.name;
}

TEST(Exception, KeepsItsFields) {
    KSmartPtr<KString> name = KString::stringWithUTF8String("Disk");
    KSmartPtr<KException> e = KException::exceptionWithName(name, KSTR("Full"), nullptr);
    // Pointer equality shows that the exception keeps the very string it was given, not a copy.
    EXPECT_EQ(e->name().get(), name.get());
    EXPECT_EQ(text(e->reason()), "Full");
    EXPECT_TRUE(e->userInfo().isNull());
    EXPECT_EQ(name->retainCount(), 2);  // ours and the exception's
    EXPECT_STREQ(e->className(), "KException");

    KSmartPtr<KException> empty = kNew<KException>();
    EXPECT_TRUE(empty->name().isNull());
    EXPECT_TRUE(empty->reason().isNull());
    EXPECT_TRUE(empty->userInfo().isNull());
}

}  // namespace

/*
 * Checks the directory enumerator that KFileManagerPosix hands out against real entries in a
 * temporary directory. nextObject moves to the next entry and gives its name; fileType, fileSize
 * and fileAttributes then answer for that current entry, and after the end they give the unknown
 * type, -1 and null. The tests fill m_dir first, then open an enumerator and walk it. Further
 * cases cover an entry that vanishes, a name that is not UTF-8, an empty directory and paths that
 * cannot be opened.
 */
#include "system/KDirectoryEnumerator.h"
#include "../TemporaryDirectory.h"
#include "core/KDictionary.h"
#include "core/KString.h"
#include "system/KDirectoryEnumeratorPosix.h"
#include "system/KFileManager.h"
#include "system/KFileManagerPosix.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class KDirectoryEnumeratorTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the bodies use m_dir and
    // m_manager without checking them again.
    void SetUp() override {
        ASSERT_TRUE(m_dir.valid());
        m_manager = kNew<KFileManagerPosix>();
    }
    TemporaryDirectory m_dir;
    KSmartPtr<KFileManager> m_manager;
};

TEST_F(KDirectoryEnumeratorTest, GivesOneLevelWithTypesSizesAndAttributes) {
    ASSERT_TRUE(m_dir.write("file", "12345"));
    ASSERT_TRUE(m_dir.write(".hidden", ""));
    ASSERT_EQ(::mkdir(m_dir.path("sub").c_str(), 0755), 0);
    ASSERT_TRUE(m_dir.write("sub/deeper", "not listed"));
    // The link holds the three bytes "sub", hence the expected size 3; following it would give the
    // directory's type and size instead.
    ASSERT_EQ(::symlink("sub", m_dir.path("link").c_str()), 0);
    ASSERT_EQ(::mkfifo(m_dir.path("fifo").c_str(), 0600), 0);

    struct Entry {
        const char* type;
        int64_t size;
    };
    const std::map<std::string, Entry> expected = {
        {"file", {kKFileManagerFileTypeRegular, 5}},
        {".hidden", {kKFileManagerFileTypeRegular, 0}},
        {"sub", {kKFileManagerFileTypeDirectory, int64_t(0)}},  // size checked against lstat below
        {"link", {kKFileManagerFileTypeSymbolicLink, 3}},       // the link's own size
        {"fifo", {kKFileManagerFileTypeFIFO, 0}},
    };

    KSmartPtr<KDirectoryEnumerator> enumerator;
    ASSERT_EQ(m_manager->enumeratorAtPath(m_dir.kpath(""), enumerator), KResultOK);
    ASSERT_FALSE(enumerator.isNull());
    // Directory order is not defined, so names are counted rather than compared in sequence; a
    // count of 2 reveals an entry given twice.
    std::map<std::string, int> seen;
    while (KSmartPtr<KObject> next = enumerator->nextObject()) {
        KString* name = kQueryClass<KString>(next);
        ASSERT_NE(name, nullptr);
        const std::string text = name->UTF8String();
        SCOPED_TRACE(text);
        seen[text]++;
        auto row = expected.find(text);
        ASSERT_NE(row, expected.end()) << "only the directory's own entries, never those below";
        EXPECT_TRUE(KString::stringsEqual(enumerator->fileType(), KSTR(row->second.type)));
        struct stat info;
        ASSERT_EQ(::lstat(m_dir.path(text).c_str(), &info), 0);
        EXPECT_EQ(enumerator->fileSize(), int64_t(info.st_size));
        // The size of a directory depends on the file system, so for "sub" the comparison with
        // lstat has to do.
        if (text != "sub") {
            EXPECT_EQ(enumerator->fileSize(), row->second.size);
        }
        KSmartPtr<KDictionary> attributes = enumerator->fileAttributes();
        ASSERT_FALSE(attributes.isNull());
        EXPECT_TRUE(
            KString::stringsEqual(attributes->stringForKey(KSTR(kKFileManagerFileType)), KSTR(row->second.type)));
        EXPECT_EQ(enumerator->fileAttributes().get(), attributes.get()) << "kept for the current entry";
    }
    EXPECT_EQ(seen.size(), expected.size());
    for (const auto& entry : seen)
        EXPECT_EQ(entry.second, 1) << entry.first;

    for (int i = 0; i < 3; i++)
        EXPECT_TRUE(enumerator->nextObject().isNull()) << "the end stays the end";
    EXPECT_EQ(enumerator->fileSize(), -1);
    EXPECT_TRUE(enumerator->fileAttributes().isNull());
    EXPECT_TRUE(KString::stringsEqual(enumerator->fileType(), KSTR(kKFileManagerFileTypeUnknown)));
}

TEST_F(KDirectoryEnumeratorTest, AnEntryRemovedMeanwhileHasNoSizeOrAttributes) {
    ASSERT_TRUE(m_dir.write("only", "x"));
    KSmartPtr<KDirectoryEnumerator> enumerator = m_manager->enumeratorAtPath(m_dir.kpath(""));
    ASSERT_FALSE(enumerator.isNull());
    KSmartPtr<KObject> name = enumerator->nextObject();
    ASSERT_FALSE(name.isNull());
    // The entry is removed after nextObject has made it current. Size and attributes are therefore
    // looked up when asked for and fail, while the type needs no second look at the file.
    ASSERT_EQ(::unlink(m_dir.path("only").c_str()), 0);
    EXPECT_EQ(enumerator->fileSize(), -1);
    EXPECT_TRUE(enumerator->fileAttributes().isNull());
    EXPECT_TRUE(KString::stringsEqual(enumerator->fileType(), KSTR(kKFileManagerFileTypeRegular)))
        << "the type comes from the listing";
}

TEST_F(KDirectoryEnumeratorTest, NamesThatAreNotUTF8ArePassedOver) {
    // The bytes FF and FE cannot occur in UTF-8. Whichever of the two files the system lists
    // first, "ok" must be the first name given and the end must follow it.
    ASSERT_TRUE(m_dir.write("\xff\xfe", "x"));
    ASSERT_TRUE(m_dir.write("ok", "x"));
    KSmartPtr<KDirectoryEnumerator> enumerator = m_manager->enumeratorAtPath(m_dir.kpath(""));
    ASSERT_FALSE(enumerator.isNull());
    KSmartPtr<KObject> name = enumerator->nextObject();
    ASSERT_FALSE(name.isNull());
    EXPECT_STREQ(kQueryClass<KString>(name)->UTF8String(), "ok");
    EXPECT_TRUE(enumerator->nextObject().isNull());
}

TEST_F(KDirectoryEnumeratorTest, EmptyDirectoryEndsAtOnce) {
    KSmartPtr<KDirectoryEnumerator> enumerator = m_manager->enumeratorAtPath(m_dir.kpath(""));
    ASSERT_FALSE(enumerator.isNull());
    // The system lists "." and ".." even here, so a null first answer also shows that these two
    // are left out.
    EXPECT_TRUE(enumerator->nextObject().isNull());
}

TEST_F(KDirectoryEnumeratorTest, OpeningFailuresGiveTheSystemCode) {
    ASSERT_TRUE(m_dir.write("file", "x"));
    const struct {
        const char* name;
        KResult code;
    } rows[] = {
        {"missing", KResultFileNoSuchFile}, {"file", KResultFail},  // ENOTDIR has no code of its own
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Starting from a real enumerator instead of null lets the pointer comparison below tell
        // an untouched out parameter from one that was cleared or replaced.
        KSmartPtr<KDirectoryEnumerator> sentinel = kNew<KDirectoryEnumeratorPosix>(m_manager);
        KSmartPtr<KDirectoryEnumerator> enumerator = sentinel;
        EXPECT_EQ(m_manager->enumeratorAtPath(m_dir.kpath(row.name), enumerator), row.code);
        EXPECT_EQ(enumerator.get(), sentinel.get()) << "the out enumerator stays as it was";
        EXPECT_TRUE(m_manager->enumeratorAtPath(m_dir.kpath(row.name)).isNull());
        EXPECT_EQ(m_manager->openEnumeratorAtPath(m_dir.kpath(row.name), enumerator), row.code);
    }
    EXPECT_TRUE(m_manager->enumeratorAtPath(nullptr).isNull());
}

TEST_F(KDirectoryEnumeratorTest, AnswersItsClassNames) {
    KSmartPtr<KDirectoryEnumerator> enumerator = m_manager->enumeratorAtPath(m_dir.kpath(""));
    ASSERT_FALSE(enumerator.isNull());
    EXPECT_STREQ(enumerator->className(), "KDirectoryEnumeratorPosix");
    // The object must answer to its concrete class as well as to the KEnumerator base, since
    // kQueryClass gives null for a class it does not know.
    EXPECT_NE(kQueryClass<KDirectoryEnumeratorPosix>(enumerator), nullptr);
    EXPECT_NE(kQueryClass<KEnumerator>(enumerator), nullptr);
}

}  // namespace

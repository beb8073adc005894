/*
 * Exercises KFileManagerPosix through the KFileManager interface on real files, links, pipes and
 * sockets. Most tests walk a table: each row prepares items in a temporary directory, calls one
 * operation and compares the result code, then looks at the disk with lstat or a plain read so
 * that the manager does not vouch for itself. Log output is caught by LogCapture, which shares
 * gLogLines with its sink function. Cases that need a resource limit or another user run in a
 * child process and bring their codes back as text.
 */
#include "system/KFileManager.h"
#include "../TemporaryDirectory.h"
#include "../TestProcess.h"
#include "KeFoundationRegistry.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDate.h"
#include "core/KDictionary.h"
#include "core/KError.h"
#include "core/KFileHandle.h"
#include "core/KLog.h"
#include "core/KMutableData.h"
#include "core/KNumber.h"
#include "core/KResultPosix.h"
#include "core/KString.h"
#include "system/KDirectoryEnumerator.h"
#include "system/KFileManagerPosix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The length is passed along, so zero bytes inside the data survive the comparison. Empty data
// takes its own branch because its bytes() may be null, which std::string must not be built from.
std::string bytesOf(KData* data) {
    return data->length() ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string();
}

// lstat looks at the item itself, so a dangling link counts as present. The removal tests depend
// on that when they check that such a link was left in place.
bool present(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// The zeroed struct makes a failed lstat visible to the callers: with st_mode 0, S_ISDIR, S_ISLNK
// and S_ISREG all answer false.
struct stat lstatOf(const std::string& path) {
    struct stat info = {};
    ::lstat(path.c_str(), &info);
    return info;
}

// The mask can be read only by setting it, so it is set to 0 and put back at once. It belongs to
// the whole process: a file made by another thread between the two calls would be created
// unmasked.
mode_t currentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// The system lists entries in no defined order, so tests compare sorted names. The order goes by
// unsigned bytes, which puts ".hidden" before "a" and names starting with C3 last. A null array
// gives an empty result, so a caller that must tell failure from an empty directory checks for
// null first.
std::vector<std::string> sortedNames(KArray* names) {
    std::vector<std::string> result;
    for (uint64_t i = 0; names && i < names->count(); i++)
        result.push_back(kQueryClass<KString>(names->objectPointerAtIndex(i))->UTF8String());
    std::sort(result.begin(), result.end());
    return result;
}

// What the file manager logs, recorded while an instance lives.
std::vector<std::string> gLogLines;

// The sink is a plain function with no object of its own, which is why the lines go to a namespace
// variable. Just the message is kept; the other arguments are dropped.
void captureLog(int32_t, const char*, const void*, const char* message) { gLogLines.push_back(message); }

// Installs the recording sink for its own lifetime and puts the previous one back at the end. Both
// ends clear the shared list, so instances must not be nested: an inner one would wipe what the
// outer one had recorded.
class LogCapture {
public:
    LogCapture() : m_previous(setLogSink(captureLog)) { gLogLines.clear(); }
    ~LogCapture() {
        setLogSink(m_previous);
        gLogLines.clear();
    }
    // Compares whole lines, not parts of them, so an expected text must match the logged message
    // to the last full stop.
    static bool contains(const std::string& line) {
        return std::find(gLogLines.begin(), gLogLines.end(), line) != gLogLines.end();
    }

private:
    KLogSink m_previous;
};

class KFileManagerTest : public ::testing::Test {
protected:
    // Each test gets a directory and a manager of its own. When the directory cannot be made, the
    // fatal assertion stops the test before its body runs.
    void SetUp() override {
        ASSERT_TRUE(m_dir.valid());
        m_manager = kNew<KFileManagerPosix>();
    }
    TemporaryDirectory m_dir;
    KSmartPtr<KFileManager> m_manager;
};

TEST_F(KFileManagerTest, ContentsAtPath) {
    ASSERT_TRUE(m_dir.write("text", "hello\nworld\n"));
    ASSERT_TRUE(m_dir.write("empty", ""));
    ASSERT_EQ(::mkdir(m_dir.path("dir").c_str(), 0755), 0);
    // The explicit length 4 is needed because the text begins with a zero byte; without it the
    // string would end there and be empty.
    const std::string binary("\0\x01\xff\0", 4);
    ASSERT_TRUE(m_dir.write("binary", binary));

    struct Row {
        const char* name;
        bool ok;
        std::string contents;
    };
    const Row rows[] = {
        {"text", true, "hello\nworld\n"}, {"empty", true, ""}, {"binary", true, binary},
        {"missing", false, ""},           {"dir", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KMutableData> data;
        const KResult r = m_manager->contentsAtPath(m_dir.kpath(row.name), data);
        // The same file is asked for through both forms: the one with an out parameter reports a
        // code, the other reports failure by returning null. They must agree for each row.
        KSmartPtr<KData> whole = m_manager->contentsAtPath(m_dir.kpath(row.name));
        if (row.ok) {
            EXPECT_EQ(r, KResultOK);
            ASSERT_FALSE(data.isNull()) << "an empty file gives empty data, not null";
            EXPECT_EQ(bytesOf(data), row.contents);
            ASSERT_FALSE(whole.isNull());
            EXPECT_EQ(bytesOf(whole), row.contents);
        } else {
            // The code depends on the cause, so here its sign is enough; the exact code for a
            // missing file is checked in the next test.
            EXPECT_LT(r, 0);
            EXPECT_TRUE(whole.isNull());
        }
    }
}

TEST_F(KFileManagerTest, MissingFileLeavesTheOutDataAlone) {
    KSmartPtr<KMutableData> data = KMutableData::mutableDataWithBytes("keep", 4);
    // The address is remembered because equal contents would not show whether the out parameter
    // had been given a new object.
    KMutableData* before = data.get();
    EXPECT_EQ(m_manager->contentsAtPath(m_dir.kpath("missing"), data), KResultFileNoSuchFile);
    EXPECT_EQ(data.get(), before);
    EXPECT_EQ(m_manager->contentsAtPath(nullptr, data), KResultInvalidArguments);
    EXPECT_EQ(data.get(), before);
}

TEST_F(KFileManagerTest, FilesOfTwoGigabytesAreRefusedUnread) {
    const int fd = ::open(m_dir.path("huge").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // ftruncate sets the length to 2^31 - 1 without writing any data, so on a file system with
    // sparse files the test costs next to no space.
    const bool sparse = ::ftruncate(fd, 2147483647) == 0;
    ::close(fd);
    if (!sparse)
        GTEST_SKIP() << "no sparse files here";
    KSmartPtr<KMutableData> data;
    EXPECT_EQ(m_manager->contentsAtPath(m_dir.kpath("huge"), data), KResultFileTooLarge);
    // The out data is still null, so the refusal comes before a buffer is made for the contents.
    EXPECT_TRUE(data.isNull());
}

TEST_F(KFileManagerTest, ShortReadIsAFailure) {
    // Attribute files of sysfs claim a size of a page and deliver a few bytes.
    const char* path = "/sys/devices/system/cpu/online";
    if (::access(path, R_OK) != 0)
        GTEST_SKIP() << "no sysfs";
    KSmartPtr<KString> kpath = KString::stringWithUTF8String(path);
    KSmartPtr<KMutableData> data;
    // The two forms part ways here. The out form leaves the data in place next to KResultFail, so
    // a caller must look at the code and not at the pointer; the returning form below gives null.
    EXPECT_EQ(m_manager->contentsAtPath(kpath, data), KResultFail);
    ASSERT_FALSE(data.isNull());
    EXPECT_EQ(data->length(), 4096u) << "the data keeps the size the file promised";
    EXPECT_TRUE(m_manager->contentsAtPath(kpath).isNull());
}

TEST_F(KFileManagerTest, CreateFileAtPath) {
    // The old text is longer than the eight bytes written over it, so a write that failed to drop
    // the old contents would leave a visible tail.
    ASSERT_TRUE(m_dir.write("old", "a much longer old text"));
    KSmartPtr<KData> data = KData::dataWithBytes("new text", 8);
    KSmartPtr<KData> empty = KData::dataWithBytes(nullptr, 0);

    EXPECT_EQ(m_manager->createFileAtPath(m_dir.kpath("old"), data), KResultOK);
    EXPECT_EQ(m_dir.read("old"), "new text");
    EXPECT_EQ(m_manager->createFileAtPath(m_dir.kpath("fresh"), data), KResultOK);
    EXPECT_EQ(m_dir.read("fresh"), "new text");
    EXPECT_EQ(m_manager->createFileAtPath(m_dir.kpath("zero"), empty), KResultOK);
    EXPECT_EQ(m_dir.read("zero"), "");

    EXPECT_EQ(m_manager->createFileAtPath(m_dir.kpath("old"), nullptr), KResultFail);
    EXPECT_EQ(m_dir.read("old"), "") << "the file is truncated before the data is looked at";
    // A missing parent, a null path and a directory in the way all give the plain KResultFail
    // here, unlike createDirectoryAtPath, which has separate codes for a missing parent and a null
    // path.
    EXPECT_EQ(m_manager->createFileAtPath(m_dir.kpath("no/dir/file"), data), KResultFail);
    EXPECT_EQ(m_manager->createFileAtPath(nullptr, data), KResultFail);
    ASSERT_EQ(::mkdir(m_dir.path("dir").c_str(), 0755), 0);
    EXPECT_EQ(m_manager->createFileAtPath(m_dir.kpath("dir"), data), KResultFail);
    // The failed call must not have put a file in the place of the directory.
    EXPECT_TRUE(S_ISDIR(lstatOf(m_dir.path("dir")).st_mode));

    // The stream layer's names for the same two operations.
    EXPECT_EQ(m_manager->writeFileAtPath(m_dir.kpath("fresh"), KData::dataWithBytes("other", 5)), KResultOK);
    KSmartPtr<KMutableData> read;
    EXPECT_EQ(m_manager->readFileAtPath(m_dir.kpath("fresh"), read), KResultOK);
    EXPECT_EQ(bytesOf(read), "other");
}

TEST_F(KFileManagerTest, AFailedWriteKeepsTheOldFile) {
    ASSERT_TRUE(m_dir.write("f", "the old contents"));
    // The file-size limit and the signal setting hold for a whole process, so they are changed in
    // a child and leave the test process as it was. The codes come back as one string.
    const std::string outcome = inChild(false, [this] {
        // Every write beyond the fourth byte of any file fails with EFBIG.
        signal(SIGXFSZ, SIG_IGN);
        // A ten-byte write gets at most four bytes through before it fails. SIGXFSZ is ignored
        // first because its default action would end the child before the write could return an
        // error.
        struct rlimit limit = {4, 4};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return std::string("skip");
        KSmartPtr<KData> data = KData::dataWithBytes("0123456789", 10);
        return std::to_string(m_manager->createFileAtPath(m_dir.kpath("f"), data)) + " " +
               std::to_string(m_manager->createFileAtPath(m_dir.kpath("new"), data));
    });
    if (outcome == "skip")
        GTEST_SKIP() << "no file-size limit";
    // The first code is for replacing "f", the second for creating "new"; both must fail for the
    // checks on the directory to mean anything.
    EXPECT_EQ(outcome, "-1 -1");
    EXPECT_EQ(m_dir.read("f"), "the old contents");
    KSmartPtr<KMutableArray> names = m_manager->contentsOfDirectoryAtPath(m_dir.kpath(""));
    EXPECT_EQ(sortedNames(names), std::vector<std::string>{"f"}) << "no partial or temporary file is left";
}

TEST_F(KFileManagerTest, ReplacingKeepsPermissionsAndLinks) {
    KSmartPtr<KData> data = KData::dataWithBytes("replaced", 8);
    ASSERT_TRUE(m_dir.write("secret", "old"));
    // With a common mask of 022 a newly made file would have 0644, so finding 0600 afterwards
    // shows that the old file's permissions were carried over to the new contents.
    ASSERT_EQ(::chmod(m_dir.path("secret").c_str(), 0600), 0);
    EXPECT_EQ(m_manager->createFileAtPath(m_dir.kpath("secret"), data), KResultOK);
    EXPECT_EQ(m_dir.read("secret"), "replaced");
    EXPECT_EQ(lstatOf(m_dir.path("secret")).st_mode & 07777, 0600u);

    EXPECT_EQ(m_manager->createFileAtPath(m_dir.kpath("new"), data), KResultOK);
    // A file that did not exist starts from 0644 less the mask: 022 leaves 0644, 077 leaves 0600.
    EXPECT_EQ(lstatOf(m_dir.path("new")).st_mode & 07777, 0644u & ~currentUmask());

    ASSERT_TRUE(m_dir.write("target", "old"));
    // A relative target is resolved from the directory that holds the link, not from the working
    // directory, so this one leads to "target" beside it.
    ASSERT_EQ(::symlink("target", m_dir.path("link").c_str()), 0);
    EXPECT_EQ(m_manager->createFileAtPath(m_dir.kpath("link"), data), KResultOK);
    EXPECT_TRUE(S_ISLNK(lstatOf(m_dir.path("link")).st_mode)) << "the link stays a link";
    EXPECT_EQ(m_dir.read("target"), "replaced");

    // The target does not exist yet. Writing through the link must create "created" and leave the
    // link alone, rather than put a regular file where the link was.
    ASSERT_EQ(::symlink("created", m_dir.path("dangling").c_str()), 0);
    EXPECT_EQ(m_manager->createFileAtPath(m_dir.kpath("dangling"), data), KResultOK);
    EXPECT_TRUE(S_ISLNK(lstatOf(m_dir.path("dangling")).st_mode));
    EXPECT_EQ(m_dir.read("created"), "replaced");

    KSmartPtr<KMutableArray> names = m_manager->contentsOfDirectoryAtPath(m_dir.kpath(""));
    // The list is exact, so it would also show a temporary file left behind by any of the
    // replacements.
    EXPECT_EQ(sortedNames(names), (std::vector<std::string>{"created", "dangling", "link", "new", "secret", "target"}));
}

TEST_F(KFileManagerTest, CreateFileAtPathReportsAFullDevice) {
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    KSmartPtr<KString> path = KString::stringWithUTF8String("/dev/full");
    // Writes to /dev/full fail for lack of space. A file that opens but cannot take the data must
    // therefore end in a negative code and not in success.
    EXPECT_LT(m_manager->createFileAtPath(path, KData::dataWithBytes("abc", 3)), 0);
    EXPECT_TRUE(S_ISCHR(lstatOf("/dev/full").st_mode)) << "a device is written, never replaced";
}

TEST_F(KFileManagerTest, FileExistsAtPath) {
    ASSERT_TRUE(m_dir.write("file", "x"));
    ASSERT_EQ(::mkdir(m_dir.path("dir").c_str(), 0755), 0);
    // One link leads to a directory and one to nothing, so the answer changes with traverse.
    // Followed, linkToDir is a directory and dangling does not exist; taken as themselves, both
    // exist and neither is a directory.
    ASSERT_EQ(::symlink(m_dir.path("dir").c_str(), m_dir.path("linkToDir").c_str()), 0);
    ASSERT_EQ(::symlink(m_dir.path("gone").c_str(), m_dir.path("dangling").c_str()), 0);

    struct Row {
        const char* name;
        bool traverse;
        bool exists;
        bool isDirectory;
    };
    const Row rows[] = {
        {"file", true, true, false},      {"file", false, true, false},     {"dir", true, true, true},
        {"dir", false, true, true},       {"linkToDir", true, true, true},  {"linkToDir", false, true, false},
        {"dangling", true, false, false}, {"dangling", false, true, false}, {"missing", true, false, false},
        {"missing", false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + (row.traverse ? " followed" : " itself"));
        // Starts as the opposite of the expected answer, so a call that never writes the flag
        // fails the check. For items that do not exist the flag is not looked at.
        bool isDirectory = !row.isDirectory;
        EXPECT_EQ(m_manager->fileExistsAtPath(m_dir.kpath(row.name), row.traverse, &isDirectory), row.exists);
        if (row.exists) {
            EXPECT_EQ(isDirectory, row.isDirectory);
        }
        // The flag is optional; a null pointer must not change the answer.
        EXPECT_EQ(m_manager->fileExistsAtPath(m_dir.kpath(row.name), row.traverse, nullptr), row.exists);
        if (row.traverse) {
            EXPECT_EQ(m_manager->fileExistsAtPath(m_dir.kpath(row.name), nullptr), row.exists)
                << "the short form follows links";
        }
    }
    EXPECT_FALSE(m_manager->fileExistsAtPath(nullptr, nullptr));
}

TEST(KFileManagerDefault, IsTheSharedPosixManager) {
    registerKeFoundationClasses();
    KSmartPtr<KFileManager> manager = KFileManager::defaultManager();
    ASSERT_FALSE(manager.isNull());
    EXPECT_NE(kQueryClass<KFileManagerPosix>(manager), nullptr);
    // The first reference is still held in manager, so an equal address means the same object and
    // not a new one in reused memory.
    EXPECT_EQ(KFileManager::defaultManager().get(), manager.get());
    EXPECT_TRUE(manager->fileExistsAtPath(KSTR("/"), nullptr));
}

TEST_F(KFileManagerTest, AttributesOfItems) {
    ASSERT_TRUE(m_dir.write("file", "12345"));
    ASSERT_EQ(::mkdir(m_dir.path("dir").c_str(), 0750), 0);
    ASSERT_EQ(::symlink("file", m_dir.path("link").c_str()), 0);
    ASSERT_EQ(::mkfifo(m_dir.path("fifo").c_str(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    struct sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", m_dir.path("sock").c_str());
    // bind is what creates the socket's entry in the directory, and the entry stays when the
    // descriptor is closed.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(sock);

    struct Row {
        std::string path;
        const char* type;
        int64_t size;  // -1: not checked
    };
    const Row rows[] = {
        {m_dir.path("file"), kKFileManagerFileTypeRegular, 5},
        {m_dir.path("dir"), kKFileManagerFileTypeDirectory, -1},
        {m_dir.path("link"), kKFileManagerFileTypeSymbolicLink, 4},  // the link's own size
        {m_dir.path("fifo"), kKFileManagerFileTypeFIFO, 0},
        {m_dir.path("sock"), kKFileManagerFileTypeSocket, -1},
        {"/dev/null", kKFileManagerFileTypeCharacterSpecial, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        KSmartPtr<KString> path = KString::stringWithUTF8String(row.path.c_str());
        KSmartPtr<KError> error;
        KSmartPtr<KMutableDictionary> attributes = m_manager->attributesOfItemAtPath(path, &error);
        ASSERT_FALSE(attributes.isNull());
        EXPECT_TRUE(error.isNull());
        // The expected values come from lstat and not stat, because the attributes describe a link
        // itself: the one named "link" holds the four bytes "file" and so has size 4.
        const struct stat info = lstatOf(row.path);
        EXPECT_TRUE(KString::stringsEqual(attributes->stringForKey(KSTR(kKFileManagerFileType)), KSTR(row.type)));
        if (row.size >= 0) {
            EXPECT_EQ(attributes->longLongForKey(KSTR(kKFileManagerFileSize)), row.size);
        }
        EXPECT_EQ(attributes->longLongForKey(KSTR(kKFileManagerFileSize)), int64_t(info.st_size));
        KSmartPtr<KNumber> mode = attributes->numberForKey(KSTR(kKFilePosixPermissions));
        ASSERT_FALSE(mode.isNull());
        EXPECT_EQ(mode->unsignedIntValue(), uint32_t(info.st_mode)) << "the whole mode word, type bits included";
        EXPECT_EQ(attributes->longLongForKey(KSTR(kKFileOwnerAccountID)), int64_t(info.st_uid));
        EXPECT_EQ(attributes->longLongForKey(KSTR(kKFileGroupOwnerAccountID)), int64_t(info.st_gid));
        // The dates are compared with tv_sec alone: a file changed three quarters of a second past
        // a full second is reported at the full second.
        const struct {
            const char* key;
            time_t seconds;
        } dates[] = {
            {kKFileManagerAccessDate, info.st_atim.tv_sec},
            {kKFileManagerAttributeModificationDate, info.st_ctim.tv_sec},
            {kKFileManagerFileModificationDate, info.st_mtim.tv_sec},
        };
        for (const auto& date : dates) {
            SCOPED_TRACE(date.key);
            KSmartPtr<KDate> value = attributes->objectOfClassForKey<KDate>(KSTR(date.key));
            ASSERT_FALSE(value.isNull());
            EXPECT_EQ(value->timeIntervalSince1970(), double(date.seconds)) << "whole seconds";
        }
        // struct stat has no creation time to take this from, so the key must be absent rather
        // than filled with some other date.
        EXPECT_TRUE(attributes->objectForKey(KSTR(kKFileManagerFileCreationDate)).isNull());
    }
}

TEST_F(KFileManagerTest, AttributesOfMissingItemsCarryTheSystemCode) {
    ASSERT_TRUE(m_dir.write("file", "x"));
    const struct {
        std::string path;
        KResult code;
    } rows[] = {
        {m_dir.path("missing"), KResultFileNoSuchFile},
        {m_dir.path("file/below"), resultFromErrno(ENOTDIR)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        KSmartPtr<KString> path = KString::stringWithUTF8String(row.path.c_str());
        KSmartPtr<KError> error;
        EXPECT_TRUE(m_manager->attributesOfItemAtPath(path, &error).isNull());
        ASSERT_FALSE(error.isNull());
        EXPECT_EQ(error->code(), row.code);
        EXPECT_TRUE(m_manager->attributesOfItemAtPath(path).isNull()) << "the error is optional";
    }
}

TEST_F(KFileManagerTest, SetAttributesOfItem) {
    // The fractions .25 and .5 are exact in binary, so a setter that cut the dates to whole
    // seconds would miss by far more than the tolerance used below.
    KSmartPtr<KDate> access = KDate::dateWithTimeIntervalSince1970(1000000000.25);
    KSmartPtr<KDate> modification = KDate::dateWithTimeIntervalSince1970(1200000000.5);
    struct Row {
        const char* name;
        std::vector<std::pair<KSmartPtr<KObject>, const char*>> entries;  // value, key
        KResult result;
        mode_t mode;        // 0: unchanged from 0644
        double accessTime;  // 0: now; -1: not checked
        double modificationTime;
        bool unknownLogged;
    };
    // The permissions row passes a whole mode word, 0100640, and expects 0640, so the type bits
    // are not applied. Dates that cannot be set are passed over with KResultOK, an unknown key is
    // logged with KResultOK, and a value of the wrong kind gives KResultInvalidArguments. In that
    // last row the modification date is still set, so one bad entry does not stop the others.
    const Row rows[] = {
        {"permissions",
         {{KNumber::numberWithUnsignedInt(0100640), kKFilePosixPermissions}},
         KResultOK,
         0640,
         -1,
         -1,
         false},
        {"both dates",
         {{access, kKFileManagerAccessDate}, {modification, kKFileManagerFileModificationDate}},
         KResultOK,
         0,
         1000000000.25,
         1200000000.5,
         false},
        {"modification date only",
         {{modification, kKFileManagerFileModificationDate}},
         KResultOK,
         0,
         0,
         1200000000.5,
         false},
        {"access date only", {{access, kKFileManagerAccessDate}}, KResultOK, 0, 1000000000.25, 0, false},
        {"own owner and group",
         {{KNumber::numberWithUnsignedInt(geteuid()), kKFileOwnerAccountID},
          {KNumber::numberWithUnsignedInt(getegid()), kKFileGroupOwnerAccountID}},
         KResultOK,
         0,
         -1,
         -1,
         false},
        {"dates that cannot be set",
         {{access, kKFileManagerFileCreationDate}, {access, kKFileManagerAttributeModificationDate}},
         KResultOK,
         0,
         -1,
         -1,
         false},
        {"unknown key beside a known one",
         {{KNumber::numberWithInt(1), "bogus"}, {KNumber::numberWithUnsignedInt(0600), kKFilePosixPermissions}},
         KResultOK,
         0600,
         -1,
         -1,
         true},
        {"permissions that are not a number",
         {{KSTR("0600"), kKFilePosixPermissions}, {modification, kKFileManagerFileModificationDate}},
         KResultInvalidArguments,
         0,
         -1,
         1200000000.5,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row works on a file named after it, so modes and times set by an earlier row cannot
        // show up in a later one.
        ASSERT_TRUE(m_dir.write(row.name, "x"));
        const std::string path = m_dir.path(row.name);
        ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
        KSmartPtr<KMutableDictionary> attributes = KMutableDictionary::mutableDictionary();
        for (const auto& entry : row.entries)
            attributes->setObjectForKey(entry.first, KSTR(entry.second));
        // A fresh capture per row empties the list; otherwise the line logged for the unknown key
        // would still be found in the row after it.
        LogCapture log;
        const double before = double(std::time(nullptr));
        EXPECT_EQ(m_manager->setAttributesOfItemAtPath(attributes, m_dir.kpath(row.name)), row.result);
        // lstat does not read the file, so looking at the access time does not change it.
        const struct stat info = lstatOf(path);
        // A row mode of 0 stands for "unchanged", so the chmod to 0644 above is what must still be
        // there.
        EXPECT_EQ(info.st_mode & 07777, row.mode ? row.mode : 0644u);
        const struct {
            double expected;
            struct timespec actual;
        } times[] = {{row.accessTime, info.st_atim}, {row.modificationTime, info.st_mtim}};
        for (const auto& time : times) {
            const double actual = double(time.actual.tv_sec) + double(time.actual.tv_nsec) / 1e9;
            // An expected time of -1 matches neither branch and is left unchecked.
            if (time.expected > 0) {
                // Near 1.2e9 neighbouring doubles lie about 2.4e-7 apart, so exact equality could
                // fail through rounding alone.
                EXPECT_NEAR(actual, time.expected, 1e-6);
            } else if (time.expected == 0) {
                EXPECT_GE(actual, before - 1) << "a time without its date becomes the current time";
            }
        }
        // The comparison runs for each row, so it also fails when the line is logged for a
        // dictionary without the unknown key.
        EXPECT_EQ(LogCapture::contains("setAttributesOfItemAtPath: unknown attribute: [bogus]."), row.unknownLogged);
    }

    KSmartPtr<KDictionary> permissions =
        KDictionary::dictionaryWithObjectForKey(KNumber::numberWithUnsignedInt(0600), KSTR(kKFilePosixPermissions));
    EXPECT_EQ(m_manager->setAttributesOfItemAtPath(permissions, m_dir.kpath("missing")), KResultFileNoSuchFile);
    // Null arguments give the plain KResultFail here, while creating, removing and moving answer
    // KResultInvalidArguments to a null path.
    EXPECT_EQ(m_manager->setAttributesOfItemAtPath(nullptr, m_dir.kpath("permissions")), KResultFail);
    EXPECT_EQ(m_manager->setAttributesOfItemAtPath(permissions, nullptr), KResultFail);
}

TEST_F(KFileManagerTest, CreateDirectoryAtPath) {
    ASSERT_EQ(::mkdir(m_dir.path("existing").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(m_dir.path("a").c_str(), 0755), 0);
    ASSERT_TRUE(m_dir.write("a/f", "x"));
    // Read once before the table, since the modes in the rows are written without the mask and are
    // reduced by it when compared.
    const mode_t mask = currentUmask();
    struct Row {
        const char* name;
        std::string path;
        bool intermediates;
        int permissions;  // -1: no attributes
        KResult result;
        std::vector<std::pair<std::string, mode_t>> directories;  // made, with their modes
    };
    // Given permissions do not spread down a new path: for p/q/r with 0700 just p gets 0700, while
    // p/q and p/q/r start from 0777. An existing directory is an error without intermediates and a
    // success with them, but an existing file at the end stays an error in both cases.
    const Row rows[] = {
        {"one level", "one", false, -1, KResultOK, {{"one", 0777}}},
        {"one level with mode", "private", false, 0700, KResultOK, {{"private", 0700}}},
        {"existing", "existing", false, -1, KResultFileExists, {}},
        {"missing parent", "none/below", false, -1, KResultFileNoSuchFile, {}},
        {"intermediates", "p/q/r", true, 0700, KResultOK, {{"p", 0700}, {"p/q", 0777}, {"p/q/r", 0777}}},
        {"intermediates below an existing one",
         "existing/s/t",
         true,
         -1,
         KResultOK,
         {{"existing/s", 0777}, {"existing/s/t", 0777}}},
        {"intermediates that all exist", "existing", true, 0700, KResultOK, {}},
        {"a file on the way", "a/f/b", true, -1, KResultFail, {}},
        {"a file at the end", "a/f", true, -1, KResultFileExists, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KDictionary> attributes;
        if (row.permissions >= 0)
            attributes = KDictionary::dictionaryWithObjectForKey(KNumber::numberWithInt(row.permissions),
                                                                 KSTR(kKFilePosixPermissions));
        LogCapture log;
        EXPECT_EQ(m_manager->createDirectoryAtPath(m_dir.kpath(row.path), row.intermediates, attributes), row.result);
        for (const auto& directory : row.directories) {
            SCOPED_TRACE(directory.first);
            const struct stat info = lstatOf(m_dir.path(directory.first));
            EXPECT_TRUE(S_ISDIR(info.st_mode));
            // The mask applies to given permissions too: with 022, 0777 becomes 0755 and 0700
            // stays 0700.
            EXPECT_EQ(info.st_mode & 07777, directory.second & ~mask);
        }
        // The log line is built from the full path and the description of the code, so changing
        // the wording in the manager breaks this check.
        if (row.result == KResultFileExists) {
            const std::string line =
                "mkdir(" + m_dir.path(row.path) + ") 1 error: " + resultDescription(KResultFileExists) + ".";
            EXPECT_TRUE(LogCapture::contains(line)) << line;
        }
    }
    // Two rows ran into this file, once on the way and once at the end; it must still be a regular
    // file.
    EXPECT_TRUE(S_ISREG(lstatOf(m_dir.path("a/f")).st_mode));
    EXPECT_EQ(m_manager->createDirectoryAtPath(nullptr, true, nullptr), KResultInvalidArguments);
    EXPECT_EQ(m_manager->createDirectoryAtPath(KSTR(""), false, nullptr), KResultInvalidArguments);
}

TEST_F(KFileManagerTest, RemoveItemAtPath) {
    struct Row {
        const char* name;
        // Gets the row's directory without a closing slash and builds the items below it, so the
        // table can describe each tree next to what should become of it.
        std::function<void(const std::string& base)> setUp;
        std::string target;
        KResult result;
        std::vector<std::string> gone;
        std::vector<std::string> kept;
    };
    // A fatal assertion returns from the function it stands in, so these helpers return nothing,
    // and a failure ends the helper but not the whole test.
    auto file = [](const std::string& path) {
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("x", f);
        std::fclose(f);
    };
    auto dir = [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0); };
    auto link = [](const char* target, const std::string& path) { ASSERT_EQ(::symlink(target, path.c_str()), 0); };
    // The rows set what is removed against what must survive. A link to a directory goes while the
    // directory and its file stay. A dangling link is expected to give KResultFileNoSuchFile, like
    // a missing name, and to remain where it is.
    const Row rows[] = {
        {"a file", [&](const std::string& b) { file(b + "/f"); }, "f", KResultOK, {"f"}, {}},
        {"an empty directory", [&](const std::string& b) { dir(b + "/d"); }, "d", KResultOK, {"d"}, {}},
        {"a tree",
         [&](const std::string& b) {
             dir(b + "/t");
             dir(b + "/t/sub");
             dir(b + "/t/sub/deeper");
             file(b + "/t/a");
             file(b + "/t/sub/b");
             file(b + "/t/sub/deeper/c");
         },
         "t",
         KResultOK,
         {"t"},
         {}},
        {"a tree with a link out of it",
         [&](const std::string& b) {
             // The directory lies beside the tree, not in it. Both links in the tree lead there,
             // one by a relative path to the directory and one by an absolute path to the file, so
             // removal has to unlink them without following them.
             dir(b + "/outside");
             file(b + "/outside/keep");
             dir(b + "/t");
             link("../outside", b + "/t/escape");
             link((b + "/outside/keep").c_str(), b + "/t/absolute");
         },
         "t",
         KResultOK,
         {"t"},
         {"outside", "outside/keep"}},
        {"a tree with a pipe in it",
         [&](const std::string& b) {
             dir(b + "/t");
             // Opening a pipe for reading blocks until a writer comes, so a removal that opened
             // this entry instead of unlinking it would hang here.
             ASSERT_EQ(::mkfifo((b + "/t/fifo").c_str(), 0600), 0);
         },
         "t",
         KResultOK,
         {"t"},
         {}},
        {"a link to a directory",
         [&](const std::string& b) {
             dir(b + "/real");
             file(b + "/real/keep");
             link("real", b + "/alias");
         },
         "alias",
         KResultOK,
         {"alias"},
         {"real", "real/keep"}},
        {"a dangling link",
         [&](const std::string& b) { link("gone", b + "/dangling"); },
         "dangling",
         KResultFileNoSuchFile,
         {},
         {"dangling"}},
        {"nothing", [](const std::string&) {}, "missing", KResultFileNoSuchFile, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Rows reuse names such as "t", so each gets a directory of its own.
        TemporaryDirectory base;
        ASSERT_TRUE(base.valid());
        const std::string root = base.path("");
        // Drops the final character of path(""), its slash, because the setUp functions add "/f"
        // and the like themselves.
        row.setUp(root.substr(0, root.size() - 1));
        EXPECT_EQ(m_manager->removeItemAtPath(base.kpath(row.target)), row.result);
        // A tree is checked by its top name alone: a directory can be removed only once it is
        // empty, so when "t" is gone its contents are gone too.
        for (const std::string& name : row.gone)
            EXPECT_FALSE(present(base.path(name))) << name;
        for (const std::string& name : row.kept)
            EXPECT_TRUE(present(base.path(name))) << name;
    }
    EXPECT_EQ(m_manager->removeItemAtPath(nullptr), KResultInvalidArguments);
    EXPECT_EQ(m_manager->removeItemAtPath(KSTR("")), KResultInvalidArguments);
}

TEST_F(KFileManagerTest, ContentsOfDirectoryAtPath) {
    ASSERT_EQ(::mkdir(m_dir.path("empty").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(m_dir.path("full").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(m_dir.path("full/sub").c_str(), 0755), 0);
    ASSERT_TRUE(m_dir.write("full/a", "x"));
    ASSERT_TRUE(m_dir.write("full/.hidden", "x"));
    // Lies one level too deep to be listed; it would show up among the names if the listing went
    // down into "sub".
    ASSERT_TRUE(m_dir.write("full/sub/deeper", "x"));
    // These bytes are valid UTF-8 beyond ASCII, so the name has to come through unchanged, in
    // contrast to the one in "odd".
    ASSERT_TRUE(m_dir.write("full/\xc3\xa9t\xc3\xa9", "x"));
    ASSERT_EQ(::symlink("a", m_dir.path("full/link").c_str()), 0);
    ASSERT_TRUE(m_dir.write("file", "x"));
    // File names are bytes; one that is not UTF-8 has no KString and is passed over.
    ASSERT_EQ(::mkdir(m_dir.path("odd").c_str(), 0755), 0);
    ASSERT_TRUE(m_dir.write("odd/ok", "x"));
    ASSERT_TRUE(m_dir.write("odd/\xff\xfe", "x"));

    struct Row {
        const char* name;
        bool listed;
        std::vector<std::string> names;
        KResult code;
    };
    const Row rows[] = {
        {"empty", true, {}, KResultOK},
        {"full", true, {".hidden", "a", "link", "sub", "\xc3\xa9t\xc3\xa9"}, KResultOK},
        {"odd", true, {"ok"}, KResultOK},
        {"missing", false, {}, KResultFileNoSuchFile},
        {"file", false, {}, resultFromErrno(ENOTDIR)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KError> error;
        // A failure shows in two places, a null array and an error with the code, while success
        // must leave the error null. Both are checked because an empty directory also has nothing
        // to list.
        KSmartPtr<KMutableArray> names = m_manager->contentsOfDirectoryAtPath(m_dir.kpath(row.name), &error);
        if (row.listed) {
            ASSERT_FALSE(names.isNull()) << "an empty directory is an empty array";
            EXPECT_EQ(sortedNames(names), row.names);
            EXPECT_TRUE(error.isNull());
        } else {
            EXPECT_TRUE(names.isNull());
            ASSERT_FALSE(error.isNull());
            EXPECT_EQ(error->code(), row.code);
        }
    }
}

TEST_F(KFileManagerTest, CopyIsNotCarriedOut) {
    ASSERT_TRUE(m_dir.write("f", "x"));
    // Null and empty paths on either side are told apart from a valid pair by their code. The
    // valid pair gives KResultFail, and the checks after the loop show that no destination appears
    // and that the source is unchanged.
    const struct {
        KSmartPtr<KString> source;
        KSmartPtr<KString> destination;
        KResult result;
    } rows[] = {
        {nullptr, m_dir.kpath("g"), KResultInvalidArguments}, {KSTR(""), m_dir.kpath("g"), KResultInvalidArguments},
        {m_dir.kpath("f"), nullptr, KResultInvalidArguments}, {m_dir.kpath("f"), KSTR(""), KResultInvalidArguments},
        {m_dir.kpath("f"), m_dir.kpath("g"), KResultFail},
    };
    for (const auto& row : rows)
        EXPECT_EQ(m_manager->copyItemAtPath(row.source, row.destination), row.result);
    EXPECT_FALSE(present(m_dir.path("g")));
    EXPECT_EQ(m_dir.read("f"), "x");
}

TEST_F(KFileManagerTest, MoveItemAtPath) {
    struct Row {
        const char* name;
        std::vector<std::string> directories;
        std::vector<std::pair<std::string, std::string>> files;  // name, contents
        std::string source;
        std::string destination;
        KResult result;
        // Lists what to look for after the call, including on failure, where source and
        // destination must be as they were before.
        std::vector<std::pair<std::string, std::string>> afterwards;  // "" contents: a directory; "-": gone
    };
    // An existing file at the destination is replaced, but a directory with something in it is
    // not: that move gives the code for ENOTEMPTY and leaves both directories in place. A missing
    // source and a missing target directory share KResultFileNoSuchFile, so the items afterwards
    // have to tell them apart.
    const Row rows[] = {
        {"a file, renamed", {}, {{"f", "1"}}, "f", "g", KResultOK, {{"f", "-"}, {"g", "1"}}},
        {"a file into another directory", {"to"}, {{"f", "1"}}, "f", "to/f", KResultOK, {{"f", "-"}, {"to/f", "1"}}},
        {"a directory with its contents",
         {"from", "from/d", "to"},
         {{"from/d/f", "1"}},
         "from/d",
         "to/d",
         KResultOK,
         {{"from/d", "-"}, {"to/d", ""}, {"to/d/f", "1"}}},
        {"over an existing file", {}, {{"f", "new"}, {"g", "old"}}, "f", "g", KResultOK, {{"f", "-"}, {"g", "new"}}},
        {"a missing source", {}, {}, "f", "g", KResultFileNoSuchFile, {{"g", "-"}}},
        {"into a missing directory", {}, {{"f", "1"}}, "f", "none/f", KResultFileNoSuchFile, {{"f", "1"}}},
        {"onto a directory that is not empty",
         {"d", "e"},
         {{"e/f", "1"}},
         "d",
         "e",
         resultFromErrno(ENOTEMPTY),
         {{"d", ""}, {"e/f", "1"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows use the same short names, so a directory per row keeps one move from supplying
        // the files of the next.
        TemporaryDirectory base;
        ASSERT_TRUE(base.valid());
        // mkdir makes one level at a time, so a row has to name "from" before "from/d".
        for (const std::string& directory : row.directories)
            ASSERT_EQ(::mkdir(base.path(directory).c_str(), 0755), 0);
        for (const auto& file : row.files)
            ASSERT_TRUE(base.write(file.first, file.second));
        EXPECT_EQ(m_manager->moveItemAtPath(base.kpath(row.source), base.kpath(row.destination)), row.result);
        for (const auto& item : row.afterwards) {
            SCOPED_TRACE(item.first);
            // "-" is tested first because lstatOf and read would say little about an item that
            // should be gone.
            if (item.second == "-")
                EXPECT_FALSE(present(base.path(item.first)));
            else if (item.second.empty())
                EXPECT_TRUE(S_ISDIR(lstatOf(base.path(item.first)).st_mode));
            else
                EXPECT_EQ(base.read(item.first), item.second);
        }
    }
    EXPECT_EQ(m_manager->moveItemAtPath(nullptr, m_dir.kpath("g")), KResultInvalidArguments);
    EXPECT_EQ(m_manager->moveItemAtPath(m_dir.kpath("f"), KSTR("")), KResultInvalidArguments);
}

TEST_F(KFileManagerTest, SymbolicLinks) {
    ASSERT_TRUE(m_dir.write("file", "x"));
    // The link's own path comes first and its target second, the reverse of the symlink call.
    EXPECT_EQ(m_manager->createSymbolicLinkAtPath(m_dir.kpath("link"), KSTR("file")), KResultOK);
    // The target is stored as text and need not exist; the table below reads it back unchanged,
    // blank included.
    EXPECT_EQ(m_manager->createSymbolicLinkAtPath(m_dir.kpath("dangling"), KSTR("../nowhere/at all")), KResultOK);
    // An existing link is not replaced. The first row of the table shows that it still leads to
    // "file".
    EXPECT_EQ(m_manager->createSymbolicLinkAtPath(m_dir.kpath("link"), KSTR("other")), KResultFileExists);
    EXPECT_EQ(m_manager->createSymbolicLinkAtPath(m_dir.kpath("none/link"), KSTR("file")), KResultFileNoSuchFile);
    EXPECT_EQ(m_manager->createSymbolicLinkAtPath(nullptr, KSTR("file")), KResultInvalidArguments);
    EXPECT_EQ(m_manager->createSymbolicLinkAtPath(m_dir.kpath("x"), KSTR("")), KResultInvalidArguments);
    // The read goes through the link, so it gives the contents of "file".
    EXPECT_EQ(m_dir.read("link"), "x");

    struct Row {
        const char* name;
        bool isLink;
        uint32_t type;
        KResult destinationResult;
        const char* destination;
    };
    ASSERT_EQ(::mkdir(m_dir.path("dir").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(m_dir.path("fifo").c_str(), 0600), 0);
    // The types are the file type bits of the mode: 0x8000 for S_IFREG, 0x4000 for S_IFDIR, 0x1000
    // for S_IFIFO. A link gives S_IFLNK, 0xA000, with the lowest bit set as well, so comparing
    // with S_IFLNK alone would fail. A missing item gives 0.
    const Row rows[] = {
        {"link", true, 0xA001, KResultOK, "file"},
        {"dangling", true, 0xA001, KResultOK, "../nowhere/at all"},
        {"file", false, 0x8000, resultFromErrno(EINVAL), nullptr},
        {"dir", false, 0x4000, resultFromErrno(EINVAL), nullptr},
        {"fifo", false, 0x1000, resultFromErrno(EINVAL), nullptr},
        {"missing", false, 0, KResultFileNoSuchFile, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(m_manager->isSymbolicLinkAtPath(m_dir.kpath(row.name)), row.isLink);
        EXPECT_EQ(m_manager->fileTypeAtPath(m_dir.kpath(row.name)), row.type);
        // Holds a known text before the call, because a failed call must leave the out string as
        // it was. Asking an item that is no link fails with EINVAL, as readlink does.
        KSmartPtr<KString> destination = KSTR("untouched");
        EXPECT_EQ(m_manager->destinationOfSymbolicLinkAtPath(m_dir.kpath(row.name), destination),
                  row.destinationResult);
        EXPECT_STREQ(destination->UTF8String(), row.destination ? row.destination : "untouched");
    }
    KSmartPtr<KString> destination;
    EXPECT_EQ(m_manager->destinationOfSymbolicLinkAtPath(nullptr, destination), KResultFail);
    EXPECT_FALSE(m_manager->isSymbolicLinkAtPath(nullptr));
    EXPECT_EQ(m_manager->fileTypeAtPath(nullptr), 0u);
}

TEST_F(KFileManagerTest, PermissionsGiveTheirCodes) {
    // The tree as another user finds it: readable but not writable, with a few closed items.
    ASSERT_EQ(::chmod(m_dir.path("").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(m_dir.path("locked").c_str(), 0755), 0);
    ASSERT_TRUE(m_dir.write("locked/file", "old"));
    ASSERT_TRUE(m_dir.write("locked/writable", "old"));
    ASSERT_EQ(::mkdir(m_dir.path("locked/closed").c_str(), 0000), 0);
    ASSERT_TRUE(m_dir.write("unreadable", "secret"));
    ASSERT_EQ(::chmod(m_dir.path("unreadable").c_str(), 0000), 0);
    ASSERT_EQ(::chmod(m_dir.path("locked/file").c_str(), 0444), 0);
    ASSERT_EQ(::chmod(m_dir.path("locked/writable").c_str(), 0666), 0);
    // Comes last because once "locked" loses its write permission, an ordinary user could no
    // longer create the files in it or change what it holds.
    ASSERT_EQ(::chmod(m_dir.path("locked").c_str(), 0555), 0);

    const std::string outcome = inChild(true, [this] {
        if (::access(m_dir.path("unreadable").c_str(), R_OK) == 0)
            return std::string("skip");  // permissions do not apply to this user
        std::string text;
        // Adds each code with a blank behind it, so the expected string ends in a blank too. The
        // position in the string is the sole link between a code and its call.
        auto add = [&text](int code) { text += std::to_string(code) + " "; };
        KSmartPtr<KMutableData> data;
        add(m_manager->contentsAtPath(m_dir.kpath("unreadable"), data));
        KSmartPtr<KFileHandle> handle;
        add(m_manager->openForWritingAtPath(m_dir.kpath("locked/file"), handle));
        add(m_manager->createDirectoryAtPath(m_dir.kpath("locked/new"), false, nullptr));
        add(m_manager->createDirectoryAtPath(m_dir.kpath("locked/new/deeper"), true, nullptr));
        add(m_manager->removeItemAtPath(m_dir.kpath("locked/file")));
        add(m_manager->moveItemAtPath(m_dir.kpath("locked/file"), m_dir.kpath("moved")));
        add(m_manager->createSymbolicLinkAtPath(m_dir.kpath("locked/link"), KSTR("file")));
        // The permissions of "locked/file" do not decide this one: giving a file to another owner
        // is a privileged act, refused with EPERM, and so its code differs from those around it.
        add(m_manager->setAttributesOfItemAtPath(
            KDictionary::dictionaryWithObjectForKey(KNumber::numberWithUnsignedInt(0), KSTR(kKFileOwnerAccountID)),
            m_dir.kpath("locked/file")));
        // The file itself would take the write, but its replacement cannot be made beside it.
        add(m_manager->createFileAtPath(m_dir.kpath("locked/writable"), KData::dataWithBytes("new", 3)));
        KSmartPtr<KError> error;
        // Turns the listing into one number like the rest: 0 if an array came back, otherwise the
        // code from the error, which is read only when the array is null.
        add(m_manager->contentsOfDirectoryAtPath(m_dir.kpath("locked/closed"), &error) ? 0 : error->code());
        KSmartPtr<KDirectoryEnumerator> enumerator;
        add(m_manager->enumeratorAtPath(m_dir.kpath("locked/closed"), enumerator));
        return text;
    });
    // The modes are put back before the possible skip, so that the temporary directory can be
    // cleared on each way out, and before the checks below, which look at items in it.
    ASSERT_EQ(::chmod(m_dir.path("locked").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(m_dir.path("locked/closed").c_str(), 0755), 0);
    if (outcome == "skip")
        GTEST_SKIP() << "no unprivileged user to test with";
    // Seven codes of -501 cover the calls from reading up to linking. Then come -8 for the change
    // of owner, -1 for the file that could not be replaced, and -501 twice for listing and
    // enumerating the closed directory.
    EXPECT_EQ(outcome, "-501 -501 -501 -501 -501 -501 -501 -8 -1 -501 -501 ");
    // Failed calls must also have left no trace: both files keep their text, and neither the moved
    // file nor the new directory exists.
    EXPECT_EQ(m_dir.read("locked/file"), "old");
    EXPECT_EQ(m_dir.read("locked/writable"), "old");
    EXPECT_FALSE(present(m_dir.path("moved")));
    EXPECT_FALSE(present(m_dir.path("locked/new")));
}

TEST_F(KFileManagerTest, RemovingATreeWithAnUnreadableDirectoryFails) {
    ASSERT_EQ(::chmod(m_dir.path("").c_str(), 0755), 0);
    // Parents stand before their children because each mkdir makes a single level.
    const char* names[] = {"home", "home/tree", "home/tree/closed"};
    for (const char* name : names)
        ASSERT_EQ(::mkdir(m_dir.path(name).c_str(), 0755), 0);
    ASSERT_TRUE(m_dir.write("home/tree/closed/inside", "x"));
    ASSERT_TRUE(m_dir.write("home/tree/open", "x"));
    if (geteuid() == 0) {
        // The child below is the user nobody; the tree, and the directory it is removed from,
        // must be theirs.
        for (const char* name : {"home", "home/tree", "home/tree/closed", "home/tree/closed/inside", "home/tree/open"})
            ASSERT_EQ(::chown(m_dir.path(name).c_str(), 65534, 65534), 0);
    }
    // Closed after its file has been made and, under root, handed over; an ordinary user could not
    // reach "inside" once the mode is 0000.
    ASSERT_EQ(::chmod(m_dir.path("home/tree/closed").c_str(), 0000), 0);
    const std::string outcome = inChild(true, [this] {
        // If the directory can still be read, permissions do not bind this user and the removal
        // would succeed, so the case is skipped.
        if (::access(m_dir.path("home/tree/closed").c_str(), R_OK) == 0)
            return std::string("skip");
        return std::to_string(m_manager->removeItemAtPath(m_dir.kpath("home/tree")));
    });
    // Opened again before anything else, since the checks below look inside it and an ordinary
    // user could not clear it away while it is closed.
    ASSERT_EQ(::chmod(m_dir.path("home/tree/closed").c_str(), 0755), 0);
    if (outcome == "skip")
        GTEST_SKIP() << "no unprivileged user to test with";
    // The unreadable directory stays, and so its parent cannot go either.
    EXPECT_EQ(outcome, std::to_string(resultFromErrno(ENOTEMPTY)));
    EXPECT_TRUE(present(m_dir.path("home/tree/closed/inside")));
    // The removal does not stop at the first failure: the entry beside the closed directory is
    // gone although the call as a whole failed.
    EXPECT_FALSE(present(m_dir.path("home/tree/open"))) << "what could be removed is removed";
}

}  // namespace

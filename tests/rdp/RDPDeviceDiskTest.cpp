/*
 * Drives a shared-folder device over a real temporary directory tree, checking both the reply to a
 * request and the state it leaves on disk or in the log. A test builds a request body; the fixture
 * puts a request header in front, turns the stream into an IRP and has the disk serve it. The
 * reply comes back through the manager's sink into a vector before that call returns, so no
 * waiting is needed. File ids returned by a create are passed to later requests and end with a
 * close, which is also when pending deletions take effect.
 */
#include "RDPDeviceDisk.h"
#include "RDPDeviceTestSupport.h"

#include "../KeFoundation/TestLogCapture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace rdpdrtest;
namespace fs = std::filesystem;

namespace {

// A file that can't be opened gives an empty string, just like an empty file, so compare against
// non-empty text when the file must exist.
std::string fileContents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces any earlier contents. The stream closes on return, so the bytes are in the file before
// the next request is served.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A drive over a fresh share, with a folder outside it that no request may reach: share/dir/
// holds file.txt; outside/ holds secret.txt; share/dirlink and share/filelink point outside.
class DriveFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so it needs a writable string, and base
        // may be taken from it only afterwards.
        std::string pattern = (fs::temp_directory_path() / "velmora-drive-XXXXXX").string();
        ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
        base = pattern;
        share = base / "share";
        outside = base / "outside";
        fs::create_directories(share / "dir");
        fs::create_directories(outside);
        writeFile(share / "dir" / "file.txt", "inside");
        writeFile(outside / "secret.txt", "secret");
        fs::create_directory_symlink(outside, share / "dirlink");
        fs::create_symlink(outside / "secret.txt", share / "filelink");
        manager = kNew<RDPDeviceManager>();
        // The sink receives a raw pointer to this fixture, so the manager must not send anything
        // once the fixture is gone.
        manager->setSink(&DriveFixture::collect, this);
        disk = kNew<RDPDeviceDisk>();
        disk->setNameAndPath(KString::stringWithUTF8String("Files").get(),
                             KString::stringWithUTF8String(share.c_str()).get());
        manager->registerDevice(disk.get());
        ASSERT_TRUE(disk->prepare());
    }
    void TearDown() override {
        // The device and manager references are dropped before the tree beneath them is removed.
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        disk = nullptr;
        manager = nullptr;
        std::error_code error;
        fs::remove_all(base, error);
    }

    // Static, because the sink is a plain function with a context pointer. The stream's position
    // marks the end of what was written, so the bytes from the start up to there are copied as the
    // completion.
    static void collect(void* context, const KSmartPtr<wStream>& stream) {
        auto* self = static_cast<DriveFixture*>(context);
        self->sent.push_back(
            Completion{std::string(reinterpret_cast<const char*>(stream->buffer()), stream->position())});
    }

    // Serves one request; the completion, or an empty one when none was sent.
    Completion request(uint32_t major, uint32_t minor, uint32_t fileId, const Bytes& body) {
        const std::string pdu = ioRequest(disk->id, fileId, ++completionId, major, minor).data + body.data;
        KSmartPtr<wStream> stream = wStream::initWithCapacity(pdu.size());
        stream->write(pdu.data(), pdu.size());
        stream->setPosition(8);  // behind the header and the DeviceId, as the channel leaves it
        // Comparing the count before and after tells a dropped request from an answered one;
        // without it, sent.back() would hand out the reply to an earlier request.
        const size_t before = sent.size();
        KSmartPtr<RDPIRP> irp = RDPIRP::fromRequest(manager.get(), disk.get(), stream);
        if (!irp)
            return Completion{};
        disk->serve(irp.get());
        return sent.size() > before ? sent.back() : Completion{};
    }
    Completion create(const std::string& path, uint32_t disposition, uint32_t options = 0,
                      uint32_t access = kGenericRead | kGenericWrite) {
        return request(IRP_MJ_CREATE, 0, 0, createBody(path, disposition, options, access));
    }
    // Uses EXPECT because a fatal ASSERT can't be used in a function that returns a value. After a
    // failed create the test therefore goes on with whatever id the reply held.
    uint32_t open(const std::string& path, uint32_t disposition, uint32_t options = 0,
                  uint32_t access = kGenericRead | kGenericWrite) {
        const Completion c = create(path, disposition, options, access);
        EXPECT_EQ(c.ioStatus(), STATUS_SUCCESS) << path;
        return c.field32(0);
    }
    void close(uint32_t fileId) { EXPECT_EQ(request(IRP_MJ_CLOSE, 0, fileId, Bytes().zero(32)).ioStatus(), 0u); }
    Completion setInformation(uint32_t fileId, uint32_t fsInformationClass, const std::string& buffer) {
        return request(IRP_MJ_SET_INFORMATION, 0, fileId, setInformationBody(fsInformationClass, buffer));
    }

    fs::path base, share, outside;
    KSmartPtr<RDPDeviceManager> manager;
    KSmartPtr<RDPDeviceDisk> disk;
    // Completions in order of arrival. It is not cleared during a test, so checks look at growth
    // or at the last element.
    std::vector<Completion> sent;
    uint32_t completionId = 0;
};

// One create request and the status it must yield; name only labels the failure trace.
struct EscapeCase {
    const char* name;
    const char* path;
    uint32_t disposition;
    uint32_t options;
    uint32_t status;
};

}  // namespace

// No request path reaches outside the share: "..", links to files and folders (at the end or in
// the middle), and "absolute" paths, which are taken beneath the share like any other.
TEST_F(DriveFixture, PathsStayBeneathTheShare) {
    // In ParentInTheMiddle, "dir" goes one level down, the first ".." returns to the share's root
    // and the second would leave it, hence the denial. "\etc\passwd" is looked up as etc/passwd
    // inside the share, where the fixture made no such file, so it is missing rather than denied.
    // The last two rows show that ordinary paths still open.
    const EscapeCase cases[] = {
        {"ParentOfRoot", "\\..\\outside\\secret.txt", kFileOpen, 0, STATUS_ACCESS_DENIED},
        {"ParentInTheMiddle", "\\dir\\..\\..\\outside\\secret.txt", kFileOpen, 0, STATUS_ACCESS_DENIED},
        {"ParentWithSlashes", "/../outside/secret.txt", kFileOpen, 0, STATUS_ACCESS_DENIED},
        {"FolderLinkInTheMiddle", "\\dirlink\\secret.txt", kFileOpen, 0, STATUS_ACCESS_DENIED},
        {"FolderLinkCreate", "\\dirlink\\new.txt", kFileCreate, 0, STATUS_ACCESS_DENIED},
        {"FolderLinkItself", "\\dirlink", kFileOpen, kDirectoryFile, STATUS_ACCESS_DENIED},
        {"FileLink", "\\filelink", kFileOpen, 0, STATUS_ACCESS_DENIED},
        {"FileLinkOverwritten", "\\filelink", kFileOverwriteIf, 0, STATUS_ACCESS_DENIED},
        {"AbsoluteIsBeneathTheShare", "\\etc\\passwd", kFileOpen, 0, STATUS_NO_SUCH_FILE},
        {"Inside", "\\dir\\file.txt", kFileOpen, 0, STATUS_SUCCESS},
        {"InsideWithDot", "\\dir\\.\\file.txt", kFileOpen, 0, STATUS_SUCCESS},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Completion reply = create(c.path, c.disposition, c.options);
        EXPECT_EQ(reply.ioStatus(), c.status);
        if (c.status != STATUS_SUCCESS)
            EXPECT_EQ(reply.field32(0), 0u);
        else
            close(reply.field32(0));
    }
    // The status alone would not reveal a side effect: FileLinkOverwritten could have emptied the
    // target, or FolderLinkCreate made the file, before the refusal.
    EXPECT_EQ(fileContents(outside / "secret.txt"), "secret");
    EXPECT_FALSE(fs::exists(outside / "new.txt"));
}

TEST_F(DriveFixture, WrittenAndReadBytesEqualTheLocalFile) {
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string data(300000, '\0');
    for (char& c : data)
        c = char(random());
    const uint32_t id = open("\\dir\\blob.bin", kFileOverwriteIf);
    // 300000 bytes go out as four pieces of 65536 and a last one of 37856, so a partial piece is
    // covered too.
    for (size_t at = 0; at < data.size(); at += 65536) {
        const std::string piece = data.substr(at, 65536);
        const Completion reply = request(IRP_MJ_WRITE, 0, id, writeBody(piece, at));
        ASSERT_EQ(reply.ioStatus(), STATUS_SUCCESS);
        EXPECT_EQ(reply.field32(0), piece.size());
    }
    // Checked while the id is still open: written data must be visible in the local file without
    // waiting for the close.
    EXPECT_EQ(fileContents(share / "dir" / "blob.bin"), data);
    std::string back;
    // The offset is the amount read so far, so shorter reads than asked for would still join up.
    // With full reads, three return 100000 bytes each and a fourth returns length 0 with a success
    // status, which ends the loop.
    for (;;) {
        const Completion reply = request(IRP_MJ_READ, 0, id, readBody(100000, back.size()));
        ASSERT_EQ(reply.ioStatus(), STATUS_SUCCESS);
        const uint32_t length = reply.field32(0);
        ASSERT_EQ(reply.fields().size(), 4u + length);
        if (length == 0)
            break;
        back += reply.fields().substr(4);
    }
    EXPECT_EQ(back, data);
    close(id);
}

TEST_F(DriveFixture, CreateDispositionsAndIds) {
    writeFile(share / "old.txt", "old contents");
    Completion reply = create("\\old.txt", kFileOverwriteIf);
    EXPECT_EQ(reply.ioStatus(), STATUS_SUCCESS);
    // The byte behind the file id tells what the create did: 3 after overwriting here, 1 for the
    // open-if below, 0 for the folder.
    EXPECT_EQ(reply.field8(4), 3u);
    // The old contents go at the create itself, before any write or close.
    EXPECT_EQ(fs::file_size(share / "old.txt"), 0u);
    reply = create("\\old.txt", kFileOpenIf);
    EXPECT_EQ(reply.field8(4), 1u);
    const uint32_t before = reply.field32(0);
    reply = create("\\missing.txt", kFileOpen);
    EXPECT_EQ(reply.ioStatus(), STATUS_NO_SUCH_FILE);
    EXPECT_EQ(reply.field32(0), 0u);
    // If the open-if got id 2, the failed open took 3 and this one gets 4: ids are not reused
    // after a failure.
    EXPECT_EQ(create("\\old.txt", kFileOpen).field32(0), before + 2) << "the failed create used up its id";
    reply = create("\\old.txt", kFileCreate);
    EXPECT_EQ(reply.ioStatus(), STATUS_OBJECT_NAME_COLLISION);
    // Opening a folder that doesn't exist creates it, unlike the plain file above, which is
    // reported as missing.
    reply = create("\\newdir", kFileOpen, kDirectoryFile);
    EXPECT_EQ(reply.ioStatus(), STATUS_SUCCESS);
    EXPECT_EQ(reply.field8(4), 0u);
    EXPECT_TRUE(fs::is_directory(share / "newdir"));
}

// A folder deleted on close goes only when it is empty: never through a link into what it
// points at.
TEST_F(DriveFixture, DeleteOnCloseRemovesOnlyEmptyFoldersAndNeverFollowsLinks) {
    fs::create_directories(share / "full");
    fs::create_directory_symlink(outside, share / "full" / "escape");
    uint32_t id = open("\\full", kFileOpen, kDirectoryFile | kDeleteOnClose, kGenericRead | kAccessDelete);
    // The close still reports success, although the folder stays because the link inside makes it
    // non-empty.
    close(id);
    EXPECT_TRUE(fs::exists(share / "full"));
    EXPECT_EQ(fileContents(outside / "secret.txt"), "secret");

    fs::create_directories(share / "empty");
    id = open("\\empty", kFileOpen, kDirectoryFile);
    // Class 13 with a byte of 1 marks the open item for deletion; the removal is checked only
    // after the close.
    EXPECT_EQ(setInformation(id, 13, std::string(1, '\1')).ioStatus(), STATUS_SUCCESS);
    close(id);
    EXPECT_FALSE(fs::exists(share / "empty"));

    writeFile(share / "keep.txt", "k");
    id = open("\\keep.txt", kFileOpen);
    EXPECT_EQ(setInformation(id, 13, std::string(1, '\1')).ioStatus(), STATUS_SUCCESS);
    // A second request with a byte of 0 withdraws the mark, so the close leaves the file alone.
    EXPECT_EQ(setInformation(id, 13, std::string(1, '\0')).ioStatus(), STATUS_SUCCESS);
    close(id);
    EXPECT_TRUE(fs::exists(share / "keep.txt"));

    id = open("\\gone.txt", kFileCreate, kDeleteOnClose, kGenericWrite | kAccessDelete);
    close(id);
    EXPECT_FALSE(fs::exists(share / "gone.txt"));
}

TEST_F(DriveFixture, RenameHonoursReplaceIfExistsAndStaysBeneathTheShare) {
    writeFile(share / "a.txt", "A");
    writeFile(share / "b.txt", "B");
    // One id serves the whole sequence: refused renames leave it on a.txt, and after a successful
    // one it follows the file to its new name.
    const uint32_t id = open("\\a.txt", kFileOpen);
    EXPECT_EQ(setInformation(id, 10, renameBuffer("\\b.txt", false)).ioStatus(), STATUS_UNSUCCESSFUL);
    EXPECT_EQ(fileContents(share / "b.txt"), "B");
    // Replacing is allowed here, so the refusal must come from the path and not from an existing
    // target. Renames report a general failure where a create reports access denied.
    EXPECT_EQ(setInformation(id, 10, renameBuffer("\\..\\outside\\a.txt", true)).ioStatus(), STATUS_UNSUCCESSFUL);
    EXPECT_EQ(setInformation(id, 10, renameBuffer("\\dirlink\\a.txt", true)).ioStatus(), STATUS_UNSUCCESSFUL);
    EXPECT_FALSE(fs::exists(outside / "a.txt"));
    EXPECT_EQ(setInformation(id, 10, renameBuffer("\\dir\\c.txt", false)).ioStatus(), STATUS_SUCCESS);
    EXPECT_EQ(fileContents(share / "dir" / "c.txt"), "A");
    EXPECT_EQ(setInformation(id, 10, renameBuffer("\\b.txt", true)).ioStatus(), STATUS_SUCCESS);
    EXPECT_EQ(fileContents(share / "b.txt"), "A");
    EXPECT_FALSE(fs::exists(share / "dir" / "c.txt"));
    close(id);
}

// What the server asks and the drive cannot do reaches the log as a warning: a refused rename,
// and an information class it does not know, set or listed.
TEST_F(DriveFixture, RefusedRenamesAndUnknownClassesAreWarnings) {
    writeFile(share / "a.txt", "A");
    writeFile(share / "b.txt", "B");
    const uint32_t id = open("\\a.txt", kFileOpen);
    const uint32_t dirId = open("\\dir", kFileOpen, kDirectoryFile);
    struct Case {
        const char* name;
        // Deferred in a function so that the request runs inside the loop, while that case's log
        // capture is alive.
        std::function<uint32_t()> ask;
        uint32_t status;
        const char* line;
    };
    const std::string renamePath = (share / "a.txt").string();
    // The expected line joins the local source path with the share and the target as requested,
    // backslash included. It must stay a named string, since the case table keeps only a pointer
    // into it.
    const std::string refused = "rename " + renamePath + " to " + share.string() + "\\b.txt failed";
    const Case cases[] = {
        {"RenameOverAnExistingFile", [&] { return setInformation(id, 10, renameBuffer("\\b.txt", false)).ioStatus(); },
         STATUS_UNSUCCESSFUL, refused.c_str()},
        {"UnknownSetClass", [&] { return setInformation(id, 99, std::string(8, '\0')).ioStatus(); },
         STATUS_UNSUCCESSFUL, "invalid FsInformationClass 99"},
        {"UnknownListingClass",
         [&] {
             return request(IRP_MJ_DIRECTORY_CONTROL, IRP_MN_QUERY_DIRECTORY, dirId,
                            queryDirectoryBody(7, true, "\\dir\\*"))
                 .ioStatus();
         },
         STATUS_NO_MORE_FILES, "invalid FsInformationClass 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        EXPECT_EQ(c.ask(), c.status);
        const auto found =
            std::find_if(gLog.begin(), gLog.end(), [&](const LogLine& line) { return line.message == c.line; });
        // Fatal, because the next line dereferences the iterator.
        ASSERT_NE(found, gLog.end());
        EXPECT_EQ(found->level, kLogWarn);
    }
    EXPECT_EQ(fileContents(share / "b.txt"), "B");
    close(dirId);
    close(id);
}

TEST_F(DriveFixture, DirectoryListingAndVolumeLabel) {
    const uint32_t id = open("\\dir", kFileOpen, kDirectoryFile);
    // Added after the folder was opened but before the first query, and still expected in the
    // listing.
    writeFile(share / "dir" / "second.txt", "2");
    std::vector<std::string> names;
    bool initial = true;
    // Two files take three requests, the last answered with no more files. The limit of 10 keeps a
    // listing that never ends from hanging the test.
    for (int i = 0; i < 10; ++i) {
        const Completion reply =
            request(IRP_MJ_DIRECTORY_CONTROL, IRP_MN_QUERY_DIRECTORY, id, queryDirectoryBody(3, initial, "\\dir\\*"));
        initial = false;
        if (reply.ioStatus() == STATUS_NO_MORE_FILES) {
            EXPECT_EQ(reply.fields(), std::string(5, '\0'));
            break;
        }
        ASSERT_EQ(reply.ioStatus(), STATUS_SUCCESS);
        // Behind the 4-byte length, the entry holds its name length at offset 60 and the name at
        // 93. For "file.txt" that is 16 bytes of UTF-16, so the entry's length is 109.
        const uint32_t nameLength = reply.field32(4 + 60);
        EXPECT_EQ(reply.field32(0), 93 + nameLength);
        std::string name;
        // Takes the low byte of each two-byte unit, which is enough for these ASCII names.
        for (uint32_t at = 0; at < nameLength; at += 2)
            name.push_back(char(reply.field8(4 + 93 + at)));
        names.push_back(name);
    }
    // Directory order depends on the file system, so the names are sorted first. The exact
    // comparison also rules out "." and ".." entries.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"file.txt", "second.txt"}));
    close(id);

    const Completion volume = request(IRP_MJ_QUERY_VOLUME_INFORMATION, 0, 0, Bytes().u32(1).zero(28));
    EXPECT_EQ(volume.ioStatus(), STATUS_SUCCESS);
    // 17 fixed bytes, 14 for the seven UTF-16 characters of the label and 2 for its terminator
    // make 33.
    EXPECT_EQ(volume.field32(0), 33u);
    EXPECT_EQ(volume.fields().substr(4 + 17), utf16("CONNECT") + std::string(2, '\0'));
}

TEST_F(DriveFixture, AttributesFollowModeAndName) {
    writeFile(share / ".profile", "p");
    ::chmod((share / ".profile").c_str(), 0444);
    // Opened for reading only, since the mode just set grants nobody write permission.
    uint32_t id = open("\\.profile", kFileOpen, 0, kGenericRead);
    Completion reply = request(IRP_MJ_QUERY_INFORMATION, 0, id, Bytes().u32(4));
    EXPECT_EQ(reply.field32(0), 36u);
    // The attributes are the last 4 of the 36 bytes. Bit 0x1 stands for read-only, from the mode,
    // and 0x2 for hidden, from the leading dot.
    EXPECT_EQ(reply.field32(4 + 32), 0x3u);
    close(id);

    id = open("\\dir\\file.txt", kFileOpen);
    // The reverse direction: setting attribute 0x1 must take the owner's write permission away
    // from the local file.
    EXPECT_EQ(setInformation(id, 4, Bytes().zero(32).u32(1).data).ioStatus(), STATUS_SUCCESS);
    struct stat st = {};
    ::stat((share / "dir" / "file.txt").c_str(), &st);
    EXPECT_EQ(st.st_mode & S_IWUSR, 0u);
    close(id);
}

// Requests shorter than their fields are dropped without a reply; a write whose Length runs past
// the data it carries is refused.
TEST_F(DriveFixture, ShortRequestsAreDroppedAndOverlongWritesRefused) {
    // A valid id, so that a missing reply is due to the short body and not to an unknown file.
    const uint32_t id = open("\\dir\\file.txt", kFileOpen);
    struct ShortCase {
        const char* name;
        uint32_t major;
        uint32_t minor;
        // A std::string rather than a char pointer, because the bodies contain zero bytes.
        std::string body;
    };
    // Some bodies end within their fixed fields, such as the read that carries a length but no
    // offset. Others announce more than follows: SetInformation claims 36 bytes and carries 10,
    // QueryDirectory claims a path of 100 bytes and carries none.
    const ShortCase cases[] = {
        {"Create", IRP_MJ_CREATE, 0, createBody("\\dir\\file.txt", kFileOpen).data.substr(0, 20)},
        {"CreatePathPastTheEnd", IRP_MJ_CREATE, 0, createBody("\\dir\\file.txt", kFileOpen).data.substr(0, 40)},
        {"Read", IRP_MJ_READ, 0, Bytes().u32(10).data},
        {"Write", IRP_MJ_WRITE, 0, Bytes().u32(4).u64(0).data},
        {"QueryInformation", IRP_MJ_QUERY_INFORMATION, 0, std::string(2, '\0')},
        {"SetInformation", IRP_MJ_SET_INFORMATION, 0, Bytes().u32(4).u32(36).zero(24).zero(10).data},
        {"QueryVolume", IRP_MJ_QUERY_VOLUME_INFORMATION, 0, std::string()},
        {"QueryDirectory", IRP_MJ_DIRECTORY_CONTROL, IRP_MN_QUERY_DIRECTORY, Bytes().u32(3).u8(1).u32(100).data},
    };
    for (const ShortCase& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = sent.size();
        request(c.major, c.minor, id, Bytes().raw(c.body));
        EXPECT_EQ(sent.size(), before);
    }
    // Claims 1000 bytes but carries 3. The write is refused as a whole, so not even "abc" reaches
    // the file.
    const Completion reply = request(IRP_MJ_WRITE, 0, id, Bytes().u32(1000).u64(0).zero(20).raw("abc"));
    EXPECT_EQ(reply.ioStatus(), STATUS_UNSUCCESSFUL);
    EXPECT_EQ(reply.field32(0), 0u);
    EXPECT_EQ(fileContents(share / "dir" / "file.txt"), "inside");
    // The largest 32-bit length is refused rather than cut down to the file's size; adding the
    // 4-byte length field to it in 32 bits would wrap round to 3.
    EXPECT_EQ(request(IRP_MJ_READ, 0, id, readBody(0xFFFFFFFF, 0)).ioStatus(), STATUS_UNSUCCESSFUL);
    close(id);
}

// A local folder redirected as a drive into an xrdp session: xrdp's channel server mounts the
// session's drives through FUSE under the session user's ~/thinclient_drives (in the peer's
// sesman's mount namespace, where the commands of the session user run), and the files read
// and written there (as that user) must be the local ones byte for byte. Paths that would leave
// the share, through "..", an absolute path or a symbolic link inside it, must fail.
#include "RDPTestSupport.h"
#include "XrdpPeer.h"

#include "core/KLog.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace rdptest;
namespace fs = std::filesystem;

namespace {

std::string contentsOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The command prefix that runs a command where the peer's sessions mount their drives: sesman's
// mount namespace when it has one of its own, else this one.
std::string inSessionMounts(const XrdpPeer& peer) {
    const std::string pid = peer.value("XRDP_SESMAN_PID");
    return pid.empty() ? std::string() : "nsenter -t " + pid + " -m -- ";
}

// Runs a shell command as the session user (root may not enter another user's FUSE mount), where
// the sessions' drives are mounted; its exit status.
int asUser(const XrdpPeer& peer, const std::string& user, const std::string& command) {
    const std::string line = "timeout 30 " + inSessionMounts(peer) + "runuser -u '" + user + "' -- sh -c '" + command +
                             "' </dev/null 2>/dev/null";
    return std::system(line.c_str());
}

// The device channel's log lines of the session, shown when the drive does not appear.
std::mutex gLogMutex;
std::vector<std::string> gLog;
void recordLog(int32_t, const char* module, const void*, const char* message) {
    const std::string tag = module ? module : "";
    if (tag != "RDPDRChannel" && tag != "RDPDeviceDisk" && tag != "diskFile" && tag != "RDPSVCPlugin" &&
        tag != "RDPChanMan")
        return;
    std::lock_guard<std::mutex> lock(gLogMutex);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count() %
        100000;
    gLog.push_back(std::to_string(ms) + " " + tag + ": " + (message ? message : ""));
}
std::string recordedLog() {
    std::lock_guard<std::mutex> lock(gLogMutex);
    std::string text;
    for (size_t i = gLog.size() > 60 ? gLog.size() - 60 : 0; i < gLog.size(); ++i)
        text += gLog[i] + "\n";
    return text;
}

bool fuseUsable(const XrdpPeer& peer) {
    return peer.value("XRDP_FUSE") == "1" && ::access("/dev/fuse", R_OK | W_OK) == 0;
}

}  // namespace

TEST(RDPDeviceXrdp, RedirectedFolderIsTheRemoteDriveAndKeepsItsBounds) {
    SKIP_WITHOUT_XRDP_PEER();
    const XrdpPeer& peer = xrdpPeer();
    if (!fuseUsable(peer))
        SKIP_OR_FAIL_IN_CI() << "FUSE is not usable here (/dev/fuse or fusermount missing)";
    const std::string user = peer.value("PEER_USER");
    const struct passwd* account = ::getpwnam(user.c_str());
    ASSERT_NE(account, nullptr);
    const fs::path mount = fs::path(account->pw_dir) / "thinclient_drives";

    std::string pattern = "/tmp/velmora-xrdp-drive-XXXXXX";
    ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
    const fs::path base = pattern;
    const fs::path share = base / "share";
    fs::create_directories(share / "sub");
    writeFile(base / "secret.txt", "secret");
    fs::create_symlink(base / "secret.txt", share / "link.txt");
    fs::create_directory_symlink(base, share / "linkdir");
    std::mt19937 random(11);
    std::string local(200000, '\0');
    for (char& c : local)
        c = char(random());
    writeFile(share / "sub" / "local.bin", local);
    std::string fromRemote(150000, '\0');
    for (char& c : fromRemote)
        c = char(random());
    writeFile(base / "from-remote.bin", fromRemote);
    ::chmod(base.c_str(), 0755);
    ::chmod((base / "from-remote.bin").c_str(), 0644);

    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", peer.port("XRDP_TLS_PORT"));
    setText(entry.get(), "rdp.username", user.c_str());
    setText(entry.get(), "rdp.password", peer.value("PEER_PASSWORD").c_str());
    setText(entry.get(), "rdp.desktopSizeProfile", "rdp.desktopSizeProfileCustom");
    entry->setIntForKey(800, KSTR("rdp.desktopWidth"));
    entry->setIntForKey(600, KSTR("rdp.desktopHeight"));
    setText(entry.get(), "rdp.redirectFilesMode", "rdp.redirectDisksMode.customFolder");
    setText(entry.get(), "rdp.redirectDisksCustomFolder", share.c_str());
    KSmartPtr<VLRemoteConnection> connection = VLRemoteConnection::connectionWithInitArgs(initArgs(entry.get(), 0));
    ASSERT_TRUE(connection);
    RDPConnection* rdp = kQueryClass<RDPConnection>(connection);
    KSmartPtr<RecordingObserver> observer = kNew<RecordingObserver>();
    observer->observe(rdp);
    observer->observeCertificates(rdp);
    observer->onCertificate = [](VLRemoteConnection* c) { rdpOf(c)->setCertificateAccepted(true); };
    const KLogSink previousSink = setLogSink(&recordLog);
    ASSERT_EQ(rdp->start(), KResultOK);

    // The channel server names the drive's folder after the announced name.
    const std::string drive = (mount / "Files").string();
    const bool mounted = waitUntil([&] { return asUser(peer, user, "test -f " + drive + "/sub/local.bin") == 0; }, 60);
    if (mounted) {
        const fs::path copy = base / "read-back.bin";
        const std::string read = "timeout 30 " + inSessionMounts(peer) + "runuser -u '" + user + "' -- cat '" + drive +
                                 "/sub/local.bin' > '" + copy.string() + "'";
        EXPECT_EQ(std::system(read.c_str()), 0);
        EXPECT_EQ(contentsOf(copy), local) << "a file read in the session differs from the local one";
        EXPECT_EQ(asUser(peer, user, "cat " + (base / "from-remote.bin").string() + " > " + drive + "/sub/written.bin"),
                  0);
        EXPECT_TRUE(waitUntil([&] { return contentsOf(share / "sub" / "written.bin") == fromRemote; }, 10))
            << "a file written in the session differs from what arrived locally";

        // A listing, a rename, a new folder and a removal in the session change the local folder.
        const fs::path listing = base / "listing.txt";
        const std::string list = "timeout 30 " + inSessionMounts(peer) + "runuser -u '" + user + "' -- ls '" + drive +
                                 "/sub' > '" + listing.string() + "' 2>/dev/null";
        EXPECT_EQ(std::system(list.c_str()), 0);
        EXPECT_EQ(contentsOf(listing), "local.bin\nwritten.bin\n");
        EXPECT_EQ(asUser(peer, user, "mv " + drive + "/sub/written.bin " + drive + "/sub/moved.bin"), 0);
        EXPECT_EQ(asUser(peer, user, "mkdir " + drive + "/made"), 0);
        EXPECT_EQ(asUser(peer, user, "rm " + drive + "/sub/moved.bin"), 0);
        // The removal reaches the client with the file's close, which may come after rm returned.
        EXPECT_TRUE(waitUntil([&] { return fs::is_directory(share / "made"); }, 10));
        EXPECT_FALSE(fs::exists(share / "sub" / "written.bin"));
        EXPECT_TRUE(waitUntil([&] { return !fs::exists(share / "sub" / "moved.bin"); }, 10));

        // Ways out of the share, each of which must fail in the session.
        for (const std::string& way : {drive + "/link.txt", drive + "/linkdir/secret.txt", drive + "/../secret.txt",
                                       drive + "/sub/../../secret.txt", drive + "/" + base.string() + "/secret.txt"}) {
            SCOPED_TRACE(way);
            EXPECT_NE(asUser(peer, user, "grep -q secret " + way), 0);
        }
        EXPECT_NE(asUser(peer, user, "echo changed > " + drive + "/link.txt"), 0);
        EXPECT_EQ(contentsOf(base / "secret.txt"), "secret");
    }
    rdp->cancel();
    EXPECT_TRUE(waitUntil([&] { return rdp->isFinished(); }, 20));
    setLogSink(previousSink);
    std::error_code error;
    fs::remove_all(base, error);
    ASSERT_TRUE(mounted) << "the redirected drive did not appear under " << drive << "; the channel's log:\n"
                         << recordedLog();
}

// A session's set-up against the tests' scripted server: the static channels the client offers
// for the entry's sound, drive and clipboard settings, and the entry's settings changed during a
// session (a new desktop size goes out as a monitor layout, the same values again send nothing).
#include "RDPScriptedServer.h"
#include "RDPTestSupport.h"
#include "TestSkips.h"

#include "core/KArray.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace rdptest;

namespace {

// Empty pieces are dropped: "rdpdr,,cliprdr," gives two names and an empty list gives none. After
// a trailing comma start equals the size, which the loop condition still admits; find then returns
// npos and the break ends the loop.
std::vector<std::string> splitNames(const std::string& list) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t comma = list.find(',', start);
        const size_t end = comma == std::string::npos ? list.size() : comma;
        if (end > start)
            names.push_back(list.substr(start, end - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return names;
}

// Counts whole names, so an expected count of 1 also fails when a channel is offered twice.
size_t countOf(const std::vector<std::string>& names, const char* name) {
    return size_t(std::count(names.begin(), names.end(), std::string(name)));
}

// A folder of its own for a redirected drive, removed with the object.
struct SharedFolder {
    std::string path;
    SharedFolder() {
        // mkdtemp writes the final name over the X's, so the pattern has to be a writable array
        // and not a pointer to a literal. The path is copied from it before the array goes out of
        // scope, and stays empty on failure, which the test asserts against.
        char pattern[] = "/tmp/velmora-drive-XXXXXX";
        if (const char* made = mkdtemp(pattern))
            path = made;
    }
    // rmdir removes only an empty directory, so a file left in the folder would keep it on disk.
    ~SharedFolder() {
        if (!path.empty())
            ::rmdir(path.c_str());
    }
};

KSmartPtr<RDPSettings> sessionEntry(int port) {
    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", port);
    setText(entry.get(), "rdp.username", "peer");
    setText(entry.get(), "rdp.password", "secret");
    return entry;
}

}  // namespace

// Each row gets a server and a session of its own, and is judged by the channel list in the
// client's first MCS message, before any desktop is needed.
TEST(RDPSessionSetupScripted, TheOfferedStaticChannelsFollowTheEntry) {
    SharedFolder folder;
    ASSERT_FALSE(folder.path.empty());
    struct Case {
        const char* name;
        const char* sound;
        bool drive;
        bool clipboard;
        // The last three fields are how often each channel must appear in the offer. They are
        // size_t to compare directly with countOf.
        size_t rdpsnd;
        size_t rdpdr;
        size_t cliprdr;
    };
    const Case cases[] = {
        // Servers serve a drive only beside the sound channel: it is offered even without sound.
        {"no sound, a drive", "rdp.redirectSoundNone", true, false, 1, 1, 0},
        {"no sound, no drive", "rdp.redirectSoundNone", false, false, 0, 0, 0},
        {"sound and a drive", "rdp.redirectSoundQualityHigh", true, false, 1, 1, 0},
        // ... and the sound channel comes with an "rdpdr" of its own.
        {"sound played there, the clipboard", "rdp.redirectSoundPlayOnComputer", false, true, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RDPScriptedServer server;
        // The wait for a "never" line holds the script short of its close step while the checks
        // run.
        if (!server.start(R"([{"step": "accept", "width": 640, "height": 480},
                              {"step": "bitmap", "width": 16, "height": 16},
                              {"step": "wait-for", "prefix": "never", "timeout": 60},
                              {"step": "close"}])"))
            SKIP_OR_FAIL_IN_CI() << server.failure();
        KSmartPtr<RDPSettings> entry = sessionEntry(server.port());
        setText(entry.get(), "rdp.redirectSound", c.sound);
        if (c.drive) {
            setText(entry.get(), "rdp.redirectFilesMode", "rdp.redirectDisksMode.customFolder");
            setText(entry.get(), "rdp.redirectDisksCustomFolder", folder.path.c_str());
        }
        ObservedSession session;
        // The clipboard is switched by a connection option, while sound and drive come from the
        // entry.
        session.connection = VLRemoteConnection::connectionWithInitArgs(
            initArgs(entry.get(), c.clipboard ? int32_t(VLRemoteConnectionOptionClipboardAllowed) : 0));
        ASSERT_TRUE(session.connection);
        session.rdp = kQueryClass<RDPConnection>(session.connection);
        ASSERT_TRUE(session.rdp);
        // Built once the pointer is set, and declared after the server and the session, so it is
        // destroyed before them, even when an ASSERT below returns early.
        SessionEnding ending{session.rdp};
        session.observer = kNew<RecordingObserver>();
        session.observer->observe(session.rdp);
        session.observer->observeCertificates(session.rdp);
        // The observer and this answer are in place before start(), so the certificate question
        // cannot arrive with nobody to accept it.
        session.observer->onCertificate = [](VLRemoteConnection* conn) { rdpOf(conn)->setCertificateAccepted(true); };
        ASSERT_EQ(session.rdp->start(), KResultOK);

        // Has to be fatal: the next statement takes element 0 of these lines.
        ASSERT_TRUE(server.waitForLine("mcs-connect-initial", 30)) << logOf(server);
        const std::vector<std::string> offered =
            splitNames(RDPScriptedServer::field(server.lines("mcs-connect-initial")[0], "channels"));
        EXPECT_EQ(countOf(offered, "rdpsnd"), c.rdpsnd) << logOf(server);
        EXPECT_EQ(countOf(offered, "rdpdr"), c.rdpdr) << logOf(server);
        EXPECT_EQ(countOf(offered, "cliprdr"), c.cliprdr) << logOf(server);
        // The display control channel always rides on the dynamic channels.
        EXPECT_EQ(countOf(offered, "drdynvc"), 1u) << logOf(server);
        // Clipboard, sound, the dynamic channels, then the devices.
        std::vector<std::string> known;
        // Keeps the offered order and leaves out other channels, so an additional one does not
        // fail the order check.
        for (const std::string& name : offered)
            if (name == "cliprdr" || name == "rdpsnd" || name == "drdynvc" || name == "rdpdr")
                known.push_back(name);
        // The place of "rdpsnd" depends on why it is offered. Asked for by the entry, it precedes
        // "drdynvc"; added only for the drive, it follows "rdpdr". The first row thus expects
        // drdynvc, rdpdr, rdpsnd, and the last one cliprdr, rdpsnd, drdynvc, rdpdr.
        std::vector<std::string> expected;
        if (c.cliprdr)
            expected.push_back("cliprdr");
        if (c.rdpsnd && std::string(c.sound) != "rdp.redirectSoundNone")
            expected.push_back("rdpsnd");
        expected.push_back("drdynvc");
        if (c.drive)
            expected.push_back("rdpdr");
        if (c.rdpsnd && std::string(c.sound) == "rdp.redirectSoundNone")
            expected.push_back("rdpsnd");
        // Without a drive, "rdpdr" is there on account of the sound and still comes last.
        if (c.rdpdr && !c.drive)
            expected.push_back("rdpdr");
        EXPECT_EQ(known, expected) << logOf(server);
    }
}

TEST(RDPSessionSetupScripted, ANewDesktopSizeDuringTheSessionGoesOutAsALayout) {
    RDPScriptedServer server;
    // The display control channel opens and takes its capabilities; the server then waits for
    // one monitor layout.
    if (!server.start(R"([{"step": "accept", "width": 1024, "height": 768},
                          {"step": "bitmap", "width": 16, "height": 16},
                          {"step": "dvc-caps", "version": 3},
                          {"step": "wait-for", "prefix": "dvc-caps-response", "timeout": 20},
                          {"step": "dvc-create", "id": 5, "name": "Microsoft::Windows::RDS::DisplayControl"},
                          {"step": "wait-for", "prefix": "dvc-create-response", "timeout": 20},
                          {"step": "dvc-data", "id": 5, "hex": "0500000014000000010000000010000000100000"},
                          {"step": "wait-for", "prefix": "never", "timeout": 60},
                          {"step": "close"}])"))
        SKIP_OR_FAIL_IN_CI() << server.failure();

    // Builds a fresh entry on each call from the same base, so two entries differ only in the
    // arguments. A null category leaves the categories as they were.
    const auto entryWith = [&](const char* sizeProfile, int width, int height, const char* category) {
        KSmartPtr<RDPSettings> entry = sessionEntry(server.port());
        setText(entry.get(), "rdp.desktopSizeProfile", sizeProfile);
        entry->setIntForKey(width, KSTR("rdp.desktopWidth"));
        entry->setIntForKey(height, KSTR("rdp.desktopHeight"));
        if (category)
            entry->setCategories(KArray::arrayWithObject(KString::stringWithUTF8String(category).get()).get());
        return entry;
    };
    KSmartPtr<RDPSettings> entry = entryWith("rdp.desktopSizeProfileAutofit", 1024, 768, nullptr);
    ObservedSession session;
    // A fatal failure inside the helper returns only from the helper; this wrapper ends the test
    // too, before session.rdp is used.
    ASSERT_NO_FATAL_FAILURE(startObservedSession(&session, entry.get()));
    RDPConnection* rdp = session.rdp;
    SessionEnding ending{rdp};
    // The changes below can go out as layouts only once resizing is supported, so none is applied
    // earlier.
    ASSERT_TRUE(waitUntil([&] { return rdp->isViewResizeSupported(); }, 30)) << logOf(server);

    // Reads the settings anew on each call, since it is polled. Missing settings or an empty
    // category list give the text of a null string, which does not match "work".
    const auto categoryOfSession = [&] {
        KSmartPtr<RFBServerSettings> now = rdp->settings();
        KSmartPtr<KArray> categories = now ? now->categories() : nullptr;
        KString* first =
            categories && categories->count() > 0 ? kQueryClass<KString>(categories->objectPointerAtIndex(0)) : nullptr;
        return textOf(first);
    };
    // The same size values with another category: the category is taken, no layout is sent.
    rdp->applyLiveSettings(entryWith("rdp.desktopSizeProfileAutofit", 1024, 768, "work").get());
    // Seeing the category proves that this entry was applied before the next one is handed over. A
    // layout sent for it would then be the first line below, with width 1024 and not 800.
    ASSERT_TRUE(waitUntil([&] { return categoryOfSession() == "work"; }, 20));
    // A fixed size of its own: one layout of that size.
    rdp->applyLiveSettings(entryWith("rdp.desktopSizeProfileCustom", 800, 600, "work").get());
    ASSERT_TRUE(server.waitForLine("disp-layout", 30)) << logOf(server);
    const std::string layout = server.lines("disp-layout")[0];
    EXPECT_EQ(RDPScriptedServer::field(layout, "width"), "800") << layout;
    EXPECT_EQ(RDPScriptedServer::field(layout, "height"), "600") << layout;
    // The session's own settings must have taken the new profile too, not just sent the size.
    KSmartPtr<RFBServerSettings> now = rdp->settings();
    ASSERT_TRUE(now);
    EXPECT_EQ(textOf(now->stringForKey(KSTR("rdp.desktopSizeProfile")).get()), "rdp.desktopSizeProfileCustom");
    // Another size under the same custom profile: a second layout.
    rdp->applyLiveSettings(entryWith("rdp.desktopSizeProfileCustom", 640, 480, "work").get());
    ASSERT_TRUE(server.waitForLines("disp-layout", 2, 30)) << logOf(server);
    EXPECT_EQ(RDPScriptedServer::field(server.lines("disp-layout")[1], "width"), "640");
    // Three entries were applied and two of them changed the size, hence exactly two layouts.
    EXPECT_EQ(server.lines("disp-layout").size(), 2u) << logOf(server);
}

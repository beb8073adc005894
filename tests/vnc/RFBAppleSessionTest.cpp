// A whole Apple session against the fixture server, through the connection's normal start: the
// Apple Diffie-Hellman authentication, the extended ServerInit, the viewer information and the
// switch to the encrypted transport, the display layout, the picture, and then the file copy of
// the manager that the start made, a download and an upload, byte for byte. The screen comes in
// Apple's MVS encoding, from the tests' own encoder.
#include "RFBFixturePeer.h"

#include "RFBAppleFileTransferManager.h"

#include "VLAppleDrag.h"
#include "connection/VLRemoteConnectionInitArgs.h"
#include "core/KDictionary.h"
#include "core/KMainThread.h"
#include "entries/RFBProtocol.h"
#include "system/KNotification.h"
#include "system/KNotificationCenter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

using namespace rfbfixture;
namespace fs = std::filesystem;

namespace {

// ---- The server's file copy, laid out here from the records' byte layouts.

std::string fileCopyMessage(uint16_t command, uint32_t sessionID, const std::string& payload) {
    return u8(RFBServerAppleFileCopy) + u8(0) + u32(uint32_t(8 + payload.size())) + u16(0) + u16(command) +
           u32(sessionID) + payload;
}

std::string totalsRecord(uint64_t size) {
    return u32(1) + u32(0) + be64String(size) + be64String((size + 4095) / 4096 * 4096) + be64String(1) +
           be64String(1) + be64String(0) + u32(0);
}

// A file's item record at level 0: no Finder information and no dates.
std::string fileItemRecord(const std::string& name, uint64_t size) {
    return u8(RFBAppleFileItemFile) + u8(0) + zeros(32) + zeros(8) + be64String(size) + zeros(40) + u32(0) + u16(0644) +
           u32(0) + u16(uint32_t(name.size())) + u16(0) + name + zeros(1);
}

std::string contentOf(uint64_t size, uint32_t seed) {
    std::string out(size, '\0');
    uint32_t state = seed;
    for (char& ch : out) {
        state = state * 1103515245u + 12345u;
        ch = char(state >> 23);
    }
    return out;
}

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream out;
    out << file.rdbuf();
    return out.str();
}

// What the server side of the copy holds: the files it offers and the files it was sent.
struct ServerFiles {
    std::mutex lock;
    std::map<std::string, std::string> offered;  // server path -> content
    std::map<uint32_t, std::string> uploadName;
    std::map<uint32_t, std::string> uploadData;
    std::map<std::string, std::string> received;  // name -> content, once the session ended
    std::string uploadFolder;

    std::string answer(uint16_t command, uint32_t session, const std::string& payload) {
        std::lock_guard<std::mutex> guard(lock);
        switch (command) {
        case RFBAppleFileCopyStartFileSend: {
            if (payload.size() < 11)
                return std::string();
            const size_t length = be32(zeros(2) + payload.substr(8, 2), 0);
            const std::string path = payload.substr(10, length);
            auto found = offered.find(path);
            if (found == offered.end())
                return fileCopyMessage(RFBAppleFileCopyCancel, session, "");
            const std::string& content = found->second;
            std::string reply = fileCopyMessage(RFBAppleFileCopySessionInfo, session, totalsRecord(content.size())) +
                                fileCopyMessage(RFBAppleFileCopyNewItem, session,
                                                fileItemRecord(path.substr(path.rfind('/') + 1), content.size()));
            for (size_t at = 0; at < content.size(); at += 65536) {
                const std::string chunk = content.substr(at, 65536);
                reply += fileCopyMessage(RFBAppleFileCopyFileData, session, u32(uint32_t(chunk.size())) + chunk);
            }
            return reply + fileCopyMessage(RFBAppleFileCopySessionEnd, session, "");
        }
        case RFBAppleFileCopyStartFileReceive:
            uploadFolder = payload.size() > 10 ? payload.substr(10, payload.size() - 11) : std::string();
            return std::string();
        case RFBAppleFileCopyNewItem:
            if (payload.size() > 104)
                uploadName[session] = payload.substr(104, be32(zeros(2) + payload.substr(100, 2), 0));
            return std::string();
        case RFBAppleFileCopyFileData:
            if (payload.size() >= 4)
                uploadData[session] += payload.substr(4, be32(payload, 0));
            return std::string();
        case RFBAppleFileCopySessionEnd:
            received[uploadName[session]] = uploadData[session];
            return fileCopyMessage(RFBAppleFileCopyEndStatus, session, u16(0) + u16(0));
        default:
            return std::string();
        }
    }
};

template <typename Condition>
bool eventually(Condition condition, double seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A screen as Apple's encoder sees desktops: flat blocks on the tile grid, two-colour "text"
// tiles, and a smooth band that only DCT tiles carry.
PeerPicture applePicture() {
    static const uint8_t palette[4][3] = {{200, 30, 40}, {20, 160, 60}, {40, 60, 200}, {250, 250, 250}};
    PeerPicture p;
    p.width = 96;
    p.height = 64;
    for (int64_t y = 0; y < p.height; ++y)
        for (int64_t x = 0; x < p.width; ++x) {
            uint8_t rgb[3];
            if (y < 24) {
                std::memcpy(rgb, palette[((x / 8) + (y / 8)) % 4], 3);
            } else if (y < 48) {
                const bool ink = (x * 3 + y * 5) % 7 == 0;
                rgb[0] = ink ? 10 : 255, rgb[1] = ink ? 10 : 255, rgb[2] = ink ? 30 : 240;
            } else {
                rgb[0] = uint8_t(x * 255 / 95), rgb[1] = 128, rgb[2] = uint8_t(y * 3);
            }
            p.rgb.insert(p.rgb.end(), rgb, rgb + 3);
        }
    return p;
}

// The largest channel error over the rows from `top` to `bottom` (exclusive).
int largestError(RFBFramebuffer* framebuffer, const PeerPicture& picture, int64_t top, int64_t bottom) {
    KLocker<KRecursiveMutex> lock(framebuffer->mutex());
    KBitmap* bitmap = framebuffer->bitmap();
    int worst = 0;
    for (int64_t y = top; y < bottom; ++y)
        for (int64_t x = 0; x < picture.width; ++x) {
            int rgb[3];
            ChannelBits bits;
            readPixel(bitmap, x, y, rgb, &bits);
            for (int i = 0; i < 3; ++i)
                worst = std::max(worst, std::abs(rgb[i] - int(picture.rgb[size_t((y * picture.width + x) * 3 + i)])));
        }
    return worst;
}

struct TemporaryFolder {
    fs::path path;
    TemporaryFolder() {
        char name[] = "/tmp/velmora-applesession-XXXXXX";
        path = ::mkdtemp(name);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

KSmartPtr<RFBSettings> appleEntry(int port) {
    KSmartPtr<RFBSettings> settings = vncEntry("127.0.0.1", port);
    settings->setServerType(KSTR("apple"));
    settings->setSecurityType(RFBSecurityAppleDH);
    settings->setAppleUsername(KSTR("fixture user"), KSTR("Qx7-fixture"));
    settings->setAppleEncryptionMode(KSTR("apple.encryptionMode.allData"));
    settings->setPreferredBpp(KNumber::numberWithInt(32));
    settings->setAppleQualityLevel(KSTR("apple.qualityLevelHigh"));
    return settings;
}

// The server names that the transfer list is told, in the order of the sessions' reports.
K_CLASS_STATICS(TransferServerNames);

class TransferServerNames : public KInherits<KObject, TransferServerNames_statics::typeNameVal> {
public:
    TransferServerNames() {
        KNotificationCenter::defaultCenter()->addObserver(
            kNew<KSpecificSelectorMethod<TransferServerNames, KNotification*>>(this, &TransferServerNames::observe)
                .get(),
            KString::stringWithUTF8String(RFBAppleFileTransferManager::stateNotification).get(), nullptr);
    }
    ~TransferServerNames() override { KNotificationCenter::defaultCenter()->removeObserver(this, nullptr, nullptr); }

    void observe(KNotification* notification) {
        KDictionary* info = notification->userInfo();
        KSmartPtr<KString> name = info ? info->stringForKey(KSTR("serverName")) : nullptr;
        if (!name)
            return;
        std::lock_guard<std::mutex> guard(mutex);
        names.push_back(name->UTF8String() ? name->UTF8String() : "");
    }
    std::vector<std::string> heard() {
        std::lock_guard<std::mutex> guard(mutex);
        return names;
    }

private:
    std::mutex mutex;
    std::vector<std::string> names;
};

// Calls meant for the main thread run at once on the thread that posts them, for as long as it
// lives.
struct MainThreadCallsRunAtOnce {
    KMainThreadPerformHook perform = mainThreadPerformHook();
    KMainThreadDelayedHook delayed = mainThreadDelayedHook();
    MainThreadCallsRunAtOnce() {
        setMainThreadHooks([](KSelector* selector, bool) { selector->perform(); },
                           [](KSelector* selector, double) { selector->perform(); });
    }
    ~MainThreadCallsRunAtOnce() { setMainThreadHooks(perform, delayed); }
};

}  // namespace

TEST(RFBAppleSession, AWholeStartEndsWithAFileTransferThatCopiesBothWays) {
    TemporaryFolder local;
    ServerFiles files;
    const std::string download = "/Users/fixture/Desktop/Gr\xc3\xbc\xc3\x9f"
                                 "e an alle.txt";
    files.offered[download] = contentOf(65536 * 2 + 11, 3);

    FixturePeer::Options options;
    options.apple = true;
    options.securityTypes = {RFBSecurityAppleDH};
    options.appleUser = "fixture user";
    options.applePassword = "Qx7-fixture";
    options.encryptAll = true;
    options.fileRequestFolder = "/Users/fixture/Desktop";
    options.picture = applePicture();
    FixturePeer peer(options, [&files](uint16_t command, uint32_t session, const std::string& payload) {
        return files.answer(command, session, payload);
    });
    ASSERT_GT(peer.port(), 0) << peer.problems();

    KSmartPtr<RFBSettings> settings = appleEntry(peer.port());
    ServerSession session;
    ASSERT_EQ(
        startTestSession(session.connection.get(), session.renderer.get(), session.recorder.get(), settings.get(),
                         VLRemoteConnectionOptionFileTransferAllowed | VLRemoteConnectionOptionDragAndDropAllowed),
        KResultOK);
    ASSERT_TRUE(session.recorder->waitFor("established", 20))
        << testing::PrintToString(session.recorder->lines()) << " " << peer.problems();
    EXPECT_EQ(peer.appleLogin(), "fixture user:Qx7-fixture");
    // The screen came in MVS: flat and two-colour tiles within the rounding of their YCbCr
    // colours, the smooth band within what DC-only tiles give.
    ASSERT_TRUE(eventually([&] {
        const FrameComparison c = compareFramebufferWithPicture(session.connection->framebuffer(), options.picture, 32);
        return c.problem.empty() && c.psnr > 30;
    })) << describe(compareFramebufferWithPicture(session.connection->framebuffer(), options.picture, 32));
    EXPECT_EQ(peer.lastEncoding(), RFBEncodingAppleMVS);
    EXPECT_LE(largestError(session.connection->framebuffer(), options.picture, 0, 48), 6);
    EXPECT_LE(largestError(session.connection->framebuffer(), options.picture, 48, 64), 24);
    // The start made the manager: the server announced file copy and the entry allows it; and the
    // transport runs encrypted, as the connection information says.
    KSmartPtr<RFBSettings> live = kQueryClass<RFBSettings>(session.connection->settings());
    ASSERT_TRUE(live);
    EXPECT_TRUE(live->isFileTransferAvailable());
    EXPECT_TRUE(live->isDraggingAvailable());
    KSmartPtr<KDictionary> info = session.connection->connectionInfo();
    ASSERT_TRUE(info);
    KSmartPtr<KString> encryption = info->stringForKey(KSTR("kRemoteConnectionEncryption"));
    ASSERT_TRUE(encryption);
    EXPECT_STREQ(encryption->UTF8String(), "AES128, full");
    EXPECT_GT(peer.packetsIn(), 0);
    EXPECT_GT(peer.packetsOut(), 0);

    // A download through the session: the item arrives whole and alone in the folder.
    ASSERT_EQ(session.connection->retrieveFilesFromServer({download}, local.path.string()), KResultOK);
    const fs::path arrived = local.path / download.substr(download.rfind('/') + 1);
    EXPECT_TRUE(eventually([&] { return fs::exists(arrived) && !session.connection->isFileTransferInProgress(); }));
    EXPECT_TRUE(readFile(arrived) == files.offered[download]) << readFile(arrived).size() << " bytes arrived";
    EXPECT_EQ(std::distance(fs::directory_iterator(local.path), fs::directory_iterator()), 1);

    // An upload: the user drops a file, the server asks for it and gets it byte for byte.
    const fs::path dropped = local.path / "dropped file \xe2\x82\xac.bin";
    const std::string droppedContent = contentOf(65536 + 1, 9);
    std::ofstream(dropped, std::ios::binary) << droppedContent;
    session.connection->appleDrag()->setDroppedFiles({dropped.string()});
    ASSERT_EQ(session.connection->dropOnServer(), KResultOK);
    EXPECT_TRUE(eventually([&] {
        std::lock_guard<std::mutex> guard(files.lock);
        return files.received.count(dropped.filename().string()) > 0;
    })) << peer.problems();
    {
        std::lock_guard<std::mutex> guard(files.lock);
        EXPECT_TRUE(files.received[dropped.filename().string()] == droppedContent)
            << files.received[dropped.filename().string()].size() << " bytes arrived";
        EXPECT_EQ(files.uploadFolder, "/Users/fixture/Desktop");
    }
    EXPECT_TRUE(eventually([&] { return !session.connection->isFileTransferInProgress(); }));
    EXPECT_EQ(session.recorder->count("error"), 0u);
    EXPECT_EQ(peer.problems(), "");
}

// The transfer list shows a download as coming from the computer the user named, not from its
// address; an entry without a name goes by its address.
TEST(RFBAppleSession, TheTransferListNamesTheComputerAsTheEntryDoes) {
    const std::string download = "/Users/fixture/Desktop/notes.txt";
    struct Case {
        const char* entryName;
        const char* shown;
    } cases[] = {{"Studio Mac", "Studio Mac"}, {"", "127.0.0.1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entryName);
        TemporaryFolder local;
        ServerFiles files;
        files.offered[download] = contentOf(100, 5);
        FixturePeer::Options options;
        options.apple = true;
        options.securityTypes = {RFBSecurityAppleDH};
        options.appleUser = "fixture user";
        options.applePassword = "Qx7-fixture";
        options.encryptAll = true;
        options.fileRequestFolder = "/Users/fixture/Desktop";
        options.picture = applePicture();
        FixturePeer peer(options, [&files](uint16_t command, uint32_t session, const std::string& payload) {
            return files.answer(command, session, payload);
        });
        ASSERT_GT(peer.port(), 0) << peer.problems();
        KSmartPtr<RFBSettings> settings = appleEntry(peer.port());
        settings->setName(KString::stringWithUTF8String(c.entryName).get());
        KSmartPtr<TransferServerNames> names = kNew<TransferServerNames>();
        MainThreadCallsRunAtOnce mainThreadCalls;
        ServerSession session;
        ASSERT_EQ(
            startTestSession(session.connection.get(), session.renderer.get(), session.recorder.get(), settings.get(),
                             VLRemoteConnectionOptionFileTransferAllowed | VLRemoteConnectionOptionDragAndDropAllowed),
            KResultOK);
        ASSERT_TRUE(session.recorder->waitFor("established", 20)) << peer.problems();
        ASSERT_EQ(session.connection->retrieveFilesFromServer({download}, local.path.string()), KResultOK);
        EXPECT_TRUE(
            eventually([&] { return !names->heard().empty() && !session.connection->isFileTransferInProgress(); }));
        const std::vector<std::string> heard = names->heard();
        ASSERT_FALSE(heard.empty());
        for (const std::string& name : heard)
            EXPECT_EQ(name, c.shown);
    }
}

// The view's zoom reaches an Apple server that scales: a zoom out asks for the picture at that
// scale.
TEST(RFBAppleSession, AServerScaleReachesTheServerAsSetServerScaling) {
    FixturePeer::Options options;
    options.apple = true;
    options.securityTypes = {RFBSecurityAppleDH};
    options.appleUser = "fixture user";
    options.applePassword = "Qx7-fixture";
    options.encryptAll = true;
    options.picture = applePicture();
    FixturePeer peer(options, nullptr);
    ASSERT_GT(peer.port(), 0) << peer.problems();

    KSmartPtr<RFBSettings> settings = appleEntry(peer.port());
    settings->setAppleServerScalingEnabled(true);
    ServerSession session;
    ASSERT_EQ(
        startTestSession(session.connection.get(), session.renderer.get(), session.recorder.get(), settings.get(), 0),
        KResultOK);
    ASSERT_TRUE(session.recorder->waitFor("established", 20))
        << testing::PrintToString(session.recorder->lines()) << " " << peer.problems();
    ASSERT_EQ(session.connection->setServerScale(0, 0.5), KResultOK);
    EXPECT_TRUE(eventually([&] { return peer.serverScales() == std::vector<double>{0.5}; })) << peer.problems();
    EXPECT_EQ(peer.problems(), "");
}

// The same start with a wrong Apple password ends at the authentication: nothing is sent past it.
TEST(RFBAppleSession, AWrongApplePasswordEndsTheStartAtTheAuthentication) {
    FixturePeer::Options options;
    options.apple = true;
    options.securityTypes = {RFBSecurityAppleDH};
    options.appleUser = "fixture user";
    options.applePassword = "another";
    FixturePeer peer(options);
    KSmartPtr<RFBSettings> settings = appleEntry(peer.port());
    ServerSession session;
    ASSERT_EQ(startTestSession(session.connection.get(), session.renderer.get(), session.recorder.get(), settings.get(),
                               VLRemoteConnectionOptionFileTransferAllowed),
              KResultOK);
    EXPECT_TRUE(session.recorder->waitFor("init " + std::to_string(KResultRFBAuthFailed), 20))
        << testing::PrintToString(session.recorder->lines());
    EXPECT_EQ(session.recorder->count("established"), 0u);
    KSmartPtr<RFBSettings> live = kQueryClass<RFBSettings>(session.connection->settings());
    EXPECT_FALSE(live && live->isFileTransferAvailable());
    EXPECT_EQ(peer.problems(), "");
}

// A server that switches to the encrypted transport although no Apple authentication ran on the
// connection (None) is refused: the session ends with the invalid-data error and never shows.
TEST(RFBAppleSession, EncryptionInfoWithoutTheAppleAuthenticationEndsTheSession) {
    FixturePeer::Options options;
    options.apple = true;
    options.securityTypes = {RFBSecurityNone};
    options.encryptAll = true;
    options.encryptWithoutKey = true;
    FixturePeer peer(options);
    KSmartPtr<RFBSettings> settings = appleEntry(peer.port());
    settings->setSecurityType(RFBSecurityNone);
    ServerSession session;
    ASSERT_EQ(startTestSession(session.connection.get(), session.renderer.get(), session.recorder.get(), settings.get(),
                               VLRemoteConnectionOptionFileTransferAllowed),
              KResultOK);
    EXPECT_TRUE(session.recorder->waitFor("error " + std::to_string(KResultRFBInvalidServerData), 20))
        << testing::PrintToString(session.recorder->lines());
    EXPECT_EQ(session.recorder->count("established"), 0u);
    EXPECT_EQ(peer.packetsIn(), 0);
}

// The session clipboard against xrdp: the session's channel server (xrdp-chansrv) bridges the
// clipboard channel to the X selections of the remote session, which xclip writes and reads
// there. Text and a picture copied on either side arrive on the other, through the connection's
// clipboard operations as the application uses them. (The channel server has no HTML target;
// HTML is covered by the channel and bridge tests.)
#include "RDPClipboard.h"
#include "RDPTestSupport.h"
#include "XrdpPeer.h"

#include "core/KMutableData.h"
#include "imaging/KBitmap.h"
#include "imaging/KImageEncoderPNG.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

using namespace rdptest;

namespace {

// The remote X session of one geometry: its display and the session user's X authority.
struct RemoteX {
    std::string display;
    std::string xauthority;
    std::string directory;  // for the files xclip reads and writes
};

std::string quoted(const std::string& text) { return "'" + text + "'"; }

std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The display of the session the server logged in last (the TLS server's log names it; a new
// connection of the same user may take over an earlier session of any size).
bool findRemoteX(const XrdpPeer& peer, RemoteX* remote) {
    const std::string user = peer.value("PEER_USER");
    std::ifstream log(peer.runDirectory + "/logs/xrdp-tls.log");
    const std::string marker = "login successful for user " + user + " on display ";
    std::string line;
    std::string display;
    while (std::getline(log, line))
        if (const size_t at = line.find(marker); at != std::string::npos)
            display = ":" + line.substr(at + marker.size());
    const passwd* account = ::getpwnam(user.c_str());
    if (display.size() < 2 || !account)
        return false;
    remote->display = display;
    remote->xauthority = std::string(account->pw_dir) + "/.Xauthority";
    remote->directory = peer.runDirectory + "/xrdp/patterns";
    return true;
}

std::string xclipCommand(const RemoteX& remote, const std::string& arguments) {
    return "DISPLAY=" + remote.display + " XAUTHORITY=" + quoted(remote.xauthority) +
           " timeout 10 xclip -selection clipboard " + arguments;
}

// What a paste of `target` in the remote session gives.
std::string remotePaste(const RemoteX& remote, const std::string& target) {
    return commandOutput(xclipCommand(remote, "-o -t " + target + " 2>/dev/null"));
}

// A copy in the remote session: xclip owns the selection until it is stopped.
pid_t remoteCopy(const RemoteX& remote, const std::string& target, const std::string& bytes) {
    const std::string path = remote.directory + "/copy-" + std::to_string(::getpid()) + ".bin";
    writeFile(path, bytes);
    const std::string command = "DISPLAY=" + remote.display + " XAUTHORITY=" + quoted(remote.xauthority) +
                                " xclip -quiet -selection clipboard -t " + target + " -i " + quoted(path) +
                                " >/dev/null 2>&1 & echo $!";
    return pid_t(std::atoi(commandOutput(command).c_str()));
}

void stopRemoteCopy(pid_t pid) {
    if (pid > 0)
        ::kill(pid, SIGTERM);
}

K_CLASS_STATICS(ClipboardOwner);

// The application's part: answers the server's requests from the "local clipboard", keeps the
// promises and the data the server sends.
class ClipboardOwner : public KInherits<KObject, ClipboardOwner_statics::typeNameVal> {
public:
    void observe(RDPConnection* rdp) {
        m_rdp = rdp;
        rdp->clipboardRequestObservers().addObserver(kSelector(this, &ClipboardOwner::requested));
        rdp->clipboardPromiseObservers().addObserver(kSelector(this, &ClipboardOwner::promised));
        rdp->clipboardReceivedObservers().addObserver(kSelector(this, &ClipboardOwner::received));
    }
    void setLocal(VLClipboard* clipboard) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_local = clipboard;
    }
    void requested(VLRemoteConnection*, KObject*) {
        KSmartPtr<VLClipboard> answer = m_rdp->newClipboard();
        {
            std::lock_guard<std::mutex> lock(m_lock);
            ++requests;
            KSmartPtr<KArray> types = m_local ? m_local->types() : nullptr;
            for (uint64_t i = 0; types && i < types->count(); ++i)
                if (KString* type = kQueryClass<KString>(types->objectPointerAtIndex(i)))
                    answer->setDataForType(type, m_local->dataForType(type).get());
        }
        m_rdp->sendClipboardData(answer.get());
    }
    void promised(VLRemoteConnection*, KObject* clipboard) {
        std::lock_guard<std::mutex> lock(m_lock);
        promises.push_back(KSmartPtr<RDPClipboard>(kQueryClass<RDPClipboard>(clipboard)));
    }
    void received(VLRemoteConnection*, KObject* clipboard, int32_t code) {
        std::lock_guard<std::mutex> lock(m_lock);
        receivedCodes.push_back(code);
        receivedClipboards.push_back(KSmartPtr<RDPClipboard>(kQueryClass<RDPClipboard>(clipboard)));
    }
    KSmartPtr<RDPClipboard> lastPromise(size_t* count = nullptr) {
        std::lock_guard<std::mutex> lock(m_lock);
        if (count)
            *count = promises.size();
        return promises.empty() ? nullptr : promises.back();
    }
    size_t receivedCount() {
        std::lock_guard<std::mutex> lock(m_lock);
        return receivedCodes.size();
    }
    KSmartPtr<RDPClipboard> lastReceived(int32_t* code) {
        std::lock_guard<std::mutex> lock(m_lock);
        *code = receivedCodes.empty() ? 1 : receivedCodes.back();
        return receivedClipboards.empty() ? nullptr : receivedClipboards.back();
    }

    int requests = 0;
    std::vector<KSmartPtr<RDPClipboard>> promises;
    std::vector<int32_t> receivedCodes;
    std::vector<KSmartPtr<RDPClipboard>> receivedClipboards;

private:
    std::mutex m_lock;
    RDPConnection* m_rdp = nullptr;
    KSmartPtr<VLClipboard> m_local;
};

KSmartPtr<KString> utf8(const std::string& text) {
    return KString::stringWithBytes(text.data(), text.size(), KStringEncodingUTF8);
}

KSmartPtr<KData> dataOf(const std::string& bytes) { return KData::dataWithBytes(bytes.data(), bytes.size()); }

std::string bytesOf(KData* data) {
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : "(null)";
}

// A picture of width x height as a BMP file of 24 or 32 bits (bottom-up rows, each a multiple of
// 4 bytes: the width is one of 4).
std::string testBMP(int bits, int width = 4, int height = 2) {
    std::string pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            pixels.push_back(char(40 * x + 1));
            pixels.push_back(char(100 + 50 * y));
            pixels.push_back(char(200 - 30 * x));
            if (bits == 32)
                pixels.push_back(char(0xFF));
        }
    auto u16 = [](std::string& out, uint32_t v) {
        out.push_back(char(v & 0xFF));
        out.push_back(char(v >> 8 & 0xFF));
    };
    auto u32 = [&](std::string& out, uint32_t v) {
        u16(out, v & 0xFFFF);
        u16(out, v >> 16);
    };
    std::string bmp = "BM";
    u32(bmp, uint32_t(54 + pixels.size()));
    u32(bmp, 0);
    u32(bmp, 54);
    u32(bmp, 40);
    u32(bmp, uint32_t(width));
    u32(bmp, uint32_t(height));
    u16(bmp, 1);
    u16(bmp, uint32_t(bits));
    u32(bmp, 0);
    u32(bmp, uint32_t(pixels.size()));
    u32(bmp, 2835);
    u32(bmp, 2835);
    u32(bmp, 0);
    u32(bmp, 0);
    return bmp + pixels;
}

// The picture of a 32-bit BMP file (bottom-up rows of B G R A, alpha 255) as a PNG file.
std::string pngOfBMP(const std::string& bmp, int width, int height) {
    KSmartPtr<KBitmap> bitmap =
        KBitmap::bitmapWithPixels(KBitmapFormatBGRA32, width, height, int64_t(width) * 4, true, bmp.data() + 54, true);
    KSmartPtr<KMutableData> png = KMutableData::mutableData();
    if (!bitmap || kNew<KImageEncoderPNG>()->encodeBitmap(bitmap.get(), png.get()) != KResultOK)
        return std::string();
    return bytesOf(png.get());
}

// Ends its connection however the test ends, so that no session outlives it.
struct ClipboardSession {
    KSmartPtr<VLRemoteConnection> connection;
    RDPConnection* rdp = nullptr;
    KSmartPtr<RDPSettings> entry;
    KSmartPtr<RecordingObserver> observer;
    KSmartPtr<ClipboardOwner> owner;

    ClipboardSession() = default;
    ClipboardSession(ClipboardSession&& other) noexcept
        : connection(other.connection),
          rdp(other.rdp),
          entry(other.entry),
          observer(other.observer),
          owner(other.owner) {
        other.rdp = nullptr;
    }
    ClipboardSession& operator=(ClipboardSession&&) = delete;
    ~ClipboardSession() {
        if (!rdp)
            return;
        rdp->cancel();
        waitUntil([this] { return rdp->isFinished(); }, 20);
    }
};

ClipboardSession startClipboardSession() {
    ClipboardSession session;
    const XrdpPeer& peer = xrdpPeer();
    session.entry = rdpEntry("127.0.0.1", peer.port("XRDP_TLS_PORT"));
    setText(session.entry.get(), "rdp.username", peer.value("PEER_USER").c_str());
    setText(session.entry.get(), "rdp.password", peer.value("PEER_PASSWORD").c_str());
    setText(session.entry.get(), "rdp.desktopSizeProfile", "rdp.desktopSizeProfileCustom");
    session.entry->setIntForKey(960, KSTR("rdp.desktopWidth"));
    session.entry->setIntForKey(720, KSTR("rdp.desktopHeight"));
    session.entry->setClipboardAutoSyncEnabled(true);
    session.connection = VLRemoteConnection::connectionWithInitArgs(
        initArgs(session.entry.get(), VLRemoteConnectionOptionClipboardAllowed));
    if (!session.connection)
        return session;
    session.rdp = kQueryClass<RDPConnection>(session.connection);
    session.observer = kNew<RecordingObserver>();
    session.observer->observe(session.rdp);
    session.observer->observeCertificates(session.rdp);
    session.observer->onCertificate = [](VLRemoteConnection* c) { rdpOf(c)->setCertificateAccepted(true); };
    session.owner = kNew<ClipboardOwner>();
    session.owner->observe(session.rdp);
    EXPECT_EQ(session.rdp->start(), KResultOK);
    return session;
}

}  // namespace

TEST(RDPSessionXrdpClipboard, TextAndAPictureCrossInBothDirections) {
    SKIP_WITHOUT_XRDP_PEER();
    const XrdpPeer& peer = xrdpPeer();
    ClipboardSession session = startClipboardSession();
    ASSERT_TRUE(session.rdp);
    // The channel is ready when the session offers promises (the server's monitor ready).
    // The connection works on its own copy of the entry, and hands out copies of it.
    KSmartPtr<RFBServerSettings> settings;
    ASSERT_TRUE(waitUntil(
        [&] {
            settings = session.rdp->settings();
            return (settings && settings->clipboardCanSendPromises()) || session.rdp->isFinished();
        },
        40))
        << "the clipboard channel did not become ready";
    EXPECT_TRUE(settings->isClipboardAutoSyncAvailable());
    EXPECT_FALSE(settings->clipboardCanUserRequest());
    EXPECT_FALSE(settings->clipboardCanUserSend());
    RemoteX remote;
    ASSERT_TRUE(waitUntil([&] { return findRemoteX(peer, &remote); }, 20)) << "no remote session";
    // The session's X server and its channel server take a moment after the session starts.
    ASSERT_TRUE(waitUntil([&] { return !commandOutput(xclipCommand(remote, "-o -t TARGETS 2>&1")).empty(); }, 20));

    // ---- Local to remote. xrdp's channel server offers the session text (UTF8_STRING, with the
    // Windows line ends it received) and pictures (image/bmp); it has no HTML target, so a local
    // clipboard with HTML and text gives the session its text.
    auto withoutCR = [](std::string text) {
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        return text;
    };
    struct LocalCase {
        const char* what;
        std::function<void(VLClipboard*)> fill;
        const char* target;
        std::function<void(const std::string&)> check;
    };
    const std::string text = "Velmora \xC3\xA4 text\nsecond line";
    const std::string picture = testBMP(32, 64, 48);
    auto isPictureOf = [](const std::string& bmp) {
        return [bmp](const std::string& pasted) {
            ASSERT_GE(pasted.size(), bmp.size() - 14);
            EXPECT_EQ(pasted.substr(0, 2), "BM");
            EXPECT_EQ(pasted.substr(14), bmp.substr(14, pasted.size() - 14));
        };
    };
    // The desktop's clipboard gives pictures as PNG; the server takes them only as DIB, which is
    // the BMP file's without its file header. (A picture of its own size, so that the paste
    // cannot be the last case's.)
    const std::string pngPicture = testBMP(32, 48, 32);
    const std::string png = pngOfBMP(pngPicture, 48, 32);
    ASSERT_FALSE(png.empty());
    const LocalCase localCases[] = {
        {"text", [&](VLClipboard* c) { c->setString(utf8(text).get()); }, "UTF8_STRING",
         [&](const std::string& pasted) { EXPECT_EQ(withoutCR(pasted), text); }},
        {"html and text",
         [&](VLClipboard* c) {
             c->setHTMLData(dataOf("<b>bold</b> words").get());
             c->setString(utf8("bold words").get());
         },
         "UTF8_STRING", [&](const std::string& pasted) { EXPECT_EQ(pasted, "bold words"); }},
        // The server writes its own file header before the DIB it received (with a size field of
        // its own) and leaves the picture's last 14 bytes out; everything after the file header that
        // it passes on is ours.
        {"picture", [&](VLClipboard* c) { c->setBMPData(dataOf(picture).get()); }, "image/bmp", isPictureOf(picture)},
        {"png picture", [&](VLClipboard* c) { c->setPNGData(dataOf(png).get()); }, "image/bmp",
         isPictureOf(pngPicture)},
    };
    std::string previous;
    for (const LocalCase& c : localCases) {
        KSmartPtr<VLClipboard> local = session.rdp->newClipboard();
        c.fill(local.get());
        session.owner->setLocal(local.get());
        EXPECT_EQ(session.rdp->sendClipboardPromises(local.get()), KResultOK);
        // Until the server has taken the new list, a paste may still give the last case's.
        std::string pasted;
        waitUntil(
            [&] {
                pasted = remotePaste(remote, c.target);
                return !pasted.empty() && pasted != previous;
            },
            15);
        previous = pasted;
        SCOPED_TRACE(c.what);
        c.check(pasted);
    }

    // ---- Remote to local.
    struct RemoteCase {
        const char* what;
        const char* target;
        std::string bytes;
        std::function<void(RDPClipboard*)> check;
    };
    const std::string bmp = testBMP(24);
    const RemoteCase remoteCases[] = {
        {"text", "UTF8_STRING", "from the \xC3\xA4 remote\nside",
         [](RDPClipboard* c) {
             KSmartPtr<KString> s = c->string();
             EXPECT_EQ(std::string(s && s->UTF8String() ? s->UTF8String() : "(null)"),
                       "from the \xC3\xA4 remote\nside");
         }},
        {"picture", "image/bmp", bmp, [&](RDPClipboard* c) { EXPECT_EQ(bytesOf(c->bmpData().get()), bmp); }},
    };
    for (const RemoteCase& c : remoteCases) {
        SCOPED_TRACE(c.what);
        size_t before = 0;
        session.owner->lastPromise(&before);
        const pid_t copier = remoteCopy(remote, c.target, c.bytes);
        size_t now = 0;
        EXPECT_TRUE(waitUntil(
            [&] {
                session.owner->lastPromise(&now);
                return now > before;
            },
            15))
            << "no promises";
        KSmartPtr<RDPClipboard> promise = session.owner->lastPromise();
        if (!promise) {
            stopRemoteCopy(copier);
            ADD_FAILURE() << "no promise";
            continue;
        }
        const size_t received = session.owner->receivedCount();
        EXPECT_EQ(session.rdp->requestClipboardData(promise.get()), KResultOK);
        EXPECT_TRUE(waitUntil([&] { return session.owner->receivedCount() > received; }, 15)) << "no data";
        int32_t code = 1;
        KSmartPtr<RDPClipboard> got = session.owner->lastReceived(&code);
        EXPECT_EQ(code, 0);
        if (got)
            c.check(got.get());
        else
            ADD_FAILURE() << "no clipboard";
        stopRemoteCopy(copier);
    }
    session.rdp->cancel();
    EXPECT_TRUE(waitUntil([&] { return session.rdp->isFinished(); }, 20));
    EXPECT_TRUE(session.observer->finishedList().empty());
}

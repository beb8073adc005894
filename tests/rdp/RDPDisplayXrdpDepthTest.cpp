// The desktop of an xrdp session in the connection's frame buffer at every colour depth the
// server offers, against a grab of the session's X screen: exactly at 24 and 32 bits, within the
// depth's steps at 15 and 16, and within the server's palette at 8.
#include "RDPTestSupport.h"
#include "XrdpPeer.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace rdptest;

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 400;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// A binary PPM (P6, maximum 255), comment lines in its header skipped.
bool readPPM(const std::string& path, Picture* picture) {
    std::ifstream in(path, std::ios::binary);
    std::vector<int> numbers;
    std::string word;
    if (!(in >> word) || word != "P6")
        return false;
    while (numbers.size() < 3 && in >> word) {
        if (word[0] == '#') {
            std::getline(in, word);
            continue;
        }
        numbers.push_back(std::atoi(word.c_str()));
    }
    if (numbers.size() < 3 || numbers[2] != 255 || numbers[0] <= 0 || numbers[1] <= 0)
        return false;
    picture->width = numbers[0];
    picture->height = numbers[1];
    in.get();
    std::vector<unsigned char> bytes(size_t(picture->width) * size_t(picture->height) * 3);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
        return false;
    picture->pixels.resize(bytes.size() / 3);
    for (size_t i = 0; i < picture->pixels.size(); i++)
        picture->pixels[i] = uint32_t(bytes[3 * i]) << 16 | uint32_t(bytes[3 * i + 1]) << 8 | bytes[3 * i + 2];
    return true;
}

// The X display of the session xrdp runs for the peer's user: the latest in the session log
// (xrdp gives a user's connection the session it already has, resized to the new size).
std::string sessionDisplay(const XrdpPeer& peer) {
    std::ifstream log(peer.runDirectory + "/xrdp/patterns/sessions.log");
    std::string line;
    std::string display;
    while (std::getline(log, line)) {
        std::istringstream fields(line);
        std::string time, word, name;
        if (fields >> time >> word >> name && word == "session")
            display = name;
    }
    return display;
}

// The session's X screen, grabbed with xwd as the session's user and turned into a PPM; what
// went wrong in `why`.
bool grabSessionScreen(const XrdpPeer& peer, Picture* picture, std::string* why) {
    const std::string display = sessionDisplay(peer);
    const struct passwd* account = getpwnam(peer.value("PEER_USER").c_str());
    if (display.empty() || !account) {
        *why = "no session yet";
        return false;
    }
    const std::string base = peer.runDirectory + "/depth-grab-" + std::to_string(getpid());
    const std::string command = "XAUTHORITY='" + std::string(account->pw_dir) +
                                "/.Xauthority' xwd -root -silent -display " + display + " 2>'" + base +
                                ".log' | convert xwd:- ppm:'" + base + ".ppm' 2>>'" + base + ".log'";
    const bool grabbed = std::system(command.c_str()) == 0 && readPPM(base + ".ppm", picture);
    if (!grabbed) {
        std::ifstream log(base + ".log");
        *why = "display " + display + ": " + std::string(std::istreambuf_iterator<char>(log), {});
    }
    std::remove((base + ".ppm").c_str());
    std::remove((base + ".log").c_str());
    return grabbed;
}

// The frame buffer's picture as 0xRRGGBB, read under its mutex.
bool readFrameBuffer(RFBFramebuffer* frameBuffer, Picture* picture) {
    KLocker<KRecursiveMutex> lock(frameBuffer->mutex());
    KBitmap* bitmap = frameBuffer->bitmap();
    if (!bitmap || !bitmap->pixels())
        return false;
    const KIntSize size = bitmap->size();
    picture->width = int(size.width);
    picture->height = int(size.height);
    picture->pixels.assign(size_t(size.width) * size_t(size.height), 0);
    const int32_t format = bitmap->format();
    for (int y = 0; y < picture->height; y++) {
        const uint8_t* row = bitmap->rowPointer(y);
        for (int x = 0; x < picture->width; x++) {
            uint32_t r = 0;
            uint32_t g = 0;
            uint32_t b = 0;
            if (format == KBitmapFormatBGRA32 || format == KBitmapFormatRGBA32) {
                const uint8_t* p = row + 4 * x;
                r = format == KBitmapFormatBGRA32 ? p[2] : p[0];
                g = p[1];
                b = format == KBitmapFormatBGRA32 ? p[0] : p[2];
            } else if (format == KBitmapFormatRGB565 || format == KBitmapFormatRGB555) {
                const uint32_t v = uint32_t(row[2 * x]) | uint32_t(row[2 * x + 1]) << 8;
                const bool is565 = format == KBitmapFormatRGB565;
                r = (v >> (is565 ? 11 : 10) & 0x1F) << 3;
                g = is565 ? (v >> 5 & 0x3F) << 2 : (v >> 5 & 0x1F) << 3;
                b = (v & 0x1F) << 3;
            } else {
                return false;
            }
            picture->pixels[size_t(y) * size_t(picture->width) + size_t(x)] = r << 16 | g << 8 | b;
        }
    }
    return true;
}

// How far each channel may lie from the picture's: nothing at 24 and 32 bits, a step of the
// 5- and 6-bit channels at 15 and 16, and at 8 bits the distance to the server's palette, whose
// channels have at least six levels (a step of 51).
int tolerance(int depth) {
    switch (depth) {
    case 8:
        return 52;
    case 15:
    case 16:
        return 8;
    default:
        return 0;
    }
}

// The count of differing pixels (-1 for another size); the first one's place and colours in `first`.
int64_t differingPixels(const Picture& shown, const Picture& expected, int depth, std::string* first) {
    if (shown.width != expected.width || shown.height != expected.height)
        return -1;
    const int limit = tolerance(depth);
    int64_t differing = 0;
    for (size_t i = 0; i < shown.pixels.size(); i++) {
        const uint32_t a = shown.pixels[i];
        const uint32_t b = expected.pixels[i];
        for (int shift : {16, 8, 0})
            if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > limit) {
                if (differing++ == 0) {
                    char text[96];
                    std::snprintf(text, sizeof text, "first at (%d, %d): %06X for %06X", int(i % size_t(shown.width)),
                                  int(i / size_t(shown.width)), unsigned(a), unsigned(b));
                    *first = text;
                }
                break;
            }
    }
    return differing;
}

class RDPDisplayXrdpDepth : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(RDPDisplayXrdpDepth, TheFrameBufferShowsTheSessionsPicture) {
    SKIP_WITHOUT_XRDP_PEER();
    const int depth = GetParam();
    const XrdpPeer& peer = xrdpPeer();
    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", peer.port("XRDP_TLS_PORT"));
    setText(entry.get(), "rdp.username", peer.value("PEER_USER").c_str());
    setText(entry.get(), "rdp.password", peer.value("PEER_PASSWORD").c_str());
    setText(entry.get(), "rdp.desktopSizeProfile", "rdp.desktopSizeProfileCustom");
    entry->setIntForKey(kWidth, KSTR("rdp.desktopWidth"));
    entry->setIntForKey(kHeight, KSTR("rdp.desktopHeight"));
    entry->setIntForKey(depth, KSTR("rdp.colorDepth"));
    KSmartPtr<VLRemoteConnection> connection = VLRemoteConnection::connectionWithInitArgs(initArgs(entry.get(), 0));
    ASSERT_TRUE(connection);
    RDPConnection* rdp = kQueryClass<RDPConnection>(connection);
    ASSERT_NE(rdp, nullptr);
    KSmartPtr<RecordingObserver> observer = kNew<RecordingObserver>();
    observer->observe(rdp);
    observer->observeCertificates(rdp);
    observer->onCertificate = [](VLRemoteConnection* c) { rdpOf(c)->setCertificateAccepted(true); };
    ASSERT_EQ(rdp->start(), KResultOK);
    // The connection ends before its observer, however the test ends.
    struct Ending {
        RDPConnection* rdp;
        ~Ending() {
            rdp->cancel();
            EXPECT_TRUE(waitUntil([&] { return rdp->isFinished(); }, 20)) << "the connection thread did not end";
        }
    } ending{rdp};
    ASSERT_TRUE(waitUntil([&] { return observer->firstFrames.load() >= 1 || rdp->isFinished(); }, 30))
        << "no first frame";
    KSmartPtr<RFBFramebuffer> frameBuffer = rdp->frameBuffer();
    ASSERT_TRUE(frameBuffer);

    for (const char* tool : {"/usr/bin/xwd", "/usr/bin/convert"})
        if (access(tool, X_OK) != 0)
            SKIP_OR_FAIL_IN_CI() << tool << " is missing";

    // The screen and the frame buffer agree once the session's start script drew its picture
    // and the server sent it.
    Picture expected;
    Picture shown;
    int64_t differing = -1;
    std::string first;
    std::string why;
    waitUntil(
        [&] {
            if (!grabSessionScreen(peer, &expected, &why) || !readFrameBuffer(frameBuffer.get(), &shown))
                return false;
            differing = differingPixels(shown, expected, depth, &first);
            return differing == 0;
        },
        30);
    ASSERT_FALSE(expected.pixels.empty()) << "the session's screen could not be grabbed: " << why;
    EXPECT_EQ(shown.width, kWidth);
    EXPECT_EQ(shown.height, kHeight);
    EXPECT_EQ(differing, 0) << "pixels differ at " << depth << " bits (-1: the frame buffer could not be read); "
                            << first;
}

INSTANTIATE_TEST_SUITE_P(Depths, RDPDisplayXrdpDepth, ::testing::Values(32, 24, 16, 15, 8),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return std::to_string(param.param) + "Bits";
                         });

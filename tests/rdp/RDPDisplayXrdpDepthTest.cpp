// The desktop of an xrdp session in the connection's frame buffer at every colour depth the
// server offers, against a grab of the session's X screen: exactly at 24 and 32 bits, within the
// depth's steps at 15 and 16, and within the server's palette at 8.
#include "RDPTestSupport.h"
#include "XrdpPeer.h"
#include "XrdpScreen.h"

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
using namespace xrdpscreen;

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 400;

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
    setCustomDesktopSize(entry.get(), kWidth, kHeight);
    entry->setIntForKey(depth, KSTR("rdp.colorDepth"));
    ObservedSession session;
    ASSERT_NO_FATAL_FAILURE(startObservedSession(&session, entry.get()));
    RDPConnection* rdp = session.rdp;
    RecordingObserver* observer = session.observer.get();
    SessionEnding ending{rdp};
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

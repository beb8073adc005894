// The program opened on a vune:// address of the tests' own VUNE server (tests/peers/vune-peer.py)
// on this test's X display: its viewer window shows the server's KVS screen, every tile that is
// not DCT-coded pixel for pixel and the DCT tiles within a bound on their error, and the
// server's H.264 screen close to ffmpeg's own decoding of the same stream, following a change.
#include "ProgramRun.h"
#include "UITestEnvironment.h"

#include "../support/TestSkips.h"
#include "../support/VUNEPeer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Xlib's macros last.
#include "ViewerScreens.h"

namespace {

// The visible windows of the test display titled with the server's address, of other processes.
std::vector<unsigned long> viewerWindows() {
    std::vector<unsigned long> windows;
    std::istringstream found(shellOutput("DISPLAY='" + testDisplay() +
                                         "' xdotool search --onlyvisible --name '^127\\.0\\.0\\.1' 2>/dev/null"));
    for (unsigned long window = 0; found >> window;) {
        const std::string pid = shellOutput("DISPLAY='" + testDisplay() + "' xdotool getwindowpid " +
                                            std::to_string(window) + " 2>/dev/null");
        if (std::atol(pid.c_str()) != long(::getpid()))
            windows.push_back(window);
    }
    return windows;
}

// How the window shows the peer's picture: the rows where it sits (searched below the toolbar),
// the non-DCT pixels that differ and the DCT tiles' peak signal-to-noise ratio.
struct Comparison {
    int top = -1;
    int wrong = -1;
    int exact = 0;
    double psnr = 0;
};

Comparison compare(const ScreenGrab& grab, const std::string& picture, const std::vector<bool>& dct, int width,
                   int height) {
    Comparison best;
    if (grab.empty() || grab.width < width || grab.height < height)
        return best;
    const auto expected = [&](int x, int y) {
        const size_t i = 3 * (size_t(y) * size_t(width) + size_t(x));
        return uint32_t(uint8_t(picture[i])) << 16 | uint32_t(uint8_t(picture[i + 1])) << 8 | uint8_t(picture[i + 2]);
    };
    const int tilesAcross = (width + 7) / 8;
    for (int top = 0; top + height <= grab.height; ++top) {
        int wrong = 0, exact = 0;
        double error = 0;
        int samples = 0;
        for (int y = 0; y < height && wrong <= (best.wrong < 0 ? width * height : best.wrong); ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t shown = grab.at(x, top + y), want = expected(x, y);
                if (dct[size_t((y / 8) * tilesAcross + x / 8)]) {
                    for (int shift = 0; shift < 24; shift += 8) {
                        const double d = ScreenGrab::channel(shown, shift) - ScreenGrab::channel(want, shift);
                        error += d * d;
                        ++samples;
                    }
                } else {
                    ++exact;
                    if (shown != want)
                        ++wrong;
                }
            }
        if (best.wrong < 0 || wrong < best.wrong) {
            best.top = top;
            best.wrong = wrong;
            best.exact = exact;
            best.psnr = samples ? 10 * std::log10(255.0 * 255.0 / std::max(error / samples, 1e-9)) : 99;
        }
    }
    return best;
}

TEST(VUNEViewer, TheViewerShowsTheServersKVSScreen) {
    if (std::system("command -v xdotool >/dev/null") != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is needed by the test";
    VUNEPeer peer;
    VUNEPeer::Options options;
    options.videoSize = "320x200";
    if (!peer.start(options))
        SKIP_OR_FAIL_IN_CI() << peer.failure();
    ProgramRun program;
    // The peer's test password, not a secret of anyone's.
    ASSERT_TRUE(program.start("vune://127.0.0.1:" + std::to_string(peer.port()) + "?username=" + options.user +
                              "&password=" + options.password));
    ASSERT_TRUE(pumpUntil([&] { return peer.logText().find("video-ack") != std::string::npos; }, 60000))
        << peer.logText() << readWhole(program.folder + "/program.log");
    const std::string picture = readWhole(peer.runDirectory() + "/video-expected.rgb");
    ASSERT_EQ(320u * 200u * 3u, picture.size());
    std::vector<bool> dct(40 * 25, false);
    {
        std::istringstream list(readWhole(peer.runDirectory() + "/video-dct.txt"));
        for (int column = 0, row = 0; list >> column >> row;)
            dct[size_t(row * 40 + column)] = true;
    }
    Comparison seen;
    EXPECT_TRUE(pumpUntil(
        [&] {
            for (unsigned long window : viewerWindows()) {
                seen = compare(grabWindow(testDisplay(), window), picture, dct, 320, 200);
                if (seen.wrong == 0 && seen.psnr > 30)
                    return true;
            }
            return false;
        },
        60000))
        << "best placement row " << seen.top << ": " << seen.wrong << " of " << seen.exact
        << " exact pixels differ, DCT tiles at " << seen.psnr << " dB\n"
        << readWhole(program.folder + "/program.log");
    std::printf("VUNE viewer: %d exact pixels equal, DCT tiles at %.1f dB\n", seen.exact, seen.psnr);
}

// The peak signal-to-noise ratio of the window's best placement of an RGB picture (searched
// below the toolbar, at the window's left edge), in dB.
double bestPSNR(const ScreenGrab& grab, const std::string& picture, int width, int height) {
    if (grab.empty() || grab.width < width || grab.height < height ||
        picture.size() != size_t(width) * size_t(height) * 3)
        return 0;
    double best = 0;
    for (int top = 0; top + height <= grab.height; ++top) {
        double error = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t shown = grab.at(x, top + y);
                const size_t i = 3 * (size_t(y) * size_t(width) + size_t(x));
                for (int c = 0; c < 3; ++c) {
                    const double d = ScreenGrab::channel(shown, 16 - 8 * c) - double(uint8_t(picture[i + size_t(c)]));
                    error += d * d;
                }
            }
        const double mean = error / (3.0 * width * height);
        best = std::max(best, 10 * std::log10(255.0 * 255.0 / std::max(mean, 1e-9)));
    }
    return best;
}

// The peer's H.264 stream (ffmpeg's x264 encoder) is decoded by the software decoder and shown
// by the video layer: within 30 dB of ffmpeg's decoding of the stream and of the picture the
// peer meant; the second picture replaces the first on screen.
TEST(VUNEViewer, TheViewerShowsTheServersH264ScreenAndFollowsIt) {
    if (std::system("command -v xdotool >/dev/null") != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is needed by the test";
    if (std::system("ffmpeg -hide_banner -encoders 2>/dev/null | grep -q libx264") != 0)
        SKIP_OR_FAIL_IN_CI() << "ffmpeg with the x264 encoder is needed by the peer";
    constexpr int kWidth = 320, kHeight = 200;
    constexpr double kBound = 30;
    VUNEPeer peer;
    VUNEPeer::Options options;
    options.videoSize = "320x200";
    options.videoCodec = "h264";
    if (!peer.start(options))
        SKIP_OR_FAIL_IN_CI() << peer.failure();
    ProgramRun program;
    // The peer's test password, not a secret of anyone's.
    ASSERT_TRUE(program.start("vune://127.0.0.1:" + std::to_string(peer.port()) + "?username=" + options.user +
                              "&password=" + options.password));
    ASSERT_TRUE(pumpUntil([&] { return peer.logText().find("video-ack n=2") != std::string::npos; }, 60000))
        << peer.logText() << readWhole(program.folder + "/program.log");
    EXPECT_NE(peer.logText().find("video-client-info codecs=2,1"), std::string::npos) << peer.logText();
    EXPECT_NE(peer.logText().find("video-media format=400"), std::string::npos) << peer.logText();
    const auto shows = [&](const std::string& reference, const std::string& meant, double* seen, double* seenMeant) {
        return pumpUntil(
            [&] {
                for (unsigned long window : viewerWindows()) {
                    const ScreenGrab grab = grabWindow(testDisplay(), window);
                    *seen = bestPSNR(grab, reference, kWidth, kHeight);
                    *seenMeant = bestPSNR(grab, meant, kWidth, kHeight);
                    if (*seen > kBound && *seenMeant > kBound)
                        return true;
                }
                return false;
            },
            60000);
    };
    const std::string first = readWhole(peer.runDirectory() + "/video-h264-1.rgb");
    const std::string firstMeant = readWhole(peer.runDirectory() + "/video-expected.rgb");
    ASSERT_EQ(size_t(kWidth * kHeight * 3), first.size());
    double seen = 0, seenMeant = 0;
    EXPECT_TRUE(shows(first, firstMeant, &seen, &seenMeant))
        << seen << " dB against ffmpeg's decoding, " << seenMeant << " dB against the picture\n"
        << readWhole(program.folder + "/program.log");
    std::printf("VUNE viewer, H.264: %.1f dB against ffmpeg's decoding, %.1f dB against the picture\n", seen,
                seenMeant);

    // The second picture.
    std::ofstream(peer.runDirectory() + "/video-next") << "\n";
    ASSERT_TRUE(pumpUntil([&] { return peer.logText().find("video-ack n=4") != std::string::npos; }, 60000))
        << peer.logText();
    const std::string second = readWhole(peer.runDirectory() + "/video-h264-2.rgb");
    const std::string secondMeant = readWhole(peer.runDirectory() + "/video-expected.rgb");
    EXPECT_TRUE(shows(second, secondMeant, &seen, &seenMeant))
        << seen << " dB against ffmpeg's decoding of the second picture, " << seenMeant << " dB against it\n"
        << readWhole(program.folder + "/program.log");
    for (unsigned long window : viewerWindows())
        EXPECT_LT(bestPSNR(grabWindow(testDisplay(), window), first, kWidth, kHeight), 20)
            << "the first picture is still shown";
}

}  // namespace

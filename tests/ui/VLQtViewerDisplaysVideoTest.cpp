// A viewer over a VUNE session with the tests' own VUNE server (tests/peers/vune-peer.py) on
// 127.0.0.1, whose desktop has two displays side by side, each sending H.264 (ffmpeg's x264
// encoder) of a picture of its own on a video channel of its own. The further display's pictures
// go through the software decoder to a video layer of its own: on the screen, where the display
// lies, within a bound of ffmpeg's decoding of that display's stream, in one view and in a
// window each.
#include "ProgramRun.h"
#include "UITestEnvironment.h"
#include "VUNEViewerFixture.h"
#include "ViewerTestSupport.h"

#include "../support/LogRecorder.h"
#include "../support/TestSkips.h"
#include "../support/VUNEPeer.h"
#include "../support/VUNETestEntry.h"

#include "VLGLRenderer.h"
#include "VLQtViewer.h"
#include "VLQtViewerFrame.h"
#include "VLRemoteConnectionVLP.h"
#include "application/KAppSettings.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLServerConnection.h"
#include "entries/VLPSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const int kSessionWait = 60000;
const int kWidth = 160, kHeight = 112;
// Decibels against ffmpeg's decoding of the same stream, as for the main display.
const double kBound = 30;

// The peak signal-to-noise ratio, in dB, of the grab's kWidth x kHeight pixels at (left, 0)
// against an RGB picture of that size; 0 when either is missing.
double psnrAt(const std::vector<uint32_t>& grab, int width, int height, int left, const std::string& picture) {
    if (grab.empty() || width < left + kWidth || height < kHeight || picture.size() != size_t(kWidth * kHeight * 3))
        return 0;
    double error = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t shown = grab[size_t(y) * size_t(width) + size_t(left + x)];
            const size_t i = 3 * (size_t(y) * size_t(kWidth) + size_t(x));
            for (int c = 0; c < 3; ++c) {
                const double d = double((shown >> (16 - 8 * c)) & 0xFF) - double(uint8_t(picture[i + size_t(c)]));
                error += d * d;
            }
        }
    const double mean = error / (3.0 * kWidth * kHeight);
    return 10 * std::log10(255.0 * 255.0 / std::max(mean, 1e-9));
}

// How often the line occurs in the program's log since `from` (an offset in its text).
size_t logCount(size_t from, const std::string& line) {
    const std::string text = programLog().text();
    size_t count = 0;
    for (size_t at = text.find(line, from); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

// The application's switch for hardware video decoders, on for the test and put back after it.
struct HardwareDecodersOff {
    KSmartPtr<KAppSettings> settings = KAppSettings::sharedInstance();
    bool had = settings && settings->hasKey(KSTR("disableHWDecoders"));
    bool was = settings && settings->boolForKey(KSTR("disableHWDecoders"));
    HardwareDecodersOff() {
        if (settings)
            settings->setBoolForKey(true, KSTR("disableHWDecoders"));
    }
    ~HardwareDecodersOff() {
        if (settings && had)
            settings->setBoolForKey(was, KSTR("disableHWDecoders"));
        else if (settings)
            settings->removeObjectForKey(KSTR("disableHWDecoders"));
    }
    HardwareDecodersOff(const HardwareDecodersOff&) = delete;
    HardwareDecodersOff& operator=(const HardwareDecodersOff&) = delete;
};

class ViewerDisplaysVideo : public VUNEViewerFixture {
protected:
    void open(uint32_t active) {
        m_logStart = programLog().text().size();
        if (std::system("ffmpeg -hide_banner -encoders 2>/dev/null | grep -q libx264") != 0) {
            SKIP_OR_FAIL_IN_CI() << "ffmpeg with the x264 encoder is needed by the peer";
            return;
        }
        m_options.videoSize = std::to_string(kWidth) + "x" + std::to_string(kHeight);
        m_options.videoDisplays = 2;
        m_options.videoCodec = "h264";
        ASSERT_NO_FATAL_FAILURE(openViewer("displays", active, kSessionWait));
        if (IsSkipped())
            return;
        // Both channels asked for H.264 and got their pictures.
        ASSERT_TRUE(pumpUntil(
            [&] {
                return m_connection->furtherFramesShown() >= 2 &&
                       !m_peer.lines("video-h264 picture=1 units=2 display=2").empty();
            },
            kSessionWait))
            << m_peer.logText();
        EXPECT_EQ(m_peer.lines("video-client-info codecs=2,1 ").size(), 2u) << m_peer.logText();
        m_first = readWhole(m_peer.runDirectory() + "/video-h264-d1-1.rgb");
        m_further = readWhole(m_peer.runDirectory() + "/video-h264-d2-1.rgb");
        m_furtherMeant = readWhole(m_peer.runDirectory() + "/video-expected-d2-1.rgb");
        ASSERT_EQ(m_further.size(), size_t(kWidth * kHeight * 3));
        ASSERT_EQ(m_first.size(), m_further.size());
    }

    // ffmpeg's decodings of each display's first picture, and the further display's as meant.
    std::string m_first, m_further, m_furtherMeant;
    size_t m_logStart = 0;
};

TEST_F(ViewerDisplaysVideo, AllDisplaysInOneViewShowTheFurtherDisplaysH264PictureWhereItLies) {
    ASSERT_NO_FATAL_FAILURE(open(0xFFFFFFFFu));
    if (IsSkipped())
        return;
    ASSERT_EQ(m_viewer->frames().size(), 1u);
    VLQtViewerWindow* session = m_viewer->frames().front()->session();
    ASSERT_TRUE(pumpUntil([&] { return session->renderer()->desktopRect().width == 2 * kWidth; }, 20000))
        << session->renderer()->desktopRect().width;
    double main = 0, further = 0, meant = 0, wrong = 99;
    EXPECT_TRUE(pumpUntil(
        [&] {
            int w = 0, h = 0;
            const std::vector<uint32_t> area = grabSessionArea(session, &w, &h);
            main = psnrAt(area, w, h, 0, m_first);
            further = psnrAt(area, w, h, kWidth, m_further);
            meant = psnrAt(area, w, h, kWidth, m_furtherMeant);
            wrong = psnrAt(area, w, h, kWidth, m_first);
            return main > kBound && further > kBound && meant > kBound;
        },
        30000))
        << "main display " << main << " dB, further display " << further << " dB against ffmpeg's decoding, " << meant
        << " dB against the picture\n"
        << m_peer.logText();
    // The further display shows its own picture, not the main display's.
    EXPECT_LT(wrong, 20);
    // Each display's decoder was chosen with hardware decoders allowed.
    EXPECT_EQ(logCount(m_logStart, "disableHWH264 0"), 2u);
    std::printf("further display, H.264: %.1f dB against ffmpeg's decoding, %.1f dB against the picture\n", further,
                meant);
}

TEST_F(ViewerDisplaysVideo, OneWindowForEachDisplayShowsTheFurtherDisplaysH264PictureInItsWindow) {
    ASSERT_NO_FATAL_FAILURE(open(0xFFFFFFFEu));
    if (IsSkipped())
        return;
    ASSERT_TRUE(pumpUntil([&] { return m_viewer->frames().size() == 2; }, 20000)) << m_viewer->frames().size();
    m_viewer->frames()[0]->move(0, 0);
    m_viewer->frames()[1]->move(kWidth + 200, 300);
    // The window of display 2: its desktop begins at the first display's width.
    VLQtViewerWindow* furtherWindow = nullptr;
    ASSERT_TRUE(pumpUntil(
        [&] {
            furtherWindow = nullptr;
            for (VLQtViewerFrame* frame : m_viewer->frames())
                if (frame->session()->renderer()->desktopRect().x == kWidth && frame->session()->isExposed())
                    furtherWindow = frame->session();
            return furtherWindow != nullptr;
        },
        20000));
    double further = 0, wrong = 99;
    EXPECT_TRUE(pumpUntil(
        [&] {
            int w = 0, h = 0;
            const std::vector<uint32_t> area = grabSessionArea(furtherWindow, &w, &h);
            further = psnrAt(area, w, h, 0, m_further);
            wrong = psnrAt(area, w, h, 0, m_first);
            return further > kBound;
        },
        30000))
        << "further display " << further << " dB against ffmpeg's decoding\n"
        << m_peer.logText();
    EXPECT_LT(wrong, 20);
}

// The application's switch turns hardware decoders off for every display's video channel of
// the connection it starts (the entry does not turn them off); the software decoder shows both.
TEST_F(ViewerDisplaysVideo, TheApplicationsSwitchTurnsHardwareDecodingOffForEveryDisplay) {
    HardwareDecodersOff off;
    ASSERT_NO_FATAL_FAILURE(open(0xFFFFFFFFu));
    if (IsSkipped())
        return;
    VLQtViewerWindow* session = m_viewer->frames().front()->session();
    double further = 0;
    EXPECT_TRUE(pumpUntil(
        [&] {
            int w = 0, h = 0;
            const std::vector<uint32_t> area = grabSessionArea(session, &w, &h);
            further = psnrAt(area, w, h, kWidth, m_further);
            return further > kBound;
        },
        30000))
        << further << " dB\n"
        << m_peer.logText();
    EXPECT_EQ(logCount(m_logStart, "disableHWH264 1"), 2u) << programLog().text().substr(m_logStart);
    EXPECT_EQ(logCount(m_logStart, "disableHWH264 0"), 0u);
}

}  // namespace

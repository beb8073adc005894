// The graphics pipeline with H.264 against FreeRDP's shadow server (tests/peers/start-rdp-shadow.sh,
// its TLS server), which sends the shared screen as AVC444 with each change: the session's video
// layer shows the server's screen, and follows it within a second when text is typed into an
// xterm there, when that window is moved and when a video plays in a small window and stops.
// Each picture the session hands its video layer is compared with the server's screen (grabbed
// with xwd) within the codec's loss, as the video layer's shaders convert it (in the colours its
// type names).
#include "GFXTestLayers.h"
#include "RDPTestSupport.h"
#include "ShadowPeer.h"
#include "TestSkips.h"

#include "media/KMediaType.h"
#include "video/KEGLDRMVideoSprite.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace rdptest;

namespace {

// One screen's pixels as 0x00RRGGBB.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};

uint32_t be32(const std::string& s, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + at;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// The root window of `display` through xwd, at depth 24: four bytes a pixel, or three packed in
// rows of the same length while a window of another visual is shown; either byte order.
bool grabScreen(const std::string& display, Picture* picture) {
    const std::string xwd = commandOutput("xwd -root -silent -display '" + display + "' 2>/dev/null");
    if (xwd.size() < 100)
        return false;
    const uint32_t headerSize = be32(xwd, 0);
    const int width = int(be32(xwd, 16)), height = int(be32(xwd, 20));
    const uint32_t byteOrder = be32(xwd, 28), bitsPerPixel = be32(xwd, 44), bytesPerLine = be32(xwd, 48);
    const uint32_t colours = be32(xwd, 76);
    const size_t start = size_t(headerSize) + size_t(colours) * 12;
    const uint32_t step = bitsPerPixel / 8;
    if ((bitsPerPixel != 24 && bitsPerPixel != 32) || width <= 0 || height <= 0 ||
        bytesPerLine < uint32_t(width) * step || xwd.size() < start + size_t(bytesPerLine) * height)
        return false;
    picture->width = width;
    picture->height = height;
    picture->pixels.resize(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(xwd.data()) + start + size_t(y) * bytesPerLine +
                            size_t(step) * x;
            const unsigned char* last = p + step - 1;
            const uint32_t v = byteOrder == 0 ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16
                                              : uint32_t(last[0]) | uint32_t(last[-1]) << 8 | uint32_t(last[-2]) << 16;
            picture->pixels[size_t(y) * width + x] = v;
        }
    return true;
}

// A decoded 4:2:0 picture (NV12 or YV12, read through its layout attributes) in RGB, converted
// as the video layer shows it; false when its planes run past its buffer.
bool pictureOf(KMediaSample* sample, Picture* picture) {
    KMediaType* t = sample ? sample->type() : nullptr;
    if (!t || !sample->buffer())
        return false;
    const int w = int(t->intForKey(kKMediaTypeWidth)), h = int(t->intForKey(kKMediaTypeHeight));
    const auto* b = static_cast<const uint8_t*>(sample->buffer()->bytes());
    const int64_t length = int64_t(sample->buffer()->length());
    const int64_t yOffset = t->intForKey(kKMediaTypeYOffset);
    const int64_t yPitch = t->intForKey(kKMediaTypeYPitch);
    const bool nv12 = t->format() == kKMediaTypeNV12;
    const int64_t uOffset = nv12 ? t->intForKey(kKMediaTypeUVOffset) : t->intForKey(kKMediaTypeUOffset);
    const int64_t vOffset = nv12 ? uOffset + 1 : t->intForKey(kKMediaTypeVOffset);
    const int64_t cPitch = nv12 ? t->intForKey(kKMediaTypeUVPitch) : t->intForKey(kKMediaTypeUPitch);
    const int64_t cStep = nv12 ? 2 : 1;
    if (w <= 0 || h <= 0 || yOffset + (h - 1) * yPitch + w > length ||
        uOffset + ((h - 1) / 2) * cPitch + cStep * ((w - 1) / 2) >= length ||
        vOffset + ((h - 1) / 2) * cPitch + cStep * ((w - 1) / 2) >= length)
        return false;
    picture->width = w;
    picture->height = h;
    picture->pixels.resize(size_t(w) * h);
    auto clamp = [](double v) { return uint32_t(std::clamp(std::lround(v * 255.0), 0L, 255L)); };
    const KEGLDRMVideoSprite::YUVConversion conversion = KEGLDRMVideoSprite::conversionForType(t);
    const float* m = conversion.matrix;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double Y = b[yOffset + y * yPitch + x] / 255.0 - conversion.offset[0];
            const double U = b[uOffset + (y / 2) * cPitch + cStep * (x / 2)] / 255.0 - conversion.offset[1];
            const double V = b[vOffset + (y / 2) * cPitch + cStep * (x / 2)] / 255.0 - conversion.offset[2];
            picture->pixels[size_t(y) * w + x] = clamp(m[0] * Y + m[3] * U + m[6] * V) << 16 |
                                                 clamp(m[1] * Y + m[4] * U + m[7] * V) << 8 |
                                                 clamp(m[2] * Y + m[5] * U + m[8] * V);
        }
    return true;
}

// The PSNR in dB of `shown` against `want` over `box`; -1 when the box passes either picture.
// (The decoded picture is whole macroblocks; the video layer shows its top left part of the
// surface's size.)
double psnr(const Picture& shown, const Picture& want, Box box) {
    if (box.empty() || box.right > std::min(shown.width, want.width) ||
        box.bottom > std::min(shown.height, want.height))
        return -1;
    double squared = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            for (int c = 0; c < 3; ++c) {
                const double d = double(shown.at(x, y) >> (8 * c) & 0xFF) - double(want.at(x, y) >> (8 * c) & 0xFF);
                squared += d * d;
            }
    const double mse = squared / (3.0 * (box.right - box.left) * (box.bottom - box.top));
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// Where two grabs of one screen differ.
Box changedBox(const Picture& a, const Picture& b) {
    Box box{a.width, a.height, 0, 0};
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y)) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

// The newest picture the session gave its video layer, in RGB.
bool latestPicture(Picture* picture) {
    KSmartPtr<KMediaSample> sample;
    {
        gfxtest::GFXTestVideoLayer* layer = gfxtest::videoLayer().get();
        std::lock_guard<std::mutex> lock(layer->mutex);
        if (layer->samples.empty())
            return false;
        sample = layer->samples.back();
        // Only the newest is needed; a session of this length would otherwise keep hundreds.
        layer->samples.erase(layer->samples.begin(), layer->samples.end() - 1);
        layer->frames.clear();
    }
    return pictureOf(sample.get(), picture);
}

// A program started in the background on the server's screen, ended by its own process id.
struct Background {
    pid_t pid = 0;
    explicit Background(const std::string& command) {
        const std::string out = commandOutput(command + " >/dev/null 2>&1 </dev/null & echo $!");
        pid = pid_t(std::atoi(out.c_str()));
    }
    ~Background() {
        if (pid > 0)
            ::kill(pid, SIGTERM);
    }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
};

int run(const std::string& command) { return std::system(command.c_str()); }

// Limits: the whole screen, the changed part and a video's window within the codec's loss. A loaded
// server's encoder keeps a still screen at a lower quality (29.8 dB seen in a full parallel run).
constexpr double kScreenDB = 27;
constexpr double kChangeDB = 28;
constexpr double kVideoDB = 22;

}  // namespace

TEST(RDPSessionShadowH264, TheVideoLayerFollowsTypedTextAMovedWindowAndAVideo) {
    SKIP_WITHOUT_SHADOW_PEER();
    const ShadowPeer& peer = shadowPeer();
    for (const char* tool : {"/usr/bin/xwd", "/usr/bin/xdotool", "/usr/bin/xterm", "/usr/bin/ffplay"})
        if (access(tool, X_OK) != 0)
            SKIP_OR_FAIL_IN_CI() << tool << " is missing";
    const std::string display = peer.display();
    const std::string onServer = "DISPLAY='" + display + "' ";
    gfxtest::registerTestLayers();
    {
        std::lock_guard<std::mutex> lock(gfxtest::videoLayer()->mutex);
        gfxtest::videoLayer()->samples.clear();
        gfxtest::videoLayer()->frames.clear();
    }
    // A white xterm of a title of its own at a known place; no window manager on that screen,
    // so the keyboard goes to the window under the pointer.
    const std::string title = "velmora-h264-" + std::to_string(getpid());
    Background terminal(onServer + "xterm -T " + title +
                        " -geometry 50x6+40+40 -bg white -fg black -fa Monospace -fs 12 -e 'cat >/dev/null'");
    std::string window;
    for (int i = 0; i < 100 && window.empty(); ++i) {
        window = commandOutput(onServer + "xdotool search --name " + title + " 2>/dev/null");
        window = window.substr(0, window.find('\n'));
        if (window.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(window.empty()) << "the xterm did not show on " << display;

    // The server shares its screen with a system user's logon.
    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", peer.port("SHADOW_TLS_PORT"));
    setText(entry.get(), "rdp.username", peer.value("PEER_USER").c_str());
    setText(entry.get(), "rdp.password", peer.value("PEER_PASSWORD").c_str());
    entry->setBoolForKey(true, KSTR("rdp.enableEGFX"));
    ObservedSession session;
    ASSERT_NO_FATAL_FAILURE(startObservedSession(&session, entry.get()));
    RDPConnection* rdp = session.rdp;
    SessionEnding ending{rdp};

    // The first picture: the whole screen.
    Picture remote, local;
    double first = -1;
    const auto connecting = std::chrono::steady_clock::now();
    // Once in a parallel run the server sent nothing at all after the logon (its encoder never
    // started): after 15 s without a picture the screen changes once, so that it sends one.
    bool nudged = false;
    waitUntil(
        [&] {
            if (!nudged && std::chrono::steady_clock::now() - connecting > std::chrono::seconds(15)) {
                nudged = true;
                std::printf("no picture 15 s after connecting: the server's screen is changed\n");
                run(onServer + "xdotool mousemove --sync 120 70 type x >/dev/null 2>&1");
            }
            if (!grabScreen(display, &remote) || !latestPicture(&local))
                return false;
            first = psnr(local, remote, Box{0, 0, remote.width, remote.height});
            return first >= kScreenDB;
        },
        40);
    std::printf("the first picture shown %.3f s after connecting\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - connecting).count());
    ASSERT_GE(first, kScreenDB) << "the session's video (" << local.width << "x" << local.height
                                << ") does not show the server's screen (" << remote.width << "x" << remote.height
                                << "); connection " << errorOf(rdp);

#if VELMORA_TSAN
    const double limit = 10.0;
#else
    const double limit = 1.0;
#endif
    // Until the server's screen differs from `before` (bounded), then until the newest picture
    // shows it, over the whole screen and over the part that changed. The seconds from the
    // change to the match, or -1.
    auto follow = [&](const Picture& before, const char* what) -> double {
        const auto asked = std::chrono::steady_clock::now();
        while (grabScreen(display, &remote) && remote.pixels == before.pixels) {
            if (std::chrono::steady_clock::now() - asked > std::chrono::seconds(10)) {
                ADD_FAILURE() << what << ": the server's screen did not change";
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const auto changed = std::chrono::steady_clock::now();
        // The change may still go on for a moment (a window's contents drawn after it moved):
        // the grab is taken again each round.
        double whole = -1, part = -1;
        while (std::chrono::steady_clock::now() - changed < std::chrono::seconds(6)) {
            if (grabScreen(display, &remote) && latestPicture(&local)) {
                const Box box = changedBox(before, remote);
                whole = psnr(local, remote, Box{0, 0, remote.width, remote.height});
                part = box.empty() ? whole : psnr(local, remote, box);
                if (whole >= kScreenDB && part >= kChangeDB)
                    return std::chrono::duration<double>(std::chrono::steady_clock::now() - changed).count();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << what << ": not shown after 6 s (" << whole << " dB over the screen, " << part
                      << " dB where it changed)";
        return -1;
    };
    Picture before;

    ASSERT_TRUE(grabScreen(display, &before));
    run(onServer + "xdotool mousemove --sync 120 70 >/dev/null 2>&1");
    run(onServer + "xdotool type --delay 40 'typed into the server 0123456789' >/dev/null 2>&1");
    double seconds = follow(before, "typed text");
    std::printf("typed text shown after %.3f s\n", seconds);
    EXPECT_GE(seconds, 0);
    EXPECT_LE(seconds, limit) << "typed text";

    ASSERT_TRUE(grabScreen(display, &before));
    run(onServer + "xdotool windowmove " + window + " 260 300 >/dev/null 2>&1");
    seconds = follow(before, "a moved window");
    std::printf("a moved window shown after %.3f s\n", seconds);
    EXPECT_GE(seconds, 0);
    EXPECT_LE(seconds, limit) << "a moved window";

    // A video of three seconds in a small window: while it plays its pictures keep coming, and
    // the last one, which stays when it ends, is followed.
    {
        Background video(onServer + "ffplay -hide_banner -loglevel error -an -noborder -left 560 -top 60 -f lavfi " +
                         "'testsrc2=size=160x120:rate=25:duration=3' -window_title " + title + "-video");
        const auto playing = std::chrono::steady_clock::now();
        int pictures = 0;
        Picture previous, playingScreen;
        while (std::chrono::steady_clock::now() - playing < std::chrono::milliseconds(2500)) {
            // A picture of the server's screen while the video plays, half a second before its end.
            if (std::chrono::steady_clock::now() - playing > std::chrono::milliseconds(2300) && !playingScreen.width)
                grabScreen(display, &playingScreen);
            if (latestPicture(&local) && local.pixels != previous.pixels) {
                previous = local;
                ++pictures;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        EXPECT_GE(pictures, 10) << "the playing video's pictures did not keep coming";
        // Its last picture stays once two grabs a tenth of a second apart are the same (bounded).
        Picture still;
        bool stopped = false;
        for (int i = 0; i < 50 && !stopped; ++i) {
            grabScreen(display, &still);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            stopped = grabScreen(display, &remote) && remote.pixels == still.pixels;
        }
        const Box moving = changedBox(still, remote);
        ASSERT_TRUE(stopped) << "the video did not end: still changing at " << moving.left << "," << moving.top
                             << " to " << moving.right << "," << moving.bottom;
        const auto paused = std::chrono::steady_clock::now();
        // A colourful moving test picture in 4:2:0 keeps less than text does: the video's window
        // must be close to its last picture and clearly closer to it than to one it showed before.
        const Box area{560, 60, 720, 180};
        double whole = -1, part = -1, earlier = -1;
        bool shown = false;
        while (!shown && std::chrono::steady_clock::now() - paused < std::chrono::seconds(6)) {
            if (latestPicture(&local)) {
                whole = psnr(local, still, Box{0, 0, still.width, still.height});
                part = psnr(local, still, area);
                earlier = psnr(local, playingScreen, area);
                shown = whole >= kScreenDB && part >= kVideoDB && part >= earlier + 3;
            }
            if (!shown)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const double late = std::chrono::duration<double>(std::chrono::steady_clock::now() - paused).count();
        std::printf("%d video pictures while playing; its last one shown after %.3f s\n", pictures, late);
        EXPECT_TRUE(shown) << "the video's last picture: " << whole << " dB over the screen, " << part
                           << " dB over it, " << earlier << " dB against an earlier one";
        EXPECT_LE(late, limit) << "the video's last picture";
    }
    EXPECT_FALSE(rdp->isFinished()) << errorOf(rdp);
}

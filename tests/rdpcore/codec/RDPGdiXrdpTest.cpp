// The renderer against a real xrdp server: the session's X screen shows a known picture (the
// peer script's pattern file of the session size), and the frame buffer that the bitmap updates
// and orders paint must become that picture.
#include "../core/RDPXrdpClient.h"
#include "XrdpPeer.h"

#include "RDPCache.h"
#include "RDPGdi.h"
#include "RDPGdiGraphics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// A binary PPM (P6, maximum 255); empty when the file is not one.
Picture readPPM(const std::string& path) {
    Picture picture;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> picture.width >> picture.height >> maximum;
    in.get();
    if (!in || magic != "P6" || maximum != 255 || picture.width <= 0 || picture.height <= 0)
        return {};
    picture.rgb.resize(size_t(picture.width) * picture.height * 3);
    in.read(reinterpret_cast<char*>(picture.rgb.data()), std::streamsize(picture.rgb.size()));
    return in ? picture : Picture{};
}

// Pixels of the 32-bit XRGB frame buffer that differ from the picture.
size_t differingPixels(const rdpGdi* gdi, const Picture& picture) {
    if (gdi->width != picture.width || gdi->height != picture.height)
        return size_t(-1);
    size_t differ = 0;
    const size_t count = size_t(picture.width) * picture.height;
    for (size_t i = 0; i < count; i++) {
        const uint8_t* fb = gdi->primaryBuffer + i * 4;
        const uint8_t* p = &picture.rgb[i * 3];
        if (fb[2] != p[0] || fb[1] != p[1] || fb[0] != p[2])
            ++differ;
    }
    return differ;
}

}  // namespace

TEST(RDPGdiXrdpTest, TheFrameBufferBecomesTheRemoteScreen) {
    SKIP_WITHOUT_XRDP_PEER();
    const XrdpPeer& peer = xrdpPeer();
    RDPXrdpClient client;
    rdpSettings* s = client.instance->settings();
    s->username = peer.value("PEER_USER");
    s->password = peer.value("PEER_PASSWORD");
    rdpContext* context = client.instance->context();
    rdpCache cache;
    caches_init(&cache, s, context);
    context->cache = &cache;

    const int port = peer.port("XRDP_TLS_PORT");
    ASSERT_NE(port, 0);
    ASSERT_EQ(client.connect(port), KResultOK) << client.error();
    rdpGdi* gdi = rdpGdi::create(context, 0x21);
    ASSERT_NE(gdi, nullptr);
    context->gdi = gdi;
    ASSERT_EQ(gdi->width, 800);
    ASSERT_EQ(gdi->height, 600);
    std::memset(gdi->primaryBuffer, 0, size_t(800) * 600 * 4);

    // The session draws its picture once its start script has run; ask again every second and a
    // half until it is there. The bound only ends a hang: a loaded machine may start the session
    // late.
    const std::string patternPath = peer.value("XRDP_PATTERN_DIR") + "/pattern-800x600.ppm";
    Picture picture;
    size_t differ = size_t(-1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4);
    while (differ != 0 && std::chrono::steady_clock::now() < deadline) {
        if (picture.rgb.empty())
            picture = readPPM(patternPath);
        EXPECT_EQ(client.instance->sendRefreshRect(0, 0, 799, 599), 0) << client.error();
        client.pump(1.5, [&] {
            differ = picture.rgb.empty() ? size_t(-1) : differingPixels(gdi, picture);
            return differ == 0;
        });
        ASSERT_FALSE(client.instance->shallDisconnect()) << client.error();
    }
    ASSERT_FALSE(picture.rgb.empty()) << "no picture at " << patternPath;
    EXPECT_EQ(differ, 0u) << "pixels that differ from the remote screen";
    EXPECT_EQ(context->updateError, 0);
    ASSERT_NE(gdi->primary->hdc->hwnd, nullptr);
    EXPECT_GT(gdi->primary->hdc->hwnd->count, 0);

    client.instance->disconnect(true);
    context->gdi = nullptr;
    gdi->release();
    context->cache = nullptr;
    caches_free(&cache);
}

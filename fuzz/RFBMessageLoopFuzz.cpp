// The server message loop over arbitrary server bytes. A canned handshake (3.8, None, a 64 x 48
// or a 4096 x 2160 desktop) comes first; the first input byte picks the client's depth and the
// desktop, the rest is what the server sends after ServerInit, read message by message until the
// engine reports a failure. The frame buffer follows the server's resizes as the session's does.
// Every decoder the engine knows is reachable; none may read or write outside its buffers.
#include "RFBFuzzLayer.h"

#include "core/KArray.h"
#include "core/KString.h"

#include <cstdint>
#include <string>

namespace {

std::string u16(uint32_t v) { return std::string{char(v >> 8), char(v)}; }
std::string u32(uint32_t v) { return u16(v >> 16) + u16(v & 0xFFFF); }

std::string cannedHandshake(uint32_t width, uint32_t height) {
    std::string s = "RFB 003.008\n";
    s += std::string(1, '\1') + std::string(1, '\1');  // one security type: None
    s += u32(0);                                       // SecurityResult OK
    s += u16(width) + u16(height);
    s += std::string{32, 24, 0, 1} + u16(255) + u16(255) + u16(255) + std::string{16, 8, 0, 0, 0, 0};
    s += u32(4) + "fuzz";
    return s;
}

const int32_t kDepths[] = {32, 16, 8, 32};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const bool large = data[0] & 16;
    const std::string stream = cannedHandshake(large ? 4096 : 64, large ? 2160 : 48) +
                               std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
    // 16 bits per pixel alternate between the two 16-bit bitmap formats.
    RFBFuzzEngine engine(stream.data(), stream.size(), (data[0] & 4) ? 1 : 3);
    RFBClient* client = engine.client.get();

    KSmartPtr<KString> version;
    KSmartPtr<KMutableArray> types = KMutableArray::array();
    int32_t auth = 0;
    KSmartPtr<KString> user;
    if (client->protocolVersionMessage(version) < 0 ||
        client->securityMessage(types.get(), nullptr, nullptr, nullptr) < 0 ||
        client->securityResultMessage(&auth) < 0 || client->serverInitMessage(nullptr, user, nullptr) < 0)
        __builtin_trap();  // the canned part is valid
    const int32_t depth = kDepths[data[0] & 3];
    client->setFramebufferBpp(depth);
    client->sendPixelFormatForBpp(depth);
    if (data[0] & 8)
        client->resetInitialUpdate(true);

    RFBFramebuffer* framebuffer = engine.layer->frameBuffer().get();
    for (int messages = 0; messages < 256; ++messages) {
        bool update = false, info = false;
        if (client->processServerMessage(&update, &info) < 0)
            break;
        // A resize the engine took (within its bound) gives the frame buffer its new size.
        const KIntSize now = framebuffer->size();
        if (now.width != client->width() || now.height != client->height()) {
            KLocker<KRecursiveMutex> locker(framebuffer->mutex());
            framebuffer->setPhysicalSize(client->width(), client->height());
        }
    }
    return 0;
}

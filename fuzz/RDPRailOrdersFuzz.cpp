// Feeds arbitrary bytes to RemoteApp: with the first byte even, the rest is a run of window
// information orders (an orders update) parsed into the window model and its session side,
// which make local windows, icons and notify icons; with it odd, the rest is a run of "rail"
// channel PDUs (each with a 2-byte little-endian length in front) for the channel's orders.
// Nothing may read past an order or a PDU, nor keep a pointer into the input.
#include "FuzzQuiet.h"
#include "RDPRailPlugin.h"
#include "RDPRailSession.h"
#include "RDPUpdateParser.h"
#include "rdpInstance.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietFuzzLog();
    if (size < 1)
        return 0;
    KSmartPtr<rdpInstance> instance = kNew<rdpInstance>();
    instance->contextNew(128);
    rdpSettings* settings = instance->settings();
    settings->remoteApplicationMode = true;
    settings->remoteApplicationProgram = "||app";
    if (data[0] % 2 == 0) {
        KSmartPtr<RDPRailSession> session = kNew<RDPRailSession>();
        session->attach(instance.get(), nullptr, nullptr, 100 + data[0], 1280);
        // An orders update: the count, then the orders.
        std::vector<uint8_t> update = {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00};
        update.insert(update.end(), data + 1, data + size);
        RDPUpdateParser parser(instance->context(), nullptr);
        parser.processSlowPathUpdate(update.data(), update.size());
        for (KSmartPtr<VLNotifyIcon>& icon : session->notifyIcons())
            session->clickNotifyIcon(icon.get(), 0);
        session->flushQueuedEvents(nullptr);
        session->detach();
        return 0;
    }
    KSmartPtr<railPlugin> plugin = kNew<railPlugin>(settings);
    plugin->pluginConnect();
    size_t at = 1;
    while (at + 2 <= size) {
        size_t length = size_t(data[at] | (data[at + 1] << 8));
        at += 2;
        if (length > size - at)
            length = size - at;
        KSmartPtr<wStream> message = wStream::initWithCapacity(length);
        if (length)
            message->write(data + at, length);
        message->sealLength();
        message->setPosition(0);
        plugin->pluginReceive(message);
        at += length;
    }
    // The session's answer to a handshake, then a window request.
    RailEventRecord record;
    record.sysParams.mask = 0xFF;
    plugin->orders()->processEvent(kRailEventClientSysParams, &record);
    plugin->orders()->processEvent(kRailEventWindowMove, &record);
    return 0;
}

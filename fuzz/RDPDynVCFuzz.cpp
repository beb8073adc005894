// Feeds arbitrary bytes to the "drdynvc" channel as a run of server PDUs, each taken with a
// 2-byte little-endian length in front (the rest of the input when it says more), after the
// display control and touch input channels were opened as ids 1 and 2. The display control and
// touch plugins parse what reaches their channels. Nothing may read past a PDU or a message.
#include "FuzzQuiet.h"
#include "RDPChanMan.h"
#include "RDPDRDynVCPlugin.h"
#include "RDPDispPlugin.h"
#include "RDPEIPlugin.h"
#include "rdpInstance.h"

#include "core/KArray.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> createRequest(uint8_t id, const char* name) {
    std::vector<uint8_t> pdu{0x10, id};
    pdu.insert(pdu.end(), name, name + std::strlen(name) + 1);
    return pdu;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietFuzzLog();
    KSmartPtr<rdpInstance> instance = kNew<rdpInstance>();
    instance->contextNew(128);
    KSmartPtr<RDPChanMan> manager = kNew<RDPChanMan>();
    manager->setChannelSender([](rdpInstance*, uint16_t, const uint8_t*, size_t) { return 0; });
    KSmartPtr<KMutableArray> plugins = kNew<KMutableArray>();
    KSmartPtr<RDPDispPlugin> disp = kNew<RDPDispPlugin>();
    plugins->addObject(disp.get());
    plugins->addObject(kNew<RDPEIPlugin>().get());
    manager->loadPlugin(kNew<RDPDRDynVCPlugin>(plugins.get(), instance.get()).get(), instance->settings());
    manager->pre_connect(instance.get());
    for (rdpChannelDef& definition : instance->settings()->channels) {
        definition.channelId = 1004;
        definition.joined = true;
    }
    manager->post_connect(instance.get());

    auto deliver = [&](const std::vector<uint8_t>& pdu) {
        manager->dataReceived(instance.get(), 1004, pdu.data(), pdu.size(), 0x03, pdu.size());
        manager->check(instance.get());
    };
    deliver(createRequest(1, RDPDispPlugin::kChannelName));
    deliver(createRequest(2, RDPEIPlugin::kChannelName));
    size_t at = 0;
    while (at + 2 <= size) {
        size_t length = size_t(data[at] | (data[at + 1] << 8));
        at += 2;
        if (length > size - at)
            length = size - at;
        // A copy of exactly the PDU's bytes, so that the sanitizer sees any read past it.
        deliver(std::vector<uint8_t>(data + at, data + at + length));
        at += length;
    }
    RDPDispMonitor monitor{1, 0, 0, 1024, 768, 1024, 768, 0, 100, 100};
    disp->sendMonitorLayout(1, &monitor);
    manager->close(instance.get());
    return 0;
}

// VUNE stream bytes as a session receives them after the switch to transport packets: packets
// of every type (control packets included) whose channel-0 payloads carry message frames, in the
// legacy or the varint form (the first byte chooses), cut into reads where the input says. Also
// the direct frame decoder over the same bytes.
#include "FuzzQuiet.h"

#include "session/VLPTransportSrc.h"
#include "session/VLPWire.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietFuzzLog();
    if (size < 2)
        return 0;
    const bool varintForm = (data[0] & 1) != 0;
    const size_t cut = data[1];
    data += 2;
    size -= 2;
    for (uint64_t at = 0; at < size;) {
        VLPFrame frame{};
        if (vlpDecodeFrame(varintForm, data + at, size - at, &frame) < 0)
            break;
        at += frame.consumed;
    }
    KSmartPtr<VLPTransportSrc> source = kNew<VLPTransportSrc>(nullptr);
    if (varintForm)
        source->enableVarintFraming();
    source->enableTransportPackets();
    source->addMessageListener([](uint32_t, const uint8_t*, uint64_t) {});
    const size_t step = cut == 0 ? size : cut;
    for (size_t at = 0; at < size; at += step) {
        const size_t n = size - at < step ? size - at : step;
        if (source->dispatchTransportPackets(data + at, n) < 0 && source->isStopped())
            break;
    }
    source->cancel();
    return 0;
}

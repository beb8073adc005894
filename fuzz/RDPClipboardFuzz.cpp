// Feeds arbitrary bytes to the clipboard channel as a run of server PDUs (each taken with a 2-byte
// little-endian length in front; the rest of the input when it says more), and hands every event
// the channel makes to the format bridge as the session would: format lists become promise
// clipboards, data responses are stored under each supported format in turn (DIB, UTF-16 text,
// "HTML Format", RTF), and the lists go back out. Nothing may read past a PDU or a response.
#include "FuzzQuiet.h"
#include "RDPClipboard.h"
#include "RDPClipboardChannel.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const uint32_t kFormats[] = {kCBFormatText, kCBFormatUnicodeText, kCBFormatDIB, kCBFormatDIBV5,
                             kCBFormatRTF,  kCBFormatHTML,        kCBFormatPNG, 0xC123};

void takeEvent(RDPClipboardChannel* channel, ChannelEvent* event, size_t round) {
    if (event->eventType == kCliprdrEventFormatList) {
        auto* list = static_cast<CliprdrFormatListEvent*>(event);
        KSmartPtr<RDPClipboard> clipboard = kNew<RDPClipboard>();
        clipboard->setFromFormatList(list);
        clipboard->format();
        uint32_t count = 0;
        clipboard->formatIds(&count);
        // The list goes back out as it came (raw data), exercising the outbound writer.
        channel->processEvent(event);
        return;
    }
    if (event->eventType == kCliprdrEventDataResponse) {
        auto* response = static_cast<CliprdrDataResponseEvent*>(event);
        KSmartPtr<RDPClipboard> clipboard = kNew<RDPClipboard>();
        clipboard->setFormat(kFormats[round % (sizeof kFormats / sizeof kFormats[0])]);
        clipboard->setFromDataResponse(response);
        for (uint32_t format : kFormats)
            clipboard->dataForFormat(format);
        if (response->data)
            RDPClipboard::bmpFromDIB(response->data, response->size);
    }
    channel_event_free(event);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietFuzzLog();
    std::vector<ChannelEvent*> events;
    size_t sentBytes = 0;
    KSmartPtr<RDPClipboardChannel> channel = kNew<RDPClipboardChannel>(
        [&sentBytes](const KSmartPtr<wStream>& stream) {
            // Every PDU the channel writes carries its own length after the header.
            if (stream->position() < 8)
                __builtin_trap();
            const uint8_t* bytes = stream->buffer();
            const uint32_t dataLen = uint32_t(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | uint32_t(bytes[7]) << 24);
            if (dataLen != stream->position() - 8)
                __builtin_trap();
            sentBytes += stream->position();
            return int32_t(0);
        },
        [&events](ChannelEvent* event) {
            events.push_back(event);
            return int32_t(0);
        });
    size_t at = 0;
    size_t round = 0;
    while (at + 2 <= size) {
        size_t length = size_t(data[at] | (data[at + 1] << 8));
        at += 2;
        if (length > size - at)
            length = size - at;
        // A copy of exactly the PDU's bytes, so that the sanitizer sees any read past it.
        std::vector<uint8_t> pdu(data + at, data + at + length);
        at += length;
        uint8_t* owned = static_cast<uint8_t*>(memoryAllocate(pdu.size() ? pdu.size() : 1));
        if (!pdu.empty())
            memcpy(owned, pdu.data(), pdu.size());
        channel->channelReceive(wStream::initWithBuffer(owned, pdu.size(), true));
        for (ChannelEvent* event : events)
            takeEvent(channel.get(), event, round++);
        events.clear();
    }
    return 0;
}

// A session recording file as playback opens it: the version string, the trailer found from the
// end (its length, format and property list), then the records after the header as the transport
// source parses them, with subscribers for channel openings, closings, reconnect markers and the
// end, and a handler on every opened channel that cuts its messages.
#include "FuzzQuiet.h"
#include "KeFoundationRegistry.h"

#include "session/VLPTransportSrc.h"
#include "session/VLPWire.h"

#include "core/KDictionary.h"
#include "streams/KDataInputStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

K_CLASS_STATICS(RecordedChannelSink);

class RecordedChannelSink
    : public KInheritsImplements1<KObject, MVLPTransportCallback, RecordedChannelSink_statics::typeNameVal> {
public:
    void channelDataReceived(uint64_t, const uint8_t* bytes, uint64_t length) override {
        VLPReader reader(bytes, length);
        const uint8_t* message = nullptr;
        uint64_t count = 0;
        while (reader.readCounted(&message, &count) >= 0 && count > 0)
            sum += message[0];
    }
    void channelEvent() override {}
    uint64_t sum = 0;
};

}  // namespace

// As the program: the trailer's property list may hold nulls, which are the shared KNull.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerKeFoundationClasses();
    quietFuzzLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        KSmartPtr<KDataInputStream> input = KDataInputStream::inputStreamWithBytes(data, size);
        KSmartPtr<VLPTransportSrc> source = kNew<VLPTransportSrc>(nullptr);
        int32_t version[3] = {0, 0, 0};
        KSmartPtr<KDictionary> info;
        if (source->openPlayback(input.get(), version, &info) >= 0 && info)
            (void)info->count();
        source->cancel();
    }
    if (size <= 15)
        return 0;
    // The records, unpaced.
    KSmartPtr<VLPTransportSrc> source = kNew<VLPTransportSrc>(nullptr);
    source->enableTransportPackets();
    KSmartPtr<RecordedChannelSink> sink = kNew<RecordedChannelSink>();
    VLPTransportSrc* raw = source.get();
    source->addSubscriber(VLPC_RecordedChannelOpen,
                          [raw, &sink](uint8_t, uint64_t channel, const uint8_t* name, uint64_t length) {
                              if (raw->channelInfoForChannel(channel))
                                  return;
                              KSmartPtr<KData> copy = KData::dataWithBytes(name, length);
                              raw->addHandler(channel, sink.get(), sink.get(), copy.get());
                          });
    source->addSubscriber(VLPC_RecordedChannelClose,
                          [raw](uint8_t, uint64_t channel, const uint8_t*, uint64_t) { raw->removeHandler(channel); });
    source->addSubscriber(VLPC_ReconnectMarker, [](uint8_t, uint64_t, const uint8_t*, uint64_t) {});
    source->addSubscriber(VLPC_RecordingEnd, [](uint8_t, uint64_t, const uint8_t*, uint64_t) {});
    source->addMessageListener([](uint32_t, const uint8_t*, uint64_t) {});
    const uint8_t* records = data + 15;
    const size_t length = size - 15;
    for (size_t at = 0; at < length; at += 8192) {
        const size_t n = length - at < 8192 ? length - at : 8192;
        if (source->dispatchTransportPackets(records + at, n) < 0)
            break;
    }
    source->cancel();
    return 0;
}

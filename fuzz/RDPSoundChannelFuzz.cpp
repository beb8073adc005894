// Feeds arbitrary bytes to the sound output channel as a run of server messages: each message is
// taken with a 2-byte little-endian length in front (the rest of the input when it says more).
// The output takes 16-bit PCM and plays nothing; the plugin has no manager, so replies go
// nowhere. The channel must never read past a message nor write past a wave.
#include "FuzzQuiet.h"
#include "RDPSoundChannel.h"

#include "media/KMediaSample.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

K_CLASS_STATICS(FuzzAudioOut);

class FuzzAudioOut : public KInherits<KAudioOut, FuzzAudioOut_statics::typeNameVal> {
public:
    KSmartPtr<KArray> supportedTypes() override {
        KSmartPtr<KMutableArray> types = KMutableArray::array();
        for (int32_t channels : {1, 2})
            types->addObject(KMediaType::pcmTypeWithChannels(channels, 44100, 16));
        return types;
    }
    double bufferedTime() override { return 0; }
    int32_t status() override { return 0; }
    KResult setState(int32_t) override { return KResultOK; }
    KResult setVolume(float) override { return KResultOK; }
    KResult setInputType(KMediaType*) override { return KResultOK; }
    KResult pushSample(KMediaSample* sample) override {
        // Touch every byte, so that the sanitizer sees a sample longer than its storage.
        KMediaSampleBuffer* buffer = sample->buffer();
        const auto* bytes = static_cast<const uint8_t*>(buffer->bytes());
        for (uint64_t i = 0; i < buffer->length(); i++)
            m_sum += bytes[i];
        return KResultOK;
    }

private:
    uint32_t m_sum = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietFuzzLog();
    KSmartPtr<FuzzAudioOut> output = kNew<FuzzAudioOut>();
    KSmartPtr<rdpsndPlugin> plugin = kNew<rdpsndPlugin>(uint16_t(2), output.get());
    KSmartPtr<RDPSoundChannel> channel = kNew<RDPSoundChannel>(plugin.get(), uint16_t(2), output.get());
    channel->channelConnect();
    size_t at = 0;
    while (at + 2 <= size) {
        size_t length = size_t(data[at] | (data[at + 1] << 8));
        at += 2;
        if (length > size - at)
            length = size - at;
        // An owned copy of exactly the message's bytes, as the plugin hands it over.
        KSmartPtr<wStream> message = wStream::initWithCapacity(length);
        if (length)
            std::memcpy(message->buffer(), data + at, length);
        at += length;
        channel->channelReceive(message);
        channel->flushConfirms();
    }
    return 0;
}

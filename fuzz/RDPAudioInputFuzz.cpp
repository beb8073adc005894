// Feeds arbitrary bytes to the audio input channel as a run of server messages: each message is
// taken with a 2-byte little-endian length in front (the rest of the input when it says more).
// The capture takes 16-bit PCM and never runs; the channel records nothing. The channel must
// never read past a message nor answer with a message shorter than its fields.
#include "FuzzQuiet.h"
#include "RDPAudioInput.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

K_CLASS_STATICS(FuzzChannel);
K_CLASS_STATICS(FuzzManager);
K_CLASS_STATICS(FuzzAudioIn);

class FuzzChannel : public KInheritsImplements1<KObject, VLWTSVirtualChannel, FuzzChannel_statics::typeNameVal> {
public:
    int32_t Write(uint32_t size, const uint8_t* data) override {
        if (size == 0 || !data)
            __builtin_trap();
        // Every answer is at least its MessageId and, but for incoming data, a 32-bit field.
        if (data[0] != 0x05 && size < 5)
            __builtin_trap();
        return 0;
    }
    int32_t Close() override { return 0; }
    uint32_t channelId() override { return 1; }
};

class FuzzManager : public KInheritsImplements1<KObject, VLWTSVirtualChannelManager, FuzzManager_statics::typeNameVal> {
public:
    int32_t CreateListener(const char*, uint32_t, VLWTSListenerCallback* callback, RDPDVCManListener**) override {
        listener = callback;
        return 0;
    }
    int32_t PushEvent(ChannelEvent*) override { return 1; }
    KSmartPtr<VLWTSVirtualChannel> FindChannelById(uint32_t) override { return nullptr; }
    VLWTSListenerCallback* listener = nullptr;
};

class FuzzAudioIn : public KInherits<KAudioIn, FuzzAudioIn_statics::typeNameVal> {
public:
    KResult setDevice(KObject*) override { return KResultOK; }
    KSmartPtr<KArray> supportedTypes() override {
        KSmartPtr<KMutableArray> types = KMutableArray::array();
        for (int32_t channels : {1, 2})
            types->addObject(KMediaType::pcmTypeWithChannels(channels, 44100, 16));
        return types;
    }
    KResult setMediaType(KMediaType* type) override {
        return type && type->intForKey(kKMediaTypeSampleRate) == 44100 ? KResultOK : KResultFail;
    }
    KResult setState(int32_t) override { return KResultOK; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietFuzzLog();
    KSmartPtr<RDPAudinPlugin> plugin =
        kNew<RDPAudinPlugin>([] { return KSmartPtr<KAudioIn>(kNew<FuzzAudioIn>().get()); });
    KSmartPtr<FuzzManager> manager = kNew<FuzzManager>();
    KSmartPtr<FuzzChannel> channel = kNew<FuzzChannel>();
    plugin->Initialize(manager.get());
    bool accept = true;
    KSmartPtr<VLWTSVirtualChannelCallback> callback;
    manager->listener->OnNewChannelConnection(channel.get(), nullptr, &accept, &callback);
    size_t at = 0;
    while (callback && at + 2 <= size) {
        size_t length = size_t(data[at] | (data[at + 1] << 8));
        at += 2;
        if (length > size - at)
            length = size - at;
        // A copy of exactly the message's bytes, so that the sanitizer sees any read past it.
        std::vector<uint8_t> message(data + at, data + at + length);
        at += length;
        callback->OnDataReceived(uint32_t(message.size()), message.empty() ? nullptr : message.data());
    }
    if (callback)
        callback->OnClose();
    plugin->Terminated();
    return 0;
}

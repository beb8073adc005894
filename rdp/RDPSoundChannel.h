// The "rdpsnd" static channel: the server's audio played on the local output (KAudioOut),
// compressed formats through a KAudioDecoder, and the server paced by wave confirms sent once
// the audio has been played (delayed by what the output holds). Everything runs on the plugin's
// worker thread; the output plays on its own.
#pragma once

#include "RDPChannel.h"
#include "RDPSVCPlugin.h"

#include "media/KAudioOut.h"
#include "media/KMediaSampleBufferPool.h"
#include "media/KMediaTransform.h"
#include "media/KMediaType.h"

#include <cstdint>
#include <deque>
#include <vector>

// One AUDIO_FORMAT as the server sent it, extra data included.
struct AudioFormat {
    uint16_t wFormatTag = 0;
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;
    uint16_t wBitsPerSample = 0;
    uint16_t cbSize = 0;
    std::vector<uint8_t> extra;

    static constexpr size_t kFixedLength = 18;

    // Reads one format at the stream's position; false (nothing consumed that matters) when the
    // message ends inside it.
    bool read(wStream* stream);
    // The format exactly as it came: 18 bytes and the extra data.
    void write(wStream* stream) const;
    size_t length() const { return kFixedLength + extra.size(); }
};

K_CLASS_STATICS(RDPSoundChannel);
K_CLASS_STATICS(rdpsndPlugin);

class RDPSoundChannel : public KInherits<RDPChannel, RDPSoundChannel_statics::typeNameVal> {
public:
    // PDU types (msgType) of the channel.
    enum : uint8_t {
        kSndcClose = 0x01,
        kSndcWave = 0x02,
        kSndcSetVolume = 0x03,
        kSndcWaveConfirm = 0x05,
        kSndcTraining = 0x06,
        kSndcFormats = 0x07,
        kSndcQualityMode = 0x0C,
    };
    static constexpr uint16_t kClientVersion = 6;
    static constexpr int32_t kConfirmInterval = 10;  // ms
    static constexpr uint32_t kCloseDelay = 2000;    // ms

    // `output`: the output to play on; null makes one through the class factory on connecting.
    RDPSoundChannel(RDPSVCPlugin* plugin, uint16_t qualityMode, KAudioOut* output = nullptr);
    ~RDPSoundChannel() override;

    void channelConnect() override;
    void channelReceive(KSmartPtr<wStream> stream) override;
    // Sends the confirms that are due and stops an output closed long enough; keeps the
    // plugin's interval at 10 ms while there is more to do.
    void flushConfirms();

    // Monotonic milliseconds, truncated to 32 bits.
    static uint32_t soundClock();

    // The media type of a server format: PCM and AAC have one; every other tag gives null.
    static KSmartPtr<KMediaType> mediaTypeForFormat(const AudioFormat& format);

    // What a Set Volume PDU's dwVolume means for the two channels (low word left, high word
    // right, 0xFFFF full), each a fraction 0..1.
    static void volumeOfChannels(uint32_t dwVolume, float* left, float* right);

    // For the tests.
    const std::vector<AudioFormat>& acceptedFormats() const { return m_formats; }

private:
    struct PendingConfirm {
        KSmartPtr<wStream> stream;
        uint32_t due;
    };

    void processFormats(wStream* s);
    void processTraining(wStream* s);
    void processWaveInfo(wStream* s, uint16_t bodySize);
    void processWave(wStream* s);
    void processClose();
    void processVolume(wStream* s);
    bool acceptsFormat(const AudioFormat& format);
    void configureOutput(int32_t formatNo);
    void send(const KSmartPtr<wStream>& pdu);
    static KSmartPtr<wStream> newPdu(uint8_t msgType, size_t bodySize);
    static void sealPdu(wStream* pdu);

    RDPSVCPlugin* m_plugin;  // the owner, which outlives its channel
    KSmartPtr<KAudioOut> m_output;
    uint16_t m_qualityMode;
    std::vector<AudioFormat> m_formats;
    KSmartPtr<KArray> m_supportedTypes;
    int32_t m_currentFormat = -1;
    bool m_outputConfigured = false;
    KSmartPtr<KMediaType> m_mediaType;
    KSmartPtr<KAudioDecoder> m_decoder;
    KSmartPtr<KMediaSampleBufferPool> m_pool;

    bool m_expectingWave = false;
    bool m_discardWave = false;  // the wave announced is not played (a bad Wave Info)
    uint16_t m_waveTimeStamp = 0;
    uint8_t m_blockNo = 0;
    uint8_t m_waveData[4] = {0, 0, 0, 0};
    uint16_t m_waveSize = 0;
    uint32_t m_waveArrival = 0;

    std::deque<PendingConfirm> m_confirms;
    uint32_t m_closeDeadline = 0;
};

// The plugin of "rdpsnd": makes the channel when it connects and runs its confirms as the
// worker's periodic work.
class rdpsndPlugin : public KInherits<RDPSVCPlugin, rdpsndPlugin_statics::typeNameVal> {
public:
    // `quality`: 0 dynamic, 1 medium, 2 high. `output`: as for RDPSoundChannel.
    explicit rdpsndPlugin(uint16_t quality, KAudioOut* output = nullptr);
    ~rdpsndPlugin() override;

    void pluginConnect() override;
    void pluginReceive(KSmartPtr<wStream> stream) override;
    void pluginEvent(ChannelEvent* event) override;
    void pluginInterval() override;
    void pluginTerminate() override;
    KSmartPtr<KString> pluginChannelName() override;
    uint32_t pluginChannelOptions() override { return 0xC0000000; }

    uint16_t quality() const { return m_quality; }

private:
    uint16_t m_quality;
    KSmartPtr<KAudioOut> m_output;
    KSmartPtr<RDPSoundChannel> m_channel;
};

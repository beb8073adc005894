// The "SOUND" channel of a VUNE session and its playback. The module greets the server, answers
// its formats with those it plays (PCM, and Opus or AAC when a registered decoder takes them),
// acknowledges every sample with the output's delay, answers training at once, and plays the
// samples on a thread of its own ("VLPSoundClient"): decoded (and converted when the output
// wants another PCM layout) into a buffer that feeds the audio output. The output's delay is
// kept near a target taken from the arrival jitter of the last five seconds (20 ms to 2 s):
// beyond 150 ms in the output, samples that would take the total more than 150 ms past the
// target are dropped. After an underrun (under 20 ms) playback waits until 150 ms are buffered;
// after two seconds without sound the output is paused until the next sample.
//
// Lock: the module mutex guards everything; the playback thread holds it except while it
// waits and while the output takes a sample. Observers run with it held.
#pragma once

#include "session/VLPClientModule.h"
#include "session/VLPRecording.h"
#include "sound/VLPSoundMessages.h"

#include "core/KArray.h"
#include "core/KThread.h"
#include "media/KAudioOut.h"
#include "media/KMediaSamplesBuffer.h"
#include "media/KMediaTransform.h"
#include "media/KPCMConverter.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <vector>

K_CLASS_STATICS(VLPSoundClient);

class VLPSoundClient : public KInherits<VLPClientModule, VLPSoundClient_statics::typeNameVal> {
public:
    explicit VLPSoundClient(bool recordClientFormats);
    ~VLPSoundClient() override;

    // A live session: opens the "SOUND" channel; with a recording, the channel is opened in it too.
    KResult startWithTransport(VLPTransportSrc* source, VLPTransportDest* destination, VLPRecording* recording);
    // A played recording's sound channel: it keeps its number from the recording, no channel is
    // opened and nothing goes to a server.
    KResult startRecordedPlayback(VLPTransportSrc* source, int64_t channel);
    void stop();

    double volume();
    void setVolume(double volume);
    // Samples are dropped on arrival unless the rate is 1/1.
    void setPlaybackRate(int64_t numerator, int64_t denominator);
    // (last encoding delay, buffered time when the last sample came), in microseconds.
    std::pair<int64_t, int64_t> lastSampleTimes();
    // The delay target in seconds.
    double jitter();
    // The server's encoder: the channel never names it, so there is none.
    KSmartPtr<KString> encoderName();
    KSmartPtr<KString> decoderName();
    // The formats the client chose from the server's, in its order.
    std::vector<KSmartPtr<KMediaType>> clientFormats();
    // Samples handed to the output, and samples dropped as late.
    uint64_t samplesPlayed();
    uint64_t samplesDropped();

    void channelOpened(VLPTransportDest* destination, uint64_t channel, KResult result) override;
    void channelClosed() override;
    KResult handleMessage(const uint8_t* bytes, uint64_t length) override;

private:
    typedef std::unique_lock<std::recursive_mutex> Lock;
    struct Timing {
        int64_t arrivalTime;
        int64_t sampleTime;
        int64_t jitter;
    };

    KResult sendMessage(KObject* message);
    KResult onServerFormats(VLPSoundMessageServerFormats* message);
    void onSample(VLPSoundMessageSample* message);
    KResult openAudioOutput();
    static KSmartPtr<KAudioDecoder> createAudioDecoder(KMediaType* type);
    // Sets the output (and a converter in front of it) up for PCM of `type`; -1 without a path.
    KResult configureOutputFor(KMediaType* type);
    KResult configurePipeline(KMediaType* type);
    void stopOutput();
    void stopPlayback(Lock& lock);
    KResult writeSample(KMediaSample* sample, Lock& lock);
    KResult processNextPendingSample(bool* didWork);
    void playbackLoop();
    double outputBuffered();

    const bool m_recordClientFormats;
    std::condition_variable_any m_wakeCondition;
    bool m_stopped = false;
    // A recorded channel is played: nothing goes to a server.
    bool m_recordedPlayback = false;
    bool m_muted = false;
    KSmartPtr<KAudioDecoder> m_audioDecoder;
    KSmartPtr<KPCMConverter> m_pcmConverter;
    KSmartPtr<KAudioOut> m_audioOut;
    double m_volume = 1.0;
    std::vector<KSmartPtr<KMediaType>> m_serverFormats;
    std::vector<KSmartPtr<KMediaType>> m_clientFormats;
    KSmartPtr<KMediaType> m_currentInputType;
    std::deque<KSmartPtr<KMediaSample>> m_pendingSamples;
    KSmartPtr<KMediaSamplesBuffer> m_samplesBuffer;
    bool m_playing = false;
    bool m_pausedForSilence = false;
    std::deque<Timing> m_timingRecords;
    int64_t m_lastEncodingDelay = 0;
    int64_t m_lastBufferedTime = 0;
    int64_t m_targetDelay = 100000;
    int64_t m_silenceStart = -1000000;
    int64_t m_rateNumerator = 1;
    int64_t m_rateDenominator = 1;
    bool m_refilling = false;
    uint64_t m_samplesPlayed = 0;
    uint64_t m_samplesDropped = 0;
    KSmartPtr<KThread> m_playbackThread;
    KSmartPtr<VLPRecording> m_recording;
};

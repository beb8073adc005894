// Playback on the ALSA device "default" by blocking writes from the caller's thread, with the
// playback volume of the mixer element "Master". Stream operations are serialised by the mutex;
// pushSample lets go of it around the blocking write, so that setState(0) can end a push.
#pragma once

#include "core/KRecursiveMutex.h"
#include "core/KString.h"
#include "media/KAudioOut.h"

#include <alsa/asoundlib.h>

K_CLASS_STATICS(KAlsaAudioOut);

class KAlsaAudioOut : public KInherits<KAudioOut, KAlsaAudioOut_statics::typeNameVal> {
public:
    KAlsaAudioOut();
    ~KAlsaAudioOut() override;

    KResult setDevice(KObject* device) override { return KResultNotImplemented; }
    KSmartPtr<KObject> device() override { return nullptr; }
    KSmartPtr<KArray> supportedTypes() override;
    KResult setStartThreshold(double seconds) override;
    double bufferedTime() override;
    int32_t status() override { return 0; }
    KResult setState(int32_t state) override;
    float volume() override;
    KResult setVolume(float volume) override;
    KResult setInputType(KMediaType* type) override;
    KResult pushSample(KMediaSample* sample) override;

    // For tests: the granted geometry once a type is accepted.
    uint64_t bufferSize() const { return m_bufferSize; }
    uint64_t periodSize() const { return m_periodSize; }
    int32_t bytesPerFrame() const { return m_bytesPerFrame; }
    int64_t volumeMin() const { return m_volumeMin; }
    int64_t volumeMax() const { return m_volumeMax; }

private:
    KResult initDevice(int32_t rate, int32_t channels, int32_t depth, int32_t* grantedRate, int32_t* grantedChannels);
    void closeDevice();
    int recover(int error);
    KResult openMixer();
    void closeMixer();

    KRecursiveMutex m_mutex;  // innermost of this object; never held across the blocking write
    bool m_opened;
    snd_pcm_t* m_pcm;
    KSmartPtr<KString> m_deviceName;
    bool m_canPause, m_canResume, m_canSyncStart;
    snd_pcm_uframes_t m_bufferSize;
    snd_pcm_uframes_t m_periodSize;
    snd_mixer_t* m_mixer;
    snd_mixer_selem_id_t* m_mixerElementId;
    snd_mixer_elem_t* m_masterElement;
    long m_volumeMin, m_volumeMax;
    int32_t m_mixerState;
    float m_volumeLevel;
    int32_t m_state;
    KSmartPtr<KMediaType> m_inputType;
    int32_t m_bytesPerFrame;
    double m_startThreshold;
};

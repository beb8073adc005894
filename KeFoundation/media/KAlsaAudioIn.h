// Capture of 16-bit PCM from the ALSA device "default" on a thread of its own, "Alsa". Each
// block goes to the sample observers as a timestamped sample; a device error that recovery
// cannot repair goes once to the error observers. Observers run on the capture thread without
// the source's lock, so they may call back into the source (setState(0) included).
#pragma once

#include "core/KRecursiveMutex.h"
#include "core/KString.h"
#include "core/KThread.h"
#include "media/KAudioIn.h"
#include "media/KMediaSampleBufferPool.h"

#include <alsa/asoundlib.h>

K_CLASS_STATICS(KAlsaAudioIn);

class KAlsaAudioIn : public KInherits<KAudioIn, KAlsaAudioIn_statics::typeNameVal> {
public:
    KAlsaAudioIn();
    ~KAlsaAudioIn() override;

    KResult setDevice(KObject* device) override { return KResultNotImplemented; }
    KSmartPtr<KObject> device() override { return nullptr; }
    KSmartPtr<KArray> supportedTypes() override;
    KResult setMediaType(KMediaType* type) override;
    KResult setState(int32_t state) override;

    uint64_t readSize() const { return m_readSize; }

private:
    KResult openDevice(int32_t rate, int32_t channels, int32_t depth);
    void closeDevice();
    void captureLoop();

    KRecursiveMutex m_mutex;  // guards the fields below; let go around reads, observers and sleeps
    int32_t m_state;
    KSmartPtr<KMediaType> m_mediaType;
    snd_pcm_t* m_pcm;
    KSmartPtr<KString> m_deviceName;
    KSmartPtr<KThread> m_captureThread;
    KSmartPtr<KMediaSampleBufferPool> m_bufferPool;
    uint64_t m_readSize;
};

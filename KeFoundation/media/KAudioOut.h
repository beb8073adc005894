// A playback sink of interleaved signed PCM. Callers never name an implementation: they take
// the one the class factory has under "KAudioOut".
#pragma once

#include "core/KArray.h"
#include "core/KObject.h"
#include "media/KAudioState.h"
#include "media/KMediaType.h"
#include "media/MMediaDest.h"

K_CLASS_STATICS(KAudioOut);

class KAudioOut : public KInheritsImplements1<KObject, MMediaDest, KAudioOut_statics::typeNameVal> {
public:
    // A new output of the registered implementation, or null when none is registered.
    static KSmartPtr<KAudioOut> audioOut();

    virtual KResult setDevice(KObject* device) { return KResultNotImplemented; }
    virtual KSmartPtr<KObject> device() { return nullptr; }
    virtual KSmartPtr<KArray> supportedTypes();
    virtual KResult setStartThreshold(double seconds) { return KResultNotImplemented; }
    // Seconds of sound queued in the device and not yet played.
    virtual double bufferedTime() = 0;
    virtual int32_t status() = 0;
    virtual KResult setState(int32_t state) = 0;
    virtual float volume() { return -1.0f; }
    virtual KResult setVolume(float volume) { return KResultFail; }

    // The name the channel code uses for supportedTypes.
    KSmartPtr<KArray> supportedMediaTypes() { return supportedTypes(); }

protected:
    int32_t m_channels = 0;
    int32_t m_sampleRate = 0;
};

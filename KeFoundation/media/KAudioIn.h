// A capture source of interleaved signed PCM that hands each block to its sample observers and
// a fatal device error to its error observers, on the source's own capture thread. Users append
// their observers before they start the source; the source calls them without its lock.
#pragma once

#include "core/KArray.h"
#include "core/KObject.h"
#include "core/KSelector.h"
#include "media/KAudioState.h"
#include "media/KMediaSample.h"
#include "media/KMediaType.h"

#include <vector>

K_CLASS_STATICS(KAudioIn);

class KAudioIn;
typedef KSelectorMethod<KSmartPtr<KAudioIn>, KSmartPtr<KMediaSample>> KAudioInSampleObserver;
typedef KSelectorMethod<KSmartPtr<KAudioIn>, KResult> KAudioInErrorObserver;

class KAudioIn : public KInherits<KObject, KAudioIn_statics::typeNameVal> {
public:
    // A new source of the implementation registered under "KAudioIn", or null.
    static KSmartPtr<KAudioIn> audioIn();

    virtual KResult setDevice(KObject* device) = 0;
    virtual KSmartPtr<KObject> device() { return nullptr; }
    virtual KSmartPtr<KArray> supportedTypes() = 0;
    virtual KResult setMediaType(KMediaType* type) = 0;
    virtual KResult setState(int32_t state) = 0;

    KSmartPtr<KArray> supportedMediaTypes() { return supportedTypes(); }

    std::vector<KSmartPtr<KAudioInSampleObserver>>& sampleObservers() { return m_sampleObservers; }
    std::vector<KSmartPtr<KAudioInErrorObserver>>& errorObservers() { return m_errorObservers; }

protected:
    void performSampleObservers(KMediaSample* sample);
    void performErrorObservers(KResult result);

    std::vector<KSmartPtr<KAudioInSampleObserver>> m_sampleObservers;
    std::vector<KSmartPtr<KAudioInErrorObserver>> m_errorObservers;
};

#include "media/KAudioIn.h"

#include "core/KClassFactory.h"

KSmartPtr<KAudioIn> KAudioIn::audioIn() {
    KSmartPtr<KObject> created = KClassFactory::shared()->createInstance(true, KAudioIn_statics::typeNameVal, 0);
    return KSmartPtr<KAudioIn>(kQueryClass<KAudioIn>(created));
}

void KAudioIn::performSampleObservers(KMediaSample* sample) {
    KSmartPtr<KAudioIn> self(this);
    KSmartPtr<KMediaSample> held(sample);
    for (const KSmartPtr<KAudioInSampleObserver>& observer : m_sampleObservers)
        observer->perform(self, held);
}

void KAudioIn::performErrorObservers(KResult result) {
    KSmartPtr<KAudioIn> self(this);
    for (const KSmartPtr<KAudioInErrorObserver>& observer : m_errorObservers)
        observer->perform(self, result);
}

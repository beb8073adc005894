// The receiver of a clipboard file indexing's result: the VUNE clipboard channel, which stores
// the contract description on the clipboard and offers it to the peer.
#pragma once
#include "core/KData.h"
#include "core/KObject.h"
#include "core/KResult.h"

K_CLASS_STATICS(MVLClipboardStateAlert);
class MVLClipboardStateAlert : public MObject {
    K_INTERFACE(MVLClipboardStateAlert, MObject)
public:
    // On the indexing thread. Data only with result 0: -1 nothing indexable, -3 stopped, -5 the
    // clipboard proposed no files.
    virtual void indexingFinished(KData* data, KResult result) = 0;
};

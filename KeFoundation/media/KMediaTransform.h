// Every decoder, encoder and sample converter: told its input type, pushed input samples and
// pulled output samples. Implementations register with the class factory under "KAudioDecoder",
// "KAudioEncoder" or "KVideoDecoder"; a user creates them in chain order and keeps the first
// whose setInputType accepts the stream. One thread drives a transform at a time.
#pragma once

#include "core/KObject.h"
#include "core/KString.h"
#include "media/KMediaSample.h"
#include "media/KMediaType.h"
#include "media/MMediaDest.h"
#include "media/MMediaSourcePull.h"

K_CLASS_STATICS(KMediaTransform);
K_CLASS_STATICS(KAudioDecoder);
K_CLASS_STATICS(KAudioEncoder);
K_CLASS_STATICS(KVideoDecoder);

class KMediaTransform
    : public KInheritsImplements2<KObject, MMediaDest, MMediaSourcePull, KMediaTransform_statics::typeNameVal> {
public:
    // Drops what the transform holds between input and output.
    virtual KResult flush() { return KResultNotImplemented; }
};

class KAudioDecoder : public KInherits<KMediaTransform, KAudioDecoder_statics::typeNameVal> {
public:
    // A short display name for logs and statistics; null in the base.
    virtual KSmartPtr<KString> name() { return nullptr; }
};

class KAudioEncoder : public KInherits<KMediaTransform, KAudioEncoder_statics::typeNameVal> {
public:
    virtual KSmartPtr<KString> name() { return nullptr; }
};

class KVideoDecoder : public KInherits<KMediaTransform, KVideoDecoder_statics::typeNameVal> {
public:
    virtual KSmartPtr<KString> name() { return nullptr; }
    // Whether the Annex B conversion in front of the decoder must mark gaps.
    virtual bool needsGapFlag() { return false; }
};

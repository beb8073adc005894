// Sound device listing. Nothing implements it on Linux: every stream uses the ALSA device
// "default", and sharedDevices is null.
#pragma once

#include "core/KArray.h"
#include "core/KObject.h"
#include "core/KString.h"

K_CLASS_STATICS(KAudioDevice);
K_CLASS_STATICS(KAudioDevices);

class KAudioDevice : public KInherits<KObject, KAudioDevice_statics::typeNameVal> {
public:
    virtual KSmartPtr<KString> name();
    virtual KSmartPtr<KString> identifier() = 0;
    virtual bool isInput() = 0;
    virtual bool isOutput() = 0;
    virtual bool isDefault() { return false; }

    KSmartPtr<KString> description() override;
};

class KAudioDevices : public KInherits<KObject, KAudioDevices_statics::typeNameVal> {
public:
    static KSmartPtr<KAudioDevices> sharedDevices();

    virtual KSmartPtr<KArray> devices() { return nullptr; }
    // The devices that answer isInput (isOutput), in list order; empty without a list.
    virtual KSmartPtr<KMutableArray> inputDevices();
    virtual KSmartPtr<KMutableArray> outputDevices();
    virtual KSmartPtr<KAudioDevice> defaultInputDevice() { return nullptr; }
    virtual KSmartPtr<KAudioDevice> defaultOutputDevice() { return nullptr; }

private:
    KSmartPtr<KMutableArray> filtered(bool input);
};

// Display names of keys, for the key-mapping editor and the shortcut descriptions.
#pragma once

#include "core/KDictionary.h"
#include "core/KObject.h"

#include <cstdint>

class KString;

K_CLASS_STATICS(RFBKeymapStrings);

class RFBKeymapStrings : public KInherits<KObject, RFBKeymapStrings_statics::typeNameVal> {
public:
    RFBKeymapStrings();
    ~RFBKeymapStrings() override;

    // The class factory's shared instance; null when none is registered.
    static KSmartPtr<RFBKeymapStrings> sharedInstance();

    // Never null: keys without a name read "Unknown (<keysym>)".
    KSmartPtr<KString> nameForKeysym(uint16_t keysym);

private:
    KSmartPtr<KMutableDictionary> m_names;
};

// The user-visible titles of settings keys and value names, and the sentences of result codes.
// One shared object per process (through the class factory); its table is translated once, when
// it is made, and only read afterwards.
#pragma once

#include "core/KDictionary.h"
#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KString.h"

K_CLASS_STATICS(VLKeyStrings);

class VLKeyStrings : public KInherits<KObject, VLKeyStrings_statics::typeNameVal> {
public:
    VLKeyStrings();
    ~VLKeyStrings() override;

    static KObject* create();
    static KSmartPtr<VLKeyStrings> sharedInstance();

    // The title of a key from the shared table; a key without one is its own title, null stays null.
    static KSmartPtr<KString> localizedTitleForKey(KString* key);
    KSmartPtr<KString> titleForKey(KString* key);
    // Rebuilds the table in the interface language in force.
    void fillTitles();

    // The sentence the user reads for a result code, never null. The detail text, where the
    // code's sentence takes one, goes in as it stands; a code without a sentence of its own reads
    // as the detail text followed by the code in brackets, or without one as "Unknown error"
    // followed by the code, so the user can always quote the number.
    static KSmartPtr<KString> localizedErrorMessage(KResult code, KString* detail);

    // Every code that has a sentence of its own, in table order (for the tests' coverage check).
    static size_t messageCodeCount();
    static KResult messageCodeAtIndex(size_t index);

private:
    KSmartPtr<KMutableDictionary> m_titles;
};

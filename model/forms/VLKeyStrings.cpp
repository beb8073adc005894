/*
 * Looks up display titles for settings keys in one shared, factory-held object. The static lookup
 * fetches that object and hands it the key, which it seeks in the table its constructor filled.
 * Both lookups fall back to the key.
 */
#include "forms/VLKeyStrings.h"

#include "core/KClassFactory.h"

VLKeyStrings::VLKeyStrings() : m_titles(KMutableDictionary::dictionary()) { fillTitles(); }

VLKeyStrings::~VLKeyStrings() = default;

KObject* VLKeyStrings::create() { return new VLKeyStrings(); }

KSmartPtr<VLKeyStrings> VLKeyStrings::sharedInstance() {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    if (!factory)
        return nullptr;
    return kQueryClass<VLKeyStrings>(factory->sharedInstance(true, VLKeyStrings_statics::typeNameVal));
}

KSmartPtr<KString> VLKeyStrings::localizedTitleForKey(KString* key) {
    KSmartPtr<VLKeyStrings> strings = sharedInstance();
    // Without a factory the caller still gets its key as the text.
    if (!strings)
        return key;
    return strings->titleForKey(key);
}

KSmartPtr<KString> VLKeyStrings::titleForKey(KString* key) {
    if (!key)
        return nullptr;
    KSmartPtr<KObject> value = m_titles->objectForKey(key);
    if (KString* title = kQueryClass<KString>(value))
        return title;
    return key;
}

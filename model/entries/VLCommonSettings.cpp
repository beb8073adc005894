#include "entries/VLCommonSettings.h"

#include "core/KGUID.h"
#include "entries/VLCommonModel.h"
#include "entries/VLServerInfo.h"
#include "entries/VLServerInfoConnection.h"

namespace {

bool isEqualText(KString* string, const char* text) { return string && KString::stringsEqual(string, KSTR(text)); }

KSmartPtr<KDictionary> itemOfType(const char* type) {
    return KMutableDictionary::dictionaryWithObjectForKey(KSTR(type), KSTR("type"));
}

}  // namespace

VLCommonSettings::VLCommonSettings() : m_values(KMutableDictionary::mutableDictionary()) {}

KSmartPtr<KObject> VLCommonSettings::valueForKey(KString* key) {
    if (!key)
        return nullptr;
    return m_values->objectForKey(key);
}

KResult VLCommonSettings::setValueForKey(KObject* value, KString* key) {
    if (key)
        m_values->setValueForKey(value, key);
    return 0;
}

KSmartPtr<KArray> VLCommonSettings::formModel(KString* kind, KObject* options) {
    return VLCommonModel::formForSettings(kind, kQueryClass<KDictionary>(options), this);
}

KSmartPtr<KDictionary> VLCommonSettings::formDescription(KString* key) {
    if (isEqualText(key, "categoryUID"))
        return itemOfType("serverListCategory");
    if (isEqualText(key, "categories"))
        return itemOfType("serverListCategories");
    if (isEqualText(key, "name")) {
        KSmartPtr<KMutableDictionary> item =
            KMutableDictionary::dictionaryWithObjectForKey(KSTR("string"), KSTR("type"));
        item->setObjectForKey(KSTR("promptName"), KSTR("promptValue"));
        return item;
    }
    if (isEqualText(key, "privacy.storeThumbnail"))
        return itemOfType("bool");
    return nullptr;
}

// ---- Name, identifier, categories.

KSmartPtr<KString> VLCommonSettings::name() { return m_values->stringForKey(KSTR("name")); }

void VLCommonSettings::setName(KString* name) { m_values->setValueForKey(name, KSTR("name")); }

KSmartPtr<KString> VLCommonSettings::serverUid() { return m_values->stringForKey(KSTR("serverUid")); }

// A null identifier removes the key rather than storing a hole in the dictionary.
void VLCommonSettings::setServerUid(KString* uid) { m_values->setValueForKey(uid, KSTR("serverUid")); }

void VLCommonSettings::generateServerUid() { m_values->setObjectForKey(newIdentifier(), KSTR("serverUid")); }

KSmartPtr<KArray> VLCommonSettings::categories() {
    KSmartPtr<KArray> stored = m_values->arrayForKey(KSTR("categories"));
    if (stored)
        return stored;
    KSmartPtr<KString> single = m_values->stringForKey(KSTR("categoryUID"));
    if (single)
        return KArray::arrayWithObject(single);
    return kNew<KArray>();
}

void VLCommonSettings::setCategories(KArray* categories) { m_values->setValueForKey(categories, KSTR("categories")); }

void VLCommonSettings::addCategories(KArray* added) {
    KSmartPtr<KArray> current = categories();
    KSmartPtr<KMutableArray> merged;
    if (current)
        merged = KMutableArray::arrayWithArray(current);
    else
        merged = KMutableArray::array();
    if (added) {
        for (uint64_t i = 0; i < added->count(); ++i) {
            KString* uid = kQueryClass<KString>(added->objectPointerAtIndex(i));
            if (uid && !merged->containsObject(uid))
                merged->addObject(uid);
        }
    }
    setValueForKey(merged, KSTR("categories"));
}

// ---- Agent, privacy, notes.

KSmartPtr<KString> VLCommonSettings::agentMachineUID() { return stringForKey(KSTR("agent.machineUID")); }

void VLCommonSettings::setAgentMachineUID(KString* machineUID) { setValueForKey(machineUID, KSTR("agent.machineUID")); }

bool VLCommonSettings::storeThumbnail() { return m_values->boolForKey(KSTR("privacy.storeThumbnail")); }

void VLCommonSettings::setStoreThumbnail(bool flag) {
    m_values->setObjectForKey(flag ? KNumber::trueNumber() : KNumber::falseNumber(), KSTR("privacy.storeThumbnail"));
}

KSmartPtr<KString> VLCommonSettings::notes() { return m_values->stringForKey(KSTR("notes")); }

// Cloud computers pass whatever their info dictionary holds, often nothing: null clears.
void VLCommonSettings::setNotes(KString* text) { m_values->setValueForKey(text, KSTR("notes")); }

// ---- Scanned information.

KSmartPtr<VLServerInfo> VLCommonSettings::scannedServerInfo() {
    return m_values->objectOfClassForKey<VLServerInfo>(KSTR("scannedServerInfo"));
}

void VLCommonSettings::setScannedServerInfo(VLServerInfo* info) {
    m_values->setValueForKey(info, KSTR("scannedServerInfo"));
}

KSmartPtr<VLServerInfoConnection> VLCommonSettings::scannedServerInfoConnection() {
    return m_values->objectOfClassForKey<VLServerInfoConnection>(KSTR("scannedServerInfoConnection"));
}

void VLCommonSettings::setScannedServerInfoConnection(VLServerInfoConnection* connection) {
    m_values->setValueForKey(connection, KSTR("scannedServerInfoConnection"));
}

// ---- Descriptions built on the subclasses' answers.

KSmartPtr<KString> VLCommonSettings::hostOSDisplayName() {
    KSmartPtr<KString> os = hostOS();
    KSmartPtr<KMutableString> text = KMutableString::mutableString();
    KSmartPtr<VLServerInfo> info = scannedServerInfo();
    if (isEqualText(os, "windows")) {
        text->appendUTF8("Windows");
        KSmartPtr<KString> osName = info ? info->osName() : nullptr;
        if (info && isEqualText(info->os(), "windows") && osName) {
            text->appendUTF8(" ");
            text->appendString(osName);
        }
    } else if (isEqualText(os, "macosx")) {
        text->appendUTF8("macOS");
        KSmartPtr<KString> version = info ? info->osVersion() : nullptr;
        if (info && isEqualText(info->os(), "macOS") && version) {
            // "11.0" reads as "11"; a version of just ".0" is left as it came.
            if (version->length() > 2 && version->hasSuffix(KSTR(".0")))
                version = version->substringToIndex(version->length() - 2);
            text->appendUTF8(" ");
            text->appendString(version);
        }
    } else if (isEqualText(os, "linux")) {
        text->appendUTF8("Linux");
    }
    return text;
}

KSmartPtr<KString> VLCommonSettings::protocolsDescription() {
    KSmartPtr<KMutableArray> tags = protocolTags();
    KSmartPtr<KMutableString> text = KMutableString::mutableString();
    for (uint64_t i = 0; tags && i < tags->count(); ++i) {
        KString* tag = kQueryClass<KString>(tags->objectPointerAtIndex(i));
        if (!tag)
            continue;
        if (text->length() > 0)
            text->appendUTF8(" ");
        text->appendString(tag);
    }
    return text;
}

KSmartPtr<KString> VLCommonSettings::newIdentifier() { return KGUID::randomGUID()->stringValue(); }

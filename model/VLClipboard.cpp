#include "VLClipboard.h"

VLClipboard::VLClipboard() : m_types(KMutableArray::array()), m_data(KMutableDictionary::dictionary()) {}

VLClipboard::~VLClipboard() = default;

KString* VLClipboard::typeUTF8Text() {
    static KSmartPtr<KString> type = KSTR("public.utf8-plain-text");
    return type.get();
}

KString* VLClipboard::typeRTF() {
    static KSmartPtr<KString> type = KSTR("public.rtf");
    return type.get();
}

KString* VLClipboard::typeHTML() {
    static KSmartPtr<KString> type = KSTR("public.html");
    return type.get();
}

KString* VLClipboard::typeDIB() {
    static KSmartPtr<KString> type = KSTR("com.microsoft.dib");
    return type.get();
}

void VLClipboard::clear() {
    m_types->removeAllObjects();
    m_data->removeAllObjects();
}

void VLClipboard::setDataForType(KString* type, KData* data) {
    if (!type)
        return;
    if (!m_types->containsObject(type))
        m_types->addObject(type);
    if (data)
        m_data->setObjectForKey(data, type);
    else
        m_data->removeObjectForKey(type);
}

void VLClipboard::setString(KString* text) {
    KSmartPtr<KData> data = text ? text->dataUsingEncoding(KStringEncodingUTF8) : nullptr;
    setDataForType(typeUTF8Text(), data.get());
}

void VLClipboard::setRTFString(KString* text) {
    KSmartPtr<KData> data = text ? text->dataUsingEncoding(KStringEncodingUTF8) : nullptr;
    setDataForType(typeRTF(), data.get());
}

void VLClipboard::setHTMLData(KData* data) { setDataForType(typeHTML(), data); }

void VLClipboard::setDIBData(KData* data) { setDataForType(typeDIB(), data); }

KSmartPtr<KString> VLClipboard::string() {
    KSmartPtr<KData> data = dataForType(typeUTF8Text());
    return data ? KString::stringWithData(data.get(), KStringEncodingUTF8) : nullptr;
}

KSmartPtr<KString> VLClipboard::rtfString() {
    KSmartPtr<KData> data = dataForType(typeRTF());
    return data ? KString::stringWithData(data.get(), KStringEncodingUTF8) : nullptr;
}

KSmartPtr<KData> VLClipboard::htmlData() { return dataForType(typeHTML()); }

KSmartPtr<KData> VLClipboard::dibData() { return dataForType(typeDIB()); }

KSmartPtr<KArray> VLClipboard::types() { return KArray::arrayWithArray(m_types.get()); }

KSmartPtr<KData> VLClipboard::dataForType(KString* type) {
    if (!type)
        return nullptr;
    return KSmartPtr<KData>(kQueryClass<KData>(m_data->objectForKey(type).get()));
}

bool VLClipboard::hasNoData() { return m_data->count() == 0; }

bool VLClipboard::isEmpty() { return m_types->count() == 0; }

bool VLClipboard::hasType(KString* type) { return m_types->containsObject(type); }

bool VLClipboard::hasString() { return hasType(typeUTF8Text()); }

bool VLClipboard::hasRTF() { return hasType(typeRTF()); }

bool VLClipboard::hasHTML() { return hasType(typeHTML()); }

bool VLClipboard::hasDIB() { return hasType(typeDIB()); }

KSmartPtr<KData> VLClipboard::appleScrapFlavors() { return nullptr; }

KResult VLClipboard::fillWithAppleScrapData(KData*) {
    clear();
    return KResultNotImplemented;
}

#include "imaging/KFont.h"

#include "core/KClassFactory.h"
#include "core/KString.h"

namespace {

KSmartPtr<KFont> newFontImplementation() {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    if (!factory)
        return nullptr;
    KSmartPtr<KObject> object = factory->createInstance(true, KFont_statics::typeNameVal, 0);
    return KSmartPtr<KFont>(kQueryClass<KFont>(object));
}

KSmartPtr<KFont> initialised(const KSmartPtr<KFont>& font, KResult result) {
    return result == KResultOK ? font : nullptr;
}

}  // namespace

KSmartPtr<KFont> KFont::systemFontOfSize(float size) {
    KSmartPtr<KFont> font = newFontImplementation();
    if (!font)
        return nullptr;
    KSmartPtr<KString> name = font->systemFontName();
    return initialised(font, font->initWithName(name, KFontStyleRegular, false, size));
}

KSmartPtr<KFont> KFont::boldSystemFontOfSize(float size) {
    KSmartPtr<KFont> font = newFontImplementation();
    if (!font)
        return nullptr;
    KSmartPtr<KString> name = font->boldSystemFontName();
    return initialised(font, font->initWithName(name, KFontStyleBold, false, size));
}

KSmartPtr<KFont> KFont::fontWithName(KString* name, uint32_t style, bool monospace, float size) {
    KSmartPtr<KFont> font = newFontImplementation();
    if (!font)
        return nullptr;
    return initialised(font, font->initWithName(name, style, monospace, size));
}

KSmartPtr<KFont> KFont::fontWithNameAndSize(KString* name, float size) {
    return fontWithName(name, KFontStyleRegular, false, size);
}

KSmartPtr<KFont> KFont::fontWithNativeFont(void* nativeFont, float size) {
    KSmartPtr<KFont> font = newFontImplementation();
    if (!font)
        return nullptr;
    return initialised(font, font->initWithNativeFont(nativeFont, size));
}

KSmartPtr<KFont> KFont::fontWithSize(KFont* font, float size) {
    if (!font)
        return nullptr;
    KSmartPtr<KFont> made = newFontImplementation();
    if (!made)
        return nullptr;
    if (void* native = font->nativeFont())
        return initialised(made, made->initWithNativeFont(native, size));
    return initialised(made, made->initWithName(font->name(), font->style(), font->monospace(), size));
}

KResult KFont::initWithNativeFont(void* nativeFont, float size) {
    (void)nativeFont;
    (void)size;
    return KResultNotImplemented;
}

void KFont::setName(KString* name) { m_name = name; }

void KFont::setFields(KString* name, float size, uint32_t style, bool monospace) {
    m_name = name;
    m_size = size;
    m_style = style;
    m_monospace = monospace;
}

bool KFont::isEqual(KObject* other) {
    if (!other)
        return false;
    KFont* font = kQueryClass<KFont>(other);
    if (!font)
        return false;
    return KString::compareStrings(name(), font->name(), 0) == 0 && size() == font->size();
}

uint64_t KFont::hash() {
    KString* n = name();
    uint64_t nameHash = n ? n->hash() : 0;
    float scaled = size() * 100.0f;
    // A size far outside any font's (or NaN) hashes as 0 rather than converting undefinedly.
    int64_t whole = scaled > -9.0e18f && scaled < 9.0e18f ? int64_t(scaled) : 0;
    return nameHash ^ uint64_t(whole) ^ uint64_t(style());
}

// The abstract font: family name, pixel size, style and a few metrics. The platform's font is
// made through the class factory under "KFont"; callers use the class functions below and
// never name the implementation.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class KString;

K_CLASS_STATICS(KFont);

// Style bits; 3 is bold italic.
enum : uint32_t {
    KFontStyleRegular = 0,
    KFontStyleBold = 1,
    KFontStyleItalic = 2,
};

class KFont : public KInherits<KObject, KFont_statics::typeNameVal> {
public:
    KFont() = default;
    ~KFont() override = default;

    // ---- Class functions: the first implementation of "KFont", initialised; null when there is
    // none or the initialisation fails.

    static KSmartPtr<KFont> systemFontOfSize(float size);
    static KSmartPtr<KFont> boldSystemFontOfSize(float size);
    static KSmartPtr<KFont> fontWithName(KString* name, uint32_t style, bool monospace, float size);
    static KSmartPtr<KFont> fontWithNameAndSize(KString* name, float size);
    static KSmartPtr<KFont> fontWithNativeFont(void* nativeFont, float size);
    // The same family, style and pitch at another size; null for a null font.
    static KSmartPtr<KFont> fontWithSize(KFont* font, float size);

    // ---- Virtual operations.

    virtual KResult initWithName(KString* name, uint32_t style, bool monospace, float size) = 0;
    virtual KResult initWithNativeFont(void* nativeFont, float size);
    virtual void* nativeFont() { return nullptr; }
    virtual KSmartPtr<KString> systemFontName() = 0;
    virtual KSmartPtr<KString> boldSystemFontName() = 0;
    virtual KString* name() { return m_name; }
    virtual void setName(KString* name);
    virtual float size() { return m_size; }
    virtual uint32_t style() { return m_style; }
    virtual float descent() { return 0; }
    virtual float capHeight() { return 0; }
    virtual float xHeight() { return 0; }

    bool monospace() const { return m_monospace; }
    double fixedAdvance() const { return m_fixedAdvance; }
    double fixedLineHeight() const { return m_fixedLineHeight; }
    void setFixedMetrics(double advance, double lineHeight) {
        m_fixedAdvance = advance;
        m_fixedLineHeight = lineHeight;
    }

    // Name and size decide; style and pitch do not.
    bool isEqual(KObject* other) override;
    uint64_t hash() override;

protected:
    void setFields(KString* name, float size, uint32_t style, bool monospace);

private:
    KSmartPtr<KString> m_name;
    float m_size = 0;
    uint32_t m_style = 0;
    bool m_monospace = false;
    double m_fixedAdvance = 0;
    double m_fixedLineHeight = 0;
};

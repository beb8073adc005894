// An immutable RGBA colour, 8 bits per channel, packed with red in the low byte: the same word as
// an RGBA32 pixel, so a colour goes into an RGBA32 bitmap unchanged.
#pragma once

#include "core/KObject.h"

#include <cstdint>

class KString;

K_CLASS_STATICS(KColor);

class KColor : public KInherits<KObject, KColor_statics::typeNameVal> {
public:
    explicit KColor(uint32_t value = 0) : m_value(value) {}

    // Each integer is taken modulo 256.
    static KSmartPtr<KColor> colorWithRGBA(int32_t red, int32_t green, int32_t blue, int32_t alpha);
    // Each float times 255, truncated, modulo 256; not clamped (1.5 gives 126).
    static KSmartPtr<KColor> colorWithFloats(float red, float green, float blue, float alpha);
    static KSmartPtr<KColor> colorWithValue(uint32_t value);
    static KSmartPtr<KColor> colorWithRGBAValue(uint32_t value);
    // "#rrggbb", "rrggbb" or with alpha; up to six digits read as opaque. Null text gives null.
    static KSmartPtr<KColor> colorWithHexString(KString* text);
    static KSmartPtr<KColor> blackColor();
    static KSmartPtr<KColor> whiteColor();
    static KSmartPtr<KColor> clearColor();

    uint32_t value() const { return m_value; }
    uint8_t red() const { return uint8_t(m_value); }
    uint8_t green() const { return uint8_t(m_value >> 8); }
    uint8_t blue() const { return uint8_t(m_value >> 16); }
    uint8_t alpha() const { return uint8_t(m_value >> 24); }

    // Four floats each: red, green, blue, alpha in 0 ... 1.
    void components(float* result) const;
    void premultipliedComponents(float* result) const;
    // Hue in degrees (0 up to 360), saturation, brightness, alpha.
    void hsbComponents(float* result) const;
    void setHSB(const float* components);
    KSmartPtr<KString> hexString() const;

    bool isEqual(KObject* other) override;
    uint64_t hash() override;
    KSmartPtr<KString> description() override;
    KSmartPtr<KObject> copy() override;

private:
    uint32_t m_value;
};

#include "imaging/KColor.h"

#include "core/KString.h"
#include "core/KStringCharacters.h"

#include <cmath>

namespace {

uint32_t pack(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    return (red & 0xff) | (green & 0xff) << 8 | (blue & 0xff) << 16 | (alpha & 0xff) << 24;
}

// Truncation, then modulo 256 as the packing does; the detour through int64 keeps values
// outside the int range defined.
uint32_t channelFromFloat(float value) {
    double scaled = double(value) * 255.0;
    if (!(scaled > -9.0e18 && scaled < 9.0e18))
        return 0;
    return uint32_t(int64_t(scaled)) & 0xff;
}

}  // namespace

KSmartPtr<KColor> KColor::colorWithRGBA(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    return kNew<KColor>(pack(uint32_t(red), uint32_t(green), uint32_t(blue), uint32_t(alpha)));
}

KSmartPtr<KColor> KColor::colorWithFloats(float red, float green, float blue, float alpha) {
    return kNew<KColor>(
        pack(channelFromFloat(red), channelFromFloat(green), channelFromFloat(blue), channelFromFloat(alpha)));
}

KSmartPtr<KColor> KColor::colorWithValue(uint32_t value) { return kNew<KColor>(value); }

KSmartPtr<KColor> KColor::colorWithRGBAValue(uint32_t value) { return kNew<KColor>(value); }

KSmartPtr<KColor> KColor::colorWithHexString(KString* text) {
    if (!text)
        return nullptr;
    int64_t length = int64_t(text->length());
    int64_t i = 0;
    if (length > 0 && text->characterAtIndex(0) == '#')
        i = 1;
    uint32_t value = 0;
    int32_t digits = 0;
    for (; i < length; ++i) {
        int d = hexDigitValue(text->characterAtIndex(uint64_t(i)));
        if (d < 0)
            break;
        if (digits < 8)
            value |= uint32_t(d) << (4 * (2 * (digits / 2) + 1 - (digits % 2)));
        ++digits;
    }
    if (digits <= 6)
        value |= 0xff000000u;
    return kNew<KColor>(value);
}

KSmartPtr<KColor> KColor::blackColor() { return kNew<KColor>(0xff000000u); }
KSmartPtr<KColor> KColor::whiteColor() { return kNew<KColor>(0xffffffffu); }
KSmartPtr<KColor> KColor::clearColor() { return kNew<KColor>(0u); }

void KColor::components(float* result) const {
    result[0] = red() / 255.0f;
    result[1] = green() / 255.0f;
    result[2] = blue() / 255.0f;
    result[3] = alpha() / 255.0f;
}

void KColor::premultipliedComponents(float* result) const {
    float a = float(alpha());
    result[0] = red() * a / 65025.0f;
    result[1] = green() * a / 65025.0f;
    result[2] = blue() * a / 65025.0f;
    result[3] = a / 255.0f;
}

void KColor::hsbComponents(float* result) const {
    float c[4];
    components(c);
    float r = c[0], g = c[1], b = c[2];
    float max = std::fmax(r, std::fmax(g, b));
    float min = std::fmin(r, std::fmin(g, b));
    float hue = 0;
    if (max != min) {
        float delta = max - min;
        if (max == r) {
            hue = 60 * (g - b) / delta;
            if (g < b)
                hue += 360;
        } else if (max == g) {
            hue = 60 * (b - r) / delta + 120;
        } else {
            hue = 60 * (r - g) / delta + 240;
        }
    }
    result[0] = hue;
    result[1] = max == 0 ? 0 : 1 - min / max;
    result[2] = max;
    result[3] = c[3];
}

void KColor::setHSB(const float* components) {
    float h = components[0] / 60, s = components[1], v = components[2], a = components[3];
    float chroma = s * v;
    float x = chroma * (1 - std::fabs(std::fmod(h, 2.0f) - 1));
    float m = v - chroma;
    float r, g, b;
    if (h >= 0 && h < 1) {
        r = chroma + m, g = x + m, b = m;
    } else if (h < 2) {  // a negative hue lands here
        r = x + m, g = chroma + m, b = m;
    } else if (h < 3) {
        r = m, g = chroma + m, b = x + m;
    } else if (h < 4) {
        r = m, g = x + m, b = chroma + m;
    } else if (h < 5) {
        r = x + m, g = m, b = chroma + m;
    } else if (h < 6) {
        r = chroma + m, g = m, b = x + m;
    } else {
        r = m, g = m, b = m;
    }
    m_value = pack(channelFromFloat(r), channelFromFloat(g), channelFromFloat(b), channelFromFloat(a));
}

KSmartPtr<KString> KColor::hexString() const {
    return KString::stringWithUTF8Format("#%02x%02x%02x%02x", int(red()), int(green()), int(blue()), int(alpha()));
}

bool KColor::isEqual(KObject* other) {
    if (!other)
        return false;
    KColor* color = kQueryClass<KColor>(other);
    return color && color->m_value == m_value;
}

uint64_t KColor::hash() { return m_value; }

KSmartPtr<KString> KColor::description() {
    return KString::stringWithUTF8Format("<KColor: %d %d %d a:%d>", int(red()), int(green()), int(blue()),
                                         int(alpha()));
}

KSmartPtr<KObject> KColor::copy() { return kNew<KColor>(m_value); }

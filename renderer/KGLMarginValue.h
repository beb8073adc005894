// Four margins (left, right, bottom, top, in points) boxed as a property value. It does not
// interpolate, so a change of margins is never animated: an animated transaction takes the end
// value when it finishes.
#pragma once

#include "core/KObject.h"

K_CLASS_STATICS(KGLMarginValue);

class KGLMarginValue : public KInherits<KObject, KGLMarginValue_statics::typeNameVal> {
public:
    KGLMarginValue() = default;
    KGLMarginValue(double left, double right, double bottom, double top)
        : m_left(left), m_right(right), m_bottom(bottom), m_top(top) {}
    static KSmartPtr<KGLMarginValue> valueWith(double left, double right, double bottom, double top) {
        return kNew<KGLMarginValue>(left, right, bottom, top);
    }

    double left() const { return m_left; }
    double right() const { return m_right; }
    double bottom() const { return m_bottom; }
    double top() const { return m_top; }

private:
    double m_left = 0;
    double m_right = 0;
    double m_bottom = 0;
    double m_top = 0;
};

// Four margins (in the order their user gives them) boxed as a property value. It does not
// interpolate: an animated change takes the end value when the animation finishes.
#pragma once

#include "core/KObject.h"

K_CLASS_STATICS(KGLMarginValue);

struct KGLMargins {
    double left = 0, right = 0, bottom = 0, top = 0;
};

class KGLMarginValue : public KInherits<KObject, KGLMarginValue_statics::typeNameVal> {
public:
    explicit KGLMarginValue(const KGLMargins& margins = KGLMargins()) : m_margins(margins) {}
    KGLMarginValue(double left, double right, double bottom, double top) : m_margins{left, right, bottom, top} {}
    static KSmartPtr<KGLMarginValue> valueWith(const KGLMargins& margins) { return kNew<KGLMarginValue>(margins); }
    static KSmartPtr<KGLMarginValue> valueWith(double left, double right, double bottom, double top) {
        return kNew<KGLMarginValue>(left, right, bottom, top);
    }
    const KGLMargins& margins() const { return m_margins; }
    double left() const { return m_margins.left; }
    double right() const { return m_margins.right; }
    double bottom() const { return m_margins.bottom; }
    double top() const { return m_margins.top; }

private:
    KGLMargins m_margins;
};

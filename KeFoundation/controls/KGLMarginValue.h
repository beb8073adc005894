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
    static KSmartPtr<KGLMarginValue> valueWith(const KGLMargins& margins) { return kNew<KGLMarginValue>(margins); }
    const KGLMargins& margins() const { return m_margins; }

private:
    KGLMargins m_margins;
};

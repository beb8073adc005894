// A KIntRect boxed as a property value; never animated.
#pragma once

#include "core/KIntRect.h"
#include "core/KObject.h"

K_CLASS_STATICS(VLGLRectBox);

class VLGLRectBox : public KInherits<KObject, VLGLRectBox_statics::typeNameVal> {
public:
    explicit VLGLRectBox(const KIntRect& rect) : m_rect(rect) {}
    static KSmartPtr<VLGLRectBox> boxWith(const KIntRect& rect) { return kNew<VLGLRectBox>(rect); }
    const KIntRect& rect() const { return m_rect; }
    // The boxed rectangle, or all zero for null or another class.
    static KIntRect rectOf(KObject* value) {
        VLGLRectBox* box = value ? kQueryClass<VLGLRectBox>(value) : nullptr;
        return box ? box->m_rect : KIntRect{0, 0, 0, 0};
    }

private:
    KIntRect m_rect;
};

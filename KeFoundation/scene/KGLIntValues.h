// A KIntSize and a KIntRect boxed as property values. They do not interpolate, so a change of
// them is never animated: an animated transaction takes the end value when it finishes.
#pragma once

#include "core/KIntRect.h"
#include "core/KIntSize.h"
#include "core/KObject.h"

K_CLASS_STATICS(KGLNIntSizeValue);
K_CLASS_STATICS(KGLNIntRectValue);

class KGLNIntSizeValue : public KInherits<KObject, KGLNIntSizeValue_statics::typeNameVal> {
public:
    explicit KGLNIntSizeValue(const KIntSize& size = KIntSize{0, 0}) : m_size(size) {}
    static KSmartPtr<KGLNIntSizeValue> valueWith(const KIntSize& size) { return kNew<KGLNIntSizeValue>(size); }
    const KIntSize& size() const { return m_size; }

private:
    KIntSize m_size;
};

class KGLNIntRectValue : public KInherits<KObject, KGLNIntRectValue_statics::typeNameVal> {
public:
    explicit KGLNIntRectValue(const KIntRect& rect = KIntRect{0, 0, 0, 0}) : m_rect(rect) {}
    static KSmartPtr<KGLNIntRectValue> valueWith(const KIntRect& rect) { return kNew<KGLNIntRectValue>(rect); }
    const KIntRect& rect() const { return m_rect; }

private:
    KIntRect m_rect;
};

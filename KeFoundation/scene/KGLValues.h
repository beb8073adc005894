// The value boxes of animatable scene-graph properties. Each holds one value, is immutable once
// handed out and interpolates component by component along a curve (MGLInterpolatable); every
// interpolation makes a new box of the receiver's class.
#pragma once

#include "core/KPoint.h"
#include "core/KRect.h"
#include "core/KSize.h"
#include "scene/KGLBBox.h"
#include "scene/KQuaternion.h"
#include "scene/MGLInterpolatable.h"

#include <vector>

K_CLASS_STATICS(KGLNPointValue);
K_CLASS_STATICS(KGLNSizeValue);
K_CLASS_STATICS(KGLRectValue);
K_CLASS_STATICS(KGLBBoxValue);
K_CLASS_STATICS(KGLVectorValue);
K_CLASS_STATICS(KGLTransformValue);
K_CLASS_STATICS(KGLFloatArrayValue);
K_CLASS_STATICS(KGLQuaternionValue);

// Components as doubles, the way the curves see them (narrowed to float per component).
namespace kglvalues {
float interpolateProgress(const double* from, const double* current, const double* to, size_t count,
                          const KGLAnimationCurve& curve, float scale);

// The value of a box made without one: the type's zero, and for a vector the origin point (w 1).
template <class Type>
Type initialValue() {
    return Type();
}
template <>
inline KVector initialValue<KVector>() {
    return KVector::vectorWithComponents(0.0f, 0.0f, 0.0f, 1.0f);
}
}  // namespace kglvalues

#define KGL_DECLARE_VALUE_BOX(Class, Type, getter, count)                                                              \
    class Class : public KInheritsImplements1<KObject, MGLInterpolatable, Class##_statics::typeNameVal> {              \
    public:                                                                                                            \
        explicit Class(const Type& value = kglvalues::initialValue<Type>()) : m_value(value) {}                        \
        static KSmartPtr<Class> valueWith(const Type& value) { return kNew<Class>(value); }                            \
        const Type& getter() const { return m_value; }                                                                 \
        KSmartPtr<KObject> interpolateToValue(KObject* to, const KGLAnimationCurve& curve, float progress) override;   \
        float progressBetweenValues(KObject* from, KObject* to, const KGLAnimationCurve& curve, float scale) override; \
        static constexpr size_t kComponents = count;                                                                   \
        void components(double* out) const;                                                                            \
        static Type fromComponents(const double* in);                                                                  \
                                                                                                                       \
    private:                                                                                                           \
        Type m_value;                                                                                                  \
    }

KGL_DECLARE_VALUE_BOX(KGLNPointValue, KPoint, point, 2);
KGL_DECLARE_VALUE_BOX(KGLNSizeValue, KSize, size, 2);
KGL_DECLARE_VALUE_BOX(KGLRectValue, KRect, rect, 4);
KGL_DECLARE_VALUE_BOX(KGLBBoxValue, KGLBBox, box, 6);
KGL_DECLARE_VALUE_BOX(KGLVectorValue, KVector, vector, 4);

#undef KGL_DECLARE_VALUE_BOX

// A rotation as a quaternion {x, y, z, w}. A transform animated towards one turns its rotation
// only: translation and the last row stay (KGLTransformValue::interpolateToValue).
class KGLQuaternionValue : public KInherits<KObject, KGLQuaternionValue_statics::typeNameVal> {
public:
    explicit KGLQuaternionValue(const KQuaternion& value = KQuaternion()) : m_value(value) {}
    static KSmartPtr<KGLQuaternionValue> valueWith(const KQuaternion& value) { return kNew<KGLQuaternionValue>(value); }
    const KQuaternion& quaternion() const { return m_value; }

private:
    KQuaternion m_value;
};

// The 16 matrix elements are interpolated one by one; no decomposition into translation,
// rotation and scale. Towards a quaternion value the rotation is blended instead.
class KGLTransformValue
    : public KInheritsImplements1<KObject, MGLInterpolatable, KGLTransformValue_statics::typeNameVal> {
public:
    explicit KGLTransformValue(const KMatrix& value = KMatrix()) : m_value(value) {}
    static KSmartPtr<KGLTransformValue> valueWith(const KMatrix& value) { return kNew<KGLTransformValue>(value); }
    const KMatrix& matrix() const { return m_value; }
    KSmartPtr<KObject> interpolateToValue(KObject* to, const KGLAnimationCurve& curve, float progress) override;
    float progressBetweenValues(KObject* from, KObject* to, const KGLAnimationCurve& curve, float scale) override;

private:
    KMatrix m_value;
};

class KGLFloatArrayValue
    : public KInheritsImplements1<KObject, MGLInterpolatable, KGLFloatArrayValue_statics::typeNameVal> {
public:
    KGLFloatArrayValue() = default;
    // A box of `count` values, all 0, which its creator fills (mutableValues) before handing it out.
    explicit KGLFloatArrayValue(uint64_t count) : m_values(size_t(count), 0.0f) {}
    static KSmartPtr<KGLFloatArrayValue> valueWithCount(uint64_t count) { return kNew<KGLFloatArrayValue>(count); }
    // A box holding a copy of the values.
    static KSmartPtr<KGLFloatArrayValue> valueWith(const std::vector<float>& values);
    const std::vector<float>& values() const { return m_values; }
    uint64_t count() const { return m_values.size(); }
    float* mutableValues() { return m_values.data(); }
    KSmartPtr<KObject> interpolateToValue(KObject* to, const KGLAnimationCurve& curve, float progress) override;
    float progressBetweenValues(KObject* from, KObject* to, const KGLAnimationCurve& curve, float scale) override;

private:
    std::vector<float> m_values;
};

/*
 * Interpolates boxed property values and measures how far a value has got between two others. The
 * simple boxes flatten themselves into an array of doubles with components, run the curve on each
 * entry and are rebuilt by fromComponents; two templates hold that logic and a macro binds it to
 * each class. Transforms and float arrays have their own versions, because a transform can also
 * turn towards a quaternion and an array's length is known only at run time. All progress
 * measurements end in interpolateProgress.
 */
#include "scene/KGLValues.h"

#include <algorithm>

namespace kglvalues {

// The component that is furthest along decides: progresses of 0.2 and 0.7 give 0.7. With a count
// of 0 the result is 0.
float interpolateProgress(const double* from, const double* current, const double* to, size_t count,
                          const KGLAnimationCurve& curve, float scale) {
    double best = 0.0;
    for (size_t i = 0; i < count; ++i) {
        double p = curve.progressOfComponent(float(from[i]), float(current[i]), float(to[i]), scale);
        // The first component is taken whatever its sign, so that an all-negative set such as -0.5
        // and -0.2 gives -0.2 instead of the initial 0.
        if (i == 0 || p > best)
            best = p;
    }
    return float(best);
}

}  // namespace kglvalues

namespace {

// The receiver's value is the start and `to` the end. If `to` is null or a box of another class
// there is nothing to blend, so `to` itself is returned whatever the progress, and the property
// jumps to it.
template <class Box>
KSmartPtr<KObject> interpolateBox(const Box& from, KObject* to, const KGLAnimationCurve& curve, float progress) {
    Box* end = kQueryClass<Box>(static_cast<MObject*>(to));
    if (!end)
        return KSmartPtr<KObject>(to);
    double a[Box::kComponents], b[Box::kComponents], r[Box::kComponents];
    from.components(a);
    end->components(b);
    // The curve works in float, so large doubles lose precision here: 16777217 goes in as
    // 16777216.
    for (size_t i = 0; i < Box::kComponents; ++i)
        r[i] = double(curve.evaluate(float(a[i]), float(b[i]), progress));
    return kNew<Box>(Box::fromComponents(r));
}

// The receiver is the current value, between `from` and `to`. Both ends must be boxes of its own
// class, otherwise the progress is 0.
template <class Box>
float progressOfBox(const Box& current, KObject* from, KObject* to, const KGLAnimationCurve& curve, float scale) {
    Box* start = kQueryClass<Box>(static_cast<MObject*>(from));
    Box* end = kQueryClass<Box>(static_cast<MObject*>(to));
    if (!start || !end)
        return 0.0f;
    double f[Box::kComponents], c[Box::kComponents], e[Box::kComponents];
    start->components(f);
    current.components(c);
    end->components(e);
    return kglvalues::interpolateProgress(f, c, e, Box::kComponents, curve, scale);
}

}  // namespace

// Gives each box class its two overrides as thin calls into the templates above. For a class
// listed here, components must write exactly kComponents doubles, and fromComponents must read
// them in the same order, or values would change places on each interpolation.
#define KGL_DEFINE_VALUE_BOX(Class)                                                                                    \
    KSmartPtr<KObject> Class::interpolateToValue(KObject* to, const KGLAnimationCurve& curve, float progress) {        \
        return interpolateBox<Class>(*this, to, curve, progress);                                                      \
    }                                                                                                                  \
    float Class::progressBetweenValues(KObject* from, KObject* to, const KGLAnimationCurve& curve, float scale) {      \
        return progressOfBox<Class>(*this, from, to, curve, scale);                                                    \
    }

KGL_DEFINE_VALUE_BOX(KGLNPointValue)
KGL_DEFINE_VALUE_BOX(KGLNSizeValue)
KGL_DEFINE_VALUE_BOX(KGLRectValue)
KGL_DEFINE_VALUE_BOX(KGLBBoxValue)
KGL_DEFINE_VALUE_BOX(KGLVectorValue)

#undef KGL_DEFINE_VALUE_BOX

void KGLNPointValue::components(double* out) const {
    out[0] = m_value.x;
    out[1] = m_value.y;
}
KPoint KGLNPointValue::fromComponents(const double* in) { return KPoint{in[0], in[1]}; }

void KGLNSizeValue::components(double* out) const {
    out[0] = m_value.width;
    out[1] = m_value.height;
}
KSize KGLNSizeValue::fromComponents(const double* in) { return KSize{in[0], in[1]}; }

void KGLRectValue::components(double* out) const {
    out[0] = m_value.x;
    out[1] = m_value.y;
    out[2] = m_value.width;
    out[3] = m_value.height;
}
KRect KGLRectValue::fromComponents(const double* in) { return KRect{in[0], in[1], in[2], in[3]}; }

void KGLBBoxValue::components(double* out) const {
    out[0] = m_value.x;
    out[1] = m_value.y;
    out[2] = m_value.z;
    out[3] = m_value.width;
    out[4] = m_value.height;
    out[5] = m_value.depth;
}
KGLBBox KGLBBoxValue::fromComponents(const double* in) {
    KGLBBox box;
    // Same order as in components: the three origin coordinates first, then the three extents.
    box.initWithCoordinates(in[0], in[1], in[2], in[3], in[4], in[5]);
    return box;
}

void KGLVectorValue::components(double* out) const {
    out[0] = m_value.x;
    out[1] = m_value.y;
    out[2] = m_value.z;
    out[3] = m_value.w;
}
KVector KGLVectorValue::fromComponents(const double* in) {
    // KVector is built from floats, so the doubles are narrowed once more; w is interpolated like
    // the other three.
    return KVector::vectorWithComponents(float(in[0]), float(in[1]), float(in[2]), float(in[3]));
}

// Tries the target as a transform first, then as a quaternion; a target of any other kind, or
// null, is returned unchanged.
KSmartPtr<KObject> KGLTransformValue::interpolateToValue(KObject* to, const KGLAnimationCurve& curve, float progress) {
    KGLTransformValue* end = kQueryClass<KGLTransformValue>(static_cast<MObject*>(to));
    if (end)
        return kNew<KGLTransformValue>(KMatrix::interpolate(m_value, end->m_value, curve, progress));
    // The rotation alone moves, by the raw progress and without normalising the blend; the
    // curve is not applied to it. The matrix's quaternion comes out as a multiple of the unit
    // one (four times it for no rotation), which would outweigh the end value and hold the turn
    // back: it is brought to unit length before the blend, so that half the progress is half
    // the turn. The ends are the same either way.
    if (KGLQuaternionValue* rotation = kQueryClass<KGLQuaternionValue>(to)) {
        // Work on a copy, so that everything but the rotation is carried over and this box stays
        // unchanged.
        KMatrix turned = m_value;
        KQuaternion start = m_value.rotationQuaternion();
        KQuaternion::normalize(start);
        turned.setRotationFromQuaternion(KQuaternion::blend(start, rotation->quaternion(), progress));
        return kNew<KGLTransformValue>(turned);
    }
    return KSmartPtr<KObject>(to);
}

// Both ends must be transforms. A quaternion end, which interpolateToValue accepts, gives 0 here.
float KGLTransformValue::progressBetweenValues(KObject* from, KObject* to, const KGLAnimationCurve& curve,
                                               float scale) {
    KGLTransformValue* start = kQueryClass<KGLTransformValue>(static_cast<MObject*>(from));
    KGLTransformValue* end = kQueryClass<KGLTransformValue>(static_cast<MObject*>(to));
    if (!start || !end)
        return 0.0f;
    double f[16], c[16], e[16];
    // The matrix is treated as 16 independent numbers, so the element furthest along sets the
    // progress of the whole transform.
    for (int i = 0; i < 16; ++i) {
        f[i] = start->m_value.m[i];
        c[i] = m_value.m[i];
        e[i] = end->m_value.m[i];
    }
    return kglvalues::interpolateProgress(f, c, e, 16, curve, scale);
}

KSmartPtr<KGLFloatArrayValue> KGLFloatArrayValue::valueWith(const std::vector<float>& values) {
    KSmartPtr<KGLFloatArrayValue> box = valueWithCount(values.size());
    // The new box already has values.size() entries, so the copy fills it exactly.
    std::copy(values.begin(), values.end(), box->mutableValues());
    return box;
}

KSmartPtr<KObject> KGLFloatArrayValue::interpolateToValue(KObject* to, const KGLAnimationCurve& curve, float progress) {
    KGLFloatArrayValue* end = kQueryClass<KGLFloatArrayValue>(static_cast<MObject*>(to));
    if (!end)
        return KSmartPtr<KObject>(to);
    // Arrays of different length are cut to the shorter one: 3 values towards 5 give 3, even at
    // full progress.
    const size_t n = std::min(m_values.size(), end->m_values.size());
    KSmartPtr<KGLFloatArrayValue> result = valueWithCount(n);
    float* values = result->mutableValues();
    for (size_t i = 0; i < n; ++i)
        values[i] = curve.evaluate(m_values[i], end->m_values[i], progress);
    return result;
}

float KGLFloatArrayValue::progressBetweenValues(KObject* from, KObject* to, const KGLAnimationCurve& curve,
                                                float scale) {
    KGLFloatArrayValue* start = kQueryClass<KGLFloatArrayValue>(static_cast<MObject*>(from));
    KGLFloatArrayValue* end = kQueryClass<KGLFloatArrayValue>(static_cast<MObject*>(to));
    if (!start || !end)
        return 0.0f;
    // The current array can be the shortest too, so all three lengths limit the loop. If one is
    // empty, n is 0 and the progress is 0.
    size_t n = std::min({start->m_values.size(), m_values.size(), end->m_values.size()});
    // interpolateProgress takes doubles, so the floats are widened into temporary arrays.
    std::vector<double> f(n), c(n), e(n);
    for (size_t i = 0; i < n; ++i) {
        f[i] = start->m_values[i];
        c[i] = m_values[i];
        e[i] = end->m_values[i];
    }
    return kglvalues::interpolateProgress(f.data(), c.data(), e.data(), n, curve, scale);
}

// A generated unit sphere around the origin: rings from pole to pole and segments around, eight
// floats per vertex (position, a normal equal to it, texture coordinates u, v) and triangles.
// Each inner ring repeats its first vertex as the last one, so the texture's seam has a u of 1;
// each pole is a vertex per segment, whose u lies between its two neighbours on the ring.
#pragma once

#include "scene/KGLModel.h"

K_CLASS_STATICS(KGLSphereModel);

class KGLSphereModel : public KInherits<KGLModel, KGLSphereModel_statics::typeNameVal> {
public:
    // The layout's kind: the vertex repository's shared sphere.
    static constexpr int32_t kKind = 5;
    static constexpr int32_t kDefaultSegments = 32;
    // Counts are clamped to this range: fewer than 3 make no solid, more only cost memory.
    static constexpr int32_t kMinimumCount = 3;
    static constexpr int32_t kMaximumCount = 1024;

    // As many stacks as slices.
    static KSmartPtr<KGLSphereModel> sphereWithSegments(int32_t count);
    // Slices are the segments around the axis, stacks the rings from pole to pole (the poles
    // count as two of them).
    static KSmartPtr<KGLSphereModel> sphereWithSlicesAndStacks(int32_t slices, int32_t stacks);
    // A new sphere of the number's segment count (32 for anything else); the receiver's mesh stays.
    KSmartPtr<KGLModel> modelForParameters(KObject* parameters) override;
};

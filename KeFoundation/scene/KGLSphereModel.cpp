/*
 * Builds a sphere mesh on the CPU and hands the finished arrays to a new model. The inner rings
 * are written first, then the north pole's vertices, then the south pole's, and the indices rely
 * on that order to find each ring and pole by offset. With 32 slices and 32 stacks there are 30
 * inner rings of 33 vertices plus 64 pole vertices, 1054 in all, and 5760 indices.
 */
#include "scene/KGLSphereModel.h"

#include "core/KNumber.h"

#include <algorithm>
#include <cmath>

KSmartPtr<KGLSphereModel> KGLSphereModel::sphereWithSegments(int32_t count) {
    return sphereWithSlicesAndStacks(count, count);
}

KSmartPtr<KGLSphereModel> KGLSphereModel::sphereWithSlicesAndStacks(int32_t slices, int32_t stacks) {
    slices = std::clamp(slices, kMinimumCount, kMaximumCount);
    stacks = std::clamp(stacks, kMinimumCount, kMaximumCount);
    const double pi = M_PI;
    const uint32_t perRing = uint32_t(slices) + 1;
    // The clamp to at least 3 stacks keeps this at 1 or more; with fewer, the unsigned subtraction
    // here or the one for lastRing would wrap.
    const uint32_t innerRings = uint32_t(stacks) - 2;
    std::vector<float> vertices;
    vertices.reserve((size_t(innerRings) * perRing + 2 * size_t(slices)) * 8);
    auto append = [&vertices](double x, double y, double z, double u, double v) {
        vertices.insert(vertices.end(),
                        {float(x), float(y), float(z), float(x), float(y), float(z), float(u), float(v)});
    };
    for (uint32_t ring = 1; ring + 1 < uint32_t(stacks); ++ring) {
        const double theta = double(ring) / double(stacks - 1) * pi;
        for (uint32_t k = 0; k < perRing; ++k) {
            const double phi = double(k) / double(slices) * 2 * pi;
            const double x = std::sin(theta) * std::cos(phi);
            const double y = std::cos(theta);
            const double z = -std::sin(theta) * std::sin(phi);
            // atan2 jumps between pi and -pi at the seam, so the repeated last vertex gets its 1
            // by hand. A quarter turn (k = 1 of 4) gives 0.5 - 0.25 = 0.25.
            const double u = k == uint32_t(slices) ? 1.0 : 0.5 - std::atan2(-z, -x) / (2 * pi);
            const double v = 0.5 - std::asin(-y) / pi;
            append(x, y, z, u, v);
        }
    }
    // The poles: one vertex per segment, u halfway between its neighbours on the closest ring.
    const uint32_t lastRing = (innerRings - 1) * perRing;
    for (int32_t pole = 0; pole < 2; ++pole) {
        const uint32_t ringStart = pole == 0 ? 0 : lastRing;
        for (uint32_t k = 0; k < uint32_t(slices); ++k) {
            // Offset 6 of the eight floats is u. With 4 slices the first pole vertex gets (0 +
            // 0.25) / 2 = 0.125.
            const double u = (double(vertices[(ringStart + k) * 8 + 6]) + vertices[(ringStart + k + 1) * 8 + 6]) / 2;
            append(0, pole == 0 ? 1 : -1, 0, u, pole == 0 ? 1 : 0);
        }
    }
    // Counter-clockwise seen from outside: the bands between neighbouring rings, then for each
    // segment its triangle at the north pole and its triangle at the south pole.
    const uint32_t north = innerRings * perRing;
    const uint32_t south = north + uint32_t(slices);
    std::vector<uint32_t> indices;
    indices.reserve(size_t(slices) * (2 * (innerRings - 1) + 2) * 3);
    for (uint32_t ring = 0; ring + 1 < innerRings; ++ring) {
        for (uint32_t k = 0; k < uint32_t(slices); ++k) {
            const uint32_t b = ring * perRing + k;
            indices.insert(indices.end(), {b, b + perRing + 1, b + 1, b, b + perRing, b + perRing + 1});
        }
    }
    for (uint32_t k = 0; k < uint32_t(slices); ++k) {
        indices.insert(indices.end(), {north + k, k, k + 1});
        // k and k + 1 change places against the north triangle, because this cap is seen from the
        // other side; otherwise it would face inwards. k + 1 needs no wrap, as a ring holds slices
        // + 1 vertices.
        indices.insert(indices.end(), {south + k, lastRing + k + 1, lastRing + k});
    }

    KGLVertexLayout layout;
    layout.init(kKind);
    layout.stride = 8;
    layout.components[0] = 3;
    layout.components[1] = 3;
    layout.components[2] = 2;
    KSmartPtr<KGLSphereModel> sphere = kNew<KGLSphereModel>();
    sphere->m_layout = layout;
    sphere->setVertices(std::move(vertices), true);
    sphere->setIndices(std::move(indices));
    return sphere;
}

KSmartPtr<KGLModel> KGLSphereModel::modelForParameters(KObject* parameters) {
    KNumber* number = kQueryClass<KNumber>(parameters);
    KSmartPtr<KGLSphereModel> sphere = sphereWithSegments(number ? number->intValue() : kDefaultSegments);
    return KSmartPtr<KGLModel>(sphere.get());
}

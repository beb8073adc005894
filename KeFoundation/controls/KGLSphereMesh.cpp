/*
 * Builds the sphere by appending the rings from top to bottom, then one top and one bottom pole
 * vertex per slice. The index formulas rely on exactly that order. Triangles run counterclockwise
 * seen from outside.
 */
#include "controls/KGLSphereMesh.h"

#include <cmath>

KGLSphereMesh KGLSphereMesh::meshWithSlicesAndStacks(int32_t slices, int32_t stacks) {
    KGLSphereMesh mesh;
    mesh.layout.init(5);
    mesh.layout.stride = 8;
    mesh.layout.components[0] = 3;
    mesh.layout.components[1] = 3;
    mesh.layout.components[2] = 2;
    // The layout is already filled in, so even an empty mesh describes its vertices.
    if (slices < 1 || stacks < 3)
        return mesh;
    const int64_t n = slices;
    const int64_t m = stacks;
    const double pi = 3.14159265358979323846;
    auto push = [&mesh](double x, double y, double z, double u, double v) {
        const float values[8] = {float(x), float(y), float(z), float(x), float(y), float(z), float(u), float(v)};
        mesh.vertices.insert(mesh.vertices.end(), values, values + 8);
    };
    for (int64_t i = 1; i <= m - 2; ++i) {
        const double theta = double(i) / double(m - 1) * pi;
        for (int64_t j = 0; j <= n; ++j) {
            const double phi = 2 * pi * double(j) / double(n);
            const double x = std::sin(theta) * std::cos(phi);
            const double y = std::cos(theta);
            const double z = -std::sin(theta) * std::sin(phi);
            // The last vertex repeats the first one's place; setting 1 outright closes the texture
            // without depending on rounding. Four slices give 0, 0.25, 0.5, 0.75 and 1.
            const double u = j < n ? 0.5 - std::atan2(-z, -x) / (2 * pi) : 1.0;
            const double v = 0.5 - std::asin(-y) / pi;
            push(x, y, z, u, v);
        }
    }
    auto ringU = [&mesh, n](int64_t ring, int64_t k) {
        return double(mesh.vertices[size_t((ring * (n + 1) + k) * 8 + 6)]);
    };
    // Each pole vertex takes the u midway between its two ring neighbours, read back from the
    // finished rings: 0.125 for the first of four slices.
    for (int64_t j = 0; j < n; ++j)
        push(0, 1, 0, (ringU(0, j) + ringU(0, j + 1)) / 2, 1);
    for (int64_t j = 0; j < n; ++j)
        push(0, -1, 0, (ringU(m - 3, j) + ringU(m - 3, j + 1)) / 2, 0);

    // Three stacks leave one ring, so this loop adds nothing and the caps alone close the sphere.
    for (int64_t r = 0; r <= m - 4; ++r) {
        for (int64_t j = 0; j < n; ++j) {
            const uint32_t b = uint32_t(r * (n + 1) + j);
            const uint32_t w = uint32_t(n);
            const uint32_t band[6] = {b, b + w + 2, b + 1, b, b + w + 1, b + w + 2};
            mesh.indices.insert(mesh.indices.end(), band, band + 6);
        }
    }
    const uint32_t top = uint32_t((m - 2) * (n + 1));
    const uint32_t lastRing = uint32_t((m - 3) * (n + 1));
    for (int64_t j = 0; j < n; ++j) {
        const uint32_t k = uint32_t(j);
        // With 4 slices and 4 stacks, top is 10 and lastRing 5, so slice 0 gives 10, 0, 1 and 14,
        // 6, 5.
        const uint32_t caps[6] = {top + k, k, k + 1, top + uint32_t(n) + k, lastRing + k + 1, lastRing + k};
        mesh.indices.insert(mesh.indices.end(), caps, caps + 6);
    }
    return mesh;
}

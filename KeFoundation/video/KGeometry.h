// Point, polygon and segment tests in the x-y plane over the scene graph's vectors (z and w are
// ignored), a convex hull, a cubic equation solver and a Gaussian kernel.
#pragma once

#include "scene/KVector.h"

#include <cstdint>
#include <vector>

struct KGeometryPoint {
    double x;
    double y;
};

// Barycentric: inside when u >= 0, v >= 0 and u + v < 1, so corner a is inside and the edge b-c
// is not. A triangle without area contains nothing.
bool pointInTriangle(const KVector& p, const KVector& a, const KVector& b, const KVector& c);
// (a.y - b.y) p.x + (b.x - a.x) p.y + (a.x b.y - b.x a.y): its sign tells the side of a-b.
float lineSide(float px, float py, float ax, float ay, float bx, float by);
// Does the ray p + t d (t >= 0) meet the segment a-b? A zero direction meets nothing.
bool rayHitsSegment(float px, float py, float dx, float dy, const KVector& a, const KVector& b);
// The crossing rule with a ray along +x; fewer than three corners contain nothing.
bool pointInPolygon(const KVector& p, const std::vector<KVector>& corners);
bool pointInIndexedPolygon(const KVector& p, const KVector* corners, const std::vector<int32_t>& indices);
// A Graham scan: the hull's indices counter-clockwise, starting with the last point of the
// angular order, then the lowest point, and ending with the first index again. Three points or
// fewer give their own indices.
void convexHull(const std::vector<KVector>& points, std::vector<int32_t>& result);
// Whether the segments a-b and c-d cross; the point of crossing in `at` when given. Parallel
// segments never cross.
bool segmentsIntersect(KGeometryPoint a, KGeometryPoint b, KGeometryPoint c, KGeometryPoint d,
                       KGeometryPoint* at = nullptr);
// The real roots of a x^3 + b x^2 + c x + d = 0 (falling back to the quadratic and linear
// equation when the leading factors vanish), and how many there are (0 to 3).
int32_t solveCubic(double roots[3], double a, double b, double c, double d);
// (2r + 1)^2 weights of a Gaussian with sigma r / 2, row by row; with `normalise` they sum to
// 1. Radius 0 gives the single weight 1; a negative radius or one of 2^30 or more gives none.
void gaussianKernel(int32_t radius, bool normalise, std::vector<float>& result);

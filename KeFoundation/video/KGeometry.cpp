/*
 * Answers questions about points, segments and polygons, finds polynomial roots and computes
 * Gaussian weights, in free functions that keep no state between calls. Both polygon tests send a
 * ray to the right and let rayHitsSegment judge each edge, so its tolerances shape their results
 * too. convexHull sorts and scans inside the caller's result vector instead of a second array. The
 * tolerances are fixed numbers, not scaled to the input, so very small coordinates change what
 * counts as parallel or as a point.
 */
#include "video/KGeometry.h"

#include <cmath>
#include <utility>

namespace {

const float kTolerance = 1e-5f;
const double kCubicTolerance = 1e-6;

// The direction of angle zero, which convexHull must sort first; x has to exceed the tolerance, so
// a point that coincides with the pivot does not qualify.
bool onPositiveXAxis(float x, float y) { return std::fabs(y) < kTolerance && x > kTolerance; }

}  // namespace

// Solves p - a = u(b - a) + v(c - a) from dot products. With a (0,0), b (4,0), c (0,4) and p
// (1,1), det is 256 and u = v = 64/256 = 0.25: inside. For p (2,2) the sum is 1, on the excluded
// edge.
bool pointInTriangle(const KVector& p, const KVector& a, const KVector& b, const KVector& c) {
    const KVector e = KVector::subtract(b, a);
    const KVector f = KVector::subtract(c, a);
    const KVector g = KVector::subtract(p, a);
    const float ee = KVector::dot3(e, e);
    const float ef = KVector::dot3(e, f);
    const float eg = KVector::dot3(e, g);
    const float ff = KVector::dot3(f, f);
    const float fg = KVector::dot3(f, g);
    const float det = ee * ff - ef * ef;
    // A degenerate triangle (corners on one line) encloses nothing; this also keeps inv finite.
    if (det == 0.0f)
        return false;
    const float inv = 1.0f / det;
    const float u = (ff * eg - ef * fg) * inv;
    const float v = (ee * fg - ef * eg) * inv;
    return u >= 0 && v >= 0 && u + v < 1;
}

// With a (0,0) and b (1,0), p (0,1) gives 1 and p (0,-1) gives -1: positive is left of the
// direction a to b when y points up.
float lineSide(float px, float py, float ax, float ay, float bx, float by) {
    return (ay - by) * px + (bx - ax) * py + (ax * by - bx * ay);
}

bool rayHitsSegment(float px, float py, float dx, float dy, const KVector& a, const KVector& b) {
    const float wx = a.x - px;
    const float wy = a.y - py;
    const float ex = b.x - a.x;
    const float ey = b.y - a.y;
    // A ray without a direction meets nothing (and both ratio forms below would divide by zero).
    if (dx == 0.0f && dy == 0.0f)
        return false;
    // This compares the squared length, so segments shorter than about 0.003 are treated as
    // points.
    if (ex * ex + ey * ey < kTolerance) {
        // A point segment: on the ray when w is a non-negative multiple of d. The ratio form
        // needs both components of d, so an axis-parallel ray compares the cross product.
        if (dx != 0.0f && dy != 0.0f)
            return std::fabs(wx / dx - wy / dy) < kTolerance && wx / dx >= 0;
        return std::fabs(dx * wy - dy * wx) < kTolerance && dx * wx + dy * wy >= 0;
    }
    float s;
    float t;
    // Both forms eliminate t from p + t d = a + s e, and a near-zero dx is kept out of the
    // divisor. With p (0,0), d (1,0), a (2,-1) and b (2,3) the second form gives den -4, s 0.25
    // and t 2: a hit at (2,0).
    if (std::fabs(dx) <= kTolerance) {
        const float k = dx / dy;
        const float den = k * ey - ex;
        if (std::fabs(den) < kTolerance)
            return false;
        s = (wx - k * wy) / den;
        t = (ey * s + wy) / dy;
    } else {
        const float k = dy / dx;
        const float den = k * ex - ey;
        // Parallel lines give no hit even when the segment lies on the ray, so horizontal edges
        // never flip the polygon tests.
        if (std::fabs(den) < kTolerance)
            return false;
        s = (wy - k * wx) / den;
        t = (ex * s + wx) / dx;
    }
    return t >= 0 && s >= 0 && s <= 1;
}

bool pointInPolygon(const KVector& p, const std::vector<KVector>& corners) {
    const size_t n = corners.size();
    if (n < 3)
        return false;
    // Each edge hit flips the answer. In the square from (0,0) to (4,4), the ray from (1,1) meets
    // just the right edge, so it ends inside; from (-1,1) it meets two edges and ends outside.
    bool inside = false;
    for (size_t i = 0; i < n; i++) {
        const KVector& previous = corners[i == 0 ? n - 1 : i - 1];
        if (rayHitsSegment(p.x, p.y, 1.0f, 0.0f, corners[i], previous))
            inside = !inside;
    }
    return inside;
}

// The corner array comes without a length, so the caller must keep every index within it.
bool pointInIndexedPolygon(const KVector& p, const KVector* corners, const std::vector<int32_t>& indices) {
    const size_t n = indices.size();
    if (n < 3 || !corners)
        return false;
    bool inside = false;
    for (size_t i = 0; i < n; i++) {
        const KVector& previous = corners[indices[i == 0 ? n - 1 : i - 1]];
        if (rayHitsSegment(p.x, p.y, 1.0f, 0.0f, corners[indices[i]], previous))
            inside = !inside;
    }
    return inside;
}

void convexHull(const std::vector<KVector>& points, std::vector<int32_t>& result) {
    const size_t n = points.size();
    result.clear();
    if (n <= 3) {
        for (size_t i = 0; i < n; i++)
            result.push_back(int32_t(i));
        return;
    }
    std::vector<int32_t>& h = result;
    // Slots 1 to n hold the point indices; slot 0 stays free for the closing point that the scan
    // needs in front of the pivot.
    h.assign(n + 1, 0);
    size_t lowest = 1;
    for (size_t i = 1; i <= n; i++) {
        h[i] = int32_t(i - 1);
        // The strict comparison keeps the first of several equally low points as the pivot.
        if (points[i - 1].y < points[h[lowest]].y)
            lowest = i;
    }
    std::swap(h[1], h[lowest]);
    const KVector& pivot = points[h[1]];

    // Exchange passes by angle around the pivot; each pass ends where the last one exchanged.
    size_t end = n;
    for (;;) {
        size_t lastExchange = 0;
        for (size_t k = 3; k <= end; k++) {
            const float ux = points[h[k]].x - pivot.x;
            const float uy = points[h[k]].y - pivot.y;
            const float vx = points[h[k - 1]].x - pivot.x;
            const float vy = points[h[k - 1]].y - pivot.y;
            // A neighbour stays when the cross product puts it counter-clockwise of the one
            // before. For v (0,2) and u (2,2) it is 2*0 - 2*2 = -4, so the 45 degree point moves
            // ahead of the 90 degree one.
            const bool stays = onPositiveXAxis(vx, vy) ||
                               (!onPositiveXAxis(ux, uy) &&
                                ((vy > kTolerance && uy < -kTolerance) || uy * vx - vy * ux >= -kTolerance));
            if (!stays) {
                std::swap(h[k], h[k - 1]);
                lastExchange = k;
            }
        }
        // An exchange at 3 touched just the first pair, which is now in order, so another pass
        // would find nothing.
        if (lastExchange == 0 || lastExchange == 3)
            break;
        end = lastExchange;
    }

    // The last point by angle stands before the pivot, so the first turn test has two
    // predecessors. The scan also ends by keeping this point, which closes the ring.
    h[0] = h[n];
    size_t kept = 1;
    for (size_t i = 2; i <= n; i++) {
        const KVector& c = points[h[i]];
        for (;;) {
            const KVector& s1 = points[h[kept - 1]];
            const KVector& s2 = points[h[kept]];
            const float turn = (c.y - s1.y) * (s2.x - s1.x) - (c.x - s1.x) * (s2.y - s1.y);
            // A turn that is not strictly left drops the middle point, collinear ones included;
            // kept < 2 protects the pivot. For (0,0), (4,0), (4,4), (0,4), (2,2) the centre is
            // dropped this way and the result is 3, 0, 1, 2, 3.
            if (turn > 0 || kept < 2)
                break;
            kept--;
        }
        kept++;
        std::swap(h[kept], h[i]);
    }
    // The swaps moved dropped indices behind the hull; this cuts them off.
    h.resize(kept + 1);
}

bool segmentsIntersect(KGeometryPoint a, KGeometryPoint b, KGeometryPoint c, KGeometryPoint d, KGeometryPoint* at) {
    const double rx = b.x - a.x;
    const double ry = b.y - a.y;
    const double sx = d.x - c.x;
    const double sy = d.y - c.y;
    const double den = sy * rx - sx * ry;
    if (std::fabs(den) < 1e-5)
        return false;
    const double ua = rx * (a.y - c.y) - ry * (a.x - c.x);
    const double ub = sx * (a.y - c.y) - sy * (a.x - c.x);
    const bool g = den > 0;
    // Tests that ua/den and ub/den lie between 0 and 1 without dividing, by comparing signs with
    // den. The diagonals (0,0)-(4,4) and (0,4)-(4,0) give den -32 and ua = ub = -16, so both
    // ratios are 0.5 and the crossing is (2,2).
    if (g == (ua < 0) || g == (ub < 0) || g == (den < ua) || g == (den < ub))
        return false;
    if (at)
        *at = KGeometryPoint{a.x + rx * (ub / den), a.y + ry * (ub / den)};
    return true;
}

int32_t solveCubic(double roots[3], double a, double b, double c, double d) {
    if (std::fabs(a) > kCubicTolerance) {
        const double p = b / a;
        const double q = c / a - p * p / 3;
        const double r = d / a + (2 * p * p - 9 * c / a) * p / 27;
        // Shifting x by o leaves z^3 + qz + r = 0, and the sign of D tells one real root
        // (positive) from three (negative).
        const double D = 4 * q * q * q / 27 + r * r;
        const double o = -p / 3;
        if (D > kCubicTolerance) {
            const double root = std::sqrt(D);
            roots[0] = std::cbrt((root - r) / 2) + std::cbrt((-r - root) / 2) + o;
            return 1;
        }
        if (D < -kCubicTolerance) {
            // Rounding can put the cosine just past the ends; acos is then kept defined.
            const double cosine = std::fmax(-1.0, std::fmin(1.0, -r * std::sqrt(-27 / (q * q * q)) / 2));
            // A negative D implies a negative q, so the square roots here are real. For x^3 - 6x^2
            // + 11x - 6, q is -1, r is 0 and o is 2, giving the roots 3, 1, 2: callers must not
            // expect them sorted.
            const double phi = std::acos(cosine);
            const double m = 2 * std::sqrt(-q / 3);
            for (int k = 0; k < 3; k++)
                roots[k] = m * std::cos(phi / 3 + k * 2 * M_PI / 3) + o;
            return 3;
        }
        // D near zero means a repeated root, listed once. x^3 - 3x + 2 has r = 2, so g is -1 and
        // the roots are -2 and 1.
        const double g = std::cbrt(-r / 2);
        roots[0] = 2 * g + o;
        roots[1] = o - g;
        return 2;
    }
    if (std::fabs(b) <= kCubicTolerance) {
        if (std::fabs(c) <= kCubicTolerance)
            return 0;
        roots[0] = -d / c;
        return 1;
    }
    const double disc = c * c - 4 * b * d;
    if (disc <= -kCubicTolerance)
        return 0;
    if (disc > kCubicTolerance) {
        // The smaller root comes first when b is positive: x^2 - 3x + 2 gives 1, then 2.
        roots[0] = (-c - std::sqrt(disc)) / (2 * b);
        roots[1] = (std::sqrt(disc) - c) / (2 * b);
        return 2;
    }
    roots[0] = -c / (2 * b);
    return 1;
}

void gaussianKernel(int32_t radius, bool normalise, std::vector<float>& result) {
    if (radius < 0 || radius >= (1 << 30)) {
        // No kernel of that size fits in memory: the caller gets no weights rather than a
        // vector it cannot allocate.
        result.clear();
        return;
    }
    const size_t side = size_t(2 * int64_t(radius) + 1);
    result.assign(side * side, 0.0f);
    if (radius == 0) {
        // sigma 0: all the weight on the one pixel, a kernel that changes nothing.
        result[0] = 1.0f;
        return;
    }
    // Radius 1 gives sigma 0.5, so the centre weighs 1, an edge neighbour exp(-2) = 0.135 and a
    // corner 0.018.
    const double sigma = radius / 2.0;
    float sum = 0.0f;
    for (size_t i = 0; i < side; i++) {
        const double di = (double(i) - radius) / sigma;
        for (size_t j = 0; j < side; j++) {
            const double dj = (double(j) - radius) / sigma;
            const float w = float(std::exp(-0.5 * di * di) * std::exp(-0.5 * dj * dj));
            result[i * side + j] = w;
            sum += w;
        }
    }
    // The sum is complete only after both loops, so scaling needs its own pass; the centre weight
    // of 1 keeps the divisor from being zero.
    if (normalise)
        for (float& w : result)
            w /= sum;
}

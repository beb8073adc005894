/*
 * Unites boxes and moves them through matrices. A transform goes through points: corners expands
 * the box, the matrix moves the corners, and initWithPoints fits a new box around them.
 */
#include "scene/KGLBBox.h"

#include <algorithm>

void KGLBBox::unionWith(const KGLBBox& other) {
    if (other.isEmpty())
        return;
    // Without this case the zeros of an empty box would count as a point: uniting it with a box
    // from 5 to 6 would give 0 to 6.
    if (isEmpty()) {
        *this = other;
        return;
    }
    double x0 = std::min(x, other.x), y0 = std::min(y, other.y), z0 = std::min(z, other.z);
    double x1 = std::max(x + width, other.x + other.width);
    double y1 = std::max(y + height, other.y + other.height);
    double z1 = std::max(z + depth, other.z + other.depth);
    initWithCoordinates(x0, y0, z0, x1 - x0, y1 - y0, z1 - z0);
}

void KGLBBox::corners(KVector out[8]) const {
    float x0 = float(x), x1 = float(x + width), y0 = float(y), y1 = float(y + height), z0 = float(z),
          z1 = float(z + depth);
    // The fourth component is 1 so that a matrix's translation applies to the corner.
    out[0] = KVector::vectorWithComponents(x0, y0, z0, 1);
    out[1] = KVector::vectorWithComponents(x1, y0, z0, 1);
    out[2] = KVector::vectorWithComponents(x1, y1, z0, 1);
    out[3] = KVector::vectorWithComponents(x0, y1, z0, 1);
    out[4] = KVector::vectorWithComponents(x0, y0, z1, 1);
    out[5] = KVector::vectorWithComponents(x1, y0, z1, 1);
    out[6] = KVector::vectorWithComponents(x1, y1, z1, 1);
    out[7] = KVector::vectorWithComponents(x0, y1, z1, 1);
}

void KGLBBox::initWithPoints(const KVector points[8]) {
    double lo[3] = {points[0].x, points[0].y, points[0].z};
    double hi[3] = {lo[0], lo[1], lo[2]};
    for (int i = 1; i < 8; ++i) {
        double p[3] = {points[i].x, points[i].y, points[i].z};
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    }
    initWithCoordinates(lo[0], lo[1], lo[2], hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
}

void KGLBBox::transformByMatrix(const KMatrix& matrix) {
    KVector points[8];
    corners(points);
    for (KVector& p : points)
        matrix.transformVector(p);
    initWithPoints(points);
}

// An axis-aligned 3-D box: origin x, y, z and size width, height, depth. All six 0 is empty.
#pragma once

#include "scene/KMatrix.h"

struct KGLBBox {
    double x = 0, y = 0, z = 0, width = 0, height = 0, depth = 0;

    void clear() { *this = KGLBBox(); }
    void initWithCoordinates(double cx, double cy, double cz, double w, double h, double d) {
        x = cx;
        y = cy;
        z = cz;
        width = w;
        height = h;
        depth = d;
    }
    // A NaN anywhere makes the box non-empty.
    bool isEmpty() const { return x == 0 && y == 0 && z == 0 && width == 0 && height == 0 && depth == 0; }
    void unionWith(const KGLBBox& other);
    void corners(KVector out[8]) const;
    void initWithPoints(const KVector points[8]);
    void transformByMatrix(const KMatrix& matrix);
};

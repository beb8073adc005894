/*
 * Converts points and rectangles field by field. Towards Qt, the inclusive corner is origin plus
 * size minus 1; from Qt, the size is regained by adding that 1 back. Values going to Qt are
 * narrowed to 32-bit integers and can lose fractions or high bits, while values coming from Qt are
 * widened without loss.
 */
#include "system/KQtGeometry.h"

#include <cstdint>

KPoint kPointFromQPoint(const QPoint& point) {
    return KPoint{static_cast<double>(point.x()), static_cast<double>(point.y())};
}

QPoint packIntPair(const KPoint& point) { return QPoint(static_cast<int32_t>(point.x), static_cast<int32_t>(point.y)); }

KIntPoint kIntPointFromQPoint(const QPoint& point) {
    return KIntPoint{static_cast<int64_t>(point.x()), static_cast<int64_t>(point.y())};
}

QPoint qPointFromKIntPoint(const KIntPoint& point) {
    // The step through uint32_t keeps the value modulo 2^32: 4294967301 becomes 5.
    return QPoint(static_cast<int32_t>(static_cast<uint32_t>(point.x)),
                  static_cast<int32_t>(static_cast<uint32_t>(point.y)));
}

KRect kRectFromQRect(const QRect& rect) {
    // In 64 bits: right - left + 1 overflows 32 bits for the widest rectangles.
    const int64_t width = static_cast<int64_t>(rect.right()) - rect.left() + 1;
    const int64_t height = static_cast<int64_t>(rect.bottom()) - rect.top() + 1;
    return KRect{static_cast<double>(rect.left()), static_cast<double>(rect.top()), static_cast<double>(width),
                 static_cast<double>(height)};
}

QRect qRectFromKRect(const KRect& rect) {
    const int32_t left = static_cast<int32_t>(rect.x);
    const int32_t top = static_cast<int32_t>(rect.y);
    const int32_t width = static_cast<int32_t>(rect.width);
    const int32_t height = static_cast<int32_t>(rect.height);
    // Origin and size were truncated separately: x 10.7 with width 5.9 gives left 10 and right 14.
    return QRect(QPoint(left, top), QPoint(left + width - 1, top + height - 1));
}

KIntRect kIntRectFromQRect(const QRect& rect) {
    return KIntRect{rect.left(), rect.top(), static_cast<int64_t>(rect.right()) - rect.left() + 1,
                    static_cast<int64_t>(rect.bottom()) - rect.top() + 1};
}

QRect qRectFromKIntRect(const KIntRect& rect) {
    const int32_t left = static_cast<int32_t>(rect.x);
    const int32_t top = static_cast<int32_t>(rect.y);
    // The corner is computed from the unnarrowed fields and only the result is cast: x 10 with
    // width 5 gives right 14.
    return QRect(QPoint(left, top),
                 QPoint(static_cast<int32_t>(rect.x + rect.width - 1), static_cast<int32_t>(rect.y + rect.height - 1)));
}

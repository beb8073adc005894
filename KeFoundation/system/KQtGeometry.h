// Conversions between the framework's points and rectangles and Qt's. Qt rectangles hold
// inclusive corners, the framework's an origin and a size, hence the one-off adjustments.
#pragma once

#include "core/KIntPoint.h"
#include "core/KIntRect.h"
#include "core/KPoint.h"
#include "core/KRect.h"

#include <QPoint>
#include <QRect>

KPoint kPointFromQPoint(const QPoint& point);
// Truncated toward zero.
QPoint packIntPair(const KPoint& point);
KIntPoint kIntPointFromQPoint(const QPoint& point);
// The low 32 bits of each coordinate.
QPoint qPointFromKIntPoint(const KIntPoint& point);
KRect kRectFromQRect(const QRect& rect);
// A width of 0 gives right = left - 1: Qt's empty rectangle.
QRect qRectFromKRect(const KRect& rect);
KIntRect kIntRectFromQRect(const QRect& rect);
QRect qRectFromKIntRect(const KIntRect& rect);

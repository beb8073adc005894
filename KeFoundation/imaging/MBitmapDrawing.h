// Vector drawing and text on a platform bitmap. The bitmap canvas forwards its drawing calls
// here; a memory bitmap has no such interface. Coordinates are in bitmap pixels.
#pragma once

#include "core/KObject.h"
#include "core/KPoint.h"
#include "core/KRect.h"
#include "core/KSize.h"

#include <cstdint>
#include <vector>

class KArray;
class KColor;
class KFont;
class KString;

K_CLASS_STATICS(MBitmapDrawing);

// The horizontal advance of every UTF-16 unit of a text; empty means the implementation cannot
// tell, and callers then do without.
struct KCharacterAdvances {
    std::vector<double> advances;
    int64_t count() const { return int64_t(advances.size()); }
};

// Horizontal alignment of drawTextInRect; centred also centres vertically.
enum : int32_t {
    KTextAlignmentLeft = 0,
    KTextAlignmentRight = 1,
    KTextAlignmentCenter = 2,
    KTextAlignmentJustified = 3,
};

// Line breaking of drawTextInRect; any other value is the platform default.
enum : int32_t {
    KLineBreakNone = 0,
    KLineBreakWordWrap = 2,
};

class MBitmapDrawing : public MObject {
    K_INTERFACE(MBitmapDrawing, MObject)
public:
    virtual void setFillColor(KColor* color) = 0;
    virtual void setStrokeColor(KColor* color) = 0;
    virtual void setTextColor(KColor* color) = 0;
    virtual void setAntialiasing(bool enabled) = 0;
    virtual void setLineWidth(double width) = 0;
    virtual void setLineDash(const double* lengths, int64_t count) = 0;

    virtual void strokeCircle(double x, double y, double radius) = 0;
    virtual void fillCircle(double x, double y, double radius) = 0;
    virtual void drawCircle(double x, double y, double radius) = 0;
    virtual void drawLine(double x1, double y1, double x2, double y2) = 0;
    // The flag is not used.
    virtual void strokeArc(bool flag, double x, double y, double radius, double startAngle, double spanAngle) = 0;
    virtual void strokeRect(KRect rect) = 0;
    virtual void fillRect(KRect rect) = 0;
    virtual void drawRect(KRect rect) = 0;
    virtual void fillRoundedRect(KRect rect, double radius) = 0;
    virtual void strokeRoundedRect(KRect rect, double radius) = 0;

    virtual void pathMoveTo(double x, double y) = 0;
    virtual void pathLineTo(double x, double y) = 0;
    virtual void pathAddCircle(double x, double y, double radius) = 0;
    virtual void pathAddRect(KRect rect) = 0;
    virtual void pathAddRoundedRect(KRect rect, double radius) = 0;
    virtual void pathAddArc(bool flag, double x, double y, double radius, double startAngle, double endAngle) = 0;
    virtual void pathClose() = 0;
    virtual void fillPath() = 0;
    // colors: KColor objects; locations: one stop position per colour.
    virtual void fillPathWithLinearGradient(KPoint startPoint, KPoint endPoint, KArray* colors,
                                            const double* locations) = 0;
    virtual void strokePath() = 0;
    virtual void clearPath() = 0;

    virtual void drawTextInRect(KString* text, KFont* font, int32_t alignment, int32_t lineBreak, KRect rect) = 0;
    // The baseline of the one line starts at the point.
    virtual void drawTextAtPoint(KString* text, KFont* font, double x, double y) = 0;
    // Wrapped at word boundaries, left and top aligned; the option is not used.
    virtual KSize textSizeInBox(KString* text, KFont* font, int32_t option, double maxWidth, double maxHeight) = 0;
    // At the origin: the text's width, and cap height + descent - 1 as height.
    virtual KRect textBounds(KString* text, KFont* font) = 0;
    virtual void characterAdvances(KString* text, KFont* font, KCharacterAdvances* result) = 0;

    // Kept for implementations that take a character hint; has no effect by default.
    virtual void characterHint(uint16_t) {}
};

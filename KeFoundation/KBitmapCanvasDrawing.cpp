// The vector drawing and text half of the canvas: every call goes to the bitmap's drawing
// interface, and does nothing over a memory bitmap, which has none.
#include "KBitmapCanvas.h"

// The canvas keeps no copy of the colour: one set while m_drawing is null is dropped, not applied
// later. A null colour is passed on as it is.
void KBitmapCanvas::setFillColor(KColor* color) {
    if (m_drawing)
        m_drawing->setFillColor(color);
}

void KBitmapCanvas::setStrokeColor(KColor* color) {
    if (m_drawing)
        m_drawing->setStrokeColor(color);
}

void KBitmapCanvas::setTextColor(KColor* color) {
    if (m_drawing)
        m_drawing->setTextColor(color);
}

void KBitmapCanvas::setAntialiasing(bool enabled) {
    if (m_drawing)
        m_drawing->setAntialiasing(enabled);
}

void KBitmapCanvas::setLineWidth(double width) {
    if (m_drawing)
        m_drawing->setLineWidth(width);
}

// The caller vouches that `lengths` holds `count` values; both are passed on as given.
void KBitmapCanvas::setLineDash(const double* lengths, int64_t count) {
    if (m_drawing)
        m_drawing->setLineDash(lengths, count);
}

void KBitmapCanvas::strokeCircle(double x, double y, double radius) {
    if (m_drawing)
        m_drawing->strokeCircle(x, y, radius);
}

void KBitmapCanvas::fillCircle(double x, double y, double radius) {
    if (m_drawing)
        m_drawing->fillCircle(x, y, radius);
}

void KBitmapCanvas::drawCircle(double x, double y, double radius) {
    if (m_drawing)
        m_drawing->drawCircle(x, y, radius);
}

void KBitmapCanvas::drawLine(double x1, double y1, double x2, double y2) {
    if (m_drawing)
        m_drawing->drawLine(x1, y1, x2, y2);
}

// The last argument is a span, whereas pathAddArc takes an end angle, and neither method converts:
// an arc from 30 to 90 is (30, 60) here and (30, 90) there.
void KBitmapCanvas::strokeArc(bool flag, double x, double y, double radius, double startAngle, double spanAngle) {
    if (m_drawing)
        m_drawing->strokeArc(flag, x, y, radius, startAngle, spanAngle);
}

void KBitmapCanvas::strokeRect(KRect rect) {
    if (m_drawing)
        m_drawing->strokeRect(rect);
}

void KBitmapCanvas::fillRectWithFillColor(KRect rect) {
    if (m_drawing)
        m_drawing->fillRect(rect);
}

void KBitmapCanvas::drawRect(KRect rect) {
    if (m_drawing)
        m_drawing->drawRect(rect);
}

void KBitmapCanvas::fillRoundedRect(KRect rect, double radius) {
    if (m_drawing)
        m_drawing->fillRoundedRect(rect, radius);
}

void KBitmapCanvas::strokeRoundedRect(KRect rect, double radius) {
    if (m_drawing)
        m_drawing->strokeRoundedRect(rect, radius);
}

// `alignment` and `lineBreak` are plain integers whose meaning belongs to the drawing interface;
// nothing is mapped on the way.
void KBitmapCanvas::drawTextInRect(KString* text, KFont* font, int32_t alignment, int32_t lineBreak, KRect rect) {
    if (m_drawing)
        m_drawing->drawTextInRect(text, font, alignment, lineBreak, rect);
}

void KBitmapCanvas::drawTextAtPoint(KString* text, KFont* font, double x, double y) {
    if (m_drawing)
        m_drawing->drawTextAtPoint(text, font, x, y);
}

// A result is owed even without a drawing interface, so the answer is then a value-initialised
// KSize. A caller that divides by the measured width must allow for that.
KSize KBitmapCanvas::textSizeInBox(KString* text, KFont* font, int32_t option, double maxWidth, double maxHeight) {
    return m_drawing ? m_drawing->textSizeInBox(text, font, option, maxWidth, maxHeight) : KSize{};
}

KRect KBitmapCanvas::textBounds(KString* text, KFont* font) {
    return m_drawing ? m_drawing->textBounds(text, font) : KRect{};
}

// With no drawing interface `result` is left exactly as the caller passed it, so initialise it
// before the call if it is read afterwards.
void KBitmapCanvas::characterAdvances(KString* text, KFont* font, KCharacterAdvances* result) {
    if (m_drawing)
        m_drawing->characterAdvances(text, font, result);
}

// The path under construction is not stored in the canvas; the path methods and fillPath,
// strokePath and clearPath have to reach the same m_drawing to work on one path.
void KBitmapCanvas::pathMoveTo(double x, double y) {
    if (m_drawing)
        m_drawing->pathMoveTo(x, y);
}

void KBitmapCanvas::pathLineTo(double x, double y) {
    if (m_drawing)
        m_drawing->pathLineTo(x, y);
}

void KBitmapCanvas::pathAddCircle(double x, double y, double radius) {
    if (m_drawing)
        m_drawing->pathAddCircle(x, y, radius);
}

void KBitmapCanvas::pathAddRect(KRect rect) {
    if (m_drawing)
        m_drawing->pathAddRect(rect);
}

void KBitmapCanvas::pathAddRoundedRect(KRect rect, double radius) {
    if (m_drawing)
        m_drawing->pathAddRoundedRect(rect, radius);
}

void KBitmapCanvas::pathAddArc(bool flag, double x, double y, double radius, double startAngle, double endAngle) {
    if (m_drawing)
        m_drawing->pathAddArc(flag, x, y, radius, startAngle, endAngle);
}

void KBitmapCanvas::pathClose() {
    if (m_drawing)
        m_drawing->pathClose();
}

void KBitmapCanvas::fillPath() {
    if (m_drawing)
        m_drawing->fillPath();
}

// No count goes with `locations`, so the caller and the drawing interface must agree on its length
// by other means.
void KBitmapCanvas::fillPathWithLinearGradient(KPoint startPoint, KPoint endPoint, KArray* colors, const double* locations) {
    if (m_drawing)
        m_drawing->fillPathWithLinearGradient(startPoint, endPoint, colors, locations);
}

void KBitmapCanvas::strokePath() {
    if (m_drawing)
        m_drawing->strokePath();
}

void KBitmapCanvas::clearPath() {
    if (m_drawing)
        m_drawing->clearPath();
}

// A 16-bit value cannot hold a character above U+FFFF, so such a character does not fit in one
// call.
void KBitmapCanvas::characterHint(uint16_t character) {
    if (m_drawing)
        m_drawing->characterHint(character);
}

// Measures through textSizeInBox with option 0 and a box of 1,000,000 by 1,000,000, large enough
// that ordinary text does not meet its limits. Without a drawing interface it therefore gives the
// same value-initialised KSize.
KSize KBitmapCanvas::textSize(KString* text, KFont* font) {
    return textSizeInBox(text, font, 0, 1000000, 1000000);
}

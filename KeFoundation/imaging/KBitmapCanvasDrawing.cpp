// The vector drawing and text half of the canvas: every call goes to the bitmap's drawing
// interface, and does nothing over a memory bitmap, which has none.
#include "imaging/KBitmapCanvas.h"

#include "core/KArray.h"
#include "core/KAttributedString.h"
#include "core/KDictionary.h"
#include "core/KString.h"
#include "imaging/KColor.h"
#include "imaging/KFont.h"

#include <cmath>
#include <vector>

namespace {

// Holds the null test for the calls that return nothing. Arguments are taken by value, so a KRect
// is copied and a pointer is passed on as it is. Any return value would be dropped, which is why
// textSizeInBox and textBounds test m_drawing themselves.
template <class Method, class... Arguments>
void forward(MBitmapDrawing* drawing, Method method, Arguments... arguments) {
    if (drawing)
        (drawing->*method)(arguments...);
}

}  // namespace

// The canvas setters keep no state of their own: a colour, width or dash set while there is no
// drawing interface is lost, not stored for later.
void KBitmapCanvas::setFillColor(KColor* color) { forward(m_drawing, &MBitmapDrawing::setFillColor, color); }

void KBitmapCanvas::setStrokeColor(KColor* color) { forward(m_drawing, &MBitmapDrawing::setStrokeColor, color); }

void KBitmapCanvas::setTextColor(KColor* color) { forward(m_drawing, &MBitmapDrawing::setTextColor, color); }

void KBitmapCanvas::setAntialiasing(bool enabled) { forward(m_drawing, &MBitmapDrawing::setAntialiasing, enabled); }

void KBitmapCanvas::setLineWidth(double width) { forward(m_drawing, &MBitmapDrawing::setLineWidth, width); }

// lengths goes on as a bare pointer with its count, neither copied nor checked here.
void KBitmapCanvas::setLineDash(const double* lengths, int64_t count) {
    forward(m_drawing, &MBitmapDrawing::setLineDash, lengths, count);
}

void KBitmapCanvas::strokeCircle(double x, double y, double radius) {
    forward(m_drawing, &MBitmapDrawing::strokeCircle, x, y, radius);
}

void KBitmapCanvas::fillCircle(double x, double y, double radius) {
    forward(m_drawing, &MBitmapDrawing::fillCircle, x, y, radius);
}

void KBitmapCanvas::drawCircle(double x, double y, double radius) {
    forward(m_drawing, &MBitmapDrawing::drawCircle, x, y, radius);
}

void KBitmapCanvas::drawLine(double x1, double y1, double x2, double y2) {
    forward(m_drawing, &MBitmapDrawing::drawLine, x1, y1, x2, y2);
}

// The last angle is called a span here and an end in pathAddArc; neither is converted on the way.
void KBitmapCanvas::strokeArc(bool flag, double x, double y, double radius, double startAngle, double spanAngle) {
    forward(m_drawing, &MBitmapDrawing::strokeArc, flag, x, y, radius, startAngle, spanAngle);
}

void KBitmapCanvas::strokeRect(KRect rect) { forward(m_drawing, &MBitmapDrawing::strokeRect, rect); }

void KBitmapCanvas::fillRectWithFillColor(KRect rect) { forward(m_drawing, &MBitmapDrawing::fillRect, rect); }

void KBitmapCanvas::drawRect(KRect rect) { forward(m_drawing, &MBitmapDrawing::drawRect, rect); }

void KBitmapCanvas::fillRoundedRect(KRect rect, double radius) {
    forward(m_drawing, &MBitmapDrawing::fillRoundedRect, rect, radius);
}

void KBitmapCanvas::strokeRoundedRect(KRect rect, double radius) {
    forward(m_drawing, &MBitmapDrawing::strokeRoundedRect, rect, radius);
}

void KBitmapCanvas::drawTextInRect(KString* text, KFont* font, int32_t alignment, int32_t lineBreak, KRect rect) {
    forward(m_drawing, &MBitmapDrawing::drawTextInRect, text, font, alignment, lineBreak, rect);
}

void KBitmapCanvas::drawTextAtPoint(KString* text, KFont* font, double x, double y) {
    forward(m_drawing, &MBitmapDrawing::drawTextAtPoint, text, font, x, y);
}

// Draws the runs from left to right, moving x on by the width of each. y acts as the baseline: a
// background starts capHeight above it. A run without a font is skipped whole and takes up no
// width.
void KBitmapCanvas::drawAttributedString(KAttributedString* text, double x, double y) {
    if (!m_drawing || !text)
        return;
    KSmartPtr<KString> string = text->string();
    KSmartPtr<KMutableArray> attributes = text->attributeArray();
    const std::vector<KAttributedRun>& runs = text->runs();
    // Run k takes its attributes from entry k of the array, so the loop stops at the shorter of
    // the two.
    for (size_t k = 0; k < runs.size() && k < attributes->count(); ++k) {
        // An entry that is not a dictionary leaves run null, and then font is null too. The test
        // on font therefore also protects the uses of run further down.
        KDictionary* run = kQueryClass<KDictionary>(attributes->objectPointerAtIndex(k));
        KSmartPtr<KFont> font = run ? kQueryClass<KFont>(run->objectForKey(KSTR("NSFont"))) : nullptr;
        if (!font)
            continue;
        KSmartPtr<KString> part = string->substringWithRange(runs[k].location, runs[k].length);
        double capHeight = std::ceil(font->capHeight());
        double width = 0;
        double height;
        // With a fixed advance the width needs no measuring: 5 characters at an advance of 8 give
        // 40.
        if (font->monospace()) {
            width = double(runs[k].length) * font->fixedAdvance();
            height = font->fixedLineHeight();
        } else {
            KCharacterAdvances advances;
            m_drawing->characterAdvances(part, font, &advances);
            for (double advance : advances.advances)
                width += advance;
            // The descent counts twice, as room below the baseline and the same again: a capHeight
            // of 9 and a descent of 2.6 give 14.2, rounded to 14.
            height = std::round(capHeight + 2 * font->descent());
        }
        // The background has to be filled before the text is drawn, or it would cover the glyphs.
        if (KColor* background = kQueryClass<KColor>(run->objectForKey(KSTR("CTBackgroundColor")))) {
            m_drawing->setFillColor(background);
            // The rectangle is put on whole coordinates and its width rounded up. With x 10.4, y
            // 20, capHeight 9, width 40.2 and height 14 it is {10, 11, 41, 14}. The text below
            // keeps the unrounded x and y.
            m_drawing->fillRect(KRect{std::round(x), std::round(y - capHeight), std::ceil(width), std::round(height)});
        }
        // Without a foreground colour the run's text is not drawn, but x still moves past it.
        if (KColor* foreground = kQueryClass<KColor>(run->objectForKey(KSTR("CTForegroundColor")))) {
            m_drawing->setTextColor(foreground);
            m_drawing->drawTextAtPoint(part, font, x, y);
        }
        // Adds the unrounded width, so the rounding of the backgrounds does not pile up from run
        // to run.
        x += width;
    }
}

// Without a drawing interface the answer is a default KSize{}, which callers cannot tell from a
// measured empty size.
KSize KBitmapCanvas::textSizeInBox(KString* text, KFont* font, int32_t option, double maxWidth, double maxHeight) {
    return m_drawing ? m_drawing->textSizeInBox(text, font, option, maxWidth, maxHeight) : KSize{};
}

KRect KBitmapCanvas::textBounds(KString* text, KFont* font) {
    return m_drawing ? m_drawing->textBounds(text, font) : KRect{};
}

// Without a drawing interface nothing is written to result, so it keeps what the caller put there.
void KBitmapCanvas::characterAdvances(KString* text, KFont* font, KCharacterAdvances* result) {
    forward(m_drawing, &MBitmapDrawing::characterAdvances, text, font, result);
}

// The path is not held by the canvas: each path call goes straight to the drawing interface, and
// only the order of the calls ties the segments to a later fillPath or strokePath.
void KBitmapCanvas::pathMoveTo(double x, double y) { forward(m_drawing, &MBitmapDrawing::pathMoveTo, x, y); }

void KBitmapCanvas::pathLineTo(double x, double y) { forward(m_drawing, &MBitmapDrawing::pathLineTo, x, y); }

void KBitmapCanvas::pathAddCircle(double x, double y, double radius) {
    forward(m_drawing, &MBitmapDrawing::pathAddCircle, x, y, radius);
}

void KBitmapCanvas::pathAddRect(KRect rect) { forward(m_drawing, &MBitmapDrawing::pathAddRect, rect); }

void KBitmapCanvas::pathAddRoundedRect(KRect rect, double radius) {
    forward(m_drawing, &MBitmapDrawing::pathAddRoundedRect, rect, radius);
}

void KBitmapCanvas::pathAddArc(bool flag, double x, double y, double radius, double startAngle, double endAngle) {
    forward(m_drawing, &MBitmapDrawing::pathAddArc, flag, x, y, radius, startAngle, endAngle);
}

void KBitmapCanvas::pathClose() { forward(m_drawing, &MBitmapDrawing::pathClose); }

void KBitmapCanvas::fillPath() { forward(m_drawing, &MBitmapDrawing::fillPath); }

// No count goes along with locations, so nothing here can check its length against colors.
void KBitmapCanvas::fillPathWithLinearGradient(KPoint startPoint, KPoint endPoint, KArray* colors,
                                               const double* locations) {
    forward(m_drawing, &MBitmapDrawing::fillPathWithLinearGradient, startPoint, endPoint, colors, locations);
}

void KBitmapCanvas::strokePath() { forward(m_drawing, &MBitmapDrawing::strokePath); }

void KBitmapCanvas::clearPath() { forward(m_drawing, &MBitmapDrawing::clearPath); }

void KBitmapCanvas::characterHint(uint16_t character) { forward(m_drawing, &MBitmapDrawing::characterHint, character); }

// Measures with option 0 in a box of a million each way, large enough not to confine ordinary
// text. The result without a drawing interface comes from textSizeInBox.
KSize KBitmapCanvas::textSize(KString* text, KFont* font) { return textSizeInBox(text, font, 0, 1000000, 1000000); }

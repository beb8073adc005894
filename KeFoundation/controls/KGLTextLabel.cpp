/*
 * Stores a label's text, font, colours and layout, paints them into the layer's bitmap and
 * measures the text. The queued setters wrap a value and file it under a key; setValueForKey takes
 * a value under the same key and hands it to the direct setter, which compares, stores and marks
 * for redraw. The scaled font is derived state, made again whenever the font, the render manager
 * or a scale changes. Drawing and direct measuring use the stored fields, while the pending
 * variants go through the property getters and so see queued values too.
 */
#include "controls/KGLTextLabel.h"

#include "controls/KGLPropertyAccess.h"

#include "core/KNumber.h"
#include "core/KString.h"
#include "imaging/KBitmap.h"
#include "imaging/KBitmapCanvas.h"
#include "imaging/KColor.h"
#include "imaging/KFont.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLValues.h"

#include <cmath>

// The scaled font stays null until updateScaledFont first runs, on a new font, manager or scale.
// Until then the label paints its background only and textSize() answers (0, 0).
KGLTextLabel::KGLTextLabel() : m_font(KFont::systemFontOfSize(16)), m_textColor(KColor::colorWithRGBA(0, 0, 0, 255)) {}

KGLTextLabel::~KGLTextLabel() = default;

// ---- Keys.

bool KGLTextLabel::setValueForKey(KObject* value, int32_t key) {
    MObject* object = static_cast<MObject*>(value);
    // An object that is not a number leaves this null, which the cases below read as 0 or false.
    KNumber* number = kQueryClass<KNumber>(object);
    switch (key) {
    case KGLKeyLabelText:
        setTextNonatomic(kQueryClass<KString>(object));
        return true;
    case KGLKeyLabelFont:
        setFontNonatomic(kQueryClass<KFont>(object));
        return true;
    case KGLKeyLabelTextColor:
        setTextColorNonatomic(kQueryClass<KColor>(object));
        return true;
    case KGLKeyLabelTextAlignment:
        // Without a number the alignment becomes 0, not the 2 that a new label starts with.
        setTextAlignmentNonatomic(number ? number->intValue() : 0);
        return true;
    case KGLKeyLabelLineBreakMode:
        setLineBreakModeNonatomic(number ? number->intValue() : 0);
        return true;
    case KGLKeyLabelBackgroundBitmap:
        setBackgroundBitmapNonatomic(kQueryClass<KBitmap>(object));
        return true;
    case KGLKeyLabelBackgroundColor:
        setBackgroundColorNonatomic(kQueryClass<KColor>(object));
        return true;
    case KGLKeyLabelTextRect: {
        KGLRectValue* rect = kQueryClass<KGLRectValue>(object);
        // Anything but a rectangle value resets to the zero rectangle, which drawing takes as the
        // whole label.
        setTextRectNonatomic(rect ? rect->rect() : KRect{0, 0, 0, 0});
        return true;
    }
    case KGLKeyLabelDrawingFlag:
        setDrawingFlagNonatomic(number && number->boolValue());
        return true;
    default:
        // The scaled font (key 24) is derived: the layer does not take it either.
        return KGLLayer::setValueForKey(value, key);
    }
}

// Answers from the stored fields, so a value that is still queued does not show here; the typed
// getters are the ones that look at pending changes.
KSmartPtr<KObject> KGLTextLabel::valueForKey(int32_t key) {
    switch (key) {
    case KGLKeyLabelText:
        return KSmartPtr<KObject>(m_text.get());
    case KGLKeyLabelFont:
        return KSmartPtr<KObject>(m_font.get());
    case KGLKeyLabelScaledFont:
        return KSmartPtr<KObject>(m_scaledFont.get());
    case KGLKeyLabelTextColor:
        return KSmartPtr<KObject>(m_textColor.get());
    case KGLKeyLabelTextAlignment:
        return KSmartPtr<KObject>(KNumber::numberWithInt(m_alignment).get());
    case KGLKeyLabelLineBreakMode:
        return KSmartPtr<KObject>(KNumber::numberWithInt(m_lineBreakMode).get());
    case KGLKeyLabelBackgroundBitmap:
        return KSmartPtr<KObject>(m_backgroundBitmap.get());
    case KGLKeyLabelBackgroundColor:
        return KSmartPtr<KObject>(m_backgroundColor.get());
    case KGLKeyLabelTextRect:
        return KSmartPtr<KObject>(KGLRectValue::valueWith(m_textRect).get());
    case KGLKeyLabelDrawingFlag:
        return KSmartPtr<KObject>(KNumber::numberWithBool(m_drawingFlag).get());
    default:
        return KGLLayer::valueForKey(key);
    }
}

// ---- Scales and the scaled font.

void KGLTextLabel::updateScaledFont() {
    // Does not mark the label for redraw itself; setFontNonatomic does that after calling here.
    m_scaledFont = KGLRenderManager::scaledFont(m_font, contentScaleNonatomic(), thirdScaleNonatomic());
}

void KGLTextLabel::setRenderManager(KGLRenderManager* manager) {
    KGLLayer::setRenderManager(manager);
    updateScaledFont();
}

void KGLTextLabel::setContentScaleNonatomic(float scale) {
    // The base call comes first because updateScaledFont reads the scale back through
    // contentScaleNonatomic(). In the other order the font would be made for the previous scale.
    KGLLayer::setContentScaleNonatomic(scale);
    updateScaledFont();
}

void KGLTextLabel::setThirdScaleNonatomic(float scale) {
    KGLLayer::setThirdScaleNonatomic(scale);
    updateScaledFont();
}

// Works from the pending font and scales. If the font was stored at content scale 1 and a scale of
// 2 is queued, the stored one no longer matches and a font for scale 2 is returned. That font is
// not kept: m_scaledFont changes only in updateScaledFont.
KSmartPtr<KFont> KGLTextLabel::scaledFont() {
    KSmartPtr<KFont> font = this->font();
    KSmartPtr<KFont> stored = kglPendingObject<KFont>(this, KGLKeyLabelScaledFont);
    const float content = contentScale();
    const float third = thirdScale();
    if (KGLRenderManager::fontsEqualAtScale(stored, font, content, third))
        return stored;
    return KGLRenderManager::scaledFont(font, content, third);
}

// ---- Properties.

KSmartPtr<KString> KGLTextLabel::text() { return kglPendingObject<KString>(this, KGLKeyLabelText); }
void KGLTextLabel::setText(KString* text) { kglQueueValue(this, text, KGLKeyLabelText); }
void KGLTextLabel::setTextNonatomic(KString* text) {
    // Compared by content, so another string object with the same characters costs no redraw. The
    // font, colour and bitmap setters compare pointers instead, and an equal but distinct object
    // there does redraw.
    if (KObject::objectsEqual(m_text.get(), text))
        return;
    m_text = text;
    markForRedraw();
}

KSmartPtr<KFont> KGLTextLabel::font() { return kglPendingObject<KFont>(this, KGLKeyLabelFont); }
void KGLTextLabel::setFont(KFont* font) { kglQueueValue(this, font, KGLKeyLabelFont); }
void KGLTextLabel::setFontNonatomic(KFont* font) {
    if (m_font.get() == font)
        return;
    // The new font has to be in place before updateScaledFont, which scales m_font.
    m_font = font;
    updateScaledFont();
    markForRedraw();
}

KSmartPtr<KColor> KGLTextLabel::textColor() { return kglPendingObject<KColor>(this, KGLKeyLabelTextColor); }
void KGLTextLabel::setTextColor(KColor* color) { kglQueueValue(this, color, KGLKeyLabelTextColor); }
void KGLTextLabel::setTextColorNonatomic(KColor* color) {
    if (m_textColor.get() == color)
        return;
    m_textColor = color;
    markForRedraw();
}

// The number travels as a double, which holds each int32_t exactly, so the cast back loses
// nothing.
int32_t KGLTextLabel::textAlignment() { return int32_t(kglPendingDouble(this, KGLKeyLabelTextAlignment, m_alignment)); }
void KGLTextLabel::setTextAlignment(int32_t alignment) {
    kglQueueValue(this, KNumber::numberWithInt(alignment), KGLKeyLabelTextAlignment);
}
void KGLTextLabel::setTextAlignmentNonatomic(int32_t alignment) {
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    markForRedraw();
}

int32_t KGLTextLabel::lineBreakMode() {
    return int32_t(kglPendingDouble(this, KGLKeyLabelLineBreakMode, m_lineBreakMode));
}
void KGLTextLabel::setLineBreakMode(int32_t mode) {
    kglQueueValue(this, KNumber::numberWithInt(mode), KGLKeyLabelLineBreakMode);
}
void KGLTextLabel::setLineBreakModeNonatomic(int32_t mode) {
    if (m_lineBreakMode == mode)
        return;
    m_lineBreakMode = mode;
    markForRedraw();
}

KSmartPtr<KBitmap> KGLTextLabel::backgroundBitmap() {
    return kglPendingObject<KBitmap>(this, KGLKeyLabelBackgroundBitmap);
}
void KGLTextLabel::setBackgroundBitmap(KBitmap* bitmap) { kglQueueValue(this, bitmap, KGLKeyLabelBackgroundBitmap); }
void KGLTextLabel::setBackgroundBitmapNonatomic(KBitmap* bitmap) {
    if (m_backgroundBitmap.get() == bitmap)
        return;
    m_backgroundBitmap = bitmap;
    markForRedraw();
}

KSmartPtr<KColor> KGLTextLabel::backgroundColor() { return kglPendingObject<KColor>(this, KGLKeyLabelBackgroundColor); }
void KGLTextLabel::setBackgroundColor(KColor* color) { kglQueueValue(this, color, KGLKeyLabelBackgroundColor); }
void KGLTextLabel::setBackgroundColorNonatomic(KColor* color) {
    if (m_backgroundColor.get() == color)
        return;
    m_backgroundColor = color;
    markForRedraw();
}

KRect KGLTextLabel::textRect() {
    KSmartPtr<KGLRectValue> rect = kglPendingObject<KGLRectValue>(this, KGLKeyLabelTextRect);
    return rect ? rect->rect() : KRect{0, 0, 0, 0};
}
void KGLTextLabel::setTextRect(const KRect& rect) {
    kglQueueValue(this, KGLRectValue::valueWith(rect), KGLKeyLabelTextRect);
}
void KGLTextLabel::setTextRectNonatomic(const KRect& rect) {
    // The four parts are compared exactly, so even a tiny difference redraws.
    if (rect.x == m_textRect.x && rect.y == m_textRect.y && rect.width == m_textRect.width &&
        rect.height == m_textRect.height)
        return;
    m_textRect = rect;
    markForRedraw();
}

bool KGLTextLabel::drawingFlag() { return kglPendingBool(this, KGLKeyLabelDrawingFlag); }
void KGLTextLabel::setDrawingFlag(bool flag) {
    kglQueueValue(this, KNumber::numberWithBool(flag), KGLKeyLabelDrawingFlag);
}
void KGLTextLabel::setDrawingFlagNonatomic(bool flag) {
    if (m_drawingFlag == flag)
        return;
    m_drawingFlag = flag;
    markForRedraw();
}

// ---- Drawing.

void KGLTextLabel::drawRectNonatomic(const KRect&, KBitmapCanvas* canvas) {
    const double scale = contentScaleNonatomic();
    const KRect& frame = frameNonatomic();
    // Drawing is in pixels and the frame in points: a frame of 100 x 20 at scale 2 gives 200 x 40.
    // A text rectangle of (5, 2, 90, 16) replaces that with (10, 4, 180, 32).
    KRect pixels{0, 0, frame.width * scale, frame.height * scale};
    // One nonzero part is enough to count as a rectangle of its own: (5, 0, 0, 0) is an area
    // without size at x = 5, not the whole label.
    if (m_textRect.x != 0 || m_textRect.y != 0 || m_textRect.width != 0 || m_textRect.height != 0)
        pixels = KRect{m_textRect.x * scale, m_textRect.y * scale, m_textRect.width * scale, m_textRect.height * scale};
    // The bitmap wins over the colour: with both set, the colour is not painted.
    if (m_backgroundBitmap) {
        // The local reference keeps the bitmap alive until its unlock, which has to pair with the
        // lock.
        KSmartPtr<KBitmap> background = m_backgroundBitmap;
        background->lock();
        canvas->drawBitmapAtPoint(background, 0, 0);
        background->unlock();
    } else if (m_backgroundColor) {
        canvas->clearWithColor(m_backgroundColor);
    } else {
        // Cleared even without a background, so that earlier text does not remain under the new
        // one.
        canvas->clearWithColor(KColor::clearColor());
    }
    // Checked only after the background is painted, so a label without text still shows its
    // background.
    if (!m_text || !m_scaledFont)
        return;
    // Without a text colour the text is drawn black, as a new label draws it.
    canvas->setTextColor(m_textColor ? m_textColor.get() : KColor::blackColor().get());
    canvas->setAntialiasing(m_drawingFlag);
    // The font already carries the scales and the rectangle is in pixels, so nothing is scaled
    // again here.
    canvas->drawTextInRect(m_text, m_scaledFont, m_alignment, m_lineBreakMode, pixels);
}

// ---- Measuring.

namespace {

double roundUp(double value) { return std::ceil(value); }

}  // namespace

// Measures in pixels with an already scaled font and divides by the scale to get back to points:
// 101 pixels at scale 2 are 50.5, rounded up to 51, so the text still fits a frame of that size.
// The check on the scale also keeps the division away from zero.
KSize KGLTextLabel::measure(KString* text, KFont* font, float scale) {
    KGLRenderManager* manager = renderManager();
    if (!text || !font || !manager || scale <= 0)
        return KSize{0, 0};
    const KSize pixels = manager->measureTextInBitmap(text, font, nullptr);
    return KSize{roundUp(pixels.width / scale), roundUp(pixels.height / scale)};
}

// The box goes in as points and is multiplied up, and the result is divided back. At scale 1.5 a
// box of 100 x 40 is measured as 150 x 60, and a text 121 pixels wide comes back as 81 points.
KSize KGLTextLabel::measureInBox(KString* text, KFont* font, int32_t mode, float scale, const KSize& box) {
    KGLRenderManager* manager = renderManager();
    if (!text || !font || !manager || scale <= 0)
        return KSize{0, 0};
    const KSize pixels =
        manager->measureTextWithBoundsInBitmap(text, font, mode, nullptr, box.width * scale, box.height * scale);
    return KSize{roundUp(pixels.width / scale), roundUp(pixels.height / scale)};
}

KSize KGLTextLabel::textSize() { return measure(m_text, m_scaledFont, contentScaleNonatomic()); }

KSize KGLTextLabel::pendingTextSize() {
    // measure() takes plain pointers, so these references keep the pending text and font alive
    // while it runs.
    KSmartPtr<KString> pendingText = text();
    KSmartPtr<KFont> pendingFont = scaledFont();
    return measure(pendingText, pendingFont, contentScale());
}

KSize KGLTextLabel::textSizeConstrainedToSize(const KSize& box) {
    return measureInBox(m_text, m_scaledFont, m_lineBreakMode, contentScaleNonatomic(), box);
}

KSize KGLTextLabel::pendingTextSizeConstrainedToSize(const KSize& box) {
    KSmartPtr<KString> pendingText = text();
    KSmartPtr<KFont> pendingFont = scaledFont();
    return measureInBox(pendingText, pendingFont, lineBreakMode(), contentScale(), box);
}

// Reads the pending size and files the frame through the queued setter, so a text queued just
// before is already counted. With no text or font the size is (0, 0) and the frame shrinks to its
// origin.
void KGLTextLabel::sizeToFit() {
    KRect rect = frame();
    const KSize size = pendingTextSize();
    rect.width = size.width;
    rect.height = size.height;
    setFrame(rect);
}

// The direct counterpart sees stored values only: a text or font that is still queued does not
// affect the size.
void KGLTextLabel::sizeToFitNonatomic() {
    KRect rect = frameNonatomic();
    const KSize size = textSize();
    rect.width = size.width;
    rect.height = size.height;
    setFrameNonatomic(rect);
}

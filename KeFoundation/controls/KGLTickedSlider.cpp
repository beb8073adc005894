/*
 * Adds tick marks to a discrete slider and draws them in a child layer that
 * setDefaultsFromRenderManager creates. A change that arrives by key is stored here, then either
 * marks the child for redraw or moves its strip. The child holds no copy of the settings and reads
 * them from its parent while drawing, so a changed setting shows only once the child is marked.
 */
#include "controls/KGLTickedSlider.h"

#include "controls/KGLPropertyAccess.h"

#include "core/KNumber.h"
#include "imaging/KBitmapCanvas.h"

#include <cmath>

KGLTickedSlider::KGLTickedSlider() : m_tickColor(KColor::blackColor()) {}

KGLTickedSlider::~KGLTickedSlider() = default;

void KGLTickedSlider::markTicks() {
    if (m_ticks)
        m_ticks->setValueForKey(nullptr, KGLLayer::kKeyRedraw);
}

bool KGLTickedSlider::setValueForKey(KObject* value, int32_t key) {
    MObject* object = static_cast<MObject*>(value);
    KNumber* number = kQueryClass<KNumber>(object);
    const float given = number ? number->floatValue() : 0.0f;
    switch (key) {
    case KGLKeyTickColor: {
        // Before the tick layer exists the key is accepted but nothing is stored, here and in the
        // cases below. Tick properties therefore have to be applied after
        // setDefaultsFromRenderManager.
        if (!m_ticks)
            return true;
        KColor* color = kQueryClass<KColor>(object);
        if (color != m_tickColor.get()) {
            m_tickColor = color;
            markTicks();
        } else if (!color) {
            // A null colour sent again still asks for a redraw, while the same non-null colour
            // sent again does not.
            markTicks();
        }
        return true;
    }
    case KGLKeyTickLineWidth:
    case KGLKeyTickLength: {
        if (!m_ticks)
            return true;
        // A reference to the field that the key names, so one body serves both measures.
        float& field = key == KGLKeyTickLineWidth ? m_lineWidth : m_length;
        // Without a number only a positive measure is cleared.
        if (!number && field <= 0)
            return true;
        if (given != field) {
            field = given;
            markTicks();
        }
        return true;
    }
    case KGLKeyTickBottomOffset:
        if (!m_ticks || (!number && m_bottomOffset <= 0))
            return true;
        if (given != m_bottomOffset) {
            m_bottomOffset = given;
            // The offset only moves the strip and leaves its picture as it is, so this lays out
            // instead of marking for redraw.
            layoutTicks(frameNonatomic());
        }
        return true;
    default:
        return KGLDiscreteSlider::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> KGLTickedSlider::valueForKey(int32_t key) {
    switch (key) {
    case KGLKeyTickColor:
        return KSmartPtr<KObject>(m_tickColor.get());
    case KGLKeyTickLineWidth:
        return KSmartPtr<KObject>(KNumber::numberWithFloat(m_lineWidth).get());
    case KGLKeyTickLength:
        return KSmartPtr<KObject>(KNumber::numberWithFloat(m_length).get());
    case KGLKeyTickBottomOffset:
        return KSmartPtr<KObject>(KNumber::numberWithFloat(m_bottomOffset).get());
    default:
        return KGLDiscreteSlider::valueForKey(key);
    }
}

KSmartPtr<KColor> KGLTickedSlider::tickColor() { return kglPendingObject<KColor>(this, KGLKeyTickColor); }
void KGLTickedSlider::setTickColor(KColor* color) { kglQueueValue(this, color, KGLKeyTickColor); }
float KGLTickedSlider::tickLineWidth() { return float(kglPendingDouble(this, KGLKeyTickLineWidth)); }
void KGLTickedSlider::setTickLineWidth(float width) {
    kglQueueValue(this, KNumber::numberWithFloat(width), KGLKeyTickLineWidth);
}
float KGLTickedSlider::tickLength() { return float(kglPendingDouble(this, KGLKeyTickLength)); }
void KGLTickedSlider::setTickLength(float length) {
    kglQueueValue(this, KNumber::numberWithFloat(length), KGLKeyTickLength);
}
float KGLTickedSlider::tickBottomOffset() { return float(kglPendingDouble(this, KGLKeyTickBottomOffset)); }
void KGLTickedSlider::setTickBottomOffset(float offset) {
    kglQueueValue(this, KNumber::numberWithFloat(offset), KGLKeyTickBottomOffset);
}

void KGLTickedSlider::setDefaultsFromRenderManager(KGLRenderManager* manager) {
    setRenderManager(manager);
    KSmartPtr<KGLSliderTicks> ticks = kNew<KGLSliderTicks>();
    ticks->setDefaultsFromRenderManager(manager);
    // A second call replaces the tick layer; left in place, the old one would go on drawing its
    // own marks.
    if (m_ticks)
        removeSubObjectNonatomic(m_ticks);
    m_ticks = ticks;
    // The strip takes no part in interaction, which is left to the slider.
    m_ticks->setUserInteractionsEnabled(false);
    addSubObjectNonatomic(m_ticks);
    KGLDiscreteSlider::setDefaultsFromRenderManager(manager);
}

void KGLTickedSlider::setFrameNonatomic(const KRect& frame) {
    KGLDiscreteSlider::setFrameNonatomic(frame);
    layoutTicks(frame);
}

void KGLTickedSlider::setAlphaNonatomic(float alpha) {
    KGLDiscreteSlider::setAlphaNonatomic(alpha);
    if (m_ticks)
        m_ticks->setAlphaNonatomic(alpha);
}

void KGLTickedSlider::setTickCountNonatomic(int32_t count) {
    // Compared before the base call, which replaces the very count that is read here.
    if (count == tickCountNonatomic())
        return;
    KGLDiscreteSlider::setTickCountNonatomic(count);
    markTicks();
}

void KGLTickedSlider::layoutTicks(const KRect& frame) {
    const KSize knob = knobSize();
    // Without a tick layer, a knob width or a texture the strip keeps the frame it had.
    if (!m_ticks || !knob.width || !textureNonatomic())
        return;
    // With a height of 50, a length of 10 and an offset of 5, the strip runs from y = 35 to 45 and
    // leaves 5 points free below it.
    m_ticks->setFrameNonatomic(
        KRect{0, frame.height - double(m_length) - double(m_bottomOffset), frame.width, double(m_length)});
}

void KGLSliderTicks::drawRectNonatomic(const KRect& rect, KBitmapCanvas* canvas) {
    KGLTickedSlider* slider = kQueryClass<KGLTickedSlider>(parentNonatomic());
    // Outside a ticked slider there is nothing to read the settings from, so nothing is drawn.
    if (!slider)
        return;
    const double s = contentScaleNonatomic();
    // The knob's size is in points; scaled by s it can be set against the width of the strip in
    // pixels.
    const double k = slider->knobSize().width * s;
    const double W = rect.width;
    canvas->clearWithColor(KColor::clearColor());
    canvas->setLineWidth(double(slider->tickLineWidthNonatomic()) * s);
    // A null colour draws black, as a new slider does.
    canvas->setStrokeColor(slider->tickColorNonatomic() ? slider->tickColorNonatomic() : KColor::blackColor().get());
    const int32_t n = slider->tickCountNonatomic();
    // The knob's centre travels W - k, and half a knob is added to reach that centre. With W =
    // 220, k = 20 and 5 ticks the steps are 0, 50, 100, 150 and 200, so the marks stand at 10, 60,
    // 110, 160 and 210. The half is cut to a whole pixel: a knob of 21 adds 10.
    for (int32_t i = 0; i < n; ++i) {
        // One tick alone stands at the start.
        const double step = n > 1 ? double(i) * (W - k) / double(n - 1) : 0;
        const float x = float(std::round(step)) + float(int64_t(k * 0.5));
        canvas->drawLine(x, -1.0, x, rect.height);
    }
}

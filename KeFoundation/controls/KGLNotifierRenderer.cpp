/*
 * Extends a render tree with a hint for controls, a notifier of label and icon, information and
 * frame-rate labels, and overlays drawn over the tree. Public setters send values by key through
 * the render manager, and setValueForKey applies them to the members; applying the hint control
 * key also shows or hides the hint. Getters built on kglNewestValue see values still queued, while
 * the nonatomic methods work with what has been applied. The notifier's label and icon are built
 * on first use and placed again whenever the frame changes.
 */
#include "controls/KGLNotifierRenderer.h"

#include "controls/KGLControl.h"
#include "controls/KGLMarginValue.h"
#include "controls/KGLNewestValue.h"
#include "controls/KGLTextLabel.h"

#include "imaging/KBitmap.h"
#include "imaging/KBitmapCanvas.h"
#include "imaging/KColor.h"
#include "imaging/KFont.h"
#include "scene/KGLAnimationCurve.h"
#include "scene/KGLStateManager.h"
#include "scene/KGLStateTransactionEntry.h"

#include <cmath>

#include "core/KNumber.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLSprite.h"
#include "scene/KGLValues.h"

KGLNotifierRenderer::KGLNotifierRenderer() = default;

KGLNotifierRenderer::~KGLNotifierRenderer() = default;

bool KGLNotifierRenderer::setValueForKey(KObject* value, int32_t key) {
    MObject* object = value;
    // Null for a value of another class, so that the numeric keys below fall back to 0.
    KNumber* number = kQueryClass<KNumber>(object);
    switch (key) {
    case KGLKeyHintLabel:
        m_hintLabel = kQueryClass<KGLTextLabel>(object);
        return true;
    case KGLKeyHintFadeInDuration:
        m_hintFadeIn = number ? number->floatValue() : 0.0f;
        return true;
    case KGLKeyHintDisplayDuration:
        m_hintDisplay = number ? number->floatValue() : 0.0f;
        return true;
    case KGLKeyHintFadeOutDuration:
        m_hintFadeOut = number ? number->floatValue() : 0.0f;
        return true;
    // One key carries both requests: a control shows its hint, a true number hides with a grace
    // period, and a false number or null hides without one. Sharing the key lets a newer request
    // of either kind replace one still waiting.
    case KGLKeyHintControl:
        if (KGLControl* control = kQueryClass<KGLControl>(object)) {
            // Stored before the call, because showHintLabel and layoutHintLabel read the member.
            m_hintControl = control;
            showHintLabel();
        } else {
            m_hintControl = nullptr;
            hideHintLabel(number && number->boolValue());
        }
        return true;
    // Neither key has a member behind it. What counts is whether an entry for it is under way, so
    // the value that arrives when the entry ends is accepted and dropped.
    case KGLKeyHintRecentlyDismissed:
    case KGLKeyNotifierBusy:
        return true;
    case KGLKeyBoundsRect: {
        KGLRectValue* rect = kQueryClass<KGLRectValue>(object);
        m_bounds = rect ? rect->rect() : KRect{0, 0, 0, 0};
        return true;
    }
    // Unlike the plain bounds, a value that is not a rectangle changes nothing here: the last
    // pixel bounds and the viewport stay.
    case KGLKeyPixelBoundsRect:
        if (KGLRectValue* rect = kQueryClass<KGLRectValue>(object)) {
            m_pixelBounds = rect->rect();
            // The pixel bounds are the drawing surface: the viewport follows them.
            KGLRenderManager* manager = renderManager();
            if (KGLStateManager* state = manager ? manager->stateManager() : nullptr)
                state->setViewport(int32_t(m_pixelBounds.x), int32_t(m_pixelBounds.y), int32_t(m_pixelBounds.width),
                                   int32_t(m_pixelBounds.height));
        }
        return true;
    case KGLKeyNotifierSpacing:
        m_spacing = number ? number->floatValue() : 0.0f;
        return true;
    case KGLKeyPointerLocation: {
        KGLNPointValue* point = kQueryClass<KGLNPointValue>(object);
        m_pointer = point ? point->point() : KPoint{0, 0};
        return true;
    }
    case KGLKeyNotifierMargins: {
        KGLMarginValue* margins = kQueryClass<KGLMarginValue>(object);
        const KGLMargins m = margins ? margins->margins() : KGLMargins();
        // The order left, right, bottom, top is shared with valueForKey, currentMargins and the
        // indices in notifierOrigin; a change here has to be made in all of them.
        m_margins[0] = m.left;
        m_margins[1] = m.right;
        m_margins[2] = m.bottom;
        m_margins[3] = m.top;
        return true;
    }
    default:
        return KGLRenderTree::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> KGLNotifierRenderer::valueForKey(int32_t key) {
    switch (key) {
    case KGLKeyHintLabel:
        return KSmartPtr<KObject>(m_hintLabel.get());
    case KGLKeyHintFadeInDuration:
        return KNumber::numberWithFloat(m_hintFadeIn);
    case KGLKeyHintDisplayDuration:
        return KNumber::numberWithFloat(m_hintDisplay);
    case KGLKeyHintFadeOutDuration:
        return KNumber::numberWithFloat(m_hintFadeOut);
    case KGLKeyHintControl:
        return KSmartPtr<KObject>(m_hintControl.get());
    case KGLKeyHintRecentlyDismissed:
        // The stored state is always false. A true exists only as the target of the entry that
        // hideHintLabel starts.
        return KNumber::numberWithBool(false);
    case KGLKeyBoundsRect:
        return KGLRectValue::valueWith(m_bounds);
    case KGLKeyPixelBoundsRect:
        return KGLRectValue::valueWith(m_pixelBounds);
    case KGLKeyNotifierSpacing:
        return KNumber::numberWithFloat(m_spacing);
    case KGLKeyPointerLocation:
        return KGLNPointValue::valueWith(m_pointer);
    case KGLKeyNotifierMargins: {
        KGLMargins m;
        m.left = m_margins[0];
        m.right = m_margins[1];
        m.bottom = m_margins[2];
        m.top = m_margins[3];
        return KGLMarginValue::valueWith(m);
    }
    default:
        return KGLRenderTree::valueForKey(key);
    }
}

namespace {

// Key 33 always travels as an animated entry that replaces a running one, so that a later
// request overrides a delayed one still waiting.
void queueHintValue(KGLNotifierRenderer* renderer, KObject* value, float delay) {
    // The duration is 0, so the entry does nothing but wait out its delay and then store the
    // value. Without a manager nothing can wait, and the value is applied at once.
    if (KGLRenderManager* manager = renderer->renderManager())
        manager->addAnimatedPropertyTransaction(renderer, nullptr, value, KGLKeyHintControl, false, 0, delay, true);
    else
        renderer->setValueForKey(value, KGLKeyHintControl);
}

}  // namespace

void KGLNotifierRenderer::showHintForControl(KGLControl* control) {
    // A hint that still shows moves to the next control at once, as one just dismissed does: the
    // pointer going along a toolbar is not made to rest again on every button. While the alpha
    // envelope runs the label's alpha reads as the envelope's end, 0, so a running envelope counts
    // as showing too.
    KSmartPtr<KGLTextLabel> label = hintLabel();
    // Both tests are needed: the first sees a label at a visible alpha, the second an envelope
    // whose alpha already reads as 0.
    const bool showing = label && (label->alpha() > 0 || label->isAnimatingKey(KGLKeyAlpha));
    const bool atOnce = showing || isHintRecentlyDismissed();
    // The full delay applies only when no hint shows and no grace period is running.
    queueHintValue(this, control, atOnce ? 0.0f : kHintDelay);
}

void KGLNotifierRenderer::hideHintForControl(KGLControl* control) {
    // Only the control that owns the newest request may hide it. When the pointer goes from A to B
    // and B's request comes first, the late call for A is ignored. Queued requests count too, so
    // leaving a control also calls off a hint that is still waiting.
    if (isHintControl(control))
        queueHintValue(this, KNumber::numberWithBool(true), 0);
}

void KGLNotifierRenderer::refreshHintForControl(KGLControl* control) {
    // Sending the same control again runs showHintLabel once more, which takes the control's
    // present title and starts the envelope anew. A hint still waiting for its delay is shown
    // without it.
    if (isHintControl(control))
        queueHintValue(this, control, 0);
}

// Hides whichever control's hint is up or waiting, without asking for the owner.
void KGLNotifierRenderer::dismissHint(bool withGrace) { queueHintValue(this, KNumber::numberWithBool(withGrace), 0); }

KSmartPtr<KGLTextLabel> KGLNotifierRenderer::hintLabel() {
    return kglNewestValueOfClass<KGLTextLabel>(this, KGLKeyHintLabel);
}

KSmartPtr<KGLControl> KGLNotifierRenderer::hintControl() {
    return kglNewestValueOfClass<KGLControl>(this, KGLKeyHintControl);
}

// The null test matters: with no hint set, hintControl is null and would otherwise equal a null
// argument.
bool KGLNotifierRenderer::isHintControl(KGLControl* control) { return control && hintControl().get() == control; }

bool KGLNotifierRenderer::isHintRecentlyDismissed() { return boolForKey(KGLKeyHintRecentlyDismissed); }

void KGLNotifierRenderer::setHintFadeInDuration(float seconds) {
    // The setters here do not touch the members themselves; the value reaches them through
    // setValueForKey.
    setTransactional(KNumber::numberWithFloat(seconds), KGLKeyHintFadeInDuration);
}
float KGLNotifierRenderer::hintFadeInDuration() { return floatForKey(KGLKeyHintFadeInDuration); }
void KGLNotifierRenderer::setHintDisplayDuration(float seconds) {
    setTransactional(KNumber::numberWithFloat(seconds), KGLKeyHintDisplayDuration);
}
float KGLNotifierRenderer::hintDisplayDuration() { return floatForKey(KGLKeyHintDisplayDuration); }
void KGLNotifierRenderer::setHintFadeOutDuration(float seconds) {
    setTransactional(KNumber::numberWithFloat(seconds), KGLKeyHintFadeOutDuration);
}
float KGLNotifierRenderer::hintFadeOutDuration() { return floatForKey(KGLKeyHintFadeOutDuration); }
void KGLNotifierRenderer::setNotifierSpacing(float spacing) {
    setTransactional(KNumber::numberWithFloat(spacing), KGLKeyNotifierSpacing);
}
float KGLNotifierRenderer::notifierSpacing() { return floatForKey(KGLKeyNotifierSpacing); }

void KGLNotifierRenderer::setPointerLocation(KPoint location) {
    setTransactional(KGLNPointValue::valueWith(location), KGLKeyPointerLocation);
}

KPoint KGLNotifierRenderer::pointerLocation() {
    KSmartPtr<KGLNPointValue> point = kglNewestValueOfClass<KGLNPointValue>(this, KGLKeyPointerLocation);
    // Reads as 0, 0 when the newest value is null or no point.
    return point ? point->point() : KPoint{0, 0};
}

void KGLNotifierRenderer::setBoundsRect(const KRect& rect) {
    setTransactional(KGLRectValue::valueWith(rect), KGLKeyBoundsRect);
}
KRect KGLNotifierRenderer::boundsRect() { return rectValueForKey(KGLKeyBoundsRect); }
void KGLNotifierRenderer::setPixelBoundsRect(const KRect& rect) {
    setTransactional(KGLRectValue::valueWith(rect), KGLKeyPixelBoundsRect);
}
KRect KGLNotifierRenderer::pixelBoundsRect() { return rectValueForKey(KGLKeyPixelBoundsRect); }

KRect KGLNotifierRenderer::rectValueForKey(int32_t key) {
    KSmartPtr<KGLRectValue> rect = kglNewestValueOfClass<KGLRectValue>(this, key);
    // An empty rectangle stands for a null value or one of another class.
    return rect ? rect->rect() : KRect{0, 0, 0, 0};
}

// --- the hint

namespace {

constexpr float kHintFontSize = 12;
// Added once to the whole width and height, so about half of it lies on each side of the text. A
// text 61.3 wide gets a box of 66 and starts 2 in from its edge.
constexpr double kHintPadding = 5;

// Starts, or continues, an animation of the label's alpha.
void animateAlpha(KGLSceneObject* label, KObject* from, float to, float duration, const KGLAnimationCurve& curve) {
    KGLRenderManager* manager = label->renderManager();
    if (!manager)
        return;
    KSmartPtr<KNumber> target = KNumber::numberWithFloat(to);
    // Held from the shutdown test to the end, so that the running entry found below is looked up
    // and changed in one step.
    KLocker<KGLRenderManager> lock(*manager);
    if (manager->isShutDown())
        return;
    // With transactions off there is no fade: the alpha takes its end value directly.
    if (!manager->transactionsEnabled()) {
        label->setValueForKey(target, KGLKeyAlpha);
        return;
    }
    // A running alpha animation is redirected instead of being joined by a second one for the same
    // key.
    if (KGLStateTransactionEntry* running = label->runningEntryForKey(KGLKeyAlpha)) {
        running->continueFromEntry(from, target, from != nullptr, curve, duration, 0);
        return;
    }
    // Straight into the running entries: the label's alpha follows in the frame that applies the
    // hint, not one commit later.
    manager->startEntryDirectly(KGLStateTransactionEntry::entryWithAnimationAndCompletion(
        label, from, target, KGLKeyAlpha, from != nullptr, duration, 0, true, curve));
}

}  // namespace

void KGLNotifierRenderer::showHintLabel() {
    if (!m_hintControl)
        return;
    // Built for the first hint and reused from then on. It starts at alpha 0, so it stays unseen
    // until the envelope raises it.
    if (!m_hintLabel) {
        KSmartPtr<KGLTextLabel> label = kNew<KGLTextLabel>();
        label->setDefaultsFromRenderManager(renderManager());
        label->setFontNonatomic(KFont::systemFontOfSize(kHintFontSize));
        label->setAlphaNonatomic(0);
        label->setLineBreakModeNonatomic(2);
        label->setTextAlignmentNonatomic(0);
        addSubObjectNonatomic(label);
        if (KGLRenderManager* manager = renderManager()) {
            // The label is stored under the lock and only while the manager runs. After a shutdown
            // the member stays null, which the test below catches.
            KLocker<KGLRenderManager> lock(*manager);
            if (!manager->isShutDown())
                setValueForKey(label, KGLKeyHintLabel);
        } else {
            m_hintLabel = label;
        }
        if (!m_hintLabel)
            return;
    }
    // Text, size and place are settled before the alpha starts to rise.
    layoutHintLabel();
    const float total = m_hintFadeIn + m_hintDisplay + m_hintFadeOut;
    // Durations that add up to nothing show no hint.
    if (!(total > 0)) {
        // Leaving here also keeps a zero total out of the divisions below.
        m_hintLabel->setAlphaNonatomic(0);
        return;
    }
    // The curve's turning points are fractions of the whole duration on a scale of 0 to 65535.
    // Fading in for 1, showing for 2 and fading out for 1 makes a total of 4, with the rise ending
    // at 16383 and the fall starting at 49151. One animation covers the whole hint and ends at
    // alpha 0, so no separate request is needed to hide it.
    const uint16_t riseEnd = uint16_t(m_hintFadeIn / total * 65535);
    const uint16_t fallStart = uint16_t((m_hintFadeIn + m_hintDisplay) / total * 65535);
    ::animateAlpha(m_hintLabel, KNumber::numberWithFloat(1.0f), 0.0f, total,
                   KGLAnimationCurve::pulse(riseEnd, fallStart));
}

void KGLNotifierRenderer::layoutHintLabel() {
    if (!m_hintLabel || !m_hintControl)
        return;
    const KRect& frame = frameNonatomic();
    const double w = frame.width, h = frame.height;
    m_hintLabel->setTextNonatomic(m_hintControl->titleNonatomic());
    // The title has to be set before it is measured. It may take up to half the renderer's width,
    // and the height of 9999 leaves the number of lines practically open.
    const KSize text = m_hintLabel->textSizeInSizeNonatomic(KSize{0.5 * w, 9999});
    const double bw = std::trunc(text.width + kHintPadding);
    const double bh = std::trunc(text.height + kHintPadding);
    const double s = contentScaleNonatomic();
    KGLRenderManager* manager = renderManager();
    KGLStateManager* state = manager ? manager->stateManager() : nullptr;
    KSmartPtr<KBitmap> background = KBitmap::platformBitmapWithFormat(0, state ? state->context() : nullptr);
    // The bitmap is sized in pixels: a box of 66 x 20 at scale 2 needs 132 x 40. A negative result
    // means failure, and the label then keeps the background it had.
    if (background && background->resize(int64_t(bw * s), int64_t(bh * s)) >= 0) {
        // The lock spans the drawing through the canvas and ends before the label receives the
        // bitmap.
        background->lock();
        KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(background);
        canvas->clearWithColor(KColor::colorWithRGBA(255, 255, 199, 255));
        background->unlock();
        m_hintLabel->setBackgroundBitmapNonatomic(background);
    }
    const KPoint pointer = m_pointer;
    const KRect c = m_hintControl->transformedFrame();
    // y grows upwards, so this puts the box's top edge 20 below the pointer.
    const double y0 = pointer.y - bh - 20;
    // The pointer's x, held between the control's left and right edges.
    double x = c.x > pointer.x ? c.x : std::min(c.x + c.width, pointer.x);
    // Likewise y0 is held between two box heights below the control and one above it. For a
    // control at y 200 with height 30, a pointer at 210 and a box 20 high, y0 is 170, which lies
    // between 160 and 250 and is used as it is.
    double y = c.y - 2 * bh > y0 ? c.y - 2 * bh : std::min(c.y + c.height + bh, y0);
    // A box reaching past the right or upper border is pushed back inside: with a width of 400, a
    // box of 100 at x 350 moves to 300.
    if (x + bw > w)
        x = w - bw;
    if (y + bh > h)
        y = h - bh;
    m_hintLabel->setFrameNonatomic(KRect{std::trunc(x), std::trunc(y), bw, bh});
    m_hintLabel->setTextRectNonatomic(
        KRect{std::trunc((bw - text.width) * 0.5), std::trunc((bh - text.height) * 0.5), std::trunc(text.width), 9999});
}

// The alpha goes to 0 with no duration, taking over an envelope that is still running. The grace
// period only concerns how soon the next hint may appear, not how this one leaves.
void KGLNotifierRenderer::hideHintLabel(bool withGrace) {
    // Without a label no hint has been shown, so there is no grace period either.
    if (!m_hintLabel)
        return;
    KGLRenderManager* manager = renderManager();
    if (withGrace && manager) {
        KLocker<KGLRenderManager> lock(*manager);
        // The entry waits for 0.5 with true as its target; until it ends, showHintForControl can
        // skip its delay. An entry already running is restarted, so the period counts from the
        // latest dismissal.
        if (!manager->isShutDown()) {
            if (!manager->transactionsEnabled())
                setValueForKey(KNumber::numberWithBool(true), KGLKeyHintRecentlyDismissed);
            else if (KGLStateTransactionEntry* running = runningEntryForKey(KGLKeyHintRecentlyDismissed))
                running->continueFromEntry(nullptr, KNumber::numberWithBool(true), false, KGLAnimationCurve(), 0, 0.5f);
            else
                manager->startEntryDirectly(KGLStateTransactionEntry::entryWithAnimation(
                    this, nullptr, KNumber::numberWithBool(true), KGLKeyHintRecentlyDismissed, false, 0, 0.5f, true));
        }
    }
    ::animateAlpha(m_hintLabel, nullptr, 0.0f, 0, KGLAnimationCurve());
}

// --- the tree

void KGLNotifierRenderer::setRenderManager(KGLRenderManager* manager) {
    KGLSceneObject::setRenderManager(manager);
    // Stored directly, not queued, each time a manager is set.
    setValueForKey(KNumber::numberWithInt(0), KGLKeyClearFlags);
}

void KGLNotifierRenderer::setDefaultsFromRenderManager(KGLRenderManager* manager) { setRenderManager(manager); }

void KGLNotifierRenderer::setFrameNonatomic(const KRect& frame) {
    // Copied before the base class overwrites it, for the comparison below.
    const KRect old = frameNonatomic();
    KGLRenderTree::setFrameNonatomic(frame);
    const bool same = old.x == frame.x && old.y == frame.y && old.width == frame.width && old.height == frame.height;
    // A hint is placed by its control and the pointer, and a changed frame makes that place stale,
    // so the hint is dropped. The animations are cancelled before the alpha is set, or a running
    // one would write over the 0.
    if (m_hintLabel && !same) {
        m_hintControl = nullptr;
        m_hintLabel->cancelAllAnimations();
        m_hintLabel->setAlphaNonatomic(0);
    }
    // The label keeps its size and only moves. The applied margins are used here, not queued ones.
    // A position that notifierOrigin does not know leaves the label where it is.
    if (m_notifierLabel) {
        const KRect box = m_notifierLabel->frame();
        KPoint origin;
        if (notifierOrigin(m_notifierPosition, frame.width, frame.height, box.width, box.height, m_margins, &origin))
            m_notifierLabel->setFrame(KRect{origin.x, origin.y, box.width, box.height});
    }
    // Only the centred notifier places its icon, by the same formula as showNotifier: it is raised
    // by half of text height plus spacing to make room for the text. With a height of 400, an icon
    // of 40, text of 20 and spacing of 10, y is 195.
    if (m_notifierIcon && m_notifierPosition == 0) {
        const KRect box = m_notifierIcon->frame();
        const double th = m_notifierLabel ? m_notifierLabel->textSize().height : 0;
        m_notifierIcon->setFrame(KRect{std::trunc((frame.width - box.width) * 0.5),
                                       std::trunc((frame.height - box.height + th + m_spacing) * 0.5),
                                       std::trunc(box.width), std::trunc(box.height)});
    }
    // Both labels hang from the upper border, so their y depends on the frame's height.
    if (m_infoLabel)
        layoutInfoLabelNonatomic(m_infoLabel, frame);
    if (m_fpsLabel)
        layoutInfoLabelNonatomic(m_fpsLabel, frame);
}

void KGLNotifierRenderer::addOverlayObject(KGLSceneObject* object) {
    if (!object)
        return;
    // Overlays live in an array of their own, not among the tree's children. That is why prepare,
    // render and the scale setters each have to pass their call on to them. Null is ignored, and
    // duplicates are not looked for.
    if (!m_overlays)
        m_overlays = KMutableArray::array();
    m_overlays->addObject(object);
}

KMatrix KGLNotifierRenderer::prepare(KGLPrepareInfo* info) {
    // The overlays are prepared before the tree but drawn after it. Both passes use the same
    // visibility test, so whatever is visible throughout a frame is prepared before it is drawn.
    for (uint64_t i = 0; m_overlays && i < m_overlays->count(); ++i)
        if (KGLSceneObject* object = kQueryClass<KGLSceneObject>(m_overlays->objectPointerAtIndex(i)))
            if (object->isEffectivelyVisibleNonatomic())
                object->prepare(info);
    return KGLRenderTree::prepare(info);
}

void KGLNotifierRenderer::render(KGLRenderInfo* info) {
    // The tree goes first so that the overlays come out on top, in the order they were added.
    KGLRenderTree::render(info);
    for (uint64_t i = 0; m_overlays && i < m_overlays->count(); ++i)
        if (KGLSceneObject* object = kQueryClass<KGLSceneObject>(m_overlays->objectPointerAtIndex(i)))
            if (object->isEffectivelyVisibleNonatomic())
                object->render(info);
}

void KGLNotifierRenderer::setContentScaleNonatomic(float scale) {
    KGLRenderTree::setContentScaleNonatomic(scale);
    // Hidden overlays receive the scale too, so that it is right when they are shown later. The
    // two setters below do the same.
    for (uint64_t i = 0; m_overlays && i < m_overlays->count(); ++i)
        if (KGLSceneObject* object = kQueryClass<KGLSceneObject>(m_overlays->objectPointerAtIndex(i)))
            object->setContentScaleNonatomic(scale);
}

void KGLNotifierRenderer::setGUIScaleNonatomic(float scale) {
    KGLRenderTree::setGUIScaleNonatomic(scale);
    for (uint64_t i = 0; m_overlays && i < m_overlays->count(); ++i)
        if (KGLSceneObject* object = kQueryClass<KGLSceneObject>(m_overlays->objectPointerAtIndex(i)))
            object->setGUIScaleNonatomic(scale);
}

void KGLNotifierRenderer::setThirdScaleNonatomic(float scale) {
    KGLRenderTree::setThirdScaleNonatomic(scale);
    for (uint64_t i = 0; m_overlays && i < m_overlays->count(); ++i)
        if (KGLSceneObject* object = kQueryClass<KGLSceneObject>(m_overlays->objectPointerAtIndex(i)))
            object->setThirdScaleNonatomic(scale);
}

// --- information and frame-rate labels

KSmartPtr<KGLTextLabel> KGLNotifierRenderer::infoLabel() {
    // Created on the first request; later calls return the same label.
    if (!m_infoLabel) {
        m_infoLabel = kNew<KGLTextLabel>();
        m_infoLabel->setDefaultsFromRenderManager(renderManager());
        m_infoLabel->setBackgroundColor(KColor::whiteColor());
        addSubObject(m_infoLabel);
    }
    return m_infoLabel;
}

void KGLNotifierRenderer::setInfoText(KString* text) {
    KSmartPtr<KGLTextLabel> label = infoLabel();
    label->setText(text);
    layoutInfoLabel(label, frame());
}

KSmartPtr<KGLTextLabel> KGLNotifierRenderer::fpsLabel() {
    if (!m_fpsLabel) {
        m_fpsLabel = kNew<KGLTextLabel>();
        m_fpsLabel->setDefaultsFromRenderManager(renderManager());
        m_fpsLabel->setTextColorNonatomic(KColor::whiteColor());
        // Starts hidden. setFPS updates the text and the place but does not show the label.
        m_fpsLabel->setVisibleNonatomic(false);
        addSubObject(m_fpsLabel);
    }
    return m_fpsLabel;
}

KGLSceneObject* KGLNotifierRenderer::frameRateLabel(bool create) {
    // Without create this only looks and may return null. The plain pointer stays good because the
    // member keeps the label alive after the temporary smart pointer is gone.
    return create ? fpsLabel().get() : m_fpsLabel.get();
}

void KGLNotifierRenderer::setFPS(float rate) {
    KSmartPtr<KGLTextLabel> label = fpsLabel();
    label->setText(KString::stringWithFormat(KString::constantString("FPS: %.1f"), double(rate)));
    // Laid out after each new text, since the frame's width follows the text's width.
    layoutInfoLabel(label, frameNonatomic());
}

void KGLNotifierRenderer::layoutInfoLabel(KGLTextLabel* label, const KRect& frame) {
    // The transactional size is asked for because the callers have just changed the text through
    // setText.
    const KSize text = label->textSizeTransactional();
    KSmartPtr<KFont> font = label->font();
    const double descent = font ? font->descent() : 0;
    // In a frame 600 high a text of 80 x 14 gets y 571 and a box of 90 x 24, which ends 5 below
    // the upper border.
    label->setFrame(KRect{10, std::trunc(frame.height - text.height - 15), std::trunc(text.width + 10),
                          std::trunc(text.height + 10)});
    label->setTextRect(KRect{0, std::trunc(descent + 5), std::trunc(text.width + 10), std::trunc(text.height + 10)});
}

void KGLNotifierRenderer::layoutInfoLabelNonatomic(KGLTextLabel* label, const KRect& frame) {
    // The nonatomic twin of layoutInfoLabel, used when the frame changes. The arithmetic in both
    // has to stay the same, or the label would jump on a resize.
    const KSize text = label->textSize();
    const double descent = label->fontNonatomic() ? label->fontNonatomic()->descent() : 0;
    label->setFrameNonatomic(KRect{10, std::trunc(frame.height - text.height - 15), std::trunc(text.width + 10),
                                   std::trunc(text.height + 10)});
    label->setTextRectNonatomic(
        KRect{0, std::trunc(descent + 5), std::trunc(text.width + 10), std::trunc(text.height + 10)});
}

// --- the notifier

void KGLNotifierRenderer::setNotifierMargins(double left, double right, double bottom, double top) {
    KGLMargins m;
    m.left = left;
    m.right = right;
    m.bottom = bottom;
    m.top = top;
    // All four travel as one value, so a reader never meets a mix of old and new margins.
    setTransactional(KGLMarginValue::valueWith(m), KGLKeyNotifierMargins);
}

void KGLNotifierRenderer::setNotifierFont(KFont* font) {
    // Before the label exists the font is kept for showNotifier to use; afterwards it goes
    // straight to the label.
    if (m_notifierLabel)
        m_notifierLabel->setFont(font);
    else
        m_notifierFont = font;
}

KGLMargins KGLNotifierRenderer::notifierMargins() {
    KSmartPtr<KGLMarginValue> value = kglNewestValueOfClass<KGLMarginValue>(this, KGLKeyNotifierMargins);
    return value ? value->margins() : KGLMargins();
}

void KGLNotifierRenderer::currentMargins(double margins[4]) {
    // Includes margins still in the queue, unlike m_margins, which holds the applied ones.
    const KGLMargins m = notifierMargins();
    margins[0] = m.left;
    margins[1] = m.right;
    margins[2] = m.bottom;
    margins[3] = m.top;
}

bool KGLNotifierRenderer::notifierOrigin(int32_t position, double w, double h, double bw, double bh,
                                         const double margins[4], KPoint* origin) {
    // y grows upwards: 0 is the centre, 1 bottom right, 2 top right and 4 top left. In 800 x 600,
    // a box of 200 x 50 with a right margin of 20 and a top margin of 10 goes to 580, 540 for
    // position 2. For other numbers the origin is left untouched and the result is false.
    switch (position) {
    case 0:
        *origin = KPoint{std::trunc((w - bw) * 0.5), std::trunc((h - bh) * 0.5)};
        return true;
    case 1:
        *origin = KPoint{std::trunc(w - bw - margins[1]), std::trunc(margins[2])};
        return true;
    case 2:
        *origin = KPoint{std::trunc(w - bw - margins[1]), std::trunc(h - bh - margins[3])};
        return true;
    case 4:
        *origin = KPoint{std::trunc(margins[0]), std::trunc(h - bh - margins[3])};
        return true;
    default:
        return false;
    }
}

void KGLNotifierRenderer::showNotifier(KBitmap* background, KBitmap* icon, KString* text, int32_t position,
                                       float fadeIn) {
    KGLRenderManager* manager = renderManager();
    // A request made while the previous notifier is still fading in is dropped, not queued.
    if (!manager || isAnimatingKey(KGLKeyNotifierBusy))
        return;
    // Busy for the fade-in time.
    manager->addAnimatedPropertyTransaction(this, nullptr, nullptr, KGLKeyNotifierBusy, false, fadeIn, 0, false);
    if (background || text) {
        if (m_notifierLabel) {
            // Otherwise a fade-out still waiting from an earlier notifier could hide the new one.
            m_notifierLabel->stopAnimationForKey(KGLKeyAlpha);
        } else {
            m_notifierLabel = kNew<KGLTextLabel>();
            m_notifierLabel->setDefaultsFromRenderManager(manager);
            m_notifierLabel->setLineBreakMode(2);
            m_notifierLabel->setTextColor(KColor::colorWithRGBA(255, 255, 255, 255));
            m_notifierLabel->setFont(m_notifierFont ? m_notifierFont.get() : KFont::boldSystemFontOfSize(16).get());
            // Starts transparent, so that the first fade-in runs from 0.
            m_notifierLabel->setAlpha(0);
            addSubObject(m_notifierLabel);
        }
    } else if (m_notifierLabel) {
        m_notifierLabel->stopAnimationForKey(KGLKeyAlpha);
    }
    if (icon) {
        if (m_notifierIcon) {
            m_notifierIcon->stopAnimationForKey(KGLKeyAlpha);
        } else {
            m_notifierIcon = kNew<KGLSprite>();
            m_notifierIcon->setDefaultsFromRenderManager(manager);
            m_notifierIcon->setAlpha(0);
            addSubObject(m_notifierIcon);
        }
    } else if (m_notifierIcon) {
        m_notifierIcon->stopAnimationForKey(KGLKeyAlpha);
    }
    // Kept for setFrameNonatomic, which places the notifier again when the frame changes.
    m_notifierPosition = position;
    const KRect bounds = frame();
    const double w = bounds.width, h = bounds.height;
    const double s = contentScale();
    // Spacing and margins are read with queued changes included, so values set just before this
    // call already count.
    const double spacing = notifierSpacing();
    double margins[4];
    currentMargins(margins);
    // Declared outside the label's block because the icon's place depends on the text height too.
    double th = 0;
    if (m_notifierLabel) {
        double tw = 0;
        if (text) {
            m_notifierLabel->setText(text);
            // The width limit leaves out both side margins and four spacings: 800 with a spacing
            // of 10 and margins of 20 gives 720.
            const KSize size = m_notifierLabel->textSizeInSize(KSize{w - 4 * spacing - margins[0] - margins[1], 9999});
            tw = size.width;
            th = size.height;
        }
        double bw, bh;
        // Before the renderer has its density a picture has no size in points: the label is then
        // sized by its text, as without a background, rather than by a division by zero.
        if (background && s > 0) {
            // From pixels to points: a picture 200 pixels wide at scale 2 is 100 points.
            bw = std::trunc(double(background->size().width) / s);
            bh = std::trunc(double(background->size().height) / s);
            // The box grows to fit the text but never shrinks below the picture. With a width of
            // 100, a spacing of 10 and a text of 120, only 80 is free, so the box becomes 140.
            if (bw - 2 * spacing < tw)
                bw = std::trunc(tw + 2 * spacing);
            if (bh - 2 * spacing < th)
                bh = std::trunc(th + 2 * spacing);
            KGLStateManager* state = manager->stateManager();
            KSmartPtr<KBitmap> stretched = KBitmap::platformBitmapWithFormat(0, state ? state->context() : nullptr);
            // The picture is redrawn at the box's final pixel size, 280 wide for 140 points at
            // scale 2. If the bitmap cannot be made, the label's background is not changed.
            if (stretched && stretched->resize(int64_t(bw * s), int64_t(bh * s)) >= 0) {
                stretched->lock();
                background->lock();
                KBitmapCanvas::canvasWithBitmap(stretched)->drawBitmapStretched(background, KRect{0.5, 0.5, 0, 0});
                background->unlock();
                stretched->unlock();
                m_notifierLabel->setBackgroundBitmap(stretched);
            }
        } else {
            // Without a usable picture the box is the text with one spacing on each side.
            bw = std::trunc(tw + 2 * spacing);
            bh = std::trunc(th + 2 * spacing);
        }
        KPoint origin;
        if (notifierOrigin(position, w, h, bw, bh, margins, &origin))
            m_notifierLabel->updateFrameValue(KRect{origin.x, origin.y, std::trunc(bw), std::trunc(bh)});
        // With an icon the text leaves the middle and sits one spacing from the end of the box,
        // which makes room for the icon. A box of 100 with text of 20 and spacing of 10 gives 70
        // instead of 40.
        const double textY = icon ? std::trunc(bh - th - spacing) : std::trunc((bh - th) * 0.5);
        m_notifierLabel->setTextRect(KRect{std::trunc((bw - tw) * 0.5), textY, std::trunc(tw), 9999});
        m_notifierLabel->setAlphaAnimated(1.0f, fadeIn, 0);
    }
    if (!icon) {
        // An icon left from an earlier notifier is hidden by its visibility, not its alpha, so the
        // path with an icon has to switch it on again.
        if (m_notifierIcon)
            m_notifierIcon->setVisible(false);
        return;
    }
    // Likewise the icon stays without a size until the renderer has its density.
    const double iw = s > 0 ? std::trunc(double(icon->size().width) / s) : 0;
    const double ih = s > 0 ? std::trunc(double(icon->size().height) / s) : 0;
    m_notifierIcon->setTexture(icon);
    m_notifierIcon->setVisible(true);
    if (position == 0)
        m_notifierIcon->setFrame(KRect{std::trunc((w - iw) * 0.5), std::trunc((h - ih + th + spacing) * 0.5), iw, ih});
    m_notifierIcon->setAlphaAnimated(1.0f, fadeIn, 0);
}

void KGLNotifierRenderer::showNotifierWithFadeOut(KBitmap* background, KBitmap* icon, KString* text, int32_t position,
                                                  float fadeIn, float display, float fadeOut) {
    showNotifier(background, icon, text, position, fadeIn);
    // The fade-out is queued at once behind the fade-in: with 0.3 to fade in and 2 to display, it
    // starts after 2.3.
    if (m_notifierLabel)
        m_notifierLabel->setAlphaAnimated(0.0f, fadeOut, fadeIn + display);
    if (m_notifierIcon)
        m_notifierIcon->setAlphaAnimated(0.0f, fadeOut, fadeIn + display);
}

void KGLNotifierRenderer::hideNotifier(float duration) {
    // Ends the busy state, so that a new notifier can be shown without waiting for the fade-in
    // time.
    stopAnimationForKey(KGLKeyNotifierBusy);
    // The cast gives both pointers one type, as the list requires. Either may be null if it was
    // never needed.
    for (KGLSprite* sprite : {static_cast<KGLSprite*>(m_notifierLabel.get()), m_notifierIcon.get()}) {
        if (!sprite)
            continue;
        // Stopped first, so that neither a running fade-in nor a waiting fade-out competes with
        // the new fade, which starts without delay.
        sprite->stopAnimationForKey(KGLKeyAlpha);
        sprite->setAlphaAnimated(0.0f, duration, 0);
    }
}

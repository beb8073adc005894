/*
 * Scrolls and zooms content about a pivot, the content point shown at the centre of the view, with
 * inertia, bounce and fading scroll bars. Gestures queue pivot, velocity, scale and the
 * interacting flag; once that flag is cleared, updateScrolling takes over from the prepare pass
 * and steps the stored fields towards rest. Prepare then builds the scroll matrix, prepares the
 * children with it and lays the bars out over them. The plain getters and setters go through the
 * queue, while the Nonatomic ones and the physics touch the fields directly, so the two can differ
 * until the queue is applied.
 */
#include "controls/KGLScrollRenderTree.h"

#include "controls/KGLPropertyAccess.h"

#include "core/KNumber.h"
#include "scene/KGLEvent.h"
#include "scene/KGLPlatformObject.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLValues.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kInertiaDecay = 0.9f;
constexpr float kInertiaThreshold = 1.0f;
constexpr double kBounceBase = 0.0130208;
constexpr float kBounceDistance = 6.666f;

KSmartPtr<KObject> pointValue(KPoint point) { return KSmartPtr<KObject>(KGLNPointValue::valueWith(point).get()); }
KSmartPtr<KObject> floatValue(float value) { return KSmartPtr<KObject>(KNumber::numberWithFloat(value).get()); }

// Halves away from zero.
float snapped(double value) { return float(std::round(value)); }

}  // namespace

KGLScrollRenderTree::KGLScrollRenderTree() = default;

// The vertical bar goes first, then the horizontal one, then the tree.
KGLScrollRenderTree::~KGLScrollRenderTree() {
    m_verticalBar = nullptr;
    m_horizontalBar = nullptr;
}

// ---- Keys.

bool KGLScrollRenderTree::setValueForKey(KObject* value, int32_t key) {
    MObject* object = static_cast<MObject*>(value);
    KNumber* number = kQueryClass<KNumber>(object);
    KGLNPointValue* point = kQueryClass<KGLNPointValue>(object);
    switch (key) {
    case KGLKeyInteracting:
        m_interacting = number && number->boolValue();
        // During a pinch zoomChanged moves the pivot about the anchor itself. Without this,
        // storing the queued scale would move it a second time; updateScrolling turns the flag on
        // again after the gesture.
        if (m_interacting)
            m_anchorZoomEnabled = false;
        return true;
    case KGLKeyZooming:
        m_zooming = number && number->boolValue();
        return true;
    case KGLKeyContentRect: {
        KGLRectValue* rect = kQueryClass<KGLRectValue>(object);
        setContentRectNonatomic(rect ? rect->rect() : KRect{0, 0, 0, 0});
        return true;
    }
    case KGLKeyZoomAnchor:
        // A negative x stands for no anchor, so a null changes x and leaves y as it was.
        if (point)
            m_zoomAnchor = point->point();
        else
            m_zoomAnchor.x = -1;
        return true;
    case KGLKeyPivot:
        setPivotNonatomic(point ? point->point() : KPoint{0, 0});
        return true;
    case KGLKeyVelocity:
        m_velocity = point ? point->point() : KPoint{0, 0};
        return true;
    case KGLKeyZoomScale:
        // This can move the pivot as well, so the order in which pivot and scale are stored
        // matters.
        setZoomScaleNonatomic(number ? number->floatValue() : 0.0f);
        return true;
    case KGLKeyMinimumZoomScale:
        m_minimumZoomScale = number ? number->floatValue() : 0.0f;
        return true;
    case KGLKeyMaximumZoomScale:
        m_maximumZoomScale = number ? number->floatValue() : 0.0f;
        return true;
    case KGLKeyScrollBarMargins: {
        KGLMarginValue* margins = kQueryClass<KGLMarginValue>(object);
        // The margins are only stored here; the bars take them up at the next setFrameNonatomic or
        // when their image is set for the first time.
        m_margins = margins ? margins->margins() : KGLMargins{0, 0, 0, 0};
        return true;
    }
    case KGLKeyBounces:
        m_bounces = number && number->boolValue();
        return true;
    case KGLKeyBouncesZoom:
        m_bouncesZoom = number && number->boolValue();
        return true;
    default:
        return KGLRenderTree::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> KGLScrollRenderTree::valueForKey(int32_t key) {
    switch (key) {
    case KGLKeyInteracting:
        return KSmartPtr<KObject>(KNumber::numberWithBool(m_interacting).get());
    case KGLKeyZooming:
        return KSmartPtr<KObject>(KNumber::numberWithBool(m_zooming).get());
    case KGLKeyContentRect:
        return KSmartPtr<KObject>(KGLRectValue::valueWith(m_contentRect).get());
    case KGLKeyZoomAnchor:
        return pointValue(m_zoomAnchor);
    case KGLKeyPivot:
        return pointValue(m_pivot);
    case KGLKeyVelocity:
        return pointValue(m_velocity);
    case KGLKeyZoomScale:
        return floatValue(m_zoomScale);
    case KGLKeyMinimumZoomScale:
        return floatValue(m_minimumZoomScale);
    case KGLKeyMaximumZoomScale:
        return floatValue(m_maximumZoomScale);
    case KGLKeyScrollBarMargins:
        return KSmartPtr<KObject>(KGLMarginValue::valueWith(m_margins).get());
    case KGLKeyBounces:
        return KSmartPtr<KObject>(KNumber::numberWithBool(m_bounces).get());
    case KGLKeyBouncesZoom:
        return KSmartPtr<KObject>(KNumber::numberWithBool(m_bouncesZoom).get());
    default:
        return KGLRenderTree::valueForKey(key);
    }
}

// Stores a value from the prepare pass without queueing it, so that the same pass draws with it.
// The lock keeps out readers on other threads, and after shutdown the value is dropped.
void KGLScrollRenderTree::publishDirect(KObject* value, int32_t key) {
    if (KGLRenderManager* manager = renderManager()) {
        KLocker<KGLRenderManager> lock(*manager);
        if (!manager->isShutDown())
            setValueForKey(value, key);
    } else {
        setValueForKey(value, key);
    }
}

// Prepare asks this before it steps the physics, which would otherwise overwrite the animated
// value.
bool KGLScrollRenderTree::animating(int32_t key) { return hasRunningEntryForKey(key); }

// ---- Properties.

void KGLScrollRenderTree::setContentRectNonatomic(const KRect& rect) { m_contentRect = rect; }

void KGLScrollRenderTree::setContentRect(const KRect& rect) {
    kglQueueValue(this, KGLRectValue::valueWith(rect), KGLKeyContentRect);
}

KRect KGLScrollRenderTree::contentRect() {
    KSmartPtr<KGLRectValue> rect = kglPendingObject<KGLRectValue>(this, KGLKeyContentRect);
    return rect ? rect->rect() : KRect{0, 0, 0, 0};
}

void KGLScrollRenderTree::setPivotNonatomic(KPoint pivot) { m_pivot = pivot; }

void KGLScrollRenderTree::setPivot(KPoint pivot) { kglQueueValue(this, pointValue(pivot), KGLKeyPivot); }

void KGLScrollRenderTree::setPivotAnimated(KPoint pivot, float duration, float delay) {
    KGLRenderManager* manager = renderManager();
    if (!manager) {
        setPivotNonatomic(pivot);
        return;
    }
    // The start is the newest queued pivot rather than the stored one, so the animation continues
    // from a value set just before.
    manager->addAnimatedPropertyTransaction(this, pointValue(this->pivot()), pointValue(pivot), KGLKeyPivot, false,
                                            duration, delay, false);
}

KPoint KGLScrollRenderTree::pivot() {
    KSmartPtr<KGLNPointValue> point = kglPendingObject<KGLNPointValue>(this, KGLKeyPivot);
    return point ? point->point() : KPoint{0, 0};
}

float KGLScrollRenderTree::zoomScale() { return float(kglPendingDouble(this, KGLKeyZoomScale)); }

void KGLScrollRenderTree::setMinimumZoomScale(float scale) {
    kglQueueValue(this, floatValue(scale), KGLKeyMinimumZoomScale);
}

void KGLScrollRenderTree::setMaximumZoomScale(float scale) {
    kglQueueValue(this, floatValue(scale), KGLKeyMaximumZoomScale);
}

// The lower zoom limit with a queued change included, so that a limit and a scale set in the same
// batch agree; the method below does the same for the upper limit.
float KGLScrollRenderTree::valueForKey36() { return float(kglPendingDouble(this, KGLKeyMinimumZoomScale)); }

float KGLScrollRenderTree::valueForKey37() { return float(kglPendingDouble(this, KGLKeyMaximumZoomScale)); }

void KGLScrollRenderTree::clearZoomAnchor() { kglQueueValue(this, pointValue(KPoint{-1, -1}), KGLKeyZoomAnchor); }

KPoint KGLScrollRenderTree::zoomAnchor() {
    KSmartPtr<KGLNPointValue> point = kglPendingObject<KGLNPointValue>(this, KGLKeyZoomAnchor);
    return point ? point->point() : KPoint{-1, 0};
}

// Only x decides: clearing writes -1 there, and the fallback for a missing value has x at -1 too.
bool KGLScrollRenderTree::hasZoomAnchor() { return zoomAnchor().x >= 0; }

void KGLScrollRenderTree::setBounces(bool bounces) {
    kglQueueValue(this, KNumber::numberWithBool(bounces), KGLKeyBounces);
}

void KGLScrollRenderTree::setBouncesZoom(bool bounces) {
    kglQueueValue(this, KNumber::numberWithBool(bounces), KGLKeyBouncesZoom);
}

bool KGLScrollRenderTree::bounces() { return kglPendingBool(this, KGLKeyBounces); }
bool KGLScrollRenderTree::bouncesZoom() { return kglPendingBool(this, KGLKeyBouncesZoom); }
bool KGLScrollRenderTree::isInteracting() { return kglPendingBool(this, KGLKeyInteracting); }
bool KGLScrollRenderTree::isZooming() { return kglPendingBool(this, KGLKeyZooming); }

void KGLScrollRenderTree::setScrollBarMargins(const KGLMargins& margins) {
    kglQueueValue(this, KGLMarginValue::valueWith(margins), KGLKeyScrollBarMargins);
}

KGLMargins KGLScrollRenderTree::scrollBarMargins() {
    KSmartPtr<KGLMarginValue> margins = kglPendingObject<KGLMarginValue>(this, KGLKeyScrollBarMargins);
    return margins ? margins->margins() : KGLMargins{0, 0, 0, 0};
}

// ---- Scales and bars.

void KGLScrollRenderTree::setContentScaleNonatomic(float scale) {
    KGLRenderTree::setContentScaleNonatomic(scale);
    // The bars are held in members of their own, so the scale is handed on here. A bar made later
    // takes it in setUpBar.
    if (m_horizontalBar)
        m_horizontalBar->setContentScaleNonatomic(scale);
    if (m_verticalBar)
        m_verticalBar->setContentScaleNonatomic(scale);
}

void KGLScrollRenderTree::setGUIScaleNonatomic(float scale) {
    KGLRenderTree::setGUIScaleNonatomic(scale);
    if (m_horizontalBar)
        m_horizontalBar->setGUIScaleNonatomic(scale);
    if (m_verticalBar)
        m_verticalBar->setGUIScaleNonatomic(scale);
}

namespace {

// A bar that exists already is kept and gets just its direction, alpha and image. A new one starts
// at alpha 0 until layoutScrollBar fades it in. A null image leaves the bar in place but out of
// layout and drawing, which both ask for a texture.
void setUpBar(KSmartPtr<KGLScrollBar>& bar, KGLRenderManager* manager, bool vertical, KBitmap* image,
              float contentScale, const KRect& frame) {
    if (!bar) {
        bar = kNew<KGLScrollBar>();
        bar->setDefaultsFromRenderManager(manager);
        // A bar made after the tree got its density and frame takes them now: it would otherwise
        // lay out an empty track until the next change of either.
        bar->setContentScaleNonatomic(contentScale);
        bar->setFrameNonatomic(frame);
        // Drawn in the tree's frame whatever the frustum.
        bar->cullable = false;
    }
    bar->vertical = vertical;
    bar->setAlpha(0);
    bar->setTexture(image);
}

KRect barFrameOf(const KRect& frame, const KGLMargins& margins) {
    // In the tree's own coordinates, so the frame's origin is left out: a 320 by 480 frame with
    // margins left 4, right 4, bottom 2 and top 10 gives (4, 2, 312, 468).
    return KRect{margins.left, margins.bottom, frame.width - margins.left - margins.right,
                 frame.height - margins.bottom - margins.top};
}

}  // namespace

void KGLScrollRenderTree::setHorizontalScrollBarImage(KBitmap* image) {
    setUpBar(m_horizontalBar, renderManager(), false, image, contentScaleNonatomic(),
             barFrameOf(frameNonatomic(), m_margins));
}

void KGLScrollRenderTree::setVerticalScrollBarImage(KBitmap* image) {
    setUpBar(m_verticalBar, renderManager(), true, image, contentScaleNonatomic(),
             barFrameOf(frameNonatomic(), m_margins));
}

namespace {

void fadeBar(KGLScrollBar* bar, bool& shown, bool in) {
    // An earlier fade is stopped first so that two don't run on the same alpha. The shown flag
    // records where the fade is heading, not the alpha reached, and so keeps the layout from
    // starting the same fade again on the next frame.
    bar->stopAnimationForKey(KGLKeyAlpha);
    // From the alpha the bar has now, so that the bar fades rather than jumps.
    bar->setAlphaAnimated(in ? 1.0f : 0.0f, in ? 0.1f : 0.5f, 0);
    shown = in;
}

}  // namespace

bool KGLScrollRenderTree::prepareScrollBars(KGLPrepareInfo* content, const KMatrix& parentMatrix, bool moving) {
    KSmartPtr<KGLPrepareInfo> bars = kQueryClass<KGLPrepareInfo>(content->copy());
    // The bars get the matrix from before scrolling and zooming, so they stay put while the
    // content moves.
    bars->parentMatrix = parentMatrix;
    KGLScrollBar* vertical = m_verticalBar && m_verticalBar->textureNonatomic() ? m_verticalBar.get() : nullptr;
    KGLScrollBar* horizontal = m_horizontalBar && m_horizontalBar->textureNonatomic() ? m_horizontalBar.get() : nullptr;
    bool another = false;
    if (vertical) {
        // The layout has to come first, because the bar's prepare builds its mesh from the knob
        // length set here.
        layoutScrollBar(vertical, moving, horizontal ? double(horizontal->imageSizeInPixels().width) : 0);
        prepareObject(vertical, bars);
        // A fade still running needs further frames even when the content has come to rest.
        another = another || vertical->hasRunningEntries();
    }
    if (horizontal) {
        layoutScrollBar(horizontal, moving, vertical ? double(vertical->imageSizeInPixels().height) : 0);
        prepareObject(horizontal, bars);
        another = another || horizontal->hasRunningEntries();
    }
    return another;
}

// Works in points along the bar's axis: q is the knob's start and n its length. The knob takes the
// share of the track that the view takes of the scaled content, and is squeezed when the pivot is
// past an edge.
void KGLScrollRenderTree::layoutScrollBar(KGLScrollBar* bar, bool moving, double otherBarThickness) {
    if (!bar)
        return;
    const bool vertical = bar->vertical;
    const KRect& barFrame = bar->frameNonatomic();
    const double barLength = vertical ? barFrame.height : barFrame.width;
    const double view = vertical ? frameNonatomic().height : frameNonatomic().width;
    const double content = vertical ? m_contentRect.height : m_contentRect.width;
    const double position = vertical ? m_pivot.y : m_pivot.x;
    const KIntSize image = bar->imageSizeInPixels();
    const double imageLength = double(vertical ? image.height : image.width);
    const float scale = m_zoomScale;
    // A tree not yet given its density counts one pixel per point rather than dividing by zero.
    const float density = contentScaleNonatomic() > 0 ? contentScaleNonatomic() : 1.0f;
    const double t = otherBarThickness;

    const float track = float(barLength - t);
    const float minimum = float(imageLength / density);
    const float extent = float(content * double(scale));
    // Compared as whole points, so content of 320.4 in a view of 320 doesn't count as scrollable.
    const bool scrollable = int64_t(extent) > int64_t(view);
    const float start = vertical ? float(t) : 0.0f;
    float n = track;
    float q = start;
    // An extent equal to the view (or none) leaves nothing to scroll: the knob fills the track.
    if (extent > 0 && double(extent) != view) {
        // With track and view 300, content 600 at scale 1 and pivot 300, n = 300 * 300 / 600 =
        // 150, offset = 150 and room = 300, so q = 0.5 * 150 = 75 and the knob sits in the middle.
        // Content shorter than the view comes out too long and is cut back below: content 200 with
        // pivot 100 gives n = 450 and q = -75, which ends as q = 0 and n = 300.
        n = float(double(track) * view / double(extent));
        // The offset and the scrollable extent each come to single precision before they divide,
        // and the knob start is worked out in single precision from there.
        const float offset = float(double(scale) * position - view / 2);
        const float room = float(double(extent) - view);
        q = offset / room * (track - n) + start;
    }
    // Overshoot costs the knob twice its amount: q = -10 and n = 150 become 0 and 130. The end of
    // the track is treated the same way below, with the knob's end held at the track's end.
    if (q < start) {
        n -= 2 * (start - q);
        q = start;
    }
    const float over = q + n - start - track;
    if (over > 0) {
        q += over;
        n -= 2 * over;
    }
    // The knob keeps at least the image's length, which the two half-image caps need, and is moved
    // back if that would carry it past the track's end.
    if (n < minimum) {
        n = minimum;
        q = std::min(q, start + track - minimum);
    }

    bool& shown = vertical ? m_verticalBarShown : m_horizontalBarShown;
    // A bar is fit to be shown while the tree is zoomed in beyond its minimum and has something to
    // scroll. It fades in when a pan starts, not during a pinch, and fades out once the motion has
    // stopped; updateScrolling reports motion for as long as the finger is down, so inertia and
    // bounce keep the bar visible.
    const bool showable = scale > m_minimumZoomScale && scrollable;
    if (showable && m_interacting && !m_zooming) {
        if (!shown)
            fadeBar(bar, shown, true);
    } else if (showable) {
        if (!moving && shown)
            fadeBar(bar, shown, false);
    } else if (!moving && !(m_interacting && !m_zooming) && shown) {
        fadeBar(bar, shown, false);
    }
    bar->setKnobPositionNonatomic(q);
    // Position stays in points but length is turned into pixels, the units that the bar's render
    // and prepare expect.
    bar->setKnobLengthNonatomic(n * density);
}

// ---- Frame.

void KGLScrollRenderTree::setFrameNonatomic(const KRect& frame) {
    KGLRenderTree::setFrameNonatomic(frame);
    const KRect barFrame = barFrameOf(frame, m_margins);
    if (m_horizontalBar)
        m_horizontalBar->setFrameNonatomic(barFrame);
    if (m_verticalBar)
        m_verticalBar->setFrameNonatomic(barFrame);
    // A tree without content yet shows its own frame: (0, 0, 320, 480) becomes the content
    // rectangle, with the pivot at (160, 240). A later frame leaves the rectangle alone once it
    // has a size.
    if (m_contentRect.width == 0 && m_contentRect.height == 0) {
        setContentRectNonatomic(frame);
        m_pivot = KPoint{m_contentRect.x + m_contentRect.width / 2, m_contentRect.y + m_contentRect.height / 2};
    }
}

void KGLScrollRenderTree::setFrameAdjustingPivotAnimated(const KRect& rect, bool keepsContent, float duration,
                                                         float delay) {
    const float s = zoomScale();
    const KPoint oldPivot = pivot();
    const KRect current = frame();
    const KRect content = contentRect();
    KPoint newPivot;
    if (keepsContent && current.width <= double(s) * content.width && current.height <= double(s) * content.height) {
        // When a frame's left edge moves by 100 and its right edge stays, the centre moves by 50
        // points, which is 25 content units at scale 2. Moving the pivot by 25 the same way keeps
        // the content still on screen. The frame and pivot then change without animation. The
        // scale must not be 0 here.
        newPivot = KPoint{oldPivot.x - (current.x - rect.x) / (2 * double(s)),
                          oldPivot.y - (current.y - rect.y) / (2 * double(s))};
        duration = 0;
        delay = 0;
    } else {
        newPivot = KPoint{oldPivot.x + (current.x - rect.x) / (2 * double(s)),
                          oldPivot.y + (current.y - rect.y) / (2 * double(s))};
        // The pivot moved the other way may leave the range that the new frame size allows, so it
        // is put back inside it, without the elastic halving.
        adjustedCenter(newPivot.x, false, content.x, content.width, rect.width, s);
        adjustedCenter(newPivot.y, false, content.y, content.height, rect.height, s);
    }
    KGLRenderManager* manager = renderManager();
    if (!manager) {
        setPivotNonatomic(newPivot);
        setFrameNonatomic(rect);
        return;
    }
    // Pivot and frame share duration and delay, so that they move together.
    manager->addAnimatedPropertyTransaction(this, pointValue(oldPivot), pointValue(newPivot), KGLKeyPivot, false,
                                            duration, delay, false);
    manager->addAnimatedPropertyTransaction(this, KGLRectValue::valueWith(current), KGLRectValue::valueWith(rect),
                                            KGLKeyFrame, false, duration, delay, false);
}

void KGLScrollRenderTree::setFrameAdjustingPivot(const KRect& rect, bool keepsContent) {
    setFrameAdjustingPivotAnimated(rect, keepsContent, 0, 0);
}

// ---- Drawing passes.

KMatrix KGLScrollRenderTree::prepare(KGLPrepareInfo* info) {
    const KRect frame = frameNonatomic();
    const bool nested = parentNonatomic() && drawsIntoOwnFrameBuffer(info->picking);
    // A tree with its own frame buffer draws from that buffer's corner, so its view starts at (0,
    // 0); otherwise the pass's viewport counts.
    const KRect view = drawsIntoOwnFrameBuffer(info->picking) ? KRect{0, 0, frame.width, frame.height} : info->viewport;
    const double W = view.width, H = view.height, X = view.x, Y = view.y;
    bool moving = false;
    // A picking pass must find things where they were drawn and so doesn't advance time. An
    // animated frame or pivot also stops the physics, which would pull against it.
    if (!info->picking && !animating(KGLKeyFrame) && !animating(KGLKeyPivot))
        moving = updateScrolling(KSize{W, H}, info->timeDelta);
    if (moving)
        info->needsAnotherFrame = true;
    m_lastMoving = moving;

    // A nested tree draws its children into its own frame buffer, from an identity matrix.
    KSmartPtr<KGLPrepareInfo> content = nested ? passRecord(info->timeDelta, info->picking)
                                               : KSmartPtr<KGLPrepareInfo>(kQueryClass<KGLPrepareInfo>(info->copy()));
    const KMatrix base = nested ? KMatrix() : info->parentMatrix;
    const double px = m_pivot.x, py = m_pivot.y;
    const float s = m_zoomScale;
    // At rest the offsets are rounded to whole units so that images stay sharp; during inertia
    // fractions are kept, unless pixelSnapping is set, so that slow motion doesn't jerk.
    const bool round = m_settled || pixelSnapping;
    const double shiftX = W / 2 - px - X, shiftY = H / 2 - py - Y;
    KMatrix matrix = base;
    // A content point c ends up at s * (c - pivot) + W / 2 - X plus the frame's origin, so the
    // pivot lands in the view's centre at every scale. Rounded, W = 320 and px = 100.3 give a
    // shift of 60 and a pivot of 100, which again add up to 160.
    matrix.translate(float(frame.x), float(frame.y), 0);
    matrix.translate(round ? snapped(shiftX) : float(shiftX), round ? snapped(shiftY) : float(shiftY), 0);
    const float pivotX = round ? snapped(px) : float(px);
    const float pivotY = round ? snapped(py) : float(py);
    matrix.translate(pivotX, pivotY, 0);
    matrix.scale(s, s, s);
    matrix.translate(-pivotX, -pivotY, 0);
    m_scrollMatrix = matrix;

    content->parentMatrix = matrix;
    // The flag is cleared on the copy so that it reports the children's wishes alone; it is merged
    // into the caller's record further down.
    content->needsAnotherFrame = false;
    prepareSubObjects(content);
    bool another = content->needsAnotherFrame;
    if (!info->picking) {
        // The bars are drawn in the tree's own coordinates, over the content.
        if (prepareScrollBars(content, base, moving))
            another = true;
    }
    if (another)
        info->needsAnotherFrame = true;
    if (parentNonatomic() || ownFrameBuffer()) {
        // The sprite's prepare places the tree's own picture in the parent.
        KGLSprite::prepare(info);  // NOLINT(bugprone-parent-virtual-call)
    } else {
        // A top-level tree is the pass's own space: like every render tree it publishes no world
        // transform or origin, which would only repeat the pass's matrix each frame.
        m_worldMatrix = info->parentMatrix;
        m_projection = info->projection;
    }
    return matrix;
}

// The bars are drawn with the children rather than after the whole render pass: a tree with a
// frame buffer of its own prepares them in that buffer's coordinates, and after its pass the
// buffer is no longer bound, so they would land in the parent's target, misplaced.
void KGLScrollRenderTree::renderSubObjects(KGLRenderInfo* info) {
    KGLRenderTree::renderSubObjects(info);
    // A picking pass sees the children alone, so a bar can't hide content from a touch.
    if (info->picking)
        return;
    if (m_verticalBar && m_verticalBar->textureNonatomic())
        renderSubObject(m_verticalBar, info);
    if (m_horizontalBar && m_horizontalBar->textureNonatomic())
        renderSubObject(m_horizontalBar, info);
}

// ---- Physics.

bool KGLScrollRenderTree::stepInertia(double& position, double& velocity, float scale, float decay, float threshold,
                                      float timeStep) {
    // The velocity loses a tenth per call, whatever the time step, and is divided by the scale to
    // give content units: 600 at scale 2 and 1/60 s becomes 540 and moves the position by 4.5.
    if (velocity == 0)
        return false;
    velocity = double(decay) * velocity;
    const double step = scale > 0 ? double(timeStep) * velocity / double(scale) : 0;
    position += step;
    // With pixelSnapping the motion ends when a step is no longer than the threshold in content
    // units, otherwise when the velocity is. The last small step has already been added by then.
    const double test = pixelSnapping ? step : velocity;
    if (std::fabs(test) <= double(threshold)) {
        velocity = 0;
        return false;
    }
    return true;
}

// Keeps the view inside the content on one axis and returns true while it is still easing the
// position back. Content of 600 from origin 0 in a view of 300 at scale 1 allows positions from
// 150 to 450; content that fits the view has its centre as the one resting place. Without bounces
// the position jumps to the limit and the velocity is left as it was.
bool KGLScrollRenderTree::constrainAxis(double origin, double extent, double viewExtent, float scale, double& position,
                                        double& velocity, bool bounces, float timeStep) {
    const double s = scale > 0 ? double(scale) : 1.0;
    const double base = kBounceBase * std::max(m_contentRect.width, m_contentRect.height);
    auto moveTowards = [&](double target) {
        const double distance = std::fabs(target - position);
        // The speed falls with the distance but not below the base, so the target is reached
        // instead of being approached forever. With a longest content side of 1000 the base is
        // about 13 units per second; 30 units out the speed is about 200, or 3.3 units in 1/60 s.
        const double speed = std::max(base, double(kBounceDistance) * distance);
        const double step = speed * double(timeStep);
        // Landing exactly on the target ends the motion: the comparisons with the limits and the
        // centre then hold on the next call. A time step of 0 moves nothing.
        position = distance <= step ? target : position + (target > position ? step : -step);
        velocity = 0;
    };
    if (s * extent > viewExtent) {
        const double half = viewExtent / (2 * s);
        const double low = origin + half, high = origin + extent - half;
        if (!bounces) {
            if (position < low)
                position = low;
            else if (position > high)
                position = high;
            return false;
        }
        if (position < low) {
            moveTowards(low);
            return true;
        }
        if (position > high) {
            moveTowards(high);
            return true;
        }
        return false;
    }
    const double centre = origin + extent / 2;
    if (!bounces) {
        position = centre;
        return false;
    }
    if (position == centre)
        return false;
    moveTowards(centre);
    return true;
}

// Finds the nearest position that shows no space beyond the content, or the centre if the content
// fits the view. With smooth set it goes just halfway there, which feels like resistance: with a
// limit of 150, a drag to 110 ends at 130.
void KGLScrollRenderTree::adjustedCenter(double& position, bool smooth, double origin, double extent, double viewExtent,
                                         float scale) {
    const double s = scale > 0 ? double(scale) : 1.0;
    const double centre = origin + extent / 2;
    double target = position;
    if (s * extent <= viewExtent) {
        target = centre;
    } else {
        const double half = viewExtent / (2 * s);
        if (position - half < origin)
            target = origin + half;
        else if (position + half > origin + extent)
            target = origin + extent - half;
    }
    position = smooth ? (position + target) / 2 : target;
    // However far the drag goes, the position stays within 0.9 of the extent from the centre.
    const double farthest = 0.9 * extent;
    if (std::fabs(position - centre) > farthest)
        position = position > centre ? centre + farthest : centre - farthest;
}

void KGLScrollRenderTree::clampZoomScale(float& scale, float minimum, float maximum) {
    if (!bouncesZoom()) {
        if (scale > maximum)
            scale = maximum;
        else if (scale < minimum)
            scale = minimum;
        return;
    }
    // Past a limit half the excess is kept, up to three times the maximum or a third of the
    // minimum. With limits 1 and 4, a scale of 6 gives 5, 30 gives 17 and then 12, and 0.4 gives
    // 0.7. updateScrolling eases the scale back after the gesture.
    if (scale < minimum)
        scale = (scale + minimum) / 2;
    else if (scale > maximum)
        scale = (scale + maximum) / 2;
    scale = std::min(scale, maximum * 3);
    scale = std::max(scale, minimum / 3);
}

void KGLScrollRenderTree::zoomAboutAnchor(KPoint& pivot, KPoint* second, KPoint* shift, KPoint anchor, float oldScale,
                                          float newScale) {
    // A scale of 0 or below has no anchor arithmetic: nothing moves.
    if (!(oldScale > 0) || !(newScale > 0))
        return;
    // Scaling the distance to the anchor by old / new keeps the anchor still on screen. With
    // anchor 100 and pivot 200, going from scale 1 to 2 gives pivot 150: the anchor is 100 points
    // from the centre before and after. The second point is treated alike, and shift collects the
    // pivot's own movement.
    const float r = oldScale / newScale;
    const KPoint before = pivot;
    pivot = KPoint{anchor.x + (pivot.x - anchor.x) * double(r), anchor.y + (pivot.y - anchor.y) * double(r)};
    if (second)
        *second = KPoint{anchor.x + (second->x - anchor.x) * double(r), anchor.y + (second->y - anchor.y) * double(r)};
    if (shift) {
        shift->x += pivot.x - before.x;
        shift->y += pivot.y - before.y;
    }
}

void KGLScrollRenderTree::setZoomScaleNonatomic(float scale) {
    // The pivot has to move before the new scale is stored, since the old one is needed for the
    // ratio.
    if (m_zoomAnchor.x >= 0 && m_anchorZoomEnabled)
        zoomAboutAnchor(m_pivot, nullptr, nullptr, m_zoomAnchor, m_zoomScale, scale);
    m_zoomScale = scale;
}

bool KGLScrollRenderTree::updateScrolling(const KSize& viewSize, float timeStep) {
    // Returning true keeps frames coming while the finger is down, with pivot and scale left to
    // the gesture.
    if (m_interacting)
        return true;
    double px = m_pivot.x, py = m_pivot.y;
    const float s = m_zoomScale, minimum = m_minimumZoomScale, maximum = m_maximumZoomScale;
    const float dt = timeStep;
    float next = s;
    bool result = false;
    // Below the minimum with an anchor set, only the scale moves here; the pivot follows the
    // anchor when the scale is published. In 1/60 s the scale grows by a sixth, so 0.6 becomes
    // 0.7, and it stops exactly at the minimum.
    if (m_zoomAnchor.x >= 0 && s < minimum) {
        if (m_bouncesZoom) {
            next = std::min(s + s * 10 * dt, minimum);
            result = true;
        } else {
            next = s > maximum ? maximum : minimum;
        }
        m_settled = true;
    } else {
        double vx = m_velocity.x, vy = m_velocity.y;
        // Inertia comes before the edges, so a step that overshoots is caught in the same frame
        // and its velocity is set to 0 when bouncing.
        const bool inertiaX = stepInertia(px, vx, s, kInertiaDecay, kInertiaThreshold, dt);
        const bool inertiaY = stepInertia(py, vy, s, kInertiaDecay, kInertiaThreshold, dt);
        const bool edgeX =
            constrainAxis(m_contentRect.x, m_contentRect.width, viewSize.width, s, px, vx, m_bounces, dt);
        const bool edgeY =
            constrainAxis(m_contentRect.y, m_contentRect.height, viewSize.height, s, py, vy, m_bounces, dt);
        m_velocity = KPoint{vx, vy};
        bool zoomMoves = false;
        if (m_bouncesZoom) {
            if (s < minimum) {
                next = std::min(s + s * 10 * dt, minimum);
                zoomMoves = true;
            } else if (s > maximum) {
                next = std::max(s - s * 10 * dt, maximum);
                // Without an anchor the pivot is fitted to the smaller scale about to be stored,
                // since a view that takes in more content could reach past its edge.
                if (m_zoomAnchor.x < 0) {
                    adjustedCenter(px, false, m_contentRect.x, m_contentRect.width, viewSize.width, next);
                    adjustedCenter(py, false, m_contentRect.y, m_contentRect.height, viewSize.height, next);
                }
                zoomMoves = true;
            }
        } else {
            next = s > maximum ? maximum : (s < minimum ? minimum : s);
        }
        // Prepare reads this in the same pass to decide whether to round to whole units.
        m_settled = !(inertiaX || inertiaY);
        result = zoomMoves || inertiaX || inertiaY || edgeX || edgeY;
    }
    // Switched on before the scale is published, so that this very change follows the anchor. The
    // pivot must be published first: storing the scale corrects it about the anchor, and a pivot
    // stored afterwards would undo that.
    m_anchorZoomEnabled = true;
    publishDirect(pointValue(KPoint{px, py}), KGLKeyPivot);
    publishDirect(floatValue(next), KGLKeyZoomScale);
    return result;
}

void KGLScrollRenderTree::setZoomScale(float scale) {
    KPoint p = pivot();
    const KRect content = contentRect();
    const KRect bounds = frame();
    double vx = 0, vy = 0;
    // With bounces off the pivot is put inside its range at once and the time step doesn't matter;
    // vx and vy just satisfy the signature. Content of 600 in a frame of 300 at scale 2 allows 75
    // to 525.
    constrainAxis(content.x, content.width, bounds.width, scale, p.x, vx, false, 0);
    constrainAxis(content.y, content.height, bounds.height, scale, p.y, vy, false, 0);
    setPivot(p);
    const float maximum = valueForKey37(), minimum = valueForKey36();
    const float limited = scale > maximum ? maximum : (scale < minimum ? minimum : scale);
    kglQueueValue(this, KNumber::numberWithDouble(limited), KGLKeyZoomScale);
}

void KGLScrollRenderTree::setZoomScaleAnimated(float scale, float duration, float delay) {
    const float maximum = valueForKey37(), minimum = valueForKey36();
    const float target = scale > maximum ? maximum : (scale < minimum ? minimum : scale);
    KGLRenderManager* manager = renderManager();
    if (!manager) {
        setZoomScaleNonatomic(target);
        return;
    }
    // The pivot isn't limited here; it moves only if an anchor is set, as the scale is stored.
    manager->addAnimatedPropertyTransaction(this, floatValue(zoomScale()), floatValue(target), KGLKeyZoomScale, false,
                                            duration, delay, false);
}

void KGLScrollRenderTree::setZoomAnchorAtPoint(KPoint point) {
    const KRect bounds = frame();
    const float s = zoomScale();
    if (!(s > 0)) {
        clearZoomAnchor();
        return;
    }
    const KPoint p = pivot();
    // The inverse of the scroll matrix: the point's distance from the frame's centre, divided by
    // the scale, is added to the pivot. In a frame of 300 with pivot 200 and scale 2, point 250
    // gives 200 + 100 / 2 = 250. A point off the content clears the anchor.
    const KPoint content{p.x + (point.x - bounds.x - bounds.width / 2) / double(s),
                         p.y + (point.y - bounds.y - bounds.height / 2) / double(s)};
    const KRect c = contentRect();
    if (c.x <= content.x && content.x < c.x + c.width && c.y <= content.y && content.y < c.y + c.height)
        kglQueueValue(this, pointValue(content), KGLKeyZoomAnchor);
    else
        clearZoomAnchor();
}

// ---- Gestures.

void KGLScrollRenderTree::handleHiLevelEvent(KGLHiLevelEvent* event) {
    if (KGLPanEvent* pan = kQueryClass<KGLPanEvent>(event)) {
        if (pan->state == KGLEventBegan)
            panBegan();
        else if (pan->state == KGLEventChanged)
            panChanged(pan->translation, pan->velocity);
        else if (pan->state == KGLEventEnded)
            panEnded();
    } else if (KGLZoomEvent* zoom = kQueryClass<KGLZoomEvent>(event)) {
        if (zoom->state == KGLEventBegan)
            zoomBegan();
        else if (zoom->state == KGLEventChanged)
            zoomChanged(zoom->scale, zoom->velocity);
        else if (zoom->state == KGLEventEnded)
            zoomEnded();
    }
    // Consumed either way: nothing goes to the parent.
}

void KGLScrollRenderTree::panBegan() {
    // panChanged works from these start values and the whole translation, so rounding and edge
    // resistance don't build up from event to event.
    m_panStartPivot = pivot();
    const KRect content = contentRect();
    m_panStartContentOrigin = KPoint{content.x, content.y};
    kglQueueValue(this, KNumber::numberWithBool(true), KGLKeyInteracting);
}

void KGLScrollRenderTree::panChanged(KPoint translation, KPoint velocity) {
    // A pan whose interaction has been ended meanwhile, for example by zoomEnded, moves nothing
    // more.
    if (!isInteracting())
        return;
    const KRect content = contentRect();
    const KRect bounds = frame();
    const float s = zoomScale();
    const double scale = s > 0 ? double(s) : 1.0;
    const bool horizontal = horizontalPanAlways || content.width > bounds.width;
    const bool vertical = verticalPanAlways || content.height > bounds.height;
    // Dragging right shows content further left, so x is subtracted; the translation's y runs
    // against the content's y and is added. A drag of 40 points at scale 2 moves the pivot by 20.
    // An axis that doesn't scroll keeps its start and gets no speed.
    KPoint next{horizontal ? m_panStartPivot.x - translation.x / scale : m_panStartPivot.x,
                vertical ? m_panStartPivot.y + translation.y / scale : m_panStartPivot.y};
    // The speed is multiplied by the scale because stepInertia divides by it again.
    const KPoint speed{horizontal ? -velocity.x * double(s) : 0, vertical ? velocity.y * double(s) : 0};
    const bool elastic = bounces();
    // With bounces on, a drag past the edge goes half as far as the finger; otherwise it stops at
    // the edge.
    adjustedCenter(next.x, elastic, m_panStartContentOrigin.x, content.width, bounds.width, s);
    adjustedCenter(next.y, elastic, m_panStartContentOrigin.y, content.height, bounds.height, s);
    setPivot(next);
    kglQueueValue(this, pointValue(speed), KGLKeyVelocity);
}

void KGLScrollRenderTree::panEnded() { kglQueueValue(this, KNumber::numberWithBool(false), KGLKeyInteracting); }

void KGLScrollRenderTree::zoomBegan() {
    m_zoomStartScale = zoomScale();
    // Interacting stops the physics, and zooming keeps a pinch from fading the bars in.
    kglQueueValue(this, KNumber::numberWithBool(true), KGLKeyInteracting);
    kglQueueValue(this, KNumber::numberWithBool(true), KGLKeyZooming);
}

void KGLScrollRenderTree::zoomChanged(float scale, float) {
    if (!isInteracting())
        return;
    // The event's scale is relative to the start of the pinch: 1.5 on a start of 2 gives 3.
    float next = scale * m_zoomStartScale;
    clampZoomScale(next, valueForKey36(), valueForKey37());
    if (hasZoomAnchor()) {
        KPoint p = pivot();
        // The pan's start values are moved along, so a pan running with the pinch continues from
        // the right place. zoomScale() has to be read before the new scale is queued below, since
        // it must give the old one.
        zoomAboutAnchor(p, &m_panStartPivot, &m_panStartContentOrigin, zoomAnchor(), zoomScale(), next);
        setPivot(p);
    } else if (!bouncesZoom()) {
        KPoint p = pivot();
        const KRect content = contentRect();
        const KRect bounds = frame();
        double vx = 0, vy = 0;
        const bool elastic = bounces();
        // With a time step of 0 this limits the pivot when bounces is off and leaves it alone when
        // it is on; the pull back to the edge then waits for updateScrolling.
        constrainAxis(content.x, content.width, bounds.width, next, p.x, vx, elastic, 0);
        constrainAxis(content.y, content.height, bounds.height, next, p.y, vy, elastic, 0);
        setPivot(p);
    }
    kglQueueValue(this, floatValue(next), KGLKeyZoomScale);
}

void KGLScrollRenderTree::zoomEnded() {
    // Once these are applied, the next prepare steps a scale or pivot left outside its limits back
    // to them.
    kglQueueValue(this, KNumber::numberWithBool(false), KGLKeyInteracting);
    kglQueueValue(this, KNumber::numberWithBool(false), KGLKeyZooming);
}

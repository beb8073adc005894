/*
 * Turns touch, mouse and tablet input into a position and draws the track split at that position.
 * Input handlers convert an x to a fraction and pass it to moveKnobTo or releaseKnobAt, which
 * queue the position and perform the owner's targets; setPositionNonatomic stores the applied
 * value. On each frame prepare lays out the track and places the knob from the stored position,
 * and render then draws with the matrix and mesh left by that step. The dragging flag is shared by
 * the three input paths and decides whether a move or a release counts.
 */
#include "controls/KGLSlider.h"

#include "controls/KGLPropertyAccess.h"

#include "core/KNumber.h"
#include "imaging/KBitmap.h"
#include "scene/KGLEffect.h"
#include "scene/KGLEvent.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLValues.h"
#include "scene/KVector.h"

#include <algorithm>
#include <cmath>

namespace {

// Four quads of two triangles each, over 8 columns of vertices: 0 to 7 on one long edge, 8 to 15
// on the other. The quads span columns 0-1, 2-3, 4-5 and 6-7 and share no vertex, so the texture
// coordinate can jump between neighbours.
const uint32_t kTrackIndices[24] = {0, 1, 9, 9, 8, 0, 2, 3, 11, 11, 10, 2, 4, 5, 13, 13, 12, 4, 6, 7, 15, 15, 14, 6};

float clamped(float position) { return position > 1 ? 1 : (position < 0 ? 0 : position); }

}  // namespace

KGLSlider::KGLSlider() = default;

KGLSlider::~KGLSlider() = default;

bool KGLSlider::setValueForKey(KObject* value, int32_t key) {
    KNumber* number = kQueryClass<KNumber>(static_cast<MObject*>(value));
    switch (key) {
    case KGLKeySliderPosition:
        // A null value or one that is not a number sets the position to 0. Going through the
        // virtual setter lets a derived slider adjust the position and performs the
        // position-applied targets.
        setPositionNonatomic(number ? number->floatValue() : 0.0f);
        return true;
    case KGLKeySliderInverted:
        m_inverted = number && number->boolValue();
        return true;
    default:
        return KGLBar::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> KGLSlider::valueForKey(int32_t key) {
    switch (key) {
    case KGLKeySliderPosition:
        return KSmartPtr<KObject>(KNumber::numberWithFloat(m_position).get());
    case KGLKeySliderInverted:
        return KSmartPtr<KObject>(KNumber::numberWithBool(m_inverted).get());
    default:
        return KGLBar::valueForKey(key);
    }
}

void KGLSlider::setDefaultsFromRenderManager(KGLRenderManager* manager) {
    setRenderManager(manager);
    setEffectType(3);
    KSmartPtr<KGLButton> knob = kNew<KGLButton>();
    knob->setDefaultsFromRenderManager(manager);
    // A second call replaces the knob, so the old one has to leave the children or both would stay
    // attached.
    if (m_knob)
        removeSubObjectNonatomic(m_knob);
    m_knob = knob;
    // The slider tests for hits on the knob and drags it itself, so the button must not take the
    // input.
    m_knob->setUserInteractionsEnabled(false);
    addSubObjectNonatomic(m_knob);
    // 80 floats are 16 vertices of 5 each; layoutTrack fills in the real coordinates.
    meshForUpdate().setVertices(std::vector<float>(80, 0.0f));
    meshForUpdate().setIndices(std::vector<uint32_t>(kTrackIndices, kTrackIndices + 24));
    KVector stops;
    stops.initWithComponents(0.42f, 0.42f, 0.58f, 0.58f);
    KGLBar::setValueForKey(KGLVectorValue::valueWith(stops), KGLKeyTextureStops);
}

KGLLayoutState KGLSlider::calculateContentSize() {
    KGLLayoutState size = KGLSceneObject::calculateContentSize();  // NOLINT(bugprone-parent-virtual-call)
    if (m_knob) {
        // The slider is at least as large as its knob: a 200 by 10 base size with a 30 by 30 knob
        // gives 200 by 30.
        const KGLLayoutState knob = m_knob->contentSize();
        size.width = std::max(size.width, knob.width);
        size.height = std::max(size.height, knob.height);
    }
    return size;
}

void KGLSlider::setFrameNonatomic(const KRect& frame) {
    KGLSprite::setFrameNonatomic(frame);  // NOLINT(bugprone-parent-virtual-call): the sprite's, not the bar's
}

void KGLSlider::setAlphaNonatomic(float alpha) {
    KGLBar::setAlphaNonatomic(alpha);
    if (m_knob)
        m_knob->setAlphaNonatomic(alpha);
}

void KGLSlider::setEnabledNonatomic(bool enabled) {
    KGLBar::setEnabledNonatomic(enabled);
    if (m_knob)
        m_knob->setEnabledNonatomic(enabled);
}

// ---- Position and value.

float KGLSlider::position() { return float(kglPendingDouble(this, KGLKeySliderPosition)); }

void KGLSlider::setPosition(float position) {
    kglQueueValue(this, KNumber::numberWithDouble(clamped(position)), KGLKeySliderPosition);
}

void KGLSlider::setPositionAnimated(float position, float duration, float delay) {
    KGLRenderManager* manager = renderManager();
    // Without a manager nothing can run the animation, so the end position is applied at once and
    // the duration and delay are ignored.
    if (!manager) {
        setPositionNonatomic(position);
        return;
    }
    manager->addAnimatedPropertyTransaction(this, KNumber::numberWithFloat(this->position()),
                                            KNumber::numberWithFloat(position), KGLKeySliderPosition, false, duration,
                                            delay, false);
}

void KGLSlider::setPositionNonatomic(float position) {
    m_position = position;
    m_positionApplied.perform(this);
}

// With a range of 10 to 20, position 0.25 is value 12.5.
float KGLSlider::value() { return position() * (maximumValue - minimumValue) + minimumValue; }

// An empty range has no position for a value: the slider stays where it is.
void KGLSlider::setValue(float value) {
    if (maximumValue == minimumValue)
        return;
    // Values outside the range end at its edge through the clamp in setPosition: with 10 to 20, a
    // value of 25 gives 1.5 and is queued as 1. The animated variant does not clamp.
    setPosition((value - minimumValue) / (maximumValue - minimumValue));
}

void KGLSlider::setValueAnimated(float value, float duration, float delay) {
    if (maximumValue == minimumValue)
        return;
    setPositionAnimated((value - minimumValue) / (maximumValue - minimumValue), duration, delay);
}

bool KGLSlider::isInverted() { return kglPendingBool(this, KGLKeySliderInverted); }

void KGLSlider::setInverted(bool inverted) {
    kglQueueValue(this, KNumber::numberWithBool(inverted), KGLKeySliderInverted);
}

void KGLSlider::moveKnobTo(float position) {
    setPosition(position);
    m_valueChanging.perform(this);
}

void KGLSlider::releaseKnobAt(float position) {
    setPosition(position);
    m_valueChanged.perform(this);
}

// A horizontal knob travels the frame's width less its own, so it stays inside for fractions from
// 0 to 1: in a frame 200 wide a 20 wide knob starts at 0, 90 and 180 for 0, 0.5 and 1. A vertical
// knob is centred on the fraction of the height, so it overhangs each end by half its height.
KPoint KGLSlider::knobOriginForPosition(const KSize& knobSize, float fraction) {
    const KRect& frame = frameNonatomic();
    if (vertical)
        return KPoint{0, double(fraction) * frame.height - knobSize.height * 0.5};
    return KPoint{double(fraction) * (frame.width - knobSize.width), 0};
}

// ---- Geometry of input.

KSize KGLSlider::knobSize() {
    if (!m_knob)
        return KSize{0, 0};
    KIntSize size = m_knob->textureSizeNonatomic();
    // A button draws its state images and usually holds no bitmap of its own, which would leave
    // the knob without a size: its normal image gives it then.
    if (size.width == 0 && size.height == 0) {
        KSmartPtr<KBitmap> image = m_knob->normalImageNonatomic(false);
        // A content scale that is not positive counts as 1, which keeps the division below
        // defined. An image 40 pixels wide at GUI scale 1 and content scale 2 gives 20 points.
        const float content = m_knob->contentScaleNonatomic() > 0 ? m_knob->contentScaleNonatomic() : 1.0f;
        if (image)
            size = KIntSize{int64_t(std::round(double(image->size().width) * m_knob->guiScaleNonatomic() / content)),
                            int64_t(std::round(double(image->size().height) * m_knob->guiScaleNonatomic() / content))};
    }
    return KSize{double(size.width), double(size.height)};
}

float KGLSlider::fractionAtX(double x) {
    const KRect frame = this->frame();
    const KPoint origin = treeOriginNonatomic();
    const double k = knobSize().width;
    // The inverse of the horizontal knobOriginForPosition, measured at the knob's centre: with a
    // frame 200 wide at x 0 and a 20 wide knob, x 100 gives (100 - 10) / 180 = 0.5. The frame has
    // to be wider than the knob. An x beyond the ends gives less than 0 or more than 1, which
    // setPosition clamps.
    float fraction = float((x - frame.x - origin.x - 0.5 * k) / (frame.width - k));
    if (isInverted())
        fraction = 1 - fraction;
    return fraction;
}

bool KGLSlider::knobContains(KPoint point, double left, double top, double width, double height) {
    return point.x >= left && point.x <= left + width && point.y >= top && point.y <= top + height;
}

// A press on the knob starts a drag without changing the position. A press elsewhere moves the
// knob there and reports a finished change at once, and a drag follows only if the knob's new
// place covers the pointer.
void KGLSlider::beginPointerDrag(KPoint point) {
    const KRect frame = this->frame();
    const KPoint origin = treeOriginNonatomic();
    const KRect knobFrame = m_knob ? m_knob->frameNonatomic() : KRect{0, 0, 0, 0};
    if (knobContains(point, origin.x + frame.x + knobFrame.x, origin.y + frame.y + knobFrame.y, knobFrame.width,
                     knobFrame.height)) {
        m_dragging = true;
        return;
    }
    m_dragging = false;
    releaseKnobAt(fractionAtX(point.x));
    // The knob jumped under the pointer: a drag goes on when it is there now.
    const KSize size = knobSize();
    // The new place is worked out from the position, because the knob's own frame is not updated
    // until the next prepare.
    const float shown = isInverted() ? 1 - position() : position();
    const double left = origin.x + frame.x + double(shown) * (frame.width - size.width);
    m_dragging = knobContains(point, left, origin.y + frame.y, size.width, size.height);
}

// ---- Input.

void KGLSlider::handleTouchEvent(KGLMultiTouchEvent* event) {
    KGLControl::handleTouchEvent(event);
    if (!isEnabled() || !event || event->count() == 0)
        return;
    KGLTouch* touch = event->touchAtIndex(0);
    if (!touch)
        return;
    const KPoint location = touch->location;
    if (touch->phase == KGLTouchBegan && !m_dragging) {
        const KRect frame = this->frame();
        const KPoint origin = treeOriginNonatomic();
        const KRect knobFrame = m_knob ? m_knob->frameNonatomic() : KRect{0, 0, 0, 0};
        const double left = origin.x + frame.x + knobFrame.x;
        // Only x is tested, with 12 points of tolerance on each side: a 20 wide knob at 90 is
        // caught from 78 to 122. Unlike a mouse press, a touch that misses the knob does not move
        // it.
        m_dragging = location.x >= left - 12 && location.x <= left + knobFrame.width + 12;
        if (m_knob)
            m_knob->setPushed(m_dragging);
    } else if (touch->phase == KGLTouchEnded) {
        if (m_dragging) {
            // Cleared before the targets run, so code they call no longer sees a drag in progress.
            m_dragging = false;
            if (m_knob)
                m_knob->setPushed(false);
            releaseKnobAt(fractionAtX(location.x));
        }
    } else if (m_dragging) {
        moveKnobTo(fractionAtX(location.x));
    }
}

void KGLSlider::handleMouseEvent(KGLMouseEvent* event) {
    KGLControl::handleMouseEvent(event);
    if (!isEnabled())
        return;
    // Recorded before any branch, because handlePointerTargetLoss receives no event and ends the
    // drag at this point.
    m_lastPointer = event->location;
    KGLRenderManager* manager = renderManager();
    if (event->type == KGLMouseButton && event->button == 1) {
        if (event->pressed && !m_dragging) {
            beginPointerDrag(event->location);
            if (m_dragging) {
                if (manager)
                    manager->setPointerTarget(this);
                if (m_knob)
                    m_knob->setPushed(true);
            }
        } else if (!event->pressed && m_dragging) {
            // Clearing the target ends the drag through the loss; a slider that is not the target
            // (no render manager, or the target moved on) ends it here, so a release always ends it.
            if (manager && manager->pointerTarget() == this)
                manager->setPointerTarget(nullptr);
            else
                handlePointerTargetLoss();
        }
    } else if (event->type == KGLMouseMove && m_dragging) {
        moveKnobTo(fractionAtX(event->location.x));
    }
}

void KGLSlider::handleTabletEvent(KGLTabletEvent* event) {
    KGLControl::handleTabletEvent(event);
    if (!isEnabled())
        return;
    const KPoint location = event->location();
    m_lastPointer = location;
    KGLRenderManager* manager = renderManager();
    // The click state stands for the pen being down: the first click event begins the drag,
    // further ones move the knob, and the first event without it ends the drag.
    if (event->isClickEvent()) {
        if (m_dragging) {
            moveKnobTo(fractionAtX(location.x));
            return;
        }
        beginPointerDrag(location);
        if (m_dragging) {
            if (manager)
                manager->setPointerTarget(this);
            if (m_knob)
                m_knob->setPushed(true);
        }
    } else if (m_dragging) {
        if (manager && manager->pointerTarget() == this)
            manager->setPointerTarget(nullptr);
        else
            handlePointerTargetLoss();
    }
}

void KGLSlider::handlePointerTargetLoss() {
    // Only a drag still in progress ends here: the slider can stay the pointer target after a
    // touch has already ended the drag, and a second release would report the change twice.
    if (!m_dragging)
        return;
    m_dragging = false;
    if (m_knob)
        m_knob->setPushed(false);
    releaseKnobAt(fractionAtX(m_lastPointer.x));
}

// ---- Drawing.

float KGLSlider::layoutTrack(KGLPrepareInfo* info) {
    // Reads the stored values directly, not the pending ones, so track and knob show the same
    // applied state.
    const float shown = m_inverted ? 1 - m_position : m_position;
    const KIntSize track = textureSizeNonatomic();
    const double tw = double(track.width), th = double(track.height);
    const KSize knob = knobSize();
    double dx = 0, dy = 0;
    // The track is inset by half a knob at each end, which puts its split under the knob's centre.
    // With a frame 200 wide and a 20 wide knob the track runs from 10 to 190; at 0.5 it splits at
    // 10 + 90 = 100, and the knob starts at 90. The vertical offset centres the track on the
    // knob's height.
    if (m_knob && (knob.width > 0 || knob.height > 0) && !vertical) {
        dx = knob.width * 0.5;
        dy = (knob.height - th) * 0.5;
    }
    const KRect& frame = frameNonatomic();
    KMatrix translation;
    translation.initWithTranslation(float(frame.x + info->originX - info->viewport.x + dx),
                                    float(frame.y + info->originY - info->viewport.y + dy), 0);
    KMatrix::multiply(m_trackMatrix, info->parentMatrix, translation);
    // The matrix is already set here; a vertical slider leaves its mesh as it is, and a track
    // without width would divide by zero below.
    if (vertical || tw <= 0)
        return shown;
    const float* s = textureStopsNonatomic();
    const int64_t L = int64_t(frame.width - 2 * dx);
    const int64_t Lc = int64_t(float(tw) * s[0]);
    const int64_t R = int64_t((1 - s[3]) * float(tw));
    const int64_t K = int64_t(double(shown) * double(L));
    // The split is held out of the end caps. With stops of 0.42 and 0.58, a track image 100 wide
    // and L = 180, both caps are 42 wide, so M stays within 42 to 138: a shown fraction of 0.1
    // gives K = 18 but M = 42.
    const int64_t M = K > L - R ? L - R : (K < R ? R : K);
    const float mid = (s[1] + s[2]) / 2;
    // With a track 100 wide the two sides meet at 0.49 and 0.51, so the image's exact middle is
    // not sampled at the split.
    const float px = float(1 / tw);
    const float xs[8] = {0, float(Lc), float(Lc), float(M), float(M), float(L - R), float(L - R), float(L)};
    // When the position falls inside a cap, that cap takes the other end of the image, mirrored.
    // For K = 18 the left cap runs from 1 down to 0.58 and so looks empty; past L - R the right
    // cap runs from 0.42 down to 0 and looks filled.
    const float us[8] = {K < R ? 1.0f : 0.0f,     K < R ? s[3] : s[0],    s[1], mid - px, mid + px, s[2],
                         K > L - R ? s[0] : s[3], K > L - R ? 0.0f : 1.0f};
    for (size_t c = 0; c < 8; ++c) {
        meshForUpdate().setVertex(c, xs[c], 0, us[c], 0);
        meshForUpdate().setVertex(c + 8, xs[c], float(th), us[c], 1);
    }
    return shown;
}

KMatrix KGLSlider::prepare(KGLPrepareInfo* info) {
    // A slider that cannot be drawn yet (hidden, or without its track image or effect) lays out
    // neither track nor knob: it only publishes its matrices, as a plain sprite does.
    if (isEffectivelyVisibleNonatomic() && textureNonatomic() && effectNonatomic()) {
        const float shown = layoutTrack(info);
        // A picking pass leaves the knob's frame as the last drawn layout set it.
        if (m_knob && !info->picking) {
            const KSize size = knobSize();
            if (size.width > 0 || size.height > 0) {
                const KPoint origin = knobOriginForPosition(size, shown);
                m_knob->setFrameNonatomic(KRect{origin.x, origin.y, size.width, size.height});
            }
        }
    }
    return KGLSprite::prepare(info);  // NOLINT(bugprone-parent-virtual-call)
}

void KGLSlider::render(KGLRenderInfo* info) {
    KGLRenderManager* manager = renderManager();
    KGLEffect* effect = effectNonatomic();
    KGLTexture* texture = glTextureNonatomic();
    if (!manager || !effect || !texture || !texture->hasStorage())
        return;
    effect->prepareProgram(manager->stateManager());
    // Uses the track's own matrix, which holds the half-knob inset, so prepare must have run
    // before.
    const KMatrix mvp = projectedNonatomic(info, m_trackMatrix);
    const KRect& frame = frameNonatomic();
    const float scale = contentScaleNonatomic() > 0 ? contentScaleNonatomic() : 1.0f;
    // The last two arguments are the reciprocals of the frame's size times the content scale: 200
    // at scale 2 gives 0.0025.
    meshForUpdate().draw(manager->stateManager(), effect, texture, mvp, alphaNonatomic(),
                         1.0f / (float(frame.width) * scale), 1.0f / (float(frame.height) * scale));
}

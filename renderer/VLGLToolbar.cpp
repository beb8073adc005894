/*
 * Shows a toolbar along the top of its area and, while it is hidden, a handle that can be clicked
 * or dragged sideways. Pointer and tablet events reach the handle, which sorts them into clicks,
 * drags and hovers; the toolbar subscribes to these and passes them on through its own observer
 * lists. The shown and pinned flags, switched by show, hide and pin, steer the fades, the handle's
 * visibility and the layout. The handle exists once setDefaultsFromRenderManager has run, so other
 * methods test for it first.
 */
#include "VLGLToolbar.h"

#include "VLGLAlert.h"
#include "controls/KGLMarginValue.h"

#include "controls/KGLBar.h"
#include "core/KArray.h"
#include "core/KNumber.h"
#include "imaging/KBitmap.h"
#include "scene/KGLEvent.h"
#include "scene/KGLLayouters.h"
#include "scene/KGLRenderManager.h"

#include <algorithm>
#include <cmath>

namespace {

// The background picture is 131 pixels wide: a 36-pixel start cap, two stretched pixels and the
// end cap, which the bar draws 93 points wide.
constexpr float kBackgroundCapEnd = 36.0f / 131.0f;
constexpr float kBackgroundMiddleEnd = 38.0f / 131.0f;
constexpr float kBackgroundStartCap = 36.0f;
// 131 - 38 = 93: at one pixel per point both caps keep the picture's own width. A picture of
// another size needs all four constants changed together.
constexpr float kBackgroundEndCap = 93.0f;

// Walking a copy also means that an observer removed during the walk is still called this time,
// and an added one not before the next.
template <class List, class... Args>
void performAll(const List& observers, Args... args) {
    const List copy = observers;  // an observer may append to the list it is called from
    for (const auto& observer : copy)
        observer->perform(args...);
}

template <class List>
void removeWithTarget(List& observers, const KObject* target) {
    // Drops every selector of that target, whichever method it calls.
    observers.erase(std::remove_if(observers.begin(), observers.end(),
                                   [target](const auto& observer) { return observer->targetIsEqual(target); }),
                    observers.end());
}

// Each node lays out its children, the node before its children.
void layoutSubtree(KGLSceneObject* object) {
    object->layoutSubObjects();
    KSmartPtr<KArray> children = object->subObjects();
    const uint64_t count = children ? children->count() : 0;
    for (uint64_t i = 0; i < count; ++i)
        if (KGLSceneObject* child = kQueryClass<KGLSceneObject>(children->objectPointerAtIndex(i)))
            layoutSubtree(child);
}

// The width a row of controls takes: a box layouter's margins and its visible children with the
// spacing between them; any other node its frame's width.
double measuredWidth(KGLSceneObject* object) {
    // A nested box is measured by its content, not by the frame it has at the moment; a node that
    // is neither box nor sprite counts as 0.
    KGLLayouterBox* box = object->layouter() ? kQueryClass<KGLLayouterBox>(object->layouter()) : nullptr;
    if (!box) {
        KGLSprite* sprite = kQueryClass<KGLSprite>(object);
        return sprite ? sprite->frame().width : 0;
    }
    double width = box->leftMargin + box->rightMargin;
    KSmartPtr<KArray> children = object->subObjects();
    const uint64_t count = children ? children->count() : 0;
    bool first = true;
    for (uint64_t i = 0; i < count; ++i) {
        KGLSprite* child = kQueryClass<KGLSprite>(children->objectPointerAtIndex(i));
        if (!child || !child->isVisible())
            continue;
        // Spacing goes before each visible child but the first, so hidden children leave no gap.
        // Margins of 10 and 10, spacing 5 and children of 30, hidden and 40 give 20 + 30 + 5 + 40
        // = 95.
        if (!first)
            width += double(box->spacing);
        width += measuredWidth(child);
        first = false;
    }
    return width;
}

}  // namespace

// --- handle

void VLGLToolbarHandler::perform(const ObserverList& observers) {
    // An observer may let go of the last other reference to the handle; this one holds it until
    // the loop is done.
    KSmartPtr<VLGLToolbarHandler> keep(this);
    performAll(observers, this);
}

// Keeps the bounds, since dragTo lays the handle out again between the toolbar's layouts.
// m_position is the share of the free width to the left of the handle, from 0 to 1, so the handle
// keeps its relative place when the area is resized.
void VLGLToolbarHandler::layoutInBounds(const KRect& bounds) {
    m_bounds = bounds;
    const KIntSize size = textureSize();
    const auto width = double(size.width);
    const auto height = double(size.height);
    setFrame(KRect{std::round((bounds.width - width) * m_position), bounds.height - height, width, height});
}

// Reports nothing yet: whether this becomes a click or a drag is settled by dragTo and release.
void VLGLToolbarHandler::press() {
    if (KGLRenderManager* manager = renderManager())
        manager->setPointerTarget(this);
    m_tracking = true;
}

void VLGLToolbarHandler::release(KPoint location) {
    if (KGLRenderManager* manager = renderManager())
        manager->setPointerTarget(nullptr);
    if (!m_tracking)
        return;
    m_tracking = false;
    // A press that has moved ends as a drag, even if it comes back to where it began; a click
    // needs a release inside the handle without any move before it.
    if (m_dragging) {
        m_dragging = false;
        perform(dragEndedObservers);
    } else if (containsPoint(location)) {
        perform(clickedObservers);
    }
}

void VLGLToolbarHandler::dragTo(double x) {
    // The first move after a press begins the drag, however short it is.
    if (!m_dragging) {
        m_dragging = true;
        perform(dragBeganObservers);
    }
    const auto width = double(textureSize().width);
    // Centres the handle on x. With an area of 1000 and a handle of 100, x = 500 gives (500 - 50)
    // / 900 = 0.5, which the layout turns into a left edge of 450; x = 20 is clamped to 0.
    const double free = m_bounds.width - width;
    // A handle as wide as its area has nowhere to go; its place stays as it was.
    if (free > 0)
        m_position = std::clamp((x - width / 2) / free, 0.0, 1.0);
    layoutInBounds(m_bounds);
}

void VLGLToolbarHandler::handleMouseEvent(KGLMouseEvent* event) {
    if (event->type == KGLMouseMove) {
        if (m_tracking)
            dragTo(event->location.x);
        return;
    }
    if (event->type != KGLMouseButton || event->button != 1)
        return;
    if (event->pressed)
        press();
    else
        release(event->location);
}

void VLGLToolbarHandler::handleTabletEvent(KGLTabletEvent* event) {
    KGLTabletPointEvent* point = kQueryClass<KGLTabletPointEvent>(event);
    if (!point)
        return;
    // Tablet points carry no separate press: the first click point starts the tracking, later ones
    // drag, and the first point that is no click releases.
    if (point->isClickEvent()) {
        if (m_tracking)
            dragTo(point->location().x);
        else
            press();
    } else if (m_tracking) {
        release(point->location());
    }
}

void VLGLToolbarHandler::handleHiLevelEvent(KGLHiLevelEvent* event) {
    if (!kQueryClass<KGLHoverEvent>(event))
        return;
    if (event->state == KGLEventBegan)
        perform(hoverEnteredObservers);
    else if (event->state == KGLEventEnded)
        perform(hoverLeftObservers);
}

// --- toolbar

VLGLToolbar::VLGLToolbar() = default;

VLGLToolbar::~VLGLToolbar() { detachHandle(); }

// The handle may outlive the toolbar in its parent's children: its selectors that call this
// toolbar go first, so that a late hover or click on it calls nothing.
void VLGLToolbar::detachHandle() {
    if (!m_handle)
        return;
    removeWithTarget(m_handle->hoverEnteredObservers, this);
    removeWithTarget(m_handle->hoverLeftObservers, this);
    removeWithTarget(m_handle->clickedObservers, this);
    removeWithTarget(m_handle->dragBeganObservers, this);
    removeWithTarget(m_handle->dragEndedObservers, this);
}

void VLGLToolbar::setDefaultsFromRenderManager(KGLRenderManager* manager) {
    KGLToolbar::setDefaultsFromRenderManager(manager);
    // A second call replaces the handle, so the old one must stop calling this toolbar first.
    detachHandle();
    m_handle = kNew<VLGLToolbarHandler>();
    m_handle->setDefaultsFromRenderManager(manager);
    m_handle->hoverEnteredObservers.push_back(kSelector(this, &VLGLToolbar::handleHoverEntered));
    m_handle->hoverLeftObservers.push_back(kSelector(this, &VLGLToolbar::handleHoverLeft));
    m_handle->clickedObservers.push_back(kSelector(this, &VLGLToolbar::handleClicked));
    m_handle->dragBeganObservers.push_back(kSelector(this, &VLGLToolbar::handleDragBegan));
    m_handle->dragEndedObservers.push_back(kSelector(this, &VLGLToolbar::handleDragEnded));
    m_handle->setVisibleNonatomic(false);
}

void VLGLToolbar::perform(const ObserverList& observers) {
    KSmartPtr<VLGLToolbar> keep(this);
    performAll(observers);
}

void VLGLToolbar::handleHoverEntered(VLGLToolbarHandler*) { perform(handleHoverEnteredObservers); }
void VLGLToolbar::handleHoverLeft(VLGLToolbarHandler*) { perform(handleHoverLeftObservers); }
void VLGLToolbar::handleClicked(VLGLToolbarHandler*) { perform(handleClickedObservers); }
void VLGLToolbar::handleDragBegan(VLGLToolbarHandler*) { perform(handleDragBeganObservers); }
void VLGLToolbar::handleDragEnded(VLGLToolbarHandler*) { perform(handleDragEndedObservers); }
void VLGLToolbar::notifyStateChanged() { perform(stateObservers); }

void VLGLToolbar::setBackgroundImage(KBitmap* image) {
    if (!m_bar) {
        m_bar = kNew<KGLBar>();
        m_bar->setDefaultsFromRenderManager(renderManager());
    }
    m_bar->setTexture(image);
    // Without a picture the bar stays, but prepare and render pass over it.
    if (!image)
        return;
    m_bar->setTextureStops(kBackgroundCapEnd, kBackgroundCapEnd, kBackgroundMiddleEnd, kBackgroundMiddleEnd);
    m_bar->setStartCapLength(kBackgroundStartCap);
    m_bar->setEndCapLength(kBackgroundEndCap);
}

KMatrix VLGLToolbar::prepare(KGLPrepareInfo* info) {
    KMatrix world = KGLToolbar::prepare(info);
    KBitmap* picture = m_bar ? m_bar->textureNonatomic() : nullptr;
    if (picture) {
        // A content scale not yet set counts as 1, which avoids a division by zero. A picture 80
        // pixels high at scale 2 makes a bar 40 points high.
        const float scale = contentScaleNonatomic() > 0 ? contentScaleNonatomic() : 1.0f;
        const double height = double(picture->size().height) / double(scale);
        const KRect& frame = frameNonatomic();
        // The bar keeps the toolbar's top edge.
        m_bar->setFrameNonatomic(KRect{frame.x, frame.y + frame.height - height, frame.width, height});
        m_bar->prepare(info);
    }
    return world;
}

void VLGLToolbar::render(KGLRenderInfo* info) {
    KGLToolbar::render(info);
    if (m_bar && m_bar->textureNonatomic())
        m_bar->render(info);
}

void VLGLToolbar::setAlphaNonatomic(float alpha) {
    KGLToolbar::setAlphaNonatomic(alpha);
    // The bar is held apart as a member, so the alpha is handed on here.
    if (m_bar)
        m_bar->setAlphaNonatomic(alpha);
}

void VLGLToolbar::fadeTo(float alpha, double duration, double delay) {
    // A fade still running would compete for the same key. The new one starts from the present
    // alpha, not from a fixed 0 or 1.
    stopAnimationForKeyRecursively(KGLKeyAlpha);
    animateValueForKey(KNumber::numberWithFloat(this->alpha()), KNumber::numberWithFloat(alpha), KGLKeyAlpha,
                       float(duration), float(delay));
}

void VLGLToolbar::show(double duration) {
    setAlertTopMargin(34);
    // A pinned toolbar fades again although it is shown. State observers are told in either case,
    // even when nothing changed.
    if (!m_shown || m_pinned) {
        fadeTo(1, duration, 0);
        m_shown = true;
        if (m_handle)
            m_handle->setVisible(false);
    }
    notifyStateChanged();
}

void VLGLToolbar::hide(double duration, double delay) {
    // Comes before the early return, so the alert's margin is reset even when the toolbar is
    // already hidden; observers are not told then.
    setAlertTopMargin(0);
    if (!m_shown)
        return;
    fadeTo(0, duration, delay);
    // The flags change at once, while the fade may still be waiting or running.
    m_shown = false;
    m_pinned = false;
    if (m_handle)
        m_handle->setVisible(true);
    notifyStateChanged();
}

void VLGLToolbar::pin() {
    show(0);
    // Set after show, so observers are called twice: first with the old pinned state, then with
    // the new one.
    m_pinned = true;
    notifyStateChanged();
}

// False during a fade, as only an alpha of exactly 1 counts.
bool VLGLToolbar::isOpaqueAndContainsPoint(KPoint point) { return alpha() == 1.0f && containsPoint(point); }

void VLGLToolbar::setAttachedAlert(KObject* alert) { m_attachedAlert = alert; }

// Set directly: the alert takes it at its next layout, which the renderer asks for.
void VLGLToolbar::setAlertTopMargin(double top) {
    // An attached object of another class is passed over. An alert attached later gets its margin
    // at the next show or hide.
    if (VLGLAlert* alert = m_attachedAlert ? kQueryClass<VLGLAlert>(m_attachedAlert.get()) : nullptr)
        alert->setValueForKey(KGLMarginValue::valueWith(0, 0, 0, top), VLGLNotifierKeyMargins);
}

// The bounds are also a result: a pinned toolbar that is not centred takes its height off them,
// leaving the caller the area below. Bounds of 1000 by 600 and a content height of 40 put the
// toolbar at y = 560 and return a height of 560. The handle is then laid out in the reduced
// bounds.
void VLGLToolbar::layoutInBounds(KRect& bounds) {
    if (std::trunc(bounds.width) == 0 || std::trunc(bounds.height) == 0)
        return;
    const KGLLayoutState content = contentSize();
    KRect frame{bounds.x, bounds.height - content.height, bounds.width, content.height};
    if (centred && bounds.width > content.width) {
        frame.width = content.width;
        frame.x = std::round((bounds.width - content.width) / 2);
    } else if (!centred && m_pinned) {
        bounds.height -= content.height;
    }
    setFrame(frame);
    if (centred) {
        // The children must be laid out before they are measured; the measured width then replaces
        // the one from contentSize and the toolbar is centred again.
        layoutSubtree(this);
        const double width = measuredWidth(this);
        frame.width = width;
        frame.x = std::round((bounds.width - width) / 2);
        setFrame(frame);
    }
    if (m_handle)
        m_handle->layoutInBounds(bounds);
}

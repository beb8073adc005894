// The toolbar drawn over a remote session: a row of controls on a stretchable background bar,
// faded in and out, optionally pinned, at the top of the renderer's area. While it is hidden its
// handle stands in for it: a small picture at the top edge that the user hovers, clicks or drags
// sideways. The viewer decides from the observers' calls when to show, hide or pin the toolbar;
// the renderer puts toolbar and handle in its overlay tree and lays them out with its bounds.
#pragma once

#include "controls/KGLToolbar.h"

#include "core/KRect.h"
#include "core/KSelector.h"
#include "scene/KGLSprite.h"

#include <vector>

class KBitmap;
class KGLBar;
class KGLHiLevelEvent;
class KGLMouseEvent;
class KGLTabletEvent;

K_CLASS_STATICS(VLGLToolbarHandler);
K_CLASS_STATICS(VLGLToolbar);

class VLGLToolbarHandler : public KInherits<KGLSprite, VLGLToolbarHandler_statics::typeNameVal> {
public:
    typedef KSelectorMethod<VLGLToolbarHandler*> Observer;
    typedef std::vector<KSmartPtr<Observer>> ObserverList;

    void handleMouseEvent(KGLMouseEvent* event) override;
    void handleTabletEvent(KGLTabletEvent* event) override;
    // Hover enter and leave; nothing is passed to the parent.
    void handleHiLevelEvent(KGLHiLevelEvent* event) override;

    // At the top edge of the bounds, at its horizontal place within the free width.
    void layoutInBounds(const KRect& bounds);

    // Where the handle sits, 0 (left) to 1 (right) of the free width; kept across layouts.
    double position() const { return m_position; }
    bool isTracking() const { return m_tracking; }
    bool isDragging() const { return m_dragging; }

    ObserverList hoverEnteredObservers;
    ObserverList hoverLeftObservers;
    ObserverList clickedObservers;
    ObserverList dragBeganObservers;
    ObserverList dragEndedObservers;

private:
    void press();
    void release(KPoint location);
    void dragTo(double x);
    void perform(const ObserverList& observers);

    bool m_tracking = false;
    double m_position = 0.5;
    KRect m_bounds{0, 0, 0, 0};
    bool m_dragging = false;
};

class VLGLToolbar : public KInherits<KGLToolbar, VLGLToolbar_statics::typeNameVal> {
public:
    typedef KSelectorMethod<> Observer;
    typedef std::vector<KSmartPtr<Observer>> ObserverList;

    VLGLToolbar();
    ~VLGLToolbar() override;

    // Makes the handle (replacing an earlier one) and forwards its notifications.
    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    // The background bar follows the toolbar's frame and alpha and lies behind its controls.
    KMatrix prepare(KGLPrepareInfo* info) override;
    void render(KGLRenderInfo* info) override;
    void setAlphaNonatomic(float alpha) override;

    // The picture stretched behind the controls; null leaves the bar without one.
    void setBackgroundImage(KBitmap* image);
    // Fades in (seconds); the state observers are told also when it was shown already.
    void show(double duration);
    // Fades out after the delay (seconds); nothing happens, and nobody is told, when hidden.
    void hide(double duration, double delay);
    // Shown at once and kept shown: the session area ends below it.
    void pin();
    void notifyStateChanged();
    // Only a fully shown toolbar counts as being under the pointer.
    bool isOpaqueAndContainsPoint(KPoint point);

    // An alert whose top margin follows the toolbar, so that it stays below a shown toolbar.
    void setAttachedAlert(KObject* alert);
    KSmartPtr<KObject> attachedAlert() const { return m_attachedAlert; }

    // Places the toolbar at the top of the bounds and the handle with it. A pinned toolbar that
    // is not centred takes its height off the bounds.
    void layoutInBounds(KRect& bounds);

    VLGLToolbarHandler* handle() const { return m_handle.get(); }
    KGLBar* backgroundBar() const { return m_bar.get(); }
    bool isShown() const { return m_shown; }
    bool isPinned() const { return m_pinned; }

    // Set by the viewer before the first layout.
    bool centred = false;

    ObserverList handleHoverEnteredObservers;
    ObserverList handleHoverLeftObservers;
    ObserverList handleClickedObservers;
    ObserverList handleDragBeganObservers;
    ObserverList handleDragEndedObservers;
    ObserverList stateObservers;

private:
    void handleHoverEntered(VLGLToolbarHandler* handle);
    void handleHoverLeft(VLGLToolbarHandler* handle);
    void handleClicked(VLGLToolbarHandler* handle);
    void handleDragBegan(VLGLToolbarHandler* handle);
    void handleDragEnded(VLGLToolbarHandler* handle);
    void perform(const ObserverList& observers);
    void fadeTo(float alpha, double duration, double delay);
    void setAlertTopMargin(double top);
    void detachHandle();

    KSmartPtr<VLGLToolbarHandler> m_handle;
    bool m_shown = true;
    bool m_pinned = false;
    KSmartPtr<KGLBar> m_bar;
    KSmartPtr<KObject> m_attachedAlert;
};

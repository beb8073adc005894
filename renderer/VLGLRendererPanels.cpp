// The renderer's connection-information panel and information panel: their content, fades,
// placement in the view and the forwarding of the card's button.
#include "VLGLConnectionInfoPanel.h"
#include "VLGLPanel.h"
#include "VLGLRenderer.h"

#include "controls/KGLButton.h"
#include "scene/KGLEvent.h"
#include "scene/KGLRenderManager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kInfoPanelFade = 0.25f;
// The information panel keeps this far from the view's sides and bottom.
constexpr double kPanelSideInset = 16;
constexpr double kPanelBottom = 16;

bool isInside(KGLSceneObject* object, KGLSceneObject* ancestor) {
    for (KGLSceneObject* at = object; at; at = at->parentNonatomic())
        if (at == ancestor)
            return true;
    return false;
}

bool shownAt(KGLSprite* sprite, const KPoint& point) {
    if (!sprite || !sprite->isEffectivelyVisibleNonatomic() || !(sprite->alphaNonatomic() > 0))
        return false;
    const KRect& frame = sprite->frameNonatomic();
    return point.x >= frame.x && point.x < frame.x + frame.width && point.y >= frame.y &&
           point.y < frame.y + frame.height;
}

}  // namespace

void VLGLRenderer::setupPanels() {
    m_connectionInfoPanel = kNew<VLGLConnectionInfoPanel>();
    m_connectionInfoPanel->setDefaultsFromRenderManager(m_manager);
    m_connectionInfoPanel->button()->clickTargets().add(kSelector(this, &VLGLRenderer::forwardInfoPanelButton).get());
    m_scrollRenderer->addSubObjectNonatomic(m_connectionInfoPanel);
    m_manager->addPointerReleaseObserver(kBind(this, &VLGLRenderer::panelPointerTargetCleared).get());
    // A panel given before the scene existed joins it now.
    if (m_panel)
        m_scrollRenderer->addSubObjectNonatomic(m_panel);
    m_infoPanelLayoutRequested = m_panelLayoutRequested = true;
}

void VLGLRenderer::cleanupPanels() {
    m_connectionInfoPanel = nullptr;
    m_panel = nullptr;
}

void VLGLRenderer::setInfoPanelImages(KBitmap* background, KBitmap* normal, KBitmap* hover, KBitmap* pushed) {
    if (!m_connectionInfoPanel)
        return;
    m_connectionInfoPanel->setBackground(background);
    KGLButton* button = m_connectionInfoPanel->button();
    button->setNormalImage(normal, false);
    button->setHoverImage(hover, false);
    button->setPushedImage(pushed, false);
    m_infoPanelLayoutRequested = true;
}

void VLGLRenderer::setInfoPanelButtonTitle(KString* title) {
    if (m_connectionInfoPanel)
        m_connectionInfoPanel->button()->setTitle(title);
}

void VLGLRenderer::showInfoPanel(KBitmap* icon, KString* title, KString* subtitle, KString* detail) {
    if (!m_connectionInfoPanel)
        return;
    m_connectionInfoPanel->setIcon(icon);
    m_connectionInfoPanel->setTitle(title);
    m_connectionInfoPanel->setSubtitle(subtitle);
    m_connectionInfoPanel->setDetail(detail);
    m_connectionInfoPanel->show(kInfoPanelFade);
    m_infoPanelLayoutRequested = true;
}

void VLGLRenderer::hideInfoPanel() {
    if (m_connectionInfoPanel)
        m_connectionInfoPanel->hide(kInfoPanelFade);
}

void VLGLRenderer::forwardInfoPanelButton(KGLControl*) {
    // A handler may drop the last outside reference to the renderer.
    KSmartPtr<VLGLRenderer> keep(this);
    const std::vector<KSmartPtr<KSelector>> handlers = infoPanelButtonHandlers;
    for (const KSmartPtr<KSelector>& handler : handlers)
        handler->perform();
}

void VLGLRenderer::setPanel(VLGLPanel* panel) {
    if (panel == m_panel.get())
        return;
    if (m_panel)
        m_panel->removeFromParent();
    m_panel = panel;
    if (!m_panel)
        return;
    if (m_manager && m_scrollRenderer) {
        m_manager->addSubObjectToObject(m_scrollRenderer, m_panel);
        m_panel->reveal();
    }
    m_panelLayoutRequested = true;
}

void VLGLRenderer::revealPanelForPointer(KPoint viewPoint) {
    if (!m_panel)
        return;
    // The overlays lie in the desktop tree's view pixels, y up.
    m_panel->pointerPosition = KPoint{viewPoint.x * m_contentScale, (m_viewRect.height - viewPoint.y) * m_contentScale};
    m_panel->reveal();
}

void VLGLRenderer::panelPointerTargetCleared() {
    // A press that ended over the panel restarts its hide delay.
    if (m_panel && m_panel->alpha() == 1.0f)
        m_panel->reveal();
}

void VLGLRenderer::layoutPanels(const KRect& bounds) {
    if (bounds.x != m_panelBounds.x || bounds.y != m_panelBounds.y || bounds.width != m_panelBounds.width ||
        bounds.height != m_panelBounds.height) {
        m_panelBounds = bounds;
        m_infoPanelLayoutRequested = m_panelLayoutRequested = true;
    }
    if (m_connectionInfoPanel && m_infoPanelLayoutRequested) {
        m_infoPanelLayoutRequested = false;
        m_connectionInfoPanel->layoutInBounds(bounds);
        m_manager->setNeedsDisplay(true);
    }
    if (m_panel && m_panelLayoutRequested) {
        m_panelLayoutRequested = false;
        const KGLLayoutState content = m_panel->contentSize();
        const double width = std::min(bounds.width - 2 * kPanelSideInset, content.width);
        m_panel->setFrameNonatomic(
            KRect{bounds.x + std::round((bounds.width - width) / 2), bounds.y + kPanelBottom, width, content.height});
        m_panel->reveal();
        m_manager->setNeedsDisplay(true);
    }
}

bool VLGLRenderer::dispatchToPanels(KGLMouseEvent* mouse) {
    if (!m_manager || !m_scrollRenderer || (mouse->type != KGLMouseMove && mouse->type != KGLMouseButton))
        return false;
    // The overlays lie in the desktop tree's view pixels, y up.
    const KPoint point{mouse->location.x * m_contentScale, (m_viewRect.height - mouse->location.y) * m_contentScale};
    KGLSceneObject* target = m_manager->pointerTarget();
    VLGLConnectionInfoPanel* card = m_connectionInfoPanel.get();
    VLGLPanel* panel = m_panel.get();
    const bool held = (card && isInside(target, card)) || (panel && isInside(target, panel));
    const bool over = shownAt(card, point) || shownAt(panel, point);
    if (!held && !over)
        return false;
    if (mouse->type == KGLMouseMove) {
        revealPanelForPointer(mouse->location);
        m_manager->dispatchEvent(KGLMouseEvent::moveEventWithLocation(point));
    } else {
        m_manager->dispatchEvent(KGLMouseEvent::buttonEventWithLocation(mouse->button, mouse->pressed, point));
    }
    return true;
}

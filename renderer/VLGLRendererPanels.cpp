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
// Layout bit of the connection-information card.
constexpr uint32_t kInfoPanelLayout = 0x8;
// The information panel keeps this far from the view's sides and bottom.
constexpr double kPanelSideInset = 16;
constexpr double kPanelBottom = 16;

}  // namespace

void VLGLRenderer::setupPanels() {
    m_connectionInfoPanel = kNew<VLGLConnectionInfoPanel>();
    m_connectionInfoPanel->setDefaultsFromRenderManager(m_manager);
    m_connectionInfoPanel->button()->clickTargets().add(kSelector(this, &VLGLRenderer::forwardInfoPanelButton).get());
    m_overlayTree->addSubObjectNonatomic(m_connectionInfoPanel);
    m_manager->addPointerReleaseObserver(kBind(this, &VLGLRenderer::pointerTargetCleared).get());
    // A panel given before the scene existed joins it now; the view geometry places it.
    if (m_panel)
        m_overlayTree->addSubObjectNonatomic(m_panel);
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
    // The background decides whether and how large the card is laid out.
    requestInfoPanelLayout();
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
    requestInfoPanelLayout();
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
    if (!m_panel || !m_manager || !m_overlayTree)
        return;
    m_manager->addSubObjectToObject(m_overlayTree, m_panel);
    placePanel(boundsRect());
}

void VLGLRenderer::revealPanelForPointer(KPoint scenePoint) {
    if (!m_panel)
        return;
    // The panel lies in the overlay tree, whose points are the scene's.
    m_panel->pointerPosition = scenePoint;
    m_panel->reveal();
}

void VLGLRenderer::pointerTargetCleared() {
    // A press that ended over the panel restarts its hide delay.
    if (m_panel && m_panel->alpha() == 1.0f)
        m_panel->reveal();
}

// The panel is laid out in the notifiers' pass, with its own flag.
void VLGLRenderer::requestInfoPanelLayout() { requestNotifierLayout(kInfoPanelLayout); }

void VLGLRenderer::layoutInfoPanel(const KRect& bounds, uint32_t flags) {
    if ((flags & kInfoPanelLayout) && m_connectionInfoPanel)
        m_connectionInfoPanel->layoutInBounds(bounds);
}

void VLGLRenderer::placePanel(const KRect& bounds) {
    if (!m_panel)
        return;
    const KGLLayoutState content = m_panel->contentSize();
    const double width = std::min(bounds.width - 2 * kPanelSideInset, content.width);
    m_panel->setFrame(
        KRect{bounds.x + std::round((bounds.width - width) / 2), bounds.y + kPanelBottom, width, content.height});
    m_panel->reveal();
}

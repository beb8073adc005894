// The renderer's in-session toolbar and its alert: both lie in the overlay tree, a tree in view
// points (y up) drawn after the desktop tree.
#include "VLGLRenderer.h"

#include "VLGLToolbar.h"

#include "core/KLog.h"
#include "core/KNumber.h"
#include "scene/KGLRenderManager.h"

#include <algorithm>

namespace {

const char kModule[] = "GLRenderer";

}  // namespace

KGLRenderTree* VLGLRenderer::overlayTree() const { return m_overlayTree.get(); }

KGLRenderTree* VLGLRenderer::ensureOverlayTree() {
    if (m_overlayTree || !m_manager || !m_scrollRenderer)
        return m_overlayTree.get();
    m_overlayTree = kNew<VLGLDesktopTree>();
    m_overlayTree->setDefaultsFromRenderManager(m_manager);
    m_overlayTree->setAutomaticProjectionNonatomic(false);
    // The desktop tree has cleared the view already.
    m_overlayTree->setValueForKey(KNumber::numberWithInt(0), KGLKeyClearFlags);
    m_manager->addRenderTree(m_overlayTree);
    layoutOverlays(m_viewRect);
    return m_overlayTree.get();
}

void VLGLRenderer::layoutOverlays(const KRect& rect) {
    if (m_overlayTree) {
        const double scale = m_contentScale;
        m_overlayTree->viewport = KRect{0, 0, rect.width * scale, rect.height * scale};
        m_overlayTree->setFrameNonatomic(KRect{0, 0, rect.width, rect.height});
        m_overlayTree->projection.initWithOrtho(0, float(rect.width), 0, float(rect.height), -1, 1);
    }
    KRect bounds{0, 0, rect.width, rect.height};
    if (m_toolbar)
        m_toolbar->layoutInBounds(bounds);
    if (m_manager)
        m_manager->setNeedsDisplay(true);
}

void VLGLRenderer::relayout() { layoutOverlays(m_viewRect); }

void VLGLRenderer::detachToolbar() {
    if (!m_toolbar)
        return;
    // The toolbar may outlive this renderer (the viewer keeps it): nothing of ours stays on it.
    VLGLToolbar::ObserverList& observers = m_toolbar->stateObservers;
    observers.erase(std::remove_if(observers.begin(), observers.end(),
                                   [this](const KSmartPtr<VLGLToolbar::Observer>& observer) {
                                       return observer->targetIsEqual(this);
                                   }),
                    observers.end());
    if (VLGLToolbarHandler* handle = m_toolbar->handle())
        handle->removeFromParent();
    m_toolbar->removeFromParent();
}

void VLGLRenderer::setToolbar(VLGLToolbar* toolbar) {
    KSmartPtr<VLGLToolbar> keep(toolbar);
    detachToolbar();
    m_toolbar = toolbar;
    if (toolbar) {
        toolbar->stateObservers.push_back(kSelector(this, &VLGLRenderer::relayout));
        if (KGLRenderTree* tree = ensureOverlayTree()) {
            if (VLGLToolbarHandler* handle = toolbar->handle())
                tree->addSubObject(handle);
            tree->addSubObject(toolbar);
        } else {
            logMessage(kModule, this, 3, "::setToolbar without a scene. toolbar not shown");
        }
    }
    relayout();
}

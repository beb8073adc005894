// The renderer's in-session toolbar and its alert: both lie in the overlay tree, a tree in view
// points (y up) drawn after the desktop tree.
#include "VLGLRenderer.h"

#include "VLGLAlert.h"
#include "VLGLNotifier.h"
#include "VLGLToolbar.h"

#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "imaging/KBitmap.h"
#include "scene/KGLRenderManager.h"

#include <algorithm>

namespace {

const char kModule[] = "GLRenderer";
constexpr double kCenterNotifierMargin = 10;
constexpr uint32_t kAlertLayout = 0x200;

}  // namespace

// The overlay tree is made with the scene; without a scene there is none.
KGLRenderTree* VLGLRenderer::ensureOverlayTree() { return m_overlayTree.get(); }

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

void VLGLRenderer::detachOverlays() {
    detachToolbar();
    if (!m_alert)
        return;
    // A fade-out result already posted to the main thread keeps the alert alive past us.
    std::vector<KSmartPtr<VLGLAlert::ResultHandler>>& handlers = m_alert->resultHandlers;
    handlers.erase(std::remove_if(handlers.begin(), handlers.end(),
                                  [this](const KSmartPtr<VLGLAlert::ResultHandler>& handler) {
                                      return handler->targetIsEqual(this);
                                  }),
                   handlers.end());
}

void VLGLRenderer::setToolbar(VLGLToolbar* toolbar) {
    KSmartPtr<VLGLToolbar> keep(toolbar);
    detachToolbar();
    m_toolbar = toolbar;
    if (toolbar) {
        toolbar->stateObservers.push_back(kSelector(this, &VLGLRenderer::relayout));
        if (m_alert)
            toolbar->setAttachedAlert(m_alert);
        if (KGLRenderTree* tree = ensureOverlayTree()) {
            if (VLGLToolbarHandler* handle = toolbar->handle())
                tree->addSubObject(handle);
            tree->addSubObject(toolbar);
        } else {
            logMessage(kModule, this, kLogDebug, "::setToolbar without a scene. toolbar not shown");
        }
    }
    // The centre notifier's toasts keep clear of the toolbar at the top.
    if (m_centerNotifier) {
        const double toolbarHeight = toolbar ? toolbar->contentSize().height : 0;
        m_centerNotifier->setMargins(kCenterNotifierMargin, kCenterNotifierMargin, kCenterNotifierMargin,
                                     kCenterNotifierMargin + toolbarHeight);
    }
    relayout();
}

// --- alert

VLGLAlert* VLGLRenderer::alert() const { return m_alert.get(); }

void VLGLRenderer::showAlert(KString* text, KString* buttonTitle, KDictionary* style, double timeout) {
    if (!m_manager) {
        logMessage(kModule, this, kLogDebug, "::showAlert render manager is null. alert no show");
        return;
    }
    if (!m_alert) {
        KGLRenderTree* tree = ensureOverlayTree();
        if (!tree) {
            logMessage(kModule, this, kLogDebug, "::showAlert render manager is null. alert no show");
            return;
        }
        m_alert = kNew<VLGLAlert>();
        m_alert->setDefaultsFromRenderManager(m_manager);
        if (m_toolbar)
            m_toolbar->setAttachedAlert(m_alert);
        m_alert->resultHandlers.push_back(kSelector(this, &VLGLRenderer::forwardAlertResult));
        tree->addSubObject(m_alert);
        // Showing tests whether the pointer rests on the alert; until its first layout the
        // alert lies over the view's origin, where it would take the pointer there as a hover.
        KLocker<KGLRenderManager> locker(*m_manager);
        m_alert->layoutInBounds(m_scrollRenderer ? m_scrollRenderer->frame()
                                                 : KRect{0, 0, m_viewRect.width, m_viewRect.height});
    }
    KSmartPtr<KDictionary> shown(style);
    if (style && m_alertBackground && !style->objectForKey(KSTR("background"))) {
        KSmartPtr<KMutableDictionary> filled(kQueryClass<KMutableDictionary>(style->mutableCopy()));
        if (filled)
            filled->setObjectForKey(m_alertBackground, KSTR("background"));
        shown = filled ? KSmartPtr<KDictionary>(filled.get()) : shown;
    }
    m_alert->showAlert(text, buttonTitle, shown.get(), timeout);
    if (m_scrollRenderer) {
        m_scrollRenderer->requestLayout(kAlertLayout);
        m_scrollRenderer->setNeedsLayout();
    }
    m_manager->setNeedsDisplay(true);
}

void VLGLRenderer::addAlertResultHandler(AlertResultHandler* handler) {
    if (handler)
        alertResultHandlers.emplace_back(handler);
}

void VLGLRenderer::removeAlertResultHandler(AlertResultHandler* handler) {
    alertResultHandlers.erase(
        std::remove_if(alertResultHandlers.begin(), alertResultHandlers.end(),
                       [handler](const KSmartPtr<AlertResultHandler>& kept) { return kept.get() == handler; }),
        alertResultHandlers.end());
}

void VLGLRenderer::setAlertBackground(KBitmap* background) { m_alertBackground = background; }

void VLGLRenderer::forwardAlertResult(VLGLAlert*, KResult result) {
    KSmartPtr<VLGLRenderer> keep(this);
    const std::vector<KSmartPtr<AlertResultHandler>> handlers = alertResultHandlers;
    for (const KSmartPtr<AlertResultHandler>& handler : handlers)
        handler->perform(result);
}

void VLGLRenderer::layoutAlert(const KRect& bounds, uint32_t flags) {
    if ((flags & kAlertLayout) && m_alert)
        m_alert->layoutInBounds(bounds);
}

// The renderer's notifiers: the centre notifier, the notifier with its link events, the top
// notifier and the blinking recording indicator.
#include "VLGLBlinkNotifier.h"
#include "VLGLNotifier.h"
#include "VLGLRenderer.h"

#include "controls/KGLLinkLabel.h"
#include "core/KDictionary.h"
#include "core/KString.h"
#include "imaging/KBitmap.h"
#include "scene/KGLRenderManager.h"

namespace {

// Layout bits of the notifiers.
constexpr uint32_t kCenterNotifierLayout = 0x4;
// A layout request is one word of such bits, so each part needs its own. The
// connection-information card shares that word and holds 0x8, which a new notifier must not reuse.
constexpr uint32_t kNotifierLayout = 0x10;
constexpr uint32_t kTopNotifierLayout = 0x20;
constexpr uint32_t kRecordingIndicatorLayout = 0x80;

// A null parent is allowed: the notifier is still configured and returned, but joins no tree.
template <class T>
KSmartPtr<T> makeNotifier(KGLRenderManager* manager, int32_t position, KGLSceneObject* parent) {
    KSmartPtr<T> notifier = kNew<T>();
    notifier->setDefaultsFromRenderManager(manager);
    notifier->setPositionNonatomic(position);
    if (parent)
        parent->addSubObjectNonatomic(notifier);
    return notifier;
}

}  // namespace

// Without a render manager this returns before the release, leaving any existing notifiers as they
// were. Otherwise a repeated call first detaches the old set's selectors, then builds four new
// notifiers.
void VLGLRenderer::setupNotifiers(KGLSceneObject* overlayParent, KGLSceneObject* topParent) {
    if (!m_manager)
        return;
    releaseNotifiers();
    m_centerNotifier = makeNotifier<VLGLNotifier>(m_manager, VLGLNotifierCenter, topParent);
    m_notifier = makeNotifier<VLGLNotifier>(m_manager, VLGLNotifierTopLeft, overlayParent);
    // Link events go through the renderer's forwarders, which read its own handler lists at the
    // time of the event, so handlers registered after setup are reached too.
    m_notifier->linkHoverHandlers().push_back(kSelector(this, &VLGLRenderer::forwardLinkHover));
    m_notifier->linkActivatedHandlers().push_back(kSelector(this, &VLGLRenderer::forwardLinkActivated));
    m_topNotifier = makeNotifier<VLGLNotifier>(m_manager, VLGLNotifierTopCenter, topParent);
    m_recordingIndicator = makeNotifier<VLGLBlinkNotifier>(m_manager, VLGLNotifierTopRight, overlayParent);
}

void VLGLRenderer::releaseNotifiers() {
    // The notifier's lists hold selectors aimed at this renderer, which do not retain it.
    if (m_notifier) {
        // The lists are reached through m_notifier, so they are emptied before it is set to null.
        // Anything else still holding the notifier can then no longer call into this renderer.
        m_notifier->linkHoverHandlers().clear();
        m_notifier->linkActivatedHandlers().clear();
    }
    m_centerNotifier = nullptr;
    m_notifier = nullptr;
    m_topNotifier = nullptr;
    m_recordingIndicator = nullptr;
}

// Passes the bits to the scroll renderer, if there is one, and asks the manager for a redraw.
// Nothing is placed here; that happens in layoutNotifiers.
void VLGLRenderer::requestNotifierLayout(uint32_t flags) {
    if (m_scrollRenderer)
        m_scrollRenderer->requestLayout(flags);
    if (m_manager)
        m_manager->setNeedsDisplay(true);
}

// Each bit is tested on its own, so one pass can place several notifiers: flags 0x14 is 0x10 + 0x4
// and places m_notifier and the centre one. Bits not tested here are ignored.
void VLGLRenderer::layoutNotifiers(const KRect& bounds, uint32_t flags) {
    if ((flags & kCenterNotifierLayout) && m_centerNotifier)
        m_centerNotifier->layoutInBounds(bounds);
    if ((flags & kNotifierLayout) && m_notifier)
        m_notifier->layoutInBounds(bounds);
    if ((flags & kTopNotifierLayout) && m_topNotifier)
        m_topNotifier->layoutInBounds(bounds);
    if ((flags & kRecordingIndicatorLayout) && m_recordingIndicator)
        m_recordingIndicator->layoutInBounds(bounds);
}

// Each show sets the content and the style (whose "position" overrides the notifier's own) and
// lays the notifier out in the next frame, after the changes are applied.

void VLGLRenderer::showCenterNotifier(KBitmap* icon, KString* text, KDictionary* style, float fadeIn, float stay,
                                      float fadeOut) {
    // A call before setup or after release is dropped, not kept for later.
    if (!m_centerNotifier)
        return;
    m_centerNotifier->iconSprite()->setTexture(icon);
    m_centerNotifier->linkLabel()->setText(text);
    m_centerNotifier->setStyle(style);
    m_centerNotifier->showTimed(fadeIn, stay, fadeOut);
    requestNotifierLayout(kCenterNotifierLayout);
}

void VLGLRenderer::showNotifier(KString* text, KDictionary* style, float fadeIn, float stay, float fadeOut) {
    if (!m_notifier)
        return;
    m_notifier->linkLabel()->setText(text);
    m_notifier->setStyle(style);
    m_notifier->showTimed(fadeIn, stay, fadeOut);
    requestNotifierLayout(kNotifierLayout);
}

// Uses the same notifier as showNotifier, so either call replaces the other's text and style. No
// stay time is given; hideNotifier takes it down.
void VLGLRenderer::showNotifierUntilHidden(KString* text, KDictionary* style, float fadeIn) {
    if (!m_notifier)
        return;
    m_notifier->linkLabel()->setText(text);
    m_notifier->setStyle(style);
    m_notifier->show(fadeIn);
    requestNotifierLayout(kNotifierLayout);
}

void VLGLRenderer::hideNotifier(float fadeOut) {
    if (m_notifier)
        m_notifier->hide(fadeOut);
}

void VLGLRenderer::showTopNotifier(KString* text, KDictionary* style) {
    if (!m_topNotifier)
        return;
    m_topNotifier->linkLabel()->setText(text);
    m_topNotifier->setStyle(style);
    m_topNotifier->show(0);
    requestNotifierLayout(kTopNotifierLayout);
}

void VLGLRenderer::hideTopNotifier() {
    if (m_topNotifier)
        m_topNotifier->hide(0);
}

// The indicator is sized to its picture, so a new picture or showing it lays it out again.

void VLGLRenderer::setRecordingIndicatorImage(KBitmap* bitmap) {
    if (!m_recordingIndicator)
        return;
    m_recordingIndicator->iconSprite()->setTexture(bitmap);
    requestNotifierLayout(kRecordingIndicatorLayout);
}

void VLGLRenderer::setRecordingIndicatorVisible(bool visible) {
    if (!m_recordingIndicator)
        return;
    m_recordingIndicator->setVisible(visible);
    // Only showing needs a placement; hiding leaves the layout alone.
    if (visible)
        requestNotifierLayout(kRecordingIndicatorLayout);
}

void VLGLRenderer::forwardLinkHover(KString* link, int32_t state) {
    // A handler may drop the last outside reference to the renderer or the link, so both are held
    // until the loop ends.
    KSmartPtr<VLGLRenderer> self(this);
    KSmartPtr<KString> held(link);
    for (size_t i = 0; i < linkHoverHandlers.size(); ++i) {
        // The size is read again each round, so the list may change during a call, and this
        // reference keeps a handler alive even if it removes itself.
        KSmartPtr<LinkHoverHandler> handler = linkHoverHandlers[i];
        handler->perform(link, uint32_t(state));
    }
}

void VLGLRenderer::forwardLinkActivated(KString* link) {
    KSmartPtr<VLGLRenderer> self(this);
    KSmartPtr<KString> held(link);
    // As with hover events, handlers run in list order, and one appended by a running handler is
    // called in this same pass.
    for (size_t i = 0; i < linkActivatedHandlers.size(); ++i) {
        KSmartPtr<LinkActivatedHandler> handler = linkActivatedHandlers[i];
        handler->perform(link);
    }
}

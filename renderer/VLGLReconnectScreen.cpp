#include "VLGLReconnectScreen.h"

#include "controls/KGLNotifierRenderer.h"
#include "controls/KGLTextLabel.h"
#include "imaging/KColor.h"
#include "imaging/KFont.h"
#include "scene/KGLRenderManager.h"

#include <cmath>

namespace {

// A new child of the kind `T` in `slot`'s place, set up from the render manager; the one it
// replaces leaves the scene.
template <typename T>
T* renewChild(KSmartPtr<T>& slot, KGLRenderManager* manager) {
    if (slot)
        slot->removeFromParent();
    slot = kNew<T>();
    slot->setDefaultsFromRenderManager(manager);
    return slot.get();
}

}  // namespace

VLGLReconnectScreen::VLGLReconnectScreen() = default;
VLGLReconnectScreen::~VLGLReconnectScreen() = default;

void VLGLReconnectScreen::setDefaultsFromRenderManager(KGLRenderManager* manager) {
    VLGLDimmer::setDefaultsFromRenderManager(manager);
    translucent = true;
    setColorNonatomic(KColor::colorWithRGBA(48, 48, 48, 255));
    blocksEvents = true;
    renewChild(m_spinner, manager)->setVisibleNonatomic(false);
    addSubObjectNonatomic(m_spinner);
    renewChild(m_imageSprite, manager)->setVisibleNonatomic(false);
    addSubObjectNonatomic(m_imageSprite);
    renewChild(m_textLabel, manager)->setFontNonatomic(KFont::systemFontOfSize(13));
    m_textLabel->setTextColorNonatomic(KColor::whiteColor());
    addSubObjectNonatomic(m_textLabel);
}

void VLGLReconnectScreen::layoutInBounds(const KRect& bounds) {
    if (!isEffectivelyVisibleNonatomic() || !m_spinner)
        return;
    const KSize text = m_textLabel->textSize();
    KGLSprite* indicator = m_spinner->shownNonatomic() ? static_cast<KGLSprite*>(m_spinner.get()) : m_imageSprite.get();
    const KIntSize pixels = indicator->textureSizeInPixels();
    const float scale = contentScaleNonatomic() > 0 ? contentScaleNonatomic() : 1.0f;
    const double iw = double(pixels.width) / scale;
    const double ih = double(pixels.height) / scale;
    indicator->setFrameNonatomic(KRect{std::trunc((bounds.width - iw) / 2 + bounds.x),
                                       std::trunc((bounds.height - ih - text.height) / 2 + bounds.y + text.height), iw,
                                       ih});
    m_textLabel->setFrameNonatomic(KRect{std::trunc((bounds.width - text.width) / 2 + bounds.x),
                                         std::trunc((bounds.height - ih - text.height) / 2 + bounds.y), text.width,
                                         text.height});
    // The dimmer covers the whole view, also where a pinned toolbar takes the top of the area.
    KGLRenderManager* manager = renderManager();
    auto* root = manager ? kQueryClass<KGLNotifierRenderer>(manager->notifierRenderer()) : nullptr;
    const KRect view = root ? root->boundsRect() : KRect{0, 0, 0, 0};
    setFrameNonatomic(view.width > 0 && view.height > 0 ? view : bounds);
}

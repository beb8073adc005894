#include "VLGLLayer.h"

#include "VLGLLayerHolder.h"
#include "VLGLShadowSprite.h"

#include "scene/KGLSprite.h"
#include "scene/KMatrix.h"

VLGLLayer::VLGLLayer() = default;

VLGLLayer::~VLGLLayer() = default;

KIntRect VLGLLayer::sourceRect() {
    KLocker<KRecursiveMutex> locker(lockObject());
    return m_sourceRect;
}

void VLGLLayer::setSourceRect(KIntRect rect) {
    KLocker<KRecursiveMutex> locker(lockObject());
    m_sourceRect = rect;
    m_sourceRectChanged = true;
}

KIntRect VLGLLayer::frame() {
    KLocker<KRecursiveMutex> locker(lockObject());
    return m_frame;
}

void VLGLLayer::setFrame(KIntRect frame) {
    KLocker<KRecursiveMutex> locker(lockObject());
    m_frame = frame;
    m_frameChanged = true;
}

int32_t VLGLLayer::rotation() {
    KLocker<KRecursiveMutex> locker(lockObject());
    return m_rotation;
}

void VLGLLayer::setRotation(int32_t rotation) {
    KLocker<KRecursiveMutex> locker(lockObject());
    m_rotation = rotation;
}

// The shadow follows the layer's frame, without the rotation.
void VLGLLayer::update(int32_t*) {
    if (frameChanged() && m_shadowSprite)
        m_shadowSprite->setFrameNonatomic(spriteFrame());
}

KSmartPtr<VLGLShadowSprite> VLGLLayer::shadowSprite() {
    KLocker<KRecursiveMutex> locker(lockObject());
    if (!m_shadowSprite) {
        m_shadowSprite = kNew<VLGLShadowSprite>();
        m_shadowSprite->setDefaultsFromRenderManager(m_renderManager);
        m_shadowSprite->setUserInteractionsEnabled(false);
        m_shadowSprite->setFrameNonatomic(spriteFrame());
    }
    return m_shadowSprite;
}

void VLGLLayer::setShadowImage(KBitmap* image) {
    if (m_shadowSprite)
        m_shadowSprite->setTextureNonatomic(image);
}

void VLGLLayer::setShadowVisible(bool visible) {
    if (m_shadowSprite)
        m_shadowSprite->setVisibleNonatomic(visible);
}

void VLGLLayer::setHolder(VLGLLayerHolder* holder) {
    KLocker<KRecursiveMutex> locker(lockObject());
    m_holder = holder;
}

VLGLLayerHolder* VLGLLayer::holder() {
    KLocker<KRecursiveMutex> locker(lockObject());
    return m_holder;
}

KRect VLGLLayer::spriteFrameFor(const KIntRect& frame, const KIntRect& desktop) {
    return KRect{double(frame.x - desktop.x), double(desktop.y + desktop.height - frame.y - frame.height),
                 double(frame.width), double(frame.height)};
}

KRect VLGLLayer::spriteFrame() {
    const KIntRect desktop = m_holder ? m_holder->desktopRect() : KIntRect{0, 0, 0, 0};
    return spriteFrameFor(frame(), desktop);
}

void VLGLLayer::layoutSprite(KGLSprite* sprite) {
    if (!sprite)
        return;
    const KRect r = spriteFrame();
    KRect placed = r;
    float angle = 0;
    KPoint pivot{0, 0};
    switch (rotation()) {
    case 0:
        sprite->setTransformNonatomic(KMatrix::identityMatrix());
        break;
    case 1:
    case 2:
        placed = KRect{r.y, -r.x, r.height, r.width};
        pivot = KPoint{r.y + r.height / 2, r.width / 2 - r.x};
        angle = rotation() == 1 ? 1.5707964f : -1.5707964f;
        break;
    case 3:
        placed = KRect{-r.x, -r.y, r.width, r.height};
        pivot = KPoint{r.width / 2 - r.x, r.height / 2 - r.y};
        angle = 3.1415927f;
        break;
    default:
        break;
    }
    if (angle != 0) {
        KMatrix to;
        to.initWithTranslation(float(pivot.x), float(pivot.y), 0);
        KMatrix turn;
        turn.initWithRotationZ(angle);
        KMatrix back;
        back.initWithTranslation(float(-pivot.x), float(-pivot.y), 0);
        KMatrix placedTurn;
        KMatrix::multiply(placedTurn, to, turn);
        KMatrix transform;
        KMatrix::multiply(transform, placedTurn, back);
        sprite->setTransformNonatomic(transform);
    }
    sprite->setFrameNonatomic(placed);
}

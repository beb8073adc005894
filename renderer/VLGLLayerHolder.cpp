#include "VLGLLayerHolder.h"

#include "VLGLLayer.h"
#include "VLGLShadowSprite.h"

#include "core/KNumber.h"
#include "imaging/KBitmap.h"
#include "scene/KGLIntValues.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLSprite.h"

namespace {

template <class F>
void forEachLayer(KArray* layers, F f) {
    if (!layers)
        return;
    const uint64_t count = layers->count();
    for (uint64_t i = 0; i < count; ++i)
        if (VLGLLayer* layer = kQueryClass<VLGLLayer>(layers->objectPointerAtIndex(i)))
            f(layer);
}

KNumber* numberOf(KObject* value) { return value ? kQueryClass<KNumber>(static_cast<MObject*>(value)) : nullptr; }

}  // namespace

VLGLLayerHolder::VLGLLayerHolder() : m_layers(KMutableArray::array()) {}

// The layers may outlive the holder (the connection keeps them): none of them may still point
// at it.
VLGLLayerHolder::~VLGLLayerHolder() {
    forEachLayer(m_layers, [this](VLGLLayer* layer) {
        if (layer->holder() == this)
            layer->setHolder(nullptr);
    });
}

void VLGLLayerHolder::setContentArrivedHandler(ContentHandler handler) {
    std::lock_guard<std::mutex> locker(m_contentHandlerMutex);
    m_contentHandler = std::move(handler);
}

void VLGLLayerHolder::contentArrived() {
    std::lock_guard<std::mutex> locker(m_contentHandlerMutex);
    if (m_contentHandler)
        m_contentHandler();
}

// The holder keeps the manager only; it takes none of its scales, which the scene objects'
// setter would copy.
void VLGLLayerHolder::setRenderManager(KGLRenderManager* manager) {
    KGLObject::setRenderManager(manager);  // NOLINT(bugprone-parent-virtual-call)
}

KSmartPtr<KObject> VLGLLayerHolder::pending(int32_t key) {
    if (KGLRenderManager* manager = renderManager())
        if (KSmartPtr<KObject> value = manager->pendingObjectForKey(this, key))
            return value;
    return valueForKey(key);
}

bool VLGLLayerHolder::setValueForKey(KObject* value, int32_t key) {
    switch (key) {
    case VLGLLayerHolderKeyDesktopRect: {
        KGLNIntRectValue* rect = value ? kQueryClass<KGLNIntRectValue>(static_cast<MObject*>(value)) : nullptr;
        m_desktopRect = rect ? rect->rect() : KIntRect{0, 0, 0, 0};
        std::lock_guard<std::mutex> lock(m_latestDesktopMutex);
        if (!m_hasLatestDesktopRect)
            m_latestDesktopRect = m_desktopRect;
        return true;
    }
    case VLGLLayerHolderKeyLayers:
        setLayersNonatomic(value ? kQueryClass<KMutableArray>(static_cast<MObject*>(value)) : nullptr);
        return true;
    case VLGLLayerHolderKeyAlphaEnabled: {
        KNumber* number = numberOf(value);
        setAlphaEnabledNonatomic(number && number->boolValue());
        return true;
    }
    case VLGLLayerHolderKeyShadowImage:
        setShadowImageNonatomic(value ? kQueryClass<KBitmap>(static_cast<MObject*>(value)) : nullptr);
        return true;
    case VLGLLayerHolderKeyShadowsVisible: {
        KNumber* number = numberOf(value);
        setShadowsVisibleNonatomic(number && number->boolValue());
        return true;
    }
    case VLGLLayerHolderKeyMainDisplayID: {
        KNumber* number = numberOf(value);
        m_mainDisplayID = number ? int32_t(number->longLongValue()) : -1;
        return true;
    }
    case VLGLLayerHolderKeyMainDisplayIndex: {
        KNumber* number = numberOf(value);
        m_mainDisplayIndex = number ? number->longLongValue() : INT64_MAX;
        return true;
    }
    default:
        return KGLSceneObject::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> VLGLLayerHolder::valueForKey(int32_t key) {
    switch (key) {
    case VLGLLayerHolderKeyDesktopRect:
        return KSmartPtr<KObject>(KGLNIntRectValue::valueWith(m_desktopRect).get());
    case VLGLLayerHolderKeyLayers:
        return KSmartPtr<KObject>(m_layers.get());
    case VLGLLayerHolderKeyMainDisplayID:
        return KNumber::numberWithLongLong(m_mainDisplayID);
    case VLGLLayerHolderKeyMainDisplayIndex:
        return KNumber::numberWithLongLong(m_mainDisplayIndex);
    default:
        return KGLSceneObject::valueForKey(key);
    }
}

KSmartPtr<KArray> VLGLLayerHolder::valueForKey11() {
    KSmartPtr<KObject> value = pending(VLGLLayerHolderKeyLayers);
    return value ? KSmartPtr<KArray>(kQueryClass<KArray>(value)) : nullptr;
}

void VLGLLayerHolder::addLayer(VLGLLayer* layer) {
    KSmartPtr<KMutableArray> list = KMutableArray::arrayWithArray(valueForKey11());
    list->addObject(layer);
    setTransactional(list, VLGLLayerHolderKeyLayers);
    updateMainDisplay(list);
}

void VLGLLayerHolder::removeLayer(VLGLLayer* layer) {
    KSmartPtr<KMutableArray> list = KMutableArray::array();
    forEachLayer(valueForKey11(), [&](VLGLLayer* each) {
        if (each != layer)
            list->addObject(each);
    });
    setTransactional(list, VLGLLayerHolderKeyLayers);
    updateMainDisplay(list);
}

void VLGLLayerHolder::removeAllLayers() { setTransactional(KMutableArray::array(), VLGLLayerHolderKeyLayers); }

void VLGLLayerHolder::setLayersNonatomic(KMutableArray* layers) {
    KGLRenderManager* manager = renderManager();
    // The shadows' container comes before every layer sprite, so all shadows lie beneath.
    if (!m_shadowContainer) {
        m_shadowContainer = kNew<KGLSceneObject>();
        m_shadowContainer->setDefaultsFromRenderManager(manager);
        addSubObjectNonatomic(m_shadowContainer);
    }
    forEachLayer(m_layers, [&](VLGLLayer* layer) {
        layer->setHolder(nullptr);
        if (KSmartPtr<KGLSprite> sprite = layer->spriteWithRenderManager(manager))
            removeSubObjectNonatomic(sprite);
        if (KSmartPtr<VLGLShadowSprite> shadow = layer->shadowSprite())
            m_shadowContainer->removeSubObjectNonatomic(shadow);
    });
    m_layers = layers ? layers : KMutableArray::array().get();
    forEachLayer(m_layers, [&](VLGLLayer* layer) {
        if (KSmartPtr<KGLSprite> sprite = layer->spriteWithRenderManager(manager))
            addSubObjectNonatomic(sprite);
        if (KSmartPtr<VLGLShadowSprite> shadow = layer->shadowSprite())
            m_shadowContainer->addSubObjectNonatomic(shadow);
        layer->setHolder(this);
        layer->setShadowImage(m_shadowImage);
        layer->setShadowVisible(m_shadowsVisible);
    });
}

void VLGLLayerHolder::setDesktopRect(const KIntRect& rect) {
    {
        std::lock_guard<std::mutex> lock(m_latestDesktopMutex);
        m_latestDesktopRect = rect;
        m_hasLatestDesktopRect = true;
    }
    setTransactional(KGLNIntRectValue::valueWith(rect), VLGLLayerHolderKeyDesktopRect);
}

KIntRect VLGLLayerHolder::desktopRect() {
    std::lock_guard<std::mutex> lock(m_latestDesktopMutex);
    return m_latestDesktopRect;
}

void VLGLLayerHolder::setAlphaEnabled(bool enabled) {
    setTransactional(KNumber::numberWithBool(enabled), VLGLLayerHolderKeyAlphaEnabled);
}

void VLGLLayerHolder::setAlphaEnabledNonatomic(bool enabled) {
    forEachLayer(m_layers, [&](VLGLLayer* layer) { layer->setAlphaEnabled(enabled); });
}

void VLGLLayerHolder::setShadowsVisible(bool visible) {
    setTransactional(KNumber::numberWithBool(visible), VLGLLayerHolderKeyShadowsVisible);
}

void VLGLLayerHolder::setShadowsVisibleNonatomic(bool visible) {
    m_shadowsVisible = visible;
    forEachLayer(m_layers, [&](VLGLLayer* layer) { layer->setShadowVisible(visible); });
}

void VLGLLayerHolder::setShadowImage(KBitmap* image) { setTransactional(image, VLGLLayerHolderKeyShadowImage); }

void VLGLLayerHolder::setShadowImageNonatomic(KBitmap* image) {
    m_shadowImage = image;
    forEachLayer(m_layers, [&](VLGLLayer* layer) { layer->setShadowImage(image); });
}

int32_t VLGLLayerHolder::mainDisplayID() {
    KNumber* number = numberOf(pending(VLGLLayerHolderKeyMainDisplayID));
    return number ? int32_t(number->longLongValue()) : -1;
}

int64_t VLGLLayerHolder::mainDisplayIndex() {
    KSmartPtr<KObject> value = pending(VLGLLayerHolderKeyMainDisplayIndex);
    KNumber* number = numberOf(value);
    return number ? number->longLongValue() : INT64_MAX;
}

void VLGLLayerHolder::updateMainDisplay(KArray* list) {
    if (!list || list->count() == 0)
        return;
    VLPLayer* candidate = nullptr;
    uint64_t smallest = 0;
    for (uint64_t i = 0; i < list->count(); ++i) {
        VLPLayer* layer = kQueryClass<VLPLayer>(list->objectPointerAtIndex(i));
        if (!layer)
            continue;
        const uint64_t index = uint64_t(layer->displayIndex());
        if (!candidate || index < smallest) {
            candidate = layer;
            smallest = index;
        }
    }
    if (!candidate)
        return;
    setTransactional(KNumber::numberWithLongLong(candidate->displayID()), VLGLLayerHolderKeyMainDisplayID);
    setTransactional(KNumber::numberWithLongLong(int64_t(smallest)), VLGLLayerHolderKeyMainDisplayIndex);
}

bool VLGLLayerHolder::anyLayerNeedsUpdate() {
    KSmartPtr<KArray> list = valueForKey11();
    if (!list)
        return false;
    for (uint64_t i = 0; i < list->count(); ++i)
        if (VLGLLayer* layer = kQueryClass<VLGLLayer>(list->objectPointerAtIndex(i)))
            if (layer->needsUpdate())
                return true;
    return false;
}

void VLGLLayerHolder::updateLayers(int32_t* flags) {
    forEachLayer(m_layers, [&](VLGLLayer* layer) { layer->update(flags); });
}

void VLGLLayerHolder::setFilteringMode(int32_t mode) {
    forEachLayer(m_layers, [&](VLGLLayer* layer) { layer->setFilteringMode(mode); });
}

bool VLGLLayerHolder::allLayersReady() {
    KSmartPtr<KArray> list = valueForKey11();
    if (!list || list->count() == 0)
        return false;
    bool ready = true;
    forEachLayer(list, [&](VLGLLayer* layer) { ready = ready && layer->isReady(); });
    return ready;
}

bool VLGLLayerHolder::allLayersReadyNonatomic() {
    if (!m_layers || m_layers->count() == 0)
        return false;
    bool ready = true;
    forEachLayer(m_layers, [&](VLGLLayer* layer) { ready = ready && layer->isReady(); });
    return ready;
}

void VLGLLayerHolder::resetLayers() {
    forEachLayer(valueForKey11(), [&](VLGLLayer* layer) { layer->resetContent(); });
}

/*
 * Draws a cursor image so that its hot spot falls on a given point. Hot spot, scale and position
 * arrive as keyed values in setValueForKey. The position is only stored and reported here: render
 * works from drawPoint and unitsPerPixel, which must be up to date before it runs, and computes
 * the sprite's frame anew each time.
 */
#include "VLGLCursor.h"

#include "core/KNumber.h"
#include "scene/KGLPlatformObject.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLValues.h"

#include <cmath>

bool VLGLCursor::setValueForKey(KObject* value, int32_t key) {
    switch (key) {
    case VLGLCursorKeyHotSpot: {
        KGLNIntPointValue* box = value ? kQueryClass<KGLNIntPointValue>(static_cast<MObject*>(value)) : nullptr;
        // A null or a value of another class resets the property to its initial value; the scale
        // goes back to 1, not 0.
        m_hotSpot = box ? box->point : KIntPoint{0, 0};
        return true;
    }
    case VLGLCursorKeyScale: {
        KNumber* number = value ? kQueryClass<KNumber>(static_cast<MObject*>(value)) : nullptr;
        m_scale = number ? number->floatValue() : 1.0f;
        return true;
    }
    case VLGLCursorKeyPosition: {
        KGLNPointValue* point = value ? kQueryClass<KGLNPointValue>(static_cast<MObject*>(value)) : nullptr;
        m_position = point ? point->point() : KPoint{0, 0};
        return true;
    }
    default:
        return KGLSprite::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> VLGLCursor::valueForKey(int32_t key) {
    switch (key) {
    case VLGLCursorKeyHotSpot:
        return kNew<KGLNIntPointValue>(m_hotSpot);
    case VLGLCursorKeyPosition:
        return KGLNPointValue::valueWith(m_position);
    default:
        return KGLSprite::valueForKey(key);
    }
}

void VLGLCursor::setHotSpot(const KIntPoint& hotSpot) {
    setTransactional(kNew<KGLNIntPointValue>(hotSpot), VLGLCursorKeyHotSpot);
}

KIntPoint VLGLCursor::hotSpot() {
    KSmartPtr<KObject> value =
        renderManager() ? renderManager()->pendingObjectForKey(this, VLGLCursorKeyHotSpot) : nullptr;
    KGLNIntPointValue* box = value ? kQueryClass<KGLNIntPointValue>(value) : nullptr;
    // The applied value answers when nothing is queued or there is no render manager.
    return box ? box->point : m_hotSpot;
}

void VLGLCursor::setScale(float scale) { setTransactional(KNumber::numberWithFloat(scale), VLGLCursorKeyScale); }

void VLGLCursor::setPosition(const KPoint& position) {
    setTransactional(KGLNPointValue::valueWith(position), VLGLCursorKeyPosition);
}

KPoint VLGLCursor::position() {
    KSmartPtr<KObject> value =
        renderManager() ? renderManager()->pendingObjectForKey(this, VLGLCursorKeyPosition) : nullptr;
    KGLNPointValue* point = value ? kQueryClass<KGLNPointValue>(value) : nullptr;
    return point ? point->point() : m_position;
}

void VLGLCursor::render(KGLRenderInfo* info) {
    KGLTexture* image = glTextureNonatomic();
    if (!image || !image->hasStorage())
        return;
    const KIntSize size = image->size();
    const double ux = unitsPerPixel.x, uy = unitsPerPixel.y;
    // Truncating before the unit conversion keeps the size at whole picture pixels. A 32 by 32
    // image at scale 1.5 and 0.5 units per pixel is 48 pixels, 24 units. With hot spot (4, 6) its
    // left edge lies 3 units left of the draw point and its bottom edge 24 - 4.5 = 19.5 below.
    const double width = std::trunc(double(size.width) * m_scale) * ux;
    const double height = std::trunc(double(size.height) * m_scale) * uy;
    // The image's top edge lies hot spot y times the scale above the draw point (y up).
    KGLSprite::setFrameNonatomic(KRect{drawPoint.x - double(m_hotSpot.x) * m_scale * ux,
                                       drawPoint.y - (height - double(m_hotSpot.y) * m_scale * uy), width, height});
    KGLSprite::render(info);
}

// The remote computer's pointer drawn over the remote screen: a sprite whose texture is the
// remote cursor image, drawn at the image's pixel size times the cursor scale with the image's
// hot spot on the draw point. Its position follows the remote screen's zoom; its size does not.
// The cursor is never hit.
#pragma once

#include "core/KIntPoint.h"
#include "core/KPoint.h"
#include "scene/KGLSprite.h"

K_CLASS_STATICS(VLGLCursor);
K_CLASS_STATICS(KGLNIntPointValue);

enum VLGLCursorKey : int32_t {
    VLGLCursorKeyHotSpot = 21,
    VLGLCursorKeyScale = 22,
    VLGLCursorKeyPosition = 23,
};

// A KIntPoint boxed as a property value; never animated.
class KGLNIntPointValue : public KInherits<KObject, KGLNIntPointValue_statics::typeNameVal> {
public:
    explicit KGLNIntPointValue(const KIntPoint& value) : point(value) {}
    const KIntPoint point;
};

class VLGLCursor : public KInherits<KGLSprite, VLGLCursor_statics::typeNameVal> {
public:
    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    void render(KGLRenderInfo* info) override;
    bool containsPoint(KPoint) override { return false; }
    bool containsPointNonatomic(KPoint) override { return false; }

    // Transactional, safe from any thread; the getters answer the newest queued value first.
    void setHotSpot(const KIntPoint& hotSpot);
    KIntPoint hotSpot();
    void setScale(float scale);
    // Remote pixels from the desktop's top-left corner.
    void setPosition(const KPoint& position);
    KPoint position();
    KPoint positionNonatomic() const { return m_position; }

    // Where the hot spot is drawn, in the tree's units (y up); written by the renderer's layout.
    KPoint drawPoint{0, 0};
    // The tree's units per picture pixel on each axis, so that the picture keeps its pixel size
    // under the tree's zoom; written by the renderer's layout.
    KPoint unitsPerPixel{1, 1};

private:
    KIntPoint m_hotSpot{0, 0};
    float m_scale = 1.0f;
    KPoint m_position{0, 0};
};

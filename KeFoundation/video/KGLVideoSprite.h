// The scene-graph sprite that shows decoded video: the session renderer's video layer makes one
// with videoSpriteForSample and hands it every decoded picture with setSample, which travels to
// the render side as a property transaction.
#pragma once

#include "core/KIntRect.h"
#include "core/KIntSize.h"
#include "core/KResult.h"
#include "media/KMediaSample.h"
#include "scene/KGLIntValues.h"
#include "scene/KGLSprite.h"

#include <cstdint>
#include <vector>

class KGLContext;
class KGLRenderManager;

K_CLASS_STATICS(KGLVideoSprite);

enum KGLVideoSpriteKey : int32_t {
    KGLKeyVideoIntProperty = 21,
    KGLKeyVideoProgramType = 22,
    KGLKeyVideoRect = 23,
    KGLKeyVideoAlphaPlaneEnabled = 24,
    KGLKeyVideoSample = 25,
};

class KGLVideoSprite : public KInherits<KGLSprite, KGLVideoSprite_statics::typeNameVal> {
public:
    // The first registered implementation that can draw with the context, its defaults taken
    // from the manager; null when none can (or there is no context).
    static KSmartPtr<KGLVideoSprite> videoSpriteForSample(KGLRenderManager* manager, KGLContext* context);
    // Hands the picture over by transaction (key 25); at once when the manager does not render.
    static void setSample(KGLVideoSprite* sprite, KMediaSample* sample);

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;

    virtual bool canDrawWithContext(KGLContext* context) = 0;
    virtual void setProgramType(int32_t type) = 0;
    virtual void setSampleNonatomic(KMediaSample* sample) = 0;
    virtual void onResetContext() {}
    // The alpha plane is not drawn by these sprites: -7 and an empty size.
    virtual KResult setAlphaPlaneNonatomic(const void* pixels, KIntSize size, int32_t format, uint64_t bytesPerRow,
                                           bool flag) {
        return KResultNotImplemented;
    }
    virtual KResult updateAlphaPlaneNonatomic(const void* pixels, const KIntRect& rect, int32_t format,
                                              uint64_t bytesPerRow, bool flag) {
        return KResultNotImplemented;
    }
    virtual KIntSize alphaPlaneSizeNonatomic() { return KIntSize{0, 0}; }

    // For a renderer that draws only where the window changes: with it set, a picture that names
    // its changed parts no longer asks the manager for a whole frame, and the sprite says what
    // it changed in the window's pixels (the viewport's, y up) through these. Sprites that cannot
    // say answer false (a whole frame).
    void setReportsDamage(bool reports) { m_reportsDamage = reports; }
    // A picture reporting its damage asks for a frame only when it changed all of itself.
    bool asksForItsOwnFrame(int32_t key) override { return key == KGLKeyVideoSample && m_reportsDamage; }
    bool reportsDamage() const { return m_reportsDamage; }
    // Whether a picture arrived that is not drawn yet.
    virtual bool hasUndrawnPicture() { return false; }
    // Where the pictures not yet drawn will change the window, drawn where the last frame drew
    // the sprite; false when that cannot be told.
    virtual bool predictDamage(std::vector<KIntRect>* region) { return false; }
    // What the frames since the last call changed in the window; false when they changed all of
    // what the sprite covers or more.
    virtual bool takeDrawnDamage(std::vector<KIntRect>* region) { return false; }

    // Keys 21, 23 and 24 through the render manager: the setters queue the value, the getters
    // read the newest queued one before the sprite holds it.
    void setIntProperty(int32_t value);
    int32_t intProperty();
    void setRectProperty(const KIntRect& rect);
    KIntRect rectProperty();
    void setAlphaPlaneEnabled(bool enabled);
    bool alphaPlaneEnabled();

    int32_t intPropertyNonatomic() const { return m_intProperty; }
    int32_t planeLayout() const { return m_planeLayout; }
    bool alphaPlaneEnabledNonatomic() const { return m_alphaPlaneEnabled; }

protected:
    int32_t m_intProperty = 0;
    // 1 three planes (YV12), 2 NV12.
    int32_t m_planeLayout = 1;
    KIntRect m_rectProperty{0, 0, 0, 0};
    bool m_alphaPlaneEnabled = false;
    bool m_reportsDamage = false;
};

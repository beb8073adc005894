// A sprite that plays its frame bitmaps once, at a fixed rate, centred on an anchor point: the
// frames become textures when they are set, the prepare pass picks the frame for the time since
// the start, and when the frames have run out the sprite stops, returns to the first frame and
// hides itself.
#pragma once

#include "scene/KGLSprite.h"

#include "core/KArray.h"
#include "core/KPoint.h"

K_CLASS_STATICS(KGLAnimatedSprite);

enum KGLAnimatedSpriteKey : int32_t {
    KGLKeyAnimationFrames = 21,
    KGLKeyFramesPerSecond = 22,
    KGLKeyAnimationAnchor = 23,
    KGLKeyAnimationPlaying = 24,
};

class KGLAnimatedSprite : public KInherits<KGLSprite, KGLAnimatedSprite_statics::typeNameVal> {
public:
    KGLAnimatedSprite();
    ~KGLAnimatedSprite() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    KMatrix prepare(KGLPrepareInfo* info) override;
    void render(KGLRenderInfo* info) override;
    void setFilteringModeNonatomic(int32_t mode) override;

    void setFrames(KArray* frames);
    KSmartPtr<KArray> frames();
    void setFramesPerSecond(int32_t rate);
    int32_t framesPerSecond();
    void setAnchor(KPoint anchor);
    KPoint anchor();
    void setPlaying(bool playing);
    bool isPlaying();

    int32_t currentFrameNonatomic() const { return m_currentFrame; }
    bool isPlayingNonatomic() const { return m_playing; }
    uint64_t frameTextureCount() const { return m_frameTextures ? m_frameTextures->count() : 0; }
    // The texture of the current frame; none when the index is outside the textures.
    KGLTexture* currentFrameTexture() const;
    // The current frame's texture on a quad of the frame's size centred on the anchor, under the
    // sprite's own transform; nothing while that texture has no pixels on the GPU.
    void drawFrame(KGLRenderInfo* info);

private:
    KSmartPtr<KArray> m_frames;
    KSmartPtr<KMutableArray> m_frameTextures;
    int32_t m_framesPerSecond = 30;
    int32_t m_currentFrame = 0;
    bool m_playing = false;
    double m_startTime = 0;
    KPoint m_anchor{0, 0};
};

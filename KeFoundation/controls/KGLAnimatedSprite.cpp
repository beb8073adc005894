/*
 * Plays an array of bitmaps as a timed run of frames on a sprite. The property setters pass boxed
 * values to kglQueueValue under a key, and setValueForKey turns such a value into members,
 * building the frame textures when it takes the array. For drawing, prepare comes first: it saves
 * the matrices and picks the texture index from the time since playback began, and render then
 * draws that texture with the saved world matrix. Frames belong before the start of playback,
 * because starting takes the first image from them and replacing them does not restart the clock.
 */
#include "controls/KGLAnimatedSprite.h"

#include "controls/KGLPropertyAccess.h"

#include "core/KNumber.h"
#include "imaging/KBitmap.h"
#include "scene/KGLClock.h"
#include "scene/KGLEffect.h"
#include "scene/KGLPlatformObject.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLStateManager.h"
#include "scene/KGLStateTransactionEntry.h"
#include "scene/KGLValues.h"
#include "scene/KGLVertexBuffer.h"

#include <cmath>

KGLAnimatedSprite::KGLAnimatedSprite() = default;

KGLAnimatedSprite::~KGLAnimatedSprite() {
    // The textures go on the render side, after the changes queued before them.
    if (m_frameTextures && m_frameTextures->count() > 0)
        if (KGLRenderManager* manager = renderManager())
            manager->releaseOnRenderSide(m_frameTextures);
}

// A null value or one of the wrong type still counts as handled for the four keys here: the rate
// becomes 0, the anchor the origin, and playing false. Only other keys reach the sprite.
bool KGLAnimatedSprite::setValueForKey(KObject* value, int32_t key) {
    MObject* object = value;
    KNumber* number = kQueryClass<KNumber>(object);
    switch (key) {
    case KGLKeyAnimationFrames: {
        KArray* frames = kQueryClass<KArray>(object);
        m_currentFrame = 0;
        // Null does not enter this branch: it goes on below, where both the frames and their
        // textures are emptied.
        if (!frames && value) {
            // Not an array: the frames go, the textures of the previous ones stay.
            m_frames = nullptr;
            return true;
        }
        m_frames = frames;
        if (m_frameTextures)
            m_frameTextures->removeAllObjects();
        else
            m_frameTextures = KMutableArray::array();
        KGLRenderManager* manager = renderManager();
        KGLStateManager* state = manager ? manager->stateManager() : nullptr;
        for (uint64_t i = 0; frames && i < frames->count(); ++i) {
            KBitmap* bitmap = kQueryClass<KBitmap>(frames->objectAtIndex(i));
            // Elements that are no bitmap, or give no texture, leave no gap, so texture and array
            // indexes can differ: with a non-bitmap between two bitmaps, texture 1 is array
            // element 2. Playback counts textures.
            if (!bitmap)
                continue;
            if (KSmartPtr<KGLTexture> texture =
                    KGLTexture::textureWithContentAndFilteringMode(state, bitmap, filteringModeNonatomic()))
                m_frameTextures->addObject(texture);
        }
        return true;
    }
    case KGLKeyFramesPerSecond:
        m_framesPerSecond = number ? number->intValue() : 0;
        return true;
    case KGLKeyAnimationAnchor: {
        KGLNPointValue* point = kQueryClass<KGLNPointValue>(object);
        m_anchor = point ? point->point() : KPoint{0, 0};
        return true;
    }
    case KGLKeyAnimationPlaying:
        m_playing = number && number->boolValue();
        m_currentFrame = 0;
        // Starting and stopping alike hand the first frame to the sprite and restart the clock.
        // A first element that is no bitmap (or an empty array) hands over none; without frames
        // the sprite's image is left as it is.
        if (m_frames)
            setTextureNonatomic(m_frames->count() > 0 ? kQueryClass<KBitmap>(m_frames->objectPointerAtIndex(0))
                                                      : nullptr);
        m_startTime = kglClockNow();
        return true;
    default:
        return KGLSprite::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> KGLAnimatedSprite::valueForKey(int32_t key) {
    switch (key) {
    case KGLKeyAnimationFrames:
        return KSmartPtr<KObject>(m_frames.get());
    case KGLKeyFramesPerSecond:
        return KNumber::numberWithInt(m_framesPerSecond);
    case KGLKeyAnimationAnchor:
        return KGLNPointValue::valueWith(m_anchor);
    case KGLKeyAnimationPlaying:
        return KNumber::numberWithBool(m_playing);
    default:
        return KGLSprite::valueForKey(key);
    }
}

void KGLAnimatedSprite::setFrames(KArray* frames) { kglQueueValue(this, frames, KGLKeyAnimationFrames); }
KSmartPtr<KArray> KGLAnimatedSprite::frames() { return kglPendingObject<KArray>(this, KGLKeyAnimationFrames); }
void KGLAnimatedSprite::setFramesPerSecond(int32_t rate) {
    kglQueueValue(this, KNumber::numberWithInt(rate), KGLKeyFramesPerSecond);
}
int32_t KGLAnimatedSprite::framesPerSecond() {
    KSmartPtr<KNumber> rate = kglPendingObject<KNumber>(this, KGLKeyFramesPerSecond);
    return rate ? rate->intValue() : 0;
}
void KGLAnimatedSprite::setAnchor(KPoint point) {
    kglQueueValue(this, KGLNPointValue::valueWith(point), KGLKeyAnimationAnchor);
}
KPoint KGLAnimatedSprite::anchor() {
    KSmartPtr<KGLNPointValue> point = kglPendingObject<KGLNPointValue>(this, KGLKeyAnimationAnchor);
    return point ? point->point() : KPoint{0, 0};
}
void KGLAnimatedSprite::setPlaying(bool playing) {
    kglQueueValue(this, KNumber::numberWithBool(playing), KGLKeyAnimationPlaying);
}
bool KGLAnimatedSprite::isPlaying() { return kglPendingBool(this, KGLKeyAnimationPlaying); }

// Textures made later take the mode when setValueForKey creates them; those that exist already
// need it set here.
void KGLAnimatedSprite::setFilteringModeNonatomic(int32_t mode) {
    KGLSprite::setFilteringModeNonatomic(mode);
    for (uint64_t i = 0; m_frameTextures && i < m_frameTextures->count(); ++i)
        if (KGLTexture* texture = kQueryClass<KGLTexture>(m_frameTextures->objectAtIndex(i)))
            texture->setFilteringMode(mode);
}

// The pointer is borrowed from m_frameTextures. It is null while that list is missing or empty,
// and drawFrame then draws nothing.
KGLTexture* KGLAnimatedSprite::currentFrameTexture() const {
    if (!m_frameTextures || m_currentFrame < 0 || uint64_t(m_currentFrame) >= m_frameTextures->count())
        return nullptr;
    return kQueryClass<KGLTexture>(m_frameTextures->objectPointerAtIndex(uint64_t(m_currentFrame)));
}

KMatrix KGLAnimatedSprite::prepare(KGLPrepareInfo* info) {
    m_worldMatrix = info->parentMatrix;
    m_projection = info->projection;
    if (drawableVertexBuffer() && effectNonatomic() && m_frameTextures) {
        if (m_playing) {
            const double elapsed = kglClockNow() - m_startTime;
            // Whole frames elapsed: at 10 per second, 0.25 s gives 2.5 and so frame 2. With three
            // textures, 0.35 s gives 3, which is past the end. A rate of 0 stays on frame 0 and
            // does not run out.
            const double index = std::trunc(elapsed * double(float(m_framesPerSecond)));
            // Run out, or the clock went back: stop, back to the first frame, hidden.
            if (!(index >= 0) || index >= double(m_frameTextures->count())) {
                m_currentFrame = 0;
                m_playing = false;
                setVisibleNonatomic(false);
                return info->parentMatrix;
            }
            m_currentFrame = int32_t(index);
            // Asked for even when the index has not changed, since playback advances only when
            // prepare runs again.
            info->needsAnotherFrame = true;
        }
    }
    if (KGLRenderManager* manager = renderManager()) {
        KLocker<KGLRenderManager> lock(*manager);
        if (!manager->isShutDown())
            setValueForKey(KGLTransformValue::valueWith(m_worldMatrix), KGLKeyWorldTransform);
    }
    // This is the parent's matrix unchanged: the sprite's own transform is left out here and
    // multiplied in by drawFrame.
    return m_worldMatrix;
}

void KGLAnimatedSprite::render(KGLRenderInfo* info) {
    if (isEffectivelyVisibleNonatomic() && drawableVertexBuffer() && effectNonatomic() && m_frameTextures)
        drawFrame(info);
}

void KGLAnimatedSprite::drawFrame(KGLRenderInfo* info) {
    KGLEffect* effect = effectNonatomic();
    KGLTexture* texture = currentFrameTexture();
    KGLRenderManager* manager = renderManager();
    KGLStateManager* state = manager ? manager->stateManager() : nullptr;
    // The early returns all come before effect->use(), which keeps use and unuse paired.
    if (!effect || !texture || !texture->hasStorage() || !state)
        return;
    KGLVertexBuffer* quad = drawableVertexBuffer();
    KGLProgram* program = effect->program();
    if (!quad || !program || !program->isLinked())
        return;
    const KRect& frame = frameNonatomic();
    KMatrix frameMatrix;
    // Scales the quad to the frame's size and shifts it by the anchor less half that size: 100 by
    // 40 with anchor (50, 20) gives no shift, with (0, 0) a shift of (-50, -20). The frame's own x
    // and y take no part in this matrix.
    frameMatrix.initWithScaleAndTranslation(float(frame.width), float(frame.height), 1.0f,
                                            float(m_anchor.x - 0.5 * frame.width),
                                            float(m_anchor.y - 0.5 * frame.height), 0.0f);
    KMatrix worldAndOwn;
    KMatrix::multiply(worldAndOwn, m_worldMatrix, transformNonatomic());
    KMatrix model;
    KMatrix::multiply(model, worldAndOwn, frameMatrix);
    const KMatrix mvp = projectedNonatomic(info, model);
    effect->use();
    effect->setMVPMatrix(mvp);
    effect->setAlpha(alphaNonatomic());
    const float scale = contentScaleNonatomic();
    // One pixel as a fraction of the scaled frame: width 100 at scale 2 gives 1/200, or 0.005.
    effect->setPixelSize(1.0f / float(frame.width * scale), 1.0f / float(frame.height * scale));
    effect->setTexture(texture, 0);
    // A failed bind skips only the draw; unuse still runs.
    if (quad->bindForProgram(program) == 0)
        quad->draw(4);
    effect->unuse();
}

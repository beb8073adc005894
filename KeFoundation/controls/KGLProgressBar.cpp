/*
 * Draws a horizontal bar as four textured quads in a row: a left cap, a stretch up to the progress
 * point, a stretch after it, and a right cap. The public setters queue new values by key or hand
 * them to an animation, and setValueForKey stores what arrives in the fields that prepare reads.
 * Prepare rebuilds the vertices and the drawing matrix from the frame, the texture stops and the
 * fraction; render then draws with that matrix, so it relies on prepare having run first.
 */
#include "controls/KGLProgressBar.h"

#include "controls/KGLPropertyAccess.h"

#include "core/KNumber.h"
#include "imaging/KBitmap.h"
#include "scene/KGLEffect.h"
#include "scene/KGLPlatformObject.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLValues.h"
#include "scene/KVector.h"

namespace {

// Vertices 0 to 7 run along the y = 0 edge and 8 to 15 along the opposite one, so vertex i pairs
// with i + 8. Each six indices make one quad of two triangles, such as 0, 1, 9 and 9, 8, 0.
const uint32_t kProgressIndices[24] = {0, 1, 9, 9, 8, 0, 2, 3, 11, 11, 10, 2, 4, 5, 13, 13, 12, 4, 6, 7, 15, 15, 14, 6};

}  // namespace

KGLProgressBar::KGLProgressBar() = default;

KGLProgressBar::~KGLProgressBar() = default;

// A value that is not a KNumber resets the fraction to 0 or the reversed flag to false. The
// fraction is stored as given, without limiting it to 0 to 1.
bool KGLProgressBar::setValueForKey(KObject* value, int32_t key) {
    KNumber* number = kQueryClass<KNumber>(static_cast<MObject*>(value));
    switch (key) {
    case KGLKeyProgressFraction:
        m_fraction = number ? number->floatValue() : 0.0f;
        return true;
    case KGLKeyProgressReversed:
        m_reversed = number && number->boolValue();
        return true;
    default:
        return KGLBar::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> KGLProgressBar::valueForKey(int32_t key) {
    switch (key) {
    case KGLKeyProgressFraction:
        return KSmartPtr<KObject>(KNumber::numberWithFloat(m_fraction).get());
    case KGLKeyProgressReversed:
        return KSmartPtr<KObject>(KNumber::numberWithBool(m_reversed).get());
    default:
        // The bar's keys (its texture stops above all) read back what the bar's setter stored.
        return KGLBar::valueForKey(key);
    }
}

void KGLProgressBar::setDefaultsFromRenderManager(KGLRenderManager* manager) {
    setRenderManager(manager);
    setEffectType(3);
    // Sixteen vertices of five floats each; the zeros are placeholders until prepare writes
    // positions and texture coordinates. The indices stay fixed because only the vertices move.
    meshForUpdate().setVertices(std::vector<float>(80, 0.0f));
    meshForUpdate().setIndices(std::vector<uint32_t>(kProgressIndices, kProgressIndices + 24));
    KVector stops;
    stops.initWithComponents(0.42f, 0.42f, 0.58f, 0.58f);
    KGLBar::setValueForKey(KGLVectorValue::valueWith(stops), KGLKeyTextureStops);
}

// No mesh work is needed here, since prepare reads the frame again each time it builds the
// vertices.
void KGLProgressBar::setFrameNonatomic(const KRect& frame) {
    KGLSprite::setFrameNonatomic(frame);  // NOLINT(bugprone-parent-virtual-call): the sprite's, not the bar's
}

float KGLProgressBar::fraction() { return float(kglPendingDouble(this, KGLKeyProgressFraction)); }

// Limits before queueing, so 1.3 is queued as 1 and -0.2 as 0.
void KGLProgressBar::setFraction(float fraction) {
    const float limited = fraction > 1 ? 1 : (fraction < 0 ? 0 : fraction);
    kglQueueValue(this, KNumber::numberWithDouble(limited), KGLKeyProgressFraction);
}

// Without a render manager there is nothing to run the animation, so the end value is stored at
// once.
void KGLProgressBar::setFractionAnimated(float fraction, float duration, float delay) {
    KGLRenderManager* manager = renderManager();
    if (!manager) {
        m_fraction = fraction;
        return;
    }
    manager->addAnimatedPropertyTransaction(this, KNumber::numberWithFloat(this->fraction()),
                                            KNumber::numberWithFloat(fraction), KGLKeyProgressFraction, false, duration,
                                            delay, false);
}

float KGLProgressBar::value() { return fraction() * (m_maximum - m_minimum) + m_minimum; }

// The inverse of value(): with a range of 10 to 30, 15 becomes 0.25. Values beyond the range end
// at 0 or 1 through setFraction.
void KGLProgressBar::setValue(float value) { setFraction((value - m_minimum) / (m_maximum - m_minimum)); }

bool KGLProgressBar::isReversed() { return kglPendingBool(this, KGLKeyProgressReversed); }

void KGLProgressBar::setReversed(bool reversed) {
    kglQueueValue(this, KNumber::numberWithBool(reversed), KGLKeyProgressReversed);
}

KMatrix KGLProgressBar::prepare(KGLPrepareInfo* info) {
    const KRect& frame = frameNonatomic();
    if (isEffectivelyVisibleNonatomic() && textureNonatomic()) {
        // Reversing moves the dividing point, not the texture: a fraction of 0.25 puts it three
        // quarters along.
        const float f = m_reversed ? 1 - m_fraction : m_fraction;
        // The frame's offset goes into the drawing matrix only, not into the bar's own transform:
        // the published world matrix then stays the sprite's, which hit tests read with the frame.
        KMatrix translation;
        translation.initWithTranslation(float(frame.x + info->originX - info->viewport.x),
                                        float(frame.y + info->originY - info->viewport.y), 0);
        KMatrix::multiply(m_drawing, info->parentMatrix, translation);
        if (!vertical) {
            const float W = float(int64_t(frame.width));
            const float H = float(int64_t(frame.height));
            const float scale = contentScaleNonatomic() > 0 ? contentScaleNonatomic() : 1.0f;
            // Texture pixels divided by the content scale give the frame's units, so 40 pixels at
            // scale 2 count as 20.
            const float Tw = float(textureNonatomic()->size().width) / scale;
            const float* t = textureStopsNonatomic();
            const float x1 = float(int64_t(t[0] * Tw));
            const float r = float(int64_t((1 - t[3]) * Tw));
            const float x3 = W - r;
            // The point travels only between the caps: W = 200, Tw = 20 and the default stops give
            // caps of 8, so a fraction of 0.5 lands at 100. At 0 the stretch before it has no
            // width, at 1 the one after it has none.
            const float xf = float(int64_t((W - x1 - r) * f + x1));
            // The middle of the texture divides the two looks. Staying one texel away on either
            // side keeps filtering from blending one into the other.
            const float c = (t[1] + t[2]) / 2;
            const float step = Tw > 0 ? 1 / Tw : 0;
            // Inner positions come in pairs so that neighbouring quads meet without a gap while
            // each keeps its own texture coordinate at the shared edge.
            const float xs[8] = {0, x1, x1, xf, xf, x3, x3, W};
            const float ss[8] = {0, t[0], t[1], c - step, c + step, t[2], t[3], 1};
            for (size_t i = 0; i < 8; ++i) {
                meshForUpdate().setVertex(i, xs[i], 0, ss[i], 0);
                meshForUpdate().setVertex(i + 8, xs[i], H, ss[i], 1);
            }
        }
    }
    return KGLSprite::prepare(info);  // NOLINT(bugprone-parent-virtual-call)
}

void KGLProgressBar::render(KGLRenderInfo* info) {
    KGLRenderManager* manager = renderManager();
    KGLEffect* effect = effectNonatomic();
    KGLTexture* texture = glTextureNonatomic();
    if (!manager || !effect || !texture || !isEffectivelyVisibleNonatomic())
        return;
    effect->prepareProgram(manager->stateManager());
    const KMatrix mvp = projectedNonatomic(info, m_drawing);
    const KRect& frame = frameNonatomic();
    const float scale = contentScaleNonatomic() > 0 ? contentScaleNonatomic() : 1.0f;
    // The last two arguments are one pixel as a share of the bar's width and height: 200 wide at
    // scale 2 gives 0.0025.
    meshForUpdate().draw(manager->stateManager(), effect, texture, mvp, alphaNonatomic(),
                         1.0f / (float(frame.width) * scale), 1.0f / (float(frame.height) * scale));
}

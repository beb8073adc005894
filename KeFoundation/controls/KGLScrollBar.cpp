/*
 * Draws a knob of variable length from one image, cut into two caps and a stretched middle. The
 * owner sets the knob's length and position before prepare, which rebuilds the vertices in pixels
 * and notes the pass's origin and viewport; render then scales the mesh to points and moves it to
 * the knob's place. Prepare therefore has to run before render in each pass, and after a change of
 * length.
 */
#include "controls/KGLScrollBar.h"

#include "controls/KGLPropertyAccess.h"

#include "core/KNumber.h"
#include "imaging/KBitmap.h"
#include "scene/KGLEffect.h"
#include "scene/KGLPlatformObject.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLValues.h"

// The end cap, the start cap and the stretched middle.
const uint32_t KGLScrollBar::kKnobIndices[18] = {0, 2, 10, 0, 10, 11, 4, 6, 8, 4, 8, 9, 1, 7, 5, 1, 5, 3};

// The indices are set once, since prepare rewrites the twelve vertices in place and keeps their
// order.
KGLScrollBar::KGLScrollBar() { meshForUpdate().setIndices(std::vector<uint32_t>(kKnobIndices, kKnobIndices + 18)); }

KGLScrollBar::~KGLScrollBar() = default;

// KGLProgressBar uses the numbers 26 and 27 for other properties, so a key has a meaning only
// together with the class of its object.
bool KGLScrollBar::setValueForKey(KObject* value, int32_t key) {
    KNumber* number = kQueryClass<KNumber>(static_cast<MObject*>(value));
    switch (key) {
    case KGLKeyKnobLength:
        m_knobLength = number ? number->floatValue() : 0.0f;
        return true;
    case KGLKeyKnobPosition:
        m_knobPosition = number ? number->floatValue() : 0.0f;
        return true;
    default:
        return KGLBar::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> KGLScrollBar::valueForKey(int32_t key) {
    switch (key) {
    case KGLKeyKnobLength:
        return KSmartPtr<KObject>(KNumber::numberWithFloat(m_knobLength).get());
    case KGLKeyKnobPosition:
        return KSmartPtr<KObject>(KNumber::numberWithFloat(m_knobPosition).get());
    default:
        return KGLBar::valueForKey(key);
    }
}

float KGLScrollBar::knobLength() { return float(kglPendingDouble(this, KGLKeyKnobLength)); }
float KGLScrollBar::knobPosition() { return float(kglPendingDouble(this, KGLKeyKnobPosition)); }
// In a scroll tree a queued length or position lasts until the next layoutScrollBar, which writes
// both fields directly.
void KGLScrollBar::setKnobLength(float pixels) {
    kglQueueValue(this, KNumber::numberWithFloat(pixels), KGLKeyKnobLength);
}
void KGLScrollBar::setKnobPosition(float points) {
    kglQueueValue(this, KNumber::numberWithFloat(points), KGLKeyKnobPosition);
}

void KGLScrollBar::setDefaultsFromRenderManager(KGLRenderManager* manager) {
    setRenderManager(manager);
    setEffectType(3);
}

void KGLScrollBar::setFrameNonatomic(const KRect& frame) {
    KGLSprite::setFrameNonatomic(frame);  // NOLINT(bugprone-parent-virtual-call): the sprite's, not the bar's
}

KIntSize KGLScrollBar::imageSizeInPixels() {
    KBitmap* image = textureNonatomic();
    return image ? image->size() : KIntSize{0, 0};
}

KMatrix KGLScrollBar::prepare(KGLPrepareInfo* info) {
    KMatrix world = KGLSceneObject::prepare(info);  // NOLINT(bugprone-parent-virtual-call)
    m_offsets[0] = KPoint{info->originX, info->originY};
    m_offsets[1] = KPoint{info->viewport.x, info->viewport.y};
    if (isEffectivelyVisibleNonatomic() && textureNonatomic() && effectNonatomic()) {
        const KIntSize image = imageSizeInPixels();
        const float along = float(vertical ? image.height : image.width);
        const float across = float(vertical ? image.width : image.height);
        const float n = m_knobLength;
        // j and k are where the start cap ends and the end cap begins. An image 20 pixels long and
        // a knob of 60 give caps 0 to 10 and 50 to 60 with the middle between them. At a length of
        // 20 both cuts fall on 10; a shorter knob would make the caps overlap, which the tree's
        // minimum length prevents. Vertices at a cut are doubled because cap and middle need
        // different texture coordinates there.
        const float j = along / 2, k = n - along / 2;
        const float* t = textureStopsNonatomic();
        // (along, across, s, t) per vertex; a vertical bar puts "across" on x.
        const float table[12][4] = {{k, across, 1, t[0]}, {k, across, 0, t[1]}, {k, 0, 0, t[0]},
                                    {k, 0, 1, t[1]},      {j, 0, 0, t[3]},      {j, 0, 1, t[2]},
                                    {j, across, 1, t[3]}, {j, across, 0, t[2]}, {0, across, 1, 0},
                                    {0, 0, 0, 0},         {n, 0, 0, 1},         {n, across, 1, 1}};
        // Swapping the axes alone would mirror the triangles. The across values are reversed too,
        // so the winding stays as in the horizontal table.
        const float vertical12[12][2] = {{0, k}, {0, k}, {across, k}, {across, k}, {across, j}, {across, j},
                                         {0, j}, {0, j}, {0, 0},      {across, 0}, {across, n}, {0, n}};
        for (size_t i = 0; i < 12; ++i) {
            if (vertical)
                meshForUpdate().setVertex(i, vertical12[i][0], vertical12[i][1], table[i][2], table[i][3]);
            else
                meshForUpdate().setVertex(i, table[i][0], table[i][1], table[i][2], table[i][3]);
        }
    }
    if (KGLRenderManager* manager = renderManager()) {
        // Readers such as kglPendingValue hold the same lock, so they don't meet a half-written
        // value; after shutdown nothing is published.
        KLocker<KGLRenderManager> lock(*manager);
        if (!manager->isShutDown()) {
            setValueForKey(KGLTransformValue::valueWith(world), KGLKeyWorldTransform);
            setValueForKey(KGLNPointValue::valueWith(m_offsets[0]), KGLKeyTreeOrigin);
        }
    }
    return world;
}

KPoint KGLScrollBar::knobOriginNonatomic() {
    const KRect& frame = frameNonatomic();
    const float scale = contentScaleNonatomic() > 0 ? contentScaleNonatomic() : 1.0f;
    // The image's width is in pixels and has to become points first: a frame at x 4 with width 312
    // and an image 12 pixels wide at scale 2 give 4 + 312 - 6 = 310.
    if (vertical)
        return KPoint{frame.x + frame.width - double(imageSizeInPixels().width) / scale, frame.y + m_knobPosition};
    return KPoint{frame.x + m_knobPosition, frame.y};
}

void KGLScrollBar::render(KGLRenderInfo* info) {
    KGLRenderManager* manager = renderManager();
    KGLEffect* effect = effectNonatomic();
    if (!manager || !effect || !isEffectivelyVisibleNonatomic() || !glTextureNonatomic() || alphaNonatomic() <= 0)
        return;
    effect->prepareProgram(manager->stateManager());
    const float scale = contentScaleNonatomic() > 0 ? contentScaleNonatomic() : 1.0f;
    const KPoint origin = knobOriginNonatomic();
    // The mesh is in pixels.
    KMatrix transform;
    // The offsets noted by prepare carry the origin from the tree's coordinates to the pass's,
    // relative to the viewport's corner.
    transform.initWithScaleAndTranslation(1.0f / scale, 1.0f / scale, 1.0f,
                                          float(origin.x + m_offsets[0].x - m_offsets[1].x),
                                          float(origin.y + m_offsets[0].y - m_offsets[1].y), 0.0f);
    const KMatrix mvp = projectedFromWorldNonatomic(info, transform);
    const KRect& frame = frameNonatomic();
    meshForUpdate().draw(manager->stateManager(), effect, glTextureNonatomic(), mvp, alphaNonatomic(),
                         1.0f / (float(frame.width) * scale), 1.0f / (float(frame.height) * scale));
}

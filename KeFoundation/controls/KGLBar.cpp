#include "controls/KGLBar.h"

#include "core/KNumber.h"
#include "scene/KGLEffect.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLValues.h"

const uint32_t KGLBar::kIndices[18] = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4, 8, 9, 10, 10, 11, 8};

namespace {

KGLVertexLayout barLayout() {
    KGLVertexLayout layout = KGLVertexLayout::positionTexCoord();
    layout.kind = 1;
    layout.verticesChangeOften = true;
    return layout;
}

}  // namespace

// The bar keeps its twelve vertices and eighteen indices in its own mesh, not in a model set
// as the object's vertex buffer through a transaction. A model queued for key 12 exists only once
// that entry has been applied, so a frame set directly before then (layouts and owners that set
// up a bar before it is shown) would compute vertices with nowhere to go, and the bar would draw
// nothing until its frame changed again; uploading from setFrameNonatomic would also call GL
// wherever the frame is set, with or without the context current. The mesh takes the vertices at
// once and puts them into its dynamic buffer when the bar is next drawn, on the render side (as
// the grid and mosaic sprites do).
KGLBar::KGLBar() : m_mesh(barLayout(), std::vector<float>(60, 0.0f), std::vector<uint32_t>(kIndices, kIndices + 18)) {}

KGLBar::~KGLBar() { m_mesh.releaseBufferOnRenderSide(renderManager()); }

bool KGLBar::setValueForKey(KObject* value, int32_t key) {
    MObject* object = value;
    KNumber* number = kQueryClass<KNumber>(object);
    switch (key) {
    case KGLKeyTextureStops: {
        KGLVectorValue* vector = kQueryClass<KGLVectorValue>(object);
        const KVector stops = vector ? vector->vector() : KVector();
        m_stops[0] = vector ? stops.x : 0;
        m_stops[1] = vector ? stops.y : 0;
        m_stops[2] = vector ? stops.z : 0;
        m_stops[3] = vector ? stops.w : 0;
        return true;
    }
    case KGLKeyStartCapLength:
        m_startCap = number ? number->floatValue() : 0.0f;
        return true;
    case KGLKeyEndCapLength:
        m_endCap = number ? number->floatValue() : 0.0f;
        return true;
    default:
        return KGLControl::setValueForKey(value, key);
    }
}

void KGLBar::setTextureStops(float s0, float s1, float s2, float s3) {
    KVector stops;
    stops.initWithComponents(s0, s1, s2, s3);
    setTransactional(KGLVectorValue::valueWith(stops), KGLKeyTextureStops);
}

void KGLBar::setStartCapLength(float points) {
    setTransactional(KNumber::numberWithFloat(points), KGLKeyStartCapLength);
}

void KGLBar::setEndCapLength(float points) { setTransactional(KNumber::numberWithFloat(points), KGLKeyEndCapLength); }

void KGLBar::setDefaultsFromRenderManager(KGLRenderManager* manager) {
    // Not the sprite's defaults: the bar draws its own three quads, not the shared one.
    setRenderManager(manager);
    setEffectType(3);
}

void KGLBar::setFrameNonatomic(const KRect& frame) {
    KGLSprite::setFrameNonatomic(frame);
    if (!glTextureNonatomic())
        return;
    const float w = float(frame.width);
    const float h = float(frame.height);
    const float l = m_startCap;
    const float r = m_endCap;
    const float* s = m_stops;
    // v runs from 1 at y = 0 to 0 at y = h. Nothing is clamped: caps wider than the bar turn the
    // middle over.
    m_mesh.setVertex(0, 0, 0, 0, 1);
    m_mesh.setVertex(1, l, 0, s[0], 1);
    m_mesh.setVertex(2, l, h, s[0], 0);
    m_mesh.setVertex(3, 0, h, 0, 0);
    m_mesh.setVertex(4, l, 0, s[1], 1);
    m_mesh.setVertex(5, w - r, 0, s[2], 1);
    m_mesh.setVertex(6, w - r, h, s[2], 0);
    m_mesh.setVertex(7, l, h, s[1], 0);
    m_mesh.setVertex(8, w - r, 0, s[3], 1);
    m_mesh.setVertex(9, w, 0, 1, 1);
    m_mesh.setVertex(10, w, h, 1, 0);
    m_mesh.setVertex(11, w - r, h, s[3], 0);
}

KMatrix KGLBar::prepare(KGLPrepareInfo* info) {
    // The scene object's world matrix only: the bar keeps the tree and viewport origins it had.
    // The sprite's own pass would also publish the tree origin, which this one keeps as it was.
    KMatrix world = KGLSceneObject::prepare(info);  // NOLINT(bugprone-parent-virtual-call)
    if (KGLRenderManager* manager = renderManager()) {
        KLocker<KGLRenderManager> lock(*manager);
        if (!manager->isShutDown())
            setValueForKey(KGLTransformValue::valueWith(world), KGLKeyWorldTransform);
    } else {
        setValueForKey(KGLTransformValue::valueWith(world), KGLKeyWorldTransform);
    }
    return world;
}

void KGLBar::render(KGLRenderInfo* info) {
    if (!isEffectivelyVisibleNonatomic() || !glTextureNonatomic() || !effectNonatomic())
        return;
    drawMesh(info);
}

void KGLBar::drawMesh(KGLRenderInfo* info) {
    KGLRenderManager* manager = renderManager();
    KGLEffect* effect = effectNonatomic();
    if (!manager || !effect)
        return;
    effect->prepareProgram(manager->stateManager());
    const KRect& frame = frameNonatomic();
    KMatrix translation;
    translation.initWithTranslation(float(frame.x), float(frame.y), 0.0f);
    const KMatrix mvp = projectedFromWorldNonatomic(info, translation);
    const float scale = contentScaleNonatomic();
    m_mesh.draw(manager->stateManager(), effect, glTextureNonatomic(), mvp, alphaNonatomic(),
                1.0f / (float(frame.width) * scale), 1.0f / (float(frame.height) * scale));
}

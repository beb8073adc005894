/*
 * Draws a bordered frame from up to nine separate textures and one shared quad. Storing the
 * bitmaps under key 21 uploads them at once into slots that match the piece numbers. When
 * rendering, drawPieces reads the sizes from those slots, placement turns them into a scale and an
 * origin for each piece, and the quad is drawn once per filled slot. The prepare pass only works
 * out and publishes the world matrix.
 */
#include "controls/KGLNinePatchSprite.h"

#include "controls/KGLPropertyAccess.h"

#include "core/KNull.h"
#include "imaging/KBitmap.h"
#include "scene/KGLEffect.h"
#include "scene/KGLPlatformObject.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLStateManager.h"
#include "scene/KGLValues.h"
#include "scene/KGLVertexBuffer.h"

// The corners first, then the edges and the centre by number. Each index from 0 to 8 must stand
// here once, as drawPieces draws just what is listed.
const int KGLNinePatchSprite::kDrawingOrder[9] = {0, 2, 6, 8, 1, 3, 4, 5, 7};

KGLNinePatchSprite::KGLNinePatchSprite() = default;

KGLNinePatchSprite::~KGLNinePatchSprite() {
    // Whoever drops the last reference runs this, possibly away from the render thread, so the
    // textures are handed to the manager to be released on the render side.
    if (m_pieceTextures)
        if (KGLRenderManager* manager = renderManager())
            manager->releaseOnRenderSide(m_pieceTextures);
}

bool KGLNinePatchSprite::setValueForKey(KObject* value, int32_t key) {
    // Reported as handled but not stored.
    if (key == 13)
        return true;
    if (key != KGLKeyPieceBitmaps)
        return KGLSprite::setValueForKey(value, key);
    // A value that is not an array counts as null, and both clear the pictures and the textures.
    KArray* bitmaps = kQueryClass<KArray>(static_cast<MObject*>(value));
    m_pieceBitmaps = bitmaps;
    if (!bitmaps) {
        m_pieceTextures = nullptr;
        return true;
    }
    // The same array is refilled, so the old textures are dropped before the new ones are added.
    if (m_pieceTextures)
        m_pieceTextures->removeAllObjects();
    else
        m_pieceTextures = KMutableArray::array();
    KGLRenderManager* manager = renderManager();
    // Without a state manager every slot becomes KNull although the bitmaps are kept. The upload
    // happens only here, so the key has to be stored when a state exists.
    KGLStateManager* state = manager ? manager->stateManager() : nullptr;
    for (uint64_t i = 0; i < 9; ++i) {
        // Missing entries and objects of another class leave their slot empty, and entries past
        // the ninth are ignored. The texture array thus ends up with nine slots, whose index is
        // the piece number.
        KBitmap* bitmap = i < bitmaps->count() ? kQueryClass<KBitmap>(bitmaps->objectPointerAtIndex(i)) : nullptr;
        KSmartPtr<KGLTexture> texture =
            bitmap && state ? KGLTexture::textureWithFilteringMode(state, filteringModeNonatomic()) : nullptr;
        // A picture that did not upload leaves its piece empty: a texture without storage would
        // draw as a black patch in the frame.
        if (texture && texture->setPixels(bitmap) == 0)
            m_pieceTextures->addObject(texture);
        else
            m_pieceTextures->addObject(KNull::null());
    }
    return true;
}

KSmartPtr<KObject> KGLNinePatchSprite::valueForKey(int32_t key) {
    if (key == KGLKeyPieceBitmaps)
        return KSmartPtr<KObject>(m_pieceBitmaps.get());
    return KGLSprite::valueForKey(key);
}

void KGLNinePatchSprite::setPieceBitmaps(KArray* bitmaps) { kglQueueValue(this, bitmaps, KGLKeyPieceBitmaps); }

KSmartPtr<KArray> KGLNinePatchSprite::pieceBitmaps() { return kglPendingObject<KArray>(this, KGLKeyPieceBitmaps); }

void KGLNinePatchSprite::setFilteringModeNonatomic(int32_t mode) {
    KGLSprite::setFilteringModeNonatomic(mode);
    // The piece textures are the class's own and need the mode as well; KNull slots fail the class
    // query and are passed over. Textures made later take the mode when they are created.
    for (uint64_t i = 0; m_pieceTextures && i < m_pieceTextures->count(); ++i)
        if (KGLTexture* texture = kQueryClass<KGLTexture>(m_pieceTextures->objectPointerAtIndex(i)))
            texture->setFilteringMode(mode);
}

// y grows upwards, so the bottom pieces sit at frame.y. In a frame of 100 x 60 at 0, 0 with all
// pieces 10 x 10, the top edge gets scale 80 x 10 at 10, 50 and the centre 80 x 40 at 10, 10.
KGLPiecePlacement KGLNinePatchSprite::placement(int index, const KRect& frame, const KIntSize sizes[9]) {
    const double x = frame.x, y = frame.y, w = frame.width, h = frame.height;
    auto pw = [sizes](int i) { return double(sizes[i].width); };
    auto ph = [sizes](int i) { return double(sizes[i].height); };
    switch (index) {
    case 0:
        return {pw(0), ph(0), x, y + h - ph(0)};
    case 2:
        return {pw(2), ph(2), x + w - pw(2), y + h - ph(2)};
    case 6:
        return {pw(6), ph(6), x, y};
    case 8:
        return {pw(8), ph(8), x + w - pw(8), y};
    // An edge takes its thickness from its own picture and its length from what the two corners
    // beside it leave over.
    case 1:
        return {w - pw(0) - pw(2), ph(1), x + pw(0), y + h - ph(1)};
    case 3:
        return {pw(3), h - ph(0) - ph(6), x, y + ph(6)};
    // The centre's own picture size plays no part; corners 0, 2 and 6 decide. An empty corner
    // counts as 0 x 0, so its neighbours run on to the frame's border.
    case 4:
        return {w - pw(0) - pw(2), h - ph(0) - ph(6), x + pw(0), y + ph(6)};
    case 5:
        return {pw(5), h - ph(2) - ph(8), x + w - pw(5), y + ph(8)};
    case 7:
        return {w - pw(6) - pw(8), ph(7), x + pw(6), y};
    default:
        return {0, 0, 0, 0};
    }
}

KMatrix KGLNinePatchSprite::prepare(KGLPrepareInfo* info) {
    // The sprite's own pass would also publish the tree origin, which this one keeps as it was.
    KMatrix world = KGLSceneObject::prepare(info);  // NOLINT(bugprone-parent-virtual-call)
    if (KGLRenderManager* manager = renderManager()) {
        KLocker<KGLRenderManager> lock(*manager);
        // After shutdown, or without a manager, the matrix is returned but not published.
        if (!manager->isShutDown())
            setValueForKey(KGLTransformValue::valueWith(world), KGLKeyWorldTransform);
    }
    return world;
}

void KGLNinePatchSprite::render(KGLRenderInfo* info) {
    KGLEffect* effect = effectNonatomic();
    // The pieces' pictures would overwrite the picking colours of what lies below: the frame
    // draws nothing in the picking pass.
    KGLVertexBuffer* quad = info->picking ? nullptr : drawableVertexBuffer();
    if (!m_pieceTextures || !quad || !effect)
        return;
    drawPieces(info);
}

void KGLNinePatchSprite::drawPieces(KGLRenderInfo* info) {
    KGLEffect* effect = effectNonatomic();
    KGLVertexBuffer* quad = drawableVertexBuffer();
    KGLProgram* program = effect ? effect->program() : nullptr;
    // Tested again because this method is public and can be called without render.
    if (!m_pieceTextures || !quad || !program || !program->isLinked())
        return;
    // All sizes are collected before the first draw, since placing one piece needs the sizes of
    // others.
    KIntSize sizes[9];
    KGLTexture* textures[9] = {};
    for (uint64_t i = 0; i < 9; ++i) {
        textures[i] =
            i < m_pieceTextures->count() ? kQueryClass<KGLTexture>(m_pieceTextures->objectPointerAtIndex(i)) : nullptr;
        sizes[i] = textures[i] ? textures[i]->size() : KIntSize{0, 0};
    }
    const KMatrix base = projectedNonatomic(info, m_worldMatrix);
    effect->use();
    effect->setAlpha(alphaNonatomic());
    if (quad->bindForProgram(program) == 0) {
        for (int index : kDrawingOrder) {
            if (!textures[index])
                continue;
            const KGLPiecePlacement p = placement(index, frameNonatomic(), sizes);
            KMatrix piece;
            // The quad is scaled first and then moved: its corner 1, 1 lands at tx + sx, ty + sy.
            // Multiplying by the base matrix on the left then takes the piece to the screen.
            piece.initWithScaleAndTranslation(float(p.sx), float(p.sy), 1.0f, float(p.tx), float(p.ty), 0.0f);
            KMatrix mvp;
            KMatrix::multiply(mvp, base, piece);
            effect->setMVPMatrix(mvp);
            effect->setTexture(textures[index], 0);
            quad->draw(4);
        }
    }
    // The program is let go after the last piece, as every other sprite does, so that whatever
    // draws next starts from no program rather than from this one's attributes.
    effect->unuse();
}

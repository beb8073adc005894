// A resizable bordered frame from nine pictures: corners at their own size, edges stretched along
// one axis and the centre along both. Each piece is its own texture, drawn with the sprite's
// shared unit quad moved and scaled into place. Pieces count by rows from the top: 0 top-left,
// 1 top edge, 2 top-right, 3 left edge, 4 centre, 5 right edge, 6 bottom-left, 7 bottom edge,
// 8 bottom-right.
#pragma once

#include "scene/KGLSprite.h"

#include "core/KArray.h"
#include "core/KIntSize.h"

K_CLASS_STATICS(KGLNinePatchSprite);

enum KGLNinePatchSpriteKey : int32_t {
    KGLKeyPieceBitmaps = 21,
};

// Scale (sx, sy) and origin (tx, ty) of a piece's unit quad.
struct KGLPiecePlacement {
    double sx, sy, tx, ty;
};

class KGLNinePatchSprite : public KInherits<KGLSprite, KGLNinePatchSprite_statics::typeNameVal> {
public:
    KGLNinePatchSprite();
    ~KGLNinePatchSprite() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    KMatrix prepare(KGLPrepareInfo* info) override;
    void render(KGLRenderInfo* info) override;
    void setFilteringModeNonatomic(int32_t mode) override;
    // The nine pieces with the quad and the effect, each moved and scaled into its place.
    void drawPieces(KGLRenderInfo* info);

    void setPieceBitmaps(KArray* bitmaps);
    KSmartPtr<KArray> pieceBitmaps();
    // Nine entries, a texture or KNull each; none before key 21 was stored.
    KMutableArray* pieceTexturesNonatomic() const { return m_pieceTextures.get(); }

    // Where piece i goes in the frame, given the nine pieces' sizes in pixels (0 x 0 for empty).
    static KGLPiecePlacement placement(int index, const KRect& frame, const KIntSize sizes[9]);
    // The order in which the pieces are drawn.
    static const int kDrawingOrder[9];

private:
    KSmartPtr<KArray> m_pieceBitmaps;
    KSmartPtr<KMutableArray> m_pieceTextures;
};

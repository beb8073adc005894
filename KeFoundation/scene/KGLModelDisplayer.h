// The scene object that shows any model (key 12) with its effect (key 10) and, when loaded, its
// texture: drawn as points, lines or triangles (key 16), lines at a width in points (key 17), and
// with polygon offset (key 18) so that a mesh can lie over coplanar geometry without depth
// fighting. Transform, visibility, effect, model and texture are the textured object's.
#pragma once

#include "scene/KGLModel.h"
#include "scene/KGLTexturedObject.h"

K_CLASS_STATICS(KGLModelDisplayer);

enum KGLModelDisplayerKey : int32_t {
    KGLKeyPrimitiveType = 16,
    KGLKeyLineWidth = 17,
    KGLKeyPolygonOffset = 18,
};

class KGLModelDisplayer : public KInherits<KGLTexturedObject, KGLModelDisplayer_statics::typeNameVal> {
public:
    KGLModelDisplayer() = default;

    // Keys 16 to 18 take numbers; null, or a value that is no number, gives the default.
    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    void render(KGLRenderInfo* info) override;

    // Transactional, and as the caller sees them (pending changes first).
    int32_t primitiveType();
    void setPrimitiveType(int32_t type);
    float lineWidth();
    void setLineWidth(float width);
    bool usesPolygonOffset();
    void setUsesPolygonOffset(bool uses);
    int32_t primitiveTypeNonatomic() const { return m_primitiveType; }
    float lineWidthNonatomic() const { return m_lineWidth; }
    bool usesPolygonOffsetNonatomic() const { return m_polygonOffset; }

private:
    int32_t m_primitiveType = KGLPrimitiveTriangles;
    float m_lineWidth = 0;
    bool m_polygonOffset = false;
};

// A control that draws one texture as a horizontal bar of three parts: a start cap of fixed
// width, a middle stretched over the rest and an end cap of fixed width. Four texture stops (key
// 23) name where in the texture the caps end and the middle runs; the cap widths are keys 24 and
// 25. The vertices are computed from the frame, and only when the frame is set.
#pragma once

#include "controls/KGLControl.h"
#include "controls/KGLControlMesh.h"

#include "scene/KVector.h"

K_CLASS_STATICS(KGLBar);

enum KGLBarKey : int32_t {
    KGLKeyTextureStops = 23,
    KGLKeyStartCapLength = 24,
    KGLKeyEndCapLength = 25,
};

class KGLBar : public KInherits<KGLControl, KGLBar_statics::typeNameVal> {
public:
    KGLBar();
    ~KGLBar() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    KMatrix prepare(KGLPrepareInfo* info) override;
    void render(KGLRenderInfo* info) override;
    void setFrameNonatomic(const KRect& frame) override;

    void setTextureStops(float s0, float s1, float s2, float s3);
    void setStartCapLength(float points);
    void setEndCapLength(float points);
    const float* textureStopsNonatomic() const { return m_stops; }
    float startCapLengthNonatomic() const { return m_startCap; }
    float endCapLengthNonatomic() const { return m_endCap; }

    // Twelve vertices (x, y, z, u, v) of the start cap, middle and end cap quads.
    const KGLControlMesh& mesh() const { return m_mesh; }
    static const uint32_t kIndices[18];

    // Orientation; owners set it directly (the vertical scroll bar).
    bool vertical = false;

protected:
    KGLControlMesh& meshForUpdate() { return m_mesh; }
    // Draws the mesh at the frame's origin: its vertices are in points.
    void drawMesh(KGLRenderInfo* info);

private:
    float m_stops[4] = {0.5f, 0.44f, 0.56f, 0.5f};
    float m_startCap = 0;
    float m_endCap = 0;
    KGLControlMesh m_mesh;
};

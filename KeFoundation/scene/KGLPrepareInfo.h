// The per-pass records handed down the scene graph: the render record of a render pass and the
// prepare record of a prepare pass (parent matrix, projection, time delta, the needs-another-
// frame flag that travels back up, and the accumulated origin).
#pragma once

#include "scene/KMatrix.h"

#include "core/KObject.h"
#include "core/KRect.h"

K_CLASS_STATICS(KGLRenderInfo);
K_CLASS_STATICS(KGLPrepareInfo);

class KGLRenderInfo : public KInherits<KObject, KGLRenderInfo_statics::typeNameVal> {
public:
    static KSmartPtr<KGLRenderInfo> renderInfoWithViewport(bool picking, const KRect& viewport, const KRect& frame,
                                                           const KMatrix& adjustment, float renderScale);
    // A new render record with the same values; the spare reference is not copied.
    KSmartPtr<KObject> copy() override;

    bool picking = false;
    KRect viewport{0, 0, 0, 0};
    KRect frame{0, 0, 0, 0};
    float renderScale = 0;
    KSmartPtr<KObject> spare;
    KMatrix adjustment;
    // Origins silence their reports in a pass with this set.
    bool silencesProjectionOrigins = false;
};

class KGLPrepareInfo : public KInherits<KGLRenderInfo, KGLPrepareInfo_statics::typeNameVal> {
public:
    static KSmartPtr<KGLPrepareInfo> prepareInfoWithMatrices(const KMatrix& parent, const KMatrix& projection,
                                                             const KMatrix& adjustment, const KRect& viewport,
                                                             const KRect& frame, float timeDelta, float renderScale,
                                                             bool needsAnotherFrame, bool picking, double originX,
                                                             double originY);
    // A new prepare record with every field copied; the copy shares the spare reference.
    KSmartPtr<KObject> copy() override;

    KMatrix parentMatrix;
    KMatrix projection;
    float timeDelta = 0;
    bool needsAnotherFrame = false;
    double originX = 0;
    double originY = 0;
};

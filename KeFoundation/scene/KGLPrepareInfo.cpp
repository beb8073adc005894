/*
 * Builds and duplicates the records that carry matrices, rectangles and flags for a render or
 * prepare pass. Each copy() goes through its own factory and then sets by hand the fields the
 * factory takes no argument for, so a field added to either type has to be added in one of those
 * two places to survive a copy.
 */
#include "scene/KGLPrepareInfo.h"

KSmartPtr<KGLRenderInfo> KGLRenderInfo::renderInfoWithViewport(bool picking, const KRect& viewport, const KRect& frame,
                                                               const KMatrix& adjustment, float renderScale) {
    KSmartPtr<KGLRenderInfo> info = kNew<KGLRenderInfo>();
    info->picking = picking;
    info->viewport = viewport;
    info->frame = frame;
    info->adjustment = adjustment;
    info->renderScale = renderScale;
    return info;
}

KSmartPtr<KObject> KGLRenderInfo::copy() {
    KSmartPtr<KGLRenderInfo> info = renderInfoWithViewport(picking, viewport, frame, adjustment, renderScale);
    // Not a factory argument; without this line the copy would keep the default.
    info->silencesProjectionOrigins = silencesProjectionOrigins;
    return KSmartPtr<KObject>(info.get());
}

// Neighbouring arguments share types (three matrices, two rectangles, two floats), so a swapped
// pair compiles without complaint.
KSmartPtr<KGLPrepareInfo> KGLPrepareInfo::prepareInfoWithMatrices(const KMatrix& parent, const KMatrix& projection,
                                                                  const KMatrix& adjustment, const KRect& viewport,
                                                                  const KRect& frame, float timeDelta,
                                                                  float renderScale, bool needsAnotherFrame,
                                                                  bool picking, double originX, double originY) {
    KSmartPtr<KGLPrepareInfo> info = kNew<KGLPrepareInfo>();
    info->parentMatrix = parent;
    info->projection = projection;
    info->adjustment = adjustment;
    info->viewport = viewport;
    info->frame = frame;
    info->timeDelta = timeDelta;
    info->renderScale = renderScale;
    info->needsAnotherFrame = needsAnotherFrame;
    info->picking = picking;
    info->originX = originX;
    info->originY = originY;
    return info;
}

KSmartPtr<KObject> KGLPrepareInfo::copy() {
    KSmartPtr<KGLPrepareInfo> info =
        prepareInfoWithMatrices(parentMatrix, projection, adjustment, viewport, frame, timeDelta, renderScale,
                                needsAnotherFrame, picking, originX, originY);
    info->spare = spare;
    info->silencesProjectionOrigins = silencesProjectionOrigins;
    // The result is built while info still holds the object, so the object outlives this scope.
    return KSmartPtr<KObject>(info.get());
}

#include "scene/KGLRenderTree.h"

#include "scene/KGLPrepareInfo.h"

bool KGLRenderTree::prepareTree(float frameInterval) {
    KSmartPtr<KGLPrepareInfo> info = KGLPrepareInfo::prepareInfoWithMatrices(
        KMatrix(), projection, KMatrix(), viewport, viewport, frameInterval, 1.0f, false, false, 0, 0);
    KMatrix world = prepare(info);
    info->parentMatrix = world;
    preparedThisFrame = true;
    for (uint64_t i = 0;; ++i) {
        KSmartPtr<KGLSceneObject> child = subObjectForRenderingNonatomic(i);
        if (!child)
            break;
        prepareObject(child, info);
    }
    return info->needsAnotherFrame;
}

void KGLRenderTree::prepareObject(KGLSceneObject* object, KGLPrepareInfo* info) {
    if (!object->isEffectivelyVisibleNonatomic()) {
        object->preparedThisFrame = false;
        if (object->preparesWhileHidden())
            object->prepare(info);
        return;
    }
    KMatrix world = object->prepare(info);
    object->preparedThisFrame = true;
    KSmartPtr<KGLSceneObject> first = object->subObjectForRenderingNonatomic(0);
    if (!first)
        return;
    // Only a level with children needs a record of its own.
    KSmartPtr<KGLPrepareInfo> level = info->copyPrepareInfo();
    level->parentMatrix = world;
    for (uint64_t i = 0;; ++i) {
        KSmartPtr<KGLSceneObject> child = i == 0 ? first : object->subObjectForRenderingNonatomic(i);
        if (!child)
            break;
        prepareObject(child, level);
    }
    if (level->needsAnotherFrame)
        info->needsAnotherFrame = true;
}

void KGLRenderTree::renderTree() {
    KSmartPtr<KGLRenderInfo> info = KGLRenderInfo::renderInfoWithViewport(false, viewport, viewport, KMatrix(), 1.0f);
    render(info);
    for (uint64_t i = 0;; ++i) {
        KSmartPtr<KGLSceneObject> child = subObjectForRenderingNonatomic(i);
        if (!child)
            break;
        renderObject(child, info);
    }
}

void KGLRenderTree::renderObject(KGLSceneObject* object, KGLRenderInfo* info) {
    if (!object->preparedThisFrame)
        return;
    object->render(info);
    for (uint64_t i = 0;; ++i) {
        KSmartPtr<KGLSceneObject> child = object->subObjectForRenderingNonatomic(i);
        if (!child)
            break;
        renderObject(child, info);
    }
}

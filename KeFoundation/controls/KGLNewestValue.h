// The transaction-aware read of any value: the newest queued value of an object's key (a queued
// null reads as null), else the object's stored one.
#pragma once

#include "core/KNull.h"
#include "scene/KGLObject.h"
#include "scene/KGLRenderManager.h"

inline KSmartPtr<KObject> kglNewestValue(KGLObject* object, int32_t key) {
    if (KGLRenderManager* manager = object->renderManager()) {
        KLocker<KGLRenderManager> lock(*manager);
        KSmartPtr<KObject> pending = manager->pendingObjectForKey(object, key);
        if (pending)
            return kQueryClass<KNull>(pending) ? nullptr : pending;
    }
    return object->valueForKey(key);
}

template <class T>
KSmartPtr<T> kglNewestValueOfClass(KGLObject* object, int32_t key) {
    KSmartPtr<KObject> value = kglNewestValue(object, key);
    return KSmartPtr<T>(kQueryClass<T>(value));
}

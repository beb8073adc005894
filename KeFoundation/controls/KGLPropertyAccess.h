// Reading a scene object's property as the caller will see it: the newest queued value of the
// key first, else the object's own. Objects without a render manager answer their own value.
#pragma once

#include "scene/KGLObject.h"
#include "scene/KGLRenderManager.h"

#include "core/KNull.h"
#include "core/KNumber.h"

// A queued null reads as null, not as the stored value: it is what the key is about to take.
inline KSmartPtr<KObject> kglPendingValue(KGLObject* object, int32_t key) {
    KGLRenderManager* manager = object->renderManager();
    if (!manager)
        return object->valueForKey(key);
    manager->lock();
    KSmartPtr<KObject> pending = manager->pendingObjectForKey(object, key);
    if (!pending)
        pending = object->valueForKey(key);
    else if (kQueryClass<KNull>(pending))
        pending = nullptr;
    manager->unlock();
    return pending;
}

// A queued value of another class reads as null too, for the same reason.
template <class T>
KSmartPtr<T> kglPendingObject(KGLObject* object, int32_t key) {
    KSmartPtr<KObject> value = kglPendingValue(object, key);
    return KSmartPtr<T>(kQueryClass<T>(value));
}

inline double kglPendingDouble(KGLObject* object, int32_t key, double fallback = 0) {
    KSmartPtr<KNumber> number = kglPendingObject<KNumber>(object, key);
    return number ? number->doubleValue() : fallback;
}

inline bool kglPendingBool(KGLObject* object, int32_t key) {
    KSmartPtr<KNumber> number = kglPendingObject<KNumber>(object, key);
    return number && number->boolValue();
}

// Queues the value on the object's render manager; without one the object takes it at once.
inline void kglQueueValue(KGLObject* object, KObject* value, int32_t key) {
    if (KGLRenderManager* manager = object->renderManager())
        manager->addPropertyTransaction(object, value, key);
    else
        object->setValueForKey(value, key);
}

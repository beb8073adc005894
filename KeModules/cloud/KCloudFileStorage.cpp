#include "cloud/KCloudFileStorage.h"

#include "core/KClassFactory.h"
#include "core/KString.h"

#include <algorithm>

KSmartPtr<KCloudFileStorage> KCloudFileStorage::createStorage(int32_t type) {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    const int32_t count = factory->implementationCount(true, KCloudFileStorage_statics::typeNameVal);
    for (int32_t i = 0; i < count; i++) {
        KSmartPtr<KObject> object = factory->createInstance(true, KCloudFileStorage_statics::typeNameVal, i);
        KSmartPtr<KCloudFileStorage> storage = kQueryClass<KCloudFileStorage>(object.get());
        if (storage && storage->setType(type))
            return storage;
    }
    return nullptr;
}

void KCloudFileStorage::removeListenersWithTarget(const KObject* target) {
    auto drop = [target](auto& list) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [target](const auto& listener) { return listener->target() == target; }),
                   list.end());
    };
    drop(fileAddedListeners);
    drop(fileChangedListeners);
    drop(fileRemovedListeners);
    drop(errorListeners);
    drop(stateListeners);
}

void KCloudFileStorage::performPathListeners(const std::vector<KSmartPtr<KCloudFileStoragePathListener>>& listeners,
                                             KString* path) {
    KSmartPtr<KCloudFileStorage> self(this);
    const auto copy = listeners;
    for (const auto& listener : copy)
        listener->perform(this, path);
}

void KCloudFileStorage::performStateListeners() {
    KSmartPtr<KCloudFileStorage> self(this);
    const auto copy = stateListeners;
    for (const auto& listener : copy)
        listener->perform(this);
}

void KCloudFileStorage::performErrorListeners(KResult code, KString* message) {
    KSmartPtr<KCloudFileStorage> self(this);
    const auto copy = errorListeners;
    for (const auto& listener : copy)
        listener->perform(this, code, message);
}

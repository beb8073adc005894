#include "RDPObjectPool.h"

#include "RDPOptionalLock.h"

#include <cstdlib>
#include <mutex>
#include <new>

struct RDPObjectPool {
    bool synchronized = false;
    std::mutex lock;
    RDPObjectPoolCallbacks callbacks{};
    void** store = nullptr;
    size_t count = 0;
    size_t capacity = 0;
};

namespace {

using ObjectPoolGuard = RDPOptionalLock<RDPObjectPool>;

}  // namespace

RDPObjectPool* object_pool_new(bool synchronized) {
    auto* pool = new (std::nothrow) RDPObjectPool();
    if (pool == nullptr) {
        return nullptr;
    }
    pool->synchronized = synchronized;
    pool->capacity = 32;
    pool->store = static_cast<void**>(std::calloc(pool->capacity, sizeof(void*)));
    if (pool->store == nullptr) {
        delete pool;
        return nullptr;
    }
    return pool;
}

RDPObjectPoolCallbacks* object_pool_callbacks(RDPObjectPool* pool) { return pool ? &pool->callbacks : nullptr; }

void* object_pool_take(RDPObjectPool* pool) {
    if (pool == nullptr) {
        return nullptr;
    }
    ObjectPoolGuard guard(pool);
    void* object = nullptr;
    if (pool->count > 0) {
        object = pool->store[--pool->count];
    } else if (pool->callbacks.make != nullptr) {
        object = pool->callbacks.make();
    }
    if (object != nullptr && pool->callbacks.init != nullptr) {
        pool->callbacks.init(object);
    }
    return object;
}

void object_pool_return(RDPObjectPool* pool, void* object) {
    if (pool == nullptr || object == nullptr) {
        return;
    }
    ObjectPoolGuard guard(pool);
    if (pool->count == pool->capacity) {
        const size_t capacity = pool->capacity * 2;
        auto* grown = static_cast<void**>(std::realloc(pool->store, capacity * sizeof(void*)));
        if (grown == nullptr) {
            // Without room the object cannot be kept; it goes the way of a freed pool's objects.
            if (pool->callbacks.uninit != nullptr) {
                pool->callbacks.uninit(object);
            }
            if (pool->callbacks.free != nullptr) {
                pool->callbacks.free(object);
            }
            return;
        }
        pool->store = grown;
        pool->capacity = capacity;
    }
    pool->store[pool->count++] = object;
    if (pool->callbacks.uninit != nullptr) {
        pool->callbacks.uninit(object);
    }
}

void object_pool_free(RDPObjectPool* pool) {
    if (pool == nullptr) {
        return;
    }
    if (pool->callbacks.free != nullptr) {
        for (size_t i = 0; i < pool->count; i++) {
            pool->callbacks.free(pool->store[i]);
        }
    }
    std::free(pool->store);
    delete pool;
}

size_t object_pool_count(RDPObjectPool* pool) {
    if (pool == nullptr) {
        return 0;
    }
    ObjectPoolGuard guard(pool);
    return pool->count;
}

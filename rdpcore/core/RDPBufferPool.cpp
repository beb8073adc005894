#include "RDPBufferPool.h"

#include "RDPOptionalLock.h"

#include "RDPAlignedMemory.h"

#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

struct Buffer {
    void* memory;
    size_t size;
};

}  // namespace

struct RDPBufferPool {
    bool synchronized;
    size_t fixedSize;
    size_t alignment;
    std::mutex lock;
    std::vector<Buffer> stored;
    std::unordered_map<void*, size_t> given;  // buffers out, with their sizes
};

namespace {

using PoolGuard = RDPOptionalLock<RDPBufferPool>;

}  // namespace

RDPBufferPool* buffer_pool_new(bool synchronized, size_t fixedSize, size_t alignment) {
    if (alignment == 0) {
        alignment = 16;
    }
    if ((alignment & (alignment - 1)) != 0) {
        return nullptr;
    }
    auto* pool = new (std::nothrow) RDPBufferPool();
    if (pool == nullptr) {
        return nullptr;
    }
    pool->synchronized = synchronized;
    pool->fixedSize = fixedSize;
    pool->alignment = alignment;
    return pool;
}

void* buffer_pool_take(RDPBufferPool* pool, long size) {
    if (pool == nullptr || size < -1) {
        return nullptr;
    }
    size_t wanted = 0;
    if (size == -1) {
        if (pool->fixedSize == 0) {
            return nullptr;
        }
        wanted = pool->fixedSize;
    } else {
        wanted = size_t(size);
        if (pool->fixedSize != 0) {
            if (wanted > pool->fixedSize) {
                return nullptr;
            }
            wanted = pool->fixedSize;
        }
    }
    PoolGuard guard(pool);
    Buffer found{nullptr, 0};
    // The smallest stored buffer that fits, so that large ones stay for large requests.
    size_t best = pool->stored.size();
    for (size_t i = 0; i < pool->stored.size(); i++) {
        if (pool->stored[i].size >= wanted &&
            (best == pool->stored.size() || pool->stored[i].size < pool->stored[best].size)) {
            best = i;
        }
    }
    try {
        if (best < pool->stored.size()) {
            found = pool->stored[best];
            pool->given.emplace(found.memory, found.size);
            pool->stored.erase(pool->stored.begin() + long(best));
            return found.memory;
        }
        found.memory = aligned_malloc(wanted, pool->alignment);
        if (found.memory == nullptr) {
            return nullptr;
        }
        pool->given.emplace(found.memory, wanted);
    } catch (const std::bad_alloc&) {
        aligned_free(found.memory);
        return nullptr;
    }
    return found.memory;
}

bool buffer_pool_return(RDPBufferPool* pool, void* buffer) {
    if (pool == nullptr || buffer == nullptr) {
        return false;
    }
    PoolGuard guard(pool);
    auto it = pool->given.find(buffer);
    if (it == pool->given.end()) {
        return false;
    }
    try {
        pool->stored.push_back({buffer, it->second});
    } catch (const std::bad_alloc&) {
        return false;  // still counted as given out, so freeing the pool frees it
    }
    pool->given.erase(it);
    return true;
}

void buffer_pool_free(RDPBufferPool* pool) {
    if (pool == nullptr) {
        return;
    }
    for (const Buffer& b : pool->stored) {
        aligned_free(b.memory);
    }
    for (const auto& entry : pool->given) {
        aligned_free(entry.first);
    }
    delete pool;
}

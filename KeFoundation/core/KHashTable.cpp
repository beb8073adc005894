/*
 * Implements a chained hash table whose nodes serve both as set entries and, in a larger form with
 * a value, as dictionary entries. An insertion hashes the key, looks for an equal one, then
 * replaces in place or links a new node and lets the table grow. Nodes own a reference to their
 * key and value, and entryCount and hashSum must follow each link and unlink. The table does not
 * record which kind of node it holds, so callers pass that in when nodes are freed.
 */
#include "core/KHashTable.h"

// Bucket counts are powers of two, so the remainder of the hash is its low bits.
static inline uint64_t bucketOf(uint64_t hash, uint64_t bucketCount) { return hash & (bucketCount - 1); }

// Walks over all buckets visit the nodes in an order unrelated to where they lie in memory, so
// on large tables nearly every node is a cache miss. Asking for the first nodes a few buckets
// ahead overlaps those misses.
static inline void prefetchAhead(void** heads, uint64_t bucket, uint64_t bucketCount) {
    const uint64_t distance = 16;
    if (bucket + distance < bucketCount && heads[bucket + distance])
        __builtin_prefetch(heads[bucket + distance]);
}

KHashTable::KHashTable() {
    // The count must be a power of two for bucketOf's mask to work; doubling in growIfNeeded keeps
    // it so.
    buckets.resize(8);
    clearBuckets();
}

void KHashTable::clearBuckets() { memoryZero(buckets.data, buckets.count * sizeof(void*)); }

KHashNode* KHashTable::findNode(KObject* key, uint64_t hash) const {
    // Without buckets the mask would wrap to all ones and index far outside the array.
    if (buckets.count == 0)
        return nullptr;
    for (KHashNode* node = head(bucketOf(hash, buckets.count)); node; node = node->next) {
        // Comparing the stored hashes first spares most isEqual calls on unequal keys that merely
        // share a bucket.
        if (node->hash == hash && node->key->isEqual(key))
            return node;
    }
    return nullptr;
}

// The node's next must already be null, as it becomes the end of the chain, and its key must not
// be present yet.
void KHashTable::linkAtEnd(KHashNode* node) {
    void** slot = &buckets.data[bucketOf(node->hash, buckets.count)];
    while (*slot)
        slot = reinterpret_cast<void**>(&static_cast<KHashNode*>(*slot)->next);
    *slot = node;
    entryCount++;
    // XOR makes the sum independent of insertion order and lets unlinkNode take a hash out by
    // applying it again.
    hashSum ^= node->hash;
}

void KHashTable::growIfNeeded() {
    uint64_t oldCount = buckets.count;
    // With 8 buckets and a load of 75 percent the limit is 6, so the seventh entry doubles the
    // table to 16.
    if (oldCount * loadPercent / 100 >= entryCount)
        return;
    uint64_t newCount = oldCount * 2;
    KHashNode** heads = static_cast<KHashNode**>(memoryAllocateZeroed(newCount * sizeof(KHashNode*)));
    for (uint64_t b = 0; b < oldCount; b++) {
        prefetchAhead(buckets.data, b, oldCount);
        KHashNode* node = head(b);
        while (node) {
            // Saved first because relinking overwrites next. Nodes are moved, not copied, and
            // placed by their stored hash: 13 goes from bucket 5 of 8 to bucket 13 of 16. Pushing
            // at the head can change the order within a chain.
            KHashNode* following = node->next;
            uint64_t target = bucketOf(node->hash, newCount);
            node->next = heads[target];
            heads[target] = node;
            node = following;
        }
    }
    // The new heads become the bucket storage: the same vector that resizing to the doubled
    // count under the power-of-two policy gives, without copying it once more.
    memoryFree(buckets.data);
    buckets.data = reinterpret_cast<void**>(heads);
    buckets.capacity = newCount;
    buckets.count = newCount;
}

void KHashTable::setObjectForKey(KObject* object, KObject* key) {
    uint64_t hash = key->hash();
    if (KHashNode* node = findNode(key, hash)) {
        KDictionaryNode* entry = static_cast<KDictionaryNode*>(node);
        // Retaining before releasing matters when the new value is the old one, whose last
        // reference might otherwise go. The entry keeps its original key object.
        object->retain();
        KObject* old = entry->value;
        entry->value = object;
        old->release();
    } else {
        KDictionaryNode* entry = static_cast<KDictionaryNode*>(memoryAllocate(sizeof(KDictionaryNode)));
        entry->next = nullptr;
        entry->hash = hash;
        entry->key = key->retain();
        entry->value = object->retain();
        linkAtEnd(entry);
    }
    growIfNeeded();
}

void KHashTable::addObject(KObject* object) {
    uint64_t hash = object->hash();
    if (KHashNode* node = findNode(object, hash)) {
        object->retain();
        KObject* old = node->key;
        // Unlike the dictionary case, an equal member is replaced by the new object. The stored
        // hash remains valid because equal objects share it.
        node->key = object;
        old->release();
    } else {
        KHashNode* entry = static_cast<KHashNode*>(memoryAllocate(sizeof(KHashNode)));
        entry->next = nullptr;
        entry->hash = hash;
        entry->key = object->retain();
        linkAtEnd(entry);
    }
    growIfNeeded();
}

// Hands the node to the caller with its references still held; it has to be freed with freeNode.
// The bucket count does not shrink.
KHashNode* KHashTable::unlinkNode(KObject* key) {
    if (buckets.count == 0)
        return nullptr;
    uint64_t hash = key->hash();
    // The slot points at whichever pointer leads to the current node, so removing the first node
    // of a chain needs no special case.
    void** slot = &buckets.data[bucketOf(hash, buckets.count)];
    while (KHashNode* node = static_cast<KHashNode*>(*slot)) {
        if (node->hash == hash && node->key->isEqual(key)) {
            *slot = node->next;
            node->next = nullptr;
            entryCount--;
            hashSum ^= node->hash;
            return node;
        }
        slot = reinterpret_cast<void**>(&node->next);
    }
    return nullptr;
}

// A walk starts with a null node and bucket -1, since the bucket is advanced before it is looked
// at. The node passed in must still be alive, and growth during a walk rearranges the chains under
// it.
KHashNode* KHashTable::nextNode(KHashNode* node, int64_t& bucket) const {
    if (node && node->next)
        return node->next;
    int64_t total = static_cast<int64_t>(buckets.count);
    while (bucket < total) {
        bucket++;
        if (bucket < total && buckets.data[bucket])
            return head(static_cast<uint64_t>(bucket));
    }
    return nullptr;
}

// The flag must match the way the node was allocated: a plain node has no value field to release.
void KHashTable::freeNode(KHashNode* node, bool dictionaryNode) {
    if (dictionaryNode)
        static_cast<KDictionaryNode*>(node)->value->release();
    node->key->release();
    memoryFree(node);
}

void KHashTable::releaseNodes(bool dictionaryNodes) {
    for (uint64_t b = 0; b < buckets.count; b++) {
        prefetchAhead(buckets.data, b, buckets.count);
        KHashNode* node = head(b);
        // The head is cleared before its chain is freed, so the bucket does not point at freed
        // nodes while objects are being released.
        buckets.data[b] = nullptr;
        while (node) {
            KHashNode* following = node->next;
            freeNode(node, dictionaryNodes);
            node = following;
        }
    }
    entryCount = 0;
    hashSum = 0;
}

void KHashTable::removeAllNodes(bool dictionaryNodes) {
    releaseNodes(dictionaryNodes);
    buckets.resize(0);
    buckets.resize(8);
    // Clears the heads explicitly after the resize, because a stale head would be followed as a
    // chain.
    clearBuckets();
    loadPercent = 75;
}

// Releases the nodes and leaves the emptied bucket array in place.
void KHashTable::destroy(bool dictionaryNodes) { releaseNodes(dictionaryNodes); }

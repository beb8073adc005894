// The chained hash table under dictionaries and sets. A plain structure: the owning class
// releases what the nodes hold and frees them.
#pragma once

#include "core/KObject.h"
#include "core/KPointerVector.h"

#include <cstdint>

// A node of a set table; a dictionary node adds the value. The hash is the key's `hash` taken
// when the node was made: lookups compare it before calling isEqual, and growth never asks
// the key again.
struct KHashNode {
    KHashNode* next;
    uint64_t hash;
    KObject* key;
};

struct KDictionaryNode : KHashNode {
    KObject* value;
};

struct KHashTable {
    KPointerVector buckets{KPointerVector::kPowerOfTwoPolicy};
    uint64_t entryCount = 0;
    uint64_t loadPercent = 75;
    // XOR of the stored hashes of all nodes. It depends only on which keys are present, not
    // on the order they arrived in or on the bucket count, so equal collections hash alike.
    uint64_t hashSum = 0;

    KHashTable();
    KHashTable(const KHashTable&) = delete;
    KHashTable& operator=(const KHashTable&) = delete;

    uint64_t bucketCount() const { return buckets.count; }
    KHashNode* head(uint64_t bucket) const { return static_cast<KHashNode*>(buckets.data[bucket]); }

    KHashNode* findNode(KObject* key, uint64_t hash) const;
    KHashNode* findNode(KObject* key) const { return findNode(key, key->hash()); }

    // Inserts or replaces. Replacing keeps the node, its position and the key it was made
    // with. Dictionary tables only.
    void setObjectForKey(KObject* object, KObject* key);
    // Adds, or puts the object in place of an equal member. Set tables only.
    void addObject(KObject* object);

    // Takes the node of the key out of its chain and hands it to the caller; null when absent.
    KHashNode* unlinkNode(KObject* key);

    // The iteration step: buckets in index order, each chain from first to last. Start with
    // node null and bucket -1; null at the end.
    KHashNode* nextNode(KHashNode* node, int64_t& bucket) const;

    // Releases (value, then key) and frees every node and returns to the starting state.
    void removeAllNodes(bool dictionaryNodes);
    // Releases and frees every node and the bucket storage; the table is not used afterwards.
    void destroy(bool dictionaryNodes);

    static void freeNode(KHashNode* node, bool dictionaryNode);

private:
    void linkAtEnd(KHashNode* node);
    void growIfNeeded();
    void releaseNodes(bool dictionaryNodes);
    void clearBuckets();
};

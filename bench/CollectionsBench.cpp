// Dictionary look-ups and insertions against std::unordered_map, measured side by side.
// Baselines: the same key objects in an unordered_map whose functors call hash and isEqual
// (the same work per key, so the difference is the table), and plain std::u16string or
// int64_t keys (what a program without framework objects would use).
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct ObjectHash {
    size_t operator()(KObject* object) const { return static_cast<size_t>(object->hash()); }
};
struct ObjectEqual {
    bool operator()(KObject* a, KObject* b) const { return a->isEqual(b); }
};
using ObjectMap = std::unordered_map<KObject*, KObject*, ObjectHash, ObjectEqual>;

std::string keyText(int64_t i) { return "server.setting." + std::to_string(i * 2654435761LL % 1000000007LL); }

std::u16string keyUnits(int64_t i) {
    std::string s = keyText(i);
    return std::u16string(s.begin(), s.end());
}

// Keys that are stored, and a second set of equal but distinct objects to look up with, in
// shuffled order, so a look-up compares contents, not pointers.
struct Keys {
    std::vector<KSmartPtr<KObject>> stored;
    std::vector<KSmartPtr<KObject>> probes;
    KSmartPtr<KObject> value = KNumber::numberWithInt(1);
};

Keys makeStringKeys(int64_t n) {
    Keys keys;
    for (int64_t i = 0; i < n; i++) {
        keys.stored.push_back(KString::stringWithUTF8String(keyText(i).c_str()));
        keys.probes.push_back(KString::stringWithUTF8String(keyText(i).c_str()));
    }
    std::shuffle(keys.probes.begin(), keys.probes.end(), std::mt19937(7));
    return keys;
}

Keys makeNumberKeys(int64_t n) {
    Keys keys;
    for (int64_t i = 0; i < n; i++) {
        int64_t v = 10 + i * 7919;
        keys.stored.push_back(KNumber::numberWithLongLong(v));
        keys.probes.push_back(KNumber::numberWithLongLong(v));
    }
    std::shuffle(keys.probes.begin(), keys.probes.end(), std::mt19937(7));
    return keys;
}

const Keys& stringKeys(int64_t n) {
    static Keys small = makeStringKeys(1000), large = makeStringKeys(1000000);
    return n == 1000 ? small : large;
}

const Keys& numberKeys(int64_t n) {
    static Keys small = makeNumberKeys(1000), large = makeNumberKeys(1000000);
    return n == 1000 ? small : large;
}

const Keys& keysFor(bool strings, int64_t n) { return strings ? stringKeys(n) : numberKeys(n); }

// ---- Look-ups.

void dictionaryGet(benchmark::State& state, bool strings) {
    const Keys& keys = keysFor(strings, state.range(0));
    KSmartPtr<KMutableDictionary> dictionary = KMutableDictionary::dictionary();
    for (const KSmartPtr<KObject>& key : keys.stored)
        dictionary->setObjectForKey(keys.value, key);
    size_t i = 0;
    for (auto _ : state) {
        KObject* value = dictionary->objectForKey(keys.probes[i]).get();
        benchmark::DoNotOptimize(value);
        if (++i == keys.probes.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void objectMapGet(benchmark::State& state, bool strings) {
    const Keys& keys = keysFor(strings, state.range(0));
    ObjectMap map;
    for (const KSmartPtr<KObject>& key : keys.stored)
        map[key.get()] = keys.value.get();
    size_t i = 0;
    for (auto _ : state) {
        auto found = map.find(keys.probes[i].get());
        KSmartPtr<KObject> value = found == map.end() ? nullptr : found->second;
        benchmark::DoNotOptimize(value.get());
        if (++i == keys.probes.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_KDictionaryGet_String(benchmark::State& state) { dictionaryGet(state, true); }
void BM_UnorderedMapGet_SameStringObjects(benchmark::State& state) { objectMapGet(state, true); }
void BM_KDictionaryGet_Number(benchmark::State& state) { dictionaryGet(state, false); }
void BM_UnorderedMapGet_SameNumberObjects(benchmark::State& state) { objectMapGet(state, false); }

void BM_UnorderedMapGet_U16String(benchmark::State& state) {
    int64_t n = state.range(0);
    std::unordered_map<std::u16string, int> map;
    std::vector<std::u16string> probes;
    for (int64_t i = 0; i < n; i++) {
        map[keyUnits(i)] = 1;
        probes.push_back(keyUnits(i));
    }
    std::shuffle(probes.begin(), probes.end(), std::mt19937(7));
    size_t i = 0;
    for (auto _ : state) {
        auto found = map.find(probes[i]);
        benchmark::DoNotOptimize(found);
        if (++i == probes.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_UnorderedMapGet_Int64(benchmark::State& state) {
    int64_t n = state.range(0);
    std::unordered_map<int64_t, int> map;
    std::vector<int64_t> probes;
    for (int64_t i = 0; i < n; i++) {
        map[10 + i * 7919] = 1;
        probes.push_back(10 + i * 7919);
    }
    std::shuffle(probes.begin(), probes.end(), std::mt19937(7));
    size_t i = 0;
    for (auto _ : state) {
        auto found = map.find(probes[i]);
        benchmark::DoNotOptimize(found);
        if (++i == probes.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

// ---- Insertions: filling an empty table with all N keys, per key.

void dictionarySet(benchmark::State& state, bool strings) {
    const Keys& keys = keysFor(strings, state.range(0));
    for (auto _ : state) {
        KSmartPtr<KMutableDictionary> dictionary = KMutableDictionary::dictionary();
        for (const KSmartPtr<KObject>& key : keys.stored)
            dictionary->setObjectForKey(keys.value, key);
        benchmark::DoNotOptimize(dictionary.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The map owns a reference to each key and value, as the dictionary does.
void objectMapSet(benchmark::State& state, bool strings) {
    const Keys& keys = keysFor(strings, state.range(0));
    for (auto _ : state) {
        ObjectMap map;
        for (const KSmartPtr<KObject>& key : keys.stored) {
            auto inserted = map.emplace(key.get(), keys.value.get());
            if (inserted.second) {
                key->retain();
                keys.value->retain();
            }
        }
        benchmark::DoNotOptimize(&map);
        for (auto& entry : map) {
            entry.second->release();
            entry.first->release();
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_KDictionarySet_String(benchmark::State& state) { dictionarySet(state, true); }
void BM_UnorderedMapSet_SameStringObjects(benchmark::State& state) { objectMapSet(state, true); }
void BM_KDictionarySet_Number(benchmark::State& state) { dictionarySet(state, false); }
void BM_UnorderedMapSet_SameNumberObjects(benchmark::State& state) { objectMapSet(state, false); }

void BM_UnorderedMapSet_U16String(benchmark::State& state) {
    int64_t n = state.range(0);
    std::vector<std::u16string> keys;
    for (int64_t i = 0; i < n; i++)
        keys.push_back(keyUnits(i));
    for (auto _ : state) {
        std::unordered_map<std::u16string, int> map;
        for (const std::u16string& key : keys)
            map[key] = 1;
        benchmark::DoNotOptimize(&map);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_UnorderedMapSet_Int64(benchmark::State& state) {
    int64_t n = state.range(0);
    for (auto _ : state) {
        std::unordered_map<int64_t, int> map;
        for (int64_t i = 0; i < n; i++)
            map[10 + i * 7919] = 1;
        benchmark::DoNotOptimize(&map);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

#define COLLECTIONS_SIZES Arg(1000)->Arg(1000000)

BENCHMARK(BM_KDictionaryGet_String)->COLLECTIONS_SIZES;
BENCHMARK(BM_UnorderedMapGet_SameStringObjects)->COLLECTIONS_SIZES;
BENCHMARK(BM_UnorderedMapGet_U16String)->COLLECTIONS_SIZES;
BENCHMARK(BM_KDictionaryGet_Number)->COLLECTIONS_SIZES;
BENCHMARK(BM_UnorderedMapGet_SameNumberObjects)->COLLECTIONS_SIZES;
BENCHMARK(BM_UnorderedMapGet_Int64)->COLLECTIONS_SIZES;
BENCHMARK(BM_KDictionarySet_String)->COLLECTIONS_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedMapSet_SameStringObjects)->COLLECTIONS_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedMapSet_U16String)->COLLECTIONS_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KDictionarySet_Number)->COLLECTIONS_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedMapSet_SameNumberObjects)->COLLECTIONS_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedMapSet_Int64)->COLLECTIONS_SIZES->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

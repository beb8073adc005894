// The cost of the object model's two hot operations against what the standard library offers:
// a reference retained and released (std::shared_ptr copies, a bare atomic pair), and the
// name-based type query (dynamic_cast on the same shape of hierarchy).
#include "core/KObject.h"
#include "core/MCancellable.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

namespace {

// ---- Retain and release. One object shared by every benchmark thread, so that 8 threads
// fight over one cache line as a busy object's threads do.

KObject* sharedObject() {
    static KObject* object = kNew<KObject>().detach();
    return object;
}

void BM_KObjectRetainRelease(benchmark::State& state) {
    KObject* object = sharedObject();
    benchmark::DoNotOptimize(object);
    for (auto _ : state) {
        object->retain();
        object->release();
    }
}
BENCHMARK(BM_KObjectRetainRelease)->Threads(1)->Threads(8)->UseRealTime();

void BM_SharedPtrCopyDestroy(benchmark::State& state) {
    static std::shared_ptr<int> shared = std::make_shared<int>(0);
    for (auto _ : state) {
        std::shared_ptr<int> copy = shared;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_SharedPtrCopyDestroy)->Threads(1)->Threads(8)->UseRealTime();

void BM_AtomicFetchAddSub(benchmark::State& state) {
    static std::atomic<int32_t> count{1};
    for (auto _ : state) {
        count.fetch_add(1, std::memory_order_seq_cst);
        benchmark::DoNotOptimize(count.fetch_sub(1, std::memory_order_seq_cst));
    }
}
BENCHMARK(BM_AtomicFetchAddSub)->Threads(1)->Threads(8)->UseRealTime();

// ---- Type query: a leaf two classes below KObject that implements one interface.

K_CLASS_STATICS(BenchMiddle);
K_CLASS_STATICS(BenchLeaf);
K_CLASS_STATICS(BenchOther);

class BenchMiddle : public KInherits<KObject, BenchMiddle_statics::typeNameVal> {};
class BenchLeaf : public KInheritsImplements1<BenchMiddle, MCancellable, BenchLeaf_statics::typeNameVal> {
public:
    void cancel() override {}
};
class BenchOther : public KInherits<KObject, BenchOther_statics::typeNameVal> {};

struct DynamicRoot {
    virtual ~DynamicRoot() = default;
};
struct DynamicInterface {
    virtual ~DynamicInterface() = default;
    virtual void cancel() = 0;
};
struct DynamicMiddle : DynamicRoot {};
struct DynamicLeaf : DynamicMiddle, DynamicInterface {
    void cancel() override {}
};
struct DynamicOther : DynamicRoot {};

void BM_QueryClassOwnClass(benchmark::State& state) {
    KSmartPtr<KObject> object = kNew<BenchLeaf>();
    KObject* seen = object;
    for (auto _ : state) {
        benchmark::DoNotOptimize(seen);
        benchmark::DoNotOptimize(kQueryClass<BenchLeaf>(seen));
    }
}
BENCHMARK(BM_QueryClassOwnClass);

void BM_QueryClassInterface(benchmark::State& state) {
    KSmartPtr<KObject> object = kNew<BenchLeaf>();
    KObject* seen = object;
    for (auto _ : state) {
        benchmark::DoNotOptimize(seen);
        benchmark::DoNotOptimize(kQueryClass<MCancellable>(seen));
    }
}
BENCHMARK(BM_QueryClassInterface);

void BM_QueryClassMiss(benchmark::State& state) {
    KSmartPtr<KObject> object = kNew<BenchLeaf>();
    KObject* seen = object;
    for (auto _ : state) {
        benchmark::DoNotOptimize(seen);
        benchmark::DoNotOptimize(kQueryClass<BenchOther>(seen));
    }
}
BENCHMARK(BM_QueryClassMiss);

void BM_DynamicCastOwnClass(benchmark::State& state) {
    std::unique_ptr<DynamicRoot> object(new DynamicLeaf);
    DynamicRoot* seen = object.get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(seen);
        benchmark::DoNotOptimize(dynamic_cast<DynamicLeaf*>(seen));
    }
}
BENCHMARK(BM_DynamicCastOwnClass);

void BM_DynamicCastInterface(benchmark::State& state) {
    std::unique_ptr<DynamicRoot> object(new DynamicLeaf);
    DynamicRoot* seen = object.get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(seen);
        benchmark::DoNotOptimize(dynamic_cast<DynamicInterface*>(seen));
    }
}
BENCHMARK(BM_DynamicCastInterface);

void BM_DynamicCastMiss(benchmark::State& state) {
    std::unique_ptr<DynamicRoot> object(new DynamicLeaf);
    DynamicRoot* seen = object.get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(seen);
        benchmark::DoNotOptimize(dynamic_cast<DynamicOther*>(seen));
    }
}
BENCHMARK(BM_DynamicCastMiss);

}  // namespace

BENCHMARK_MAIN();

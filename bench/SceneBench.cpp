// The scene graph's two per-frame passes against plain code doing the same work: a transaction
// pass that queues, commits and applies 10,000 property changes (beside a loop writing the same
// values into a std::vector), and a prepare pass over 10,000 sprites in 100 groups (beside a walk
// over plain structs of the same shape that multiplies the same matrices).
#include "scene/KGLContext.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLRenderTree.h"
#include "scene/KGLSprite.h"

#include "core/KNumber.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Both transaction benchmarks use kChanges, and both prepare benchmarks use kGroups and kPerGroup,
// so changing a size here keeps each pair comparable.
constexpr int kChanges = 10000;
constexpr int kGroups = 100;
constexpr int kPerGroup = 100;

// Member order matters: create() is given the context, so context has to be initialised before
// manager, and the reverse order of destruction lets go of the manager first. The destructor body
// calls shutdown() while both members still exist. The benchmarks declare their sprites or tree
// after the Scene, so those references are dropped before the shutdown.
struct Scene {
    KSmartPtr<KGLContext> context = kNew<KGLContext>();
    KSmartPtr<KGLRenderManager> manager = KGLRenderManager::create(context);
    ~Scene() { manager->shutdown(); }
};

void BM_TransactionPass(benchmark::State& state) {
    Scene scene;
    std::vector<KSmartPtr<KGLSprite>> sprites;
    for (int i = 0; i < kChanges; ++i) {
        sprites.push_back(kNew<KGLSprite>());
        sprites.back()->setRenderManager(scene.manager);
    }
    // The numbers are boxed ahead of the timed loop, which keeps their creation out of the
    // measurement. They run from 0 up to 0.9999; i = 2500 gives 0.25.
    std::vector<KSmartPtr<KNumber>> values;
    for (int i = 0; i < kChanges; ++i)
        values.push_back(KNumber::numberWithFloat(float(i) / kChanges));
    for (auto _ : state) {
        // One round queues all changes, then commits them, then applies them. The three steps are
        // timed together, and the next round queues the same values again.
        for (int i = 0; i < kChanges; ++i)
            scene.manager->addPropertyTransaction(sprites[i], values[i], KGLKeyAlpha);
        scene.manager->commitRequestedTransactions();
        scene.manager->applyTransactions();
    }
    state.SetItemsProcessed(state.iterations() * kChanges);
}
BENCHMARK(BM_TransactionPass)->Unit(benchmark::kMicrosecond);

void BM_TransactionBaselineVector(benchmark::State& state) {
    std::vector<float> alphas(kChanges);
    std::vector<float> values;
    for (int i = 0; i < kChanges; ++i)
        values.push_back(float(i) / kChanges);
    for (auto _ : state) {
        for (int i = 0; i < kChanges; ++i)
            alphas[i] = values[i];
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(alphas.data());
    state.SetItemsProcessed(state.iterations() * kChanges);
}
BENCHMARK(BM_TransactionBaselineVector)->Unit(benchmark::kMicrosecond);

void BM_PreparePass(benchmark::State& state) {
    Scene scene;
    KSmartPtr<KGLRenderTree> tree = kNew<KGLRenderTree>();
    tree->setRenderManager(scene.manager);
    tree->setFrameNonatomic(KRect{0, 0, 1000, 1000});
    // Group g is shifted by g along x and its sprite i by i along y, so sprite 7 of group 3 has a
    // combined offset of (3, 7, 0). The tree is built once, before timing starts.
    for (int g = 0; g < kGroups; ++g) {
        KSmartPtr<KGLSprite> group = kNew<KGLSprite>();
        KMatrix at;
        at.initWithTranslation(float(g), 0, 0);
        group->setTransformNonatomic(at);
        for (int i = 0; i < kPerGroup; ++i) {
            KSmartPtr<KGLSprite> sprite = kNew<KGLSprite>();
            KMatrix offset;
            offset.initWithTranslation(0, float(i), 0);
            sprite->setTransformNonatomic(offset);
            group->addSubObjectNonatomic(sprite);
        }
        tree->addSubObjectNonatomic(group);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(tree->prepareTree(0.016f));
    // The item count covers the 10,000 leaf sprites and leaves out the 100 groups. The plain walk
    // counts the same way, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * kGroups * kPerGroup);
}
BENCHMARK(BM_PreparePass)->Unit(benchmark::kMicrosecond);

struct PlainNode {
    KMatrix transform;
    KMatrix world;
    // Nothing here clears the flag, so walk() reaches all nodes and the test merely adds its cost.
    bool visible = true;
    std::vector<PlainNode> children;
};

// The node's world matrix has to be written before the recursion, because the children receive it
// as their parent. A hidden node returns early and leaves the world matrices of its whole subtree
// as they were. With the tree built below, one walk does 1 + 100 + 10,000 = 10,101
// multiplications.
void walk(PlainNode& node, const KMatrix& parent) {
    if (!node.visible)
        return;
    KMatrix::multiply(node.world, parent, node.transform);
    for (PlainNode& child : node.children)
        walk(child, node.world);
}

void BM_PrepareBaselinePlainWalk(benchmark::State& state) {
    PlainNode root;
    root.children.resize(kGroups);
    for (int g = 0; g < kGroups; ++g) {
        root.children[g].transform.initWithTranslation(float(g), 0, 0);
        root.children[g].children.resize(kPerGroup);
        for (int i = 0; i < kPerGroup; ++i)
            root.children[g].children[i].transform.initWithTranslation(0, float(i), 0);
    }
    KMatrix identity;
    for (auto _ : state) {
        walk(root, identity);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kGroups * kPerGroup);
}
BENCHMARK(BM_PrepareBaselinePlainWalk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

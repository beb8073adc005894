// Effect code without a GPU: source assembly (definitions, precision qualifiers), derived effects
// and their keys in the shader repository, and the state manager's binding, blend stack, reload
// walk and deferred releases.
#include "scene/KGLEffect.h"
#include "scene/KGLFrameBuffer.h"
#include "scene/KGLPlatformObject.h"
#include "scene/KGLShaderCreator.h"
#include "scene/KGLStateManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

K_CLASS_STATICS(RecordingStateManager);
class RecordingStateManager : public KInherits<KGLStateManager, RecordingStateManager_statics::typeNameVal> {
public:
    void bindFrameBufferObject(KGLFrameBuffer*) override { calls.push_back("bind"); }
    void bindDefaultFrameBuffer() override { calls.push_back("default"); }
    int32_t blendMode() const override { return mode; }
    void setBlendMode(int32_t m) override { mode = m; }
    void blendFactors(int32_t out[4]) const override {
        for (int i = 0; i < 4; ++i)
            out[i] = factors[i];
    }
    void setBlendFactors(int32_t a, int32_t b, int32_t c, int32_t d) override {
        factors[0] = a;
        factors[1] = b;
        factors[2] = c;
        factors[3] = d;
    }
    std::vector<std::string> calls;
    int32_t mode = 0;
    int32_t factors[4] = {0, 0, 0, 0};
};

K_CLASS_STATICS(PlainFrameBuffer);
class PlainFrameBuffer : public KInherits<KGLFrameBuffer, PlainFrameBuffer_statics::typeNameVal> {
public:
    KResult createWithOptions(bool, bool) override { return 0; }
    KResult attachColorTexture(KGLTexture*) override { return 0; }
    KResult detachColorTexture(KGLTexture*) override { return 0; }
    void onLostContext() override {}
    void onResetContext() override {}
    void deleteResources() override {}
};

K_CLASS_STATICS(ReloadingTexture);
class ReloadingTexture : public KInherits<KGLTexture, ReloadingTexture_statics::typeNameVal> {
public:
    explicit ReloadingTexture(KResult answer) : m_answer(answer) {}
    KResult setPixels(KBitmap*) override { return 0; }
    KResult reloadAfterContextLoss() override {
        ++reloads;
        return m_answer;
    }
    void onLostContext() override {}
    void onResetContext() override {}
    void deleteResources() override {}
    int reloads = 0;

private:
    KResult m_answer;
};

}  // namespace

TEST(KGLEffectCode, SourcesGetTheirDefinitionsAndLoseTheirPrecisionQualifiers) {
    const std::string vertex = "precision highp float;precision lowp int;uniform mat4 u_mvpMatrix;attribute highp vec3 "
                               "a_vertex;void main(void){   gl_Position = u_mvpMatrix * vec4(a_vertex, 1.0);}";
    const std::string assembled = KGLEffectTypedSourceCode::assembleSource(vertex, {});
    EXPECT_EQ(assembled, "  uniform mat4 u_mvpMatrix;attribute vec3 a_vertex;void main(void){   gl_Position = "
                         "u_mvpMatrix * vec4(a_vertex, 1.0);}");
    EXPECT_EQ(KGLEffectTypedSourceCode::assembleSource("varying\tlowp vec2 v;", {}), "varying\tlowp vec2 v;")
        << "only a qualifier between spaces goes";
    EXPECT_EQ(KGLEffectTypedSourceCode::assembleSource("void main(){}", {{"FOO", "1"}, {"BAR", "x y"}}),
              "#define FOO 1\n#define BAR x y\nvoid main(){}");
    // GLSL ES keeps its precision statements, and a version line stays first.
    EXPECT_EQ(KGLEffectTypedSourceCode::assembleSource("#version 100\nprecision mediump float;", {{"FOO", "1"}}),
              "#version 100\n#define FOO 1\nprecision mediump float;");
}

TEST(KGLEffectCode, DerivedEffectsMergeDefinitionsAndAreMadeOncePerKey) {
    KSmartPtr<KGLEffectTypedSourceCode> code =
        kNew<KGLEffectTypedSourceCode>("v", "f", KGLEffectDefinitions{{"A", "1"}, {"B", "2"}});
    KSmartPtr<KGLEffect> base = KGLEffect::createWithType(3, code);
    KSmartPtr<KGLEffect> derived = base->effectWithAdditionalDefines({{"B", "3"}});
    EXPECT_EQ(derived->type(), 3);
    EXPECT_EQ(derived->program(), nullptr);
    EXPECT_EQ(derived->code()->definitions, (KGLEffectDefinitions{{"A", "1"}, {"B", "3"}}));
    EXPECT_EQ(base->code()->definitions, (KGLEffectDefinitions{{"A", "1"}, {"B", "2"}})) << "the first keeps its own";
    EXPECT_FALSE(base->setAlpha(1)) << "no program, no uniform";
    EXPECT_FALSE(base->setTexture(nullptr, 4));

    // Keys: without a parameter equal only to keys of the same type without one; hash = type.
    KSmartPtr<KGLEffectKey> plain = KGLEffectKey::keyWithTypeAndCode(3, nullptr);
    KSmartPtr<KGLEffectKey> plainToo = KGLEffectKey::keyWithTypeAndCode(3, nullptr);
    KSmartPtr<KGLEffectKey> other = KGLEffectKey::keyWithTypeAndCode(4, nullptr);
    KSmartPtr<KGLEffectTypedSourceCode> defines =
        kNew<KGLEffectTypedSourceCode>("", "", KGLEffectDefinitions{{"C", "1"}});
    KSmartPtr<KGLEffectTypedSourceCode> sameDefines =
        kNew<KGLEffectTypedSourceCode>("", "", KGLEffectDefinitions{{"C", "1"}});
    KSmartPtr<KGLEffectKey> withDefines = KGLEffectKey::keyWithTypeAndCode(3, defines);
    KSmartPtr<KGLEffectKey> withSame = KGLEffectKey::keyWithTypeAndCode(3, sameDefines);
    EXPECT_EQ(plain->hash(), 3u);
    EXPECT_TRUE(plain->isEqual(plainToo));
    EXPECT_FALSE(plain->isEqual(other));
    EXPECT_FALSE(plain->isEqual(withDefines));
    EXPECT_TRUE(withDefines->isEqual(withSame));
    EXPECT_EQ(withDefines->hash(), withSame->hash());
    // A parameter without definitions is not significant.
    KSmartPtr<KGLEffectKey> emptyParameter =
        KGLEffectKey::keyWithTypeAndCode(3, kNew<KGLEffectTypedSourceCode>("", ""));
    EXPECT_EQ(emptyParameter->hash(), 3u);
    EXPECT_TRUE(plain->isEqual(emptyParameter));

    KSmartPtr<KGLShaderRepo> repository = kNew<KGLShaderRepo>();
    repository->addEffect(KGLEffect::createWithType(3, nullptr));
    repository->addEffect(base);
    EXPECT_EQ(repository->effectForType(3).get(), base.get()) << "the later effect of a type";
    EXPECT_EQ(repository->effectForType(8), nullptr);
    EXPECT_EQ(repository->effectForKey(plain).get(), base.get());
    KSmartPtr<KGLEffect> first = repository->effectForKey(withDefines);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first.get(), base.get());
    EXPECT_EQ(first->code()->definitions, (KGLEffectDefinitions{{"A", "1"}, {"B", "2"}, {"C", "1"}}));
    EXPECT_EQ(repository->effectForKey(withSame).get(), first.get()) << "made once per key";
    const size_t count = repository->effectCount();
    EXPECT_EQ(repository->effectForKey(KGLEffectKey::keyWithTypeAndCode(13, defines)), nullptr);
    EXPECT_EQ(repository->effectCount(), count) << "nothing stored without a base effect";
    EXPECT_EQ(repository->effectForKey(nullptr), nullptr);
}

TEST(KGLEffectCode, StateManagerBindingBlendStackReloadAndReleases) {
    KSmartPtr<RecordingStateManager> manager = kNew<RecordingStateManager>();
    KSmartPtr<PlainFrameBuffer> frameBuffer = kNew<PlainFrameBuffer>();
    EXPECT_EQ(manager->setFrameBuffer(nullptr), 0);
    EXPECT_TRUE(manager->calls.empty()) << "nothing bound, nothing to undo";
    manager->setFrameBuffer(frameBuffer);
    manager->setFrameBuffer(frameBuffer);
    EXPECT_EQ(manager->calls, (std::vector<std::string>{"bind"})) << "the bound one again makes no call";
    EXPECT_EQ(manager->currentFrameBuffer().get(), frameBuffer.get());
    manager->unbindFrameBuffer();
    EXPECT_EQ(manager->calls, (std::vector<std::string>{"bind", "default"}));
    EXPECT_EQ(manager->currentFrameBuffer(), nullptr);

    manager->popBlendState();
    EXPECT_EQ(manager->mode, 0) << "an empty stack changes nothing";
    manager->setBlendMode(4);
    manager->setBlendFactors(1, 2, 3, 4);
    manager->pushBlendState();
    manager->setBlendMode(2);
    manager->setBlendFactors(0, 0, 0, 0);
    manager->popBlendState();
    EXPECT_EQ(manager->mode, 4);
    EXPECT_EQ(manager->factors[2], 3);

    // Reload: bit 1 textures; the first failure stops the walk.
    KSmartPtr<ReloadingTexture> good = kNew<ReloadingTexture>(0);
    KSmartPtr<ReloadingTexture> bad = kNew<ReloadingTexture>(-3);
    KSmartPtr<ReloadingTexture> after = kNew<ReloadingTexture>(0);
    for (ReloadingTexture* texture : {good.get(), bad.get(), after.get()})
        manager->registerPlatformObject(texture);
    EXPECT_EQ(manager->reloadObjects(6), 0) << "no texture bit";
    EXPECT_EQ(good->reloads, 0);
    EXPECT_EQ(manager->reloadObjects(1), -3);
    EXPECT_EQ(good->reloads, 1);
    EXPECT_EQ(after->reloads, 0);
    manager->unregisterPlatformObject(kNew<ReloadingTexture>(0));
    EXPECT_EQ(manager->registeredObjectCount(), 3u) << "an object never registered changes nothing";
    for (ReloadingTexture* texture : {good.get(), bad.get(), after.get()})
        manager->unregisterPlatformObject(texture);

    // Deferred releases: kept until their batch is the oldest and dropped.
    KSmartPtr<KObject> held = kNew<KObject>();
    manager->closeReleaseBatch();
    EXPECT_EQ(manager->releaseBatchCount(), 0u) << "nothing queued, no batch";
    manager->queueObjectForRelease(held);
    manager->closeReleaseBatch();
    manager->dropOldestReleaseBatch();
    manager->dropOldestReleaseBatch();
    EXPECT_EQ(held->retainCount(), 1);
    manager->queueObjectForRelease(held);
    manager->closeReleaseBatch();
    EXPECT_EQ(held->retainCount(), 2);
    EXPECT_EQ(manager->releaseBatchCount(), 1u);
    manager->dropOldestReleaseBatch();
    EXPECT_EQ(held->retainCount(), 1);
}

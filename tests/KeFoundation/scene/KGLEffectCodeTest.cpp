// Effect code without a GPU: source assembly (definitions, precision qualifiers), derived effects
// and their keys in the shader repository, and the state manager's binding, blend stack, reload
// walk and deferred releases.
#include "PlainFrameBuffer.h"

#include "scene/KGLEffect.h"
#include "scene/KGLFrameBuffer.h"
#include "scene/KGLPlatformObject.h"
#include "scene/KGLShaderCreator.h"
#include "scene/KGLStateManager.h"

#include "core/KClassFactory.h"
#include "core/KData.h"
#include "core/KDictionary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

K_CLASS_STATICS(RecordingStateManager);
// A state manager without graphics calls. Binds are logged as words and the blend state lives in
// plain fields, so a test can watch what the base class's setFrameBuffer, pushBlendState and
// popBlendState do through these overrides.
class RecordingStateManager : public KInherits<KGLStateManager, RecordingStateManager_statics::typeNameVal> {
public:
    // The call is logged even when bindResult is a failure, so the log counts attempts and not
    // successes.
    KResult bindFrameBufferObject(KGLFrameBuffer*) override {
        calls.push_back("bind");
        return bindResult;
    }
    void bindDefaultFrameBuffer() override { calls.push_back("default"); }
    int32_t blendMode() const override { return mode; }
    void setBlendMode(int32_t m) override { mode = m; }
    // The caller provides room for four values, in the same order as the arguments of
    // setBlendFactors.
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
    KResult bindResult = 0;
    int32_t mode = 0;
    int32_t factors[4] = {0, 0, 0, 0};
};

K_CLASS_STATICS(ReloadingTexture);
// A texture whose reload gives a fixed answer and is counted, which shows how far a walk over the
// registered objects came.
class ReloadingTexture : public KInherits<KGLTexture, ReloadingTexture_statics::typeNameVal> {
public:
    explicit ReloadingTexture(KResult answer) : m_answer(answer) {}
    KResult setPixels(KBitmap*) override { return 0; }
    KResult reloadAfterContextLoss() override {
        // Counted before the answer is given, so a texture that fails still shows that it was
        // reached.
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
    // Both precision statements go and leave one space apiece, hence the two spaces at the start
    // of the result. The highp between spaces goes together with one of them, so "attribute highp
    // vec3" becomes "attribute vec3".
    const std::string assembled = KGLEffectTypedSourceCode::assembleSource(vertex, {});
    EXPECT_EQ(assembled, "  uniform mat4 u_mvpMatrix;attribute vec3 a_vertex;void main(void){   gl_Position = "
                         "u_mvpMatrix * vec4(a_vertex, 1.0);}");
    EXPECT_EQ(KGLEffectTypedSourceCode::assembleSource("varying\tlowp vec2 v;", {}), "varying\tlowp vec2 v;")
        << "only a qualifier between spaces goes";
    // The definitions become one line apiece in the order given: FOO stays before BAR, so they are
    // not sorted by name. A value may contain spaces.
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
    // B is in both sets and takes the new value 3, while A is carried over from the base. The
    // result is an effect of its own with the same type and, so far, no program.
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
    // Two separate objects with equal content, so that the comparisons below show keys being
    // compared by their definitions and not by the address of the code.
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
    // Keys that are equal must also have equal hashes, or a lookup by hash would miss an effect
    // that was stored under the other key.
    EXPECT_EQ(withDefines->hash(), withSame->hash());
    // A parameter without definitions is not significant.
    KSmartPtr<KGLEffectKey> emptyParameter =
        KGLEffectKey::keyWithTypeAndCode(3, kNew<KGLEffectTypedSourceCode>("", ""));
    EXPECT_EQ(emptyParameter->hash(), 3u);
    EXPECT_TRUE(plain->isEqual(emptyParameter));

    KSmartPtr<KGLShaderRepo> repository = kNew<KGLShaderRepo>();
    // This effect has the same type as base and goes in first, so the lookup by type below can
    // show which of the two wins.
    repository->addEffect(KGLEffect::createWithType(3, nullptr));
    repository->addEffect(base);
    EXPECT_EQ(repository->effectForType(3).get(), base.get()) << "the later effect of a type";
    EXPECT_EQ(repository->effectForType(8), nullptr);
    EXPECT_EQ(repository->effectForKey(plain), nullptr) << "a key without a parameter derives nothing";
    // Nothing is stored for this key yet, so the repository takes its effect of type 3, which is
    // base, and derives one with C added. The result has A and B from base and C from the key.
    KSmartPtr<KGLEffect> first = repository->effectForKey(withDefines);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first.get(), base.get());
    EXPECT_EQ(first->code()->definitions, (KGLEffectDefinitions{{"A", "1"}, {"B", "2"}, {"C", "1"}}));
    EXPECT_EQ(repository->effectForKey(withSame).get(), first.get()) << "made once per key";
    // Counted before the lookup that fails, so that a stored leftover for type 13 would show as a
    // difference.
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
    // Two calls with the same frame buffer must give one bind in the log, since the manager
    // compares with the current one before it asks the back end.
    manager->setFrameBuffer(frameBuffer);
    manager->setFrameBuffer(frameBuffer);
    EXPECT_EQ(manager->calls, (std::vector<std::string>{"bind"})) << "the bound one again makes no call";
    EXPECT_EQ(manager->currentFrameBuffer().get(), frameBuffer.get());
    // Unbinding goes to the default frame buffer, and the manager then has no current one. That
    // makes the next setFrameBuffer call the back end again.
    manager->unbindFrameBuffer();
    EXPECT_EQ(manager->calls, (std::vector<std::string>{"bind", "default"}));
    EXPECT_EQ(manager->currentFrameBuffer(), nullptr);
    // A failed bind does not clear the current frame buffer: the first call below returns the
    // failure, and the second returns 0 because the same one already counts as current. A caller
    // has to look at the first result.
    manager->bindResult = KResultFail;
    EXPECT_EQ(manager->setFrameBuffer(frameBuffer), KResultFail) << "the back end's bind result is handed on";
    EXPECT_EQ(manager->setFrameBuffer(frameBuffer), 0) << "the bound one again makes no call";
    manager->unbindFrameBuffer();
    manager->calls.clear();

    manager->popBlendState();
    EXPECT_EQ(manager->mode, 0) << "an empty stack changes nothing";
    // The push saves mode 4 and factors 1, 2, 3, 4. Both are then overwritten, and the pop has to
    // put them back through the setters, so factors[2] is 3 again.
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
    // The value -3 is used nowhere else here, so when reloadObjects returns it, it can only have
    // come from this texture.
    KSmartPtr<ReloadingTexture> bad = kNew<ReloadingTexture>(-3);
    KSmartPtr<ReloadingTexture> after = kNew<ReloadingTexture>(0);
    for (ReloadingTexture* texture : {good.get(), bad.get(), after.get()})
        manager->registerPlatformObject(texture);
    // 6 is binary 110, so bit 1, which selects the textures, is clear and the textures are passed
    // over.
    EXPECT_EQ(manager->reloadObjects(6), 0) << "no texture bit";
    EXPECT_EQ(good->reloads, 0);
    // Textures are reloaded in the order they were registered: good is counted once, bad answers
    // -3, and the walk ends before it reaches after.
    EXPECT_EQ(manager->reloadObjects(1), -3);
    EXPECT_EQ(good->reloads, 1);
    EXPECT_EQ(after->reloads, 0);
    manager->unregisterPlatformObject(kNew<ReloadingTexture>(0));
    EXPECT_EQ(manager->registeredObjectCount(), 3u) << "an object never registered changes nothing";
    for (ReloadingTexture* texture : {good.get(), bad.get(), after.get()})
        manager->unregisterPlatformObject(texture);

    // Deferred releases: kept until their batch is the oldest and dropped.
    KSmartPtr<KObject> held = kNew<KObject>();
    // Closing with an empty queue must not add an empty batch, or dropOldestReleaseBatch would
    // spend a turn on nothing.
    manager->closeReleaseBatch();
    EXPECT_EQ(manager->releaseBatchCount(), 0u) << "nothing queued, no batch";
    manager->queueObjectForRelease(held);
    manager->closeReleaseBatch();
    manager->dropOldestReleaseBatch();
    // The first drop has already removed the one batch. This second call finds none and must leave
    // the object's count alone.
    manager->dropOldestReleaseBatch();
    EXPECT_EQ(held->retainCount(), 1);
    manager->queueObjectForRelease(held);
    manager->closeReleaseBatch();
    // One count belongs to the test's own pointer and one to the closed batch. Closing a batch
    // releases nothing: the object is let go when the batch is dropped, which brings the count
    // back to 1.
    EXPECT_EQ(held->retainCount(), 2);
    EXPECT_EQ(manager->releaseBatchCount(), 1u);
    manager->dropOldestReleaseBatch();
    EXPECT_EQ(held->retainCount(), 1);
}

namespace {

K_CLASS_STATICS(MetalStandIn);
// It adds nothing but a class identity, which is what kQueryClass needs to tell it from the base
// class.
class MetalStandIn : public KInherits<KGLStateManager, MetalStandIn_statics::typeNameVal> {};

}  // namespace

// Each back-end kind has its class name; a kind whose class the program lacks gets the base.
TEST(KGLEffectCode, StateManagerForContextTakesTheClassOfTheBackEndKind) {
    // The class is found by its name in the shared factory, so the registration must come before
    // the managers are made. It is not undone here, so later tests in the same program see it as
    // well.
    KClassFactory::shared()->registerCreator("KGLMetalStateManager", kCreateObject<MetalStandIn>);
    struct Case {
        int32_t kind;
        bool standIn;
    } cases[] = {{KGLBackEndMetal, true}, {KGLBackEndDirect3D11, false}, {7, false}};
    for (const Case& c : cases) {
        KSmartPtr<KGLContext> context = kNew<KGLContext>();
        // The kind has to be set before the manager is requested, because it decides which class
        // is created.
        context->contextInfo.backEndKind = c.kind;
        KSmartPtr<KGLStateManager> manager = KGLStateManager::stateManagerForContext(context);
        ASSERT_NE(manager, nullptr) << c.kind;
        EXPECT_EQ(kQueryClass<MetalStandIn>(manager) != nullptr, c.standIn) << c.kind;
        EXPECT_EQ(manager->context(), context.get()) << c.kind;
    }
}

namespace {

// A back end of any kind whose programs record which initialiser or reload form reached them.
K_CLASS_STATICS(KindStateManager);
K_CLASS_STATICS(RecordingProgram);

// A program that compiles nothing. Its initialisers and reloads write a line such as "sources:
// v|f" into calls, so a test can compare the whole list and see both which form was used and that
// no second call was made.
class RecordingProgram : public KInherits<KGLProgram, RecordingProgram_statics::typeNameVal> {
public:
    KResult initWithVertexAndFragmentSources(const char* v, const char* f) override {
        return record("sources", std::string(v) + "|" + f);
    }
    // Only the presence of the dictionary is recorded, not what it holds, so an empty dictionary
    // shows as "|defines" and null shows as nothing.
    KResult initWithVertexAndFragmentData(KData* v, KData* f, KDictionary* d) override {
        return record("data", bytes(v) + "|" + bytes(f) + (d ? "|defines" : ""));
    }
    KResult initWithSource(const char* source) override { return record("source", source); }
    KResult initWithVertexAndFragmentNames(const char* v, const char* f, KDictionary* d) override {
        return record("names", std::string(v) + "|" + f + (d ? "|defines" : ""));
    }
    // The dictionary is left out of this record, so a test cannot tell from calls whether one was
    // passed.
    KResult initWithVertexAndFragmentNamesInLibrary(KData* library, const char* v, const char* f,
                                                    KDictionary*) override {
        return record("library", bytes(library) + "|" + v + "|" + f);
    }
    using KGLProgram::reload;
    // Declaring reload here would hide the base's other overloads, such as the one for byte code,
    // if the using line above did not bring them back in.
    KResult reload(const char* source) override { return record("reload source", source); }
    // Names reach the program, which answers what it was told to (the base's -7 at first).
    KResult reload(const char* v, const char* f, KDictionary* d) override {
        calls.push_back("reload names: " + std::string(v) + "|" + f + (d ? "|defines" : ""));
        return namesAnswer;
    }
    bool isLinked() const override { return true; }
    // One uniform is known, at location 7, and other names give -1. A 7 from uniformLocation
    // therefore proves that the effect asked this program for its locations.
    int32_t uniformLocationOf(const char* name) override { return std::string(name) == "u_alpha" ? 7 : -1; }
    // std::to_string writes a float with six decimals, so location 4 and value 0.5 are logged as
    // "float 4 0.500000".
    void setUniformFloatAt(int32_t location, float value) override {
        calls.push_back("float " + std::to_string(location) + " " + std::to_string(value));
    }
    void onLostContext() override {}
    void onResetContext() override {}
    void deleteResources() override { calls.push_back("delete"); }

    std::vector<std::string> calls;
    // The result of the initialisers and of the single-source reload. The reload by names has its
    // own result, so a test can let a build succeed and a later reload fail.
    KResult answer = 0;
    KResult namesAnswer = KResultNotImplemented;

private:
    static std::string bytes(KData* data) {
        // The length is passed along because the data has no terminating zero. Null data becomes
        // the word "null", so it can be told from empty data.
        return data ? std::string(static_cast<const char*>(data->bytes()), size_t(data->length())) : "null";
    }
    KResult record(const char* form, const std::string& what) {
        calls.push_back(std::string(form) + ": " + what);
        return answer;
    }
};

// A state manager whose back-end kind is chosen by the test. It hands out recording programs and
// keeps the latest in last, which is how a test gets at the program that an effect has built
// inside the manager.
class KindStateManager : public KInherits<KGLStateManager, KindStateManager_statics::typeNameVal> {
public:
    explicit KindStateManager(int32_t backEnd) : kind(backEnd) {}
    int32_t backEndKind() override { return kind; }
    KSmartPtr<KGLProgram> createProgram() override {
        last = kNew<RecordingProgram>();
        // The answer must be in place before the program is returned, since the caller runs an
        // initialiser on it next. Setting it on the manager afterwards does not change programs
        // already made.
        last->answer = answer;
        return KSmartPtr<KGLProgram>(last.get());
    }
    // A plain field, so that a test can change the kind after effects have been loaded.
    int32_t kind;
    KResult answer = 0;
    KSmartPtr<RecordingProgram> last;
};

// A program holds its state manager, so the manager's hold on its last program is let go at the end
// of each case: else the two keep each other.
struct LastProgramRelease {
    // A plain pointer that holds nothing. The guard has to be declared after the smart pointer to
    // the manager: locals are destroyed in reverse order, so the guard then runs while the manager
    // still exists.
    KindStateManager* manager;
    ~LastProgramRelease() { manager->last = nullptr; }
};

// strlen leaves out the terminating zero, so dataOf("vb") holds exactly two bytes.
KSmartPtr<KData> dataOf(const char* text) { return KData::dataWithBytes(text, strlen(text)); }

}  // namespace

TEST(KGLEffectCode, EachBackEndKindBuildsFromItsFormOfCode) {
    // Left empty, since the records show only that a dictionary arrived.
    KSmartPtr<KMutableDictionary> defines = KMutableDictionary::dictionary();
    const KGLEffectDefinitions one = {{"FOO", "1"}};
    // One row pairs a back-end kind with a form of code. Kind 0 takes two sources, kind 1 a single
    // source, kind 2 a single source or byte code, and kind 3 names, with or without a library.
    struct Case {
        int32_t kind;
        KSmartPtr<KGLEffectCode> code;
        const char* built;  // the initialiser's record, or null when nothing is built
    } cases[] = {
        // The precision statement leaves one space.
        {0, kNew<KGLEffectTypedSourceCode>("precision highp float;v", "f", one).get(),
         "sources: #define FOO 1\n v|#define FOO 1\nf"},
        {1, kNew<KGLEffectSourceCode>("s", one).get(), "source: #define FOO 1\ns"},
        {2, kNew<KGLEffectSourceCode>("precision highp float;s").get(), "source: precision highp float;s"},
        {2, kNew<KGLEffectTypedByteCode>(dataOf("vb"), dataOf("fb"), defines).get(), "data: vb|fb|defines"},
        {3, kNew<KGLEffectTypedNames>("vmain", "fmain", defines).get(), "names: vmain|fmain|defines"},
        {3, kNew<KGLEffectTypedLibraryNames>("vmain", "fmain", nullptr, std::vector<uint8_t>{'l', 'i', 'b'}).get(),
         "library: lib|vmain|fmain"},
        // A form the back end does not take, code that is not valid, and an unknown kind.
        {0, kNew<KGLEffectSourceCode>("s").get(), nullptr},
        {3, kNew<KGLEffectTypedSourceCode>("v", "f").get(), nullptr},
        {1, kNew<KGLEffectTypedByteCode>(dataOf("vb"), nullptr, nullptr).get(), nullptr},
        {0, kNew<KGLEffectTypedSourceCode>("v", "").get(), nullptr},
        {7, kNew<KGLEffectTypedSourceCode>("v", "f").get(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + (c.built ? c.built : "nothing"));
        // A new manager for each row, so that last and the count of registered effects speak for
        // this row alone.
        KSmartPtr<KindStateManager> manager = kNew<KindStateManager>(c.kind);
        const LastProgramRelease managerRelease{manager.get()};
        KSmartPtr<KGLEffect> effect = KGLEffect::createWithType(30, c.code);
        EXPECT_EQ(effect->loadIfNeeded(manager), c.built != nullptr);
        // A load that fails must leave no trace: the effect has no program and is not registered
        // with the manager. The checks further down need a program, so the loop goes on to the
        // next row.
        if (!c.built) {
            EXPECT_EQ(effect->builtProgram(), nullptr);
            EXPECT_EQ(manager->registeredEffectCount(), 0u);
            continue;
        }
        ASSERT_NE(manager->last, nullptr);
        // Comparing the whole list also proves that one initialiser ran, and ran once.
        EXPECT_EQ(manager->last->calls, std::vector<std::string>{c.built});
        EXPECT_EQ(effect->builtProgram(), manager->last.get());
        // The program has to know its manager, and it holds on to it, which is why the guard above
        // is needed.
        EXPECT_EQ(effect->builtProgram()->stateManager(), manager.get());
        EXPECT_EQ(manager->registeredEffectCount(), 1u);
        EXPECT_EQ(effect->uniformLocation(KGLUniformAlpha), 7) << "locations were loaded";
    }
}

TEST(KGLEffectCode, ReloadUnloadAndRestoreGoThroughTheFormOfTheKind) {
    // Kind 1 reloads a single source; the base program takes no byte code (-7), and its own
    // unload and restore answer for kinds 1 and 2.
    KSmartPtr<KindStateManager> manager = kNew<KindStateManager>(1);
    const LastProgramRelease managerRelease{manager.get()};
    KSmartPtr<KGLEffect> single =
        KGLEffect::createWithType(31, kNew<KGLEffectSourceCode>("s", KGLEffectDefinitions{{"A", "2"}}));
    ASSERT_TRUE(single->loadIfNeeded(manager));
    // Fetched now because the next effect loaded through this manager replaces last.
    RecordingProgram* program = manager->last.get();
    EXPECT_EQ(single->reload(), 0);
    // The definitions are put in front of the source again on a reload, so the program gets the
    // same assembled text as at its first build.
    EXPECT_EQ(program->calls.back(), "reload source: #define A 2\ns");
    EXPECT_EQ(single->unload(), KResultNotImplemented);
    EXPECT_EQ(single->restore(), KResultNotImplemented);
    EXPECT_EQ(single->builtProgram(), program) << "the program object stays";

    KSmartPtr<KGLEffect> bytes =
        KGLEffect::createWithType(32, kNew<KGLEffectTypedByteCode>(dataOf("v"), dataOf("f"), nullptr));
    ASSERT_TRUE(bytes->loadIfNeeded(manager));
    EXPECT_EQ(bytes->reload(), KResultNotImplemented);

    // Kind 3: names reload through the base (-7); unload deletes the GPU program and restore
    // builds a new one from the names.
    KSmartPtr<KindStateManager> metal = kNew<KindStateManager>(3);
    const LastProgramRelease metalRelease{metal.get()};
    KSmartPtr<KGLEffect> names = KGLEffect::createWithType(33, kNew<KGLEffectTypedNames>("v", "f", nullptr));
    ASSERT_TRUE(names->loadIfNeeded(metal));
    // This plain pointer stays valid across the unload because metal->last still holds the
    // program.
    RecordingProgram* first = metal->last.get();
    EXPECT_EQ(names->reload(), KResultNotImplemented);
    EXPECT_EQ(names->unload(), 0);
    EXPECT_EQ(first->calls.back(), "delete");
    EXPECT_FALSE(names->setAlpha(1)) << "no locations while unloaded";
    EXPECT_EQ(names->restore(), 0);
    // createProgram allocates the new program before last lets go of the old one, so the two
    // addresses cannot coincide and the comparison means something.
    EXPECT_NE(names->builtProgram(), first);
    // The locations were loaded again along with the new program, so the uniform can be set once
    // more.
    EXPECT_TRUE(names->setAlpha(1));

    // A library-names code reloads its entry points by their names and dictionary; a kind
    // without forms answers -1 everywhere.
    KSmartPtr<KMutableDictionary> libraryDefines = KMutableDictionary::dictionary();
    KSmartPtr<KGLEffect> library = KGLEffect::createWithType(
        34, kNew<KGLEffectTypedLibraryNames>("lv", "lf", libraryDefines, std::vector<uint8_t>{1}));
    ASSERT_TRUE(library->loadIfNeeded(metal));
    RecordingProgram* fromLibrary = metal->last.get();
    EXPECT_EQ(library->reload(), KResultNotImplemented) << "the base program takes no names";
    // With the program now accepting names, the same reload succeeds. The effect therefore hands
    // on the program's answer and does not remember the earlier refusal.
    fromLibrary->namesAnswer = 0;
    EXPECT_EQ(library->reload(), 0);
    EXPECT_EQ(fromLibrary->calls.back(), "reload names: lv|lf|defines");
    // The effect was loaded under kind 3. Changing the kind afterwards changes its answers at
    // once, which shows that reload, unload and restore ask the manager for the kind on every call
    // and do not keep it from the load.
    metal->kind = 9;
    EXPECT_EQ(names->reload(), KResultFail);
    EXPECT_EQ(names->unload(), KResultFail);
    EXPECT_EQ(names->restore(), KResultFail);
}

TEST(KGLEffectCode, EffectsDrawAgainAfterTheContextIsLostAndReset) {
    KSmartPtr<KindStateManager> manager = kNew<KindStateManager>(0);
    const LastProgramRelease managerRelease{manager.get()};
    // One effect built at once, one left to its first use.
    KSmartPtr<KGLEffect> built = KGLEffect::createWithType(38, kNew<KGLEffectTypedSourceCode>("v", "f"));
    ASSERT_TRUE(built->loadIfNeeded(manager));
    KSmartPtr<KGLEffect> lazy = KGLEffect::createWithType(39, kNew<KGLEffectTypedSourceCode>("v2", "f2"));
    // This registers the effect without building it: the manager then counts two effects, while
    // last is still the program of the first.
    lazy->prepareOnFirstUse(manager);
    // A smart pointer and not a plain one, so the old program stays alive to the end of the test
    // and its address cannot be reused by the new one.
    KSmartPtr<RecordingProgram> before(manager->last.get());
    ASSERT_EQ(manager->registeredEffectCount(), 2u);

    manager->onLostContext();
    // Asking for the program normally builds a missing one. Between loss and reset it must answer
    // null instead, and last staying the same further down confirms that nothing was created.
    EXPECT_EQ(built->program(), nullptr) << "nothing compiles for the dead context";
    EXPECT_EQ(lazy->program(), nullptr);
    EXPECT_FALSE(built->setAlpha(1)) << "no locations until the context is back";
    EXPECT_EQ(manager->last.get(), before.get());
    EXPECT_EQ(manager->registeredEffectCount(), 2u) << "the effects stay with their manager";

    // The order of the checks from here on matters. Asking lazy for its program creates another
    // one and replaces last, so the record of the program made for built has to be read before
    // that.
    manager->onResetContext();
    ASSERT_NE(built->program(), nullptr);
    EXPECT_NE(built->builtProgram(), before.get()) << "a new program for the new context";
    EXPECT_EQ(manager->last->calls, std::vector<std::string>{"sources: v|f"});
    EXPECT_TRUE(built->setAlpha(1));
    ASSERT_NE(lazy->program(), nullptr) << "built when first drawn, as before the loss";
    EXPECT_EQ(manager->last->calls, std::vector<std::string>{"sources: v2|f2"});
}

TEST(KGLEffectCode, ProgramFactoriesAnswerTheProgramWhateverItsInitialiserSaid) {
    EXPECT_EQ(KGLProgram::programWithSource(nullptr, "s"), nullptr);
    // The plain base manager creates no program, so the factory has nothing to initialise and
    // answers null, as it does for a null manager.
    EXPECT_EQ(KGLProgram::programWithSource(kNew<KGLStateManager>(), "s"), nullptr) << "a back end without programs";
    KSmartPtr<KindStateManager> manager = kNew<KindStateManager>(0);
    const LastProgramRelease managerRelease{manager.get()};
    // Each initialiser now fails with -5, yet the factories below still return the program. A
    // caller that gets a non-null pointer therefore knows that a program exists, not that its
    // initialiser succeeded.
    manager->answer = -5;
    KSmartPtr<KData> library = dataOf("L");
    // The list holds every program itself, since last keeps just the most recent of the five.
    const std::vector<std::pair<KSmartPtr<KGLProgram>, std::string>> made = {
        {KGLProgram::programWithVertexAndFragmentSources(manager, "v", "f"), "sources: v|f"},
        {KGLProgram::programWithVertexAndFragmentData(manager, dataOf("a"), dataOf("b"), nullptr), "data: a|b"},
        {KGLProgram::programWithSource(manager, "one"), "source: one"},
        {KGLProgram::programWithVertexAndFragmentNames(manager, "v", "f", nullptr), "names: v|f"},
        {KGLProgram::programWithVertexAndFragmentNamesInLibrary(manager, library, "v", "f", nullptr), "library: L|v|f"},
    };
    for (const auto& entry : made) {
        RecordingProgram* program = kQueryClass<RecordingProgram>(entry.first.get());
        ASSERT_NE(program, nullptr) << entry.second;
        EXPECT_EQ(program->stateManager(), manager.get());
        EXPECT_EQ(program->calls, std::vector<std::string>{entry.second});
    }
    // The base program takes none of the forms but two sources, which it cannot compile.
    struct Plain : KGLProgram {
        // Plain overrides nothing but these context and resource callbacks, so the initialisers
        // and reloads called below are the base class's own.
        void onLostContext() override {}
        void onResetContext() override {}
        void deleteResources() override {}
    } plain;
    EXPECT_EQ(plain.initWithSource("s"), KResultNotImplemented);
    EXPECT_EQ(plain.initWithVertexAndFragmentData(nullptr, nullptr, nullptr), KResultNotImplemented);
    EXPECT_EQ(plain.initWithVertexAndFragmentNames("v", "f", nullptr), KResultNotImplemented);
    EXPECT_EQ(plain.initWithVertexAndFragmentSources("v", "f"), KResultNotImplemented);
    EXPECT_EQ(plain.reload("s"), KResultNotImplemented);
    EXPECT_EQ(plain.reload(dataOf("v"), dataOf("f"), nullptr), KResultNotImplemented);
    // The cast gives the null argument the dictionary type, so the call names the form that takes
    // two names and a dictionary.
    EXPECT_EQ(plain.reload("v", "f", static_cast<KDictionary*>(nullptr)), KResultNotImplemented);
}

TEST(KGLEffectCode, SetFloatPassesNegativeLocationsBackAndSetsTheOthers) {
    KSmartPtr<KGLEffect> effect = KGLEffect::createWithType(35, kNew<KGLEffectTypedSourceCode>("v", "f"));
    EXPECT_EQ(effect->setFloat(3, 1.0f), KResultFail) << "no program yet";
    // A negative location is handed back even without a program, so a caller can pass on the
    // result of a failed location lookup unchecked.
    EXPECT_EQ(effect->setFloat(-1, 1.0f), -1);
    KSmartPtr<KindStateManager> manager = kNew<KindStateManager>(0);
    const LastProgramRelease managerRelease{manager.get()};
    ASSERT_TRUE(effect->loadIfNeeded(manager));
    // -3 is the telling case: -1 is also the value of KResultFail, so on its own it could not show
    // that the location itself comes back.
    for (int32_t negative : {-1, -3})
        EXPECT_EQ(effect->setFloat(negative, 2.0f), negative);
    EXPECT_EQ(effect->setFloat(4, 0.5f), 0);
    EXPECT_EQ(manager->last->calls.back(), "float 4 0.500000");
}

TEST(KGLEffectCode, DerivedEffectsCopyEveryFormAndMergeOnlyTextDefinitions) {
    KSmartPtr<KGLEffect> single =
        KGLEffect::createWithType(36, kNew<KGLEffectSourceCode>("s", KGLEffectDefinitions{{"A", "1"}, {"B", "2"}}));
    KSmartPtr<KGLEffect> derived = single->effectWithAdditionalDefines({{"B", "3"}});
    // effectCode answers the common base type, so the concrete form has to be queried before its
    // fields can be read.
    KGLEffectSourceCode* code = kQueryClass<KGLEffectSourceCode>(derived->effectCode());
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->definitions, (KGLEffectDefinitions{{"A", "1"}, {"B", "3"}}));
    EXPECT_EQ(code->source, "s");
    // The original must still have B as 2. If the derived effect shared its code object, the
    // change to 3 would show here as well.
    EXPECT_EQ(kQueryClass<KGLEffectSourceCode>(single->effectCode())->definitions,
              (KGLEffectDefinitions{{"A", "1"}, {"B", "2"}}));
    EXPECT_EQ(derived->code(), nullptr) << "no two-source form";

    // Names carry their definitions as a dictionary and not as text, so the added B has nothing to
    // merge into and is dropped without an error.
    KSmartPtr<KGLEffect> names = KGLEffect::createWithType(37, kNew<KGLEffectTypedNames>("v", "f", nullptr));
    KSmartPtr<KGLEffect> copied = names->effectWithAdditionalDefines({{"B", "3"}});
    KGLEffectTypedNames* copiedNames = kQueryClass<KGLEffectTypedNames>(copied->effectCode());
    ASSERT_NE(copiedNames, nullptr);
    EXPECT_NE(copiedNames, names->effectCode()) << "a copy, unchanged";
    EXPECT_EQ(copiedNames->vertexName, "v");
    EXPECT_EQ(copied->type(), 37);

    // A two-source code duplicates as an equal code of its own.
    KSmartPtr<KGLEffectTypedSourceCode> typed =
        kNew<KGLEffectTypedSourceCode>("v", "f", KGLEffectDefinitions{{"A", "1"}});
    // copy returns a plain KObject, hence the query for the concrete class before anything else is
    // compared.
    KSmartPtr<KObject> duplicate = typed->copy();
    ASSERT_NE(kQueryClass<KGLEffectTypedSourceCode>(duplicate.get()), nullptr);
    // Both sides are compared as KObject pointers. Together with isEqual this shows a second
    // object with the same content.
    EXPECT_NE(duplicate.get(), static_cast<KObject*>(typed.get()));
    EXPECT_TRUE(typed->isEqual(duplicate));
}

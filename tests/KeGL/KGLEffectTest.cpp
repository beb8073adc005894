// The render manager of an OpenGL context gets the back end's effects in its shader repository;
// an effect compiles on first use and draws through its uniforms.
#include "GLTestDisplay.h"

#include "gl/KGLOpenGLBuffers.h"
#include "gl/KGLOpenGLCalls.h"
#include "gl/KGLOpenGLProgram.h"
#include "gl/KGLOpenGLStateManager.h"
#include "scene/KGLEffect.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLShaderCreator.h"

#include <gtest/gtest.h>

class KGLEffects : public ::testing::TestWithParam<GLContextKind> {};

TEST_P(KGLEffects, RepositoryHoldsTheBuiltInEffectsAndTheyDraw) {
    REQUIRE_DISPLAY();
    GLTestSurface surface(GetParam(), 8, 8);
    ASSERT_EQ(surface.failure(), "");
    KSmartPtr<KGLRenderManager> manager = KGLRenderManager::create(surface.context());
    KGLShaderRepo* repository = manager->shaderRepository();
    ASSERT_NE(repository, nullptr);
    KGLOpenGLStateManager* stateManager = kQueryClass<KGLOpenGLStateManager>(manager->stateManager());
    ASSERT_NE(stateManager, nullptr);
    for (int32_t type = 2; type <= 7; ++type) {
        KSmartPtr<KGLEffect> effect = repository->effectForType(type);
        ASSERT_NE(effect, nullptr) << type;
        EXPECT_EQ(effect->type(), type);
        EXPECT_TRUE(effect->prepareProgram(stateManager)) << type;
    }
    for (int32_t type : {1, 8, 13})
        EXPECT_EQ(repository->effectForType(type), nullptr) << type;

    // The solid-colour effect over the whole window.
    stateManager->bindVertexArrayIfNeeded();
    stateManager->setViewport(0, 0, 8, 8);
    KSmartPtr<KGLEffect> solid = repository->effectForType(4);
    KSmartPtr<KGLOpenGLVertexBuffer> quad = stateManager->createOpenGLVertexBuffer();
    const float vertices[20] = {0, 0, 0, 0, 0, 8, 0, 0, 1, 0, 0, 8, 0, 0, 1, 8, 8, 0, 1, 1};
    ASSERT_EQ(quad->createWithLayout(KGLVertexLayout::positionTexCoord(), vertices, 20, nullptr, 4), 0);
    solid->use();
    solid->setMVPMatrix(KGLOpenGLStateManager::orthoMatrix(0, 8, 8, 0, -1, 1));
    solid->setColor(0, 0, 1, 1);
    quad->bindAttributesForProgram(kQueryClass<KGLOpenGLProgram>(solid->program()), 0);
    quad->draw(6);
    solid->unuse();
    const std::vector<uint32_t> drawn = readFrameBuffer(8, 8);
    EXPECT_EQ(firstDifference(drawn, std::vector<uint32_t>(drawn.size(), rgba(0, 0, 255)), 8), "");

    // A lost context takes the effects' programs; each makes a new one when next used.
    manager->stateManager()->onLostContext();
    EXPECT_EQ(solid->program(), nullptr);
    ASSERT_TRUE(solid->prepareProgram(stateManager));
    EXPECT_NE(solid->program(), nullptr);
    // Those not prepared again, the sprites' among them, make theirs when next drawn once the
    // context is back.
    KSmartPtr<KGLEffect> sprites = repository->effectForType(3);
    EXPECT_EQ(sprites->program(), nullptr);
    manager->stateManager()->onResetContext();
    ASSERT_NE(sprites->program(), nullptr);
    EXPECT_TRUE(sprites->program()->isLinked());

    // A later effect of a type replaces the earlier one.
    KSmartPtr<KGLEffect> replacement = KGLEffect::createWithType(4, kNew<KGLEffectTypedSourceCode>("", "").get());
    repository->addEffect(replacement);
    EXPECT_EQ(repository->effectForType(4).get(), replacement.get());
    EXPECT_FALSE(replacement->prepareProgram(stateManager)) << "empty sources do not link";
    manager->shutdown();
}

INSTANTIATE_TEST_SUITE_P(EachKind, KGLEffects, kEveryContextKind, contextKindTestName);

// A derived effect whose definition changes the colour compiles with its definitions; reload,
// unload and restore go through the same program object.
TEST(KGLEffectPrograms, DerivedEffectsCompileWithTheirDefinitionsAndSurviveUnloadAndRestore) {
    REQUIRE_DISPLAY();
    GLTestSurface surface(GLContextKind::GLX, 8, 8);
    ASSERT_EQ(surface.failure(), "");
    KSmartPtr<KGLRenderManager> manager = KGLRenderManager::create(surface.context());
    KGLOpenGLStateManager* state = kQueryClass<KGLOpenGLStateManager>(manager->stateManager());
    ASSERT_NE(state, nullptr);
    KSmartPtr<KGLEffectTypedSourceCode> code = kNew<KGLEffectTypedSourceCode>(
        "#version 100\nprecision mediump float;uniform mat4 u_mvpMatrix;attribute vec3 a_vertex;"
        "void main(void){gl_Position = u_mvpMatrix * vec4(a_vertex, 1.0);}",
        "#version 100\nprecision mediump float;void main(void){gl_FragColor = vec4(GREEN, 1.0, 0.0, 1.0);}",
        KGLEffectDefinitions{{"GREEN", "0.0"}});
    manager->shaderRepository()->addEffect(KGLEffect::createWithType(20, code));
    KSmartPtr<KGLEffectTypedSourceCode> green =
        kNew<KGLEffectTypedSourceCode>("", "", KGLEffectDefinitions{{"GREEN", "1.0"}});
    KSmartPtr<KGLEffect> derived =
        manager->shaderRepository()->effectForKey(KGLEffectKey::keyWithTypeAndCode(20, green));
    ASSERT_NE(derived, nullptr);
    ASSERT_TRUE(derived->loadIfNeeded(state));
    EXPECT_NE(derived->uniformLocation(KGLUniformMVPMatrix), -1);
    EXPECT_EQ(derived->uniformLocation(KGLUniformAlpha), -1);
    EXPECT_EQ(state->registeredEffectCount(), 1u);

    KGLProgram* program = derived->program();
    EXPECT_EQ(derived->reload(), 0);
    EXPECT_EQ(derived->program(), program);
    EXPECT_TRUE(program->isLinked());
    EXPECT_EQ(derived->unload(), 0);
    EXPECT_FALSE(derived->setMVPMatrix(KMatrix())) << "no locations while unloaded";
    EXPECT_EQ(derived->restore(), 0);
    EXPECT_TRUE(derived->program()->isLinked());
    derived->use();
    EXPECT_TRUE(derived->setMVPMatrix(KMatrix()));
    derived->unuse();
    EXPECT_EQ(state->reloadObjects(4), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    derived = nullptr;
    manager->shutdown();
}

// On OpenGL only the two-source form builds a program: the factory's program links and draws a
// uniform set through the generic float setter, and the other forms are taken without a program
// being made.
TEST(KGLEffectPrograms, TwoSourceFactoryLinksAndSetFloatDrawsTheValue) {
    REQUIRE_DISPLAY();
    GLTestSurface surface(GLContextKind::EGL, 8, 8);
    ASSERT_EQ(surface.failure(), "");
    KSmartPtr<KGLStateManager> manager = KGLStateManager::stateManagerForContext(surface.context());
    KGLOpenGLStateManager* state = kQueryClass<KGLOpenGLStateManager>(manager);
    ASSERT_NE(state, nullptr);
    const char* vertex = "#version 100\nattribute vec3 a_vertex;"
                         "void main(void){gl_Position = vec4(a_vertex.xy * 2.0 - 1.0, 0.0, 1.0);}";
    const char* fragment = "#version 100\nprecision mediump float;uniform float u_level;"
                           "void main(void){gl_FragColor = vec4(u_level, 0.0, 1.0 - u_level, 1.0);}";
    KSmartPtr<KGLProgram> made = KGLProgram::programWithVertexAndFragmentSources(manager, vertex, fragment);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isLinked());
    EXPECT_EQ(made->stateManager(), manager.get());
    EXPECT_EQ(made->reload("one source"), KResultNotImplemented);
    EXPECT_EQ(made->reload(vertex, fragment), 0);

    KSmartPtr<KGLEffect> effect = KGLEffect::createWithType(21, kNew<KGLEffectTypedSourceCode>(vertex, fragment));
    ASSERT_TRUE(effect->loadIfNeeded(manager));
    const int32_t level = effect->program()->uniformLocationOf("u_level");
    ASSERT_GE(level, 0);
    state->bindVertexArrayIfNeeded();
    state->setViewport(0, 0, 8, 8);
    KSmartPtr<KGLOpenGLVertexBuffer> quad = state->createOpenGLVertexBuffer();
    const float vertices[20] = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 1, 0, 1, 1};
    ASSERT_EQ(quad->createWithLayout(KGLVertexLayout::positionTexCoord(), vertices, 20, nullptr, 4), 0);
    effect->use();
    EXPECT_EQ(effect->setFloat(level, 1.0f), 0);
    EXPECT_EQ(effect->setFloat(-1, 0.0f), -1) << "an absent uniform sets nothing";
    KGLVertexBuffer& buffer = *quad;
    EXPECT_EQ(buffer.bindAttributesForEffect(effect, 0), 0);
    quad->draw(6);
    effect->unuse();
    const std::vector<uint32_t> drawn = readFrameBuffer(8, 8);
    EXPECT_EQ(firstDifference(drawn, std::vector<uint32_t>(drawn.size(), rgba(255, 0, 0)), 8), "");

    // Single source and names are no form of this back end: the effect builds nothing, while
    // the factories still hand out a program that was given nothing to compile.
    KSmartPtr<KGLEffect> single = KGLEffect::createWithType(22, kNew<KGLEffectSourceCode>(fragment));
    EXPECT_FALSE(single->loadIfNeeded(manager));
    KSmartPtr<KGLProgram> unbuilt = KGLProgram::programWithSource(manager, fragment);
    ASSERT_NE(unbuilt, nullptr);
    EXPECT_FALSE(unbuilt->isLinked());
    EXPECT_EQ(unbuilt->initWithVertexAndFragmentNames("v", "f", nullptr), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    effect = nullptr;
}

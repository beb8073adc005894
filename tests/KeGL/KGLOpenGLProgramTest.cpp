/*
 * Compiles and links the built-in effect sources on real GL contexts, then asks GL itself whether
 * inputs, texture units and attribute arrays ended up as the program object reports. The fixture
 * makes a surface first and a state manager on its context second, and the build helper turns an
 * effect type into a program made by that manager. Tests that set a uniform or bind an attribute
 * call use before and unuse after, because both work on the current program. The last test stands
 * outside the fixture and makes its program without a manager.
 */
#include "GLTestDisplay.h"

#include "gl/KGLOpenGLCalls.h"
#include "gl/KGLOpenGLProgram.h"
#include "gl/KGLOpenGLStateManager.h"
#include "gl/KGLOpenGLTexture.h"

#include <gtest/gtest.h>

class KGLOpenGLPrograms : public ::testing::TestWithParam<GLContextKind> {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        m_surface.reset(new GLTestSurface(GetParam(), 16, 16));
        // An empty text means the context came up. A fatal failure here makes gtest skip the test
        // body, so no test runs with m_manager still null.
        ASSERT_EQ(m_surface->failure(), "");
        m_manager = kNew<KGLOpenGLStateManager>();
        m_manager->setContext(m_surface->context());
        // A core profile rejects attribute array calls while no vertex array object is bound, so
        // this has to come before a test enables one.
        m_manager->bindVertexArrayIfNeeded();
    }
    KSmartPtr<KGLOpenGLProgram> build(int type) {
        std::string vertex;
        std::string fragment;
        EXPECT_TRUE(kglOpenGLEffectSources(type, &vertex, &fragment));
        KSmartPtr<KGLOpenGLProgram> program = m_manager->createOpenGLProgram();
        // A result of 0 does not prove a link: a broken shader gives 0 too, as a later test shows.
        // Callers therefore check isLinked themselves.
        EXPECT_EQ(program->compileAndLink(vertex.c_str(), fragment.c_str()), 0);
        return program;
    }
    // Declared before the manager and so destroyed after it; the manager is released while the
    // surface still exists.
    std::unique_ptr<GLTestSurface> m_surface;
    KSmartPtr<KGLOpenGLStateManager> m_manager;
};

TEST_P(KGLOpenGLPrograms, EveryBuiltInEffectCompilesLinksAndFindsItsInputs) {
    struct Case {
        int type;
        std::vector<const char*> uniforms;
        std::vector<std::pair<int32_t, int32_t>> attributes;  // attribute, index
    } cases[] = {
        {2, {"u_mvpMatrix", "u_map_0", "u_alpha"}, {{KGLAttributeVertex, 0}, {KGLAttributeTexCoord, 0}}},
        {3, {"u_mvpMatrix", "u_map_0", "u_alpha"}, {{KGLAttributeVertex, 0}, {KGLAttributeTexCoord, 0}}},
        {4, {"u_mvpMatrix", "u_color"}, {{KGLAttributeVertex, 0}}},
        {5, {"u_mvpMatrix"}, {{KGLAttributeVertex, 0}, {KGLAttributeDiffuse, 0}}},
        {6,
         {"u_mvpMatrix", "u_pixelSize", "u_width", "u_polygonOffset"},
         {{KGLAttributeVertex, 0}, {KGLAttributeDiffuse, 0}, {KGLAttributeVertex, 1}}},
        {7,
         {"u_mvpMatrix", "u_pixelSize", "u_width", "u_polygonOffset"},
         {{KGLAttributeVertex, 0}, {KGLAttributeVertex, 1}, {KGLAttributeDiffuse, 1}, {KGLAttributeVertex, 2}}},
    };
    for (const Case& c : cases) {
        KSmartPtr<KGLOpenGLProgram> program = build(c.type);
        EXPECT_TRUE(program->isLinked()) << "type " << c.type << ": " << program->lastLog();
        EXPECT_NE(program->programName(), 0u);
        for (const char* uniform : c.uniforms)
            EXPECT_NE(program->uniformLocation(uniform).location, -1) << "type " << c.type << " " << uniform;
        for (const auto& attribute : c.attributes)
            EXPECT_GE(program->attributeLocation(attribute.first, attribute.second), 0)
                << "type " << c.type << " " << KGLOpenGLProgram::attributeName(attribute.first) << " "
                << attribute.second;
        // No effect in the table lists a normal, so the lookup must answer -1 and not the location
        // of some other input.
        EXPECT_EQ(program->attributeLocation(KGLAttributeNormal, 0), -1);
    }
    // Type 8 is one past the last in the table. It must be refused before the outputs are written,
    // since both pointers are null.
    EXPECT_FALSE(kglOpenGLEffectSources(8, nullptr, nullptr));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(KGLOpenGLPrograms, PlainNameIsPreferredOverTheSuffixedOne) {
    // All three attributes feed gl_Position. The linker may drop an unused one, and its location
    // would then be -1 whichever name was looked up.
    const char* vertex = "#version 100\nattribute vec4 a_vertex;attribute vec4 a_vertex_0;attribute vec4 "
                         "a_normal_0;void main(){gl_Position = a_vertex + a_vertex_0 + a_normal_0;}";
    const char* fragment = "#version 100\nprecision mediump float;void main(){gl_FragColor = vec4(1.0);}";
    KSmartPtr<KGLOpenGLProgram> program = m_manager->createOpenGLProgram();
    program->compileAndLink(vertex, fragment);
    ASSERT_TRUE(program->isLinked()) << program->lastLog();
    EXPECT_EQ(program->attributeLocation(KGLAttributeVertex, 0),
              glGetAttribLocation(program->programName(), "a_vertex"));
    EXPECT_EQ(program->attributeLocation(KGLAttributeNormal, 0),
              glGetAttribLocation(program->programName(), "a_normal_0"));
    // Index 1 finds neither a_normal nor a_normal_1. The suffixed a_normal_0 stands for index 0
    // alone.
    EXPECT_EQ(program->attributeLocation(KGLAttributeNormal, 1), -1);
}

TEST_P(KGLOpenGLPrograms, FailedCompileIsLoggedAndLeavesAnUnlinkedProgram) {
    std::string vertex;
    std::string fragment;
    kglOpenGLEffectSources(4, &vertex, &fragment);
    KSmartPtr<KGLOpenGLProgram> program = m_manager->createOpenGLProgram();
    // The empty expression after the equals sign breaks only the fragment shader, so the log can
    // be checked for naming that stage.
    EXPECT_EQ(program->compileAndLink(vertex.c_str(), "#version 100\nvoid main(){ gl_FragColor = ; }"), 0);
    EXPECT_NE(program->programName(), 0u);
    EXPECT_FALSE(program->isLinked());
    EXPECT_NE(program->lastLog().find("fragment shader"), std::string::npos) << program->lastLog();
    EXPECT_EQ(program->uniformLocation("u_mvpMatrix").location, -1);
    EXPECT_EQ(program->attributeLocation(KGLAttributeVertex, 0), -1);

    // The same program compiles again once the source is mended.
    program->reload(vertex.c_str(), fragment.c_str());
    EXPECT_TRUE(program->isLinked()) << program->lastLog();
    EXPECT_EQ(program->lastLog(), "");
}

TEST_P(KGLOpenGLPrograms, TextureUniformRefusesAbsentUniformsAndUnitsAboveThree) {
    KSmartPtr<KGLOpenGLProgram> program = build(2);
    KSmartPtr<KGLOpenGLTexture> texture = kNew<KGLOpenGLTexture>();
    const uint32_t pixel = 0xffffffff;
    ASSERT_EQ(texture->uploadPixels(&pixel, KIntSize{1, 1}, KGLTextureFormatRGBA, 4, false), 0);
    program->use();
    // Starts from a known unit, so the query after the two refused calls can show that they did
    // not switch units.
    glActiveTexture(GL_TEXTURE0);
    const KGLUniformHandle map = program->uniformLocation("u_map_0");
    EXPECT_EQ(program->setUniformTexture(map, texture, 4), KResultInvalidArguments);
    EXPECT_EQ(program->setUniformTexture(program->uniformLocation("u_none"), texture, 0), KResultInvalidArguments);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    // Unit 3 is the highest accepted. The call leaves that unit active and stores its number, not
    // the texture's name, in the sampler uniform.
    EXPECT_EQ(program->setUniformTexture(map, texture, 3), 0);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE3);
    GLint unit = -1;
    glGetUniformiv(program->programName(), map.location, &unit);
    EXPECT_EQ(unit, 3);
    program->unuse();
}

TEST_P(KGLOpenGLPrograms, UnuseDisablesEveryAttributeUpToTheHighestEnabled) {
    KSmartPtr<KGLOpenGLProgram> program = build(6);
    program->use();
    // Enabled by someone else at location 0: unuse disables it even with nothing bound here.
    glEnableVertexAttribArray(0);
    program->unuse();
    // Starts at 1, so the check passes only if GL really writes 0.
    GLint enabled = 1;
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0);

    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    program->use();
    // The result is 1 for an input the program has and 0 for one it lacks, here the normal. The
    // refused one must not raise the highest location either.
    EXPECT_EQ(program->bindVertexAttribute(KGLAttributeVertex, 1, 4, 12, 0), 1);
    EXPECT_EQ(program->bindVertexAttribute(KGLAttributeNormal, 0, 3, 12, 0), 0);
    const GLint location = program->attributeLocation(KGLAttributeVertex, 1);
    // This highest location bounds the range that unuse disables; were it too low, the array
    // enabled here would stay on for the next program.
    EXPECT_EQ(program->maxAttributeLocation(), uint32_t(location));
    glGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 1);
    program->unuse();
    glGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0);
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
    glDeleteBuffers(1, &buffer);
}

INSTANTIATE_TEST_SUITE_P(EachKind, KGLOpenGLPrograms, kEveryContextKind, contextKindTestName);

TEST(KGLOpenGLProgram, SourcesWithoutAVersionLineFailOnDesktopContexts) {
    REQUIRE_DISPLAY();
    GLTestSurface surface(GLContextKind::GLX, 8, 8);
    ASSERT_EQ(surface.failure(), "");
    std::string vertex;
    std::string fragment;
    kglOpenGLEffectSources(2, &vertex, &fragment);
    const std::string prefix = "#version 100\n";
    // The prefix is cut off below by its length alone, so the source must really begin with it.
    ASSERT_EQ(vertex.compare(0, prefix.size(), prefix), 0);
    KSmartPtr<KGLOpenGLProgram> program = kNew<KGLOpenGLProgram>();
    program->compileAndLink(vertex.substr(prefix.size()).c_str(), fragment.substr(prefix.size()).c_str());
    EXPECT_FALSE(program->isLinked());
    // The same object links once the line is back, which pins the failure on the missing line and
    // shows that a failed program can be used again.
    program->compileAndLink(vertex.c_str(), fragment.c_str());
    EXPECT_TRUE(program->isLinked()) << program->lastLog();
}

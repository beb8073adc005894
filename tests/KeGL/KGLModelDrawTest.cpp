// Models drawn through their own vertex buffers with each kind of context: the shared sphere
// with the solid-colour effect, and a PLY file written here (a triangle coloured per vertex) with
// the vertex-colour effect; read back and probed at points computed from the geometry. A lost
// and reset context gives the models new buffers that draw the same.
#include "GLTestDisplay.h"

#include "gl/KGLOpenGLBuffers.h"
#include "gl/KGLOpenGLCalls.h"
#include "gl/KGLOpenGLProgram.h"
#include "gl/KGLOpenGLStateManager.h"
#include "imaging/KColor.h"
#include "scene/KGLEffect.h"
#include "scene/KGLModel.h"
#include "scene/KGLModelDisplayer.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLRenderTree.h"
#include "scene/KGLShaderCreator.h"
#include "scene/KGLSphereModel.h"
#include "scene/KGLVertexRepo.h"

#include "core/KData.h"
#include "core/KMutableData.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// The sphere's centre and radius in pixels, and the PLY triangle's corners (pixels, y down).
constexpr float kCentreX = 20.5f;
constexpr float kCentreY = 24.5f;
constexpr float kRadius = 14;
constexpr float kTriangle[3][2] = {{40, 8}, {62, 8}, {40, 40}};

const char* kTrianglePLY = "ply\n"
                           "format ascii 1.0\n"
                           "comment a right triangle, one colour\n"
                           "element vertex 3\n"
                           "property float x\n"
                           "property float y\n"
                           "property float z\n"
                           "property uchar red\n"
                           "property uchar green\n"
                           "property uchar blue\n"
                           "element face 1\n"
                           "property list uchar int vertex_indices\n"
                           "end_header\n"
                           "40 8 0 0 255 0\n"
                           "62 8 0 0 255 0\n"
                           "40 40 0 0 255 0\n"
                           "3 0 1 2\n";

// A file of the test's own, removed when done.
class ModelFile {
public:
    explicit ModelFile(const std::string& contents) {
        char pattern[] = "/tmp/velmora-model-XXXXXX";
        const int descriptor = ::mkstemp(pattern);
        if (descriptor >= 0) {
            ::close(descriptor);
            m_path = pattern;
            std::ofstream(m_path, std::ios::binary) << contents;
        }
    }
    ~ModelFile() {
        if (!m_path.empty())
            std::remove(m_path.c_str());
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

class ModelPainter {
public:
    explicit ModelPainter(KGLContext* context) {
        m_manager = kNew<KGLOpenGLStateManager>();
        m_manager->setContext(context);
        m_manager->bindVertexArrayIfNeeded();
        for (int type : {4, 5}) {
            std::string vertex;
            std::string fragment;
            kglOpenGLEffectSources(type, &vertex, &fragment);
            m_programs[type] = m_manager->createOpenGLProgram();
            m_programs[type]->compileAndLink(vertex.c_str(), fragment.c_str());
            if (!m_programs[type]->isLinked())
                m_failure += m_programs[type]->lastLog();
        }
        m_manager->setViewport(0, 0, kWidth, kHeight);
        m_pixels = KGLOpenGLStateManager::orthoMatrix(0, float(kWidth), float(kHeight), 0, -1.0f, 1.0f);
    }
    const std::string& failure() const { return m_failure; }
    KGLOpenGLStateManager* manager() const { return m_manager.get(); }

    void clear() {
        m_manager->setClearColor(0, 0, 0, 1);
        m_manager->clear(KGLClearColor);
    }
    // The model through the program of the effect type, its coordinates mapped by `model`.
    bool draw(KGLModel* mesh, int type, const KMatrix& model, const float color[4]) {
        if (mesh->createVertexBuffer(m_manager) != 0)
            return false;
        KGLOpenGLProgram* program = m_programs[type].get();
        program->use();
        KMatrix mvp;
        KMatrix::multiply(mvp, m_pixels, model);
        program->setUniformMatrix4(program->uniformLocation("u_mvpMatrix"), mvp.m);
        if (color)
            program->setUniformVector4(program->uniformLocation("u_color"), color);
        if (mesh->vertexBuffer()->bindForProgram(program) != 0)
            return false;
        mesh->vertexBuffer()->draw(KGLPrimitiveTriangles);
        program->unuse();
        return true;
    }

private:
    KSmartPtr<KGLOpenGLStateManager> m_manager;
    KSmartPtr<KGLOpenGLProgram> m_programs[6];
    KMatrix m_pixels;
    std::string m_failure;
};

uint32_t pixelAt(const std::vector<uint32_t>& pixels, int x, int y) { return pixels[size_t(y * kWidth + x)]; }

// Probes around the sphere's outline and the triangle's edges, a pixel and more away from them
// (the outline is a polygon of 32 sides inside the circle).
std::string probeScene(const std::vector<uint32_t>& pixels, uint32_t sphereColor, uint32_t triangleColor) {
    const uint32_t black = rgba(0, 0, 0);
    char line[128];
    for (int step = 0; step < 24; ++step) {
        const double angle = step * M_PI / 12;
        for (double radius : {0.0, kRadius * 0.5, kRadius - 1.5, kRadius + 1.5}) {
            const int x = int(std::floor(kCentreX + radius * std::cos(angle)));
            const int y = int(std::floor(kCentreY + radius * std::sin(angle)));
            const uint32_t wanted = radius < kRadius ? sphereColor : black;
            if (pixelAt(pixels, x, y) != wanted) {
                std::snprintf(line, sizeof line, "sphere probe %d,%d (radius %.1f): got 0x%08x, wanted 0x%08x", x, y,
                              radius, pixelAt(pixels, x, y), wanted);
                return line;
            }
        }
    }
    // Inside: the centroid and points near each corner; outside: beyond each edge.
    const float cx = (kTriangle[0][0] + kTriangle[1][0] + kTriangle[2][0]) / 3;
    const float cy = (kTriangle[0][1] + kTriangle[1][1] + kTriangle[2][1]) / 3;
    struct Probe {
        float x, y;
        bool inside;
    } probes[] = {
        {cx, cy, true},
        {kTriangle[0][0] + 2, kTriangle[0][1] + 2, true},
        {kTriangle[1][0] - 4, kTriangle[1][1] + 1, true},
        {kTriangle[2][0] + 1, kTriangle[2][1] - 4, true},
        {kTriangle[0][0] - 2, cy, false},
        {cx, kTriangle[0][1] - 2, false},
        {cx + 6, cy + 6, false},  // past the long edge
    };
    for (const Probe& probe : probes) {
        const uint32_t got = pixelAt(pixels, int(probe.x), int(probe.y));
        const uint32_t wanted = probe.inside ? triangleColor : black;
        if (got != wanted) {
            std::snprintf(line, sizeof line, "triangle probe %d,%d: got 0x%08x, wanted 0x%08x", int(probe.x),
                          int(probe.y), got, wanted);
            return line;
        }
    }
    return "";
}

}  // namespace

class KGLModelDraw : public ::testing::TestWithParam<GLContextKind> {};

TEST_P(KGLModelDraw, SphereAndModelFileDrawWhereTheirGeometrySays) {
    REQUIRE_DISPLAY();
    GLTestSurface surface(GetParam(), kWidth, kHeight);
    ASSERT_EQ(surface.failure(), "");
    ModelPainter painter(surface.context());
    ASSERT_EQ(painter.failure(), "");

    KSmartPtr<KGLSphereModel> sphere = KGLSphereModel::sphereWithSegments(32);
    ModelFile file(kTrianglePLY);
    ASSERT_FALSE(file.path().empty());
    KSmartPtr<KData> bytes = KData::dataWithContentsOfFile(KString::stringWithUTF8String(file.path().c_str()));
    ASSERT_TRUE(bytes);
    KSmartPtr<KGLModel> triangle = KGLModel::modelWithFileData(bytes);
    ASSERT_TRUE(triangle);
    ASSERT_EQ(triangle->layout().components[5], 3);

    KMatrix place;
    // z is squeezed into the clip volume; only x and y land on screen.
    place.initWithScaleAndTranslation(kRadius, kRadius, 0.5f, kCentreX, kCentreY, 0);
    const float red[4] = {1, 0, 0, 1};
    const KMatrix identity;
    auto drawScene = [&] {
        painter.clear();
        return painter.draw(sphere, 4, place, red) && painter.draw(triangle, 5, identity, nullptr);
    };
    ASSERT_TRUE(drawScene());
    EXPECT_EQ(painter.manager()->modelCount(), 2u);
    std::vector<uint32_t> pixels = readFrameBuffer(kWidth, kHeight);
    EXPECT_EQ(probeScene(pixels, rgba(255, 0, 0), rgba(0, 255, 0)), "");

    // After a lost and reset context each model has a new buffer with the same data.
    KGLVertexBuffer* before = sphere->vertexBuffer();
    painter.manager()->onLostContext();
    painter.manager()->onResetContext();
    EXPECT_NE(sphere->vertexBuffer(), before);
    EXPECT_NE(kQueryClass<KGLOpenGLVertexBuffer>(sphere->vertexBuffer())->vertexBufferName(), 0u);
    ASSERT_TRUE(drawScene());
    pixels = readFrameBuffer(kWidth, kHeight);
    EXPECT_EQ(probeScene(pixels, rgba(255, 0, 0), rgba(0, 255, 0)), "");

    // The kept data uploads again into buffers of the same size.
    EXPECT_EQ(painter.manager()->reloadModels(), 0);
    sphere = nullptr;
    triangle = nullptr;
    EXPECT_EQ(painter.manager()->modelCount(), 0u);
}

// The same scene through the render manager: a render tree with model displayers, the shared
// sphere of the vertex repository and the model read from the file.
TEST_P(KGLModelDraw, DisplayersDrawTheirModelsInARenderTree) {
    REQUIRE_DISPLAY();
    GLTestSurface surface(GetParam(), kWidth, kHeight);
    ASSERT_EQ(surface.failure(), "");
    KSmartPtr<KGLRenderManager> manager = KGLRenderManager::create(surface.context());
    KGLOpenGLStateManager* state = kQueryClass<KGLOpenGLStateManager>(manager->stateManager());
    ASSERT_NE(state, nullptr);

    KSmartPtr<KGLRenderTree> tree = kNew<KGLRenderTree>();
    tree->setDefaultsFromRenderManager(manager);
    tree->setFrameNonatomic(KRect{0, 0, kWidth, kHeight});
    tree->setClearColor(KColor::colorWithFloats(0, 0, 0, 1));
    manager->addRenderTree(tree);

    // Scene y grows upwards; the geometry above is given with y down.
    KMatrix flip;
    flip.initWithScaleAndTranslation(1, -1, 1, 0, float(kHeight), 0);
    KMatrix place;
    place.initWithScaleAndTranslation(kRadius, kRadius, 0.5f, kCentreX, kCentreY, 0);
    KMatrix spherePlace;
    KMatrix::multiply(spherePlace, flip, place);

    // The solid-colour effect draws in the colour it was given.
    KSmartPtr<KGLEffect> solid = manager->shaderRepository()->effectForType(4);
    ASSERT_TRUE(solid);
    ASSERT_TRUE(solid->prepareProgram(state));
    solid->use();
    solid->setColor(1, 0, 0, 1);

    KSmartPtr<KGLModelDisplayer> sphere = kNew<KGLModelDisplayer>();
    sphere->setDefaultsFromRenderManager(manager);
    sphere->setEffect(solid);
    sphere->setVertexBufferKind(KGLSphereModel::kKind);
    sphere->setTransform(spherePlace);
    tree->addSubObject(sphere);

    ModelFile file(kTrianglePLY);
    KSmartPtr<KGLModel> model =
        KGLModel::modelWithFileData(KData::dataWithContentsOfFile(KString::stringWithUTF8String(file.path().c_str())));
    ASSERT_TRUE(model);
    KSmartPtr<KGLModelDisplayer> triangle = kNew<KGLModelDisplayer>();
    triangle->setDefaultsFromRenderManager(manager);
    triangle->setEffectType(5);
    triangle->setVertexBuffer(model);
    triangle->setTransform(flip);
    triangle->setUsesPolygonOffset(true);
    tree->addSubObject(triangle);

    // Without an effect nothing is drawn (the same model again, in the way of the others).
    KSmartPtr<KGLModelDisplayer> bare = kNew<KGLModelDisplayer>();
    bare->setDefaultsFromRenderManager(manager);
    bare->setVertexBuffer(model);
    bare->setTransform(spherePlace);
    tree->addSubObject(bare);

    manager->layoutAndCommit();
    EXPECT_EQ(sphere->vertexCount(), 30u * 33u + 64u);
    EXPECT_EQ(sphere->vertexBufferKind(), KGLSphereModel::kKind);
    EXPECT_EQ(triangle->triangleCount(), 1u);
    EXPECT_EQ(triangle->boundingBox().width, 22);
    state->setViewport(0, 0, kWidth, kHeight);
    manager->setNeedsDisplay(true);
    const uint64_t drawsBefore = KGLOpenGLVertexBuffer::drawCallCount();
    ASSERT_EQ(manager->renderFrame(), 1);
    EXPECT_EQ(KGLOpenGLVertexBuffer::drawCallCount() - drawsBefore, 2u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // The polygon offset was on for the triangle only.
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    EXPECT_EQ(probeScene(readFrameBuffer(kWidth, kHeight), rgba(255, 0, 0), rgba(0, 255, 0)), "");

    // Drawn as a line loop (its rings seen edge-on are rows of pixels) the line width is not
    // touched; drawn as lines it is, times the content and render scales (1 here).
    auto redPixels = [](const std::vector<uint32_t>& pixels) {
        size_t count = 0;
        for (uint32_t pixel : pixels)
            count += pixel == rgba(255, 0, 0) ? 1 : 0;
        return count;
    };
    sphere->setPrimitiveType(KGLPrimitiveLineLoop);
    sphere->setLineWidth(2);
    manager->layoutAndCommit();
    EXPECT_EQ(sphere->primitiveType(), KGLPrimitiveLineLoop);
    manager->setNeedsDisplay(true);
    ASSERT_EQ(manager->renderFrame(), 1);
    const size_t looped = redPixels(readFrameBuffer(kWidth, kHeight));
    EXPECT_GT(looped, 0u);
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f);
    sphere->setPrimitiveType(KGLPrimitiveLines);
    manager->layoutAndCommit();
    manager->setNeedsDisplay(true);
    ASSERT_EQ(manager->renderFrame(), 1);
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 2.0f);
    const size_t wide = redPixels(readFrameBuffer(kWidth, kHeight));

    // A context that comes back after a loss holds GL's starting state (width 1, no offset), and
    // the state manager is reset with it: the next frame sends the width again and draws the
    // same wide lines.
    glLineWidth(1.0f);
    state->resetState();
    manager->setNeedsDisplay(true);
    ASSERT_EQ(manager->renderFrame(), 1);
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 2.0f) << "the width was sent again after the reset";
    EXPECT_EQ(redPixels(readFrameBuffer(kWidth, kHeight)), wide);
    manager->shutdown();
}

INSTANTIATE_TEST_SUITE_P(EachKind, KGLModelDraw, kEveryContextKind, contextKindTestName);

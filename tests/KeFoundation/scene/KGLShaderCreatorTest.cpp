// Setting a context lets the shader creators of its back end, and only those, install.
#include "SceneTestSupport.h"

#include "scene/KGLShaderCreator.h"

#include "core/KClassFactory.h"

using namespace scenetest;

namespace {

// Counts how often a registered shader creator is asked to install while the manager switches
// between contexts of different back ends.
int gInstalls = 0;

K_CLASS_STATICS(TestShaderCreator);
class TestShaderCreator
    : public KInheritsImplements1<KObject, KGLShaderCreator, TestShaderCreator_statics::typeNameVal> {
public:
    int32_t backEndKind() override { return KGLBackEndOpenGL; }
    void createShaders(KGLShaderRepo* repository, KGLContext*) override {
        // Counts only calls that bring a repository, so a call without one would leave the total
        // short and fail the test.
        if (repository)
            ++gInstalls;
    }
};

class KGLShaderCreatorTest : public SceneFixture {};

}  // namespace

TEST_F(KGLShaderCreatorTest, OnlyTheContextsBackEndInstalls) {
    KClassFactory::shared()->registerCreatorForInterface(TestShaderCreator_statics::typeNameVal,
                                                         KGLShaderCreator_statics::typeNameVal,
                                                         kCreateObject<TestShaderCreator>, 1);
    // Cleared after registering, so the total covers the setContext calls below alone.
    gInstalls = 0;
    manager->setContext(context);
    EXPECT_EQ(gInstalls, 1);
    KSmartPtr<KGLContext> metal = kNew<KGLContext>();
    metal->contextInfo.backEndKind = KGLBackEndMetal;
    manager->setContext(metal);
    // The OpenGL creator stays registered but is passed over for the Metal context, so the count
    // remains 1.
    EXPECT_EQ(gInstalls, 1);
    manager->setContext(nullptr);  // changes nothing
    EXPECT_EQ(manager->context(), metal.get());
}

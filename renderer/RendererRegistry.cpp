/*
 * Fills the shared class factory in a fixed order: the shader creator table, then the connection,
 * controls and video classes, then the renderer and layer factory. Each table row pairs a class's
 * type name with a second type name and a function that creates the object.
 */
#include "RendererRegistry.h"

#include "VLGLLayerFactory.h"
#include "VLGLOpenGLShaderCreator.h"
#include "VLGLRendererHolder.h"
#include "connection/ModelConnectionRegistry.h"
#include "controls/KeControlsRegistry.h"
#include "video/KeVideoRegistry.h"

#include "core/KClassFactory.h"
#include "scene/KGLShaderCreator.h"

#include <initializer_list>

namespace {

const std::initializer_list<KClassRegistration> kRegistrations = {
    {VLGLRendererHolder_statics::typeNameVal, MVLPRenderer_statics::typeNameVal, kCreateObject<VLGLRendererHolder>, 1},
    {VLGLLayerFactory_statics::typeNameVal, MVLPLayerFactory_statics::typeNameVal, kCreateObject<VLGLLayerFactory>, 1},
};

// Registered ahead of the GL layer's own creator, so that the session's shaders head the
// creators the render manager installs.
const std::initializer_list<KClassRegistration> kShaderCreators = {
    {VLGLOpenGLShaderCreator_statics::typeNameVal, KGLShaderCreator_statics::typeNameVal,
     kCreateObject<VLGLOpenGLShaderCreator>, 1},
};

}  // namespace

// The shader table must stay the first call, since its place among the creators comes from this
// order.
void registerRendererClasses() {
    KClassFactory::shared()->registerTable(kShaderCreators);
    registerModelConnectionClasses();
    registerKeControlsClasses();
    registerKeVideoClasses();
    KClassFactory::shared()->registerTable(kRegistrations);
}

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
    {VLGLOpenGLShaderCreator_statics::typeNameVal, KGLShaderCreator_statics::typeNameVal,
     kCreateObject<VLGLOpenGLShaderCreator>, 1},
};

}  // namespace

void registerRendererClasses() {
    registerModelConnectionClasses();
    registerKeControlsClasses();
    registerKeVideoClasses();
    KClassFactory::shared()->registerTable(kRegistrations);
}

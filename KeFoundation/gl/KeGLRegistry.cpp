/*
 * Fills the shared class factory with the OpenGL implementations, so that code asking for an
 * abstract scene class by name can be given one without linking to it. The classes of the scene
 * and Qt imaging modules are registered by the same call, ahead of this table.
 */
#include "gl/KeGLRegistry.h"

#include "gl/KGLOpenGLBuffers.h"
#include "gl/KGLOpenGLEGLContext.h"
#include "gl/KGLOpenGLProgram.h"
#include "gl/KGLOpenGLShadersCreator.h"
#include "gl/KGLOpenGLStateManager.h"
#include "gl/KGLOpenGLTexture.h"

#include "core/KClassFactory.h"
#include "imagingqt/KeImagingQtRegistry.h"
#include "scene/KeSceneRegistry.h"

#include <initializer_list>

namespace {

// Each row gives the class's own name, the abstract name it stands in for and the function that
// creates it. The EGL context has nullptr as its second name, so it stands in for no abstract
// class here.
const std::initializer_list<KClassRegistration> kRegistrations = {
    {KGLOpenGLStateManager_statics::typeNameVal, KGLStateManager_statics::typeNameVal,
     kCreateObject<KGLOpenGLStateManager>, 1},
    {KGLOpenGLTexture_statics::typeNameVal, KGLTexture_statics::typeNameVal, kCreateObject<KGLOpenGLTexture>, 1},
    {KGLOpenGLProgram_statics::typeNameVal, KGLProgram_statics::typeNameVal, kCreateObject<KGLOpenGLProgram>, 1},
    {KGLOpenGLFrameBuffer_statics::typeNameVal, KGLFrameBuffer_statics::typeNameVal,
     kCreateObject<KGLOpenGLFrameBuffer>, 1},
    {KGLOpenGLVertexBuffer_statics::typeNameVal, KGLVertexBuffer_statics::typeNameVal,
     kCreateObject<KGLOpenGLVertexBuffer>, 1},
    {KGLOpenGLEGLContext_statics::typeNameVal, nullptr, kCreateObject<KGLOpenGLEGLContext>, 1},
    {KGLOpenGLShadersCreator_statics::typeNameVal, KGLShaderCreator_statics::typeNameVal,
     kCreateObject<KGLOpenGLShadersCreator>, 1},
};

}  // namespace

void registerKeGLClasses() {
    registerKeSceneClasses();
    registerKeImagingQtClasses();
    KClassFactory::shared()->registerTable(kRegistrations);
}

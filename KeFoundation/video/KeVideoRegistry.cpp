#include "video/KeVideoRegistry.h"

#include "core/KClassFactory.h"
#include "gl/KeGLRegistry.h"
#include "media/KeMediaRegistry.h"
#include "video/KEGLDRMVideoSprite.h"
#include "video/KYamiH264Dec.h"

#include <initializer_list>

namespace {

// In this order; an interface's default is the first of its lowest priority.
const std::initializer_list<KClassRegistration> kRegistrations = {
    {KEGLDRMVideoSprite_statics::typeNameVal, KGLVideoSprite_statics::typeNameVal, kCreateObject<KEGLDRMVideoSprite>,
     1},
    {KYamiH264DRMDec_statics::typeNameVal, KVideoDecoder_statics::typeNameVal, KYamiH264DRMDec::create, 1},
};

}  // namespace

void registerKeVideoClasses() {
    registerKeMediaClasses();
    registerKeGLClasses();
    KClassFactory::shared()->registerTable(kRegistrations);
}

#include "imaging/KeImagingRegistry.h"

#include "core/KClassFactory.h"
#include "imaging/KImageDecoderPNG.h"
#include "imaging/KImageEncoderJPEG.h"
#include "imaging/KImageEncoderPNG.h"
#include "system/KeSystemRegistry.h"

#include <initializer_list>

namespace {

// In this order; an interface's default is the first of its lowest priority.
const std::initializer_list<KClassRegistration> kRegistrations = {
    {KImageDecoderPNG_statics::typeNameVal, KImageDecoder_statics::typeNameVal, kCreateObject<KImageDecoderPNG>, 1},
    {KImageEncoderPNG_statics::typeNameVal, KImageEncoder_statics::typeNameVal, kCreateObject<KImageEncoderPNG>, 1},
    {KImageEncoderJPEG_statics::typeNameVal, KImageEncoder_statics::typeNameVal, kCreateObject<KImageEncoderJPEG>, 1},
};

}  // namespace

void registerKeImagingClasses() {
    registerKeSystemClasses();
    KClassFactory::shared()->registerTable(kRegistrations);
}

/*
 * Adds the Qt bitmap, image decoder and font to the shared class factory, each under the interface
 * it implements.
 */
#include "imagingqt/KeImagingQtRegistry.h"

#include "core/KClassFactory.h"
#include "imaging/KeImagingRegistry.h"
#include "imagingqt/KBitmapQt.h"
#include "imagingqt/KFontQt.h"
#include "imagingqt/KImageDecoderQt.h"

#include <initializer_list>

namespace {

// In this order; an interface's default is the first of its lowest priority.
const std::initializer_list<KClassRegistration> kRegistrations = {
    {KBitmapQt_statics::typeNameVal, KBitmapPlatform_statics::typeNameVal, kCreateObject<KBitmapQt>, 1},
    {KImageDecoderQt_statics::typeNameVal, KImageDecoder_statics::typeNameVal, kCreateObject<KImageDecoderQt>, 1},
    {KFontQt_statics::typeNameVal, KFont_statics::typeNameVal, kCreateObject<KFontQt>, 1},
};

}  // namespace

// The imaging classes must go in first: among equal priorities the earlier entry is the default,
// so swapping the calls could change defaults.
void registerKeImagingQtClasses() {
    registerKeImagingClasses();
    KClassFactory::shared()->registerTable(kRegistrations);
}

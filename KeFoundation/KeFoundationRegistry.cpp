#include "KeFoundationRegistry.h"

#include "application/KeApplicationRegistry.h"
#include "controls/KeControlsRegistry.h"
#include "imagingqt/KeImagingQtRegistry.h"
#include "media/KeMediaRegistry.h"
#include "net/KeNetRegistry.h"
#include "video/KeVideoRegistry.h"
#include "widgets/KeWidgetsRegistry.h"

// Each area registers the areas it links before its own classes, so an interface whose
// implementations lie in several areas (the image decoders, the video decoders) gets them in the
// order of the layers: the lower area's first.
void registerKeFoundationClasses() {
    registerKeNetClasses();
    registerKeApplicationClasses();
    registerKeImagingQtClasses();
    registerKeWidgetsClasses();
    registerKeMediaClasses();
    registerKeControlsClasses();
    registerKeVideoClasses();
}

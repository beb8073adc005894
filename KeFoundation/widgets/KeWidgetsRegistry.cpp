#include "widgets/KeWidgetsRegistry.h"

#include "core/KClassFactory.h"
#include "core/KString.h"
#include "system/KeSystemRegistry.h"
#include "widgets/KFileIconExtractor.h"
#include "widgets/KOpenSavePanelLinux.h"

#include <initializer_list>

namespace {

// In this order; an interface's default is the first of its lowest priority.
const std::initializer_list<KClassRegistration> kRegistrations = {
    {KOpenPanel_Linux_statics::typeNameVal, KOpenPanel_statics::typeNameVal, kCreateObject<KOpenPanel_Linux>, 1},
    {KSavePanel_Linux_statics::typeNameVal, KSavePanel_statics::typeNameVal, kCreateObject<KSavePanel_Linux>, 1},
    {KFileIconExtractorLinux_statics::typeNameVal, KFileIconExtractor_statics::typeNameVal,
     kCreateObject<KFileIconExtractorLinux>, 1},
};

}  // namespace

void registerKeWidgetsClasses() {
    registerKeSystemClasses();
    KClassFactory::shared()->registerTable(kRegistrations);
}

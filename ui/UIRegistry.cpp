#include "UIRegistry.h"

#include "VLQtMultiViewer.h"
#include "VLQtViewer.h"

#include "core/KClassFactory.h"
#include "preferences/PreferencesRegistry.h"

#include <initializer_list>

namespace {

// Priority 0: ahead of the recording viewer that stands in when no window can be shown.
const std::initializer_list<KClassRegistration> kRegistrations = {
    {VLQtViewer_statics::typeNameVal, VLViewerWithActions_statics::typeNameVal, kCreateObject<VLQtViewer>, 0},
    {VLQtMultiViewer_statics::typeNameVal, VLQtMultiViewer_statics::typeNameVal, kCreateObject<VLQtMultiViewer>, 0},
};

}  // namespace

void registerUIClasses() {
    registerPreferencesClasses();
    KClassFactory::shared()->registerTable(kRegistrations);
}

/*
 * Lists the three keyboard classes by type name with the function that creates each, and hands the
 * list to the shared class factory.
 */
#include "keyboard/ModelKeyboardRegistry.h"

#include "connection/ModelConnectionRegistry.h"
#include "core/KClassFactory.h"
#include "keyboard/VLKeyMapper.h"
#include "keyboard/VLKeyboardManagerLinux.h"
#include "keyboard/VLWindowServerInfo.h"

#include <initializer_list>

namespace {

// Only the Linux manager gives a second type name, that of VLKeyboardManager; the other two leave
// it null.
const std::initializer_list<KClassRegistration> kRegistrations = {
    {VLKeyMapper_statics::typeNameVal, nullptr, kCreateObject<VLKeyMapper>, 1},
    {VLWindowServerInfo_statics::typeNameVal, nullptr, kCreateObject<VLWindowServerInfo>, 1},
    {VLKeyboardManagerLinux_statics::typeNameVal, VLKeyboardManager_statics::typeNameVal,
     kCreateObject<VLKeyboardManagerLinux>, 1},
};

}  // namespace

void registerModelKeyboardClasses() {
    registerModelConnectionClasses();
    KClassFactory::shared()->registerTable(kRegistrations);
}

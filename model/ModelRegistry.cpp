#include "ModelRegistry.h"

#include "connection/ModelConnectionRegistry.h"
#include "entries/ModelEntriesRegistry.h"
#include "keyboard/ModelKeyboardRegistry.h"
#include "serverlist/ModelServerListRegistry.h"

void registerModelClasses() {
    registerModelEntriesClasses();
    registerModelConnectionClasses();
    registerModelKeyboardClasses();
    registerModelServerListClasses();
}

#include "ModelRegistry.h"

#include "connection/ModelConnectionRegistry.h"
#include "entries/ModelEntriesRegistry.h"
#include "forms/ModelFormsRegistry.h"
#include "keyboard/ModelKeyboardRegistry.h"
#include "serverlist/ModelServerListRegistry.h"

void registerModelClasses() {
    registerModelEntriesClasses();
    registerModelConnectionClasses();
    registerModelKeyboardClasses();
    registerModelServerListClasses();
    registerModelFormsClasses();
}

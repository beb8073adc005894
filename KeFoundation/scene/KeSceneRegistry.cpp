#include "scene/KeSceneRegistry.h"

void registerKeSceneClasses() {}

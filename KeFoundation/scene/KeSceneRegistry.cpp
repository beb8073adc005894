/*
 * Registers the scene's classes by running the system registration, then the imaging one.
 */
#include "scene/KeSceneRegistry.h"

#include "imaging/KeImagingRegistry.h"
#include "system/KeSystemRegistry.h"

void registerKeSceneClasses() {
    registerKeSystemClasses();
    registerKeImagingClasses();
}

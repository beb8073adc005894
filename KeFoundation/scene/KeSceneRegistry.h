// The scene graph registers no classes with the factory yet; the GL back end adds its state
// manager and shader creators in its own registration.
#pragma once

void registerKeSceneClasses();

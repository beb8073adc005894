// The scene graph registers no classes with the factory yet; its registration is that of the
// system services and the imaging below it. The GL back end adds its state manager and shader
// creators in its own registration.
#pragma once

void registerKeSceneClasses();

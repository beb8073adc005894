// The scene graph's controls and sprite variants in the class factory, after the OpenGL back end.
// Calls the registrations of the areas it links first; calling it again changes nothing.
#pragma once

void registerKeControlsClasses();

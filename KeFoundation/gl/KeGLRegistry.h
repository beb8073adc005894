// The OpenGL back end's classes in the class factory: the state manager for OpenGL contexts and
// the GPU resource classes, after the scene graph's and Qt's bitmaps and fonts, which the scene's
// layers and labels draw into on the screen.
#pragma once

void registerKeGLClasses();

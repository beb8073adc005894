// The OpenGL back end's classes in the class factory: the state manager for OpenGL contexts and
// the GPU resource classes.
#pragma once

void registerKeGLClasses();

// Registers the viewer window's classes with the class factory, after every class below them.
#pragma once

void registerUIClasses();

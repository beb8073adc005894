// Registers the main window's classes with the class factory, after the viewer's.
#pragma once

void registerMainWindowClasses();

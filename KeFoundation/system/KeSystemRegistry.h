// The system services' classes in the class factory: the command line, the file manager, the
// system's folders, the locale and the processor's description.
// Calls the registrations of the areas it links first; calling it again changes nothing.
#pragma once

void registerKeSystemClasses();

// The application services' classes in the class factory: the settings, the single-instance
// check and the device's description.
// Calls the registrations of the areas it links first; calling it again changes nothing.
#pragma once

void registerKeApplicationClasses();

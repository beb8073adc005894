// Registers the master password's guard with the class factory and hands the shell's settings
// controller the preferences windows' openers, after every class of the application.
#pragma once

void registerPreferencesClasses();

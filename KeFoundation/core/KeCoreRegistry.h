// The object core's classes in the class factory: the null object, the wait on several handles
// and the time zones of the system's database.
// Calls the registrations of the areas it links first; calling it again changes nothing.
#pragma once

void registerKeCoreClasses();

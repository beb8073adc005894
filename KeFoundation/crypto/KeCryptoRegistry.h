// The cryptography's classes in the class factory: the system's random stream.
// Calls the registrations of the areas it links first; calling it again changes nothing.
#pragma once

void registerKeCryptoClasses();

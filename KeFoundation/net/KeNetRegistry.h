// The network's classes in the class factory: the socket poll and the input/output run loop.
// Calls the registrations of the areas it links first; calling it again changes nothing.
#pragma once

void registerKeNetClasses();

// The property lists, JSON and XML register no classes of their own; their registration is that
// of the areas below them.
// Calls the registrations of the areas it links first; calling it again changes nothing.
#pragma once

void registerKeSerializationClasses();

// The streams register no classes of their own; their registration is that of the object core.
// Calls the registrations of the areas it links first; calling it again changes nothing.
#pragma once

void registerKeStreamsClasses();

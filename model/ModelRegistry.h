// Registers the classes of every model area with the class factory, each area after the ones below
// it. A library that needs only some areas calls their own registrations instead.
#pragma once

void registerModelClasses();

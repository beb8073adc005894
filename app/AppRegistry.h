// Registers every class of the program with the class factory, the libraries below first.
// Called by the entry before anything else and by the test mains; a second call changes
// nothing.
#pragma once

void registerAppClasses();

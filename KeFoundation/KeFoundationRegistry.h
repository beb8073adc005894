// The registrations of every area of the foundation, for the program and the tests that want all
// of them; a library that links only some areas calls those areas' own registrations instead.
// Calling it again changes nothing.
#pragma once

void registerKeFoundationClasses();

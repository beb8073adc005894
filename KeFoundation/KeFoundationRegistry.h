// The one ordered registration of this library's implementations with the class factory.
// The program's main and the tests call it first thing; calling it again changes nothing.
#pragma once

void registerKeFoundationClasses();

// The one ordered registration of this library's implementations with the class factory.
#pragma once

void registerKeModulesClasses();

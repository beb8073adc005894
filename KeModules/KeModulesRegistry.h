// The one ordered registration of this library's implementations with the class factory, after
// those of the foundation's areas it links (the network and the application services).
#pragma once

void registerKeModulesClasses();

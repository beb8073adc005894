// The one ordered registration of the model library's implementations with the class factory.
#pragma once

void registerModelClasses();

// Registers the server entries' classes (and the modules below them) with the class factory.
#pragma once

void registerModelEntriesClasses();

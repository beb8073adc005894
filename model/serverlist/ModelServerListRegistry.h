// Registers the server list's classes (and the entries below it) with the class factory.
#pragma once

void registerModelServerListClasses();

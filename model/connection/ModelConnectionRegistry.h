// Registers the connection core's classes (and the entries below it) with the class factory.
#pragma once

void registerModelConnectionClasses();

// Registers the RDP core's classes (and the modules below it) with the class factory.
#pragma once

void registerRDPCoreClasses();

// Registers the RD Gateway transport's classes (and the RDP core below it) with the class factory.
#pragma once

void registerRDPGatewayClasses();

// Registers the peer-to-peer and relay paths' classes (and the modules below them) with the class factory.
#pragma once

void registerConnectivityClasses();

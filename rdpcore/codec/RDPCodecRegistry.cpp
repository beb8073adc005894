/*
 * Registering the codecs' classes simply forwards to the core registration.
 */
#include "RDPCodecRegistry.h"

#include "RDPCoreRegistry.h"

void registerRDPCodecClasses() { registerRDPCoreClasses(); }

/*
 * Passes registration of the streams on to the object core.
 */
#include "streams/KeStreamsRegistry.h"

#include "core/KeCoreRegistry.h"

void registerKeStreamsClasses() { registerKeCoreClasses(); }

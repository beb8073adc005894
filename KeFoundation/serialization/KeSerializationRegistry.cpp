/*
 * Runs the system registration before the crypto one, adding nothing itself.
 */
#include "serialization/KeSerializationRegistry.h"

#include "crypto/KeCryptoRegistry.h"
#include "system/KeSystemRegistry.h"

void registerKeSerializationClasses() {
    registerKeSystemClasses();
    registerKeCryptoClasses();
}

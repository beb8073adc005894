// Registers the VUNE client's classes with the class factory, after the peer-to-peer and relay
// paths and the model's connection area.
#pragma once

void registerVUNEClasses();

// Registers the RDP session's classes with the class factory, after the RDP core, its gateway
// transport and codecs and the model's connection area.
#pragma once

void registerRDPClasses();

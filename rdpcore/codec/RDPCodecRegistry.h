// Registers the RDP codecs' classes (and the RDP core below them) with the class factory.
#pragma once

void registerRDPCodecClasses();

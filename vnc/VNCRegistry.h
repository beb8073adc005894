// The one ordered registration of the VNC library's implementations with the class factory.
#pragma once

void registerVNCClasses();

// The Qt Widgets services in the class factory: the open and save panels and the file-type icons.
// Calls the registrations of the areas it links first; calling it again changes nothing.
#pragma once

void registerKeWidgetsClasses();

// The video's classes in the class factory: the EGL video sprite and the hardware H.264 decoder,
// asked after the media's software decoder.
// Calls the registrations of the areas it links first; calling it again changes nothing.
#pragma once

void registerKeVideoClasses();

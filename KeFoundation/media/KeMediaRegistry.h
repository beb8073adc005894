// The media's classes in the class factory: the media type, the ALSA audio devices, the Opus
// coders and the software H.264 decoder (the first video decoder asked).
// Calls the registrations of the areas it links first; calling it again changes nothing.
#pragma once

void registerKeMediaClasses();

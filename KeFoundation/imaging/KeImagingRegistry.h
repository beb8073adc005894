// The bitmaps' coders in the class factory: the PNG decoder, then the PNG and JPEG encoders. No
// platform bitmap or font comes with them: bitmaps are memory bitmaps until Qt's are registered
// (imagingqt/KeImagingQtRegistry.h).
// Calls the registrations of the areas it links first; calling it again changes nothing.
#pragma once

void registerKeImagingClasses();

// Qt's bitmaps in the class factory: the platform bitmap, the decoder of Qt's image formats
// (asked after the PNG decoder, which the imaging registers first) and the fonts.
// Calls the registrations of the areas it links first; calling it again changes nothing.
#pragma once

void registerKeImagingQtClasses();

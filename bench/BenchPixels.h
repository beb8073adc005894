// What the benchmarks that watch an X display share without Qt: a pixel read off a window and
// the percentile of a set of samples.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// One pixel of a window (the root window with 0), 0x00RRGGBB; -1 when it cannot be read.
inline long pixelAt(Display* display, unsigned long window, int x, int y) {
    XImage* image =
        XGetImage(display, window ? Window(window) : DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return -1;
    const long pixel = long(XGetPixel(image, 0, 0) & 0xFFFFFFu);
    XDestroyImage(image);
    return pixel;
}

// The value below which that share of the sorted samples lies (nearest rank); 0 without any.
inline double percentile(std::vector<double> samples, double share) {
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const size_t rank = size_t(std::ceil(share * double(samples.size())));
    return samples[std::min(samples.size(), std::max<size_t>(rank, 1)) - 1];
}

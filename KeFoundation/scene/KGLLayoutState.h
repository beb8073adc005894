// The content size of a scene object or a layouter's result: sizes, minimums (0 = none) and the
// three fill flags.
#pragma once

struct KGLLayoutState {
    double width = 0, height = 0, depth = 0;
    double minimumWidth = 0, minimumHeight = 0, minimumDepth = 0;
    bool fillsWidth = false, fillsHeight = false, fillsDepth = false;

    void clear() { *this = KGLLayoutState(); }
};

// One renderer that belongs to one viewer window (or one multi-viewer tile): the session
// renderer's operations and the three a window adds.
#pragma once

#include "connection/MVLPRenderer.h"

K_CLASS_STATICS(MVLPWindowedRenderer);

class MVLPWindowedRenderer : public MVLPRenderer {
    K_INTERFACE(MVLPWindowedRenderer, MVLPRenderer)
public:
    virtual void setAlphaEnabled(bool enabled) = 0;
    // One remote pixel to one view pixel, from the top-left corner.
    virtual void setActualSizeMode() = 0;
    virtual bool allLayersReady() = 0;
};

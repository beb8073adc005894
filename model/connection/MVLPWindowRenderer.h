// The renderer a remote window is attached to: it shows the window's layer.
#pragma once

#include "core/KIntRect.h"
#include "core/KObject.h"

class VLPLayer;

K_CLASS_STATICS(MVLPWindowRenderer);

class MVLPWindowRenderer : public MObject {
    K_INTERFACE(MVLPWindowRenderer, MObject)
public:
    virtual void addLayer(VLPLayer* layer) = 0;
    virtual void removeLayer(VLPLayer* layer) = 0;
    virtual void setLayerRect(KIntRect rect) = 0;
    virtual void setRendererFlag(bool flag) = 0;
    virtual void setOwnsFrameBuffer(bool owns) = 0;
    virtual bool acceptsContent() = 0;
};

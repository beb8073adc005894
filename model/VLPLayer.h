// A layer of the session renderer: one picture with its place on the desktop. The renderer's
// layers derive from it and add their own operations.
#pragma once

#include "core/KIntRect.h"
#include "core/KObject.h"

K_CLASS_STATICS(VLPLayer);

class VLPLayer : public KInherits<KObject, VLPLayer_statics::typeNameVal> {
public:
    VLPLayer();
    ~VLPLayer() override;

    virtual KIntRect frame() = 0;
    virtual void setFrame(KIntRect frame) = 0;
};

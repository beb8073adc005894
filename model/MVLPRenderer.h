// The session renderer as the protocol connections see it. The renderer of the session-renderer
// layer implements it; the connection keeps one and draws into its layers.
#pragma once

#include "core/KIntRect.h"
#include "core/KObject.h"

class VLPLayer;

K_CLASS_STATICS(MVLPRenderer);

class MVLPRenderer : public MObject {
    K_INTERFACE(MVLPRenderer, MObject)
public:
    // The remote desktop in desktop coordinates, read under the renderer holder's mutex.
    virtual KIntRect desktopRect() = 0;
    // The connection hands its frame-buffer layer over once the session is set up and takes it
    // back when it is cancelled. Renderers that draw no layers ignore both.
    virtual void addLayer(VLPLayer*) {}
    virtual void removeLayer(VLPLayer*) {}
    // Sets the desktop rectangle; the answer is the rectangle the renderer took, which the
    // connection hands to its layer as the logical rectangle.
    virtual KIntRect setDesktopRect(KIntRect rect) { return rect; }
};

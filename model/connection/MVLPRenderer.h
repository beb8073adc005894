// The session renderer as the protocol connections see it. The renderer holder implements it for
// a session (one renderer per viewer window behind it), and so does each renderer; a connection
// keeps one and draws into the layers it hands over.
#pragma once

#include "core/KArray.h"
#include "core/KIntRect.h"
#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KSelector.h"
#include "scene/KGLContext.h"

class VLPLayer;

K_CLASS_STATICS(MVLPRenderer);

class MVLPRenderer : public MObject {
    K_INTERFACE(MVLPRenderer, MObject)
public:
    // Whether every layer of the session goes into one renderer (the default) or each layer, one
    // per remote display, into a renderer of its own.
    virtual bool isMerged() { return true; }
    virtual void setIsMerged(bool) {}
    // 0 when a renderer with a GL context is there to take layers, -1 otherwise.
    virtual KResult prepare() { return KResultFail; }
    // The GL context of the renderer that would take the next layer, or null.
    virtual KSmartPtr<KGLContext> context() { return nullptr; }
    // The connection hands its layers over once the session is set up and takes them back when
    // it is cancelled. Renderers that draw no layers ignore them.
    virtual void addLayer(VLPLayer*) {}
    virtual void removeLayer(VLPLayer*) {}
    virtual void removeAllLayers() {}
    virtual KSmartPtr<KArray> layers() { return nullptr; }
    // The remote desktop in desktop coordinates.
    virtual KIntRect desktopRect() = 0;
    // Sets the desktop rectangle; the answer is the rectangle the renderer took, which the
    // connection hands to its layer as the logical rectangle.
    virtual KIntRect setDesktopRect(KIntRect rect) { return rect; }

    // The renderers behind a session's renderer, one per viewer window (each an
    // MVLPWindowedRenderer), or null where there are none to reach.
    virtual KSmartPtr<KArray> renderers() { return nullptr; }
    // Selectors performed on the main thread whenever the set of renderers changes; the renderer
    // keeps them until they are removed (by target and selector identity).
    virtual void addRendererObserver(KSelector*) {}
    virtual void removeRendererObserver(KSelector*) {}
};

// One renderer that belongs to one viewer window (or one multi-viewer tile): the session
// renderer's operations and what a window adds: its alpha, its actual-size mode, whether its
// layers are ready, and the question box (the alert) over the session.
#pragma once

#include "connection/MVLPRenderer.h"

class KDictionary;
class KString;

K_CLASS_STATICS(MVLPWindowedRenderer);

class MVLPWindowedRenderer : public MVLPRenderer {
    K_INTERFACE(MVLPWindowedRenderer, MVLPRenderer)
public:
    virtual void setAlphaEnabled(bool enabled) = 0;
    // One remote pixel to one view pixel, from the top-left corner.
    virtual void setActualSizeMode() = 0;
    virtual bool allLayersReady() = 0;

    // Shows the alert over the session with its text, one button, a style and how long it stays
    // in seconds (negative: until it is answered or replaced; 0 takes it away). Main thread.
    // Renderers without an alert (a multi-viewer tile) show nothing.
    virtual void showAlert(KString*, KString*, KDictionary*, double) {}
    // How each alert ended goes to these handlers: 0 its button was pressed, -2 its time ran out,
    // -3 it was dismissed. Main thread.
    using AlertResultHandler = KSelectorMethod<KResult>;
    virtual void addAlertResultHandler(AlertResultHandler*) {}
    virtual void removeAlertResultHandler(AlertResultHandler*) {}
};

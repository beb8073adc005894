// A layer of the session renderer: one picture with its place on the remote desktop. The
// protocol client makes it, tells it which part of its content to show (the source rectangle)
// and where that part sits on the desktop (the frame), and hands it to its renderer; the
// renderer's layers derive from it and add the drawing side.
//
// Every member is read and written under the layer's recursive lock; the protocol side may call
// from any thread.
#pragma once

#include "core/KIntRect.h"
#include "core/KObject.h"
#include "core/KRecursiveMutex.h"

K_CLASS_STATICS(VLPLayer);

class VLPLayer : public KInherits<KObject, VLPLayer_statics::typeNameVal> {
public:
    VLPLayer();
    ~VLPLayer() override;

    virtual KIntRect frame() = 0;
    virtual void setFrame(KIntRect frame) = 0;
    // The part of the content shown; layers that show their whole content keep it empty.
    virtual KIntRect sourceRect() { return KIntRect{0, 0, 0, 0}; }
    virtual void setSourceRect(KIntRect) {}
    // 0 none, 1 a quarter turn, 2 a quarter turn the other way, 3 a half turn.
    virtual int32_t rotation() { return 0; }
    virtual void setRotation(int32_t) {}
    // Marks part of the content stale; only frame-buffer layers act on it. The Nonatomic form
    // takes no lock (its caller holds its own around drawing).
    virtual void invalidateRect(KIntRect) {}
    virtual void invalidateRectNonatomic(KIntRect) {}

    // Whether the content's alpha counts when it is drawn (a remote window with an alpha plane);
    // the Nonatomic form is called with the layer's lock held.
    bool usesAlpha();
    virtual void setUsesAlphaNonatomic(bool usesAlpha) { m_usesAlpha = usesAlpha; }

    // The layer's own recursive lock.
    KRecursiveMutex& lockObject() { return m_lock; }

    // The remote display the layer belongs to and its ordinal among the connection's displays.
    int32_t displayID();
    void setDisplayID(int32_t identifier);
    int64_t displayIndex();
    void setDisplayIndex(int64_t index);

    // The desktop rectangle the frame stands for, in the remote side's logical units: a frame of
    // 2880 x 1800 pixels may show a desktop of 1440 x 900 points. Empty until the session says.
    KIntRect logicalRect();
    void setLogicalRect(KIntRect rect);

private:
    KRecursiveMutex m_lock;
    int32_t m_displayID = 0;
    int64_t m_displayIndex = 0;
    KIntRect m_logicalRect{0, 0, 0, 0};
    bool m_usesAlpha = false;
};

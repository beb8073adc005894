// A picture just outside one edge of the remote screen that slides into view while the content is
// pulled beyond that edge, and back when it is let go. It moves at a speed proportional to its own
// size (its width or height in a quarter of a second) and draws only while it is displaced. It is
// never hit by the pointer.
#pragma once

#include "core/KPoint.h"
#include "scene/KGLSprite.h"

K_CLASS_STATICS(VLGLDock);

class VLGLDock : public KInherits<KGLSprite, VLGLDock_statics::typeNameVal> {
public:
    KMatrix prepare(KGLPrepareInfo* info) override;
    void render(KGLRenderInfo* info) override;
    bool containsPoint(KPoint) override { return false; }
    bool containsPointNonatomic(KPoint) override { return false; }

    // Where the picture moves to, held to the dock's own size; true when the asked offset is
    // more than half the dock's size on either axis.
    bool setTargetOffset(KPoint offset);
    KPoint targetOffset() const { return m_target; }

    // How far the drawn picture is shifted from the frame, in points; writing (0, 0) hides the
    // dock at once.
    KPoint currentOffset{0, 0};

private:
    KPoint m_target{0, 0};
};

// The layouters: a box that only carries the common parameters, a stack that fills the height from
// the top, a queue that places children in a row with spacing (squeezing, then hiding what does not
// fit) and one that gives every child the parent's size. They place children through the
// transactional frame and internal-visible setters, so new frames arrive with the next commit.
#pragma once

#include "scene/KGLLayouter.h"

K_CLASS_STATICS(KGLLayouterBox);
K_CLASS_STATICS(KGLLayouterStack);
K_CLASS_STATICS(KGLLayouterQueue);
K_CLASS_STATICS(KGLLayouterSameAsParent);

class KGLLayouterBox : public KInherits<KGLLayouter, KGLLayouterBox_statics::typeNameVal> {
public:
    int32_t alignment = 0;
    double leftMargin = 0, rightMargin = 0, bottomMargin = 0, topMargin = 0;
    float spacing = 0;
    bool hideOverflow = true;
    // Set by a queue whose children did not fit even at their minimum widths.
    bool overflowed = false;

protected:
    static void applyLimits(KGLSceneObject* object, KGLLayoutState& state);
};

class KGLLayouterStack : public KInherits<KGLLayouterBox, KGLLayouterStack_statics::typeNameVal> {
public:
    void layoutSubObjectsOfObject(KGLSceneObject* object) override;
    KGLLayoutState calculateContentSizeForObject(KGLSceneObject* object) override;
};

class KGLLayouterQueue : public KInherits<KGLLayouterBox, KGLLayouterQueue_statics::typeNameVal> {
public:
    void layoutSubObjectsOfObject(KGLSceneObject* object) override;
    KGLLayoutState calculateContentSizeForObject(KGLSceneObject* object) override;
};

class KGLLayouterSameAsParent : public KInherits<KGLLayouter, KGLLayouterSameAsParent_statics::typeNameVal> {
public:
    void layoutSubObjectsOfObject(KGLSceneObject* object) override;
};

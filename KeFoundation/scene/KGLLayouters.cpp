/*
 * Works out content sizes from the children upwards and frames from the parent downwards. A
 * calculate method folds the children's content sizes into one state and clamps it to the object's
 * limits; a layout method reads the parent sprite's frame, divides it among the children and sets
 * their frames. The y axis points up, so the stack counts down from the frame's height. The queue
 * first totals widths and minimums, then decides between filling, squeezing and overflowing, and
 * places the children in a second pass.
 */
#include "scene/KGLLayouters.h"

#include "scene/KGLSprite.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The raw pointers in the result are borrowed from the array, so the caller's keep must outlive
// their use. Entries that are not scene objects are left out.
std::vector<KGLSceneObject*> childrenOf(KGLSceneObject* object, KSmartPtr<KArray>& keep) {
    keep = object->subObjects();
    std::vector<KGLSceneObject*> out;
    for (uint64_t i = 0; i < keep->count(); ++i)
        if (KGLSceneObject* child = kQueryClass<KGLSceneObject>(keep->objectPointerAtIndex(i)))
            out.push_back(child);
    return out;
}

// The object's own flexibility seeds the flags; the callers then add the children's width and
// height flags, while depth stays the object's own.
KGLLayoutState withFlags(KGLSceneObject* object) {
    KGLLayoutState state;
    state.fillsWidth = object->flexibleWidth;
    state.fillsHeight = object->flexibleHeight;
    state.fillsDepth = object->flexibleDepth;
    return state;
}

// Cuts toward zero, so -2.7 becomes -2. Callers add up positions untruncated and cut just the
// final frame, which keeps rounding errors from building up along a row.
double truncate(double v) { return std::trunc(v); }

KRect truncated(double x, double y, double w, double h) {
    return KRect{truncate(x), truncate(y), truncate(w), truncate(h)};
}

}  // namespace

// A limit of 0 or less is off. The maximum is applied last and wins a conflict: with minimum 50
// and maximum 40, a value of 10 goes to 50 and then to 40.
void KGLLayouterBox::applyLimits(KGLSceneObject* o, KGLLayoutState& s) {
    auto limit = [](double& v, double minimum, double maximum) {
        if (minimum > 0 && v < minimum)
            v = minimum;
        if (maximum > 0 && v > maximum)
            v = maximum;
    };
    limit(s.width, o->minimumWidth, o->maximumWidth);
    limit(s.height, o->minimumHeight, o->maximumHeight);
    limit(s.depth, o->minimumDepth, o->maximumDepth);
}

// --- stack

void KGLLayouterStack::layoutSubObjectsOfObject(KGLSceneObject* object) {
    KGLSprite* sprite = kQueryClass<KGLSprite>(object);
    if (!sprite)
        return;
    KRect frame = sprite->frame();
    double W = frame.width, H = frame.height;
    KSmartPtr<KArray> keep;
    std::vector<KGLSceneObject*> children = childrenOf(object, keep);
    int fillers = 0;
    double sum = 0;
    for (KGLSceneObject* child : children) {
        KGLLayoutState c = child->contentSize();
        if (c.fillsHeight)
            ++fillers;
        else
            sum += c.height;
    }
    // The fillers split what the fixed heights leave. With H 100 and children of 30, filler and
    // 20, the share is 50 and the bottoms come out at 70, 20 and 0.
    double share = fillers ? (H - sum) / fillers : 0;
    double offset = 0;
    for (KGLSceneObject* child : children) {
        KGLSprite* s = kQueryClass<KGLSprite>(child);
        KGLLayoutState c = child->contentSize();
        double w = c.fillsWidth ? W : c.width;
        double h = c.fillsHeight ? share : c.height;
        double x = alignment == 0 ? truncate((W - w) * 0.5) : alignment == 2 ? truncate(W - w) : 0;
        if (s)
            s->setFrame(truncated(x, H - offset - h, w, h));
        // A child that is not a sprite gets no frame but still takes up its height.
        offset += h;
    }
}

KGLLayoutState KGLLayouterStack::calculateContentSizeForObject(KGLSceneObject* object) {
    KGLLayoutState state = withFlags(object);
    KSmartPtr<KArray> keep;
    for (KGLSceneObject* child : childrenOf(object, keep)) {
        KGLLayoutState c = child->contentSize();
        state.width = std::max(state.width, c.width);
        state.height += c.height;
        state.fillsWidth = state.fillsWidth || c.fillsWidth;
        state.fillsHeight = state.fillsHeight || c.fillsHeight;
    }
    applyLimits(object, state);
    return state;
}

// --- queue

KGLLayoutState KGLLayouterQueue::calculateContentSizeForObject(KGLSceneObject* object) {
    KGLLayoutState state = withFlags(object);
    KSmartPtr<KArray> keep;
    bool first = true;
    for (KGLSceneObject* child : childrenOf(object, keep)) {
        if (!child->isVisible())
            continue;
        KGLLayoutState c = child->contentSize();
        double b = c.width + (first ? 0 : spacing);
        first = false;
        state.width += b;
        state.minimumWidth += c.minimumWidth > 0 ? c.minimumWidth : b;
        state.minimumHeight = std::max(state.minimumHeight, c.minimumHeight);
        state.height = std::max(state.height, c.height);
        state.fillsWidth = state.fillsWidth || c.fillsWidth;
        state.fillsHeight = state.fillsHeight || c.fillsHeight;
    }
    applyLimits(object, state);
    // The margins come after the limits, so a maximum width of 100 with margins of 5 and 5 allows
    // a result of 110.
    state.width += leftMargin + rightMargin;
    state.minimumWidth += leftMargin + rightMargin;
    state.height += bottomMargin + topMargin;
    state.minimumHeight += bottomMargin + topMargin;
    return state;
}

void KGLLayouterQueue::layoutSubObjectsOfObject(KGLSceneObject* object) {
    KGLSprite* sprite = kQueryClass<KGLSprite>(object);
    if (!sprite)
        return;
    overflowed = false;
    KRect frame = sprite->frame();
    double x = leftMargin;
    double A = frame.width - leftMargin - rightMargin;
    double V = frame.height - bottomMargin - topMargin;
    KSmartPtr<KArray> keep;
    std::vector<KGLSceneObject*> visible;
    for (KGLSceneObject* child : childrenOf(object, keep))
        if (child->isVisible())
            visible.push_back(child);

    int fillers = 0;
    double total = 0, minimumTotal = 0;
    for (size_t i = 0; i < visible.size(); ++i) {
        KGLLayoutState c = visible[i]->contentSize();
        // A filler adds no width to either total, but the spacing before it counts.
        if (c.fillsWidth) {
            ++fillers;
        } else {
            double size = std::max(c.width, c.minimumWidth);
            total += size;
            minimumTotal += c.minimumWidth > 0 ? c.minimumWidth : size;
        }
        if (i > 0) {
            total += spacing;
            minimumTotal += spacing;
        }
    }
    bool squeezing = false;
    // The full widths do not fit but the minimums do, so children with a minimum give way and none
    // needs to be hidden.
    if (total > A && minimumTotal <= A) {
        squeezing = true;
    } else if (minimumTotal > A) {
        overflowed = true;
        KGLReservedSize reserved = object->reservedSize();
        A -= reserved.width;
        // Takes children off the totals from the end until the remaining minimums fit in the width
        // less the reserved part. Nothing is hidden here; the placing pass does that by position.
        for (size_t i = visible.size(); i-- > 0 && minimumTotal > A;) {
            KGLLayoutState c = visible[i]->contentSize();
            if (c.fillsWidth) {
                --fillers;
            } else {
                double size = std::max(c.width, c.minimumWidth);
                total -= size;
                minimumTotal -= c.minimumWidth > 0 ? c.minimumWidth : size;
            }
            if (i != visible.size() - 1) {
                total -= spacing;
                minimumTotal -= spacing;
            }
        }
        squeezing = total > A;
    }
    // With A 100, one fixed child of 30, two fillers and spacing 10, total is 50 and each filler
    // gets 25. The floor of 0 covers totals beyond A.
    double fillWidth = fillers > 0 ? std::max(0.0, (A - total) / fillers) : 0;

    for (size_t i = 0; i < visible.size(); ++i) {
        KGLSceneObject* child = visible[i];
        KGLLayoutState c = child->contentSize();
        if (i > 0)
            x += spacing;
        double w;
        if (squeezing && c.minimumWidth > 0) {
            // Earlier children get their full width first. With A 100 and widths 60 and 70 with
            // minimums 30 and 20, minimumTotal starts at 50: the first keeps 60 and raises it to
            // 80, the second gets 100 - 80 + 20 = 40.
            if (A > minimumTotal - c.minimumWidth + c.width) {
                w = c.width;
                minimumTotal = minimumTotal - c.minimumWidth + c.width;
            } else {
                w = A - minimumTotal + c.minimumWidth;
                minimumTotal = A;
            }
        } else {
            w = c.fillsWidth ? fillWidth : c.width;
        }
        double h = c.fillsHeight ? V : c.height;
        // Alignment 0 centres between the margins, 4 puts the child at the top, and other values
        // put it at the bottom.
        double y = alignment == 0 ? (V - h) * 0.5 + bottomMargin : alignment == 4 ? V + bottomMargin - h : bottomMargin;
        if (x + w > A + leftMargin && hideOverflow) {
            child->setVisibleInternal(false);
        } else {
            if (KGLSprite* s = kQueryClass<KGLSprite>(child))
                s->setFrame(truncated(x, y, w, h));
            child->setVisibleInternal(true);
        }
        // A hidden child still advances x, so a narrower one after it cannot slip into the gap.
        x += w;
    }
}

// --- same as parent

void KGLLayouterSameAsParent::layoutSubObjectsOfObject(KGLSceneObject* object) {
    KGLSprite* sprite = kQueryClass<KGLSprite>(object);
    if (!sprite)
        return;
    KRect frame = sprite->frame();
    KSmartPtr<KArray> keep;
    for (KGLSceneObject* child : childrenOf(object, keep))
        if (KGLSprite* s = kQueryClass<KGLSprite>(child))
            s->setFrame(KRect{0, 0, frame.width, frame.height});
}

/*
 * Keeps a row of buttons both in an array, which gives them their index, and as subobjects of the
 * control. Changing the count adds or drops buttons at the end; a new one reports its clicks to
 * segmentPressed, which finds its index, switches the others off under exclusive selection and
 * performs the actions. The render manager has to be set before the count, because new buttons
 * take their defaults from it.
 */
#include "controls/KGLSegmentedControl.h"

#include "core/KNumber.h"

KGLSegmentedControl::KGLSegmentedControl() = default;

KGLSegmentedControl::~KGLSegmentedControl() = default;

void KGLSegmentedControl::setDefaultsFromRenderManager(KGLRenderManager* manager) { setRenderManager(manager); }

KSmartPtr<KGLButton> KGLSegmentedControl::segmentAtIndex(int32_t index) {
    if (!m_segments || index < 0 || uint64_t(index) >= m_segments->count())
        return nullptr;
    return KSmartPtr<KGLButton>(kQueryClass<KGLButton>(m_segments->objectPointerAtIndex(uint64_t(index))));
}

void KGLSegmentedControl::setSegmentCount(int32_t count) {
    if (!m_segments)
        m_segments = kNew<KMutableArray>();
    if (count < 0)
        count = 0;
    const int32_t current = segmentCount();
    // Going from 5 to 3 first detaches buttons 4 and 3 from the control, then shortens the array
    // twice. The order matters: segmentAtIndex reads the array, so a button dropped from it first
    // could not be found for removal.
    if (count < current) {
        for (int32_t i = current - 1; i >= count; --i)
            if (KSmartPtr<KGLButton> button = segmentAtIndex(i))
                removeSubObject(button);
        while (segmentCount() > count)
            m_segments->removeLastObject();
        return;
    }
    for (int32_t i = current; i < count; ++i) {
        KSmartPtr<KGLButton> button = kNew<KGLButton>();
        button->setDefaultsFromRenderManager(renderManager());
        button->setValueForKey(KNumber::numberWithBool(m_exclusive), KGLKeyToggle);
        button->clickTargets().add(kSelector(this, &KGLSegmentedControl::segmentPressed));
        m_segments->addObject(button);
        addSubObject(button);
    }
}

void KGLSegmentedControl::setExclusiveSelection(bool exclusive) {
    m_exclusive = exclusive;
    for (int32_t i = 0; i < segmentCount(); ++i)
        if (KSmartPtr<KGLButton> button = segmentAtIndex(i))
            button->setToggle(exclusive);
}

void KGLSegmentedControl::selectSegment(int32_t index) {
    if (!m_exclusive || index < 0 || index >= segmentCount())
        return;
    for (int32_t i = 0; i < segmentCount(); ++i)
        if (KSmartPtr<KGLButton> button = segmentAtIndex(i))
            button->setActive(i == index);
}

void KGLSegmentedControl::addAction(Action* action) {
    if (action)
        m_actions.push_back(KSmartPtr<Action>(action));
}

void KGLSegmentedControl::segmentPressed(KGLControl* sender) {
    int32_t index = -1;
    // The sender is matched by identity; one that is not in the array leaves the index at -1 and
    // performs nothing.
    for (int32_t i = 0; i < segmentCount(); ++i)
        if (m_segments->objectPointerAtIndex(uint64_t(i)) == static_cast<KObject*>(sender))
            index = i;
    if (index < 0)
        return;
    // Holds the control until the method ends, since an action may release the last outside
    // reference to it.
    KSmartPtr<KGLSegmentedControl> keep(this);
    if (m_exclusive)
        for (int32_t i = 0; i < segmentCount(); ++i)
            if (i != index)
                if (KSmartPtr<KGLButton> other = segmentAtIndex(i))
                    other->setActive(false);
    KSmartPtr<KGLButton> button(kQueryClass<KGLButton>(static_cast<MObject*>(sender)));
    // The size is read again on each pass, so an action added by a running one is performed too.
    // The local pointer keeps the current action alive if the vector reallocates.
    for (size_t i = 0; i < m_actions.size(); ++i) {
        KSmartPtr<Action> action = m_actions[i];
        action->perform(button, index);
    }
}

void KGLSegmentedControl::setFrameNonatomic(const KRect& frame) {
    KGLSprite::setFrameNonatomic(frame);
    // Widths of 40, 60 and 50 give x values of 0, 40 and 100; the frame's width does not stretch
    // the segments.
    double x = 0;
    for (int32_t i = 0; i < segmentCount(); ++i) {
        KSmartPtr<KGLButton> button = segmentAtIndex(i);
        if (!button)
            continue;
        const KIntSize size = button->textureSizeNonatomic();
        button->setFrameNonatomic(KRect{x, 0, double(size.width), double(size.height)});
        x += double(size.width);
    }
}

KGLLayoutState KGLSegmentedControl::calculateContentSize() {
    KGLLayoutState size = KGLSceneObject::calculateContentSize();  // NOLINT(bugprone-parent-virtual-call)
    double widths = 0, heights = 0;
    for (int32_t i = 0; i < segmentCount(); ++i) {
        if (KSmartPtr<KGLButton> button = segmentAtIndex(i)) {
            const KIntSize texture = button->textureSize();
            widths += double(texture.width);
            heights += double(texture.height);
        }
    }
    // The summed textures only fill a dimension that the base size left at zero.
    if (size.width == 0 && widths != 0)
        size.width = widths;
    if (size.height == 0 && heights != 0)
        size.height = heights;
    return size;
}

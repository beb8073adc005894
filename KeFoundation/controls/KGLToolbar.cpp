/*
 * Lays the children out with the overflow item hidden, then places it at the right edge and shows
 * it if the layouter is a box that reports an overflow. Overflow handlers are told only of a
 * change, found by comparing the item's visibility before the layout with the outcome. Double taps
 * go to a separate list of handlers.
 */
#include "controls/KGLToolbar.h"

#include "scene/KGLEvent.h"
#include "scene/KGLLayouters.h"

#include <cmath>

KGLToolbar::KGLToolbar() = default;

KGLToolbar::~KGLToolbar() = default;

void KGLToolbar::setOverflowItem(KGLSceneObject* item) {
    if (m_overflowItem)
        removeSubObject(m_overflowItem);
    m_overflowItem = item;
    if (!item)
        return;
    // Hidden before it joins the children, so it stays out of sight until layoutSubObjects finds
    // an overflow.
    item->setVisibleNonatomic(false);
    addSubObject(item);
}

void KGLToolbar::addOverflowHandler(OverflowHandler* handler) {
    if (handler)
        m_overflowHandlers.push_back(KSmartPtr<OverflowHandler>(handler));
}

void KGLToolbar::performOverflowHandlers(int32_t shown) {
    // A handler may drop the last outside reference to the toolbar; this one keeps it alive until
    // the loop ends.
    KSmartPtr<KGLToolbar> keep(this);
    // Handlers can reach the list through overflowHandlers, so the size is read again on each
    // pass.
    for (size_t i = 0; i < m_overflowHandlers.size(); ++i) {
        KSmartPtr<OverflowHandler> handler = m_overflowHandlers[i];
        if (handler)
            handler->perform(this, shown);
    }
}

KGLReservedSize KGLToolbar::reservedSize() {
    KGLReservedSize size;
    if (m_overflowItem) {
        const KGLLayoutState content = m_overflowItem->contentSize();
        size.width = content.width;
        size.height = content.height;
        size.depth = content.depth;
    }
    return size;
}

KGLLayoutState KGLToolbar::calculateContentSize() {
    if (!m_overflowItem)
        return KGLSprite::calculateContentSize();
    const bool visible = m_overflowItem->isVisible();
    m_overflowItem->setVisible(false);
    KGLLayoutState size = KGLSprite::calculateContentSize();
    m_overflowItem->setVisible(visible);
    return size;
}

void KGLToolbar::layoutSubObjects() {
    // Taken before the item is hidden below, since it decides whether the handlers are told.
    const bool wasVisible = m_overflowItem && m_overflowItem->isVisible();
    if (m_overflowItem)
        m_overflowItem->setVisible(false);
    KGLSprite::layoutSubObjects();
    KGLLayouter* layout = layouter();
    if (!layout || !m_overflowItem)
        return;
    KGLLayouterBox* box = kQueryClass<KGLLayouterBox>(layout);
    if (!box) {
        if (wasVisible)
            performOverflowHandlers(0);
        return;
    }
    if (box->overflowed) {
        const KGLLayoutState content = m_overflowItem->contentSize();
        const KGLBBox bounds = boundingBox();
        const double maxX = bounds.x + bounds.width, maxY = bounds.y + bounds.height;
        // With bounds at the origin, 300 by 44, and an item of 30 by 20, the frame starts at 270,
        // 12.
        if (KGLSprite* sprite = kQueryClass<KGLSprite>(m_overflowItem))
            sprite->setFrame(KRect{std::trunc(maxX - content.width), std::trunc((maxY - content.height) / 2),
                                   std::trunc(content.width), std::trunc(content.height)});
        m_overflowItem->setVisible(true);
        if (!wasVisible)
            performOverflowHandlers(1);
    } else if (wasVisible) {
        performOverflowHandlers(0);
    }
}

void KGLToolbar::handleHiLevelEvent(KGLHiLevelEvent* event) {
    KGLTapEvent* tap = kQueryClass<KGLTapEvent>(event);
    if (tap && tap->tapCount == 2)
        m_tapHandlers.perform(this);
}

/*
 * Runs a drop-down field: a background stretched in three parts, a label for the chosen item, and
 * a list of KGLButton rows in a container of its own. Setters queue values and setValueForKey
 * applies them; changes of frame, scale or image mark the layout stale, and prepare redoes what is
 * stale and positions the list. The container hangs in the manager's notifier renderer, and the
 * combobox forwards mouse and pen events to the rows, which report back through itemChosen or
 * itemCancelled. setRenderManager must come before the items are applied, because it creates the
 * container.
 */
#include "controls/KGLCombobox.h"

#include "controls/KGLNotifierRenderer.h"
#include "controls/KGLPropertyAccess.h"
#include "controls/KGLTextLabel.h"

#include "core/KNumber.h"
#include "imaging/KBitmap.h"
#include "imaging/KBitmapCanvas.h"
#include "imaging/KFont.h"
#include "scene/KGLEffect.h"
#include "scene/KGLEvent.h"
#include "scene/KGLPlatformObject.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLStateManager.h"

#include <algorithm>
#include <cmath>

namespace {

KGLVertexLayout threeSliceLayout() {
    KGLVertexLayout layout = KGLVertexLayout::positionTexCoord();
    layout.kind = 1;
    return layout;
}

// Four pairs of vertices, one at y = 0 and one at y = h, with neighbouring quads sharing the pair
// between them. KGLBar needs twelve because its u can differ on the two sides of a seam; here it
// does not.
const uint32_t kThreeSliceIndices[18] = {0, 2, 3, 3, 1, 0, 2, 4, 5, 5, 3, 2, 4, 6, 7, 7, 5, 4};

}  // namespace

// The 40 zeros are eight vertices of five floats. render waits for m_hasModel, which
// layoutThreeSliceModel sets once it has filled them in.
KGLCombobox::KGLCombobox()
    : m_listColor(KColor::whiteColor()),
      m_highlightColor(KColor::colorWithRGBA(0, 100, 255, 255)),
      m_model(threeSliceLayout(), std::vector<float>(40, 0.0f),
              std::vector<uint32_t>(kThreeSliceIndices, kThreeSliceIndices + 18)) {}

// The background's GPU buffer may not be deleted on whatever thread drops the last reference, with
// whatever context is current there: it goes in the render manager's own frame.
KGLCombobox::~KGLCombobox() { m_model.releaseBufferOnRenderSide(renderManager()); }

bool KGLCombobox::setValueForKey(KObject* value, int32_t key) {
    MObject* object = value;
    KNumber* number = kQueryClass<KNumber>(object);
    switch (key) {
    case KGLKeyComboItems:
        m_items = kQueryClass<KArray>(object);
        rebuildItemButtons();
        return true;
    case KGLKeyComboSelectedIndex:
        setSelectedIndexNonatomic(number ? number->intValue() : 0);
        return true;
    case KGLKeyComboOpen:
        setOpenNonatomic(number && number->boolValue());
        return true;
    default:
        return KGLButton::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> KGLCombobox::valueForKey(int32_t key) {
    switch (key) {
    case KGLKeyComboItems:
        return KSmartPtr<KObject>(m_items.get());
    case KGLKeyComboSelectedIndex:
        return KNumber::numberWithInt(m_selectedIndex);
    case KGLKeyComboOpen:
        return KNumber::numberWithBool(m_open);
    default:
        return KGLButton::valueForKey(key);
    }
}

void KGLCombobox::setRenderManager(KGLRenderManager* manager) {
    KGLButton::setRenderManager(manager);
    // A label made for an earlier manager leaves the sub-objects too; it would otherwise be drawn
    // under the new one.
    if (m_label)
        removeSubObjectNonatomic(m_label);
    m_label = kNew<KGLTextLabel>();
    m_label->setDefaultsFromRenderManager(manager);
    m_label->setFontNonatomic(KFont::boldSystemFontOfSize(12));
    m_label->setTextAlignmentNonatomic(0);
    m_label->setLineBreakModeNonatomic(4);
    addSubObjectNonatomic(m_label);
    // The container is not made a sub-object of the field: setOpen hands it to the overlay. It
    // starts without rows, and rebuildItemButtons fills it when items are applied.
    m_container = kNew<KGLSceneObject>();
    m_container->setRenderManager(manager);
}

// --- properties

void KGLCombobox::setItems(KArray* newItems) { kglQueueValue(this, newItems, KGLKeyComboItems); }
KSmartPtr<KArray> KGLCombobox::items() { return kglPendingObject<KArray>(this, KGLKeyComboItems); }
void KGLCombobox::setSelectedIndex(int32_t index) {
    kglQueueValue(this, KNumber::numberWithInt(index), KGLKeyComboSelectedIndex);
}
int32_t KGLCombobox::selectedIndex() {
    return int32_t(kglPendingDouble(this, KGLKeyComboSelectedIndex, m_selectedIndex));
}

void KGLCombobox::setSelectedIndexNonatomic(int32_t index) {
    // The check is against the rows, so an index applied before its items is ignored and the
    // earlier selection stays. With three rows, 0 to 2 are accepted and 3 is dropped.
    if (index < 0 || uint64_t(index) >= rowCount())
        return;
    m_selectedIndex = index;
    m_layoutStale = true;
}

void KGLCombobox::setOpen(bool open) {
    kglQueueValue(this, KNumber::numberWithBool(open), KGLKeyComboOpen);
    KGLRenderManager* manager = renderManager();
    KGLSceneObject* overlay = manager ? manager->notifierRenderer() : nullptr;
    // Without an overlay or container the flag is still queued. Applying it shows or hides the
    // rows; the calls below attach or detach the container that carries them.
    if (!overlay || !m_container)
        return;
    if (open)
        overlay->addSubObject(m_container);
    else
        overlay->removeSubObject(m_container);
}

bool KGLCombobox::isOpen() { return kglPendingBool(this, KGLKeyComboOpen); }

void KGLCombobox::setOpenNonatomic(bool open) {
    m_open = open;
    for (uint64_t i = 0; i < rowCount(); ++i)
        rowAtIndex(i)->setVisibleNonatomic(open);
    // Ends a hover left from before, so that the row does not keep its hover image. m_hovered is
    // cleared first, and the local pointer keeps the row alive through the call.
    if (KSmartPtr<KGLButton> hovered = m_hovered) {
        m_hovered = nullptr;
        hovered->handleHiLevelEvent(KGLHoverEvent::eventWithState(KGLEventEnded, KPoint{0, 0}));
    }
}

uint64_t KGLCombobox::rowCount() const {
    KMutableArray* rows = m_container ? m_container->subObjectsNonatomic() : nullptr;
    return rows ? rows->count() : 0;
}

KGLButton* KGLCombobox::rowAtIndex(uint64_t index) const {
    KMutableArray* rows = m_container ? m_container->subObjectsNonatomic() : nullptr;
    // rebuildItemButtons adds nothing but KGLButton objects, and the loops that use the result
    // without a null check depend on that.
    return rows && index < rows->count() ? kQueryClass<KGLButton>(rows->objectPointerAtIndex(index)) : nullptr;
}

void KGLCombobox::markStale() {
    // The first flag covers the label and background mesh, the second the row bitmaps and row
    // frames. Each is cleared once its part is done, so work that had to be put off is tried again
    // in the next prepare.
    m_layoutStale = true;
    m_itemImagesStale = true;
}

void KGLCombobox::setFrameNonatomic(const KRect& frame) {
    KGLButton::setFrameNonatomic(frame);
    setOpenNonatomic(false);
    markStale();
}

void KGLCombobox::setContentScaleNonatomic(float scale) {
    KGLButton::setContentScaleNonatomic(scale);
    setOpenNonatomic(false);
    markStale();
}

void KGLCombobox::setThirdScaleNonatomic(float scale) {
    KGLButton::setThirdScaleNonatomic(scale);
    setOpenNonatomic(false);
    markStale();
}

void KGLCombobox::setNormalImageNonatomic(KBitmap* image, bool active) {
    KGLButton::setNormalImageNonatomic(image, active);
    // The cap widths and the label's inset come from the size of the texture shown, so a new image
    // calls for a new layout.
    m_layoutStale = true;
}
void KGLCombobox::setPushedImageNonatomic(KBitmap* image, bool active) {
    KGLButton::setPushedImageNonatomic(image, active);
    m_layoutStale = true;
}
void KGLCombobox::setDisabledImageNonatomic(KBitmap* image, bool active) {
    KGLButton::setDisabledImageNonatomic(image, active);
    m_layoutStale = true;
}
void KGLCombobox::setHoverImageNonatomic(KBitmap* image, bool active) {
    KGLButton::setHoverImageNonatomic(image, active);
    m_layoutStale = true;
}

// --- rows

void KGLCombobox::rebuildItemButtons() {
    if (!m_container)
        return;
    // The hovered row is one of the rows that go: nothing is left to end its hover on.
    m_hovered = nullptr;
    m_container->removeAllSubObjectsNonatomic();
    for (uint64_t i = 0; m_items && i < m_items->count(); ++i) {
        KSmartPtr<KGLButton> row = kNew<KGLButton>();
        row->setDefaultsFromRenderManager(renderManager());
        // The tag is the item's index, which itemChosen turns into the selection.
        row->tag = int32_t(i);
        // Rows made while the list is open show at once, like the rows they replace.
        row->setVisibleNonatomic(m_open);
        row->upInsideTargets().add(
            kNew<KSpecificSelectorMethod<KGLCombobox, KGLControl*>>(this, &KGLCombobox::itemChosen));
        row->upOutsideTargets().add(
            kNew<KSpecificSelectorMethod<KGLCombobox, KGLControl*>>(this, &KGLCombobox::itemCancelled));
        m_container->addSubObjectNonatomic(row);
    }
    markStale();
}

void KGLCombobox::itemChosen(KGLControl* row) {
    // A target may drop the last reference to the combobox, so self keeps it alive until the
    // method returns. The selection and the closing are queued before the targets run.
    KSmartPtr<KGLCombobox> self(this);
    setSelectedIndex(row ? row->tag : 0);
    if (KGLRenderManager* manager = renderManager())
        manager->setPointerTarget(nullptr);
    setOpen(false);
    performTargets(m_valueChangedTargets, this);
}

void KGLCombobox::itemCancelled(KGLControl*) {
    // The row gave up the pointer target when its press ended outside. Taking it back keeps events
    // coming to the combobox while its list stays open, so another row can be chosen.
    if (KGLRenderManager* manager = renderManager())
        manager->setPointerTarget(this);
    m_hovered = nullptr;
}

void KGLCombobox::handleClick() {
    // The button's targets run before the list opens or closes. A mouse or pen release has just
    // cleared the pointer target, so opening claims it again; a click elsewhere can then reach
    // handleMouseEvent and close the list.
    KGLButton::handleClick();
    KGLRenderManager* manager = renderManager();
    if (!isOpen()) {
        setOpen(true);
        if (manager)
            manager->setPointerTarget(this);
    } else {
        setOpen(false);
        if (manager)
            manager->setPointerTarget(nullptr);
    }
}

// --- layout and drawing

KMatrix KGLCombobox::prepare(KGLPrepareInfo* info) {
    const KRect& frame = frameNonatomic();
    if (frame.width == 0 || frame.height == 0)
        return info->parentMatrix;
    prepareContent();
    return KGLButton::prepare(info);
}

void KGLCombobox::prepareContent() {
    const KRect& frame = frameNonatomic();
    const double w = frame.width, h = frame.height;
    const double s = contentScaleNonatomic();
    KGLTexture* current = glTextureNonatomic();
    const KIntSize textureSize = current ? current->size() : KIntSize{0, 0};
    const double t = double(textureSize.width);
    // Rows are drawn with the label's font and text colour, so a label due for redrawing makes
    // them stale too.
    if (m_label && m_label->needsRedrawNonatomic())
        markStale();
    if (m_layoutStale && m_label) {
        // The index was checked when it was set; items replaced since may not reach it.
        KString* text = nullptr;
        if (m_items && m_selectedIndex >= 0 && uint64_t(m_selectedIndex) < m_items->count())
            text = kQueryClass<KString>(m_items->objectPointerAtIndex(uint64_t(m_selectedIndex)));
        m_label->setTextNonatomic(text);
        const KSize size = m_label->textSize();
        m_label->setFrameNonatomic(KRect{0, 0, w, h});
        // The text starts after the left cap, on a whole pixel, and is centred in height. With
        // capFraction 0.5, a texture 41 pixels wide, scale 2 and a field of 100 by 30 points, x is
        // floor(20.5) / 2 = 10 and the width 100 - 20.5 = 79.5; text 14 high gets y = 8.
        m_label->setTextRectNonatomic(
            KRect{std::floor(capFraction * t) / s, (h - size.height) * 0.5, w - t / s, size.height});
        // Sizes are compared as whole numbers, so going from 100.2 to 100.9 points keeps the mesh.
        // layoutThreeSliceModel reads m_modelSize, so the copy has to come first.
        const int64_t wanted[4] = {int64_t(w), int64_t(h), int64_t(textureSize.width), int64_t(textureSize.height)};
        if (!m_hasModel || !std::equal(wanted, wanted + 4, m_modelSize)) {
            std::copy(wanted, wanted + 4, m_modelSize);
            layoutThreeSliceModel();
        }
        m_layoutStale = false;
    }
    if (m_items && m_itemImagesStale && rowCount() > 0)
        drawItemImages();
    // Has no stale flag, because the tree origin and the overlay's bounds it depends on set none
    // here. It follows drawItemImages because it reads the first row's frame.
    if (rowCount() > 0)
        placeList();
}

void KGLCombobox::layoutThreeSliceModel() {
    const float w = float(m_modelSize[0]);
    const float h = float(m_modelSize[1]);
    const float t = float(m_modelSize[2]);
    const float s = contentScaleNonatomic();
    const float g = guiScaleNonatomic();
    const float c = capFraction;
    // capWidth is the whole texture in points, and a and b are where the middle begins and ends.
    // With w = 100, t = 40, g = 1, s = 2 and c = 0.5, capWidth is 20, a is 10 and b is 90. Both
    // inner pairs use u = c, so the middle stretches one texture column. A scale of 0 gives caps
    // of no width instead of a division by zero.
    const float capWidth = s > 0 ? t * g / s : 0;
    const float a = c * capWidth;
    const float b = w - capWidth + a;
    m_model.setVertex(0, 0, 0, 0, 1);
    m_model.setVertex(1, 0, h, 0, 0);
    m_model.setVertex(2, a, 0, c, 1);
    m_model.setVertex(3, a, h, c, 0);
    m_model.setVertex(4, b, 0, c, 1);
    m_model.setVertex(5, b, h, c, 0);
    m_model.setVertex(6, w, 0, 1, 1);
    m_model.setVertex(7, w, h, 1, 0);
    m_hasModel = true;
}

void KGLCombobox::drawItemImages() {
    KGLRenderManager* manager = renderManager();
    KGLStateManager* state = manager ? manager->stateManager() : nullptr;
    KFont* font = m_label ? m_label->scaledFontNonatomic() : nullptr;
    // Returning here, or below when the bitmap cannot be made or resized, leaves m_itemImagesStale
    // set, so the next prepare tries again.
    if (!manager || !font)
        return;
    KColor* textColor = m_label->textColorNonatomic() ? m_label->textColorNonatomic() : KColor::blackColor().get();
    const KRect& frame = frameNonatomic();
    const double s = contentScaleNonatomic();
    KGLTexture* current = glTextureNonatomic();
    const double t = current ? double(current->size().width) : 0;

    // In pixels: the field's width, or more when an item's text plus the normal image's width
    // needs it. At scale 2 a field of 100 points gives 200; an image of 40 and text of 180 raise
    // it to 220, so rowWidth is 110 points.
    float listWidth = float(s * frame.width);
    KSmartPtr<KBitmap> normal = normalImageNonatomic(false);
    const float imageWidth = normal ? float(normal->size().width) : 0;
    for (uint64_t i = 0; i < m_items->count(); ++i) {
        KString* text = kQueryClass<KString>(m_items->objectPointerAtIndex(i));
        const float textWidth = text ? float(manager->measureTextInBitmap(text, font, nullptr).width) : 0;
        if (imageWidth + textWidth > listWidth)
            listWidth = textWidth + imageWidth;
    }
    KSmartPtr<KBitmap> bitmap = KBitmap::platformBitmapWithFormat(0, state ? state->context() : nullptr);
    if (!bitmap || bitmap->resize(int64_t(listWidth), int64_t(s * frame.height)) < 0)
        return;
    bitmap->lock();
    KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(bitmap);
    const double bw = double(bitmap->size().width);
    const double bh = double(bitmap->size().height);
    canvas->setStrokeColor(KColor::blackColor());
    canvas->setLineWidth(1.0);
    const KRect textRect{double(int64_t(t * capFraction)), double(int64_t(0.5 * (bh - font->capHeight()))), bw, bh};
    const double rowWidth = double(int64_t(listWidth / s));
    // The container can hold a different number of rows than there are items, and the loop indexes
    // both.
    const uint64_t rows = std::min<uint64_t>(rowCount(), m_items->count());
    auto drawRow = [&](uint64_t i, KColor* pen, KColor* background) {
        KString* text = kQueryClass<KString>(m_items->objectPointerAtIndex(i));
        canvas->setTextColor(pen);
        canvas->clearWithColor(background);
        canvas->drawTextInRect(text, font, 0, 0, textRect);
        // Side lines go on each row, the top line on the first item and the bottom line on the
        // last, so the stacked rows share one border.
        canvas->drawLine(0, -1, 0, bh);
        canvas->drawLine(bw - 1, -1, bw - 1, bh);
        if (i == 0)
            canvas->drawLine(0, 0, bw - 1, 0);
        if (i + 1 == m_items->count())
            canvas->drawLine(0, bh - 1, bw - 1, bh - 1);
    };
    // One bitmap serves all rows and looks. drawRow clears it and paints over it, so each result
    // must be handed to the row before the next call. Afterwards the images stored in the rows are
    // all this same bitmap.
    for (uint64_t i = 0; i < rows; ++i) {
        KGLButton* row = rowAtIndex(i);
        drawRow(i, textColor, m_listColor);
        row->setNormalImageNonatomic(bitmap, false);
        drawRow(i, m_listColor, m_highlightColor);
        row->setPushedImageNonatomic(bitmap, false);
        row->setHoverImageNonatomic(bitmap, false);
        const double rowHeight = double(int64_t(frame.height));
        // Rows stack from the field toward negative y: with a height of 24, row 0 is at -24 and
        // row 1 at -48.
        row->setFrameNonatomic(KRect{0, double(int64_t(-double(i + 1) * frame.height)), rowWidth, rowHeight});
    }
    m_itemImagesStale = false;
    bitmap->unlock();
}

void KGLCombobox::placeList() {
    KGLRenderManager* manager = renderManager();
    KGLNotifierRenderer* overlay =
        manager ? kQueryClass<KGLNotifierRenderer>(static_cast<MObject*>(manager->notifierRenderer())) : nullptr;
    KGLButton* first = rowAtIndex(0);
    if (!first || !m_container)
        return;
    const KRect& frame = frameNonatomic();
    const KPoint origin = treeOriginNonatomic();
    const double x = frame.x + origin.x;
    const double y = frame.y + origin.y;
    const KRect& row = first->frameNonatomic();
    double tx = x;
    if (overlay) {
        const KRect& bounds = overlay->boundsRectNonatomic();
        // Moves the list left by as much as it would pass the overlay's right edge, and never
        // right. With the edge at 800, x = 750 and a first row at 0 that is 110 wide, 800 - 750 -
        // 110 = -60, so tx is 690.
        tx = x + std::min(0.0, bounds.x + bounds.width - x - row.x - row.width);
    }
    KMatrix translation;
    translation.initWithTranslation(float(tx), float(y), 0.0f);
    m_container->setTransformNonatomic(translation);
}

void KGLCombobox::render(KGLRenderInfo* info) {
    if (info->picking || !renderManager() || !isEffectivelyVisibleNonatomic() || !glTextureNonatomic() ||
        !effectNonatomic() || !m_hasModel)
        return;
    drawBackground(info);
}

void KGLCombobox::drawBackground(KGLRenderInfo* info) {
    KGLRenderManager* manager = renderManager();
    KGLEffect* effect = effectNonatomic();
    if (!manager || !effect)
        return;
    effect->prepareProgram(manager->stateManager());
    const KRect& frame = frameNonatomic();
    const KPoint origin = treeOriginNonatomic();
    const KPoint viewport = viewportOriginNonatomic();
    KMatrix translation;
    translation.initWithTranslation(float(frame.x + origin.x - viewport.x), float(frame.y + origin.y - viewport.y),
                                    0.0f);
    const KMatrix mvp = projectedFromWorldNonatomic(info, translation);
    const float s = contentScaleNonatomic();
    // The last two arguments are one pixel as a fraction of the field: 100 points at scale 2 give
    // 1 / 200.
    m_model.draw(manager->stateManager(), effect, glTextureNonatomic(), mvp, alphaNonatomic(),
                 1.0f / (float(frame.width) * s), 1.0f / (float(frame.height) * s));
}

// --- events

bool KGLCombobox::hitWithMouseEvent(KGLMouseEvent* event) {
    return rowHit(event, nullptr) || KGLButton::hitWithMouseEvent(event);
}

bool KGLCombobox::hitWithTabletEvent(KGLTabletEvent* event) {
    return rowHit(nullptr, event) || KGLButton::hitWithTabletEvent(event);
}

// Takes a mouse or a pen event, with the other null. A closed list has no hits, though its rows
// still exist.
KGLButton* KGLCombobox::rowHit(KGLMouseEvent* mouse, KGLTabletEvent* pen) {
    if (!m_open)
        return nullptr;
    for (uint64_t i = 0; i < rowCount(); ++i) {
        KGLButton* row = rowAtIndex(i);
        if (mouse ? row->hitWithMouseEvent(mouse) : row->hitWithTabletEvent(pen))
            return row;
    }
    return nullptr;
}

void KGLCombobox::hoverRow(KGLButton* row, KPoint location) {
    // The new row's hover begins before the old one's ends. Movement within one row sends
    // KGLEventChanged, which leaves the hover flag of a KGLButton alone.
    const bool same = row == m_hovered.get();
    row->handleHiLevelEvent(KGLHoverEvent::eventWithState(same ? KGLEventChanged : KGLEventBegan, location));
    if (same)
        return;
    if (KSmartPtr<KGLButton> previous = m_hovered)
        previous->handleHiLevelEvent(KGLHoverEvent::eventWithState(KGLEventEnded, location));
    m_hovered = row;
}

void KGLCombobox::handleMouseEvent(KGLMouseEvent* event) {
    if (!m_open) {
        KGLButton::handleMouseEvent(event);
        return;
    }
    // A release on a row can run itemChosen, whose targets may drop the combobox or replace the
    // items; self and the row pointer keep both alive until the call returns.
    KSmartPtr<KGLCombobox> self(this);
    if (KSmartPtr<KGLButton> row = rowHit(event, nullptr)) {
        if (event->type == KGLMouseMove)
            hoverRow(row, event->location);
        row->handleMouseEvent(event);
        return;
    }
    // A release of button 1 away from both rows and field closes the list. The event still goes on
    // to KGLButton, which ends a press under way.
    if (event->type == KGLMouseButton && event->button == 1 && !event->pressed && !containsPoint(event->location))
        setOpen(false);
    KGLButton::handleMouseEvent(event);
}

void KGLCombobox::handleTabletEvent(KGLTabletEvent* event) {
    if (!m_open) {
        KGLButton::handleTabletEvent(event);
        return;
    }
    KSmartPtr<KGLCombobox> self(this);
    if (KSmartPtr<KGLButton> row = rowHit(nullptr, event)) {
        if (!event->isClickEvent())
            hoverRow(row, event->location());
        row->handleTabletEvent(event);
        return;
    }
    // Closes when a press is lifted outside the field and the rows; without a press, the pen can
    // move about outside and the list stays open.
    if (!event->isClickEvent() && isTracking() && !containsPoint(event->location()))
        setOpen(false);
    KGLButton::handleTabletEvent(event);
}

void KGLCombobox::handleHiLevelEvent(KGLHiLevelEvent* event) {
    // KGLButton would answer this event during a press by cancelling it and giving up the pointer
    // target, which the open list relies on.
    if (kQueryClass<KGLMouseOverWindowEvent>(static_cast<MObject*>(event)))
        return;
    KGLButton::handleHiLevelEvent(event);
}

/*
 * Lays out, paints and fades a box holding an icon and a linked text. The transactional setters
 * queue values that arrive in setValueForKey(), which fills the fields that layoutInBounds()
 * reads. Layout measures the content, lets drawBackground() enlarge that size, then places the
 * children and finally the box itself. Showing and hiding go through alpha animations, and
 * render() makes the box invisible once alpha rests at 0. m_fadeOutDuration links the two halves:
 * the show and hide calls set it, and the hover handling reads it when the pointer leaves.
 */
#include "VLGLNotifier.h"

#include "controls/KGLMarginValue.h"

#include "controls/KGLLinkLabel.h"
#include "controls/KGLNotifierRenderer.h"
#include "controls/KGLPropertyAccess.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "imaging/KBitmap.h"
#include "imaging/KBitmapCanvas.h"
#include "imaging/KColor.h"
#include "imaging/KFont.h"
#include "scene/KGLAnimationCurve.h"
#include "scene/KGLEvent.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLStateManager.h"
#include "scene/KGLStateTransactionEntry.h"

#include <algorithm>
#include <cmath>

namespace {

// Index order shared by m_margins, m_paddings and the key tables in applyStyle(); the header's
// setMarginsNonatomic() writes the same order with plain numbers, so a change here must be made
// there too.
enum Side { kLeft = 0, kRight = 1, kBottom = 2, kTop = 3 };

// Exact comparison is enough here: the frames compared were truncated to whole numbers by the
// layout, so an unchanged layout gives equal values.
bool sameRect(const KRect& a, const KRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The style's number under the key, or null.
KSmartPtr<KNumber> styleNumber(KDictionary* style, const char* key) {
    return style->objectOfClassForKey<KNumber>(KSTR(key));
}

}  // namespace

VLGLNotifier::VLGLNotifier() = default;

VLGLNotifier::~VLGLNotifier() = default;

// Applies the queued properties. For the first three keys a null or wrongly typed value resets the
// field: no background, position 0 (centre), margins of 0. A style of the wrong type changes
// nothing. Other keys go to the sprite.
bool VLGLNotifier::setValueForKey(KObject* value, int32_t key) {
    MObject* object = value;
    switch (key) {
    case VLGLNotifierKeyBackground:
        m_background = value ? kQueryClass<KBitmap>(object) : nullptr;
        return true;
    case VLGLNotifierKeyPosition: {
        KNumber* number = value ? kQueryClass<KNumber>(object) : nullptr;
        m_position = number ? number->intValue() : 0;
        return true;
    }
    case VLGLNotifierKeyMargins: {
        KGLMarginValue* margins = value ? kQueryClass<KGLMarginValue>(object) : nullptr;
        m_margins[kLeft] = margins ? margins->left() : 0;
        m_margins[kRight] = margins ? margins->right() : 0;
        m_margins[kBottom] = margins ? margins->bottom() : 0;
        m_margins[kTop] = margins ? margins->top() : 0;
        return true;
    }
    case VLGLNotifierKeyStyle:
        if (KDictionary* style = value ? kQueryClass<KDictionary>(object) : nullptr)
            applyStyle(style);
        return true;
    default:
        return KGLSprite::setValueForKey(value, key);
    }
}

void VLGLNotifier::setDefaultsFromRenderManager(KGLRenderManager* manager) {
    KGLSprite::setDefaultsFromRenderManager(manager);
    // The children of an earlier call are taken out first, so that a repeated call does not leave
    // two icons or two labels in the tree.
    if (m_icon)
        removeSubObjectNonatomic(m_icon);
    m_icon = kNew<KGLSprite>();
    m_icon->setDefaultsFromRenderManager(manager);
    addSubObjectNonatomic(m_icon);
    if (m_label)
        removeSubObjectNonatomic(m_label);
    m_label = kNew<KGLLinkLabel>();
    m_label->setDefaultsFromRenderManager(manager);
    m_label->setTextColorNonatomic(KColor::colorWithRGBA(255, 255, 255, 255));
    m_label->setFontNonatomic(KFont::boldSystemFontOfSize(16));
    m_label->setLineBreakModeNonatomic(2);
    m_label->setDrawingFlagNonatomic(true);
    // The targets belong to the label just made, so they have to be added again whenever the label
    // is replaced.
    m_label->addHoverTarget(kSelector(this, &VLGLNotifier::forwardLinkHover));
    m_label->addLinkTarget(kSelector(this, &VLGLNotifier::forwardLinkActivated));
    addSubObjectNonatomic(m_label);
    setVisibleNonatomic(false);
    // A placeholder size; the real frame comes from layoutInBounds().
    setFrameNonatomic(KRect{0, 0, 1, 1});
}

void VLGLNotifier::forwardLinkHover(KGLLinkLabel*, KString* link, int32_t state) {
    // Holds a reference for the whole loop, since a handler may drop the last other one and the
    // loop still reads the member list afterwards.
    KSmartPtr<VLGLNotifier> self(this);
    // A handler may append to the list while it runs.
    for (size_t i = 0; i < m_linkHoverHandlers.size(); ++i) {
        // A local reference, because an append may move the vector's storage while this handler is
        // running. The index and the size are read anew on each turn for the same reason, so a
        // handler added during the loop is called as well.
        KSmartPtr<LinkHoverHandler> handler = m_linkHoverHandlers[i];
        handler->perform(link, state);
    }
}

void VLGLNotifier::forwardLinkActivated(KGLLinkLabel*, KString* link) {
    // The same precautions as in forwardLinkHover(): the notifier and the running handler are both
    // kept alive.
    KSmartPtr<VLGLNotifier> self(this);
    for (size_t i = 0; i < m_linkActivatedHandlers.size(); ++i) {
        KSmartPtr<LinkActivatedHandler> handler = m_linkActivatedHandlers[i];
        handler->perform(link);
    }
}

// --- properties

void VLGLNotifier::setStyle(KDictionary* style) { kglQueueValue(this, style, VLGLNotifierKeyStyle); }

void VLGLNotifier::setBackground(KBitmap* background) { kglQueueValue(this, background, VLGLNotifierKeyBackground); }

void VLGLNotifier::setPosition(int32_t position) {
    kglQueueValue(this, KNumber::numberWithInt(position), VLGLNotifierKeyPosition);
}

void VLGLNotifier::setMargins(double left, double right, double bottom, double top) {
    kglQueueValue(this, KGLMarginValue::valueWith(left, right, bottom, top), VLGLNotifierKeyMargins);
}

void VLGLNotifier::applyStyle(KDictionary* style) {
    if (!style)
        return;
    // Entries missing from the style leave their fields as they were, so styles can be applied on
    // top of each other. The position is the exception.
    if (KSmartPtr<KBitmap> background = style->objectOfClassForKey<KBitmap>(KSTR("background")))
        m_background = background;
    if (KSmartPtr<KColor> color = style->objectOfClassForKey<KColor>(KSTR("textColor")); color && m_label)
        m_label->setTextColorNonatomic(color);
    // A style without a position moves the notifier. Applying one that holds only "marginTop" to a
    // centred notifier sends it to the bottom right, with the other three margins unchanged.
    KSmartPtr<KNumber> position = styleNumber(style, "position");
    m_position = position ? position->intValue() : VLGLNotifierBottomRight;
    const char* const paddingKeys[4] = {"paddingLeft", "paddingRight", "paddingBottom", "paddingTop"};
    const char* const marginKeys[4] = {"marginLeft", "marginRight", "marginBottom", "marginTop"};
    for (int side = 0; side < 4; ++side)
        if (KSmartPtr<KNumber> padding = styleNumber(style, paddingKeys[side]))
            m_paddings[side] = padding->doubleValue();
    for (int side = 0; side < 4; ++side)
        if (KSmartPtr<KNumber> margin = styleNumber(style, marginKeys[side]))
            m_margins[side] = margin->doubleValue();
    if (KSmartPtr<KColor> color = style->objectOfClassForKey<KColor>(KSTR("linkColor")); color && m_label)
        m_label->setLinkColorNonatomic(color);
    if (KSmartPtr<KNumber> underlined = styleNumber(style, "linkUnderlined"); underlined && m_label)
        m_label->setLinkUnderlinedNonatomic(underlined->boolValue());
}

// --- layout

void VLGLNotifier::layoutInBounds(const KRect& bounds) {
    if (!m_icon || !m_label)
        return;
    // The scale applies to the paddings only; placeInBounds() takes the margins as they are
    // stored.
    const double s = thirdScaleNonatomic();
    const double pl = m_paddings[kLeft] * s;
    const double pr = m_paddings[kRight] * s;
    const double pb = m_paddings[kBottom] * s;
    const double pt = m_paddings[kTop] * s;
    // Text wraps at two thirds of the bounds, at 600 for a width of 900. The huge height leaves
    // the number of lines unrestricted.
    const KSize text = m_label->pendingTextSizeConstrainedToSize(KSize{bounds.width * 2.0 / 3.0, 1000000});
    const double tw = text.width;
    const double th = text.height;
    const KIntSize icon = m_icon->textureSizeNonatomic();
    const auto iw = double(icon.width);
    const auto ih = double(icon.height);
    // The gap between icon and text reuses the top padding and exists only when both are there.
    // With paddings of 10 at scale 1, a 32 by 32 icon and a text of 200 by 20, the width is 10 +
    // 10 + 200 = 220 and the height 10 + 10 + 20 + 32 + 10 = 82.
    const double gap = ih > 0 && th > 0 ? pt : 0;
    double width = pl + pr + std::max(iw, tw);
    double height = pb + pt + th + ih + gap;
    bool widthEnlarged = false;
    bool heightEnlarged = false;
    // Has to come before the positions are worked out, since a large background raises width and
    // height.
    drawBackground(&width, &height, &widthEnlarged, &heightEnlarged);

    // The narrower of icon and text lines up with the left padding, unless the background widened
    // the box; then both are centred. In the example above the icon gets x = 10 and the text (220
    // - 200) / 2 = 10.
    const double iconX = !widthEnlarged && tw > iw ? pl : (width - iw) / 2;
    double iconY = 0;
    // With text present the icon hangs from the top edge, at 82 - 10 - 32 = 40 in the example, so
    // height added by the background ends up below the text. An icon alone is centred in an
    // enlarged box.
    if (th > 0)
        iconY = height - pt - ih;
    else
        iconY = !heightEnlarged ? pb : (height - ih) / 2;
    const double labelX = !widthEnlarged && iw > tw ? pl : (width - tw) / 2;
    double labelY = 0;
    // The two paddings are the one above the icon and the gap under it: 82 - 20 - 32 - 20 = 10.
    // The text then reaches up to 30 and the icon starts at 40.
    if (ih > 0)
        labelY = height - 2 * pt - ih - th;
    else
        labelY = !heightEnlarged ? pb : (height - ih - th) / 2;

    // Children are placed from the notifier's own bottom-left corner.
    m_icon->setFrameNonatomic(KRect{std::trunc(iconX), std::trunc(iconY), std::trunc(iw), std::trunc(ih)});
    const KRect labelFrame{std::trunc(labelX), std::trunc(labelY), std::trunc(tw), std::trunc(th)};
    if (!sameRect(m_label->frameNonatomic(), labelFrame))
        m_label->setFrameNonatomic(labelFrame);
    placeInBounds(width, height, bounds);
}

// Works from the size of the bounds alone, with y growing upwards. For bounds of 1000 by 800, a
// box of 220 by 82 and margins of 10, top right gives x = 1000 - 220 - 10 = 770 and y = 800 - 82 -
// 10 = 708. A centred axis ignores its margins.
void VLGLNotifier::placeInBounds(double width, double height, const KRect& bounds) {
    const double w = std::trunc(width);
    const double h = std::trunc(height);
    const double W = bounds.width;
    const double H = bounds.height;
    double x = 0;
    double y = 0;
    switch (m_position) {
    case VLGLNotifierCenter:
        x = (W - w) / 2;
        y = (H - h) / 2;
        break;
    case VLGLNotifierBottomRight:
        x = W - w - m_margins[kRight];
        y = m_margins[kBottom];
        break;
    case VLGLNotifierTopRight:
        x = W - w - m_margins[kRight];
        y = H - h - m_margins[kTop];
        break;
    case VLGLNotifierBottomLeft:
        x = m_margins[kLeft];
        y = m_margins[kBottom];
        break;
    case VLGLNotifierTopLeft:
        x = m_margins[kLeft];
        y = H - h - m_margins[kTop];
        break;
    case VLGLNotifierBottomCenter:
        x = (W - w) / 2;
        y = m_margins[kBottom];
        break;
    case VLGLNotifierTopCenter:
        x = (W - w) / 2;
        y = H - h - m_margins[kTop];
        break;
    // setPosition() does not check its number, so an unknown one gets here and the frame stays as
    // it is.
    default:
        return;
    }
    const KRect frame{std::trunc(x), std::trunc(y), w, h};
    if (!sameRect(frameNonatomic(), frame))
        setFrameNonatomic(frame);
}

void VLGLNotifier::drawBackground(double* width, double* height, bool* widthEnlarged, bool* heightEnlarged) {
    *widthEnlarged = false;
    *heightEnlarged = false;
    if (!m_background) {
        // Without a background nothing is drawn: a picture left from an earlier style would
        // otherwise be stretched over the new size.
        if (textureNonatomic())
            setTextureNonatomic(nullptr);
        return;
    }
    const float content = contentScaleNonatomic() > 0 ? contentScaleNonatomic() : 1.0f;
    // Points per picture pixel: dividing a length in points by r gives pixels, multiplying turns
    // pixels back into points.
    const double r = double(guiScaleNonatomic()) / double(content);
    const KIntSize pixels = m_background->size();
    const auto bw = double(pixels.width);
    const auto bh = double(pixels.height);
    // An empty picture, or scales not yet known, give nothing to stretch: the size stays.
    if (bw <= 0 || bh <= 0 || !(r > 0))
        return;
    // The picture is stretched but never shrunk below its own pixels. With r = 0.5, a box 220
    // points wide and a background of 64 pixels, the target is 440 pixels.
    const double targetWidth = std::max(std::trunc(*width / r), bw);
    const double targetHeight = std::max(std::trunc(*height / r), bh);
    // The other case: a background 600 pixels wide covers 300 points at r = 0.5, so a box of 220
    // grows to 300 and the flag tells the layout to centre. This happens before the bitmap is
    // made, so the new size holds even if drawing fails below.
    if (bw * r > *width) {
        *width = bw * r;
        *widthEnlarged = true;
    }
    if (bh * r > *height) {
        *height = bh * r;
        *heightEnlarged = true;
    }
    // The current texture's bitmap is drawn into again, and resized only when the target differs;
    // a new one is made just for the first drawing or after the texture was cleared.
    KSmartPtr<KBitmap> image(textureNonatomic());
    if (!image) {
        KGLRenderManager* manager = renderManager();
        KGLStateManager* state = manager ? manager->stateManager() : nullptr;
        image = KBitmap::platformBitmapWithFormat(0, state ? state->context() : nullptr);
        if (!image)
            return;
    }
    const KIntSize size = image->size();
    if ((size.width != int64_t(targetWidth) || size.height != int64_t(targetHeight)) &&
        image->resize(int64_t(targetWidth), int64_t(targetHeight)) < 0)
        return;
    image->lock();
    m_background->lock();
    KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(image);
    if (canvas) {
        // A reused bitmap still holds the previous drawing, which would show through the
        // transparent parts of the new one.
        canvas->clearWithColor(KColor::colorWithRGBA(0, 0, 0, 0));
        canvas->drawBitmapStretched(m_background, KRect{0.5, 0.5, 0, 0});
    }
    m_background->unlock();
    image->unlock();
    setTextureNonatomic(image);
}

// --- showing and hiding

namespace {

// Queues an alpha animation that replaces a running one; without transactions the end value
// is taken at once.
void animateAlpha(VLGLNotifier* notifier, float from, float to, float duration, const KGLAnimationCurve& curve,
                  float atOnce) {
    KGLRenderManager* manager = notifier->renderManager();
    if (!manager) {
        notifier->setAlphaNonatomic(atOnce);
        return;
    }
    // Held from the checks through to the queueing, so that both act on the same state of the
    // manager.
    KLocker<KGLRenderManager> lock(*manager);
    if (manager->isShutDown())
        return;
    if (!manager->transactionsEnabled()) {
        notifier->setValueForKey(KNumber::numberWithFloat(atOnce), KGLKeyAlpha);
        return;
    }
    manager->queueEntry(KGLStateTransactionEntry::entryWithAnimationAndCompletion(
        notifier, KNumber::numberWithFloat(from), KNumber::numberWithFloat(to), KGLKeyAlpha, false,
        std::max(duration, 0.0f), 0, true, curve));
}

}  // namespace

void VLGLNotifier::show(float fadeIn) {
    // A negative duration tells handleHiLevelEvent() not to fade out when the pointer leaves, so
    // the notifier stays until hide() is called.
    m_fadeOutDuration = -1;
    setVisible(true);
    ::animateAlpha(this, 0, 1, fadeIn, KGLAnimationCurve::linear(), 1);
    rehover();
}

void VLGLNotifier::showTimed(float fadeIn, float stay, float fadeOut) {
    // Kept for the hover handling: if the pointer brings the notifier back, leaving it later fades
    // it out over this same time.
    m_fadeOutDuration = fadeOut;
    setVisible(true);
    // The curve takes the ends of the fade-in and of the stay as fractions of 65535. For 1, 2 and
    // 1 seconds the total is 4, which gives 16383 and 49151. The animation's end value is 0, so
    // render() hides the notifier afterwards.
    const float total = fadeIn + stay + fadeOut;
    KGLAnimationCurve curve = KGLAnimationCurve::linear();
    // A notifier shown for no time at all has no plateau to place.
    if (total > 0)
        curve = KGLAnimationCurve::pulse(uint16_t(fadeIn / total * 65535), uint16_t((fadeIn + stay) / total * 65535));
    ::animateAlpha(this, 1, 0, total, curve, 0);
    rehover();
}

void VLGLNotifier::hide(float fadeOut) {
    // Stored so that a notifier caught by the pointer while fading can fade again on leaving; a
    // duration of 0 rules that out.
    m_fadeOutDuration = fadeOut;
    ::animateAlpha(this, 1, 0, fadeOut, KGLAnimationCurve::linear(), 0);
}

void VLGLNotifier::rehover() {
    // The pointer where the render manager last saw it: its notifier renderer is told the
    // location before every mouse and tablet event is dispatched.
    KGLRenderManager* manager = renderManager();
    auto* root = manager ? kQueryClass<KGLNotifierRenderer>(manager->notifierRenderer()) : nullptr;
    if (!root)
        return;
    const KPoint pointer = root->pointerLocation();
    // A pointer at rest sends no event of its own, so a move is dispatched at its place to let
    // hover handling notice the notifier that appeared under it.
    if (containsPoint(pointer))
        manager->dispatchEvent(KGLMouseEvent::moveEventWithLocation(pointer));
}

void VLGLNotifier::render(KGLRenderInfo* info) {
    KGLSprite::render(info);
    // Alpha 0 alone is not enough: a fade-in also starts at 0 and would be cut off on its first
    // frame.
    if (!isAnimatingKey(KGLKeyAlpha) && alphaNonatomic() == 0)
        setVisibleNonatomic(false);
}

// The alpha is passed on to the children by hand; they are null until
// setDefaultsFromRenderManager() has run.
void VLGLNotifier::setAlphaNonatomic(float alpha) {
    KGLSprite::setAlphaNonatomic(alpha);
    if (m_icon)
        m_icon->setAlphaNonatomic(alpha);
    if (m_label)
        m_label->setAlphaNonatomic(alpha);
}

// --- events

void VLGLNotifier::handleTouchEvent(KGLMultiTouchEvent*) {}

void VLGLNotifier::handleMouseEvent(KGLMouseEvent*) {}

void VLGLNotifier::handleTabletEvent(KGLTabletEvent*) {}

void VLGLNotifier::handleHiLevelEvent(KGLHiLevelEvent* event) {
    MObject* object = event;
    if (!kQueryClass<KGLHoverEvent>(object))
        return;
    KGLRenderManager* manager = renderManager();
    if (event->state == KGLEventBegan || event->state == KGLEventChanged) {
        // Only a notifier on its way to 0 is brought back. One with another alpha needs nothing,
        // and one resting at 0 without a running or pending alpha animation stays hidden.
        if (!manager || alpha() != 0)
            return;
        bool fading = isAnimatingKey(KGLKeyAlpha);
        if (!fading) {
            // The fade may still be queued rather than running, so the pending values are looked
            // up too, under the manager's lock.
            KLocker<KGLRenderManager> lock(*manager);
            fading = manager->pendingObjectForKey(this, KGLKeyAlpha) != nullptr;
        }
        if (!fading)
            return;
        // An animation of 0 seconds replaces the fade and ends at 1, so the notifier returns at
        // once.
        setVisible(true);
        ::animateAlpha(this, 0, 1, 0, KGLAnimationCurve::linear(), 1);
        return;
    }
    if (event->state == KGLEventEnded) {
        // A hover that ends with the pointer still inside does not count as leaving.
        if (containsPoint(event->location))
            return;
        // After showTimed(1, 2, 3), a notifier caught by the pointer fades out over 3 seconds
        // here. After show() the duration is -1 and nothing happens.
        if (alpha() == 1 && m_fadeOutDuration > 0)
            hide(m_fadeOutDuration);
    }
}

/*
 * Draws one remote picture with its caption, spinners and dimmer, and passes the tile's taps and
 * hovers on. Setters queue property changes; setValueForKey turns these into flags, and the
 * prepare pass does a single layout for however many requests came before it. That layout settles
 * the caption band first, then fits the picture into the height left over, and tells the scale
 * observers last. setDefaultsFromRenderManager creates the children, so it has to run before
 * layout or hit testing. setActive and restoreActive work on the same set of sprites and share
 * m_active with render.
 */
#include "VLGLMultiViewerItem.h"

#include "VLGLDimmer.h"
#include "VLGLLayer.h"
#include "VLGLLayerHolder.h"
#include "VLGLMultiViewerFooter.h"
#include "VLGLMultiViewerPager.h"
#include "VLGLShadowSprite.h"
#include "VLGLSpinner.h"

#include "controls/KGLNotifierRenderer.h"
#include "controls/KGLPropertyAccess.h"
#include "controls/KGLTextLabel.h"
#include "core/KMainThread.h"
#include "imaging/KBitmap.h"
#include "imaging/KColor.h"
#include "imaging/KFont.h"
#include "scene/KGLAnimationCurve.h"
#include "scene/KGLEvent.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLStateManager.h"
#include "scene/KGLStateTransactionEntry.h"
#include "scene/KGLValues.h"
#include "scene/KMatrix.h"

#include <algorithm>
#include <cmath>

namespace {

// The band and the icon are multiplied by thirdScaleNonatomic where they are used; the selection
// outset and the small spinner's inset are used as they stand.
constexpr double kFooterBand = 35;
constexpr double kIconSize = 28;
constexpr double kSelectionOutset = 7;
constexpr double kSmallSpinnerInset = 10;
constexpr float kScaleReportStep = 0.1f;

// An alpha animation over the duration, or the value at once when the manager applies changes
// directly.
void fadeAlpha(KGLSprite* sprite, bool in, float duration) {
    KGLRenderManager* manager = sprite ? sprite->renderManager() : nullptr;
    if (!manager)
        return;
    // The fade starts from the opposite end, 0 to 1 or 1 to 0, and not from the alpha the sprite
    // has at the moment.
    KSmartPtr<KNumber> from = KNumber::numberWithFloat(in ? 0.0f : 1.0f);
    KSmartPtr<KNumber> to = KNumber::numberWithFloat(in ? 1.0f : 0.0f);
    // The lock covers both the shutdown check and the queueing, so the manager's state is tested
    // and used under one hold.
    KLocker<KGLRenderManager> lock(*manager);
    if (manager->isShutDown())
        return;
    if (!manager->transactionsEnabled()) {
        sprite->setValueForKey(to, KGLKeyAlpha);
        return;
    }
    manager->queueEntry(KGLStateTransactionEntry::entryWithAnimationAndCompletion(
        sprite, from, to, KGLKeyAlpha, false, duration, 0, true, KGLAnimationCurve::withType(KGLCurvePower, 1.0f)));
}

void restoreAlpha(KGLSprite* sprite) {
    KGLRenderManager* manager = sprite ? sprite->renderManager() : nullptr;
    if (manager) {
        KLocker<KGLRenderManager> lock(*manager);
        // Running alpha animations are ended before the direct write below; one left running could
        // overwrite the restored value.
        manager->endAnimationsForKeyOfObject(sprite, KGLKeyAlpha, 3);
    }
    if (sprite)
        sprite->setAlphaNonatomic(1.0f);
}

// Null and empty text both count as no text, so a label without a caption takes no hit in
// containsPointNonatomic.
bool hasText(KGLTextLabel* label) {
    KString* text = label->textNonatomic();
    return text && text->length() > 0;
}

double roundPoint(double value) { return std::round(value); }

template <class T>
KSmartPtr<T> makeChild(KGLRenderManager* manager) {
    KSmartPtr<T> child = kNew<T>();
    child->setDefaultsFromRenderManager(manager);
    // Children take no input of their own: the tile handles the events and asks the children only
    // whether a point lies in them.
    child->setUserInteractionsEnabled(false);
    return child;
}

}  // namespace

VLGLMultiViewerItem::VLGLMultiViewerItem() = default;
VLGLMultiViewerItem::~VLGLMultiViewerItem() = default;

// --- the protocol client's renderer (any thread)

KResult VLGLMultiViewerItem::prepare() {
    // Succeeds only when the chain from render manager to state manager to GL context is complete,
    // so a tile that is not yet in a scene reports failure.
    KGLRenderManager* manager = renderManager();
    KGLStateManager* state = manager ? manager->stateManager() : nullptr;
    return state && state->context() ? KResultOK : KResultFail;
}

KSmartPtr<KGLContext> VLGLMultiViewerItem::context() {
    KGLRenderManager* manager = renderManager();
    KGLStateManager* state = manager ? manager->stateManager() : nullptr;
    return state ? state->context() : nullptr;
}

// A layer coming or going changes whether the tile has a picture to show: it is laid out again.
void VLGLMultiViewerItem::addLayer(VLPLayer* layer) {
    VLGLLayer* drawn = layer ? kQueryClass<VLGLLayer>(layer) : nullptr;
    // Null, a layer of another class, or a call before the holder exists is ignored, and no layout
    // is requested then.
    if (m_holder && drawn) {
        m_holder->addLayer(drawn);
        setNeedsLayout();
    }
}

void VLGLMultiViewerItem::removeLayer(VLPLayer* layer) {
    VLGLLayer* drawn = layer ? kQueryClass<VLGLLayer>(layer) : nullptr;
    if (m_holder && drawn) {
        m_holder->removeLayer(drawn);
        setNeedsLayout();
    }
}

void VLGLMultiViewerItem::removeAllLayers() {
    if (!m_holder)
        return;
    // Queues a new empty array in place of the layer list; this call does not empty the list in
    // use.
    kglQueueValue(m_holder, kNew<KMutableArray>(), VLGLLayerHolderKeyLayers);
    setNeedsLayout();
}

KSmartPtr<KArray> VLGLMultiViewerItem::layers() { return m_holder ? m_holder->valueForKey11() : nullptr; }

KIntRect VLGLMultiViewerItem::desktopRect() { return m_holder ? m_holder->desktopRect() : KIntRect{0, 0, 0, 0}; }

KIntRect VLGLMultiViewerItem::setDesktopRect(KIntRect rect) {
    // Without a holder the answer is an empty rectangle; otherwise the caller gets back the
    // rectangle it passed in.
    if (!m_holder)
        return KIntRect{0, 0, 0, 0};
    m_holder->setDesktopRect(rect);
    setNeedsLayout();
    return rect;
}

// --- properties

bool VLGLMultiViewerItem::setValueForKey(KObject* value, int32_t key) {
    switch (key) {
    case VLGLMultiViewerItemKeyNeedsLayout:
        // The value is ignored here, as it is for the stale and waiting keys: these keys can only
        // raise their flag, which is why the setters queue null. The prepare pass lowers the
        // layout and waiting flags.
        m_needsLayout = true;
        return true;
    case VLGLMultiViewerItemKeyActive: {
        KNumber* number = kQueryClass<KNumber>(static_cast<MObject*>(value));
        m_active = number && number->boolValue();
        return true;
    }
    case VLGLMultiViewerItemKeyFooterStale:
        // Any negative height means stale; footerHeight then measures both labels again.
        m_footerHeight = -1.0;
        return true;
    case VLGLMultiViewerItemKeyWaitingForPicture:
        m_waitingForPicture = true;
        return true;
    default:
        return KGLControl::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> VLGLMultiViewerItem::valueForKey(int32_t key) {
    switch (key) {
    case VLGLMultiViewerItemKeyNeedsLayout:
        return KNumber::numberWithBool(m_needsLayout);
    case VLGLMultiViewerItemKeyActive:
        return KNumber::numberWithBool(m_active);
    case VLGLMultiViewerItemKeyFooterStale:
        // Reads back the cached height itself, so a negative number says that the cache is stale.
        return KNumber::numberWithDouble(m_footerHeight);
    case VLGLMultiViewerItemKeyWaitingForPicture:
        return KNumber::numberWithBool(m_waitingForPicture);
    default:
        return KGLControl::valueForKey(key);
    }
}

void VLGLMultiViewerItem::setNeedsLayout() { kglQueueValue(this, nullptr, VLGLMultiViewerItemKeyNeedsLayout); }

void VLGLMultiViewerItem::invalidateFooterSize() { kglQueueValue(this, nullptr, VLGLMultiViewerItemKeyFooterStale); }

void VLGLMultiViewerItem::setWaitingForPicture() {
    kglQueueValue(this, nullptr, VLGLMultiViewerItemKeyWaitingForPicture);
}

// --- children

void VLGLMultiViewerItem::setDefaultsFromRenderManager(KGLRenderManager* manager) {
    KGLControl::setDefaultsFromRenderManager(manager);
    // The order of adding matters for stacking: the dimmer comes after the holder so that it can
    // cover the picture, and the spinners and the error picture come after the dimmer.
    m_shadow = makeChild<VLGLShadowSprite>(manager);
    addSubObjectNonatomic(m_shadow);
    m_selection = makeChild<VLGLDimmer>(manager);
    m_selection->setColorNonatomic(KColor::colorWithRGBA(216, 225, 232, 255));
    m_selection->setVisibleNonatomic(false);
    addSubObjectNonatomic(m_selection);
    m_holder = kNew<VLGLLayerHolder>();
    m_holder->setDefaultsFromRenderManager(manager);
    m_holder->setUserInteractionsEnabled(false);
    // The holder starts with an empty list, so the first layer has a list to go into.
    m_holder->setLayersNonatomic(kNew<KMutableArray>());
    addSubObjectNonatomic(m_holder);
    m_dimmer = makeChild<VLGLDimmer>(manager);
    m_dimmer->setColorNonatomic(KColor::colorWithRGBA(48, 48, 48, 255));
    addSubObjectNonatomic(m_dimmer);
    m_spinner = makeChild<VLGLSpinner>(manager);
    m_spinner->setVisibleNonatomic(false);
    addSubObjectNonatomic(m_spinner);
    m_smallSpinner = makeChild<VLGLSpinner>(manager);
    m_smallSpinner->setVisibleNonatomic(false);
    addSubObjectNonatomic(m_smallSpinner);
    // Shown on failure only: a visible error picture keeps the dark dimmer over the picture.
    m_error = makeChild<KGLSprite>(manager);
    m_error->setVisibleNonatomic(false);
    addSubObjectNonatomic(m_error);
    m_footer = makeChild<VLGLMultiViewerFooter>(manager);
    addSubObjectNonatomic(m_footer);
    m_titleLabel = makeChild<KGLTextLabel>(manager);
    m_titleLabel->setFontNonatomic(KFont::systemFontOfSize(12));
    m_titleLabel->setLineBreakModeNonatomic(5);
    m_titleLabel->setDrawingFlagNonatomic(true);
    // The labels and the icon belong to the footer, so hiding the footer hides all three; their
    // frames are relative to it.
    m_footer->addSubObjectNonatomic(m_titleLabel);
    m_statusLabel = makeChild<KGLTextLabel>(manager);
    m_statusLabel->setFontNonatomic(KFont::systemFontOfSize(9));
    m_statusLabel->setTextColorNonatomic(KColor::colorWithRGBA(127, 127, 127, 255));
    m_statusLabel->setLineBreakModeNonatomic(4);
    m_statusLabel->setDrawingFlagNonatomic(true);
    m_footer->addSubObjectNonatomic(m_statusLabel);
    m_icon = makeChild<KGLSprite>(manager);
    m_icon->setVertexBufferKind(2);
    m_icon->setEffectType(12);
    m_footer->addSubObjectNonatomic(m_icon);
}

void VLGLMultiViewerItem::setSpinnerImage(KBitmap* image) {
    if (m_spinner)
        m_spinner->setTexture(image);
    // Layout centres the spinner by its texture size, so a new image needs a new layout. The
    // shadow's frame comes from the picture size instead, and setShadowImage asks for none.
    setNeedsLayout();
}

void VLGLMultiViewerItem::setSmallSpinnerImage(KBitmap* image) {
    if (m_smallSpinner)
        m_smallSpinner->setTexture(image);
    setNeedsLayout();
}

void VLGLMultiViewerItem::setErrorImage(KBitmap* image) {
    if (m_error)
        m_error->setTexture(image);
    setNeedsLayout();
}

void VLGLMultiViewerItem::setShadowImage(KBitmap* image) {
    if (m_shadow)
        m_shadow->setTexture(image);
}

void VLGLMultiViewerItem::setTitleText(KString* text) {
    if (m_titleLabel)
        m_titleLabel->setText(text);
    // A layout alone would reuse the old text widths, because the labels are measured only while
    // the cached height is negative.
    invalidateFooterSize();
    setNeedsLayout();
}

void VLGLMultiViewerItem::setStatusText(KString* text) {
    if (m_statusLabel)
        m_statusLabel->setText(text);
    invalidateFooterSize();
    setNeedsLayout();
}

void VLGLMultiViewerItem::setIcon(KBitmap* image) {
    if (m_icon)
        m_icon->setTexture(image);
    // The footer cache holds only the band height and the text sizes, so a new icon needs a layout
    // but no new measuring.
    setNeedsLayout();
}

// --- geometry

void VLGLMultiViewerItem::setFrameNonatomic(const KRect& frame) {
    // Whole points only, cut toward zero: 10.7 becomes 10 and -3.5 becomes -3. A layout is
    // requested even when the frame stays the same.
    KGLControl::setFrameNonatomic(
        KRect{std::trunc(frame.x), std::trunc(frame.y), std::trunc(frame.width), std::trunc(frame.height)});
    m_needsLayout = true;
}

bool VLGLMultiViewerItem::pagerZoomedHere() { return m_pager && m_pager->isZoomedTile(this); }

bool VLGLMultiViewerItem::pagerInZoomedState() { return m_pager && m_pager->isInZoomedState(); }

double VLGLMultiViewerItem::footerHeight() {
    // A hidden footer reserves nothing, and the labels are not measured in that case.
    if (!m_footer || !m_footer->isShownNonatomic())
        return 0;
    if (m_footerHeight >= 0)
        return m_footerHeight;
    // Measuring is a side effect that layoutFooter relies on: it reads m_titleSize and
    // m_statusSize, which are set only here.
    m_titleSize = m_titleLabel->textSize();
    m_statusSize = m_statusLabel->textSize();
    m_footerHeight = kFooterBand * thirdScaleNonatomic();
    return m_footerHeight;
}

void VLGLMultiViewerItem::layout(bool hideFooter) {
    if (!m_holder)
        return;
    // Expects the children to exist and runs on the scene's thread, since it writes their
    // properties directly.
    const KRect& frame = frameNonatomic();
    const double w = roundPoint(frame.width);
    const double h = roundPoint(frame.height);
    const double third = thirdScaleNonatomic();
    m_selection->setFrameNonatomic(
        KRect{-kSelectionOutset, -kSelectionOutset, w + 2 * kSelectionOutset, h + 2 * kSelectionOutset});

    // The caption band.
    const bool lastZoomed = m_pager && m_pager->lastZoomedTile().get() == this;
    // The last zoomed tile never shows the band, whatever the footer's own switch says; the caller
    // can drop it for other tiles with hideFooter.
    const bool bandShown = !lastZoomed && m_footer->isShownNonatomic() && !hideFooter;
    double band = bandShown ? kFooterBand * third : 0;
    m_footer->setVisibleInternalNonatomic(bandShown);
    // While a switched footer waits and the tile's frame is animating, the band moves from its
    // other height to the target with the zoom. With a full band of 35 and progress 0.4, switching
    // on gives 14 and switching off gives 35 - 14 = 21. The change stays pending until a layout
    // finds no frame animation, and applyShown then ends it.
    if (m_footer->hasChangedNonatomic()) {
        KGLStateTransactionEntry* zoom = runningEntryForKey(KGLKeyFrame);
        if (zoom) {
            const double other = bandShown ? 0 : kFooterBand * third;
            band = roundPoint(other + double(zoom->progress()) * (band - other));
        } else {
            m_footer->applyShown();
        }
    }
    const double bandWidth = bandShown ? w : 0;
    const double contentHeight = h - band;

    // Centres a sprite at its texture size in the area above the band. In a 320 by 240 tile with a
    // band of 35, a 32 by 32 spinner gets x = 144 and y = trunc(86.5 + 35) = 121.
    auto centre = [&](KGLSprite* sprite) {
        const KIntSize size = sprite->textureSizeNonatomic();
        sprite->setFrameNonatomic(KRect{std::trunc((w - double(size.width)) / 2),
                                        std::trunc((contentHeight - double(size.height)) / 2 + band),
                                        double(size.width), double(size.height)});
    };
    centre(m_spinner);
    centre(m_error);
    const KIntSize small = m_smallSpinner->textureSizeNonatomic();
    // The origin is at the bottom, so this is the top left corner: band + contentHeight is the
    // tile's height, and a 16 point spinner in a 240 point tile gets y = 240 - 16 - 10 = 214.
    m_smallSpinner->setFrameNonatomic(
        KRect{kSmallSpinnerInset, std::trunc(band + contentHeight - double(small.height) - kSmallSpinnerInset),
              double(small.width), double(small.height)});
    m_smallSpinner->setVisibleInternalNonatomic(pagerZoomedHere());

    // The picture, or the dark content area while there is none.
    const KIntRect desktop = m_holder->desktopRect();
    // Ready layers are not enough: an empty desktop rectangle has nothing to scale, so the dark
    // area stays until both conditions hold.
    const bool picture = m_holder->allLayersReadyNonatomic() && desktop.width != 0 && desktop.height != 0;
    double dw = w;
    double dh = contentHeight;
    if (picture) {
        m_holder->setVisibleNonatomic(true);
        m_shadow->setVisibleNonatomic(true);
        // The dimmer stays over a ready picture for as long as the error picture is visible.
        m_dimmer->setVisibleNonatomic(m_error->isEffectivelyVisibleNonatomic());
        dw = double(desktop.width);
        dh = double(desktop.height);
    } else {
        m_holder->setVisibleNonatomic(false);
        m_shadow->setVisibleNonatomic(false);
        m_dimmer->setVisibleNonatomic(true);
    }
    m_dimmer->setFrameNonatomic(KRect{0, band, w, contentHeight});
    double scale = 1.0;
    // Guards the divisions against an empty area and never enlarges. For a 1920 by 1080 desktop in
    // a 320 by 205 area the ratios are 0.190 by height and 0.167 by width; the smaller wins and
    // the picture becomes 320 by 180. Without a picture, dw and dh are the area itself and the
    // scale is 1.
    if (dw > 0 && dh > 0)
        scale = std::min(1.0, std::min(contentHeight / dh, w / dw));
    // A tile lower than its band has a negative content height, which would otherwise mirror the
    // picture.
    if (scale < 0)
        scale = 0;

    if (bandShown)
        layoutFooter(scale * dw, bandWidth);
    else
        updateTooltip(false, false);

    // Scaling works from the scene's origin, so the (1 - scale) terms put the tile's corner back:
    // a corner at 100 with scale 0.25 gives 25 + 75 = 100. The other terms centre the picture
    // above the band; a 180 point high picture in a 205 point area starts at 35 + 12.5 = 47.5.
    const KPoint origin = treeOriginNonatomic();
    KMatrix transform;
    transform.initWithScaleAndTranslation(
        float(scale), float(scale), 1.0f, float((w - scale * dw) / 2 + (1 - scale) * (frame.x + origin.x)),
        float((1 - scale) * (frame.y + origin.y) + band + (contentHeight - scale * dh) / 2), 0.0f);
    m_holder->setTransformNonatomic(transform);
    // The size is in remote pixels, unscaled, because the transform shared with the holder shrinks
    // the shadow together with the picture.
    m_shadow->setFrameNonatomic(KRect{0, 0, std::trunc(dw), std::trunc(dh)});
    m_shadow->setTransformNonatomic(transform);

    // Nothing is reported while animations run, so a zoom does not call the observers at each
    // step.
    if (picture && !hasRunningEntries()) {
        const float shown = contentScaleNonatomic() * float(scale);
        // The comparison is with the last reported scale, not the last layout's, so small steps
        // add up until they pass 0.1. After a report of 0.33, a scale of 0.40 is kept quiet and
        // 0.45 is reported.
        if (std::fabs(shown - m_reportedScale) > kScaleReportStep) {
            m_reportedScale = shown;
            // An observer may release the tile or change the observer list, so the tile is held
            // and a copy of the list is walked.
            KSmartPtr<VLGLMultiViewerItem> keep(this);
            const std::vector<KSmartPtr<ScaleObserver>> observers = scaleObservers;
            for (const KSmartPtr<ScaleObserver>& observer : observers)
                observer->perform(this, shown);
        }
    }
}

void VLGLMultiViewerItem::layoutFooter(double pictureWidth, double bandWidth) {
    const double third = thirdScaleNonatomic();
    // Called for its measuring, not for its result: the text sizes used below are out of date
    // while the cache is negative.
    if (m_footerHeight < 0)
        footerHeight();
    const double iconSize = kIconSize * third;
    const double iconSpace =
        m_icon->textureNonatomic() && m_icon->isEffectivelyVisibleNonatomic() ? kFooterBand * third : 0;
    const double available = pictureWidth - iconSpace;
    // The status line sets the width first and is cut to the space beside the icon, in which case
    // the tooltip carries its full text. The title may widen the result again, and both labels
    // share the final width and left edge.
    double labelWidth = m_statusSize.width;
    if (available < m_statusSize.width) {
        labelWidth = available;
        updateTooltip(true, true);
    } else {
        updateTooltip(true, false);
    }
    labelWidth = std::max(labelWidth, m_titleSize.width);
    // Icon and text are centred as one block under the picture, and the picture's own offset in
    // the band is added. With a picture and band of 320, an icon space of 35 and labels of 120,
    // left is (320 - 120 - 35) / 2 = 82.5, which puts the icon at 82 and the text at 117.
    const double left = ((pictureWidth - labelWidth) - iconSpace) / 2 + (bandWidth - pictureWidth) / 2;
    const double labelX = std::trunc(iconSpace + left);
    // The title's top edge meets the icon's top edge, and the status line's top edge lies one cap
    // height plus descent above the band's bottom.
    m_titleLabel->setFrameNonatomic(KRect{labelX, std::trunc(iconSize - m_titleSize.height), std::trunc(labelWidth),
                                          std::trunc(m_titleSize.height)});
    KSmartPtr<KFont> font = m_statusLabel->font();
    const double cap = font ? double(font->capHeight()) : 0;
    const double descent = font ? double(font->descent()) : 0;
    m_statusLabel->setFrameNonatomic(KRect{labelX, std::trunc(cap + descent - m_statusSize.height),
                                           std::trunc(labelWidth), std::trunc(m_statusSize.height)});
    m_icon->setFrameNonatomic(KRect{std::trunc(left), 0, std::trunc(iconSize), std::trunc(iconSize)});
}

void VLGLMultiViewerItem::updateTooltip(bool footerShown, bool statusTruncated) {
    KString* title = m_titleLabel ? m_titleLabel->textNonatomic() : nullptr;
    KString* status = m_statusLabel ? m_statusLabel->textNonatomic() : nullptr;
    const bool hasTitle = title && title->length() > 0;
    const bool hasStatus = status && status->length() > 0;
    KSmartPtr<KString> hover;
    // The hint gives what the footer does not show: the full status when it is cut, or both texts
    // when the band is hidden, such as "PC: Online". A footer that shows everything leaves the
    // hint null, and the hover handler then does nothing.
    if (footerShown) {
        if (statusTruncated && hasStatus)
            hover = status;
    } else if (hasTitle && hasStatus) {
        hover = title->stringByAppendingString(KString::stringWithUTF8String(": "))->stringByAppendingString(status);
    } else if (hasTitle) {
        hover = title;
    } else if (hasStatus) {
        hover = status;
    }
    // Applied at once through the base class, not queued, since layout already runs on the scene's
    // thread.
    KGLControl::setValueForKey(hover, KGLKeyTitle);
}

// --- passes

KMatrix VLGLMultiViewerItem::prepare(KGLPrepareInfo* info) {
    if (m_needsLayout) {
        // Any zoomed state of the pager drops the caption band here, also on tiles that are not
        // the zoomed one. The layout comes before the base class's pass so that this frame uses
        // the new child frames.
        layout(pagerInZoomedState());
        m_needsLayout = false;
    }
    // This is the only place that ends the wait; the spinner follows the flag, and its visibility
    // is written only when the two differ.
    if (m_waitingForPicture && m_holder && m_holder->allLayersReadyNonatomic())
        m_waitingForPicture = false;
    if (m_spinner && m_spinner->isEffectivelyVisibleNonatomic() != m_waitingForPicture)
        m_spinner->setVisibleNonatomic(m_waitingForPicture);
    return KGLControl::prepare(info);
}

void VLGLMultiViewerItem::render(KGLRenderInfo* info) {
    // A faded tile that is drawn while the pager is in its zoomed state must be visible in this
    // very frame, so its alphas are restored and it is laid out without the band before drawing.
    // restoreActive sets m_active, which keeps this from running again for the next frame.
    if (pagerInZoomedState() && !m_active) {
        restoreActive();
        layout(true);
    }
    KGLControl::render(info);
}

bool VLGLMultiViewerItem::updateLayers(int32_t* flags) {
    // With nothing pending the flag word is left untouched.
    if (!m_holder || !m_holder->anyLayerNeedsUpdate())
        return false;
    m_holder->updateLayers(flags);
    return true;
}

// --- fading behind a zoomed tile

void VLGLMultiViewerItem::setActive(bool active, float duration) {
    if (m_holder) {
        if (KSmartPtr<KArray> list = m_holder->valueForKey11()) {
            for (uint64_t i = 0; i < list->count(); ++i)
                if (VLGLLayer* layer = kQueryClass<VLGLLayer>(list->objectAtIndex(i).get()))
                    fadeAlpha(layer->sprite(), active, duration);
        }
    }
    // Must match the list in restoreActive, or a sprite faded here would stay transparent there.
    // The holder and the footer are faded through their contents; the small spinner is in neither
    // list and keeps its alpha.
    KGLSprite* children[] = {m_titleLabel, m_statusLabel, m_icon, m_spinner, m_error, m_shadow, m_selection, m_dimmer};
    for (KGLSprite* child : children)
        fadeAlpha(child, active, duration);
    // The flag is queued like the fades, while input is switched directly.
    kglQueueValue(this, KNumber::numberWithBool(active), VLGLMultiViewerItemKeyActive);
    setUserInteractionsEnabled(active);
}

void VLGLMultiViewerItem::restoreActive() {
    if (KSmartPtr<KArray> list = m_holder ? m_holder->valueForKey11() : nullptr) {
        for (uint64_t i = 0; i < list->count(); ++i)
            if (VLGLLayer* layer = kQueryClass<VLGLLayer>(list->objectAtIndex(i).get()))
                restoreAlpha(layer->sprite());
    }
    KGLSprite* children[] = {m_titleLabel, m_statusLabel, m_icon, m_spinner, m_error, m_shadow, m_selection, m_dimmer};
    for (KGLSprite* child : children)
        restoreAlpha(child);
    // Written directly because this runs during drawing; only the input switch is handed to the
    // main thread.
    m_active = true;
    performSelectorOnMainThread(kBind(this, &VLGLMultiViewerItem::enableInteraction), false);
}

void VLGLMultiViewerItem::enableInteraction() { setUserInteractionsEnabled(true); }

// --- selection

void VLGLMultiViewerItem::setSelected(bool selected) {
    // The tile that the pager has zoomed ignores selection changes; setSelectionVisible also
    // ignores them for the last zoomed tile.
    if (pagerZoomedHere())
        return;
    setSelectionVisible(selected);
}

void VLGLMultiViewerItem::setSelectionVisible(bool visible) {
    if (!m_selection)
        return;
    if (m_pager && m_pager->lastZoomedTile().get() == this)
        return;
    m_selection->setVisible(visible);
}

bool VLGLMultiViewerItem::isSelected() { return m_selection && m_selection->isVisible(); }

// --- input

bool VLGLMultiViewerItem::containsPoint(KPoint point) {
    // Without a pager, or with the tile outside the visible part, nothing is hit. The tests then
    // run in order: footer parts first, then the selection frame, the dimmer, and the layers.
    // containsPointNonatomic follows the same order for the scene's thread, so a change to one
    // belongs in both.
    if (!m_pager || !m_pager->isRectVisible(frame()))
        return false;
    if ((m_titleLabel->isVisible() && m_titleLabel->text() && m_titleLabel->containsPoint(point)) ||
        (m_statusLabel->isVisible() && m_statusLabel->text() && m_statusLabel->containsPoint(point)) ||
        (m_icon->isVisible() && m_icon->texture() && m_icon->containsPoint(point)))
        return true;
    // A visible selection frame decides alone; it reaches 7 points past the tile on each side, so
    // the margins around the picture count as hits too.
    if (m_selection->isVisible())
        return m_selection->containsPoint(point);
    // With the picture hidden, the dimmer stands in for it and covers the whole content area.
    if (!m_holder->isVisible())
        return m_dimmer->containsPoint(point);
    // With a picture and no selection, only the layers' sprites count, so the empty margins beside
    // a narrower picture are not hit.
    KSmartPtr<KArray> list = m_holder->valueForKey11();
    for (uint64_t i = 0; list && i < list->count(); ++i) {
        VLGLLayer* layer = kQueryClass<VLGLLayer>(list->objectAtIndex(i).get());
        KSmartPtr<KGLSprite> sprite = layer ? layer->sprite() : nullptr;
        if (sprite && sprite->containsPoint(point))
            return true;
    }
    return false;
}

bool VLGLMultiViewerItem::containsPointNonatomic(KPoint point) {
    if (!m_pager || !m_pager->isRectVisibleNonatomic(frameNonatomic()))
        return false;
    if ((m_titleLabel->isEffectivelyVisibleNonatomic() && hasText(m_titleLabel) &&
         m_titleLabel->containsPointNonatomic(point)) ||
        (m_statusLabel->isEffectivelyVisibleNonatomic() && hasText(m_statusLabel) &&
         m_statusLabel->containsPointNonatomic(point)) ||
        (m_icon->isEffectivelyVisibleNonatomic() && m_icon->textureNonatomic() &&
         m_icon->containsPointNonatomic(point)))
        return true;
    if (m_selection->isEffectivelyVisibleNonatomic())
        return m_selection->containsPointNonatomic(point);
    if (!m_holder->isEffectivelyVisibleNonatomic())
        return m_dimmer->containsPointNonatomic(point);
    KSmartPtr<KArray> list = m_holder->valueForKey11();
    for (uint64_t i = 0; list && i < list->count(); ++i) {
        VLGLLayer* layer = kQueryClass<VLGLLayer>(list->objectAtIndex(i).get());
        KSmartPtr<KGLSprite> sprite = layer ? layer->sprite() : nullptr;
        if (sprite && sprite->containsPointNonatomic(point))
            return true;
    }
    return false;
}

void VLGLMultiViewerItem::handleHiLevelEvent(KGLHiLevelEvent* event) {
    auto* object = static_cast<MObject*>(event);
    if (KGLHoverEvent* hover = kQueryClass<KGLHoverEvent>(object)) {
        // Only the exact hover class is acted on; an event of a derived class is consumed without
        // effect.
        if (hover->className() != KGLHoverEvent_statics::typeNameVal)
            return;
        KSmartPtr<KString> hint = title();
        KGLNotifierRenderer* renderer = notifier();
        if (!hint || !renderer)
            return;
        // No hint appears while the tile's frame is animating or while it is the zoomed tile, but
        // the end of a hover dismisses the hint in either case.
        if (hover->state == KGLEventBegan && !isAnimatingKey(KGLKeyFrame) && !pagerZoomedHere())
            renderer->showHintForControl(this);
        else if (hover->state == KGLEventEnded)
            renderer->dismissHint(false);
        return;
    }
    if (KGLTapEvent* tap = kQueryClass<KGLTapEvent>(object)) {
        // A tap observer may remove the tile or edit the observer lists, so the tile is held and
        // each list is copied before the calls.
        KSmartPtr<VLGLMultiViewerItem> keep(this);
        // Taps with any other count are consumed here without calling an observer.
        if (tap->tapCount == 1) {
            if (title())
                if (KGLNotifierRenderer* renderer = notifier())
                    renderer->dismissHint(false);
            const std::vector<KSmartPtr<TapObserver>> observers = singleTapObservers;
            for (const KSmartPtr<TapObserver>& observer : observers)
                observer->perform(this);
        } else if (tap->tapCount == 2) {
            const std::vector<KSmartPtr<TapObserver>> observers = doubleTapObservers;
            for (const KSmartPtr<TapObserver>& observer : observers)
                observer->perform(this);
        }
        return;
    }
    // Other events go on to the pager, which a control's own handler would stop.
    KGLSceneObject::handleHiLevelEvent(event);  // NOLINT(bugprone-parent-virtual-call)
}

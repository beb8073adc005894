/*
 * Turns touch, mouse, pen and hover events into flag changes and target calls, and picks the
 * texture that fits the flags. Public setters queue a value under a key, setValueForKey applies it
 * to the fields, and the Nonatomic methods work on those fields directly. Images and their
 * textures sit in two parallel arrays, indexed by key minus KGLKeyActiveNormalImage. Mouse and pen
 * presses begin in pressStarted, and touch, mouse and pen releases end in pressEnded, with the
 * tracking flag marking a press under way. prepare then reads the flags and sets the texture.
 */
#include "controls/KGLButton.h"

#include "controls/KGLNewestValue.h"
#include "controls/KGLNotifierRenderer.h"

#include "core/KNumber.h"
#include "imaging/KBitmap.h"
#include "scene/KGLEvent.h"
#include "scene/KGLPlatformObject.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLStateManager.h"

namespace {

// The image keys run from 23 to 30 without a gap, so a key that passes can have 23 subtracted and
// index the arrays of eight.
bool inImageRange(int32_t key) { return key >= KGLKeyActiveNormalImage && key <= KGLKeyHoverImage; }

// Relies on the enum placing each active image four keys before its off counterpart:
// KGLKeyPushedImage is 28, so its active key is 24. Pass an off key; with active set, an active
// key would land below the image range.
int32_t imageKey(int32_t offKey, bool active) { return active ? offKey - 4 : offKey; }

}  // namespace

KGLButton::KGLButton() = default;

KGLButton::~KGLButton() {
    KGLRenderManager* manager = renderManager();
    for (KSmartPtr<KGLTexture>& texture : m_textures) {
        // The manager lets the texture go on the render side; without a manager, clearing the slot
        // just drops the reference held here.
        if (texture && manager)
            manager->releaseOnRenderSide(texture);
        texture = nullptr;
    }
}

bool KGLButton::setValueForKey(KObject* value, int32_t key) {
    MObject* object = value;
    if (inImageRange(key)) {
        KBitmap* image = kQueryClass<KBitmap>(object);
        const bool active = key <= KGLKeyActiveHoverImage;
        // Both halves of the range have the same order, so the remainder names the image: key 28
        // gives (28 - 23) % 4 = 1, pushed, and being above 26 it is the off state's. The setters
        // are virtual, which lets KGLCombobox mark its layout stale when an image arrives.
        switch ((key - KGLKeyActiveNormalImage) % 4) {
        case 0:
            setNormalImageNonatomic(image, active);
            break;
        case 1:
            setPushedImageNonatomic(image, active);
            break;
        case 2:
            setDisabledImageNonatomic(image, active);
            break;
        default:
            setHoverImageNonatomic(image, active);
            break;
        }
        return true;
    }
    KNumber* number = kQueryClass<KNumber>(object);
    // A value that is missing or not a number clears the flag.
    const bool flag = number && number->boolValue();
    switch (key) {
    case KGLKeyPushed:
        m_pushed = flag;
        return true;
    case KGLKeyActive:
        m_active = flag;
        return true;
    case KGLKeyToggle:
        m_toggle = flag;
        return true;
    case KGLKeyHover:
        m_hover = flag;
        return true;
    default:
        return KGLControl::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> KGLButton::valueForKey(int32_t key) {
    if (inImageRange(key))
        return KSmartPtr<KObject>(m_images[key - KGLKeyActiveNormalImage].get());
    switch (key) {
    case KGLKeyPushed:
        return KNumber::numberWithBool(m_pushed);
    case KGLKeyActive:
        return KNumber::numberWithBool(m_active);
    case KGLKeyToggle:
        return KNumber::numberWithBool(m_toggle);
    case KGLKeyHover:
        return KNumber::numberWithBool(m_hover);
    default:
        return KGLControl::valueForKey(key);
    }
}

// --- images

void KGLButton::setNormalImage(KBitmap* image, bool active) {
    setTransactional(image, imageKey(KGLKeyNormalImage, active));
}
void KGLButton::setPushedImage(KBitmap* image, bool active) {
    setTransactional(image, imageKey(KGLKeyPushedImage, active));
}
void KGLButton::setDisabledImage(KBitmap* image, bool active) {
    setTransactional(image, imageKey(KGLKeyDisabledImage, active));
}
void KGLButton::setHoverImage(KBitmap* image, bool active) {
    setTransactional(image, imageKey(KGLKeyHoverImage, active));
}

// Looks the key up through kglNewestValueOfClass, while the Nonatomic getters below read the
// m_images slot, which changes only in setImageNonatomic.
KSmartPtr<KBitmap> KGLButton::imageForKey(int32_t key) { return kglNewestValueOfClass<KBitmap>(this, key); }
KSmartPtr<KBitmap> KGLButton::normalImage(bool active) { return imageForKey(imageKey(KGLKeyNormalImage, active)); }
KSmartPtr<KBitmap> KGLButton::pushedImage(bool active) { return imageForKey(imageKey(KGLKeyPushedImage, active)); }
KSmartPtr<KBitmap> KGLButton::disabledImage(bool active) { return imageForKey(imageKey(KGLKeyDisabledImage, active)); }
KSmartPtr<KBitmap> KGLButton::hoverImage(bool active) { return imageForKey(imageKey(KGLKeyHoverImage, active)); }

KSmartPtr<KBitmap> KGLButton::normalImageNonatomic(bool active) const {
    return m_images[imageKey(KGLKeyNormalImage, active) - KGLKeyActiveNormalImage];
}
KSmartPtr<KBitmap> KGLButton::pushedImageNonatomic(bool active) const {
    return m_images[imageKey(KGLKeyPushedImage, active) - KGLKeyActiveNormalImage];
}
KSmartPtr<KBitmap> KGLButton::disabledImageNonatomic(bool active) const {
    return m_images[imageKey(KGLKeyDisabledImage, active) - KGLKeyActiveNormalImage];
}
KSmartPtr<KBitmap> KGLButton::hoverImageNonatomic(bool active) const {
    return m_images[imageKey(KGLKeyHoverImage, active) - KGLKeyActiveNormalImage];
}

void KGLButton::setNormalImageNonatomic(KBitmap* image, bool active) {
    const int32_t key = imageKey(KGLKeyNormalImage, active);
    setImageNonatomic(key, image);
    // The off state's normal image shows at once, so the content size follows it before the
    // first frame.
    if (!active)
        setGLTextureNonatomic(m_textures[key - KGLKeyActiveNormalImage]);
}
void KGLButton::setPushedImageNonatomic(KBitmap* image, bool active) {
    setImageNonatomic(imageKey(KGLKeyPushedImage, active), image);
}
void KGLButton::setDisabledImageNonatomic(KBitmap* image, bool active) {
    setImageNonatomic(imageKey(KGLKeyDisabledImage, active), image);
}
void KGLButton::setHoverImageNonatomic(KBitmap* image, bool active) {
    setImageNonatomic(imageKey(KGLKeyHoverImage, active), image);
}

// The texture is made on the first call for a key, even with a null image, and is refilled after
// that. prepare takes the texture, not the image, as the sign that a state exists, so a key that
// was never set can fall back to another image.
void KGLButton::setImageNonatomic(int32_t key, KBitmap* image) {
    const size_t index = size_t(key - KGLKeyActiveNormalImage);
    m_images[index] = image;
    KGLRenderManager* manager = renderManager();
    KGLStateManager* state = manager ? manager->stateManager() : nullptr;
    if (!m_textures[index])
        m_textures[index] = KGLTexture::textureWithFilteringMode(state, filteringModeNonatomic());
    // A cleared image empties its state texture, which stays: that state shows nothing rather
    // than falling back to another image.
    if (m_textures[index])
        m_textures[index]->setContent(image);
}

KGLTexture* KGLButton::stateTexture(int32_t key) const {
    return inImageRange(key) ? m_textures[key - KGLKeyActiveNormalImage].get() : nullptr;
}

void KGLButton::setFilteringModeNonatomic(int32_t mode) {
    KGLControl::setFilteringModeNonatomic(mode);
    // Textures not made yet need nothing here: setImageNonatomic passes the control's mode when it
    // creates one.
    for (const KSmartPtr<KGLTexture>& texture : m_textures)
        if (texture)
            texture->setFilteringMode(mode);
}

// --- flags

void KGLButton::setPushed(bool pushed) { setTransactional(KNumber::numberWithBool(pushed), KGLKeyPushed); }
bool KGLButton::isPushed() { return boolForKey(KGLKeyPushed); }
void KGLButton::setActive(bool active) { setTransactional(KNumber::numberWithBool(active), KGLKeyActive); }
bool KGLButton::isActive() { return boolForKey(KGLKeyActive); }
void KGLButton::setToggle(bool toggle) { setTransactional(KNumber::numberWithBool(toggle), KGLKeyToggle); }
bool KGLButton::isToggle() { return boolForKey(KGLKeyToggle); }

void KGLButton::setEnabledNonatomic(bool enabled) {
    KGLControl::setEnabledNonatomic(enabled);
    // handleHiLevelEvent drops hover events while the button is disabled, so the end of a hover
    // would be missed and the hover image could return on enabling with the pointer gone.
    if (!enabled)
        m_hover = false;
}

// --- the texture shown

int32_t KGLButton::imageKeyForState(bool enabled, bool active, bool pushed, bool hover, const bool exists[8]) {
    // Returns the first listed key whose texture exists; 0 can mean none because image keys begin
    // at 23.
    auto first = [exists](std::initializer_list<int32_t> keys) {
        for (int32_t key : keys)
            if (exists[key - KGLKeyActiveNormalImage])
                return key;
        return 0;
    };
    // Disabled is tested first, then pushed, then hover, so a pressed button under the pointer
    // shows its pushed look. Example: enabled, active and hovered with textures for keys 23 and 27
    // tries 26 and 30, finds neither and returns 23.
    if (!enabled)
        return active ? first({KGLKeyActiveDisabledImage, KGLKeyDisabledImage}) : first({KGLKeyDisabledImage});
    if (!active) {
        if (pushed)
            return first({KGLKeyPushedImage, KGLKeyNormalImage});
        if (hover)
            return first({KGLKeyHoverImage, KGLKeyNormalImage});
        return first({KGLKeyNormalImage});
    }
    if (pushed)
        return first({KGLKeyActivePushedImage, KGLKeyPushedImage});
    if (hover)
        return first({KGLKeyActiveHoverImage, KGLKeyHoverImage, KGLKeyActiveNormalImage});
    return first({KGLKeyActiveNormalImage});
}

KMatrix KGLButton::prepare(KGLPrepareInfo* info) {
    // A picking pass keeps the texture already chosen. In other passes a key of 0 makes
    // stateTexture return null, and the button has no texture.
    if (!info->picking) {
        bool exists[8];
        for (size_t i = 0; i < 8; ++i)
            exists[i] = m_textures[i] != nullptr;
        const int32_t key = imageKeyForState(isEnabledNonatomic(), m_active, m_pushed, m_hover, exists);
        setGLTextureNonatomic(stateTexture(key));
    }
    return KGLControl::prepare(info);
}

// --- input

void KGLButton::pressStarted(bool capture) {
    if (KGLNotifierRenderer* renderer = notifier())
        renderer->hideHintForControl(this);
    if (capture)
        if (KGLRenderManager* manager = renderManager())
            manager->setPointerTarget(this);
    // The flags are set before the down targets are called, so the targets run with the press
    // already recorded.
    setPushed(true);
    setTracking(true);
    performTargets(downTargets(), this);
}

void KGLButton::pressEnded(bool inside) {
    setPushed(false);
    setTracking(false);
    if (inside) {
        // The active state flips before the up-inside and click targets are called. handleClick is
        // virtual: KGLCombobox opens and closes its list there.
        if (isToggle())
            setActive(!isActive());
        handleClick();
    } else {
        performTargets(upOutsideTargets(), this);
    }
}

void KGLButton::handleClick() {
    performTargets(upInsideTargets(), this);
    performTargets(m_clickTargets, this);
}

void KGLButton::handleTouchEvent(KGLMultiTouchEvent* event) {
    if (!isEnabled())
        return;
    KSmartPtr<KGLTouch> touch(event ? event->touchAtIndex(0) : nullptr);
    if (!touch)
        return;
    switch (touch->phase) {
    case KGLTouchBegan:
        // A touch does not go through pressStarted: it neither hides the hint nor takes the
        // pointer target.
        if (!isTracking()) {
            setPushed(true);
            setTracking(true);
            performTargets(downTargets(), this);
        }
        break;
    case KGLTouchMoved:
        if (isTracking()) {
            // The pushed look follows the finger while tracking goes on, so sliding out and back
            // in before lifting still counts as a click. Comparing with isPushed queues a value on
            // a crossing, not on each move.
            const bool inside = hitWithTouch(touch);
            const bool pushed = isPushed();
            if (!inside && pushed)
                setPushed(false);
            else if (!pushed && inside)
                setPushed(true);
        }
        break;
    case KGLTouchEnded:
        if (isTracking())
            pressEnded(hitWithTouch(touch));
        break;
    default:
        break;
    }
}

void KGLButton::handleMouseEvent(KGLMouseEvent* event) {
    // Mouse moves leave here; the pushed look of a dragged mouse follows the hover events in
    // handleHiLevelEvent.
    if (!isEnabled() || event->type != KGLMouseButton || event->button != 1)
        return;
    if (event->pressed) {
        pressStarted(capturesPointer);
        return;
    }
    if (!isTracking())
        return;
    // The pointer target is given up before pressEnded, because what that calls may claim it
    // again, as KGLCombobox::handleClick does on opening.
    if (KGLRenderManager* manager = renderManager())
        manager->setPointerTarget(nullptr);
    pressEnded(hitWithMouseEvent(event));
}

void KGLButton::handleTabletEvent(KGLTabletEvent* event) {
    if (!isEnabled())
        return;
    // A click event starts a press if none is under way; during a press, the next event of another
    // kind counts as the lift. The pen takes the pointer target whatever capturesPointer says.
    if (event->isClickEvent()) {
        if (!isTracking())
            pressStarted(true);
        return;
    }
    if (!isTracking())
        return;
    if (KGLRenderManager* manager = renderManager())
        manager->setPointerTarget(nullptr);
    pressEnded(hitWithTabletEvent(event));
}

void KGLButton::handleHiLevelEvent(KGLHiLevelEvent* event) {
    KGLControl::handleHiLevelEvent(event);
    if (!isEnabled())
        return;
    MObject* object = event;
    if (kQueryClass<KGLHoverEvent>(object)) {
        if (event->state == KGLEventBegan || event->state == KGLEventEnded) {
            const bool entered = event->state == KGLEventBegan;
            // During a press, leaving the button removes the pushed look and entering restores it,
            // without ending the press.
            if (isTracking())
                setPushed(entered);
            setTransactional(KNumber::numberWithBool(entered), KGLKeyHover);
        }
        return;
    }
    // Ends the press as a release outside: the up-outside targets run and handleClick does not.
    if (kQueryClass<KGLMouseOverWindowEvent>(object) && isTracking()) {
        if (KGLRenderManager* manager = renderManager())
            manager->setPointerTarget(nullptr);
        setPushed(false);
        setTracking(false);
        performTargets(upOutsideTargets(), this);
    }
    KGLTapEvent* tap = kQueryClass<KGLTapEvent>(object);
    if (tap && tap->tapCount == 2)
        performTargets(m_doubleTapTargets, this);
}

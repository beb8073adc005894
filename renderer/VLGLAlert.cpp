/*
 * Asks a question over the view and reports how it ended. showAlert sets the text and a copied
 * style and starts the showing; applyStyle paints the button images, whose size layoutInBounds
 * then reads. A click or a finished fade-out clears m_showing and runs the result handlers, while
 * hovering halts the fade and leaving starts the countdown again. Hit testing, hovering and the
 * timeout result all depend on m_showing. setDefaultsFromRenderManager has to come first, because
 * the buttons get neither images nor frames until it has created them.
 */
#include "VLGLAlert.h"

#include "VLGLRoundedRectLabel.h"
#include "controls/KGLMarginValue.h"

#include "controls/KGLButton.h"
#include "controls/KGLLinkLabel.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "imaging/KBitmap.h"
#include "imaging/KBitmapCanvas.h"
#include "imaging/KColor.h"
#include "imaging/KFont.h"
#include "imaging/MBitmapDrawing.h"
#include "scene/KGLEvent.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLStateManager.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexes m_imageLabels, so a further state needs a larger array there.
enum ImageState { kNormal = 0, kPushed = 1, kHover = 2, kDisabled = 3 };

constexpr float kFade = 0.25f;
// The alert sits below the toolbar's height when it is at the top of the view.
constexpr double kTopMargin = 34;
// Between the text and the yes button; not scaled.
constexpr double kButtonGap = 10;
constexpr double kCloseSize = 16;
// Measured from the alert's top edge to the button's bottom edge: at height 100 the button starts
// at trunc(79.2) = 79 and ends at 95, 5 below the top.
constexpr double kCloseFromTop = 20.8;

// An alpha animation of the object that takes over a running one; without a render manager the
// end value is taken at once.
void animateAlpha(KGLSprite* sprite, float from, float to, float duration, float delay) {
    KGLRenderManager* manager = sprite->renderManager();
    if (!manager) {
        sprite->setAlphaNonatomic(to);
        return;
    }
    // A negative duration is raised to 0; the delay is passed on as it is.
    manager->addAnimatedPropertyTransaction(sprite, KNumber::numberWithFloat(from), KNumber::numberWithFloat(to),
                                            KGLKeyAlpha, false, std::max(duration, 0.0f), delay, true);
}

// The default is opaque and also applies when the key holds an object of another class.
KSmartPtr<KColor> styleColor(KDictionary* style, const char* key, int32_t red, int32_t green, int32_t blue) {
    if (KSmartPtr<KColor> color = style->objectOfClassForKey<KColor>(KSTR(key)))
        return color;
    return KColor::colorWithRGBA(red, green, blue, 255);
}

}  // namespace

VLGLAlert::VLGLAlert() { setValueForKey(KGLMarginValue::valueWith(0, 0, 0, kTopMargin), VLGLNotifierKeyMargins); }

VLGLAlert::~VLGLAlert() = default;

// These labels are never added as children; they only paint button images into their own bitmaps.
KSmartPtr<VLGLRoundedRectLabel> VLGLAlert::makeImageLabel(KGLRenderManager* manager) {
    KSmartPtr<VLGLRoundedRectLabel> label = kNew<VLGLRoundedRectLabel>();
    label->setDefaultsFromRenderManager(manager);
    label->setFontNonatomic(KFont::boldSystemFontOfSize(12));
    label->setDrawingFlagNonatomic(true);
    label->cornerRadius = 5;
    return label;
}

void VLGLAlert::setDefaultsFromRenderManager(KGLRenderManager* manager) {
    VLGLNotifier::setDefaultsFromRenderManager(manager);
    if (KGLLinkLabel* label = linkLabel())
        label->setFontNonatomic(KFont::boldSystemFontOfSize(12));
    for (KSmartPtr<VLGLRoundedRectLabel>& label : m_imageLabels)
        label = makeImageLabel(manager);

    // A repeated call replaces both buttons, so the old ones must leave the alert first or they
    // would stay beside the new ones.
    if (m_yesButton)
        removeSubObjectNonatomic(m_yesButton);
    m_yesButton = kNew<KGLButton>();
    m_yesButton->setDefaultsFromRenderManager(manager);
    // Both buttons report to the same method, which tells them apart by the sender.
    m_yesButton->clickTargets().add(kSelector(this, &VLGLAlert::buttonPressed));
    m_yesButton->capturesPointer = false;
    addSubObjectNonatomic(m_yesButton);

    if (m_closeButton)
        removeSubObjectNonatomic(m_closeButton);
    m_closeButton = kNew<KGLButton>();
    m_closeButton->setDefaultsFromRenderManager(manager);
    m_closeButton->clickTargets().add(kSelector(this, &VLGLAlert::buttonPressed));
    // Hidden until a hover event shows it.
    m_closeButton->setVisibleNonatomic(false);
    m_closeButton->capturesPointer = false;
    addSubObject(m_closeButton);

    // Never inside the render manager's step: the result goes out from the main thread.
    addAnimationFinishedHandler(kThreadSelector(this, &VLGLAlert::alphaAnimationFinished, nullptr));
    layoutInBounds(KRect{0, 0, 1, 1});
}

// --- showing and answering

void VLGLAlert::showAlert(KString* text, KString* yesButtonTitle, KDictionary* style, double timeout) {
    m_showing = true;
    if (KGLLinkLabel* label = linkLabel())
        label->setText(text);
    KSmartPtr<KMutableDictionary> copy;
    // Without a style, or if the copy is not a mutable dictionary, an empty one takes its place so
    // that the title can still be stored.
    if (style)
        copy = kQueryClass<KMutableDictionary>(style->mutableCopy().get());
    if (!copy)
        copy = kNew<KMutableDictionary>();
    // A title passed here replaces one in the style; a null title leaves the style's own.
    if (yesButtonTitle)
        copy->setObjectForKey(yesButtonTitle, KSTR("yesButtonTitle"));
    setStyle(copy);
    // Kept for handleHiLevelEvent, which uses it as the delay when the pointer leaves.
    m_timeout = timeout;
    if (timeout > 0) {
        showTimed(kFade, float(timeout), kFade);
    } else if (timeout < 0) {
        show(kFade);
    } else {
        // Cleared before the fade starts, so that alphaAnimationFinished ignores its end and no
        // result goes out.
        m_showing = false;
        hide(kFade);
    }
}

// A handler may release the alert or change the handler list. The extra reference keeps the alert
// alive through the loop, and the copied list keeps the iteration valid: a handler added meanwhile
// is not called in this round, and one removed still is.
void VLGLAlert::performResultHandlers(KResult code) {
    KSmartPtr<VLGLAlert> keep(this);
    const std::vector<KSmartPtr<ResultHandler>> handlers = resultHandlers;
    for (const KSmartPtr<ResultHandler>& handler : handlers)
        handler->perform(this, code);
}

void VLGLAlert::buttonPressed(KGLControl* sender) {
    KSmartPtr<VLGLAlert> keep(this);
    // Cleared before hiding, so that the fade to 0 that follows is not reported as a timeout as
    // well.
    m_showing = false;
    // Any sender other than the yes button counts as a cancel.
    const KResult code = sender == static_cast<KGLControl*>(m_yesButton.get()) ? KResultOK : KResultCancelled;
    performResultHandlers(code);
    const float duration = fadeOutDurationNonatomic();
    hide(duration);
    // The close button needs its own fade: setAlphaNonatomic hands the alert's alpha on to the yes
    // button only.
    if (m_closeButton)
        ::animateAlpha(m_closeButton, 1, 0, duration, 0);
}

// Only a fade-out that ends while the question is still open is a timeout. A fade-in ends at alpha
// 1 and is ignored, as is the fade after a click, when m_showing is already false.
void VLGLAlert::alphaAnimationFinished(KGLObject*, int32_t key) {
    if (!m_showing || key != KGLKeyAlpha || alpha() != 0.0f)
        return;
    m_showing = false;
    performResultHandlers(KResultTimeout);
}

// --- pointer

bool VLGLAlert::containsPoint(KPoint point) { return m_showing && KRect::containsPoint(frame(), point); }

void VLGLAlert::handleHiLevelEvent(KGLHiLevelEvent* event) {
    MObject* object = event;
    if (!kQueryClass<KGLHoverEvent>(object) || !m_showing)
        return;
    if (event->state == KGLEventBegan || event->state == KGLEventChanged) {
        // A timed alert that is fading (or waiting to) becomes fully opaque at once.
        bool fading = isAnimatingKey(KGLKeyAlpha);
        // The pending transactions are looked up only when no alpha animation is running, and with
        // the manager locked.
        if (KGLRenderManager* manager = renderManager(); manager && !fading) {
            KLocker<KGLRenderManager> lock(*manager);
            fading = manager->pendingObjectForKey(this, KGLKeyAlpha) != nullptr;
        }
        // Alpha 0 together with a running or pending animation marks a fade-out. An alert whose
        // alpha is already 1 is left as it is.
        if (alpha() == 0.0f && fading) {
            setVisible(true);
            ::animateAlpha(this, 0, 1, 0, 0);
        }
        if (m_closeButton) {
            m_closeButton->setVisible(true);
            ::animateAlpha(m_closeButton, 0, 1, kFade, 0);
        }
        return;
    }
    if (event->state != KGLEventEnded)
        return;
    // The countdown restarts only when the pointer has really left the frame, the alert is fully
    // opaque and it has a fade-out duration. Otherwise the close button stays as it is too.
    const float fadeOut = fadeOutDurationNonatomic();
    if (containsPoint(event->location) || alpha() != 1.0f || fadeOut <= 0)
        return;
    if (m_closeButton)
        ::animateAlpha(m_closeButton, 1, 0, kFade, 0);
    // The whole timeout runs again before the alert fades.
    ::animateAlpha(this, 1, 0, fadeOut, float(m_timeout));
}

// --- drawing and layout

void VLGLAlert::render(KGLRenderInfo* info) {
    VLGLNotifier::render(info);
    // The close button's alpha is separate from the alert's, so once the alert rests at 0 the
    // button has to be hidden explicitly.
    if (m_closeButton && !hasRunningEntryForKey(KGLKeyAlpha) && alphaNonatomic() == 0.0f)
        m_closeButton->setVisibleNonatomic(false);
}

// The close button is left out because its alpha follows the pointer.
void VLGLAlert::setAlphaNonatomic(float alpha) {
    VLGLNotifier::setAlphaNonatomic(alpha);
    if (m_yesButton)
        m_yesButton->setAlphaNonatomic(alpha);
}

void VLGLAlert::layoutInBounds(const KRect& bounds) {
    KGLLinkLabel* label = linkLabel();
    if (!label || !m_yesButton || !m_closeButton)
        return;
    // This scale applies to the paddings only.
    const double s = thirdScaleNonatomic();
    const float content = contentScaleNonatomic() > 0 ? contentScaleNonatomic() : 1.0f;
    // Turns image pixels into layout units: with a GUI scale of 1 and a content scale of 2, an
    // image 120 pixels wide gives a button 60 wide.
    const double g = double(guiScaleNonatomic()) / double(content);
    // Text wraps at two thirds of the bounds' width, 600 for bounds of 900; the huge height leaves
    // the number of lines practically unlimited.
    const KSize text = label->pendingTextSizeConstrainedToSize(KSize{bounds.width * 2.0 / 3.0, 1000000});
    const double tw = text.width;
    const double th = text.height;
    // Without a normal image the button has no size, but the gap above it remains in the height.
    double bw = 0;
    double bh = 0;
    if (KSmartPtr<KBitmap> image = m_yesButton->normalImage(false)) {
        const KIntSize pixels = image->size();
        bw = std::trunc(double(pixels.width) * g);
        bh = std::trunc(double(pixels.height) * g);
    }
    // Ordered left, right, bottom, top.
    const double* paddings = paddingsNonatomic();
    const double pl = paddings[0] * s;
    const double pr = paddings[1] * s;
    const double pb = paddings[2] * s;
    const double pt = paddings[3] * s;
    // With scaled paddings of 20, text of 300 by 40 and a button of 60 by 24, the alert is 340
    // wide and 20 + 20 + 40 + 24 + 10 = 114 high. The label then starts at (20, 54) and the yes
    // button at (140, 20).
    double width = pl + pr + std::max(bw, tw);
    double height = pb + pt + th + bh + kButtonGap;
    bool widthEnlarged = false;
    bool heightEnlarged = false;
    // Receives the size by pointer and can change it, so the children's frames are worked out only
    // afterwards.
    drawBackground(&width, &height, &widthEnlarged, &heightEnlarged);
    // Children lie in the alert's own space, from its bottom-left corner.
    label->setFrameNonatomic(
        KRect{std::trunc((width - tw) / 2), std::trunc(pb + bh + kButtonGap), std::trunc(tw), std::trunc(th)});
    m_yesButton->setFrameNonatomic(KRect{std::trunc((width - bw) / 2), std::trunc(pb), bw, bh});
    m_closeButton->setFrameNonatomic(
        KRect{std::trunc(width - kCloseSize), std::trunc(height - kCloseFromTop), kCloseSize, kCloseSize});
    placeInBounds(width, height, bounds);
}

// --- style and images

void VLGLAlert::applyStyle(KDictionary* style) {
    VLGLNotifier::applyStyle(style);
    if (!style || !m_yesButton || !m_closeButton)
        return;
    KSmartPtr<KString> title = style->objectOfClassForKey<KString>(KSTR("yesButtonTitle"));
    KSmartPtr<KColor> normal = styleColor(style, "normalButtonBackground", 114, 114, 114);
    KSmartPtr<KColor> pushed = styleColor(style, "pushedButtonBackground", 146, 146, 146);
    KSmartPtr<KColor> hovered = styleColor(style, "hoveredButtonBackground", 130, 130, 130);
    KSmartPtr<KColor> disabled = styleColor(style, "disabledButtonBackground", 84, 84, 84);
    KSmartPtr<KColor> textColor = style->objectOfClassForKey<KColor>(KSTR("textColor"));
    if (!textColor)
        textColor = KColor::whiteColor();
    KSmartPtr<KColor> disabledText = styleColor(style, "disabledTextColor", 114, 114, 114);
    KSmartPtr<KNumber> enabled = style->objectOfClassForKey<KNumber>(KSTR("yesButtonEnabled"));

    // Each state paints through its own label because the image is that label's bitmap; with a
    // shared label, a later state could paint over an earlier one.
    m_yesButton->setNormalImageNonatomic(makeButtonImage(title, textColor, normal, m_imageLabels[kNormal]), false);
    m_yesButton->setPushedImageNonatomic(makeButtonImage(title, textColor, pushed, m_imageLabels[kPushed]), false);
    m_yesButton->setHoverImageNonatomic(makeButtonImage(title, textColor, hovered, m_imageLabels[kHover]), false);
    m_yesButton->setDisabledImage(makeButtonImage(title, disabledText, disabled, m_imageLabels[kDisabled]), false);
    // A style without this key leaves the button enabled.
    m_yesButton->setEnabledNonatomic(enabled ? enabled->boolValue() : true);

    m_closeButton->setNormalImage(makeCloseImage(textColor, normal), false);
    m_closeButton->setPushedImage(makeCloseImage(textColor, pushed), false);
    m_closeButton->setHoverImage(makeCloseImage(textColor, hovered), false);
}

KSmartPtr<KBitmap> VLGLAlert::makeButtonImage(KString* title, KColor* textColor, KColor* background,
                                              VLGLRoundedRectLabel* label) {
    if (!label)
        return nullptr;
    label->setTextNonatomic(title);
    // Measured after the text is set, since the bitmap's size comes from it. Text of 40 by 14
    // gives an image of 50 by 20, with 5 free at the sides and 3 above and below.
    const KSize size = label->textSize();
    label->setFrameAndBitmap(KRect{0, 0, size.width + 10, size.height + 6});
    label->setTextRectNonatomic(KRect{5, 3, size.width, size.height});
    label->setTextColorNonatomic(textColor);
    label->setBackgroundColorNonatomic(background);
    label->drawIntoBitmap();
    return KSmartPtr<KBitmap>(label->bitmap());
}

KSmartPtr<KBitmap> VLGLAlert::makeCloseImage(KColor* stroke, KColor* fill) {
    KGLRenderManager* manager = renderManager();
    KGLStateManager* state = manager ? manager->stateManager() : nullptr;
    KSmartPtr<KBitmap> image = KBitmap::platformBitmapWithFormat(0, state ? state->context() : nullptr);
    // The same 16 units as kCloseSize, in pixels: a content scale of 2 gives 32.
    const auto n = int64_t(16 * double(contentScaleNonatomic()));
    // If resizing fails, the image is returned undrawn; the result may also be null.
    if (!image || n <= 0 || image->resize(n, n) < 0)
        return image;
    const double r = double(n) / 2;
    // Each arm of the cross reaches half the radius from the centre along a diagonal, hence the
    // factor of one over the square root of 2. For n = 32, r is 16 and a about 5.66, so the
    // strokes run between 10.34 and 21.66.
    const double a = (r / 2) * 0.7071067811865475;
    // Every path from here reaches the unlock below, even without a canvas or drawing; an early
    // return would leave the bitmap locked.
    image->lock();
    KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(image);
    if (canvas) {
        canvas->clearWithColor(KColor::clearColor());
        if (MBitmapDrawing* drawing = canvas->drawing()) {
            drawing->setFillColor(fill);
            drawing->fillCircle(r, r, r);
            drawing->setStrokeColor(stroke);
            drawing->setLineWidth(3);
            drawing->drawLine(r + a, r + a, r - a, r - a);
            drawing->drawLine(r - a, r + a, r + a, r - a);
        }
    }
    image->unlock();
    return image;
}

// The question box laid over the remote screen: a paragraph of text (links allowed) above one
// yes button, with a small round close button in its top-right corner while the pointer is over
// it. Shown for a while (it fades away by itself unless the pointer rests on it) or until it is
// answered; its result handlers then hear 0 for the yes button, -3 for the close button and -2
// when it faded away. Its look comes from a style dictionary; it is answered with the pointer
// only.
#pragma once

#include "VLGLNotifier.h"

#include "core/KResult.h"

#include <vector>

class KColor;
class KGLButton;
class KGLControl;
class VLGLRoundedRectLabel;

K_CLASS_STATICS(VLGLAlert);

class VLGLAlert : public KInherits<VLGLNotifier, VLGLAlert_statics::typeNameVal> {
public:
    // Performed with (alert, result code).
    using ResultHandler = KSelectorMethod<VLGLAlert*, KResult>;

    VLGLAlert();
    ~VLGLAlert() override;

    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    void render(KGLRenderInfo* info) override;
    void handleHiLevelEvent(KGLHiLevelEvent* event) override;
    // Only a showing alert is ever hit.
    bool containsPoint(KPoint point) override;
    void setAlphaNonatomic(float alpha) override;
    void layoutInBounds(const KRect& bounds) override;
    // The notifier's keys, then "yesButtonTitle", "normalButtonBackground",
    // "pushedButtonBackground", "hoveredButtonBackground", "disabledButtonBackground",
    // "textColor", "disabledTextColor" and "yesButtonEnabled".
    void applyStyle(KDictionary* style) override;

    // A timeout above 0 shows it for that many seconds, below 0 until it is answered; 0 takes
    // it away without a result. The style is copied, never changed.
    void showAlert(KString* text, KString* yesButtonTitle, KDictionary* style, double timeout);

    std::vector<KSmartPtr<ResultHandler>> resultHandlers;

    KGLButton* yesButton() const { return m_yesButton.get(); }
    KGLButton* closeButton() const { return m_closeButton.get(); }
    bool isShowing() const { return m_showing; }
    double timeout() const { return m_timeout; }

    // The end of an alpha animation, on the main thread.
    void alphaAnimationFinished(KGLObject* object, int32_t key);
    void buttonPressed(KGLControl* sender);

private:
    KSmartPtr<VLGLRoundedRectLabel> makeImageLabel(KGLRenderManager* manager);
    KSmartPtr<KBitmap> makeButtonImage(KString* title, KColor* textColor, KColor* background,
                                       VLGLRoundedRectLabel* label);
    KSmartPtr<KBitmap> makeCloseImage(KColor* stroke, KColor* fill);
    void performResultHandlers(KResult code);

    // Normal, pushed, hover, disabled.
    KSmartPtr<VLGLRoundedRectLabel> m_imageLabels[4];
    KSmartPtr<KGLButton> m_yesButton;
    KSmartPtr<KGLButton> m_closeButton;
    double m_timeout = 0;
    bool m_showing = false;
};

// The card in the bottom-right corner of a session's view that tells about the connection: on a
// stretchable background image a round icon with a title and a subtitle beside it, a detail
// line below them and a push button in the card's bottom-right corner. The background is drawn
// into the layer's bitmap; icon, labels and button are child sprites. It fades in and out by
// its alpha, also as one timed animation, and hides itself once a fade has brought alpha to 0.
//
// The setters are property transactions (any thread); layout, drawing and the Nonatomic
// setters run on the thread that draws the scene. The owner lays the panel out after changing
// its content or geometry.
#pragma once

#include "core/KRect.h"
#include "scene/KGLLayer.h"

class KBitmap;
class KFont;
class KGLButton;
class KGLTextLabel;
class KString;

K_CLASS_STATICS(VLGLConnectionInfoPanel);

enum VLGLConnectionInfoPanelKey : int32_t {
    VLGLConnectionInfoPanelKeyBackground = 22,
    VLGLConnectionInfoPanelKeyMargins = 23,
    VLGLConnectionInfoPanelKeyIconSize = 24,
    VLGLConnectionInfoPanelKeySpacing = 25,
};

class VLGLConnectionInfoPanel : public KInherits<KGLLayer, VLGLConnectionInfoPanel_statics::typeNameVal> {
public:
    VLGLConnectionInfoPanel();
    ~VLGLConnectionInfoPanel() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    // Makes the icon sprite, the three labels and the button; the panel starts hidden, alpha 0.
    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    void render(KGLRenderInfo* info) override;
    // Reaches the icon, the labels and the button too.
    void setAlphaNonatomic(float alpha) override;
    void drawRectNonatomic(const KRect& rect, KBitmapCanvas* canvas) override;

    // Content (transactional).
    void setIcon(KBitmap* icon);
    void setTitle(KString* text);
    void setSubtitle(KString* text);
    void setDetail(KString* text);
    void setTitleFont(KFont* font);
    void setSubtitleFont(KFont* font);
    void setDetailFont(KFont* font);
    // Null background: the panel is never laid out. Margins are left, right, bottom, top in
    // points; only right and bottom place the panel.
    void setBackground(KBitmap* background);
    void setMargins(double left, double right, double bottom, double top);
    void setIconSize(double size);
    void setSpacing(double spacing);

    // Fades (seconds). showTimed is one animation: in, stay, out.
    void show(float fadeIn);
    void hide(float fadeOut);
    void showTimed(float fadeIn, float stay, float fadeOut);

    // Sizes the card for its content (at least the background's size) and puts it at the
    // bottom-right corner of the bounds (points, y up); nothing without a background.
    void layoutInBounds(const KRect& bounds);

    // The owner sets its images and title and appends its click handler.
    KGLButton* button() const { return m_button.get(); }
    KGLSprite* iconSprite() const { return m_iconSprite.get(); }
    KGLTextLabel* titleLabel() const { return m_titleLabel.get(); }
    KGLTextLabel* subtitleLabel() const { return m_subtitleLabel.get(); }
    KGLTextLabel* detailLabel() const { return m_detailLabel.get(); }
    KBitmap* backgroundNonatomic() const { return m_background.get(); }
    double marginRightNonatomic() const { return m_marginRight; }
    double marginBottomNonatomic() const { return m_marginBottom; }
    double iconSizeNonatomic() const { return m_iconSize; }
    double spacingNonatomic() const { return m_spacing; }

private:
    void animateAlpha(float from, float to, float duration, bool pulse, float riseEnd, float fallStart);

    KSmartPtr<KBitmap> m_background;
    KSmartPtr<KGLSprite> m_iconSprite;
    KSmartPtr<KGLTextLabel> m_titleLabel;
    KSmartPtr<KGLTextLabel> m_subtitleLabel;
    KSmartPtr<KGLTextLabel> m_detailLabel;
    KSmartPtr<KGLButton> m_button;
    double m_marginLeft = 0;
    double m_marginRight = 10;
    double m_marginBottom = 10;
    double m_marginTop = 0;
    double m_iconSize = 28;
    double m_spacing = 10;
};

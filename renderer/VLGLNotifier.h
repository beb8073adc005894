// The session's toast: an optional icon above one paragraph of text with links, on a stretchable
// background picture, placed at one of seven spots of the bounds with margins. It appears and
// goes by alpha animations (shown until hidden, shown for a while, or faded out); pointing at a
// fading notifier brings it back to full opacity, and leaving it lets it fade out again. Touch,
// mouse and tablet events that reach it end there. The alert and the blinking recording
// indicator derive from it.
#pragma once

#include "core/KRect.h"
#include "core/KSelector.h"
#include "scene/KGLSprite.h"

#include <vector>

class KBitmap;
class KDictionary;
class KGLLinkLabel;
class KString;

K_CLASS_STATICS(VLGLNotifier);

// Where the notifier sits in its bounds (the scene's y axis points up).
enum VLGLNotifierPosition : int32_t {
    VLGLNotifierCenter = 0,
    VLGLNotifierBottomRight = 1,
    VLGLNotifierTopRight = 2,
    VLGLNotifierBottomLeft = 3,
    VLGLNotifierTopLeft = 4,
    VLGLNotifierBottomCenter = 5,
    VLGLNotifierTopCenter = 6,
};

enum VLGLNotifierKey : int32_t {
    VLGLNotifierKeyBackground = 21,
    VLGLNotifierKeyPosition = 22,
    VLGLNotifierKeyMargins = 23,
    VLGLNotifierKeyStyle = 24,
};

class VLGLNotifier : public KInherits<KGLSprite, VLGLNotifier_statics::typeNameVal> {
public:
    // (link, hover state 0 entered, 1 moved, 2 left) and (link).
    using LinkHoverHandler = KSelectorMethod<KString*, int32_t>;
    using LinkActivatedHandler = KSelectorMethod<KString*>;

    VLGLNotifier();
    ~VLGLNotifier() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    // Makes the icon sprite and the link label (white bold 16-point text, word wrapping); the
    // notifier starts hidden.
    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    // Draws the background, then hides the notifier once its alpha has come to rest at 0.
    void render(KGLRenderInfo* info) override;
    void handleTouchEvent(KGLMultiTouchEvent* event) override;
    void handleMouseEvent(KGLMouseEvent* event) override;
    void handleTabletEvent(KGLTabletEvent* event) override;
    void handleHiLevelEvent(KGLHiLevelEvent* event) override;
    // The icon and the text fade with the notifier.
    void setAlphaNonatomic(float alpha) override;
    // Sizes the notifier to its content and places it in the bounds (points).
    virtual void layoutInBounds(const KRect& bounds);
    // Keys: "background", "textColor", "position" (bottom right when missing), "paddingLeft",
    // "paddingRight", "paddingBottom", "paddingTop", "marginLeft", "marginRight", "marginBottom",
    // "marginTop", "linkColor", "linkUnderlined". Null does nothing.
    virtual void applyStyle(KDictionary* style);

    // Transactional.
    void setStyle(KDictionary* style);
    void setBackground(KBitmap* background);
    void setPosition(int32_t position);
    void setMargins(double left, double right, double bottom, double top);

    // Fades in over the seconds and stays until hidden.
    void show(float fadeIn);
    // Fades in, stays, fades out, then hides itself.
    void showTimed(float fadeIn, float stay, float fadeOut);
    // Fades out over the seconds; 0 hides at once.
    void hide(float fadeOut);

    // Set by the owner: the icon with the sprite's texture setter, the text with the label's.
    KGLSprite* iconSprite() const { return m_icon.get(); }
    KGLLinkLabel* linkLabel() const { return m_label.get(); }
    std::vector<KSmartPtr<LinkHoverHandler>>& linkHoverHandlers() { return m_linkHoverHandlers; }
    std::vector<KSmartPtr<LinkActivatedHandler>>& linkActivatedHandlers() { return m_linkActivatedHandlers; }

    // The stored fields (render side, and the owner before the notifier is first shown).
    int32_t positionNonatomic() const { return m_position; }
    void setPositionNonatomic(int32_t position) { m_position = position; }
    KBitmap* backgroundNonatomic() const { return m_background.get(); }
    // Left, right, bottom, top.
    const double* marginsNonatomic() const { return m_margins; }
    const double* paddingsNonatomic() const { return m_paddings; }
    void setMarginsNonatomic(double left, double right, double bottom, double top) {
        m_margins[0] = left;
        m_margins[1] = right;
        m_margins[2] = bottom;
        m_margins[3] = top;
    }
    float fadeOutDurationNonatomic() const { return m_fadeOutDuration; }

protected:
    // Stretches the background to at least (width, height) points into the notifier's texture;
    // a background larger than that enlarges the side and says so.
    void drawBackground(double* width, double* height, bool* widthEnlarged, bool* heightEnlarged);
    // The notifier's frame for its size at its position within the bounds, with the margins.
    void placeInBounds(double width, double height, const KRect& bounds);
    // Re-hover: a pointer already over the notifier starts hover handling at once.
    void rehover();
    void forwardLinkHover(KGLLinkLabel* label, KString* link, int32_t state);
    void forwardLinkActivated(KGLLinkLabel* label, KString* link);

    // Subclasses read and set these directly (render side, or before the first show).
    KSmartPtr<KBitmap> m_background;
    KSmartPtr<KGLSprite> m_icon;
    KSmartPtr<KGLLinkLabel> m_label;
    int32_t m_position = 0;
    double m_margins[4] = {10, 10, 10, 10};
    double m_paddings[4] = {10, 10, 10, 10};
    float m_fadeOutDuration = -1;
    std::vector<KSmartPtr<LinkHoverHandler>> m_linkHoverHandlers;
    std::vector<KSmartPtr<LinkActivatedHandler>> m_linkActivatedHandlers;
};

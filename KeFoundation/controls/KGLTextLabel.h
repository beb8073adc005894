// The scene graph's text sprite: a layer that paints one text in one font and colour into its
// bitmap, laid out in a rectangle with an alignment and a line-break mode, over an optional
// background bitmap or colour. The font is drawn at the scene's pixel density (scaled by the
// content and third scales), while the frame stays in points. Every overlay text is one.
#pragma once

#include "scene/KGLLayer.h"

#include "core/KRect.h"
#include "core/KSize.h"

class KBitmap;
class KColor;
class KFont;
class KString;

K_CLASS_STATICS(KGLTextLabel);

enum KGLTextLabelKey : int32_t {
    KGLKeyLabelText = 22,
    KGLKeyLabelFont = 23,
    KGLKeyLabelScaledFont = 24,
    KGLKeyLabelTextColor = 25,
    KGLKeyLabelTextAlignment = 26,
    KGLKeyLabelLineBreakMode = 27,
    KGLKeyLabelBackgroundBitmap = 28,
    KGLKeyLabelBackgroundColor = 29,
    KGLKeyLabelTextRect = 30,
    KGLKeyLabelDrawingFlag = 31,
};

class KGLTextLabel : public KInherits<KGLLayer, KGLTextLabel_statics::typeNameVal> {
public:
    // The system font of size 16, opaque black, centred, no wrapping, no antialiasing.
    KGLTextLabel();
    ~KGLTextLabel() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    void setRenderManager(KGLRenderManager* manager) override;
    void setContentScaleNonatomic(float scale) override;
    void setThirdScaleNonatomic(float scale) override;
    void drawRectNonatomic(const KRect& rect, KBitmapCanvas* canvas) override;

    // Each property: a transactional setter, a direct setter (a change marks the label for
    // redraw; an equal value does nothing) and a getter that answers pending changes first.
    KSmartPtr<KString> text();
    void setText(KString* text);
    virtual void setTextNonatomic(KString* text);
    KSmartPtr<KFont> font();
    void setFont(KFont* font);
    void setFontNonatomic(KFont* font);
    // The font at content scale x third scale; the stored one when it still matches the pending
    // font and scales.
    KSmartPtr<KFont> scaledFont();
    KSmartPtr<KColor> textColor();
    void setTextColor(KColor* color);
    void setTextColorNonatomic(KColor* color);
    int32_t textAlignment();
    void setTextAlignment(int32_t alignment);
    void setTextAlignmentNonatomic(int32_t alignment);
    int32_t lineBreakMode();
    void setLineBreakMode(int32_t mode);
    void setLineBreakModeNonatomic(int32_t mode);
    KSmartPtr<KBitmap> backgroundBitmap();
    void setBackgroundBitmap(KBitmap* bitmap);
    void setBackgroundBitmapNonatomic(KBitmap* bitmap);
    KSmartPtr<KColor> backgroundColor();
    void setBackgroundColor(KColor* color);
    void setBackgroundColorNonatomic(KColor* color);
    // In points within the label; the zero rectangle stands for the whole label.
    KRect textRect();
    void setTextRect(const KRect& rect);
    void setTextRectNonatomic(const KRect& rect);
    // Text antialiasing while the text is drawn.
    bool drawingFlag();
    void setDrawingFlag(bool flag);
    void setDrawingFlagNonatomic(bool flag);

    // The stored fields, for subclasses and the controls that draw with the label's font.
    KString* textNonatomic() const { return m_text.get(); }
    KFont* fontNonatomic() const { return m_font.get(); }
    KFont* scaledFontNonatomic() const { return m_scaledFont.get(); }
    KColor* textColorNonatomic() const { return m_textColor.get(); }
    int32_t textAlignmentNonatomic() const { return m_alignment; }
    int32_t lineBreakModeNonatomic() const { return m_lineBreakMode; }
    const KRect& textRectNonatomic() const { return m_textRect; }

    // Sizes in points, each side rounded up: the whole text (words wrap only at line feeds in a
    // box of a million pixels), and the text wrapped within a box; (0, 0) without text or font.
    KSize textSize();
    KSize pendingTextSize();
    KSize textSizeConstrainedToSize(const KSize& box);
    KSize pendingTextSizeConstrainedToSize(const KSize& box);
    KSize textSizeTransactional() { return pendingTextSize(); }
    KSize textSizeInSizeNonatomic(const KSize& box) { return textSizeConstrainedToSize(box); }
    KSize textSizeInSize(const KSize& box) { return pendingTextSizeConstrainedToSize(box); }
    // The frame keeps its origin and takes the text's size.
    void sizeToFit();
    void sizeToFitNonatomic();

protected:
    void markForRedraw() { KGLLayer::setValueForKey(nullptr, kKeyRedraw); }

private:
    void updateScaledFont();
    KSize measure(KString* text, KFont* font, float scale);
    KSize measureInBox(KString* text, KFont* font, int32_t mode, float scale, const KSize& box);

    KSmartPtr<KString> m_text;
    KSmartPtr<KFont> m_font;
    KSmartPtr<KFont> m_scaledFont;
    KSmartPtr<KColor> m_textColor;
    int32_t m_alignment = 2;
    int32_t m_lineBreakMode = 0;
    KSmartPtr<KBitmap> m_backgroundBitmap;
    KSmartPtr<KColor> m_backgroundColor;
    KRect m_textRect{0, 0, 0, 0};
    bool m_drawingFlag = false;
};

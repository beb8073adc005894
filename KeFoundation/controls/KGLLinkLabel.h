// A text label whose text is link markup: it lays its runs out itself so that it knows where each
// link lies, draws links in the link colour (underlined by default), performs its link targets
// with the URL when a press and release land on the same link, and its hover targets as the
// pointer enters, moves over and leaves links.
#pragma once

#include "controls/KGLLinkLabelPart.h"
#include "controls/KGLTargetList.h"
#include "controls/KGLTextLabel.h"

#include "imaging/KColor.h"

class KBitmapCanvas;

K_CLASS_STATICS(KGLLinkLabel);
K_CLASS_STATICS(KGLLinkLabelFragment);

enum KGLLinkLabelKey : int32_t {
    KGLKeyLinkMarkup = 32,
    KGLKeyLinkParts = 33,
    KGLKeyLinkFragments = 34,
    KGLKeyLinkColor = 35,
    KGLKeyLinkUnderlined = 36,
};

// A piece of a run placed on one line; the frame is in the label's bitmap pixels, y downward.
class KGLLinkLabelFragment : public KInherits<KObject, KGLLinkLabelFragment_statics::typeNameVal> {
public:
    static KSmartPtr<KGLLinkLabelFragment> fragmentWithText(KString* text, uint64_t partIndex, KBitmapCanvas* canvas,
                                                            KFont* font, double scale);
    KSmartPtr<KString> text;
    uint64_t partIndex = 0;
    uint64_t lineIndex = 0;
    KRect frame{0, 0, 0, 0};
};

class KGLLinkLabel : public KInherits<KGLTextLabel, KGLLinkLabel_statics::typeNameVal> {
public:
    typedef KSelectorMethod<KGLLinkLabel*, KString*> LinkTarget;
    typedef KSelectorMethod<KGLLinkLabel*, KString*, int32_t> HoverTarget;

    KGLLinkLabel();
    ~KGLLinkLabel() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    void handleTouchEvent(KGLMultiTouchEvent* event) override;
    void handleMouseEvent(KGLMouseEvent* event) override;
    void handleTabletEvent(KGLTabletEvent* event) override;
    void handleHiLevelEvent(KGLHiLevelEvent* event) override;
    void drawRectNonatomic(const KRect& rect, KBitmapCanvas* canvas) override;

    // The markup; malformed markup shows as plain text.
    void setText(KString* markup);
    // The runs of the markup in markup order; null for null markup and for malformed markup (a
    // link not closed, or an opening tag that ends the markup; logged). Markup without runs of
    // its own (empty, or empty links only) gives one text run of the whole markup.
    static KSmartPtr<KMutableArray> partsFromText(KString* markup);
    KSmartPtr<KArray> parts();
    void setLinkColor(KColor* color);
    KSmartPtr<KColor> linkColor();
    void setLinkColorNonatomic(KColor* color);
    void setLinkUnderlined(bool underlined);
    bool isLinkUnderlined();
    void setLinkUnderlinedNonatomic(bool underlined);
    KColor* linkColorNonatomic() const { return m_linkColor.get(); }
    KArray* fragmentsNonatomic() const { return m_fragments.get(); }
    KGLLinkLabelPart* pressedPart() const { return m_pressedPart.get(); }

    // The link part under a location of the event (view coordinates), or none.
    KSmartPtr<KGLLinkLabelPart> linkPartAtEvent(KPoint location);

    void addLinkTarget(LinkTarget* target);
    void addHoverTarget(HoverTarget* target);

    static double spaceWidth(KBitmapCanvas* canvas, KFont* font);
    static KRect measureFragmentText(KString* text, KBitmapCanvas* canvas, KFont* font, double scale);
    static KSmartPtr<KGLLinkLabelFragment> splitFragment(KGLLinkLabelFragment* fragment, int32_t mode,
                                                         KBitmapCanvas* canvas, KFont* font, double available,
                                                         double scale);

private:
    void performLinkTargets(KString* url);
    void performHoverTargets(KString* url, int32_t state);
    void pointerPressed(bool pressed, KPoint location);

    KSmartPtr<KString> m_markup;
    KSmartPtr<KArray> m_parts;
    KSmartPtr<KArray> m_fragments;
    KSmartPtr<KColor> m_linkColor;
    bool m_linkUnderlined = true;
    KSmartPtr<KGLLinkLabelPart> m_pressedPart;
    KSmartPtr<KGLLinkLabelPart> m_hoveredPart;
    std::vector<KSmartPtr<HoverTarget>> m_hoverTargets;
    std::vector<KSmartPtr<LinkTarget>> m_linkTargets;
};

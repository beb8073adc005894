// The pieces of a page tree's navigation strip: the holder that stays put while the pages scroll
// and answers hits only inside its hit rectangle, the two groups inside it, the round page
// buttons, the strip's margins, and the colour fade that covers a page switch.
#pragma once

#include "controls/KGLButton.h"

#include "core/KRect.h"
#include "imaging/KColor.h"
#include "scene/KGLSprite.h"

#include <vector>

K_CLASS_STATICS(KGLPageNavHolder);
K_CLASS_STATICS(KGLPageControlHolder);
K_CLASS_STATICS(KGLPageButton);
K_CLASS_STATICS(KGLPageButtonsMarginValue);
K_CLASS_STATICS(KGLPageCrossFade);

class KGLPageNavHolder : public KInherits<KGLSceneObject, KGLPageNavHolder_statics::typeNameVal> {
public:
    static constexpr int32_t kKeyHitRect = 10;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    // The identity: the strip does not move with the pages.
    KMatrix prepare(KGLPrepareInfo* info) override;
    bool hitWithTouch(KGLTouch* touch) override;
    bool hitWithMouseEvent(KGLMouseEvent* event) override;
    bool hitWithTabletEvent(KGLTabletEvent* event) override;
    bool hitWithHoverEvent(KGLHiLevelEvent* event) override;

    void setHitRect(const KRect& rect);
    KRect hitRect();
    void setHitRectNonatomic(const KRect& rect) { m_hitRect = rect; }

private:
    bool hits(KPoint point);
    KRect m_hitRect{0, 0, 0, 0};
};

class KGLPageControlHolder : public KInherits<KGLSceneObject, KGLPageControlHolder_statics::typeNameVal> {
public:
    bool hitWithTouch(KGLTouch*) override { return true; }
    bool hitWithMouseEvent(KGLMouseEvent*) override { return true; }
    bool hitWithTabletEvent(KGLTabletEvent*) override { return true; }
    bool hitWithHoverEvent(KGLHiLevelEvent*) override { return true; }
};

// A button hit within a circle about the middle of its frame.
class KGLPageButton : public KInherits<KGLButton, KGLPageButton_statics::typeNameVal> {
public:
    static constexpr int32_t kKeyHitDiameter = 41;

    KGLPageButton();
    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    bool containsPoint(KPoint point) override;

    void setHitDiameter(double diameter);
    double hitDiameter();

private:
    double m_hitDiameter = 10.0;
};

class KGLPageButtonsMarginValue : public KInherits<KObject, KGLPageButtonsMarginValue_statics::typeNameVal> {
public:
    KGLPageButtonsMarginValue(double sideMargin, double itemSpacing, double edgeOffset)
        : side(sideMargin), spacing(itemSpacing), offset(edgeOffset) {}
    // At both ends of the page-button row.
    const double side;
    // Between the items of either row.
    const double spacing;
    // From the edge at y = 0.
    const double offset;
};

// Covers the whole viewport with a colour: fades in, performs its completion targets with the
// target page while the view is covered, and fades out.
class KGLPageCrossFade : public KInherits<KGLSprite, KGLPageCrossFade_statics::typeNameVal> {
public:
    typedef KSelectorMethod<int64_t> CompletionTarget;
    static constexpr int32_t kKeyDuration = 21;
    static constexpr int32_t kKeyTargetPage = 22;
    static constexpr int32_t kKeyColor = 23;

    KGLPageCrossFade();
    ~KGLPageCrossFade() override;
    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    void render(KGLRenderInfo* info) override;

    void setColor(KColor* color);
    KSmartPtr<KColor> color();
    float duration();
    int64_t targetPageNonatomic() const { return m_targetPage; }
    void addCompletionTarget(CompletionTarget* target);

    // A fade already running only takes the new page.
    void startCrossFade(int64_t page, float duration, float delay);
    void animationDidFinish(KGLObject* object, int32_t key);

private:
    KSmartPtr<KColor> m_color;
    int64_t m_targetPage = -1;
    float m_duration = -1.0f;
    std::vector<KSmartPtr<CompletionTarget>> m_completionTargets;
};

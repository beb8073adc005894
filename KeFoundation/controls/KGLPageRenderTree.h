// A scroll render tree whose content is pages of the tree's width side by side: the pivot picks
// the page shown; pages switch by an animated scroll, under a colour fade or at once; a pan snaps
// to a whole page when it ends; a navigation strip shows a row of page buttons when it fits, else
// first / previous / "n / count" / next / last. Pinch zooming is off.
#pragma once

#include "controls/KGLPageNavigation.h"
#include "controls/KGLScrollRenderTree.h"

class KGLBar;
class KGLTextLabel;

K_CLASS_STATICS(KGLPageRenderTree);

enum KGLPageRenderTreeKey : int32_t {
    KGLKeyPageButtonImages = 41,  // 41 to 48: normal, pushed, disabled, hover; current then others
    KGLKeyButtonsMargin = 49,
    KGLKeyCurrentPage = 50,
    KGLKeyPageLayoutRect = 51,
};

class KGLPageRenderTree : public KInherits<KGLScrollRenderTree, KGLPageRenderTree_statics::typeNameVal> {
public:
    // Performed with the tree and the page count, or the page index.
    typedef KSelectorMethod<KGLPageRenderTree*, int64_t> Observer;

    KGLPageRenderTree();
    ~KGLPageRenderTree() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    KMatrix prepare(KGLPrepareInfo* info) override;
    void setFrameNonatomic(const KRect& frame) override;
    void panBegan() override;
    void panChanged(KPoint translation, KPoint velocity) override;
    void panEnded() override;
    void zoomBegan() override {}
    void zoomChanged(float, float) override {}
    void zoomEnded() override {}
    void setContentRectNonatomic(const KRect& rect) override;

    // Keys 41 and 42: the normal images of the current page's button and of the others; 43 and
    // 44 pushed, 45 and 46 disabled, 47 and 48 hover.
    void setPageButtonImage(KBitmap* image, bool current);
    void setPageButtonImageNonatomic(KBitmap* image, bool current);
    void setPageButtonPushedImage(KBitmap* image, bool current);
    void setPageButtonPushedImageNonatomic(KBitmap* image, bool current);
    void setPageButtonDisabledImage(KBitmap* image, bool current);
    void setPageButtonDisabledImageNonatomic(KBitmap* image, bool current);
    void setPageButtonHoverImage(KBitmap* image, bool current);
    void setPageButtonHoverImageNonatomic(KBitmap* image, bool current);
    // As the caller sees them: a queued image or margin before the stored one.
    KSmartPtr<KBitmap> pageButtonImage(bool current);
    KSmartPtr<KBitmap> pageButtonPushedImage(bool current);
    KSmartPtr<KBitmap> pageButtonDisabledImage(bool current);
    KSmartPtr<KBitmap> pageButtonHoverImage(bool current);
    void setButtonsMargin(double side, double spacing, double offset);
    KSmartPtr<KGLPageButtonsMarginValue> buttonsMargin();
    void setNavigationBackgroundImage(KBitmap* image);
    KSmartPtr<KBitmap> navigationBackgroundTexture();
    void setPageLabelTextColor(KColor* color);
    void setCrossFadeColor(KColor* color);
    // Where the strip answers pointer hits, in the tree's unscrolled coordinates.
    KRect navigationRect();

    int64_t pageCount();
    int64_t pageCountNonatomic();
    int64_t currentPage();
    int64_t currentPageNonatomic();

    void scrollToPage(int64_t page, float duration, float delay);
    void setCurrentPage(int64_t page, float duration, float delay);
    void jumpToPage(int64_t page);
    void showPageInControls(int64_t page);
    void selectPageButton(int64_t page);
    void crossFadeDidCoverPage(int64_t page);

    void firstButtonPressed(KGLControl* sender);
    void previousButtonPressed(KGLControl* sender);
    void nextButtonPressed(KGLControl* sender);
    void lastButtonPressed(KGLControl* sender);
    void pageButtonPressed(KGLControl* sender);

    void addPageCountObserver(Observer* observer);
    void addPageChangedObserver(Observer* observer);

    KGLPageNavHolder* navigationHolder() const { return m_navHolder.get(); }
    KGLPageControlHolder* pageButtonHolder() const { return m_buttonHolder.get(); }
    KGLPageControlHolder* arrowHolder() const { return m_arrowHolder.get(); }
    KGLTextLabel* pageLabel() const { return m_pageLabel.get(); }
    KGLPageCrossFade* crossFade() const { return m_crossFade.get(); }

private:
    void layoutNavigation(const KRect& rect);
    void layoutPageButtons(const KRect& rect, int64_t count, int64_t current);
    void layoutArrowControls(const KRect& rect, int64_t count, int64_t current);
    void updatePageLabelIfShown(int64_t page);
    void updatePageLabel(int64_t page);
    KSmartPtr<KGLPageButtonsMarginValue> buttonsMarginValueForKey(int32_t key);
    // kind: 0 normal, 1 pushed, 2 disabled, 3 hover.
    static int32_t pageButtonImageKey(int32_t kind, bool current);
    void queuePageButtonImage(KBitmap* image, int32_t kind, bool current);
    void storePageButtonImage(KBitmap* image, int32_t kind, bool current);
    // Where the arrow row puts its five items (first, previous, label, next, last) and the
    // holder's hit rectangle, for items of these sizes across a strip this wide.
    struct ArrowRow {
        KRect frames[5];
        KRect hitRect;
    };
    ArrowRow arrowRow(const KSize sizes[5], double width) const;
    void performObservers(std::vector<KSmartPtr<Observer>>& observers, int64_t value);
    KSmartPtr<KGLButton> makeArrowButton(void (KGLPageRenderTree::*action)(KGLControl*));

    bool m_layoutDue = false;
    bool m_switchCommitted = false;
    int64_t m_panDelta = 0;
    int64_t m_currentPage = -10;
    int64_t m_panStartPage = -10;
    int64_t m_reportedPageCount = 0;
    KSmartPtr<KBitmap> m_images[8];
    double m_margin[3] = {0, 0, 0};
    // The width of the rectangle the navigation was last laid out in.
    double m_navigationWidth = 0;
    KSmartPtr<KGLPageNavHolder> m_navHolder;
    KSmartPtr<KGLBar> m_background;
    KSmartPtr<KGLPageControlHolder> m_buttonHolder;
    KSmartPtr<KGLPageControlHolder> m_arrowHolder;
    KSmartPtr<KGLButton> m_first, m_previous, m_next, m_last;
    KSmartPtr<KGLTextLabel> m_pageLabel;
    KSmartPtr<KGLPageCrossFade> m_crossFade;
    std::vector<KSmartPtr<Observer>> m_pageCountObservers;
    std::vector<KSmartPtr<Observer>> m_pageChangedObservers;
};

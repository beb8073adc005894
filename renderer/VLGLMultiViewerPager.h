// The multi-viewer's page tree: it lays the tiles out on pages of equal grid cells side by side,
// scrolls from page to page with its base's page control, lets the toolbar's item-width value
// grow the tiles from the best-fitting grid to one tile per view, zooms one tile to fill its page
// (after which every page holds one tile) and keeps a band at the top (the toolbar) free of tiles
// and of taps. Setters queue property changes; the layout runs in the prepare pass.
#pragma once

#include "controls/KGLPageRenderTree.h"

#include "core/KRect.h"
#include "core/KSelector.h"

#include <vector>

class VLGLMultiViewerItem;

K_CLASS_STATICS(VLGLMultiViewerPager);

enum VLGLMultiViewerPagerKey : int32_t {
    VLGLMultiViewerPagerKeyNeedsLayout = 52,
    VLGLMultiViewerPagerKeyTopInset = 53,
    VLGLMultiViewerPagerKeyGridItemWidth = 54,
    VLGLMultiViewerPagerKeyGridSize = 55,
    VLGLMultiViewerPagerKeyLayout = 56,
    VLGLMultiViewerPagerKeyTellFrame = 57,
    VLGLMultiViewerPagerKeyFrameChanged = 58,
    VLGLMultiViewerPagerKeyZoomedTile = 59,
    VLGLMultiViewerPagerKeyResetPending = 60,
    VLGLMultiViewerPagerKeyClearZoom = 61,
    VLGLMultiViewerPagerKeyLastZoomedTile = 62,
};

enum VLGLMultiViewerPagerMode : int32_t {
    VLGLMultiViewerPagerModeGrid = 0,
    VLGLMultiViewerPagerModeZoomed = 1,
    VLGLMultiViewerPagerModeResetPending = 2,
};

struct VLGLMultiViewerTilePlace {
    int64_t page = 0;
    int64_t column = 0;
    int64_t row = 0;
};

class VLGLMultiViewerPager : public KInherits<KGLPageRenderTree, VLGLMultiViewerPager_statics::typeNameVal> {
public:
    typedef KSelectorMethod<> Observer;
    typedef KSelectorMethod<KRect> FrameObserver;

    VLGLMultiViewerPager();
    ~VLGLMultiViewerPager() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    KMatrix prepare(KGLPrepareInfo* info) override;
    void handleHiLevelEvent(KGLHiLevelEvent* event) override;
    void setFrameNonatomic(const KRect& frame) override;
    void renderSubObjects(KGLRenderInfo* info) override;

    // Queued (any thread).
    void setNeedsLayout(bool animated);
    void setTopInset(double inset);
    void setGridItemWidth(double width);
    void requestFrameNotification();
    void setZoomedTile(VLGLMultiViewerItem* tile);
    void clearZoom();

    // As a caller on any thread sees them.
    double topInset();
    void gridSize(int64_t* columns, int64_t* rows);
    bool isZoomedTile(VLGLMultiViewerItem* tile);
    KSmartPtr<VLGLMultiViewerItem> zoomedTile();
    KSmartPtr<VLGLMultiViewerItem> lastZoomedTile();
    bool isInZoomedState() const { return m_mode == VLGLMultiViewerPagerModeZoomed; }
    int32_t modeNonatomic() const { return m_mode; }

    VLGLMultiViewerTilePlace locateTile(int64_t index);
    // Records itself as the tile's pager and follows the tile's frame animations.
    void attachTile(VLGLMultiViewerItem* tile);
    void detachTile(VLGLMultiViewerItem* tile);
    bool isRectVisible(const KRect& rect);
    bool isRectVisibleNonatomic(const KRect& rect);

    // The width of a tile for an area W x H, n tiles and a footer band F under each picture.
    static double tileWidthForArea(double width, double height, int64_t count, double footer);
    // The layout itself (normally from the prepare pass).
    void layoutTiles(bool animated, VLGLMultiViewerItem* enlarged);
    void tileAnimationDidFinish(KGLObject* object, int32_t key);

    // Set directly by the scene during its frame when a visible tile's layers changed state.
    bool relayoutRequested = false;
    bool needsLayoutNonatomic() const { return m_needsLayout; }

    std::vector<KSmartPtr<Observer>> tapObservers;
    std::vector<KSmartPtr<Observer>> zoomSettledObservers;
    std::vector<KSmartPtr<FrameObserver>> frameObservers;

private:
    double pageControlBand();
    void placeTile(VLGLMultiViewerItem* tile, const KRect& frame, bool animated, VLGLMultiViewerItem* enlarged);
    void tellZoomSettled();
    bool anyTileAnimatingFrame();
    int64_t storedPage();

    bool m_needsLayout = false;
    bool m_layoutAnimated = false;
    bool m_frameChanged = false;
    double m_gridItemWidth = 0;
    double m_topInset = 0;
    int64_t m_columns = 0;
    int64_t m_rows = 0;
    KSmartPtr<VLGLMultiViewerItem> m_zoomedTile;
    KSmartPtr<VLGLMultiViewerItem> m_lastZoomedTile;
    int32_t m_mode = VLGLMultiViewerPagerModeGrid;
    double m_laidOutWidth = 0;
};

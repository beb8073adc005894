// The multi-viewer's scene: one render manager with three trees (the background, the pager with
// the tiles, and an overlay with the toolbar, a message and the connection info card), the tiles
// in index order, the slide show, and the selection and zoom state. The multi-viewer's view makes
// it once its GL context is current and calls it on the GUI thread for every frame, geometry
// change, input event and keyboard command; per-tile texts and pictures arrive by tile index.
// Tile i's protocol client draws into rendererAtIndex(i).
#pragma once

#include "connection/MVLPRenderer.h"

#include "core/KArray.h"
#include "core/KObject.h"
#include "core/KPoint.h"
#include "core/KRect.h"
#include "core/KResult.h"
#include "core/KSelector.h"
#include "scene/KGLContext.h"

#include <vector>

class KBitmap;
class KColor;
class KGLEvent;
class KGLMosaicSprite;
class KGLPageRenderTree;
class KGLRenderManager;
class KGLRenderTree;
class KGLSceneObject;
class KGLTextLabel;
class KString;
class VLGLConnectionInfoPanel;
class VLGLMultiViewerItem;
class VLGLMultiViewerPager;
class VLGLMultiViewerSlideShow;

K_CLASS_STATICS(VLGLMultiViewerRenderer);

enum VLGLMultiViewerDirection : int32_t {
    VLGLMultiViewerDirectionLeft = 0,
    VLGLMultiViewerDirectionRight = 1,
    VLGLMultiViewerDirectionUp = 2,
    VLGLMultiViewerDirectionDown = 3,
};

class VLGLMultiViewerRenderer : public KInherits<KObject, VLGLMultiViewerRenderer_statics::typeNameVal> {
public:
    // Tile index and the picture scale it shows.
    typedef KSelectorMethod<int32_t, float> ScaleObserver;
    // A page count, or a tile index (-1 for no selection).
    typedef KSelectorMethod<int64_t> CountObserver;
    typedef KSelectorMethod<int32_t> IndexObserver;
    typedef KSelectorMethod<> Observer;

    VLGLMultiViewerRenderer();
    ~VLGLMultiViewerRenderer() override;

    // Construction and frames.
    void init(KGLContext* context);
    int32_t renderFrame();
    void layoutAndCommit();
    void commitRequestedTransactions();
    // The view in points and its scales (pixels per point, interface, third).
    void setViewGeometry(float contentScale, float guiScale, float thirdScale, const KRect& rect);
    void releaseDeviceResources();
    void restoreDeviceResources();
    KResult reloadAssets();
    void invalidateScene();
    void shutdown();
    void destroy();

    // Tiles.
    void setItemCount(int32_t count);
    int32_t itemCount() const;
    // Tile index's renderer, retained; the caller passes a valid index.
    KSmartPtr<MVLPRenderer> rendererAtIndex(int32_t index);
    // The tile itself, or null for an index outside the list.
    VLGLMultiViewerItem* itemAtIndex(int32_t index) const;
    void setItemTitle(int32_t index, KString* text);
    void setItemStatus(int32_t index, KString* text);
    void setItemIcon(int32_t index, KBitmap* image);
    void setItemSpinnerVisible(int32_t index, bool visible);
    void setItemSmallSpinnerVisible(int32_t index, bool visible);
    void setItemErrorVisible(int32_t index, bool visible);
    void setItemWaitingForPicture(int32_t index);
    void removeItem(int32_t index);
    void removeSelectedItem();
    void setFootersShown(bool shown);
    void setIconsShown(bool shown);
    // 0 gives the best-fitting grid, 1 one tile as large as the view.
    void setItemWidth(double value);

    // Images and colours.
    void setSpinnerImage(KBitmap* image);
    void setSmallSpinnerImage(KBitmap* image);
    void setErrorImage(KBitmap* image);
    void setShadowImage(KBitmap* image);
    // Page dot: normal, pushed, hovered for off, then for on; then normal, pushed and hovered
    // pictures of the first, left, right and last arrows (nulls are allowed).
    void setPageControlImages(KBitmap* const dotImages[6], KBitmap* const arrowImages[12]);
    void setBackgroundColor(KColor* color);
    void setBackgroundImage(KBitmap* image);
    void setInfoPanelImage(KBitmap* image);

    // Selection, zoom, paging and input.
    void moveSelection(int32_t direction, bool animated);
    void toggleZoom();
    void dropSelection();
    void clearSelection();
    void nextPage();
    void previousPage();
    // Events in the scene's coordinates; ignored while a zoom runs.
    void dispatchEvent(KGLEvent* event);
    void pointerMoved(KPoint point);
    void pointerLeft();
    void setSlideShowPeriod(double seconds);
    void setToolbar(KGLSceneObject* toolbar);
    void setMessage(KString* text);

    int32_t selectedIndex() const { return m_selectedIndex; }
    bool isZoomed() const { return m_zoomed; }
    bool isBusy() const { return m_busy; }
    bool footersShown() const { return m_footersShown; }
    bool iconsShown() const { return m_iconsShown; }

    KGLRenderManager* renderManager() const { return m_manager.get(); }
    VLGLMultiViewerPager* pager() const { return m_pager.get(); }
    VLGLMultiViewerSlideShow* slideShow() const { return m_slideShow.get(); }
    VLGLConnectionInfoPanel* infoPanel() const { return m_infoPanel.get(); }
    KGLTextLabel* messageLabel() const { return m_message.get(); }
    KGLRenderTree* overlayTree() const { return m_overlay.get(); }
    KGLRenderTree* backgroundTree() const { return m_background.get(); }

    std::vector<KSmartPtr<ScaleObserver>> scaleObservers;
    std::vector<KSmartPtr<CountObserver>> pageCountObservers;
    std::vector<KSmartPtr<Observer>> slideShowStoppedObservers;
    std::vector<KSmartPtr<IndexObserver>> selectionObservers;
    std::vector<KSmartPtr<IndexObserver>> doubleClickObservers;
    std::vector<KSmartPtr<IndexObserver>> removalObservers;

private:
    int32_t indexOfItem(VLGLMultiViewerItem* item) const;
    void releaseItem(VLGLMultiViewerItem* item);
    void itemTapped(VLGLMultiViewerItem* item);
    void itemDoubleTapped(VLGLMultiViewerItem* item);
    void itemScaleChanged(VLGLMultiViewerItem* item, float scale);
    void pagerPageCountChanged(KGLPageRenderTree* tree, int64_t count);
    void pagerPageChanged(KGLPageRenderTree* tree, int64_t page);
    void pagerTapped();
    void zoomSettled();
    void pagerFrameChanged(KRect frame);
    void prepareContext();
    void showItemInfo(VLGLMultiViewerItem* item);
    void hideInfoPanel();
    void centreMessage();
    void select(int32_t index);
    void tellSelection();
    int64_t shownPage();

    KSmartPtr<KGLRenderManager> m_manager;
    KSmartPtr<KGLRenderTree> m_background;
    KSmartPtr<KGLMosaicSprite> m_backgroundMosaic;
    KSmartPtr<VLGLMultiViewerPager> m_pager;
    KSmartPtr<VLGLMultiViewerSlideShow> m_slideShow;
    KSmartPtr<KMutableArray> m_items;
    KSmartPtr<KBitmap> m_spinnerImage, m_smallSpinnerImage, m_errorImage, m_shadowImage;
    KSmartPtr<KGLRenderTree> m_overlay;
    KSmartPtr<KGLSceneObject> m_toolbar;
    KSmartPtr<KGLTextLabel> m_message;
    KSmartPtr<VLGLConnectionInfoPanel> m_infoPanel;
    KRect m_viewRect{0, 0, 0, 0};
    int32_t m_selectedIndex = -1;
    bool m_zoomed = false;
    bool m_footersShown = true;
    bool m_iconsShown = true;
    bool m_selectionClearing = true;
    bool m_busy = false;
};

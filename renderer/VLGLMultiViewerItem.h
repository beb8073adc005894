// One tile of the multi-viewer: the live picture of one remote computer inside the multi-viewer's
// scene. Toward the scene it is a control that the pager places on its pages, with a caption
// footer (title, status line, icon), spinners, an error picture, a selection frame and a dark
// dimmer while there is no picture. Toward the tile's protocol client it is the windowed renderer
// that the client hands its layers and desktop rectangle to; those calls come from the
// connection's own thread and only queue property changes, which reach the scene at the next
// frame. The remote desktop is shrunk to fit the tile (never enlarged) and centred.
#pragma once

#include "connection/MVLPWindowedRenderer.h"

#include "controls/KGLControl.h"
#include "core/KSelector.h"
#include "core/KSize.h"

#include <vector>

class KBitmap;
class KGLTextLabel;
class VLGLDimmer;
class VLGLLayerHolder;
class VLGLMultiViewerFooter;
class VLGLMultiViewerPager;
class VLGLShadowSprite;
class VLGLSpinner;

K_CLASS_STATICS(VLGLMultiViewerItem);

enum VLGLMultiViewerItemKey : int32_t {
    VLGLMultiViewerItemKeyNeedsLayout = 23,
    VLGLMultiViewerItemKeyActive = 24,
    VLGLMultiViewerItemKeyFooterStale = 25,
    VLGLMultiViewerItemKeyWaitingForPicture = 26,
};

class VLGLMultiViewerItem
    : public KInheritsImplements1<KGLControl, MVLPWindowedRenderer, VLGLMultiViewerItem_statics::typeNameVal> {
public:
    // Performed with the tile and the picture scale it now shows (view pixels per remote pixel).
    typedef KSelectorMethod<VLGLMultiViewerItem*, float> ScaleObserver;
    // Performed with the tile that was tapped.
    typedef KSelectorMethod<VLGLMultiViewerItem*> TapObserver;

    VLGLMultiViewerItem();
    ~VLGLMultiViewerItem() override;

    // The renderer a protocol client draws into (any thread).
    bool isMerged() override { return true; }
    void setIsMerged(bool) override {}
    KResult prepare() override;
    // The same answer under its own name: 0 with a GL context, -1 without.
    KResult contextStatus() { return prepare(); }
    KSmartPtr<KGLContext> context() override;
    void addLayer(VLPLayer* layer) override;
    void removeLayer(VLPLayer* layer) override;
    void removeAllLayers() override;
    KSmartPtr<KArray> layers() override;
    KIntRect desktopRect() override;
    KIntRect setDesktopRect(KIntRect rect) override;
    void setAlphaEnabled(bool) override {}
    void setActualSizeMode() override {}
    bool allLayersReady() override { return true; }
    void setScaleMode(int32_t) {}
    void resetScaleMode() {}
    bool isContentComplete() { return true; }

    // Scene side (the thread that draws the scene).
    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    void setFrameNonatomic(const KRect& frame) override;
    KMatrix prepare(KGLPrepareInfo* info) override;
    void render(KGLRenderInfo* info) override;
    void handleHiLevelEvent(KGLHiLevelEvent* event) override;
    bool containsPoint(KPoint point) override;
    bool containsPointNonatomic(KPoint point) override;

    // Fading behind a zoomed tile (seconds); restoreActive brings the tile back at once.
    void setActive(bool active, float duration);
    void restoreActive();
    bool isActiveNonatomic() const { return m_active; }
    // The selection frame; the pager's zoomed tile keeps it hidden.
    void setSelected(bool selected);
    void setSelectionVisible(bool visible);
    bool isSelected();

    // Queued, so any thread may call them.
    void setNeedsLayout();
    void invalidateFooterSize();
    void setWaitingForPicture();
    bool isWaitingForPictureNonatomic() const { return m_waitingForPicture; }
    bool needsLayoutNonatomic() const { return m_needsLayout; }

    // Uploads pending layer content; true when there was some. Bits of a state change are ORed
    // into the flag word.
    bool updateLayers(int32_t* flags);
    // The band the pager reserves under the picture (points).
    double footerHeight();
    // The hover text (the control's title) for the footer's current state.
    void updateTooltip(bool footerShown, bool statusTruncated);
    // Lays the children out now; hideFooter drops the caption band.
    void layout(bool hideFooter);

    // Images and texts the scene gives every tile.
    void setSpinnerImage(KBitmap* image);
    void setSmallSpinnerImage(KBitmap* image);
    void setErrorImage(KBitmap* image);
    void setShadowImage(KBitmap* image);
    void setTitleText(KString* text);
    void setStatusText(KString* text);
    void setIcon(KBitmap* image);

    // The pager that shows the tile (not retained; set by the pager).
    void setPager(VLGLMultiViewerPager* pager) { m_pager = pager; }
    VLGLMultiViewerPager* pager() const { return m_pager; }

    // Children, for the scene and for tests.
    VLGLLayerHolder* layerHolder() const { return m_holder.get(); }
    KGLTextLabel* titleLabel() const { return m_titleLabel.get(); }
    KGLTextLabel* statusLabel() const { return m_statusLabel.get(); }
    VLGLSpinner* spinner() const { return m_spinner.get(); }
    VLGLSpinner* smallSpinner() const { return m_smallSpinner.get(); }
    KGLSprite* errorSprite() const { return m_error.get(); }
    VLGLShadowSprite* shadow() const { return m_shadow.get(); }
    VLGLDimmer* selectionFrame() const { return m_selection.get(); }
    VLGLDimmer* darkDimmer() const { return m_dimmer.get(); }
    KGLSprite* footerIcon() const { return m_icon.get(); }
    VLGLMultiViewerFooter* footer() const { return m_footer.get(); }
    float reportedScale() const { return m_reportedScale; }

    std::vector<KSmartPtr<ScaleObserver>> scaleObservers;
    std::vector<KSmartPtr<TapObserver>> singleTapObservers;
    std::vector<KSmartPtr<TapObserver>> doubleTapObservers;

private:
    bool pagerZoomedHere();
    bool pagerInZoomedState();
    void layoutFooter(double pictureWidth, double bandWidth);
    void enableInteraction();

    VLGLMultiViewerPager* m_pager = nullptr;
    KSmartPtr<VLGLLayerHolder> m_holder;
    KSmartPtr<KGLTextLabel> m_titleLabel;
    KSmartPtr<KGLTextLabel> m_statusLabel;
    KSmartPtr<VLGLSpinner> m_spinner;
    KSmartPtr<VLGLSpinner> m_smallSpinner;
    KSmartPtr<KGLSprite> m_error;
    KSmartPtr<VLGLShadowSprite> m_shadow;
    KSmartPtr<VLGLDimmer> m_selection;
    KSmartPtr<VLGLDimmer> m_dimmer;
    KSmartPtr<KGLSprite> m_icon;
    KSmartPtr<VLGLMultiViewerFooter> m_footer;
    bool m_needsLayout = false;
    bool m_active = true;
    KSize m_titleSize{0, 0};
    KSize m_statusSize{0, 0};
    float m_reportedScale = 1.0f;
    double m_footerHeight = -1.0;
    bool m_waitingForPicture = false;
};

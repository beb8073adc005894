/*
 * Owns the scene of the multi-viewer and keeps its tiles, selection, zoom and pages in step. init
 * builds a background, the pager and an overlay under one manager, and renderFrame drives them.
 * Events go in through dispatchEvent, come back as callbacks from tiles and pager, change
 * m_selectedIndex or m_zoomed, and go out to the observers as tile indices. m_items holds the
 * order those indices refer to, and the pager is given the same tiles in the same order.
 * toggleZoom raises m_busy, which turns away further input until the pager reports that the zoom
 * has settled.
 */
#include "VLGLMultiViewerRenderer.h"

#include "VLGLConnectionInfoPanel.h"
#include "VLGLDimmer.h"
#include "VLGLMultiViewerFooter.h"
#include "VLGLMultiViewerItem.h"
#include "VLGLMultiViewerPager.h"
#include "VLGLMultiViewerSlideShow.h"
#include "VLGLShadowSprite.h"
#include "VLGLSpinner.h"

#include "controls/KGLButton.h"
#include "controls/KGLMosaicSprite.h"
#include "controls/KGLNotifierRenderer.h"
#include "controls/KGLPropertyAccess.h"
#include "controls/KGLTextLabel.h"
#include "core/KLog.h"
#include "gl/KGLOpenGLStateManager.h"
#include "imaging/KBitmap.h"
#include "imaging/KColor.h"
#include "scene/KGLEvent.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLRenderersHolder.h"
#include "scene/KGLStateManager.h"
#include "scene/KGLVertexRepo.h"

#include <cmath>

namespace {

const char kModule[] = "MultiViewer";
constexpr float kFadeDuration = 0.15f;
constexpr float kPageDuration = 0.25f;
// Blend mode 2: source one, destination one minus source alpha.
constexpr int32_t kPremultipliedBlend = 2;

template <class List, class... Args>
void tell(const List& list, Args... args) {
    // Iterates over a copy, so an observer may add or remove entries while being told; one removed
    // midway is still called this time.
    const List copy = list;
    for (const auto& observer : copy)
        observer->perform(args...);
}

KSmartPtr<KGLRenderTree> makeTree(KGLRenderManager* manager, KGLRenderTree* tree, int32_t clearFlags) {
    // Automatic projection is switched off because setViewGeometry sets the projection rectangle
    // by hand. A negative clearFlags keeps the tree's own setting, while 0 is stored as given. The
    // returned pointer keeps a tree alive that the caller passed straight from kNew.
    tree->setDefaultsFromRenderManager(manager);
    tree->setAutomaticProjectionNonatomic(false);
    if (clearFlags >= 0)
        tree->setValueForKey(KNumber::numberWithInt(clearFlags), KGLKeyClearFlags);
    return KSmartPtr<KGLRenderTree>(tree);
}

}  // namespace

VLGLMultiViewerRenderer::VLGLMultiViewerRenderer() : m_items(kNew<KMutableArray>()) {}

VLGLMultiViewerRenderer::~VLGLMultiViewerRenderer() {
    // Tiles are released while the pager still exists, since releaseItem detaches them through it.
    for (int32_t i = 0; i < itemCount(); ++i)
        releaseItem(itemAtIndex(i));
    if (m_pager) {
        m_pager->tapObservers.clear();
        m_pager->zoomSettledObservers.clear();
        m_pager->frameObservers.clear();
    }
    // After shutdown or destroy the manager is already null, so it is not shut down a second time
    // here.
    if (m_manager) {
        m_manager->removeObserversWithTarget(this);
        m_manager->shutdown();
    }
}

// --- construction

void VLGLMultiViewerRenderer::init(KGLContext* context) {
    // A second call does nothing as long as a manager exists.
    if (m_manager)
        return;
    m_manager = KGLRenderManager::create(context);
    m_manager->vertexRepository()->addModel(VLGLShadowSprite::makeShadowModel());
    m_manager->addRenderStateResetHandler(kBind(this, &VLGLMultiViewerRenderer::prepareContext));

    KSmartPtr<KGLNotifierRenderer> notifier = kNew<KGLNotifierRenderer>();
    notifier->setDefaultsFromRenderManager(m_manager);
    notifier->setAutomaticProjectionNonatomic(false);
    m_manager->setNotifierRenderer(notifier);

    // The background keeps its own clear flags and gets a clear colour; the pager and the overlay
    // are made with flags of 0, so they draw over it instead of wiping it.
    m_background = makeTree(m_manager, kNew<KGLRenderTree>(), -1);
    m_background->setValueForKey(KColor::colorWithFloats(0, 0, 0, 1), KGLKeyClearColor);
    m_manager->addRenderTree(m_background);
    m_backgroundMosaic = kNew<KGLMosaicSprite>();
    m_backgroundMosaic->setDefaultsFromRenderManager(m_manager);
    m_backgroundMosaic->setUserInteractionsEnabled(false);
    // Stays hidden until setBackgroundImage supplies a picture; until then the clear colour shows.
    m_backgroundMosaic->setVisibleNonatomic(false);
    m_background->addSubObjectNonatomic(m_backgroundMosaic);

    m_pager = kNew<VLGLMultiViewerPager>();
    makeTree(m_manager, m_pager, 0);
    m_pager->setCullingEnabledNonatomic(true);
    m_pager->addPageCountObserver(kSelector(this, &VLGLMultiViewerRenderer::pagerPageCountChanged));
    m_pager->addPageChangedObserver(kSelector(this, &VLGLMultiViewerRenderer::pagerPageChanged));
    m_pager->tapObservers.emplace_back(kSelector(this, &VLGLMultiViewerRenderer::pagerTapped));
    m_pager->zoomSettledObservers.emplace_back(kSelector(this, &VLGLMultiViewerRenderer::zoomSettled));
    m_pager->frameObservers.emplace_back(kSelector(this, &VLGLMultiViewerRenderer::pagerFrameChanged));
    m_manager->addRenderTree(m_pager);

    m_slideShow = kNew<VLGLMultiViewerSlideShow>();
    m_slideShow->setDefaultsFromRenderManager(m_manager);
    m_slideShow->setPager(m_pager);

    m_overlay = makeTree(m_manager, kNew<KGLRenderTree>(), 0);
    m_manager->addRenderTree(m_overlay);
    m_infoPanel = kNew<VLGLConnectionInfoPanel>();
    m_infoPanel->setDefaultsFromRenderManager(m_manager);
    m_infoPanel->setUserInteractionsEnabled(false);
    m_overlay->addSubObjectNonatomic(m_infoPanel);

    m_selectedIndex = -1;
    m_zoomed = false;
    m_footersShown = true;
    m_iconsShown = true;
    m_selectionClearing = true;
    m_busy = false;
}

int64_t VLGLMultiViewerRenderer::shownPage() {
    // A page tree that has not shown a page yet answers a negative page.
    return m_pager ? std::max<int64_t>(m_pager->currentPage(), 0) : 0;
}

void VLGLMultiViewerRenderer::prepareContext() {
    KGLStateManager* state = m_manager ? m_manager->stateManager() : nullptr;
    if (!state)
        return;
    // The reset has to come first, as it would undo the two settings that follow.
    state->resetState();
    state->setDepthTestEnabled(false);
    state->setBlendMode(kPremultipliedBlend);
}

// --- frames

int32_t VLGLMultiViewerRenderer::renderFrame() {
    if (!m_manager || !m_pager)
        return 0;
    if (KGLStateManager* state = m_manager->stateManager()) {
        const float scale = m_manager->contentScale() > 0 ? m_manager->contentScale() : 1.0f;
        // The view rectangle is in layout units and the viewport in pixels: 800 by 600 at scale 2
        // becomes 1600 by 1200.
        state->setViewport(0, 0, int32_t(m_viewRect.width * scale), int32_t(m_viewRect.height * scale));
    }
    // Pending changes are committed and applied before the tiles are tested against the frustum,
    // so the test sees their current frames.
    m_manager->layoutAndCommit();
    m_manager->applyTransactions();
    bool uploaded = false;
    int32_t flags = 0;
    if (KSmartPtr<KArray> children = KSmartPtr<KArray>(m_pager->subObjectsNonatomic())) {
        for (uint64_t i = 0; i < children->count(); ++i) {
            KSmartPtr<KObject> child = children->objectAtIndex(i);
            VLGLMultiViewerItem* tile = kQueryClass<VLGLMultiViewerItem>(child.get());
            // Tiles out of view do not update their layers in this frame.
            if (!tile || !m_pager->boxIntersectsFrustum(tile->worldBoundingBox()))
                continue;
            const int32_t before = flags;
            if (tile->updateLayers(&flags)) {
                uploaded = true;
                // Layers whose state changed lay their tile out again.
                if (flags != before)
                    tile->setValueForKey(nullptr, VLGLMultiViewerItemKeyNeedsLayout);
            }
        }
    }
    if (uploaded)
        m_manager->setNeedsDisplay(true);
    // Written straight to the pager instead of queued, so that its next prepare finds it; the
    // pager may hold it back until a zoom movement is over.
    if (flags != 0)
        m_pager->relayoutRequested = true;
    return m_manager->renderFrame();
}

void VLGLMultiViewerRenderer::layoutAndCommit() {
    if (m_manager)
        m_manager->layoutAndCommit();
}

void VLGLMultiViewerRenderer::commitRequestedTransactions() {
    if (m_manager)
        m_manager->commitRequestedTransactions();
}

void VLGLMultiViewerRenderer::setViewGeometry(float contentScale, float guiScale, float thirdScale, const KRect& rect) {
    if (!m_manager)
        return;
    invalidateScene();
    // A scale of zero or less is taken as 1, which keeps the pixel sizes below from collapsing.
    const float scale = contentScale > 0 ? contentScale : 1.0f;
    m_manager->setContentScale(scale);
    m_manager->setGUIScale(guiScale);
    m_manager->setThirdScale(thirdScale);
    m_viewRect = rect;
    if (KGLNotifierRenderer* notifier = kQueryClass<KGLNotifierRenderer>(m_manager->notifierRenderer())) {
        notifier->setPixelBoundsRect(
            KRect{0, 0, std::trunc(rect.width * double(scale)), std::trunc(rect.height * double(scale))});
        notifier->setBoundsRect(rect);
        notifier->setFrame(rect);
        notifier->setProjectionRect(rect);
    }
    m_background->setFrame(rect);
    m_background->setProjectionRect(rect);
    m_backgroundMosaic->setFrame(rect);
    m_pager->setFrame(rect);
    m_pager->setProjectionRect(rect);
    m_overlay->setFrame(rect);
    m_overlay->setProjectionRect(rect);
    double toolbarHeight = 0;
    if (KGLSprite* toolbar = kQueryClass<KGLSprite>(m_toolbar.get())) {
        // y grows upwards, so in a view 600 high a toolbar 40 high starts at 560.
        toolbarHeight = toolbar->contentSize().height;
        // As tall as its content: a frame of the view's height would lie over the tiles and take
        // their taps.
        toolbar->setFrame(KRect{rect.x, rect.y + rect.height - toolbarHeight, rect.width, toolbarHeight});
    }
    // The strip under the toolbar is taken from the tiles; without a toolbar the inset falls back
    // to 0.
    m_pager->setTopInset(toolbarHeight);
    m_infoPanel->setMargins(0, 10, 0, toolbarHeight + 10);
    if (m_message && m_message->isVisible())
        centreMessage();
    // Not animated, so that tiles follow a resize at once instead of trailing behind it.
    m_pager->setNeedsLayout(false);
    m_manager->setNeedsDisplay(true);
}

void VLGLMultiViewerRenderer::releaseDeviceResources() {
    if (KGLStateManager* state = m_manager ? m_manager->stateManager() : nullptr)
        state->onLostContext();
}

void VLGLMultiViewerRenderer::restoreDeviceResources() {
    if (KGLStateManager* state = m_manager ? m_manager->stateManager() : nullptr)
        state->onResetContext();
}

KResult VLGLMultiViewerRenderer::reloadAssets() {
    KGLStateManager* state = m_manager ? m_manager->stateManager() : nullptr;
    if (!state)
        return KResultFail;
    return state->reloadObjects(7);
}

void VLGLMultiViewerRenderer::invalidateScene() {
    if (m_manager)
        kglQueueValue(m_manager->renderersHolder(), nullptr, KGLHolderKeyRenderStateReset);
}

// Gives up the manager but keeps tiles and trees, unlike destroy. Methods that test m_manager
// return early from then on.
void VLGLMultiViewerRenderer::shutdown() {
    if (!m_manager)
        return;
    m_manager->removeObserversWithTarget(this);
    m_manager->shutdown();
    m_manager = nullptr;
}

void VLGLMultiViewerRenderer::destroy() {
    // The outward observers go first, so nothing that happens during the teardown is reported.
    scaleObservers.clear();
    pageCountObservers.clear();
    slideShowStoppedObservers.clear();
    selectionObservers.clear();
    doubleClickObservers.clear();
    removalObservers.clear();
    // Needs m_pager, and therefore runs before the members are cleared below.
    for (int32_t i = 0; i < itemCount(); ++i)
        releaseItem(itemAtIndex(i));
    if (m_pager) {
        m_pager->tapObservers.clear();
        m_pager->zoomSettledObservers.clear();
        m_pager->frameObservers.clear();
    }
    // An empty list rather than null, so that the tile methods keep working and simply find
    // nothing.
    m_items = kNew<KMutableArray>();
    m_toolbar = nullptr;
    m_message = nullptr;
    m_infoPanel = nullptr;
    m_overlay = nullptr;
    m_slideShow = nullptr;
    m_pager = nullptr;
    m_backgroundMosaic = nullptr;
    m_background = nullptr;
    m_spinnerImage = m_smallSpinnerImage = m_errorImage = m_shadowImage = nullptr;
    // The manager goes last, after the objects that took their defaults from it have been let go.
    if (m_manager) {
        m_manager->removeObserversWithTarget(this);
        m_manager->shutdown();
    }
    m_manager = nullptr;
}

// --- tiles

int32_t VLGLMultiViewerRenderer::itemCount() const { return m_items ? int32_t(m_items->count()) : 0; }

// Returns a bare pointer held alive by m_items; code that removes the tile takes a smart pointer
// first. Indices out of range give null, which lets -1 stand for no selection.
VLGLMultiViewerItem* VLGLMultiViewerRenderer::itemAtIndex(int32_t index) const {
    if (!m_items || index < 0 || uint64_t(index) >= m_items->count())
        return nullptr;
    return kQueryClass<VLGLMultiViewerItem>(m_items->objectAtIndex(uint64_t(index)).get());
}

// Finds a tile by identity. The callbacks carry the tile and look its index up on arrival, because
// removing an earlier tile shifts the indices. Null or a tile no longer listed gives -1, and the
// callbacks then do nothing.
int32_t VLGLMultiViewerRenderer::indexOfItem(VLGLMultiViewerItem* item) const {
    for (uint64_t i = 0; item && m_items && i < m_items->count(); ++i)
        if (m_items->objectAtIndex(i).get() == static_cast<KObject*>(item))
            return int32_t(i);
    return -1;
}

void VLGLMultiViewerRenderer::setItemCount(int32_t count) {
    if (!m_manager)
        return;
    count = std::max(count, 0);
    // New tiles take the stored images and switches, since the setters reach just the tiles that
    // exist when they are called.
    while (itemCount() < count) {
        KSmartPtr<VLGLMultiViewerItem> tile = kNew<VLGLMultiViewerItem>();
        tile->setDefaultsFromRenderManager(m_manager);
        tile->setSpinnerImage(m_spinnerImage);
        tile->setSmallSpinnerImage(m_smallSpinnerImage);
        tile->setErrorImage(m_errorImage);
        tile->setShadowImage(m_shadowImage);
        // Set directly and applied at once, so a new tile appears in its final state instead of
        // changing into it.
        tile->footer()->setShownNonatomic(m_footersShown);
        tile->footer()->applyShown();
        tile->footerIcon()->setVisibleNonatomic(m_iconsShown);
        tile->scaleObservers.emplace_back(kSelector(this, &VLGLMultiViewerRenderer::itemScaleChanged));
        tile->singleTapObservers.emplace_back(kSelector(this, &VLGLMultiViewerRenderer::itemTapped));
        tile->doubleTapObservers.emplace_back(kSelector(this, &VLGLMultiViewerRenderer::itemDoubleTapped));
        // The pager lays tiles out in the order they were added. Adding to both lists together
        // keeps an index in m_items valid for locateTile.
        m_pager->addSubObject(tile);
        m_pager->attachTile(tile);
        m_items->addObject(tile);
    }
    while (itemCount() > count) {
        // Keeps the tile alive after it leaves the list, until it has been detached and taken out
        // of the pager.
        KSmartPtr<VLGLMultiViewerItem> tile(itemAtIndex(itemCount() - 1));
        m_items->removeLastObject();
        releaseItem(tile);
        m_pager->removeSubObject(tile);
    }
    m_pager->setNeedsLayout(true);
}

void VLGLMultiViewerRenderer::releaseItem(VLGLMultiViewerItem* item) {
    // The tile may outlive the scene in its connection's hands: nothing of it may point back here.
    if (!item)
        return;
    item->scaleObservers.clear();
    item->singleTapObservers.clear();
    item->doubleTapObservers.clear();
    if (m_pager)
        m_pager->detachTile(item);
}

KSmartPtr<MVLPRenderer> VLGLMultiViewerRenderer::rendererAtIndex(int32_t index) {
    VLGLMultiViewerItem* tile = itemAtIndex(index);
    return tile ? KSmartPtr<MVLPRenderer>(static_cast<MVLPRenderer*>(tile)) : nullptr;
}

void VLGLMultiViewerRenderer::setItemTitle(int32_t index, KString* text) {
    if (VLGLMultiViewerItem* tile = itemAtIndex(index)) {
        // The footer height is part of the tile size, so new text calls for a layout of the whole
        // grid.
        tile->setTitleText(text);
        m_pager->setNeedsLayout(true);
    }
}

void VLGLMultiViewerRenderer::setItemStatus(int32_t index, KString* text) {
    if (VLGLMultiViewerItem* tile = itemAtIndex(index)) {
        tile->setStatusText(text);
        m_pager->setNeedsLayout(true);
    }
}

void VLGLMultiViewerRenderer::setItemIcon(int32_t index, KBitmap* image) {
    if (VLGLMultiViewerItem* tile = itemAtIndex(index)) {
        tile->setIcon(image);
        m_pager->setNeedsLayout(true);
    }
}

void VLGLMultiViewerRenderer::setItemSpinnerVisible(int32_t index, bool visible) {
    if (VLGLMultiViewerItem* tile = itemAtIndex(index))
        tile->spinner()->setVisible(visible);
}

void VLGLMultiViewerRenderer::setItemSmallSpinnerVisible(int32_t index, bool visible) {
    if (VLGLMultiViewerItem* tile = itemAtIndex(index))
        tile->smallSpinner()->setVisible(visible);
}

void VLGLMultiViewerRenderer::setItemErrorVisible(int32_t index, bool visible) {
    if (VLGLMultiViewerItem* tile = itemAtIndex(index)) {
        tile->errorSprite()->setVisible(visible);
        // Lays out just this tile; the grid does not depend on the error mark.
        tile->setNeedsLayout();
    }
}

void VLGLMultiViewerRenderer::setItemWaitingForPicture(int32_t index) {
    if (VLGLMultiViewerItem* tile = itemAtIndex(index))
        tile->setWaitingForPicture();
}

void VLGLMultiViewerRenderer::removeItem(int32_t index) {
    // Refused while a zoom is moving, because the pager still follows the tile that may be the one
    // to go.
    if (m_busy || !itemAtIndex(index))
        return;
    logMessage(kModule, this, kLogDebug, "remove tile %d of %d.", index, itemCount());
    // The smart pointer has to be taken before the tile leaves m_items, as it is used in the two
    // calls after that.
    KSmartPtr<VLGLMultiViewerItem> tile(itemAtIndex(index));
    m_items->removeObjectAtIndex(uint64_t(index));
    releaseItem(tile);
    m_pager->removeSubObject(tile);
    if (index == m_selectedIndex) {
        // With no tile left there is nothing to shrink back to, so the zoom is dropped with
        // clearZoom instead of the usual way out.
        if (itemCount() == 0) {
            m_selectedIndex = -1;
            if (m_zoomed) {
                m_zoomed = false;
                m_pager->clearZoom();
                hideInfoPanel();
            }
        } else {
            // The following tile moves into the gap and takes over the selection: removing 2 of 5
            // keeps index 2, while removing the last, 4, falls back to 3.
            const int32_t next = index < itemCount() ? index : itemCount() - 1;
            m_selectedIndex = next;
            VLGLMultiViewerItem* now = itemAtIndex(next);
            // In a zoom the neighbour becomes the zoomed tile and gets no selection frame.
            if (m_zoomed) {
                m_pager->setZoomedTile(now);
            } else {
                now->setSelected(true);
            }
        }
    } else if (m_selectedIndex > index) {
        // The selected tile has moved one place down, so its index follows it.
        --m_selectedIndex;
    }
    m_pager->setNeedsLayout(true);
    m_slideShow->stop();
    tell(slideShowStoppedObservers);
    // The removal is told before the selection, because the new selected index counts in the
    // shortened list. The selection is told even if the number is the same, since another tile may
    // now stand behind it.
    tell(removalObservers, index);
    tell(selectionObservers, m_selectedIndex);
}

void VLGLMultiViewerRenderer::removeSelectedItem() { removeItem(m_selectedIndex); }

void VLGLMultiViewerRenderer::setFootersShown(bool shown) {
    // Remembered for tiles made later, as well as applied to the present ones.
    m_footersShown = shown;
    for (int32_t i = 0; i < itemCount(); ++i)
        itemAtIndex(i)->footer()->setShown(shown);
    if (m_pager)
        m_pager->setNeedsLayout(true);
}

void VLGLMultiViewerRenderer::setIconsShown(bool shown) {
    m_iconsShown = shown;
    for (int32_t i = 0; i < itemCount(); ++i) {
        VLGLMultiViewerItem* tile = itemAtIndex(i);
        tile->footerIcon()->setVisible(shown);
        tile->setNeedsLayout();
    }
    if (m_pager)
        m_pager->setNeedsLayout(true);
}

void VLGLMultiViewerRenderer::setItemWidth(double value) {
    if (m_busy || !m_pager)
        return;
    m_pager->setGridItemWidth(value);
    // During a zoom the width does not show, so the layout is asked for without an animation.
    m_pager->setNeedsLayout(!m_zoomed);
}

// --- images and colours

void VLGLMultiViewerRenderer::setSpinnerImage(KBitmap* image) {
    m_spinnerImage = image;
    for (int32_t i = 0; i < itemCount(); ++i)
        itemAtIndex(i)->setSpinnerImage(image);
}

void VLGLMultiViewerRenderer::setSmallSpinnerImage(KBitmap* image) {
    m_smallSpinnerImage = image;
    for (int32_t i = 0; i < itemCount(); ++i)
        itemAtIndex(i)->setSmallSpinnerImage(image);
}

void VLGLMultiViewerRenderer::setErrorImage(KBitmap* image) {
    m_errorImage = image;
    for (int32_t i = 0; i < itemCount(); ++i)
        itemAtIndex(i)->setErrorImage(image);
}

void VLGLMultiViewerRenderer::setShadowImage(KBitmap* image) {
    m_shadowImage = image;
    for (int32_t i = 0; i < itemCount(); ++i)
        itemAtIndex(i)->setShadowImage(image);
}

void VLGLMultiViewerRenderer::setPageControlImages(KBitmap* const dotImages[6], KBitmap* const arrowImages[12]) {
    if (!m_pager)
        return;
    // Either array may be null, which leaves those pictures as they are.
    if (dotImages) {
        // Normal, pushed and hovered, for the other pages' dots and then the current page's.
        m_pager->setPageButtonImage(dotImages[0], false);
        m_pager->setPageButtonPushedImage(dotImages[1], false);
        m_pager->setPageButtonHoverImage(dotImages[2], false);
        m_pager->setPageButtonImage(dotImages[3], true);
        m_pager->setPageButtonPushedImage(dotImages[4], true);
        m_pager->setPageButtonHoverImage(dotImages[5], true);
    }
    if (arrowImages) {
        if (KGLPageControlHolder* arrows = m_pager->arrowHolder()) {
            // First, previous, next and last, in the row's order; the page label between the
            // previous and next arrows takes no picture.
            KMutableArray* items = arrows->subObjectsNonatomic();
            // Counts the buttons found rather than the children looked at, so the label uses up no
            // pictures. The third button, next, has b at 2 and takes pictures 6, 7 and 8.
            uint64_t b = 0;
            for (uint64_t i = 0; items && i < items->count() && b < 4; ++i) {
                KGLButton* button = kQueryClass<KGLButton>(items->objectAtIndex(i).get());
                if (!button)
                    continue;
                button->setNormalImage(arrowImages[b * 3], false);
                button->setPushedImage(arrowImages[b * 3 + 1], false);
                button->setHoverImage(arrowImages[b * 3 + 2], false);
                ++b;
            }
        }
    }
    // The offset of this margin goes into the band that pageControlBand keeps free under the
    // tiles.
    m_pager->setButtonsMargin(5, 10, 10);
}

void VLGLMultiViewerRenderer::setBackgroundColor(KColor* color) {
    if (!m_background)
        return;
    // The picture would cover the colour, so it has to be hidden first.
    m_backgroundMosaic->setVisible(false);
    m_background->setClearFlags(KGLClearColor);
    m_background->setClearColor(color);
    if (m_manager)
        m_manager->setNeedsDisplay(true);
}

void VLGLMultiViewerRenderer::setBackgroundImage(KBitmap* image) {
    if (!m_backgroundMosaic)
        return;
    m_backgroundMosaic->setTexture(image);
    // A null image brings the clear colour back into view.
    m_backgroundMosaic->setVisible(image != nullptr);
}

void VLGLMultiViewerRenderer::setInfoPanelImage(KBitmap* image) {
    if (m_infoPanel)
        m_infoPanel->setBackground(image);
}

// --- selection

void VLGLMultiViewerRenderer::select(int32_t index) {
    // Moves the frame and the index without telling anyone; callers follow up with tellSelection.
    // An index of -1 leaves no tile selected.
    if (VLGLMultiViewerItem* old = itemAtIndex(m_selectedIndex))
        old->setSelected(false);
    m_selectedIndex = index;
    if (VLGLMultiViewerItem* now = itemAtIndex(index))
        now->setSelected(true);
}

void VLGLMultiViewerRenderer::tellSelection() { tell(selectionObservers, m_selectedIndex); }

void VLGLMultiViewerRenderer::itemTapped(VLGLMultiViewerItem* item) {
    const int32_t index = indexOfItem(item);
    // A further tap on the selected tile is not reported again.
    if (index < 0 || index == m_selectedIndex)
        return;
    select(index);
    tellSelection();
}

void VLGLMultiViewerRenderer::itemDoubleTapped(VLGLMultiViewerItem* item) {
    const int32_t index = indexOfItem(item);
    // Only passes the index on; the zoom itself is started by whoever calls toggleZoom.
    if (index >= 0)
        tell(doubleClickObservers, index);
}

void VLGLMultiViewerRenderer::itemScaleChanged(VLGLMultiViewerItem* item, float scale) {
    const int32_t index = indexOfItem(item);
    if (index >= 0)
        tell(scaleObservers, index, scale);
}

void VLGLMultiViewerRenderer::clearSelection() {
    // A zoom needs its selected tile to find the way back, so the selection cannot be cleared
    // during one.
    if (m_busy || m_zoomed || m_selectedIndex < 0)
        return;
    select(-1);
    tellSelection();
}

void VLGLMultiViewerRenderer::pagerTapped() { clearSelection(); }

// The counterpart of the line in toggleZoom that sets m_busy; until this runs, input, removal and
// zooming stay blocked.
void VLGLMultiViewerRenderer::zoomSettled() { m_busy = false; }

void VLGLMultiViewerRenderer::pagerFrameChanged(KRect frame) {
    if (m_infoPanel)
        m_infoPanel->layoutInBounds(KRect{0, 0, frame.width, frame.height});
}

void VLGLMultiViewerRenderer::pagerPageCountChanged(KGLPageRenderTree* /*tree*/, int64_t count) {
    tell(pageCountObservers, count);
}

void VLGLMultiViewerRenderer::pagerPageChanged(KGLPageRenderTree* /*tree*/, int64_t page) {
    if (m_zoomed) {
        // In a zoom there is one tile a page, so the page number is used as the tile index once it
        // has been checked against the list.
        if (page < 0 || page >= itemCount())
            return;
        m_selectedIndex = int32_t(page);
        tellSelection();
        VLGLMultiViewerItem* tile = itemAtIndex(m_selectedIndex);
        // The zoom moves to the tile now shown; this is also how a step made in moveSelection
        // reaches the pager.
        m_pager->setZoomedTile(tile);
        showItemInfo(tile);
        return;
    }
    // Turning the page drops a selection that would be left behind, except while moveSelection
    // turns the page itself.
    if (m_selectionClearing && m_selectedIndex >= 0) {
        select(-1);
        tellSelection();
    }
}

void VLGLMultiViewerRenderer::moveSelection(int32_t direction, bool animated) {
    const int32_t count = itemCount();
    if (m_busy || count == 0)
        return;
    int64_t columns = 0, rows = 0;
    m_pager->gridSize(&columns, &rows);
    columns = std::max<int64_t>(columns, 1);
    rows = std::max<int64_t>(rows, 1);
    int32_t index = m_selectedIndex;
    // Starting from the first tile of the shown page; right after tiles were removed the pager may
    // still show a page past the last tile, so the index is kept to the last one.
    if (index < 0 || index >= count)
        index = int32_t(std::min<int64_t>(columns * rows * shownPage(), count - 1));
    // Keeps pagerPageChanged from clearing the selection when the page turns below; it covers
    // changes reported before this method returns.
    m_selectionClearing = false;
    int32_t next = index;
    bool wrapped = false;
    if (m_zoomed) {
        if (direction == VLGLMultiViewerDirectionLeft) {
            next = index - 1;
            if (next < 0) {
                next = count - 1;
                wrapped = true;
            }
        } else if (direction == VLGLMultiViewerDirectionRight) {
            next = index + 1;
            if (next >= count) {
                next = 0;
                wrapped = true;
            }
        }
        // Each tile fills a page here, so the tile index is passed as the page. Stepping right
        // from tile 4 of 5 gives 0 with wrapped set.
        if (count > 1 && next != index) {
            if (wrapped)
                m_pager->setCurrentPage(next, kPageDuration, 0);
            else
                m_pager->scrollToPage(next, kPageDuration, 0);
        }
        // Set without select, so no selection frame appears around the zoomed tile.
        m_selectedIndex = next;
    } else {
        const VLGLMultiViewerTilePlace old = m_pager->locateTile(index);
        switch (direction) {
        case VLGLMultiViewerDirectionRight:
            next = index + 1;
            if (next >= count) {
                next = 0;
                wrapped = true;
            }
            break;
        case VLGLMultiViewerDirectionLeft:
            next = index - 1;
            if (next < 0) {
                next = count - 1;
                wrapped = true;
            }
            break;
        case VLGLMultiViewerDirectionUp:
            // Up and down stay on the page: nothing happens in the top row, and likewise in the
            // bottom row for down.
            if (old.row > 0)
                next = int32_t(std::max<int64_t>(index - columns, 0));
            break;
        case VLGLMultiViewerDirectionDown:
            // A short last row is met by stopping at the last tile: with 3 columns, 2 rows and 5
            // tiles, down from 2 would be 5 and becomes 4.
            if (old.row < rows - 1)
                next = int32_t(std::min<int64_t>(index + columns, count - 1));
            break;
        default:
            break;
        }
        const int64_t page = m_pager->locateTile(next).page;
        // The second test matters if the selection lies on another page than the one shown: the
        // view then goes there even though the step stays on one page.
        if (page != old.page || page != shownPage()) {
            if (!animated)
                m_pager->jumpToPage(page);
            else if (wrapped)
                m_pager->setCurrentPage(page, kPageDuration, 0);
            else
                m_pager->scrollToPage(page, kPageDuration, 0);
        }
        select(next);
    }
    // Restored before the observers are told, so that a page turned by one of them is treated as
    // usual.
    m_selectionClearing = true;
    tellSelection();
}

void VLGLMultiViewerRenderer::dropSelection() {
    if (m_zoomed)
        toggleZoom();
    else
        clearSelection();
}

void VLGLMultiViewerRenderer::toggleZoom() {
    // Does nothing without a selected tile, as there would be nothing to enlarge.
    if (m_busy || !itemAtIndex(m_selectedIndex))
        return;
    const bool entering = !m_zoomed;
    logMessage(kModule, this, kLogDebug, "zoom %s tile %d.", entering ? "into" : "out of", m_selectedIndex);
    // On the way in the selected tile is left active and the others fade out; on the way out all
    // of them are made active again.
    for (int32_t i = 0; i < itemCount(); ++i) {
        if (entering && i == m_selectedIndex)
            continue;
        itemAtIndex(i)->setActive(!entering, kFadeDuration);
    }
    if (KGLPageNavHolder* navigation = m_pager->navigationHolder())
        navigation->setVisible(!entering);
    // Set before the pager is told, because pagerPageChanged reads it to choose between moving the
    // zoom and dropping the selection.
    m_zoomed = entering;
    if (!entering) {
        m_pager->setZoomedTile(nullptr);
        // The selected tile is framed again before the tiles go back, so that the view returns
        // to its page.
        if (VLGLMultiViewerItem* tile = itemAtIndex(m_selectedIndex))
            tile->selectionFrame()->setVisible(true);
        hideInfoPanel();
    } else {
        VLGLMultiViewerItem* tile = itemAtIndex(m_selectedIndex);
        m_pager->setZoomedTile(tile);
        showItemInfo(tile);
    }
    // Cleared in zoomSettled. The animated layout asked for next is what starts the movement that
    // leads there, so the two lines belong together.
    m_busy = true;
    m_pager->setNeedsLayout(true);
    m_slideShow->stop();
    tell(slideShowStoppedObservers);
}

void VLGLMultiViewerRenderer::showItemInfo(VLGLMultiViewerItem* item) {
    if (!m_infoPanel)
        return;
    m_infoPanel->setIcon(item ? item->footerIcon()->texture().get() : nullptr);
    m_infoPanel->setTitle(item ? item->titleLabel()->text().get() : nullptr);
    m_infoPanel->setSubtitle(item ? item->statusLabel()->text().get() : nullptr);
    m_infoPanel->showTimed(0.25f, 1.0f, 0.25f);
    // The pager answers through pagerFrameChanged, which lays the panel out again with its new
    // texts.
    m_pager->requestFrameNotification();
}

void VLGLMultiViewerRenderer::hideInfoPanel() {
    if (m_infoPanel)
        m_infoPanel->hide(0);
}

void VLGLMultiViewerRenderer::nextPage() {
    if (!m_pager)
        return;
    // In a zoom, turning the page means selecting the neighbouring tile, so selection and
    // observers follow along.
    if (m_zoomed) {
        moveSelection(VLGLMultiViewerDirectionRight, true);
        return;
    }
    const int64_t pages = m_pager->pageCount();
    if (pages <= 1)
        return;
    const int64_t page = shownPage();
    // Wraps at the end: with 3 pages, page 2 is followed by page 0. A single page has already
    // returned above.
    if (page + 1 < pages)
        m_pager->scrollToPage(page + 1, kPageDuration, 0);
    else
        m_pager->setCurrentPage(0, kPageDuration, 0);
}

void VLGLMultiViewerRenderer::previousPage() {
    if (!m_pager)
        return;
    if (m_zoomed) {
        moveSelection(VLGLMultiViewerDirectionLeft, true);
        return;
    }
    const int64_t pages = m_pager->pageCount();
    if (pages <= 1)
        return;
    const int64_t page = shownPage();
    // The mirror of nextPage: page 0 is followed by the last one.
    if (page > 0)
        m_pager->scrollToPage(page - 1, kPageDuration, 0);
    else
        m_pager->setCurrentPage(pages - 1, kPageDuration, 0);
}

// --- input

void VLGLMultiViewerRenderer::dispatchEvent(KGLEvent* event) {
    // Events that arrive during the zoom movement are dropped, not kept for later.
    if (m_busy || !m_manager || !event)
        return;
    // Moving the mouse over a zoomed tile brings its information back; the event still goes on to
    // the scene.
    if (m_zoomed) {
        KGLMouseEvent* mouse = kQueryClass<KGLMouseEvent>(static_cast<MObject*>(event));
        if (mouse && mouse->type == KGLMouseMove)
            if (VLGLMultiViewerItem* tile = itemAtIndex(m_selectedIndex))
                showItemInfo(tile);
    }
    m_manager->dispatchEvent(event);
}

void VLGLMultiViewerRenderer::pointerMoved(KPoint point) {
    if (m_manager)
        m_manager->dispatchEvent(KGLMouseEvent::moveEventWithLocation(point));
}

void VLGLMultiViewerRenderer::pointerLeft() {
    // A point outside a view that starts at 0, 0, so nothing remains under the pointer.
    if (m_manager)
        m_manager->dispatchEvent(KGLMouseEvent::moveEventWithLocation(KPoint{-1, -1}));
}

void VLGLMultiViewerRenderer::setSlideShowPeriod(double seconds) {
    if (!m_slideShow)
        return;
    // Zero or a negative period stops the show; otherwise the period is set before the start.
    if (seconds > 0) {
        m_slideShow->setPeriod(float(seconds));
        m_slideShow->start();
    } else {
        m_slideShow->stop();
    }
}

void VLGLMultiViewerRenderer::setToolbar(KGLSceneObject* toolbar) {
    // The old toolbar leaves its parent before the pointer is replaced, as it could not be reached
    // afterwards.
    if (m_toolbar)
        m_toolbar->removeFromParent();
    m_toolbar = toolbar;
    if (m_toolbar && m_overlay)
        m_overlay->addSubObject(m_toolbar);
    // The toolbar's height sets the inset of the tiles, so the geometry is worked out again with
    // the same scales. Before the view has a size this is left to the first setViewGeometry.
    if (m_manager && m_viewRect.width > 0 && m_viewRect.height > 0)
        setViewGeometry(m_manager->contentScale(), m_manager->guiScale(), m_manager->thirdScale(), m_viewRect);
}

void VLGLMultiViewerRenderer::setMessage(KString* text) {
    if (!text) {
        // The label is hidden and kept, so the next message can use it again.
        if (m_message)
            m_message->setVisible(false);
        return;
    }
    if (!m_manager)
        return;
    if (!m_message) {
        m_message = kNew<KGLTextLabel>();
        m_message->setDefaultsFromRenderManager(m_manager);
        m_message->setUserInteractionsEnabled(false);
        m_overlay->addSubObject(m_message);
    }
    m_message->setVisible(true);
    // The text has to be set before centring, which measures it.
    m_message->setText(text);
    centreMessage();
}

void VLGLMultiViewerRenderer::centreMessage() {
    if (!m_message || !m_pager)
        return;
    const KRect r = m_pager->frame();
    // Without a view size there is nothing to centre in; setViewGeometry centres a visible message
    // again once the size is known.
    if (r.width <= 0 || r.height <= 0)
        return;
    // The pending size is used because the text set just before may not have been applied yet.
    const KSize size = m_message->pendingTextSize();
    double toolbarHeight = 0;
    if (m_toolbar)
        toolbarHeight = m_toolbar->contentSize().height;
    // Centres in the space below the toolbar and cuts to whole units: in 800 by 600 with a toolbar
    // of 40, a text of 200 by 20 goes to 300, 270.
    m_message->setFrame(KRect{std::trunc((r.width - size.width) / 2),
                              std::trunc((r.height - size.height - toolbarHeight) / 2), size.width, size.height});
}

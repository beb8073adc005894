// The widget that fills the multi-viewer window: it draws the whole multi-viewer scene (tiles,
// pager, slide show, toolbar) with OpenGL through the scene renderer on a 20 ms timer, and turns
// Qt's mouse, wheel, key, resize and drop events into scene events or requests of the window.
// It never paints through Qt. Main thread only.
#pragma once

#include "core/KObject.h"
#include "scene/KGLContext.h"

#include <QWidget>

class KArray;
class KBitmap;
class KDictionary;
class KGLButton;
class KGLControl;
class KGLOpenGLQtContext;
class KGLSlider;
class KGLSprite;
class KGLToolbar;
class KMutableDictionary;
class KString;
class MVLPRenderer;
class QTimer;
class VLGLMultiViewerRenderer;
class VLMVRendererView;
class VLQtMultiViewer;

K_CLASS_STATICS(VLMVRendererViewCallbackListener);

// Stands between the scene's controls and the view, so that a control's late notice after the
// view has gone does nothing.
class VLMVRendererViewCallbackListener
    : public KInherits<KObject, VLMVRendererViewCallbackListener_statics::typeNameVal> {
public:
    VLMVRendererView* view = nullptr;
    void buttonTapped(KGLControl* control);
    void sliderValueChanged(KGLSlider* slider);
    void toolbarDoubleTapped(KGLToolbar* toolbar);
};

class VLMVRendererView : public QWidget {
    Q_OBJECT

public:
    // The toolbar's buttons by their tags.
    enum ToolbarTag : int32_t {
        kTagPreviousPage = 1,
        kTagPlay = 2,
        kTagNextPage = 3,
        kTagSettings = 4,
        kTagFullScreen = 5,
        kTagControl = 6,
        kTagObserve = 7,
        kTagCurtain = 8,
        kTagRemove = 9,
        kTagLowQuality = 10,
        kTagHighQuality = 11,
    };

    VLMVRendererView(VLQtMultiViewer* owner, int32_t rendererPreference, QWidget* parent);
    ~VLMVRendererView() override;

    void setup(KDictionary* settings);
    void requestFrame(bool force);
    void cleanup();

    // ---- Forwarded to the scene renderer.
    void setItemCount(int32_t count);
    void setItemTitle(int32_t index, KString* text);
    void setItemStatusText(int32_t index, KString* text);
    void setItemIcon(int32_t index, KBitmap* bitmap);
    void setItemSpinnerVisible(int32_t index, bool visible);
    void setItemSmallSpinnerVisible(int32_t index, bool visible);
    void setItemErrorVisible(int32_t index, bool visible);
    void setItemWaitingForPicture(int32_t index);
    void setMessage(KString* text);
    void removeSelectedItem();
    void toggleZoom();
    int32_t selectedItemIndex() const;
    KSmartPtr<MVLPRenderer> rendererAtIndex(int32_t index);
    void setShowServerInfo(bool show);
    void setShowUserIcon(bool show);

    // ---- The toolbar's state.
    void setActionButtonsEnabled(bool observe, bool control, bool curtain);
    void setRemoveButtonEnabled(bool enabled);
    void setItemWidth(double width);
    void setSlideshowPeriod(double seconds);
    void setSlideshowEnabled(bool enabled);
    void setSlideshowPlaying(bool playing);
    void showNextPage();
    void showPreviousPage();
    // A toolbar button was tapped (acted on by its tag), the item-size slider moved (its value is
    // the new item width), the toolbar was double-tapped.
    void toolbarAction(KGLControl* control);
    void sliderValueChanged(KGLSlider* slider);
    void toolbarDoubleTapped();

    VLGLMultiViewerRenderer* sceneRenderer() const { return m_renderer.get(); }
    KGLToolbar* toolbar() const { return m_toolbar.get(); }
    // The toolbar's button of a tag, or null before the toolbar exists.
    KGLButton* toolbarButton(int32_t tag) const;
    KGLSlider* itemSizeSlider() const { return m_slider.get(); }
    bool isSceneReady() const { return m_sceneReady; }
    bool isClosing() const { return m_closing; }
    bool isSlideshowPlaying() const { return m_slideshowPlaying; }
    bool isSlideshowEnabled() const { return m_slideshowEnabled; }
    bool isFullScreenActive() const { return m_fullScreenActive; }
    int32_t imageQuality() const { return m_imageQuality; }
    double itemWidth() const { return m_itemWidth; }
    // Whether a toolbar button is enabled (by its tag).
    bool isToolbarButtonEnabled(int32_t tag) const;
    int32_t panState() const { return m_panState; }
    int framesDrawn() const { return m_framesDrawn; }

    // The keyed interface image, or null.
    KSmartPtr<KBitmap> imageForKey(const char* key);
    // The interface image at a path under "images/", or null after telling the window.
    KSmartPtr<KBitmap> loadImage(const QString& path);

public Q_SLOTS:
    void renderFrame();

protected:
    QPaintEngine* paintEngine() const override { return nullptr; }
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int32_t buildScene(int32_t itemCount, double itemWidth);
    bool selectNextContextKind();
    int32_t createContext();
    int32_t initializeGL();
    void reportInitError(int32_t code);
    int32_t loadImages();
    void buildToolbar();
    KSmartPtr<KGLButton> makeButton(int32_t tag, const char* icon, bool disabledImage, const char* title,
                                    const char* note, bool enabled);
    KSmartPtr<KGLSprite> makeSprite(KBitmap* texture, double width, double height);
    KSmartPtr<KBitmap> toolbarImage(const char* name);
    void setPlayImages(bool playing);
    void setButtonEnabled(int32_t tag, bool enabled);
    void showImageQuality();
    void applyViewSize(int width, int height);
    void registerWindowHandlers();
    void removeWindowHandlers();
    void endPan(double x, double y);

    KSmartPtr<VLGLMultiViewerRenderer> m_renderer;
    KSmartPtr<KGLOpenGLQtContext> m_context;
    KGLDisplayParameters m_displayParameters;
    int32_t m_rendererPreference;
    KSmartPtr<VLQtMultiViewer> m_owner;
    int32_t m_panState = 0;
    // The part of a notch (120 eighths of a degree) that a touchpad's small wheel steps have
    // turned and no page has yet followed.
    int64_t m_wheelRemainder = 0;
    double m_panX = 0, m_panY = 0;
    KSmartPtr<KMutableDictionary> m_images;
    double m_itemWidth = 0.3;
    int32_t m_imageQuality = 1;
    KSmartPtr<VLMVRendererViewCallbackListener> m_listener;
    bool m_closing = false;
    int32_t m_contextKind = -1;
    bool m_sceneReady = false;
    // The toolbar's button states by tag (enabled), its full-screen toggle.
    bool m_buttonEnabled[12] = {false, false, false, false, true, true, false, false, false, false, true, true};
    bool m_fullScreenActive = false;
    double m_slideshowPeriod = 2.0;
    bool m_slideshowPlaying = false;
    bool m_slideshowEnabled = false;
    KSmartPtr<KGLToolbar> m_toolbar;
    KSmartPtr<KGLButton> m_buttons[12];
    KSmartPtr<KGLSlider> m_slider;
    KSmartPtr<KGLSprite> m_itemSizeGroup;
    // Play and pause pictures: normal, hover, pushed.
    KSmartPtr<KBitmap> m_playImages[3];
    KSmartPtr<KBitmap> m_pauseImages[3];
    QTimer* m_timer = nullptr;
    bool m_automaticRendering = true;
    int m_framesDrawn = 0;
};

/*
 * Draws the multi-viewer's grid of tiles and its toolbar with OpenGL inside a Qt widget, and turns
 * Qt input into scene events. The set-up makes the context, the scene renderer and the toolbar in
 * that order, then starts a timer that draws the frames. Input goes down to the renderer as events
 * or direct calls; toolbar taps come back through a small listener object and are passed on to the
 * owner, which also observes the renderer directly. The context is shared by frames, resizes and
 * the teardown, which each take its lock and make it current first. Once the teardown has set the
 * closing flag, the input handlers do nothing more.
 */
#include "VLMVRendererView.h"

#include "VLGLMultiViewerRenderer.h"
#include "VLQtMultiViewer.h"
#include "VLWheelNotches.h"
#include "connection/MVLPRenderer.h"
#include "controls/KGLButton.h"
#include "controls/KGLSlider.h"
#include "controls/KGLToolbar.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KSelector.h"
#include "core/KString.h"
#include "gl/KGLOpenGLQtContext.h"
#include "imaging/KBitmap.h"
#include "imaging/KColor.h"
#include "scene/KGLEvent.h"
#include "scene/KGLLayouters.h"
#include "scene/KGLRenderManager.h"
#include "shell/VLPlatformHelper.h"
#include "system/KLocalize.h"

#include <QByteArray>
#include <QCursor>
#include <QDataStream>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>

// Q_INIT_RESOURCE declares a function at the place where it is expanded, so it cannot be used
// inside a namespace; hence this wrapper stands outside the anonymous one below.
static void initialiseMultiViewerResources() { Q_INIT_RESOURCE(multiviewer); }

namespace {

const char* kModule = "MVRendererView";
// Drag enter, drag move and drop all test for this one format; dropEvent also relies on its
// layout, a source string, a count and that many ids.
const char kServersMimeType[] = "application/vlservers";
// Pan moves count only this far below the top edge, where the toolbar lies.
const int kToolbarBand = 40;

// Pictures the scene needs under fixed keys. loadImages stops at the first one that cannot be
// loaded and the scene set-up then fails, so an entry added here needs its file in the resources.
// The keys must match those buildScene asks for.
const struct {
    const char* key;
    const char* path;
} kKeyedImages[] = {
    {"mv_spinner", "multiviewer/mv_spinner.png"},
    {"mv_error", "multiviewer/mv_error.png"},
    {"mv_shadow", "multiviewer/mv_shadow.png"},
    {"mv_pagecontrol_dot_normal_on", "multiviewer/pagecontrol/mv_pagecontrol_dot_normal_on.png"},
    {"mv_pagecontrol_dot_hovered_on", "multiviewer/pagecontrol/mv_pagecontrol_dot_hovered_on.png"},
    {"mv_pagecontrol_dot_pushed_on", "multiviewer/pagecontrol/mv_pagecontrol_dot_pushed_on.png"},
    {"mv_pagecontrol_dot_normal_off", "multiviewer/pagecontrol/mv_pagecontrol_dot_normal_off.png"},
    {"mv_pagecontrol_dot_hovered_off", "multiviewer/pagecontrol/mv_pagecontrol_dot_hovered_off.png"},
    {"mv_pagecontrol_dot_pushed_off", "multiviewer/pagecontrol/mv_pagecontrol_dot_pushed_off.png"},
    {"mv_pagecontrol_arrow_first_normal", "multiviewer/pagecontrol/mv_pagecontrol_arrow_first_normal.png"},
    {"mv_pagecontrol_arrow_first_hovered", "multiviewer/pagecontrol/mv_pagecontrol_arrow_first_hovered.png"},
    {"mv_pagecontrol_arrow_first_pushed", "multiviewer/pagecontrol/mv_pagecontrol_arrow_first_pushed.png"},
    {"mv_pagecontrol_arrow_last_normal", "multiviewer/pagecontrol/mv_pagecontrol_arrow_last_normal.png"},
    {"mv_pagecontrol_arrow_last_hovered", "multiviewer/pagecontrol/mv_pagecontrol_arrow_last_hovered.png"},
    {"mv_pagecontrol_arrow_last_pushed", "multiviewer/pagecontrol/mv_pagecontrol_arrow_last_pushed.png"},
    {"mv_pagecontrol_arrow_left_normal", "multiviewer/pagecontrol/mv_pagecontrol_arrow_left_normal.png"},
    {"mv_pagecontrol_arrow_left_hovered", "multiviewer/pagecontrol/mv_pagecontrol_arrow_left_hovered.png"},
    {"mv_pagecontrol_arrow_left_pushed", "multiviewer/pagecontrol/mv_pagecontrol_arrow_left_pushed.png"},
    {"mv_pagecontrol_arrow_right_normal", "multiviewer/pagecontrol/mv_pagecontrol_arrow_right_normal.png"},
    {"mv_pagecontrol_arrow_right_hovered", "multiviewer/pagecontrol/mv_pagecontrol_arrow_right_hovered.png"},
    {"mv_pagecontrol_arrow_right_pushed", "multiviewer/pagecontrol/mv_pagecontrol_arrow_right_pushed.png"},
    {"mv_notifier_bg", "multiviewer/mv_notifier_bg.png"},
    {"mv_small_spinner", "multiviewer/mv_small_spinner.png"},
};

// Null without settings or without a number under the key; the three readers below turn that into
// their own default.
KNumber* numberIn(KDictionary* settings, const char* key) {
    return settings ? kQueryClass<KNumber>(settings->objectForKey(KSTR(key))) : nullptr;
}
bool boolIn(KDictionary* settings, const char* key) {
    KNumber* n = numberIn(settings, key);
    return n && n->boolValue();
}
// A missing number reads as 0, so a set-up without "multiViewerImageQuality" gets quality 0.
int32_t intIn(KDictionary* settings, const char* key) {
    KNumber* n = numberIn(settings, key);
    return n ? n->intValue() : 0;
}
double doubleIn(KDictionary* settings, const char* key, double fallback) {
    KNumber* n = numberIn(settings, key);
    return n ? n->doubleValue() : fallback;
}

// The UTF-8 bytes are a temporary that lives until the end of this full expression, long enough
// for the call; the pointer must not be kept beyond it.
KSmartPtr<KString> kText(const QString& text) { return KString::stringWithUTF8String(text.toUtf8().constData()); }

// Removes every selector aimed at the target from an observer list.
template <class List>
void removeWithTarget(List& list, const KObject* target) {
    // Empty entries are kept, since the test needs a selector before it compares the target, and
    // the others keep their order.
    list.erase(std::remove_if(list.begin(), list.end(), [target](const auto& s) { return s && s->target() == target; }),
               list.end());
}

}  // namespace

// The toolbar's controls call this object rather than the view. cleanup clears the view pointer,
// so a tap that arrives later ends here.
void VLMVRendererViewCallbackListener::buttonTapped(KGLControl* control) {
    if (view && control)
        view->toolbarAction(control);
}

void VLMVRendererViewCallbackListener::sliderValueChanged(KGLSlider* slider) {
    if (view && slider)
        view->sliderValueChanged(slider);
}

void VLMVRendererViewCallbackListener::toolbarDoubleTapped(KGLToolbar* toolbar) {
    (void)toolbar;
    if (view)
        view->toolbarDoubleTapped();
}

// No OpenGL work happens here: the context needs the top-level window's native handle, so it waits
// for setup.
VLMVRendererView::VLMVRendererView(VLQtMultiViewer* owner, int32_t rendererPreference, QWidget* parent)
    : QWidget(parent), m_rendererPreference(rendererPreference), m_owner(owner) {
    initialiseMultiViewerResources();
    setObjectName(QStringLiteral("multiViewerRendererView"));
    // The widget's pixels come from the OpenGL context, not from Qt's own painting.
    setAttribute(Qt::WA_PaintOnScreen);
    // Without mouse tracking Qt sends moves only while a button is held, and the scene would get
    // no hover positions.
    setAttribute(Qt::WA_MouseTracking);
    setAcceptDrops(true);
    logMessage(kModule, this, kLogDebug, "ctor.");
    m_listener = kNew<VLMVRendererViewCallbackListener>();
    // A plain back pointer that holds nothing; cleanup resets it before the view goes.
    m_listener->view = this;
}

// cleanup can run a second time here after an earlier call, as each part is tested for null. The
// listener goes last because the controls released by cleanup still name it.
VLMVRendererView::~VLMVRendererView() {
    logMessage(kModule, this, kLogDebug, "dtor.");
    cleanup();
    m_images = nullptr;
    m_listener = nullptr;
}

// The first call builds the scene from the settings; a later one finds the renderer in place and
// only applies the shown flags, the quality and the size again. If the scene cannot be built the
// timer is not started, so no frames are drawn.
void VLMVRendererView::setup(KDictionary* settings) {
    const bool showServerInfo = boolIn(settings, "multiViewerShowServerInfo");
    const bool showUserIcon = boolIn(settings, "multiViewerShowUserIcon");
    const int32_t itemCount = intIn(settings, "initialItemsCount");
    // Two qualities only: 0 stays 0 and other values become 1, which is what showImageQuality
    // compares with.
    m_imageQuality = intIn(settings, "multiViewerImageQuality") == 0 ? 0 : 1;
    const int32_t width = intIn(settings, "initWidth");
    const int32_t height = intIn(settings, "initHeight");
    // The item width is also the slider's value, whose range is 0 to 1; it must be read before
    // buildScene, which gives it to both the renderer and the slider.
    m_itemWidth = doubleIn(settings, "multiViewerGridItemWidth", 0.3);
    m_slideshowPeriod = doubleIn(settings, "multiViewerSlideshowPeriod", 2.0);
    logMessage(kModule, this, kLogDebug, "******** multiviewer renderer setup(), size %d x %d.", width, height);
    if (!m_renderer && buildScene(itemCount, m_itemWidth) != 0)
        return;
    if (!m_context || !m_renderer)
        return;
    m_renderer->setFootersShown(showServerInfo);
    m_renderer->setIconsShown(showUserIcon);
    showImageQuality();
    // The size is in device pixels, as in resizeEvent; applyViewSize divides it by the pixel
    // ratio.
    applyViewSize(width, height);
    // A second set-up replaces the frame timer rather than adding one.
    if (m_timer) {
        m_timer->stop();
        delete m_timer;
    }
    // The timer has no parent, so it is deleted by hand here and in cleanup. The view is the
    // connection's context object, so the connection ends with the view.
    m_timer = new QTimer();
    connect(m_timer, &QTimer::timeout, this, [this] { renderFrame(); });
    // A tick every 20 ms, so at most 50 frames a second.
    m_timer->start(20);
}

// Steps through the kinds for buildScene's loop: the first call moves from -1 to 5 and returns
// true, the next moves to 0 and returns false, which ends the loop.
bool VLMVRendererView::selectNextContextKind() {
    // OpenGL is the one kind of context: hardware first, then nothing.
    m_contextKind = m_contextKind == -1 ? 5 : 0;
    logMessage(kModule, this, kLogDebug, "creating context #%d.", m_contextKind);
    if (m_contextKind == 0)
        return false;
    logMessage(kModule, this, kLogDebug, "OpenGL Hardware");
    m_displayParameters.backEndKind = KGLBackEndOpenGL;
    m_displayParameters.reserved = 0;
    return true;
}

// The top-level window must already have its native window: windowHandle() gives null before that,
// and the creation fails.
int32_t VLMVRendererView::createContext() {
    QWindow* surface = window() ? window()->windowHandle() : nullptr;
    if (!surface) {
        logMessage(kModule, this, kLogDebug, "failed to create context [%d].", m_displayParameters.backEndKind);
        return KResultFail;
    }
    m_context = kNew<KGLOpenGLQtContext>(surface, int64_t(window()->winId()), m_displayParameters);
    // An invalid context stays in m_context, so callers must go by the result or by isValid(), not
    // by the pointer being set.
    if (m_context->isValid()) {
        // The scene graph reads the view's parameters (its scales among them) from the context.
        m_context->setContextInfo(m_displayParameters);
        return 0;
    }
    logMessage(kModule, this, kLogDebug, "failed to create context [%d].", m_displayParameters.backEndKind);
    return KResultFail;
}

// Returns 0 when the context could be made current, 1 without a context and 4 when it could not be
// made current. buildScene passes the code on to the error message.
int32_t VLMVRendererView::initializeGL() {
    if (!m_context)
        return 1;
    m_context->lock();
    if (!m_context->makeCurrent()) {
        m_context->unlock();
        return 4;
    }
    logMessage(kModule, this, kLogDebug, "******** initializeGL().");
    // glGetString may return null, which must not reach a %s format, so an empty text stands in.
    auto text = [](GLenum name) {
        const GLubyte* value = glGetString(name);
        return value ? reinterpret_cast<const char*>(value) : "";
    };
    logMessage(kModule, this, kLogDebug, "VENDOR = %s.", text(GL_VENDOR));
    logMessage(kModule, this, kLogDebug, "RENDERER = %s.", text(GL_RENDERER));
    logMessage(kModule, this, kLogDebug, "VERSION = %s.", text(GL_VERSION));
    // The context stays current for the rest of the set-up; its lock is held only around each
    // use, as the frames and resizes take it again.
    m_context->unlock();
    return 0;
}

// The number in the text names the step that failed: 3 for creating the context, 1 or 4 from
// initializeGL. A failed creation thus reads "OpenGL error: init result 3 ."
void VLMVRendererView::reportInitError(int32_t code) {
    char text[64];
    snprintf(text, sizeof text, "OpenGL error: init result %d .", code);
    if (m_owner)
        m_owner->rendererError(KString::stringWithUTF8String(text), false);
}

// Tries the context kinds until one gives a working renderer, then loads the pictures and builds
// the toolbar. A "continue" moves on to the next kind. Returns 0 only when all of it is in place;
// failures have been reported to the owner by then.
int32_t VLMVRendererView::buildScene(int32_t itemCount, double itemWidth) {
    m_sceneReady = false;
    int32_t result = 0;
    while (selectNextContextKind()) {
        // What an earlier round left is taken down in this order: the renderer draws with the
        // context, so it shuts down before the context is released.
        if (m_renderer) {
            m_renderer->shutdown();
            m_renderer = nullptr;
        }
        if (m_context) {
            m_context->releaseContext();
            m_context = nullptr;
        }
        // Set before the attempt, so that when creation fails and no kind is left, this code is
        // the one reported.
        result = 3;
        if (createContext() != 0)
            continue;
        result = 0;
        if (!m_context->isValid())
            continue;
        result = initializeGL();
        if (result != 0)
            continue;
        m_renderer = kNew<VLGLMultiViewerRenderer>();
        m_renderer->init(m_context);
        m_renderer->setItemCount(itemCount);
        m_renderer->setItemWidth(itemWidth);
        m_sceneReady = true;
        // Needs the renderer just made, whose observer lists it fills.
        registerWindowHandlers();
        break;
    }
    if (!m_sceneReady || !m_context || !m_context->isValid()) {
        reportInitError(result);
        return KResultFail;
    }
    // One missing picture fails the whole set-up; loadImage has told the owner which one.
    if (loadImages() != 0)
        return KResultFail;
    m_renderer->setSpinnerImage(imageForKey("mv_spinner"));
    m_renderer->setErrorImage(imageForKey("mv_error"));
    m_renderer->setShadowImage(imageForKey("mv_shadow"));
    // The order counts, as the renderer gets plain arrays: normal, pushed, hovered, first for
    // "off" and then for "on". Index 4 is therefore the pushed "on" dot. The table of keyed
    // pictures lists hovered before pushed, so do not copy its order.
    KSmartPtr<KBitmap> dots[6] = {
        imageForKey("mv_pagecontrol_dot_normal_off"),  imageForKey("mv_pagecontrol_dot_pushed_off"),
        imageForKey("mv_pagecontrol_dot_hovered_off"), imageForKey("mv_pagecontrol_dot_normal_on"),
        imageForKey("mv_pagecontrol_dot_pushed_on"),   imageForKey("mv_pagecontrol_dot_hovered_on")};
    // Three states for each arrow in the order first, left, right, last, so the index is arrow * 3
    // + state: 7 is the right arrow (2 * 3) pushed (+ 1).
    KSmartPtr<KBitmap> arrows[12] = {
        imageForKey("mv_pagecontrol_arrow_first_normal"),  imageForKey("mv_pagecontrol_arrow_first_pushed"),
        imageForKey("mv_pagecontrol_arrow_first_hovered"), imageForKey("mv_pagecontrol_arrow_left_normal"),
        imageForKey("mv_pagecontrol_arrow_left_pushed"),   imageForKey("mv_pagecontrol_arrow_left_hovered"),
        imageForKey("mv_pagecontrol_arrow_right_normal"),  imageForKey("mv_pagecontrol_arrow_right_pushed"),
        imageForKey("mv_pagecontrol_arrow_right_hovered"), imageForKey("mv_pagecontrol_arrow_last_normal"),
        imageForKey("mv_pagecontrol_arrow_last_pushed"),   imageForKey("mv_pagecontrol_arrow_last_hovered")};
    // Plain pointers for the call below; the two arrays of smart pointers above keep the bitmaps
    // alive until it returns.
    KBitmap* dotPointers[6];
    KBitmap* arrowPointers[12];
    for (int i = 0; i < 6; ++i)
        dotPointers[i] = dots[i].get();
    for (int i = 0; i < 12; ++i)
        arrowPointers[i] = arrows[i].get();
    m_renderer->setPageControlImages(dotPointers, arrowPointers);
    m_renderer->setBackgroundColor(KColor::colorWithRGBA(255, 255, 255, 255));
    m_renderer->setInfoPanelImage(imageForKey("mv_notifier_bg"));
    m_renderer->setSmallSpinnerImage(imageForKey("mv_small_spinner"));
    buildToolbar();
    return 0;
}

// loadImage adds "images/" in front, so "separator.png" is looked up as
// "images/multiviewer/win_toolbar/separator.png".
KSmartPtr<KBitmap> VLMVRendererView::toolbarImage(const char* name) {
    return loadImage(QStringLiteral("multiviewer/win_toolbar/") + QString::fromUtf8(name));
}

// Equal minimum and maximum pin the sprite to one size. Without a texture it serves as an empty
// gap in the toolbar.
KSmartPtr<KGLSprite> VLMVRendererView::makeSprite(KBitmap* texture, double width, double height) {
    KSmartPtr<KGLSprite> sprite = kNew<KGLSprite>();
    sprite->setDefaultsFromRenderManager(m_renderer->renderManager());
    if (texture)
        sprite->setTextureNonatomic(texture);
    sprite->minimumWidth = sprite->maximumWidth = width;
    sprite->minimumHeight = sprite->maximumHeight = height;
    return sprite;
}

// Makes a button and enters it under its tag, which must be one of the kTag values since it
// indexes the arrays without a check. The pictures follow from the icon name: "rwd" gives
// icon_rwd.png, icon_rwd_hover.png, icon_rwd_pressed.png and, if asked for, icon_rwd_disabled.png.
KSmartPtr<KGLButton> VLMVRendererView::makeButton(int32_t tag, const char* icon, bool disabledImage, const char* title,
                                                  const char* note, bool enabled) {
    KSmartPtr<KGLButton> button = kNew<KGLButton>();
    button->setDefaultsFromRenderManager(m_renderer->renderManager());
    const std::string base = std::string("icon_") + icon;
    // The last argument false gives the pictures of the inactive state; toggle buttons get a
    // second set with true in buildToolbar.
    button->setNormalImageNonatomic(toolbarImage((base + ".png").c_str()), false);
    button->setHoverImageNonatomic(toolbarImage((base + "_hover.png").c_str()), false);
    button->setPushedImageNonatomic(toolbarImage((base + "_pressed.png").c_str()), false);
    if (disabledImage)
        button->setDisabledImageNonatomic(toolbarImage((base + "_disabled.png").c_str()), false);
    button->setTitle(klocalize(title, note));
    button->tag = tag;
    // Aimed at the listener, which outlives the view's teardown, and not at the view itself.
    button->clickTargets().add(kSelector(m_listener.get(), &VLMVRendererViewCallbackListener::buttonTapped));
    button->setEnabledNonatomic(enabled);
    // The view keeps its own copy of the enabled state, which toolbarAction and
    // isToolbarButtonEnabled read without asking the control.
    m_buttonEnabled[tag] = enabled;
    m_buttons[tag] = button;
    return button;
}

// Builds the whole toolbar from left to right, in the order the objects are added, and hands it to
// the renderer at the end. It needs a renderer with its render manager, from which each object
// takes its defaults.
void VLMVRendererView::buildToolbar() {
    KGLRenderManager* manager = m_renderer ? m_renderer->renderManager() : nullptr;
    if (!manager || !m_listener)
        return;
    // An opaque light grey pixel, stretched as the background.
    const uint8_t grey[4] = {240, 240, 240, 255};
    KSmartPtr<KBitmap> background = KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, 1, 1, 4, false, grey, true);
    m_toolbar = kNew<KGLToolbar>();
    m_toolbar->setDefaultsFromRenderManager(manager);
    m_toolbar->setTextureNonatomic(background);
    KSmartPtr<KGLLayouterQueue> queue = kNew<KGLLayouterQueue>();
    queue->leftMargin = queue->rightMargin = 12;
    queue->topMargin = queue->bottomMargin = 0;
    queue->spacing = 12;
    m_toolbar->setLayouter(queue);

    KSmartPtr<KBitmap> separator = toolbarImage("separator.png");
    const char* tooltip = "[Qt] Multiviewer Toolbar - tooltip";
    const char* actionTooltip = "[Qt] MultiViewer Toolbar - tooltip";
    // Buttons that need pages or a selected tile start disabled; setSlideshowEnabled,
    // setActionButtonsEnabled and setRemoveButtonEnabled switch them on later.
    m_toolbar->addSubObjectNonatomic(makeButton(kTagPreviousPage, "rwd", true, "Previous page", tooltip, false));
    m_toolbar->addSubObjectNonatomic(makeButton(kTagPlay, "play", true, "Start slideshow", tooltip, false));
    m_toolbar->addSubObjectNonatomic(makeButton(kTagNextPage, "fwd", true, "Next page", tooltip, false));
    m_toolbar->addSubObjectNonatomic(makeSprite(separator, 1, 20));
    KSmartPtr<KGLButton> fullScreen =
        makeButton(kTagFullScreen, "fullscreen", true, "Full screen (or double-click the toolbar)", tooltip, true);
    // In full screen the pictures trade places: the pressed one becomes the normal one, and the
    // plain one shows while the button is pushed.
    fullScreen->setToggle(true);
    fullScreen->setNormalImageNonatomic(toolbarImage("icon_fullscreen_pressed.png"), true);
    fullScreen->setHoverImageNonatomic(toolbarImage("icon_fullscreen_active_hover.png"), true);
    fullScreen->setPushedImageNonatomic(toolbarImage("icon_fullscreen.png"), true);
    m_toolbar->addSubObjectNonatomic(fullScreen);
    m_toolbar->addSubObjectNonatomic(makeSprite(separator, 1, 20));
    m_toolbar->addSubObjectNonatomic(
        makeButton(kTagControl, "click", true, "Connect in Control mode", actionTooltip, false));
    m_toolbar->addSubObjectNonatomic(
        makeButton(kTagObserve, "eye", true, "Connect in Observe mode", actionTooltip, false));
    m_toolbar->addSubObjectNonatomic(
        makeButton(kTagCurtain, "curtain", true, "Connect in Curtain mode", actionTooltip, false));
    m_toolbar->addSubObjectNonatomic(
        makeButton(kTagRemove, "remove", true, "Remove selected server", actionTooltip, false));
    // A gap with flexible width instead of a fixed one, between the buttons for the selected
    // server and the settings of the view.
    KSmartPtr<KGLSprite> spacer = makeSprite(nullptr, 0, 40);
    spacer->minimumWidth = spacer->maximumWidth = 0;
    spacer->flexibleWidth = true;
    m_toolbar->addSubObjectNonatomic(spacer);

    // The item size: small icon, slider, a gap and the large icon.
    m_itemSizeGroup = kNew<KGLSprite>();
    m_itemSizeGroup->setDefaultsFromRenderManager(manager);
    KSmartPtr<KGLLayouterQueue> groupQueue = kNew<KGLLayouterQueue>();
    groupQueue->hideOverflow = false;
    m_itemSizeGroup->setLayouter(groupQueue);
    KSmartPtr<KBitmap> small = toolbarImage("icon_scale_small.png");
    // A picture that could not be loaded gives a sprite of size 0 by 0, so the toolbar is still
    // built.
    m_itemSizeGroup->addSubObjectNonatomic(
        makeSprite(small, small ? double(small->size().width) : 0, small ? double(small->size().height) : 0));
    m_slider = kNew<KGLSlider>();
    m_slider->setDefaultsFromRenderManager(manager);
    m_slider->setTextureNonatomic(toolbarImage("slider/slider_body.png"));
    m_slider->knob()->setNormalImageNonatomic(toolbarImage("slider/slider_knob.png"), false);
    m_slider->knob()->setHoverImageNonatomic(toolbarImage("slider/slider_knob_hover.png"), false);
    m_slider->knob()->setPushedImageNonatomic(toolbarImage("slider/slider_knob_pressed.png"), false);
    m_slider->minimumValue = 0.0f;
    m_slider->maximumValue = 1.0f;
    // Set before the handlers are added below, so the starting value is not reported to the owner
    // as a change.
    m_slider->setValue(float(m_itemWidth));
    m_slider->minimumWidth = 100;
    m_slider->maximumWidth = 150;
    m_slider->setTitle(klocalize("Item size", "[qt] Multiviewer Toolbar - tooltip"));
    // The same handler serves both lists, so the item size follows the knob during the drag as
    // well as at its end.
    m_slider->valueChangingSelectors().add(
        kSelector(m_listener.get(), &VLMVRendererViewCallbackListener::sliderValueChanged));
    m_slider->valueChangedSelectors().add(
        kSelector(m_listener.get(), &VLMVRendererViewCallbackListener::sliderValueChanged));
    m_itemSizeGroup->addSubObjectNonatomic(m_slider);
    m_itemSizeGroup->addSubObjectNonatomic(makeSprite(nullptr, 4, 40));
    KSmartPtr<KBitmap> large = toolbarImage("icon_scale_large.png");
    m_itemSizeGroup->addSubObjectNonatomic(
        makeSprite(large, large ? double(large->size().width) : 0, large ? double(large->size().height) : 0));
    m_toolbar->addSubObjectNonatomic(m_itemSizeGroup);
    m_toolbar->addSubObjectNonatomic(makeSprite(separator, 1, 20));

    // Both quality buttons are toggles that are always enabled. Their active state uses one
    // picture for normal, hovered and pushed, so the chosen one looks the same under the pointer.
    for (int32_t tag : {int32_t(kTagLowQuality), int32_t(kTagHighQuality)}) {
        const bool low = tag == kTagLowQuality;
        KSmartPtr<KGLButton> button = makeButton(tag, low ? "quality_bad" : "quality_good", false,
                                                 low ? "Low quality" : "High quality", tooltip, true);
        button->setToggle(true);
        KSmartPtr<KBitmap> on = toolbarImage(low ? "icon_quality_bad_pressed.png" : "icon_quality_good_pressed.png");
        button->setNormalImageNonatomic(on, true);
        button->setHoverImageNonatomic(on, true);
        button->setPushedImageNonatomic(on, true);
        m_toolbar->addSubObjectNonatomic(button);
    }
    // The buttons have just been made and know nothing of m_imageQuality, which setup read before
    // the scene was built.
    showImageQuality();
    m_toolbar->addSubObjectNonatomic(makeSprite(separator, 1, 20));
    m_toolbar->addSubObjectNonatomic(
        makeButton(kTagSettings, "settings", false, "Settings", "[Qt] Multiviewer Toolbar - settings pulldown", true));

    // Loaded once here so that setPlayImages only swaps them. The order normal, hover, pressed is
    // the one it indexes by.
    for (int i = 0; i < 3; ++i) {
        static const char* const play[3] = {"icon_play.png", "icon_play_hover.png", "icon_play_pressed.png"};
        static const char* const pause[3] = {"icon_pause.png", "icon_pause_hover.png", "icon_pause_pressed.png"};
        m_playImages[i] = toolbarImage(play[i]);
        m_pauseImages[i] = toolbarImage(pause[i]);
    }
    m_toolbar->tapHandlers().add(kSelector(m_listener.get(), &VLMVRendererViewCallbackListener::toolbarDoubleTapped));
    m_renderer->setToolbar(m_toolbar);
}

// Valid tags run from 1 to 11; others give null, as does a button not built yet.
KGLButton* VLMVRendererView::toolbarButton(int32_t tag) const {
    return tag > 0 && tag < 12 ? m_buttons[tag].get() : nullptr;
}

// The button shows what a tap will do, so a running slideshow gives it the pause pictures and the
// title "Stop slideshow". It is already part of the live scene here, hence the plain setters and
// not the Nonatomic ones buildToolbar uses.
void VLMVRendererView::setPlayImages(bool playing) {
    KGLButton* play = m_buttons[kTagPlay].get();
    if (!play)
        return;
    KSmartPtr<KBitmap>* images = playing ? m_pauseImages : m_playImages;
    play->setNormalImage(images[0], false);
    play->setHoverImage(images[1], false);
    play->setPushedImage(images[2], false);
    play->setTitle(playing ? klocalize("Stop slideshow", "[Qt] Viewer Toolbar - button")
                           : klocalize("Start slideshow", "[Qt] Viewer Toolbar - button"));
}

// Lets the owner observe the renderer directly, past this view. An observer added here must also
// be taken out in removeWindowHandlers, or the renderer's list would still name the owner after
// the teardown.
void VLMVRendererView::registerWindowHandlers() {
    VLQtMultiViewer* owner = m_owner.get();
    if (!m_renderer || !owner)
        return;
    m_renderer->scaleObservers.push_back(kThreadSelector(owner, &VLQtMultiViewer::rendererItemScaleChanged, nullptr));
    m_renderer->pageCountObservers.push_back(
        kThreadSelector(owner, &VLQtMultiViewer::rendererPageCountChanged, nullptr));
    m_renderer->slideShowStoppedObservers.push_back(
        kThreadSelector(owner, &VLQtMultiViewer::rendererSlideshowStopped, nullptr));
    m_renderer->selectionObservers.push_back(
        kThreadSelector(owner, &VLQtMultiViewer::rendererSelectedItemChanged, nullptr));
    m_renderer->doubleClickObservers.push_back(
        kThreadSelector(owner, &VLQtMultiViewer::rendererItemDoubleClicked, nullptr));
    m_renderer->removalObservers.push_back(kThreadSelector(owner, &VLQtMultiViewer::rendererItemRemoved, nullptr));
}

// The owner is the key by which entries are found, so this must run while both m_owner and
// m_renderer are still set.
void VLMVRendererView::removeWindowHandlers() {
    const KObject* target = m_owner.get();
    if (!m_renderer || !target)
        return;
    removeWithTarget(m_renderer->scaleObservers, target);
    removeWithTarget(m_renderer->pageCountObservers, target);
    removeWithTarget(m_renderer->slideShowStoppedObservers, target);
    removeWithTarget(m_renderer->selectionObservers, target);
    removeWithTarget(m_renderer->doubleClickObservers, target);
    removeWithTarget(m_renderer->removalObservers, target);
}

KSmartPtr<KBitmap> VLMVRendererView::loadImage(const QString& path) {
    // Through the platform helper's two caches: each picture is decoded once for every window,
    // with its high-density variant beside it.
    KSmartPtr<KString> full = kText(QStringLiteral("images/") + path);
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    // A failure is logged and reported to the owner here, so callers need only handle the null.
    if (!helper || kFailed(helper->loadBitmapNamed(full))) {
        const QString text = QStringLiteral("image loading error: [") + path + QStringLiteral("].");
        logMessage(kModule, this, kLogDebug, "%s", text.toUtf8().constData());
        if (m_owner)
            m_owner->rendererError(kText(text), false);
        return nullptr;
    }
    // The helper is shared, so the flag is set again before each lookup: above a pixel ratio of
    // 1.0 the high-density variants are wanted.
    helper->setUsesHighResolutionBitmaps(qApp && qApp->devicePixelRatio() > 1.0);
    return helper->bitmapNamed(full);
}

// Starts a fresh dictionary each time and stops at the first picture that fails, leaving only the
// earlier ones in it.
int32_t VLMVRendererView::loadImages() {
    m_images = kNew<KMutableDictionary>();
    for (const auto& entry : kKeyedImages) {
        KSmartPtr<KBitmap> bitmap = loadImage(QString::fromUtf8(entry.path));
        if (!bitmap)
            return KResultFail;
        m_images->setObjectForKey(bitmap, KSTR(entry.key));
    }
    return 0;
}

KSmartPtr<KBitmap> VLMVRendererView::imageForKey(const char* key) {
    if (!m_images)
        return nullptr;
    return kQueryClass<KBitmap>(m_images->objectForKey(KSTR(key)));
}

// With automatic rendering on, an unforced request draws nothing itself, as the timer's next tick
// will.
void VLMVRendererView::requestFrame(bool force) {
    if (force || !m_automaticRendering)
        renderFrame();
}

// Draws one frame under the context's lock. Each way out after the lock must release it again, or
// the next frame or resize would wait for it.
void VLMVRendererView::renderFrame() {
    if (!m_context || !m_renderer)
        return;
    m_context->lock();
    if (!m_context->makeCurrent()) {
        logMessage(kModule, this, kLogDebug, "cannot make context current.");
        m_context->unlock();
        return;
    }
    // The buffers are swapped, and the frame counted, only when the renderer reports that it drew
    // something; otherwise the last picture stays on screen.
    if (m_renderer->renderFrame() > 0) {
        m_context->swapBuffers();
        ++m_framesDrawn;
    }
    m_context->doneCurrent();
    m_context->unlock();
}

// Takes device pixels and gives the scene a rectangle in logical ones. With a ratio of 2, 1600 x
// 1200 becomes 800 x 600.
void VLMVRendererView::applyViewSize(int width, int height) {
    if (!m_renderer)
        return;
    const double ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // The toolbar scale is half the ratio above 1.0: a ratio of 2 gives 1.0, and a ratio of 1
    // stays 1.0.
    const float gui = ratio > 1.0 ? float(0.5 * ratio) : float(ratio);
    m_renderer->setViewGeometry(float(ratio), gui, float(ratio / ratio), KRect{0, 0, width / ratio, height / ratio});
    m_renderer->layoutAndCommit();
}

// Takes everything down in a fixed order and may be called before the destructor does. After it
// the view ignores input and draws nothing.
void VLMVRendererView::cleanup() {
    logMessage(kModule, this, kLogDebug, "cleanup.");
    // Set first, so that events arriving during the teardown return at once.
    m_closing = true;
    // Stopped before the scene goes, so no tick draws a half-released one.
    if (m_timer) {
        m_timer->stop();
        delete m_timer;
        m_timer = nullptr;
    }
    // The listener itself stays until the view goes: the toolbar's controls name it without
    // holding it, and one may still be let go after this.
    if (m_listener)
        m_listener->view = nullptr;
    // The scene's OpenGL objects can only be freed with their context current, so it is made
    // current before the references below are dropped.
    if (m_context) {
        m_context->lock();
        m_context->makeCurrent();
    }
    m_toolbar = nullptr;
    m_slider = nullptr;
    m_itemSizeGroup = nullptr;
    for (auto& button : m_buttons)
        button = nullptr;
    if (m_renderer) {
        // Must come before the renderer and m_owner are cleared, since removeWindowHandlers does
        // nothing without either of them.
        removeWindowHandlers();
        m_renderer->shutdown();
        m_renderer = nullptr;
    }
    m_owner = nullptr;
    // The context goes last, and is unlocked before it is released because the lock is part of it.
    if (m_context) {
        m_context->doneCurrent();
        m_context->unlock();
        m_context->releaseContext();
        m_context = nullptr;
    }
}

// ---- Scene operations.

void VLMVRendererView::setItemCount(int32_t count) {
    // The item setters below are dropped while there is no renderer, before the set-up and after
    // cleanup. Values given then are not kept for later.
    if (m_renderer)
        m_renderer->setItemCount(count);
}
void VLMVRendererView::setItemTitle(int32_t index, KString* text) {
    if (m_renderer)
        m_renderer->setItemTitle(index, text);
}
void VLMVRendererView::setItemStatusText(int32_t index, KString* text) {
    if (m_renderer)
        m_renderer->setItemStatus(index, text);
}
void VLMVRendererView::setItemIcon(int32_t index, KBitmap* bitmap) {
    if (m_renderer)
        m_renderer->setItemIcon(index, bitmap);
}
void VLMVRendererView::setItemSpinnerVisible(int32_t index, bool visible) {
    if (m_renderer)
        m_renderer->setItemSpinnerVisible(index, visible);
}
void VLMVRendererView::setItemSmallSpinnerVisible(int32_t index, bool visible) {
    if (m_renderer)
        m_renderer->setItemSmallSpinnerVisible(index, visible);
}
void VLMVRendererView::setItemErrorVisible(int32_t index, bool visible) {
    if (m_renderer)
        m_renderer->setItemErrorVisible(index, visible);
}
void VLMVRendererView::setItemWaitingForPicture(int32_t index) {
    if (m_renderer)
        m_renderer->setItemWaitingForPicture(index);
}
void VLMVRendererView::setMessage(KString* text) {
    if (m_renderer)
        m_renderer->setMessage(text);
}
void VLMVRendererView::removeSelectedItem() {
    if (m_renderer)
        m_renderer->removeSelectedItem();
}
void VLMVRendererView::toggleZoom() {
    if (m_renderer)
        m_renderer->toggleZoom();
}
// -1 stands for no renderer; the toolbar actions pass the index on to the owner unchanged, so the
// owner must expect it.
int32_t VLMVRendererView::selectedItemIndex() const { return m_renderer ? m_renderer->selectedIndex() : -1; }
KSmartPtr<MVLPRenderer> VLMVRendererView::rendererAtIndex(int32_t index) {
    // Indexes run from 0 to itemCount() - 1: with four items, 3 is the last one accepted and 4
    // gives null.
    if (!m_renderer || index < 0 || index >= m_renderer->itemCount())
        return nullptr;
    return m_renderer->rendererAtIndex(index);
}
void VLMVRendererView::setShowServerInfo(bool show) {
    if (m_renderer)
        m_renderer->setFootersShown(show);
}
void VLMVRendererView::setShowUserIcon(bool show) {
    if (m_renderer)
        m_renderer->setIconsShown(show);
}

// ---- The toolbar.

bool VLMVRendererView::isToolbarButtonEnabled(int32_t tag) const { return tag > 0 && tag < 12 && m_buttonEnabled[tag]; }

// The quality buttons are a radio pair showing the view's quality.
void VLMVRendererView::showImageQuality() {
    // The buttons are null until buildToolbar has made them, and again after cleanup.
    if (m_buttons[kTagLowQuality])
        m_buttons[kTagLowQuality]->setActive(m_imageQuality == 0);
    if (m_buttons[kTagHighQuality])
        m_buttons[kTagHighQuality]->setActive(m_imageQuality == 1);
}

// Updates the view's copy even when there is no button. Call it after the toolbar is built, as
// makeButton writes its own starting state over an earlier one. The tag is not checked.
void VLMVRendererView::setButtonEnabled(int32_t tag, bool enabled) {
    m_buttonEnabled[tag] = enabled;
    if (m_buttons[tag])
        m_buttons[tag]->setEnabled(enabled);
}

// The arguments come as observe, control, curtain, while the toolbar shows Control before Observe.
void VLMVRendererView::setActionButtonsEnabled(bool observe, bool control, bool curtain) {
    setButtonEnabled(kTagObserve, observe);
    setButtonEnabled(kTagControl, control);
    setButtonEnabled(kTagCurtain, curtain);
}

void VLMVRendererView::setRemoveButtonEnabled(bool enabled) { setButtonEnabled(kTagRemove, enabled); }

void VLMVRendererView::setItemWidth(double width) {
    // This ends the circle in which a slider change reaches the owner, the owner sets the width
    // here, and the slider is set in turn.
    if (width == m_itemWidth)
        return;
    m_itemWidth = width;
    // The slider works in float: 0.3 becomes about 0.30000001 there and so counts as different,
    // while a width that came from the slider compares equal and does not move the knob again.
    if (m_slider && double(m_slider->value()) != width)
        m_slider->setValue(float(width));
    if (m_renderer)
        m_renderer->setItemWidth(width);
}

void VLMVRendererView::setSlideshowPeriod(double seconds) {
    // Kept even while the slideshow is stopped, for its next start. The renderer is told only
    // while it plays, because a period given to it is what makes the pages turn.
    m_slideshowPeriod = seconds;
    if (m_slideshowPlaying && m_renderer)
        m_renderer->setSlideShowPeriod(seconds);
}

void VLMVRendererView::setSlideshowPlaying(bool playing) {
    if (playing == m_slideshowPlaying)
        return;
    logMessage(kModule, this, kLogDebug, "changing slideshow play state to %d.", int(playing));
    m_slideshowPlaying = playing;
    // A period of 0 stops the slideshow in the renderer; m_slideshowPeriod keeps the real value
    // for the next start.
    if (m_renderer)
        m_renderer->setSlideShowPeriod(playing ? m_slideshowPeriod : 0);
    setPlayImages(playing);
}

void VLMVRendererView::setSlideshowEnabled(bool enabled) {
    if (enabled == m_slideshowEnabled)
        return;
    logMessage(kModule, this, kLogDebug, "changing slideshow enabled state to %d.", int(enabled));
    m_slideshowEnabled = enabled;
    // A running slideshow is stopped before its buttons are disabled, as the user could not stop
    // it with the play button afterwards.
    if (!enabled)
        setSlideshowPlaying(false);
    setButtonEnabled(kTagPreviousPage, enabled);
    setButtonEnabled(kTagPlay, enabled);
    setButtonEnabled(kTagNextPage, enabled);
}

void VLMVRendererView::showNextPage() {
    // Turning a page by hand ends the slideshow, whether by button or wheel, so that it does not
    // turn the page again shortly after.
    setSlideshowPlaying(false);
    if (m_renderer)
        m_renderer->nextPage();
}

void VLMVRendererView::showPreviousPage() {
    setSlideshowPlaying(false);
    if (m_renderer)
        m_renderer->previousPage();
}

// Carries out a tap on a toolbar button, chosen by the control's tag. Paging and the slideshow are
// handled in the view; the rest goes to the owner.
void VLMVRendererView::toolbarAction(KGLControl* control) {
    if (m_closing || !control)
        return;
    const int32_t tag = control->tag;
    // Keep the window while it handles the action: it may close the multi-viewer.
    KSmartPtr<VLQtMultiViewer> owner = m_owner;
    // A tap on a button that has been disabled does nothing. Tags outside 1 to 11 pass this test
    // and end in the default case.
    if (tag > 0 && tag < 12 && !m_buttonEnabled[tag])
        return;
    switch (tag) {
    case kTagPreviousPage:
        showPreviousPage();
        break;
    case kTagPlay:
        setSlideshowPlaying(!m_slideshowPlaying);
        break;
    case kTagNextPage:
        showNextPage();
        break;
    case kTagSettings:
        if (owner)
            owner->toolbarPreferences();
        break;
    case kTagFullScreen:
        // toolbarDoubleTapped flips the same flag, so the button and the double tap stay in step.
        m_fullScreenActive = !m_fullScreenActive;
        if (m_buttons[kTagFullScreen])
            m_buttons[kTagFullScreen]->setActive(m_fullScreenActive);
        if (owner)
            owner->setFullScreen(m_fullScreenActive);
        break;
    case kTagControl:
        if (owner)
            owner->toolbarControl(selectedItemIndex());
        break;
    case kTagObserve:
        if (owner)
            owner->toolbarObserve(selectedItemIndex());
        break;
    case kTagCurtain:
        if (owner)
            owner->toolbarCurtain(selectedItemIndex());
        break;
    case kTagRemove:
        if (owner)
            owner->toolbarRemove(selectedItemIndex());
        break;
    case kTagLowQuality:
    case kTagHighQuality: {
        const int32_t quality = tag == kTagLowQuality ? 0 : 1;
        const bool changed = m_imageQuality != quality;
        m_imageQuality = quality;
        // Set again even when the quality is unchanged, so that a second tap on the active button
        // leaves it active. The owner hears only of real changes.
        showImageQuality();
        if (changed && owner)
            owner->toolbarQualityChanged(quality);
        break;
    }
    default:
        break;
    }
}

void VLMVRendererView::sliderValueChanged(KGLSlider* slider) {
    if (!slider)
        return;
    const double value = slider->value();
    logMessage(kModule, this, kLogDebug, "slider value changed to %0.3f.", value);
    // The view does not take the new width itself: the owner gets it and setItemWidth applies it.
    // The smart pointer keeps the owner alive during the call.
    if (KSmartPtr<VLQtMultiViewer> owner = m_owner)
        owner->toolbarItemWidthChanged(value);
}

void VLMVRendererView::toolbarDoubleTapped() {
    m_fullScreenActive = !m_fullScreenActive;
    if (m_buttons[kTagFullScreen])
        m_buttons[kTagFullScreen]->setActive(m_fullScreenActive);
    if (KSmartPtr<VLQtMultiViewer> owner = m_owner)
        owner->setFullScreen(m_fullScreenActive);
}

// ---- Qt events.

void VLMVRendererView::mousePressEvent(QMouseEvent* event) {
    if (m_closing || !m_renderer || event->button() != Qt::LeftButton)
        return;
    // The scene's y axis points up and Qt's points down, so y is turned over here and in the other
    // handlers: in a view 600 high, Qt's 40 becomes 560.
    const double x = qRound(event->localPos().x()), y = geometry().height() - qRound(event->localPos().y());
    m_renderer->dispatchEvent(KGLMouseEvent::buttonEventWithLocation(1, true, KPoint{x, y}));
    // m_panState is 0 with no drag, 1 after a press and 2 once a move has started the pan.
    m_panState = 1;
}

void VLMVRendererView::endPan(double x, double y) {
    // Only a pan that has started gets an end event; a press and release without a move just
    // returns to 0.
    if (m_panState == 2)
        m_renderer->dispatchEvent(
            KGLPanEvent::eventWithState(2, 1, KPoint{x, y}, KPoint{x - m_panX, y - m_panY}, KPoint{0, 0}));
    m_panState = 0;
}

void VLMVRendererView::mouseReleaseEvent(QMouseEvent* event) {
    if (m_closing || !m_renderer || event->button() != Qt::LeftButton)
        return;
    // The scene gets the tap before the button's release, and the end of a pan last.
    const double x = qRound(event->localPos().x()), y = geometry().height() - qRound(event->localPos().y());
    KSmartPtr<KGLTapEvent> tap = KGLTapEvent::eventWithLocation(1, 1, KPoint{x, y});
    tap->state = 1;
    m_renderer->dispatchEvent(tap);
    m_renderer->dispatchEvent(KGLMouseEvent::buttonEventWithLocation(1, false, KPoint{x, y}));
    endPan(x, y);
}

void VLMVRendererView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (m_closing || !m_renderer || event->button() != Qt::LeftButton)
        return;
    // Qt sends the double click in place of the second press, so no button-down event goes to the
    // scene here. The state returns to 0, so moving with the button still held does not start a
    // pan.
    const double x = qRound(event->localPos().x()), y = geometry().height() - qRound(event->localPos().y());
    KSmartPtr<KGLTapEvent> tap = KGLTapEvent::eventWithLocation(1, 2, KPoint{x, y});
    tap->state = 1;
    m_renderer->dispatchEvent(tap);
    m_renderer->dispatchEvent(KGLMouseEvent::buttonEventWithLocation(1, false, KPoint{x, y}));
    endPan(x, y);
}

void VLMVRendererView::mouseMoveEvent(QMouseEvent* event) {
    if (m_closing || !m_renderer)
        return;
    const double x = qRound(event->localPos().x()), y = geometry().height() - qRound(event->localPos().y());
    // Sent for each move, also over the toolbar and without a button, as hovering depends on it.
    m_renderer->dispatchEvent(KGLMouseEvent::moveEventWithLocation(KPoint{x, y}));
    // A drag along the toolbar, on the slider for example, must not pan the tiles. The buttons
    // must be exactly the left one; a second button held with it suspends the pan.
    if (event->localPos().y() < kToolbarBand || event->buttons() != Qt::LeftButton)
        return;
    // The pan starts at the first move and not at the press, and its distances count from there:
    // starting at x 100, a move to 130 gives 30.
    if (m_panState == 1) {
        m_panX = x;
        m_panY = y;
        m_renderer->dispatchEvent(KGLPanEvent::eventWithState(0, 1, KPoint{x, y}, KPoint{0, 0}, KPoint{0, 0}));
        m_panState = 2;
        setSlideshowPlaying(false);
    } else if (m_panState == 2) {
        m_renderer->dispatchEvent(
            KGLPanEvent::eventWithState(1, 1, KPoint{x, y}, KPoint{x - m_panX, m_panY - y}, KPoint{0, 0}));
    }
}

void VLMVRendererView::wheelEvent(QWheelEvent* event) {
    if (m_closing || !m_renderer)
        return;
    // The wheel's single delta, as Qt gives it: that of the axis turned the more, a sideways
    // turn (a tilted wheel, a touchpad) pages too. A page for every notch: a touchpad's small
    // steps add up until they make one, and a turn the other way starts again from nothing.
    const QPoint angle = event->angleDelta();
    // A tie goes to the vertical axis: (120, 30) gives 120, (-10, 40) gives 40, and (50, 50) the
    // vertical 50.
    const int delta = std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y();
    const int64_t notches = vlWheelNotches(&m_wheelRemainder, delta);
    // At most one of the two loops runs, by the sign: 2 turns two pages forward, -1 one page back,
    // and 0 none.
    for (int64_t page = 0; page < notches; ++page)
        showNextPage();
    for (int64_t page = 0; page > notches; --page)
        showPreviousPage();
    // The wheel drops a drag under way: further moves send no pan events until the next press.
    m_panState = 0;
}

void VLMVRendererView::keyReleaseEvent(QKeyEvent* event) {
    if (m_closing || !m_renderer)
        return;
    // Keys act on release. Releases that Qt marks as repeats of a held key move the selection
    // without animation, so that it keeps up with them.
    const bool animated = !event->isAutoRepeat();
    switch (event->key()) {
    case Qt::Key_Space:
        logMessage(kModule, this, kLogDebug, "selection: zoom.");
        m_renderer->toggleZoom();
        break;
    case Qt::Key_Escape:
        logMessage(kModule, this, kLogDebug, "selection: drop.");
        m_renderer->dropSelection();
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        logMessage(kModule, this, kLogDebug, "selection: remove.");
        // Goes straight to the renderer, while the toolbar's remove button asks the owner through
        // toolbarRemove.
        m_renderer->removeSelectedItem();
        break;
    case Qt::Key_Left:
        logMessage(kModule, this, kLogDebug, "selection: move left.");
        m_renderer->moveSelection(VLGLMultiViewerDirectionLeft, animated);
        break;
    case Qt::Key_Right:
        logMessage(kModule, this, kLogDebug, "selection: move right.");
        m_renderer->moveSelection(VLGLMultiViewerDirectionRight, animated);
        break;
    case Qt::Key_Up:
        logMessage(kModule, this, kLogDebug, "selection: move up.");
        m_renderer->moveSelection(VLGLMultiViewerDirectionUp, animated);
        break;
    case Qt::Key_Down:
        logMessage(kModule, this, kLogDebug, "selection: move down.");
        m_renderer->moveSelection(VLGLMultiViewerDirectionDown, animated);
        break;
    default:
        break;
    }
}

void VLMVRendererView::enterEvent(QEvent* event) {
    (void)event;
    if (m_closing || !m_renderer)
        return;
    logMessage(kModule, this, kLogDebug, "mouse enter.");
    // A plain QEvent carries no position, so the cursor is asked for its own and turned into the
    // view's coordinates.
    const QPoint at = mapFromGlobal(QCursor::pos());
    m_renderer->pointerMoved(KPoint{double(at.x()), double(geometry().height() - at.y())});
}

void VLMVRendererView::leaveEvent(QEvent* event) {
    (void)event;
    if (m_closing || !m_renderer)
        return;
    logMessage(kModule, this, kLogDebug, "mouse leave.");
    m_renderer->pointerLeft();
}

void VLMVRendererView::resizeEvent(QResizeEvent* event) {
    if (m_closing)
        return;
    logMessage(kModule, this, kLogDebug, "resize event.");
    QWidget::resizeEvent(event);
    const double ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // Qt's sizes are logical and applyViewSize expects device pixels: 800 x 600 at a ratio of 1.5
    // becomes 1200 x 900. Fractions are cut off.
    const int w = int(width() * ratio), h = int(height() * ratio);
    // The layout and the frame run with the context current and locked. When requestFrame draws at
    // once, renderFrame takes the lock again on the same thread, so the lock must allow nesting.
    if (m_context) {
        m_context->lock();
        m_context->makeCurrent();
        applyViewSize(w, h);
        requestFrame(false);
        m_context->doneCurrent();
        m_context->unlock();
    } else {
        // Without a renderer both calls do nothing; a resize before the set-up is made good by the
        // size given to setup.
        applyViewSize(w, h);
        requestFrame(false);
    }
}

void VLMVRendererView::dragEnterEvent(QDragEnterEvent* event) {
    if (m_closing) {
        event->ignore();
        return;
    }
    logMessage(kModule, this, kLogDebug, "drag enter.");
    // Accepting by format alone shows the drop cursor; the content is not read until the drop.
    event->setAccepted(event->mimeData() && event->mimeData()->hasFormat(QString::fromLatin1(kServersMimeType)));
}

void VLMVRendererView::dragMoveEvent(QDragMoveEvent* event) {
    if (m_closing) {
        event->ignore();
        return;
    }
    logMessage(kModule, this, kLogDebug, "drag move.");
    // The same test as on entry, since Qt asks again with each move and takes the answer for the
    // new position.
    event->setAccepted(event->mimeData() && event->mimeData()->hasFormat(QString::fromLatin1(kServersMimeType)));
}

void VLMVRendererView::dragLeaveEvent(QDragLeaveEvent* event) {
    if (m_closing)
        return;
    logMessage(kModule, this, kLogDebug, "drag leave.");
    event->accept();
}

void VLMVRendererView::dropEvent(QDropEvent* event) {
    if (m_closing)
        return;
    const QMimeData* mime = event->mimeData();
    if (!mime || !mime->hasFormat(QString::fromLatin1(kServersMimeType))) {
        event->ignore();
        return;
    }
    QByteArray bytes = mime->data(QString::fromLatin1(kServersMimeType));
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    QString source;
    // Stays 0 when the stream ends before the count, and the loop below then does not run.
    qint32 count = 0;
    // The source comes first in the stream, so it has to be read to reach the count.
    stream >> source >> count;
    KSmartPtr<KMutableArray> uids = kNew<KMutableArray>();
    // A count from outside: the stream's own end bounds it.
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok && !stream.atEnd(); ++i) {
        QString uid;
        stream >> uid;
        // An id cut off by the end of the data is dropped, but those read before it are still
        // delivered. A count of 5 followed by two whole ids gives two.
        if (stream.status() != QDataStream::Ok)
            break;
        if (!uid.isEmpty())
            uids->addObject(kText(uid));
    }
    // The owner is called only when at least one id that is not empty was read.
    if (uids->count() > 0 && m_owner && !m_closing)
        m_owner->rendererDroppedServers(uids);
}

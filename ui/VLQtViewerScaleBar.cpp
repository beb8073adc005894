#include "VLQtViewerScaleBar.h"

#include "VLGLRenderer.h"
#include "VLGLToolbar.h"
#include "VLQtViewer.h"

#include "controls/KGLTickedSlider.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KSelector.h"
#include "core/KString.h"
#include "imaging/KBitmap.h"
#include "imaging/KColor.h"
#include "imagingqt/KBitmapQt.h"
#include "scene/KGLLayouters.h"
#include "scene/KGLRenderManager.h"
#include "system/KLocalize.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <cmath>

// Outside any namespace, as Qt's resource macro requires.
static void initialiseScaleBarResources() { Q_INIT_RESOURCE(multiviewer); }

namespace {

const char* const kModule = "ViewerScaleBar";
// Shown for this long after it was last used, then faded out in kFadeMilliseconds.
constexpr int kShownMilliseconds = 3000;
constexpr int kFadeMilliseconds = 300;
constexpr double kFadeInSeconds = 0.15;
// The pointer this close to the picture's top edge (points) brings the toolbar.
constexpr double kRevealEdge = 3;
constexpr double kSliderWidth = 160;
constexpr double kSliderHeight = 20;
constexpr double kToolbarHeight = 32;

KSmartPtr<KBitmap> toolbarImage(const char* name) {
    const QImage image(QStringLiteral(":/images/multiviewer/win_toolbar/") + QString::fromUtf8(name));
    if (image.isNull()) {
        logMessage(kModule, nullptr, kLogWarn, "the toolbar picture [%s] is missing.", name);
        return nullptr;
    }
    return KSmartPtr<KBitmap>(kNew<KBitmapQt>(image).get());
}

// One translucent dark pixel, stretched behind the controls.
KSmartPtr<KBitmap> backgroundImage() {
    QImage image(1, 1, QImage::Format_ARGB32);
    image.fill(QColor(30, 30, 30, 200));
    return KSmartPtr<KBitmap>(kNew<KBitmapQt>(image).get());
}

KSmartPtr<KGLSprite> iconSprite(KGLRenderManager* manager, KBitmap* image) {
    KSmartPtr<KGLSprite> sprite = kNew<KGLSprite>();
    sprite->setDefaultsFromRenderManager(manager);
    const double width = image ? double(image->size().width) : 0;
    const double height = image ? double(image->size().height) : 0;
    if (image)
        sprite->setTextureNonatomic(image);
    sprite->minimumWidth = sprite->maximumWidth = width;
    sprite->minimumHeight = sprite->maximumHeight = height;
    return sprite;
}

}  // namespace

VLQtViewerScaleBar::VLQtViewerScaleBar(VLQtViewer* viewer) : m_viewer(viewer) {
    initialiseScaleBarResources();
    m_track = toolbarImage("slider/slider_body.png");
    m_knob[0] = toolbarImage("slider/slider_knob.png");
    m_knob[1] = toolbarImage("slider/slider_knob_hover.png");
    m_knob[2] = toolbarImage("slider/slider_knob_pressed.png");
    m_smallIcon = toolbarImage("icon_scale_small.png");
    m_largeIcon = toolbarImage("icon_scale_large.png");
    m_background = backgroundImage();
}

VLQtViewerScaleBar::~VLQtViewerScaleBar() { stop(); }

int VLQtViewerScaleBar::tickForScale(double scale) {
    if (!(scale > 0))
        return 0;
    const long tick = std::lround((scale * 100 - kFirstPercent) / kPercentStep);
    return int(std::clamp(tick, 0L, long(kTickCount - 1)));
}

void VLQtViewerScaleBar::setUpRenderer(VLGLRenderer* renderer, double scale) {
    KGLRenderManager* manager = renderer ? renderer->renderManager() : nullptr;
    if (!m_viewer || !manager || sliderOf(renderer))
        return;
    KSmartPtr<VLGLToolbar> toolbar = kNew<VLGLToolbar>();
    toolbar->setDefaultsFromRenderManager(manager);
    toolbar->centred = true;
    toolbar->setTextureNonatomic(m_background);
    toolbar->minimumHeight = toolbar->maximumHeight = kToolbarHeight;
    KSmartPtr<KGLLayouterQueue> queue = kNew<KGLLayouterQueue>();
    queue->leftMargin = queue->rightMargin = 10;
    queue->spacing = 6;
    toolbar->setLayouter(queue);

    KSmartPtr<KGLTickedSlider> slider = kNew<KGLTickedSlider>();
    slider->setDefaultsFromRenderManager(manager);
    slider->setTextureNonatomic(m_track);
    slider->knob()->setNormalImageNonatomic(m_knob[0], false);
    slider->knob()->setHoverImageNonatomic(m_knob[1], false);
    slider->knob()->setPushedImageNonatomic(m_knob[2], false);
    slider->minimumValue = float(kFirstPercent);
    slider->maximumValue = float(kFirstPercent + kPercentStep * (kTickCount - 1));
    slider->setTickCountNonatomic(kTickCount);
    slider->snapsWhileDragging = true;
    slider->setTickLength(5);
    slider->setTickColor(KColor::colorWithRGBA(220, 220, 220, 255));
    slider->minimumWidth = slider->maximumWidth = kSliderWidth;
    slider->minimumHeight = slider->maximumHeight = kSliderHeight;
    slider->setTitle(klocalize("Scale", "[qt] Viewer - toolbar"));
    slider->setSelectedTick(tickForScale(scale));
    slider->valueChangingSelectors().add(kSelector(this, &VLQtViewerScaleBar::sliderMoving));
    slider->valueChangedSelectors().add(kSelector(this, &VLQtViewerScaleBar::sliderReleased));

    toolbar->addSubObjectNonatomic(iconSprite(manager, m_smallIcon));
    toolbar->addSubObjectNonatomic(slider);
    toolbar->addSubObjectNonatomic(iconSprite(manager, m_largeIcon));
    Entry entry;
    entry.renderer = renderer;
    entry.toolbar = toolbar;
    entry.slider = slider;
    entry.chosenTick = tickForScale(scale);
    m_entries.push_back(entry);
    renderer->setToolbar(toolbar);
    // Away until the pointer asks for it. Its handle has no picture: the picture stays whole.
    toolbar->hide(0, 0);
    toolbar->setVisible(false);
}

KGLTickedSlider* VLQtViewerScaleBar::sliderOf(VLGLRenderer* renderer) const {
    for (const Entry& entry : m_entries)
        if (entry.renderer.get() == renderer)
            return entry.slider.get();
    return nullptr;
}

bool VLQtViewerScaleBar::isShown(VLGLRenderer* renderer) const {
    for (const Entry& entry : m_entries)
        if (entry.renderer.get() == renderer)
            return entry.up;
    return false;
}

VLQtViewerScaleBar::Entry* VLQtViewerScaleBar::entryOf(VLGLRenderer* renderer) {
    for (Entry& entry : m_entries)
        if (entry.renderer.get() == renderer)
            return &entry;
    return nullptr;
}

VLQtViewerScaleBar::Entry* VLQtViewerScaleBar::entryOf(KGLSlider* slider) {
    for (Entry& entry : m_entries)
        if (static_cast<KGLSlider*>(entry.slider.get()) == slider)
            return &entry;
    return nullptr;
}

void VLQtViewerScaleBar::reveal(Entry& entry) {
    ++entry.shown;
    entry.lastUse = std::chrono::steady_clock::now();
    if (!entry.up) {
        entry.up = true;
        entry.toolbar->setVisible(true);
    }
    // Shown already, it is left as it is (showing again would lay the overlays out again).
    if (!entry.toolbar->isShown())
        entry.toolbar->show(kFadeInSeconds);
    if (!entry.fadePlanned)
        planFadeOut(entry, std::chrono::milliseconds(kShownMilliseconds));
}

void VLQtViewerScaleBar::planFadeOut(Entry& entry, std::chrono::milliseconds after) {
    entry.fadePlanned = true;
    QTimer::singleShot(int(after.count()), [bar = KSmartPtr<VLQtViewerScaleBar>(this), renderer = entry.renderer] {
        bar->fadeOut(renderer);
    });
}

void VLQtViewerScaleBar::fadeOut(VLGLRenderer* renderer) {
    Entry* entry = entryOf(renderer);
    if (!entry)
        return;
    entry->fadePlanned = false;
    const auto idle =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - entry->lastUse);
    const std::chrono::milliseconds shown(kShownMilliseconds);
    // Used since, or its knob held by the user: the toolbar stays.
    if (idle < shown || entry->slider->isDraggingNonatomic()) {
        planFadeOut(*entry, idle < shown ? shown - idle : shown);
        return;
    }
    entry->toolbar->hide(kFadeMilliseconds / 1000.0, 0);
    QTimer::singleShot(kFadeMilliseconds, [bar = KSmartPtr<VLQtViewerScaleBar>(this), renderer = entry->renderer,
                                           use = entry->shown] { bar->takeAway(renderer, use); });
}

// Faded out: the toolbar leaves the scene's input, so that clicks where it stood reach the
// remote computer.
void VLQtViewerScaleBar::takeAway(VLGLRenderer* renderer, int shown) {
    Entry* entry = entryOf(renderer);
    if (!entry || entry->shown != shown || !entry->up)
        return;
    entry->up = false;
    entry->toolbar->setVisible(false);
}

void VLQtViewerScaleBar::pointerMoved(VLGLRenderer* renderer, double x, double y, double height) {
    Entry* entry = entryOf(renderer);
    if (!entry)
        return;
    if (y <= kRevealEdge) {
        reveal(*entry);
        return;
    }
    if (!entry->up)
        return;
    // The toolbar's frame is in the scene's points, whose y grows upwards from the bottom.
    const KRect frame = entry->toolbar->frameNonatomic();
    const double top = height - (frame.y + frame.height);
    if (x >= frame.x && x < frame.x + frame.width && y >= top && y < top + frame.height)
        reveal(*entry);
}

void VLQtViewerScaleBar::zoomChanged(double scale) {
    const int tick = tickForScale(scale);
    for (Entry& entry : m_entries) {
        entry.chosenTick = tick;
        if (!entry.slider->isDraggingNonatomic() && entry.slider->selectedTick() != tick)
            entry.slider->setSelectedTick(tick);
    }
}

void VLQtViewerScaleBar::sliderMoving(KGLSlider* slider) {
    // A toolbar in use stays shown.
    if (Entry* entry = entryOf(slider))
        reveal(*entry);
}

void VLQtViewerScaleBar::sliderReleased(KGLSlider* slider) {
    Entry* entry = entryOf(slider);
    if (!entry || !m_viewer)
        return;
    reveal(*entry);
    // A knob let go where it was taken changes nothing.
    const int tick = entry->slider->selectedTick();
    if (tick == entry->chosenTick)
        return;
    for (Entry& each : m_entries)
        each.chosenTick = tick;
    const int percent = kFirstPercent + kPercentStep * tick;
    // After the release's event has gone through the scene: the zoom resizes the window.
    QTimer::singleShot(0, [viewer = KSmartPtr<VLQtViewer>(m_viewer), percent] {
        viewer->performAction(KSTR("scaleSet"), KNumber::numberWithInt(percent), false);
    });
}

void VLQtViewerScaleBar::stop() {
    m_viewer = nullptr;
    const std::vector<Entry> entries = std::move(m_entries);
    m_entries.clear();
    for (const Entry& entry : entries)
        if (entry.renderer->toolbar() == entry.toolbar.get())
            entry.renderer->setToolbar(nullptr);
}

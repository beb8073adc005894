#include "VLQtViewerOverlays.h"

#include "VLGLBlinkNotifier.h"
#include "VLGLNotifier.h"
#include "VLGLRenderer.h"
#include "VLQtViewer.h"
#include "connection/MVLScreenLocking.h"
#include "connection/VLRemoteConnection.h"
#include "widgets/VLTheme.h"

#include "controls/KGLLinkLabel.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KSelector.h"
#include "core/KString.h"
#include "imaging/KColor.h"
#include "imagingqt/KBitmapQt.h"
#include "system/KLocalize.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>

// Outside any namespace, as Qt's resource macro requires.
static void initialiseOverlayResources() { Q_INIT_RESOURCE(viewer); }

namespace {

const char* const kModule = "ViewerOverlays";

// The lock notice: shown at once, for a second, faded out in half a second.
constexpr float kLockNoticeTimes[3] = {0, 1, 0.5f};
// The shortcut notice: shown at once, for a second, faded out in 0.3 seconds.
constexpr float kShortcutNoticeTimes[3] = {0, 1, 0.3f};

KSmartPtr<KBitmap> viewerImage(const char* name) {
    const QImage image(imagePathNamed(QString::fromUtf8(name), QStringLiteral(":/images/viewer"), false));
    if (image.isNull()) {
        logMessage(kModule, nullptr, kLogWarn, "the viewer picture [%s] is missing.", name);
        return nullptr;
    }
    return KSmartPtr<KBitmap>(kNew<KBitmapQt>(image).get());
}

// A round knob, dark with a light rim so that it shows over any picture: its halves are the
// bar's end caps and its middle row is stretched to the knob's length, along either bar.
KSmartPtr<KBitmap> scrollKnobImage() {
    const int size = 10;
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 150), 1));
    painter.setBrush(QColor(0, 0, 0, 150));
    painter.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    painter.end();
    return KSmartPtr<KBitmap>(kNew<KBitmapQt>(image).get());
}

void setNumber(KMutableDictionary* style, const char* key, double value) {
    style->setObjectForKey(KNumber::numberWithDouble(value), KSTR(key));
}

// Paddings are left, right, bottom, top.
KSmartPtr<KDictionary> noticeStyle(KBitmap* background, int32_t position, const double (&paddings)[4],
                                   KColor* textColor) {
    KSmartPtr<KMutableDictionary> style = KMutableDictionary::dictionary();
    if (background)
        style->setObjectForKey(background, KSTR("background"));
    style->setObjectForKey(KNumber::numberWithInt(position), KSTR("position"));
    setNumber(style, "paddingLeft", paddings[0]);
    setNumber(style, "paddingRight", paddings[1]);
    setNumber(style, "paddingBottom", paddings[2]);
    setNumber(style, "paddingTop", paddings[3]);
    if (textColor)
        style->setObjectForKey(textColor, KSTR("textColor"));
    return KSmartPtr<KDictionary>(style.get());
}

}  // namespace

VLQtViewerOverlays::VLQtViewerOverlays(VLQtViewer* viewer) : m_viewer(viewer) {
    initialiseOverlayResources();
    m_lockImage = viewerImage("notifier_lock");
    m_unlockImage = viewerImage("notifier_unlock");
    m_recordingImage = viewerImage("RecIndicator");
    m_cardBackground = viewerImage("panel_bg");
    m_cardButtonNormal = viewerImage("panel_copy_normal");
    m_cardButtonHovered = viewerImage("panel_copy_hovered");
    m_cardButtonPushed = viewerImage("panel_copy_pushed");
    const double lockPaddings[4] = {20, 20, 20, 20};
    m_tooltipBackground = viewerImage("tooltip_bg");
    m_scrollKnob = scrollKnobImage();
    m_lockStyle = noticeStyle(m_tooltipBackground, VLGLNotifierCenter, lockPaddings, nullptr);
    const double shortcutPaddings[4] = {20, 20, 10, 10};
    m_shortcutStyle = noticeStyle(viewerImage("shortcut_tooltip_bg"), VLGLNotifierTopCenter, shortcutPaddings,
                                  KColor::colorWithRGBA(34, 34, 34, 255));
}

VLQtViewerOverlays::~VLQtViewerOverlays() = default;

void VLQtViewerOverlays::watch(VLRemoteConnection* connection) {
    MVLScreenLocking* locking = kQueryClass<MVLScreenLocking>(static_cast<KObject*>(connection));
    if (!locking)
        return;
    m_connection = connection;
    locking->screenLockObservers().addObserver(
        kNew<KSpecificSelectorThreadMethod<VLQtViewerOverlays, VLRemoteConnection*, bool>>(
            this, &VLQtViewerOverlays::screenLockChanged, nullptr));
}

void VLQtViewerOverlays::stop() {
    m_viewer = nullptr;
    m_connection = nullptr;
    for (const KSmartPtr<VLGLRenderer>& renderer : m_renderers) {
        auto& handlers = renderer->infoPanelButtonHandlers;
        handlers.erase(
            std::remove_if(handlers.begin(), handlers.end(),
                           [this](const KSmartPtr<KSelector>& handler) { return handler->target() == this; }),
            handlers.end());
    }
    m_renderers.clear();
}

void VLQtViewerOverlays::setUpRenderer(VLGLRenderer* renderer) {
    if (!renderer || !m_viewer)
        return;
    renderer->setRecordingIndicatorImage(m_recordingImage);
    renderer->setScrollBarImage(m_scrollKnob);
    // The session's alerts (the clipboard's questions) lie on the tooltip picture.
    renderer->setAlertBackground(m_tooltipBackground);
    renderer->setInfoPanelImages(m_cardBackground, m_cardButtonNormal, m_cardButtonHovered, m_cardButtonPushed);
    renderer->setInfoPanelButtonTitle(klocalize("Copy to clipboard", "[qt] Viewer - connection info"));
    if (std::find(m_renderers.begin(), m_renderers.end(), renderer) != m_renderers.end())
        return;
    renderer->infoPanelButtonHandlers.push_back(kBind(this, &VLQtViewerOverlays::cardButtonClicked));
    m_renderers.emplace_back(renderer);
}

bool VLQtViewerOverlays::showLockNotice(VLGLRenderer* renderer, bool locked) {
    if (!renderer || !renderer->centerNotifier())
        return false;
    renderer->showCenterNotifier(locked ? m_lockImage : m_unlockImage, KSTR(""), m_lockStyle, kLockNoticeTimes[0],
                                 kLockNoticeTimes[1], kLockNoticeTimes[2]);
    return true;
}

bool VLQtViewerOverlays::showShortcutNotice(VLGLRenderer* renderer, KString* text) {
    if (!renderer || !renderer->notifier())
        return false;
    renderer->showNotifier(text, m_shortcutStyle, kShortcutNoticeTimes[0], kShortcutNoticeTimes[1],
                           kShortcutNoticeTimes[2]);
    return true;
}

void VLQtViewerOverlays::showRecordingIndicator(VLGLRenderer* renderer, KString* text) {
    VLGLBlinkNotifier* indicator = renderer ? renderer->recordingIndicator() : nullptr;
    if (!indicator)
        return;
    if (!text) {
        if (indicator->isVisible())
            renderer->setRecordingIndicatorVisible(false);
        return;
    }
    indicator->linkLabel()->setText(text);
    // Shown again, it is laid out for its new text.
    renderer->setRecordingIndicatorVisible(true);
}

bool VLQtViewerOverlays::showConnectionCard(VLGLRenderer* renderer, KBitmap* icon, KString* title, KString* subtitle,
                                            KString* detail) {
    if (!renderer || !renderer->connectionInfoPanel())
        return false;
    renderer->showInfoPanel(icon, title, subtitle, detail);
    return true;
}

void VLQtViewerOverlays::hideConnectionCard(VLGLRenderer* renderer) {
    if (renderer)
        renderer->hideInfoPanel();
}

void VLQtViewerOverlays::screenLockChanged(VLRemoteConnection* connection, bool locked) {
    if (!m_viewer || connection != m_connection)
        return;
    KSmartPtr<VLQtViewer> viewer(m_viewer);
    viewer->screenLockChanged(locked);
}

void VLQtViewerOverlays::cardButtonClicked() {
    if (!m_viewer)
        return;
    KSmartPtr<VLQtViewer> viewer(m_viewer);
    viewer->copyConnectionInfo();
}

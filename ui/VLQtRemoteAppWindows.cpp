/*
 * Shows a session's remote windows and notification icons as local Qt windows and tray icons. The
 * session's reports are queued to the main thread, where each creates, updates or deletes the
 * entry kept under its remote id. What the user does locally, a move, a close or a click on an
 * icon, goes back through the operations object, and the remote side's next report settles the
 * outcome. A window with its own frame buffer polls it on a timer, marks what changed for
 * repainting and draws it in its paint event, until a converted video picture takes its place.
 */
#include "VLQtRemoteAppWindows.h"

#include "connection/RFBFramebuffer.h"
#include "connection/VLWindow.h"
#include "media/KMediaSample.h"
#include "media/KRawVideoConverter.h"

#include <QCloseEvent>
#include <QImage>
#include <QMetaObject>
#include <QMoveEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {
// How often a window looks for changes of its own picture (about 60 times a second).
constexpr int kPictureCheckMilliseconds = 16;
// The largest video picture a window converts.
constexpr int64_t kMaximumVideoSide = 16384;
}  // namespace

VLQtRemoteAppWindow::VLQtRemoteAppWindow(VLQtRemoteAppWindows* owner, VLWindow* window)
    : QWidget(nullptr), m_owner(owner), m_window(window) {
    // The owner's map decides how long the widget lives, so closing must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (window->windowKind() == 1)
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    if (window->ownsFrameBuffer()) {
        // Qt no longer clears the background before painting, which is why paintEvent fills the
        // rectangle with black before it draws a picture.
        setAttribute(Qt::WA_OpaquePaintEvent);
        connect(&m_pictureTimer, &QTimer::timeout, this, &VLQtRemoteAppWindow::followPicture);
        m_pictureTimer.start(kPictureCheckMilliseconds);
    }
    // Comes last because it may show the window at once.
    updateFromRemote();
}

void VLQtRemoteAppWindow::followPicture() {
    // Video: the session keeps the newest pictures in the window until something takes them.
    KSmartPtr<KArray> samples = m_window->pendingSamples();
    // Holding the last array keeps its address from being reused, so comparing pointers is enough
    // to avoid converting the same pictures again on every tick.
    if (samples && samples.get() != m_videoSamples.get()) {
        m_videoSamples = samples;
        // Goes from the newest back to the first sample that converts: with three samples it tries
        // 2, 1, 0. The index is unsigned, hence the i - 1; an empty array skips the loop, and if
        // none converts the previous picture stays.
        for (uint64_t i = samples->count(); i > 0; --i) {
            KSmartPtr<KMediaSample> sample = kQueryClass<KMediaSample>(samples->objectAtIndex(i - 1));
            const QImage image = sample ? VLQtRemoteAppWindows::imageOf(sample.get()) : QImage();
            if (!image.isNull()) {
                m_video = image;
                update();
                break;
            }
        }
    }
    KSmartPtr<RFBFramebuffer> picture = m_window->frameBuffer();
    if (!picture)
        return;
    KIntRect dirty;
    {
        // Reading and clearing share one lock. A change marked between the two would otherwise be
        // cleared without ever being painted.
        KLocker<KRecursiveMutex> lock(picture->mutex());
        dirty = picture->dirtyRect();
        picture->clearDirtyRect();
    }
    if (dirty.width > 0 && dirty.height > 0)
        update(QRect(int(dirty.x), int(dirty.y), int(dirty.width), int(dirty.height)));
}

void VLQtRemoteAppWindow::paintEvent(QPaintEvent* event) {
    // Nothing resets m_video, so after the first converted picture the frame buffer below is no
    // longer drawn.
    if (!m_video.isNull()) {
        // The video covers the window's surface from its corner.
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        painter.drawImage(0, 0, m_video);
        return;
    }
    KSmartPtr<RFBFramebuffer> picture = m_window->ownsFrameBuffer() ? m_window->frameBuffer() : nullptr;
    if (!picture) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // Held until the drawing is done, because the QImage below only wraps the bitmap's memory and
    // does not copy it.
    KLocker<KRecursiveMutex> lock(picture->mutex());
    KBitmap* bitmap = picture->bitmap();
    if (!bitmap || !bitmap->pixels())
        return;
    // A window with a picture of its own is drawn into RGBA bytes; the others share the frame
    // buffer's BGRA bytes, which are Qt's 32-bit ARGB words on this little-endian machine.
    QImage::Format format;
    if (bitmap->format() == KBitmapFormatRGBA32)
        format = QImage::Format_RGBA8888;
    else if (bitmap->format() == KBitmapFormatBGRA32)
        format = QImage::Format_ARGB32;
    else
        return;
    const KIntSize size = bitmap->size();
    const QImage image(static_cast<const uchar*>(bitmap->pixels()), int(size.width), int(size.height),
                       int(bitmap->bytesPerRow()), format);
    // Alpha is blended over the black fill, so transparent pixels come out black.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(0, 0, image);
}

void VLQtRemoteAppWindow::updateFromRemote() {
    // Moving or showing the widget can call moveEvent before this method returns; the flag keeps
    // the session's own position from being sent back to it as a request.
    m_applying = true;
    KSmartPtr<KString> title = m_window->title();
    setWindowTitle(QString::fromUtf8(title && title->UTF8String() ? title->UTF8String() : ""));
    KSmartPtr<KBitmap> icon = m_window->icon();
    setWindowIcon(VLQtRemoteAppWindows::iconOf(icon.get()));
    const KIntRect frame = m_window->frame();
    // The remote frame holds the window's own title bar; ours stands in for it.
    resize(int(frame.width), int(frame.height));
    move(int(frame.x), int(frame.y));
    const int32_t state = m_window->showState();
    if (state == VLWindowShowStateHidden)
        hide();
    else if (state == VLWindowShowStateMinimized)
        showMinimized();
    else
        show();
    m_applying = false;
}

void VLQtRemoteAppWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (m_applying || !isVisible())
        return;
    // The outer frame is compared, as move() also places the frame's corner and not the client
    // area.
    const QRect frame = frameGeometry();
    const KIntRect current = m_window->frame();
    // Also stops a move event that arrives late, after m_applying was cleared, when it only
    // confirms the position the session gave.
    if (current.x == frame.x() && current.y == frame.y())
        return;
    // Only the position is taken from the local window. A remote frame of 800x600 at 100,50
    // dragged to 120,50 becomes {120, 50, 800, 600}. It is stored first because the request passes
    // nothing but the window.
    m_window->setFrame(KIntRect{frame.x(), frame.y(), current.width, current.height});
    m_owner->operations()->actualizeWindowPosition(m_window.get());
}

void VLQtRemoteAppWindow::closeEvent(QCloseEvent* event) {
    // The remote application decides: its delete order takes the window away.
    event->ignore();
    m_owner->operations()->closeWindow(m_window.get());
}

VLQtRemoteAppWindows::VLQtRemoteAppWindows(MVLWindowOperations* operations, QObject* parent)
    : QObject(parent), m_operations(operations), m_self(std::make_shared<QPointer<VLQtRemoteAppWindows>>(this)) {
    std::weak_ptr<QPointer<VLQtRemoteAppWindows>> self = m_self;
    // Registered before the existing windows are listed below, so that one created in between is
    // not missed. Its queued report runs after this constructor and finds the entry already there.
    operations->addWindowObserver([self](MVLWindowOperations::WindowEvent event, VLWindow* window) {
        std::shared_ptr<QPointer<VLQtRemoteAppWindows>> held = self.lock();
        if (!held || !*held)
            return;
        // Keeps the window object alive until the queued call has run on the main thread.
        KSmartPtr<VLWindow> kept(window);
        QMetaObject::invokeMethod(
            held->data(),
            [self, event, kept] {
                std::shared_ptr<QPointer<VLQtRemoteAppWindows>> target = self.lock();
                if (target && *target)
                    (*target)->windowEvent(event, kept);
            },
            Qt::QueuedConnection);
    });
    operations->addNotifyIconObserver([self](MVLWindowOperations::NotifyIconEvent event, VLNotifyIcon* icon) {
        std::shared_ptr<QPointer<VLQtRemoteAppWindows>> held = self.lock();
        if (!held || !*held)
            return;
        KSmartPtr<VLNotifyIcon> kept(icon);
        QMetaObject::invokeMethod(
            held->data(),
            [self, event, kept] {
                std::shared_ptr<QPointer<VLQtRemoteAppWindows>> target = self.lock();
                if (target && *target)
                    (*target)->notifyIconEvent(event, kept);
            },
            Qt::QueuedConnection);
    });
    // What the session showed before: what the observers report from now on only updates it.
    for (const KSmartPtr<VLWindow>& window : operations->localWindows())
        windowEvent(MVLWindowOperations::windowCreated, window);
    for (const KSmartPtr<VLNotifyIcon>& icon : operations->notifyIcons())
        notifyIconEvent(MVLWindowOperations::notifyIconAdded, icon);
}

VLQtRemoteAppWindows::~VLQtRemoteAppWindows() {
    // Dropped first, so that reports arriving from here on find nothing to call.
    m_self.reset();
    // These windows have no Qt parent to delete them and hold a plain pointer to this object, so
    // they must go now. An entry whose window is already gone reads null, which delete accepts.
    for (auto& entry : m_windows)
        delete entry.second.data();
    for (auto& entry : m_trayIcons)
        delete entry.second;
}

void VLQtRemoteAppWindows::raiseWindows() {
    bool first = true;
    // The map is ordered by remote id, so the lowest id with a live window is the one activated.
    for (auto& entry : m_windows) {
        VLQtRemoteAppWindow* window = entry.second.data();
        if (!window)
            continue;
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        if (first)
            window->activateWindow();
        first = false;
    }
}

QIcon VLQtRemoteAppWindows::iconOf(KBitmap* bitmap) {
    if (!bitmap || !bitmap->pixels() || bitmap->format() != KBitmapFormatBGRA32)
        return QIcon();
    const KIntSize size = bitmap->size();
    // BGRA bytes are Qt's 32-bit ARGB words on this little-endian machine.
    QImage image(static_cast<const uchar*>(bitmap->pixels()), int(size.width), int(size.height),
                 int(bitmap->bytesPerRow()), QImage::Format_ARGB32);
    // The copy gives the icon its own pixels; the image above still points into the session's
    // bitmap.
    return QIcon(QPixmap::fromImage(image.copy()));
}

QImage VLQtRemoteAppWindows::imageOf(KMediaSample* sample) {
    KMediaType* type = sample ? sample->type() : nullptr;
    KMediaSampleBuffer* buffer = sample ? sample->buffer() : nullptr;
    if (!type || !buffer || !buffer->bytes())
        return QImage();
    const bool nv12 = type->format() == kKMediaTypeNV12;
    if (!nv12 && type->format() != kKMediaTypeYV12)
        return QImage();
    const int64_t w = type->longForKey(kKMediaTypeWidth);
    const int64_t h = type->longForKey(kKMediaTypeHeight);
    const int64_t yOffset = type->longForKey(kKMediaTypeYOffset);
    const int64_t yPitch = type->longForKey(kKMediaTypeYPitch);
    const int64_t length = int64_t(buffer->length());
    // An offset past the end is cut to the length, which keeps the sums below small and still
    // fails their check against the length.
    const int64_t uOffset = std::min(type->longForKey(nv12 ? kKMediaTypeUVOffset : kKMediaTypeUOffset), length);
    // NV12 interleaves U and V in one plane: V starts one byte after U, and both advance two bytes
    // per sample.
    const int64_t vOffset = nv12 ? uOffset + 1 : std::min(type->longForKey(kKMediaTypeVOffset), length);
    const int64_t cPitch = type->longForKey(nv12 ? kKMediaTypeUVPitch : kKMediaTypeUPitch);
    const int64_t cStep = nv12 ? 2 : 1;
    // Rounded up, so an odd width or height still has chroma for its last column or row: 5 pixels
    // need 3 samples.
    const int64_t cw = (w + 1) / 2;
    const int64_t ch = (h + 1) / 2;
    // Every value is bounded before the sums below, which then cannot overflow.
    if (w < 1 || h < 1 || w > kMaximumVideoSide || h > kMaximumVideoSide || yOffset < 0 || yOffset > length ||
        uOffset < 0 || vOffset < 0 || yPitch < w || cPitch < cStep * cw || yPitch > length || cPitch > length)
        return QImage();
    // The last row needs only its visible bytes, not a full pitch. For a 4x4 NV12 picture with
    // pitches of 4, offsets 0 and 16 and 24 bytes, luma ends at 16 and the last U and V are bytes
    // 22 and 23, so it just fits.
    if (yOffset + (h - 1) * yPitch + w > length || uOffset + (ch - 1) * cPitch + cStep * (cw - 1) >= length ||
        vOffset + (ch - 1) * cPitch + cStep * (cw - 1) >= length)
        return QImage();
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer->bytes());
    // The colours the picture's stream names (the graphics pipeline's full-range BT.709).
    const bool bt709 = type->intForKey(kKMediaTypeYUVMatrix) == 1;
    const bool fullRange = type->intForKey(kKMediaTypeYUVFullRange) != 0;
    QImage image(int(w), int(h), QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    for (int64_t r = 0; r < h; ++r) {
        const uint8_t* y = bytes + yOffset + r * yPitch;
        const uint8_t* u = bytes + uOffset + (r / 2) * cPitch;
        const uint8_t* v = bytes + vOffset + (r / 2) * cPitch;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(r)));
        // One chroma sample serves a 2x2 block: the pixel in row 3, column 2 uses chroma row 1,
        // column 1, which is byte 2 of that row in NV12. Format_RGB32 expects the top byte to be
        // 0xFF.
        for (int64_t c = 0; c < w; ++c)
            out[c] = 0xFF000000u |
                     KRawVideoConverter::xrgbForType(y[c], u[cStep * (c / 2)], v[cStep * (c / 2)], bt709, fullRange);
    }
    return image;
}

// Null for an unknown id and also for an entry whose widget Qt has already deleted.
VLQtRemoteAppWindow* VLQtRemoteAppWindows::windowWithId(int32_t windowId) const {
    auto found = m_windows.find(windowId);
    return found == m_windows.end() ? nullptr : found->second.data();
}

QSystemTrayIcon* VLQtRemoteAppWindows::trayIconWithId(int32_t notifyIconId) const {
    auto found = m_trayIcons.find(notifyIconId);
    return found == m_trayIcons.end() ? nullptr : found->second;
}

void VLQtRemoteAppWindows::windowEvent(int32_t event, const KSmartPtr<VLWindow>& window) {
    const int32_t id = window->windowID();
    VLQtRemoteAppWindow* local = windowWithId(id);
    if (event == MVLWindowOperations::windowDestroyed) {
        // For an id that was never shown, both the erase and the delete do nothing.
        m_windows.erase(id);
        delete local;
        return;
    }
    // Whatever the event, an unknown id gets a window and a known one is only refreshed, so a
    // repeated creation report makes no second window. The constructor reads the remote state
    // itself.
    if (!local) {
        m_windows[id] = new VLQtRemoteAppWindow(this, window.get());
        return;
    }
    local->updateFromRemote();
}

void VLQtRemoteAppWindows::notifyIconEvent(int32_t event, const KSmartPtr<VLNotifyIcon>& icon) {
    const int32_t id = icon->notifyIconId;
    QSystemTrayIcon* tray = trayIconWithId(id);
    if (event == MVLWindowOperations::notifyIconRemoved) {
        m_trayIcons.erase(id);
        delete tray;
        return;
    }
    if (!tray) {
        tray = new QSystemTrayIcon(this);
        m_trayIcons[id] = tray;
        MVLWindowOperations* operations = m_operations;
        // The handler's copy of the smart pointer keeps the icon object alive as long as the
        // connection exists, that is until the tray icon is deleted.
        connect(tray, &QSystemTrayIcon::activated, this, [operations, icon](QSystemTrayIcon::ActivationReason reason) {
            operations->clickNotifyIcon(icon.get(), reason == QSystemTrayIcon::Context ? 1 : 0);
        });
    }
    // Reached for new and known icons alike; the picture is set before show() because Qt expects a
    // tray icon to have one by then.
    tray->setIcon(iconOf(icon->icon.get()));
    tray->setToolTip(QString::fromStdString(icon->toolTip));
    tray->show();
}

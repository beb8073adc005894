// The main display's pointer, the view's size and the remote screen lock of a VUNE connection.
//
// The main video module reports the pointer's shape, place and visibility, whether the server
// takes the viewer's size, and the lock state; its reports come on its worker with the module's
// lock held, which comes before this connection's. Requests go the other way with this
// connection's mutex let go, unless they are made from inside such a report.
#include "VLRemoteConnectionVLP.h"

#include "core/KLog.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
const char kModule[] = "RemoteConnVLP";
// The video channel's feature of a server that locks its screen.
constexpr int64_t kFeatureScreenLock = 1;
constexpr int kArrowSize = 48;

struct ArrowPoint {
    double x, y;
};

bool insidePolygon(const std::vector<ArrowPoint>& polygon, double x, double y) {
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const ArrowPoint& a = polygon[i];
        const ArrowPoint& b = polygon[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// A 48 x 48 BGRA arrow whose tip lies at the hot spot: black with a white edge for macOS, white
// with a black edge for Windows.
KSmartPtr<KBitmap> arrowBitmap(bool macOS, int tipX, int tipY) {
    const std::vector<ArrowPoint> shape =
        macOS ? std::vector<ArrowPoint>{{0, 0}, {0, 30}, {7, 23}, {12, 34}, {17, 32}, {12, 21}, {21, 21}}
              : std::vector<ArrowPoint>{{0, 0}, {0, 32}, {8, 25}, {13, 36}, {18, 34}, {13, 23}, {23, 23}};
    std::vector<ArrowPoint> polygon;
    polygon.reserve(shape.size());
    for (const ArrowPoint& point : shape)
        polygon.push_back({point.x + tipX, point.y + tipY});
    const uint8_t fill = macOS ? 0x00 : 0xFF;
    const uint8_t edge = macOS ? 0xFF : 0x00;
    std::vector<uint8_t> pixels(size_t(kArrowSize) * kArrowSize * 4, 0);
    const auto inside = [&](int x, int y) { return insidePolygon(polygon, x + 0.5, y + 0.5); };
    for (int y = 0; y < kArrowSize; ++y)
        for (int x = 0; x < kArrowSize; ++x) {
            if (!inside(x, y))
                continue;
            bool border = false;
            for (int dy = -2; dy <= 2 && !border; ++dy)
                for (int dx = -2; dx <= 2 && !border; ++dx)
                    border = !inside(x + dx, y + dy);
            uint8_t* pixel = &pixels[(size_t(y) * kArrowSize + size_t(x)) * 4];
            pixel[0] = pixel[1] = pixel[2] = border ? edge : fill;
            pixel[3] = 0xFF;
        }
    return KBitmap::bitmapWithPixels(KBitmapFormatBGRA32, kArrowSize, kArrowSize, kArrowSize * 4, false, pixels.data(),
                                     true);
}
}  // namespace

// ---- Pointer.

void VLRemoteConnectionVLP::installDefaultCursor(bool macOS) {
    const int tipX = 3, tipY = macOS ? 5 : 6;
    KSmartPtr<KBitmap> arrow = arrowBitmap(macOS, tipX, tipY);
    if (!arrow)
        return;
    m_cursorImage = arrow;
    m_cursorHotspot = KIntPoint{tipX, tipY};
    m_cursorScale = 2.0;
}

void VLRemoteConnectionVLP::onCursorImage(VLPVideoClient* module, KBitmap* image, int64_t hotSpotX, int64_t hotSpotY,
                                          double scale) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_stopped || module != m_mainDisplay->videoModule.get())
        return;
    m_cursorImage = image;
    m_cursorHotspot = KIntPoint{hotSpotX, hotSpotY};
    m_cursorScale = scale;
    cursorImageObservers.perform(static_cast<VLRemoteConnection*>(this), image, hotSpotX, hotSpotY, scale);
}

void VLRemoteConnectionVLP::onCursorLocation(VLPVideoClient* module, double x, double y) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_stopped || module != m_mainDisplay->videoModule.get())
        return;
    const int64_t px = int64_t(x), py = int64_t(y);
    m_pointerPosition = KIntPoint{px, py};
    cursorPositionObservers.perform(static_cast<VLRemoteConnection*>(this), px, py);
}

void VLRemoteConnectionVLP::onCursorVisibility(VLPVideoClient* module, bool visible) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_stopped || module != m_mainDisplay->videoModule.get())
        return;
    cursorVisibilityObservers.perform(static_cast<VLRemoteConnection*>(this), visible);
}

// ---- View size.

void VLRemoteConnectionVLP::onViewResizeable(VLPVideoClient* module, bool resizeable) {
    KIntSize size{0, 0};
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_stopped || module != m_mainDisplay->videoModule.get())
            return;
        logMessage(kModule, this, kLogDebug, "view resizeable %d", int(resizeable));
        m_viewResizeable = resizeable;
        if (resizeable && m_settings)
            m_settings->setBoolForKey(true, KSTR("isViewResizeable"));
        // The server says so after its first picture, which holds this worker until the viewer
        // exists: a size the viewer asked for meanwhile goes out now that the session plays.
        if (resizeable && m_state == statePlaying) {
            size = m_pendingViewSize;
            m_pendingViewSize = KIntSize{0, 0};
        }
        performSelectorsWithObject(settingsObservers, this);
    }
    if (size.width > 0 && size.height > 0) {
        logMessage(kModule, this, kLogDebug, "setSize %d:%d", int(size.width), int(size.height));
        module->setScreenSize(size.width, size.height);
    }
}

bool VLRemoteConnectionVLP::isViewResizeSupported() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_viewResizeable;
}

void VLRemoteConnectionVLP::proposeViewSize(int64_t width, int64_t height) {
    logMessage(kModule, this, kLogDebug, "proposed size %d:%d", int(width), int(height));
}

void VLRemoteConnectionVLP::setViewSize(int64_t width, int64_t height) {
    KSmartPtr<VLPVideoClient> video;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_stopped || width <= 0 || height <= 0)
            return;
        // While the session waits for its viewer the server's word cannot come (the worker that
        // brings it is held): the size is kept until it does.
        if (!m_viewResizeable && m_state != stateValidating)
            return;
        logMessage(kModule, this, kLogDebug, "setSize %d:%d", int(width), int(height));
        m_requestedViewSize = KIntSize{width, height};
        if (m_state != statePlaying) {
            // Asked for once the session plays.
            m_pendingViewSize = KIntSize{width, height};
            return;
        }
        m_pendingViewSize = KIntSize{0, 0};
        video = m_mainDisplay->videoModule;
    }
    if (video)
        video->setScreenSize(width, height);
}

// ---- Screen lock.

bool VLRemoteConnectionVLP::isScreenLockingSupported() {
    KSmartPtr<VLPVideoClient> video;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_state < stateChannelsStarted || m_stopped)
            return false;
        video = m_mainDisplay->videoModule;
    }
    if (!video)
        return false;
    const std::vector<int64_t> features = video->serverFeatures();
    return std::find(features.begin(), features.end(), kFeatureScreenLock) != features.end();
}

// Whether a lock or unlock may be asked for now: the server's "change available", cleared while
// a request of ours is under way.
bool VLRemoteConnectionVLP::isScreenLockStateKnown() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_lockChangeAvailable;
}

bool VLRemoteConnectionVLP::isScreenLocked() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_locked;
}

KResult VLRemoteConnectionVLP::setScreenLocked(bool locked, KString* message) {
    KSmartPtr<VLPVideoClient> video;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_stopped)
            return KResultFail;
        m_lockMessage = message;
        m_lockChangeAvailable = false;
        if (m_state < stateChannelsStarted || !m_mainDisplay->videoModule) {
            // Sent with the main display's next first frame, if the server takes it by then.
            logMessage(kModule, this, kLogDebug, "screen lock %d waits for the video", int(locked));
            m_lockRequestPending = true;
            m_locked = locked;
            return KResultFail;
        }
        video = m_mainDisplay->videoModule;
    }
    return video->setScreenLocked(locked, message);
}

void VLRemoteConnectionVLP::applyPendingScreenLock() {
    if (!m_lockRequestPending)
        return;
    logMessage(kModule, this, kLogDebug, "we have pending screen lock, applying");
    m_lockRequestPending = false;
    if (m_lockChangeAvailable) {
        // On the main video module's worker, whose lock is held: the request may go out here.
        KSmartPtr<KString> message = m_lockMessage;
        setScreenLocked(m_locked, message.get());
    }
}

void VLRemoteConnectionVLP::onLockScreenStatus(VLPVideoClient* module, bool locked, bool available) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_stopped || module != m_mainDisplay->videoModule.get())
        return;
    m_lockChangeAvailable = available;
    if (m_lockRequestPending)
        return;
    logMessage(kModule, this, kLogDebug, "update lock screen status: locked %d, avail %d.", int(locked),
               int(available));
    m_locked = locked;
    m_screenLockObservers.perform(static_cast<VLRemoteConnection*>(this), locked);
}

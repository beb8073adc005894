// The model of a RemoteApp session's remote windows: one RDPWindow per window the server's
// window orders describe, the window icon cache, the notification icons and the graphics
// pipeline's surface-to-window mappings. Every change becomes a call of the session's
// MrailDelegate, which drives the local windows. Runs on the session thread; no locks.
#pragma once

#include "RDPWindowOrders.h"
#include "rdpSettings.h"

#include "connection/VLNotifyIcon.h"
#include "connection/VLWindow.h"
#include "core/KObject.h"
#include "imaging/KBitmap.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct rdpUpdate;

// An icon as the window model keeps it: the order's fields with copies of its bits.
struct RDPRailIcon {
    ICON_INFO info = {};  // the pointers are cleared; the bits are below
    std::vector<uint8_t> bitsMask;
    std::vector<uint8_t> colorTable;
    std::vector<uint8_t> bitsColor;
    bool big = false;

    static std::shared_ptr<RDPRailIcon> copy(const ICON_INFO& info);
    // A BGRA32 picture of a 32-bit icon whose colour bits hold every row; null otherwise.
    KSmartPtr<KBitmap> bitmap() const;
};

// The window icon cache: caches x entries, both the settings' icon cache entry count.
class rail_icon_cache {
public:
    explicit rail_icon_cache(uint32_t entries);
    std::shared_ptr<RDPRailIcon> get(uint32_t cacheId, uint32_t cacheEntry) const;
    void put(uint32_t cacheId, uint32_t cacheEntry, std::shared_ptr<RDPRailIcon> icon);

private:
    bool valid(uint32_t cacheId, uint32_t cacheEntry) const;
    uint32_t m_caches;
    uint32_t m_entries;
    std::vector<std::shared_ptr<RDPRailIcon>> m_slots;
};

K_CLASS_STATICS(RDPWindow);

// One remote window.
class RDPWindow : public KInherits<KObject, RDPWindow_statics::typeNameVal> {
public:
    explicit RDPWindow(uint32_t id) : windowId(id) {}

    // Applies the state fields the order's flags name.
    void applyState(uint32_t fieldFlags, const WINDOW_STATE_ORDER& state);

    uint32_t windowId;
    KSmartPtr<VLWindow> localWindow;
    bool hasTitle = false;
    std::string title;  // UTF-8
    std::vector<uint8_t> titleUTF16;
    std::shared_ptr<RDPRailIcon> bigIcon;
    std::shared_ptr<RDPRailIcon> smallIcon;
    uint32_t fieldFlags = 0;
    uint32_t ownerWindowId = 0;
    uint32_t style = 0;
    uint32_t extendedStyle = 0;
    uint32_t showState = 0;
    int32_t clientOffsetX = 0, clientOffsetY = 0;
    uint32_t clientAreaWidth = 0, clientAreaHeight = 0;
    uint32_t resizeMarginLeft = 0, resizeMarginRight = 0, resizeMarginTop = 0, resizeMarginBottom = 0;
    uint32_t RPContent = 0;
    uint32_t rootParentHandle = 0;
    int32_t windowOffsetX = 0, windowOffsetY = 0;
    int32_t windowClientDeltaX = 0, windowClientDeltaY = 0;
    uint32_t windowWidth = 0, windowHeight = 0;
    std::vector<RECTANGLE_16_RAIL> windowRects;
    int32_t visibleOffsetX = 0, visibleOffsetY = 0;
    std::vector<RECTANGLE_16_RAIL> visibilityRects;
};

K_CLASS_STATICS(RDPWindowMapping);

// A graphics pipeline surface shown in a RemoteApp window.
class RDPWindowMapping : public KInherits<KObject, RDPWindowMapping_statics::typeNameVal> {
public:
    uint32_t surfaceId = 0;
    uint32_t windowId = 0;
    int32_t mappedWidth = 0;
    int32_t mappedHeight = 0;
};

// What the session does with the model's changes (the session controller implements it).
class MrailDelegate {
public:
    virtual ~MrailDelegate() = default;
    virtual void createWindow(RDPWindow* window) = 0;
    virtual void destroyWindow(RDPWindow* window) = 0;
    virtual void moveWindow(RDPWindow* window) = 0;
    virtual void showWindow(RDPWindow* window, uint32_t showState) = 0;
    virtual void renameWindow(RDPWindow* window) = 0;
    virtual void setWindowIcon(RDPWindow* window, const RDPRailIcon* icon) = 0;
    virtual void notifyIconCreate(uint32_t notifyIconId, uint32_t windowId, const RDPRailIcon* icon,
                                  const NOTIFY_ICON_STATE_ORDER* state) = 0;
    virtual void notifyIconUpdate(uint32_t notifyIconId, uint32_t windowId, const RDPRailIcon* icon,
                                  const NOTIFY_ICON_STATE_ORDER* state) = 0;
    virtual void notifyIconDelete(uint32_t notifyIconId, uint32_t windowId) = 0;
    virtual void windowRects(RDPWindow*) {}
    virtual void windowVisibility(RDPWindow*) {}
    virtual void monitoredDesktop(const uint32_t* windowIds, uint32_t count, uint32_t activeWindowId) = 0;
    virtual void endOfMonitoring() = 0;
};

struct rail_context;

K_CLASS_STATICS(RDPWindowList);

class RDPWindowList : public KInherits<KObject, RDPWindowList_statics::typeNameVal> {
public:
    explicit RDPWindowList(rail_context* context) : m_context(context) {}

    // False, with nothing taken, for a window or client area larger than can be shown: the session
    // ends with KResultRDPWindowTooLarge.
    bool windowCreate(const WINDOW_ORDER_INFO& info, const WINDOW_STATE_ORDER& state);
    bool windowUpdate(const WINDOW_ORDER_INFO& info, const WINDOW_STATE_ORDER& state);
    void windowDelete(const WINDOW_ORDER_INFO& info);

    KSmartPtr<RDPWindow> windowWithId(uint32_t windowId) const;
    const std::map<uint32_t, KSmartPtr<RDPWindow>>& windows() const { return m_windows; }
    void addMapping(uint32_t surfaceId, uint32_t windowId, int32_t mappedWidth, int32_t mappedHeight);
    void removeMapping(uint32_t surfaceId);
    // The window of the surface's mapping (null when none), with the mapping.
    KSmartPtr<RDPWindow> windowForSurface(uint32_t surfaceId, KSmartPtr<RDPWindowMapping>* mapping) const;
    void removeAllWindows();
    // Performed with a mapping when its window appears.
    void addWindowMappedObserver(std::function<void(RDPWindowMapping*)> observer);
    // Whether the graphics pipeline already decodes video, so that a window made now shows it
    // through a video layer; false without a query.
    void setVideoActiveQuery(std::function<bool()> query) { m_videoActive = std::move(query); }
    bool isVideoActive() const { return m_videoActive && m_videoActive(); }

private:
    rail_context* m_context;  // the owner
    std::map<uint32_t, KSmartPtr<RDPWindow>> m_windows;
    std::map<uint32_t, KSmartPtr<RDPWindowMapping>> m_mappings;
    std::vector<std::function<void(RDPWindowMapping*)>> m_mappedObservers;
    std::function<bool()> m_videoActive;
};

// The RemoteApp state of a session.
struct rail_context {
    rail_context(const rdpSettings* settings, MrailDelegate* delegate);
    rail_icon_cache iconCache;
    KSmartPtr<RDPWindowList> list;
    const rdpSettings* settings;
    MrailDelegate* delegate;
};

// Binds the window order handlers of the update table to the context's model.
void rail_register_window_callbacks(rail_context* context, rdpUpdate* update);
// The icon a notify icon order carries (cached or new), putting a new one into the cache.
std::shared_ptr<RDPRailIcon> rail_notify_icon(rail_context* context, const WINDOW_ORDER_INFO& info,
                                              const NOTIFY_ICON_STATE_ORDER& state);
// UTF-8 of a UTF-16LE string of `length` bytes.
std::string rail_string_utf8(const uint8_t* data, size_t length);

// Debugging aids: the names of the window style (WS_*) or extended style (WS_EX_*) bits set in a
// value, printed to the standard error stream one per line in braces. A name of several bits
// prints only when all of them are set.
void rail_print_window_styles(uint32_t style);
void rail_print_extended_window_styles(uint32_t style);

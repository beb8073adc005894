/*
 * Keeps the client's picture of the server's remote windows and passes changes on to a delegate.
 * rail_register_window_callbacks hooks the window orders of an rdpUpdate; each order ends in
 * RDPWindowList, in the icon cache or directly at the delegate. Orders are partial: field flags
 * say which members count, and a window keeps its earlier values for the rest. The list also links
 * graphics surfaces to windows, where either side may be known first. A window of a size that
 * cannot be shown makes create or update return false, which the callbacks turn into an error on
 * the instance.
 */
#include "RDPWindowList.h"

#include "RDPUnicode.h"
#include "rdpInstance.h"
#include "rdpUpdate.h"

#include "core/KLog.h"
#include "core/KResult.h"
#include "entries/RFBSettings.h"
#include "streams/KByteReader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char kModule[] = "rail";

// A null pointer or a zero length gives an empty vector, so callers need not check the order's
// data first.
std::vector<uint8_t> copyBytes(const uint8_t* data, size_t length) {
    return data && length ? std::vector<uint8_t>(data, data + length) : std::vector<uint8_t>();
}

// A size a local window can have: the bounds of a frame buffer, which its texture and memory hold.
bool showable(uint32_t width, uint32_t height) { return RFBSettings::isWithinDefaultFramebufferBounds(width, height); }

// Whether the order's window and client area sizes, where it carries them, can be shown.
bool showableSizes(uint32_t flags, const WINDOW_STATE_ORDER& s) {
    // A size counts only if its flag is set; without the flag the member says nothing about the
    // window and must not cause a refusal. An order that carries neither size passes.
    if ((flags & WINDOW_ORDER_FIELD_WND_SIZE) && !showable(s.windowWidth, s.windowHeight))
        return false;
    return !(flags & WINDOW_ORDER_FIELD_CLIENT_AREA_SIZE) || showable(s.clientAreaWidth, s.clientAreaHeight);
}

}  // namespace

// Takes little-endian UTF-16 with the length in bytes. An odd last byte is ignored: 5 bytes give 2
// units. Data shorter than one unit gives an empty string, as does a failed conversion.
std::string rail_string_utf8(const uint8_t* data, size_t length) {
    if (!data || length < 2)
        return std::string();
    KByteReader reader(data, length);
    std::vector<uint16_t> units(length / 2);
    // Units are put together byte by byte, so neither the alignment of the data nor the byte order
    // of the host matters.
    for (uint16_t& unit : units)
        unit = reader.u16le();
    char* out = nullptr;
    const int bytes = convert_from_unicode(RDP_CP_UTF8, 0, units.data(), int(units.size()), &out);
    std::string text = bytes > 0 && out ? std::string(out, size_t(bytes)) : std::string();
    // The converter allocates the buffer and this function has to free it, also when the
    // conversion gave nothing; freeing null does nothing.
    std::free(out);
    // A title may end with its NUL.
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

namespace {

// One printable name and the bits that must all be set for it; some entries combine several single
// styles.
struct StyleName {
    uint32_t bits;
    const char* name;
};

// The names that stand for no bit at all (WS_OVERLAPPED, WS_EX_LEFT and the like) would print for
// every value; they are left out.
const StyleName kWindowStyles[] = {
    {0x00C00000, "WS_CAPTION"},      {0x00CF0000, "WS_OVERLAPPEDWINDOW"},
    {0x80880000, "WS_POPUPWINDOW"},  {0x80000000, "WS_POPUP"},
    {0x40000000, "WS_CHILD"},        {0x20000000, "WS_MINIMIZE"},
    {0x10000000, "WS_VISIBLE"},      {0x08000000, "WS_DISABLED"},
    {0x04000000, "WS_CLIPSIBLINGS"}, {0x02000000, "WS_CLIPCHILDREN"},
    {0x01000000, "WS_MAXIMIZE"},     {0x00800000, "WS_BORDER"},
    {0x00400000, "WS_DLGFRAME"},     {0x00200000, "WS_VSCROLL"},
    {0x00100000, "WS_HSCROLL"},      {0x00080000, "WS_SYSMENU"},
    {0x00040000, "WS_THICKFRAME"},   {0x00020000, "WS_GROUP"},
    {0x00010000, "WS_TABSTOP"},      {0x00020000, "WS_MINIMIZEBOX"},
    {0x00010000, "WS_MAXIMIZEBOX"},
};

// Combined styles stand first, as in the table above: 0x300 is WS_EX_WINDOWEDGE and
// WS_EX_CLIENTEDGE together.
const StyleName kExtendedWindowStyles[] = {
    {0x00000300, "WS_EX_OVERLAPPEDWINDOW"},
    {0x00000188, "WS_EX_PALETTEWINDOW"},
    {0x00000001, "WS_EX_DLGMODALFRAME"},
    {0x00000004, "WS_EX_NOPARENTNOTIFY"},
    {0x00000008, "WS_EX_TOPMOST"},
    {0x00000010, "WS_EX_ACCEPTFILES"},
    {0x00000020, "WS_EX_TRANSPARENT"},
    {0x00000040, "WS_EX_MDICHILD"},
    {0x00000080, "WS_EX_TOOLWINDOW"},
    {0x00000100, "WS_EX_WINDOWEDGE"},
    {0x00000200, "WS_EX_CLIENTEDGE"},
    {0x00000400, "WS_EX_CONTEXTHELP"},
    {0x00001000, "WS_EX_RIGHT"},
    {0x00002000, "WS_EX_RTLREADING"},
    {0x00004000, "WS_EX_LEFTSCROLLBAR"},
    {0x00010000, "WS_EX_CONTROLPARENT"},
    {0x00020000, "WS_EX_STATICEDGE"},
    {0x00040000, "WS_EX_APPWINDOW"},
    {0x00080000, "WS_EX_LAYERED"},
    {0x00100000, "WS_EX_NOINHERITLAYOUT"},
    {0x00200000, "WS_EX_NOREDIRECTIONBITMAP"},
    {0x00400000, "WS_EX_LAYOUTRTL"},
    {0x02000000, "WS_EX_COMPOSITED"},
    {0x08000000, "WS_EX_NOACTIVATE"},
};

template <size_t N>
void printStyles(const char* title, const StyleName (&names)[N], uint32_t style) {
    std::fprintf(stderr, "%s:\n{\n", title);
    for (const StyleName& entry : names) {
        // All bits of an entry must be set, not just one of them. With 0x00800000 alone WS_BORDER
        // is printed but not WS_CAPTION; with 0x00C00000 WS_CAPTION, WS_BORDER and WS_DLGFRAME all
        // appear. Names that share a bit, such as WS_GROUP and WS_MINIMIZEBOX, are printed
        // together.
        if ((style & entry.bits) == entry.bits)
            std::fprintf(stderr, "\t%s\n", entry.name);
    }
    std::fprintf(stderr, "}\n");
}

}  // namespace

void rail_print_window_styles(uint32_t style) { printStyles("Window Styles", kWindowStyles, style); }

void rail_print_extended_window_styles(uint32_t style) {
    printStyles("Extended Window Styles", kExtendedWindowStyles, style);
}

// ---- Icons.

std::shared_ptr<RDPRailIcon> RDPRailIcon::copy(const ICON_INFO& info) {
    // Makes a copy that owns its data, since a cached icon has to live longer than the order that
    // brought it.
    auto icon = std::make_shared<RDPRailIcon>();
    icon->info = info;
    icon->bitsMask = copyBytes(info.bitsMask, info.cbBitsMask);
    icon->colorTable = copyBytes(info.colorTable, info.cbColorTable);
    icon->bitsColor = copyBytes(info.bitsColor, info.cbBitsColor);
    // The copied info still points into the order's memory. The pointers are cleared so that
    // nobody follows them later; the bytes are in the three vectors.
    icon->info.bitsMask = nullptr;
    icon->info.colorTable = nullptr;
    icon->info.bitsColor = nullptr;
    return icon;
}

KSmartPtr<KBitmap> RDPRailIcon::bitmap() const {
    // Only 32-bit icons become a picture; for any other depth the caller gets null. The mask and
    // the colour table are not used here.
    if (info.bpp != 32 || info.width == 0 || info.height == 0)
        return nullptr;
    // Computed in 64 bits, so that the size check below works on the full product. A 16 by 16 icon
    // has rows of 64 bytes and needs 1024 bytes of colour data.
    const int64_t rowBytes = int64_t(info.width) * 4;
    if (int64_t(bitsColor.size()) < rowBytes * info.height)
        return nullptr;  // fewer colour bits than the icon's rows
    // The colour bits are a bottom-up device-independent bitmap; the picture runs top down.
    std::vector<uint8_t> rows(size_t(rowBytes) * info.height);
    // Copies whole rows in reverse order: in an icon 16 rows high, picture row 0 comes from stored
    // row 15.
    for (uint32_t y = 0; y < info.height; ++y)
        std::memcpy(rows.data() + size_t(y) * size_t(rowBytes),
                    bitsColor.data() + size_t(info.height - 1 - y) * size_t(rowBytes), size_t(rowBytes));
    return KBitmap::bitmapWithPixels(KBitmapFormatBGRA32, info.width, info.height, rowBytes, false, rows.data(), true);
}

// All caches share one flat vector. With 12 entries there are 12 caches of 12 slots, 144 in all,
// each empty at first.
rail_icon_cache::rail_icon_cache(uint32_t entries)
    : m_caches(entries & 0xFF), m_entries(entries), m_slots(size_t(entries & 0xFF) * entries) {}

// The ids come from the server, and get and put index the vector without a check of their own, so
// both must ask here first. A bad id is reported on stderr and otherwise ignored.
bool rail_icon_cache::valid(uint32_t cacheId, uint32_t cacheEntry) const {
    if (cacheId >= m_caches) {
        std::fprintf(stderr, "invalid window icon cache id:%u\n", unsigned(cacheId));
        return false;
    }
    if (cacheEntry >= m_entries) {
        std::fprintf(stderr, "invalid window icon cache index:%u in cache id:%u\n", unsigned(cacheEntry),
                     unsigned(cacheId));
        return false;
    }
    return true;
}

std::shared_ptr<RDPRailIcon> rail_icon_cache::get(uint32_t cacheId, uint32_t cacheEntry) const {
    if (!valid(cacheId, cacheEntry))
        return nullptr;
    // With 12 entries per cache, entry 5 of cache 2 is slot 2 * 12 + 5 = 29. The result is null
    // when nothing has been stored there.
    return m_slots[size_t(cacheId) * m_entries + cacheEntry];
}

void rail_icon_cache::put(uint32_t cacheId, uint32_t cacheEntry, std::shared_ptr<RDPRailIcon> icon) {
    if (!valid(cacheId, cacheEntry))
        return;
    // Overwrites what the slot held; anyone still holding the earlier icon keeps it alive through
    // the shared pointer.
    m_slots[size_t(cacheId) * m_entries + cacheEntry] = std::move(icon);
}

// ---- Windows.

void RDPWindow::applyState(uint32_t flags, const WINDOW_STATE_ORDER& s) {
    // Holds the flags of the latest order only, not the sum of all fields ever received.
    fieldFlags = flags;
    if (flags & WINDOW_ORDER_FIELD_OWNER)
        ownerWindowId = s.ownerWindowId;
    if (flags & WINDOW_ORDER_FIELD_STYLE) {
        style = s.style;
        extendedStyle = s.extendedStyle;
    }
    if (flags & WINDOW_ORDER_FIELD_SHOW)
        showState = s.showState;
    if (flags & WINDOW_ORDER_FIELD_TITLE) {
        // The title is kept both as raw bytes and as UTF-8. hasTitle tells a window whose title is
        // empty from one that has never been sent a title.
        titleUTF16 = copyBytes(s.titleInfo.string, s.titleInfo.length);
        title = rail_string_utf8(s.titleInfo.string, s.titleInfo.length);
        hasTitle = true;
    }
    if (flags & WINDOW_ORDER_FIELD_CLIENT_AREA_OFFSET) {
        clientOffsetX = s.clientOffsetX;
        clientOffsetY = s.clientOffsetY;
    }
    if (flags & WINDOW_ORDER_FIELD_CLIENT_AREA_SIZE) {
        clientAreaWidth = s.clientAreaWidth;
        clientAreaHeight = s.clientAreaHeight;
    }
    if (flags & WINDOW_ORDER_FIELD_RESIZE_MARGIN_X) {
        resizeMarginLeft = s.resizeMarginLeft;
        resizeMarginRight = s.resizeMarginRight;
    }
    if (flags & WINDOW_ORDER_FIELD_RESIZE_MARGIN_Y) {
        resizeMarginTop = s.resizeMarginTop;
        resizeMarginBottom = s.resizeMarginBottom;
    }
    if (flags & WINDOW_ORDER_FIELD_RP_CONTENT)
        RPContent = s.RPContent;
    if (flags & WINDOW_ORDER_FIELD_ROOT_PARENT)
        rootParentHandle = s.rootParentHandle;
    if (flags & WINDOW_ORDER_FIELD_WND_OFFSET) {
        windowOffsetX = s.windowOffsetX;
        windowOffsetY = s.windowOffsetY;
    }
    if (flags & WINDOW_ORDER_FIELD_WND_CLIENT_DELTA) {
        windowClientDeltaX = s.windowClientDeltaX;
        windowClientDeltaY = s.windowClientDeltaY;
    }
    if (flags & WINDOW_ORDER_FIELD_WND_SIZE) {
        windowWidth = s.windowWidth;
        windowHeight = s.windowHeight;
    }
    // The new rectangles replace the old ones entirely and are copied out of the order; a count of
    // 0 leaves the list empty.
    if (flags & WINDOW_ORDER_FIELD_WND_RECTS)
        windowRects.assign(s.windowRects, s.windowRects + s.numWindowRects);
    if (flags & WINDOW_ORDER_FIELD_VIS_OFFSET) {
        visibleOffsetX = s.visibleOffsetX;
        visibleOffsetY = s.visibleOffsetY;
    }
    if (flags & WINDOW_ORDER_FIELD_VISIBILITY)
        visibilityRects.assign(s.visibilityRects, s.visibilityRects + s.numVisibilityRects);
}

// ---- The window list.

bool RDPWindowList::windowCreate(const WINDOW_ORDER_INFO& info, const WINDOW_STATE_ORDER& state) {
    // A create order for a known id is treated as an update, so the existing object, with its
    // icons and the fields the order leaves out, is kept.
    if (m_windows.count(info.windowId))
        return windowUpdate(info, state);
    // Checked before anything is made, so a refused window leaves no trace in the list or at the
    // delegate.
    if (!showableSizes(info.fieldFlags, state)) {
        logMessage(kModule, this, kLogDebug, "window %u of %ux%u too large, failing", unsigned(info.windowId),
                   unsigned(state.windowWidth), unsigned(state.windowHeight));
        return false;
    }
    KSmartPtr<RDPWindow> window = kNew<RDPWindow>(info.windowId);
    window->applyState(info.fieldFlags, state);
    MrailDelegate* delegate = m_context->delegate;
    if (delegate) {
        // The delegate hears of the window before it gets rectangles or visibility for it. The
        // state is already applied, so it can read the other fields from the object.
        delegate->createWindow(window.get());
        if (info.fieldFlags & WINDOW_ORDER_FIELD_WND_RECTS)
            delegate->windowRects(window.get());
        if (info.fieldFlags & WINDOW_ORDER_FIELD_VISIBILITY)
            delegate->windowVisibility(window.get());
    }
    // The window enters the list only after these calls, so a lookup by id from inside
    // createWindow does not find it yet. The observers below run afterwards and can find it.
    m_windows[info.windowId] = window;
    // A surface may have been mapped to this id before the window existed. The observers are told
    // now, for the first such mapping found, since addMapping itself notifies no one.
    for (const auto& entry : m_mappings) {
        if (entry.second->windowId == info.windowId) {
            for (const auto& observer : m_mappedObservers)
                observer(entry.second.get());
            break;
        }
    }
    return true;
}

bool RDPWindowList::windowUpdate(const WINDOW_ORDER_INFO& info, const WINDOW_STATE_ORDER& state) {
    KSmartPtr<RDPWindow> window = windowWithId(info.windowId);
    // An update for an unknown window is ignored and counts as success; false is kept for sizes
    // that cannot be shown, because the callbacks turn it into an error.
    if (!window)
        return true;
    if (!showableSizes(info.fieldFlags, state)) {
        logMessage(kModule, this, kLogDebug, "window %u resized to %ux%u, too large, failing", unsigned(info.windowId),
                   unsigned(state.windowWidth), unsigned(state.windowHeight));
        return false;
    }
    // Applied before the delegate is called, so each call below sees the complete new state,
    // whichever field it is about.
    window->applyState(info.fieldFlags, state);
    MrailDelegate* delegate = m_context->delegate;
    if (!delegate)
        return true;
    const uint32_t flags = info.fieldFlags;
    if (flags & WINDOW_ORDER_FIELD_SHOW)
        delegate->showWindow(window.get(), window->showState);
    if (flags & WINDOW_ORDER_FIELD_TITLE)
        delegate->renameWindow(window.get());
    // Offset, size and resize margins share one call, so an order that changes several of them
    // moves the window once.
    if (flags & (WINDOW_ORDER_FIELD_WND_OFFSET | WINDOW_ORDER_FIELD_WND_SIZE | WINDOW_ORDER_FIELD_RESIZE_MARGIN_X |
                 WINDOW_ORDER_FIELD_RESIZE_MARGIN_Y))
        delegate->moveWindow(window.get());
    if (flags & WINDOW_ORDER_FIELD_WND_RECTS)
        delegate->windowRects(window.get());
    if (flags & WINDOW_ORDER_FIELD_VISIBILITY)
        delegate->windowVisibility(window.get());
    return true;
}

void RDPWindowList::windowDelete(const WINDOW_ORDER_INFO& info) {
    KSmartPtr<RDPWindow> window = windowWithId(info.windowId);
    if (!window)
        return;
    // The delegate is told while the window is still in the list. Surface mappings to it stay:
    // windowForSurface then still gives the mapping, but no window.
    if (m_context->delegate)
        m_context->delegate->destroyWindow(window.get());
    m_windows.erase(info.windowId);
}

KSmartPtr<RDPWindow> RDPWindowList::windowWithId(uint32_t windowId) const {
    auto found = m_windows.find(windowId);
    return found == m_windows.end() ? nullptr : found->second;
}

// A surface has at most one mapping, and adding another replaces it. The window need not exist
// yet, since only its id is stored.
void RDPWindowList::addMapping(uint32_t surfaceId, uint32_t windowId, int32_t mappedWidth, int32_t mappedHeight) {
    KSmartPtr<RDPWindowMapping> mapping = kNew<RDPWindowMapping>();
    mapping->surfaceId = surfaceId;
    mapping->windowId = windowId;
    mapping->mappedWidth = mappedWidth;
    mapping->mappedHeight = mappedHeight;
    m_mappings[surfaceId] = mapping;
}

void RDPWindowList::removeMapping(uint32_t surfaceId) { m_mappings.erase(surfaceId); }

// Gives two answers: the mapping through the optional pointer, which is set to null when there is
// none, and the window as the result. A null window with a mapping means that the surface is
// mapped to an id not in the list.
KSmartPtr<RDPWindow> RDPWindowList::windowForSurface(uint32_t surfaceId, KSmartPtr<RDPWindowMapping>* mapping) const {
    auto found = m_mappings.find(surfaceId);
    if (found == m_mappings.end()) {
        if (mapping)
            *mapping = nullptr;
        return nullptr;
    }
    if (mapping)
        *mapping = found->second;
    return windowWithId(found->second->windowId);
}

void RDPWindowList::removeAllWindows() {
    // The delegate sees every window before the list forgets them.
    std::map<uint32_t, KSmartPtr<RDPWindow>> windows;
    // The swap empties m_windows before the first call, so a delegate that looks up or deletes
    // windows from inside destroyWindow cannot disturb the loop. The local map keeps the windows
    // alive until all have been reported.
    windows.swap(m_windows);
    if (m_context->delegate) {
        for (const auto& entry : windows)
            m_context->delegate->destroyWindow(entry.second.get());
    }
}

// Observers run in the order they were added, and only when a window is created later; one added
// now is not called for windows already in the list.
void RDPWindowList::addWindowMappedObserver(std::function<void(RDPWindowMapping*)> observer) {
    m_mappedObservers.push_back(std::move(observer));
}

// ---- The context and the core's callbacks.

rail_context::rail_context(const rdpSettings* core, MrailDelegate* owner)
    : iconCache(core ? core->remoteAppNumIconCacheEntries : 12),
      list(kNew<RDPWindowList>(this)),
      settings(core),
      delegate(owner) {}

std::shared_ptr<RDPRailIcon> rail_notify_icon(rail_context* context, const WINDOW_ORDER_INFO& info,
                                              const NOTIFY_ICON_STATE_ORDER& state) {
    // The order either names an icon in the cache or brings a new one; when both flags are set,
    // the cached icon wins. An order with neither gives null.
    if (info.fieldFlags & WINDOW_ORDER_CACHED_ICON)
        return context->iconCache.get(state.cachedIcon.cacheId, state.cachedIcon.cacheEntry);
    if (info.fieldFlags & WINDOW_ORDER_ICON) {
        std::shared_ptr<RDPRailIcon> icon = RDPRailIcon::copy(state.icon);
        // Entry 0xFFFF marks an icon that is not to be cached; it is used for this order only.
        if (state.icon.cacheEntry != 0xFFFF)
            context->iconCache.put(state.icon.cacheId, state.icon.cacheEntry, icon);
        return icon;
    }
    return nullptr;
}

namespace {

// Gives a window its own copy of an icon and reports it. An unknown window or a missing icon, such
// as an empty cache slot, is passed over.
void attachIcon(rail_context* context, uint32_t windowId, uint32_t fieldFlags,
                const std::shared_ptr<RDPRailIcon>& icon) {
    KSmartPtr<RDPWindow> window = context->list->windowWithId(windowId);
    if (!window || !icon)
        return;
    // The icon is shared with the cache; its kind is the window's.
    auto attached = std::make_shared<RDPRailIcon>(*icon);
    // One cached icon can serve as the big icon of one window and the small icon of another.
    // Setting the flag on the shared object would change it for both, so it is set on the copy.
    attached->big = (fieldFlags & WINDOW_ORDER_FIELD_ICON_BIG) != 0;
    if (attached->big)
        window->bigIcon = attached;
    else
        window->smallIcon = attached;
    if (context->delegate)
        context->delegate->setWindowIcon(window.get(), attached.get());
}

}  // namespace

// The handlers keep the plain pointer c, so the context has to live for as long as the update can
// call them.
void rail_register_window_callbacks(rail_context* c, rdpUpdate* update) {
    rdpWindowUpdate& w = update->window;
    // A window too large to show ends the session with its own code.
    const auto tooLarge = [](rdpContext* context) {
        if (context && context->instance)
            context->instance->setLastErrorFromCode(KResultRDPWindowTooLarge);
    };
    // The list only reports the failure; setting the error code is left to the handler, as it has
    // the rdpContext at hand.
    w.WindowCreate.append(
        [c, tooLarge](rdpContext* context, const WINDOW_ORDER_INFO* info, const WINDOW_STATE_ORDER* state) {
            logMessage(kModule, c, kLogDebug, "rail_WindowCreate");
            if (!c->list->windowCreate(*info, *state))
                tooLarge(context);
        });
    w.WindowUpdate.append(
        [c, tooLarge](rdpContext* context, const WINDOW_ORDER_INFO* info, const WINDOW_STATE_ORDER* state) {
            logMessage(kModule, c, kLogDebug, "rail_WindowUpdate");
            if (!c->list->windowUpdate(*info, *state))
                tooLarge(context);
        });
    w.WindowDelete.append([c](rdpContext*, const WINDOW_ORDER_INFO* info) {
        logMessage(kModule, c, kLogDebug, "rail_WindowDelete");
        c->list->windowDelete(*info);
    });
    w.WindowIcon.append([c](rdpContext*, const WINDOW_ORDER_INFO* info, const WINDOW_ICON_ORDER* order) {
        logMessage(kModule, c, kLogDebug, "rail_WindowIcon");
        std::shared_ptr<RDPRailIcon> icon = RDPRailIcon::copy(*order->iconInfo);
        // Cached before the window is looked up: even if that window is unknown, later orders can
        // refer to the icon by its cache entry.
        if (order->iconInfo->cacheEntry != 0xFFFF)
            c->iconCache.put(order->iconInfo->cacheId, order->iconInfo->cacheEntry, icon);
        attachIcon(c, info->windowId, info->fieldFlags, icon);
    });
    w.WindowCachedIcon.append([c](rdpContext*, const WINDOW_ORDER_INFO* info, const WINDOW_CACHED_ICON_ORDER* order) {
        logMessage(kModule, c, kLogDebug, "rail_WindowCachedIcon");
        // The window is checked before the cache, so an order for an unknown window does not print
        // complaints about cache ids.
        if (!c->list->windowWithId(info->windowId))
            return;
        attachIcon(c, info->windowId, info->fieldFlags,
                   c->iconCache.get(order->cachedIcon.cacheId, order->cachedIcon.cacheEntry));
    });
    w.NotifyIconCreate.append([c](rdpContext*, const WINDOW_ORDER_INFO* info, const NOTIFY_ICON_STATE_ORDER* state) {
        logMessage(kModule, c, kLogDebug, "rail_NotifyIconCreate");
        std::shared_ptr<RDPRailIcon> icon = rail_notify_icon(c, *info, *state);
        // The delegate is called only when there is an icon to show; an order without one, or one
        // that names an empty cache slot, ends here.
        if (icon && c->delegate)
            c->delegate->notifyIconCreate(info->notifyIconId, info->windowId, icon.get(), state);
    });
    w.NotifyIconUpdate.append([c](rdpContext*, const WINDOW_ORDER_INFO* info, const NOTIFY_ICON_STATE_ORDER* state) {
        logMessage(kModule, c, kLogDebug, "rail_NotifyIconUpdate");
        std::shared_ptr<RDPRailIcon> icon = rail_notify_icon(c, *info, *state);
        if (icon && c->delegate)
            c->delegate->notifyIconUpdate(info->notifyIconId, info->windowId, icon.get(), state);
    });
    w.NotifyIconDelete.append([c](rdpContext*, const WINDOW_ORDER_INFO* info) {
        logMessage(kModule, c, kLogDebug, "rail_NotifyIconDelete");
        // Needs no icon and no lookup: the two ids are enough for the delegate to find what it
        // showed.
        if (c->delegate)
            c->delegate->notifyIconDelete(info->notifyIconId, info->windowId);
    });
    w.MonitoredDesktop.append([c](rdpContext*, const WINDOW_ORDER_INFO*, const MONITORED_DESKTOP_ORDER* order) {
        logMessage(kModule, c, kLogDebug, "rail_MonitoredDesktop");
        if (c->delegate)
            c->delegate->monitoredDesktop(order->windowIds, order->numWindowIds, order->activeWindowId);
    });
    w.NonMonitoredDesktop.append([c](rdpContext*, const WINDOW_ORDER_INFO*) {
        logMessage(kModule, c, kLogDebug, "rail_NonMonitoredDesktop");
        if (c->delegate)
            c->delegate->endOfMonitoring();
        // Once the desktop is no longer monitored the known windows are out of date. The delegate
        // first gets endOfMonitoring and then a destroyWindow for each window that was listed.
        c->list->removeAllWindows();
    });
}

#include "connection/RFBFramebuffer.h"

#include "core/KLog.h"
#include "imaging/KBitmap.h"
#include "scene/KGLDamageRegion.h"

#include <chrono>

namespace {

const char kModule[] = "RFBFramebuffer";

bool is16BitFormat(int32_t format) { return format == KBitmapFormatRGB555 || format == KBitmapFormatRGB565; }

}  // namespace

RFBFramebuffer::RFBFramebuffer(int32_t fixedFormat)
    : m_width(0), m_height(0), m_scale(1.0), m_complete(false), m_fixedFormat(fixedFormat), m_dirtyRect{0, 0, 0, 0} {}

RFBFramebuffer::~RFBFramebuffer() = default;

KSmartPtr<RFBFramebuffer> RFBFramebuffer::framebufferWithFixedFormat(int32_t fixedFormat) {
    return kNew<RFBFramebuffer>(fixedFormat);
}

KResult RFBFramebuffer::setPhysicalSize(int64_t width, int64_t height) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    logMessage(kModule, this, kLogDebug, "setPhysicalSize(): size = %d:%d.", int32_t(width), int32_t(height));
    m_width = width;
    m_height = height;
    KBitmap* b = bitmap();
    if (!b)
        return KResultOK;
    b->lock();
    b->resize(width, height);
    uint8_t* pixels = b->pixels();
    b->unlock();
    if (!pixels) {
        logMessage(kModule, this, kLogWarn, "setPhysicalSize: bitmap failed to allocate");
        return KResultFail;
    }
    logMessage(kModule, this, kLogDebug, "setSize(): framebuffer bitmap %K", static_cast<KObject*>(b));
    return KResultOK;
}

KIntSize RFBFramebuffer::physicalSize() {
    KLocker<KRecursiveMutex> locker(m_mutex);
    return KIntSize{m_width, m_height};
}

void RFBFramebuffer::setInternalFormat(int32_t format) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    logMessage(kModule, this, kLogDebug, "setInternalFormat(): format = %d.", format);
    KSmartPtr<KBitmap> old = bitmap();
    if (old && old->format() == format)
        return;
    if (m_fixedFormat == 0)
        setBitmap(KBitmap::bitmapWithFormat(format));
    KBitmap* current = bitmap();
    if (old) {
        logMessage(kModule, this, kLogDebug, "setInternalFormat(): copying old bitmap to new.");
        KIntSize oldSize = old->size();
        setPhysicalSize(oldSize.width, oldSize.height);
        if (current && current != old.get() && current->format() != old->format())
            drawBitmapAtPoint(old, 0, 0);
    } else if (m_width != 0 && m_height != 0 && current) {
        current->lock();
        current->resize(m_width, m_height);
        current->unlock();
    }
    logMessage(kModule, this, kLogDebug, "setInternalFormat(): framebuffer bitmap %K", static_cast<KObject*>(current));
}

int32_t RFBFramebuffer::internalFormat() {
    KLocker<KRecursiveMutex> locker(m_mutex);
    return bitmap() ? bitmap()->format() : int32_t(KBitmapFormatUnset);
}

KIntSize RFBFramebuffer::size() {
    KLocker<KRecursiveMutex> locker(m_mutex);
    return bitmap() ? bitmap()->size() : KIntSize{0, 0};
}

bool RFBFramebuffer::containsRect(int64_t x, int64_t y, int64_t width, int64_t height) {
    if (x < 0 || y < 0 || width < 0 || height < 0)
        return false;
    const KIntSize bounds = size();
    // Differences, not sums: a sum of two server numbers may overflow.
    return width <= bounds.width && height <= bounds.height && x <= bounds.width - width && y <= bounds.height - height;
}

void RFBFramebuffer::setScale(double scale) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    m_scale = scale;
}

double RFBFramebuffer::scale() {
    KLocker<KRecursiveMutex> locker(m_mutex);
    return m_scale;
}

void RFBFramebuffer::setComplete(bool complete) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    m_complete = complete;
}

bool RFBFramebuffer::isComplete() {
    KLocker<KRecursiveMutex> locker(m_mutex);
    return m_complete;
}

void RFBFramebuffer::setUpdateInProgress(bool inProgress) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    m_updateInProgress = inProgress;
}

bool RFBFramebuffer::isUpdateInProgress() {
    KLocker<KRecursiveMutex> locker(m_mutex);
    return m_updateInProgress;
}

void RFBFramebuffer::noteReaderWaiting() {
    KLocker<KRecursiveMutex> locker(m_mutex);
    m_readerWaiting = true;
}

void RFBFramebuffer::waitForWaitingReader(double seconds) {
    uint64_t taken = 0;
    {
        KLocker<KRecursiveMutex> locker(m_mutex);
        // Only a complete picture can be taken: before it there is nothing to wait for.
        const bool waiting = m_readerWaiting && m_complete && m_dirtyRect.width > 0 && m_dirtyRect.height > 0;
        m_readerWaiting = false;
        if (!waiting)
            return;
        taken = m_takenCount;
    }
    std::unique_lock<std::mutex> lock(m_takenLock);
    m_taken.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return m_takenCount != taken; });
}

void RFBFramebuffer::addDirtyRect(KIntRect rect) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    const KIntSize s = bitmap() ? bitmap()->size() : KIntSize{0, 0};
    kglDamageAdd(m_paintedRects, KIntRect::intersection(rect, KIntRect{0, 0, s.width, s.height}));
    addBoundsAndRects(rect);
}

void RFBFramebuffer::addMovedRect(KIntRect rect) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    const KIntRect last = m_moves.empty() ? KIntRect{0, 0, 0, 0} : m_moves.back().destination;
    if (m_moves.empty() || last.x != rect.x || last.y != rect.y || last.width != rect.width ||
        last.height != rect.height) {
        addDirtyRect(rect);
        return;
    }
    addBoundsAndRects(rect);
}

void RFBFramebuffer::addBoundsAndRects(KIntRect rect) {
    KIntRect r = m_dirtyRect.width != 0 ? KIntRect::unionRect(m_dirtyRect, rect) : rect;
    if (r.x < 0)
        r.x = 0;
    if (r.y < 0)
        r.y = 0;
    KIntSize s = bitmap() ? bitmap()->size() : KIntSize{0, 0};
    if (r.x + r.width > s.width)
        r.width = s.width - r.x;
    if (r.y + r.height > s.height)
        r.height = s.height - r.y;
    m_dirtyRect = r;
    const KIntRect cut = KIntRect::intersection(rect, KIntRect{0, 0, s.width, s.height});
    kglDamageAdd(m_dirtyRects, cut);
}

KIntRect RFBFramebuffer::dirtyRect() {
    KLocker<KRecursiveMutex> locker(m_mutex);
    return m_dirtyRect;
}

std::vector<KIntRect> RFBFramebuffer::dirtyRects() {
    KLocker<KRecursiveMutex> locker(m_mutex);
    return m_dirtyRects;
}

void RFBFramebuffer::clearDirtyRect() {
    {
        KLocker<KRecursiveMutex> locker(m_mutex);
        m_dirtyRect = KIntRect{0, 0, 0, 0};
        m_dirtyRects.clear();
        m_moves.clear();
        m_paintedRects.clear();
        ++m_takenCount;
    }
    // A writer between its look at the count and its wait holds the lock: it then sees the count.
    { std::lock_guard<std::mutex> lock(m_takenLock); }
    m_taken.notify_all();
}

std::vector<RFBFramebufferMove> RFBFramebuffer::moves() {
    KLocker<KRecursiveMutex> locker(m_mutex);
    return m_moves;
}

std::vector<KIntRect> RFBFramebuffer::paintedRects() {
    KLocker<KRecursiveMutex> locker(m_mutex);
    return m_paintedRects;
}

void RFBFramebuffer::carryThroughMove(std::vector<KIntRect>& region, const RFBFramebufferMove& move,
                                      const KIntRect& bounds) {
    const int64_t dx = move.destination.x - move.source.x, dy = move.destination.y - move.source.y;
    std::vector<KIntRect> carried;
    for (const KIntRect& rect : region) {
        KIntRect part = KIntRect::intersection(rect, move.source);
        if (kglDamageIsEmpty(part))
            continue;
        part.x += dx;
        part.y += dy;
        carried.push_back(KIntRect::intersection(part, bounds));
    }
    kglDamageAddAll(region, carried);
}

KResult RFBFramebuffer::copyRect(int64_t destinationX, int64_t destinationY, KIntRect source) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    const KResult r = KBitmapCanvas::copyRect(destinationX, destinationY, source);
    const KIntSize s = bitmap() ? bitmap()->size() : KIntSize{0, 0};
    const KIntRect bounds{0, 0, s.width, s.height};
    const RFBFramebufferMove move{source, KIntRect{destinationX, destinationY, source.width, source.height}};
    // Only a move wholly inside the bitmap is one a reader can repeat.
    if (r < 0 || kglDamageIsEmpty(source) || !kglDamageContains(bounds, move.source) ||
        !kglDamageContains(bounds, move.destination)) {
        kglDamageAdd(m_paintedRects, KIntRect::intersection(move.destination, bounds));
        return r;
    }
    // What was painted and not yet read moved with the pixels: the reader reads it at both places.
    carryThroughMove(m_paintedRects, move, bounds);
    if (m_moves.size() >= kMaxMoves) {
        for (const RFBFramebufferMove& earlier : m_moves)
            kglDamageAdd(m_paintedRects, earlier.destination);
        m_moves.clear();
        kglDamageAdd(m_paintedRects, move.destination);
        return r;
    }
    m_moves.push_back(move);
    return r;
}

KResult RFBFramebuffer::putPixels8(const void* data, int64_t x, int64_t y, int64_t width, int64_t height) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    return putPixels8bpp(data, width, height, width, false, x, y);
}

KResult RFBFramebuffer::putPixels16(const void* data, int64_t x, int64_t y, int64_t width, int64_t height) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    if (bitmap() && bitmap()->format() == KBitmapFormatRGB555)
        return putPixelsRGB555(data, width, height, 2 * width, false, x, y);
    return putPixelsRGB565(data, width, height, 2 * width, false, x, y);
}

KResult RFBFramebuffer::putPixels24(const void* data, int64_t x, int64_t y, int64_t width, int64_t height) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    if (bitmap() && is16BitFormat(bitmap()->format()))
        return KResultOK;
    return putPixels24bpp(data, width, height, 3 * width, false, x, y);
}

KResult RFBFramebuffer::putPixels32(const void* data, int64_t x, int64_t y, int64_t width, int64_t height) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    return putPixels32bpp(data, width, height, 4 * width, false, x, y);
}

KResult RFBFramebuffer::putPixelsRGBA(const void* data, int64_t x, int64_t y, int64_t width, int64_t height) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    return KBitmapCanvas::putPixelsRGBA(data, width, height, 4 * width, false, x, y);
}

KResult RFBFramebuffer::putPixelsRGBAWithStride(const void* data, int64_t stridePixels, int64_t x, int64_t y,
                                                int64_t width, int64_t height) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    return KBitmapCanvas::putPixelsRGBA(data, width, height, 4 * stridePixels, false, x, y);
}

KResult RFBFramebuffer::putPixelsBGRAWithStride(const void* data, int64_t stridePixels, int64_t x, int64_t y,
                                                int64_t width, int64_t height) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    return putPixelsBGRA(data, width, height, 4 * stridePixels, false, x, y);
}

KResult RFBFramebuffer::putMonochromeBits(const void* data, int64_t x, int64_t y, int64_t width, int64_t height) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    return KBitmapCanvas::putMonochromeBits(data, width, height, (width + 7) / 8, 0xFFFFFFFFu, x, y, 0xFF000000u, true);
}

KResult RFBFramebuffer::putGray4Bits(const void* data, int64_t x, int64_t y, int64_t width, int64_t height) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    return putPixels4bpp(data, width, height, (width + 1) / 2, false, x, y);
}

void RFBFramebuffer::fillRect8(uint8_t pixel, int64_t x, int64_t y, int64_t width, int64_t height) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    fillRectWithPixel8(pixel, KIntRect{x, y, width, height});
}

void RFBFramebuffer::fillRect16(uint16_t pixel, int64_t x, int64_t y, int64_t width, int64_t height) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    if (bitmap() && bitmap()->format() == KBitmapFormatRGB555)
        fillRectRGB555(pixel, KIntRect{x, y, width, height});
    else
        fillRectRGB565(pixel, KIntRect{x, y, width, height});
}

void RFBFramebuffer::fillRectWithPixel(uint32_t pixel, int64_t x, int64_t y, int64_t width, int64_t height) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    KBitmapCanvas::fillRectWithPixel(pixel, KIntRect{x, y, width, height});
}

void RFBFramebuffer::fillRectWithColor(uint32_t color, int64_t x, int64_t y, int64_t width, int64_t height) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    fillRect(color, KIntRect{x, y, width, height});
}

void RFBFramebuffer::copyBlock8x8(int64_t sourceX, int64_t sourceY, int64_t destinationX, int64_t destinationY) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    if (int16_t(sourceX) < 0 || int16_t(sourceY) < 0 || int16_t(destinationX) < 0 || int16_t(destinationY) < 0)
        return;
    KBitmapCanvas::copyBlock8x8(sourceX, sourceY, destinationX, destinationY);
}

void RFBFramebuffer::copyBlockFromAbove8x8(int64_t x, int64_t y) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    if (int16_t(x) < 0 || int16_t(y - 8) < 0 || int16_t(y) < 0)
        return;
    KBitmapCanvas::copyBlock8x8(x, y - 8, x, y);
}

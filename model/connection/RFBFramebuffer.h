// The client-side copy of a remote screen: a bitmap canvas over the remote pixels with the few
// facts the session and the renderer need beside them (physical size, scale, the dirty area and
// whether a first complete picture has arrived). The VNC decoders write into it, the protocol
// engine gathers dirty rectangles in it and the renderer's frame-buffer layer uploads from it;
// the RDP and VUNE clients use it for their screens too.
//
// Every operation holds the recursive mutex for its whole duration, so a caller may hold it
// across several calls (lock/unlock, or KLocker over mutex()). The put operations write exactly
// the rectangle given and refuse one that does not lie inside the bitmap (KResultInvalidArguments, nothing written);
// fills are clipped.
#pragma once

#include "core/KIntRect.h"
#include "core/KIntSize.h"
#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KResult.h"
#include "imaging/KBitmapCanvas.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

K_CLASS_STATICS(RFBFramebuffer);

// A block of pixels moved inside the frame buffer: what lay at `source` now lies at
// `destination` (of the same size).
struct RFBFramebufferMove {
    KIntRect source;
    KIntRect destination;
};

class RFBFramebuffer : public KInherits<KBitmapCanvas, RFBFramebuffer_statics::typeNameVal> {
public:
    // A non-zero fixedFormat means the owner supplies the bitmap and setInternalFormat never
    // replaces it.
    explicit RFBFramebuffer(int32_t fixedFormat = 0);
    ~RFBFramebuffer() override;

    static KSmartPtr<RFBFramebuffer> framebufferWithFixedFormat(int32_t fixedFormat);

    KRecursiveMutex& mutex() { return m_mutex; }
    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }

    // ---- State.

    // 0, or -1 when the bitmap could not allocate its pixels (the requested size is kept).
    KResult setPhysicalSize(int64_t width, int64_t height);
    KIntSize physicalSize();
    void setInternalFormat(int32_t format);
    // The current bitmap's format; KBitmapFormatUnset before there is a bitmap.
    int32_t internalFormat();
    // The current bitmap's size, zero before there is a bitmap.
    KIntSize size();
    // Does the rectangle lie wholly inside the bitmap? The one check of a server's rectangle
    // before anything of it is read or written; never true before there is a bitmap.
    bool containsRect(int64_t x, int64_t y, int64_t width, int64_t height);
    void setScale(double scale);
    double scale();
    void setComplete(bool complete);
    bool isComplete();
    // Set while the writer puts one update of several parts in (a copy and the pixels it
    // uncovered, say): readers take up none of its changes before it is all in, so that no
    // picture between its parts is shown.
    void setUpdateInProgress(bool inProgress);
    bool isUpdateInProgress();
    // A reader that found an update in progress says it waits for it; the writer, before it
    // starts the next update, then gives it up to `seconds` to take the last one (clearDirtyRect),
    // so that a writer whose updates follow each other closely never keeps a drawing reader from
    // every update. A reader that does not look (a hidden window) costs the writer nothing.
    void noteReaderWaiting();
    void waitForWaitingReader(double seconds);
    void addDirtyRect(KIntRect rect);
    KIntRect dirtyRect();
    // The same, as the few rectangles it was added as (united where they overlap or lie close),
    // each cut to the bitmap.
    std::vector<KIntRect> dirtyRects();
    void clearDirtyRect();

    // ---- Moves, for a reader that can move what it shows as the frame buffer moved it (a copy
    // inside a texture or a window) instead of reading the destination again.
    //
    // The moves since the dirty rectangle was last cleared, in order, and the painted region:
    // what a reader must still read from the bitmap after it applied the moves in order to what
    // it read before. Painted parts that a later move's source covers are carried to its
    // destination too. A destination reported with addMovedRect is in the dirty rectangle and in
    // dirtyRects() (readers that apply no moves see the same as before) but not in the painted
    // region. Past kMaxMoves the moves are dropped and their destinations count as painted.
    static constexpr size_t kMaxMoves = 64;
    std::vector<RFBFramebufferMove> moves();
    std::vector<KIntRect> paintedRects();
    // Adds the destination of the move just made: as addDirtyRect, except that the painted
    // region is left out when the last move recorded lands exactly there.
    void addMovedRect(KIntRect rect);
    // Moves the source block to the destination (KBitmapCanvas::copyRect) and records the move.
    KResult copyRect(int64_t destinationX, int64_t destinationY, KIntRect source);
    // Carries the parts of `region` that the move's source covers to its destination, cut to
    // `bounds`: what a region of stale pixels becomes when the pixels are moved.
    static void carryThroughMove(std::vector<KIntRect>& region, const RFBFramebufferMove& move, const KIntRect& bounds);

    // ---- Pixel writes; rows top-down, tightly packed unless a stride is given.

    using KBitmapCanvas::fillRectWithPixel;
    using KBitmapCanvas::putMonochromeBits;
    using KBitmapCanvas::putPixelsRGBA;

    // BGR233 bytes.
    KResult putPixels8(const void* data, int64_t x, int64_t y, int64_t width, int64_t height);
    // Little-endian 16-bit words: 5-5-5 into an RGB555 bitmap, 5-6-5 otherwise.
    KResult putPixels16(const void* data, int64_t x, int64_t y, int64_t width, int64_t height);
    // 3-byte pixels, first byte lowest, into 32-bit bitmaps; 16-bit bitmaps are left untouched.
    KResult putPixels24(const void* data, int64_t x, int64_t y, int64_t width, int64_t height);
    // 32-bit words in the bitmap's own layout; taken as RGBA32 for 16-bit bitmaps.
    KResult putPixels32(const void* data, int64_t x, int64_t y, int64_t width, int64_t height);
    // RGBA32 words (red lowest), converted to the bitmap's format.
    KResult putPixelsRGBA(const void* data, int64_t x, int64_t y, int64_t width, int64_t height);
    KResult putPixelsRGBAWithStride(const void* data, int64_t stridePixels, int64_t x, int64_t y, int64_t width,
                                    int64_t height);
    KResult putPixelsBGRAWithStride(const void* data, int64_t stridePixels, int64_t x, int64_t y, int64_t width,
                                    int64_t height);
    // One bit per pixel, most significant first, rows padded to whole bytes: set bits opaque
    // white, clear bits opaque black.
    KResult putMonochromeBits(const void* data, int64_t x, int64_t y, int64_t width, int64_t height);
    // Two 4-bit grey levels per byte, high nibble first, rows padded to whole bytes.
    KResult putGray4Bits(const void* data, int64_t x, int64_t y, int64_t width, int64_t height);

    void fillRect8(uint8_t pixel, int64_t x, int64_t y, int64_t width, int64_t height);
    void fillRect16(uint16_t pixel, int64_t x, int64_t y, int64_t width, int64_t height);
    void fillRectWithPixel(uint32_t pixel, int64_t x, int64_t y, int64_t width, int64_t height);
    void fillRectWithColor(uint32_t color, int64_t x, int64_t y, int64_t width, int64_t height);

    // The coordinates are taken as signed 16-bit values; nothing happens when one is negative.
    void copyBlock8x8(int64_t sourceX, int64_t sourceY, int64_t destinationX, int64_t destinationY);
    void copyBlockFromAbove8x8(int64_t x, int64_t y);

private:
    // The dirty rectangle and dirtyRects() only.
    void addBoundsAndRects(KIntRect rect);

    KRecursiveMutex m_mutex;
    int64_t m_width;
    int64_t m_height;
    double m_scale;
    bool m_complete;
    bool m_updateInProgress = false;
    bool m_readerWaiting = false;
    // Counts clearDirtyRect calls, for waitForWaitingReader; the writer waits holding only
    // m_takenLock, never the frame buffer's mutex.
    std::mutex m_takenLock;
    std::condition_variable m_taken;
    std::atomic<uint64_t> m_takenCount{0};
    int32_t m_fixedFormat;
    KIntRect m_dirtyRect;
    std::vector<KIntRect> m_dirtyRects;
    std::vector<RFBFramebufferMove> m_moves;
    std::vector<KIntRect> m_paintedRects;
};

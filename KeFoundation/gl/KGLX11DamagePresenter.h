// Puts parts of the window frame buffer of the current EGL context onto its X window, leaving the
// back buffer as it is. Where EGL has no partial swap (Mesa's software rasteriser on X11 puts the
// whole back buffer with every eglSwapBuffers), a frame that changed a little costs a little: the
// changed rows are read back with glReadPixels and reach the server through a shared-memory segment
// where the server offers MIT-SHM (an X request of a few bytes), else inside the put request itself.
// For windows whose pixels are 32 bits of blue, green and red bytes (24- and 32-bit TrueColor
// visuals of an LSB-first server); `usable` is false for any other.
#pragma once

#include "core/KIntRect.h"
#include "scene/KGLDamageRegion.h"

#include <string>

#include <cstddef>
#include <cstdint>
#include <vector>

struct xcb_connection_t;

class KGLX11DamagePresenter {
public:
    // The connection must outlive the presenter; the window is the one the context draws into.
    // Without `sharedMemory` every put carries its pixels (what a server on another machine gets).
    // `displayName` names the connection's display: moves of the window's pixels go through a
    // connection of the presenter's own to it (empty: no moves).
    KGLX11DamagePresenter(xcb_connection_t* connection, uint32_t window, bool sharedMemory = true,
                          const std::string& displayName = std::string());
    ~KGLX11DamagePresenter();
    KGLX11DamagePresenter(const KGLX11DamagePresenter&) = delete;
    KGLX11DamagePresenter& operator=(const KGLX11DamagePresenter&) = delete;

    bool usable() const { return m_usable; }
    // How the frame buffer is read back: in the order the context reads fastest (`Chosen`), or,
    // for tests and benchmarks, blue first or red first where the context can. Before the first
    // present.
    enum class ReadOrder { Chosen, BlueFirst, RedFirst };
    void setReadOrder(ReadOrder order) { m_readOrder = order; }
    // Whether the rows are read blue first (decided at the first present).
    bool readsBlueFirst() const { return m_blueFirst; }
    // Whether the server reads the pixels from shared memory (decided at the first present).
    bool usesSharedMemory() const { return m_shmState == ShmState::Attached; }
    // Puts the part (x, y, width, height) of the current context's frame buffer, window pixels
    // with the origin at the bottom left, cut to the surface of `surfaceWidth` x `surfaceHeight`,
    // at the same place in the window. False when nothing could be put (the caller then swaps).
    bool present(int32_t x, int32_t y, int32_t width, int32_t height, int32_t surfaceWidth, int32_t surfaceHeight);
    // The same for several parts of one frame: each is put at its place, in one round of requests
    // (the parts lie one after the other in the shared segment).
    bool presentParts(const KIntRect* parts, size_t count, int32_t surfaceWidth, int32_t surfaceHeight);
    // Moves the window's pixels in order (window pixels, origin at the bottom left; each source
    // and destination inside the surface) with X copies, then puts the parts as presentParts.
    // The moves need the window to show the frame presented last. False when a move could not
    // be made whole (a part of its source was hidden: the window lost it) or failed: the caller
    // then draws and presents the whole frame, as the window no longer shows what it thinks.
    bool presentMovesAndParts(const KGLDamageMove* moves, size_t moveCount, const KIntRect* parts, size_t count,
                              int32_t surfaceWidth, int32_t surfaceHeight);
    // The moves alone, for a window whose frames reach it otherwise (GLX's sub-buffer copies):
    // every earlier request of the window's connection is carried out first. False as above.
    bool moveWindowPixels(const KGLDamageMove* moves, size_t moveCount, int32_t surfaceWidth, int32_t surfaceHeight);
    // Whether presentMovesAndParts can move pixels (the presenter's connection is up).
    bool movesPixels() const { return m_moveConnection != nullptr; }
    // Pixel bytes sent inside put requests so far (not those read from shared memory).
    uint64_t bytesSentInline() const { return m_bytesSentInline; }
    // Puts so far, and how many of them through shared memory.
    uint64_t putCount() const { return m_putCount; }
    uint64_t sharedPutCount() const { return m_sharedPutCount; }
    // Pixels put so far, through shared memory or inline, and pixels moved by X copies.
    uint64_t pixelsPut() const { return m_pixelsPut; }
    uint64_t pixelsMoved() const { return m_pixelsMoved; }
    // Bytes of the shared segment and of the read-back rows written so far, what the process
    // holds of them: after a large present they shrink again with the next small one.
    size_t bytesHeld() const { return m_shmWritten + m_rows.capacity(); }
    // Above this a segment or read-back rows left by a large present are not kept for small ones.
    static constexpr size_t kKeptBytes = 1024 * 1024;

private:
    enum class ShmState { Unknown, Attached, Unavailable };

    bool readRows(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* top);
    bool ensureSegment(size_t bytes);
    void releaseSegment();
    void waitForServer();

    xcb_connection_t* m_connection;
    uint32_t m_window;
    uint32_t m_gc = 0;
    uint8_t m_depth = 0;
    bool m_usable = false;
    ShmState m_shmState = ShmState::Unknown;
    uint32_t m_segment = 0;
    uint8_t* m_shmAddress = nullptr;
    size_t m_shmSize = 0;
    // The most bytes of the segment one present wrote since it was made (its pages in memory).
    size_t m_shmWritten = 0;
    // A request sent after the last shared put: its reply says the server has read the segment.
    bool m_putPending = false;
    unsigned int m_pendingSequence = 0;
    ReadOrder m_readOrder = ReadOrder::Chosen;
    bool m_formatKnown = false;
    bool m_blueFirst = false;
    bool m_packInvert = false;
    std::vector<uint8_t> m_rows;
    uint64_t m_bytesSentInline = 0;
    uint64_t m_putCount = 0;
    uint64_t m_sharedPutCount = 0;
    uint64_t m_pixelsPut = 0;
    uint64_t m_pixelsMoved = 0;
    // The presenter's own connection for the copies, whose exposure events come back to it.
    xcb_connection_t* m_moveConnection = nullptr;
    uint32_t m_moveGC = 0;
};

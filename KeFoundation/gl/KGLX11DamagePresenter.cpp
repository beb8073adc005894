/*
 * Copies damaged rectangles of the GL window's back buffer to the X window through xcb, instead of
 * swapping the whole buffer. The constructor checks that the window's pixels are 32-bit and blue
 * first, and the present methods refuse to work unless it set m_usable. presentParts cuts the
 * rectangles to the surface, has readRows fetch their pixels and puts them from a shared memory
 * segment, or inside the requests when there is no segment. moveWindowPixels shifts pixels already
 * in the window over a second connection, before new parts are put. The reply to a focus query
 * shows that the server is done with earlier puts, and waitForServer collects it before the
 * segment is reused or released. Rectangles count y from the bottom as GL does and are turned over
 * for X.
 */
#include "gl/KGLX11DamagePresenter.h"

#include "gl/KGLOpenGLCalls.h"
#include "gl/KGLPixelOrder.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// How the current context reads its frame buffer back as blue, green, red and alpha bytes.
struct DamageReadFormat {
    bool blueFirst = false;   // read as GL_BGRA; otherwise as RGBA, with red and blue swapped here
    bool packInvert = false;  // GL_MESA_pack_invert: rows come top row first
};

// Needs a current context. The name must stand as a whole word in the list: GL_EXT_foo is not
// found in GL_EXT_foo_bar, because the character after the match is neither a space nor the end.
// The search then goes on behind that match.
bool damageContextHasExtension(const char* name) {
    if (const auto* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS))) {
        const size_t length = std::strlen(name);
        for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name))
            if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
                return true;
        return false;
    }
    // A core profile lists its extensions one by one only.
    (void)glGetError();
    // Stays 0 when the query is not known to the context, so the loop is skipped and the answer is
    // false.
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
        if (const auto* one = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i))))
            if (std::strcmp(one, name) == 0)
                return true;
    return false;
}

// Mesa's software rasterisers hand a window buffer without alpha (a 24-bit window's) out as RGBA
// rows at about half the cost of BGRA ones, which they make pixel by pixel: there the swap of red
// and blue is ours. The window's frame buffer is the one bound for reading.
bool softwareBufferWithoutAlpha() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer || (std::strncmp(renderer, "llvmpipe", 8) != 0 && std::strncmp(renderer, "softpipe", 8) != 0))
        return false;
    (void)glGetError();
    // The start value of -1 keeps an unanswered query from reading as a buffer with no alpha.
    // Earlier errors were dropped above, so the check below concerns this query alone.
    GLint alpha = -1;
    glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE,
                                          &alpha);
    return glGetError() == GL_NO_ERROR && alpha == 0;
}

// Desktop GL can always read blue first, while ES needs an extension for it. For that reason even
// a caller asking for BlueFirst gets red-first reads on an ES context without the extension, and
// readRows swaps the bytes.
DamageReadFormat currentDamageReadFormat(KGLX11DamagePresenter::ReadOrder order) {
    DamageReadFormat format;
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const bool es = version && std::strncmp(version, "OpenGL ES", 9) == 0;
    const bool blueReadable = !es || damageContextHasExtension("GL_EXT_read_format_bgra");
    switch (order) {
    case KGLX11DamagePresenter::ReadOrder::Chosen:
        format.blueFirst = blueReadable && !softwareBufferWithoutAlpha();
        break;
    case KGLX11DamagePresenter::ReadOrder::BlueFirst:
        format.blueFirst = blueReadable;
        break;
    case KGLX11DamagePresenter::ReadOrder::RedFirst:
        format.blueFirst = false;
        break;
    }
    format.packInvert = !es && damageContextHasExtension("GL_MESA_pack_invert");
    return format;
}

#ifndef GL_PACK_INVERT_MESA
#define GL_PACK_INVERT_MESA 0x8758
#endif

}  // namespace

// The connection stays its owner's and is not closed here; only the connection for moves is opened
// and closed by the presenter.
KGLX11DamagePresenter::KGLX11DamagePresenter(xcb_connection_t* connection, uint32_t window, bool sharedMemory,
                                             const std::string& displayName)
    : m_connection(connection), m_window(window), m_shmState(sharedMemory ? ShmState::Unknown : ShmState::Unavailable) {
    if (!m_connection || !m_window || xcb_connection_has_error(m_connection))
        return;
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return;
    // Errors come back here, not to the connection's owner (a drawable that is no window).
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(m_connection, m_window);
    const xcb_get_window_attributes_cookie_t attributesCookie = xcb_get_window_attributes(m_connection, m_window);
    xcb_generic_error_t* geometryError = nullptr;
    xcb_generic_error_t* attributesError = nullptr;
    // Both requests went out before the first reply is awaited, so the two answers cost one round
    // trip.
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(m_connection, geometryCookie, &geometryError);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(m_connection, attributesCookie, &attributesError);
    std::free(geometryError);
    std::free(attributesError);
    if (geometry && attributes && (geometry->depth == 24 || geometry->depth == 32)) {
        m_depth = geometry->depth;
        // A depth of 24 may also be stored in 3 bytes per pixel. Requiring 32 bits and a 32-bit
        // pad means that a row is exactly width * 4 bytes, 20 for a width of 5, with no gap
        // between rows.
        bool pixelsOf32Bits = false;
        for (xcb_format_iterator_t format = xcb_setup_pixmap_formats_iterator(setup); format.rem;
             xcb_format_next(&format))
            if (format.data->depth == m_depth)
                pixelsOf32Bits = format.data->bits_per_pixel == 32 && format.data->scanline_pad == 32;
        // With the least significant byte first, these masks put a pixel in memory as blue, green,
        // red and a fourth byte, which is the order readRows writes. The visual is looked up on
        // every screen, since the window may be on any of them.
        bool blueGreenRed = false;
        for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen))
            for (xcb_depth_iterator_t depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem;
                 xcb_depth_next(&depth))
                for (xcb_visualtype_iterator_t visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
                     xcb_visualtype_next(&visual))
                    if (visual.data->visual_id == attributes->visual)
                        blueGreenRed = visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                                       visual.data->red_mask == 0xFF0000u && visual.data->green_mask == 0xFF00u &&
                                       visual.data->blue_mask == 0xFFu;
        m_usable = pixelsOf32Bits && blueGreenRed;
    }
    // Either reply is null when its request failed, and free accepts that.
    std::free(geometry);
    std::free(attributes);
    if (!m_usable)
        return;
    m_gc = xcb_generate_id(m_connection);
    const uint32_t noExposures = 0;
    xcb_create_gc(m_connection, m_gc, m_window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    if (displayName.empty())
        return;
    // Copies report what they could not copy (a hidden part of the source) as exposure events,
    // which must come to the presenter, not to the event loop of the window's owner.
    m_moveConnection = xcb_connect(displayName.c_str(), nullptr);
    // xcb_connect answers an object even on failure, and that object has to be disconnected too.
    // Without this connection the presenter stays usable: presentParts works, and only
    // moveWindowPixels answers false.
    if (xcb_connection_has_error(m_moveConnection)) {
        xcb_disconnect(m_moveConnection);
        m_moveConnection = nullptr;
        return;
    }
    m_moveGC = xcb_generate_id(m_moveConnection);
    const uint32_t exposures = 1;
    // Window ids hold for the whole server, so the second connection can name a window it did not
    // make. The checked request shows here if the server at that display name does not know the
    // id.
    xcb_generic_error_t* error =
        xcb_request_check(m_moveConnection, xcb_create_gc_checked(m_moveConnection, m_moveGC, m_window,
                                                                  XCB_GC_GRAPHICS_EXPOSURES, &exposures));
    if (error) {
        std::free(error);
        xcb_disconnect(m_moveConnection);
        m_moveConnection = nullptr;
    }
}

KGLX11DamagePresenter::~KGLX11DamagePresenter() {
    if (!m_connection || xcb_connection_has_error(m_connection)) {
        if (m_moveConnection)
            xcb_disconnect(m_moveConnection);
        return;
    }
    releaseSegment();
    if (m_gc)
        xcb_free_gc(m_connection, m_gc);
    // The detach and the freed graphics context may still sit in xcb's buffer, and the connection
    // lives on with its owner, so they are pushed out now.
    xcb_flush(m_connection);
    if (m_moveConnection)
        xcb_disconnect(m_moveConnection);
}

// A server carries out one connection's requests in order, so the reply to a focus query sent
// after the puts means that the puts are done. The query itself was sent by presentParts; only its
// sequence number was kept, from which the cookie is rebuilt. The flag is cleared so that each
// reply is collected once.
void KGLX11DamagePresenter::waitForServer() {
    if (!m_putPending)
        return;
    m_putPending = false;
    xcb_get_input_focus_cookie_t cookie{m_pendingSequence};
    std::free(xcb_get_input_focus_reply(m_connection, cookie, nullptr));
}

// The wait comes first, because the server may still be reading the pixels. m_shmState is left as
// it is: with the size at 0, ensureSegment finds even an Attached state too small and makes a new
// segment.
void KGLX11DamagePresenter::releaseSegment() {
    waitForServer();
    if (m_segment) {
        xcb_shm_detach(m_connection, m_segment);
        m_segment = 0;
    }
    if (m_shmAddress) {
        shmdt(m_shmAddress);
        m_shmAddress = nullptr;
    }
    m_shmSize = 0;
    m_shmWritten = 0;
}

// Answers whether a segment of at least that many bytes is attached on both sides. The server is
// asked about the extension only while the state is Unknown. A segment that is large enough is
// kept, so its old contents may still be in use by the last puts, and the caller has to wait
// before writing.
bool KGLX11DamagePresenter::ensureSegment(size_t bytes) {
    if (m_shmState == ShmState::Unavailable)
        return false;
    if (m_shmState == ShmState::Attached && bytes <= m_shmSize)
        return true;
    if (m_shmState == ShmState::Unknown) {
        // This reply belongs to xcb's cache and must not be freed, unlike the version reply.
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_connection, &xcb_shm_id);
        xcb_shm_query_version_reply_t* version =
            extension && extension->present
                ? xcb_shm_query_version_reply(m_connection, xcb_shm_query_version(m_connection), nullptr)
                : nullptr;
        const bool present = version != nullptr;
        std::free(version);
        if (!present) {
            m_shmState = ShmState::Unavailable;
            return false;
        }
    }
    releaseSegment();
    // Set ahead of the attempt, so each failing return below leaves it standing, and later
    // presents go straight to sending pixels inside requests instead of trying again.
    m_shmState = ShmState::Unavailable;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return false;
    void* address = shmat(id, nullptr, 0);
    // shmat reports failure as -1, not as null. The segment is removed by hand here, since a
    // System V segment outlives the process that made it.
    if (address == reinterpret_cast<void*>(-1)) {  // NOLINT(performance-no-int-to-ptr)
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    // The attach is sent as a checked request, which waits for the server's answer: it has to be
    // settled before the id is marked for removal.
    const uint32_t segment = xcb_generate_id(m_connection);
    // The server only reads the segment.
    xcb_generic_error_t* error = xcb_request_check(m_connection, xcb_shm_attach_checked(m_connection, segment, id, 1));
    // Attached or not, the segment goes when the last one detaches (a server on another machine
    // cannot attach it at all).
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        std::free(error);
        shmdt(address);
        return false;
    }
    m_segment = segment;
    m_shmAddress = static_cast<uint8_t*>(address);
    m_shmSize = bytes;
    m_shmState = ShmState::Attached;
    return true;
}

// Fills `top` with width * height blue-first pixels of 4 bytes, top row first and without gaps; x
// and y name the lower left corner in GL's coordinates. The window's context must be current. The
// read binding and the pack alignment are put back afterwards, also when the read failed.
bool KGLX11DamagePresenter::readRows(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* top) {
    (void)glGetError();
    GLint framebuffer = 0, packBuffer = 0, alignment = 4;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    // A context that does not know one of these queries is treated as having the window's frame
    // buffer and no pack buffer bound.
    if (glGetError() != GL_NO_ERROR)
        framebuffer = packBuffer = 0;
    // With a pack buffer bound, glReadPixels would take the pointer as an offset into that buffer
    // and write there.
    if (packBuffer != 0)
        return false;
    if (framebuffer != 0)
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // One presenter serves one context.
    if (!m_formatKnown) {
        // Worked out once, and only after frame buffer 0 is bound, because the choice may ask the
        // buffer bound for reading about its alpha. m_readOrder therefore has no effect here after
        // the first read.
        const DamageReadFormat format = currentDamageReadFormat(m_readOrder);
        m_blueFirst = format.blueFirst;
        m_packInvert = format.packInvert;
        m_formatKnown = true;
    }
    const DamageReadFormat format{m_blueFirst, m_packInvert};
    // Rows of 4-byte pixels are always multiples of 4, so they come out tight. An alignment of 8
    // left by other code would pad a row of 5 pixels from 20 to 24 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const size_t rowBytes = size_t(width) * 4;
    const GLenum order = format.blueFirst ? GL_BGRA : GL_RGBA;
    // When the driver can turn the rows over, they go straight to the destination. Otherwise they
    // land bottom row first in m_rows and are turned over while being copied below.
    if (format.packInvert) {
        glPixelStorei(GL_PACK_INVERT_MESA, 1);
        glReadPixels(x, y, width, height, order, GL_UNSIGNED_BYTE, top);
        glPixelStorei(GL_PACK_INVERT_MESA, 0);
    } else {
        m_rows.resize(rowBytes * size_t(height));
        glReadPixels(x, y, width, height, order, GL_UNSIGNED_BYTE, m_rows.data());
    }
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    if (framebuffer != 0)
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(framebuffer));
    if (glGetError() != GL_NO_ERROR)
        return false;
    // The rows are already in place and in order, so at most the colours are swapped, in the same
    // memory.
    if (format.packInvert) {
        if (!format.blueFirst)
            kglSwapRedAndBlue(top, top, int64_t(width) * height);
        return true;
    }
    // For a height of 3, row 0 of the result comes from row 2 of the read, row 1 from row 1 and
    // row 2 from row 0.
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* from = m_rows.data() + rowBytes * size_t(height - 1 - row);
        uint8_t* to = top + rowBytes * size_t(row);
        if (format.blueFirst)
            std::memcpy(to, from, rowBytes);
        else
            kglSwapRedAndBlue(to, from, width);
    }
    return true;
}

bool KGLX11DamagePresenter::present(int32_t x, int32_t y, int32_t width, int32_t height, int32_t surfaceWidth,
                                    int32_t surfaceHeight) {
    const KIntRect part{x, y, width, height};
    return presentParts(&part, 1, surfaceWidth, surfaceHeight);
}

// Moves go first, because their sources are pixels in the window that a put could overwrite.
// Without moves the second connection is not needed at all. A false answer may come after some
// copies were made, so the window can already have changed.
bool KGLX11DamagePresenter::presentMovesAndParts(const KGLDamageMove* moves, size_t moveCount, const KIntRect* parts,
                                                 size_t count, int32_t surfaceWidth, int32_t surfaceHeight) {
    if (moveCount == 0)
        return presentParts(parts, count, surfaceWidth, surfaceHeight);
    return moveWindowPixels(moves, moveCount, surfaceWidth, surfaceHeight) &&
           presentParts(parts, count, surfaceWidth, surfaceHeight);
}

// The whole list is checked before the first copy, so a move outside the surface or between
// different sizes is refused with the window untouched. The copies then run in list order, and a
// later one reads what an earlier one wrote.
bool KGLX11DamagePresenter::moveWindowPixels(const KGLDamageMove* moves, size_t moveCount, int32_t surfaceWidth,
                                             int32_t surfaceHeight) {
    if (!m_usable || !m_moveConnection || xcb_connection_has_error(m_connection) ||
        xcb_connection_has_error(m_moveConnection) || surfaceWidth <= 0 || surfaceHeight <= 0)
        return false;
    const KIntRect surface{0, 0, surfaceWidth, surfaceHeight};
    for (size_t i = 0; i < moveCount; ++i)
        if (!kglDamageContains(surface, moves[i].source) || !kglDamageContains(surface, moves[i].destination) ||
            moves[i].source.width != moves[i].destination.width ||
            moves[i].source.height != moves[i].destination.height)
            return false;
    // Every earlier request of the window's connection (the last puts, a swap) has been carried
    // out before the copies read the window.
    waitForServer();
    // The server keeps order only within one connection, so it takes this round trip to place the
    // copies, which travel on the other connection, behind the earlier requests.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    for (size_t i = 0; i < moveCount; ++i) {
        // In a surface 600 high, a rectangle at y 100 that is 50 high has its top row at 600 - 150
        // = 450 for X.
        const KIntRect& from = moves[i].source;
        const KIntRect& to = moves[i].destination;
        if (kglDamageIsEmpty(from))
            continue;
        // X counts rows from the top.
        xcb_copy_area(m_moveConnection, m_window, m_window, m_moveGC, int16_t(from.x),
                      int16_t(surfaceHeight - (from.y + from.height)), int16_t(to.x),
                      int16_t(surfaceHeight - (to.y + to.height)), uint16_t(from.width), uint16_t(from.height));
        m_pixelsMoved += uint64_t(from.width * from.height);
    }
    // The copies are done, and their exposure events in, once this answer is.
    std::free(xcb_get_input_focus_reply(m_moveConnection, xcb_get_input_focus(m_moveConnection), nullptr));
    bool whole = !xcb_connection_has_error(m_moveConnection);
    // The queue is emptied even after a failure was seen, so that no event of these copies is left
    // to be counted against the next call.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_moveConnection)) {
        // The top bit only marks events sent by another client. Type 0 is an error, and the event
        // that reports a complete copy falls through without effect.
        const uint8_t type = event->response_type & 0x7F;
        // An error, or a part of a source that was not there to copy.
        if (type == 0 || type == XCB_GRAPHICS_EXPOSURE)
            whole = false;
        std::free(event);
    }
    return whole;
}

// Answers false when the window is not usable or a read fails. True means that the puts were
// handed to the connection, not that the server has drawn them.
bool KGLX11DamagePresenter::presentParts(const KIntRect* parts, size_t count, int32_t surfaceWidth,
                                         int32_t surfaceHeight) {
    if (!m_usable || xcb_connection_has_error(m_connection) || surfaceWidth <= 0 || surfaceHeight <= 0)
        return false;
    // Each part cut to the surface.
    std::vector<KIntRect> cut;
    size_t bytes = 0;
    for (size_t i = 0; i < count; ++i) {
        // A part at x -10 that is 50 wide becomes left 0 and right 40, so 40 wide. One entirely
        // outside ends with right <= left and is dropped.
        const int64_t left = std::max<int64_t>(parts[i].x, 0);
        const int64_t bottom = std::max<int64_t>(parts[i].y, 0);
        const int64_t right = std::min<int64_t>(parts[i].x + parts[i].width, surfaceWidth);
        const int64_t top = std::min<int64_t>(parts[i].y + parts[i].height, surfaceHeight);
        if (right <= left || top <= bottom)
            continue;
        cut.push_back(KIntRect{left, bottom, right - left, top - bottom});
        bytes += size_t(right - left) * size_t(top - bottom) * 4;
    }
    // Nothing to show counts as success, and no segment is made for it.
    if (cut.empty())
        return true;
    m_putCount += cut.size();
    m_pixelsPut += bytes / 4;
    // A whole window's present leaves its pages in the segment and its rows read back: small
    // presents after it make them anew at their own size rather than hold a copy of the window.
    if (bytes <= kKeptBytes) {
        // m_shmWritten is the furthest byte written since the segment was made, not its size. The
        // segment spans the whole surface, but its pages take up memory only once they are
        // touched.
        if (m_shmWritten > kKeptBytes)
            releaseSegment();
        // Swapping with an empty vector gives the memory back, which a smaller resize would not.
        if (m_rows.capacity() > kKeptBytes)
            std::vector<uint8_t>().swap(m_rows);
    }
    // Asking for the whole surface, 1,920,000 bytes at 800 by 600, lets one segment serve parts of
    // changing size until the surface grows. Overlapping parts can add up to more than the
    // surface, hence the larger of the two.
    if (ensureSegment(std::max(bytes, size_t(surfaceWidth) * size_t(surfaceHeight) * 4))) {
        // The last puts may still be read from the segment.
        waitForServer();
        size_t offset = 0;
        // Each part gets its own stretch of the segment, one behind the other, because the server
        // may read an earlier part while the next is being written.
        for (const KIntRect& part : cut) {
            const auto partX = int32_t(part.x), partY = int32_t(part.y);
            const auto partWidth = int32_t(part.width), partHeight = int32_t(part.height);
            if (!readRows(partX, partY, partWidth, partHeight, m_shmAddress + offset))
                return false;
            // X counts rows from the top.
            const auto windowY = int16_t(surfaceHeight - (partY + partHeight));
            // Only the segment's id and an offset travel in the request. The 0 before the segment
            // asks for no completion event; the focus query after the loop takes that role.
            xcb_shm_put_image(m_connection, m_window, m_gc, uint16_t(partWidth), uint16_t(partHeight), 0, 0,
                              uint16_t(partWidth), uint16_t(partHeight), int16_t(partX), windowY, m_depth,
                              XCB_IMAGE_FORMAT_Z_PIXMAP, 0, m_segment, uint32_t(offset));
            offset += size_t(partWidth) * size_t(partHeight) * 4;
            ++m_sharedPutCount;
        }
        m_shmWritten = std::max(m_shmWritten, offset);
        // One query behind all the puts covers them together. Its reply is not awaited here, so
        // the present returns early, and the wait falls to the next use or release of the segment.
        m_pendingSequence = xcb_get_input_focus(m_connection).sequence;
        m_putPending = true;
        xcb_flush(m_connection);
        return true;
    }
    // The server's limit is given in units of 4 bytes.
    const size_t requestBytes = size_t(xcb_get_maximum_request_length(m_connection)) * 4;
    // Kept apart from m_rows, which readRows may need as the source while it fills this one.
    std::vector<uint8_t> image;
    for (const KIntRect& part : cut) {
        const auto partX = int32_t(part.x), partY = int32_t(part.y);
        const auto partWidth = int32_t(part.width), partHeight = int32_t(part.height);
        const size_t rowBytes = size_t(partWidth) * 4;
        image.resize(rowBytes * size_t(partHeight));
        if (!readRows(partX, partY, partWidth, partHeight, image.data()))
            return false;
        const auto windowY = int16_t(surfaceHeight - (partY + partHeight));
        // Bands of rows that each fit in one request.
        const int32_t bandRows =
            int32_t(std::max<size_t>(1, std::min<size_t>(size_t(partHeight), (requestBytes - 64) / rowBytes)));
        // With a limit of 262,140 bytes and a width of 1000, a row takes 4000 bytes and (262,140 -
        // 64) / 4000 gives 65 rows; a part 200 high then goes out as 65, 65, 65 and 5. A band has
        // at least one row, so the loop always advances.
        for (int32_t row = 0; row < partHeight; row += bandRows) {
            const int32_t rows = std::min(bandRows, partHeight - row);
            // xcb has copied or written out the pixels when this returns, so the image can be
            // refilled for the next part, and no wait for the server is recorded.
            xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc, uint16_t(partWidth), uint16_t(rows),
                          int16_t(partX), int16_t(windowY + row), 0, m_depth, uint32_t(rowBytes * size_t(rows)),
                          image.data() + rowBytes * size_t(row));
        }
        m_bytesSentInline += rowBytes * size_t(partHeight);
    }
    xcb_flush(m_connection);
    return true;
}

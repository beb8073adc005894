// The server message loop: one whole server message per call, the FramebufferUpdate walk with
// its decoders, and the session-time settings the controller sends.
#include "RFBClient.h"

#include "streams/KByteReader.h"

#include "MRFBClientDelegate.h"
#include "RFBDecoder.h"
#include "RFBDecoderAppleCursor.h"
#include "RFBDecoderCoRRE.h"
#include "RFBDecoderCursor.h"
#include "RFBDecoderHextile.h"
#include "RFBDecoderMVS.h"
#include "RFBDecoderRRE.h"
#include "RFBDecoderRaw.h"
#include "RFBDecoderTight.h"
#include "RFBDecoderZRLE.h"
#include "RFBDecoderZlib.h"
#include "RFBDecoderZlibHex.h"
#include "RFBNetworkDest.h"
#include "RFBNetworkSource.h"
#include "connection/MVLPRenderer.h"
#include "connection/RFBFramebuffer.h"
#include "core/KArray.h"
#include "core/KLog.h"
#include "core/KMutableData.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/RFBProtocol.h"
#include "entries/RFBSettings.h"

#include "imaging/KBitmap.h"

#include <cstring>

// Reads one server message at a time from the network source and dispatches it by its type byte.
// For a framebuffer update, processServerMessage passes control to readFramebufferUpdate, which
// reads each rectangle header, screens its encoding and hands it to decodeRectangle; that answers
// it directly or runs the cached decoder, and the changed area then goes to the delegate. Session
// state is guarded by m_lock and pixels by the framebuffer's own mutex; where both are held,
// m_lock is taken first. The encodings recorded by sendSetEncodingsMessage later decide which
// rectangles are accepted.
static const char* const kModule = "RFBClient";

namespace {

// How long an update waits at most for a window that wanted the one before it (about a frame).
constexpr double kReaderWaitSeconds = 0.04;

// The slot of each decoder; -1 for encodings without a decoder object.
int slotOfEncoding(int32_t encoding) {
    // Each number is an index into m_decoders, so two encodings must not share one. The four Apple
    // and Sol zlib variants have slots of their own although they share a decoder class, which
    // gives each its own object and mode. A new decoder needs a slot here and a case in
    // decoderForEncoding.
    switch (encoding) {
    case RFBEncodingRaw:
        return 0;
    case RFBEncodingRRE:
        return 1;
    case RFBEncodingCoRRE:
        return 2;
    case RFBEncodingHextile:
        return 3;
    case RFBEncodingZlib:
        return 4;
    case RFBEncodingAppleZlibMonochrome:
        return 5;
    case RFBEncodingAppleZlibGray4:
        return 6;
    case RFBEncodingAppleZlibRGB555:
        return 7;
    case RFBEncodingSolMonoZip:
        return 8;
    case RFBEncodingTight:
        return 9;
    case RFBEncodingZlibHex:
        return 10;
    case RFBEncodingZRLE:
        return 11;
    case RFBEncodingAppleMVS:
        return 12;
    case RFBEncodingRichCursor:
        return 13;
    case RFBEncodingAppleCursor:
        return 14;
    default:
        return -1;
    }
}

// Returns null for encodings without a line of their own, such as Raw or CopyRect; the update walk
// then logs just its general decoder failure.
const char* failureLineOfEncoding(int32_t encoding) {
    switch (encoding) {
    case RFBEncodingZlib:
        return "fbUpdate: zlib fail";
    case RFBEncodingTight:
        return "fbUpdate: tight fail";
    case RFBEncodingZlibHex:
        return "fbUpdate: zlibhex fail";
    case RFBEncodingZRLE:
        return "fbUpdate: zrle fail";
    case RFBEncodingAppleZlibMonochrome:
        return "zlib1000 fail";
    case RFBEncodingAppleZlibGray4:
        return "fbUpdate: zlib1001 fail";
    case RFBEncodingAppleZlibRGB555:
        return "fbUpdate: zlib1002 fail";
    case RFBEncodingSolMonoZip:
        return "fbUpdate: sol mono zip fail";
    case RFBEncodingAppleMVS:
        return "fbUpdate: apple codec fail";
    default:
        return nullptr;
    }
}

// The answer steers two things: decodeRectangle checks the bounds of these rectangles, and the
// update walk adds them to the dirty area. The cursor encodings have decoders but stay out,
// because their header carries a hotspot and a shape size, not a place on the desktop.
bool isPixelEncoding(int32_t encoding) {
    switch (encoding) {
    case RFBEncodingRaw:
    case RFBEncodingCopyRect:
    case RFBEncodingRRE:
    case RFBEncodingCoRRE:
    case RFBEncodingHextile:
    case RFBEncodingZlib:
    case RFBEncodingTight:
    case RFBEncodingZlibHex:
    case RFBEncodingZRLE:
    case RFBEncodingAppleZlibMonochrome:
    case RFBEncodingAppleZlibGray4:
    case RFBEncodingAppleZlibRGB555:
    case RFBEncodingSolMonoZip:
    case RFBEncodingAppleMVS:
        return true;
    default:
        return false;
    }
}

// An encoding outside this set ends the update, since the length of its payload is unknown and the
// start of the next rectangle could not be found.
bool isKnownEncoding(int32_t encoding) {
    if (isPixelEncoding(encoding))
        return true;
    switch (encoding) {
    case RFBEncodingRichCursor:
    case RFBEncodingAppleCursor:
    case RFBEncodingAppleCursorPosition:
    case RFBEncodingPointerPosition:
    case RFBEncodingDesktopSize:
    case RFBEncodingLastRect:
    case RFBEncodingAppleDisplayInfo:
    case RFBEncodingAppleDisplayInfo2:
    case RFBEncodingAppleUserInfo:
    case RFBEncodingAppleEncryptionInfo:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Decoders are created on first use and then kept, because encodings such as Zlib, Tight and ZRLE
// continue their compression streams from one rectangle to the next. A fresh decoder in
// mid-session would lack the earlier stream data and could not inflate what follows.
KSmartPtr<RFBDecoder> RFBClient::decoderForEncoding(int32_t encoding) {
    const int slot = slotOfEncoding(encoding);
    if (slot < 0)
        return nullptr;
    // Held over both the lookup and the creation, so two callers cannot each build a decoder for
    // one slot and split its stream state between them.
    KLocker<KRecursiveMutex> locker(m_lock);
    if (m_decoders[slot])
        return m_decoders[slot];
    KSmartPtr<RFBDecoder> decoder;
    switch (encoding) {
    case RFBEncodingRaw:
        decoder = kNew<RFBDecoderRaw>();
        break;
    case RFBEncodingRRE:
        decoder = kNew<RFBDecoderRRE>();
        break;
    case RFBEncodingCoRRE:
        decoder = kNew<RFBDecoderCoRRE>();
        break;
    case RFBEncodingHextile:
        decoder = kNew<RFBDecoderHextile>();
        break;
    case RFBEncodingAppleMVS: {
        KSmartPtr<RFBDecoderMVS> mvs = kNew<RFBDecoderMVS>();
        mvs->setCodecMode(0);
        decoder = mvs;
        break;
    }
    case RFBEncodingZlib:
        decoder = kNew<RFBDecoderZlib>();
        break;
    case RFBEncodingAppleZlibMonochrome:
    case RFBEncodingAppleZlibGray4:
    case RFBEncodingAppleZlibRGB555:
    case RFBEncodingSolMonoZip: {
        KSmartPtr<RFBDecoderZlib> zlib = kNew<RFBDecoderZlib>();
        // The Apple modes are offsets from the monochrome encoding, so monochrome itself gives
        // mode 0; Sol mono zip lies outside that run and has a named mode.
        zlib->setMode(encoding == RFBEncodingSolMonoZip ? RFBDecoderZlib::modeSolMonoZip
                                                        : encoding - RFBEncodingAppleZlibMonochrome);
        decoder = zlib;
        break;
    }
    case RFBEncodingRichCursor:
        decoder = kNew<RFBDecoderCursor>(m_format32);
        break;
    case RFBEncodingAppleCursor:
        decoder = kNew<RFBDecoderAppleCursor>(m_format32);
        break;
    case RFBEncodingTight:
        decoder = kNew<RFBDecoderTight>();
        break;
    case RFBEncodingZlibHex:
        decoder = kNew<RFBDecoderZlibHex>();
        break;
    case RFBEncodingZRLE:
        decoder = kNew<RFBDecoderZRLE>();
        break;
    default:
        break;
    }
    if (!decoder)
        return nullptr;
    // Source and layer are bound here, at creation; a later call that finds the slot filled
    // returns the decoder with the binding it already has.
    decoder->setSourceAndLayer(m_source.get(), m_layer.get());
    m_decoders[slot] = decoder;
    return decoder;
}

// Without a framebuffer this is false for every rectangle, so callers that got true may use
// m_framebuffer without a further null check.
bool RFBClient::rectangleInFramebuffer(int64_t x, int64_t y, int64_t width, int64_t height) {
    return m_framebuffer && m_framebuffer->containsRect(x, y, width, height);
}

KResult RFBClient::waitForServerData(double timeout) {
    // The local reference keeps the source alive for the whole wait, even if the client drops its
    // own meanwhile. m_lock is not held by this function while it waits.
    KSmartPtr<RFBNetworkSource> source = this->source();
    if (!source)
        return KResultFail;
    return source->waitForDataOrWake(timeout);
}

void RFBClient::wakeServerDataWait() {
    if (KSmartPtr<RFBNetworkSource> source = this->source())
        source->wakeWait();
}

bool RFBClient::serverDataWaitWakes() {
    KSmartPtr<RFBNetworkSource> source = this->source();
    return source && source->waitWakes();
}

// Returns a negative result when the session cannot go on. The flag wasFramebufferUpdate is
// cleared at the start, but displayInfoSeen is written only once the header of a framebuffer
// update has been read, so a caller that looks at it after other messages must set it beforehand.
KResult RFBClient::processServerMessage(bool* wasFramebufferUpdate, bool* displayInfoSeen) {
    KSmartPtr<RFBNetworkSource> source;
    {
        KLocker<KRecursiveMutex> locker(m_lock);
        source = m_source;
        if (wasFramebufferUpdate)
            *wasFramebufferUpdate = false;
        // Checked before a byte is read, so a close by the local user is reported as such and not
        // as whatever read error the closing connection would give.
        if (m_localUserClosed)
            return KResultRFBRemoteUserClosed;
    }
    if (!source)
        return KResultFail;
    uint8_t type = 0;
    // The type byte is consumed here; the handlers start at the byte after it, and their offsets
    // count from there.
    KResult r = source->readFully(&type, 1);
    if (r < 0)
        return r;
    switch (type) {
    case RFBServerFramebufferUpdate:
        if (wasFramebufferUpdate)
            *wasFramebufferUpdate = true;
        r = readFramebufferUpdate(displayInfoSeen);
        if (r < 0)
            logMessage(kModule, this, kLogDebug, "fb update failed");
        return r;
    case RFBServerSetColourMapEntries:
        // Its own code rather than a bare failure, so the user is told why the session ended.
        logMessage(kModule, this, kLogInfo, "unsupported SetColourMapEntries message");
        logMessage(kModule, this, kLogWarn, "%s", resultDescription(KResultRFBColourMapUnsupported));
        return KResultRFBColourMapUnsupported;
    case RFBServerBell: {
        logMessage(kModule, this, kLogDebug, "Bell message.");
        MRFBClientDelegate* delegate;
        {
            KLocker<KRecursiveMutex> locker(m_lock);
            delegate = m_delegate;
        }
        // The pointer was fetched under the lock, but the call is made after its release, so the
        // delegate does not run with m_lock held by this function. The other callbacks follow the
        // same pattern.
        if (delegate)
            delegate->rfbClientDidReceiveBell(this);
        return KResultOK;
    }
    case RFBServerCutText:
        return readServerCutText();
    case RFBServerUltraResizeFrameBuffer: {
        logMessage(kModule, this, kLogInfo, "Ultra ResizeFrameBuffer Message");
        uint8_t bytes[5];
        r = source->readFully(bytes, sizeof bytes);
        if (r < 0)
            return r;
        // Byte 0 is padding, then come width and height. For example, 00 05 00 03 20 gives 0x0500
        // = 1280 by 0x0320 = 800.
        const KByteReader in(bytes);
        return resizeDesktop(in.u16beAt(1), in.u16beAt(3));
    }
    case RFBServerResizeFrameBuffer:
        logMessage(kModule, this, kLogInfo, "unsupported ResizeFrameBuffer message");
        return KResultFail;
    case RFBServerRichClipboardAvailable:
        return readRichClipboardAvailable();
    case RFBServerRichClipboardRequest:
        return readRichClipboardRequest();
    case RFBServerRichClipboardData:
        return readRichClipboardData();
    case RFBServerAppleMiscStatus:
        return readAppleMiscStatus();
    case RFBServerAppleFileRequest:
        return readAppleFileRequest();
    case RFBServerAppleClipboardResponse:
        return readAppleClipboardResponse();
    case RFBServerAppleDragEvent:
        return readAppleDragEvent();
    case RFBServerAppleFileCopy:
        return readAppleFileCopy();
    default:
        // Its own code rather than a bare failure, so the user is told why the session ended.
        logMessage(kModule, this, kLogInfo, "unknown server message of type %d, failing", int(type));
        logMessage(kModule, this, kLogWarn, "%s (type %d)", resultDescription(KResultRFBUnknownMessage), int(type));
        return KResultRFBUnknownMessage;
    }
}

KResult RFBClient::readFramebufferUpdate(bool* displayInfoSeen) {
    KSmartPtr<RFBNetworkSource> source = this->source();
    // One padding byte, then the rectangle count as a big-endian 16-bit number at offset 1.
    uint8_t head[3];
    KResult r = source->readFully(head, sizeof head);
    if (r < 0)
        return r;
    if (displayInfoSeen)
        *displayInfoSeen = false;
    // The count is an upper bound, because a LastRect rectangle can end the walk sooner. An update
    // with no rectangles returns before the clock, the update mark or the delegate is touched.
    const uint32_t count = KByteReader(head).u16beAt(1);
    if (count == 0)
        return KResultOK;
    source->startWorkClock();
    MRFBClientDelegate* delegate;
    {
        KLocker<KRecursiveMutex> locker(m_lock);
        delegate = m_delegate;
    }
    // The window shows the whole update or nothing of it: a copy's moved rows never without the
    // new rows the same update brings.
    struct UpdateMark {
        // The mark holds its own reference, so the flag is cleared on the framebuffer it was set
        // on, even if m_framebuffer is replaced during the update.
        KSmartPtr<RFBFramebuffer> framebuffer;
        // Covers the early returns inside the walk, such as an encoding that was not offered;
        // without it the framebuffer would stay marked as in progress after them.
        ~UpdateMark() {
            if (framebuffer)
                framebuffer->setUpdateInProgress(false);
        }
    } mark{m_framebuffer};
    if (mark.framebuffer) {
        // A window that wanted the last update while this one was on its way takes it first.
        mark.framebuffer->waitForWaitingReader(kReaderWaitSeconds);
        // Set only after the wait above: raised earlier, it would announce a new update while a
        // reader is still being given time for the previous one.
        mark.framebuffer->setUpdateInProgress(true);
    }
    bool anyPixels = false;
    bool failed = false;
    KResult last = KResultOK;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t rect[12];
        r = source->readFully(rect, sizeof rect);
        if (r < 0) {
            last = r;
            failed = true;
            break;
        }
        // The header is x, y, width and height as unsigned 16-bit numbers, then the encoding as a
        // signed 32-bit one. The sign matters because pseudo-encodings are negative: DesktopSize
        // arrives as FF FF FF 21, which is -223. Coordinates are widened to 64 bits, so x + width
        // cannot overflow in later checks.
        KByteReader in(rect);
        const int64_t x = in.u16be();
        const int64_t y = in.u16be();
        const int64_t w = in.u16be();
        const int64_t h = in.u16be();
        const int32_t encoding = in.s32be();
        if (!isKnownEncoding(encoding)) {
            logMessage(kModule, this, kLogInfo, "fbUpdate: error: unsupported encoding 0x%x.", unsigned(encoding));
            return KResultFail;
        }
        if (encoding == RFBEncodingLastRect)
            break;
        // Only what we asked for is decoded: a server that sends another encoding would reach a
        // decoder, and its stream state, that this session never meant to run.
        if (!encodingOffered(encoding)) {
            logMessage(kModule, this, kLogWarn, "fbUpdate: encoding %d was not offered, failing.", int(encoding));
            return KResultRFBEncodingNotOffered;
        }
        // Noted before decoding, so the caller learns that display information arrived even when
        // reading it then fails.
        if (encoding == RFBEncodingAppleDisplayInfo || encoding == RFBEncodingAppleDisplayInfo2) {
            if (displayInfoSeen)
                *displayInfoSeen = true;
        }
        r = decodeRectangle(encoding, x, y, w, h);
        // Kept for the return value: the update reports the result of the last rectangle handled,
        // and a LastRect leaves the one before it in place.
        last = r;
        if (r < 0) {
            if (const char* line = failureLineOfEncoding(encoding))
                logMessage(kModule, this, encoding == RFBEncodingZRLE ? kLogInfo : kLogDebug, "%s", line);
            logMessage(kModule, this, kLogInfo, "fbUpdate: decoder fail");
            failed = true;
            break;
        }
        // Cursor, size and information rectangles change no framebuffer pixels. An update made up
        // of these alone leaves anyPixels false and ends without an update report to the delegate.
        if (!isPixelEncoding(encoding))
            continue;
        KIntRect dirty;
        if (m_framebuffer) {
            // Adding the rectangle and reading the combined area back happen under one lock, so
            // the copy in dirty includes this rectangle and no half-made change.
            KLocker<KRecursiveMutex> fbLocker(m_framebuffer->mutex());
            // A copy is reported as the move it is: readers that can move what they show need
            // not read its destination again.
            if (encoding == RFBEncodingCopyRect)
                m_framebuffer->addMovedRect(KIntRect{x, y, w, h});
            else
                m_framebuffer->addDirtyRect(KIntRect{x, y, w, h});
            dirty = m_framebuffer->dirtyRect();
        }
        anyPixels = true;
        // Until the first full picture is in, progress is reported after each pixel rectangle,
        // with false for an unfinished update. Afterwards the delegate gets one report per update,
        // made below with true.
        if (!initialUpdateDone() && delegate)
            delegate->rfbClientDidUpdateFramebuffer(this, false, dirty);
    }

    // Every rectangle is in: the window may take the update while the rest is reported.
    if (mark.framebuffer)
        mark.framebuffer->setUpdateInProgress(false);
    // A failed walk also comes through here, after the mark was cleared; rectangles decoded before
    // the failure stay in the dirty area but get no closing report.
    if (failed || !anyPixels || !m_framebuffer)
        return last;
    KIntRect dirty;
    KIntSize size;
    {
        // The area is read again because the dirty copy inside the loop is gone and may be out of
        // date; area and size are taken under one lock so that they belong together.
        KLocker<KRecursiveMutex> fbLocker(m_framebuffer->mutex());
        dirty = m_framebuffer->dirtyRect();
        size = m_framebuffer->size();
    }
    if (initialUpdateDone()) {
        if (delegate)
            delegate->rfbClientDidUpdateFramebuffer(this, true, dirty);
        return last;
    }
    // The dirty area adds up over several updates until it starts at the origin and reaches the
    // full size less at most two pixels each way. On a 1920 by 1080 desktop, 1918 by 1078 is
    // enough, while 1920 by 540 is still partial and waits for more updates.
    const bool complete =
        dirty.x == 0 && dirty.y == 0 && dirty.width >= size.width - 2 && dirty.height >= size.height - 2;
    if (!complete) {
        logMessage(kModule, this, kLogDebug, "initial fbUpdates: partial, %d:%d.", int(dirty.width), int(dirty.height));
        return last;
    }
    logMessage(kModule, this, kLogDebug, "initial fbUpdates: FB FULL.");
    {
        // The two locks are taken one after the other, not nested, so this path cannot clash with
        // the order used in resetInitialUpdate.
        KLocker<KRecursiveMutex> locker(m_lock);
        m_initialUpdateDone = true;
    }
    {
        KLocker<KRecursiveMutex> fbLocker(m_framebuffer->mutex());
        m_framebuffer->setComplete(true);
        // Marks the whole desktop as changed, so the edge of up to two pixels tolerated above is
        // read along with the rest.
        m_framebuffer->addDirtyRect(KIntRect{0, 0, size.width, size.height});
    }
    if (delegate)
        delegate->rfbClientDidUpdateFramebuffer(this, true, dirty);
    return last;
}

// Handles rectangles that need no decoder object in the switch and sends the others to their
// decoder. The four header numbers change meaning with the encoding: a place and size for pixels,
// a pointer position for the position encodings, and a new desktop size for DesktopSize.
KResult RFBClient::decodeRectangle(int32_t encoding, int64_t x, int64_t y, int64_t width, int64_t height) {
    // A rectangle reaches a decoder only when it lies inside the framebuffer: no decoder has to
    // trust the server's coordinates. Sol mono zip's header carries counts, not a place; its
    // decoder checks each sub-rectangle.
    if (isPixelEncoding(encoding) && encoding != RFBEncodingSolMonoZip &&
        !rectangleInFramebuffer(x, y, width, height)) {
        logMessage(kModule, this, kLogInfo, "fbUpdate: rectangle %d:%d %d:%d outside the framebuffer.", int(x), int(y),
                   int(width), int(height));
        return KResultFBInvalidMessage;
    }
    switch (encoding) {
    case RFBEncodingCopyRect:
        return readCopyRect(x, y, width, height);
    case RFBEncodingAppleCursorPosition:
    case RFBEncodingPointerPosition: {
        MRFBClientDelegate* delegate;
        {
            KLocker<KRecursiveMutex> locker(m_lock);
            delegate = m_delegate;
        }
        // The position is in the header itself, so there is no payload to read, and a missing
        // delegate leaves the stream in step.
        if (delegate)
            delegate->rfbClientDidMoveCursor(this, x, y);
        return KResultOK;
    }
    case RFBEncodingDesktopSize:
        return resizeDesktop(width, height);
    case RFBEncodingAppleDisplayInfo:
        return readAppleDisplayInfo(width, height);
    case RFBEncodingAppleDisplayInfo2:
        return readAppleDisplayInfo2(x, y, width, height);
    case RFBEncodingAppleUserInfo:
        return readAppleUserInfo(width, height);
    case RFBEncodingAppleEncryptionInfo:
        return readAppleEncryptionInfo();
    default:
        break;
    }
    KSmartPtr<RFBDecoder> decoder = decoderForEncoding(encoding);
    if (!decoder) {
        logMessage(kModule, this, kLogInfo, "fbUpdate: no decoder for encoding %d.", int(encoding));
        return KResultNotImplemented;
    }
    const KResult r = decoder->decode(pixelFormat(), x, y, width, height);
    // A cursor shape is reported only after a successful decode, since reportCursor fetches the
    // bitmap from the decoder and not from the result.
    if (r >= 0 && (encoding == RFBEncodingRichCursor || encoding == RFBEncodingAppleCursor))
        return reportCursor(encoding);
    return r;
}

// Must be called with one of the two cursor encodings, as the slot is used as an index without a
// check for -1. Having no delegate or no shape to show is not an error, because the payload has
// already been read.
KResult RFBClient::reportCursor(int32_t encoding) {
    MRFBClientDelegate* delegate;
    KSmartPtr<RFBDecoder> decoder;
    {
        KLocker<KRecursiveMutex> locker(m_lock);
        delegate = m_delegate;
        decoder = m_decoders[slotOfEncoding(encoding)];
    }
    if (!delegate || !decoder)
        return KResultOK;
    // The rich cursor is passed on only with a bitmap of non-zero size; an empty one leaves the
    // shown shape as it was. The last argument tells the delegate which kind it gets: true for a
    // rich cursor, false for an Apple one.
    if (encoding == RFBEncodingRichCursor) {
        RFBDecoderCursor* cursor = kQueryClass<RFBDecoderCursor>(decoder);
        KSmartPtr<KBitmap> bitmap = cursor ? cursor->cursorBitmap() : nullptr;
        if (!bitmap)
            return KResultOK;
        const KIntSize size = bitmap->size();
        if (size.width > 0 && size.height > 0)
            delegate->rfbClientDidChangeCursorShape(this, bitmap.get(), cursor->hotspot().x, cursor->hotspot().y, true);
    } else {
        RFBDecoderAppleCursor* cursor = kQueryClass<RFBDecoderAppleCursor>(decoder);
        if (cursor)
            delegate->rfbClientDidChangeCursorShape(this, cursor->cursorBitmap().get(), cursor->hotspot().x,
                                                    cursor->hotspot().y, false);
    }
    return KResultOK;
}

// The payload is just the source corner. The destination was checked by decodeRectangle before
// this call, so only the source is left to check, with the same width and height: on a desktop 800
// wide, a copy 200 wide may start at sourceX 600 but not at 601.
KResult RFBClient::readCopyRect(int64_t x, int64_t y, int64_t width, int64_t height) {
    KSmartPtr<RFBNetworkSource> source = this->source();
    uint8_t bytes[4];
    const KResult r = source->readFully(bytes, sizeof bytes);
    if (r < 0)
        return r;
    KByteReader in(bytes);
    const int64_t sourceX = in.u16be();
    const int64_t sourceY = in.u16be();
    if (!rectangleInFramebuffer(sourceX, sourceY, width, height)) {
        logMessage(kModule, this, kLogInfo, "CopyRect source %d:%d %d:%d outside the framebuffer.", int(sourceX),
                   int(sourceY), int(width), int(height));
        return KResultFBInvalidMessage;
    }
    // The successful check above also proves that m_framebuffer is set. The mutex is held over the
    // copy so that readers taking it do not see rows half moved.
    KLocker<KRecursiveMutex> fbLocker(m_framebuffer->mutex());
    logMessage(kModule, this, kLogDebug, "CopyRect %d:%d:%d:%d to %d:%d", int(sourceX), int(sourceY), int(width),
               int(height), int(x), int(y));
    m_framebuffer->copyRect(x, y, KIntRect{sourceX, sourceY, width, height});
    return r;
}

// Serves both the DesktopSize rectangle and the Ultra resize message. The current size comes from
// the renderer if there is one, else from m_width and m_height; an equal size returns at once, so
// a server repeating its size causes no notification.
KResult RFBClient::resizeDesktop(int64_t width, int64_t height) {
    logMessage(kModule, this, kLogDebug, "DesktopResize message, %d:%d.", int(width), int(height));
    KIntRect desktop{0, 0, m_width, m_height};
    if (m_rendererInterface)
        desktop = m_rendererInterface->desktopRect();
    if (desktop.width == width && desktop.height == height)
        return KResultOK;
    // The size is checked before it is stored, so a refused one leaves m_width and m_height
    // unchanged and the delegate uninformed.
    const KResult r = checkFramebufferSize(width, height);
    if (r < 0)
        return r;
    logMessage(kModule, this, kLogDebug, "display size changed, notifying");
    MRFBClientDelegate* delegate;
    {
        KLocker<KRecursiveMutex> locker(m_lock);
        delegate = m_delegate;
        m_width = width;
        m_height = height;
    }
    return delegate ? delegate->rfbClientDidResizeDesktop(this, width, height, width, height) : KResultOK;
}

// Reads plain cut text or the extended clipboard, told apart by the sign of the length. Each path
// that declines the content but keeps the session skips exactly the declared bytes, since one byte
// too few or too many would make the next type byte wrong.
KResult RFBClient::readServerCutText() {
    const ReaderState state = readerState();
    RFBNetworkSource* const source = state.source.get();
    MRFBClientDelegate* const delegate = state.delegate;
    const uint64_t maximumLength = state.maximumLength;
    bool accepted;
    uint64_t maximumText;
    {
        KLocker<KRecursiveMutex> locker(m_lock);
        accepted = m_cutTextAccepted;
        maximumText = m_maximumCutTextLength;
    }
    KSmartPtr<RFBSettings> settings = rfbSettings();
    logMessage(kModule, this, kLogInfo, "receiving ServerCutText message.");
    uint8_t head[7];
    KResult r = source->readFully(head, sizeof head);
    if (r < 0)
        return r;
    // Three padding bytes precede the signed length. A value of 5 means five bytes of plain text;
    // -20 means an extended message of 20 bytes.
    const int32_t length = KByteReader(head).s32beAt(3);
    if (length >= 0) {
        const uint64_t n = uint64_t(length);
        if (!accepted || !delegate) {
            logMessage(kModule, this, kLogInfo, "ServerCutText of %u bytes dropped unread, the clipboard is not taken.",
                       unsigned(length));
            return source->skipBytes(n);
        }
        // n is at most 2147483647 and is held in 64 bits, so n + 1 cannot wrap round.
        if (n > maximumText || n + 1 > maximumLength) {
            // A clipboard too large to take is dropped, not the session.
            logMessage(kModule, this, kLogInfo, "ServerCutText of %u bytes is beyond the limit, dropped.",
                       unsigned(length));
            return source->skipBytes(n);
        }
        // Plain cut text is Latin-1 by the protocol, and the common servers write it so; Apple
        // servers keep the UTF-8 reading. Without an entry the kind of server is unknown, and
        // the UTF-8 reading stays too. The bytes are read in pieces straight into the one text
        // that becomes the string.
        const bool latin1 = settings && !settings->isAppleServer();
        // Latin-1 bytes from 0x80 up take two bytes in UTF-8, so an eighth is added for them: 800
        // bytes reserve 900. This is just a first guess, and the string grows if more is needed.
        std::string text;
        text.reserve(size_t(latin1 ? n + n / 8 : n));
        uint8_t piece[16384];
        for (uint64_t done = 0; done < n;) {
            // The last piece is shorter: 40000 bytes are read as 16384, 16384 and 7232. A length
            // of zero skips the loop and leaves an empty text.
            const uint64_t chunk = n - done < sizeof piece ? n - done : sizeof piece;
            r = source->readFully(piece, chunk);
            if (r < 0)
                return r;
            done += chunk;
            if (!latin1) {
                text.append(reinterpret_cast<const char*>(piece), size_t(chunk));
                continue;
            }
            for (uint64_t i = 0; i < chunk; ++i) {
                const uint8_t c = piece[i];
                // ASCII passes through unchanged; higher bytes are split into a lead byte with the
                // top two bits and a trailing byte with the low six. 0xE9 becomes 0xC0 | 3 = 0xC3
                // and 0x80 | 0x29 = 0xA9.
                if (c < 0x80) {
                    text += char(c);
                } else {
                    text += char(0xC0 | (c >> 6));
                    text += char(0x80 | (c & 0x3F));
                }
            }
        }
        KSmartPtr<KString> decoded = KString::stringWithBytes(text.data(), text.size(), KStringEncodingUTF8);
        // Text taken as UTF-8 may turn out not to be valid, so a second reading is tried.
        // Converted Latin-1 is valid UTF-8 by construction and needs none. If both fail, nothing
        // is reported, but the message has been consumed and the session goes on.
        if (!decoded && !latin1)
            decoded = KString::stringWithBytes(text.data(), text.size(), KStringEncodingASCII);
        text = std::string();
        if (decoded)
            delegate->rfbClientDidReceiveCutText(this, decoded.get());
        return r;
    }
    if (length >= -3) {
        // Too short to hold the extended clipboard's flags: the bytes it declares are dropped,
        // so that the next message is read from its own start.
        logMessage(kModule, this, kLogInfo, "ServerCutText with length %d is malformed, its bytes are dropped.",
                   int(length));
        return source->skipBytes(uint64_t(-int64_t(length)));
    }
    uint8_t flagBytes[4];
    r = source->readFully(flagBytes, sizeof flagBytes);
    if (r < 0)
        return r;
    const uint32_t flags = KByteReader(flagBytes).u32be();
    // 64-bit: -4 - INT32_MIN does not fit the message's own width.
    const int64_t bytesLeft = -4 - int64_t(length);
    // The four flag bytes are part of the declared length, so -20 leaves 16 bytes. When the
    // delegate takes them it also takes over reading them from the source, as nothing is skipped
    // here afterwards.
    if (accepted && flags != RFBExtendedClipboardIgnored && delegate && uint64_t(bytesLeft) <= maximumLength)
        return delegate->rfbClientDidReceiveUltraClipboard(this, flags, source, bytesLeft);
    // Nobody takes the extended clipboard: its bytes are skipped so the next message is read
    // from its own start.
    return source->skipBytes(uint64_t(bytesLeft));
}

KResult RFBClient::requestFramebufferUpdate(bool incremental, KIntRect rect) {
    KLocker<KRecursiveMutex> locker(m_lock);
    if (!m_dest)
        return KResultFail;
    // An empty rectangle stands for the whole desktop. Both sides must be zero; a rectangle with
    // one side zero is sent as given.
    if (rect.width == 0 && rect.height == 0) {
        KIntRect desktop{0, 0, m_width, m_height};
        if (m_rendererInterface)
            desktop = m_rendererInterface->desktopRect();
        rect = KIntRect{0, 0, desktop.width, desktop.height};
    }
    return m_dest->sendFramebufferUpdateRequest(rect.x, rect.y, rect.width, rect.height, incremental);
}

// Starts the collecting of the first picture anew when done is false. The old dirty area must go,
// or the completeness test in readFramebufferUpdate would count areas from before the reset.
// Passing true skips that phase, though the framebuffer is still marked incomplete.
void RFBClient::resetInitialUpdate(bool done) {
    KLocker<KRecursiveMutex> locker(m_lock);
    m_initialUpdateDone = done;
    if (m_framebuffer) {
        KLocker<KRecursiveMutex> fbLocker(m_framebuffer->mutex());
        m_framebuffer->setComplete(false);
        m_framebuffer->clearDirtyRect();
    }
}

bool RFBClient::initialUpdateDone() {
    KLocker<KRecursiveMutex> locker(m_lock);
    return m_initialUpdateDone;
}

KResult RFBClient::setFramebufferBpp(int32_t bitsPerPixel) {
    KLocker<KRecursiveMutex> locker(m_lock);
    if (!m_framebuffer)
        return KResultOK;
    // Any depth other than 16 selects the 32-bit format. A framebuffer that already has the wanted
    // format is left alone unless its width is still zero.
    const int32_t wanted = bitsPerPixel == 16 ? m_format16 : m_format32;
    KLocker<KRecursiveMutex> fbLocker(m_framebuffer->mutex());
    if (m_framebuffer->size().width == 0 || m_framebuffer->internalFormat() != wanted)
        m_framebuffer->setInternalFormat(wanted);
    return KResultOK;
}

// Sends the caller's encodings plus those this client relies on, and records what was offered for
// encodingOffered. Additions go to the end, which in RFB is the place of lowest preference, so the
// caller's order keeps its weight.
KResult RFBClient::sendSetEncodingsMessage(KArray* encodings, bool isApple) {
    KLocker<KRecursiveMutex> locker(m_lock);
    if (!m_dest)
        return KResultFail;
    KSmartPtr<KMutableArray> list = KMutableArray::arrayWithArray(encodings);
    // Compares by number value, so an encoding the caller already listed keeps its place and is
    // not added a second time.
    auto holds = [&list](int32_t value) {
        const uint64_t count = list->count();
        for (uint64_t i = 0; i < count; ++i) {
            KSmartPtr<KObject> element = list->objectAtIndex(i);
            KNumber* number = kQueryClass<KNumber>(element);
            if (number && number->intValue() == value)
                return true;
        }
        return false;
    };
    if (isApple) {
        if (!holds(RFBEncodingAppleDisplayInfo))
            list->addObject(KNumber::numberWithInt(RFBEncodingAppleDisplayInfo).get());
        if (!holds(RFBEncodingAppleUserInfo))
            list->addObject(KNumber::numberWithInt(RFBEncodingAppleUserInfo).get());
    }
    if (!holds(RFBEncodingDesktopSize))
        list->addObject(KNumber::numberWithInt(RFBEncodingDesktopSize).get());
    list->addObject(KNumber::numberWithInt(RFBEncodingJPEGQualityHighest).get());
    std::vector<int32_t> offered;
    const uint64_t count = list->count();
    for (uint64_t i = 0; i < count; ++i) {
        KSmartPtr<KObject> element = list->objectAtIndex(i);
        if (KNumber* number = kQueryClass<KNumber>(element))
            offered.push_back(number->intValue());
    }
    const KResult r = m_dest->sendSetEncodings(list.get());
    // The record changes only after a successful send; after a failure the previous offer still
    // applies. m_lock is held from before the send, so a reading thread that gets a quick answer
    // from the server waits in encodingOffered until the new list is stored.
    if (r >= 0) {
        m_offeredEncodings = std::move(offered);
        m_encodingsSent = true;
    }
    return r;
}

bool RFBClient::encodingOffered(int32_t encoding) {
    // Raw needs no asking; LastRect ends the walk before it is checked.
    if (encoding == RFBEncodingRaw)
        return true;
    KLocker<KRecursiveMutex> locker(m_lock);
    // Before the first successful SetEncodings there is no list to compare with, so every encoding
    // passes.
    if (!m_encodingsSent)
        return true;
    auto asked = [this](int32_t wanted) {
        for (int32_t offered : m_offeredEncodings)
            if (offered == wanted)
                return true;
        return false;
    };
    if (asked(encoding))
        return true;
    // The Apple server answers its display-information offer with any of its own pseudo-encodings.
    switch (encoding) {
    case RFBEncodingAppleDisplayInfo2:
    case RFBEncodingAppleUserInfo:
    case RFBEncodingAppleEncryptionInfo:
        return asked(RFBEncodingAppleDisplayInfo);
    default:
        return false;
    }
}

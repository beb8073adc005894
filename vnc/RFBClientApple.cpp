// Apple's pseudo-rectangles (display layout, the logged-in user, the switch to the encrypted
// transport) and server messages (status codes, clipboard responses, drag data, file requests
// and file-copy commands). Each reader takes what it needs under the engine's lock and reads
// and reports without it, like the other message readers.
#include "RFBClient.h"

#include "streams/KByteReader.h"

#include "MRFBClientDelegate.h"
#include "RFBNetworkDest.h"
#include "RFBNetworkSource.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "crypto/KAESCryptorCBC.h"
#include "crypto/KAESCryptorECB.h"
#include "entries/RFBProtocol.h"
#include "imaging/KBitmap.h"

#include <cstdlib>
#include <cstring>
#include <vector>
#include <zlib.h>

// Decodes Apple's server messages, whose numbers are big-endian, from the connection's
// RFBNetworkSource. The usual path is a fixed-size head, then the variable part whose length the
// head announces, then a delegate call with the decoded result. Variable parts mostly go through
// the source's network buffer, which the readers share, so its contents must be used before the
// next read into it. Messages the client ignores are still read to their end, because the next
// message starts at the following byte. The encryption reader alone changes the connection itself,
// replacing the ciphers that later traffic depends on.
static const char* const kModule = "RFBClient";

namespace {

// The two record lengths are strides on the wire, so they must match what the server sends even
// where the readers skip some of the bytes. The maximums bound what a user-info message can make
// the client allocate.
enum : uint32_t {
    displayRecordLength = 28,
    // The reader uses offsets 0 to 39 of such a record; the remaining 16 bytes are stepped over by
    // the stride.
    displayRecord2Length = 56,
    userInfoMaximumSide = 1024,
    userInfoMaximumName = 1024,
    // Limits the bytes sent for the picture, compressed or raw, to 2,097,151. The unpacked picture
    // is bounded separately by the side limit: 1024 x 1024 x 4 is 4,194,304 bytes.
    userInfoMaximumPicture = 0x1FFFFF,
    // The id given to the entry that stands for all displays together. It heads both display lists
    // and is the current display in the older message when no record matches.
    wholeDesktopId = 0xFFFFFFFFu,
};

KSmartPtr<KMutableDictionary> displayEntry() { return KMutableDictionary::dictionary(); }

void setNumber(KMutableDictionary* d, const char* key, const KSmartPtr<KNumber>& value) {
    d->setObjectForKey(value.get(), KString::stringWithUTF8String(key).get());
}

// One inflate call into a buffer of the announced size: 0, or -1 when zlib fails. A stream that
// holds more than the buffer stops at its end; `produced`, when given, is what was written.
KResult inflateOnce(const uint8_t* source, uint64_t sourceLength, uint8_t* destination, uint64_t destinationLength,
                    uint64_t* produced = nullptr) {
    // zlib counts its input and output in uInt, which holds 32 bits here, so a longer length would
    // be cut silently by the casts below.
    if (sourceLength > 0xFFFFFFFFull || destinationLength > 0xFFFFFFFFull)
        return KResultFail;
    z_stream stream;
    // inflateInit reads the allocator fields and the input fields, so they must be set before the
    // call. Zero selects zlib's own allocator, and it leaves msg null for the checks that follow.
    std::memset(&stream, 0, sizeof stream);
    int z = inflateInit(&stream);
    // A failed init leaves no inflate state behind, so this path returns without inflateEnd.
    if (z != Z_OK) {
        if (stream.msg)
            logMessage(kModule, nullptr, kLogInfo, "inflateInit() error \"%s\".", stream.msg);
        else
            logMessage(kModule, nullptr, kLogInfo, "inflateInit() error %d.", z);
        return KResultFail;
    }
    // The cast is needed because next_in is declared non-const by default; inflate only reads
    // through it.
    stream.next_in = const_cast<Bytef*>(source);
    stream.avail_in = uInt(sourceLength);
    stream.next_out = destination;
    stream.avail_out = uInt(destinationLength);
    // A single call is enough to make all possible progress, since the whole input and the whole
    // output buffer are handed over at once.
    z = inflate(&stream, Z_SYNC_FLUSH);
    // Corrupt data, and a stream that ends short of the buffer without its end, fail as well:
    // handed on, they would pass for the whole data.
    const bool failed = z != Z_OK && z != Z_STREAM_END && !(z == Z_BUF_ERROR && stream.avail_out == 0);
    // The message is logged before inflateEnd runs, while the stream is still valid. zlib does not
    // set msg for every error, hence the numeric fallback.
    if (failed) {
        if (stream.msg)
            logMessage(kModule, nullptr, kLogInfo, "error: inflate() \"%s\".", stream.msg);
        else
            logMessage(kModule, nullptr, kLogInfo, "error: inflate() %d.", z);
    }
    // avail_out counts down as bytes are written: a 1000-byte buffer with 200 left gives 800. The
    // value is set on failure too, so callers must look at the result first.
    if (produced)
        *produced = destinationLength - stream.avail_out;
    // Runs after success and failure alike, since the stream's state was allocated by inflateInit
    // in both cases.
    inflateEnd(&stream);
    return failed ? KResultFail : KResultOK;
}

}  // namespace

// Reads the flag that readAppleEncryptionInfo also requires before it accepts a session key.
bool RFBClient::appleAuthenticated() {
    KLocker<KRecursiveMutex> locker(m_lock);
    return m_appleAuthenticated;
}

// Null until readAppleEncryptionInfo has switched both directions. The name is a string literal,
// so the pointer stays valid after the lock is released.
const char* RFBClient::transportCipherName() {
    KLocker<KRecursiveMutex> locker(m_lock);
    return m_transportEncrypted ? "AES-128-CBC" : nullptr;
}

// Both display-info readers pass their flags here. Bit 0 is compared with the last value seen, and
// the delegate is told on the first report and afterwards only on a change, so repeated layouts
// with the same bit cause no callback.
void RFBClient::reportScreenLockBit(uint32_t flags) {
    const bool bit = (flags & 1) != 0;
    MRFBClientDelegate* delegate;
    {
        KLocker<KRecursiveMutex> locker(m_lock);
        // The seen flag matters for the first message: without it, a first bit equal to the
        // field's starting value would go unreported.
        if (m_displayInfoSeen && m_screenLockBit == bit)
            return;
        m_displayInfoSeen = true;
        m_screenLockBit = bit;
        // The pointer is copied inside the lock and called after it is released, so the delegate
        // does not run while this method holds the lock.
        delegate = m_delegate;
    }
    if (delegate)
        delegate->rfbClientScreenLockDidChange(this, bit);
}

// Reads the older layout message: a 10-byte head, then 28 bytes per display. This format has no
// current-display id, so the current one is found by comparing sizes, and the rectangle's own size
// is reported as the scaled size.
KResult RFBClient::readAppleDisplayInfo(int64_t rectWidth, int64_t rectHeight) {
    const ReaderState state = readerState();
    logMessage(kModule, this, kLogDebug, "Apple DisplayInfo message %d:%d.", int(rectWidth), int(rectHeight));
    uint8_t head[10];
    KResult r = state.source->readFully(head, sizeof head);
    if (r < 0)
        return r;
    KByteReader in(head);
    const int64_t width = in.u16be();
    const int64_t height = in.u16be();
    const uint32_t flags = in.u32be();
    const uint32_t count = in.u16be();
    // The count is 16 bits wide, so the records take at most 65535 x 28 = 1,834,980 bytes and need
    // no further limit.
    const uint64_t recordsLength = uint64_t(count) * displayRecordLength;
    r = state.source->growNetworkBuffer(recordsLength);
    if (r < 0)
        return r;
    r = state.source->readFully(state.source->networkBuffer(), recordsLength);
    if (r < 0)
        return r;
    logMessage(kModule, this, kLogDebug, "Apple DisplayInfo width = %d, height = %d, displayCount = %d, flags %x.",
               int(width), int(height), int(count), flags);
    // Checked only after the head and records have been read, so ignoring the message leaves the
    // stream at the start of the next one. The lock bit is not reported in this case either.
    if (rectWidth == 0 || rectHeight == 0) {
        logMessage(kModule, this, kLogDebug, "apple shitty displayinfo, ignoring");
        return KResultOK;
    }
    reportScreenLockBit(flags);
    KSmartPtr<KMutableArray> displays = KMutableArray::array();
    int64_t fbWidth, fbHeight;
    {
        // Width and height are copied under one lock so that they belong to the same framebuffer
        // size.
        KLocker<KRecursiveMutex> locker(m_lock);
        fbWidth = m_width;
        fbHeight = m_height;
    }
    // The whole-desktop entry comes first in the list. Its size is the client's framebuffer size,
    // not the size in the message head.
    KSmartPtr<KMutableDictionary> whole = displayEntry();
    setNumber(whole.get(), "displayId", KNumber::numberWithUnsignedInt(wholeDesktopId));
    setNumber(whole.get(), "width", KNumber::numberWithInt(int32_t(fbWidth)));
    setNumber(whole.get(), "height", KNumber::numberWithInt(int32_t(fbHeight)));
    displays->addObject(whole.get());
    uint32_t current = wholeDesktopId;
    // Reads straight from the shared network buffer, so nothing may be read from the source into
    // that buffer until the loop is done.
    const KByteReader records(state.source->networkBuffer(), recordsLength);
    for (uint32_t i = 0; i < count; ++i) {
        // Fields sit at fixed offsets from the start of each record. For i = 2 the record starts
        // at 56, its id is at 56, its width at 60 and its height at 62.
        const uint64_t at = uint64_t(i) * displayRecordLength;
        const uint32_t id = records.u32beAt(at);
        const int32_t w = records.u16beAt(at + 4);
        const int32_t h = records.u16beAt(at + 6);
        logMessage(kModule, this, kLogDebug,
                   "Apple DisplayInfo display %d: id = %8.8X, width = %d, height = %d, magic %x.", int(i), id, int(w),
                   int(h), records.u32beAt(at + 8));
        logMessage(kModule, this, kLogDebug, "Apple DisplayInfo display %d: bpp %d, true colour %d, max %d/%d/%d.",
                   int(i), int(records.u8At(at + 12)), int(records.u8At(at + 15)), int(records.u16beAt(at + 16)),
                   int(records.u16beAt(at + 18)), int(records.u16beAt(at + 20)));
        KSmartPtr<KMutableDictionary> entry = displayEntry();
        setNumber(entry.get(), "height", KNumber::numberWithInt(h));
        setNumber(entry.get(), "width", KNumber::numberWithInt(w));
        setNumber(entry.get(), "displayId", KNumber::numberWithUnsignedInt(id));
        displays->addObject(entry.get());
        // A display whose size equals the head's size is taken as the current one. With a head of
        // 1920x1080 and records 1280x800 (id 1) and 1920x1080 (id 2), current becomes 2. If
        // several match, the last wins; if none does, the whole-desktop id stays.
        if (w == width && h == height)
            current = id;
    }
    // The false marks the older format, whose entries carry only an id, a width and a height;
    // readAppleDisplayInfo2 passes true.
    if (state.delegate)
        state.delegate->rfbClientDidReceiveDisplayInfo(this, width, height, displays.get(), false, rectWidth,
                                                       rectHeight, current);
    return KResultOK;
}

// Reads the newer layout message: a 22-byte head, then 56 bytes per display with position, scale
// and scaled rectangle. Here the head names the current display by id, so no size matching is
// needed.
KResult RFBClient::readAppleDisplayInfo2(int64_t x, int64_t y, int64_t rectWidth, int64_t rectHeight) {
    const ReaderState state = readerState();
    logMessage(kModule, this, kLogDebug, "Apple DisplayInfo2 message, %d %d %d %d.", int(x), int(y), int(rectWidth),
               int(rectHeight));
    uint8_t head[22];
    KResult r = state.source->readFully(head, sizeof head);
    if (r < 0)
        return r;
    KByteReader in(head);
    const uint32_t size = in.u16be();
    const uint32_t version = in.u16be();
    const int64_t width = in.u16be();
    const int64_t height = in.u16be();
    const int64_t scaledWidth = in.u16be();
    const int64_t scaledHeight = in.u16be();
    const uint32_t displayId = in.u32be();
    const uint32_t flags = in.u32be();
    const uint32_t count = in.u16be();
    logMessage(kModule, this, kLogDebug,
               "Apple DisplayInfo2: width = %d, height = %d, scaledWidth = %d, scaledHeight = %d.", int(width),
               int(height), int(scaledWidth), int(scaledHeight));
    logMessage(kModule, this, kLogDebug,
               "Apple DisplayInfo2: size = %d, version = %d, displayId = %8x, flags = %8.8x, displayCount = %d.",
               int(size), int(version), displayId, flags, int(count));
    // Reported before the records are read, so the delegate can learn of a lock change even when
    // the rest of the message then fails to arrive.
    reportScreenLockBit(flags);
    KSmartPtr<KMutableArray> displays = KMutableArray::array();
    // Unlike the older message, the whole-desktop sizes come from the head, both plain and scaled,
    // and not from the client's framebuffer.
    KSmartPtr<KMutableDictionary> whole = displayEntry();
    setNumber(whole.get(), "scaledHeight", KNumber::numberWithInt(int32_t(scaledHeight)));
    setNumber(whole.get(), "scaledWidth", KNumber::numberWithInt(int32_t(scaledWidth)));
    setNumber(whole.get(), "height", KNumber::numberWithInt(int32_t(height)));
    setNumber(whole.get(), "width", KNumber::numberWithInt(int32_t(width)));
    setNumber(whole.get(), "displayId", KNumber::numberWithUnsignedInt(wholeDesktopId));
    displays->addObject(whole.get());

    const uint64_t recordsLength = uint64_t(count) * displayRecord2Length;
    r = state.source->growNetworkBuffer(recordsLength);
    if (r < 0)
        return r;
    r = state.source->readFully(state.source->networkBuffer(), recordsLength);
    if (r < 0)
        return r;
    // The head's sizes are the defaults; they stand when no record carries the head's display id,
    // for instance when the count is zero.
    int64_t currentWidth = width, currentHeight = height;
    int64_t currentScaledWidth = scaledWidth, currentScaledHeight = scaledHeight;
    const KByteReader records(state.source->networkBuffer(), recordsLength);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t at = uint64_t(i) * displayRecord2Length;
        const double displayScale = records.f64beAt(at);
        const double scale = records.f64beAt(at + 8);
        const uint32_t id = records.u32beAt(at + 16);
        // Rectangles arrive as top, left, bottom, right and are signed, because a display can lie
        // left of or above the origin. Left -1920 and right 0 give x = -1920 and width 1920.
        const int64_t top = records.s16beAt(at + 20), left = records.s16beAt(at + 22);
        const int64_t bottom = records.s16beAt(at + 24), right = records.s16beAt(at + 26);
        const int64_t sTop = records.s16beAt(at + 28), sLeft = records.s16beAt(at + 30);
        const int64_t sBottom = records.s16beAt(at + 32), sRight = records.s16beAt(at + 34);
        logMessage(kModule, this, kLogDebug,
                   "Apple DisplayInfo2: display %d: id %8x, displayScale %lf, scale %lf, flags %8.8x.", int(i), id,
                   displayScale, scale, records.u32beAt(at + 36));
        logMessage(kModule, this, kLogDebug, "Apple DisplayInfo2: display %d: rect %d:%d -> %d:%d.", int(i), int(left),
                   int(top), int(right), int(bottom));
        logMessage(kModule, this, kLogDebug, "Apple DisplayInfo2: display %d: scaled rect %d:%d -> %d:%d.", int(i),
                   int(sLeft), int(sTop), int(sRight), int(sBottom));
        KSmartPtr<KMutableDictionary> entry = displayEntry();
        setNumber(entry.get(), "scaledHeight", KNumber::numberWithInt(int32_t(sBottom - sTop)));
        setNumber(entry.get(), "scaledWidth", KNumber::numberWithInt(int32_t(sRight - sLeft)));
        setNumber(entry.get(), "scaledY", KNumber::numberWithInt(int32_t(sTop)));
        setNumber(entry.get(), "scaledX", KNumber::numberWithInt(int32_t(sLeft)));
        setNumber(entry.get(), "scale", KNumber::numberWithDouble(scale));
        setNumber(entry.get(), "displayScale", KNumber::numberWithDouble(displayScale));
        setNumber(entry.get(), "height", KNumber::numberWithInt(int32_t(bottom - top)));
        setNumber(entry.get(), "width", KNumber::numberWithInt(int32_t(right - left)));
        setNumber(entry.get(), "y", KNumber::numberWithInt(int32_t(top)));
        setNumber(entry.get(), "x", KNumber::numberWithInt(int32_t(left)));
        setNumber(entry.get(), "displayId", KNumber::numberWithUnsignedInt(id));
        displays->addObject(entry.get());
        // The matching display's own size, plain and scaled, replaces the desktop defaults and is
        // what the delegate receives as the current size.
        if (id == displayId) {
            currentWidth = right - left;
            currentHeight = bottom - top;
            currentScaledWidth = sRight - sLeft;
            currentScaledHeight = sBottom - sTop;
        }
    }
    // The framebuffer size is fetched for the log line only; it does not affect what is reported.
    int64_t fbWidth, fbHeight;
    {
        KLocker<KRecursiveMutex> locker(m_lock);
        fbWidth = m_width;
        fbHeight = m_height;
    }
    logMessage(kModule, this, kLogDebug, "Current logical %d:%d initial %d:%d scaled %d:%d", int(currentWidth),
               int(currentHeight), int(fbWidth), int(fbHeight), int(currentScaledWidth), int(currentScaledHeight));
    if (state.delegate)
        state.delegate->rfbClientDidReceiveDisplayInfo(this, currentWidth, currentHeight, displays.get(), true,
                                                       currentScaledWidth, currentScaledHeight, displayId);
    return KResultOK;
}

// Reads a length-prefixed name and, if the rectangle has an area, a picture of that size. The
// delegate is called once at the end, with a null picture when none was sent, its encoding is
// unsupported or the client's pixel format has no bitmap case here.
KResult RFBClient::readAppleUserInfo(int64_t width, int64_t height) {
    const ReaderState state = readerState();
    logMessage(kModule, this, kLogDebug, "Apple UserInfo message.");
    // Tested before anything is allocated, since the picture buffer is sized from these two
    // numbers.
    if (width > userInfoMaximumSide || height > userInfoMaximumSide) {
        logMessage(kModule, this, kLogWarn, "image is too big: %d x %d.", int(width), int(height));
        return KResultRFBInvalidServerData;
    }
    uint8_t lengthBytes[2];
    KResult r = state.source->readFully(lengthBytes, 2);
    if (r < 0)
        return r;
    const uint32_t nameLength = KByteReader(lengthBytes).u16be();
    if (nameLength > userInfoMaximumName) {
        logMessage(kModule, this, kLogWarn, "name is too big: %d.", int(nameLength));
        return KResultRFBInvalidServerData;
    }
    // The extra byte keeps the buffer terminated and makes it non-empty even for a name of length
    // zero.
    std::vector<char> name(nameLength + 1, '\0');
    r = state.source->readFully(name.data(), nameLength);
    if (r < 0)
        return r;
    KSmartPtr<KString> userName = KString::stringWithBytes(name.data(), nameLength, KStringEncodingUTF8);
    logMessage(kModule, this, kLogDebug, "Apple UserInfo name = \"%s\".", userName ? userName->UTF8String() : "");
    KSmartPtr<KBitmap> picture;
    // A rectangle without area has no picture head on the wire; reading one would take 8 bytes
    // from the next message.
    if (width != 0 && height != 0) {
        uint8_t pictureHead[8];
        r = state.source->readFully(pictureHead, sizeof pictureHead);
        if (r < 0)
            return r;
        KByteReader in(pictureHead);
        const uint32_t size = in.u32be();
        const uint32_t encoding = in.u32be();
        logMessage(kModule, this, kLogDebug, "Apple UserInfo image %dx%d, imageSize = %d, encoding = %d.", int(width),
                   int(height), int(size), int(encoding));
        if (size > userInfoMaximumPicture) {
            logMessage(kModule, this, kLogWarn, "image size is too big: %d.", int(size));
            return KResultRFBInvalidServerData;
        }
        // Four bytes per pixel are reserved whatever the client's format. A 100x50 picture gets
        // 20,000 bytes, of which a 16-bit format uses the first 10,000.
        const uint64_t pixelsLength = uint64_t(width) * 4 * uint64_t(height);
        if (size > 0) {
            // Zero-filled, so raw data shorter than the picture leaves the remaining pixels zero
            // instead of undefined.
            std::vector<uint8_t> pixels(pixelsLength, 0);
            bool havePicture = true;
            if (encoding == RFBAppleUserInfoRaw) {
                // Raw pixels beyond the picture would be written past it.
                if (size > pixelsLength) {
                    logMessage(kModule, this, kLogWarn, "image size is too big: %d.", int(size));
                    return KResultRFBInvalidServerData;
                }
                r = state.source->readFully(pixels.data(), size);
                if (r < 0)
                    return r;
            } else if (encoding == RFBAppleUserInfoZlib) {
                std::vector<uint8_t> compressed(size);
                r = state.source->readFully(compressed.data(), size);
                if (r < 0)
                    return r;
                z_stream stream;
                std::memset(&stream, 0, sizeof stream);
                if (inflateInit(&stream) != Z_OK)
                    return KResultZlibError;
                stream.next_in = compressed.data();
                stream.avail_in = uInt(size);
                stream.next_out = pixels.data();
                // The output limit is the picture's own size, so a stream that unpacks to more
                // stops at the end of the buffer.
                stream.avail_out = uInt(pixelsLength);
                const int z = inflate(&stream, Z_SYNC_FLUSH);
                // Called before the result is tested, so the inflate state is released on the
                // error path as well.
                const int ended = inflateEnd(&stream);
                // A picture that is one whole zlib stream ends it: that is a picture read, not a
                // failure that would end the session.
                if ((z != Z_OK && z != Z_STREAM_END) || ended != Z_OK)
                    return KResultZlibError;
            } else {
                // Its bytes are read all the same, so that the stream stays in step.
                logMessage(kModule, this, kLogDebug, "Apple UserInfo unsupported encoding");
                r = state.source->skipBytes(size);
                if (r < 0)
                    return r;
                havePicture = false;
            }
            // The pixels are handed over unconverted, so the client's current format decides how
            // they are read: 4 bytes per pixel for the 32-bit formats, 2 for the 16-bit ones.
            const int32_t format = internalFormat();
            if (havePicture && (format == formatRGBA32 || format == formatBGRA32))
                picture = KBitmap::bitmapWithPixels(format, width, height, width * 4, false, pixels.data(), true);
            else if (havePicture && (format == formatRGB555 || format == formatRGB565))
                picture = KBitmap::bitmapWithPixels(format, width, height, width * 2, false, pixels.data(), true);
        }
    }
    if (state.delegate)
        state.delegate->rfbClientDidReceiveUserInfo(this, userName.get(), picture.get());
    return KResultOK;
}

// Moves the connection to AES-CBC in a fixed order: read the wrapped key and IV, unwrap them with
// the cipher from authentication, tell the server to enable encryption, install the new cipher for
// reading and then writing, and only then record the switch. A failure at any step returns an
// error without setting the encrypted flag.
KResult RFBClient::readAppleEncryptionInfo() {
    const ReaderState state = readerState();
    logMessage(kModule, this, kLogDebug, "Apple EncryptionInfo message.");
    uint8_t info[36];
    KResult r = state.source->readFully(info, sizeof info);
    if (r < 0)
        return r;
    // The method number is logged but does not choose anything; the ciphers below are built with
    // 128-bit keys in every case.
    logMessage(kModule, this, kLogInfo, "encryptionMethod %d.", int(KByteReader(info).u32be()));
    KSmartPtr<KAESCryptorECB> cipher;
    KSmartPtr<RFBNetworkDest> dest;
    {
        // The authentication flag, the cipher and the encrypted flag are checked under one lock,
        // so the decision rests on a single consistent state.
        KLocker<KRecursiveMutex> locker(m_lock);
        cipher = m_cipher;
        dest = m_dest;
        if (!m_appleAuthenticated || !cipher || m_transportEncrypted) {
            // The key could only have come under a key agreed on this connection; without one,
            // or a second time, it is not a switch the client can follow.
            logMessage(kModule, this, kLogWarn, "EncryptionInfo refused: %s.",
                       m_transportEncrypted ? "the transport is encrypted already"
                                            : "no Apple authentication ran on this connection");
            std::memset(info, 0, sizeof info);
            return KResultRFBInvalidServerData;
        }
    }
    if (!dest)
        return KResultFail;
    // The 36 bytes are the method at 0 to 3, the wrapped key at 4 to 19 and the wrapped IV at 20
    // to 35. Both pointers refer into info, so clearing it clears them too.
    uint8_t* key = info + 4;
    uint8_t* iv = info + 20;
    // Both values are decrypted in place. Each is exactly one 16-byte AES block, so no padding is
    // involved.
    if (cipher->decryptBytes(key, 16, nullptr) != KResultOK || cipher->decryptBytes(iv, 16, nullptr) != KResultOK) {
        std::memset(info, 0, sizeof info);
        return KResultFail;
    }
    // Sent before setPacketCipher, so the command goes out ahead of the cipher it announces.
    r = dest->sendSetEncryption(RFBAppleSetEncryptionCommandEnable, RFBAppleSetEncryptionLevelAllData);
    if (r < 0) {
        std::memset(info, 0, sizeof info);
        return r;
    }
    // Two ciphers come from the same key: the CBC one, with the IV, carries the transport, and the
    // ECB one takes the place of the authentication cipher in m_cipher.
    KSmartPtr<KAESCryptorECB> sessionCipher = KAESCryptorECB::cryptorWithKey(key, 128);
    KSmartPtr<KAESCryptorCBC> cbcCipher = KAESCryptorCBC::cryptorWithKey(key, 128, iv);
    // Cleared as soon as both ciphers exist, and before their check, so every path from here on
    // has dropped the key. The key and iv pointers hold only zeros after this.
    std::memset(info, 0, sizeof info);
    if (!sessionCipher || !cbcCipher)
        return KResultFail;
    // The whole message has been read by now, so decryption begins with the bytes that follow it.
    r = state.source->enableDecryption(cbcCipher.get());
    if (r < 0)
        return r;
    r = dest->setPacketCipher(cbcCipher.get());
    if (r < 0)
        return r;
    // The members change together under the lock and only after both directions accepted the
    // cipher. Setting m_transportEncrypted also makes a second EncryptionInfo message be refused.
    KLocker<KRecursiveMutex> locker(m_lock);
    m_cipher = sessionCipher;
    m_cbcCipher = cbcCipher;
    m_transportEncrypted = true;
    return KResultOK;
}

// Reads a fixed 7-byte message and turns its status code into one delegate call. The code is the
// 16-bit value in the last two bytes, at offset 5.
KResult RFBClient::readAppleMiscStatus() {
    KLocker<KRecursiveMutex> locker(m_lock);
    const KSmartPtr<RFBNetworkSource> source = m_source;
    if (!source)
        return KResultFail;
    uint8_t bytes[7];
    const KResult r = source->readFully(bytes, sizeof bytes);
    if (r < 0 || !m_delegate)
        return r;
    const uint32_t code = KByteReader(bytes).u16beAt(5);
    MRFBClientDelegate* delegate = m_delegate;
    switch (code) {
    case RFBAppleMiscStatusLocalUserClosedConnection:
        logMessage(kModule, this, kLogDebug, "MiscStatus: rfbAppleServerMiscStatusLocalUserClosedConnection");
        // Set before the callback, so code the delegate runs in response already sees that the
        // local user ended the session.
        m_localUserClosed = true;
        delegate->rfbClientLocalUserDidCloseConnection(this);
        break;
    case RFBAppleMiscStatusPasteboardChanged:
        logMessage(kModule, this, kLogDebug, "MiscStatus: rfbAppleServerMiscStatusPasteboardChanged");
        delegate->rfbClientPasteboardDidChange(this);
        break;
    case RFBAppleMiscStatusPasteboardDataNeeded:
        logMessage(kModule, this, kLogDebug, "MiscStatus: rfbAppleServerMiscStatusPasteboardDataNeeded");
        delegate->rfbClientPasteboardDataNeeded(this);
        break;
    case RFBAppleMiscStatusTickle:
        logMessage(kModule, this, kLogDebug, "MiscStatus: rfbAppleServerMiscStatusTickle");
        delegate->rfbClientDidReceiveTickle(this);
        break;
    case RFBAppleMiscStatusDisplaySleep:
        logMessage(kModule, this, kLogDebug, "MiscStatus: rfbAppleServerMiscStatusDisplaySleep");
        // Sleep and wake share one callback, with true for asleep; the cursor codes below do the
        // same, with true for visible.
        delegate->rfbClientDisplaySleepDidChange(this, true);
        break;
    case RFBAppleMiscStatusDisplayWake:
        logMessage(kModule, this, kLogDebug, "MiscStatus: rfbAppleServerMiscStatusDisplayWake");
        delegate->rfbClientDisplaySleepDidChange(this, false);
        break;
    case RFBAppleMiscStatusCursorHidden:
        logMessage(kModule, this, kLogDebug, "MiscStatus: rfbAppleServerMiscStatusCursorHidden");
        delegate->rfbClientCursorVisibilityDidChange(this, false);
        break;
    case RFBAppleMiscStatusCursorVisible:
        logMessage(kModule, this, kLogDebug, "MiscStatus: rfbAppleServerMiscStatusCursorVisible");
        delegate->rfbClientCursorVisibilityDidChange(this, true);
        break;
    // An unknown code is only logged and is no error: the message has a fixed length and was read
    // whole, so the session can go on.
    default:
        logMessage(kModule, this, kLogDebug, "MiscStatus: unknown code %d.", int(code));
        break;
    }
    return r;
}

// Reads a 15-byte head (3 bytes skipped, then request id, unpacked size and packed size), then the
// zlib data, and passes the unpacked clipboard to the delegate together with the id it answers.
KResult RFBClient::readAppleClipboardResponse() {
    KLocker<KRecursiveMutex> locker(m_lock);
    const KSmartPtr<RFBNetworkSource> source = m_source;
    if (!source)
        return KResultFail;
    logMessage(kModule, this, kLogDebug, "receiving Apple ServerClipboardResponse message.");
    uint8_t bytes[15];
    KResult r = source->readFully(bytes, sizeof bytes);
    if (r < 0)
        return r;
    KByteReader in(bytes);
    in.skip(3);
    const uint32_t requestId = in.u32be();
    const uint32_t uncompressedSize = in.u32be();
    const uint32_t compressedSize = in.u32be();
    logMessage(kModule, this, kLogDebug,
               "ServerClipboardResponse: requestId 0x%8.8X, uncompressed size %d, compressed size %d.", requestId,
               int(uncompressedSize), int(compressedSize));
    // Refused before the delegate is told and before the output buffer, which has this size, is
    // allocated.
    if (uncompressedSize > m_maximumMessageLength) {
        logMessage(kModule, this, kLogWarn, "ServerClipboardResponse: uncompressed size refused.");
        return KResultRFBInvalidServerData;
    }
    // Announces the data before it is read, so a read or zlib error afterwards means that this
    // call is not followed by rfbClientDidReceiveClipboard.
    if (uncompressedSize != 0 && m_delegate)
        m_delegate->rfbClientWillReceiveClipboard(this);
    r = source->growNetworkBuffer(compressedSize);
    if (r < 0)
        return r;
    r = source->readFully(source->networkBuffer(), compressedSize);
    // An empty clipboard still has its packed bytes read first, which keeps the stream in step;
    // the delegate gets neither callback for it.
    if (r < 0 || uncompressedSize == 0)
        return r;
    // Inflated into the announced size only: a stream that inflates past it is cut there, so a
    // small message cannot make the client hold gigabytes.
    std::vector<uint8_t> plain(uncompressedSize);
    uint64_t produced = 0;
    r = inflateOnce(source->networkBuffer(), compressedSize, plain.data(), plain.size(), &produced);
    if (r < 0) {
        logMessage(kModule, this, kLogInfo, "ServerClipboardResponse: zlib error.");
        return r;
    }
    if (m_delegate) {
        // Uses the count actually written, not the announced size, so a stream that ends early
        // does not add trailing zero bytes to the clipboard.
        KSmartPtr<KData> data = KData::dataWithBytes(plain.data(), produced);
        m_delegate->rfbClientDidReceiveClipboard(this, requestId, data.get());
    }
    return KResultOK;
}

// Has the same head layout as the clipboard response, with a pasteboard session id where the
// request id stands, and unpacks its data through the same inflateOnce.
KResult RFBClient::readAppleDragEvent() {
    const ReaderState state = readerState();
    logMessage(kModule, this, kLogDebug, "Apple ServerDragEvent message.");
    uint8_t bytes[15];
    KResult r = state.source->readFully(bytes, sizeof bytes);
    if (r < 0)
        return r;
    KByteReader in(bytes);
    in.skip(3);
    const uint32_t sessionId = in.u32be();
    const uint32_t uncompressedSize = in.u32be();
    const uint32_t compressedSize = in.u32be();
    logMessage(kModule, this, kLogDebug,
               "Apple ServerDragEvent: pasteboardSessionID 0x%8.8X, uncompressedSize %d, compressedSize %d", sessionId,
               int(uncompressedSize), int(compressedSize));
    // The unpacked size is what the client will allocate, so it is held to the message limit
    // before any payload is read.
    if (uncompressedSize > state.maximumLength) {
        logMessage(kModule, this, kLogWarn, "Apple ServerDragEvent: uncompressed size refused.");
        return KResultRFBInvalidServerData;
    }
    r = state.source->growNetworkBuffer(compressedSize);
    if (r < 0)
        return r;
    r = state.source->readFully(state.source->networkBuffer(), compressedSize);
    if (r < 0)
        return r;
    // Tested after the packed bytes were read, so an empty drag leaves nothing behind in the
    // stream. The delegate is not called for it.
    if (uncompressedSize == 0) {
        logMessage(kModule, this, kLogDebug, "received scrap data is empty.");
        return KResultOK;
    }
    std::vector<uint8_t> plain(uncompressedSize);
    r = inflateOnce(state.source->networkBuffer(), compressedSize, plain.data(), plain.size());
    if (r < 0)
        return r;
    if (state.delegate) {
        KSmartPtr<KData> data = KData::dataWithBytes(plain.data(), plain.size());
        state.delegate->rfbClientDidReceiveDragEvent(this, sessionId, data.get());
    }
    return KResultOK;
}

// Reads an 11-byte head (three single bytes, session id, path length) and then the path. The
// delegate receives only the path; the other head fields are just logged.
KResult RFBClient::readAppleFileRequest() {
    const ReaderState state = readerState();
    logMessage(kModule, this, kLogDebug, "Apple ServerFileRequest message.");
    uint8_t bytes[11];
    KResult r = state.source->readFully(bytes, sizeof bytes);
    if (r < 0)
        return r;
    KByteReader in(bytes);
    const uint32_t p0 = in.u8(), p1 = in.u8(), p2 = in.u8();
    const uint32_t sessionId = in.u32be();
    const uint32_t pathLength = in.u32be();
    logMessage(kModule, this, kLogDebug, "ServerFileRequest: p0 %d p1 %d p2 %d, sessionID %d, pathLen %d.", int(p0),
               int(p1), int(p2), int(sessionId), int(pathLength));
    // With no path there is nothing more on the wire, and the delegate is not called.
    if (pathLength == 0)
        return r;
    if (pathLength > state.maximumLength) {
        logMessage(kModule, this, kLogWarn, "ServerFileRequest: path length refused.");
        return KResultRFBInvalidServerData;
    }
    // One byte more than the path, for the terminator written below. Widening first keeps the sum
    // from wrapping to 0 at a length of 0xFFFFFFFF.
    r = state.source->growNetworkBuffer(uint64_t(pathLength) + 1);
    if (r < 0)
        return r;
    uint8_t* path = state.source->networkBuffer();
    r = state.source->readFully(path, pathLength);
    if (r < 0)
        return r;
    // Must stay within the extra byte requested above: a 12-byte path fills offsets 0 to 11 and
    // the zero goes to 12.
    path[pathLength] = 0;
    KSmartPtr<KString> text = KString::stringWithBytes(path, pathLength, KStringEncodingUTF8);
    logMessage(kModule, this, kLogDebug, "ServerFileRequest: path %s.", text ? text->UTF8String() : "(not UTF-8)");
    // A path that could not be turned into a string, or that comes out empty, is dropped without
    // an error, since its bytes have already been read.
    if (state.delegate && text && text->length() > 0)
        state.delegate->rfbClientDidReceiveFileRequest(this, text.get());
    return r;
}

// Reads a 13-byte head and a payload, and hands both to the delegate without interpreting the
// command. The payload goes straight into its own data object, not through the shared network
// buffer.
KResult RFBClient::readAppleFileCopy() {
    const ReaderState state = readerState();
    uint8_t bytes[13];
    KResult r = state.source->readFully(bytes, sizeof bytes);
    // A head that was not read holds no length: going on would read a payload of whatever size
    // the buffer happened to hold.
    if (r < 0)
        return r;
    // The head is 1 skipped byte, a 4-byte length, 2 skipped bytes, a 2-byte command and a 4-byte
    // session id.
    KByteReader in(bytes);
    in.skip(1);
    const uint32_t length = in.u32be();
    in.skip(2);
    const uint32_t command = in.u16be();
    const uint32_t sessionId = in.u32be();
    // The length counts the command and session id that were read with the head.
    if (length < 8 || length - 8 > state.maximumLength) {
        logMessage(kModule, this, kLogWarn, "ServerFileCopy: length %u refused.", length);
        return KResultRFBInvalidServerData;
    }
    // A length of 20 leaves 12 payload bytes, and 8 leaves an empty payload that is still
    // reported. The check above rules out smaller values, for which the subtraction would go below
    // zero and wrap.
    const uint64_t payloadLength = uint64_t(length) - 8;
    KSmartPtr<KMutableData> payload = KMutableData::dataWithLength(payloadLength);
    if (!payload)
        return KResultFail;
    r = state.source->readFully(payload->mutableBytes(), payloadLength);
    if (r < 0)
        return r;
    if (state.delegate)
        state.delegate->rfbClientDidReceiveFileCopy(this, sessionId, uint16_t(command), payload.get());
    return r;
}

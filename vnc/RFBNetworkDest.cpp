/*
 * Builds the client's RFB messages, with the Apple, UltraVNC and rich clipboard ones, and writes
 * them to one output stream. A sender lays out its fields in a buffer and passes it to writeBytes
 * or writeMessage, or takes the lock itself when the message needs several writes. These paths end
 * in write, which sends plain bytes until setPacketCipher has been called and encrypted, numbered
 * packets after that. The recursive lock guards the stream and the packet state and keeps the
 * parts of one message together, so a sender must hold it from its first write to its last.
 */
#include "RFBNetworkDest.h"

#include "entries/RFBProtocol.h"

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KOutputStream.h"
#include "core/KString.h"
#include "crypto/KAESCryptorCBC.h"
#include "crypto/KAESCryptorECB.h"
#include "crypto/KRandomStream.h"
#include "crypto/KSHA.h"
#include "streams/KByteWriter.h"
#include "streams/MDestStreamBuffer.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

static const char* const kModule = "RFBNetworkDest";

namespace {

// Gives a pointer that is not null even for a null text, so callers can pass it on with length 0.
// The length comes from strlen, so a text with a zero byte inside ends there.
const char* utf8Bytes(KString* text, uint64_t* length) {
    if (!text) {
        *length = 0;
        return "";
    }
    const char* s = text->UTF8String();
    if (!s) {
        *length = 0;
        return "";
    }
    *length = std::strlen(s);
    return s;
}

}  // namespace

// The packet buffer stays null until setPacketCipher allocates it, so a connection that sends
// plain bytes goes without one.
RFBNetworkDest::RFBNetworkDest(KOutputStream* stream) : m_stream(stream), m_packetBuffer(nullptr), m_sequence(0) {}

RFBNetworkDest::~RFBNetworkDest() { std::free(m_packetBuffer); }

KSmartPtr<RFBNetworkDest> RFBNetworkDest::destWithStream(KOutputStream* stream) { return kNew<RFBNetworkDest>(stream); }

// ---------------------------------------------------------------------------------------------
// Writer management and the write path.

KResult RFBNetworkDest::setPacketCipher(KAESCryptorCBC* cipher) {
    // A null cipher is refused, so this call cannot be used to go back to plain writes.
    if (!cipher)
        return KResultInvalidArguments;
    // Under the lock the change falls between two messages, so one sent in several writes is not
    // half plain and half encrypted.
    KLocker<KRecursiveMutex> locker(m_lock);
    // The buffer is allocated once and reused when the cipher is replaced. This comes before the
    // cipher is set because write takes a non-null cipher as the sign that writePacket can run.
    if (!m_packetBuffer) {
        m_packetBuffer = static_cast<uint8_t*>(std::malloc(packetBufferSize));
        if (!m_packetBuffer)
            return KResultFail;
    }
    if (!m_random)
        m_random = KRandomStream::defaultStream();
    m_digest = KSHA::sha1();
    m_packetCipher = cipher;
    // Numbering restarts with the new cipher. The other side has to count from 0 as well, because
    // the number itself is not sent.
    m_sequence = 0;
    return KResultOK;
}

bool RFBNetworkDest::hasPacketCipher() {
    KLocker<KRecursiveMutex> locker(m_lock);
    return m_packetCipher.get() != nullptr;
}

// Builds one packet in m_packetBuffer: a clear 2-byte encrypted length, then the encrypted part
// with the 2-byte payload length, the payload, random padding and a 20-byte SHA-1 digest. The
// caller holds the lock and keeps n within maximumPacketPayload, since the buffer's size is not
// checked here.
KResult RFBNetworkDest::writePacket(const uint8_t* bytes, uint32_t n) {
    // The payload and 22 bytes of length and digest are rounded up to whole 16-byte AES blocks.
    // For n = 10 that gives 47 / 16 = 2 blocks, 32 bytes and no padding; for n = 11 it gives 48
    // bytes with 15 of padding.
    const uint32_t encryptedLength = ((n + 37) / 16) * 16;
    const uint32_t padding = encryptedLength - n - 22;
    uint8_t* p = m_packetBuffer;
    KByteWriter head(p, 4);
    head.u16be(uint16_t(encryptedLength));
    // This length lies inside the encrypted part and tells the receiver where the payload ends and
    // the padding starts.
    head.u16be(uint16_t(n));
    if (n)
        std::memcpy(p + 4, bytes, n);
    if (padding) {
        if (!m_random || m_random->readFully(p + 4 + n, padding, nullptr) != KResultOK)
            return KResultFail;
    }
    uint8_t sequence[4];
    KByteWriter(sequence).u32be(m_sequence);
    m_digest->reset();
    // The digest covers the packet number, then the payload length, payload and padding, which are
    // the encryptedLength - 20 bytes from p + 2. A receiver that checks it has to keep the same
    // count.
    m_digest->update(sequence, 4);
    m_digest->update(p + 2, encryptedLength - 20);
    ++m_sequence;
    // The digest fills the last 20 bytes of the encrypted part and must be in place before the
    // encryption below runs over the whole of it.
    if (m_digest->finalizeInto(p + 2 + encryptedLength - 20, 20) != KResultOK)
        return KResultFail;
    if (m_packetCipher->encryptBytes(p + 2, encryptedLength, nullptr) != KResultOK)
        return KResultFail;
    return m_stream->write(p, uint64_t(encryptedLength) + 2);
}

KResult RFBNetworkDest::write(const void* bytes, uint64_t length) {
    // Expects the caller to hold m_lock: the stream and cipher are read here, and writePacket uses
    // the shared buffer, digest and sequence number.
    if (!m_stream)
        return KResultFail;
    if (!m_packetCipher)
        return m_stream->write(bytes, length);
    // A write longer than the packet buffer goes as several packets rather than being refused:
    // clipboard texts and file payloads reach this size.
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    // The body runs once even for length 0, so an empty write becomes a real packet: n = 0 gives
    // 32 encrypted bytes with 10 of padding.
    do {
        const uint32_t chunk =
            uint32_t(length < uint64_t(maximumPacketPayload) ? length : uint64_t(maximumPacketPayload));
        const KResult r = writePacket(b, chunk);
        if (r != KResultOK)
            return r;
        b += chunk;
        length -= chunk;
    } while (length > 0);
    return KResultOK;
}

KResult RFBNetworkDest::writeBytes(const void* bytes, uint64_t length) {
    KLocker<KRecursiveMutex> locker(m_lock);
    return write(bytes, length);
}

// The debug line goes out under the lock too, so the log shows the messages in the order they
// were written.
template <typename... Args>
KResult RFBNetworkDest::writeMessage(const void* bytes, uint64_t length, const char* format, Args... args) {
    KLocker<KRecursiveMutex> locker(m_lock);
    logMessage(kModule, nullptr, kLogDebug, format, args...);
    return write(bytes, length);
}

void RFBNetworkDest::cancel() {
    // The reference taken under the lock keeps the stream alive while cancel is called on it after
    // the lock is let go.
    KSmartPtr<KOutputStream> stream;
    {
        KLocker<KRecursiveMutex> locker(m_lock);
        stream = m_stream;
    }
    if (stream)
        stream->cancel();
}

// No stream, or one that is not an MDestStreamBuffer, counts as empty, as there is no buffer whose
// fill could be asked. Otherwise empty means that the free space equals the capacity.
bool RFBNetworkDest::isSendBufferEmpty() {
    KLocker<KRecursiveMutex> locker(m_lock);
    if (!m_stream)
        return true;
    MDestStreamBuffer* buffer = kQueryClass<MDestStreamBuffer>(m_stream);
    if (!buffer)
        return true;
    return buffer->freeSpace() == buffer->capacity();
}

// Makes two writes, the 32-bit big-endian length and the bytes, which become separate packets once
// a cipher is set. The callers hold the lock, so nothing comes between the two.
KResult RFBNetworkDest::writeLengthAndBytes(const void* bytes, uint64_t length) {
    if (length > 0xFFFFFFFFull)
        return KResultInvalidArguments;
    KByteWriter w;
    w.u32be(length);
    KResult r = write(w.data(), w.size());
    if (r == KResultOK)
        r = write(bytes, length);
    return r;
}

// The length counts UTF-8 bytes, not characters. skipEmpty changes how many writes are made, not
// which bytes the message consists of.
KResult RFBNetworkDest::writeLengthAndText(KString* text, bool skipEmpty) {
    uint64_t length;
    const char* bytes = utf8Bytes(text, &length);
    if (length > 0xFFFFFFFFull)
        return KResultInvalidArguments;
    KByteWriter w;
    w.u32be(length);
    KResult r = write(w.data(), w.size());
    // An absent text is the length alone; an empty one still makes its (empty) write unless
    // the message leaves those out, which shows once writes become packets.
    if (r == KResultOK && text && (length > 0 || !skipEmpty))
        r = write(bytes, length);
    return r;
}

// ---------------------------------------------------------------------------------------------
// Handshake.

KResult RFBNetworkDest::sendProtocolVersion(uint32_t major, uint32_t minor) {
    char text[32];
    // The remainders keep both numbers to three digits, so the text is exactly 12 characters: 3
    // and 8 give "RFB 003.008" and a newline. The terminating zero is not sent.
    std::snprintf(text, sizeof text, "RFB %03u.%03u\n", major % 1000, minor % 1000);
    return writeMessage(text, 12, "(INIT) sending ProtocolVersion message %s", text);
}

KResult RFBNetworkDest::sendSecurity(uint8_t securityType) {
    return writeMessage(&securityType, 1, "(INIT) sending Security message with securityType %d.", int(securityType));
}

KResult RFBNetworkDest::sendClientInit(uint8_t sharedFlag) {
    return writeMessage(&sharedFlag, 1, "(INIT) sending ClientInit message 0x%02x", unsigned(sharedFlag));
}

// A fixed 74 bytes: 10 of fields, then a 64-byte name field filled up with zeros. The message type
// takes 16 bits here, where the other senders write theirs as one byte.
KResult RFBNetworkDest::sendSessionSelect(uint8_t choice) {
    KByteWriter w;
    w.u16be(RFBClientAppleSessionSelect);
    w.u16be(1);
    w.zeros(4);
    w.u8(choice);
    w.u8(0);
    char name[64] = {};
    std::memcpy(name, "Velmora", 7);
    w.bytes(name, sizeof name);
    return writeMessage(w.data(), w.size(), "sending Apple session select message: %d.", int(choice));
}

// ---------------------------------------------------------------------------------------------
// Standard RFB messages.

KResult RFBNetworkDest::sendSetPixelFormat(const RFBPixelFormat& format) {
    // Byte 0 is the type, bytes 1 to 3 are zero padding, and the 16 bytes from offset 4 are the
    // pixel format.
    uint8_t bytes[20] = {RFBClientSetPixelFormat};
    format.toWire(bytes + 4);
    return writeMessage(bytes, sizeof bytes, "sending SetPixelFormat message");
}

KResult RFBNetworkDest::sendSetEncodings(KArray* encodings) {
    if (!encodings)
        return KResultFail;
    // The numbers are gathered first because the count goes ahead of them and must leave out
    // elements that are not a KNumber.
    std::vector<int32_t> numbers;
    const uint64_t count = encodings->count();
    for (uint64_t i = 0; i < count; ++i) {
        KSmartPtr<KObject> element = encodings->objectAtIndex(i);
        if (KNumber* number = kQueryClass<KNumber>(element))
            numbers.push_back(number->intValue());
    }
    if (numbers.empty())
        return KResultFail;
    if (numbers.size() > 0xFFFF)
        return KResultInvalidArguments;
    KByteWriter w;
    w.u8(RFBClientSetEncodings);
    w.u8(0);
    w.u16be(numbers.size());
    // Negative pseudo-encodings go as two's complement: -239 is sent as 0xFFFFFF11.
    for (int32_t n : numbers)
        w.u32be(uint32_t(n));
    return writeMessage(w.data(), w.size(), "sending SetEncodings message, count = %d.", int(numbers.size()));
}

KResult RFBNetworkDest::sendFramebufferUpdateRequest(int64_t x, int64_t y, int64_t width, int64_t height,
                                                     bool incremental) {
    KByteWriter w;
    w.u8(RFBClientFramebufferUpdateRequest);
    // In RFB a 1 asks for what has changed, and a 0 for the whole area again.
    w.u8(incremental ? 1 : 0);
    w.u16be(uint64_t(x));
    w.u16be(uint64_t(y));
    w.u16be(uint64_t(width));
    w.u16be(uint64_t(height));
    return writeBytes(w.data(), w.size());
}

KResult RFBNetworkDest::sendKeyEvent(uint32_t key, bool down) {
    KByteWriter w;
    w.u8(RFBClientKeyEvent);
    w.u8(down ? 1 : 0);
    // Two bytes of padding put the key at offset 4 of the 8-byte message.
    w.zeros(2);
    w.u32be(key);
    return writeBytes(w.data(), w.size());
}

// The mask holds the buttons that are down now, bit 0 being button 1, so a release is sent as an
// event with that bit cleared.
KResult RFBNetworkDest::sendPointerEvent(uint8_t buttonMask, int64_t x, int64_t y) {
    KByteWriter w;
    w.u8(RFBClientPointerEvent);
    w.u8(buttonMask);
    w.u16be(uint64_t(x));
    w.u16be(uint64_t(y));
    return writeBytes(w.data(), w.size());
}

KResult RFBNetworkDest::sendClientCutText(const void* text, uint64_t length) {
    // A null text is accepted with length 0 only; the empty text then still makes its own write
    // after the head.
    if (length > 0xFFFFFFFFull || (length > 0 && !text))
        return KResultInvalidArguments;
    KByteWriter w;
    w.u8(RFBClientCutText);
    w.zeros(3);
    w.u32be(length);
    KLocker<KRecursiveMutex> locker(m_lock);
    logMessage(kModule, nullptr, kLogDebug, "sending ClientCutText message, len %d.", int(length));
    KResult r = write(w.data(), w.size());
    if (r == KResultOK)
        r = write(text, length);
    return r;
}

// ---------------------------------------------------------------------------------------------
// Apple Screen Sharing messages.

KResult RFBNetworkDest::sendSetServerScaling(double scale) {
    KByteWriter w;
    w.u8(RFBClientAppleSetServerScaling);
    w.u8(0);
    // The scale goes as an 8-byte big-endian double, which makes the message 10 bytes long.
    w.f64be(scale);
    return writeMessage(w.data(), w.size(), "sending Apple SetServerScaling message, scale = %f.", scale);
}

KResult RFBNetworkDest::sendAutoFramebufferUpdate(bool enable, KIntRect rect) {
    KByteWriter w;
    w.u8(RFBClientAppleAutoFramebufferUpdate);
    w.u8(0);
    w.u16be(1);
    // On and off are told apart by this word, 0 for on and all ones for off; the rectangle is
    // written in both cases.
    w.u32be(enable ? 0 : 0xFFFFFFFFu);
    w.u16be(uint64_t(rect.x));
    w.u16be(uint64_t(rect.y));
    w.u16be(uint64_t(rect.width));
    w.u16be(uint64_t(rect.height));
    return writeMessage(w.data(), w.size(), "sending Apple AutoFramebufferUpdate message: %d rect %d:%d %d:%d.",
                        int(enable), int(rect.x), int(rect.y), int(rect.width), int(rect.height));
}

KResult RFBNetworkDest::sendSetMode(uint16_t mode) {
    KByteWriter w;
    w.u8(RFBClientAppleSetMode);
    w.u8(0);
    w.u16be(mode);
    return writeMessage(w.data(), w.size(), "sending Apple SetMode message, mode %d.", int(mode));
}

KResult RFBNetworkDest::sendClipboardRequest(bool onlyPromises, uint32_t requestId) {
    KByteWriter w;
    w.u8(RFBClientAppleClipboardRequest);
    w.u8(onlyPromises ? 1 : 0);
    w.u16be(0);
    w.u32be(requestId);
    return writeMessage(w.data(), w.size(),
                        "sending Apple ClipboardRequest message, onlyPromises %d, requestId 0x%08X.", int(onlyPromises),
                        requestId);
}

KResult RFBNetworkDest::sendChangeSessionVisibility(uint16_t action, KString* text) {
    uint64_t length;
    const char* bytes = utf8Bytes(text, &length);
    // The cut counts bytes, not characters. It comes before the head is built so that the length
    // field and the write below use the same shortened value.
    if (length > maximumVisibilityText)
        length = maximumVisibilityText;
    KByteWriter w;
    w.u8(RFBClientAppleChangeSessionVisibility);
    w.u8(0);
    w.u16be(action);
    w.u16be(length);
    KLocker<KRecursiveMutex> locker(m_lock);
    logMessage(kModule, nullptr, kLogDebug, "sending Apple ChangeSessionVisibility message, action %s.",
               action ? "show" : "hide");
    KResult r = write(w.data(), w.size());
    // Without text there is no second write, so no empty packet follows the head.
    if (r == KResultOK && length > 0)
        r = write(bytes, length);
    return r;
}

KResult RFBNetworkDest::sendSetDisplay(uint32_t displayId, bool combineAllDisplays) {
    KByteWriter w;
    w.u8(RFBClientAppleSetDisplay);
    w.u8(combineAllDisplays ? 1 : 0);
    w.u16be(0);
    w.u32be(displayId);
    return writeMessage(w.data(), w.size(),
                        "sending Apple SetDisplay message, combineAllDisplaysFlag = %d, displayId = %8.8X.",
                        int(combineAllDisplays), displayId);
}

KResult RFBNetworkDest::sendDragEvent(uint32_t dragSessionId) {
    KByteWriter w;
    w.u8(RFBClientAppleDragEvent);
    w.zeros(3);
    w.u32be(dragSessionId);
    return writeMessage(w.data(), w.size(), "sending Apple DragEvent message with sessionID 0x%x.", dragSessionId);
}

KResult RFBNetworkDest::sendEncryptedKeyEvent(KAESCryptorECB* cipher, bool down, uint32_t key, uint16_t keyboardType,
                                              uint16_t macKeyCode, uint32_t timeDelta) {
    if (!cipher)
        return KResultFail;
    // The type and a flag byte stay clear; the other 16 bytes are exactly one AES block, encrypted
    // in place.
    uint8_t bytes[18];
    KByteWriter w(bytes);
    w.u8(RFBClientAppleEncryptedEvent);
    // With a keyboardType of 0 this flag and the last two fields are all 0, even if macKeyCode is
    // set.
    w.u8(keyboardType ? 1 : 0);
    w.u8(0xFF);
    w.u8(down ? 1 : 0);
    w.u32be(key);
    w.u32be(timeDelta);
    w.u16be(0);
    w.u16be(keyboardType ? keyboardType : 0);
    w.u16be(keyboardType ? macKeyCode : 0);
    // The array starts out uninitialised, so a layout that came out short has to stop here, before
    // the block is encrypted and sent.
    if (!w.ok() || w.size() != sizeof bytes || cipher->encryptBytes(bytes + 2, 16, nullptr) != KResultOK)
        return KResultFail;
    // With a packet cipher set, the block is encrypted a second time as part of its packet.
    return writeBytes(w.data(), w.size());
}

KResult RFBNetworkDest::sendEncryptedPointerEvent(KAESCryptorECB* cipher, uint8_t buttonMask, int64_t x, int64_t y,
                                                  uint32_t timeDelta) {
    if (!cipher)
        return KResultFail;
    // The same 18-byte shape as the key event: two clear bytes, then 6 + 4 + 1 + 1 + 2 + 2 = 16
    // for the cipher.
    uint8_t bytes[18];
    KByteWriter w(bytes);
    w.u8(RFBClientAppleEncryptedEvent);
    w.u8(0);
    w.zeros(6);
    w.u32be(timeDelta);
    // The key event has 0xFF at offset 2; here offset 2 is zero and the 0xFF sits at offset 12.
    w.u8(0xFF);
    w.u8(buttonMask);
    w.u16be(uint64_t(x));
    w.u16be(uint64_t(y));
    if (!w.ok() || w.size() != sizeof bytes || cipher->encryptBytes(bytes + 2, 16, nullptr) != KResultOK)
        return KResultFail;
    return writeBytes(w.data(), w.size());
}

KResult RFBNetworkDest::sendRedirectFramebufferUpdates(KArray* receivers, uint16_t valueA, uint32_t valueB) {
    struct Receiver {
        uint32_t addr;
        KSmartPtr<KData> mac;
    };
    // Usable entries are collected before the head is built, because the head carries their count.
    std::vector<Receiver> list;
    const uint64_t count = receivers ? receivers->count() : 0;
    for (uint64_t i = 0; i < count; ++i) {
        KSmartPtr<KObject> element = receivers->objectAtIndex(i);
        KDictionary* entry = kQueryClass<KDictionary>(element);
        if (!entry)
            continue;
        KSmartPtr<KObject> addr = entry->objectForKey(KSTR("addr").get());
        KNumber* number = kQueryClass<KNumber>(addr);
        // An entry without a numeric addr is left out, while one without mac data is kept and sent
        // as its addr alone.
        if (!number)
            continue;
        KSmartPtr<KObject> mac = entry->objectForKey(KSTR("mac").get());
        // The list takes its own reference to the mac data, since the local one ends with this
        // pass of the loop.
        list.push_back(Receiver{uint32_t(number->intValue()), KSmartPtr<KData>(kQueryClass<KData>(mac))});
    }
    if (list.size() > 0xFFFF)
        return KResultInvalidArguments;
    KByteWriter w;
    w.u8(RFBClientAppleRedirectFramebufferUpdates);
    w.u8(0);
    w.u16be(2);
    w.u16be(list.size());
    w.u16be(2);
    w.u16be(1);
    w.u16be(valueA);
    w.u32be(0);
    KLocker<KRecursiveMutex> locker(m_lock);
    logMessage(kModule, nullptr, kLogDebug, "sending Apple RedirectFramebufferUpdates message.");
    // valueB is present only with at least one receiver. Two receivers with 6-byte mac data make
    // 16 + 4 + 2 x 10 = 40 bytes; an empty list leaves the 16-byte head.
    if (!list.empty()) {
        w.u32be(valueB);
        for (const Receiver& receiver : list) {
            logMessage(kModule, nullptr, kLogDebug, "adding receiver.");
            w.u32be(receiver.addr);
            if (receiver.mac)
                w.bytes(receiver.mac->bytes(), size_t(receiver.mac->length()));
        }
    }
    return write(w.data(), w.size());
}

KResult RFBNetworkDest::sendSetEncryption(uint16_t command, uint16_t level) {
    KByteWriter w;
    w.u8(RFBClientAppleSetEncryption);
    w.u8(0);
    w.u16be(command);
    w.u16be(level);
    // Command 1 ends with a 16-bit 1 and a 32-bit 1, for 12 bytes in all; any other command ends
    // with a 16-bit 0, for 8.
    if (command == 1) {
        w.u16be(1);
        w.u32be(1);
    } else {
        w.u16be(0);
    }
    return writeMessage(w.data(), w.size(), "sending Apple SetEncryption message, level = %d.", int(level));
}

KResult RFBNetworkDest::sendChangeSessionVisibility2(uint16_t command) {
    KByteWriter w;
    w.u8(RFBClientAppleChangeSessionVisibility2);
    w.u8(0);
    // The 4 equals the number of bytes that follow, a 16-bit zero and the command, so it has to
    // change if they do.
    w.u16be(4);
    w.u16be(0);
    w.u16be(command);
    return writeMessage(w.data(), w.size(), "sending Apple ChangeSessionVisibility2 message with command %d.",
                        int(command));
}

KResult RFBNetworkDest::sendAutoPasteboard(uint16_t command) {
    KByteWriter w;
    w.u8(RFBClientAppleAutoPasteboard);
    w.u8(0);
    w.u16be(command);
    w.u32be(0);
    return writeMessage(w.data(), w.size(), "sending Apple AutoPasteboard message with command %d.", int(command));
}

KResult RFBNetworkDest::sendAssistCursor(uint8_t a, uint16_t b, uint16_t c, uint32_t d) {
    KByteWriter w;
    w.u8(RFBClientAppleAssistCursor);
    w.u8(0);
    w.u16be(16);
    w.u16be(1);
    w.u8(a);
    // The zero byte keeps the 16-bit values after it on even offsets.
    w.u8(0);
    w.u16be(b);
    w.u16be(c);
    w.u32be(d);
    return writeMessage(w.data(), w.size(), "sending Apple AssistCursor message.");
}

namespace {

// The 8-byte head of Apple_GestureEvent; the length field is patched in once the body is there.
KByteWriter gestureHead(uint16_t kind) {
    KByteWriter w;
    w.u8(RFBClientAppleGestureEvent);
    w.u8(0);
    // A placeholder at offset 2: a sender that left out finishGesture would send a length of 0.
    w.u16be(0);
    w.u16be(1);
    w.u16be(kind);
    return w;
}

// Counts what comes after the first 4 bytes, so it must run once the last body field is written. A
// 16-byte start gesture gets 12.
void finishGesture(KByteWriter& w) { w.u16beAt(2, uint16_t(w.size() - 4)); }

}  // namespace

KResult RFBNetworkDest::sendGestureStart(uint32_t subtype, int64_t x, int64_t y) {
    KByteWriter w = gestureHead(1);
    w.u32be(subtype);
    w.u16be(uint64_t(x));
    w.u16be(uint64_t(y));
    finishGesture(w);
    return writeMessage(w.data(), w.size(), "sending Apple Gesture Start message: subtype %d, x %d, y %d.",
                        int(subtype), int(x), int(y));
}

KResult RFBNetworkDest::sendGestureEnd(uint32_t subtype, int64_t x, int64_t y) {
    // Start and end share one body layout, so the kind in the head is what tells them apart.
    KByteWriter w = gestureHead(2);
    w.u32be(subtype);
    w.u16be(uint64_t(x));
    w.u16be(uint64_t(y));
    finishGesture(w);
    return writeMessage(w.data(), w.size(), "sending Apple Gesture End message: subtype %d, x %d, y %d.", int(subtype),
                        int(x), int(y));
}

KResult RFBNetworkDest::sendGestureMagnify(int64_t x, int64_t y, double zoom) {
    KByteWriter w = gestureHead(3);
    // The zoom comes before the position, which makes 8 + 8 + 4 = 20 bytes and a length field of
    // 16.
    w.f64be(zoom);
    w.u16be(uint64_t(x));
    w.u16be(uint64_t(y));
    finishGesture(w);
    return writeMessage(w.data(), w.size(), "sending Apple Gesture Magnify message: zoom %lf, x %d, y %d.", zoom,
                        int(x), int(y));
}

KResult RFBNetworkDest::sendGestureSmartMagnify(int64_t x, int64_t y) {
    KByteWriter w = gestureHead(4);
    w.u16be(uint64_t(x));
    w.u16be(uint64_t(y));
    finishGesture(w);
    return writeMessage(w.data(), w.size(), "sending Apple Gesture SmartMagnify message: x %d, y %d.", int(x), int(y));
}

KResult RFBNetworkDest::sendGestureRotation(int64_t x, int64_t y, double rotation) {
    KByteWriter w = gestureHead(5);
    // The rotation goes out as the caller gave it, with no change of unit or range.
    w.f64be(rotation);
    w.u16be(uint64_t(x));
    w.u16be(uint64_t(y));
    finishGesture(w);
    return writeMessage(w.data(), w.size(), "sending Apple Gesture Rotation message: rotation %lf, x %d, y %d.",
                        rotation, int(x), int(y));
}

KResult RFBNetworkDest::sendGesturePageSwipe(const RFBAppleGesturePageSwipe& gesture) {
    KByteWriter w = gestureHead(6);
    // The arrays are written whole and in this order, so the loops are the wire layout and the
    // array sizes in the struct set the message length.
    for (uint32_t word : gesture.leadingWords)
        w.u32be(word);
    for (float value : gesture.values)
        w.f32be(value);
    for (uint32_t word : gesture.trailingWords)
        w.u32be(word);
    w.u16be(uint64_t(gesture.x));
    w.u16be(uint64_t(gesture.y));
    finishGesture(w);
    return writeMessage(w.data(), w.size(), "sending Apple Gesture Page Swipe message: x %d, y %d.", int(gesture.x),
                        int(gesture.y));
}

KResult RFBNetworkDest::sendGestureLookup(int64_t x, int64_t y) {
    KByteWriter w = gestureHead(7);
    w.u16be(uint64_t(x));
    w.u16be(uint64_t(y));
    finishGesture(w);
    return writeMessage(w.data(), w.size(), "sending Apple Gesture Lookup message: x %d, y %d.", int(x), int(y));
}

KResult RFBNetworkDest::sendGestureKind8(const RFBAppleGestureKind8& gesture) {
    KByteWriter w = gestureHead(8);
    for (float value : gesture.values)
        w.f32be(value);
    for (uint32_t word : gesture.words)
        w.u32be(word);
    for (uint16_t halfWord : gesture.halfWords)
        w.u16be(halfWord);
    finishGesture(w);
    // This kind and kind 11 go out without a debug line, unlike the other gestures.
    return writeBytes(w.data(), w.size());
}

KResult RFBNetworkDest::sendGestureKind11(const RFBAppleGestureKind11& gesture) {
    KByteWriter w = gestureHead(11);
    for (uint16_t halfWord : gesture.leadingHalfWords)
        w.u16be(halfWord);
    for (uint32_t word : gesture.words)
        w.u32be(word);
    for (uint16_t halfWord : gesture.trailingHalfWords)
        w.u16be(halfWord);
    finishGesture(w);
    return writeBytes(w.data(), w.size());
}

// Deflated once, zlib wrapper, sync flush and never finished: the server inflates the stream
// as it stands, without a final block or trailer.
static KResult deflateScrap(const uint8_t* input, uint64_t length, std::vector<uint8_t>& output) {
    // Leaves room for input that does not compress at all, so that one deflate call can take
    // everything. For 100000 bytes it is 100000 + 6 x 32 + 10006 = 110198.
    output.resize(size_t(length + (length / 16384) * 32 + 10006));
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    // zlib compares only the first character of the version string and the size of z_stream, and
    // gives Z_VERSION_ERROR when either differs.
    int rc = deflateInit_(&stream, Z_DEFAULT_COMPRESSION, "1.2.8", int(sizeof(z_stream)));
    if (rc != Z_OK) {
        logMessage(kModule, nullptr, kLogInfo, "error: deflateInit2() returns %d.", rc);
        return KResultFail;
    }
    stream.next_in = const_cast<Bytef*>(input);
    stream.avail_in = uInt(length);
    stream.next_out = output.data();
    stream.avail_out = uInt(output.size());
    // The sync flush brings out all input so far and ends on a byte boundary, so the receiver can
    // inflate it without waiting for more.
    rc = deflate(&stream, Z_SYNC_FLUSH);
    const uint64_t produced = stream.total_out;
    // deflateEnd gives Z_DATA_ERROR for a stream that was not finished, which is the normal case
    // here, so its result is not looked at.
    deflateEnd(&stream);
    if (rc != Z_OK) {
        logMessage(kModule, nullptr, kLogInfo, "error: deflate() returns %d.", rc);
        return KResultFail;
    }
    // Cuts the vector from the bound down to the bytes produced, since callers send its whole
    // size.
    output.resize(size_t(produced));
    return KResultOK;
}

// zlib counts in 32 bits; past this the output bound itself no longer fits.
static const uint64_t kMaximumScrap = 0x7F000000ull;

KResult RFBNetworkDest::sendClipboardSend(KData* data, bool onlyPromises) {
    if (!data)
        return KResultInvalidArguments;
    const uint64_t length = data->length();
    // At the limit of 2130706432 bytes the output bound in deflateScrap is 2134877974, which still
    // fits zlib's 32-bit counters.
    if (length > kMaximumScrap)
        return KResultInvalidArguments;
    KLocker<KRecursiveMutex> locker(m_lock);
    logMessage(kModule, nullptr, kLogDebug, "sending Apple ClipboardSend message, isOnlyPromises %d.",
               int(onlyPromises));
    std::vector<uint8_t> compressed;
    // Compression comes first because the head carries the compressed size, and a failure here
    // leaves nothing on the stream. Empty data still yields a few bytes, the zlib header and the
    // flush marker.
    if (deflateScrap(static_cast<const uint8_t*>(data->bytes()), length, compressed) != KResultOK)
        return KResultFail;
    KByteWriter w;
    w.u8(RFBClientAppleClipboardSend);
    w.u8(0);
    w.u8(onlyPromises ? 1 : 0);
    w.u8(0);
    w.u32be(0);
    // The uncompressed size goes first, then the compressed one, which is the number of bytes
    // after this 16-byte head.
    w.u32be(length);
    w.u32be(compressed.size());
    KResult r = write(w.data(), w.size());
    if (r == KResultOK)
        r = write(compressed.data(), compressed.size());
    logMessage(kModule, nullptr, kLogDebug, "sent %d (%d uncompressed) bytes of pasteboard scrap data.",
               int(compressed.size()), int(length));
    return r;
}

KResult RFBNetworkDest::sendDropEvent(uint32_t dragSessionId, KData* data) {
    // Null data is allowed and makes a drop with both sizes 0.
    const uint64_t length = data ? data->length() : 0;
    if (length > kMaximumScrap)
        return KResultInvalidArguments;
    KLocker<KRecursiveMutex> locker(m_lock);
    logMessage(kModule, nullptr, kLogDebug, "sending Apple DropEvent message with sessionID 0x%x.", dragSessionId);
    std::vector<uint8_t> compressed;
    // A failed compression does not stop the drop, unlike in sendClipboardSend: the head goes out
    // with a compressed size of 0 and no data after it. The clear is needed because deflateScrap
    // leaves the vector at its full bound when it fails.
    if (length > 0 && deflateScrap(static_cast<const uint8_t*>(data->bytes()), length, compressed) != KResultOK)
        compressed.clear();
    KByteWriter w;
    w.u8(RFBClientAppleDropEvent);
    w.zeros(3);
    w.u32be(dragSessionId);
    w.u32be(length);
    w.u32be(compressed.size());
    KResult r = write(w.data(), w.size());
    if (r == KResultOK && !compressed.empty())
        r = write(compressed.data(), compressed.size());
    if (length > 0)
        logMessage(kModule, nullptr, kLogDebug, "sent %d (%d uncompressed) bytes of pasteboard scrap data.",
                   int(compressed.size()), int(length));
    return r;
}

KResult RFBNetworkDest::sendViewerInfo(uint16_t a, const uint32_t k[7], KArray* features) {
    // Despite the [7], k is a plain pointer, so the caller has to supply seven words.
    if (!k)
        return KResultInvalidArguments;
    uint8_t bitmap[32] = {};
    const uint64_t count = features ? features->count() : 0;
    for (uint64_t i = 0; i < count; ++i) {
        KSmartPtr<KObject> element = features->objectAtIndex(i);
        KNumber* number = kQueryClass<KNumber>(element);
        if (!number)
            continue;
        const int32_t f = number->intValue();
        // The bitmap has 32 x 8 = 256 bits; numbers outside it are skipped and do not fail the
        // message.
        if (f < 0 || f > 255)
            continue;
        // Feature 0 is the highest bit of byte 0, and feature 10 sets 0x20 in byte 1. A repeated
        // number sets the same bit again.
        bitmap[f / 8] |= uint8_t(0x80 >> (f % 8));
    }
    KByteWriter w;
    w.u8(RFBClientAppleViewerInfo);
    w.u8(0);
    // 62 is the number of bytes after this field, 2 + 7 x 4 + 32, and must change along with the
    // layout.
    w.u16be(62);
    w.u16be(a);
    for (int n = 0; n < 7; ++n)
        w.u32be(k[n]);
    w.bytes(bitmap, sizeof bitmap);
    return writeMessage(w.data(), w.size(), "sending Apple ViewerInfo message.");
}

KResult RFBNetworkDest::sendFileCopy(uint16_t firstValue, uint16_t command, uint32_t sessionId, KData* payload) {
    const uint64_t length = payload ? payload->length() : 0;
    // Taking 8 off the limit keeps the sum 8 + length within its 32-bit field.
    if (length > 0xFFFFFFFFull - 8)
        return KResultInvalidArguments;
    KByteWriter w;
    w.u8(RFBClientAppleFileCopy);
    w.u8(0);
    // Counts the two 16-bit values, the session id and the payload: 100 payload bytes give 108.
    w.u32be(8 + length);
    w.u16be(firstValue);
    w.u16be(command);
    w.u32be(sessionId);
    KLocker<KRecursiveMutex> locker(m_lock);
    KResult r = write(w.data(), w.size());
    if (r == KResultOK && length > 0)
        r = write(payload->bytes(), length);
    return r;
}

// ---------------------------------------------------------------------------------------------
// UltraVNC messages.

KResult RFBNetworkDest::sendUltraSetScaleFactor(uint8_t scale) {
    KByteWriter w;
    w.u8(RFBClientUltraSetScaleFactor);
    w.u8(scale);
    w.zeros(2);
    return writeMessage(w.data(), w.size(), "sending Ultra SetScaleFactor message, scale = %d", int(scale));
}

KResult RFBNetworkDest::sendUltraExtendedClientCutText(uint32_t caps, KData* data) {
    const uint64_t length = data ? data->length() : 0;
    // The length goes negated in a signed 32-bit field.
    if (length > uint64_t(INT32_MAX) - 4)
        return KResultInvalidArguments;
    KByteWriter w;
    w.u8(RFBClientCutText);
    w.zeros(3);
    // In the extended clipboard form a negative length tells the server that caps follows in place
    // of plain text. The 4 is the caps word: 10 bytes of data give -14, sent as 0xFFFFFFF2, and
    // null data gives -4.
    w.u32be(uint32_t(-int32_t(4 + length)));
    KLocker<KRecursiveMutex> locker(m_lock);
    logMessage(kModule, nullptr, kLogDebug,
               "sending Ultra extended clipboard ClientCutText message, caps %8.8x, length %d.", caps,
               data ? int(length) : -1);
    KResult r = write(w.data(), w.size());
    if (r == KResultOK) {
        KByteWriter c;
        c.u32be(caps);
        r = write(c.data(), c.size());
    }
    // Data that is there but empty still makes its (empty) write, as the other messages' parts
    // do; it shows once writes become packets.
    if (r == KResultOK && data)
        r = write(data->bytes(), length);
    return r;
}

// ---------------------------------------------------------------------------------------------
// Rich clipboard.

static KByteWriter richHead(uint8_t type, uint32_t id) {
    // The common 8-byte start of the rich clipboard messages. It carries no total length; the
    // parts that follow bring their own.
    KByteWriter w;
    w.u8(type);
    w.u8(0);
    w.u16be(0);
    w.u32be(id);
    return w;
}

KResult RFBNetworkDest::sendRichClipboardAvailable(uint32_t id, KString* pasteboardName, KArray* typeNames) {
    if (!pasteboardName)
        return KResultInvalidArguments;
    std::string joined;
    const uint64_t count = typeNames ? typeNames->count() : 0;
    for (uint64_t i = 0; i < count; ++i) {
        KSmartPtr<KObject> element = typeNames->objectAtIndex(i);
        KString* name = kQueryClass<KString>(element);
        // The tab goes in by position, even where an element is not a KString, so the places are
        // kept: "a", a number and "b" give "a", two tabs and "b".
        if (i > 0)
            joined += '\t';
        if (name && name->UTF8String())
            joined += name->UTF8String();
    }
    KByteWriter w = richHead(RFBClientRichClipboardAvailable, id);
    KLocker<KRecursiveMutex> locker(m_lock);
    logMessage(kModule, nullptr, kLogDebug, "sending RichClipboardAvailable message.");
    KResult r = write(w.data(), w.size());
    if (r == KResultOK)
        r = writeLengthAndText(pasteboardName, false);
    // With no type names this is still a length of 0 and an empty write.
    if (r == KResultOK)
        r = writeLengthAndBytes(joined.data(), joined.size());
    return r;
}

// A null name or type is allowed and goes as a bare length of 0, whereas
// sendRichClipboardAvailable refuses a null name.
KResult RFBNetworkDest::sendRichClipboardRequest(uint32_t id, KString* pasteboardName, KString* type) {
    KByteWriter w = richHead(RFBClientRichClipboardRequest, id);
    KLocker<KRecursiveMutex> locker(m_lock);
    logMessage(kModule, nullptr, kLogDebug, "sending RichClipboardRequest message.");
    KResult r = write(w.data(), w.size());
    if (r == KResultOK)
        r = writeLengthAndText(pasteboardName, false);
    if (r == KResultOK)
        r = writeLengthAndText(type, false);
    return r;
}

KResult RFBNetworkDest::sendRichClipboardData(uint32_t id, KString* pasteboardName, KString* type, KData* data) {
    // Null data is refused, while empty data goes as a length of 0 and an empty write.
    if (!data)
        return KResultInvalidArguments;
    KByteWriter w = richHead(RFBClientRichClipboardData, id);
    KLocker<KRecursiveMutex> locker(m_lock);
    logMessage(kModule, nullptr, kLogDebug, "sending RichClipboardData message.");
    KResult r = write(w.data(), w.size());
    // skipEmpty is true here, unlike in the other two messages: an empty name or type is the
    // length alone, with no empty packet after it.
    if (r == KResultOK)
        r = writeLengthAndText(pasteboardName, true);
    if (r == KResultOK)
        r = writeLengthAndText(type, true);
    // Reached only when the earlier writes succeeded; a failed one ends the message there and its
    // result is returned.
    if (r == KResultOK)
        r = writeLengthAndBytes(data->bytes(), data->length());
    return r;
}

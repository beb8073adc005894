// The one writer of every byte the VNC client sends, from the protocol version to the last input
// event. Each operation lays out one client message in the wire format and writes it under the
// writer's lock, so whole messages never interleave whichever thread sends them.
//
// Integers are big-endian; values wider than their field are cut to it (a coordinate above
// 65,535 arrives modulo 65,536). Lengths that the wire cannot carry are refused with KResultInvalidArguments before
// anything is written.
#pragma once

#include "RFBPixelFormat.h"
#include "connection/MVLAppleGestures.h"
#include "core/KIntRect.h"
#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KResult.h"

#include <cstdint>

class KAESCryptorCBC;
class KAESCryptorECB;
class KArray;
class KData;
class KOutputStream;
class KRandomStream;
class KSHA;
class KString;

K_CLASS_STATICS(RFBNetworkDest);

class RFBNetworkDest : public KInherits<KObject, RFBNetworkDest_statics::typeNameVal> {
public:
    enum : uint32_t {
        packetBufferSize = 65536,
        // The most a packet carries: the format's largest body is 32,800 bytes (u16 n, the
        // bytes, padding and the 20-byte digest in whole blocks), which a receiver holds to.
        maximumPacketPayload = 32768,
        // Apple_ChangeSessionVisibility carries at most this much of its text.
        maximumVisibilityText = 512,
    };

    explicit RFBNetworkDest(KOutputStream* stream);
    ~RFBNetworkDest() override;
    RFBNetworkDest(const RFBNetworkDest&) = delete;
    RFBNetworkDest& operator=(const RFBNetworkDest&) = delete;

    static KSmartPtr<RFBNetworkDest> destWithStream(KOutputStream* stream);

    // ---- Writer management.
    // From here on every write leaves as one Apple encrypted packet (a write longer than one
    // packet holds goes as several). Called on the connection thread between messages.
    KResult setPacketCipher(KAESCryptorCBC* cipher);
    bool hasPacketCipher();
    KResult writeBytes(const void* bytes, uint64_t length);
    void cancel();
    bool isSendBufferEmpty();

    // ---- Handshake.
    KResult sendProtocolVersion(uint32_t major, uint32_t minor);
    KResult sendSecurity(uint8_t securityType);
    // The shared flag (RFBClientInitFlag).
    KResult sendClientInit(uint8_t sharedFlag);
    KResult sendSessionSelect(uint8_t choice);

    // ---- Standard RFB messages.
    KResult sendSetPixelFormat(const RFBPixelFormat& format);
    // -1 for an empty or missing array; elements that are not numbers are skipped.
    KResult sendSetEncodings(KArray* encodings);
    KResult sendFramebufferUpdateRequest(int64_t x, int64_t y, int64_t width, int64_t height, bool incremental);
    KResult sendKeyEvent(uint32_t key, bool down);
    KResult sendPointerEvent(uint8_t buttonMask, int64_t x, int64_t y);
    KResult sendClientCutText(const void* text, uint64_t length);

    // ---- Apple Screen Sharing messages.
    KResult sendSetServerScaling(double scale);
    KResult sendAutoFramebufferUpdate(bool enable, KIntRect rect);
    KResult sendSetMode(uint16_t mode);
    KResult sendClipboardRequest(bool onlyPromises, uint32_t requestId);
    KResult sendChangeSessionVisibility(uint16_t action, KString* text);
    KResult sendSetDisplay(uint32_t displayId, bool combineAllDisplays);
    KResult sendDragEvent(uint32_t dragSessionId);
    // -1 without an event cipher, nothing written.
    KResult sendEncryptedKeyEvent(KAESCryptorECB* cipher, bool down, uint32_t key, uint16_t keyboardType,
                                  uint16_t macKeyCode, uint32_t timeDelta);
    KResult sendEncryptedPointerEvent(KAESCryptorECB* cipher, uint8_t buttonMask, int64_t x, int64_t y,
                                      uint32_t timeDelta);
    // Receivers are dictionaries with "addr" (number) and "mac" (data); others are skipped.
    KResult sendRedirectFramebufferUpdates(KArray* receivers, uint16_t valueA, uint32_t valueB);
    KResult sendSetEncryption(uint16_t command, uint16_t level);
    KResult sendChangeSessionVisibility2(uint16_t command);
    KResult sendAutoPasteboard(uint16_t command);
    KResult sendAssistCursor(uint8_t a, uint16_t b, uint16_t c, uint32_t d);
    KResult sendGestureStart(uint32_t subtype, int64_t x, int64_t y);
    KResult sendGestureEnd(uint32_t subtype, int64_t x, int64_t y);
    KResult sendGestureMagnify(int64_t x, int64_t y, double zoom);
    KResult sendGestureSmartMagnify(int64_t x, int64_t y);
    KResult sendGestureRotation(int64_t x, int64_t y, double rotation);
    KResult sendGesturePageSwipe(const RFBAppleGesturePageSwipe& gesture);
    KResult sendGestureLookup(int64_t x, int64_t y);
    KResult sendGestureKind8(const RFBAppleGestureKind8& gesture);
    KResult sendGestureKind11(const RFBAppleGestureKind11& gesture);
    // KResultInvalidArguments for null data; KResultFail when compression fails, nothing written.
    KResult sendClipboardSend(KData* data, bool onlyPromises);
    KResult sendDropEvent(uint32_t dragSessionId, KData* data);
    // `k` holds k1 to k7; features outside 0-255 and non-numbers are skipped.
    KResult sendViewerInfo(uint16_t a, const uint32_t k[7], KArray* features);
    KResult sendFileCopy(uint16_t firstValue, uint16_t command, uint32_t sessionId, KData* payload);

    // ---- UltraVNC messages.
    KResult sendUltraSetScaleFactor(uint8_t scale);
    KResult sendUltraExtendedClientCutText(uint32_t caps, KData* data);

    // ---- Rich clipboard.
    KResult sendRichClipboardAvailable(uint32_t id, KString* pasteboardName, KArray* typeNames);
    KResult sendRichClipboardRequest(uint32_t id, KString* pasteboardName, KString* type);
    KResult sendRichClipboardData(uint32_t id, KString* pasteboardName, KString* type, KData* data);

private:
    // Every write of every operation goes through here with the lock held.
    KResult write(const void* bytes, uint64_t length);
    KResult writePacket(const uint8_t* bytes, uint32_t length);
    // u32 length and the UTF-8 bytes (the length alone for a null text); `skipEmpty` leaves out
    // the write of an empty text.
    KResult writeLengthAndText(KString* text, bool skipEmpty);
    KResult writeLengthAndBytes(const void* bytes, uint64_t length);
    // One whole message under the lock, after its debug line (`format` and `args`, for the log);
    // writeBytes is the same for the messages that log nothing.
    template <typename... Args>
    KResult writeMessage(const void* bytes, uint64_t length, const char* format, Args... args);
    KResult sendCompressedScrap(const uint8_t head[16], KData* data, bool isDropEvent);

    // Guards everything below; innermost: nothing else is locked under it.
    KRecursiveMutex m_lock;
    KSmartPtr<KOutputStream> m_stream;
    KSmartPtr<KSHA> m_digest;
    uint8_t* m_packetBuffer;
    KSmartPtr<KAESCryptorCBC> m_packetCipher;
    uint32_t m_sequence;
    KSmartPtr<KRandomStream> m_random;
};

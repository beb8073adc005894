// The VNC protocol engine of one connection attempt: the input buffer, the writer, one decoder
// per encoding, the negotiated version and pixel format and the Apple capability bits. The
// session controller drives the handshake step by step (sending its answers through the writer
// in between), then calls processServerMessage once per server message.
//
// Locks, outermost first: the engine's recursive lock (never held while waiting for or reading
// the next message), then the framebuffer's mutex, which stands for the frame-buffer layer's
// lock around dirty-rectangle and format changes.
#pragma once

#include "RFBPixelFormat.h"
#include "core/KIntRect.h"
#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KResult.h"

#include <cstdint>
#include <string>
#include <vector>

class KAESCryptorCBC;
class KAESCryptorECB;
class KArray;
class KInputStream;
class KMutableArray;
class KMutableData;
class KOutputStream;
class KString;
class MRFBClientDelegate;
class MVLPRenderer;
class RFBDecoder;
class RFBFramebuffer;
class RFBNetworkDest;
class RFBNetworkSource;
class RFBSettings;

K_CLASS_STATICS(RFBClient);

class RFBClient : public KInherits<KObject, RFBClient_statics::typeNameVal> {
public:
    enum : int32_t {
        // KBitmap formats as the engine names them.
        formatRGBA32 = 0,
        formatRGB555 = 1,
        formatBGRA32 = 2,
        formatRGB565 = 3,
        formatNone = 5,
        decoderSlotCount = 15,
    };

    // format16: 1 RGB555, else RGB565; format32: 0 RGBA32, else BGRA32. The layer answers
    // MVLPFrameBufferLayer; renderer and settings may be null.
    RFBClient(int32_t format16, int32_t format32, KObject* layer, MVLPRenderer* renderer, KObject* settings);
    ~RFBClient() override;
    RFBClient(const RFBClient&) = delete;
    RFBClient& operator=(const RFBClient&) = delete;

    // A new input buffer over `input`, a new writer over `output` when there is one; again after
    // the switch to TLS.
    KResult setStreams(KInputStream* input, KOutputStream* output);
    KSmartPtr<RFBNetworkSource> source();
    KSmartPtr<RFBNetworkDest> dest();
    KSmartPtr<RFBFramebuffer> framebuffer();
    void setDelegate(MRFBClientDelegate* delegate);

    // The bound on every length the server announces (names, reasons, cut text, buffers).
    void setMaximumMessageLength(uint64_t length);
    uint64_t maximumMessageLength();
    // The bound on the frame buffer a server may announce in ServerInit or a resize, per side and
    // in pixels; from the entry's settings, else RFBSettings' defaults.
    void setMaximumFramebufferSize(int64_t side, int64_t pixels);
    // Plain cut text: taken only while accepted (the session's clipboard is allowed), and only up
    // to the maximum length; anything else is skipped unread, in bounded pieces.
    static constexpr uint64_t defaultMaximumCutTextLength = 16ull * 1024 * 1024;
    // A failure reason is kept, shown and logged only up to this many bytes.
    static constexpr uint64_t maximumReasonLength = 1024;
    // A desktop name is kept, shown and logged only up to this many bytes (cut at a character).
    static constexpr uint64_t maximumNameLength = 1024;
    void setCutTextAccepted(bool accepted);
    void setMaximumCutTextLength(uint64_t length);

    // ---- Handshake.
    KResult protocolVersionMessage(KSmartPtr<KString>& versionText);
    // The version the client answers: the server's, but never above 3.8 (Apple's 3.889 stays;
    // 3.4 to 3.6 are 3.3 as the protocol defines). Valid after protocolVersionMessage.
    uint32_t answeredMajor() const { return m_answeredMajor; }
    uint32_t answeredMinor() const { return m_answeredMinor; }
    KResult sendProtocolVersion();
    KResult securityMessage(KMutableArray* types, bool* offered17, bool* offered18, bool* offered19);
    // Whether a SecurityResult follows the exchange of this type: not for None before 3.8.
    bool securityResultExpected(int32_t securityType) const;
    KResult serverInitMessage(bool* sessionSelectNeeded, KSmartPtr<KString>& consoleUser, bool* consoleOnly);
    KResult processSessionSelectAckMessage(int32_t* status);
    KResult sendPixelFormatForBpp(int32_t bitsPerPixel);
    bool isOldProtocol() const;
    bool isObserveOnly() const { return m_observeOnly; }
    bool mayControl() const { return m_mayControl; }
    bool isCommandSupported(int32_t messageType) const;

    uint32_t major() const { return m_major; }
    uint32_t minor() const { return m_minor; }
    int64_t width() const { return m_width; }
    int64_t height() const { return m_height; }
    RFBPixelFormat pixelFormat();
    int32_t internalFormat() const { return m_internalFormat; }
    bool reasonInSecurityResult() const { return m_reasonInSecurityResult; }
    KSmartPtr<KString> errorText();
    // The desktop name of ServerInit (the Apple form's name at byte 22).
    KSmartPtr<KString> desktopName();

    // ---- Authentication.
    KResult performVncAuthentication(KString* password);
    KResult performAppleDHAuthentication(KString* user, KString* password);
    KResult appleDHResponse(KString* user, KString* password, KMutableData* reply);
    KResult performApplePreAuth();
    KResult performMSLogonIIAuthentication(KString* user, KString* password);
    KResult sendVeNCryptPlainCredentials(KString* user, KString* password);
    KResult securityResultMessage(int32_t* authResult);
    static KResult codeFromVNCCode(uint32_t word);
    KSmartPtr<KAESCryptorECB> cipher();
    KSmartPtr<KAESCryptorCBC> cbcCipher();
    // The pre-authentication answer's key and addend are the peer's; they are settings here.
    void setApplePreAuthKey(const uint8_t key[16], uint8_t addend);

    // ---- Message loop.
    KResult processServerMessage(bool* wasFramebufferUpdate, bool* displayInfoSeen);
    KResult waitForServerData(double timeout);
    // Ends a waitForServerData at once (or the next one), from any thread, when
    // serverDataWaitWakes; otherwise the wait lasts its time.
    void wakeServerDataWait();
    bool serverDataWaitWakes();
    KResult requestFramebufferUpdate(bool incremental, KIntRect rect);
    void resetInitialUpdate(bool done);
    bool initialUpdateDone();
    KResult setFramebufferBpp(int32_t bitsPerPixel);
    KResult sendSetEncodingsMessage(KArray* encodings, bool isApple);
    void cancelStreams();
    bool localUserClosed();

    // ---- Rich clipboard, the server messages 131 to 133 after their type byte
    // (RFBClientClipboard.cpp). A field longer than the maximum message length is skipped and
    // the message dropped; the stream stays in step.
    KResult readRichClipboardAvailable();
    KResult readRichClipboardRequest();
    KResult readRichClipboardData();

    static const char* rfbClientMessageName(int32_t type);
    static const char* rfbServerMessageName(int32_t type);

    // ---- Apple server extensions (RFBClientApple.cpp).
    // Whether the Apple Diffie-Hellman authentication agreed a key on this connection: only then
    // may the server switch the transport to encryption.
    bool appleAuthenticated();
    // The cipher that the transport runs under since the server switched it on ("AES-128-CBC"),
    // or null while it is plain.
    const char* transportCipherName();

private:
    // What a message reader needs, taken under the engine's lock; the reader then reads and calls
    // the delegate without it, since the delegate takes the connection's mutex and other threads
    // hold that one while they ask the engine for its writer.
    struct ReaderState {
        KSmartPtr<RFBNetworkSource> source;
        MRFBClientDelegate* delegate = nullptr;
        uint64_t maximumLength = 0;
    };
    ReaderState readerState();
    KSmartPtr<RFBSettings> rfbSettings();
    // Reads a u32 length and that many bytes into the network buffer, terminated; KResultRFBInvalidServerData above
    // the maximum.
    KResult readLengthAndText(uint32_t* lengthOut);
    // Reads `length` bytes of text and keeps the first `cap` of them in the network buffer,
    // terminated; the rest is read and dropped in pieces. `*keptOut` is the length kept.
    KResult readCappedText(uint64_t length, uint64_t cap, uint64_t* keptOut);
    KResult readReason(KResult* outcome);

    KResult readFramebufferUpdate(bool* displayInfoSeen);
    // Pseudo-rectangles and server messages of Apple's servers, after the rectangle header or
    // the message type. Every count and length is checked before use; a field the engine cannot
    // take is refused with KResultRFBInvalidServerData.
    KResult readAppleDisplayInfo(int64_t width, int64_t height);
    KResult readAppleDisplayInfo2(int64_t x, int64_t y, int64_t width, int64_t height);
    KResult readAppleUserInfo(int64_t width, int64_t height);
    KResult readAppleEncryptionInfo();
    KResult readAppleMiscStatus();
    KResult readAppleClipboardResponse();
    KResult readAppleDragEvent();
    KResult readAppleFileRequest();
    KResult readAppleFileCopy();
    void reportScreenLockBit(uint32_t flags);
    KResult decodeRectangle(int32_t encoding, int64_t x, int64_t y, int64_t width, int64_t height);
    KSmartPtr<RFBDecoder> decoderForEncoding(int32_t encoding);
    KResult readCopyRect(int64_t x, int64_t y, int64_t width, int64_t height);
    KResult resizeDesktop(int64_t width, int64_t height);
    KResult readServerCutText();
    // KResultRFBFramebufferTooLarge when a w x h frame buffer is past the bounds.
    KResult checkFramebufferSize(int64_t width, int64_t height);
    // Whether the last SetEncodings asked for `encoding`; before any, every encoding passes.
    bool encodingOffered(int32_t encoding);
    // Reads `length` bytes of text in bounded pieces, keeping at most `keep` of them in `kept`.
    KResult readTextKeeping(uint64_t length, uint64_t keep, std::string& kept);
    KResult reportCursor(int32_t encoding);
    bool rectangleInFramebuffer(int64_t x, int64_t y, int64_t width, int64_t height);

    KRecursiveMutex m_lock;
    KSmartPtr<KObject> m_settings;
    KSmartPtr<RFBNetworkSource> m_source;
    KSmartPtr<RFBNetworkDest> m_dest;
    KSmartPtr<RFBFramebuffer> m_framebuffer;
    KSmartPtr<KObject> m_layer;
    KSmartPtr<KObject> m_renderer;
    MVLPRenderer* m_rendererInterface;
    RFBPixelFormat m_pixelFormat;
    MRFBClientDelegate* m_delegate;
    bool m_initialUpdateDone;
    uint32_t m_major;
    uint32_t m_minor;
    uint32_t m_answeredMajor;
    uint32_t m_answeredMinor;
    int64_t m_width;
    int64_t m_height;
    KSmartPtr<KAESCryptorECB> m_cipher;
    KSmartPtr<KAESCryptorCBC> m_cbcCipher;
    KSmartPtr<KString> m_errorText;
    KSmartPtr<KString> m_desktopName;
    bool m_reasonInSecurityResult;
    bool m_observeOnly;
    bool m_mayControl;
    int32_t m_format16;
    int32_t m_format32;
    int32_t m_internalFormat;
    uint8_t m_supportedCommands[16];
    bool m_displayInfoSeen;
    bool m_screenLockBit;
    bool m_localUserClosed;
    bool m_appleAuthenticated;
    bool m_transportEncrypted;
    uint64_t m_maximumMessageLength;
    int64_t m_maximumFramebufferSide;
    int64_t m_maximumFramebufferPixels;
    bool m_cutTextAccepted;
    uint64_t m_maximumCutTextLength;
    bool m_encodingsSent;
    std::vector<int32_t> m_offeredEncodings;
    uint8_t m_applePreAuthKey[16];
    uint8_t m_applePreAuthAddend;
    KSmartPtr<RFBDecoder> m_decoders[decoderSlotCount];
};

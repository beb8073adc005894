// The numbers of the RFB protocol that the VNC client and the VNC settings speak: encodings and
// pseudo-encodings, security types and the VeNCrypt sub-types, the message types of both
// directions and the SecurityResult words, each with the name the program logs and stores.
// Nothing else in the program writes one of these numbers as a literal.
#pragma once

#include <cstdint>

enum RFBEncoding : int32_t {
    RFBEncodingRaw = 0,
    RFBEncodingCopyRect = 1,
    RFBEncodingRRE = 2,
    RFBEncodingCoRRE = 4,
    RFBEncodingHextile = 5,
    RFBEncodingZlib = 6,
    RFBEncodingTight = 7,
    RFBEncodingZlibHex = 8,
    RFBEncodingUltra = 9,
    RFBEncodingZRLE = 16,
    // Apple's zlib variants: monochrome bits, 4-bit grey and big-endian 5-5-5 words.
    RFBEncodingAppleZlibMonochrome = 1000,
    RFBEncodingAppleZlibGray4 = 1001,
    RFBEncodingAppleZlibRGB555 = 1002,
    RFBEncodingAppleMVS = 1011,
    // UltraVNC's monochrome zip (0xFFFF0008).
    RFBEncodingSolMonoZip = -65528,

    // Pseudo-encodings.
    RFBEncodingJPEGQualityHighest = -23,
    RFBEncodingDesktopSize = -223,
    RFBEncodingLastRect = -224,
    RFBEncodingPointerPosition = -232,
    RFBEncodingRichCursor = -239,
    RFBEncodingAppleCursorPosition = 1100,
    RFBEncodingAppleDisplayInfo = 1101,
    RFBEncodingAppleUserInfo = 1102,
    RFBEncodingAppleEncryptionInfo = 1103,
    RFBEncodingAppleCursor = 1104,
    RFBEncodingAppleDisplayInfo2 = 1105,
    RFBEncodingExtendedClipboard = int32_t(0xC0A1E5CE),
};

enum RFBSecurityType : int32_t {
    RFBSecurityInvalid = 0,
    RFBSecurityNone = 1,
    RFBSecurityVncAuth = 2,
    RFBSecurityUltra = 17,
    RFBSecurityTLS = 18,
    RFBSecurityVeNCrypt = 19,
    // Apple Diffie-Hellman with a user name and password.
    RFBSecurityAppleDH = 30,
    // Apple types that ask the server's user; the first encrypts key events only, the second
    // pointer events too.
    RFBSecurityAppleAskUser = 31,
    RFBSecurityAppleAskUserEncrypted = 32,
    RFBSecurityApplePreAuth = 34,
    RFBSecurityUltraMSLogonII = 113,
    // VeNCrypt sub-types.
    RFBSecurityPlain = 256,
    RFBSecurityTLSNone = 257,
    RFBSecurityTLSVnc = 258,
    RFBSecurityTLSPlain = 259,
    RFBSecurityX509None = 260,
    RFBSecurityX509Vnc = 261,
    RFBSecurityX509Plain = 262,
};

// The 32-bit word by which a 3.3 server announces UltraVNC's MS-Logon (it stands for 113).
constexpr uint32_t kRFBSecurityUltraMSLogonOld = 0xFFFFFFFAu;

// ClientInit's shared flag: a shared session, and Apple's form of it (with its two high bits).
enum RFBClientInitFlag : uint8_t {
    RFBClientInitShared = 1,
    RFBClientInitAppleShared = 0xC1,
};

// SecurityResult words.
enum RFBSecurityResult : uint32_t {
    RFBSecurityResultOK = 0,
    RFBSecurityResultFailed = 1,
    RFBSecurityResultTooManyConnections = 2,
    RFBSecurityResultConnectingToItself = 0x00170040u,
    RFBSecurityResultRequestDeclined = 0x01000000u,
    RFBSecurityResultAll = 0xFFFFFFFFu,
};

enum RFBClientMessageType : uint8_t {
    RFBClientSetPixelFormat = 0,
    RFBClientSetColourMapEntries = 1,
    RFBClientSetEncodings = 2,
    RFBClientFramebufferUpdateRequest = 3,
    RFBClientKeyEvent = 4,
    RFBClientPointerEvent = 5,
    RFBClientCutText = 6,
    RFBClientAppleNOP = 7,
    RFBClientAppleSetServerScaling = 8,
    RFBClientUltraSetScaleFactor = 8,
    RFBClientAppleAutoFramebufferUpdate = 9,
    RFBClientAppleSetMode = 10,
    RFBClientAppleClipboardRequest = 11,
    RFBClientAppleChangeSessionVisibility = 12,
    RFBClientAppleSetDisplay = 13,
    RFBClientAppleDragEvent = 14,
    RFBClientAppleEncryptedEvent = 16,
    RFBClientAppleRedirectFramebufferUpdates = 17,
    RFBClientAppleSetEncryption = 18,
    RFBClientAppleChangeSessionVisibility2 = 20,
    RFBClientAppleAutoPasteboard = 21,
    RFBClientAppleAssistCursor = 22,
    RFBClientAppleGestureEvent = 23,
    RFBClientAppleClipboardSend = 31,
    RFBClientAppleDropEvent = 32,
    RFBClientAppleViewerInfo = 33,
    RFBClientAppleFileCopy = 34,
    // Written as a 16-bit word.
    RFBClientAppleSessionSelect = 72,
    RFBClientRichClipboardAvailable = 131,
    RFBClientRichClipboardRequest = 132,
    RFBClientRichClipboardData = 133,
};

enum RFBServerMessageType : uint8_t {
    RFBServerFramebufferUpdate = 0,
    RFBServerSetColourMapEntries = 1,
    RFBServerBell = 2,
    RFBServerCutText = 3,
    RFBServerUltraResizeFrameBuffer = 4,
    RFBServerResizeFrameBuffer = 15,
    RFBServerAppleMiscStatus = 20,
    RFBServerAppleFileRequest = 30,
    RFBServerAppleClipboardResponse = 31,
    RFBServerAppleDragEvent = 32,
    RFBServerAppleFileCopy = 34,
    RFBServerRichClipboardAvailable = 131,
    RFBServerRichClipboardRequest = 132,
    RFBServerRichClipboardData = 133,
};

// Apple MiscStatus codes (server message 20).
enum RFBAppleMiscStatusCode : uint16_t {
    RFBAppleMiscStatusLocalUserClosedConnection = 1,
    RFBAppleMiscStatusPasteboardChanged = 2,
    RFBAppleMiscStatusPasteboardDataNeeded = 3,
    RFBAppleMiscStatusTickle = 4,
    RFBAppleMiscStatusDisplaySleep = 5,
    RFBAppleMiscStatusDisplayWake = 6,
    RFBAppleMiscStatusCursorHidden = 11,
    RFBAppleMiscStatusCursorVisible = 12,
};

// Apple SetEncryption (client message 18): the command that acknowledges EncryptionInfo and the
// level it asks for.
enum RFBAppleSetEncryptionValue : uint16_t {
    RFBAppleSetEncryptionCommandEnable = 2,
    RFBAppleSetEncryptionLevelAllData = 1,
};

// Apple UserInfo picture encodings.
enum RFBAppleUserInfoEncoding : uint32_t {
    RFBAppleUserInfoRaw = 0,
    RFBAppleUserInfoZlib = 6,
};

// Apple file-copy commands (Apple_FileCopy and Apple_ServerFileCopy, message 34).
enum RFBAppleFileCopyCommand : uint16_t {
    RFBAppleFileCopyStartFileSend = 1,
    RFBAppleFileCopyStartFileReceive = 2,
    RFBAppleFileCopyCancel = 5,
    RFBAppleFileCopySessionInfo = 100,
    RFBAppleFileCopyNewItem = 101,
    RFBAppleFileCopyFileData = 102,
    RFBAppleFileCopyCompressedFileData = 103,
    RFBAppleFileCopySessionEnd = 104,
    RFBAppleFileCopyEndStatus = 200,
    RFBAppleFileCopyReceiverStatus = 300,
};

// Apple file-copy item types.
enum RFBAppleFileItemType : uint8_t {
    RFBAppleFileItemFile = 1,
    RFBAppleFileItemFolder = 2,
    RFBAppleFileItemSymbolicLink = 3,
};

// UltraVNC extended-clipboard flags: the formats in the low bits, the action in the high ones.
enum RFBExtendedClipboardFlag : uint32_t {
    RFBExtendedClipboardText = 0x00000001,
    RFBExtendedClipboardRTF = 0x00000002,
    RFBExtendedClipboardHTML = 0x00000004,
    RFBExtendedClipboardDIB = 0x00000008,
    RFBExtendedClipboardCaps = 0x01000000,
    RFBExtendedClipboardRequest = 0x02000000,
    RFBExtendedClipboardPeek = 0x04000000,
    RFBExtendedClipboardNotify = 0x08000000,
    RFBExtendedClipboardProvide = 0x10000000,
    // Every bit set: not an extended-clipboard message the client takes up.
    RFBExtendedClipboardIgnored = 0xFFFFFFFFu,
};

// Names and numbers. An encoding's name is the one the settings store ("Hextile", "ZRLE"...);
// the lookups answer null, or false, for a number or name they do not know. Names are
// case-sensitive.
const char* rfbEncodingName(int32_t encoding);
bool rfbEncodingFromName(const char* name, int32_t* encoding);
const char* rfbSecurityTypeName(int32_t type);
bool rfbSecurityTypeFromName(const char* name, int32_t* type);
// "Unknown" for a type without a name, as the logs print it.
const char* rfbClientMessageName(int32_t type);
const char* rfbServerMessageName(int32_t type);
bool rfbClientMessageFromName(const char* name, int32_t* type);
bool rfbServerMessageFromName(const char* name, int32_t* type);

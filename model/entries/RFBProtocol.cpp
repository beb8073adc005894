#include "entries/RFBProtocol.h"

#include <cstring>

namespace {

struct Name {
    int32_t number;
    const char* name;
};

const Name kEncodingNames[] = {
    {RFBEncodingRaw, "Raw"},
    {RFBEncodingCopyRect, "CopyRect"},
    {RFBEncodingRRE, "RRE"},
    {RFBEncodingCoRRE, "CoRRE"},
    {RFBEncodingHextile, "Hextile"},
    {RFBEncodingZlib, "Zlib"},
    {RFBEncodingTight, "Tight"},
    {RFBEncodingZlibHex, "ZlibHex"},
    {RFBEncodingUltra, "Ultra"},
    {RFBEncodingZRLE, "ZRLE"},
    {RFBEncodingAppleZlibMonochrome, "AppleZlibMonochrome"},
    {RFBEncodingAppleZlibGray4, "AppleZlibGray4"},
    {RFBEncodingAppleZlibRGB555, "AppleZlibRGB555"},
    {RFBEncodingAppleMVS, "AppleMVS"},
    {RFBEncodingSolMonoZip, "SolMonoZip"},
    {RFBEncodingJPEGQualityHighest, "JPEGQualityHighest"},
    {RFBEncodingDesktopSize, "DesktopSize"},
    {RFBEncodingLastRect, "LastRect"},
    {RFBEncodingPointerPosition, "PointerPos"},
    {RFBEncodingRichCursor, "RichCursor"},
    {RFBEncodingAppleCursorPosition, "AppleCursorPosition"},
    {RFBEncodingAppleDisplayInfo, "AppleDisplayInfo"},
    {RFBEncodingAppleUserInfo, "AppleUserInfo"},
    {RFBEncodingAppleEncryptionInfo, "AppleEncryptionInfo"},
    {RFBEncodingAppleCursor, "AppleCursor"},
    {RFBEncodingAppleDisplayInfo2, "AppleDisplayInfo2"},
    {RFBEncodingExtendedClipboard, "ExtendedClipboard"},
};

const Name kSecurityTypeNames[] = {
    {RFBSecurityInvalid, "Invalid"},
    {RFBSecurityNone, "None"},
    {RFBSecurityVncAuth, "VncAuth"},
    {RFBSecurityUltra, "Ultra"},
    {RFBSecurityTLS, "TLS"},
    {RFBSecurityVeNCrypt, "VeNCrypt"},
    {RFBSecurityAppleDH, "AppleDH"},
    {RFBSecurityAppleAskUser, "AppleAskUser"},
    {RFBSecurityAppleAskUserEncrypted, "AppleAskUserEncrypted"},
    {RFBSecurityApplePreAuth, "ApplePreAuth"},
    {RFBSecurityUltraMSLogonII, "UltraMSLogonII"},
    {RFBSecurityPlain, "Plain"},
    {RFBSecurityTLSNone, "TLSNone"},
    {RFBSecurityTLSVnc, "TLSVnc"},
    {RFBSecurityTLSPlain, "TLSPlain"},
    {RFBSecurityX509None, "X509None"},
    {RFBSecurityX509Vnc, "X509Vnc"},
    {RFBSecurityX509Plain, "X509Plain"},
};

const Name kClientMessageNames[] = {
    {RFBClientSetPixelFormat, "RFB_SetPixelFormat"},
    {RFBClientSetColourMapEntries, "RFB_SetColourMapEntries"},
    {RFBClientSetEncodings, "RFB_SetEncodings"},
    {RFBClientFramebufferUpdateRequest, "RFB_FramebufferUpdateRequest"},
    {RFBClientKeyEvent, "RFB_KeyEvent"},
    {RFBClientPointerEvent, "RFB_PointerEvent"},
    {RFBClientCutText, "RFB_ClientCutText"},
    {RFBClientAppleNOP, "Apple_NOP"},
    {RFBClientAppleSetServerScaling, "Apple_SetServerScaling"},
    {RFBClientAppleAutoFramebufferUpdate, "Apple_AutoFramebufferUpdate"},
    {RFBClientAppleSetMode, "Apple_SetMode"},
    {RFBClientAppleClipboardRequest, "Apple_ClipboardRequest"},
    {RFBClientAppleChangeSessionVisibility, "Apple_ChangeSessionVisibility"},
    {RFBClientAppleSetDisplay, "Apple_SetDisplay"},
    {RFBClientAppleDragEvent, "Apple_DragEvent"},
    {RFBClientAppleEncryptedEvent, "Apple_EncryptedEvent"},
    {RFBClientAppleRedirectFramebufferUpdates, "Apple_RedirectFramebufferUpdates"},
    {RFBClientAppleSetEncryption, "Apple_SetEncryption"},
    {RFBClientAppleChangeSessionVisibility2, "Apple_ChangeSessionVisibility2"},
    {RFBClientAppleAutoPasteboard, "Apple_AutoPasteboard"},
    {RFBClientAppleAssistCursor, "Apple_AssistCursor"},
    {RFBClientAppleGestureEvent, "Apple_GestureEvent"},
    {RFBClientAppleClipboardSend, "Apple_ClipboardSend"},
    {RFBClientAppleDropEvent, "Apple_DropEvent"},
    {RFBClientAppleViewerInfo, "Apple_ViewerInfo"},
    {RFBClientAppleFileCopy, "Apple_FileCopy"},
};

const Name kServerMessageNames[] = {
    {RFBServerFramebufferUpdate, "RFB_FramebufferUpdate"},
    {RFBServerSetColourMapEntries, "RFB_SetColourMapEntries"},
    {RFBServerBell, "RFB_Bell"},
    {RFBServerCutText, "RFB_ServerCutText"},
    {RFBServerAppleMiscStatus, "Apple_ServerMiscStatus"},
    {RFBServerAppleFileRequest, "Apple_ServerFileRequest"},
    {RFBServerAppleClipboardResponse, "Apple_ServerClipboardResponse"},
    {RFBServerAppleDragEvent, "Apple_ServerDragEvent"},
    {RFBServerAppleFileCopy, "Apple_ServerFileCopy"},
};

template <size_t N>
const char* nameOf(const Name (&table)[N], int32_t number) {
    for (const Name& entry : table)
        if (entry.number == number)
            return entry.name;
    return nullptr;
}

template <size_t N>
bool numberOf(const Name (&table)[N], const char* name, int32_t* number) {
    if (!name)
        return false;
    for (const Name& entry : table) {
        if (std::strcmp(entry.name, name) == 0) {
            if (number)
                *number = entry.number;
            return true;
        }
    }
    return false;
}

}  // namespace

const char* rfbEncodingName(int32_t encoding) { return nameOf(kEncodingNames, encoding); }
bool rfbEncodingFromName(const char* name, int32_t* encoding) { return numberOf(kEncodingNames, name, encoding); }
const char* rfbSecurityTypeName(int32_t type) { return nameOf(kSecurityTypeNames, type); }
bool rfbSecurityTypeFromName(const char* name, int32_t* type) { return numberOf(kSecurityTypeNames, name, type); }

const char* rfbClientMessageName(int32_t type) {
    const char* name = nameOf(kClientMessageNames, type);
    return name ? name : "Unknown";
}

const char* rfbServerMessageName(int32_t type) {
    const char* name = nameOf(kServerMessageNames, type);
    return name ? name : "Unknown";
}

bool rfbClientMessageFromName(const char* name, int32_t* type) { return numberOf(kClientMessageNames, name, type); }
bool rfbServerMessageFromName(const char* name, int32_t* type) { return numberOf(kServerMessageNames, name, type); }

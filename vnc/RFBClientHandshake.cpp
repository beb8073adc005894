// The handshake steps of the engine: protocol version, security list, ServerInit, the Apple
// session select and the client's pixel format.
#include "RFBClient.h"

#include "streams/KByteReader.h"

#include "RFBNetworkDest.h"
#include "RFBNetworkSource.h"
#include "connection/MVLPRenderer.h"
#include "connection/RFBFramebuffer.h"
#include "connection/VLPLayer.h"
#include "core/KArray.h"
#include "core/KLog.h"
#include "core/KLogText.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/RFBProtocol.h"
#include "entries/RFBSettings.h"
#include "imaging/KBitmap.h"

#include <cstdio>
#include <cstring>

static const char* const kModule = "RFBClient";

static KSmartPtr<KArray> numberArray(std::initializer_list<int32_t> values) {
    KSmartPtr<KMutableArray> array = KMutableArray::array();
    for (int32_t v : values)
        array->addObject(KNumber::numberWithInt(v).get());
    return KSmartPtr<KArray>(array);
}

KResult RFBClient::protocolVersionMessage(KSmartPtr<KString>& versionText) {
    KLocker<KRecursiveMutex> locker(m_lock);
    if (!m_source)
        return KResultFail;
    char text[13] = {};
    KResult r = m_source->readFully(text, 12);
    if (r < 0)
        return r;
    const std::string shown = logSafeBytes(text, 12);
    logMessage(kModule, this, kLogDebug, "(INIT) [%s].", shown.c_str());
    // Exactly "RFB xxx.yyy\n" with three decimal digits each: no signs, spaces or short forms.
    // A scanf-style %u would take a sign or leading blanks, so that "RFB -01.008\n" passed as a
    // server of version 4294967295, and a text with only a major number as version x.0.
    auto digits = [&text](int at) {
        unsigned value = 0;
        for (int i = at; i < at + 3; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            value = value * 10 + unsigned(text[i] - '0');
        }
        return int(value);
    };
    const int major = digits(4);
    const int minor = digits(8);
    if (std::memcmp(text, "RFB ", 4) != 0 || text[7] != '.' || text[11] != '\n' || major < 0 || minor < 0)
        return KResultRFBVersionInvalid;
    m_major = uint32_t(major);
    m_minor = uint32_t(minor);
    logMessage(kModule, this, kLogDebug, "(INIT) received ProtocolVersion message (%s); major = %d, minor = %d.",
               logSafeBytes(text, 11).c_str(), int(m_major), int(m_minor));
    KSmartPtr<RFBSettings> settings = rfbSettings();

    if (m_major < 3 || (m_major == 3 && m_minor < 3))
        return KResultRFBVersionUnsupported;
    if (m_major == 3 && m_minor == 889) {
        if (settings) {
            settings->setServerType(KSTR("apple"));
            settings->setHostOS(KSTR("macosx"));
            settings->setSupportedEncodings(numberArray({RFBEncodingAppleMVS, RFBEncodingZlib, RFBEncodingZRLE}));
        }
        m_answeredMajor = 3;
        m_answeredMinor = 889;
    } else {
        if (settings) {
            if (m_major >= 4)
                settings->setServerType(KSTR("realvnc"));
            else if (settings->isAppleServer())
                settings->setServerType(KSTR("serverType.auto"));
            settings->setSupportedEncodings(
                numberArray({RFBEncodingTight, RFBEncodingZRLE, RFBEncodingZlib, RFBEncodingZlibHex, RFBEncodingHextile,
                             RFBEncodingCoRRE, RFBEncodingRRE, RFBEncodingCopyRect}));
        }
        // Never above what the server offered and never above 3.8, the last version whose
        // security steps we speak; 3.4 to 3.6 are 3.3 by the protocol's own rule.
        m_answeredMajor = 3;
        if (m_major > 3 || m_minor >= 8)
            m_answeredMinor = 8;
        else if (m_minor == 7)
            m_answeredMinor = 7;
        else
            m_answeredMinor = 3;
    }
    // The reason after a failed SecurityResult belongs to 3.8 as answered; Apple's 3.889 does
    // without it.
    m_reasonInSecurityResult = m_answeredMajor == 3 && m_answeredMinor == 8;
    versionText = KString::stringWithBytes(text, 12, KStringEncodingASCII);
    return KResultOK;
}

KResult RFBClient::sendProtocolVersion() {
    KSmartPtr<RFBNetworkDest> d = dest();
    if (!d)
        return KResultFail;
    return d->sendProtocolVersion(m_answeredMajor, m_answeredMinor);
}

bool RFBClient::isOldProtocol() const { return m_answeredMajor == 3 && m_answeredMinor < 7; }

bool RFBClient::securityResultExpected(int32_t securityType) const {
    if (securityType == RFBSecurityNone)
        return !(m_answeredMajor == 3 && m_answeredMinor < 8);
    return true;
}

bool RFBClient::isCommandSupported(int32_t messageType) const {
    if (messageType < 0 || messageType > 127)
        return false;
    return (m_supportedCommands[messageType / 8] >> (7 - messageType % 8)) & 1;
}

namespace {

// Ends `text` (of `length` bytes, with room for a terminator) after at most `cap` bytes, on a
// whole UTF-8 character, so that a cut text still reads as one; its length then.
uint64_t cutTextAtCharacter(uint8_t* text, uint64_t length, uint64_t cap) {
    if (length <= cap)
        return length;
    // The byte at the cut is a continuation byte when the cut splits a character: that
    // character goes whole.
    uint64_t end = cap;
    for (int back = 0; end > 0 && back < 3 && (text[end] & 0xC0) == 0x80; ++back)
        --end;
    text[end] = 0;
    return end;
}

}  // namespace

KResult RFBClient::readLengthAndText(uint32_t* lengthOut) {
    uint8_t bytes[4];
    KResult r = m_source->readFully(bytes, 4);
    if (r < 0)
        return r;
    const uint32_t length = KByteReader(bytes).u32be();
    if (uint64_t(length) + 1 > m_maximumMessageLength) {
        logMessage(kModule, this, kLogInfo, "announced length %u is beyond the limit.", length);
        return KResultRFBInvalidServerData;
    }
    // A reason is shown and logged, never more than its start.
    uint64_t kept = 0;
    r = readCappedText(length, maximumReasonLength, &kept);
    if (r < 0)
        return r;
    *lengthOut = uint32_t(kept);
    return KResultOK;
}

KResult RFBClient::readCappedText(uint64_t length, uint64_t cap, uint64_t* keptOut) {
    const uint64_t kept = length < cap ? length : cap;
    KResult r = m_source->growNetworkBuffer(kept + 1);
    if (r < 0)
        return r;
    r = m_source->readFully(m_source->networkBuffer(), kept);
    if (r < 0)
        return r;
    m_source->networkBuffer()[kept] = 0;
    // Not skipBytes: it reads through the network buffer, where the kept text lies.
    uint8_t piece[16384];
    for (uint64_t left = length - kept; left > 0;) {
        const uint64_t n = left < sizeof piece ? left : sizeof piece;
        r = m_source->readFully(piece, n);
        if (r < 0)
            return r;
        left -= n;
    }
    *keptOut = kept;
    return KResultOK;
}

KResult RFBClient::readReason(KResult* outcome) {
    uint32_t length = 0;
    KResult r = readLengthAndText(&length);
    if (r < 0)
        return r;
    const char* text = reinterpret_cast<const char*>(m_source->networkBuffer());
    logMessage(kModule, this, kLogInfo, "authentication error message = \"%s\".", logSafeBytes(text, length).c_str());
    KSmartPtr<KString> reason = KString::stringWithBytes(text, length, KStringEncodingUTF8);
    if (reason && reason->compareCString("Management application is open.", KStringEncodingUTF8) == 0) {
        *outcome = KResultRFBManagementAppOpen;
        return KResultOK;
    }
    m_errorText = reason ? reason : KString::stringWithBytes(text, length, KStringEncodingASCII);
    *outcome = KResultRFBExtendedSecurity;
    return KResultOK;
}

KResult RFBClient::securityMessage(KMutableArray* types, bool* offered17, bool* offered18, bool* offered19) {
    KLocker<KRecursiveMutex> locker(m_lock);
    if (!m_source || !types)
        return KResultFail;
    types->removeAllObjects();
    if (offered17)
        *offered17 = false;
    KResult r;
    if (isOldProtocol()) {
        uint8_t bytes[4];
        r = m_source->readFully(bytes, 4);
        if (r < 0)
            return r;
        const uint32_t type = KByteReader(bytes).u32be();
        logMessage(kModule, this, kLogDebug, "(INIT) old server version, security type %x.", type);
        if (type == RFBSecurityNone || type == RFBSecurityVncAuth) {
            types->addObject(KNumber::numberWithInt(int32_t(type)).get());
            return KResultOK;
        }
        if (type == kRFBSecurityUltraMSLogonOld) {
            types->addObject(KNumber::numberWithInt(RFBSecurityUltraMSLogonII).get());
            if (offered17)
                *offered17 = true;
            return KResultOK;
        }
        if (type != RFBSecurityInvalid)
            return KResultFail;
    } else {
        uint8_t count = 0;
        r = m_source->readFully(&count, 1);
        if (r < 0)
            return r;
        logMessage(kModule, this, kLogDebug, "(INIT) number of security types %d.", int(count));
        if (count > 0) {
            // At most 255 bytes: the initial buffer holds them.
            r = m_source->growNetworkBuffer(count);
            if (r < 0)
                return r;
            uint8_t* list = m_source->networkBuffer();
            r = m_source->readFully(list, count);
            if (r < 0)
                return r;
            for (int i = 0; i < count; ++i) {
                const int type = list[i];
                logMessage(kModule, this, kLogDebug, "(INIT) securityType[%d] = %d.", i, type);
                switch (type) {
                case RFBSecurityNone:
                case RFBSecurityVncAuth:
                case RFBSecurityVeNCrypt:
                case RFBSecurityAppleDH:
                case RFBSecurityAppleAskUser:
                case RFBSecurityAppleAskUserEncrypted:
                case RFBSecurityApplePreAuth:
                case RFBSecurityUltraMSLogonII:
                    types->addObject(KNumber::numberWithInt(type).get());
                    break;
                default:
                    break;
                }
                if (type == RFBSecurityUltra && offered17)
                    *offered17 = true;
                if (type == RFBSecurityTLS && offered18)
                    *offered18 = true;
                if (type == RFBSecurityVeNCrypt && offered19)
                    *offered19 = true;
            }
            return KResultOK;
        }
    }
    KResult outcome = KResultFail;
    r = readReason(&outcome);
    return r < 0 ? r : outcome;
}

KResult RFBClient::serverInitMessage(bool* sessionSelectNeeded, KSmartPtr<KString>& consoleUser, bool* consoleOnly) {
    KLocker<KRecursiveMutex> locker(m_lock);
    if (!m_source)
        return KResultFail;
    logMessage(kModule, this, kLogDebug, "(INIT) receiving ServerInit message");
    if (sessionSelectNeeded)
        *sessionSelectNeeded = false;
    uint8_t head[24];
    KResult r = m_source->readFully(head, sizeof head);
    if (r < 0)
        return r;
    const KByteReader headIn(head);
    const int64_t width = headIn.u16beAt(0);
    const int64_t height = headIn.u16beAt(2);
    m_width = width;
    m_height = height;
    logMessage(kModule, this, kLogDebug, "(INIT) server FB size %d:%d", int(width), int(height));
    if (width == 0 || height == 0) {
        logMessage(kModule, this, kLogDebug, "bad initial size %d:%d", int(width), int(height));
        return KResultRFBInvalidServerData;
    }
    r = checkFramebufferSize(width, height);
    if (r < 0)
        return r;
    const RFBPixelFormat format = RFBPixelFormat::fromWire(head + 4);
    logMessage(kModule, this, kLogDebug, "(INIT) server pixel format %d bpp, depth %d, bigEndian %d, trueColour %d",
               int(format.bitsPerPixel), int(format.depth), int(format.bigEndian), int(format.trueColour));
    if (format.trueColour)
        logMessage(kModule, this, kLogDebug,
                   "(INIT) server pixel format colors redMax %4.4X greenMax %4.4X blueMax %4.4X redShift %2.2X "
                   "greenShift %2.2X blueShift %2.2X",
                   unsigned(format.redMax), unsigned(format.greenMax), unsigned(format.blueMax),
                   unsigned(format.redShift), unsigned(format.greenShift), unsigned(format.blueShift));

    // The layer is sized here; the renderer is given the desktop once the session's start has
    // settled it (x11vnc's very tall frame buffers show one screen), so that it lays out once
    // and never first for a desktop it will not show.
    if (m_framebuffer) {
        KLocker<KRecursiveMutex> fbLocker(m_framebuffer->mutex());
        m_framebuffer->setPhysicalSize(width, height);
        if (VLPLayer* layer = m_layer ? kQueryClass<VLPLayer>(m_layer) : nullptr) {
            layer->setFrame(KIntRect{0, 0, width, height});
            layer->setLogicalRect(KIntRect{0, 0, width, height});
        }
    }
    m_pixelFormat = format;

    const uint32_t nameLength = headIn.u32beAt(20);
    uint32_t length = 0;
    // readLengthAndText reads the length itself; ServerInit's came with the head.
    if (uint64_t(nameLength) + 1 > m_maximumMessageLength) {
        logMessage(kModule, this, kLogInfo, "announced length %u is beyond the limit.", nameLength);
        return KResultRFBInvalidServerData;
    }
    // Only the start of a long name is kept (after Apple's fields, when it has them); the rest
    // is read and dropped, so a huge one costs no memory.
    uint64_t kept = 0;
    r = readCappedText(nameLength, 22 + maximumNameLength, &kept);
    if (r < 0)
        return r;
    uint8_t* name = m_source->networkBuffer();
    length = uint32_t(kept);

    // Apple's extended ServerInit starts its "name" with a zero byte; a plain empty name does
    // too, so only a name long enough to hold the Apple fields is taken as one.
    if (length < 22 || name[0] != 0) {
        length = uint32_t(cutTextAtCharacter(name, length, maximumNameLength));
        logMessage(kModule, this, kLogDebug, "(INIT) server name \"%s\"", logSafeBytes(name, length).c_str());
        m_desktopName =
            KString::stringWithBytes(name, std::strlen(reinterpret_cast<const char*>(name)), KStringEncodingUTF8);
        return KResultOK;
    }

    const KByteReader nameIn(name, length);
    const uint32_t flags = nameIn.u32beAt(2);
    const bool observe = flags & 1;
    const bool control = (flags >> 1) & 1;
    const bool select = (flags >> 2) & 1;
    logMessage(kModule, this, kLogDebug,
               "(INIT) server flags %8.8X : observe %d, mayControl %d, sessionSelectNeeded %d.", flags, int(observe),
               int(control), int(select));
    const uint8_t* commands = name + 6;
    for (int n = 0; n < 128; ++n) {
        if ((commands[n / 8] >> (7 - n % 8)) & 1)
            logMessage(kModule, this, kLogDebug, "(INIT) server supports command: %s (%d).", rfbClientMessageName(n),
                       n);
    }
    if (KSmartPtr<RFBSettings> settings = rfbSettings()) {
        std::memcpy(m_supportedCommands, commands, 16);
        m_observeOnly = observe;
        m_mayControl = control;
        if (isCommandSupported(RFBClientAppleChangeSessionVisibility2))
            settings->setAppleDisplayTypeSupported(true);
        if (!isCommandSupported(RFBClientAppleClipboardRequest) &&
            !isCommandSupported(RFBClientAppleChangeSessionVisibility) && !isCommandSupported(RFBClientAppleSetDisplay))
            settings->setAppleServer10_4(true);
    }
    cutTextAtCharacter(name + 22, length - 22, maximumNameLength);
    const char* desktop = reinterpret_cast<const char*>(name + 22);
    logMessage(kModule, this, kLogDebug, "(INIT) server name \"%s\"", logSafeText(desktop).c_str());
    m_desktopName = KString::stringWithBytes(desktop, std::strlen(desktop), KStringEncodingUTF8);

    if (select) {
        if (sessionSelectNeeded)
            *sessionSelectNeeded = true;
        uint8_t info[77];
        r = m_source->readFully(info, 76);
        if (r < 0)
            return r;
        info[76] = 0;
        const KByteReader infoIn(info);
        const uint32_t allowed = infoIn.u32beAt(4);
        const char* user = reinterpret_cast<const char*>(info + 12);
        logMessage(kModule, this, kLogDebug, "(INIT) SessionInfo: version %d.", int(infoIn.u16beAt(2)));
        logMessage(kModule, this, kLogDebug, "(INIT) SessionInfo: allowedCommands %d.", int(allowed));
        logMessage(kModule, this, kLogDebug, "(INIT) SessionInfo: nameOfUserOnConsole: %s.", logSafeText(user).c_str());
        if (!(allowed & 3))
            return KResultRFBInvalidServerData;
        consoleUser = KString::stringWithBytes(user, std::strlen(user), KStringEncodingUTF8);
        if (consoleOnly)
            *consoleOnly = !(allowed & 2);
    }
    return KResultOK;
}

KResult RFBClient::processSessionSelectAckMessage(int32_t* status) {
    KSmartPtr<RFBNetworkSource> source = this->source();
    if (!source)
        return KResultFail;
    uint8_t lengthBytes[2];
    KResult r = source->readFully(lengthBytes, 2);
    if (r < 0)
        return r;
    const uint16_t length = KByteReader(lengthBytes).u16be();
    logMessage(kModule, this, kLogDebug, "(SS) payload len %d.", int(length));
    if (length != 80)
        logMessage(kModule, this, kLogDebug, "warning! message size mismatch.");
    // The payload is read whole whatever its length, so the stream stays in step; a short one
    // leaves the record's tail zero.
    uint8_t record[81] = {};
    if (length <= 80) {
        r = source->readFully(record, length);
    } else {
        r = source->readFully(record, 80);
        if (r >= 0)
            r = source->skipBytes(length - 80);
    }
    if (r < 0)
        return r;
    record[80] = 0;
    const uint8_t* info = record + 4;
    const KByteReader recordIn(record);
    const KByteReader infoIn(info, sizeof record - 4);
    logMessage(kModule, this, kLogDebug, "(SS) isSilent %d.", int(recordIn.u16beAt(0)));
    logMessage(kModule, this, kLogDebug, "(SS) status %d.", int(record[2]));
    logMessage(kModule, this, kLogDebug, "(SS) SessionInfo: version %d.", int(infoIn.u16beAt(2)));
    logMessage(kModule, this, kLogDebug, "(SS) SessionInfo: allowedCommands %d.", int(infoIn.u32beAt(4)));
    logMessage(kModule, this, kLogDebug, "(SS) SessionInfo: nameOfUserOnConsole: %s.",
               logSafeText(reinterpret_cast<const char*>(info + 12)).c_str());
    if (status)
        *status = record[2];
    return KResultOK;
}

KResult RFBClient::sendPixelFormatForBpp(int32_t bitsPerPixel) {
    KLocker<KRecursiveMutex> locker(m_lock);
    RFBPixelFormat f;
    f.trueColour = 1;
    f.bigEndian = 0;
    const char* line;
    switch (bitsPerPixel) {
    case 8:
        f.bitsPerPixel = 8, f.depth = 8, f.redMax = 7, f.greenMax = 7, f.blueMax = 3;
        f.redShift = 0, f.greenShift = 3, f.blueShift = 6;
        m_internalFormat = formatNone;
        line = "setting 8bpp pixel format.";
        break;
    case 16:
        f.bitsPerPixel = 16, f.depth = 16, f.redMax = 31, f.blueMax = 31;
        f.greenShift = 5, f.blueShift = 0;
        if (m_format16 == formatRGB555) {
            f.greenMax = 31, f.redShift = 10;
            m_internalFormat = formatRGB555;
            line = "setting 555 pixel format.";
        } else {
            f.greenMax = 63, f.redShift = 11;
            m_internalFormat = formatRGB565;
            line = "setting 565 pixel format.";
        }
        break;
    case 32:
        f.bitsPerPixel = 32, f.depth = 24, f.redMax = 255, f.greenMax = 255, f.blueMax = 255, f.greenShift = 8;
        if (m_format32 == formatRGBA32) {
            f.redShift = 0, f.blueShift = 16;
            m_internalFormat = formatRGBA32;
            line = "setting 32bpp RGBA pixel format.";
        } else {
            f.redShift = 16, f.blueShift = 0;
            m_internalFormat = formatBGRA32;
            line = "setting 32bpp BGRA pixel format.";
        }
        break;
    default:
        return KResultFail;
    }
    logMessage(kModule, this, kLogDebug, "%s", line);
    if (!m_dest)
        return KResultFail;
    const KResult r = m_dest->sendSetPixelFormat(f);
    if (r == KResultOK)
        m_pixelFormat = f;
    return r;
}

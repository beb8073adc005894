#include "RDPSharePDU.h"

#include "RDPConnectionPDU.h"
#include "RDPSecurityPrimitives.h"
#include "streams/KByteReader.h"
#include "wStream.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace {

bool failWith(std::string* error, const std::string& text) {
    if (error)
        *error = text;
    return false;
}

enum : uint16_t {
    kCapGeneral = 0x0001,
    kCapBitmap = 0x0002,
    kCapOrder = 0x0003,
    kCapBitmapCache = 0x0004,
    kCapControl = 0x0005,
    kCapActivation = 0x0007,
    kCapPointer = 0x0008,
    kCapShare = 0x0009,
    kCapSound = 0x000C,
    kCapInput = 0x000D,
    kCapFont = 0x000E,
    kCapBrush = 0x000F,
    kCapGlyphCache = 0x0010,
    kCapOffscreenCache = 0x0011,
    kCapBitmapCacheV2 = 0x0013,
    kCapVirtualChannel = 0x0014,
    kCapRemotePrograms = 0x0017,
    kCapWindowList = 0x0018,
    kCapMultifragment = 0x001A,
    kCapLargePointer = 0x001B,
    kCapSurfaceCommands = 0x001C,
    kCapFrameAcknowledge = 0x001E,
};

// Writes one capability set: its header, then what `body` writes.
template <class Body>
void capability(wStream* s, uint16_t type, Body body) {
    const size_t start = s->position();
    s->writeU16(type);
    s->writeU16(0);
    body(s);
    const size_t end = s->position();
    s->setPosition(start + 2);
    s->writeU16(uint16_t(end - start));
    s->setPosition(end);
}

void writeUTF16Terminated(wStream* s, const std::vector<uint8_t>& text) {
    s->write(text.data(), text.size());
    s->writeU16(0);
}

}  // namespace

bool rdpServerCapabilities::decodeDemandActive(const uint8_t* data, size_t length, std::string* error) {
    KSmartPtr<wStream> s = wStream::readerOver(data, length);
    shareId = s->readU32();
    const uint16_t sourceLength = s->readU16();
    const uint16_t combinedLength = s->readU16();
    if (!s->ok() || !s->seek(sourceLength))
        return failWith(error, "the server's Demand Active is truncated");
    const uint16_t count = s->readU16();
    s->readU16();
    if (!s->ok() || combinedLength < 4 || !s->checkRemaining(size_t(combinedLength) - 4))
        return failWith(error, "the server's Demand Active is truncated");
    types.clear();
    for (uint16_t i = 0; i < count; ++i) {
        const size_t start = s->position();
        const uint16_t type = s->readU16();
        const uint16_t capLength = s->readU16();
        if (!s->ok() || capLength < 4 || !s->checkRemaining(size_t(capLength) - 4))
            return failWith(error, "a capability set of the server's Demand Active is truncated");
        types.push_back(type);
        KSmartPtr<wStream> c = wStream::readerOver(data + start + 4, capLength - 4);
        switch (type) {
        case kCapGeneral:
            c->seek(10);
            generalExtraFlags = c->readU16();
            c->seek(6);
            if (c->remaining() >= 2) {
                refreshRect = c->readU8() != 0;
                suppressOutput = c->readU8() != 0;
            }
            break;
        case kCapBitmap:
            preferredBitsPerPixel = c->readU16();
            c->seek(6);
            desktopWidth = c->readU16();
            desktopHeight = c->readU16();
            c->seek(2);
            desktopResize = c->readU16() != 0;
            break;
        case kCapOrder:
            c->seek(16 + 4 + 2 + 2 + 2 + 2 + 2 + 2);
            c->read(orderSupport, sizeof orderSupport);
            hasOrder = c->ok();
            break;
        case kCapInput:
            inputFlags = c->readU16();
            hasInput = true;
            break;
        case kCapVirtualChannel:
            vcFlags = c->readU32();
            if (c->remaining() >= 4)
                vcChunkSize = c->readU32();
            break;
        case kCapMultifragment:
            multifragMaxRequestSize = c->readU32();
            break;
        case kCapLargePointer:
            largePointer = (c->readU16() & 0x0001) != 0;
            break;
        case kCapSurfaceCommands:
            surfaceCommands = c->readU32();
            break;
        case kCapFrameAcknowledge:
            frameAcknowledge = c->readU32();
            hasFrameAcknowledge = true;
            break;
        default:
            break;
        }
        if (!c->ok())
            return failWith(error,
                            "capability set " + std::to_string(type) + " of the server's Demand Active is truncated");
        s->setPosition(start + capLength);
    }
    return true;
}

std::vector<uint8_t> rdpConfirmActive(const rdpSettings& settings, const rdpServerCapabilities& server) {
    KSmartPtr<wStream> caps = wStream::initWithCapacity(1024);
    uint16_t count = 0;
    const bool fastPathOutput = settings.fastPathOutput;
    const uint16_t depth = uint16_t(settings.colorDepth == 32 ? 32 : settings.colorDepth);

    capability(caps, kCapGeneral, [&](wStream* c) {
        c->writeU16(uint16_t(settings.osMajorType));
        c->writeU16(uint16_t(settings.osMinorType));
        c->writeU16(0x0200);  // protocol version
        c->writeU16(0);
        c->writeU16(0);  // general compression types
        // No bitmap compression header, long credentials, auto-reconnect, and fast-path output.
        c->writeU16(uint16_t(0x0400 | 0x0004 | 0x0008 | (fastPathOutput ? 0x0001 : 0) |
                             (settings.useRdpSecurityLayer ? 0x0010 : 0)));
        c->writeU16(0);
        c->writeU16(0);
        c->writeU16(0);
        c->writeU8(1);  // refresh rect
        c->writeU8(1);  // suppress output
    });
    ++count;
    capability(caps, kCapBitmap, [&](wStream* c) {
        c->writeU16(depth);
        c->writeU16(1);
        c->writeU16(1);
        c->writeU16(1);
        c->writeU16(uint16_t(settings.desktopWidth));
        c->writeU16(uint16_t(settings.desktopHeight));
        c->writeU16(0);
        c->writeU16(1);  // desktop resize
        c->writeU16(1);  // bitmap compression
        c->writeU8(0);
        c->writeU8(0x08);  // drawing: allow skipping the alpha channel
        c->writeU16(1);    // multiple rectangles
        c->writeU16(0);
    });
    ++count;
    capability(caps, kCapOrder, [&](wStream* c) {
        c->writeZero(16);
        c->writeU32(0);
        c->writeU16(1);
        c->writeU16(20);
        c->writeU16(0);
        c->writeU16(1);
        c->writeU16(0);
        c->writeU16(0x0002 | 0x0008 | 0x0020);  // negotiate, zero bounds deltas, colour index
        c->write(settings.orderSupport, sizeof settings.orderSupport);
        c->writeU16(0);
        c->writeU16(0);
        c->writeU32(0);
        c->writeU32(230400);
        c->writeU16(0);
        c->writeU16(0);
        c->writeU16(0);
        c->writeU16(0);
    });
    ++count;
    if (settings.bitmapCacheEnabled) {
        capability(caps, kCapBitmapCacheV2, [&](wStream* c) {
            c->writeU16(0x0002);  // cache waiting list
            c->writeU8(0);
            const uint32_t cells = std::min<uint32_t>(settings.bitmapCacheV2NumCells, 5);
            c->writeU8(uint8_t(cells));
            for (uint32_t i = 0; i < 5; ++i)
                c->writeU32(i < cells ? settings.bitmapCacheV2CellInfo[i] : 0);
            c->writeZero(12);
        });
    } else {
        capability(caps, kCapBitmapCache, [&](wStream* c) { c->writeZero(36); });
    }
    ++count;
    capability(caps, kCapPointer, [&](wStream* c) {
        c->writeU16(1);
        c->writeU16(uint16_t(settings.pointerCacheSize));
        c->writeU16(uint16_t(settings.pointerCacheSize));
    });
    ++count;
    capability(caps, kCapInput, [&](wStream* c) {
        uint16_t flags = 0x0001 | 0x0004 | 0x0010;  // scancodes, extended mouse, unicode
        if (settings.fastPathInput)
            flags |= 0x0008 | 0x0020;
        // The horizontal wheel, which the client sends to a server that takes it.
        if (server.hasInput && (server.inputFlags & 0x0100) != 0)
            flags |= 0x0100;
        c->writeU16(flags);
        c->writeU16(0);
        c->writeU32(settings.keyboardLayout);
        c->writeU32(settings.keyboardType);
        c->writeU32(settings.keyboardSubType);
        c->writeU32(settings.keyboardFunctionKeys);
        c->writeZero(64);
    });
    ++count;
    capability(caps, kCapBrush, [&](wStream* c) { c->writeU32(settings.brushSupportLevel); });
    ++count;
    capability(caps, kCapGlyphCache, [&](wStream* c) {
        for (const auto& glyph : settings.glyphCache) {
            c->writeU16(glyph.cacheEntries);
            c->writeU16(glyph.cacheMaximumCellSize);
        }
        c->writeU16(settings.fragCache.cacheEntries);
        c->writeU16(settings.fragCache.cacheMaximumCellSize);
        c->writeU16(uint16_t(settings.glyphSupportLevel));
        c->writeU16(0);
    });
    ++count;
    capability(caps, kCapOffscreenCache, [&](wStream* c) {
        c->writeU32(settings.offscreenCacheSize ? 1 : 0);
        c->writeU16(uint16_t(std::min<uint32_t>(settings.offscreenCacheSize, 7680)));
        c->writeU16(uint16_t(std::min<uint32_t>(settings.offscreenCacheEntries, 500)));
    });
    ++count;
    capability(caps, kCapVirtualChannel, [&](wStream* c) {
        c->writeU32(0);  // no channel compression
        c->writeU32(1600);
    });
    ++count;
    capability(caps, kCapSound, [&](wStream* c) {
        c->writeU16(0x0001);  // beeps
        c->writeU16(0);
    });
    ++count;
    capability(caps, kCapControl, [&](wStream* c) {
        c->writeU16(0);
        c->writeU16(0);
        c->writeU16(2);
        c->writeU16(2);
    });
    ++count;
    capability(caps, kCapActivation, [&](wStream* c) { c->writeZero(8); });
    ++count;
    capability(caps, kCapShare, [&](wStream* c) {
        c->writeU16(0);
        c->writeU16(0);
    });
    ++count;
    capability(caps, kCapFont, [&](wStream* c) {
        c->writeU16(0x0001);
        c->writeU16(0);
    });
    ++count;
    if (settings.multifragMaxRequestSize) {
        capability(caps, kCapMultifragment, [&](wStream* c) { c->writeU32(settings.multifragMaxRequestSize); });
        ++count;
    }
    if (settings.largePointer) {
        capability(caps, kCapLargePointer,
                   [&](wStream* c) { c->writeU16(uint16_t(settings.largePointerSupportFlags & 0x0003)); });
        ++count;
    }
    if (server.surfaceCommands) {
        capability(caps, kCapSurfaceCommands, [&](wStream* c) {
            c->writeU32(0x0002 | 0x0040 | (settings.frameMarkerCommandEnabled ? 0x0010 : 0));
            c->writeU32(0);
        });
        ++count;
    }
    if (settings.remoteApplicationMode) {
        // RemoteApp supported (TS_RAIL_LEVEL_SUPPORTED), and window list orders with icon caches.
        capability(caps, kCapRemotePrograms, [&](wStream* c) { c->writeU32(0x00000001); });
        capability(caps, kCapWindowList, [&](wStream* c) {
            c->writeU32(0x00000001);
            c->writeU8(uint8_t(settings.remoteAppNumIconCaches));
            c->writeU16(uint16_t(settings.remoteAppNumIconCacheEntries));
        });
        count += 2;
    }
    if (settings.frameAcknowledge && server.hasFrameAcknowledge) {
        capability(caps, kCapFrameAcknowledge, [&](wStream* c) { c->writeU32(settings.frameAcknowledge); });
        ++count;
    }

    KSmartPtr<wStream> s = wStream::initWithCapacity(caps->position() + 32);
    static const char kSource[] = "VELMORA";
    s->writeU32(server.shareId);
    s->writeU16(0x03EA);  // originator: the server's channel
    s->writeU16(sizeof kSource);
    s->writeU16(uint16_t(caps->position() + 4));
    s->write(kSource, sizeof kSource);
    s->writeU16(count);
    s->writeU16(0);
    s->write(caps->buffer(), caps->position());
    return s->written();
}

namespace {

// TS_TIME_ZONE_INFORMATION: the names are 32 UTF-16 units with a terminating zero, the dates
// SYSTEMTIME's eight 16-bit fields.
void writeTimeZoneName(wStream* s, const char* name) {
    std::vector<uint8_t> text = rdpUTF16LE(std::string(name, strnlen(name, 31)));
    text.resize(64, 0);
    s->write(text.data(), text.size());
}

void writeTimeZoneDate(wStream* s, const KTimeZoneDate& date) {
    for (uint16_t field :
         {date.year, date.month, date.dayOfWeek, date.day, date.hour, date.minute, date.second, date.milliseconds})
        s->writeU16(field);
}

void writeTimeZone(wStream* s, const KTimeZoneInformationRecord& zone) {
    s->writeU32(uint32_t(zone.bias));
    writeTimeZoneName(s, zone.standardName);
    writeTimeZoneDate(s, zone.standardDate);
    s->writeU32(uint32_t(zone.standardBias));
    writeTimeZoneName(s, zone.daylightName);
    writeTimeZoneDate(s, zone.daylightDate);
    s->writeU32(uint32_t(zone.daylightBias));
}

}  // namespace

std::vector<uint8_t> rdpClientInfo(const rdpSettings& settings, const uint8_t clientRandom[32]) {
    KSmartPtr<wStream> s = wStream::initWithCapacity(1024);
    uint32_t flags = 0x0001 | 0x0002 | 0x0010 | 0x0020 | 0x0040 | 0x0100 | 0x10000 | 0x20000;
    if (settings.autoLogonEnabled && !settings.username.empty())
        flags |= 0x0008;
    if (settings.compressionEnabled)
        flags |= 0x0080 | (0x1 << 9);  // compression with the 64 KB history
    if (settings.remoteConsoleAudio)
        flags |= 0x2000;
    if (!settings.audioPlayback && !settings.remoteConsoleAudio)
        flags |= 0x80000;
    if (settings.audioCapture)
        flags |= 0x200000;
    if (settings.remoteApplicationMode)
        flags |= 0x8000;  // INFO_RAIL
    const std::vector<uint8_t> domain = rdpUTF16LE(settings.domain.substr(0, 255));
    const std::vector<uint8_t> user = rdpUTF16LE(settings.username.substr(0, 255));
    const std::vector<uint8_t> password =
        (flags & 0x0008) ? rdpUTF16LE(settings.password.substr(0, 255)) : std::vector<uint8_t>();
    const std::vector<uint8_t> shell = rdpUTF16LE(settings.alternateShell.substr(0, 255));
    const std::vector<uint8_t> directory = rdpUTF16LE(settings.shellWorkingDirectory.substr(0, 255));
    s->writeU32(0);  // code page
    s->writeU32(flags);
    s->writeU16(uint16_t(domain.size()));
    s->writeU16(uint16_t(user.size()));
    s->writeU16(uint16_t(password.size()));
    s->writeU16(uint16_t(shell.size()));
    s->writeU16(uint16_t(directory.size()));
    writeUTF16Terminated(s, domain);
    writeUTF16Terminated(s, user);
    writeUTF16Terminated(s, password);
    writeUTF16Terminated(s, shell);
    writeUTF16Terminated(s, directory);

    // Extended info.
    const std::vector<uint8_t> address = rdpUTF16LE("");
    const std::vector<uint8_t> clientDir = rdpUTF16LE("C:\\Windows\\System32\\velmora.dll");
    s->writeU16(0x0002);  // AF_INET
    s->writeU16(uint16_t(address.size() + 2));
    writeUTF16Terminated(s, address);
    s->writeU16(uint16_t(clientDir.size() + 2));
    writeUTF16Terminated(s, clientDir);
    // Time zone: the local zone in Windows terms, with its names and the daylight rule in force.
    KTimeZoneInformationRecord zone = settings.timeZone;
    if (!settings.timeZoneSet)
        KTimeZone::localTimeZone()->getTimeZoneInformation(&zone);
    writeTimeZone(s, zone);
    s->writeU32(0);  // client session id
    uint32_t performance = settings.performanceFlags;
    if (settings.disableWallpaper)
        performance |= 0x01;
    if (settings.disableFullWindowDrag)
        performance |= 0x02;
    if (settings.disableMenuAnimations)
        performance |= 0x04;
    if (settings.disableThemes)
        performance |= 0x08;
    if (settings.allowFontSmoothing)
        performance |= 0x80;
    if (settings.allowDesktopComposition)
        performance |= 0x100;
    s->writeU32(performance);
    // The server's auto-reconnect cookie as it came: its length field first, little-endian.
    const uint32_t cookieLength = KByteReader(settings.autoReconnectCookie, 4).u32leAt(0);
    if (cookieLength != 0) {
        // ARC_CS_PRIVATE_PACKET: length, version, logon id, and the verifier of the random bits
        // over the client random.
        s->writeU16(28);
        s->writeU32(28);
        s->writeU32(1);
        s->write(settings.autoReconnectCookie + 8, 4);
        uint8_t verifier[16] = {};
        rdpsec::hmacMd5(settings.autoReconnectCookie + 12, 16, {{clientRandom, 32}}, verifier);
        s->write(verifier, 16);
    } else {
        s->writeU16(0);
    }
    s->writeU16(0);
    s->writeU16(0);
    return s->written();
}

std::vector<uint8_t> rdpShareControl(uint16_t type, uint16_t source, const uint8_t* body, size_t length) {
    KSmartPtr<wStream> s = wStream::initWithCapacity(length + 6);
    s->writeU16(uint16_t(length + 6));
    s->writeU16(uint16_t(type | 0x10));
    s->writeU16(source);
    s->write(body, length);
    return s->written();
}

std::vector<uint8_t> rdpShareData(uint8_t type2, uint32_t shareId, uint16_t source, const uint8_t* body,
                                  size_t length) {
    KSmartPtr<wStream> s = wStream::initWithCapacity(length + 18);
    s->writeU16(uint16_t(length + 18));
    s->writeU16(uint16_t(kPDUTypeData | 0x10));
    s->writeU16(source);
    s->writeU32(shareId);
    s->writeU8(0);
    s->writeU8(1);  // low priority stream
    s->writeU16(uint16_t(length + 4));
    s->writeU8(type2);
    s->writeU8(0);
    s->writeU16(0);
    s->write(body, length);
    return s->written();
}

std::string rdpErrorInfoText(uint32_t errorInfo) {
    switch (errorInfo) {
    case 0x00000000:
        return std::string();
    case 0x00000001:
        return "The session was disconnected by an administrative tool on the server.";
    case 0x00000002:
        return "The session was logged off by an administrative tool on the server.";
    case 0x00000003:
        return "The server ended the session because it was idle for too long.";
    case 0x00000004:
        return "The server ended the session because the session's time limit was reached.";
    case 0x00000005:
        return "Another user connected to the session, so this connection was ended.";
    case 0x00000006:
        return "The server ran out of memory.";
    case 0x00000007:
        return "The server denied the connection.";
    case 0x00000009:
        return "The user does not have the right to log on to the server.";
    case 0x0000000A:
        return "The server requires the credentials to be entered again.";
    case 0x0000000B:
        return "The session was disconnected by a user on the server.";
    case 0x0000000C:
        return "The user logged off from the session.";
    case 0x0000000F:
        return "The server closed the session because a display driver was not ready.";
    case 0x00000010:
        return "The server's desktop window manager failed.";
    case 0x00000011:
        return "The server could not start the desktop window manager.";
    case 0x00000014:
        return "The server had an internal error in its display driver.";
    case 0x00000015:
        return "The server had an internal error.";
    case 0x00000016:
        return "The server's desktop window manager failed.";
    case 0x00000017:
        return "The server had an internal error.";
    case 0x0000001A:
        return "The server could not find the session to join.";
    case 0x0000001B:
        return "The server refused the connection because the logon is still in progress.";
    case 0x00000100:
        return "The server's licensing failed with an internal error.";
    case 0x00000101:
        return "No licence server could be found.";
    case 0x00000102:
        return "No client access licences are available on the server.";
    case 0x00000103:
        return "The server received an invalid licensing message.";
    case 0x00000104:
        return "The client's licence was modified.";
    case 0x00000105:
        return "The server received a malformed licensing message.";
    case 0x00000106:
        return "The client ended the licensing protocol.";
    case 0x00000107:
        return "The licence's encryption check failed.";
    case 0x00000108:
        return "The licence is not valid for this server.";
    case 0x00000109:
        return "The server's licence has expired.";
    case 0x0000010A:
        return "The licence protocol ended because of a bad client.";
    case 0x00000400:
        return "The redirected server could not be found.";
    case 0x00000402:
        return "The redirected server is busy loading.";
    case 0x00000403:
        return "The redirected server is shutting down or restarting.";
    case 0x00000404:
        return "The redirection target refused the connection.";
    case 0x00000405:
        return "The redirected server was not prepared for the connection.";
    case 0x00000406:
        return "The redirection was refused because the user lacks the right.";
    case 0x00000407:
        return "The redirection was refused because the session has ended.";
    case 0x00000408:
        return "The redirection was refused because the server denied it.";
    case 0x00000409:
        return "The redirection target needs fresh credentials.";
    case 0x0000040A:
        return "The redirection target found the credentials expired.";
    case 0x000010C9:
        return "The server found an unknown PDU type in a data PDU.";
    case 0x000010CA:
        return "The server found an unknown PDU type.";
    case 0x000010CB:
        return "The server received data in an unexpected order.";
    case 0x000010CC:
        return "The server received an unexpected control PDU.";
    case 0x000010CD:
        return "The server received an invalid control PDU action.";
    case 0x000010CE:
        return "The server received an invalid input PDU.";
    case 0x000010CF:
        return "The server received an invalid Synchronize PDU.";
    case 0x000010D2:
        return "The server received an invalid Refresh Rect PDU.";
    case 0x000010D3:
        return "The server received an invalid Suppress Output PDU.";
    case 0x000010D4:
        return "The server received a PDU with an invalid share id.";
    case 0x000010D5:
        return "The server received an invalid capability set.";
    case 0x000010D6:
        return "The server received an invalid Confirm Active PDU.";
    case 0x000010DA:
        return "The server received an invalid Client Info PDU.";
    case 0x000010DB:
        return "The server received an invalid virtual channel PDU.";
    case 0x000010E0:
        return "The server received an invalid Security Exchange PDU.";
    case 0x000010E1:
        return "The server received an invalid Client Info PDU.";
    case 0x000010E2:
        return "The server received an invalid virtual channel PDU.";
    case 0x000010E3:
        return "The server received a PDU that could not be decrypted.";
    case 0x000010E4:
        return "The server received a PDU with an invalid signature.";
    case 0x000010E5:
        return "The server received invalid client data in the conference.";
    case 0x000010E6:
        return "The server received an invalid client random.";
    case 0x000010E7:
        return "The server received an invalid Client Info PDU.";
    case 0x000010E8:
        return "The server found the client's security data invalid.";
    case 0x000010E9:
        return "The server's encryption of the session failed.";
    case 0x000010EA:
        return "The server received an invalid Frame Acknowledge PDU.";
    case 0x000010EB:
        return "The server found the client's early capabilities invalid.";
    case 0x000010EC:
        return "The server received invalid monitor data.";
    case 0x000010ED:
        return "The server could not read its certificate.";
    case 0x000010F0:
        return "The server requires standard RDP security, which the client's encryption methods do not allow.";
    default:
        return "The server ended the session with error " + std::to_string(errorInfo) + ".";
    }
}

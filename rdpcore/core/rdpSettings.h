// The settings record of one RDP session: what the session controller asks for before the
// connection, and what the connection sequence learns from the server. Plain data; the
// connection thread owns it.
#pragma once

#include "core/KTimeZone.h"

#include <cstdint>
#include <string>
#include <vector>

// Requested and selected security protocols of the X.224 negotiation (RDP_NEG_REQ/RSP).
enum : uint32_t {
    kRDPProtocolRDP = 0x00000000,
    kRDPProtocolSSL = 0x00000001,
    kRDPProtocolHybrid = 0x00000002,
    kRDPProtocolRDSTLS = 0x00000004,
    kRDPProtocolHybridEx = 0x00000008,
};

// Standard RDP security encryption methods (TS_UD_CS_SEC / TS_UD_SC_SEC1).
enum : uint32_t {
    kRDPEncryptionMethod40 = 0x00000001,
    kRDPEncryptionMethod128 = 0x00000002,
    kRDPEncryptionMethod56 = 0x00000008,
    kRDPEncryptionMethodFIPS = 0x00000010,
};

// One static virtual channel as offered in the client network data and joined afterwards.
struct rdpChannelDef {
    char name[8];  // up to seven characters and a NUL
    uint32_t options;
    uint16_t channelId;  // assigned by the server's network data; 0 until then
    bool joined;
};

struct rdpMonitorDef {
    int32_t left, top, right, bottom;  // inclusive
    bool primary;
};

struct rdpSettings {
    // ---- Written by the session controller before the connection.
    std::string serverHostname;
    uint32_t serverPort = 3389;
    std::string username;
    std::string password;  // cleared once the connection no longer needs it
    std::string domain;
    bool autoLogonEnabled = false;
    bool nlaSecurity = true;
    bool tlsSecurity = true;
    bool rdpSecurity = true;
    bool negotiateSecurityLayer = true;
    // Network level authentication sends the NTLM messages without SPNEGO around them.
    bool nlaBareNtlm = false;
    uint32_t desktopWidth = 1024;
    uint32_t desktopHeight = 768;
    uint32_t desktopScaleFactor = 100;
    uint32_t deviceScaleFactor = 100;
    uint32_t colorDepth = 32;
    bool consoleSession = false;
    std::string alternateShell;
    std::string shellWorkingDirectory;
    bool disableWallpaper = false;
    bool disableFullWindowDrag = false;
    bool disableMenuAnimations = false;
    bool disableThemes = false;
    bool allowFontSmoothing = false;
    bool allowDesktopComposition = false;
    uint32_t performanceFlags = 0;
    uint32_t connectionType = 0;
    bool networkAutoDetect = false;
    bool remoteFxCodec = false;
    uint32_t remoteFxCaptureFlags = 0;
    uint32_t remoteFxCodecMode = 0;
    bool bitmapCacheV3Enabled = false;
    bool nsCodec = false;
    bool supportGraphicsPipeline = false;
    bool fastPathOutput = true;
    bool fastPathInput = true;
    bool largePointer = false;
    // largePointerSupportFlags of the large pointer capability: 0x1 up to 96 x 96, 0x2 up to 384 x 384.
    uint32_t largePointerSupportFlags = 0x0001;
    // maxUnacknowledgedFrameCount of the frame acknowledge capability; 0: none is sent.
    uint32_t frameAcknowledge = 0;
    bool frameMarkerCommandEnabled = false;
    bool compressionEnabled = false;
    bool useMultimon = false;
    bool ignoreCertificate = false;
    bool softwareGdi = true;
    bool audioPlayback = false;
    bool audioCapture = false;
    bool remoteConsoleAudio = false;
    bool gatewayEnabled = false;
    bool gatewayBypassLocal = false;
    std::string gatewayHostname;
    uint32_t gatewayPort = 443;
    std::string gatewayUsername;
    std::string gatewayPassword;
    std::string gatewayDomain;
    uint32_t osMajorType = 0;
    uint32_t osMinorType = 0;
    uint8_t orderSupport[32] = {};
    uint32_t brushSupportLevel = 0;
    std::vector<rdpMonitorDef> monitors;
    // RemoteApp: the program to start instead of a desktop (its working directory is
    // shellWorkingDirectory), with its command line; the window icon caches offered.
    bool remoteApplicationMode = false;
    std::string remoteApplicationProgram;
    std::string remoteApplicationCmdLine;
    uint32_t remoteAppNumIconCaches = 3;
    uint32_t remoteAppNumIconCacheEntries = 12;

    // Client identity sent in the core data and client info.
    std::string clientHostname;
    uint32_t clientBuild = 2600;
    uint32_t keyboardLayout = 0x0409;
    uint32_t keyboardType = 4;
    uint32_t keyboardSubType = 0;
    uint32_t keyboardFunctionKeys = 12;
    std::string clientDigProductId;
    // Where licences that servers issue are kept between sessions; empty: keep nothing.
    std::string licenseStoreDirectory;
    uint32_t rdpVersion = 0x00080004;  // RDP 5.0 and later core data version

    // Static virtual channels offered (at most 16).
    std::vector<rdpChannelDef> channels;

    // ---- Learnt from the server during the connection.
    uint32_t requestedProtocols = 0;
    uint32_t selectedProtocol = 0;
    bool serverSupportsUnicodeInput = false;
    bool serverSupportsHorizontalWheel = false;
    bool serverSupportsFastPathInput = false;
    bool bitmapCacheEnabled = false;
    bool glyphCacheV2 = false;
    bool useRdpSecurityLayer = false;
    bool encryptionEnabled = false;  // standard RDP security encryption in force
    uint32_t encryptionMethods = 0;  // offered by the client, then the server's choice
    uint32_t encryptionLevel = 0;
    uint16_t mcsUserId = 0;
    uint16_t ioChannelId = 1003;
    uint16_t messageChannelId = 0;
    uint32_t shareId = 0;
    uint32_t multifragMaxRequestSize = 0x0003FFFF;
    std::vector<uint8_t> serverRandom;
    std::vector<uint8_t> serverCertificate;  // the server's raw certificate blob
    std::vector<uint8_t> tlsPublicKey;       // the TLS layer's server public key (NLA binds to it)
    uint32_t serverRdpVersion = 0;

    // The auto-reconnect cookie of the server's logon info (ARC_SC_PRIVATE_PACKET): cbLen,
    // Version, LogonId, ArcRandomBits. All zero when none; set by the controller before a
    // reconnection and by the core when the server sends one.
    uint8_t autoReconnectCookie[28] = {};
    // The client's time zone as the server takes it; without one the local zone is sent.
    bool timeZoneSet = false;
    KTimeZoneInformationRecord timeZone = {};
    uint32_t clientSessionId = 0;

    // ---- Read by the renderer and the caches.
    uint32_t bitmapCacheV2NumCells = 5;
    uint32_t bitmapCacheV2CellInfo[5] = {600, 600, 2048, 4096, 2048};
    struct GlyphCacheDef {
        uint16_t cacheEntries;
        uint16_t cacheMaximumCellSize;
    } glyphCache[10] = {{254, 4},  {254, 4},  {254, 8},   {254, 8},   {254, 16},
                        {254, 32}, {254, 64}, {254, 128}, {254, 256}, {64, 2048}};
    struct GlyphCacheDef fragCache = {256, 256};
    uint32_t glyphSupportLevel = 0;
    uint32_t pointerCacheSize = 20;
    uint32_t offscreenCacheSize = 7680;
    uint32_t offscreenCacheEntries = 2000;
    uint32_t drawNineGridCacheSize = 2560;
    uint32_t drawNineGridCacheEntries = 256;
};

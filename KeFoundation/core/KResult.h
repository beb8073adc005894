// Result codes: 0 is success, every failure is negative. This is the one registry of codes for
// the whole program (docs/architecture.md lists the ranges); every code has its text in
// resultDescription.
#pragma once

#include <cstdint>

typedef int32_t KResult;

enum : KResult {
    KResultOK = 0,
    KResultFail = -1,
    KResultTimeout = -2,
    KResultCancelled = -3,
    KResultOverflow = -4,
    KResultInvalidArguments = -5,
    KResultIncomplete = -6,
    KResultNotImplemented = -7,
    KResultNoPermission = -8,
    KResultNotFound = -9,
    KResultInsufficientData = -10,
    KResultBadDescriptor = -14, // no text of its own

    KResultSocketAddressInUse = -100,
    KResultInProgress = -101,
    KResultNoData = -102,
    KResultEndOfStream = -103,
    KResultConnectionRefused = -104,
    KResultHostUnreachable = -105,
    KResultConnectionReset = -106,
    KResultHostDown = -107,
    // -108, -109 and -111 to -114 come from errno and have no text of their own.
    KResultNotConnected = -108,
    KResultBrokenPipe = -109,

    KResultBufferFull = -110,
    KResultNetworkDown = -111,
    KResultNetworkUnreachable = -112,
    KResultAddressNotAvailable = -113,
    KResultNotSupported = -114,
    KResultNotReady = -120,

    KResultZlibError = -130,
    KResultZlibBufError = -131,

    KResultFileIOError = -500,
    KResultFileAccessDenied = -501,
    KResultFileBusy = -502,
    KResultFileExists = -503,
    KResultFileReadOnlyFS = -504,
    KResultFileInsufficientPermissions = -505,
    KResultFileNoSuchFile = -506,
    KResultFileQuotaExceeded = -507, // no text of its own
    KResultFileTooLarge = -508,
    KResultFileNoSpace = -509, // no text of its own

    KResultServiceExists = -550,
    KResultServiceMarkedForDelete = -551,
    KResultServiceDoesNotExist = -552,
    KResultServiceAlreadyRunning = -553,

    KResultHTTPStatus = -600,
    KResultHTTPNoInternet = -605,

    // The connection through a proxy client could not be made (also: no proxy could be reached).
    KResultProxyConnectFailed = -700,

    KResultFBUnsupportedDepth = -1000,
    KResultFBInvalidMessage = -1001,
    KResultFBDecoderError = -1002,

    KResultRFBResolveError = -1500,
    KResultRFBConnectTimeout = -1501,
    KResultRFBConnectError = -1502,
    // An operation that would send while the session reconnects; nothing was sent.
    KResultRFBReconnecting = -1504, // no text of its own

    KResultRFBVersionInvalid = -2000,
    KResultRFBVersionUnsupported = -2001,
    KResultRFBManagementAppOpen = -2002,
    KResultRFBExtendedSecurity = -2003,
    // The Apple server's local user closed the connection.
    KResultRFBRemoteUserClosed = -2006, // no text of its own
    // The server sent a value that cannot be right (a zero screen size, a length past every bound).
    KResultRFBInvalidServerData = -2007, // no text of its own
    KResultRFBAuthFailed = -2050,
    // The rest of the SecurityResult words the client knows; the user texts are the error-text table's.
    KResultRFBTooManyConnections = -2051, // no text of its own
    KResultRFBRequestDeclined = -2053, // no text of its own
    KResultRFBConnectingToItself = -2054, // no text of its own
    KResultRFBAuthResultAll = -2058, // no text of its own
    // The security negotiation and session start of the VNC connection.
    KResultRFBSecurityTypeNotOffered = -2052, // the user's answer named no offered type; no text of its own
    KResultRFBVeNCryptVersion = -2059, // no text of its own
    KResultRFBVeNCryptNoSubtype = -2060, // no text of its own
    KResultRFBCredentialNoMatch = -2061, // a common credential fits no offered type; no text of its own
    KResultRFBCommonCredentialFailed = -2062, // no text of its own
    KResultRFBRemoteUserTimeout = -2063, // the server's user did not answer; no text of its own
    KResultRFBAskDuringReconnect = -2070, // the user would have to be asked while reconnecting; no text of its own
    KResultRFBIdleLimit = -2072, // no text of its own

    KResultSSHFailed = -2105,
    KResultSSHNegotiation = -2106,
    KResultSSHAuthentication = -2108,
    KResultSSHUnsupportedAuthentication = -2110, // the entry's authentication is not among the server's
    KResultSSHFileNotFound = -2111,
    KResultSSHPrivateKeyNotSet = -2115,

    KResultGSWrongMachine = -10001,
    KResultGSTargetOffline = -10002,
    KResultGSNoTunnels = -10003,
    KResultGSWrongAccessCode = -10008,
    KResultGSNoTunnelsConnectable = -10055,
    // The group policy does not allow cloud connections.
    KResultCloudDisabledByPolicy = -10145,
    // The agent cannot reach the VNC service on its computer, as the agent and as the session reports it.
    KResultGSAgentNoService = -10100, // no text of its own
    KResultGSAgentNoVNCService = -10147, // no text of its own
    // The cloud connection cannot be established.
    KResultGSCloudConnectFailed = -14058, // no text of its own
};

inline bool kFailed(KResult r) { return r < 0; }
inline bool kSucceeded(KResult r) { return r >= 0; }

// A fixed English text for the code; "Unknown" for codes outside the table. Never null.
const char* resultDescription(KResult code);

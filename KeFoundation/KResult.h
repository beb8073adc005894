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

    KResultRFBVersionInvalid = -2000,
    KResultRFBVersionUnsupported = -2001,
    KResultRFBManagementAppOpen = -2002,
    KResultRFBExtendedSecurity = -2003,
    KResultRFBAuthFailed = -2050,

    KResultSSHFailed = -2105,
    KResultSSHNegotiation = -2106,
    KResultSSHAuthentication = -2108,
    KResultSSHFileNotFound = -2111,

    KResultGSWrongMachine = -10001,
    KResultGSTargetOffline = -10002,
    KResultGSNoTunnels = -10003,
    KResultGSWrongAccessCode = -10008,
    KResultGSNoTunnelsConnectable = -10055,
};

inline bool kFailed(KResult r) { return r < 0; }
inline bool kSucceeded(KResult r) { return r >= 0; }

// A fixed English text for the code; "Unknown" for codes outside the table. Never null.
const char* resultDescription(KResult code);

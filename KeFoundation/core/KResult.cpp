#include "core/KResult.h"

// The texts go into logs and user messages exactly as they stand; "Incomlete" has always been
// spelled so and log readers match on it.
const char* resultDescription(KResult code) {
    switch (code) {
    case KResultOK:
        return "OK";
    case KResultFail:
        return "Fail";
    case KResultTimeout:
        return "Timeout";
    case KResultCancelled:
        return "Cancelled";
    case KResultOverflow:
        return "Overflow";
    case KResultInvalidArguments:
        return "Invalid arguments";
    case KResultIncomplete:
        return "Incomlete";
    case KResultNotImplemented:
        return "Not implemented";
    case KResultNoPermission:
        return "No permission";
    case KResultNotFound:
        return "Not found";
    case KResultInsufficientData:
        return "Insufficient data";
    // The codes that resultFromErrno gives for socket and file calls each have a text: a
    // session that ends on one shows the user that text, and "Unknown" would tell them nothing.
    case KResultBadDescriptor:
        return "Bad descriptor";

    case KResultSocketAddressInUse:
        return "Socket: Address in use";
    case KResultInProgress:
        return "Socket: In progress";
    case KResultNoData:
        return "Socket: Empty";
    case KResultHostDown:
        return "Socket: Host is down";
    case KResultEndOfStream:
        return "EOF";
    case KResultConnectionRefused:
        return "Socket: connection refused";
    case KResultHostUnreachable:
        return "Socket: host unreachable";
    case KResultConnectionReset:
        return "Socket: reset by peer";
    case KResultNotConnected:
        return "Socket: not connected";
    case KResultBrokenPipe:
        return "Socket: broken pipe";
    case KResultNetworkDown:
        return "Socket: network is down";
    case KResultNetworkUnreachable:
        return "Socket: network unreachable";
    case KResultAddressNotAvailable:
        return "Socket: address not available";
    case KResultNotSupported:
        return "Socket: operation not supported";

    case KResultBufferFull:
        return "Buffer full";
    case KResultNotReady:
        return "Not ready";

    case KResultZlibError:
        return "ZLib error";
    case KResultZlibBufError:
        return "Zlib buf error";

    case KResultFileIOError:
        return "File: I/O error";
    case KResultFileAccessDenied:
        return "File: access denied";
    case KResultFileBusy:
        return "File: busy";
    case KResultFileExists:
        return "File: exists";
    case KResultFileReadOnlyFS:
        return "File: readonlyfs";
    case KResultFileInsufficientPermissions:
        return "File: insufficient permissions";
    case KResultFileNoSuchFile:
        return "File: no such file or directory";
    case KResultFileQuotaExceeded:
        return "File: quota exceeded";
    case KResultFileNoSpace:
        return "File: no space left on device";
    case KResultFileInvalidName:
        return "File: invalid name";

    case KResultServiceExists:
        return "Service: exists";
    case KResultServiceMarkedForDelete:
        return "Service: marked for delete";
    case KResultServiceDoesNotExist:
        return "Service: does not exist";
    case KResultServiceAlreadyRunning:
        return "Service: already running";

    case KResultHTTPNoInternet:
        return "HTTP: no internet connection";
    case KResultCloudServerError:
        return "Cloud server error";
    case KResultHTTPBadRequest:
        return "HTTP: bad request";
    case KResultHTTPUnauthorized:
        return "HTTP: unauthorized";

    case KResultProxyConnectFailed:
        return "Proxy: connection failed";
    case KResultProxyAuthFailed:
        return "Proxy: wrong user name or password";
    case KResultProxyAuthTypeInvalid:
        return "Proxy: invalid authentication type";
    case KResultTLSNegotiationFailed:
        return "TLS: negotiation failed";
    case KResultTLSInvalidChain:
        return "TLS: invalid certificate chain";
    case KResultTLSNameMismatch:
        return "TLS: certificate name mismatch";
    case KResultTLSSelfSigned:
        return "TLS: self-signed certificate";

    case KResultFBUnsupportedDepth:
        return "FB: unsupported color depth";
    case KResultFBInvalidMessage:
        return "FB: invalid message format";
    case KResultFBDecoderError:
        return "FB: decoder internal error";

    case KResultRFBResolveError:
        return "RFBClient: address resolve error";
    case KResultRFBConnectTimeout:
        return "RFBClient: connection timeout error";
    case KResultRFBConnectError:
        return "RFBClient: connection error";
    case KResultRFBConnectToOwnScreen:
        return "RFBClient: the address is this computer's own screen";

    case KResultRFBVersionInvalid:
        return "RFBClient: protocol version string invalid";
    case KResultRFBVersionUnsupported:
        return "RFBClient: protocol version unsupported";
    case KResultRFBManagementAppOpen:
        return "RFBClient: management application is open";
    case KResultRFBExtendedSecurity:
        return "RFBClient: extended security error";
    case KResultRFBAuthFailed:
        return "RFBClient: auth failed";
    case KResultRFBFramebufferTooLarge:
        return "RFBClient: the server's screen is larger than this connection allows";
    case KResultRFBEncodingNotOffered:
        return "RFBClient: the server sent an encoding that was not offered";
    case KResultRFBUnencryptedPassword:
        return "RFBClient: the server asks for the password without encryption, which this entry does not allow";
    case KResultRFBCertificateRefused:
        return "RFBClient: the server's certificate is not trusted, and it was not accepted";
    case KResultRFBVeNCryptSubtypeRefused:
        return "RFBClient: the server refused the secure connection type the client chose";
    case KResultRFBUnknownMessage:
        return "RFBClient: the server sent a message the client does not understand";
    case KResultRFBColourMapUnsupported:
        return "RFBClient: the server sent a colour map, which the client does not support";
    case KResultRFBReconnecting:
        return "RFBClient: the connection is being made again";
    case KResultRFBRemoteUserClosed:
        return "RFBClient: the user at the remote computer closed the connection";
    case KResultRFBInvalidServerData:
        return "RFBClient: the server sent data that cannot be right";
    case KResultRFBTooManyConnections:
        return "RFBClient: the server has too many connections";
    case KResultRFBSecurityTypeNotOffered:
        return "RFBClient: the server does not offer a security type this connection can use";
    case KResultRFBRequestDeclined:
        return "RFBClient: the server declined the request";
    case KResultRFBConnectingToItself:
        return "RFBClient: the connection leads back to this computer";
    case KResultRFBAMTAuditLogFull:
        return "RFBClient: the AMT server's audit log is full or locked";
    case KResultRFBAMTClientBusy:
        return "RFBClient: the AMT server is busy with another client";
    case KResultRFBAMTAuthUnsupported:
        return "RFBClient: the AMT server asks for an unsupported authentication type";
    case KResultRFBAuthResultAll:
        return "RFBClient: the server refused the authentication";
    case KResultRFBVeNCryptVersion:
        return "RFBClient: the server's VeNCrypt version is not supported";
    case KResultRFBVeNCryptNoSubtype:
        return "RFBClient: the server offers no VeNCrypt type this connection can use";
    case KResultRFBCredentialNoMatch:
        return "RFBClient: the saved credential fits no security type the server offers";
    case KResultRFBCommonCredentialFailed:
        return "RFBClient: the saved credential could not be used";
    case KResultRFBRemoteUserTimeout:
        return "RFBClient: the user at the remote computer did not answer";
    case KResultRFBAskDuringReconnect:
        return "RFBClient: the connection needs an answer from the user and cannot be made again by itself";
    case KResultRFBIdleLimit:
        return "RFBClient: the connection was idle for too long";

    case KResultSSHFailed:
        return "SSH: failed";
    case KResultSSHNegotiation:
        return "SSH: negotiation failed";
    case KResultSSHAuthentication:
        return "SSH: authentication failed";
    case KResultSSHUnsupportedAuthentication:
        return "SSH: authentication method not offered";
    case KResultSSHFileNotFound:
        return "SSH: file not found";
    case KResultSSHPrivateKeyNotSet:
        return "SSH: private key not set";

    case KResultRDPRemoteAppNotAllowed:
        return "RAIL: application is not in the allowed list";
    case KResultRDPRemoteAppFileNotFound:
        return "RAIL: file not found";
    case KResultRDPRemoteAppSessionLocked:
        return "RAIL: the remote session is locked";
    case KResultRDPRemoteAppFailed:
        return "RAIL: the remote application could not be started";

    case KResultRDPTransportFailed:
        return "RDP: the connection to the server failed";
    case KResultRDPProtocolError:
        return "RDP: the server sent a malformed or truncated message";
    case KResultRDPNegotiationFailed:
        return "RDP: the server refused the requested security protocols";
    case KResultRDPTLSFailed:
        return "RDP: the TLS handshake with the server failed";
    case KResultRDPCertificateRejected:
        return "RDP: the server's certificate was not accepted";
    case KResultRDPMCSConnectFailed:
        return "RDP: the server refused the conference (MCS connect)";
    case KResultRDPChannelJoinFailed:
        return "RDP: the server refused to join a channel";
    case KResultRDPLicensingFailed:
        return "RDP: licensing with the server failed";
    case KResultRDPSecurityFailed:
        return "RDP: standard RDP security failed";
    case KResultRDPServerDisconnected:
        return "RDP: the server ended the connection";
    case KResultRDPConnectTimeout:
        return "RDP: the connection did not become active in time";
    case KResultRDPAuthenticationCancelled:
        return "RDP: no credentials were given";
    case KResultRDPNotConnected:
        return "RDP: the session is not connected";
    case KResultRDPUnsupportedSecurity:
        return "RDP: the security protocol the server chose is not supported";
    case KResultRDPServerError:
        return "RDP: the server reported an error";
    case KResultRDPUnsupportedRequest:
        return "RDP: the request is not supported by this connection";
    case KResultRDPSurfaceTooLarge:
        return "RDP: the server created a graphics surface larger than can be shown";
    case KResultRDPWindowTooLarge:
        return "RDP: the server announced a remote application window larger than can be shown";
    case KResultRDPAdminDisconnected:
        return "The disconnection was initiated by an administrative tool on the server in another session.";
    case KResultRDPAdminLoggedOff:
        return "The disconnection was due to a forced log out initiated by an administrative tool on the server in "
               "another session.";
    case KResultRDPIdleTimeout:
        return "The idle session limit timer on the server has elapsed.";
    case KResultRDPLogonTimeout:
        return "The active session limit timer on the server has elapsed.";
    case KResultRDPDisconnectedByOtherConnection:
        return "Disconnected by another connection";
    case KResultRDPServerDeniedConnection:
        return "The server denied the connection.";
    case KResultRDPInsufficientPrivileges:
        return "The user cannot connect to the server due to insufficient access privileges.";
    case KResultRDPFreshCredentialsRequired:
        return "The server does not accept saved user credentials and requires that the users enter their "
               "credentials for each connection.";
    case KResultRDPAdminDisconnectOwnSession:
        return "The disconnection was initiated by an administrative tool on the server running in the user's session.";
    case KResultRDPLoggedOutByUser:
        return "Logged out by user";
    case KResultRDPSessionLicensingFailed:
        return "Licensing failed.";
    case KResultRDPTLSConnectError:
        return "RDP TLS connection error. Check if the credentials are valid.";
    case KResultRDPLogonBadPassword:
        return "RDP: the server refused the user name or password";
    case KResultRDPLogonUpdatePassword:
        return "RDP: the password must be changed before logging on";
    case KResultRDPLogonFailedOther:
        return "RDP: the logon failed";
    case KResultRDPLogonWarning:
        return "RDP: the server sent a logon warning";
    case KResultRDPLogonBumpOptions:
        return "RDP: another session of the user is being replaced";
    case KResultRDPLogonSessionContinue:
        return "RDP: the session continues";
    case KResultRDPLogonSessionTerminate:
        return "RDP: the session is ending";
    case KResultRDPLogonNoPermission:
        return "RDP: the user has no permission to log on";
    case KResultRDPLogonDisconnectRefused:
        return "RDP: the server refused to disconnect the other session";
    case KResultRDPLogonReconnectOptions:
        return "RDP: the server offers to reconnect to an existing session";
    case KResultRDPLogonUnknown:
        return "RDP: the server sent an unknown logon notice";
    case KResultRDPGatewayConnectFailed:
        return "Failed to connect to the RD gateway server.";
    case KResultRDPRelayStartFailed:
        return "Connection to the Remote Desktop service cannot be established. Ensure that the service is enabled on "
               "the target workload.";

    case KResultGSWrongMachine:
        return "GS: wrong machineuid";
    case KResultGSTargetOffline:
        return "GS: target is offline";
    case KResultGSNoTunnels:
        return "GS: no tunnels from server";
    case KResultGSNoTunnelsConnectable:
        return "GS: no tunnels can be connected";
    case KResultGSPeerTooOld:
        return "GS: the other side of the rendezvous is too old";
    case KResultCloudDisabledByPolicy:
        return "Cloud connections are disabled by group policy";
    case KResultGSWrongAccessCode:
        return "GS: wrong access code";
    case KResultGSSessionExpired:
        return "GS: session expired";
    case KResultGSUpgradeRequired:
        return "GS: upgrade required";
    case KResultGSServerError:
        return "GS: server error";
    case KResultGSConnectTokenExpired:
        return "GS: one-time connect token has expired";
    case KResultGSAgentTooOld:
        return "GS: the agent on the remote computer is too old";
    case KResultGSAccessCodeRequired:
        return "GS: access code required";
    case KResultGSResolveFailed:
        return "GS: the cloud server's address could not be resolved";
    case KResultRemoteUserEnded:
        return "The user at the remote computer ended the session";
    case KResultRecordingEmpty:
        return "The recording is empty";
    case KResultVLPFrameTooLarge:
        return "VLPClient: the server sent a frame larger than the session allows";
    case KResultVLPNoSessionKey:
        return "VLPClient: the session has no key to encrypt its stream";
    case KResultVLPBadDHParameters:
        return "VLPClient: the server's key exchange parameters are not safe";
    case KResultVLPDisplayTooLarge:
        return "VLPClient: the server announced a display larger than can be shown";
    case KResultVLPNegativeLength:
        return "VLPClient: the server sent a frame or packet with a negative length";
    case KResultVLPNotVUNEServer:
        return "VLPClient: the server did not answer with a VUNE hello";
    case KResultVLPUndecipherable:
        return "VLPClient: the server's encrypted stream does not decipher with the session key";
    case KResultVLPPictureTooLarge:
        return "VLPClient: the server sent a picture larger than can be shown";
    case KResultVLPBadRelayMessage:
        return "VLPClient: the cloud relay sent a message that is not a rendezvous message";
    case KResultVLPUnexpectedMessage:
        return "VLPClient: the server sent an unexpected message";
    case KResultVLPBrokenMessage:
        return "VLPClient: the server sent a malformed message";
    case KResultVLPRemoteUserNoResponse:
        return "VLPClient: the user at the remote computer did not respond";
    case KResultVLPBadDisplayInfo:
        return "VLPClient: the server's display information has no size";
    case KResultVLPNoUserLoggedOn:
        return "VLPClient: no user is logged on at the remote computer";
    case KResultVLPNoVideoDecoder:
        return "VLPClient: no video decoder takes the stream's format";
    case KResultVLPConsoleLocked:
        return "VLPClient: the remote computer's console session is locked";
    case KResultVLPNoAuthType:
        return "VLPClient: the server offers no usable authentication type";
    case KResultVLPFileTransferDeclined:
        return "VLPClient: the remote user declined the file transfer";
    case KResultVLPBadTrailer:
        return "VLPClient: the recording's trailer has an unknown format";
    case KResultVLPTemporaryBan:
        return "VLPClient: too many wrong attempts; try again later";
    case KResultVLPNoUserSession:
        return "VLPClient: no suitable user session on the remote computer";
    case KResultVLPNewSessionFailed:
        return "VLPClient: the remote computer could not create a new session";
    case KResultVLPDisplayStreamFailed:
        return "VLPClient: the remote computer could not start capturing its display";
    case KResultVLPSessionExpired:
        return "VLPClient: the session expired";
    case KResultVLPSessionLimit:
        return "VLPClient: the remote computer's session limit was reached";
    case KResultVLPForcedReconnect:
        return "VLPClient: the session is being connected again";
    case KResultVLPNoLogonServers:
        return "VLPClient: no logon servers are available";
    case KResultVLPBadPlaybackFile:
        return "VLPClient: the file is not a readable recording";
    case KResultVLPElevationRejected:
        return "VLPClient: the remote user rejected the elevation prompt";
    case KResultVLPAgentStartFailed:
        return "VLPClient: the remote agent failed to start";
    case KResultVLPAuthenticationError:
        return "VLPClient: authentication error";
    case KResultVLPAccountRestricted:
        return "VLPClient: the account's restrictions do not allow this logon";

    default:
        return "Unknown";
    }
}

namespace {

// Two codes of one value would be two equal case labels here, which does not compile.
constexpr bool isRegisteredCode(KResult code) {
    switch (code) {
#define K_RESULT_CASE(name, value) case name:
        K_RESULT_CODES(K_RESULT_CASE)
#undef K_RESULT_CASE
        return true;
    default:
        return false;
    }
}

static_assert(isRegisteredCode(KResultOK) && !isRegisteredCode(1), "every result code is registered once");

}  // namespace

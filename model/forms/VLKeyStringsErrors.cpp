// The sentences of result codes, VLKeyStrings::localizedErrorMessage. Codes are grouped by range,
// largest first within a group. The program's names are part of the English texts, so that the
// translations carry them too.
#include "forms/VLKeyStrings.h"

#include "system/KLocalize.h"

#include <iterator>

namespace {

// How a row uses the failing component's detail text.
enum class Detail {
    // The value of every row but eight. The detail is dropped, so a KResultTimeout that arrives
    // with the detail "read failed" still reads "Network timeout". Keep this enumerator first: its
    // value is zero, so a row written without its last member would be initialized to it.
    kPlain,                 // ignored
    // Used where the component may know more than the table, as with KResultRFBAuthFailed. The
    // detail then reaches the user untranslated and without the code number, whereas a code
    // without a row normally gets its number in brackets behind the detail.
    kDetailOrText,          // the detail text when given, else the sentence
    // Carried by one row, KResultRDPGatewayRPCError. The prefix is written in the code that builds
    // the message, not in the row, so a second row with this value would get the same English
    // prefix.
    kGatewayDetail,         // "RD gateway error: " and the detail when given, else the sentence
    // Carried by KResultRDPControlOutdated alone. The row's sentence has to end with a blank, in
    // its translations too, because the address is put directly behind it; otherwise the last word
    // and the address would run together.
    kKnowledgeBaseAddress,  // the sentence, the vendor's article and a full stop
    // Carried by KResultVLPDisplayStreamFailed alone. Here the blank comes from the format, the
    // reverse of the article case, so the row's sentence ends right after its last word, "See". A
    // blank of its own would put two before the address.
    kHelpAddress,           // the sentence, a blank and our help page
};

// One line of the table, filled by position in the order of the members. The text and the note
// have the same type, so swapping them in a row would compile and show the translator's note to
// the user. Both point to string literals, which live as long as the process; a row owns nothing
// and can be handed out by address.
struct ErrorRow {
    // The lookup key. A code belongs in one row only, since the search stops at the first match
    // and a later duplicate would not be found. The reverse does not hold: different codes may
    // share a sentence, as KResultNotConnected and KResultBrokenPipe do, so a message cannot be
    // traced back to its code.
    KResult code;
    // The English sentence, kept untranslated and passed to klocalize when a message is built.
    // Storing a translation here would fix the language at the moment the table is initialized.
    const char* text;
    // The translator's note, which goes to klocalize with the text and is not part of the message.
    // It need not be unique: "Dispatcher error code" stands in many rows. In the gateway case the
    // same note also accompanies the prefix, so it has to fit both strings.
    const char* note;
    // Chooses the branch of the switch in localizedErrorMessage. It must agree with how the row's
    // text ends, because two of the branches append an address to that text.
    Detail detail;
};

// The vendor's article on updating its remote desktop control, and our page on the permissions
// that screen capture needs on macOS. Addresses are not translated.
constexpr char kRemoteDesktopUpdateArticle[] = "https://support.microsoft.com/kb/969084";
// Only the address, without a blank before it or a full stop after it: the format in
// localizedErrorMessage supplies the blank, and nothing follows. Held apart from the row's
// sentence, it can change without touching the English text that klocalize receives.
constexpr char kScreenCapturePermissionsHelp[] = "https://support.torvane.com/kb/macos-screen-capture-permissions";

// Besides the sentences of the codes users know from the other platforms, the codes that the
// program's own checks end a session with (a screen too large to show, a refused certificate, a
// failed RDP layer, a closed VUNE session ...) have sentences too: "Unknown error" and a number
// would hide a cause the program knows.
const ErrorRow kErrors[] = {
    {KResultFail, "Unknown error", "Dispatcher error code", Detail::kDetailOrText},
    {KResultTimeout, "Network timeout", "Dispatcher error code", Detail::kPlain},
    {KResultNoPermission, "No permission", "No permission nresult", Detail::kPlain},
    {KResultVLPAccountRestricted,
     "Credentials are valid, but your account has authentication restrictions. Contact your system administrator.",
     "[Common] Error description - auth fail (auth restriction)", Detail::kPlain},
    {KResultEndOfStream, "The connection was interrupted.", "Dispatcher error code", Detail::kPlain},
    {KResultConnectionRefused, "Connection refused", "Dispatcher error code", Detail::kPlain},
    {KResultHostUnreachable, "The host cannot be reached.", "Dispatcher error code", Detail::kPlain},
    {KResultConnectionReset, "Connection reset by peer", "[Common] Error description", Detail::kPlain},
    {KResultHostDown, "The host is offline.", "Dispatcher error code", Detail::kPlain},
    {KResultNotConnected, "The connection was interrupted.", "Dispatcher error code", Detail::kPlain},
    {KResultBrokenPipe, "The connection was interrupted.", "Dispatcher error code", Detail::kPlain},
    {KResultNetworkDown, "The network is down.", "Dispatcher error code", Detail::kPlain},
    {KResultNetworkUnreachable, "The network cannot be reached.", "Dispatcher error code", Detail::kPlain},
    {KResultZlibError, "Decoder internal error", "Dispatcher error code", Detail::kPlain},
    {KResultFileExists, "The file or directory already exists.", "File exists nresult", Detail::kPlain},
    {KResultFileInsufficientPermissions, "The file or folder cannot be used: its permissions do not allow it.",
     "File insufficient permissions nresult", Detail::kPlain},
    {KResultServiceExists, "The service already exists.", "Service exists nresult", Detail::kPlain},
    {KResultServiceMarkedForDelete, "The service is marked for deletion.", "Service marked for delete nresult",
     Detail::kPlain},
    {KResultServiceDoesNotExist, "The service does not exist.", "Service does not exist nresult", Detail::kPlain},
    {KResultServiceAlreadyRunning, "The service is already running.", "Service already running nresult",
     Detail::kPlain},
    {KResultCloudServerError, "Torvane Cloud server error. Please try again later.", "[GS] old client", Detail::kPlain},
    {KResultHTTPNoInternet, "No Internet connection", "Cloud connect fails", Detail::kPlain},
    {KResultProxyConnectFailed, "Proxy: invalid response", "[Common] Error description", Detail::kPlain},
    {KResultProxyAuthFailed, "Proxy: invalid username or password", "[Common] Error description", Detail::kPlain},
    {KResultProxyAuthTypeInvalid, "Proxy: invalid authentication type", "[Common] Error description", Detail::kPlain},
    {KResultProxyAuthRequired, "Proxy: authentication is required", "[Common] Error description", Detail::kPlain},
    {KResultFBUnsupportedDepth, "Unsupported color depth", "Dispatcher error code", Detail::kPlain},
    {KResultFBInvalidMessage, "Invalid VNC server data received", "Dispatcher error code", Detail::kPlain},
    {KResultFBDecoderError, "Decoder internal error", "Dispatcher error code", Detail::kPlain},
    {KResultRFBResolveError, "The hostname cannot be resolved.", "[Common] Error description", Detail::kPlain},
    {KResultRFBConnectTimeout, "Connection timeout", "[Common] Error description", Detail::kPlain},
    {KResultRFBConnectError, "Connection error", "[Common] Error description", Detail::kPlain},
    {KResultRFBConnectToOwnScreen, "You cannot control your own screen.", "[RFB] connecting to itself", Detail::kPlain},
    {KResultRFBVersionInvalid,
     "Invalid VNC protocol version. Verify that the VNC server is running and the port is correct.",
     "[Common] Error description", Detail::kPlain},
    {KResultRFBVersionUnsupported, "The protocol version is not supported.", "[Common] Error description",
     Detail::kPlain},
    {KResultRFBManagementAppOpen, "A Remote Desktop application is open on to which you are trying to connect.",
     "[Common] Error description", Detail::kPlain},
    {KResultRFBRemoteUserClosed, "The connection was closed by the remote user.", "[RFB] closed by remote user",
     Detail::kPlain},
    {KResultRFBInvalidServerData,
     "The VNC server returned invalid data. If the problem persists, disable server scaling.",
     "[Common] Error description - Apple sent us wrong FB size", Detail::kPlain},
    {KResultRFBFramebufferTooLarge, "The VNC server announced a screen too large to show.", "RFB framebuffer too large",
     Detail::kPlain},
    {KResultRFBEncodingNotOffered, "No supported connection types", "[VL] no supported connection types",
     Detail::kPlain},
    {KResultRFBUnencryptedPassword,
     "The VNC server sends the password only unencrypted, which the connection's settings do not allow.",
     "RFB unencrypted password refused", Detail::kPlain},
    {KResultRFBCertificateRefused, "The server's certificate was not accepted.", "RFB certificate refused",
     Detail::kPlain},
    {KResultRFBVeNCryptSubtypeRefused, "The VNC server refused the security type the viewer chose.",
     "RFB VeNCrypt subtype refused", Detail::kPlain},
    {KResultRFBUnknownMessage, "The VNC server sent a message the viewer does not know.", "RFB unknown message",
     Detail::kPlain},
    {KResultRFBColourMapUnsupported, "The VNC server sent a color map, which the viewer does not support.",
     "RFB color map", Detail::kPlain},
    {KResultRFBAuthFailed, "Authentication failed. Check the validity of the credentials.",
     "[Common] Error description - auth result (fail)", Detail::kDetailOrText},
    {KResultRFBTooManyConnections, "Too many connections",
     "[Common] Error description - auth fail (too many connections)", Detail::kPlain},
    {KResultRFBSecurityTypeNotOffered, "Wrong security type", "[Common] Error description - auth fail (wrong security)",
     Detail::kPlain},
    {KResultRFBRequestDeclined, "Your screen sharing request was declined.",
     "[Common] Error description - auth fail (screen sharing declined)", Detail::kPlain},
    {KResultRFBConnectingToItself, "Connecting to itself is prohibited.",
     "[Common] Error description - auth fail (connect to itself)", Detail::kPlain},
    {KResultRFBAMTAuditLogFull, "The audit log is full or locked.",
     "[Common] Error description - auth fail (AMT audit log failure)", Detail::kPlain},
    {KResultRFBAMTClientBusy, "The client is busy.", "[Common] Error description - auth fail (AMT client busy)",
     Detail::kPlain},
    {KResultRFBAMTAuthUnsupported, "Unsupported AMT authentication type",
     "[Common] Error description - auth fail (AMT unsupported)", Detail::kPlain},
    {KResultRFBCredentialNoMatch, "The specified common credentials cannot be used for authentication.",
     "[Common] Error description - cannot apply common credential", Detail::kPlain},
    {KResultRFBCommonCredentialFailed, "Authentication failed. Check if the common credentials are valid.",
     "[Common] Error description - auth result (fail)", Detail::kDetailOrText},
    {KResultRFBRemoteUserTimeout, "The user of the computer failed to respond in a timely manner.",
     "auth result user did not respond", Detail::kPlain},
    {KResultRFBIdleLimit,
     "You were disconnected due to inactivity. You can configure the idle timeout in the application settings.",
     "[common] idle time limit", Detail::kPlain},
    {KResultSSHFailed, "SSH failed.", "Dispatcher error code", Detail::kPlain},
    {KResultSSHNegotiation, "SSH negotiation failed.", "Dispatcher error code", Detail::kPlain},
    {KResultSSHUnverifiedHostKey, "Unverified SSH public key", "Dispatcher error code", Detail::kPlain},
    {KResultSSHAuthentication, "SSH authentication failed.", "Dispatcher error code", Detail::kPlain},
    {KResultSSHPasswordExpired, "The SSH password of the selected user has expired.", "Dispatcher error code",
     Detail::kPlain},
    {KResultSSHUnsupportedAuthentication, "The SSH server does not support the selected authentication.",
     "Dispatcher error code", Detail::kPlain},
    {KResultSSHFileNotFound, "The SSH private key file cannot be found or decrypted.", "Dispatcher error code",
     Detail::kPlain},
    {KResultSSHDestinationUnreachable, "The SSH server cannot establish a connection to the destination host.",
     "Dispatcher error code", Detail::kPlain},
    {KResultSSHChannelRequestDenied, "SSH channel request denied", "Dispatcher error code", Detail::kPlain},
    {KResultSSHKeyExchangeFailed, "SSH key exchange failed.", "Dispatcher error code", Detail::kPlain},
    {KResultSSHPrivateKeyNotSet, "The SSH private key is not set.", "Dispatcher error code", Detail::kPlain},
    {KResultRDPAdminDisconnected,
     "The disconnection was initiated by an administrative tool on the server in another session.",
     "[RDP] Dispatcher error code", Detail::kPlain},
    {KResultRDPAdminLoggedOff,
     "The disconnection was due to a forced log out initiated by an administrative tool on the server in another "
     "session.",
     "[RDP] Dispatcher error code", Detail::kPlain},
    {KResultRDPIdleTimeout, "The idle session limit timer on the server has elapsed.", "[RDP] Dispatcher error code",
     Detail::kPlain},
    {KResultRDPLogonTimeout, "The active session limit timer on the server has elapsed.", "[RDP] Dispatcher error code",
     Detail::kPlain},
    {KResultRDPDisconnectedByOtherConnection, "Disconnected by another connection", "[RDP] Dispatcher error code",
     Detail::kPlain},
    {KResultRDPServerDeniedConnection, "The server denied the connection.", "[RDP] Dispatcher error code",
     Detail::kPlain},
    {KResultRDPInsufficientPrivileges, "The user cannot connect to the server due to insufficient access privileges.",
     "[RDP] Dispatcher error code", Detail::kPlain},
    {KResultRDPFreshCredentialsRequired,
     "The server does not accept saved user credentials and requires that the users enter their credentials for each "
     "connection.",
     "[RDP] Dispatcher error code", Detail::kPlain},
    {KResultRDPAdminDisconnectOwnSession,
     "The disconnection was initiated by an administrative tool on the server running in the user's session.",
     "[RDP] Dispatcher error code", Detail::kPlain},
    {KResultRDPLoggedOutByUser, "Logged out by user", "[RDP] Dispatcher error code", Detail::kPlain},
    {KResultRDPSessionLicensingFailed, "Licensing failed.", "[RDP] Dispatcher error code", Detail::kPlain},
    {KResultRDPLogonPasswordMustChange,
     "The credentials are right, but the password must be changed. Contact your system administrator.",
     "[Common] Error description - auth fail (RDP password must change)", Detail::kPlain},
    {KResultRDPTLSConnectError, "RDP TLS connection error. Check if the credentials are valid.",
     "[RDP] RDP connection error code", Detail::kPlain},
    {KResultRDPNoAuthority,
     "No authority could be contacted for authentication. The domain name of the authenticating party could be wrong, "
     "the domain could be unreachable, or there might have been a trust relationship failure.",
     "[Common] Error description - auth fail (no logon servers)", Detail::kPlain},
    {KResultRDPTrustRelationshipFailed,
     "The logon request failed because the trust relationship between this workstation and the primary domain failed.",
     "[Common] Error description - auth fail (trusted relationship failure)", Detail::kPlain},
    {KResultRDPDisplayDriverTimeout,
     "The display driver in the remote session did not report any status within the time allotted for startup.",
     "[RDP] Dispatcher error code", Detail::kPlain},
    {KResultRDPGatewayConnectFailed, "Failed to connect to the RD gateway server.", "[RDP] gateway error",
     Detail::kPlain},
    {KResultRDPGatewayAuthFailed, "RD gateway authentication failed.", "[RDP] gateway error", Detail::kPlain},
    {KResultRDPGatewayRAPDenied,
     "RAP access denied. Verify that the RD gateway resource authorization policy is correct.",
     "[RDP] Dispatcher error code", Detail::kPlain},
    {KResultRDPGatewayNAPDenied,
     "NAP access denied. Verify that the RD gateway connection authorization policy is correct.",
     "[RDP] Dispatcher error code", Detail::kPlain},
    {KResultRDPGatewayRPCError, "RD gateway RPC error.", "[RDP] Dispatcher error code", Detail::kGatewayDetail},
    {KResultRDPGatewayTargetUnreachable,
     "The RD gateway cannot connect to the target server. Check the server hostname and port.",
     "[RDP] Dispatcher error code", Detail::kPlain},
    {KResultRDPGatewayInternalError, "RD gateway internal error", "[RDP] Dispatcher error code", Detail::kPlain},
    {KResultRDPRemoteAppNotAllowed, "RAIL: application is not in the allowed list", "[RDP] Dispatcher error code",
     Detail::kPlain},
    {KResultRDPRemoteAppFileNotFound, "RAIL: file not found", "[RDP] Dispatcher error code", Detail::kPlain},
    {KResultRDPControlMissing, "Failed to initialize Microsoft Remote Desktop Control.", "[VL] msrdp no component",
     Detail::kPlain},
    {KResultRDPControlOutdated, "Update Microsoft Remote Desktop Control to the latest version. For more details, see ",
     "[VL] msrdp old component", Detail::kKnowledgeBaseAddress},
    {KResultRDPControlNLARequired,
     "The server to which you are trying to connect requires NLA authentication. If your operating system is Windows "
     "XP, you might need to explicitly enable it.",
     "[VL] msrdp nla req", Detail::kPlain},
    {KResultRDPControlUnknownError, "Unknown Microsoft Remote Desktop component error", "msrdp unknown error",
     Detail::kDetailOrText},
    {KResultRDPControlFatalError, "Error during RDP connection", "[RDP] msrdp fatal error", Detail::kPlain},
    {KResultRDPAccountDisabled, "The account is disabled.", "[RDP] msrdp error", Detail::kPlain},
    {KResultRDPAccountLocked, "The account is locked.", "[RDP] msrdp error", Detail::kPlain},
    {KResultRDPAccountRestricted, "Account restriction", "[RDP] msrdp error", Detail::kPlain},
    {KResultRDPPasswordExpired, "Your password has expired.", "[RDP] msrdp error", Detail::kPlain},
    {KResultRDPPasswordMustChange,
     "The credentials are right, but the password must be changed. Contact your system administrator.",
     "[Common] Error description - auth fail (RDP password must change)", Detail::kPlain},
    {KResultRDPTransportFailed, "The connection to the RDP server failed.", "RDP transport failed", Detail::kPlain},
    {KResultRDPProtocolError, "The RDP server sent data that could not be read.", "RDP protocol error", Detail::kPlain},
    {KResultRDPNegotiationFailed, "The security negotiation with the RDP server failed.", "RDP negotiation failed",
     Detail::kPlain},
    {KResultRDPTLSFailed, "The TLS connection to the RDP server failed.", "RDP TLS failed", Detail::kPlain},
    {KResultRDPCertificateRejected, "The RDP server's certificate was rejected.", "RDP certificate rejected",
     Detail::kPlain},
    {KResultRDPMCSConnectFailed, "The RDP server did not accept the connection's settings.", "RDP MCS connect failed",
     Detail::kPlain},
    {KResultRDPChannelJoinFailed, "The RDP server refused a channel of the connection.", "RDP channel join failed",
     Detail::kPlain},
    {KResultRDPLicensingFailed, "Licensing failed.", "[RDP] Dispatcher error code", Detail::kPlain},
    {KResultRDPSecurityFailed, "The security exchange with the RDP server failed.", "RDP security failed",
     Detail::kPlain},
    {KResultRDPServerDisconnected, "The server ended the session.", "[RDP] Dispatcher error code", Detail::kPlain},
    {KResultRDPConnectTimeout, "Connection timeout", "[Common] Error description", Detail::kPlain},
    {KResultRDPAuthenticationCancelled, "The authentication was cancelled.", "RDP authentication cancelled",
     Detail::kPlain},
    {KResultRDPNotConnected, "The connection to the RDP server is not established.", "RDP not connected",
     Detail::kPlain},
    {KResultRDPUnsupportedSecurity, "The RDP server requires a security type the viewer does not support.",
     "RDP unsupported security", Detail::kPlain},
    {KResultRDPServerError, "The server ended the session because of an error.", "[RDP] Dispatcher error code",
     Detail::kDetailOrText},
    {KResultRDPUnsupportedRequest, "The RDP server refused a request of the connection.", "RDP unsupported request",
     Detail::kPlain},
    {KResultRDPSurfaceTooLarge, "The remote computer created a graphics surface too large to show.",
     "RDP surface too large", Detail::kPlain},
    {KResultRDPWindowTooLarge, "The remote computer announced an application window too large to show.",
     "RDP RemoteApp window too large", Detail::kPlain},
    {KResultVLPFrameTooLarge, "The remote computer sent a message larger than the session allows.",
     "VLP frame too large", Detail::kPlain},
    {KResultVLPNoSessionKey, "The remote computer authenticated without a key for the encryption.",
     "VLP no session key", Detail::kPlain},
    {KResultVLPBadDHParameters, "The remote computer offered unsafe encryption parameters.", "VLP bad DH parameters",
     Detail::kPlain},
    {KResultVLPDisplayTooLarge, "The remote computer announced a screen too large to show.", "VLP display too large",
     Detail::kPlain},
    {KResultVLPNegativeLength, "The remote computer sent data with a negative length.", "VLP negative length",
     Detail::kPlain},
    {KResultVLPNotVUNEServer, "The remote computer did not answer as a VUNE server.", "VLP not a VUNE server",
     Detail::kPlain},
    {KResultVLPUndecipherable, "The encrypted data from the remote computer could not be deciphered.",
     "VLP undecipherable stream", Detail::kPlain},
    {KResultVLPPictureTooLarge, "The remote computer sent a picture too large to show.", "VLP picture too large",
     Detail::kPlain},
    {KResultVLPBadRelayMessage, "The Torvane Cloud relay sent data that could not be read. Please try again later.",
     "VLP bad relay message", Detail::kPlain},
    {KResultGSWrongMachine, "The Torvane Cloud computer ID is incorrect.", "[GS] wrong computer id", Detail::kPlain},
    {KResultGSTargetOffline, "The computer is turned off or is not connected to the Internet.",
     "[GS] target machine offline", Detail::kPlain},
    {KResultGSNoTunnels, "Torvane Cloud servers are under maintenance. Please try again later.", "[GS] no tunnels",
     Detail::kPlain},
    {KResultGSWrongRequest, "Torvane Cloud server error. Please try again later.", "[GS] wrong request",
     Detail::kPlain},
    {KResultGSSessionExpired, "Wrong GS session", "[GS] wrong session", Detail::kPlain},
    {KResultGSWrongAccessCode, "Wrong access code", "[GS] wrong access code", Detail::kPlain},
    {KResultGSWrongMachineOrAccessCode, "Wrong computer ID or access code", "[GS] wrong computer ID or access code",
     Detail::kPlain},
    {KResultGSConnectTokenExpired, "The connection token has expired. Please try again.",
     "[GS] one-time connect token has expired", Detail::kPlain},
    {KResultGSConnectionsDisabledByTeam, "Connection are disabled by team administrator.",
     "[vantordesktop] conn disabled by team admin on hub", Detail::kPlain},
    {KResultGSPeerTooOld,
     "The version of Torvane Vantor Quellink Agent on the remote computer is outdated. Update Vantor Quellink Agent to "
     "the latest version.",
     "[GS] old agent", Detail::kPlain},
    {KResultGSClientTooOld,
     "To connect to the version of Torvane Vantor Quellink Agent on the remote computer, update Vantor Quellink.",
     "[GS] old client", Detail::kPlain},
    {KResultGSResolveFailed, "Failed to connect to Torvane Cloud server. Check your Internet connection.",
     "[GS] old client", Detail::kPlain},
    {KResultGSNoTunnelsConnectable,
     "Failed to connect to the Torvane Cloud servers. Your network configuration prohibits outbound connections.",
     "[GS] no tunnels can be connected", Detail::kPlain},
    {KResultGSAgentNoService,
     "Connection to the remote service cannot be established. Ensure that VNC or RDP are enabled on the computer.",
     "[VLP] relay fail", Detail::kPlain},
    {KResultVLPUserNotTrusted, "You must be in the Trusted users list to access a computer.", "VLP user not trusted",
     Detail::kPlain},
    {KResultVLPGracefulCloseByServer, "The session was closed.", "VLP graceful close", Detail::kPlain},
    {KResultVLPRemoteUserNoResponse, "The user of the computer failed to respond in a timely manner.",
     "auth result user did not respond", Detail::kPlain},
    {KResultVLPVideoEncoderFailed, "Video encoder failed", "VLP video enc fail", Detail::kPlain},
    {KResultVLPVideoSessionInvalid, "The remote computer's video session was lost.", "VLP video session invalid",
     Detail::kPlain},
    {KResultVLPVideoCaptureFailed,
     "Video capture failed on the remote workload. Please check the latest graphics drivers are installed.",
     "[vantordesktop] video capture fail", Detail::kPlain},
    {KResultGSAgentTooOld,
     "The version of Torvane Vantor Quellink Agent on the remote computer is outdated. Update the agent to the latest "
     "version.",
     "VLP agent too old", Detail::kPlain},
    {KResultVLPSessionChanged, "The remote session changed.", "VLP session changed", Detail::kPlain},
    {KResultVLPNoUserLoggedOn, "No user is logged on the computer to which you are trying to connect.",
     "No console user", Detail::kPlain},
    {KResultVLPConsoleLocked, "The console session is locked.", "[Common] VLP console locked", Detail::kPlain},
    {KResultVLPNoAuthType, "Only trusted users are allowed to log in.", "[Common] VLP no auth types", Detail::kPlain},
    {KResultVLPFileTransferDeclined, "Your file transfer request was declined.",
     "[Common] Error description - auth fail (FT declined)", Detail::kPlain},
    {KResultVLPReconnectMarker, "The recorded session was reconnected here.", "VLP reconnect marker", Detail::kPlain},
    {KResultVLPBadTrailer, "Incompatible version", "Incompatible version", Detail::kPlain},
    {KResultVLPGracefulClose, "The session was closed.", "VLP graceful close", Detail::kPlain},
    {KResultVLPTemporaryBan, "You have entered wrong authentication data too many times. Try again later.",
     "[Common] VLP time ban", Detail::kPlain},
    {KResultVLPNoUserSession, "No suitable user session is found.", "No user session is found", Detail::kPlain},
    {KResultVLPNewSessionFailed, "Failed to create a new session.", "Failed to create new session during system logon",
     Detail::kPlain},
    {KResultVLPDisplayStreamFailed,
     "Display capture failed to start on the remote Mac. Verify that Torvane Vantor Quellink Agent has the required "
     "permissions.\nSee",
     "[Common] VLP display stream fail; help URL follows.", Detail::kHelpAddress},
    {KResultRemoteUserEnded, "Your session was disconnected by the user.", "[Common] user disconnected remote session.",
     Detail::kPlain},
    {KResultVLPSessionLimit, "The sessions limit was reached. There is an existing session on the remote computer.",
     "[common] Session limit reached", Detail::kPlain},
    {KResultVLPBadDisplayInfo, "The remote computer sent display information without a size.",
     "VLP display info without size", Detail::kPlain},
    {KResultVLPNoLogonServers,
     "Currently, there are no available logon servers to check the user authentication.\nIf the computer is in a "
     "domain, check the availability of the domain controller.",
     "[common] No logon servers", Detail::kPlain},
    {KResultVLPBadPlaybackFile, "The recorded session file is corrupted.", "[common] bad .vlrec", Detail::kPlain},
    {KResultRecordingEmpty, "The recording is empty.", "[common] no video data in .vlrec", Detail::kPlain},
    {KResultCloudDisabledByPolicy, "Cloud connections are disabled by group policy.",
     "[common] cloud disabled policy enforced", Detail::kPlain},
    {KResultVLPElevationRejected, "The user rejected the Windows UAC prompt.", "[common] user cancelled UAC prompt",
     Detail::kPlain},
    {KResultGSAgentNoVNCService,
     "Connection to the remote Screen Sharing service cannot be established. Ensure that the service is enabled on the "
     "target workload.",
     "[VLP] vnc relay fail", Detail::kPlain},
    {KResultRDPRelayStartFailed,
     "Connection to the Remote Desktop service cannot be established. Ensure that the service is enabled on the target "
     "workload.",
     "[VLP] rdp relay fail", Detail::kPlain},
    {KResultVLPVideoCaptureFailedPipeWire,
     "Video capture failed on the remote workload. Please check latest updates and graphics drivers are installed.",
     "[vantordesktop] video capture fail pipewire", Detail::kPlain},
    {KResultVLPAgentStartFailed, "Failed to start Agent on the remote computer.", "[common] agent kickstart fail",
     Detail::kPlain},
    {KResultVLPAuthenticationError, "Unknown authentication error.", "[common] logon error", Detail::kPlain},
    {KResultTLSNegotiationFailed, "SSL/TLS negotiation failed.", "Dispatcher error code", Detail::kPlain},
    {KResultTLSInvalidChain, "Invalid SSL certificate chain", "Dispatcher error code", Detail::kPlain},
    {KResultTLSNameMismatch, "Invalid SSL certificate common name", "Dispatcher error code", Detail::kPlain},
    {KResultTLSSelfSigned, "Invalid SSL self-signed certificate", "Dispatcher error code", Detail::kPlain},
    {KResultGSWorkloadOffline, "The workload is turned off or is not connected to the Internet",
     "[vantordesktop] target machine offline", Detail::kPlain},
    {KResultGSCloudConnectFailed, "Connection cannot be established. Please reconnect from the console.",
     "[vantordesktop] broken connection", Detail::kPlain},
    {KResultCloudNotLoggedIn, "Sign in to your Torvane Cloud account first.", "Cloud not logged in", Detail::kPlain},
    {KResultPolicyNotDeployed,
     "To use this feature, apply a remote management plan that has the corresponding feature enabled to the workload.",
     "[common] policy not deployed", Detail::kPlain},
    {KResultPolicyFeatureNotDeployed,
     "To use this feature, apply a remote management plan that has the corresponding feature enabled to the workload.",
     "[common] policy not deployed", Detail::kPlain},
    {KResultConsoleUnknownError, "Unknown server error. Please reconnect from the console.",
     "[common] unknown server error", Detail::kPlain},
    {KResultConsoleTokenExpired, "Your connection session has expired. Please reconnect from the console.",
     "[common] one time token expired", Detail::kPlain},
    {KResultConsoleServerError, "Server error. Please try connecting again.", "[common] server reporting error",
     Detail::kPlain},
    {KResultConsoleProxyError, "Proxy connection error. Please make sure your proxy configuration is correct.",
     "[common] proxy error", Detail::kPlain},
};

// Finds the table row of a code, or null. It compares row by row from the top, so the result does
// not depend on how the table is sorted and a new row can go wherever its group is. The cost grows
// with the number of rows, but localizedErrorMessage searches only once per message. The pointer
// refers to the constant table and must not be freed.
const ErrorRow* rowOfCode(KResult code) {
    // The loop variable has to be a reference. The address of the row is returned, and with a copy
    // per turn it would point to a local object that is gone when the function returns.
    for (const ErrorRow& row : kErrors)
        if (row.code == code)
            return &row;
    // Null is an ordinary answer here, not a failure: it sends localizedErrorMessage into its
    // handling of codes without a sentence. Returning the KResultFail row instead would lose the
    // number that lets the user quote such a code.
    return nullptr;
}

// An empty detail text says nothing: the sentence stands instead.
bool hasText(KString* text) { return text && text->length() > 0; }

}  // namespace

// Builds the message in two stages. A code without a row is settled first, from the detail and the
// number; a code with a row is then handled by the row's detail value. With the detail "Bad
// reply", a rowless code 1234 gives "Bad reply (1234)", KResultRDPServerError gives "Bad reply"
// and KResultTimeout gives "Network timeout". A null and an empty detail count as the same. The
// method is static and does not use m_titles, so it works without the shared object.
KSmartPtr<KString> VLKeyStrings::localizedErrorMessage(KResult code, KString* detail) {
    // The row is sought before the detail is looked at, because the row decides whether the detail
    // may be shown at all. The pointer stays valid throughout, as the table has static storage.
    const ErrorRow* row = rowOfCode(code);
    // Each path inside this block returns, so the code after it can use the row without another
    // null test. The test for KResultRFBExtendedSecurity sits in here because that code has no
    // row; were it given one, the row's detail value would decide and that test would no longer be
    // reached.
    if (!row) {
        // An extended security failure has no sentence of its own: the failing component's text, or the code.
        if (code == KResultRFBExtendedSecurity && hasText(detail))
            return detail;
        // Another code without a row: the failing component's own sentence where it gave one,
        // with the code the user can quote, since "Unknown error" would hide a cause the session
        // already named; else "Unknown error" and the code.
        if (hasText(detail))
            return detail->stringByAppendingFormat(KSTR(" (%d)"), static_cast<int>(code));
        // Reached when there is neither a row nor a detail text, also by
        // KResultRFBExtendedSecurity. The text and the note are the same pair as in the
        // KResultFail row, so both places ask klocalize for the same translation. KResultFail
        // itself does not come here: it has a row and, without a detail, reads "Unknown error"
        // with no number.
        KSmartPtr<KString> unknown = klocalize("Unknown error", "Dispatcher error code");
        // The blank belongs to the format, so the translated text needs none at its end. A rowless
        // code 1234 gives "Unknown error 1234", without the brackets that follow a detail text.
        // The cast gives %d the int it expects, whatever type KResult has.
        return unknown->stringByAppendingFormat(KSTR(" %d"), static_cast<int>(code));
    }
    // All five values have a case and there is no default, so a compiler that checks switches over
    // enumerations can report a value added later without one. Such a value would otherwise drop
    // out of the switch and give the bare sentence. The two address cases return from inside,
    // kPlain leaves by break, and the two detail cases do either, depending on the detail.
    switch (row->detail) {
    case Detail::kPlain:
        break;
    // Five rows come here: KResultFail, KResultRFBAuthFailed, KResultRFBCommonCredentialFailed,
    // KResultRDPControlUnknownError and KResultRDPServerError. For them the sentence is only the
    // fallback, so "Error during RDP connection" and the like in plain rows cannot be replaced
    // this way.
    case Detail::kDetailOrText:
        // The test looks for null before it asks for the length, so a null string is allowed here.
        // A detail made of blanks alone has a length above zero and counts as text, so it would be
        // shown as it is.
        if (hasText(detail))
            return detail;
        break;
    // The detail is put behind a fixed introduction instead of standing alone, so the message
    // still names the gateway as the source. The detail "access denied" gives "RD gateway error:
    // access denied"; a null or empty one gives the row's "RD gateway RPC error."
    case Detail::kGatewayDetail:
        // The prefix, not the row's text, is translated here, together with its closing blank,
        // which separates it from the detail. The detail is appended as a plain string and not as
        // a format, so percent signs in it are left alone. Without the test, an empty detail would
        // leave a message that ends in a colon and a blank.
        if (hasText(detail))
            return klocalize("RD gateway error: ", row->note)->stringByAppendingString(detail);
        break;
    // The detail is not used in this case or the next, even when it is given: the instruction and
    // the address are the same whatever the component reported.
    case Detail::kKnowledgeBaseAddress:
        // The format adds the full stop that ends the sentence, so the row's text stops after "see
        // " and carries none. The address goes in as an argument, which keeps it out of the text
        // to translate. The result of klocalize is used at once without a null test, here and in
        // the other branches that append, so it has to be a string.
        return klocalize(row->text, row->note)->stringByAppendingFormat(KSTR("%s."), kRemoteDesktopUpdateArticle);
    // The row's text contains a line break before "See", so the finished message has more than one
    // line and whatever shows it has to allow for that. KResultVLPNoLogonServers has a line break
    // as well, in a plain row.
    case Detail::kHelpAddress:
        // The address is the last thing in the message. No full stop is added, in contrast to the
        // article's address, so nothing follows that could be taken for a part of it.
        return klocalize(row->text, row->note)->stringByAppendingFormat(KSTR(" %s"), kScreenCapturePermissionsHelp);
    }
    // The common end for rows whose sentence stands unchanged: the plain ones, and those of the
    // two detail cases when the detail is null or empty. The translation is asked for at each call
    // and not kept here, unlike the titles in m_titles, which stay as they are until fillTitles
    // runs again. No code number is added on this path.
    return klocalize(row->text, row->note);
}

// The size is taken from the array itself, so a new row is counted without a further edit. It
// counts rows, not distinct codes, so a code entered twice would count twice. Together with
// messageCodeAtIndex it lets a caller walk the table from outside, which it could not do
// otherwise, since kErrors is local to the unnamed namespace.
size_t VLKeyStrings::messageCodeCount() { return std::size(kErrors); }

// Valid indexes run from 0 to messageCodeCount() - 1. In a table of 3 rows, 0, 1 and 2 would give
// codes and 3 would give 0, because the comparison is strict. It is made before the access, so an
// index past the end does not read beyond the array. As size_t has no sign, a negative number
// passed by mistake becomes a huge index and also gives 0. Bound a loop by the count rather than
// by waiting for 0.
KResult VLKeyStrings::messageCodeAtIndex(size_t index) { return index < std::size(kErrors) ? kErrors[index].code : 0; }

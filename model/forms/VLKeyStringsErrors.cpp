// The sentences of result codes, VLKeyStrings::localizedErrorMessage. Codes are grouped by range,
// largest first within a group. The program's names are part of the English texts, so that the
// translations carry them too.
#include "forms/VLKeyStrings.h"

#include "system/KLocalize.h"

#include <iterator>

namespace {

// How a row uses the failing component's detail text.
enum class Detail {
    kPlain,                 // ignored
    kDetailOrText,          // the detail text when given, else the sentence
    kGatewayDetail,         // "RD gateway error: " and the detail when given, else the sentence
    kKnowledgeBaseAddress,  // the sentence, the vendor's article and a full stop
    kHelpAddress,           // the sentence, a blank and our help page
};

struct ErrorRow {
    KResult code;
    const char* text;
    const char* note;
    Detail detail;
};

// The vendor's article on updating its remote desktop control, and our page on the permissions
// that screen capture needs on macOS. Addresses are not translated.
constexpr char kRemoteDesktopUpdateArticle[] = "https://support.microsoft.com/kb/969084";
constexpr char kScreenCapturePermissionsHelp[] = "https://support.torvane.com/kb/macos-screen-capture-permissions";

const ErrorRow kErrors[] = {
    {-1, "Unknown error", "Dispatcher error code", Detail::kDetailOrText},
    {-2, "Network timeout", "Dispatcher error code", Detail::kPlain},
    {-8, "No permission", "No permission nresult", Detail::kPlain},
    {-13, "Credentials are valid, but your account has authentication restrictions. Contact your system administrator.",
     "[Common] Error description - auth fail (auth restriction)", Detail::kPlain},
    {-103, "The connection was interrupted.", "Dispatcher error code", Detail::kPlain},
    {-104, "Connection refused", "Dispatcher error code", Detail::kPlain},
    {-105, "The host cannot be reached.", "Dispatcher error code", Detail::kPlain},
    {-106, "Connection reset by peer", "[Common] Error description", Detail::kPlain},
    {-107, "The host is offline.", "Dispatcher error code", Detail::kPlain},
    {-108, "The connection was interrupted.", "Dispatcher error code", Detail::kPlain},
    {-109, "The connection was interrupted.", "Dispatcher error code", Detail::kPlain},
    {-111, "The network is down.", "Dispatcher error code", Detail::kPlain},
    {-112, "The network cannot be reached.", "Dispatcher error code", Detail::kPlain},
    {-130, "Decoder internal error", "Dispatcher error code", Detail::kPlain},
    {-503, "The file or directory already exists.", "File exists nresult", Detail::kPlain},
    {-505, "The file or folder cannot be used: its permissions do not allow it.",
     "File insufficient permissions nresult", Detail::kPlain},
    {-550, "The service already exists.", "Service exists nresult", Detail::kPlain},
    {-551, "The service is marked for deletion.", "Service marked for delete nresult", Detail::kPlain},
    {-552, "The service does not exist.", "Service does not exist nresult", Detail::kPlain},
    {-553, "The service is already running.", "Service already running nresult", Detail::kPlain},
    {-601, "Torvane Cloud server error. Please try again later.", "[GS] old client", Detail::kPlain},
    {-605, "No Internet connection", "Cloud connect fails", Detail::kPlain},
    {-700, "Proxy: invalid response", "[Common] Error description", Detail::kPlain},
    {-701, "Proxy: invalid username or password", "[Common] Error description", Detail::kPlain},
    {-702, "Proxy: invalid authentication type", "[Common] Error description", Detail::kPlain},
    {-703, "Proxy: authentication is required", "[Common] Error description", Detail::kPlain},
    {-1000, "Unsupported color depth", "Dispatcher error code", Detail::kPlain},
    {-1001, "Invalid VNC server data received", "Dispatcher error code", Detail::kPlain},
    {-1002, "Decoder internal error", "Dispatcher error code", Detail::kPlain},
    {-1500, "The hostname cannot be resolved.", "[Common] Error description", Detail::kPlain},
    {-1501, "Connection timeout", "[Common] Error description", Detail::kPlain},
    {-1502, "Connection error", "[Common] Error description", Detail::kPlain},
    {-1503, "You cannot control your own screen.", "[RFB] connecting to itself", Detail::kPlain},
    {-2000, "Invalid VNC protocol version. Verify that the VNC server is running and the port is correct.",
     "[Common] Error description", Detail::kPlain},
    {-2001, "The protocol version is not supported.", "[Common] Error description", Detail::kPlain},
    {-2002, "A Remote Desktop application is open on to which you are trying to connect.", "[Common] Error description",
     Detail::kPlain},
    {-2006, "The connection was closed by the remote user.", "[RFB] closed by remote user", Detail::kPlain},
    {-2007, "The VNC server returned invalid data. If the problem persists, disable server scaling.",
     "[Common] Error description - Apple sent us wrong FB size", Detail::kPlain},
    {-2008, "The VNC server announced a screen too large to show.", "RFB framebuffer too large", Detail::kPlain},
    {-2009, "No supported connection types", "[VL] no supported connection types", Detail::kPlain},
    {-2010, "The VNC server sends the password only unencrypted, which the connection's settings do not allow.",
     "RFB unencrypted password refused", Detail::kPlain},
    {-2011, "The server's certificate was not accepted.", "RFB certificate refused", Detail::kPlain},
    {-2012, "The VNC server refused the security type the viewer chose.", "RFB VeNCrypt subtype refused",
     Detail::kPlain},
    {-2013, "The VNC server sent a message the viewer does not know.", "RFB unknown message", Detail::kPlain},
    {-2014, "The VNC server sent a color map, which the viewer does not support.", "RFB color map", Detail::kPlain},
    {-2050, "Authentication failed. Check the validity of the credentials.",
     "[Common] Error description - auth result (fail)", Detail::kDetailOrText},
    {-2051, "Too many connections", "[Common] Error description - auth fail (too many connections)", Detail::kPlain},
    {-2052, "Wrong security type", "[Common] Error description - auth fail (wrong security)", Detail::kPlain},
    {-2053, "Your screen sharing request was declined.",
     "[Common] Error description - auth fail (screen sharing declined)", Detail::kPlain},
    {-2054, "Connecting to itself is prohibited.", "[Common] Error description - auth fail (connect to itself)",
     Detail::kPlain},
    {-2055, "The audit log is full or locked.", "[Common] Error description - auth fail (AMT audit log failure)",
     Detail::kPlain},
    {-2056, "The client is busy.", "[Common] Error description - auth fail (AMT client busy)", Detail::kPlain},
    {-2057, "Unsupported AMT authentication type", "[Common] Error description - auth fail (AMT unsupported)",
     Detail::kPlain},
    {-2061, "The specified common credentials cannot be used for authentication.",
     "[Common] Error description - cannot apply common credential", Detail::kPlain},
    {-2062, "Authentication failed. Check if the common credentials are valid.",
     "[Common] Error description - auth result (fail)", Detail::kDetailOrText},
    {-2063, "The user of the computer failed to respond in a timely manner.", "auth result user did not respond",
     Detail::kPlain},
    {-2072, "You were disconnected due to inactivity. You can configure the idle timeout in the application settings.",
     "[common] idle time limit", Detail::kPlain},
    {-2105, "SSH failed.", "Dispatcher error code", Detail::kPlain},
    {-2106, "SSH negotiation failed.", "Dispatcher error code", Detail::kPlain},
    {-2107, "Unverified SSH public key", "Dispatcher error code", Detail::kPlain},
    {-2108, "SSH authentication failed.", "Dispatcher error code", Detail::kPlain},
    {-2109, "The SSH password of the selected user has expired.", "Dispatcher error code", Detail::kPlain},
    {-2110, "The SSH server does not support the selected authentication.", "Dispatcher error code", Detail::kPlain},
    {-2111, "The SSH private key file cannot be found or decrypted.", "Dispatcher error code", Detail::kPlain},
    {-2112, "The SSH server cannot establish a connection to the destination host.", "Dispatcher error code",
     Detail::kPlain},
    {-2113, "SSH channel request denied", "Dispatcher error code", Detail::kPlain},
    {-2114, "SSH key exchange failed.", "Dispatcher error code", Detail::kPlain},
    {-2115, "The SSH private key is not set.", "Dispatcher error code", Detail::kPlain},
    {-3001, "The disconnection was initiated by an administrative tool on the server in another session.",
     "[RDP] Dispatcher error code", Detail::kPlain},
    {-3002,
     "The disconnection was due to a forced log out initiated by an administrative tool on the server in another "
     "session.",
     "[RDP] Dispatcher error code", Detail::kPlain},
    {-3003, "The idle session limit timer on the server has elapsed.", "[RDP] Dispatcher error code", Detail::kPlain},
    {-3004, "The active session limit timer on the server has elapsed.", "[RDP] Dispatcher error code", Detail::kPlain},
    {-3005, "Disconnected by another connection", "[RDP] Dispatcher error code", Detail::kPlain},
    {-3006, "The server denied the connection.", "[RDP] Dispatcher error code", Detail::kPlain},
    {-3007, "The user cannot connect to the server due to insufficient access privileges.",
     "[RDP] Dispatcher error code", Detail::kPlain},
    {-3008,
     "The server does not accept saved user credentials and requires that the users enter their credentials for each "
     "connection.",
     "[RDP] Dispatcher error code", Detail::kPlain},
    {-3009, "The disconnection was initiated by an administrative tool on the server running in the user's session.",
     "[RDP] Dispatcher error code", Detail::kPlain},
    {-3010, "Logged out by user", "[RDP] Dispatcher error code", Detail::kPlain},
    {-3011, "Licensing failed.", "[RDP] Dispatcher error code", Detail::kPlain},
    {-3012, "The credentials are right, but the password must be changed. Contact your system administrator.",
     "[Common] Error description - auth fail (RDP password must change)", Detail::kPlain},
    {-3013, "RDP TLS connection error. Check if the credentials are valid.", "[RDP] RDP connection error code",
     Detail::kPlain},
    {-3014,
     "No authority could be contacted for authentication. The domain name of the authenticating party could be wrong, "
     "the domain could be unreachable, or there might have been a trust relationship failure.",
     "[Common] Error description - auth fail (no logon servers)", Detail::kPlain},
    {-3027,
     "The logon request failed because the trust relationship between this workstation and the primary domain failed.",
     "[Common] Error description - auth fail (trusted relationship failure)", Detail::kPlain},
    {-3028, "The display driver in the remote session did not report any status within the time allotted for startup.",
     "[RDP] Dispatcher error code", Detail::kPlain},
    {-3030, "Failed to connect to the RD gateway server.", "[RDP] gateway error", Detail::kPlain},
    {-3031, "RD gateway authentication failed.", "[RDP] gateway error", Detail::kPlain},
    {-3032, "RAP access denied. Verify that the RD gateway resource authorization policy is correct.",
     "[RDP] Dispatcher error code", Detail::kPlain},
    {-3033, "NAP access denied. Verify that the RD gateway connection authorization policy is correct.",
     "[RDP] Dispatcher error code", Detail::kPlain},
    {-3034, "RD gateway RPC error.", "[RDP] Dispatcher error code", Detail::kGatewayDetail},
    {-3035, "The RD gateway cannot connect to the target server. Check the server hostname and port.",
     "[RDP] Dispatcher error code", Detail::kPlain},
    {-3036, "RD gateway internal error", "[RDP] Dispatcher error code", Detail::kPlain},
    {-3100, "RAIL: application is not in the allowed list", "[RDP] Dispatcher error code", Detail::kPlain},
    {-3102, "RAIL: file not found", "[RDP] Dispatcher error code", Detail::kPlain},
    {-3200, "Failed to initialize Microsoft Remote Desktop Control.", "[VL] msrdp no component", Detail::kPlain},
    {-3201, "Update Microsoft Remote Desktop Control to the latest version. For more details, see ",
     "[VL] msrdp old component", Detail::kKnowledgeBaseAddress},
    {-3202,
     "The server to which you are trying to connect requires NLA authentication. If your operating system is Windows "
     "XP, you might need to explicitly enable it.",
     "[VL] msrdp nla req", Detail::kPlain},
    {-3203, "Unknown Microsoft Remote Desktop component error", "msrdp unknown error", Detail::kDetailOrText},
    {-3204, "Error during RDP connection", "[RDP] msrdp fatal error", Detail::kPlain},
    {-3206, "The account is disabled.", "[RDP] msrdp error", Detail::kPlain},
    {-3207, "The account is locked.", "[RDP] msrdp error", Detail::kPlain},
    {-3208, "Account restriction", "[RDP] msrdp error", Detail::kPlain},
    {-3209, "Your password has expired.", "[RDP] msrdp error", Detail::kPlain},
    {-3210, "The credentials are right, but the password must be changed. Contact your system administrator.",
     "[Common] Error description - auth fail (RDP password must change)", Detail::kPlain},
    {-3300, "The connection to the RDP server failed.", "RDP transport failed", Detail::kPlain},
    {-3301, "The RDP server sent data that could not be read.", "RDP protocol error", Detail::kPlain},
    {-3302, "The security negotiation with the RDP server failed.", "RDP negotiation failed", Detail::kPlain},
    {-3303, "The TLS connection to the RDP server failed.", "RDP TLS failed", Detail::kPlain},
    {-3304, "The RDP server's certificate was rejected.", "RDP certificate rejected", Detail::kPlain},
    {-3305, "The RDP server did not accept the connection's settings.", "RDP MCS connect failed", Detail::kPlain},
    {-3306, "The RDP server refused a channel of the connection.", "RDP channel join failed", Detail::kPlain},
    {-3307, "Licensing failed.", "[RDP] Dispatcher error code", Detail::kPlain},
    {-3308, "The security exchange with the RDP server failed.", "RDP security failed", Detail::kPlain},
    {-3309, "The server ended the session.", "[RDP] Dispatcher error code", Detail::kPlain},
    {-3310, "Connection timeout", "[Common] Error description", Detail::kPlain},
    {-3311, "The authentication was cancelled.", "RDP authentication cancelled", Detail::kPlain},
    {-3312, "The connection to the RDP server is not established.", "RDP not connected", Detail::kPlain},
    {-3313, "The RDP server requires a security type the viewer does not support.", "RDP unsupported security",
     Detail::kPlain},
    {-3314, "The server ended the session because of an error.", "[RDP] Dispatcher error code", Detail::kDetailOrText},
    {-3315, "The RDP server refused a request of the connection.", "RDP unsupported request", Detail::kPlain},
    {-3316, "The remote computer created a graphics surface too large to show.", "RDP surface too large",
     Detail::kPlain},
    {-3317, "The remote computer announced an application window too large to show.", "RDP RemoteApp window too large",
     Detail::kPlain},
    {-4001, "The remote computer sent a message larger than the session allows.", "VLP frame too large",
     Detail::kPlain},
    {-4002, "The remote computer authenticated without a key for the encryption.", "VLP no session key",
     Detail::kPlain},
    {-4003, "The remote computer offered unsafe encryption parameters.", "VLP bad DH parameters", Detail::kPlain},
    {-4004, "The remote computer announced a screen too large to show.", "VLP display too large", Detail::kPlain},
    {-4005, "The remote computer sent data with a negative length.", "VLP negative length", Detail::kPlain},
    {-4006, "The remote computer did not answer as a VUNE server.", "VLP not a VUNE server", Detail::kPlain},
    {-4007, "The encrypted data from the remote computer could not be deciphered.", "VLP undecipherable stream",
     Detail::kPlain},
    {-4008, "The remote computer sent a picture too large to show.", "VLP picture too large", Detail::kPlain},
    {-4009, "The Torvane Cloud relay sent data that could not be read. Please try again later.",
     "VLP bad relay message", Detail::kPlain},
    {-10001, "The Torvane Cloud computer ID is incorrect.", "[GS] wrong computer id", Detail::kPlain},
    {-10002, "The computer is turned off or is not connected to the Internet.", "[GS] target machine offline",
     Detail::kPlain},
    {-10003, "Torvane Cloud servers are under maintenance. Please try again later.", "[GS] no tunnels", Detail::kPlain},
    {-10004, "Torvane Cloud server error. Please try again later.", "[GS] wrong request", Detail::kPlain},
    {-10005, "Wrong GS session", "[GS] wrong session", Detail::kPlain},
    {-10008, "Wrong access code", "[GS] wrong access code", Detail::kPlain},
    {-10010, "Wrong computer ID or access code", "[GS] wrong computer ID or access code", Detail::kPlain},
    {-10014, "The connection token has expired. Please try again.", "[GS] one-time connect token has expired",
     Detail::kPlain},
    {-10022, "Connection are disabled by team administrator.", "[vantordesktop] conn disabled by team admin on hub",
     Detail::kPlain},
    {-10052,
     "The version of Torvane Vantor Quellink Agent on the remote computer is outdated. Update Vantor Quellink Agent to "
     "the latest version.",
     "[GS] old agent", Detail::kPlain},
    {-10053,
     "To connect to the version of Torvane Vantor Quellink Agent on the remote computer, update Vantor Quellink.",
     "[GS] old client", Detail::kPlain},
    {-10054, "Failed to connect to Torvane Cloud server. Check your Internet connection.", "[GS] old client",
     Detail::kPlain},
    {-10055,
     "Failed to connect to the Torvane Cloud servers. Your network configuration prohibits outbound connections.",
     "[GS] no tunnels can be connected", Detail::kPlain},
    {-10100,
     "Connection to the remote service cannot be established. Ensure that VNC or RDP are enabled on the computer.",
     "[VLP] relay fail", Detail::kPlain},
    {-10102, "You must be in the Trusted users list to access a computer.", "VLP user not trusted", Detail::kPlain},
    {-10108, "The session was closed.", "VLP graceful close", Detail::kPlain},
    {-10109, "The user of the computer failed to respond in a timely manner.", "auth result user did not respond",
     Detail::kPlain},
    {-10110, "Video encoder failed", "VLP video enc fail", Detail::kPlain},
    {-10112, "The remote computer's video session was lost.", "VLP video session invalid", Detail::kPlain},
    {-10116, "Video capture failed on the remote workload. Please check the latest graphics drivers are installed.",
     "[vantordesktop] video capture fail", Detail::kPlain},
    {-10117,
     "The version of Torvane Vantor Quellink Agent on the remote computer is outdated. Update the agent to the latest "
     "version.",
     "VLP agent too old", Detail::kPlain},
    {-10118, "The remote session changed.", "VLP session changed", Detail::kPlain},
    {-10119, "No user is logged on the computer to which you are trying to connect.", "No console user",
     Detail::kPlain},
    {-10121, "The console session is locked.", "[Common] VLP console locked", Detail::kPlain},
    {-10122, "Only trusted users are allowed to log in.", "[Common] VLP no auth types", Detail::kPlain},
    {-10124, "Your file transfer request was declined.", "[Common] Error description - auth fail (FT declined)",
     Detail::kPlain},
    {-10126, "The recorded session was reconnected here.", "VLP reconnect marker", Detail::kPlain},
    {-10127, "Incompatible version", "Incompatible version", Detail::kPlain},
    {-10128, "The session was closed.", "VLP graceful close", Detail::kPlain},
    {-10129, "You have entered wrong authentication data too many times. Try again later.", "[Common] VLP time ban",
     Detail::kPlain},
    {-10131, "No suitable user session is found.", "No user session is found", Detail::kPlain},
    {-10132, "Failed to create a new session.", "Failed to create new session during system logon", Detail::kPlain},
    {-10133,
     "Display capture failed to start on the remote Mac. Verify that Torvane Vantor Quellink Agent has the required "
     "permissions.\nSee",
     "[Common] VLP display stream fail; help URL follows.", Detail::kHelpAddress},
    {-10135, "Your session was disconnected by the user.", "[Common] user disconnected remote session.",
     Detail::kPlain},
    {-10138, "The sessions limit was reached. There is an existing session on the remote computer.",
     "[common] Session limit reached", Detail::kPlain},
    {-10139, "The remote computer sent display information without a size.", "VLP display info without size",
     Detail::kPlain},
    {-10142,
     "Currently, there are no available logon servers to check the user authentication.\nIf the computer is in a "
     "domain, check the availability of the domain controller.",
     "[common] No logon servers", Detail::kPlain},
    {-10143, "The recorded session file is corrupted.", "[common] bad .vlrec", Detail::kPlain},
    {-10144, "The recording is empty.", "[common] no video data in .vlrec", Detail::kPlain},
    {-10145, "Cloud connections are disabled by group policy.", "[common] cloud disabled policy enforced",
     Detail::kPlain},
    {-10146, "The user rejected the Windows UAC prompt.", "[common] user cancelled UAC prompt", Detail::kPlain},
    {-10147,
     "Connection to the remote Screen Sharing service cannot be established. Ensure that the service is enabled on the "
     "target workload.",
     "[VLP] vnc relay fail", Detail::kPlain},
    {-10148,
     "Connection to the Remote Desktop service cannot be established. Ensure that the service is enabled on the target "
     "workload.",
     "[VLP] rdp relay fail", Detail::kPlain},
    {-10149,
     "Video capture failed on the remote workload. Please check latest updates and graphics drivers are installed.",
     "[vantordesktop] video capture fail pipewire", Detail::kPlain},
    {-10150, "Failed to start Agent on the remote computer.", "[common] agent kickstart fail", Detail::kPlain},
    {-10151, "Unknown authentication error.", "[common] logon error", Detail::kPlain},
    {-12000, "SSL/TLS negotiation failed.", "Dispatcher error code", Detail::kPlain},
    {-12001, "Invalid SSL certificate chain", "Dispatcher error code", Detail::kPlain},
    {-12002, "Invalid SSL certificate common name", "Dispatcher error code", Detail::kPlain},
    {-12003, "Invalid SSL self-signed certificate", "Dispatcher error code", Detail::kPlain},
    {-14056, "The workload is turned off or is not connected to the Internet", "[vantordesktop] target machine offline",
     Detail::kPlain},
    {-14058, "Connection cannot be established. Please reconnect from the console.",
     "[vantordesktop] broken connection", Detail::kPlain},
    {-30001, "Sign in to your Torvane Cloud account first.", "Cloud not logged in", Detail::kPlain},
    {-50000,
     "To use this feature, apply a remote management plan that has the corresponding feature enabled to the workload.",
     "[common] policy not deployed", Detail::kPlain},
    {-50001,
     "To use this feature, apply a remote management plan that has the corresponding feature enabled to the workload.",
     "[common] policy not deployed", Detail::kPlain},
    {-99990, "Unknown server error. Please reconnect from the console.", "[common] unknown server error",
     Detail::kPlain},
    {-99991, "Your connection session has expired. Please reconnect from the console.",
     "[common] one time token expired", Detail::kPlain},
    {-99992, "Server error. Please try connecting again.", "[common] server reporting error", Detail::kPlain},
    {-99993, "Proxy connection error. Please make sure your proxy configuration is correct.", "[common] proxy error",
     Detail::kPlain},
};

const ErrorRow* rowOfCode(KResult code) {
    for (const ErrorRow& row : kErrors)
        if (row.code == code)
            return &row;
    return nullptr;
}

// An empty detail text says nothing: the sentence stands instead.
bool hasText(KString* text) { return text && text->length() > 0; }

}  // namespace

KSmartPtr<KString> VLKeyStrings::localizedErrorMessage(KResult code, KString* detail) {
    const ErrorRow* row = rowOfCode(code);
    if (!row) {
        // -2003 has no sentence of its own: the failing component's text, or the code.
        if (code == -2003 && hasText(detail))
            return detail;
        // Another code without a row: the failing component's own sentence where it gave one,
        // with the code the user can quote; else the code alone.
        if (hasText(detail))
            return detail->stringByAppendingFormat(KSTR(" (%d)"), static_cast<int>(code));
        KSmartPtr<KString> unknown = klocalize("Unknown error", "Dispatcher error code");
        return unknown->stringByAppendingFormat(KSTR(" %d"), static_cast<int>(code));
    }
    switch (row->detail) {
    case Detail::kPlain:
        break;
    case Detail::kDetailOrText:
        if (hasText(detail))
            return detail;
        break;
    case Detail::kGatewayDetail:
        if (hasText(detail))
            return klocalize("RD gateway error: ", row->note)->stringByAppendingString(detail);
        break;
    case Detail::kKnowledgeBaseAddress:
        return klocalize(row->text, row->note)->stringByAppendingFormat(KSTR("%s."), kRemoteDesktopUpdateArticle);
    case Detail::kHelpAddress:
        return klocalize(row->text, row->note)->stringByAppendingFormat(KSTR(" %s"), kScreenCapturePermissionsHelp);
    }
    return klocalize(row->text, row->note);
}

size_t VLKeyStrings::messageCodeCount() { return std::size(kErrors); }

KResult VLKeyStrings::messageCodeAtIndex(size_t index) { return index < std::size(kErrors) ? kErrors[index].code : 0; }

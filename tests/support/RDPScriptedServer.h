// The tests' own scripted RDP server (tests/peers/rdp-scripted-server.py), for what a real
// server cannot be made to do on demand: a changed certificate, a refused negotiation, an
// auto-reconnect cookie, an error info, a logon error, a reactivation, hostile PDUs. The helper
// starts it on 127.0.0.1 on a free port with a scenario, waits (bounded) until it listens, reads
// the log of what the client sent, and stops it.
//
//   RDPScriptedServer server;
//   if (!server.start(R"([{"step": "accept"}, {"step": "bitmap", "width": 8, "height": 8},
//                         {"step": "wait-for", "prefix": "input key", "count": 2}, {"step": "close"}])"))
//       SKIP_OR_FAIL_IN_CI() << server.failure();
//   ... connect the client to 127.0.0.1:server.port() ...
//   ASSERT_TRUE(server.waitForLine("active", 20));
//   EXPECT_EQ(RDPScriptedServer::field(server.lines("input key")[0], "sc"), "0x1e");
//
// THE SCENARIO is a JSON list of steps, run in order; each step is an object whose "step" names
// it. The server only speaks Enhanced RDP Security with TLS (no Standard RDP Security, no NLA).
//
// Connection steps:
//   {"step": "accept", ...}     waits (60 s at most) for the next TCP connection and runs the
//       connection sequence (30 s at most) until the session is active: X.224 Connection Confirm selecting
//       PROTOCOL_SSL, the TLS handshake, MCS Connect Response (server core, security data saying
//       "none", network data with a channel id for each of the client's channels, message
//       channel), Attach User Confirm, Channel Join Confirms, the Client Info, licensing, Demand
//       Active, the finalisation answers (Synchronize, Control Cooperate, Control Granted Control,
//       Font Map). A scenario that does not begin with "accept" begins with a plain one. Fields,
//       all optional:
//         "failure": "SSL_REQUIRED_BY_SERVER" | "SSL_NOT_ALLOWED_BY_SERVER" | "SSL_CERT_NOT_ON_SERVER"
//                    | "INCONSISTENT_FLAGS" | "HYBRID_REQUIRED_BY_SERVER"
//                    | "SSL_WITH_USER_AUTH_REQUIRED_BY_SERVER" | a number
//             answers the Connection Request with this RDP_NEG_FAILURE and closes the connection.
//             Without it, a request that does not offer PROTOCOL_SSL gets SSL_REQUIRED_BY_SERVER
//             (a request without RDP_NEG_REQ is closed unanswered).
//         "certificate": "first" (default) | "second" | "/path/cert.pem" (with "key": "/path/key.pem")
//             the TLS certificate: "first" and "second" are two self-signed ones (CN=localhost)
//             made with openssl when the server starts, so a second connection with "second"
//             shows a changed certificate. Their PEM files are RUN/first.pem and RUN/second.pem.
//         "width", "height" (default 1024x768), "depth" (preferred bits a pixel of the Demand
//             Active, default 32): the desktop of this connection.
//         "input-flags": the Demand Active's input capability flags, a number or a string such
//             as "0x13d" (default 0x3d: scancodes, extended mouse, fast-path input, Unicode;
//             0x100 adds the horizontal wheel).
//         "licensing": "valid-client" (default) | "exchange"
//             "valid-client" ends licensing at once with a STATUS_VALID_CLIENT error alert.
//             "exchange" runs the licensing exchange: License Request, then for a New License
//             Request a Platform Challenge and a New License; for a License Info it checks the
//             licence against those issued earlier in the run and the MAC over the hardware id,
//             then a Platform Challenge, and STATUS_VALID_CLIENT for a licence it issued, a New
//             License for any other.
//         "license-certificate": "x509" (default) | "proprietary"
//             the licence server's certificate in the License Request: an X.509 chain of one
//             self-signed certificate (2048-bit RSA, made with openssl), or a proprietary
//             certificate with a 512-bit key whose signature is made with another key of the
//             server's own, not the well-known signing key (a client that checks that signature
//             refuses it: that is the case it shows).
//         "stop-after": "x224" | "tls" | "mcs" | "client-info" | "licensing"
//             drops the TCP connection right after that phase instead of going on.
//         "hostile": K
//             sends, in place of the PDU of one phase, one cut short or longer inside than the PDU
//             that carries it, logs "sent hostile kind=K" and then only reads what the client
//             sends (the next steps still run): "x224-truncated" (a Connection Confirm whose
//             length indicator promises the negotiation response it lacks), "x224-overlong" (a
//             negotiation response of 65520 bytes said), "mcs-truncated" (a Connect Response that
//             promises 4096 bytes), "mcs-overlong" (a server network data block longer than the
//             blocks), "mcs-channel-count" (network data counting 65535 channels, holding none),
//             "attach-truncated" (an Attach User Confirm without its user id),
//             "join-truncated" (a Channel Join Confirm cut inside its user id), "join-unasked"
//             (a successful confirm of channel 0x7777, never asked for), "licensing-truncated"
//             (a licensing message whose size passes its PDU), "licensing-overlong" (an error
//             alert whose blob passes the message), "demand-active-truncated" (combined
//             capabilities of 0x4000 bytes said), "demand-active-overlong-set" (a capability
//             set longer than the PDU), "demand-active-short-set" (a set of 2 bytes, shorter than
//             its header), "demand-active-set-count" (65535 sets said).
//
// Session steps (on the connection that the last "accept" opened; the channel peers
// tests/peers/rdp_*_peer.py add steps of their own, described in their headers):
//   {"step": "bitmap", "x": 0, "y": 0, "width": 16, "height": 16, "bpp": 32, "color": "#ff0000",
//    "bottom-color": "#0000ff"}
//       fast-path bitmap updates, uncompressed (bpp 15, 16, 24, 32), of one colour, the lower half
//       (rows from (height + 1) / 2 on) in "bottom-color" when given, so a flipped picture shows.
//       A large rectangle goes as bands of rows, one rectangle a PDU (at most 16000 bytes of
//       pixels each).
//   {"step": "arc-cookie", "logon-id": 7, "random": "32 hex digits"}
//       Save Session Info with a logon info extended carrying the auto-reconnect cookie
//       (random chosen by the server when not given). The Client Info of every later connection
//       is checked against it (HMAC-MD5 keyed with the random over the client random, which under
//       TLS is 32 zero bytes).
//   {"step": "logon"}                  Save Session Info, plain logon notification.
//   {"step": "logon-error", "type": T, "data": D}
//       Save Session Info, logon info extended with a logon error notification: T and D are
//       numbers or one of the names LOGON_FAILED_BAD_PASSWORD (0), LOGON_FAILED_UPDATE_PASSWORD (1),
//       LOGON_FAILED_OTHER (2), LOGON_WARNING (3), SESSION_ID (0), LOGON_MSG_DISCONNECT_REFUSED
//       (0xFFFFFFF9), LOGON_MSG_NO_PERMISSION, LOGON_MSG_BUMP_OPTIONS, LOGON_MSG_RECONNECT_OPTIONS,
//       LOGON_MSG_SESSION_TERMINATE, LOGON_MSG_SESSION_CONTINUE (0xFFFFFFFE); the default is type
//       LOGON_MSG_SESSION_CONTINUE, data LOGON_FAILED_BAD_PASSWORD (the credentials refused).
//   {"step": "error-info", "code": 4}  a Set Error Info PDU (the code a number or a string "0x1c").
//   {"step": "heartbeat", "period": 5, "count1": 3, "count2": 6}
//                                      a Heartbeat PDU on the message channel (the client must
//                                      have asked for one).
//   {"step": "reactivate", "width": 800, "height": 600, "depth": 32, "pause": 0.5}
//       Deactivate All, then a new Demand Active, and waits for the client's Confirm Active and
//       finalisation as on connecting. "pause" (seconds, default none) keeps the session
//       deactivated that long before the Demand Active; what the client sends meanwhile is read
//       and logged.
//   {"step": "hostile", "kind": K, ...}
//       K: "truncated-share-data" (a share data PDU cut inside its header),
//       "overlong-fast-path" (a fast-path update whose size runs past its PDU),
//       "bogus-order" (an orders update with an order of an undefined class);
//       bitmap updates (fast-path, or slow-path with "slow-path": true): "bitmap-huge"
//       (65535 x 65535 in 16 bytes), "bitmap-overlong" (a bitmap length past the update),
//       "bitmap-count" (65535 rectangles said, one given), "bitmap-compressed-overlong"
//       (interleaved, a compression header whose main body passes the bitmap),
//       "bitmap-interleaved-run" (a run that covers more than its 4 x 4 bitmap),
//       "bitmap-planar-short" (32-bit, a planar header without planes), "bitmap-inverted" (right
//       and bottom before left and top), "bitmap-depth" (7 bits a pixel);
//       "palette-overlong" (2^32 - 1 colours said, three given);
//       orders (fast-path), each followed by one naming what is there or nothing:
//       "order-memblt-cell" (a MemBlt from cache cell 5), "order-memblt-offscreen" (a MemBlt
//       from offscreen surface 2000), "order-color-table-index" (a colour table at index 6);
//       pointers: "pointer-huge" (a new pointer of 65535 x 65535, empty masks),
//       "pointer-large-huge" (a large pointer of 65535 x 65535 whose masks pass the update),
//       "pointer-short-masks" (32 x 32 with masks shorter than that needs),
//       "pointer-overlong-masks" (masks longer than the update), "pointer-cached-index" (cache
//       slot 65535), "pointer-hotspot" (a hotspot outside the pointer);
//       "surface-bits": a Set Surface Bits command of the step's "codec" (0 none, 1 NSCodec,
//       3 RemoteFX), "bpp" (32), "width", "height" (16), "rect" ([left, top, right, bottom],
//       default the size at 0, 0), "hex" (the data) and "length" (the data length said, default
//       that of "hex");
//       "channel-overlong": "count" (1) chunks on the first static channel the client joined,
//       each with "flags" (3, first and last), the message length "total" (2^32 - 1) and
//       "bytes" (16) zero bytes; "channel-unopened": a chunk on channel 0x7777, never given out;
//       "gfx-pdu": one graphics pipeline PDU on the dynamic channel "id" (see
//       tests/peers/rdp_gfx_peer.py): "cmd", its body "hex", and "length" (the pduLength said,
//       default the right one).
//   {"step": "wait-for", "prefix": "input ", "count": 1, "timeout": 10}
//       reads and logs what the client sends until `count` more log lines beginning with
//       `prefix` were written, or logs "timeout prefix=..." after `timeout` seconds.
//   {"step": "wait", "seconds": 1}     reads and logs what the client sends for that long.
//   {"step": "drop"}                   closes the TCP connection without a word.
//   {"step": "close"}                  MCS Disconnect Provider Ultimatum, then closes.
// After the last step the server reads and logs until the client closes (10 s at most), logs
// "end" and exits.
//
// THE LOG: one line for each PDU the client sent that the server understood, and a "sent ..."
// line for what the scenario made it send, in order. A line is a name and key=value fields;
// values have space, '%', '=' and control characters as %XX. No password is ever logged, only
// whether one was present. The lines (n counts connections from 1):
//   connect n=N | x224-request protocols=0x3 cookie=NAME | negotiation selected=0x1 |
//   negotiation failure=NAME (legacy-request: no RDP_NEG_REQ) |
//   tls version=TLSv1.3 certificate=first|second|given sha256=HEX (of the certificate shown) |
//   mcs-connect-initial client-version=0x80004 width=W height=H depth=D keyboard=0x409 client-name=NAME
//       protocols=0x1 channels=rdpdr,cliprdr early-flags=0x... |
//   client-monitor index=I left=L top=T right=R bottom=B flags=F (each monitor of the client's
//       monitor data, before the mcs-connect-initial line; right and bottom inclusive) |
//   erect-domain | attach-user user-id=1007 | channel-join id=1003 result=ok|refused |
//   channel-join-skipped ids=1004,... (the client sent its Client Info before joining those) |
//   client-info user=NAME domain=NAME password=present|absent flags=0x... arc=none|valid|invalid|unexpected
//       [arc-logon-id=N] | licensing sent=valid-client|license-request|platform-challenge|new-license |
//   license-new-request user=NAME machine=NAME | license-info licence=issued|unknown mac=valid|invalid |
//   license-challenge-response challenge=match|mismatch mac=valid|invalid | license-error code=0x... |
//   confirm-active capabilities=N types=1,2,... | synchronize | control action=cooperate|request-control |
//   persistent-key-list | font-list | active n=N |
//   input key sc=0x1e down=1 extended=0 | input unicode code=0x0041 down=1 |
//   input mouse x=X y=Y flags=0x8000 | input extended-mouse x=X y=Y flags=... | input sync flags=0x2 |
//   refresh-rect areas=N | suppress-output allow=1 | shutdown-request | frame-acknowledge id=N |
//   input relative-mouse dx=N dy=N flags=... | input qoe timestamp=N | input other type=0x... |
//   share-data type=N (a share data PDU of another type) | share-control type=N | flow-pdu |
//   channel-data id=N name=NAME bytes=N (a static or message channel) | client-ultimatum |
//   closed why=TEXT (the client closed the connection, or it broke) |
//   sent bitmap x=X y=Y width=W height=H bpp=B | sent arc-cookie logon-id=N | sent logon-error type=0x... data=0x... |
//   sent error-info code=0x... | sent logon | sent reactivate width=W height=H | sent hostile kind=K |
//   sent close | sent drop [after=PHASE | before=accept (an "accept" while the last connection was open)] |
//   timeout prefix=P | error what=TEXT (the server gave up on the connection, or a step of the
//   scenario was wrong: the connection is then closed and the next steps go on) | end
#pragma once

#include "ScriptPeer.h"

#include <cstddef>
#include <string>
#include <vector>

class RDPScriptedServer {
public:
    RDPScriptedServer();
    ~RDPScriptedServer();
    RDPScriptedServer(const RDPScriptedServer&) = delete;
    RDPScriptedServer& operator=(const RDPScriptedServer&) = delete;

    // Writes the scenario to a run directory of its own, starts the server there and waits up to
    // `timeout` seconds until it listens. False, with failure() saying why, when it does not.
    bool start(const std::string& scenarioJson, double timeout = 30.0);
    const std::string& failure() const { return m_failure; }
    int port() const { return m_port; }
    const std::string& runDirectory() const { return m_process.runDirectory(); }

    // The log lines written so far, all or those beginning with `prefix`.
    std::vector<std::string> lines(const std::string& prefix = std::string()) const;
    // Waits up to `timeout` seconds for a log line beginning with `prefix` (counting from the
    // first line, so one written before the call counts) and returns it in `line`.
    bool waitForLine(const std::string& prefix, double timeout, std::string* line = nullptr) const;
    // Waits up to `timeout` seconds until at least `count` log lines begin with `prefix`.
    bool waitForLines(const std::string& prefix, size_t count, double timeout) const;
    // Waits up to `timeout` seconds for the server to end after its last step ("end" logged).
    bool waitForEnd(double timeout);
    // The server's own diagnostics (its standard error), for failure messages.
    std::string diagnostics() const;
    // Stops the server (also done by the destructor); the run directory stays for inspection
    // until destruction.
    void stop();

    // The value of `key` in a log line, decoded; empty when absent.
    static std::string field(const std::string& line, const std::string& key);

private:
    std::string m_failure;
    PeerProcess m_process;
    int m_port = 0;
};

// The server's log so far, a line each, for failure messages.
inline std::string logOf(const RDPScriptedServer& server) {
    std::string text;
    for (const std::string& line : server.lines())
        text += line + "\n";
    return text;
}

#!/usr/bin/env python3
"""rdg-http-front.py - a small RD Gateway (HTTP transport) in front of a real RDP server.

  rdg-http-front.py --dir RUN --user NAME --password-file FILE [--auth basic|ntlm|both]
                    [--domain NAME] [--out-chunked] [--transport http|rpc|both] [--in-window N]
                    [--refuse-authorization] [--rpc-password-file FILE] [--port-from N]
                    [--consent TEXT] [--service-message TEXT] [--reauth] [--out-lifetime N]

Listens on 127.0.0.1 with TLS (its own self-signed certificate, RUN/cert.pem; first free port
from --port-from on, written to RUN/port once it listens). It speaks the gateway's HTTP
transport: the OUT channel (RDG_OUT_DATA; answered with 200 and the 100 seed bytes, or with a
chunked body under --out-chunked) and the IN channel (RDG_IN_DATA, a chunked body), both
authenticated for the one user and password it was given, with Basic or NTLMv2 (--auth says
which schemes it offers; with NTLM it checks the NTLMv2 response, the MIC and the channel
bindings of its certificate). Then the handshake, tunnel, tunnel authorisation and channel
packets; the channel goes to the host and port the client names, which must be 127.0.0.1 or
localhost; data packets are relayed both ways; one keep-alive goes out after the channel
opens; a close packet is answered. With --consent its tunnel answer carries that consent
message when the client offers the consent capability; with --service-message that service
message goes out after the keep-alive (under RPC over HTTP both answer the message call, consent
first); with --reauth a reauthentication message for the tunnel
follows (under RPC over HTTP it answers the message call once the receive pipe is set up), and a
tunnel created for it (on channels of its own, a virtual connection of its own) must name that
tunnel.

RUN/log gets one line a step (never a secret): connect n=.., request method=.. auth=none|basic|
ntlm-negotiate|ntlm-authenticate, auth scheme=basic|ntlm user=.. result=ok|wrong-password|
wrong-user, channel-bindings=ok|bad, mic=ok|bad, out-open, in-open, handshake version=..,
tunnel caps=.., tunnel-auth client-name=.., channel host=.. port=.. protocol=.., channel-refused,
keepalive, close, relay-end from-client=.. from-target=.., consent sent, service-message sent,
reauth sent, tunnel reauth context=ok|bad, reauth-done, tsg message sent type=1|2, error what=..
(a packet on the IN channel after the client's close is one: nothing may follow the close), and
in-end once the IN channel has ended (after a close, once it ended or was quiet for a second).

With --transport rpc it is a gateway of the older kind: RDG_OUT_DATA and RDG_IN_DATA get 404
(log: request method=.. no-http-transport), and it speaks RPC over HTTP instead, as a scripted
exchange: RPC_OUT_DATA (with CONN/A1 as its body; answered with 200, CONN/A3 and, once the IN
channel has come, CONN/C2 with --in-window as the IN channel's window) and RPC_IN_DATA (CONN/B1,
then the client's PDUs), authenticated like the HTTP channels; the bind to the gateway
interface; TsProxyCreateTunnel, TsProxyAuthorizeTunnel (refused with E_PROXY_NAP_ACCESSDENIED under
--refuse-authorization), TsProxyMakeTunnelCall (held until it is
cancelled), TsProxyCreateChannel (to 127.0.0.1 or localhost only), TsProxySetupReceivePipe (the
target's bytes as response fragments of that call), TsProxySendToServer, TsProxyCloseChannel
and TsProxyCloseTunnel. Flow control both ways: it acknowledges the IN channel's PDUs once half
its window is used, and sends no more on the OUT channel than the client's acknowledgements
allow; once the client has ended the OUT channel, nothing more goes on it (what waited for its
window is dropped; log out-closed why=client) and the IN channel's calls, its close among them, are
still taken. --transport both takes either. The OUT channel's lifetime is --out-lifetime bytes (its
content length): past half of it the gateway asks for a successor OUT channel (OUT_R2/A2), takes
the successor's request (OUT_R2/A3, naming the channel it follows) and confirms it there
(OUT_R2/A6); once the client says it is ready (OUT_R2/A7 on the IN channel) the predecessor ends
(OUT_R2/B3) and the successor carries on, as often as the lifetime runs out; a channel never
carries more than its lifetime. The client's IN channels may not carry more than their
content length either (error what=in-lifetime-exceeded); a successor IN channel (IN_R1/A1,
naming the channel it follows) is answered on the OUT channel, by turns as a new inbound proxy
(IN_R1/A4, with --in-window as its window) and as the same one (IN_R2/A4), and its PDUs are
taken once the predecessor's last one (IN_R1/A5) has named it, so that the server gets every byte
once and in order. The IN channel's PDUs are read apart from what they do: the client's
acknowledgements of the OUT channel count at once. TsProxySendToServer's message takes one to
three buffers, its numbers in network byte order (the total counting a length field for each);
TsProxyCreateChannel's port word must name the protocol RDP (3) above the port.

Inside RPC over HTTP the calls are authenticated as well: the bind must carry NTLM's NEGOTIATE
message at the privacy level (auth type 10, level 6), its acknowledgement carries the CHALLENGE,
and the rpc_auth_3 PDU the AUTHENTICATE message, checked for the same user and password (or the
one in --rpc-password-file), without channel bindings. From then on every request must come
sealed and signed, and every response goes so; a call before a good AUTHENTICATE gets a fault
with status 5 (access denied), and a call whose verifier does not check gets that fault and ends
the connection.

More log lines of RPC over HTTP: conn-a1 version=.. window=.., conn-b1 version=.. keepalive=..,
bind interface=.. version=.. syntax=.., tsg create-tunnel version=.. caps=.., tsg authorize
machine-name=present|empty tunnel=ok|bad, tsg authorize-refused, tsg message-call proc=.., tsg receive-pipe, tsg send-bad, flow-ack
from=client, ping, close-tunnel, out-window-wait, rpc-auth bind=none, rpc-auth bind type=.. level=..,
rpc-auth auth3=out-of-order, rpc-auth scheme=ntlm user=.. result=ok|wrong-password|.., rpc-auth
call=refused|bad-verifier, rpc-auth sealed-calls=.. (when the IN channel ends), out-recycle asked,
out-successor predecessor=ok|bad window=.., out-recycled n=.., in-successor predecessor=ok|bad,
in-recycled n=.. carried=.. lifetime=.., error what=out-lifetime-exceeded|out-successor-unknown|
in-lifetime-exceeded|in-successor-unknown|in-successor-unnamed.

The NTLM server side comes from credssp-front.py beside this script.
"""

import argparse
import base64
import hashlib
import hmac
import importlib.util
import os
import queue
import select
import socket
import struct
import threading

import front_support

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("credssp_front", os.path.join(HERE, "credssp-front.py"))
ntlm = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(ntlm)

PKT_HANDSHAKE_REQUEST = 0x1
PKT_HANDSHAKE_RESPONSE = 0x2
PKT_TUNNEL_CREATE = 0x4
PKT_TUNNEL_RESPONSE = 0x5
PKT_TUNNEL_AUTH = 0x6
PKT_TUNNEL_AUTH_RESPONSE = 0x7
PKT_CHANNEL_CREATE = 0x8
PKT_CHANNEL_RESPONSE = 0x9
PKT_DATA = 0xA
PKT_SERVICE_MESSAGE = 0xB
PKT_REAUTH = 0xC
REAUTH_CONTEXT = 0x1122334455667788
PKT_KEEPALIVE = 0xD
PKT_CLOSE_CHANNEL = 0x10
PKT_CLOSE_CHANNEL_RESPONSE = 0x11
E_PROXY_TS_CONNECTFAILED = 0x000059DD
E_PROXY_NAP_ACCESSDENIED = 0x800759DB


def packet(kind, body=b""):
    return struct.pack("<HHI", kind, 0, 8 + len(body)) + body


def esc(text):
    return str(text).replace(" ", "%20")


class Session:
    """The two channels of one RDG-Connection-Id."""

    def __init__(self):
        self.out = None
        self.out_lock = threading.Lock()
        self.out_ready = threading.Event()
        self.done = threading.Event()
        self.target = None
        self.reauth = False


class Gateway:
    def __init__(self, args, password):
        self.args = args
        self.password = password
        self.run_log = front_support.RunLog(args.dir)
        identity = front_support.TLSIdentity(args.dir, "gateway.velmora.test")
        self.cert_der = identity.cert_der
        self.context = identity.context
        self.sessions = {}
        self.sessions_lock = threading.Lock()

    def log(self, line):
        self.run_log.write(line)

    def session(self, connection_id):
        with self.sessions_lock:
            return self.sessions.setdefault(connection_id, Session())

    # -- HTTP
    @staticmethod
    def read_head(reader):
        lines = []
        while True:
            line = reader.readline(8192)
            if not line:
                raise EOFError("closed")
            line = line.rstrip(b"\r\n")
            if not line:
                break
            lines.append(line.decode("latin-1"))
            if len(lines) > 100:
                raise ValueError("too many header lines")
        method, _, _ = lines[0].partition(" ")
        headers = {}
        for line in lines[1:]:
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        return method, headers

    def challenge_headers(self):
        out = ""
        if self.args.auth in ("ntlm", "both"):
            out += "WWW-Authenticate: NTLM\r\n"
        if self.args.auth in ("basic", "both"):
            out += "WWW-Authenticate: Basic realm=\"velmora-gateway\"\r\n"
        return out

    @staticmethod
    def send_status(tls, status, extra=""):
        reason = {401: "Unauthorized", 400: "Bad Request", 403: "Forbidden", 404: "Not Found"}.get(status, "Error")
        tls.sendall(("HTTP/1.1 %d %s\r\n%sContent-Length: 0\r\n\r\n" % (status, reason, extra)).encode("latin-1"))

    def check_basic(self, token):
        try:
            user, _, password = base64.b64decode(token, validate=True).decode("utf-8").partition(":")
        except (ValueError, UnicodeDecodeError):
            return "malformed", ""
        name = user.split("\\")[-1]
        if name.lower() != self.args.user.lower():
            return "wrong-user", name
        if not hmac.compare_digest(password.encode("utf-8"), self.password.encode("utf-8")):
            return "wrong-password", name
        return "ok", name

    def check_ntlm(self, state, auth):
        result, user, _ = self.verify_ntlm(state, auth, self.password, True)
        return result, user

    def verify_ntlm(self, state, auth, password, bindings):
        """The AUTHENTICATE message checked: its result, user and session key (None unless ok)."""
        negotiate, challenge, server_challenge = state
        user = ntlm.field(auth, 36).decode("utf-16-le", "replace")
        domain = ntlm.field(auth, 28).decode("utf-16-le", "replace")
        nt = ntlm.field(auth, 20)
        flags = struct.unpack_from("<I", auth, 60)[0]
        key = ntlm.hmac_md5(ntlm.md4(ntlm.utf16(password)), ntlm.utf16(user.upper()), ntlm.utf16(domain))
        proof = ntlm.hmac_md5(key, server_challenge, nt[16:])
        if user.lower() != self.args.user.lower():
            return "wrong-user", user, None
        if len(nt) < 48 or not hmac.compare_digest(proof, nt[:16]):
            return "wrong-password", user, None
        base_key = ntlm.hmac_md5(key, nt[:16])
        session_key = ntlm.RC4(base_key).process(ntlm.field(auth, 52)) if flags & ntlm.F_KEY_EXCH else base_key
        zeroed = auth[:72] + b"\0" * 16 + auth[88:]
        mic = ntlm.hmac_md5(session_key, negotiate, challenge, zeroed)
        pairs = ntlm.parse_av_pairs(nt[16 + 28:])
        mic_ok = hmac.compare_digest(mic, auth[72:88])
        self.log("mic=%s" % ("ok" if mic_ok else "bad"))
        bindings_ok = True
        if bindings:
            app = b"tls-server-end-point:" + hashlib.sha256(self.cert_der).digest()
            expected = hashlib.md5(b"\0" * 16 + struct.pack("<I", len(app)) + app).digest()
            bindings_ok = hmac.compare_digest(pairs.get(10, b""), expected)
            self.log("channel-bindings=%s" % ("ok" if bindings_ok else "bad"))
        if not mic_ok or not bindings_ok:
            return "bad-binding", user, None
        return "ok", user, session_key

    def serve(self, client, number):
        self.log("connect n=%d" % number)
        tls = None
        try:
            tls = self.context.wrap_socket(client, server_side=True)
            reader = tls.makefile("rb", buffering=0)
            ntlm_state = None
            while True:
                method, headers = self.read_head(reader)
                if method not in ("RDG_OUT_DATA", "RDG_IN_DATA", "RPC_OUT_DATA", "RPC_IN_DATA"):
                    self.log("request method=%s" % esc(method))
                    self.send_status(tls, 400)
                    return
                rpc = method.startswith("RPC_")
                if (rpc and self.args.transport == "http") or (not rpc and self.args.transport == "rpc"):
                    self.log("request method=%s no-%s-transport" % (method, "rpc" if rpc else "http"))
                    self.send_status(tls, 404)
                    return
                authorization = headers.get("authorization", "")
                scheme, _, token = authorization.partition(" ")
                scheme = scheme.lower()
                result = None
                if scheme == "basic" and self.args.auth in ("basic", "both"):
                    self.log("request method=%s auth=basic" % method)
                    result, user = self.check_basic(token.strip())
                    self.log("auth scheme=basic user=%s result=%s" % (esc(user), result))
                elif scheme == "ntlm" and self.args.auth in ("ntlm", "both"):
                    message = base64.b64decode(token.strip())
                    if message.startswith(b"NTLMSSP\0\x01"):
                        self.log("request method=%s auth=ntlm-negotiate" % method)
                        server_challenge = os.urandom(8)
                        challenge = ntlm.challenge_message(server_challenge)
                        ntlm_state = (message, challenge, server_challenge)
                        self.send_status(tls, 401, "WWW-Authenticate: NTLM %s\r\n" % base64.b64encode(challenge).decode())
                        continue
                    self.log("request method=%s auth=ntlm-authenticate" % method)
                    if ntlm_state is None or not message.startswith(b"NTLMSSP\0\x03"):
                        result, user = "out-of-order", ""
                    else:
                        result, user = self.check_ntlm(ntlm_state, message)
                    self.log("auth scheme=ntlm user=%s result=%s" % (esc(user), result))
                else:
                    self.log("request method=%s auth=none" % method)
                    self.send_status(tls, 401, self.challenge_headers())
                    continue
                if result != "ok":
                    if method == "RPC_OUT_DATA":
                        # CONN/A1 came with the request: read before the answer, so that closing
                        # does not reset the connection under it.
                        reader.read(min(int(headers.get("content-length", "0") or 0), 76))
                    self.send_status(tls, 401, self.challenge_headers())
                    return
                if rpc:
                    rpch = RPCOverHTTP(self, tls, reader)
                    if method == "RPC_OUT_DATA":
                        rpch.open_out()
                    else:
                        rpch.open_in(int(headers.get("content-length", "0") or 0))
                    return
                session = self.session(headers.get("rdg-connection-id", ""))
                if method == "RDG_OUT_DATA":
                    self.open_out(tls, session)
                else:
                    self.open_in(reader, session)
                return
        except Exception as error:  # noqa: BLE001 - a test peer logs and goes on
            self.log("error what=%s" % esc(error))
        finally:
            try:
                (tls or client).close()
            except OSError:
                pass

    # -- the OUT channel: held open while the session lasts
    def open_out(self, tls, session):
        if self.args.out_chunked:
            tls.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nTransfer-Encoding: chunked\r\n\r\n")
        else:
            tls.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n" + os.urandom(100))
        session.out = tls
        self.log("out-open")
        session.out_ready.set()
        session.done.wait(600)

    def send_out(self, session, data):
        if self.args.out_chunked:
            data = b"%X\r\n" % len(data) + data + b"\r\n"
        with session.out_lock:
            session.out.sendall(data)

    # -- the IN channel: the client's packets
    def open_in(self, reader, session):
        if not session.out_ready.wait(10):
            self.log("error what=no%20OUT%20channel")
            return
        self.log("in-open")
        buffer = b""
        total = {"client": 0, "target": 0}
        try:
            while True:
                size_line = reader.readline(64)
                if not size_line:
                    raise EOFError("client")
                size = int(size_line.strip().split(b";")[0], 16)
                if size == 0:
                    raise EOFError("client-ended")
                chunk = b""
                while len(chunk) < size:
                    more = reader.read(size - len(chunk))
                    if not more:
                        raise EOFError("client")
                    chunk += more
                if reader.read(2) != b"\r\n":
                    raise ValueError("bad chunk end")
                buffer += chunk
                while len(buffer) >= 8:
                    kind, _, length = struct.unpack_from("<HHI", buffer)
                    if length < 8:
                        raise ValueError("bad packet length")
                    if len(buffer) < length:
                        break
                    body, buffer = buffer[8:length], buffer[length:]
                    if not self.handle(session, kind, body, total):
                        self.after_close(reader, buffer)
                        return
        except (EOFError, OSError, ValueError) as why:
            self.log("relay-end why=%s from-client=%d from-target=%d" % (esc(why), total["client"], total["target"]))
        finally:
            if session.target:
                try:
                    session.target.close()
                except OSError:
                    pass
            session.done.set()
            self.log("in-end")

    def after_close(self, reader, buffer):
        """Nothing may follow the client's close on its IN channel: a packet that comes before the
        client ends the channel, or within a second, is logged as an error."""
        sock = getattr(reader, "_sock", None)
        if sock is not None:
            sock.settimeout(1.0)
        try:
            while len(buffer) < 8:
                size_line = reader.readline(64)
                if not size_line:
                    return
                size = int(size_line.strip().split(b";")[0], 16)
                if size == 0:
                    return
                chunk = b""
                while len(chunk) < size:
                    more = reader.read(size - len(chunk))
                    if not more:
                        return
                    chunk += more
                reader.read(2)
                buffer += chunk
            kind = struct.unpack_from("<H", buffer)[0]
            self.log("error what=packet%%20type%%20%d%%20after%%20the%%20close" % kind)
        except (OSError, ValueError):
            return

    def handle(self, session, kind, body, total):
        if kind == PKT_HANDSHAKE_REQUEST:
            self.log("handshake version=%d.%d" % (body[0], body[1]))
            self.send_out(session, packet(PKT_HANDSHAKE_RESPONSE, struct.pack("<IBBHH", 0, 1, 0, 0, 0)))
        elif kind == PKT_TUNNEL_CREATE:
            caps, fields = struct.unpack_from("<IH", body)
            self.log("tunnel caps=0x%x" % caps)
            if fields & 0x2:
                context = struct.unpack_from("<Q", body, 8)[0] if len(body) >= 16 else None
                self.log("tunnel reauth context=%s" % ("ok" if context == REAUTH_CONTEXT else "bad"))
                session.reauth = True
            fields, optional = 0x3, b""
            if self.args.consent and caps & 0x4:
                text = (self.args.consent + "\0").encode("utf-16-le")
                fields, optional = fields | 0x10, struct.pack("<H", len(text)) + text
                self.log("consent sent")
            self.send_out(session, packet(PKT_TUNNEL_RESPONSE,
                                          struct.pack("<HIHHII", 0, 0, fields, 0, 1, caps & 0x1E) + optional))
        elif kind == PKT_TUNNEL_AUTH:
            _, cb = struct.unpack_from("<HH", body)
            name = body[4:4 + cb].decode("utf-16-le", "replace").rstrip("\0")
            self.log("tunnel-auth client-name=%s" % ("present" if name else "empty"))
            self.send_out(session, packet(PKT_TUNNEL_AUTH_RESPONSE, struct.pack("<IHHI", 0, 0x2, 0, 0)))
            if session.reauth:
                self.log("reauth-done")
        elif kind == PKT_CHANNEL_CREATE:
            count, _, port, protocol, cb = struct.unpack_from("<BBHHH", body)
            host = body[8:8 + cb].decode("utf-16-le", "replace").rstrip("\0")
            self.log("channel host=%s port=%d protocol=%d resources=%d" % (esc(host), port, protocol, count))
            target = None
            if host in ("127.0.0.1", "localhost"):
                try:
                    target = socket.create_connection(("127.0.0.1", port), timeout=10)
                except OSError:
                    target = None
            if target is None:
                self.log("channel-refused")
                self.send_out(session, packet(PKT_CHANNEL_RESPONSE, struct.pack("<IHH", E_PROXY_TS_CONNECTFAILED, 0, 0)))
                return True
            target.settimeout(None)
            session.target = target
            self.send_out(session, packet(PKT_CHANNEL_RESPONSE, struct.pack("<IHHI", 0, 0x1, 0, 1)))
            self.send_out(session, packet(PKT_KEEPALIVE))
            if self.args.service_message:
                text = self.args.service_message.encode("utf-16-le")
                self.send_out(session, packet(PKT_SERVICE_MESSAGE, struct.pack("<H", len(text)) + text))
                self.log("service-message sent")
            if self.args.reauth:
                self.send_out(session, packet(PKT_REAUTH, struct.pack("<Q", REAUTH_CONTEXT)))
                self.log("reauth sent")
            threading.Thread(target=self.from_target, args=(session, total), daemon=True).start()
        elif kind == PKT_DATA:
            length = struct.unpack_from("<H", body)[0]
            total["client"] += length
            session.target.sendall(body[2:2 + length])
        elif kind == PKT_KEEPALIVE:
            self.log("keepalive")
        elif kind == PKT_CLOSE_CHANNEL:
            self.log("close")
            self.send_out(session, packet(PKT_CLOSE_CHANNEL_RESPONSE, struct.pack("<I", 0)))
            self.log("relay-end why=close from-client=%d from-target=%d" % (total["client"], total["target"]))
            return False
        else:
            self.log("error what=packet%%20type%%20%d" % kind)
        return True

    def from_target(self, session, total):
        try:
            while True:
                data = session.target.recv(16384)
                if not data:
                    break
                total["target"] += len(data)
                self.send_out(session, packet(PKT_DATA, struct.pack("<H", len(data)) + data))
        except OSError:
            pass


# -- RPC over HTTP
RTS_NONE, RTS_PING, RTS_OTHER = 0x0, 0x1, 0x2
RTS_RECYCLE, RTS_OUT_CHANNEL, RTS_EOF = 0x4, 0x10, 0x20
CMD_SIZES = {0: 4, 1: 24, 2: 4, 3: 16, 4: 4, 5: 4, 6: 4, 7: 0, 9: 0, 10: 0, 12: 16, 13: 4, 14: 4}
TSG_UUID = bytes.fromhex("dd65e244af7dcd4285603cdb6e7a2729")
NDR_UUID = bytes.fromhex("045d888aeb1cc9119fe808002b104860")
PT_REQUEST, PT_RESPONSE, PT_FAULT, PT_BIND, PT_BIND_ACK, PT_AUTH3, PT_RTS = 0, 2, 3, 11, 12, 16, 20
AUTH_NTLM, AUTH_PRIVACY = 10, 6
STATUS_ACCESS_DENIED = 5
PFC_FIRST, PFC_LAST = 0x1, 0x2


def rpc_pdu(ptype, flags, call_id, body):
    return struct.pack("<BBBB4sHHI", 5, 0, ptype, flags, b"\x10\0\0\0", 16 + len(body), 0, call_id) + body


def rts_pdu(flags, commands):
    body = struct.pack("<HH", flags, len(commands)) + b"".join(struct.pack("<I", c) + v for c, v in commands)
    return rpc_pdu(PT_RTS, PFC_FIRST | PFC_LAST, 0, body)


def parse_rts(pdu):
    flags, count = struct.unpack_from("<HH", pdu, 16)
    at, commands = 20, []
    for _ in range(count):
        kind = struct.unpack_from("<I", pdu, at)[0]
        size = CMD_SIZES[kind]
        commands.append((kind, pdu[at + 4:at + 4 + size]))
        at += 4 + size
    return flags, commands


def response(call_id, stub, flags=PFC_FIRST | PFC_LAST):
    return rpc_pdu(PT_RESPONSE, flags, call_id, struct.pack("<IHBB", len(stub), 0, 0, 0) + stub)


def fault(call_id, status):
    return rpc_pdu(PT_FAULT, PFC_FIRST | PFC_LAST, call_id, struct.pack("<IHBBII", 0, 0, 0, 0, status, 0))


def verifier(pdu):
    """The sec_trailer's fields and the token of an authenticated PDU, or None."""
    auth_length = struct.unpack_from("<H", pdu, 10)[0]
    if auth_length == 0 or len(pdu) < 16 + 8 + auth_length:
        return None
    at = len(pdu) - auth_length - 8
    auth_type, level, pad, _, context = struct.unpack_from("<BBBBI", pdu, at)
    return auth_type, level, pad, context, at, pdu[at + 8:]


def with_verifier(pdu, pad, token):
    """The PDU with a sec_trailer and token after it, its lengths set."""
    body = pdu[16:] + struct.pack("<BBBBI", AUTH_NTLM, AUTH_PRIVACY, pad, 0, 0) + token
    return pdu[:8] + struct.pack("<HH", 16 + len(body), len(token)) + pdu[12:16] + body


def seal_pdu(sealing, pdu):
    """A response sealed: its stub padded to 16 bytes and encrypted, the whole PDU signed."""
    stub_length = len(pdu) - 24
    pad = -stub_length % 16
    plain = with_verifier(pdu + b"\0" * pad, pad, b"\0" * 16)[:-16]
    sealed = sealing.send_rc4.process(plain[24:24 + stub_length + pad])
    signature = ntlm.Sealing._signature(sealing.send_sign, sealing.send_rc4, sealing.send_seq, plain)
    sealing.send_seq += 1
    return plain[:24] + sealed + plain[24 + stub_length + pad:] + signature


def unseal_pdu(sealing, pdu):
    """A sealed request made plain (without padding and verifier), or None when it does not check."""
    found = verifier(pdu)
    if found is None or len(found[5]) != 16:
        return None
    auth_type, level, pad, _, at, signature = found
    if auth_type != AUTH_NTLM or level != AUTH_PRIVACY or at - 24 < pad:
        return None
    plain = pdu[:24] + sealing.recv_rc4.process(pdu[24:at]) + pdu[at:-16]
    expected = ntlm.Sealing._signature(sealing.recv_sign, sealing.recv_rc4, sealing.recv_seq, plain)
    sealing.recv_seq += 1
    if not hmac.compare_digest(expected, signature):
        return None
    out = plain[:at - pad]
    return out[:8] + struct.pack("<HH", len(out), 0) + out[12:]


def tunnel_message(kind, text):
    """The answer of the message call with a consent (1) or service (2) message."""
    data = (text + "\0").encode("utf-16-le")
    stub = struct.pack("<IIII", 0x20000, 0x4750, 0x4750, 0x20004)
    stub += struct.pack("<IIIII", 1, kind, 1, kind, 0x20008)
    stub += struct.pack("<IIIII", 1, 1 if kind == 1 else 0, len(data), 0x2000C, len(data) // 2) + data
    stub += b"\0" * (-len(stub) % 4)
    return stub + struct.pack("<I", 0)


def reauth_message(context):
    """The answer of the message call asking for the tunnel's reauthentication."""
    stub = struct.pack("<IIII", 0x20000, 0x4750, 0x4750, 0x20004)
    stub += struct.pack("<IIIII", 1, 3, 1, 3, 0x20008) + b"\0" * 4 + struct.pack("<Q", context)
    return stub + struct.pack("<I", 0)


def ndr_string(stub, at):
    """The NDR string at `at` (maximum, offset, actual count, UTF-16LE): its text and its end."""
    _, _, actual = struct.unpack_from("<III", stub, at)
    text = stub[at + 12:at + 12 + 2 * actual].decode("utf-16-le", "replace").rstrip("\0")
    end = at + 12 + 2 * actual
    return text, end + (-end % 4)


class VirtualConnection:
    """The two channels of one virtual connection cookie."""

    def __init__(self):
        self.out = None
        self.out_lock = threading.Lock()
        self.window = threading.Condition()
        self.out_ready = threading.Event()
        self.done = threading.Event()
        self.client_window = 0
        self.out_sent = 0
        self.out_acked = 0
        self.out_broken = False
        self.target = None
        self.pipe_call = None
        self.message_call = None
        self.tunnel = os.urandom(20)
        self.channel = os.urandom(20)
        # The bind's NTLM: the NEGOTIATE and CHALLENGE messages, then the sealing of the calls.
        self.ntlm_state = None
        self.sealing = None
        # The OUT channel's cookie and lifetime in bytes, what it has carried, and its
        # successor while one is set up: (connection, cookie, client window).
        self.out_cookie = None
        self.out_bytes = 0
        self.recycling = False
        self.successor = None
        self.recycles = 0
        self.reauth_due = False  # the reauthentication message goes with the next message call
        self.reauth = False      # this virtual connection's tunnel reauthenticates another
        # The IN channel's cookie, its successor while one is set up (cookie, event), how often
        # it was recycled, and what all IN channels brought and took.
        self.in_cookie = None
        self.in_successor = None
        self.in_recycles = 0
        self.totals = {"client": 0, "target": 0}


class RPCOverHTTP:
    connections = {}
    connections_lock = threading.Lock()

    def __init__(self, gateway, tls, reader):
        self.gateway = gateway
        self.tls = tls
        self.reader = reader
        self.log = gateway.log

    def read_pdu(self):
        head = self.reader.read(16)
        if len(head) < 16:
            raise EOFError("client")
        if head[0] != 5 or head[4] != 0x10:
            raise ValueError("bad pdu header")
        length = struct.unpack_from("<H", head, 8)[0]
        body = b""
        while len(body) < length - 16:
            more = self.reader.read(length - 16 - len(body))
            if not more:
                raise EOFError("client")
            body += more
        return head + body

    @classmethod
    def connection(cls, cookie):
        with cls.connections_lock:
            return cls.connections.setdefault(cookie, VirtualConnection())

    def open_out(self):
        a1 = self.read_pdu()
        flags, commands = parse_rts(a1)
        lifetime = self.gateway.args.out_lifetime
        if flags & RTS_RECYCLE:
            # A successor OUT channel: the virtual connection, the channel it follows, its own.
            cookie, predecessor, successor = commands[1][1], commands[2][1], commands[3][1]
            window = struct.unpack("<I", commands[4][1])[0]
            vc = self.connection(cookie)
            ok = predecessor == vc.out_cookie and vc.recycling and vc.successor is None
            self.log("out-successor predecessor=%s window=%d" % ("ok" if ok else "bad", window))
            if not ok:
                return
            self.tls.sendall(b"HTTP/1.1 200 Success\r\nContent-Type: application/rpc\r\n"
                             b"Content-Length: %d\r\n\r\n" % lifetime)
            self.tls.sendall(rts_pdu(RTS_NONE, [(13, struct.pack("<I", 0)), (10, b"")]))  # OUT_R2/A6
            vc.successor = (self.tls, successor, window)
            self.hold_out(vc)
            return
        version = struct.unpack("<I", commands[0][1])[0]
        cookie = commands[1][1]
        window = struct.unpack("<I", commands[3][1])[0]
        self.log("conn-a1 version=%d window=%d" % (version, window))
        vc = self.connection(cookie)
        vc.client_window = window
        vc.out_cookie = commands[2][1]
        self.tls.sendall(b"HTTP/1.1 200 Success\r\nContent-Type: application/rpc\r\n"
                         b"Content-Length: %d\r\n\r\n" % lifetime)
        vc.out = self.tls
        self.send(vc, rts_pdu(RTS_NONE, [(2, struct.pack("<I", 120000))]))  # CONN/A3
        self.log("out-open")
        vc.out_ready.set()
        self.hold_out(vc)

    def hold_out(self, vc):
        """Holds this OUT channel while the virtual connection lasts. The client sends nothing more
        on it: once it ends the channel that is the virtual connection's, nothing more goes to the
        client, and what waits for its window (which no acknowledgement will open again) is
        dropped, so that the calls still on the IN channel, its close among them, are taken."""
        poller = select.poll()
        poller.register(self.tls.fileno(), select.POLLIN | select.POLLRDHUP | select.POLLHUP)
        for _ in range(3000):  # 600 s
            if vc.done.is_set():
                return
            if poller.poll(200):
                break
        else:
            return
        with vc.out_lock:
            if vc.out is not self.tls or vc.out_broken:
                return  # a recycled predecessor, or already known
            vc.out_broken = True
        self.log("out-closed why=client")
        with vc.window:
            vc.window.notify_all()
        vc.done.wait(600)

    def send(self, vc, pdu, hold=False):
        # Responses go sealed once the bind is authenticated, in the order they go out.
        seal = pdu[2] == PT_RESPONSE and vc.sealing is not None
        length = len(pdu) + (-(len(pdu) - 24) % 16 + 24 if seal else 0)
        if hold:
            # The server's bytes wait for the successor OUT channel rather than run past the
            # lifetime; a little of it stays for the IN channel's answers, which never wait.
            room = self.gateway.args.out_lifetime - 4096
            with vc.window:
                if not vc.window.wait_for(lambda: vc.out_broken or vc.out_bytes + length + 64 <= room, 30):
                    raise OSError("no successor OUT channel came")
        if pdu[2] != PT_RTS:
            with vc.window:
                def room_in_window():
                    return vc.out_broken or vc.out_sent + length - vc.out_acked <= vc.client_window
                if not vc.window.wait_for(room_in_window, 0.01):
                    self.log("out-window-wait")
                    if not vc.window.wait_for(room_in_window, 30):
                        raise OSError("the client's window stays shut")
                vc.out_sent += length
        with vc.out_lock:
            if vc.out_broken:
                return
            if seal:
                pdu = seal_pdu(vc.sealing, pdu)
            # Past half its lifetime the OUT channel asks for its successor (OUT_R2/A2); it must
            # never carry more than its lifetime.
            lifetime = self.gateway.args.out_lifetime
            if vc.out_bytes + len(pdu) > lifetime:
                vc.out_broken = True
                self.log("error what=out-lifetime-exceeded")
                raise OSError("the OUT channel's lifetime is exceeded")
            if not vc.recycling and vc.out_bytes + len(pdu) > lifetime // 2:
                vc.recycling = True
                recycle = rts_pdu(RTS_RECYCLE, [(13, struct.pack("<I", 0))])
                vc.out.sendall(recycle)
                vc.out_bytes += len(recycle)
                self.log("out-recycle asked")
            vc.out_bytes += len(pdu)
            try:
                vc.out.sendall(pdu)
            except OSError as error:
                # The client may end the OUT channel before its last calls on the IN channel
                # are read: those are still taken.
                vc.out_broken = True
                self.log("out-closed why=%s" % esc(error))

    def open_in(self, lifetime):
        first = self.read_pdu()
        flags, commands = parse_rts(first)
        if flags & RTS_RECYCLE:
            self.open_successor_in(first, commands, lifetime)
            return
        values = dict(commands)
        cookie = commands[1][1]
        self.log("conn-b1 version=%d keepalive=%d" % (struct.unpack("<I", commands[0][1])[0],
                                                     struct.unpack("<I", values[5])[0]))
        vc = self.connection(cookie)
        vc.in_cookie = commands[2][1]
        if not vc.out_ready.wait(10):
            self.log("error what=no%20OUT%20channel")
            return
        self.log("in-open")
        window = self.gateway.args.in_window
        self.send(vc, rts_pdu(RTS_NONE, [(6, struct.pack("<I", 1)), (0, struct.pack("<I", window)),
                                         (2, struct.pack("<I", 120000))]))  # CONN/C2
        self.carry_in(vc, vc.in_cookie, lifetime, len(first))

    def open_successor_in(self, a1, commands, lifetime):
        """A successor IN channel (IN_R1/A1): the gateway answers on the OUT channel, in the form
        of a new inbound proxy (IN_R1/A4, with its window) or of the same one (IN_R2/A4) by
        turns, and takes the successor's PDUs once the predecessor has named it (IN_R1/A5)."""
        cookie, predecessor, successor = commands[1][1], commands[2][1], commands[3][1]
        vc = self.connection(cookie)
        ok = len(commands) == 4 and predecessor == vc.in_cookie and vc.in_successor is None
        self.log("in-successor predecessor=%s" % ("ok" if ok else "bad"))
        if not ok:
            return
        switched = threading.Event()
        vc.in_successor = (successor, switched)
        if vc.in_recycles % 2 == 0:
            self.send(vc, rts_pdu(RTS_NONE, [(13, struct.pack("<I", 0)), (6, struct.pack("<I", 1)),
                                             (0, struct.pack("<I", self.gateway.args.in_window)),
                                             (2, struct.pack("<I", 120000))]))  # IN_R1/A4
        else:
            self.send(vc, rts_pdu(RTS_NONE, [(13, struct.pack("<I", 0))]))  # IN_R2/A4
        if not switched.wait(30):
            self.log("error what=in-successor-unnamed")
            return
        self.carry_in(vc, successor, lifetime, len(a1))

    def carry_in(self, vc, cookie, lifetime, carried):
        """Takes the client's PDUs on one IN channel until it ends, or until it names its successor."""
        window = self.gateway.args.in_window
        total = vc.totals
        received = acked = 0
        why = "closed"
        # The channel is read apart from what its PDUs do: the acknowledgements of the OUT
        # channel count at once, so that an answer waiting for the OUT channel's window never
        # holds back the acknowledgement that opens it; the rest is taken in order.
        pdus = queue.Queue()

        def read():
            nonlocal carried
            try:
                while True:
                    pdu = self.read_pdu()
                    carried += len(pdu)
                    if carried > lifetime:
                        self.log("error what=in-lifetime-exceeded")
                        raise OSError("the IN channel's lifetime is exceeded")
                    if pdu[2] == PT_RTS and 1 in dict(parse_rts(pdu)[1]):
                        self.rts(vc, pdu)
                        continue
                    pdus.put(pdu)
                    if pdu[2] == PT_RTS and parse_rts(pdu)[0] == RTS_NONE and len(parse_rts(pdu)[1]) == 1:
                        return  # the predecessor's last PDU names its successor
            except Exception as error:  # noqa: BLE001 - handed to the taking side
                pdus.put(error)

        threading.Thread(target=read, daemon=True).start()
        try:
            while True:
                pdu = pdus.get()
                if isinstance(pdu, Exception):
                    raise pdu
                if pdu[2] == PT_RTS:
                    if self.rts(vc, pdu):
                        # IN_R1/A5: everything before it was taken; the successor carries on.
                        vc.in_recycles += 1
                        self.log("in-recycled n=%d carried=%d lifetime=%d" % (vc.in_recycles, carried, lifetime))
                        successor, switched = vc.in_successor
                        vc.in_successor = None
                        vc.in_cookie = successor
                        switched.set()
                        return
                    continue
                received += len(pdu)
                if received - acked > window // 2:
                    acked = received
                    self.send(vc, rts_pdu(RTS_OTHER, [(1, struct.pack("<II", received, window) + cookie)]))
                if not self.pdu(vc, pdu, total):
                    why = "close"
                    break
        except (EOFError, OSError, ValueError, struct.error, KeyError) as error:
            why = error
        self.log("rpc-auth sealed-calls=%d" % total.get("sealed", 0))
        self.log("relay-end why=%s from-client=%d from-target=%d" % (esc(why), total["client"], total["target"]))
        if vc.target:
            try:
                vc.target.close()
            except OSError:
                pass
        vc.done.set()

    def rts(self, vc, pdu):
        """Takes an RTS PDU of the IN channel; True for the one naming its successor."""
        flags, commands = parse_rts(pdu)
        if flags & RTS_PING:
            self.log("ping")
            return False
        values = dict(commands)
        if flags == RTS_NONE and len(commands) == 1 and commands[0][0] == 3:
            ok = vc.in_successor is not None and commands[0][1] == vc.in_successor[0]
            if not ok:
                self.log("error what=in-successor-unknown")
            return ok
        if flags & RTS_OUT_CHANNEL:
            # OUT_R2/A7: the successor is ready; the predecessor ends (OUT_R2/B3) after the
            # last PDU it carried, and the successor carries on.
            ok = vc.successor is not None and values.get(3) == vc.successor[1]
            if not ok:
                self.log("error what=out-successor-unknown")
                return False
            with vc.out_lock:
                try:
                    vc.out.sendall(rts_pdu(RTS_EOF, [(10, b"")]))
                except OSError:
                    pass
                successor, vc.successor = vc.successor, None
                vc.out, vc.out_cookie = successor[0], successor[1]
                vc.out_bytes = 0
                vc.recycling = False
                vc.recycles += 1
                with vc.window:
                    vc.out_sent = vc.out_acked = 0
                    vc.client_window = successor[2]
                    vc.window.notify_all()
            self.log("out-recycled n=%d" % vc.recycles)
            return False
        if 1 in values:
            received, available = struct.unpack_from("<II", values[1])
            if values[1][8:24] != vc.out_cookie:
                return False  # for an OUT channel that has ended
            self.log("flow-ack from=client") if vc.out_acked == 0 else None
            with vc.window:
                vc.out_acked = max(vc.out_acked, received)
                vc.client_window = available
                vc.window.notify_all()
        return False

    def pdu(self, vc, pdu, total):
        ptype, call_id = pdu[2], struct.unpack_from("<I", pdu, 12)[0]
        if ptype == PT_BIND:
            syntax = pdu[28 + 4:28 + 4 + 20]
            uuid = syntax[:16]
            major, minor = struct.unpack_from("<HH", syntax, 16)
            transfer = pdu[28 + 24:28 + 24 + 16]
            self.log("bind interface=%s version=%d.%d syntax=%s" % (
                "tsg" if uuid == TSG_UUID else "other", major, minor, "ndr" if transfer == NDR_UUID else "other"))
            address = b"3388\0"
            body = struct.pack("<HHIH", 0x0FF8, 0x0FF8, 0x12345, len(address)) + address
            body += b"\0" * (-(16 + len(body)) % 4)
            body += struct.pack("<BBHHH", 1, 0, 0, 0, 0) + NDR_UUID + struct.pack("<I", 2)
            ack = rpc_pdu(PT_BIND_ACK, PFC_FIRST | PFC_LAST, call_id, body)
            # The gateway wants NTLM at the privacy level: the NEGOTIATE message comes with the
            # bind and the CHALLENGE goes with its acknowledgement.
            found = verifier(pdu)
            if found is None or found[5][:12] != b"NTLMSSP\0\x01\0\0\0":
                self.log("rpc-auth bind=none")
            else:
                self.log("rpc-auth bind type=%d level=%d" % (found[0], found[1]))
                if found[0] == AUTH_NTLM and found[1] == AUTH_PRIVACY:
                    server_challenge = os.urandom(8)
                    challenge = ntlm.challenge_message(server_challenge)
                    vc.ntlm_state = (found[5], challenge, server_challenge)
                    ack = with_verifier(ack, 0, challenge)
            self.send(vc, ack)
            return True
        if ptype == PT_AUTH3:
            found = verifier(pdu)
            if vc.ntlm_state is None or found is None or found[5][:12] != b"NTLMSSP\0\x03\0\0\0":
                self.log("rpc-auth auth3=out-of-order")
                return True
            result, user, session_key = self.gateway.verify_ntlm(vc.ntlm_state, found[5], self.gateway.rpc_password,
                                                                 False)
            vc.ntlm_state = None
            self.log("rpc-auth scheme=ntlm user=%s result=%s" % (esc(user), result))
            if result == "ok":
                vc.sealing = ntlm.Sealing(session_key, True)
            return True
        if ptype != PT_REQUEST:
            self.log("error what=pdu%%20type%%20%d" % ptype)
            return True
        # Calls come sealed and signed; without the bind's authentication they are refused.
        if vc.sealing is None:
            self.log("rpc-auth call=refused")
            self.send(vc, fault(call_id, STATUS_ACCESS_DENIED))
            return True
        plain = unseal_pdu(vc.sealing, pdu)
        if plain is None:
            self.log("rpc-auth call=bad-verifier")
            self.send(vc, fault(call_id, STATUS_ACCESS_DENIED))
            raise ValueError("a call's verifier does not check")
        total["sealed"] = total.get("sealed", 0) + 1
        pdu = plain
        opnum = struct.unpack_from("<H", pdu, 22)[0]
        stub = pdu[24:]
        if opnum == 1:
            packet_id = struct.unpack_from("<I", stub)[0]
            if packet_id == 0x5250:
                # A reauthentication: the version and capabilities, then the tunnel's context.
                _, _, _, count, major, minor = struct.unpack_from("<HHIIHH", stub, 16)
                context = struct.unpack_from("<Q", stub, 40)[0]
                caps = struct.unpack_from("<I", stub, 60)[0] if count else 0
                self.log("tunnel reauth context=%s" % ("ok" if context == REAUTH_CONTEXT else "bad"))
                vc.reauth = True
            else:
                _, _, _, _, _, _, count, major, minor = struct.unpack_from("<IIIHHIIHH", stub)
                caps = struct.unpack_from("<I", stub, 44)[0] if count else 0
            self.log("tsg create-tunnel packet=0x%x version=%d.%d caps=0x%x" % (packet_id, major, minor, caps))
            answer = struct.pack("<IIII", 0x20000, 0x4350, 0x4350, 0x20004) + b"\0" * 24
            self.send(vc, response(call_id, answer + vc.tunnel + struct.pack("<II", 7, 0)))
        elif opnum == 2:
            ok = stub[:20] == vc.tunnel
            name, _ = ndr_string(stub, 52)
            self.log("tsg authorize machine-name=%s tunnel=%s" % ("present" if name else "empty",
                                                                  "ok" if ok else "bad"))
            status = 0 if ok else 0x800759F8
            if self.gateway.args.refuse_authorization:
                status = E_PROXY_NAP_ACCESSDENIED
                self.log("tsg authorize-refused")
            answer = struct.pack("<IIII", 0x20000, 0x5052, 0x5052, 0x20004) + b"\0" * 48
            self.send(vc, response(call_id, answer + struct.pack("<I", status)))
        elif opnum == 3:
            proc = struct.unpack_from("<I", stub, 20)[0]
            self.log("tsg message-call proc=%d" % proc)
            if proc == 1:
                # The gateway's messages answer the call at once, one a call, consent first.
                if not hasattr(vc, "messages"):
                    vc.messages = [(kind, text) for kind, text in ((1, self.gateway.args.consent),
                                                                    (2, self.gateway.args.service_message)) if text]
                if vc.messages:
                    kind, text = vc.messages.pop(0)
                    self.send(vc, response(call_id, tunnel_message(kind, text)))
                    self.log("tsg message sent type=%d" % kind)
                elif vc.reauth_due:
                    self.send_reauth(vc, call_id)
                else:
                    vc.message_call = call_id
            else:
                if vc.message_call is not None:
                    self.send(vc, response(vc.message_call, struct.pack("<II", 0, 0x4C7)))  # cancelled
                    vc.message_call = None
                self.send(vc, response(call_id, struct.pack("<II", 0, 0)))
        elif opnum == 4:
            count = struct.unpack_from("<I", stub, 24)[0]
            port_word = struct.unpack_from("<I", stub, 36)[0]
            host, _ = ndr_string(stub, 48)
            port, protocol = port_word & 0xFFFF, port_word >> 16
            self.log("channel host=%s port=%d protocol=%d resources=%d" % (esc(host), port, protocol, count))
            target = None
            # The end point's port word: the server's port below, the protocol (RDP, 3) above.
            if host in ("127.0.0.1", "localhost") and stub[:20] == vc.tunnel and protocol == 3:
                try:
                    target = socket.create_connection(("127.0.0.1", port), timeout=10)
                except OSError:
                    target = None
            if target is None:
                self.log("channel-refused")
                self.send(vc, response(call_id, b"\0" * 20 + struct.pack("<II", 0, E_PROXY_TS_CONNECTFAILED)))
                return True
            target.settimeout(None)
            vc.target = target
            self.send(vc, response(call_id, vc.channel + struct.pack("<II", 1, 0)))
        elif opnum == 8:
            self.log("tsg receive-pipe channel=%s" % ("ok" if stub[:20] == vc.channel else "bad"))
            vc.pipe_call = call_id
            threading.Thread(target=self.from_target, args=(vc, total), daemon=True).start()
            if self.gateway.args.reauth:
                vc.reauth_due = True
                if vc.message_call is not None:
                    call, vc.message_call = vc.message_call, None
                    self.send_reauth(vc, call)
        elif opnum == 9:
            # The generic send message, its numbers in network byte order: the total of the
            # buffers and of a length field for each, how many (one to three), their lengths.
            total_bytes, buffers = struct.unpack_from(">II", stub, 20)
            lengths = list(struct.unpack_from(">%dI" % buffers, stub, 28)) if 1 <= buffers <= 3 else []
            data = stub[28 + 4 * len(lengths):]
            if (stub[:20] != vc.channel or not lengths or total_bytes != sum(lengths) + 4 * len(lengths)
                    or len(data) != sum(lengths)):
                self.log("tsg send-bad")
                self.send(vc, response(call_id, struct.pack("<I", 0x80070057)))
                return True
            total["client"] += len(data)
            vc.target.sendall(data)
            self.send(vc, response(call_id, struct.pack("<I", 0)))
        elif opnum == 6:
            self.log("close")
            self.send(vc, response(call_id, b"\0" * 20 + struct.pack("<I", 0)))
            if vc.target:
                vc.target.close()
        elif opnum == 7:
            self.log("close-tunnel")
            if vc.reauth:
                self.log("reauth-done")
            self.send(vc, response(call_id, b"\0" * 20 + struct.pack("<I", 0)))
            return False
        else:
            self.log("error what=opnum%%20%d" % opnum)
        return True

    def send_reauth(self, vc, call_id):
        vc.reauth_due = False
        self.send(vc, response(call_id, reauth_message(REAUTH_CONTEXT)))
        self.log("reauth sent")

    def from_target(self, vc, total):
        first = True
        try:
            while True:
                data = vc.target.recv(4000)
                if not data:
                    break
                total["target"] += len(data)
                self.send(vc, response(vc.pipe_call, data, PFC_FIRST if first else 0), hold=True)
                first = False
            self.send(vc, response(vc.pipe_call, struct.pack("<I", 0), PFC_LAST))
        except OSError:
            pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password-file", required=True)
    parser.add_argument("--auth", default="both", choices=("basic", "ntlm", "both"))
    parser.add_argument("--out-chunked", action="store_true")
    parser.add_argument("--transport", default="http", choices=("http", "rpc", "both"))
    parser.add_argument("--in-window", type=int, default=16384)
    parser.add_argument("--out-lifetime", type=int, default=1073741824)
    parser.add_argument("--refuse-authorization", action="store_true")
    parser.add_argument("--rpc-password-file")
    parser.add_argument("--port-from", type=int, default=26200)
    parser.add_argument("--consent")
    parser.add_argument("--service-message")
    parser.add_argument("--reauth", action="store_true")
    args = parser.parse_args()
    with open(args.password_file, encoding="utf-8") as f:
        password = f.read().rstrip("\n")
    gateway = Gateway(args, password)
    gateway.rpc_password = password
    if args.rpc_password_file:
        with open(args.rpc_password_file, encoding="utf-8") as f:
            gateway.rpc_password = f.read().rstrip("\n")
    front_support.serve_forever(args.dir, args.port_from, gateway.serve)

if __name__ == "__main__":
    main()

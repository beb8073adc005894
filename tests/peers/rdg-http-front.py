#!/usr/bin/env python3
"""rdg-http-front.py - a small RD Gateway (HTTP transport) in front of a real RDP server.

  rdg-http-front.py --dir RUN --user NAME --password-file FILE [--auth basic|ntlm|both]
                    [--domain NAME] [--out-chunked] [--port-from N]

Listens on 127.0.0.1 with TLS (its own self-signed certificate, RUN/cert.pem; first free port
from --port-from on, written to RUN/port once it listens). It speaks the gateway's HTTP
transport: the OUT channel (RDG_OUT_DATA; answered with 200 and the 100 seed bytes, or with a
chunked body under --out-chunked) and the IN channel (RDG_IN_DATA, a chunked body), both
authenticated for the one user and password it was given, with Basic or NTLMv2 (--auth says
which schemes it offers; with NTLM it checks the NTLMv2 response, the MIC and the channel
bindings of its certificate). Then the handshake, tunnel, tunnel authorisation and channel
packets; the channel goes to the host and port the client names, which must be 127.0.0.1 or
localhost; data packets are relayed both ways; one keep-alive goes out after the channel
opens; a close packet is answered.

RUN/log gets one line a step (never a secret): connect n=.., request method=.. auth=none|basic|
ntlm-negotiate|ntlm-authenticate, auth scheme=basic|ntlm user=.. result=ok|wrong-password|
wrong-user, channel-bindings=ok|bad, mic=ok|bad, out-open, in-open, handshake version=..,
tunnel caps=.., tunnel-auth client-name=.., channel host=.. port=.. protocol=.., channel-refused,
keepalive, close, relay-end from-client=.. from-target=.., error what=..

The NTLM server side comes from credssp-front.py beside this script.
"""

import argparse
import base64
import hashlib
import hmac
import importlib.util
import os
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
PKT_KEEPALIVE = 0xD
PKT_CLOSE_CHANNEL = 0x10
PKT_CLOSE_CHANNEL_RESPONSE = 0x11
E_PROXY_TS_CONNECTFAILED = 0x000059DD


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
        reason = {401: "Unauthorized", 400: "Bad Request", 403: "Forbidden"}.get(status, "Error")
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
        negotiate, challenge, server_challenge = state
        user = ntlm.field(auth, 36).decode("utf-16-le", "replace")
        domain = ntlm.field(auth, 28).decode("utf-16-le", "replace")
        nt = ntlm.field(auth, 20)
        flags = struct.unpack_from("<I", auth, 60)[0]
        key = ntlm.hmac_md5(ntlm.md4(ntlm.utf16(self.password)), ntlm.utf16(user.upper()), ntlm.utf16(domain))
        proof = ntlm.hmac_md5(key, server_challenge, nt[16:])
        if user.lower() != self.args.user.lower():
            return "wrong-user", user
        if len(nt) < 48 or not hmac.compare_digest(proof, nt[:16]):
            return "wrong-password", user
        base_key = ntlm.hmac_md5(key, nt[:16])
        session_key = ntlm.RC4(base_key).process(ntlm.field(auth, 52)) if flags & ntlm.F_KEY_EXCH else base_key
        zeroed = auth[:72] + b"\0" * 16 + auth[88:]
        mic = ntlm.hmac_md5(session_key, negotiate, challenge, zeroed)
        pairs = ntlm.parse_av_pairs(nt[16 + 28:])
        mic_ok = hmac.compare_digest(mic, auth[72:88])
        self.log("mic=%s" % ("ok" if mic_ok else "bad"))
        app = b"tls-server-end-point:" + hashlib.sha256(self.cert_der).digest()
        bindings = hashlib.md5(b"\0" * 16 + struct.pack("<I", len(app)) + app).digest()
        bindings_ok = hmac.compare_digest(pairs.get(10, b""), bindings)
        self.log("channel-bindings=%s" % ("ok" if bindings_ok else "bad"))
        if not mic_ok or not bindings_ok:
            return "bad-binding", user
        return "ok", user

    def serve(self, client, number):
        self.log("connect n=%d" % number)
        tls = None
        try:
            tls = self.context.wrap_socket(client, server_side=True)
            reader = tls.makefile("rb", buffering=0)
            ntlm_state = None
            while True:
                method, headers = self.read_head(reader)
                if method not in ("RDG_OUT_DATA", "RDG_IN_DATA"):
                    self.log("request method=%s" % esc(method))
                    self.send_status(tls, 400)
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
                    self.send_status(tls, 401, self.challenge_headers())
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

    def handle(self, session, kind, body, total):
        if kind == PKT_HANDSHAKE_REQUEST:
            self.log("handshake version=%d.%d" % (body[0], body[1]))
            self.send_out(session, packet(PKT_HANDSHAKE_RESPONSE, struct.pack("<IBBHH", 0, 1, 0, 0, 0)))
        elif kind == PKT_TUNNEL_CREATE:
            caps = struct.unpack_from("<I", body)[0]
            self.log("tunnel caps=0x%x" % caps)
            self.send_out(session, packet(PKT_TUNNEL_RESPONSE,
                                          struct.pack("<HIHHII", 0, 0, 0x3, 0, 1, caps & 0x0A)))
        elif kind == PKT_TUNNEL_AUTH:
            _, cb = struct.unpack_from("<HH", body)
            name = body[4:4 + cb].decode("utf-16-le", "replace").rstrip("\0")
            self.log("tunnel-auth client-name=%s" % ("present" if name else "empty"))
            self.send_out(session, packet(PKT_TUNNEL_AUTH_RESPONSE, struct.pack("<IHHI", 0, 0x2, 0, 0)))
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password-file", required=True)
    parser.add_argument("--auth", default="both", choices=("basic", "ntlm", "both"))
    parser.add_argument("--out-chunked", action="store_true")
    parser.add_argument("--port-from", type=int, default=26200)
    args = parser.parse_args()
    with open(args.password_file, encoding="utf-8") as f:
        password = f.read().rstrip("\n")
    gateway = Gateway(args, password)
    front_support.serve_forever(args.dir, args.port_from, gateway.serve)

if __name__ == "__main__":
    main()

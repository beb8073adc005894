#!/usr/bin/env python3
"""credssp-front.py - network-level authentication in front of a real RDP server.

  credssp-front.py --dir RUN --user NAME --password-file FILE --target-port PORT
                   [--domain NAME] [--credssp-version 2|3|6] [--hybrid-ex] [--swap-key]
                   [--nego-tokens either|spnego|ntlm] [--port-from N] [--target-host 127.0.0.1]

Listens on 127.0.0.1 (first free port from --port-from on; written to RUN/port once it
listens). For each client: reads the X.224 Connection Request, answers PROTOCOL_HYBRID (or
PROTOCOL_HYBRID_EX with --hybrid-ex when the client offers it), does TLS with its own
self-signed certificate (RUN/cert.pem, made with openssl), and runs the server side of CredSSP
with SPNEGO and NTLMv2 for the one user and password it was given: it checks the NTLMv2
response, the MIC, the client's public-key binding, and decrypts and checks the TS Credentials.
Then it opens its own connection to the target (X.224 with PROTOCOL_SSL, TLS) and relays the
rest of the session both ways, in plain bytes between the two TLS connections.

--credssp-version: the version the front speaks (the client speaks the lower of the two).
--swap-key: the front answers the public-key binding for another key than its certificate's,
  as a man in the middle with a certificate of its own would; the client must refuse.
--hybrid-ex: the Early User Authorization Result follows CredSSP; with --deny-authorization
  it is ACCESS_DENIED although the credentials are right.
--nego-tokens: the form of the NTLM messages in the TS Requests' tokens the front takes: SPNEGO's
  NegTokenInit and NegTokenResp around them, the bare NTLM messages, or either (the default); it
  answers in the client's form and closes the connection at a first token of another form, as a
  server that takes only the other one does.

The password is read from a file so that it is in no command line. RUN/log gets one line a
step (never a secret): connect, x224-request, selected, tls, ntlm-negotiate, nego-tokens
form=spnego|ntlm, ntlm-authenticate
user=.. result=ok|wrong-password|wrong-user, mic=ok|bad, channel-bindings=ok|bad (the
tls-server-end-point bindings of the front's certificate), binding=ok|mismatch, credentials
user=.. match=yes|no, authorization, target, relay-end, error what=...

MD4, RC4 and the NTLM server side are written here from MS-NLMP; HMAC-MD5, SHA-256 come from
the standard library.
"""

import argparse
import hashlib
import hmac
import os
import select
import socket
import ssl
import struct
import subprocess
import time

import front_support

# ---------------------------------------------------------------- primitives


def md4(data):
    def f(x, y, z):
        return (x & y) | (~x & z)

    def g(x, y, z):
        return (x & y) | (x & z) | (y & z)

    def h(x, y, z):
        return x ^ y ^ z

    def rol(v, n):
        v &= 0xFFFFFFFF
        return ((v << n) | (v >> (32 - n))) & 0xFFFFFFFF

    msg = bytearray(data)
    bits = len(data) * 8
    msg.append(0x80)
    while len(msg) % 64 != 56:
        msg.append(0)
    msg += struct.pack("<Q", bits)
    a, b, c, d = 0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476
    for off in range(0, len(msg), 64):
        x = struct.unpack("<16I", bytes(msg[off:off + 64]))
        aa, bb, cc, dd = a, b, c, d
        for i in range(16):
            k = i
            s = (3, 7, 11, 19)[i % 4]
            if i % 4 == 0:
                a = rol(a + f(b, c, d) + x[k], s)
            elif i % 4 == 1:
                d = rol(d + f(a, b, c) + x[k], s)
            elif i % 4 == 2:
                c = rol(c + f(d, a, b) + x[k], s)
            else:
                b = rol(b + f(c, d, a) + x[k], s)
        for i in range(16):
            k = (i % 4) * 4 + i // 4
            s = (3, 5, 9, 13)[i % 4]
            t = 0x5A827999
            if i % 4 == 0:
                a = rol(a + g(b, c, d) + x[k] + t, s)
            elif i % 4 == 1:
                d = rol(d + g(a, b, c) + x[k] + t, s)
            elif i % 4 == 2:
                c = rol(c + g(d, a, b) + x[k] + t, s)
            else:
                b = rol(b + g(c, d, a) + x[k] + t, s)
        order = (0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15)
        for i in range(16):
            k = order[i]
            s = (3, 9, 11, 15)[i % 4]
            t = 0x6ED9EBA1
            if i % 4 == 0:
                a = rol(a + h(b, c, d) + x[k] + t, s)
            elif i % 4 == 1:
                d = rol(d + h(a, b, c) + x[k] + t, s)
            elif i % 4 == 2:
                c = rol(c + h(d, a, b) + x[k] + t, s)
            else:
                b = rol(b + h(c, d, a) + x[k] + t, s)
        a = (a + aa) & 0xFFFFFFFF
        b = (b + bb) & 0xFFFFFFFF
        c = (c + cc) & 0xFFFFFFFF
        d = (d + dd) & 0xFFFFFFFF
    return struct.pack("<4I", a, b, c, d)


class RC4:
    def __init__(self, key):
        s = list(range(256))
        j = 0
        for i in range(256):
            j = (j + s[i] + key[i % len(key)]) & 0xFF
            s[i], s[j] = s[j], s[i]
        self.s, self.i, self.j = s, 0, 0

    def copy(self):
        other = RC4.__new__(RC4)
        other.s, other.i, other.j = list(self.s), self.i, self.j
        return other

    def process(self, data):
        s, i, j = self.s, self.i, self.j
        out = bytearray(len(data))
        for n, byte in enumerate(data):
            i = (i + 1) & 0xFF
            j = (j + s[i]) & 0xFF
            s[i], s[j] = s[j], s[i]
            out[n] = byte ^ s[(s[i] + s[j]) & 0xFF]
        self.i, self.j = i, j
        return bytes(out)


def hmac_md5(key, *parts):
    return hmac.new(key, b"".join(parts), hashlib.md5).digest()


def utf16(text):
    return text.encode("utf-16-le")


# ---------------------------------------------------------------- DER


def der_length(n):
    if n < 0x80:
        return bytes([n])
    out = n.to_bytes((n.bit_length() + 7) // 8, "big")
    return bytes([0x80 | len(out)]) + out


def der(tag, content):
    return bytes([tag]) + der_length(len(content)) + content


def der_int(value):
    out = value.to_bytes(max(1, (value.bit_length() + 8) // 8), "big")
    return der(0x02, out)


def der_parse(data, pos=0):
    """(tag, content, next position) of the element at pos."""
    if pos + 2 > len(data):
        raise ValueError("truncated DER")
    tag = data[pos]
    first = data[pos + 1]
    pos += 2
    if first & 0x80:
        count = first & 0x7F
        if count == 0 or count > 4 or pos + count > len(data):
            raise ValueError("bad DER length")
        length = int.from_bytes(data[pos:pos + count], "big")
        pos += count
    else:
        length = first
    if pos + length > len(data):
        raise ValueError("DER element runs past its container")
    return tag, data[pos:pos + length], pos + length


def der_children(content):
    out, pos = [], 0
    while pos < len(content):
        tag, value, pos = der_parse(content, pos)
        out.append((tag, value))
    return out


def der_integer(content):
    return int.from_bytes(content, "big")


NTLM_OID = bytes.fromhex("2b0601040182370202 0a".replace(" ", ""))
MECH_TYPES = der(0x30, der(0x06, NTLM_OID))


def ts_request(version, nego_token=None, pub_key_auth=None, error_code=None):
    body = der(0xA0, der_int(version))
    if nego_token is not None:
        body += der(0xA1, der(0x30, der(0x30, der(0xA0, der(0x04, nego_token)))))
    if pub_key_auth is not None:
        body += der(0xA3, der(0x04, pub_key_auth))
    if error_code is not None:
        body += der(0xA4, der_int(error_code))
    return der(0x30, body)


def parse_ts_request(data):
    tag, content, _ = der_parse(data)
    if tag != 0x30:
        raise ValueError("not a TS Request")
    out = {"tokens": []}
    for tag, value in der_children(content):
        if tag == 0xA0:
            out["version"] = der_integer(der_parse(value)[1])
        elif tag == 0xA1:
            for _, item in der_children(der_parse(value)[1]):
                for t, v in der_children(item):
                    if t == 0xA0:
                        out["tokens"].append(der_parse(v)[1])
        elif tag == 0xA2:
            out["authInfo"] = der_parse(value)[1]
        elif tag == 0xA3:
            out["pubKeyAuth"] = der_parse(value)[1]
        elif tag == 0xA4:
            out["errorCode"] = der_integer(der_parse(value)[1])
        elif tag == 0xA5:
            out["clientNonce"] = der_parse(value)[1]
    return out


def find_octets(data, predicate):
    """The first OCTET STRING anywhere in a DER tree whose content satisfies predicate."""
    try:
        tag, content, _ = der_parse(data)
    except ValueError:
        return None
    if tag == 0x04 and predicate(content):
        return content
    if tag & 0x20:
        try:
            for t, v in der_children(content):
                found = find_octets(der(t, v), predicate)
                if found is not None:
                    return found
        except ValueError:
            return None
    return None


def find_mech_list_mic(token):
    """The mechListMIC ([3]) of a NegTokenResp."""
    tag, content, _ = der_parse(token)
    if tag != 0xA1:
        return None
    for t, v in der_children(der_parse(content)[1]):
        if t == 0xA3:
            return der_parse(v)[1]
    return None


# ---------------------------------------------------------------- NTLM server side

F_UNICODE = 0x00000001
F_REQUEST_TARGET = 0x00000004
F_SIGN = 0x00000010
F_SEAL = 0x00000020
F_NTLM = 0x00000200
F_ALWAYS_SIGN = 0x00008000
F_TARGET_SERVER = 0x00020000
F_ESS = 0x00080000
F_TARGET_INFO = 0x00800000
F_VERSION = 0x02000000
F_128 = 0x20000000
F_KEY_EXCH = 0x40000000
F_56 = 0x80000000
SERVER_FLAGS = (F_UNICODE | F_REQUEST_TARGET | F_SIGN | F_SEAL | F_NTLM | F_ALWAYS_SIGN | F_TARGET_SERVER | F_ESS
                | F_TARGET_INFO | F_VERSION | F_128 | F_KEY_EXCH | F_56)

STATUS_LOGON_FAILURE = 0xC000006D


def av_pairs(pairs):
    out = b""
    for av_id, value in pairs:
        out += struct.pack("<HH", av_id, len(value)) + value
    return out + struct.pack("<HH", 0, 0)


def parse_av_pairs(data):
    out, pos = {}, 0
    while pos + 4 <= len(data):
        av_id, length = struct.unpack_from("<HH", data, pos)
        pos += 4
        if av_id == 0:
            break
        out[av_id] = data[pos:pos + length]
        pos += length
    return out


def challenge_message(server_challenge):
    target = utf16("VELMORA")
    now = int((time.time() + 11644473600) * 10000000)
    info = av_pairs([(2, utf16("VELMORA")), (1, utf16("FRONT")), (4, utf16("velmora.test")),
                     (3, utf16("front.velmora.test")), (7, struct.pack("<Q", now))])
    header = 56
    msg = b"NTLMSSP\0" + struct.pack("<I", 2)
    msg += struct.pack("<HHI", len(target), len(target), header)
    msg += struct.pack("<I", SERVER_FLAGS) + server_challenge + b"\0" * 8
    msg += struct.pack("<HHI", len(info), len(info), header + len(target))
    msg += bytes([10, 0]) + struct.pack("<H", 19041) + b"\0\0\0\x0f"
    return msg + target + info


def field(msg, at):
    length, _, offset = struct.unpack_from("<HHI", msg, at)
    if offset + length > len(msg):
        raise ValueError("an AUTHENTICATE field points outside the message")
    return msg[offset:offset + length]


class Sealing:
    """One side's signing and sealing (extended session security, key exchange)."""

    def __init__(self, session_key, as_server):
        def key(magic):
            return hashlib.md5(session_key + magic + b"\0").digest()

        c_sign = key(b"session key to client-to-server signing key magic constant")
        c_seal = key(b"session key to client-to-server sealing key magic constant")
        s_sign = key(b"session key to server-to-client signing key magic constant")
        s_seal = key(b"session key to server-to-client sealing key magic constant")
        self.send_sign, self.recv_sign = (s_sign, c_sign) if as_server else (c_sign, s_sign)
        self.send_rc4 = RC4(s_seal if as_server else c_seal)
        self.recv_rc4 = RC4(c_seal if as_server else s_seal)
        self.send_seq = 0
        self.recv_seq = 0

    @staticmethod
    def _signature(sign_key, rc4, seq, data):
        mac = rc4.process(hmac_md5(sign_key, struct.pack("<I", seq), data)[:8])
        return struct.pack("<I", 1) + mac + struct.pack("<I", seq)

    def seal(self, data):
        sealed = self.send_rc4.process(data)
        sig = self._signature(self.send_sign, self.send_rc4, self.send_seq, data)
        self.send_seq += 1
        return sig + sealed

    def unseal(self, data):
        if len(data) < 16:
            return None
        plain = self.recv_rc4.process(data[16:])
        sig = self._signature(self.recv_sign, self.recv_rc4, self.recv_seq, plain)
        self.recv_seq += 1
        return plain if hmac.compare_digest(sig, data[:16]) else None

    def verify_keeping_state(self, data, signature):
        sig = self._signature(self.recv_sign, self.recv_rc4.copy(), self.recv_seq, data)
        self.recv_seq += 1
        return hmac.compare_digest(sig, signature)


# ---------------------------------------------------------------- the front


class Front:
    def __init__(self, args, password):
        self.args = args
        self.password = password
        self.run_log = front_support.RunLog(args.dir)
        identity = front_support.TLSIdentity(args.dir, "localhost")
        self.cert = identity.cert
        self.cert_der = identity.cert_der
        self.context = identity.context
        spki_pem = subprocess.run(["openssl", "x509", "-in", self.cert, "-noout", "-pubkey"], check=True,
                                  capture_output=True, text=True).stdout
        import base64
        spki = base64.b64decode("".join(l for l in spki_pem.splitlines() if "-----" not in l))
        _, info, _ = der_parse(spki)
        children = der_children(info)
        bits = children[1][1]
        self.public_key = bits[1:]

    def log(self, line):
        self.run_log.write(line)

    # -- reading
    @staticmethod
    def recv_exact(sock, n):
        out = b""
        while len(out) < n:
            chunk = sock.recv(n - len(out))
            if not chunk:
                raise EOFError("closed")
            out += chunk
        return out

    def read_tpkt(self, sock):
        header = self.recv_exact(sock, 4)
        if header[0] != 3:
            raise ValueError("not a TPKT")
        length = struct.unpack(">H", header[2:4])[0]
        return header + self.recv_exact(sock, length - 4)

    def read_ts_request(self, sock):
        head = self.recv_exact(sock, 2)
        if head[0] != 0x30:
            raise ValueError("not a TS Request")
        if head[1] & 0x80:
            count = head[1] & 0x7F
            if count == 0 or count > 4:
                raise ValueError("bad TS Request length")
            more = self.recv_exact(sock, count)
            length = int.from_bytes(more, "big")
            head += more
        else:
            length = head[1]
        if length > 65536:
            raise ValueError("TS Request too long")
        return head + self.recv_exact(sock, length)

    # -- one client
    def serve(self, client, number):
        self.log("connect n=%d" % number)
        tls = None
        try:
            request = self.read_tpkt(client)
            requested = 0
            if len(request) >= 19 and request[-8] == 0x01:
                requested = struct.unpack("<I", request[-4:])[0]
            self.log("x224-request protocols=0x%x" % requested)
            if not requested & 0x2:
                # HYBRID_REQUIRED_BY_SERVER
                failure = bytes([3, 0, 0, 19, 14, 0xD0, 0, 0, 0x12, 0x34, 0, 3, 0, 8, 0]) + struct.pack("<I", 5)
                client.sendall(failure)
                self.log("selected failure=HYBRID_REQUIRED_BY_SERVER")
                return
            selected = 0x8 if self.args.hybrid_ex and requested & 0x8 else 0x2
            confirm = bytes([3, 0, 0, 19, 14, 0xD0, 0, 0, 0x12, 0x34, 0, 2, 0, 8, 0]) + struct.pack("<I", selected)
            client.sendall(confirm)
            self.log("selected protocol=0x%x" % selected)
            tls = self.context.wrap_socket(client, server_side=True)
            self.log("tls version=%s" % tls.version())
            if not self.credssp(tls, selected == 0x8):
                return
            self.relay(tls)
        except Exception as error:  # noqa: BLE001 - a test peer logs and goes on
            self.log("error what=%s" % str(error).replace(" ", "%20"))
        finally:
            try:
                (tls or client).close()
            except OSError:
                pass

    def credssp(self, tls, hybrid_ex):
        ours = self.args.credssp_version
        first = parse_ts_request(self.read_ts_request(tls))
        version = min(ours, first.get("version", 0))
        negotiate, form = None, None
        for token in first["tokens"]:
            if token.startswith(b"NTLMSSP\0\x01"):
                negotiate, form = token, "ntlm"
            else:
                negotiate, form = find_octets(token, lambda c: c.startswith(b"NTLMSSP\0\x01")), "spnego"
        if negotiate is None:
            self.log("error what=no%20NTLM%20NEGOTIATE")
            return False
        # The tokens hold SPNEGO's messages or NTLM's alone (MS-CSSP NegoData); the front takes
        # what --nego-tokens allows and drops the connection at any other form.
        self.log("nego-tokens form=%s" % form)
        if self.args.nego_tokens not in ("either", form):
            self.log("error what=%s%%20tokens%%20refused" % form)
            return False
        self.log("ntlm-negotiate client-version=%d version=%d" % (first.get("version", 0), version))
        server_challenge = os.urandom(8)
        challenge = challenge_message(server_challenge)
        if form == "ntlm":
            resp = challenge
        else:
            resp = der(0xA1, der(0x30, der(0xA0, der(0x0A, b"\x01")) + der(0xA1, der(0x06, NTLM_OID)) +
                                 der(0xA2, der(0x04, challenge))))
        tls.sendall(ts_request(ours, nego_token=resp))

        second = parse_ts_request(self.read_ts_request(tls))
        token = second["tokens"][0] if second["tokens"] else b""
        if form == "ntlm":
            auth = token if token.startswith(b"NTLMSSP\0\x03") else None
        else:
            auth = find_octets(token, lambda c: c.startswith(b"NTLMSSP\0\x03"))
        if auth is None or len(auth) < 88:
            self.log("error what=no%20NTLM%20AUTHENTICATE")
            return False
        user = field(auth, 36).decode("utf-16-le", "replace")
        domain = field(auth, 28).decode("utf-16-le", "replace")
        nt = field(auth, 20)
        flags = struct.unpack_from("<I", auth, 60)[0]
        response_key = hmac_md5(md4(utf16(self.password)), utf16(user.upper()), utf16(domain))
        proof = hmac_md5(response_key, server_challenge, nt[16:])
        if user.lower() != self.args.user.lower():
            result = "wrong-user"
        elif len(nt) < 48 or not hmac.compare_digest(proof, nt[:16]):
            result = "wrong-password"
        else:
            result = "ok"
        self.log("ntlm-authenticate user=%s result=%s" % (user, result))
        if result != "ok":
            if version >= 3:
                tls.sendall(ts_request(ours, error_code=STATUS_LOGON_FAILURE))
            return False
        base_key = hmac_md5(response_key, nt[:16])
        if flags & F_KEY_EXCH:
            session_key = RC4(base_key).process(field(auth, 52))
        else:
            session_key = base_key
        zeroed = auth[:72] + b"\0" * 16 + auth[88:]
        mic = hmac_md5(session_key, negotiate, challenge, zeroed)
        client_pairs = parse_av_pairs(nt[16 + 28:])
        mic_flag = struct.unpack("<I", client_pairs.get(6, b"\0\0\0\0"))[0] & 0x2
        mic_ok = mic_flag and hmac.compare_digest(mic, auth[72:88])
        self.log("mic=%s" % ("ok" if mic_ok else "bad"))
        if not mic_ok:
            return False
        # The channel bindings: the MD5 of the bindings structure (no addresses) whose
        # application data is "tls-server-end-point:" and the SHA-256 of our certificate.
        app = b"tls-server-end-point:" + hashlib.sha256(self.cert_der).digest()
        bindings = hashlib.md5(b"\0" * 16 + struct.pack("<I", len(app)) + app).digest()
        bindings_ok = hmac.compare_digest(client_pairs.get(10, b""), bindings)
        self.log("channel-bindings=%s" % ("ok" if bindings_ok else "bad"))
        if not bindings_ok:
            return False
        sealing = Sealing(session_key, as_server=True)
        list_mic = find_mech_list_mic(token) if form == "spnego" else None
        if list_mic is not None and not sealing.verify_keeping_state(MECH_TYPES, list_mic):
            self.log("error what=mechListMIC%20mismatch")
            return False
        binding = sealing.unseal(second.get("pubKeyAuth", b""))
        nonce = second.get("clientNonce", b"")
        if binding is None:
            self.log("binding=unsealable")
            return False
        if version >= 5:
            expected = hashlib.sha256(b"CredSSP Client-To-Server Binding Hash\0" + nonce + self.public_key).digest()
        else:
            expected = self.public_key
        key_for_answer = self.public_key
        if self.args.swap_key:
            # Another key than the certificate's, as a front with a certificate of its own has.
            key_for_answer = bytes([self.public_key[0] ^ 0x01]) + self.public_key[1:]
        bound = hmac.compare_digest(binding, expected)
        self.log("binding=%s" % ("ok" if bound else "mismatch"))
        if not bound:
            return False
        if version >= 5:
            answer = hashlib.sha256(b"CredSSP Server-To-Client Binding Hash\0" + nonce + key_for_answer).digest()
        else:
            answer = bytes([(key_for_answer[0] + 1) & 0xFF]) + key_for_answer[1:]
        tls.sendall(ts_request(ours, pub_key_auth=sealing.seal(answer)))

        try:
            third = parse_ts_request(self.read_ts_request(tls))
        except (EOFError, OSError):
            # The client closed the connection instead of sending its credentials.
            self.log("credentials none")
            return False
        plain = sealing.unseal(third.get("authInfo", b""))
        if plain is None:
            self.log("credentials unsealable")
            return False
        _, creds, _ = der_parse(plain)
        cred_type, inner = None, b""
        for t, v in der_children(creds):
            if t == 0xA0:
                cred_type = der_integer(der_parse(v)[1])
            elif t == 0xA1:
                inner = der_parse(v)[1]
        values = {}
        for t, v in der_children(der_parse(inner)[1]):
            values[t] = der_parse(v)[1].decode("utf-16-le", "replace")
        match = (cred_type == 1 and values.get(0xA1, "").lower() == self.args.user.lower()
                 and values.get(0xA2) == self.password)
        self.log("credentials user=%s match=%s" % (values.get(0xA1, ""), "yes" if match else "no"))
        if hybrid_ex:
            allowed = match and not self.args.deny_authorization
            tls.sendall(struct.pack("<I", 0 if allowed else 5))
            self.log("authorization result=%s" % ("success" if allowed else "access-denied"))
            return allowed
        return match

    def relay(self, client):
        target = socket.create_connection((self.args.target_host, self.args.target_port), timeout=20)
        request = bytes([3, 0, 0, 19, 14, 0xE0, 0, 0, 0, 0, 0, 1, 0, 8, 0]) + struct.pack("<I", 1)
        target.sendall(request)
        confirm = self.read_tpkt(target)
        if len(confirm) < 19 or confirm[11] != 2 or struct.unpack("<I", confirm[15:19])[0] != 1:
            self.log("error what=target%20refused%20TLS")
            target.close()
            return
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
        context.check_hostname = False
        context.verify_mode = ssl.CERT_NONE
        upstream = context.wrap_socket(target)
        self.log("target tls=%s" % upstream.version())
        client.setblocking(False)
        upstream.setblocking(False)
        pending = {client: b"", upstream: b""}  # bytes waiting to be written to the key
        other = {client: upstream, upstream: client}
        total = {client: 0, upstream: 0}
        try:
            while True:
                readers = [s for s in (client, upstream)]
                writers = [s for s in (client, upstream) if pending[s]]
                busy = [s for s in readers if s.pending()]
                if not busy:
                    r, w, _ = select.select(readers, writers, [], 60)
                    if not r and not w:
                        break
                else:
                    r, w = busy, []
                for s in w:
                    try:
                        sent = s.send(pending[s])
                        pending[s] = pending[s][sent:]
                    except (ssl.SSLWantWriteError, ssl.SSLWantReadError):
                        pass
                for s in r:
                    try:
                        data = s.recv(65536)
                    except (ssl.SSLWantReadError, ssl.SSLWantWriteError):
                        continue
                    if not data:
                        raise EOFError("client" if s is client else "target")
                    total[s] += len(data)
                    pending[other[s]] += data
        except (EOFError, OSError, ssl.SSLError) as why:
            self.log("relay-end why=%s from-client=%d from-target=%d" % (
                str(why).replace(" ", "%20"), total[client], total[upstream]))
        finally:
            upstream.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password-file", required=True)
    parser.add_argument("--domain", default="")
    parser.add_argument("--credssp-version", type=int, default=6, choices=(2, 3, 4, 5, 6))
    parser.add_argument("--hybrid-ex", action="store_true")
    parser.add_argument("--swap-key", action="store_true")
    parser.add_argument("--deny-authorization", action="store_true")
    parser.add_argument("--nego-tokens", default="either", choices=("either", "spnego", "ntlm"))
    parser.add_argument("--port-from", type=int, default=26100)
    parser.add_argument("--target-host", default="127.0.0.1")
    parser.add_argument("--target-port", type=int, required=True)
    args = parser.parse_args()
    with open(args.password_file, encoding="utf-8") as f:
        password = f.read().rstrip("\n")
    front = Front(args, password)
    front_support.serve_forever(args.dir, args.port_from, front.serve)

if __name__ == "__main__":
    main()

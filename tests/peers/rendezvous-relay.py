#!/usr/bin/env python3
"""rendezvous-relay.py - the cloud's rendezvous (relay) service, as the tests' own small stand-in.

  rendezvous-relay.py [--host 127.0.0.1] [--port 0] [--fault NAME] [--websockify]
                      [--tls-dir DIR]

Listens on TCP (first line of output: the port) and serves any number of streams at once. A frame
is a 4-byte body length in little-endian byte order and one binary property list, a dictionary
with "type" ("request" or "response") and "message".

Every stream introduces itself with "clientinfo"; a side that names "targetmachineuid" is a client,
any other an agent. Sides are matched by "token" (a client's target must also be the agent's
"machineuid"); once a token has both, each side gets "peerinfo" with the other's information
under "peerinfo" and its own address and port as this service saw them ("external_ip",
"external_port"). Every later message of a matched side goes to the other side unchanged.

"starttunnel" turns a pair into the relay tunnel: once a side has passed its "starttunnel" (the
client's request, the agent's response), every later byte it sends goes to the other side as it
stands, without framing ("tunnel ROLE").

--websockify puts websockify (Debian's) in front of the TCP listener on another port, printed as
"ws PORT" after the TCP port. With --tls-dir a second websockify serves TLS only ("wss PORT"),
with a certificate for 127.0.0.1 and localhost signed by a test CA that the script makes in DIR
(DIR/ca.pem is the anchor a client must trust; nothing else trusts it).

One line per event on standard output, for the tests: "clientinfo ROLE JSON" (the fields the side
sent, without the token), "peerinfo ROLE", "pass ROLE NAME", "close ROLE".

--fault: notdict (a property list that is an array answers the first "clientinfo"), garbage (four
  bytes of length and then bytes that are no property list), close (the stream is closed right
  after the first "clientinfo"), silent (nothing is ever answered).
"""

import argparse
import atexit
import ctypes
import json
import os
import plistlib
import signal
import socket
import struct
import subprocess
import sys
import threading
import time

lock = threading.Lock()
waiting = {}  # token -> Side


def say(line):
    with lock:
        print(line, flush=True)


class Side:
    def __init__(self, conn, address):
        self.conn = conn
        self.address = address
        self.info = None
        self.peer = None
        self.role = "?"
        self.send_lock = threading.Lock()

    def send(self, obj):
        body = plistlib.dumps(obj, fmt=plistlib.FMT_BINARY)
        with self.send_lock:
            self.conn.sendall(struct.pack("<I", len(body)) + body)

    def describe(self):
        i = self.info
        out = {
            "external_ip": self.address[0],
            "internal_ip": i.get("internal_ip", ""),
            "proto": "tcp",
            "machineuid": i.get("machineuid", ""),
            "hyperversion": i.get("hyperversion", ""),
            "clientinfo": "relay test",
        }
        for key in ("udp_protocols", "crypt_methods"):
            if key in i:
                out[key] = i[key]
        return out


def read_exact(conn, n):
    data = b""
    while len(data) < n:
        chunk = conn.recv(n - len(data))
        if not chunk:
            return None
        data += chunk
    return data


def read_frame(conn):
    head = read_exact(conn, 4)
    if head is None:
        return None
    (length,) = struct.unpack("<I", head)
    if length > (1 << 20):
        return None
    body = read_exact(conn, length)
    if body is None:
        return None
    return plistlib.loads(body)


def peerinfo(side):
    side.send({
        "type": "response",
        "message": "peerinfo",
        "peerinfo": side.peer.describe(),
        "external_ip": side.address[0],
        "external_port": side.address[1],
    })
    say("peerinfo %s" % side.role)


def serve(conn, address, fault):
    side = Side(conn, address)
    try:
        while True:
            msg = read_frame(conn)
            if msg is None or not isinstance(msg, dict):
                break
            name = msg.get("message")
            if name == "clientinfo" and side.info is None:
                side.info = msg
                side.role = "client" if "targetmachineuid" in msg else "agent"
                shown = {k: v for k, v in msg.items() if k != "token"}
                say("clientinfo %s %s" % (side.role, json.dumps(shown, sort_keys=True)))
                if fault == "notdict":
                    side.send(["not", "a", "dictionary"])
                    continue
                if fault == "garbage":
                    conn.sendall(struct.pack("<I", 8) + b"notplist")
                    continue
                if fault == "close":
                    break
                if fault == "silent":
                    continue
                token = msg.get("token", "")
                with lock:
                    other = waiting.pop(token, None)
                    if other is None or other.role == side.role:
                        if other is not None:
                            waiting[token] = other
                        waiting[token] = side
                        other = None
                if other is not None:
                    client, agent = (side, other) if side.role == "client" else (other, side)
                    if client.info.get("targetmachineuid") not in ("", agent.info.get("machineuid")):
                        continue
                    side.peer, other.peer = other, side
                    peerinfo(side)
                    peerinfo(other)
                continue
            if side.peer is not None:
                say("pass %s %s" % (side.role, name))
                side.peer.send(msg)
                if name == "starttunnel":
                    say("tunnel %s" % side.role)
                    pipe_bytes(side)
                    break
    except (OSError, ValueError, plistlib.InvalidFileException):
        pass
    finally:
        say("close %s" % side.role)
        with lock:
            for token, waiter in list(waiting.items()):
                if waiter is side:
                    del waiting[token]
        try:
            conn.close()
        except OSError:
            pass
        if side.peer is not None:
            try:
                side.peer.conn.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


def pipe_bytes(side):
    """The tunnel: this side's bytes to the other side as they come."""
    while True:
        data = side.conn.recv(65536)
        if not data:
            return
        with side.peer.send_lock:
            side.peer.conn.sendall(data)


def free_port(host):
    probe = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    probe.bind((host, 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


def make_test_ca(directory):
    """A CA and a server certificate for 127.0.0.1 and localhost, made with openssl."""
    os.makedirs(directory, exist_ok=True)
    run = lambda *a: subprocess.run(a, check=True, cwd=directory, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
    run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
        "/CN=rendezvous test CA", "-keyout", "ca.key", "-out", "ca.pem")
    run("openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost",
        "-keyout", "server.key", "-out", "server.csr")
    with open(os.path.join(directory, "ext.cnf"), "w") as ext:
        ext.write("subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n")
    run("openssl", "x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
        "-CAcreateserial", "-days", "2", "-extfile", "ext.cnf", "-out", "server.pem")
    return os.path.join(directory, "server.pem"), os.path.join(directory, "server.key")


def start_websockify(host, target_port, tls=None):
    """websockify on a free port in front of the TCP listener; its port once it listens."""
    port = free_port(host)
    command = ["websockify"]
    if tls:
        command += ["--cert", tls[0], "--key", tls[1], "--ssl-only"]
    command += ["%s:%d" % (host, port), "%s:%d" % (host, target_port)]
    # The front dies with this script, however it ends (the tests kill it outright).
    die_with_parent = lambda: ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGKILL)
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                             preexec_fn=die_with_parent)
    atexit.register(child.kill)
    deadline = time.time() + 15
    while time.time() < deadline:
        if child.poll() is not None:
            raise SystemExit("websockify ended")
        try:
            socket.create_connection((host, port), timeout=1).close()
            return port
        except OSError:
            time.sleep(0.05)
    raise SystemExit("websockify did not listen")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--fault", default="")
    parser.add_argument("--websockify", action="store_true")
    parser.add_argument("--tls-dir", default="")
    args = parser.parse_args()
    family = socket.AF_INET6 if ":" in args.host else socket.AF_INET
    listener = socket.socket(family, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((args.host, args.port))
    listener.listen(16)
    port = listener.getsockname()[1]
    threading.Thread(target=accept_all, args=(listener, args.fault), daemon=True).start()
    say(str(port))
    if args.websockify:
        say("ws %d" % start_websockify(args.host, port))
        if args.tls_dir:
            say("wss %d" % start_websockify(args.host, port, make_test_ca(args.tls_dir)))
    # SIGALRM or the test's kill ends the script, and with it (atexit) the fronts.
    signal_wait()


def signal_wait():
    signal.signal(signal.SIGTERM, lambda *a: sys.exit(0))
    signal.signal(signal.SIGALRM, lambda *a: sys.exit(0))
    while True:
        time.sleep(3600)


def accept_all(listener, fault):
    while True:
        conn, address = listener.accept()
        threading.Thread(target=serve, args=(conn, address, fault), daemon=True).start()


if __name__ == "__main__":
    sys.exit(main())

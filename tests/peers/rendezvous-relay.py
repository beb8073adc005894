#!/usr/bin/env python3
"""rendezvous-relay.py - the cloud's rendezvous (relay) service, as the tests' own small stand-in.

  rendezvous-relay.py [--host 127.0.0.1] [--port 0] [--fault NAME]

Listens on TCP (first line of output: the port) and serves any number of streams at once. A frame
is a 4-byte body length in little-endian byte order and one binary property list, a dictionary
with "type" ("request" or "response") and "message".

Every stream introduces itself with "clientinfo"; a side that names "targetmachineuid" is a client,
any other an agent. Sides are matched by "token" (a client's target must also be the agent's
"machineuid"); once a token has both, each side gets "peerinfo" with the other's information
under "peerinfo" and its own address and port as this service saw them ("external_ip",
"external_port"). Every later message of a matched side goes to the other side unchanged.

One line per event on standard output, for the tests: "clientinfo ROLE JSON" (the fields the side
sent, without the token), "peerinfo ROLE", "pass ROLE NAME", "close ROLE".

--fault: notdict (a property list that is an array answers the first "clientinfo"), garbage (four
  bytes of length and then bytes that are no property list), close (the stream is closed right
  after the first "clientinfo"), silent (nothing is ever answered).
"""

import argparse
import json
import plistlib
import socket
import struct
import sys
import threading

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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--fault", default="")
    args = parser.parse_args()
    family = socket.AF_INET6 if ":" in args.host else socket.AF_INET
    listener = socket.socket(family, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((args.host, args.port))
    listener.listen(16)
    say(str(listener.getsockname()[1]))
    while True:
        conn, address = listener.accept()
        threading.Thread(target=serve, args=(conn, address, args.fault), daemon=True).start()


if __name__ == "__main__":
    sys.exit(main())

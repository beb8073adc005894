#!/usr/bin/env python3
"""UDP reflectors for endpoint discovery: every probe (a binary property list with "session")
is answered, from the endpoint it reached, with the public address and port it came from:
{"session", "ip_address", "port"}. Anything else is ignored.

    udp-reflector.py ADDRESS:PORT [ADDRESS:PORT ...]

Prints "ready" once every endpoint is bound; runs until killed. Meant to run inside the public
namespace of natnet.sh.
"""
import plistlib
import select
import socket
import sys


def main():
    sockets = []
    for text in sys.argv[1:]:
        host, _, port = text.rpartition(":")
        family = socket.AF_INET6 if ":" in host else socket.AF_INET
        s = socket.socket(family, socket.SOCK_DGRAM)
        s.bind((host.strip("[]"), int(port)))
        sockets.append(s)
    if not sockets:
        sys.exit("usage: udp-reflector.py ADDRESS:PORT [ADDRESS:PORT ...]")
    print("ready", flush=True)
    while True:
        readable, _, _ = select.select(sockets, [], [])
        for s in readable:
            data, source = s.recvfrom(4096)
            try:
                probe = plistlib.loads(data, fmt=plistlib.FMT_BINARY)
            except Exception:
                continue
            if not isinstance(probe, dict) or not isinstance(probe.get("session"), str):
                continue
            reply = {"session": probe["session"], "ip_address": source[0], "port": source[1]}
            s.sendto(plistlib.dumps(reply, fmt=plistlib.FMT_BINARY), source)


if __name__ == "__main__":
    main()

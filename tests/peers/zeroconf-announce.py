#!/usr/bin/env python3
"""zeroconf-announce.py ADDRESS HOSTNAME - announces VNC, SSH and VUNE services of the computer
HOSTNAME (e.g. velmora-peer.local.) at ADDRESS over mDNS until killed; prints "ready" once they
are registered. Run it inside the network namespace that holds ADDRESS."""
import socket
import sys
import time

from zeroconf import IPVersion, ServiceInfo, Zeroconf

address, host = sys.argv[1], sys.argv[2]
services = [
    ("_rfb._tcp.local.", 5900, {"path": "/"}),
    ("_ssh._tcp.local.", 22, {}),
    ("_vune._tcp.local.", 5999, {"ver": "1"}),
]
zc = Zeroconf(interfaces=[address], ip_version=IPVersion.V4Only)
infos = []
for kind, port, properties in services:
    info = ServiceInfo(kind, "Velmora Peer." + kind, addresses=[socket.inet_aton(address)], port=port,
                       properties=properties, server=host)
    zc.register_service(info)
    infos.append(info)
print("ready", flush=True)
try:
    while True:
        time.sleep(1)
finally:
    for info in infos:
        zc.unregister_service(info)
    zc.close()
